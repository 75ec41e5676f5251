#pragma once

#include <QString>
#include <QVariantList>

namespace velto {

/// What a released horizontal drag on a row (a to-do, a promise, a category) does. The row only
/// reports how far it was dragged; which action a full swipe runs, and how far counts as full, is
/// decided here, the same for a mouse, a touchpad and a touch screen.
namespace SwipeRules {

/// The share of the row's width a drag must cover to count as a full swipe.
inline constexpr double fullShare = 0.6;

/// The actions of one edge of a row (maps with at least "id", first action first) and whether a
/// full swipe on that edge runs the first of them.
struct Edge {
    QVariantList actions;
    bool fullSwipe = false;
};

/// Whether a drag of `distance` (either sign) on a row `width` wide is a full swipe.
bool isFull(double distance, double width);

/// The id of the action a drag released at `distance` runs: the first action of the edge the
/// drag uncovered (a positive distance uncovers the leading edge) when the drag was a full swipe
/// and that edge allows one; empty otherwise (the row only shows or hides its buttons).
QString fullSwipeAction(double distance, double width, const Edge& leading, const Edge& trailing);

/// How far the pointer must move before a press becomes a drag; anything shorter is a click and
/// leaves the row as it was.
inline constexpr double dragStart = 20;
/// The speed (points a second) at which a short flick still shows or hides the buttons.
inline constexpr double flickSpeed = 300;

/// A released drag on a row whose buttons sit on one edge, every length measured towards
/// uncovering that edge (leftwards for the trailing edge).
struct Drag {
    /// How much of the buttons showed when the press began: 0, or `buttonsWidth` when shown.
    double shownAtPress = 0;
    /// How far the pointer went from the press; negative back towards hiding.
    double moved = 0;
    /// The pointer's speed at release, points a second; negative back towards hiding.
    double speed = 0;
    /// The row's width and the width of the buttons of that edge.
    double width = 0;
    double buttonsWidth = 0;
    /// Whether a full swipe on that edge runs its first action.
    bool fullSwipe = false;
};

/// Where a released drag leaves the row.
enum class Settle {
    unchanged, ///< not a drag (a click): the row stays as it was
    hidden,    ///< the buttons hide
    shown,     ///< the buttons stay shown until dismissed
    full,      ///< a full swipe: the first action runs
};

/// What a released drag does. Only a drag across `fullShare` of the row runs an action; a shorter
/// one shows the buttons when it uncovered half of them or was flicked open, else hides them.
/// A flick, however fast, never runs an action.
Settle settle(const Drag& drag);

} // namespace SwipeRules

} // namespace velto

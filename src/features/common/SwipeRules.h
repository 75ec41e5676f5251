#pragma once

#include <QString>
#include <QVariantList>

namespace velto {

/// What a released horizontal drag on a to-do row does. The row only reports how far it was
/// dragged; which action a full swipe runs, and how far counts as full, is decided here, the same
/// for a mouse, a touchpad and a touch screen.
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

} // namespace SwipeRules

} // namespace velto

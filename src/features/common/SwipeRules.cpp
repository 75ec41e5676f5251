/*
 * Decides from lengths and speeds alone, keeping no state, what a released drag does. settle()
 * picks the row's resting state and fullSwipeAction() the action to run; both measure against
 * isFull(), so they share one threshold.
 */
#include "features/common/SwipeRules.h"

#include <QVariantMap>

#include <cmath>

namespace velto::SwipeRules {

bool isFull(double distance, double width)
{
    // On a row 300 wide, 180 either way is full. An unmeasured row never is.
    if (!std::isfinite(distance) || !std::isfinite(width) || width <= 0)
        return false;
    return std::abs(distance) >= fullShare * width;
}

QString fullSwipeAction(double distance, double width, const Edge& leading, const Edge& trailing)
{
    if (!isFull(distance, width))
        return {};
    const Edge& edge = distance > 0 ? leading : trailing;
    if (!edge.fullSwipe || edge.actions.isEmpty())
        return {};
    return edge.actions.first().toMap().value(QStringLiteral("id")).toString();
}

Settle settle(const Drag& drag)
{
    const double numbers[] = {drag.shownAtPress, drag.moved, drag.speed, drag.width, drag.buttonsWidth};
    for (const double n : numbers)
        if (!std::isfinite(n))
            return Settle::unchanged;
    if (std::abs(drag.moved) < dragStart)
        return Settle::unchanged;
    if (drag.width <= 0 || drag.buttonsWidth <= 0)
        return Settle::hidden;
    const double shown = drag.shownAtPress + drag.moved;
    // Tested before speed, so a full drag stays full even when flicked back at release.
    if (drag.fullSwipe && shown > 0 && isFull(shown, drag.width))
        return Settle::full;
    if (shown <= 0 || drag.speed <= -flickSpeed)
        return Settle::hidden;
    // With buttons 160 wide and shown, moving back 100 leaves 60, under 80: they hide unless
    // flicked open.
    if (shown >= drag.buttonsWidth / 2 || drag.speed >= flickSpeed)
        return Settle::shown;
    return Settle::hidden;
}

} // namespace velto::SwipeRules

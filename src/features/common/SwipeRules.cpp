#include "features/common/SwipeRules.h"

#include <QVariantMap>

#include <cmath>

namespace velto::SwipeRules {

bool isFull(double distance, double width)
{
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

} // namespace velto::SwipeRules

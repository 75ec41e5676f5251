/*
 * Holds the moment and calendar the rules work by, with the day boundaries derived from both.
 */
#include "core/scopes/ScopeContext.h"

namespace velto {

ScopeContext::ScopeContext(const QDateTime& now, const Calendar& calendar)
    : m_now(now)
    , m_calendar(calendar)
    , m_day(DayBoundaries::of(now, calendar))
{
}

void ScopeContext::setMoment(const QDateTime& now, const Calendar& calendar)
{
    // All three change together, since day() would otherwise describe another moment than now().
    m_now = now;
    m_calendar = calendar;
    m_day = DayBoundaries::of(now, calendar);
}

bool ScopeContext::canReorder() const
{
    return features.contains(QStringLiteral("reorder"));
}

ListSort ScopeContext::sort(const ListScope& scope) const
{
    // Calling an empty std::function throws, hence the test first.
    return sortFor ? sortFor(scope) : ListSort{};
}

} // namespace velto

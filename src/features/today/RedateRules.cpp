/*
 * Computes reminder and due times for a to-do moved to another day. Both functions that return
 * Dates first fix one target day with targetDay(), then set times on it with atTimeOrDay(); each
 * helper falls back to the moment it was given when the calendar yields an invalid one.
 */
#include "features/today/RedateRules.h"

#include "core/dates/ServerDate.h"

namespace velto::RedateRules {

QDateTime targetDay(const QDateTime& now, const Calendar& calendar, int days)
{
    const QDateTime startOfToday = calendar.startOfDay(now);
    if (!startOfToday.isValid())
        return now;
    // Days are added to the calendar date, not as spans of 24 hours, so a clock change in between
    // does not shift the result.
    const QDateTime day = calendar.startOfDay(calendar.dateOf(startOfToday).addDays(days));
    return day.isValid() ? day : now;
}

QDateTime atTimeOrDay(const QDateTime& day, QTime time, const Calendar& calendar)
{
    const QDateTime at = calendar.atTime(day, time);
    return at.isValid() ? at : day;
}

Dates redate(const QDateTime& now, const Calendar& calendar, AppSettings::PlanTime planTime, int days)
{
    const QDateTime day = targetDay(now, calendar, days);
    return {atTimeOrDay(day, QTime(planTime.hour, planTime.minute), calendar),
            atTimeOrDay(day, QTime(dueHour, 0), calendar)};
}

Dates tomorrow(const TodoTask& task, const QDateTime& now, const Calendar& calendar,
               AppSettings::PlanTime planTime)
{
    const QDateTime day = targetDay(now, calendar, 1);
    const QDateTime doDate = atTimeOrDay(day, QTime(planTime.hour, planTime.minute), calendar);
    // With a plan time of 09:00, a due date of tomorrow 08:30 moves to 17:00 and one of tomorrow
    // 12:00 stays.
    std::optional<QDateTime> deadline = parseServerDate(task.due_at);
    // A due date before the new reminder would leave the to-do overdue again; one at or after it
    // still holds.
    if (deadline && *deadline < doDate)
        deadline = atTimeOrDay(day, QTime(dueHour, 0), calendar);
    return {doDate, deadline};
}

} // namespace velto::RedateRules

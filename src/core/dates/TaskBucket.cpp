#include "core/dates/TaskBucket.h"

#include "core/dates/ServerDate.h"
#include "core/model/TodoTask.h"
#include "platform/Calendar.h"

namespace velto {

DayBoundaries DayBoundaries::of(const QDateTime& now, const Calendar& calendar)
{
    DayBoundaries day;
    day.startOfToday = calendar.startOfDay(now);
    // The start of the next calendar day. Taking the start of the day again matters only where a
    // clock change skips midnight: today then starts at 01:00, and tomorrow still at 00:00.
    day.startOfTomorrow = calendar.startOfDay(calendar.addDays(day.startOfToday, 1));
    if (!day.startOfTomorrow.isValid())
        day.startOfTomorrow = now;
    return day;
}

TaskBucket bucketOf(const TodoTask& task, const DayBoundaries& day)
{
    const std::optional<QDateTime> due = parseServerDate(task.due_at);
    std::optional<QDateTime> date = parseServerDate(task.reminder_at);
    if (!date)
        date = due;
    if (!date)
        return TaskBucket::undated;

    if (due && day.startOfToday.isValid() && *due < day.startOfToday)
        return TaskBucket::overdue;
    return *date < day.startOfTomorrow ? TaskBucket::today : TaskBucket::later;
}

TaskBucket TodoTask::bucket(const QDateTime& now, const Calendar& calendar) const
{
    return bucketOf(*this, DayBoundaries::of(now, calendar));
}

} // namespace velto

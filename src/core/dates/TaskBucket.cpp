#include "core/dates/TaskBucket.h"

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
    const auto msecs = [](const QDateTime& moment) {
        return moment.isValid() ? moment.toMSecsSinceEpoch() : TaskDates::none;
    };
    day.startOfTodayMsecs = msecs(day.startOfToday);
    day.startOfTomorrowMsecs = msecs(day.startOfTomorrow);
    return day;
}

TaskBucket bucketOf(const TodoTask& task, const DayBoundaries& day)
{
    return bucketOf(TaskDates::of(task), day);
}

TaskBucket bucketOf(const TaskDates& dates, const DayBoundaries& day)
{
    const qint64 date = dates.date();
    if (date == TaskDates::none)
        return TaskBucket::undated;
    // An invalid start of today is none: no due date lies before it, so nothing is overdue.
    if (dates.hasDue() && dates.due < day.startOfTodayMsecs)
        return TaskBucket::overdue;
    // An invalid start of tomorrow is none as well: no date lies before it, so the date is later.
    return date < day.startOfTomorrowMsecs ? TaskBucket::today : TaskBucket::later;
}

TaskBucket TodoTask::bucket(const QDateTime& now, const Calendar& calendar) const
{
    return bucketOf(*this, DayBoundaries::of(now, calendar));
}

} // namespace velto

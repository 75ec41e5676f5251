#include "core/dates/TaskBucket.h"

#include "core/dates/ServerDate.h"
#include "core/model/TodoTask.h"
#include "platform/Calendar.h"

namespace velto {

TaskBucket TodoTask::bucket(const QDateTime& now, const Calendar& calendar) const
{
    const QDateTime startOfToday = calendar.startOfDay(now);
    // The start of the next calendar day. Taking the start of the day again matters only where a
    // clock change skips midnight: today then starts at 01:00, and tomorrow still at 00:00.
    QDateTime startOfTomorrow = calendar.startOfDay(calendar.addDays(startOfToday, 1));
    if (!startOfTomorrow.isValid())
        startOfTomorrow = now;

    const std::optional<QDateTime> due = parseServerDate(due_at);
    std::optional<QDateTime> date = parseServerDate(reminder_at);
    if (!date)
        date = due;
    if (!date)
        return TaskBucket::undated;

    if (due && startOfToday.isValid() && *due < startOfToday)
        return TaskBucket::overdue;
    return *date < startOfTomorrow ? TaskBucket::today : TaskBucket::later;
}

} // namespace velto

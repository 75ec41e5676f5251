#include "features/upcoming/UpcomingDays.h"

#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"

#include <algorithm>
#include <map>

namespace velto::UpcomingDays {

QDateTime planDate(const TodoTask& task, const QDateTime& now)
{
    if (const auto reminder = parseServerDate(task.reminder_at))
        return *reminder;
    if (const auto due = parseServerDate(task.due_at))
        return *due;
    return now;
}

std::vector<DayGroup> group(TaskRefSpan upcoming, const QDateTime& now, const Calendar& calendar,
                            const TaskDateTable* dates)
{
    // Keyed by the calendar day, not by the moment of its start: two moments of one day always
    // meet in one group, clock changes or not. The store gives the to-dos in plan-date order, so
    // most fall within the bounds of the day before them: a day is looked up once, not per to-do
    // (in any other order the groups come out the same, only with more look-ups).
    std::map<QDate, TaskRefs> days;
    TaskRefs* day = nullptr;
    qint64 dayStart = 0;
    qint64 dayEnd = 0;
    // The plan date as planDate() reads it, from the store's table of dates where it holds the
    // to-do: no text is read and no moment made unless a to-do starts another day.
    const qint64 nowMsecs = now.toMSecsSinceEpoch();
    for (const TodoTask* task : upcoming) {
        const qint64 planned = datesIn(dates, *task).date();
        const bool undated = planned == TaskDates::none;
        const qint64 at = undated ? nowMsecs : planned;
        if (!day || at < dayStart || at >= dayEnd) {
            const QDate date = calendar.dateOf(undated ? now : QDateTime::fromMSecsSinceEpoch(at, Qt::UTC));
            day = &days[date];
            const QDateTime start = calendar.startOfDay(date);
            const QDateTime end = calendar.startOfDay(date.addDays(1));
            // Without both bounds every to-do looks its day up.
            dayStart = start.isValid() && end.isValid() ? start.toMSecsSinceEpoch() : 0;
            dayEnd = start.isValid() && end.isValid() ? end.toMSecsSinceEpoch() : 0;
        }
        day->push_back(task);
    }

    std::vector<DayGroup> out;
    out.reserve(days.size());
    for (auto& [date, tasks] : days)
        out.push_back(DayGroup{date, calendar.startOfDay(date), std::move(tasks)});
    return out;
}

QString header(const QDateTime& day, const QDateTime& now, const Calendar& calendar)
{
    const QString label = Labels::day(day, now, calendar);
    const QString date = Labels::dayAndMonth(day, calendar);
    if (label == date)
        return date;
    return label + QStringLiteral("  ") + date;
}

} // namespace velto::UpcomingDays

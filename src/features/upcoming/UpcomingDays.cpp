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

std::vector<DayGroup> group(TaskRefSpan upcoming, const QDateTime& now, const Calendar& calendar)
{
    // Keyed by the calendar day, not by the moment of its start: two moments of one day always
    // meet in one group, clock changes or not.
    std::map<QDate, TaskRefs> days;
    for (const TodoTask* task : upcoming)
        days[calendar.dateOf(planDate(*task, now))].push_back(task);

    std::vector<DayGroup> out;
    out.reserve(days.size());
    for (auto& [day, tasks] : days)
        out.push_back(DayGroup{day, calendar.startOfDay(day), std::move(tasks)});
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

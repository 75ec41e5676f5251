#pragma once

#include "core/dates/TaskDates.h"
#include "core/model/TodoTask.h"
#include "core/scopes/TaskRefs.h"
#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <span>
#include <vector>

namespace velto {

/// The Upcoming page's days: the upcoming to-dos grouped by the day they are planned on, and the
/// header of each day.
namespace UpcomingDays {

/// One day of the page and its to-dos in the order they came.
struct DayGroup {
    /// The day in the calendar's time zone.
    QDate day;
    /// The first moment of that day (midnight, or the first existing time after a clock change).
    QDateTime start;
    /// By address into the to-dos the groups were made from.
    TaskRefs tasks;

    friend bool operator==(const DayGroup&, const DayGroup&) = default;
};

/// The moment a to-do is planned for on this page: its `reminder_at`, else its `due_at`, else
/// `now` (a to-do the store counts as upcoming always has one of the two).
QDateTime planDate(const TodoTask& task, const QDateTime& now);

/// `upcoming` (the store's upcoming to-dos in their order) grouped by the calendar day of their
/// plan date; the days ascending, each keeping the to-dos' order. The plan dates are read from
/// `dates` (the store's table) where it holds a to-do.
std::vector<DayGroup> group(TaskRefSpan upcoming, const QDateTime& now, const Calendar& calendar,
                            const TaskDateTable* dates = nullptr);

/// The header of a day: the day label (Labels::day: "Today", "Tomorrow", "Yesterday", a weekday
/// name from two to six days ahead) and, two spaces after it, the day with the abbreviated month;
/// the date alone when the label is that same text (a week or more ahead, before yesterday).
QString header(const QDateTime& day, const QDateTime& now, const Calendar& calendar);

} // namespace UpcomingDays

} // namespace velto

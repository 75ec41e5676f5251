#pragma once

#include "core/dates/TaskDates.h"

#include <QDateTime>

namespace velto {

class Calendar;
struct TodoTask;

/// The day bucket of a to-do, on which Today, Upcoming and the suggestions rest. Computed by
/// TodoTask::bucket().
enum class TaskBucket {
    /// `due_at` lies before the start of today.
    overdue,
    /// The to-do's date (reminder, else due date) lies before the start of tomorrow, and it is not
    /// overdue.
    today,
    /// The to-do's date lies on or after the start of tomorrow, and it is not overdue.
    later,
    /// Neither `reminder_at` nor `due_at` reads as a date.
    undated,
};

/// Where today begins and ends for one moment in one calendar. Bucketing many to-dos for the same
/// moment takes these once instead of redoing the day arithmetic for each.
struct DayBoundaries {
    /// The start of the day of `now`.
    QDateTime startOfToday;
    /// The start of the next calendar day; `now` itself should the calendar give no such day.
    QDateTime startOfTomorrow;
    /// The two as milliseconds since the epoch, for comparing many to-dos' dates as numbers:
    /// TaskDates::none for an invalid moment (nothing lies before it).
    qint64 startOfTodayMsecs = TaskDates::none;
    qint64 startOfTomorrowMsecs = TaskDates::none;

    static DayBoundaries of(const QDateTime& now, const Calendar& calendar);
};

/// The same answer as TodoTask::bucket() for the moment the boundaries were taken at.
TaskBucket bucketOf(const TodoTask& task, const DayBoundaries& day);
/// The same answer from the to-do's dates read already.
TaskBucket bucketOf(const TaskDates& dates, const DayBoundaries& day);

} // namespace velto

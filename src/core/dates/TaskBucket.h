#pragma once

namespace velto {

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

} // namespace velto

#pragma once

#include "core/model/Promise.h"
#include "core/model/TodoTask.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace velto {

/// An event to hand to the person's calendar application, made from a to-do or a promise. Each
/// value gets a new id, so every hand-over writes a file of its own.
struct CalendarDraft {
    QUuid id;
    /// What the event was made from.
    std::variant<TodoTask, Promise> source;
    QString title;
    QDateTime start;
    QDateTime end;
    /// An all-day event covers the days from `start` up to (not including) `end`.
    bool allDay = false;
    std::optional<QString> notes;

    /// The event of a to-do at `now`. Its start is the first of: the event time the service read
    /// from the e-mail, the due date (unless the service only inferred it), a reminder on or after
    /// the start of today, else the next full hour. It lasts one hour, or, for an e-mail event
    /// marked as all-day, the whole day of its event time. The title is the to-do's title trimmed
    /// ("To-do" when empty); the notes are its notes trimmed, when any are left.
    static CalendarDraft fromTask(const TodoTask& task, const QDateTime& now, const Calendar& calendar);

    /// The to-do the event was made from; null for a promise.
    const TodoTask* task() const { return std::get_if<TodoTask>(&source); }
};

} // namespace velto

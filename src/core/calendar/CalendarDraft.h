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

/// The one event handed to the person's calendar application for a to-do or a promise, made at
/// the moment "Add to calendar" is chosen. A plain value: each one gets a new id (which also names
/// its calendar file), so two drafts of the same record are two hand-overs; the event's UID comes
/// from the record instead, so the calendar sees the same event both times.
struct CalendarDraft {
    QUuid id;
    /// What the event was made from: a full copy of the to-do or the promise.
    std::variant<TodoTask, Promise> source;
    /// Trimmed; empty when the record has no title.
    QString title;
    QDateTime start;
    /// One hour after `start`; for an all-day event `start` itself (the calendar file ends the
    /// event on the next day).
    QDateTime end;
    /// Only for an e-mail event the service marked as all-day, on or after today.
    bool allDay = false;
    /// Absent when there is nothing to say.
    std::optional<QString> notes;

    /// The event of a to-do at `now`. It starts at the first of these that lies on or after the
    /// start of today in `calendar`: the event time the service read from the e-mail, the due date
    /// (unless the service only inferred it), the reminder; else at the next full hour. It is
    /// all-day only when it starts at the e-mail's event time and the service said all-day. The
    /// notes are the e-mail's summary or else the to-do's own notes, then a line naming the sender.
    static CalendarDraft fromTask(const TodoTask& task, const QDateTime& now, const Calendar& calendar);
    /// The event of a promise at `now`: its event time, else its due date (each only from the
    /// start of today on), else the next full hour; the notes name whom it was promised to.
    static CalendarDraft fromPromise(const Promise& promise, const QDateTime& now, const Calendar& calendar);

    /// The next full hour of `calendar` after `moment` (14:00:00 and 14:59:59 both give 15:00),
    /// counted in the calendar's own hours, which differ from UTC's in zones with a half-hour
    /// offset.
    static QDateTime nextFullHour(const QDateTime& moment, const Calendar& calendar);

    /// The to-do the event was made from; null for a promise.
    const TodoTask* task() const { return std::get_if<TodoTask>(&source); }
    /// The promise the event was made from; null for a to-do.
    const Promise* promise() const { return std::get_if<Promise>(&source); }
};

} // namespace velto

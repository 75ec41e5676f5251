#include "core/calendar/CalendarDraft.h"

#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"

#include <QCoreApplication>

namespace velto {

namespace {

// The first whole hour after `now` (10:00 gives 11:00, 10:20 gives 11:00).
QDateTime nextFullHour(const QDateTime& now)
{
    const qint64 hour = 3600LL * 1000;
    const qint64 ms = now.toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch((ms / hour + 1) * hour, Qt::UTC);
}

} // namespace

CalendarDraft CalendarDraft::fromTask(const TodoTask& task, const QDateTime& now, const Calendar& calendar)
{
    CalendarDraft draft;
    draft.id = QUuid::createUuid();
    draft.source = task;

    const QString title = task.title.value_or(QString()).trimmed();
    draft.title = title.isEmpty() ? QCoreApplication::translate("CalendarDraft", "To-do") : title;
    const QString notes = task.notes.value_or(QString()).trimmed();
    if (!notes.isEmpty())
        draft.notes = notes;

    const std::optional<QDateTime> eventAt = parseServerDate(task.auto_event_at);
    const std::optional<QDateTime> due =
        task.deadline_inferred.value_or(false) ? std::nullopt : parseServerDate(task.due_at);
    std::optional<QDateTime> reminder = parseServerDate(task.reminder_at);
    if (reminder && *reminder < calendar.startOfDay(now))
        reminder.reset();

    if (eventAt && task.auto_event_all_day.value_or(false)) {
        draft.allDay = true;
        draft.start = calendar.startOfDay(*eventAt);
        draft.end = calendar.startOfDay(calendar.addDays(draft.start, 1));
        return draft;
    }
    if (eventAt)
        draft.start = *eventAt;
    else if (due)
        draft.start = *due;
    else if (reminder)
        draft.start = *reminder;
    else
        draft.start = nextFullHour(now);
    draft.end = draft.start.addSecs(3600);
    return draft;
}

} // namespace velto

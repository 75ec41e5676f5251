/*
 * Turns a to-do or a promise into one calendar event with a title, times and optional notes. Both
 * factories drop dates from before today, let place() choose the start from what remains, and then
 * fill in the texts. The current moment and the calendar are passed in and no clock is read here,
 * so the times depend only on the arguments, while the id is fresh on every call.
 */
#include "core/calendar/CalendarDraft.h"

#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"

#include <QCoreApplication>
#include <QStringList>

namespace velto {

namespace {

constexpr qint64 kHourSeconds = 3600;

// A record's date when it lies on or after the start of today; unreadable texts count as none.
std::optional<QDateTime> fromToday(const std::optional<QString>& text, const QDateTime& startOfToday)
{
    std::optional<QDateTime> date = parseServerDate(text);
    // Compares with the start of the day, not with the current moment: at 15:00 a date of 09:00
    // today still counts, while yesterday at 23:59 is dropped.
    if (date && *date < startOfToday)
        return std::nullopt;
    return date;
}

// Start, end and all-day flag from the dates in order of preference; the first is the event date,
// the only one that can make the draft all-day.
void place(CalendarDraft& draft, const std::optional<QDateTime>& eventAt, bool eventAllDay,
           std::initializer_list<std::optional<QDateTime>> others, const QDateTime& now,
           const Calendar& calendar)
{
    if (eventAt) {
        draft.start = *eventAt;
        draft.allDay = eventAllDay;
    } else {
        // Here allDay keeps its default of false even when eventAllDay is set, since that flag
        // belongs to the event date, which is missing or past.
        draft.start = CalendarDraft::nextFullHour(now, calendar);
        for (const std::optional<QDateTime>& date : others) {
            if (date) {
                draft.start = *date;
                break;
            }
        }
    }
    draft.end = draft.allDay ? draft.start : draft.start.addSecs(kHourSeconds);
}

} // namespace

QDateTime CalendarDraft::nextFullHour(const QDateTime& moment, const Calendar& calendar)
{
    if (!moment.isValid())
        return moment;
    // The start of the hour as the calendar's clock shows it: the wall-clock minutes, seconds and
    // milliseconds taken off the moment.
    const QTime wall = calendar.timeOf(moment);
    QDateTime hourStart = moment;
    // With a +05:30 offset, 08:40 UTC reads 14:10: taking off 10 minutes gives 08:30 UTC, and the
    // added hour 09:30 UTC, which is 15:00 on the wall. Rounding in UTC would give 14:30.
    if (wall.isValid())
        hourStart = moment.addMSecs(-qint64(wall.minute() * 60 + wall.second()) * 1000 - wall.msec());
    return hourStart.addSecs(kHourSeconds).toTimeZone(calendar.timeZone());
}

CalendarDraft CalendarDraft::fromTask(const TodoTask& task, const QDateTime& now, const Calendar& calendar)
{
    CalendarDraft draft;
    draft.id = QUuid::createUuid();
    draft.source = task;

    const QDateTime today = calendar.startOfDay(now);
    const std::optional<QDateTime> eventAt = fromToday(task.auto_event_at, today);
    // A missing flag counts as a stated deadline; an inferred one is skipped, so the reminder can
    // take its place.
    const std::optional<QDateTime> due =
        task.deadline_inferred.value_or(false) ? std::nullopt : fromToday(task.due_at, today);
    const std::optional<QDateTime> reminder = fromToday(task.reminder_at, today);
    place(draft, eventAt, task.auto_event_all_day.value_or(false), {due, reminder}, now, calendar);

    draft.title = trimmedWhitespaceAndNewlines(task.title.value_or(QString()));

    QStringList paragraphs;
    // The summary replaces the notes, so the two never appear together.
    if (const std::optional<QString> summary = task.summaryText())
        paragraphs << *summary;
    else if (task.hasNotes())
        paragraphs << trimmedWhitespaceAndNewlines(*task.notes);
    if (task.source_from && !task.source_from->isEmpty())
        paragraphs << QCoreApplication::translate("CalendarDraft", "From an email from ") +
                          *task.source_from + QLatin1Char('.');
    if (!paragraphs.isEmpty())
        draft.notes = paragraphs.join(QStringLiteral("\n\n"));
    return draft;
}

CalendarDraft CalendarDraft::fromPromise(const Promise& promise, const QDateTime& now,
                                         const Calendar& calendar)
{
    CalendarDraft draft;
    draft.id = QUuid::createUuid();
    draft.source = promise;

    const QDateTime today = calendar.startOfDay(now);
    place(draft, fromToday(promise.event_at, today), promise.event_all_day.value_or(false),
          {fromToday(promise.due_at, today)}, now, calendar);

    draft.title = trimmedWhitespaceAndNewlines(promise.commitment_text.value_or(QString()));
    const QString who = promise.who();
    // Without a name the notes stay absent, rather than holding a sentence that names nobody.
    if (!who.isEmpty())
        draft.notes =
            QCoreApplication::translate("CalendarDraft", "You promised this to ") + who + QLatin1Char('.');
    return draft;
}

} // namespace velto

/*
 * Turns a given moment and calendar into the dates the editor's quick choices stand for. The
 * functions keep no state and read no clock, so the same input gives the same date. Due dates and
 * the fallbacks of pickStart() build on planMoment(), and a time the calendar cannot set falls
 * back to the start of the day or to no offer.
 */
#include "features/detail/TaskEditorDates.h"

namespace velto {

QString rawValue(DateField field)
{
    return field == DateField::reminder ? QStringLiteral("reminder") : QStringLiteral("deadline");
}

std::optional<DateField> dateFieldFromRawValue(const QString& raw)
{
    if (raw == QLatin1String("reminder"))
        return DateField::reminder;
    if (raw == QLatin1String("deadline"))
        return DateField::deadline;
    return std::nullopt;
}

namespace TaskEditorDates {

std::optional<QDateTime> laterToday(const QDateTime& now, const Calendar& calendar)
{
    // 19:59 gives 22:00, the last offer; 20:00 would give 23 and gets none. The limit also keeps
    // the hour valid for QTime.
    const int hour = calendar.timeOf(now).hour() + 3;
    if (hour > 22)
        return std::nullopt;
    const QDateTime at = calendar.atTime(now, QTime(hour, 0));
    if (!at.isValid())
        return std::nullopt;
    return at;
}

QDateTime planMoment(int dayOffset, int hour, int minute, const QDateTime& now, const Calendar& calendar)
{
    const QDateTime day = calendar.addDays(calendar.startOfDay(now), dayOffset);
    const QDateTime at = calendar.atTime(day, QTime(hour, minute));
    return at.isValid() ? at : day;
}

QDateTime nextWeek(int hour, int minute, const QDateTime& now, const Calendar& calendar)
{
    // Adding 7 keeps the left side of the remainder positive. With a first weekday of 2 and today
    // a 4 this gives 5 days; 0 means today is that weekday and becomes a full week.
    int ahead = (calendar.firstWeekday() - calendar.weekday(now) + 7) % 7;
    if (ahead == 0)
        ahead = 7;
    const QDateTime next = calendar.startOfDay(calendar.addDays(calendar.startOfDay(now), ahead));
    if (!next.isValid())
        return now;
    const QDateTime at = calendar.atTime(next, QTime(hour, minute));
    return at.isValid() ? at : next;
}

QDateTime dueDay(int dayOffset, const QDateTime& now, const Calendar& calendar)
{
    return planMoment(dayOffset, 17, 0, now, calendar);
}

QDateTime pickStart(DateField field, const std::optional<QDateTime>& initial, const QDateTime& now,
                    const Calendar& calendar)
{
    if (initial)
        return *initial;
    if (field == DateField::deadline)
        return dueDay(0, now, calendar);
    if (const std::optional<QDateTime> later = laterToday(now, calendar))
        return *later;
    return planMoment(1, 9, 0, now, calendar);
}

QString shortTime(const QDateTime& moment, const Calendar& calendar)
{
    return calendar.timeText(moment);
}

} // namespace TaskEditorDates

} // namespace velto

#pragma once

#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace velto {

/// Which of a to-do's two dates a date pick sheet edits. Raw values "reminder" and "deadline".
enum class DateField { reminder, deadline };

QString rawValue(DateField field);
/// The field whose raw value is exactly `raw`; nothing otherwise.
std::optional<DateField> dateFieldFromRawValue(const QString& raw);

/// The editor's quick dates. Times of day are set with Calendar::atTime (the next existing time in
/// a clock-change gap, the first of a repeated time).
namespace TaskEditorDates {

/// The "Later today" offer: today at (the hour of `now` + 3):00, dropping the minutes; none when
/// that hour is after 22.
std::optional<QDateTime> laterToday(const QDateTime& now, const Calendar& calendar);

/// The day `dayOffset` days from today at the plan time (`hour`:`minute`).
QDateTime planMoment(int dayOffset, int hour, int minute, const QDateTime& now, const Calendar& calendar);

/// The first day after today that is `calendar`'s first weekday (a week ahead when today is one),
/// at `hour`:`minute`.
QDateTime nextWeek(int hour, int minute, const QDateTime& now, const Calendar& calendar);

/// A quick due date: the day `dayOffset` days from today at 17:00, whatever the plan time.
QDateTime dueDay(int dayOffset, const QDateTime& now, const Calendar& calendar);

/// Where the date pick sheet starts: `initial` when given; else for a due date today at 17:00;
/// else for a reminder the "Later today" offer, or tomorrow at 09:00 when there is none.
QDateTime pickStart(DateField field, const std::optional<QDateTime>& initial, const QDateTime& now,
                    const Calendar& calendar);

/// The time of `moment` in the calendar's short time style ("13:00", "1:00 PM").
QString shortTime(const QDateTime& moment, const Calendar& calendar);

} // namespace TaskEditorDates

} // namespace velto

#pragma once

#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

namespace velto {

/// The short day texts that rows, sheets and headers show. Days are counted, and names formatted,
/// in the given calendar's time zone and locale. An invalid date gives an empty text.
class Labels {
public:
    Labels() = delete;

    /// "Today", "Tomorrow" or "Yesterday" by calendar day; the full weekday name ("Thursday") for a
    /// date two to six days ahead; otherwise the day of the month with the abbreviated month in the
    /// locale's order and form ("Dec 15" in American, "15 Dec" in British English), without weekday
    /// or year.
    static QString day(const QDateTime& date, const QDateTime& now, const Calendar& calendar);

    /// day(), one space, then the time of `date` in the locale's short time style ("Today 3:30 PM").
    static QString dayAndTime(const QDateTime& date, const QDateTime& now,
                              const Calendar& calendar = Calendar::current());

    /// The long date of the Today header: full weekday, day of the month and full month name in the
    /// locale's order and punctuation, without a year ("Sunday, December 15").
    static QString longDate(const QDateTime& date, const Calendar& calendar = Calendar::current());

    /// The day of the month with the abbreviated month name, in the locale's order ("Dec 15").
    static QString dayAndMonth(const QDateTime& date, const Calendar& calendar);
};

} // namespace velto

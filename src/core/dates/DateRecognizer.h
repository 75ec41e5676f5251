#pragma once

#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace velto {

/// One date or time found in a text.
struct DateMatch {
    /// Where the match begins in the text, in UTF-16 code units (QString positions).
    qsizetype offset = 0;
    /// How many UTF-16 code units it covers.
    qsizetype length = 0;
    /// The matched part of the text exactly as typed, so that it can be removed literally.
    QString text;
    /// The moment the phrase names, in the calendar's time zone.
    QDateTime date;
    /// The phrase named a time of day ("5pm", "9:30", "noon", "tonight"). When it did not, `date`
    /// is at 12:00 of its day.
    bool timeGiven = false;

    friend bool operator==(const DateMatch&, const DateMatch&) = default;
};

/// Finds dates and times in free text the way a person types them into a to-do's title, in
/// English, with numeric dates in the order of the calendar's locale.
///
/// What it understands (capitals do not matter):
/// - days: "today", "tonight" (20:00), "tomorrow", "day after tomorrow", "next week" (the first
///   day of the next week); weekday names ("Friday", "this Friday", "next Friday", "on Fri"),
///   where a bare weekday or "this" means the nearest such day, today included, and "next" that
///   weekday in the following week (weeks begin on the calendar's first weekday);
/// - dates: a month name or abbreviation with a day in either order ("May 3", "3rd of May",
///   "the 3rd of May", "Sept. 21st"), an optional weekday before it and an optional year after it
///   ("Friday, May 3, 2025"); numeric dates in the locale's order ("5/3", "5/3/25", "3.5.2025")
///   and ISO dates ("2025-05-03");
/// - times: "9:30", "17:45", "5pm", "5 p.m.", "10:30am", "noon", "midnight" (00:00 of its day),
///   and "at 5" right next to a day ("tomorrow at 5": hours 1 to 7 are read as afternoon, and as
///   evening after "tonight");
/// - a day and a time next to each other form one match ("tomorrow at 5pm", "5pm tomorrow",
///   "Friday 9:30", "10am on May 3"), and a leading "at", "on" or "by" belongs to the match;
/// - "in N minutes/hours/days/weeks/months" (N in digits, "a", "an" or a word up to twelve).
///
/// How the moments are chosen:
/// - a phrase without a time of day gives 12:00 local time of its day;
/// - a time alone means today, also when it has passed (it is never moved to tomorrow);
/// - a date without a year is in the current year when it is today or later, else in the next
///   year (a 29 February in the next year that has one);
/// - "in N minutes/hours" counts from the present moment with its seconds dropped, so repeated
///   recognition in the same minute gives the same moment.
///
/// What it leaves alone: numbers without a date or time shape ("buy 3 apples", "room 12"), month
/// and weekday words without a day or qualifier ("may", "march", "sun", "sat", "wed"), words that
/// only begin with a name ("Mondays", "Saturn"), version numbers ("1.2", "v2.10.1") and prices
/// ("$5.30", "€12/3"), dates that do not exist ("Feb 30") and times that do not exist ("25:00").
///
/// Made to run on every keystroke: the expression is compiled once per process, and a search
/// makes one pass over the text. Cheap to copy; a recogniser keeps only its calendar.
class DateRecognizer {
public:
    /// A recogniser for `calendar`: its time zone places the moments, its locale gives the order of
    /// numeric dates, its first weekday says where "next week" begins.
    explicit DateRecognizer(const Calendar& calendar);

    const Calendar& calendar() const { return m_calendar; }

    /// Every match in `text`, in text order, not overlapping, with moments relative to `now`.
    std::vector<DateMatch> matches(QStringView text, const QDateTime& now) const;

    /// The last match of matches(), if any.
    std::optional<DateMatch> lastMatch(QStringView text, const QDateTime& now) const;

    /// The order of the day, month and year in numeric dates of a locale.
    enum class NumericOrder { monthDayYear, dayMonthYear, yearMonthDay };
    NumericOrder numericOrder() const { return m_order; }

private:
    Calendar m_calendar;
    NumericOrder m_order;
    /// The locale writes numeric dates with dots ("3.5.25"), so a two-digit year may follow them.
    bool m_dottedDates = false;
};

} // namespace velto

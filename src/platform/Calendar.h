#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace velto {

/// The person's calendar: a time zone, a locale and the first day of the week, with the day
/// arithmetic every rule about "today", "tomorrow" and weekdays rests on.
///
/// Days are calendar days in the calendar's time zone, so the arithmetic stays right across clock
/// changes: adding a day keeps the wall-clock time, even on a 23- or 25-hour day. Only this class
/// turns a wall-clock time into a moment: a time that a spring-forward change skips becomes the
/// next time that exists (the moment of the change), and a time that an autumn change repeats is
/// taken at its first occurrence.
///
/// Weekdays are numbered 1 = Sunday … 7 = Saturday, as the to-do rules count them; the conversion
/// from Qt's Monday = 1 … Sunday = 7 happens here and nowhere else.
///
/// Moments are plain QDateTime values; any time spec is accepted, results carry the calendar's zone.
/// An invalid moment in gives an invalid moment (or nothing) out.
class Calendar {
public:
    /// A calendar for `zone` and `locale`. `firstWeekday` (1 = Sunday … 7 = Saturday) overrides the
    /// locale's first day of the week; any other value keeps the locale's. An invalid zone counts
    /// as UTC.
    Calendar(const QTimeZone& zone, const QLocale& locale, int firstWeekday = 0);

    /// The system's calendar at the time of the call: the system time zone, the system locale and
    /// that locale's first day of the week.
    static Calendar current();

    /// The same calendar with another first day of the week (1 = Sunday … 7 = Saturday); any other
    /// value gives the locale's first day of the week.
    Calendar withFirstWeekday(int firstWeekday) const;

    const QTimeZone& timeZone() const { return m_zone; }
    const QLocale& locale() const { return m_locale; }
    /// The first day of the week, 1 = Sunday … 7 = Saturday.
    int firstWeekday() const { return m_firstWeekday; }

    /// The calendar day on which `moment` falls in this calendar's zone.
    QDate dateOf(const QDateTime& moment) const;
    /// The wall-clock time of `moment` in this calendar's zone.
    QTime timeOf(const QDateTime& moment) const;

    /// The first moment of `day`: midnight, or the first existing time when a clock change skips
    /// midnight.
    QDateTime startOfDay(QDate day) const;
    /// The first moment of the day on which `moment` falls.
    QDateTime startOfDay(const QDateTime& moment) const;

    /// The moment at wall-clock `time` on `day`. In a spring-forward gap: the next existing time
    /// (the moment the clocks jumped). In a repeated hour: the first occurrence.
    QDateTime atTime(QDate day, QTime time) const;
    /// The moment at wall-clock `time` on the day of `moment`.
    QDateTime atTime(const QDateTime& moment, QTime time) const;

    /// `moment` moved by `days` calendar days (negative goes back), keeping its wall-clock time
    /// (resolved like atTime() when that time does not exist once on the new day). Adding 0 days
    /// gives `moment` itself.
    QDateTime addDays(const QDateTime& moment, int days) const;

    /// True when both moments fall on the same calendar day.
    bool isSameDay(const QDateTime& a, const QDateTime& b) const;

    /// The whole days from the start of the day of `from` to the start of the day of `to`
    /// (negative when `to` lies on an earlier day); nothing when either moment is invalid.
    std::optional<int> daysBetween(const QDateTime& from, const QDateTime& to) const;

    /// The weekday of `moment`, 1 = Sunday … 7 = Saturday; 0 for an invalid moment.
    int weekday(const QDateTime& moment) const;
    /// The weekday of `day`, 1 = Sunday … 7 = Saturday; 0 for an invalid date.
    static int weekday(QDate day);

    /// The locale's abbreviated name of `weekday` (1 = Sunday … 7 = Saturday), "Mon" in English;
    /// empty outside 1 to 7.
    QString shortWeekdayName(int weekday) const;
    /// The locale's full name of `weekday` (1 = Sunday … 7 = Saturday), "Monday" in English;
    /// empty outside 1 to 7.
    QString weekdayName(int weekday) const;

    /// The wall-clock time of `moment` in this calendar's zone, in the locale's short time format
    /// without seconds ("3:00 PM", "15:00"); empty for an invalid moment.
    QString timeText(const QDateTime& moment) const;
    /// `time` in `locale`'s short time format without seconds; empty for an invalid time.
    static QString timeText(QTime time, const QLocale& locale);
    /// `locale`'s short time format with its seconds (and fractions of a second) taken out, with
    /// the separator that led to them: "HH:mm:ss" (the C locale) gives "HH:mm", "h:mm:ss AP" gives
    /// "h:mm AP". Every time shown to the person is formatted with it, so no locale shows seconds.
    static QString shortTimeFormat(const QLocale& locale);
    /// The same for any Qt time format.
    static QString withoutSeconds(const QString& format);

    /// Qt's day of the week (Monday = 1 … Sunday = 7) for our weekday number (1 = Sunday …
    /// 7 = Saturday); 0 outside 1 to 7.
    static int toQtDayOfWeek(int weekday);
    /// Our weekday number (1 = Sunday … 7 = Saturday) for Qt's day of the week; 0 outside 1 to 7.
    static int fromQtDayOfWeek(int qtDayOfWeek);

private:
    qint64 offsetMsecsAt(qint64 utcMsecs) const;
    qint64 localMsecs(const QDateTime& moment) const;
    std::optional<qint64> resolveWallClock(qint64 wallClockMsecs) const;

    QTimeZone m_zone;
    QLocale m_locale;
    int m_firstWeekday = 1;
};

} // namespace velto

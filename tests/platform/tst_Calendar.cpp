// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "platform/Calendar.h"

#include <ctime>

using namespace velto;

namespace {

// Parses an ISO text, with or without milliseconds, into a moment in UTC. Setting the spec
// relabels the parsed fields without shifting them, so a text lacking the trailing Z would also be
// read as UTC and not as the process's own zone.
QDateTime utc(const char* text)
{
    QDateTime d = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    d.setTimeSpec(Qt::UTC);
    return d;
}

// Builds the calendar under test for a named zone. The locale matters only to the tests of weekday
// names, so the others take the default.
Calendar calendarFor(const QByteArray& zone, const char* locale = "en_US")
{
    const QTimeZone tz(zone);
    // Ends the whole run when the zone is missing from the machine's time zone data. An invalid
    // zone falls back to UTC inside Calendar (see invalidInOut), so the rows would otherwise fail
    // with misleading hour differences.
    if (!tz.isValid())
        qFatal("time zone %s is not installed", zone.constData());
    return Calendar(tz, QLocale(QString::fromLatin1(locale)));
}

} // namespace

// Checks zone-aware date arithmetic, weekday numbering and time formatting of Calendar. Qt Test
// runs a slot once for each row that the slot of the same name ending in _data adds, and QFETCH
// picks the columns by name, so names and types must match on both sides. Expected moments are
// written in UTC, which states exactly which side of a clock change is meant. The tests of the
// current calendar also depend on the TZ and LANG values given at the top of the file.
class tst_Calendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Wall-clock times around the clock changes of a zone west of its change (Berlin, spring in
    // March), one east of UTC with its own seasons (Sydney, spring in October) and one whose change
    // skips midnight (Santiago).
    void atTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDateTime>("expected");
        // The local time the result should read, kept apart from the requested one because a time
        // inside a gap does not exist and comes back changed.
        QTest::addColumn<QTime>("wallClock");

        QTest::newRow("Berlin ordinary") << QByteArray("Europe/Berlin") << QDate(2024, 6, 1) << QTime(9, 15)
                                         << utc("2024-06-01T07:15:00Z") << QTime(9, 15);
        QTest::newRow("Berlin before the gap")
            << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << QTime(1, 59, 59)
            << utc("2024-03-31T00:59:59Z") << QTime(1, 59, 59);
        // Berlin's clocks jump from 02:00 to 03:00 at 01:00Z, so 02:00 itself is already missing.
        // This row, 02:30 and 03:00 all have to give the same moment, 01:00Z.
        QTest::newRow("Berlin gap start") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << QTime(2, 0)
                                          << utc("2024-03-31T01:00:00Z") << QTime(3, 0);
        // A missing time moves to the end of the gap, 03:00. It is not pushed on by the length of
        // the gap, which would give 03:30.
        QTest::newRow("Berlin in the gap") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31)
                                           << QTime(2, 30) << utc("2024-03-31T01:00:00Z") << QTime(3, 0);
        QTest::newRow("Berlin after the gap") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31)
                                              << QTime(3, 0) << utc("2024-03-31T01:00:00Z") << QTime(3, 0);
        // 02:30 happens twice on this day: at 00:30Z, still at UTC+2, and at 01:30Z, at UTC+1. The
        // earlier one is expected.
        QTest::newRow("Berlin repeated hour: first")
            << QByteArray("Europe/Berlin") << QDate(2024, 10, 27) << QTime(2, 30)
            << utc("2024-10-27T00:30:00Z") << QTime(2, 30);
        QTest::newRow("Berlin repeated hour start")
            << QByteArray("Europe/Berlin") << QDate(2024, 10, 27) << QTime(2, 0)
            << utc("2024-10-27T00:00:00Z") << QTime(2, 0);
        // From 03:00 on there is no ambiguity and UTC+1 holds, giving 02:00Z. That is two real
        // hours after the first 02:00, although the wall clock shows one.
        QTest::newRow("Berlin after the repeat") << QByteArray("Europe/Berlin") << QDate(2024, 10, 27)
                                                 << QTime(3, 0) << utc("2024-10-27T02:00:00Z") << QTime(3, 0);
        // The gap starts at 02:00 at UTC+10, which is 16:00Z on the previous UTC date. The local
        // day, not the UTC one, has to select the change.
        QTest::newRow("Sydney in the gap") << QByteArray("Australia/Sydney") << QDate(2024, 10, 6)
                                           << QTime(2, 30) << utc("2024-10-05T16:00:00Z") << QTime(3, 0);
        QTest::newRow("Sydney repeated hour: first")
            << QByteArray("Australia/Sydney") << QDate(2024, 4, 7) << QTime(2, 30)
            << utc("2024-04-06T15:30:00Z") << QTime(2, 30);
        QTest::newRow("Tokyo never changes") << QByteArray("Asia/Tokyo") << QDate(2024, 3, 31) << QTime(2, 30)
                                             << utc("2024-03-30T17:30:00Z") << QTime(2, 30);
        // Clocks go from 00:00 to 01:00 at 04:00Z, so this day has no midnight and its first
        // moment reads 01:00.
        QTest::newRow("Santiago midnight skipped")
            << QByteArray("America/Santiago") << QDate(2024, 9, 8) << QTime(0, 0)
            << utc("2024-09-08T04:00:00Z") << QTime(1, 0);
    }
    void atTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(QDateTime, expected);
        QFETCH(QTime, wallClock);
        const Calendar calendar = calendarFor(zone);
        const QDateTime result = calendar.atTime(day, time);
        QCOMPARE(result.toUTC(), expected);
        QCOMPARE(calendar.timeOf(result), wallClock);
        // A time moved out of a gap must still lie on the requested day.
        QCOMPARE(calendar.dateOf(result), day);
        // Setting the time on any moment of the day gives the same answer.
        QCOMPARE(calendar.atTime(calendar.atTime(day, QTime(12, 0)), time).toUTC(), expected);
    }

    void startOfDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QDateTime>("expected");

        // The moment is 22:00 local time at UTC+2, but midnight was at UTC+1. Going back 22 hours
        // would give 22:00Z, an hour before the true start at 23:00Z.
        QTest::newRow("Berlin spring day")
            << QByteArray("Europe/Berlin") << utc("2024-03-31T20:00:00Z") << utc("2024-03-30T23:00:00Z");
        // This is the later 02:30, at UTC+1, while midnight was at UTC+2. Subtracting two and a
        // half hours would land on 23:00Z, an hour after the day began.
        QTest::newRow("Berlin autumn day, second 02:30")
            << QByteArray("Europe/Berlin") << utc("2024-10-27T01:30:00Z") << utc("2024-10-26T22:00:00Z");
        QTest::newRow("Berlin day after autumn change")
            << QByteArray("Europe/Berlin") << utc("2024-10-28T10:00:00Z") << utc("2024-10-27T23:00:00Z");
        // 22:30Z on 30 June is 00:30 on 1 July in Berlin, so the day began only half an hour
        // earlier, at 22:00Z.
        QTest::newRow("Berlin just before midnight UTC")
            << QByteArray("Europe/Berlin") << utc("2024-06-30T22:30:00Z") << utc("2024-06-30T22:00:00Z");
        QTest::newRow("Tokyo, UTC still yesterday")
            << QByteArray("Asia/Tokyo") << utc("2024-06-01T20:00:00Z") << utc("2024-06-01T15:00:00Z");
        QTest::newRow("Sydney spring day")
            << QByteArray("Australia/Sydney") << utc("2024-10-06T05:00:00Z") << utc("2024-10-05T14:00:00Z");
        QTest::newRow("Sydney autumn day")
            << QByteArray("Australia/Sydney") << utc("2024-04-07T05:00:00Z") << utc("2024-04-06T13:00:00Z");
        // The start of the day is its first existing moment, 01:00 local time, and not a midnight
        // on the day before.
        QTest::newRow("Santiago day starting at 01:00")
            << QByteArray("America/Santiago") << utc("2024-09-08T15:00:00Z") << utc("2024-09-08T04:00:00Z");
        // The last millisecond of a day still belongs to that day.
        QTest::newRow("UTC") << QByteArray("UTC") << utc("2024-03-31T23:59:59.999Z")
                             << utc("2024-03-31T00:00:00Z");
    }
    void startOfDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, moment);
        QFETCH(QDateTime, expected);
        const Calendar calendar = calendarFor(zone);
        QCOMPARE(calendar.startOfDay(moment).toUTC(), expected);
        // The overload taking a date must agree with the one taking a moment, once the date is
        // read in the calendar's zone.
        QCOMPARE(calendar.startOfDay(calendar.dateOf(moment)).toUTC(), expected);
    }

    void addDays_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDateTime>("expected");

        // Days are added on the wall clock, not as 24-hour blocks: noon is 11:00Z at UTC+1 and the
        // next noon is 10:00Z at UTC+2.
        QTest::newRow("Berlin noon into spring day: 23 hours")
            << QByteArray("Europe/Berlin") << utc("2024-03-30T11:00:00Z") << 1 << utc("2024-03-31T10:00:00Z");
        QTest::newRow("Berlin noon back over spring day")
            << QByteArray("Europe/Berlin") << utc("2024-04-01T10:00:00Z") << -2
            << utc("2024-03-30T11:00:00Z");
        QTest::newRow("Berlin noon into autumn day: 25 hours")
            << QByteArray("Europe/Berlin") << utc("2024-10-26T10:00:00Z") << 1 << utc("2024-10-27T11:00:00Z");
        // Midnight on 27 March to midnight on 3 April is 167 hours, one short of seven times 24.
        QTest::newRow("Berlin midnight over a week with the change")
            << QByteArray("Europe/Berlin") << utc("2024-03-26T23:00:00Z") << 7 << utc("2024-04-02T22:00:00Z");
        // The target 02:30 falls in the gap, so it follows the same rule as atTime and becomes
        // 03:00, which is 01:00Z.
        QTest::newRow("Berlin 02:30 onto the spring day: next existing time")
            << QByteArray("Europe/Berlin") << utc("2024-03-24T01:30:00Z") << 7 << utc("2024-03-31T01:00:00Z");
        QTest::newRow("Berlin 02:30 onto the autumn day: first occurrence")
            << QByteArray("Europe/Berlin") << utc("2024-10-26T00:30:00Z") << 1 << utc("2024-10-27T00:30:00Z");
        QTest::newRow("Berlin over the year end")
            << QByteArray("Europe/Berlin") << utc("2024-12-31T09:00:00Z") << 1 << utc("2025-01-01T09:00:00Z");
        QTest::newRow("Berlin leap day")
            << QByteArray("Europe/Berlin") << utc("2024-02-28T09:00:00Z") << 1 << utc("2024-02-29T09:00:00Z");
        QTest::newRow("Sydney into spring day")
            << QByteArray("Australia/Sydney") << utc("2024-10-04T23:00:00Z") << 1
            << utc("2024-10-05T22:00:00Z");
        QTest::newRow("Sydney into autumn day")
            << QByteArray("Australia/Sydney") << utc("2024-04-05T22:00:00Z") << 1
            << utc("2024-04-06T23:00:00Z");
        // The moment is the second 02:30 of the autumn day. Resolving its wall-clock time again
        // would pick the first one, 00:30Z, so adding zero days must not move it by an hour.
        QTest::newRow("zero days keeps the moment")
            << QByteArray("Europe/Berlin") << utc("2024-10-27T01:30:00Z") << 0 << utc("2024-10-27T01:30:00Z");
    }
    void addDays()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, moment);
        QFETCH(int, days);
        QFETCH(QDateTime, expected);
        const Calendar calendar = calendarFor(zone);
        const QDateTime result = calendar.addDays(moment, days);
        QCOMPARE(result.toUTC(), expected);
        // Whatever happens to the time of day, the local date has to move by exactly the requested
        // count, also for negative counts and across a change.
        QCOMPARE(calendar.dateOf(moment).daysTo(calendar.dateOf(result)), qint64(days));
    }

    void sameDayAndDifference_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<int>("days");

        // 00:30 and 23:59 local time on the 23-hour day.
        QTest::newRow("Berlin spring day, both ends")
            << QByteArray("Europe/Berlin") << utc("2024-03-30T23:30:00Z") << utc("2024-03-31T21:59:00Z") << 0;
        // The two moments are 23:59 and 00:00 local time. A single minute counts as one day
        // because dates are compared, not elapsed time.
        QTest::newRow("Berlin one minute over midnight")
            << QByteArray("Europe/Berlin") << utc("2024-03-30T22:59:00Z") << utc("2024-03-30T23:00:00Z") << 1;
        QTest::newRow("Berlin over the autumn change")
            << QByteArray("Europe/Berlin") << utc("2024-10-26T21:59:00Z") << utc("2024-10-27T23:00:00Z") << 2;
        // Only six and a half days pass between these moments, yet their local dates are seven
        // apart. A later first moment gives a negative count.
        QTest::newRow("Berlin a week back") << QByteArray("Europe/Berlin") << utc("2024-04-02T08:00:00Z")
                                            << utc("2024-03-26T20:00:00Z") << -7;
        // This row and the next use the same two moments. They are 23:30 and 00:30 in Berlin, on
        // different days, but 06:30 and 07:30 on one day in Tokyo.
        QTest::newRow("same moments, Berlin")
            << QByteArray("Europe/Berlin") << utc("2024-06-01T21:30:00Z") << utc("2024-06-01T22:30:00Z") << 1;
        QTest::newRow("same moments, Tokyo")
            << QByteArray("Asia/Tokyo") << utc("2024-06-01T21:30:00Z") << utc("2024-06-01T22:30:00Z") << 0;
        // 23:59 on 5 October to 00:00 on 7 October spans the whole 23-hour day plus a minute: less
        // than 24 hours, but two dates on.
        QTest::newRow("Sydney over the spring change")
            << QByteArray("Australia/Sydney") << utc("2024-10-05T13:59:00Z") << utc("2024-10-06T13:00:00Z")
            << 2;
    }
    void sameDayAndDifference()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, days);
        const Calendar calendar = calendarFor(zone);
        // The result is optional because invalid moments have no difference, so a plain zero keeps
        // its meaning of "same day".
        QCOMPARE(calendar.daysBetween(from, to), std::optional<int>(days));
        QCOMPARE(calendar.daysBetween(to, from), std::optional<int>(-days));
        QCOMPARE(calendar.isSameDay(from, to), days == 0);
    }

    void weekdays_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("moment");
        // Counted from Sunday as 1 to Saturday as 7, whereas Qt counts from Monday as 1 to Sunday
        // as 7.
        QTest::addColumn<int>("weekday");

        QTest::newRow("Sunday") << QByteArray("Europe/Berlin") << utc("2024-03-31T10:00:00Z") << 1;
        QTest::newRow("Monday") << QByteArray("Europe/Berlin") << utc("2024-04-01T10:00:00Z") << 2;
        QTest::newRow("Saturday") << QByteArray("Europe/Berlin") << utc("2024-03-30T10:00:00Z") << 7;
        QTest::newRow("Saturday evening in Berlin")
            << QByteArray("Europe/Berlin") << utc("2024-03-30T16:00:00Z") << 7;
        QTest::newRow("already Sunday in Tokyo")
            << QByteArray("Asia/Tokyo") << utc("2024-03-30T16:00:00Z") << 1;
    }
    void weekdays()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, moment);
        QFETCH(int, weekday);
        QCOMPARE(calendarFor(zone).weekday(moment), weekday);
    }

    void weekdayConversion()
    {
        // The round trip shows that the two conversions undo each other, but a consistently wrong
        // numbering would pass as well. The fixed values after the loop pin it down.
        for (int qtDay = 1; qtDay <= 7; ++qtDay) {
            const int ours = Calendar::fromQtDayOfWeek(qtDay);
            QCOMPARE(Calendar::toQtDayOfWeek(ours), qtDay);
        }
        QCOMPARE(Calendar::fromQtDayOfWeek(Qt::Sunday), 1);
        QCOMPARE(Calendar::fromQtDayOfWeek(Qt::Monday), 2);
        QCOMPARE(Calendar::fromQtDayOfWeek(Qt::Saturday), 7);
        // Numbers outside 1 to 7 give 0, which is no day in either numbering, and do not wrap
        // round to a neighbouring day.
        QCOMPARE(Calendar::toQtDayOfWeek(0), 0);
        QCOMPARE(Calendar::toQtDayOfWeek(8), 0);
        QCOMPARE(Calendar::weekday(QDate()), 0);
    }

    void weekdayNames()
    {
        const Calendar calendar = calendarFor("Europe/Berlin", "en_US");
        QCOMPARE(calendar.shortWeekdayName(1), QStringLiteral("Sun"));
        QCOMPARE(calendar.shortWeekdayName(2), QStringLiteral("Mon"));
        QCOMPARE(calendar.shortWeekdayName(7), QStringLiteral("Sat"));
        QCOMPARE(calendar.weekdayName(5), QStringLiteral("Thursday"));
        QCOMPARE(calendar.weekdayName(1), QStringLiteral("Sunday"));
        // A number outside 1 to 7 has no name and gives an empty text, in the long form and the
        // short one.
        QCOMPARE(calendar.weekdayName(0), QString());
        QCOMPARE(calendar.shortWeekdayName(8), QString());
        QCOMPARE(calendarFor("Europe/Berlin", "de_DE").weekdayName(1), QStringLiteral("Sonntag"));
    }

    void firstWeekday_data()
    {
        QTest::addColumn<QString>("locale");
        // 1 to 7 overrides the locale's first weekday; 0 and the other values outside that range
        // leave the locale's choice in place.
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("expected");

        QTest::newRow("en_US: Sunday") << "en_US" << 0 << 1;
        QTest::newRow("en_GB: Monday") << "en_GB" << 0 << 2;
        QTest::newRow("override to Monday") << "en_US" << 2 << 2;
        QTest::newRow("override to Saturday") << "en_GB" << 7 << 7;
        QTest::newRow("8 keeps the locale's") << "en_GB" << 8 << 2;
        QTest::newRow("-1 keeps the locale's") << "en_US" << -1 << 1;
    }
    void firstWeekday()
    {
        QFETCH(QString, locale);
        QFETCH(int, requested);
        QFETCH(int, expected);
        const Calendar calendar(QTimeZone("Europe/Berlin"), QLocale(locale), requested);
        QCOMPARE(calendar.firstWeekday(), expected);
        // Setting the first weekday afterwards must apply the same range rule as passing it to the
        // constructor.
        QCOMPARE(
            Calendar(QTimeZone("Europe/Berlin"), QLocale(locale)).withFirstWeekday(requested).firstWeekday(),
            expected);
    }

    void currentIsTheSystems()
    {
        const Calendar calendar = Calendar::current();
        QCOMPARE(calendar.timeZone().id(), QByteArray("Europe/Berlin"));
        QCOMPARE(calendar.locale().name(), QStringLiteral("en_US"));
        QCOMPARE(calendar.firstWeekday(), 1);
        QCOMPARE(calendar.startOfDay(utc("2024-03-31T12:00:00Z")).toUTC(), utc("2024-03-30T23:00:00Z"));
    }

    // The system's calendar is read once and kept, and read again when the zone changes.
    void currentFollowsAChangeOfZone()
    {
        const QByteArray before = qgetenv("TZ");
        // Reading the current calendar before the switch makes sure one is already kept, so the
        // later read has to notice that it is out of date.
        QCOMPARE(Calendar::current().timeZone().id(), QByteArray("Europe/Berlin"));
        qputenv("TZ", "Asia/Tokyo");
        // Changing the variable alone does not update the C library's zone state; tzset makes it
        // read TZ again.
        tzset();
        const Calendar tokyo = Calendar::current();
        // The old zone is restored before any result is compared, because a failing QCOMPARE
        // returns at once and would leave the later tests running in Tokyo's zone.
        qputenv("TZ", before);
        tzset();
        QCOMPARE(tokyo.timeZone().id(), QByteArray("Asia/Tokyo"));
        // 20:00Z is 05:00 on the next day in Tokyo and 21:00 on the same day in Berlin. The
        // calendar taken earlier must keep its own zone after the process has gone back to Berlin.
        QCOMPARE(tokyo.dateOf(utc("2024-03-30T20:00:00Z")), QDate(2024, 3, 31));
        QCOMPARE(Calendar::current().timeZone().id(), QByteArray("Europe/Berlin"));
        QCOMPARE(Calendar::current().dateOf(utc("2024-03-30T20:00:00Z")), QDate(2024, 3, 30));
    }

    // Times never show seconds, whichever locale the process runs under; the C locale's short
    // format is the one that has them.
    void timeText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");

        QTest::newRow("C, afternoon") << "C" << QTime(15, 0) << "15:00";
        // Seconds are cut off, not rounded: 09:05:30 stays 09:05, and below 15:00:59 stays 15.00.
        QTest::newRow("C, seconds set") << "C" << QTime(9, 5, 30) << "09:05";
        QTest::newRow("en_US, afternoon") << "en_US" << QTime(15, 0) << "3:00 PM";
        QTest::newRow("en_US, seconds set") << "en_US" << QTime(9, 5, 30) << "9:05 AM";
        QTest::newRow("de_DE, afternoon") << "de_DE" << QTime(15, 0) << "15:00";
        QTest::newRow("de_DE, seconds set") << "de_DE" << QTime(9, 5, 30) << "09:05";
        QTest::newRow("fi_FI, dots") << "fi_FI" << QTime(15, 0, 59) << "15.00";
        QTest::newRow("invalid") << "C" << QTime() << "";
    }
    void timeText()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(Calendar::timeText(time, QLocale(locale)), expected);
        const Calendar calendar(QTimeZone("Europe/Berlin"), QLocale(locale));
        // An invalid time has to become an invalid moment here, since QDateTime turns a valid date
        // with an invalid time into midnight, which would have a text.
        const QDateTime moment =
            time.isValid() ? QDateTime(QDate(2024, 7, 1), time, QTimeZone("Europe/Berlin")) : QDateTime();
        // Passing the moment in UTC forces the conversion to the calendar's zone: 15:00 in Berlin
        // in July arrives as 13:00Z and must still be shown as 15:00.
        QCOMPARE(calendar.timeText(moment.toUTC()), expected);
    }

    void withoutSeconds_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");

        QTest::newRow("colons") << "HH:mm:ss"
                                << "HH:mm";
        QTest::newRow("twelve-hour") << "h:mm:ss AP"
                                     << "h:mm AP";
        // Milliseconds go together with the seconds, and so do the separators before both.
        QTest::newRow("milliseconds") << "HH:mm:ss.zzz"
                                      << "HH:mm";
        QTest::newRow("dots, quoted prefix") << "'Kl'. H.mm.ss"
                                             << "'Kl'. H.mm";
        // Text between single quotes is literal in a Qt format, so an s inside it is no seconds
        // field and must survive.
        QTest::newRow("quoted s stays") << "H:mm:ss 'secs'"
                                        << "H:mm 'secs'";
        // Two quotes in a row inside quoted text stand for one quote character and do not end the
        // text. Taking them for an end would expose the letters after them as fields.
        QTest::newRow("quoted quote") << "h:mm:ss 'o''clock' AP"
                                      << "h:mm 'o''clock' AP";
        // With nothing before the seconds, the separator after them has to go instead, or the
        // result would start with a colon.
        QTest::newRow("seconds first") << "ss:HH:mm"
                                       << "HH:mm";
        QTest::newRow("no seconds") << "AP h:mm"
                                    << "AP h:mm";
    }
    void withoutSeconds()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(Calendar::withoutSeconds(format), expected);
    }

    void invalidInOut()
    {
        const Calendar calendar = calendarFor("Europe/Berlin");
        QVERIFY(!calendar.startOfDay(QDateTime()).isValid());
        QVERIFY(!calendar.addDays(QDateTime(), 1).isValid());
        QVERIFY(!calendar.atTime(QDate(), QTime(1, 0)).isValid());
        // Two invalid moments compare as equal, yet they are on no day at all, so the answer must
        // be false.
        QVERIFY(!calendar.isSameDay(QDateTime(), QDateTime()));
        QCOMPARE(calendar.daysBetween(QDateTime(), utc("2024-01-01T00:00:00Z")), std::nullopt);
        QCOMPARE(calendar.weekday(QDateTime()), 0);
        // An unknown zone falls back to UTC rather than to an unusable calendar.
        const Calendar fallback(QTimeZone("No/Such_Zone"), QLocale(QStringLiteral("en_US")));
        // Midnight UTC shows the fallback at work; Berlin, the process's own zone, would give
        // 23:00Z on the day before.
        QCOMPARE(fallback.startOfDay(utc("2024-03-31T12:00:00Z")).toUTC(), utc("2024-03-31T00:00:00Z"));
    }
};

VELTO_TEST_MAIN(tst_Calendar)
#include "tst_Calendar.moc"

// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"
#include "support/TestTime.h"

#include "core/dates/DateRecognizer.h"

using namespace velto;
using namespace velto::test;

namespace {

// The zone stays Berlin whatever the locale, so rows that differ only in locale show its effect
// alone: the first day of the week and the order of numeric dates.
Calendar calendarFor(const QString& locale)
{
    return Calendar(berlinZone(), QLocale(locale));
}

// Thursday 12 December 2024, 10:15:42 in Berlin (winter time).
QDateTime thursday()
{
    // The 42 seconds matter to the relative rows: "in 10 minutes" is expected at 10:25 sharp, so a
    // result that kept the seconds would fail.
    return QDateTime(QDate(2024, 12, 12), QTime(10, 15, 42), berlinZone());
}

} // namespace

// Feeds short to-do titles to DateRecognizer and checks what it finds: the phrase, its position,
// the moment it means and whether a time was given. The present moment is passed in with each
// call, so the expected dates are fixed and do not depend on the day of the run.
class tst_DateRecognizer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void match_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<bool>("timeGiven");

        // For the rows that set their own present moment: that argument comes after the locale, so
        // the locale has to be written out there. The default in the lambda cannot use this
        // variable, because default arguments may not refer to locals.
        const QString us = QStringLiteral("en_US");
        // Adds one row and works out the offset itself, as the first place where the phrase occurs
        // in the text. "Call Ann tomorrow at 5pm" gives 9. The phrase must therefore be spelt
        // exactly as in the text, and its first occurrence must be the one meant.
        const auto row = [&](const char* name, const char* text, const char* phrase, const QDateTime& moment,
                             bool timeGiven, const QString& locale = QStringLiteral("en_US"),
                             const QDateTime& at = thursday()) {
            const QString t = QString::fromUtf8(text);
            const QString p = QString::fromUtf8(phrase);
            QTest::newRow(name) << locale << at << t << p << int(t.indexOf(p)) << moment << timeGiven;
        };

        // A day and a time form one match, in either order, with a leading at/on/by.
        row("day at time", "Call Ann tomorrow at 5pm", "tomorrow at 5pm", berlin("2024-12-13 17:00"), true);
        row("time then day", "Call Ann 5pm tomorrow", "5pm tomorrow", berlin("2024-12-13 17:00"), true);
        row("weekday and clock time", "Review Friday 9:30", "Friday 9:30", berlin("2024-12-13 09:30"), true);
        row("month day at time", "Dentist May 3 at 10am", "May 3 at 10am", berlin("2025-05-03 10:00"), true);
        row("time on date", "Dentist 10am on May 3", "10am on May 3", berlin("2025-05-03 10:00"), true);
        // The leading word belongs to the match, so the expected phrase starts at "by" and not at
        // the time.
        row("by before time and day", "Pay by 5pm tomorrow", "by 5pm tomorrow", berlin("2024-12-13 17:00"),
            true);
        row("at before time on weekday", "Meet at 5pm on Friday", "at 5pm on Friday",
            berlin("2024-12-13 17:00"), true);
        row("comma between day and time", "Call tomorrow, 5pm", "tomorrow, 5pm", berlin("2024-12-13 17:00"),
            true);
        row("at sign between day and time", "Call tomorrow @ 5pm", "tomorrow @ 5pm",
            berlin("2024-12-13 17:00"), true);
        row("capitals", "CALL TOMORROW AT 5PM", "TOMORROW AT 5PM", berlin("2024-12-13 17:00"), true);
        row("ISO date and time", "Release 2025-01-31 14:30", "2025-01-31 14:30", berlin("2025-01-31 14:30"),
            true);

        // A bare hour counts only next to a day; 1 to 7 are afternoon hours, "tonight" is evening.
        row("at 5 after a day", "Call tomorrow at 5", "tomorrow at 5", berlin("2024-12-13 17:00"), true);
        // Nine lies outside 1 to 7 and stays in the morning, while 5 becomes 17:00. The next row
        // has 8, the first hour that is not moved.
        row("at 9 after a day", "Call tomorrow at 9", "tomorrow at 9", berlin("2024-12-13 09:00"), true);
        row("at 8 before a day", "Call at 8 tomorrow", "at 8 tomorrow", berlin("2024-12-13 08:00"), true);
        // "tonight" overrides the morning reading of 9 and adds twelve hours. The two rows after
        // it show the same for a written clock time, and that 9pm is not moved a second time.
        row("tonight at 9", "Party tonight at 9", "tonight at 9", berlin("2024-12-12 21:00"), true);
        row("clock time tonight", "Call 9:30 tonight", "9:30 tonight", berlin("2024-12-12 21:30"), true);
        row("pm tonight", "Call 9pm tonight", "9pm tonight", berlin("2024-12-12 21:00"), true);

        // Days without a time: 12:00 of that day ("tonight" is 20:00).
        row("today", "Send report today", "today", berlin("2024-12-12 12:00"), false);
        // Unlike "today", this counts as a given time although no hour is written, so the flag is
        // true.
        row("tonight", "Party tonight", "tonight", berlin("2024-12-12 20:00"), true);
        row("tomorrow", "Fix the sink tomorrow", "tomorrow", berlin("2024-12-13 12:00"), false);
        row("by tomorrow", "Pay rent by tomorrow", "by tomorrow", berlin("2024-12-13 12:00"), false);
        // The longer phrase has to win over the "tomorrow" inside it, which would give the 13th.
        row("day after tomorrow", "Ship day after tomorrow", "day after tomorrow", berlin("2024-12-14 12:00"),
            false);
        row("the day after tomorrow", "Ship it the day after tomorrow", "the day after tomorrow",
            berlin("2024-12-14 12:00"), false);
        // Means the first day of the following week, so the locale decides: Sunday the 15th in the
        // United States, Monday the 16th in Britain.
        row("next week", "Plan next week", "next week", berlin("2024-12-15 12:00"), false);
        row("next week, Monday first", "Plan next week", "next week", berlin("2024-12-16 12:00"), false,
            QStringLiteral("en_GB"));

        // Weekdays: bare, "this" and "on" take the nearest such day (today included), "next" the one
        // in the following week.
        row("weekday", "Gym Monday", "Monday", berlin("2024-12-16 12:00"), false);
        row("weekday lower case", "gym monday", "monday", berlin("2024-12-16 12:00"), false);
        row("on weekday", "Meet on Friday", "on Friday", berlin("2024-12-13 12:00"), false);
        row("today's weekday", "Gym Thursday", "Thursday", berlin("2024-12-12 12:00"), false);
        row("this weekday", "Gym this Thursday", "this Thursday", berlin("2024-12-12 12:00"), false);
        row("next weekday", "Gym next Thursday", "next Thursday", berlin("2024-12-19 12:00"), false);
        // With weeks from Sunday to Saturday, the following week runs from the 15th to the 21st.
        // "next Sunday" is thus only three days away, while "next Saturday" skips the 14th and
        // gives the 21st.
        row("next Sunday starts the week", "Gym next Sunday", "next Sunday", berlin("2024-12-15 12:00"),
            false);
        row("next Saturday ends it", "Gym next Saturday", "next Saturday", berlin("2024-12-21 12:00"), false);
        // With Monday first, the following week runs from the 16th to the 22nd, so the same words
        // mean a Sunday one week later.
        row("next Sunday, Monday first", "Gym next Sunday", "next Sunday", berlin("2024-12-22 12:00"), false,
            QStringLiteral("en_GB"));
        // Short weekday names need support from a word such as "on" or "next", or from a time.
        // Alone they are ordinary words: "sat" and "sun" are among the rows of noMatch_data().
        row("abbreviation after on", "Gym on sat", "on sat", berlin("2024-12-14 12:00"), false);
        row("abbreviation after next", "Gym next fri", "next fri", berlin("2024-12-20 12:00"), false);
        row("abbreviation with time", "Gym Fri 9:30", "Fri 9:30", berlin("2024-12-13 09:30"), true);
        row("abbreviation with dot", "Gym on Tues.", "on Tues.", berlin("2024-12-17 12:00"), false);

        // Month names with a day, in either order; the year comes from today.
        row("month day", "Taxes April 15", "April 15", berlin("2025-04-15 12:00"), false);
        row("abbreviated month, ordinal", "Taxes Apr. 15th", "Apr. 15th", berlin("2025-04-15 12:00"), false);
        row("day month", "Taxes 15 April", "15 April", berlin("2025-04-15 12:00"), false);
        row("ordinal of month", "Taxes 15th of April", "15th of April", berlin("2025-04-15 12:00"), false);
        row("the ordinal of month", "Taxes on the 15th of April", "on the 15th of April",
            berlin("2025-04-15 12:00"), false);
        row("with year", "Taxes April 15, 2026", "April 15, 2026", berlin("2026-04-15 12:00"), false);
        row("day month year", "Taxes 15 Apr 2026", "15 Apr 2026", berlin("2026-04-15 12:00"), false);
        // Weekday and date form one match, and the date decides. A bare "Friday" would be 13
        // December.
        row("with weekday", "Party Friday, May 2", "Friday, May 2", berlin("2025-05-02 12:00"), false);
        row("September as Sept", "Trip Sept 21", "Sept 21", berlin("2025-09-21 12:00"), false);
        row("today's date is this year", "Party Dec 12", "Dec 12", berlin("2024-12-12 12:00"), false);
        // The year is chosen so that the day is not before today: 11 December 2024 has just passed
        // and moves to 2025, while the 12th in the row above stays.
        row("yesterday's date is next year", "Party Dec 11", "Dec 11", berlin("2025-12-11 12:00"), false);
        row("January is next year", "Party Jan 5", "Jan 5", berlin("2025-01-05 12:00"), false);
        // 2025, 2026 and 2027 have no such day, so the search goes on to 2028.
        row("29 February waits for a leap year", "Leap Feb 29", "Feb 29", berlin("2028-02-29 12:00"), false);
        row("a year in the past stays", "Look back at May 3 2020", "at May 3 2020",
            berlin("2020-05-03 12:00"), false);

        // Numeric dates in the locale's order.
        row("month/day", "Due 5/3", "5/3", berlin("2025-05-03 12:00"), false);
        row("month/day later this year", "Due 12/25", "12/25", berlin("2024-12-25 12:00"), false);
        row("month/day/yy", "Due 5/3/25", "5/3/25", berlin("2025-05-03 12:00"), false);
        row("month/day/yyyy", "Due by 5/3/2026", "by 5/3/2026", berlin("2026-05-03 12:00"), false);
        // Dots do not change the order: in the American locale 3.5. is March 5, in the British row
        // below it is 3 May.
        row("dotted date, American", "Due 3.5.2025", "3.5.2025", berlin("2025-03-05 12:00"), false);
        row("day/month, British", "Due 5/3", "5/3", berlin("2025-03-05 12:00"), false,
            QStringLiteral("en_GB"));
        row("dotted date, British", "Due 3.5.2025", "3.5.2025", berlin("2025-05-03 12:00"), false,
            QStringLiteral("en_GB"));
        row("dotted date with short year, German", "Due 3.5.25", "3.5.25", berlin("2025-05-03 12:00"), false,
            QStringLiteral("de_DE"));
        row("ISO date", "Release 2025-01-31", "2025-01-31", berlin("2025-01-31 12:00"), false);
        row("ISO date after on", "Release on 2025-01-31", "on 2025-01-31", berlin("2025-01-31 12:00"), false);

        // A time alone is today, also when it has passed.
        row("passed clock time", "Standup 9:30", "9:30", berlin("2024-12-12 09:30"), true);
        row("24-hour clock", "Call 17:45", "17:45", berlin("2024-12-12 17:45"), true);
        row("pm with dots", "Call 5 p.m.", "5 p.m.", berlin("2024-12-12 17:00"), true);
        row("clock time am", "Call 10:30am", "10:30am", berlin("2024-12-12 10:30"), true);
        // Twelve is the exception in the 12-hour clock: 12am is hour 0 and 12pm hour 12, so adding
        // twelve for every pm would be wrong.
        row("12am", "Call 12am", "12am", berlin("2024-12-12 00:00"), true);
        row("12pm", "Call 12pm", "12pm", berlin("2024-12-12 12:00"), true);
        row("noon", "Lunch at noon", "at noon", berlin("2024-12-12 12:00"), true);
        row("noon tomorrow", "Lunch noon tomorrow", "noon tomorrow", berlin("2024-12-13 12:00"), true);
        row("midnight", "Deploy by midnight", "by midnight", berlin("2024-12-12 00:00"), true);

        // Relative phrases; minutes and hours count from the present minute.
        row("in minutes", "Ping in 10 minutes", "in 10 minutes", berlin("2024-12-12 10:25"), true);
        row("in mins", "Ping in 90 mins", "in 90 mins", berlin("2024-12-12 11:45"), true);
        row("in an hour", "Ping in an hour", "in an hour", berlin("2024-12-12 11:15"), true);
        row("in hours", "Ping in 2 hours", "in 2 hours", berlin("2024-12-12 12:15"), true);
        // Days and longer units count calendar days and land on 12:00 with no time given, unlike
        // minutes and hours, which start from 10:15.
        row("in days", "Ping in 3 days", "in 3 days", berlin("2024-12-15 12:00"), false);
        row("in a word of days at a time", "Ping in three days at 5pm", "in three days at 5pm",
            berlin("2024-12-15 17:00"), true);
        row("in a week", "Ping in a week", "in a week", berlin("2024-12-19 12:00"), false);
        row("in weeks", "Ping in 2 weeks", "in 2 weeks", berlin("2024-12-26 12:00"), false);
        row("in a month", "Ping in 1 month", "in 1 month", berlin("2025-01-12 12:00"), false);
        // Months keep the day of the month. Sixty days would give 10 February instead of the 12th.
        row("in months", "Ping in 2 months", "in 2 months", berlin("2025-02-12 12:00"), false);

        // Clock changes in Berlin: 30 March 2025 skips 02:00-03:00, 26 October 2025 repeats it.
        const QDateTime saturdayBeforeSpring = berlin("2025-03-29 22:00");
        // 02:30 does not exist that night. The clock jumps from 02:00 to 03:00 summer time, which
        // is 01:00 UTC, and that is the expected moment, not 03:30.
        row("skipped time gives the next existing one", "Call tomorrow 2:30am", "tomorrow 2:30am",
            utc("2025-03-30T01:00:00"), true, us, saturdayBeforeSpring);
        // Noon is now two hours ahead of UTC, hence 10:00 UTC. Adding a fixed 24 hours to the
        // previous noon would end at 13:00 local time.
        row("noon on the short day", "Call tomorrow", "tomorrow", utc("2025-03-30T10:00:00"), false, us,
            saturdayBeforeSpring);
        // Hours are elapsed time: 00:30 is 23:30 UTC, and three hours later it is 02:30 UTC, which
        // the clock on the wall shows as 04:30.
        row("hours across the change", "Call in 3 hours", "in 3 hours", utc("2025-03-30T02:30:00"), true, us,
            berlin("2025-03-30 00:30"));
        row("days across the change", "Call in 1 day", "in 1 day", utc("2025-03-30T10:00:00"), false, us,
            saturdayBeforeSpring);
        // 02:30 comes twice that night, at 00:30 UTC in summer time and at 01:30 UTC in winter
        // time. The earlier one is expected.
        row("repeated time gives the first one", "Call tomorrow 2:30am", "tomorrow 2:30am",
            utc("2025-10-26T00:30:00"), true, us, berlin("2025-10-25 12:00"));
        // 03:30 is past the repeated hour and occurs once, in winter time, one hour ahead of UTC.
        row("time alone on the long day", "Call 3:30", "3:30", utc("2025-10-26T02:30:00"), true, us,
            berlin("2025-10-26 12:00"));
    }

    void match()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QFETCH(QString, phrase);
        QFETCH(int, offset);
        QFETCH(QDateTime, moment);
        QFETCH(bool, timeGiven);

        const DateRecognizer recognizer(calendarFor(locale));
        const std::vector<DateMatch> found = recognizer.matches(text, now);
        // Exactly one match: a day and time split into two would fail here. The check also guards
        // front(), which must not be called on an empty vector.
        QCOMPARE(found.size(), size_t(1));
        const DateMatch& m = found.front();
        QCOMPARE(m.text, phrase);
        QCOMPARE(m.offset, qsizetype(offset));
        QCOMPARE(m.length, phrase.size());
        QCOMPARE(text.mid(m.offset, m.length), phrase);
        // QDateTime compares instants, not the zones they are written in, so rows given in UTC can
        // be checked against results in Berlin time.
        QCOMPARE(m.date, moment);
        QCOMPARE(m.date.toMSecsSinceEpoch(), moment.toMSecsSinceEpoch());
        QCOMPARE(m.timeGiven, timeGiven);
    }

    void noMatch_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // The text doubles as the row name, so a failure shows which title was misread.
        const auto row = [&](const char* text, const QString& locale = QStringLiteral("en_US")) {
            QTest::newRow(text) << locale << QString::fromUtf8(text);
        };
        row("buy 3 apples");
        row("room 12");
        row("Book room 12 for 3 people");
        row("may");
        row("I may call her");
        row("march");
        row("Join the march");
        row("sun");
        row("Fix the sun roof");
        row("sat");
        row("sat down");
        row("wed");
        // Names count as whole words only, so plurals and longer words such as "Saturn", "Mayday"
        // or "tomorrowland" give nothing.
        row("Mondays");
        row("Water plants on Mondays");
        row("Saturn");
        row("Photograph Saturn");
        row("Mayday drill");
        row("3 mayors");
        row("tomorrowland tickets");
        row("todays list");
        row("version 1.2");
        row("Install v2.10.1");
        row("Upgrade to 10.5");
        // Read as month, day and year this would be 2 January 2030. In the American locale a
        // dotted number with a two-digit year is taken for a version, while "5/3/25" with slashes
        // and the German "3.5.25" are dates.
        row("Upgrade to 1.2.30");
        row("Release 1.2.3.4");
        row("price $5.30");
        row("costs 5.30");
        // The currency sign rules out what would otherwise be read as a numeric date.
        row("pay €12/3");
        // No year has this day, so unlike 29 February there is nothing to wait for.
        row("Feb 30");
        row("April 31st");
        row("13/13");
        row("25:00");
        // A clock time followed by seconds is refused as a whole, not cut down to 10:30.
        row("10:30:15 log line");
        row("13pm");
        // A bare hour needs a day next to it; "tomorrow at 5" is a match.
        row("meet at 5");
        row("in 5");
        row("in 5 apples");
        row("the 5th");
    }

    void noMatch()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const DateRecognizer recognizer(calendarFor(locale));
        const std::vector<DateMatch> found = recognizer.matches(text, thursday());
        for (const DateMatch& m : found)
            qWarning() << "unexpected match" << m.text << m.date;
        QVERIFY(found.empty());
    }

    void severalMatchesInTextOrder()
    {
        const DateRecognizer recognizer(calendarFor(QStringLiteral("en_US")));
        // The time joins only the day beside it, so Friday gets 9:00 and Monday stays at 12:00.
        // The order is that of the text, not of the dates: Monday the 16th comes before Friday the
        // 13th, and the soonest moment comes last.
        const QString text = QStringLiteral("Call Monday and Friday at 9am, then in 2 hours");
        const std::vector<DateMatch> found = recognizer.matches(text, thursday());
        QCOMPARE(found.size(), size_t(3));
        QCOMPARE(found[0].text, QStringLiteral("Monday"));
        QCOMPARE(found[0].date, berlin("2024-12-16 12:00"));
        QCOMPARE(found[1].text, QStringLiteral("Friday at 9am"));
        QCOMPARE(found[1].offset, text.indexOf(u"Friday"));
        QCOMPARE(found[1].date, berlin("2024-12-13 09:00"));
        QCOMPARE(found[2].text, QStringLiteral("in 2 hours"));

        const std::optional<DateMatch> last = recognizer.lastMatch(text, thursday());
        QVERIFY(last);
        QCOMPARE(*last, found[2]);
        QVERIFY(!recognizer.lastMatch(u"buy milk", thursday()));
    }

    void positionsCountUtf16Units()
    {
        // The offset is a QString position, so an emoji before the phrase counts twice.
        const DateRecognizer recognizer(calendarFor(QStringLiteral("en_US")));
        const QString text = QStringLiteral("🎉 Party tomorrow");
        const std::vector<DateMatch> found = recognizer.matches(text, thursday());
        QCOMPARE(found.size(), size_t(1));
        // Two units for the emoji, a space, five letters and another space make 9.
        QCOMPARE(found[0].offset, qsizetype(9));
        QCOMPARE(text.mid(found[0].offset, found[0].length), QStringLiteral("tomorrow"));
    }

    void phraseOnItsOwnLine()
    {
        // A phrase never runs across a line break.
        const DateRecognizer recognizer(calendarFor(QStringLiteral("en_US")));
        const std::vector<DateMatch> found =
            recognizer.matches(QStringLiteral("Call tomorrow\n5pm"), thursday());
        QCOMPARE(found.size(), size_t(2));
        QCOMPARE(found[0].text, QStringLiteral("tomorrow"));
        QCOMPARE(found[1].text, QStringLiteral("5pm"));
    }

    void relativeMomentsHoldWithinAMinute()
    {
        // Typing goes on for seconds; the moment must not move while the minute lasts.
        const DateRecognizer recognizer(calendarFor(QStringLiteral("en_US")));
        // The first and the last millisecond of the same minute. Both have to give 10:20, so the
        // seconds are dropped before the five minutes are added.
        const QDateTime early(QDate(2024, 12, 12), QTime(10, 15, 0, 0), berlinZone());
        const QDateTime late(QDate(2024, 12, 12), QTime(10, 15, 59, 999), berlinZone());
        const auto a = recognizer.lastMatch(u"Ping in 5 minutes", early);
        const auto b = recognizer.lastMatch(u"Ping in 5 minutes", late);
        QVERIFY(a && b);
        QCOMPARE(a->date, b->date);
        QCOMPARE(a->date, berlin("2024-12-12 10:20"));
    }

    void numericOrderFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("order");
        // The enumeration is stored as int, so it needs no meta-type declaration for the table.
        QTest::newRow("American") << "en_US" << int(DateRecognizer::NumericOrder::monthDayYear);
        QTest::newRow("British") << "en_GB" << int(DateRecognizer::NumericOrder::dayMonthYear);
        QTest::newRow("German") << "de_DE" << int(DateRecognizer::NumericOrder::dayMonthYear);
        QTest::newRow("Japanese") << "ja_JP" << int(DateRecognizer::NumericOrder::yearMonthDay);
    }

    void numericOrderFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, order);
        QCOMPARE(int(DateRecognizer(calendarFor(locale)).numericOrder()), order);
    }

    void emptyTextAndInvalidNow()
    {
        const DateRecognizer recognizer(calendarFor(QStringLiteral("en_US")));
        QVERIFY(recognizer.matches(u"", thursday()).empty());
        // An invalid present moment leaves nothing to count from, so even a clear phrase gives an
        // empty result.
        QVERIFY(recognizer.matches(u"tomorrow", QDateTime()).empty());
    }
};

VELTO_TEST_MAIN(tst_DateRecognizer)
#include "tst_DateRecognizer.moc"

// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "core/dates/Labels.h"

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

using namespace velto;

namespace {

QDateTime utc(const char* text)
{
    QDateTime d = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    // setTimeSpec() keeps the digits and changes the zone they are read in, so a text without `Z`
    // would count as UTC too. The texts here end in `Z` and are UTC already.
    d.setTimeSpec(Qt::UTC);
    return d;
}

// Zone and locale are chosen separately: the same Berlin day can be written in any language.
Calendar calendarFor(const char* locale, const QByteArray& zone = "Europe/Berlin")
{
    return Calendar(QTimeZone(zone), QLocale(QString::fromLatin1(locale)));
}

} // namespace

// Where a label depends on the current time, the tests hand in `now`, so the machine's clock plays
// no part. Zone and locale come from the Calendar, except in dayAndTimeUsesTheSystemCalendar().
class tst_Labels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void day_data()
    {
        // The rows fix these ranges: a word for yesterday, today and tomorrow, a weekday for two
        // to six days ahead, and day and month without a year for the rest. Seven days ahead would
        // bear the same weekday name as today, and two days back already shows the date.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("expected");

        // Thursday 12 December 2024, 12:00 in Berlin.
        const QDateTime now = utc("2024-12-12T11:00:00Z");
        const QByteArray berlin = "Europe/Berlin";
        QTest::newRow("later today") << "en_US" << berlin << now << utc("2024-12-12T20:00:00Z") << "Today";
        // Berlin is one hour ahead of UTC in winter, so 23:00 UTC on the 11th is midnight at the
        // start of the 12th.
        QTest::newRow("first moment of today")
            << "en_US" << berlin << now << utc("2024-12-11T23:00:00Z") << "Today";
        QTest::newRow("tomorrow") << "en_US" << berlin << now << utc("2024-12-13T10:00:00Z") << "Tomorrow";
        QTest::newRow("last minute of tomorrow")
            << "en_US" << berlin << now << utc("2024-12-13T22:59:00Z") << "Tomorrow";
        QTest::newRow("yesterday") << "en_US" << berlin << now << utc("2024-12-11T08:00:00Z") << "Yesterday";
        QTest::newRow("two days ahead")
            << "en_US" << berlin << now << utc("2024-12-14T08:00:00Z") << "Saturday";
        // 23:30 UTC on Friday the 13th is 00:30 on Saturday in Berlin. Comparing UTC dates would
        // give Tomorrow.
        QTest::newRow("two days ahead by local time, one by UTC")
            << "en_US" << berlin << now << utc("2024-12-13T23:30:00Z") << "Saturday";
        QTest::newRow("six days ahead")
            << "en_US" << berlin << now << utc("2024-12-18T08:00:00Z") << "Wednesday";
        QTest::newRow("one week ahead, American")
            << "en_US" << berlin << now << utc("2024-12-19T08:00:00Z") << "Dec 19";
        QTest::newRow("one week ahead, British")
            << "en_GB" << berlin << now << utc("2024-12-19T08:00:00Z") << "19 Dec";
        QTest::newRow("one week ahead, German")
            << "de_DE" << berlin << now << utc("2024-12-19T08:00:00Z") << "19. Dez.";
        QTest::newRow("two days back") << "en_US" << berlin << now << utc("2024-12-10T08:00:00Z") << "Dec 10";
        QTest::newRow("next year, no year shown")
            << "en_GB" << berlin << now << utc("2025-01-05T08:00:00Z") << "5 Jan";
        QTest::newRow("British weekday")
            << "en_GB" << berlin << now << utc("2024-12-15T08:00:00Z") << "Sunday";

        // 00:30 on the 25-hour day: 24 hours later is still the same day, the next calendar day is
        // tomorrow.
        QTest::newRow("tomorrow after the autumn change")
            << "en_US" << berlin << utc("2024-10-26T22:30:00Z") << utc("2024-10-27T23:15:00Z") << "Tomorrow";
        // Exactly 24 hours after `now`, but the clock went back in between: 00:30 on the 27th to
        // 23:30 on the 27th. Dividing the elapsed hours by 24 would give Tomorrow.
        QTest::newRow("same day, 23:30 on the autumn day")
            << "en_US" << berlin << utc("2024-10-26T22:30:00Z") << utc("2024-10-27T22:30:00Z") << "Today";
        // Saturday 12:00 to Monday 00:30 is 35.5 hours here, because Sunday has 23. Elapsed time
        // comes to one full day, the calendar to two.
        QTest::newRow("two days over the spring change")
            << "en_US" << berlin << utc("2024-03-30T11:00:00Z") << utc("2024-03-31T22:30:00Z") << "Monday";

        // Days are counted in the calendar's zone: 05:00 Friday in Tokyo.
        const QDateTime tokyoMorning = utc("2024-12-12T20:00:00Z");
        // 10:00 UTC is 19:00 on Thursday in Tokyo, the day before `now` there.
        QTest::newRow("Tokyo: yesterday evening") << "en_US" << QByteArray("Asia/Tokyo") << tokyoMorning
                                                  << utc("2024-12-12T10:00:00Z") << "Yesterday";
        // In Berlin the same two moments are 21:00 and 11:00 on Thursday the 12th.
        QTest::newRow("Berlin: the same moment is today")
            << "en_US" << berlin << tokyoMorning << utc("2024-12-12T10:00:00Z") << "Today";
    }
    void day()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, date);
        QFETCH(QString, expected);
        // The braces matter: with parentheses this line would declare a function with parameters
        // named `zone` and `locale`.
        const Calendar calendar{QTimeZone(zone), QLocale(locale)};
        QCOMPARE(Labels::day(date, now, calendar), expected);
    }

    void dayAndTime_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("expected");

        // 14:30 UTC is 15:30 in Berlin. The locale picks the 12-hour or the 24-hour clock.
        QTest::newRow("later today, American") << "en_US" << utc("2024-12-12T14:30:00Z") << "Today 3:30 PM";
        QTest::newRow("later today, British") << "en_GB" << utc("2024-12-12T14:30:00Z") << "Today 15:30";
        QTest::newRow("later today, C locale") << "C" << utc("2024-12-12T14:30:00Z") << "Today 15:30";
        QTest::newRow("tomorrow morning") << "en_US" << utc("2024-12-13T08:05:00Z") << "Tomorrow 9:05 AM";
        QTest::newRow("a week ahead") << "en_GB" << utc("2024-12-19T17:45:00Z") << "19 Dec 18:45";
    }
    void dayAndTime()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, date);
        QFETCH(QString, expected);
        const QDateTime now = utc("2024-12-12T11:00:00Z");
        // The bytes from toLatin1() live until the end of this statement. A pointer to them kept
        // in a variable would dangle.
        QCOMPARE(Labels::dayAndTime(date, now, calendarFor(locale.toLatin1().constData())), expected);
    }

    // Without a calendar argument the zone and locale of the process apply, so this passes under
    // the TZ and LANG set at the top and can fail in a bare run elsewhere.
    void dayAndTimeUsesTheSystemCalendar()
    {
        // Berlin and American English, from the environment of this test.
        QCOMPARE(Labels::dayAndTime(utc("2024-12-12T14:30:00Z"), utc("2024-12-12T11:00:00Z")),
                 QStringLiteral("Today 3:30 PM"));
    }

    void longDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("expected");

        QTest::newRow("American") << "en_US" << utc("2024-12-12T11:00:00Z") << "Thursday, December 12";
        QTest::newRow("British") << "en_GB" << utc("2024-12-12T11:00:00Z") << "Thursday, 12 December";
        QTest::newRow("German") << "de_DE" << utc("2024-12-12T11:00:00Z") << "Donnerstag, 12. Dezember";
        // 00:30 on Friday in Berlin, so both the weekday and the day number move on.
        QTest::newRow("local day, not UTC")
            << "en_US" << utc("2024-12-12T23:30:00Z") << "Friday, December 13";
    }
    void longDate()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, date);
        QFETCH(QString, expected);
        QCOMPARE(Labels::longDate(date, calendarFor(locale.toLatin1().constData())), expected);
    }

    // Rows are labelled on the window's thread and on workers at once, in whatever locales the
    // calendars carry: each text is its own locale's, whichever thread asked first.
    void localesTakenInTurnOnSeveralThreads()
    {
        const QDateTime date = utc("2024-12-12T11:00:00Z");
        const std::vector<std::pair<const char*, QString>> expected{
            {"en_US", QStringLiteral("Thursday, December 12")},
            {"en_GB", QStringLiteral("Thursday, 12 December")},
            {"de_DE", QStringLiteral("Donnerstag, 12. Dezember")},
        };
        // The workers count mismatches because a failing QCOMPARE would return from the worker's
        // lambda alone, not from the test.
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // `t` is copied because the loop changes it while threads run. The other locals are
            // shared by reference, which holds because the threads are joined before the function
            // ends.
            threads.emplace_back([&, t] {
                for (int i = 0; i < 30; ++i) {
                    // Thread 0 takes en_US, en_GB, de_DE in turn and thread 1 starts at en_GB, so
                    // different locales are asked for at once. Thread 3 starts where thread 0
                    // does, so one locale is also asked for twice.
                    const auto& [locale, text] = expected[std::size_t(t + i) % expected.size()];
                    if (Labels::longDate(date, calendarFor(locale)) != text)
                        ++wrong;
                    // Puts a second format between the long dates. Its exact text is compared
                    // after the join.
                    if (Labels::dayAndMonth(date, calendarFor(locale)).isEmpty())
                        ++wrong;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(Labels::dayAndMonth(date, calendarFor("en_US")), QStringLiteral("Dec 12"));
        QCOMPARE(Labels::dayAndMonth(date, calendarFor("en_GB")), QStringLiteral("12 Dec"));
    }

    void invalidDateGivesNoText()
    {
        const Calendar calendar = calendarFor("en_US");
        // A default-constructed QDateTime is invalid. QString comparison does not tell null from
        // empty, so either passes.
        QCOMPARE(Labels::day(QDateTime(), utc("2024-12-12T11:00:00Z"), calendar), QString());
        QCOMPARE(Labels::dayAndTime(QDateTime(), utc("2024-12-12T11:00:00Z"), calendar), QString());
        QCOMPARE(Labels::longDate(QDateTime(), calendar), QString());
    }
};

VELTO_TEST_MAIN(tst_Labels)
#include "tst_Labels.moc"

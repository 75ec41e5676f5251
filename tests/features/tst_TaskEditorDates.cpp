// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The editor's quick dates and where the date pick sheet starts, with clock changes in Berlin.

#include "support/TestEnv.h"

#include "features/detail/TaskEditorDates.h"

using namespace velto;

namespace {

// Takes the time as a clock on a wall in Berlin shows it, so the expected values read the same
// before and after a clock change.
QDateTime berlin(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin"));
}

// Weekdays count from Sunday as 1, so 2 is Monday and 7 is Saturday. The tests that do not depend
// on the week's start use the default of 0.
Calendar calendar(int firstWeekday = 0)
{
    return Calendar(QTimeZone("Europe/Berlin"), QLocale(QLocale::English, QLocale::UnitedStates),
                    firstWeekday);
}

} // namespace

// Each function gets the now and the calendar as arguments, so the tests set no clock. The tables
// keep to days where a rule turns: the last minute with an offer, the first weekday itself, the
// skipped hour in March and the repeated one in October.
class tst_TaskEditorDates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The offer is three hours on from the current hour, with the minutes dropped: 10:45 gives
    // 13:00 and not 13:45. An invalid QDateTime in the table stands for no offer.
    void laterToday_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("offer");
        QTest::newRow("minutes are dropped") << berlin(2025, 3, 12, 10, 45) << berlin(2025, 3, 12, 13, 0);
        QTest::newRow("19:59 offers 22:00") << berlin(2025, 3, 12, 19, 59) << berlin(2025, 3, 12, 22, 0);
        // Three hours on would be 23:00, which is no longer offered; 22:00 is the latest.
        QTest::newRow("from 20:00 there is none") << berlin(2025, 3, 12, 20, 0) << QDateTime();
        QTest::newRow("late evening") << berlin(2025, 3, 12, 23, 30) << QDateTime();
        QTest::newRow("just after midnight") << berlin(2025, 3, 12, 0, 5) << berlin(2025, 3, 12, 3, 0);
        // 30 March 2025: the clocks jump from 02:00 to 03:00.
        QTest::newRow("into the spring gap: the next existing time")
            << berlin(2025, 3, 30, 0, 10) << berlin(2025, 3, 30, 3, 0);
    }
    void laterToday()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, offer);
        const std::optional<QDateTime> got = TaskEditorDates::laterToday(now, calendar());
        // Whether there is an offer is compared first, so the value is read only when there is
        // one.
        QCOMPARE(got.has_value(), offer.isValid());
        if (got)
            QCOMPARE(*got, offer);
    }

    void planMoment_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("tomorrow at the plan time")
            << berlin(2025, 3, 12, 22, 0) << 1 << 7 << 30 << berlin(2025, 3, 13, 7, 30);
        // Offset 0 keeps the day even though 8:00 was fourteen hours ago; the moment is not moved
        // on to tomorrow.
        QTest::newRow("today, also when passed")
            << berlin(2025, 3, 12, 22, 0) << 0 << 8 << 0 << berlin(2025, 3, 12, 8, 0);
        // 2:30 does not exist on 30 March. The result is the first time after the gap, 3:00, and
        // not 3:30.
        QTest::newRow("a plan time in the spring gap")
            << berlin(2025, 3, 29, 12, 0) << 1 << 2 << 30 << berlin(2025, 3, 30, 3, 0);
        // 2:30 comes twice on 26 October. The expected value is written with its offset of +02:00
        // to name the first of the two, which the wall clock time alone could not.
        QTest::newRow("a repeated autumn time: the first one")
            << berlin(2025, 10, 25, 12, 0) << 1 << 2 << 30
            << QDateTime::fromString("2025-10-26T02:30:00+02:00", Qt::ISODate);
    }
    void planMoment()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, offset);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QDateTime, moment);
        // One expected value carries a fixed offset and not the Berlin zone, so both sides are
        // brought to UTC.
        QCOMPARE(TaskEditorDates::planMoment(offset, hour, minute, now, calendar()).toUTC(), moment.toUTC());
    }

    // The moment is the next first day of the week, strictly after today, at the hour passed in.
    void nextWeek_data()
    {
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("moment");
        // 16 March 2025 is a Sunday, 17 March a Monday.
        QTest::newRow("Monday first, on Sunday: the next day")
            << 2 << berlin(2025, 3, 16, 21, 0) << berlin(2025, 3, 17, 17, 0);
        // On the first weekday itself the result is seven days later, never the same day, though
        // 17:00 is still ahead.
        QTest::newRow("Monday first, on Monday: a week later")
            << 2 << berlin(2025, 3, 17, 9, 0) << berlin(2025, 3, 24, 17, 0);
        QTest::newRow("Sunday first, on Wednesday")
            << 1 << berlin(2025, 3, 12, 9, 0) << berlin(2025, 3, 16, 17, 0);
        QTest::newRow("Saturday first, on Friday")
            << 7 << berlin(2025, 3, 14, 9, 0) << berlin(2025, 3, 15, 17, 0);
    }
    void nextWeek()
    {
        QFETCH(int, firstWeekday);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, moment);
        // 17 and 0 are the hour and minute, the same for all rows.
        QCOMPARE(TaskEditorDates::nextWeek(17, 0, now, calendar(firstWeekday)), moment);
    }

    void dueDay()
    {
        // "Today" after 17:00 is still today at 17:00.
        QCOMPARE(TaskEditorDates::dueDay(0, berlin(2025, 3, 12, 18, 0), calendar()),
                 berlin(2025, 3, 12, 17, 0));
        QCOMPARE(TaskEditorDates::dueDay(1, berlin(2025, 3, 12, 18, 0), calendar()),
                 berlin(2025, 3, 13, 17, 0));
    }

    // A date that is already set wins for both fields, even when it lies weeks ahead. Without one,
    // each field has its own fallback.
    void pickStart_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QDateTime>("initial");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("start");
        const QDateTime set = berlin(2025, 4, 2, 9, 15);
        QTest::newRow("a reminder opens on itself") << "reminder" << set << berlin(2025, 3, 12, 10, 0) << set;
        QTest::newRow("a due date opens on itself") << "deadline" << set << berlin(2025, 3, 12, 10, 0) << set;
        QTest::newRow("no due date: today 17:00, also after it")
            << "deadline" << QDateTime() << berlin(2025, 3, 12, 18, 30) << berlin(2025, 3, 12, 17, 0);
        // Without a reminder the sheet starts at the offer of laterToday. From 20:00 there is
        // none, so the next row starts the following morning at 9:00.
        QTest::newRow("no reminder at 19:30: 22:00")
            << "reminder" << QDateTime() << berlin(2025, 3, 12, 19, 30) << berlin(2025, 3, 12, 22, 0);
        QTest::newRow("no reminder at 20:00: tomorrow 09:00")
            << "reminder" << QDateTime() << berlin(2025, 3, 12, 20, 0) << berlin(2025, 3, 13, 9, 0);
    }
    void pickStart()
    {
        QFETCH(QString, field);
        QFETCH(QDateTime, initial);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, start);
        const std::optional<DateField> f = dateFieldFromRawValue(field);
        QVERIFY(f);
        // A table column cannot leave a date out, so an invalid one stands for it and is turned
        // into nullopt here.
        const std::optional<QDateTime> given =
            initial.isValid() ? std::optional<QDateTime>(initial) : std::nullopt;
        QCOMPARE(TaskEditorDates::pickStart(*f, given, now, calendar()), start);
    }

    // The raw values are matched exactly: a capital letter or an unknown word gives no field, not
    // a default one.
    void dateFieldRawValues()
    {
        QCOMPARE(rawValue(DateField::reminder), QStringLiteral("reminder"));
        QCOMPARE(rawValue(DateField::deadline), QStringLiteral("deadline"));
        QVERIFY(!dateFieldFromRawValue(QStringLiteral("Reminder")));
        QVERIFY(!dateFieldFromRawValue(QStringLiteral("due")));
    }
};

VELTO_TEST_MAIN(tst_TaskEditorDates)
#include "tst_TaskEditorDates.moc"

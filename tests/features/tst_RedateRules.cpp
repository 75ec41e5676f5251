// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "core/dates/ServerDate.h"
#include "features/today/RedateRules.h"

using namespace velto;

namespace {

// Built on the first call and shared by reference, so every berlin() call and the calendar use the
// same zone object.
const QTimeZone& berlinZone()
{
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

// Zone and locale are passed in explicitly, so day arithmetic runs on Berlin days.
Calendar berlinCalendar()
{
    return Calendar(berlinZone(), QLocale(QStringLiteral("en_US")));
}

// A wall-clock time in Berlin, "yyyy-MM-dd HH:mm".
QDateTime berlin(const QString& text)
{
    // The parse yields a date-time in the process's own zone. Only its date and time fields are
    // taken over, and the next line reads them as Berlin wall clock.
    const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(local.date(), local.time(), berlinZone());
}

// Turns a moment into UTC text, so two results compare by instant and not by the zone they carry.
// An invalid moment becomes a readable marker in the failure output. Qt::ISODate leaves out
// milliseconds, which is why the expected strings have none.
QString utc(const QDateTime& moment)
{
    return moment.isValid() ? moment.toUTC().toString(Qt::ISODate) : QStringLiteral("<none>");
}

} // namespace

class tst_RedateRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void redate_data();
    void redate();
    void tomorrowKeepsOrMovesTheDueDate_data();
    void tomorrowKeepsOrMovesTheDueDate();
};

// "now" is Berlin wall clock, while both expected columns are UTC. In the first row, one day after
// 10 June at 08:00 Berlin is 06:00Z on the 11th, and the due time of 17:00 is 15:00Z. The due time
// is 17:00 Berlin in all rows; hour and minute move only the reminder.
void tst_RedateRules::redate_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("reminder"); // UTC
    QTest::addColumn<QString>("due");      // UTC

    // Summer: Berlin is UTC+2.
    QTest::newRow("tomorrow at the default plan time")
        << "2025-06-10 14:00" << 8 << 0 << 1 << "2025-06-11T06:00:00Z"
        << "2025-06-11T15:00:00Z";
    QTest::newRow("next week") << "2025-06-10 14:00" << 8 << 0 << 7 << "2025-06-17T06:00:00Z"
                               << "2025-06-17T15:00:00Z";
    // The reminder at 18:30 lands after the due time of 17:00, and neither is adjusted to restore
    // the order.
    QTest::newRow("plan time after the due time")
        << "2025-06-10 14:00" << 18 << 30 << 1 << "2025-06-11T16:30:00Z"
        << "2025-06-11T15:00:00Z";
    // This row and the next start one minute apart but end a full day apart: the rule adds
    // calendar days to the Berlin date, not 24 hours to the moment.
    QTest::newRow("just before midnight: one day for both")
        << "2025-06-10 23:59" << 8 << 0 << 1 << "2025-06-11T06:00:00Z"
        << "2025-06-11T15:00:00Z";
    QTest::newRow("just after midnight") << "2025-06-11 00:00" << 8 << 0 << 1 << "2025-06-12T06:00:00Z"
                                         << "2025-06-12T15:00:00Z";
    // 30 March 2025: 02:00 jumps to 03:00; the plan time in the gap gives the moment of the jump.
    QTest::newRow("plan time in the spring gap")
        << "2025-03-29 10:00" << 2 << 30 << 1 << "2025-03-30T01:00:00Z"
        << "2025-03-30T15:00:00Z";
    // Next week across the change: a week later is still 08:00 wall clock, now UTC+2.
    QTest::newRow("a week across the spring change")
        << "2025-03-27 09:00" << 8 << 0 << 7 << "2025-04-03T06:00:00Z"
        << "2025-04-03T15:00:00Z";
    // 26 October 2025: 03:00 goes back to 02:00; a repeated plan time is its first occurrence.
    QTest::newRow("plan time in the repeated hour")
        << "2025-10-25 12:00" << 2 << 30 << 1 << "2025-10-26T00:30:00Z"
        << "2025-10-26T16:00:00Z";
}

void tst_RedateRules::redate()
{
    QFETCH(QString, now);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, days);
    QFETCH(QString, reminder);
    QFETCH(QString, due);

    const auto dates =
        RedateRules::redate(berlin(now), berlinCalendar(), AppSettings::PlanTime{hour, minute}, days);
    QCOMPARE(utc(dates.doDate), reminder);
    // QVERIFY returns from the test on failure, so the next line never dereferences an empty
    // deadline.
    QVERIFY(dates.deadline);
    QCOMPARE(utc(*dates.deadline), due);
}

// The due date is kept when it is at or after the new reminder, and otherwise becomes tomorrow
// 17:00. A to-do without a readable due date gets a reminder but no deadline.
void tst_RedateRules::tomorrowKeepsOrMovesTheDueDate_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("dueAt"); // the to-do's due_at; empty for none
    QTest::addColumn<QString>("reminder");
    QTest::addColumn<QString>("due"); // "<none>" for no due date

    // Now is 10 June 2025, 14:00 in Berlin (UTC+2).
    QTest::newRow("due today 17:00: tomorrow 17:00") << 8 << "2025-06-10T15:00:00Z"
                                                     << "2025-06-11T06:00:00Z"
                                                     << "2025-06-11T15:00:00Z";
    // This input carries milliseconds and the others do not, so both spellings of the timestamp
    // have to parse.
    QTest::newRow("due next week: kept") << 8 << "2025-06-17T15:00:00.000Z"
                                         << "2025-06-11T06:00:00Z"
                                         << "2025-06-17T15:00:00Z";
    QTest::newRow("no due date: none") << 8 << ""
                                       << "2025-06-11T06:00:00Z"
                                       << "<none>";
    QTest::newRow("unreadable due date: none") << 8 << "next week"
                                               << "2025-06-11T06:00:00Z"
                                               << "<none>";
    // 17:30 Berlin is 15:30Z and the reminder is 16:00Z, so the due date counts as too early and
    // is replaced. The replacement is the fixed 17:00, which here is half an hour earlier than
    // before.
    QTest::newRow("due tomorrow 17:30 before an 18:00 reminder: 17:00") << 18 << "2025-06-11T15:30:00Z"
                                                                        << "2025-06-11T16:00:00Z"
                                                                        << "2025-06-11T15:00:00Z";
    // Equality is the edge of the rule: 06:00Z against 06:00Z keeps the date, while 05:59Z in the
    // next row moves it to 15:00Z.
    QTest::newRow("due exactly at the new reminder: kept") << 8 << "2025-06-11T06:00:00Z"
                                                           << "2025-06-11T06:00:00Z"
                                                           << "2025-06-11T06:00:00Z";
    QTest::newRow("due a minute before the new reminder: moved") << 8 << "2025-06-11T05:59:00Z"
                                                                 << "2025-06-11T06:00:00Z"
                                                                 << "2025-06-11T15:00:00Z";
    QTest::newRow("long overdue: tomorrow 17:00") << 8 << "2025-05-01T10:00:00Z"
                                                  << "2025-06-11T06:00:00Z"
                                                  << "2025-06-11T15:00:00Z";
}

void tst_RedateRules::tomorrowKeepsOrMovesTheDueDate()
{
    QFETCH(int, hour);
    QFETCH(QString, dueAt);
    QFETCH(QString, reminder);
    QFETCH(QString, due);

    TodoTask task;
    task.id = FlexibleID(QStringLiteral("1"));
    // An empty cell leaves due_at at its default instead of storing an empty string, so that row
    // covers a to-do that never had a due date.
    if (!dueAt.isEmpty())
        task.due_at = dueAt;
    const auto dates = RedateRules::tomorrow(task, berlin(QStringLiteral("2025-06-10 14:00")),
                                             berlinCalendar(), AppSettings::PlanTime{hour, 0});
    QCOMPARE(utc(dates.doDate), reminder);
    QCOMPARE(dates.deadline ? utc(*dates.deadline) : QStringLiteral("<none>"), due);
}

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// below; without it the test does not link.
VELTO_TEST_MAIN(tst_RedateRules)
#include "tst_RedateRules.moc"

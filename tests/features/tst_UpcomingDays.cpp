// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "features/upcoming/UpcomingDays.h"

using namespace velto;

namespace {

// The zone is built on the first call and handed out by reference, so the helpers below share a
// single instance.
const QTimeZone& berlinZone()
{
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

// Only the locale varies between tests: it decides the order and spelling of day and month, while
// the zone decides on which day a moment falls.
Calendar calendar(const char* locale = "en_US")
{
    return Calendar(berlinZone(), QLocale(QString::fromLatin1(locale)));
}

// Reads the text as Berlin wall-clock time. The parse yields a time in the process's own zone, so
// only its date and time fields are taken and put into Berlin's. Text that doesn't match the
// pattern gives an invalid date.
QDateTime berlin(const QString& text)
{
    const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(local.date(), local.time(), berlinZone());
}

// An empty argument leaves its field unset, which is a different case from a text that is present
// but can't be read, such as "soon".
TodoTask task(const QString& id, const QString& reminder, const QString& due = QString())
{
    TodoTask t;
    t.id = FlexibleID(id);
    if (!reminder.isEmpty())
        t.reminder_at = reminder;
    if (!due.isEmpty())
        t.due_at = due;
    return t;
}

// "2025-03-30: a b | 2025-03-31: c"
QString describe(const std::vector<UpcomingDays::DayGroup>& groups)
{
    QStringList days;
    // Neither the days nor the ids are sorted here, so comparing the result also checks the order
    // group() chose. The tasks are held by pointer: their owner must still be alive when this
    // runs.
    for (const auto& g : groups) {
        QStringList ids;
        for (const TodoTask* t : g.tasks)
            ids << t->id.value;
        days << g.day.toString(Qt::ISODate) + QStringLiteral(": ") + ids.join(u' ');
    }
    return days.join(QStringLiteral(" | "));
}

} // namespace

// Two functions are under test: group() puts to-dos under their days, and header() words the start
// of one day. Both are handed a fixed "now", so no result depends on when the tests run.
class tst_UpcomingDays : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupsByPlanDay();
    void clockChangeWeek();
    void headers_data();
    void headers();
    void headerFollowsTheLocale();
};

void tst_UpcomingDays::groupsByPlanDay()
{
    const QDateTime now = berlin(QStringLiteral("2025-06-10 14:00"));
    // In the store's upcoming order (by reminder, else due date).
    const std::vector<TodoTask> upcoming{
        // Reminder tomorrow, due next week: tomorrow.
        task(QStringLiteral("a"), QStringLiteral("2025-06-11T06:00:00Z"),
             QStringLiteral("2025-06-17T15:00:00Z")),
        // Unreadable reminder, due Friday: Friday.
        task(QStringLiteral("b"), QStringLiteral("soon"), QStringLiteral("2025-06-13T10:00:00Z")),
        // A later time tomorrow keeps its place after the earlier one.
        task(QStringLiteral("c"), QStringLiteral("2025-06-11T18:00:00.250Z")),
        // 23:30 UTC on the 11th is already the 12th in Berlin.
        task(QStringLiteral("d"), QStringLiteral("2025-06-11T23:30:00Z")),
        // A reminder on an earlier day (setting "show_due_in_today" off): its day comes first.
        task(QStringLiteral("e"), QStringLiteral("2025-06-09T08:00:00Z")),
    };
    const auto groups = UpcomingDays::group(refsOf(upcoming), now, calendar());
    // "e" is last in the input but first here: groups are ordered by day, while to-dos within a
    // day keep their input order. "d" is at 23:30 UTC, which is 01:30 on the 12th in Berlin, so it
    // gets a group apart from "a" and "c".
    QCOMPARE(describe(groups),
             QStringLiteral("2025-06-09: e | 2025-06-11: a c | 2025-06-12: d | 2025-06-13: b"));
    // QCOMPARE leaves the function on a mismatch, so groups can't be empty when front() is
    // reached.
    QCOMPARE(groups.front().start, berlin(QStringLiteral("2025-06-09 00:00")));
}

void tst_UpcomingDays::clockChangeWeek()
{
    // The week of 30 March 2025, when Berlin moves from UTC+1 to UTC+2 at 02:00.
    const QDateTime now = berlin(QStringLiteral("2025-03-28 12:00"));
    const std::vector<TodoTask> upcoming{
        task(QStringLiteral("sat-late"), QStringLiteral("2025-03-29T22:30:00Z")),  // Sat 23:30 (UTC+1)
        task(QStringLiteral("sun-early"), QStringLiteral("2025-03-29T23:30:00Z")), // Sun 00:30 (UTC+1)
        task(QStringLiteral("sun-after"), QStringLiteral("2025-03-30T01:30:00Z")), // Sun 03:30 (UTC+2)
        task(QStringLiteral("sun-late"), QStringLiteral("2025-03-30T21:59:00Z")),  // Sun 23:59 (UTC+2)
        task(QStringLiteral("mon"), QStringLiteral("2025-03-30T22:00:00Z")),       // Mon 00:00 (UTC+2)
        task(QStringLiteral("fri"), QStringLiteral("2025-04-04T06:00:00Z")),       // next Friday 08:00
    };
    const auto groups = UpcomingDays::group(refsOf(upcoming), now, calendar());
    QCOMPARE(describe(groups),
             QStringLiteral("2025-03-29: sat-late | 2025-03-30: sun-early sun-after sun-late | "
                            "2025-03-31: mon | 2025-04-04: fri"));
    // The 23-hour day starts at midnight, UTC+1.
    QCOMPARE(groups[1].start.toUTC(), QDateTime(QDate(2025, 3, 29), QTime(23, 0), Qt::UTC));
    // Monday's midnight comes 23 hours after Sunday's. Adding a fixed 24 hours to Sunday's start
    // would give 23:00 UTC, which is already 01:00 on Monday in Berlin.
    QCOMPARE(groups[2].start.toUTC(), QDateTime(QDate(2025, 3, 30), QTime(22, 0), Qt::UTC));

    QStringList headers;
    for (const auto& g : groups)
        headers << UpcomingDays::header(g.start, now, calendar());
    // Now is a Friday. Sunday and Monday are two and three days ahead and get their weekday; 4
    // April is seven days ahead, again a Friday, and shows the date alone.
    QCOMPARE(headers, (QStringList{QStringLiteral("Tomorrow  Mar 29"), QStringLiteral("Sunday  Mar 30"),
                                   QStringLiteral("Monday  Mar 31"), QStringLiteral("Apr 4")}));

    // The autumn change: both 02:30s of 26 October 2025 fall on that one day.
    const QDateTime autumnNow = berlin(QStringLiteral("2025-10-24 12:00"));
    // This day lasts 25 hours, from 22:00 UTC on the 25th to 23:00 UTC on the 26th, so "late"
    // falls in its last minute.
    const std::vector<TodoTask> autumn{
        task(QStringLiteral("first"), QStringLiteral("2025-10-26T00:30:00Z")),  // 02:30 (UTC+2)
        task(QStringLiteral("second"), QStringLiteral("2025-10-26T01:30:00Z")), // 02:30 (UTC+1)
        task(QStringLiteral("late"), QStringLiteral("2025-10-26T22:59:00Z")),   // 23:59 (UTC+1)
    };
    QCOMPARE(describe(UpcomingDays::group(refsOf(autumn), autumnNow, calendar())),
             QStringLiteral("2025-10-26: first second late"));
}

// The rows walk the edges of each wording: yesterday, today and tomorrow have names, two to six
// days ahead give the weekday, and anything further in either direction gives only the date.
void tst_UpcomingDays::headers_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("header");

    // Now: Tuesday 10 June 2025.
    QTest::newRow("today") << "2025-06-10 00:00"
                           << "Today  Jun 10";
    QTest::newRow("tomorrow") << "2025-06-11 00:00"
                              << "Tomorrow  Jun 11";
    QTest::newRow("yesterday") << "2025-06-09 00:00"
                               << "Yesterday  Jun 9";
    QTest::newRow("two days ahead: weekday") << "2025-06-12 00:00"
                                             << "Thursday  Jun 12";
    QTest::newRow("six days ahead: weekday") << "2025-06-16 00:00"
                                             << "Monday  Jun 16";
    // The 17th is a Tuesday like today, so a weekday name here could be taken for today.
    QTest::newRow("seven days ahead: date once") << "2025-06-17 00:00"
                                                 << "Jun 17";
    QTest::newRow("before yesterday: date once") << "2025-06-08 00:00"
                                                 << "Jun 8";
    // The year is left out even when it differs from the current one.
    QTest::newRow("next year") << "2026-01-02 00:00"
                               << "Jan 2";
}

void tst_UpcomingDays::headers()
{
    QFETCH(QString, day);
    QFETCH(QString, header);
    // Distance is counted in calendar days, not in spans of 24 hours: at 14:00, the start of the
    // 11th is only ten hours away and still has to read "Tomorrow".
    QCOMPARE(UpcomingDays::header(berlin(day), berlin(QStringLiteral("2025-06-10 14:00")), calendar()),
             header);
}

void tst_UpcomingDays::headerFollowsTheLocale()
{
    // The day-and-month skeleton comes out in the locale's own order.
    const QDateTime now = berlin(QStringLiteral("2025-06-10 14:00"));
    // The 20th is ten days ahead, so the header is the bare date and shows the locale's format
    // with no day name beside it.
    QCOMPARE(UpcomingDays::header(berlin(QStringLiteral("2025-06-20 00:00")), now, calendar("en_GB")),
             QStringLiteral("20 Jun"));
    QCOMPARE(UpcomingDays::header(berlin(QStringLiteral("2025-06-20 00:00")), now, calendar("de_DE")),
             QStringLiteral("20. Juni"));
}

VELTO_TEST_MAIN(tst_UpcomingDays)
#include "tst_UpcomingDays.moc"

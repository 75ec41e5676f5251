// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "core/dates/ServerDate.h"
#include "core/dates/TaskBucket.h"
#include "core/model/TodoTask.h"
#include "platform/Calendar.h"

using namespace velto;

// Needed for the enum and the optional texts to be columns of the data table.
Q_DECLARE_METATYPE(velto::TaskBucket)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Stands for a date that is absent, as opposed to text(""), which is present but empty.
const std::optional<QString> none;

// Returns a filled optional even for "", so a row can tell an empty date from a missing one.
std::optional<QString> text(const char* value)
{
    return QString::fromLatin1(value);
}

} // namespace

// Each row of bucket_data() gives a moment, a calendar and the two date texts as a server would
// write them, and bucket() checks where the to-do lands. The rows come in pairs around the edges
// of a day, so that moving a limit by a millisecond or a second breaks one of them.
class tst_TaskBucket : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bucket_data()
    {
        QTest::addColumn<QByteArray>("zone"); // empty: the system's calendar (Berlin in this test)
        QTest::addColumn<QString>("now");
        QTest::addColumn<std::optional<QString>>("due");
        QTest::addColumn<std::optional<QString>>("reminder");
        QTest::addColumn<TaskBucket>("expected");

        // An ordinary day in Berlin: now is 12:00 on 12 June, the day runs 11 June 22:00Z to 12 June 22:00Z.
        const QString june = QStringLiteral("2024-06-12T10:00:00Z");
        QTest::newRow("no dates") << QByteArray() << june << none << none << TaskBucket::undated;
        // An empty text is not a date and must act exactly like a missing one.
        QTest::newRow("empty reminder, no due")
            << QByteArray() << june << none << text("") << TaskBucket::undated;
        QTest::newRow("empty reminder, due today")
            << QByteArray() << june << text("2024-06-12T15:00:00Z") << text("") << TaskBucket::today;
        QTest::newRow("both unreadable")
            << QByteArray() << june << text("2024-06-12") << text("soon") << TaskBucket::undated;
        // Overdue is settled by the due date first; a reminder still ahead does not lift the to-do
        // out of it.
        QTest::newRow("due yesterday, reminder tomorrow")
            << QByteArray() << june << text("2024-06-11T09:00:00.000Z") << text("2024-06-13T09:00:00.000Z")
            << TaskBucket::overdue;
        // Only a due date can make a to-do overdue. A reminder that has passed leaves it in today.
        QTest::newRow("reminder yesterday, no due")
            << QByteArray() << june << none << text("2024-06-11T09:00:00.000Z") << TaskBucket::today;
        // 22:00Z is midnight in Berlin, and the end of today is not part of today.
        QTest::newRow("reminder at the first second of tomorrow")
            << QByteArray() << june << none << text("2024-06-12T22:00:00Z") << TaskBucket::later;
        QTest::newRow("reminder at the last millisecond of today")
            << QByteArray() << june << none << text("2024-06-12T21:59:59.999Z") << TaskBucket::today;
        QTest::newRow("due at the last second of today")
            << QByteArray() << june << text("2024-06-12T21:59:59Z") << none << TaskBucket::today;
        // With its offset this is 11 June 22:00Z, the very start of today, which does belong to
        // it.
        QTest::newRow("due at the start of today")
            << QByteArray() << june << text("2024-06-12T00:00:00+02:00") << none << TaskBucket::today;
        QTest::newRow("due just before today")
            << QByteArray() << june << text("2024-06-11T21:59:59.999Z") << none << TaskBucket::overdue;
        // This is 12 June 22:30Z, so its UTC date is still the 12th. Days must be compared in the
        // calendar's zone.
        QTest::newRow("due tomorrow, written with an offset")
            << QByteArray() << june << text("2024-06-13T00:30:00+02:00") << none << TaskBucket::later;
        QTest::newRow("unreadable reminder, due yesterday")
            << QByteArray() << june << text("2024-06-11T09:00:00Z") << text("tomorrow")
            << TaskBucket::overdue;
        // The space in place of the T makes the reminder unreadable. Were it read, it would fall
        // on 12 June and the result would be today, so this row shows that the due date took over.
        QTest::newRow("unreadable reminder, due tomorrow")
            << QByteArray() << june << text("2024-06-13T09:00:00Z") << text("2024-06-12 09:00:00Z")
            << TaskBucket::later;
        QTest::newRow("reminder today wins over due next week")
            << QByteArray() << june << text("2024-06-19T09:00:00Z") << text("2024-06-12T18:00:00Z")
            << TaskBucket::today;
        // Once the due date is not overdue, the reminder alone chooses between today and later,
        // here against a due date of today.
        QTest::newRow("reminder next week wins over due today")
            << QByteArray() << june << text("2024-06-12T18:00:00Z") << text("2024-06-19T09:00:00Z")
            << TaskBucket::later;
        // The two moments are one second apart, yet the bucket is later: calendar days count, not
        // the distance from now.
        QTest::newRow("now one second before midnight")
            << QByteArray() << QStringLiteral("2024-06-12T21:59:59Z") << none << text("2024-06-12T22:00:00Z")
            << TaskBucket::later;

        // The 23-hour spring day: today runs 30 March 23:00Z to 31 March 22:00Z.
        const QString spring = QStringLiteral("2024-03-31T10:00:00Z");
        QTest::newRow("spring: due just before today")
            << QByteArray() << spring << text("2024-03-30T22:59:59Z") << none << TaskBucket::overdue;
        QTest::newRow("spring: due at the start of today")
            << QByteArray() << spring << text("2024-03-30T23:00:00Z") << none << TaskBucket::today;
        // 21:59:59Z is 23:59:59 in summer time, 23 hours less one second after the day began.
        QTest::newRow("spring: last second of the short day")
            << QByteArray() << spring << none << text("2024-03-31T21:59:59Z") << TaskBucket::today;
        // A day taken as 24 hours from 30 March 23:00Z would last until 31 March 23:00Z and
        // wrongly make this today.
        QTest::newRow("spring: 00:30 tomorrow")
            << QByteArray() << spring << none << text("2024-03-31T22:30:00Z") << TaskBucket::later;
        QTest::newRow("spring: last millisecond, in summer time")
            << QByteArray() << spring << none << text("2024-03-31T23:59:59.999+02:00") << TaskBucket::today;
        // Cut, the fraction is 999 ms and still today. Rounded, it would reach 1000 ms, which is
        // midnight, and give later.
        QTest::newRow("spring: digits past the millisecond are cut, not rounded")
            << QByteArray() << spring << none << text("2024-03-31T23:59:59.9999+02:00") << TaskBucket::today;
        // The fraction is cut to 0 ms, which leaves exactly the start of tomorrow.
        QTest::newRow("spring: the start of tomorrow with a fraction of zeros")
            << QByteArray() << spring << none << text("2024-04-01T00:00:00.0009+02:00") << TaskBucket::later;
        // The 25-hour autumn day: today runs 26 October 22:00Z to 27 October 23:00Z.
        const QString autumn = QStringLiteral("2024-10-27T12:00:00Z");
        // The clock shows 02:30 twice on this day. The offset tells them apart: this one is
        // 00:30Z, the next row 01:30Z.
        QTest::newRow("autumn: 02:30 the first time")
            << QByteArray() << autumn << text("2024-10-27T02:30:00+02:00") << none << TaskBucket::today;
        QTest::newRow("autumn: 02:30 the second time")
            << QByteArray() << autumn << text("2024-10-27T02:30:00+01:00") << none << TaskBucket::today;
        // Equals 26 October 21:59:59.999Z, one millisecond before today starts.
        QTest::newRow("autumn: just before today, written in summer time")
            << QByteArray() << autumn << text("2024-10-26T23:59:59.999+02:00") << none << TaskBucket::overdue;
        // The reverse of the spring case: 24 hours from 26 October 22:00Z would end the day at
        // 22:00Z and push this to later.
        QTest::newRow("autumn: 23:30 today")
            << QByteArray() << autumn << none << text("2024-10-27T22:30:00Z") << TaskBucket::today;
        QTest::newRow("autumn: due just before today")
            << QByteArray() << autumn << text("2024-10-26T21:59:59Z") << none << TaskBucket::overdue;
        QTest::newRow("autumn: start of tomorrow")
            << QByteArray() << autumn << none << text("2024-10-27T23:00:00Z") << TaskBucket::later;

        // The calendar decides where days end, not the machine: at 16:00Z it is already 13 June in
        // Tokyo, so a due date at 23:00 on 12 June (Tokyo time) is overdue there; in Berlin both
        // moments fall on 12 June.
        const QString tokyoNight = QStringLiteral("2024-06-12T16:00:00Z");
        // In Tokyo today began at 12 June 15:00Z, one hour after this due date.
        QTest::newRow("Tokyo: due yesterday evening")
            << QByteArray("Asia/Tokyo") << tokyoNight << text("2024-06-12T14:00:00Z") << none
            << TaskBucket::overdue;
        // Due at 16:00 with the clock at 18:00 in Berlin: a time already past on the same day is
        // today, not overdue.
        QTest::newRow("Berlin: same due is today")
            << QByteArray() << tokyoNight << text("2024-06-12T14:00:00Z") << none << TaskBucket::today;
        // Santiago's clocks skip from Saturday 24:00 to Sunday 01:00, so Sunday starts at 01:00;
        // Monday still starts at 00:00, and 00:30 on Monday is tomorrow.
        QTest::newRow("Santiago: day after a skipped midnight")
            << QByteArray("America/Santiago") << QStringLiteral("2024-09-08T15:00:00Z") << none
            << text("2024-09-09T03:30:00Z") << TaskBucket::later;
        // 02:59Z is 23:59 on Sunday at three hours behind UTC. With the row above it brackets
        // midnight at 03:00Z, whereas 24 hours from Sunday's start at 04:00Z would be an hour too
        // late.
        QTest::newRow("Santiago: last minute of the short day")
            << QByteArray("America/Santiago") << QStringLiteral("2024-09-08T15:00:00Z") << none
            << text("2024-09-09T02:59:00Z") << TaskBucket::today;
    }
    void bucket()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, now);
        QFETCH(std::optional<QString>, due);
        QFETCH(std::optional<QString>, reminder);
        QFETCH(TaskBucket, expected);

        // Rows without a zone use the system's calendar, so they hold only when the test runs in
        // Berlin time; systemCalendarIsBerlin() checks that.
        const Calendar calendar = zone.isEmpty()
                                      ? Calendar::current()
                                      : Calendar(QTimeZone(zone), QLocale(QStringLiteral("en_US")));
        const auto moment = parseServerDate(now);
        // QVERIFY leaves the test when it fails, so the moment is not dereferenced below if a
        // row's text cannot be read.
        QVERIFY(moment.has_value());
        TodoTask task;
        task.id = FlexibleID(QStringLiteral("1"));
        task.due_at = due;
        task.reminder_at = reminder;
        // Compared as numbers, so a mismatch prints both values.
        QCOMPARE(int(task.bucket(*moment, calendar)), int(expected));
    }

    // Without a valid moment there is no today: nothing is overdue, and a dated to-do is where a
    // date compared with an invalid start of tomorrow puts it.
    void invalidMomentHasNoToday()
    {
        TodoTask task;
        task.due_at = QStringLiteral("2024-06-11T09:00:00Z");
        const QDateTime due = *parseServerDate(task.due_at);
        // Worked out at run time because the answer rests on how Qt orders a valid date against an
        // invalid one. Either way it is not overdue, although the due date lies in the past.
        const TaskBucket expected = due < QDateTime() ? TaskBucket::today : TaskBucket::later;
        QCOMPARE(int(task.bucket(QDateTime(), Calendar::current())), int(expected));
        task.due_at.reset();
        // Having no date is enough for undated; no valid moment is needed for that.
        QCOMPARE(int(task.bucket(QDateTime(), Calendar::current())), int(TaskBucket::undated));
    }

    // Guards the rows with an empty zone. If the environment does not set TZ to Europe/Berlin,
    // this failure explains the others.
    void systemCalendarIsBerlin()
    {
        QCOMPARE(Calendar::current().timeZone().id(), QByteArray("Europe/Berlin"));
    }
};

VELTO_TEST_MAIN(tst_TaskBucket)
#include "tst_TaskBucket.moc"

// ctest-env: TZ=Europe/Berlin
#include "support/TestEnv.h"

#include "core/dates/ServerDate.h"
#include "core/demo/Demo.h"

#include <QTimeZone>

#include <algorithm>

// The sample dates are counted from today in the local calendar: "+N at H" is N days after today
// at H o'clock local time, written in UTC. Run in a zone with an offset (and clock changes), so a
// date counted in UTC instead of local time shows.

using namespace velto;

namespace {

// Worked out here independently of the calendar service: the local wall-clock time, in UTC.
QString localAt(int days, int hour)
{
    // The days are added to the date and the hour is set afterwards, so the clock shows that hour
    // even when a clock change lies between. Today is read on each call, so the sample data and
    // the expected value have to be made on the same local day.
    const QDateTime local(QDate::currentDate().addDays(days), QTime(hour, 0), Qt::LocalTime);
    // Dates are compared as text, so the milliseconds and the final Z have to be written the same
    // way. In winter "0@8" becomes 07:00:00.000Z, in summer 06:00:00.000Z.
    return local.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QString expected(const QString& spec) // "N@H" or "-"
{
    // "-" stands for no date on both sides, since actual() writes an empty optional the same way.
    if (spec == QLatin1String("-"))
        return QStringLiteral("-");
    const QStringList parts = spec.split(QLatin1Char('@'));
    return localAt(parts[0].toInt(), parts[1].toInt());
}

QString actual(const std::optional<QString>& date)
{
    return date ? *date : QStringLiteral("-");
}

const TodoTask* taskWithID(const DemoState& s, const QString& id)
{
    // The result points into the state's own list, so it holds only while that list is unchanged.
    // An unknown id gives null, which callers check before use.
    const auto it =
        std::find_if(s.tasks.begin(), s.tasks.end(), [&](const TodoTask& t) { return t.id.value == id; });
    return it == s.tasks.end() ? nullptr : &*it;
}

bool between(const std::optional<QString>& text, const QDateTime& from, const QDateTime& to)
{
    // A missing or unreadable date counts as outside. The range is one millisecond wider at each
    // end, which leaves room for rounding in the written stamp.
    const auto date = parseServerDate(text);
    return date && *date >= from.addMSecs(-1) && *date <= to.addMSecs(1);
}

} // namespace

class tst_DemoDates : public QObject {
    Q_OBJECT

    DemoState m_state;
    // These two enclose the call that builds the sample account, so a stamp of "now" can be
    // checked without knowing its exact value.
    QDateTime m_before;
    QDateTime m_after;

private Q_SLOTS:
    void initTestCase()
    {
        // In UTC, local and universal hours would agree and a mix-up would stay hidden. A failure
        // here makes Qt Test skip the remaining checks.
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
        m_before = QDateTime::currentDateTimeUtc();
        m_state = DemoState::init();
        m_after = QDateTime::currentDateTimeUtc();
    }

    void todoDates_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QString>("completed");
        QTest::addColumn<QString>("created");

        // clang-format off
        const auto row = [](const char* id, const char* remind, const char* due, const char* done, const char* created) {
            // The dates follow in the order reminder, deadline, completed, created. "-3@8" means
            // three days ago at 8:00.
            QTest::newRow(id) << id << remind << due << done << created;
        };
        row("1",  "0@8",  "0@15", "-",    "-1@9");
        row("2",  "0@8",  "1@17", "-",    "-2@9");
        row("3",  "1@9",  "3@17", "-",    "-3@9");
        row("4",  "0@8",  "2@17", "-",    "-4@9");
        row("5",  "-",    "-",    "-",    "-5@9");
        row("6",  "0@8",  "3@17", "-",    "-6@9");
        row("7",  "-3@8", "-2@17", "-",   "-7@9");
        row("8",  "-5@8", "-4@17", "-",   "-8@9");
        row("9",  "1@8",  "2@10", "-",    "0@9");
        row("10", "3@8",  "5@17", "-",    "-1@9");
        row("11", "6@8",  "-",    "-",    "-2@9");
        row("12", "-",    "-",    "-",    "-3@9");
        row("13", "-",    "2@17", "-",    "-4@9");
        row("14", "-",    "4@17", "-",    "-5@9");
        row("25", "-",    "3@17", "-",    "-7@9");
        row("26", "0@8",  "1@14", "-",    "-8@9");
        row("15", "0@8",  "-",    "-",    "-6@9");
        row("16", "-",    "-",    "-",    "-7@9");
        row("17", "-",    "-",    "-",    "-8@9");
        row("18", "-",    "-",    "-",    "0@9");
        row("19", "-",    "-",    "-",    "-1@9");
        row("20", "-",    "6@17", "-",    "-2@9");
        row("21", "-",    "1@17", "-",    "-3@9");
        row("22", "-",    "-",    "-1@11", "-4@9");
        row("23", "-",    "-",    "-2@11", "-5@9");
        row("24", "-",    "-",    "0@11", "-6@9");
        row("27", "-",    "2@17", "-",    "0@9");
        row("28", "-",    "-",    "-",    "-1@9");
        row("29", "-",    "-",    "-",    "-2@9");
        row("31", "-",    "4@9",  "-",    "-4@9");
        row("32", "-",    "6@17", "-",    "-5@9");
        row("33", "-",    "-",    "-",    "-6@9");
        row("30", "-",    "1@17", "-",    "-3@9");
        // clang-format on
    }
    void todoDates()
    {
        QFETCH(QString, id);
        QFETCH(QString, reminder);
        QFETCH(QString, deadline);
        QFETCH(QString, completed);
        QFETCH(QString, created);
        const TodoTask* t = taskWithID(m_state, id);
        // Stops the row before the pointer is used if the sample account has no such to-do.
        QVERIFY(t);
        QCOMPARE(actual(t->reminder_at), expected(reminder));
        QCOMPARE(actual(t->due_at), expected(deadline));
        QCOMPARE(actual(t->completed_at), expected(completed));
        QCOMPARE(actual(t->created_at), expected(created));
        // An automatic event has to start at the deadline, so it needs no column of its own.
        if (t->auto_event == true)
            QCOMPARE(actual(t->auto_event_at), expected(deadline));
    }

    void buildInstantStamps()
    {
        // The to-dos in Today and the first step carry the instant the account was built.
        for (const char* id : {"3", "5"})
            QVERIFY(
                between(taskWithID(m_state, QString::fromLatin1(id))->my_day_added_at, m_before, m_after));
        QVERIFY(between(m_state.stepsOf(QStringLiteral("3")).front().completed_at, m_before, m_after));
    }

    void promiseDates()
    {
        // The promises are made on this call and not stored in m_state, so the range taken in
        // initTestCase() does not fit and a new one is measured around it.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const std::vector<Promise> promises = Demo::promises();
        const QDateTime after = QDateTime::currentDateTimeUtc();
        // Guards the fixed indexes below.
        QCOMPARE(promises.size(), std::size_t(4));
        QCOMPARE(actual(promises[0].due_at), localAt(0, 17));
        QCOMPARE(actual(promises[1].due_at), localAt(1, 17));
        QCOMPARE(actual(promises[2].due_at), localAt(4, 17));
        QCOMPARE(actual(promises[3].due_at), localAt(2, 15));
        QCOMPARE(actual(promises[3].event_at), localAt(2, 15));
        // Received "now": at the moment of the read.
        QVERIFY(between(promises[1].reply_received_at, before, after));
    }

    void invitationExpiresInFourteenDaysAtNoon()
    {
        // Works on a copy, so creating the invitation leaves the shared state as it was built for
        // the other checks.
        DemoState s = m_state;
        const auto link = s.createInvite();
        // Fourteen calendar days, not 336 hours: the hour stays 12:00 local time across a clock
        // change.
        QCOMPARE(actual(link.invite.expires_at), localAt(14, 12));
    }
};

VELTO_TEST_MAIN(tst_DemoDates)
#include "tst_DemoDates.moc"

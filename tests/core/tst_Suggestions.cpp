// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "ScopeFixtures.h"

#include "core/scopes/Suggestions.h"

using namespace velto;
using namespace velto::test;

namespace {

// The group a to-do lands in, or "none".
QString groupOf(const Suggestions& groups, const QString& id)
{
    // Matches by id alone, so the groups may hold copies of the to-do.
    const auto holds = [&id](const std::vector<TodoTask>& group) {
        return std::any_of(group.begin(), group.end(), [&id](const TodoTask& t) { return t.id.value == id; });
    };
    // All three groups are searched even after a hit. A to-do placed twice gives a text such as
    // "earlier+recent", which matches no expected name and fails the row.
    QStringList found;
    if (holds(groups.earlier))
        found.append(QStringLiteral("earlier"));
    if (holds(groups.comingUp))
        found.append(QStringLiteral("comingUp"));
    if (holds(groups.recent))
        found.append(QStringLiteral("recent"));
    return found.isEmpty() ? QStringLiteral("none") : found.join(QLatin1Char('+'));
}

} // namespace

// The groups table sends a single to-do through Suggestions::forToday and names the group it lands
// in, so each row tests placement alone. Order within the groups needs several to-dos and is
// tested apart, in orders().
class tst_Suggestions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Now is 12 June 2024, 12:00 in Berlin. Today starts 11 June 22:00Z, the coming-up window ends
    // 15 June 22:00Z (midnight four days ahead) and the recent window starts 8 June 22:00Z.
    void groups_data()
    {
        QTest::addColumn<TodoTask>("task");
        QTest::addColumn<bool>("showDueInToday");
        QTest::addColumn<QString>("group");

        // Due two days ago, it would be in earlier if it had not been put into Today already.
        QTest::newRow("put into Today, whatever its dates")
            << TodoTask(Todo("t").inMyDay().due("2024-06-10T09:00:00Z")) << true << "none";
        QTest::newRow("put into Today, setting off")
            << TodoTask(Todo("t").inMyDay().due("2024-06-14T09:00:00Z")) << false << "none";
        // With the setting on, a to-do due today is not suggested. The row with the setting off
        // uses the same due date and gets comingUp, so the setting alone makes the difference.
        QTest::newRow("due today, setting on")
            << TodoTask(Todo("t").due("2024-06-12T15:00:00Z")) << true << "none";
        QTest::newRow("only a reminder earlier today, setting on")
            << TodoTask(Todo("t").reminder("2024-06-12T06:00:00Z")) << true << "none";
        // A past reminder without a due date counts like one due today, so the setting keeps it
        // out. With a due date of yesterday, as in the next row, it would be earlier despite the
        // setting.
        QTest::newRow("only a reminder yesterday, setting on")
            << TodoTask(Todo("t").reminder("2024-06-11T08:00:00Z")) << true << "none";
        QTest::newRow("due yesterday")
            << TodoTask(Todo("t").due("2024-06-11T08:00:00Z")) << true << "earlier";
        QTest::newRow("due later today, setting off")
            << TodoTask(Todo("t").due("2024-06-12T15:00:00Z")) << false << "comingUp";
        QTest::newRow("only a reminder yesterday, setting off")
            << TodoTask(Todo("t").reminder("2024-06-11T08:00:00Z")) << false << "earlier";
        // 21:59:59Z is 23:59:59 in Berlin, the last second inside the window.
        QTest::newRow("due late on the third day ahead")
            << TodoTask(Todo("t").due("2024-06-15T21:59:59Z")) << true << "comingUp";
        // One second after the row above: the end of the window is not part of it.
        QTest::newRow("due at midnight four days ahead")
            << TodoTask(Todo("t").due("2024-06-15T22:00:00Z")) << true << "none";
        // The due date of 10 June picks the group although the reminder of 14 June is still ahead.
        // Order within a group goes by the reminder first, as orders() shows.
        QTest::newRow("grouped by the due date, not the reminder")
            << TodoTask(Todo("t").due("2024-06-10T09:00:00Z").reminder("2024-06-14T09:00:00Z")) << true
            << "earlier";
        // A due date that cannot be read counts as absent, so 14 June decides.
        QTest::newRow("unreadable due date: the reminder groups")
            << TodoTask(Todo("t").due("monday").reminder("2024-06-14T09:00:00Z")) << true << "comingUp";
        // The start of the recent window belongs to it: 22:00Z on 8 June is 00:00 on 9 June in
        // Berlin.
        QTest::newRow("undated, created at midnight three days ago")
            << TodoTask(Todo("t").created("2024-06-08T22:00:00Z")) << true << "recent";
        // 21:00 on 8 June in Berlin, three hours before the window opens.
        QTest::newRow("undated, created the evening before")
            << TodoTask(Todo("t").created("2024-06-08T19:00:00Z")) << true << "none";
        QTest::newRow("undated, no creation stamp") << TodoTask(Todo("t")) << true << "none";
        // A date without time and zone is not readable, so it counts as no stamp, although 11 June
        // would lie inside the window.
        QTest::newRow("undated, unreadable creation stamp")
            << TodoTask(Todo("t").created("2024-06-11")) << true << "none";
        // Recent takes undated to-dos only. A due date beyond the coming-up window still keeps
        // this one out.
        QTest::newRow("dated far ahead, created today")
            << TodoTask(Todo("t").due("2024-07-01T09:00:00Z").created("2024-06-12T08:00:00Z")) << true
            << "none";
    }

    void groups()
    {
        QFETCH(TodoTask, task);
        QFETCH(bool, showDueInToday);
        QFETCH(QString, group);
        ScopeContext context = contextAt();
        context.showDueInToday = showDueInToday;
        QCOMPARE(groupOf(Suggestions::forToday(Tasks{task}, context), task.id.value), group);
    }

    void windowAcrossAClockChange()
    {
        // Thursday 28 March 2024, 12:00 in Berlin; summer time starts on Sunday 31 March, so
        // midnight four days ahead (1 April) is 31 March 22:00Z, not 23:00Z.
        const ScopeContext context =
            contextAt(QDateTime::fromString(QStringLiteral("2024-03-28T11:00:00Z"), Qt::ISODate));
        // Adding 96 hours to the start of today, 27 March 23:00Z, would end the window at 31 March
        // 23:00Z and wrongly let "out" in. The end must come from calendar days.
        const Tasks active = {Todo("in").due("2024-03-31T21:59:59Z"),
                              Todo("out").due("2024-03-31T22:00:00Z")};
        const Suggestions groups = Suggestions::forToday(active, context);
        QCOMPARE(ids(groups.comingUp), QStringList({"in"}));
    }

    void orders()
    {
        const Tasks active = {
            // From earlier: placed by the reminder, else the due date; latest first.
            Todo("five-days-ago").due("2024-06-07T09:00:00Z"),
            Todo("last-week-reminder-yesterday").due("2024-06-05T09:00:00Z").reminder("2024-06-11T07:00:00Z"),
            Todo("two-days-ago").due("2024-06-10T09:00:00Z"),
            // Coming up: earliest first, also by the reminder.
            Todo("due-tomorrow-reminder-in-three")
                .due("2024-06-13T09:00:00Z")
                .reminder("2024-06-15T09:00:00Z"),
            Todo("due-in-two-reminder-tomorrow").due("2024-06-14T09:00:00Z").reminder("2024-06-13T07:00:00Z"),
            // Recently added: newest stamp first; equal stamps keep their order.
            Todo("created-a").created("2024-06-10T08:00:00Z"),
            Todo("created-newest").created("2024-06-12T08:00:00.000Z"),
            Todo("created-b").created("2024-06-10T08:00:00Z"),
        };
        const Suggestions groups = Suggestions::forToday(active, contextAt());
        // The first entry has one of the oldest due dates, 5 June, but its reminder of 11 June is
        // the latest date in the group and puts it on top.
        QCOMPARE(ids(groups.earlier),
                 QStringList({"last-week-reminder-yesterday", "two-days-ago", "five-days-ago"}));
        // By due date the two would stand the other way round; the reminders of 13 and 15 June
        // decide.
        QCOMPARE(ids(groups.comingUp),
                 QStringList({"due-in-two-reminder-tomorrow", "due-tomorrow-reminder-in-three"}));
        // created-a and created-b share a stamp and stand on either side of created-newest in the
        // input, so the sort has to be stable to keep a before b.
        QCOMPARE(ids(groups.recent), QStringList({"created-newest", "created-a", "created-b"}));
        QVERIFY(!groups.isEmpty());
    }

    void nothingOpen()
    {
        const Suggestions groups = Suggestions::forToday(Tasks{}, contextAt());
        QVERIFY(groups.isEmpty());
    }

    // The two lists split the suggestions between them: what is asked of others goes to copiedIn,
    // the rest to forMe, both in input order. A to-do that names nobody counts as mine, and so
    // does one asked of me in the cc position.
    void emailSuggestions()
    {
        const Tasks suggested = {Todo("others").suggested().askedOf("others"),
                                 Todo("you-cc").suggested().askedOf("you").askedPosition("cc"),
                                 Todo("nobody").suggested(), Todo("everyone").suggested().askedOf("everyone"),
                                 Todo("you").suggested().askedOf("you")};
        QCOMPARE(ids(Suggestions::forMe(suggested)), QStringList({"you-cc", "nobody", "everyone", "you"}));
        QCOMPARE(ids(Suggestions::copiedIn(suggested)), QStringList({"others"}));
    }
};

VELTO_TEST_MAIN(tst_Suggestions)
#include "tst_Suggestions.moc"

// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "ScopeFixtures.h"

#include "core/scopes/TaskViews.h"

#include <algorithm>

using namespace velto;
using namespace velto::test;

// Test columns travel through QVariant, which needs the type known to the meta-type system. The
// macro specialises a Qt template, so it has to stand outside any namespace and before the first
// use of the type as a column.
Q_DECLARE_METATYPE(std::optional<velto::Mailbox>)

namespace {

// The primary flag has three states: true, false and missing. The tests need the missing one to
// show that an absent flag does not count as primary.
Mailbox mailbox(const char* id, std::optional<bool> primary)
{
    Mailbox box;
    box.id = FlexibleID(QString::fromLatin1(id));
    box.email = QString::fromLatin1(id) + QLatin1String("@example.com");
    box.isPrimary = primary;
    return box;
}

// Leaving out the second argument keeps mailbox_id unset, which is how a list without a mailbox is
// made. That case has its own rule in the mailbox tests.
TaskList list(const char* id, const char* mailboxID = nullptr)
{
    TaskList list;
    list.id = FlexibleID(QString::fromLatin1(id));
    list.name = QString::fromLatin1(id);
    if (mailboxID)
        list.mailbox_id = FlexibleID(QString::fromLatin1(mailboxID));
    return list;
}

// Own lists: L1 in mailbox B (a later list with the same id in A never counts), L2 without one.
// Shared: S1.
const std::vector<TaskList> ownLists = {list("L1", "B"), list("L2"), list("L1", "A")};
// S1 carries mailbox A on purpose: the rows that show it under B prove that a shared list's own
// mailbox is not consulted.
const std::vector<TaskList> sharedLists = {list("S1", "A")};

} // namespace

// The tests go from the mailbox filter to the flat lists that apply it, then to the day views and
// the two orders used inside them. The day views take to-dos that are already active, so they are
// tested without a filter.
class tst_TaskViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Taken together the rows fix an order of rules. Without a shown mailbox everything passes.
    // Shared lists and other people's to-dos pass under every mailbox. After that the list's
    // mailbox decides if the list is known, then the to-do's own mailbox, and what has neither
    // belongs to the primary mailbox.
    void mailboxRule_data()
    {
        QTest::addColumn<std::optional<Mailbox>>("shown");
        QTest::addColumn<std::optional<QString>>("me");
        QTest::addColumn<TodoTask>("task");
        QTest::addColumn<bool>("expected");

        const std::optional<Mailbox> none;
        const std::optional<Mailbox> primary = mailbox("A", true);
        const std::optional<Mailbox> other = mailbox("B", false);
        const std::optional<Mailbox> unflagged = mailbox("A", std::nullopt);
        const std::optional<QString> me = QStringLiteral("me");
        const std::optional<QString> unknown;

        QTest::newRow("no mailbox shown") << none << me << TodoTask(Todo("t").mailbox("B")) << true;
        QTest::newRow("no list, no mailbox: primary") << primary << me << TodoTask(Todo("t")) << true;
        QTest::newRow("no list, no mailbox: other mailbox") << other << me << TodoTask(Todo("t")) << false;
        // The mailbox has the same id as the primary one, but its flag is missing, and a missing
        // flag is treated like false.
        QTest::newRow("no list, no mailbox: primary flag missing")
            << unflagged << me << TodoTask(Todo("t")) << false;
        QTest::newRow("own mailbox id") << other << me << TodoTask(Todo("t").mailbox("B")) << true;
        // The to-do says A and its list L1 says B, so it shows under B. This also proves that the
        // first L1 entry is the one used, since the later L1 entry names A.
        QTest::newRow("list's mailbox wins over the to-do's")
            << other << me << TodoTask(Todo("t").mailbox("A").list("L1")) << true;
        QTest::newRow("list's mailbox wins over the to-do's, other side")
            << primary << me << TodoTask(Todo("t").mailbox("A").list("L1")) << false;
        QTest::newRow("list without mailbox: primary")
            << primary << me << TodoTask(Todo("t").list("L2")) << true;
        QTest::newRow("list without mailbox: other")
            << other << me << TodoTask(Todo("t").list("L2")) << false;
        QTest::newRow("shared list under every mailbox")
            << other << me << TodoTask(Todo("t").list("S1")) << true;
        QTest::newRow("shared list under the primary")
            << primary << me << TodoTask(Todo("t").list("S1")) << true;
        // L2 has no mailbox, so under B this to-do would normally be hidden. Only the different
        // owner makes it visible, as the row with owner "me" shows.
        QTest::newRow("someone else's to-do under every mailbox")
            << other << me << TodoTask(Todo("t").owner("you").list("L2")) << true;
        // Without a known user nobody can be told apart as someone else. The same to-do then falls
        // through to the list rule, and L2 without a mailbox is not shown under B.
        QTest::newRow("owner test skipped while me is unknown")
            << other << unknown << TodoTask(Todo("t").owner("you").list("L2")) << false;
        QTest::newRow("own to-do follows the rules")
            << other << me << TodoTask(Todo("t").owner("me").list("L2")) << false;
        // L9 is in neither set of lists, so it is handled as if the to-do had no list and its own
        // mailbox B decides.
        QTest::newRow("unknown list: the to-do's own mailbox")
            << other << me << TodoTask(Todo("t").list("L9").mailbox("B")) << true;
        QTest::newRow("unknown list without mailbox: primary only")
            << other << me << TodoTask(Todo("t").list("L9")) << false;
    }

    void mailboxRule()
    {
        QFETCH(std::optional<Mailbox>, shown);
        QFETCH(std::optional<QString>, me);
        QFETCH(TodoTask, task);
        QFETCH(bool, expected);
        const MailboxFilter filter(shown, me, ownLists, sharedLists);
        QCOMPARE(filter.shows(task), expected);
    }

    void flatLists()
    {
        // The to-dos combine open, completed and suggested states, with and without a mailbox.
        // "done-suggestion" must turn up in no view below, which shows that completion also rules
        // out a suggestion.
        const Tasks tasks = {Todo("open"),
                             Todo("suggestion").suggested(),
                             Todo("not-suggested").suggested(false),
                             Todo("done").completed("2024-06-01T00:00:00Z"),
                             Todo("done-suggestion").completed("2024-06-01T00:00:00Z").suggested(),
                             Todo("elsewhere").mailbox("B"),
                             Todo("suggestion-elsewhere").suggested().mailbox("B")};
        // An explicit suggested(false) counts the same as an unset flag, so "not-suggested" stays
        // in the active list.
        QCOMPARE(ids(TaskViews::everyActive(tasks)), QStringList({"open", "not-suggested", "elsewhere"}));
        QCOMPARE(ids(TaskViews::active(tasks, MailboxFilter())),
                 QStringList({"open", "not-suggested", "elsewhere"}));
        QCOMPARE(ids(TaskViews::suggested(tasks, MailboxFilter())),
                 QStringList({"suggestion", "suggestion-elsewhere"}));

        // Mailbox A is primary, so it keeps the to-dos that have no mailbox and hides the ones in
        // B. The default filter used above lets both kinds through.
        const MailboxFilter primary(mailbox("A", true), QStringLiteral("me"), ownLists, sharedLists);
        QCOMPARE(ids(TaskViews::active(tasks, primary)), QStringList({"open", "not-suggested"}));
        QCOMPARE(ids(TaskViews::suggested(tasks, primary)), QStringList({"suggestion"}));
        const Tasks completed = {Todo("x").completed("2024-06-01T00:00:00Z").mailbox("B"),
                                 Todo("y").completed("2024-06-01T00:00:00Z")};
        // This view receives to-dos that are already completed and only narrows them by mailbox,
        // keeping their order.
        QCOMPARE(ids(TaskViews::shownCompleted(completed, primary)), QStringList({"y"}));
        QCOMPARE(ids(TaskViews::shownCompleted(completed, MailboxFilter())), QStringList({"x", "y"}));
    }

    // Only due-today and reminder-yesterday move between the two rows. Stale and Anytime must stay
    // the same whichever way the switch is set.
    void dayViews_data()
    {
        QTest::addColumn<bool>("showDueInToday");
        QTest::addColumn<QStringList>("today");
        QTest::addColumn<QStringList>("stale");
        QTest::addColumn<QStringList>("upcoming");
        QTest::addColumn<QStringList>("anytime");
        // A reminder from yesterday counts as Today rather than as stale, whereas a passed due
        // date makes a to-do stale. "inToday-overdue" is overdue as well, but being in My Day
        // takes precedence.
        QTest::newRow("due today counts as Today")
            << true << QStringList{"inToday-overdue", "due-today", "reminder-yesterday", "inToday-undated"}
            << QStringList{"overdue-b", "overdue-a"} << QStringList{"reminder-tomorrow", "due-tomorrow"}
            << QStringList{"undated-b", "undated-a"};
        // The moved to-dos lead Upcoming because that view sorts by date: the reminder of 11 June
        // comes before the due date of 12 June, and both before tomorrow.
        QTest::newRow("due today leads Upcoming instead")
            << false << QStringList{"inToday-overdue", "inToday-undated"}
            << QStringList{"overdue-b", "overdue-a"}
            << QStringList{"reminder-yesterday", "due-today", "reminder-tomorrow", "due-tomorrow"}
            << QStringList{"undated-b", "undated-a"};
    }

    void dayViews()
    {
        QFETCH(bool, showDueInToday);
        // The dates are laid out round Wednesday 12 June 2024. "reminder-tomorrow" is due only on
        // the 19th, yet it must precede "due-tomorrow", because its reminder at 05:00Z is earlier
        // than the due time of 07:00Z.
        const Tasks active = {
            Todo("undated-b"),
            Todo("due-tomorrow").due("2024-06-13T07:00:00Z"),
            Todo("overdue-b").due("2024-06-10T09:00:00Z"),
            Todo("inToday-undated").inMyDay().created("2024-01-01T00:00:00Z"),
            Todo("reminder-tomorrow").reminder("2024-06-13T05:00:00Z").due("2024-06-19T09:00:00Z"),
            Todo("due-today").due("2024-06-12T15:00:00Z"),
            Todo("overdue-a").due("2024-06-11T09:00:00Z"),
            Todo("inToday-overdue").inMyDay().important().due("2024-06-01T09:00:00Z"),
            Todo("reminder-yesterday").reminder("2024-06-11T08:00:00Z"),
            Todo("undated-a"),
        };
        ScopeContext context = contextAt();
        context.showDueInToday = showDueInToday;
        const QStringList today = ids(TaskViews::today(active, context));
        const QStringList stale = ids(TaskViews::stale(active, context));
        const QStringList upcoming = ids(TaskViews::upcoming(active, context));
        const QStringList anytime = ids(TaskViews::anytime(active, context));
        // QTEST looks up the expected column by its name in the current data row, so these four
        // columns need no QFETCH.
        QTEST(today, "today");
        QTEST(stale, "stale");
        QTEST(upcoming, "upcoming");
        QTEST(anytime, "anytime");

        // The four views partition the open to-dos.
        QStringList every = today + stale + upcoming + anytime;
        // Sorting both lists removes the order and keeps duplicates, so the comparison fails if a
        // to-do is missing from all views and also if it appears in two of them.
        QStringList all = ids(active);
        every.sort();
        all.sort();
        QCOMPARE(every, all);
    }

    void todayOrder_data()
    {
        QTest::addColumn<Tasks>("tasks");
        QTest::addColumn<QStringList>("expected");
        // Neither to-do has a due date, and an importance of false equals a missing one, so only
        // the creation stamps are left to decide.
        QTest::newRow("missing and false importance tie; smaller stamp first")
            << Tasks{Todo("a").important(false).created("2024-01-02T00:00:00Z"),
                     Todo("b").created("2024-01-01T00:00:00Z")}
            << QStringList{"b", "a"};
        QTest::newRow("equal stamps keep their order")
            << Tasks{Todo("a").important(false).created("2024-01-01T00:00:00Z"),
                     Todo("b").created("2024-01-01T00:00:00Z")}
            << QStringList{"a", "b"};
        // Importance is compared before the due date, so an undated to-do can stand above an
        // overdue one.
        QTest::newRow("important undated before unimportant overdue")
            << Tasks{Todo("a").due("2024-06-11T09:00:00Z"), Todo("b").important()} << QStringList{"b", "a"};
        // "a" has the earlier moment, 06:00Z against 07:00Z, but only as a reminder. This order
        // looks at due dates alone, so "a" counts as undated and goes last.
        QTest::newRow("the reminder plays no part")
            << Tasks{Todo("a").reminder("2024-06-12T06:00:00Z"), Todo("b").due("2024-06-12T07:00:00Z")}
            << QStringList{"b", "a"};
        QTest::newRow("same due date: no stamp, then the smaller stamp")
            << Tasks{Todo("a").important().due("2024-06-12T09:00:00Z").created("2024-01-02T00:00:00Z"),
                     Todo("b").important().due("2024-06-12T09:00:00Z").created("2024-01-01T00:00:00Z"),
                     Todo("c").important().due("2024-06-12T09:00:00Z")}
            << QStringList{"c", "b", "a"};
        // The text has neither a T nor a time zone and is not accepted as a date. If it were, 12
        // June would put "a" ahead of 31 December, and the creation stamps would favour "a" as
        // well.
        QTest::newRow("an unreadable due date is no date")
            << Tasks{Todo("a").due("2024-06-12 09:00").created("2024-01-01T00:00:00Z"),
                     Todo("b").due("2024-12-31T09:00:00Z").created("2024-01-02T00:00:00Z")}
            << QStringList{"b", "a"};
    }

    void todayOrder()
    {
        QFETCH(Tasks, tasks);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(TaskViews::sortedForToday(tasks)), expected);
        // The comparison itself agrees with the sort on the first two.
        const auto first = std::find_if(tasks.begin(), tasks.end(),
                                        [&](const TodoTask& t) { return t.id.value == expected.at(0); });
        // The comparison is only checked in this direction because tied to-dos precede each other
        // in neither direction. Requiring that the first be less than the second would fail for
        // the row with equal stamps. Every row needs at least two ids for this lookup.
        const auto second = std::find_if(tasks.begin(), tasks.end(),
                                         [&](const TodoTask& t) { return t.id.value == expected.at(1); });
        QVERIFY(!TaskViews::todayOrder(*second, *first));
    }

    void upcomingOrder()
    {
        // Here the reminder outranks the due date: "evening" is due at 07:00Z but sorts by its
        // reminder at 16:00Z, after "noon" at 10:00Z. A reminder that cannot be read falls back to
        // the due date, which puts "unreadable-reminder" on 14 June.
        const Tasks tasks = {Todo("evening").reminder("2024-06-13T16:00:00Z").due("2024-06-13T07:00:00Z"),
                             Todo("same-a").due("2024-06-20T09:00:00Z").important(),
                             Todo("noon").due("2024-06-13T10:00:00Z"),
                             Todo("undated"),
                             Todo("same-b").due("2024-06-20T11:00:00+02:00"),
                             Todo("unreadable-reminder").reminder("soon").due("2024-06-14T09:00:00Z")};
        QCOMPARE(ids(TaskViews::sortedForUpcoming(tasks)),
                 QStringList({"noon", "evening", "unreadable-reminder", "same-a", "same-b", "undated"}));
        QVERIFY(TaskViews::upcomingOrder(tasks[2], tasks[0]));
        // 11:00 at +02:00 is 09:00Z, the same instant as "same-a". That neither precedes the other
        // shows that importance, set only on "same-a", has no say in this order.
        QVERIFY(!TaskViews::upcomingOrder(tasks[1], tasks[4]));
        QVERIFY(!TaskViews::upcomingOrder(tasks[4], tasks[1]));
    }

    void emptyViews()
    {
        const ScopeContext context = contextAt();
        QVERIFY(TaskViews::today({}, context).empty());
        QVERIFY(TaskViews::upcoming({}, context).empty());
        QVERIFY(TaskViews::sortedForToday({}).empty());
    }
};

VELTO_TEST_MAIN(tst_TaskViews)
#include "tst_TaskViews.moc"

// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "ScopeFixtures.h"

#include "core/scopes/Ordering.h"
#include "core/scopes/ScopeRules.h"

#include <QRandomGenerator>

#include <algorithm>

using namespace velto;
using namespace velto::test;

Q_DECLARE_METATYPE(velto::ListScope)
Q_DECLARE_METATYPE(velto::ListSort)

namespace {

// Today in Berlin is 12 June 2024 (see noon()).
const char* const dueToday = "2024-06-12T15:00:00Z";
// 09:00Z is 11:00 in Berlin, well away from midnight, so the two-hour offset can't move this stamp
// or the next one to another day.
const char* const dueYesterday = "2024-06-11T09:00:00Z";
const char* const dueTomorrow = "2024-06-13T09:00:00Z";

// Creation stamps one day apart in one fixed format, so their order as text is also their order in
// time. Rows that need the two to differ write their own stamps.
const char* const jan1 = "2024-01-01T00:00:00Z";
const char* const jan2 = "2024-01-02T00:00:00Z";
const char* const jan3 = "2024-01-03T00:00:00Z";
const char* const jan4 = "2024-01-04T00:00:00Z";
const char* const jan5 = "2024-01-05T00:00:00Z";

// The switches a sorting row can set. Rows fill them by position, as in Options{false, true,
// true}, so the order of the fields matters: swapping two of them would still compile and silently
// change what the rows test. Options{} means no reorder, new to-dos on top and no special place
// for important ones.
struct Options {
    bool reorder = false;
    bool addOnTop = true;
    bool importantOnTop = false;
};

// Starts from the context of contextAt() and lays the three switches over it. Reorder is a named
// entry in the feature set, while the other two are plain fields of the context.
ScopeContext contextWith(const Options& options)
{
    ScopeContext context = contextAt();
    if (options.reorder)
        context.features.insert(QStringLiteral("reorder"));
    context.addOnTop = options.addOnTop;
    context.importantOnTop = options.importantOnTop;
    return context;
}

} // namespace

// Needed to store Options in a test table. The macro specialises a Qt template, so it has to stand
// at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Options)

class tst_ScopeRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows for membership in each kind of page except the assigned one, which needs a known user
    // and has its own table below. The third column is the setting that lets dates bring a to-do
    // into Today; outside the Today rows it stays true.
    void belongs_data()
    {
        QTest::addColumn<TodoTask>("task");
        QTest::addColumn<ListScope>("scope");
        QTest::addColumn<bool>("showDueInToday");
        QTest::addColumn<bool>("expected");

        const ListScope today = ListScope::today();
        // The flag alone is enough: with the setting off and no date at all, the to-do is still in
        // Today.
        QTest::newRow("today: put into Today, setting off")
            << TodoTask(Todo("a").inMyDay()) << today << false << true;
        QTest::newRow("today: due today, setting on")
            << TodoTask(Todo("a").due(dueToday)) << today << true << true;
        QTest::newRow("today: due today, setting off")
            << TodoTask(Todo("a").due(dueToday)) << today << false << false;
        // An explicit false is no veto. The due date of today brings the to-do in just as it would
        // with no flag set.
        QTest::newRow("today: in_my_day false, due today")
            << TodoTask(Todo("a").inMyDay(false).due(dueToday)) << today << true << true;
        // Reminders and due dates are treated differently once their day has passed: a reminder of
        // 11 June still counts on 12 June, while the overdue row after this one stays out.
        QTest::newRow("today: only a reminder on an earlier day")
            << TodoTask(Todo("a").reminder(dueYesterday)) << today << true << true;
        QTest::newRow("today: overdue") << TodoTask(Todo("a").due(dueYesterday)) << today << true << false;
        QTest::newRow("today: due tomorrow")
            << TodoTask(Todo("a").due(dueTomorrow)) << today << true << false;
        // The due text names the current day but has no time part, and that makes it unreadable.
        // An unreadable date counts as no date; it neither matches by its text nor fails the call.
        QTest::newRow("today: unreadable dates")
            << TodoTask(Todo("a").due("2024-06-12").reminder("today")) << today << true << false;

        const ListScope important = ListScope::important();
        QTest::newRow("important: true") << TodoTask(Todo("a").important()) << important << true << true;
        QTest::newRow("important: false")
            << TodoTask(Todo("a").important(false)) << important << true << false;
        // A to-do with no importance value at all is handled like one marked false.
        QTest::newRow("important: missing") << TodoTask(Todo("a")) << important << true << false;

        const ListScope planned = ListScope::planned();
        QTest::newRow("planned: due") << TodoTask(Todo("a").due(dueTomorrow)) << planned << true << true;
        // The due date and the reminder are read separately, so a due text that can't be read
        // doesn't hide a good reminder. In the next row both fail and the to-do drops out.
        QTest::newRow("planned: unreadable due, readable reminder")
            << TodoTask(Todo("a").due("next week").reminder(dueTomorrow)) << planned << true << true;
        QTest::newRow("planned: neither reads")
            << TodoTask(Todo("a").due("next week").reminder("")) << planned << true << false;
        QTest::newRow("planned: no dates") << TodoTask(Todo("a")) << planned << true << false;

        // A bare to-do with neither list, date nor flag is enough for the All page.
        QTest::newRow("all") << TodoTask(Todo("a")) << ListScope::all() << true << true;
        QTest::newRow("completed") << TodoTask(Todo("a").completed(jan1)) << ListScope::completed() << true
                                   << true;

        const ListScope fromEmail = ListScope::fromEmail();
        QTest::newRow("from e-mail: message id")
            << TodoTask(Todo("a").message("m1")) << fromEmail << true << true;
        // An empty message id is present but says nothing, so it counts the same as a missing one.
        QTest::newRow("from e-mail: empty message id")
            << TodoTask(Todo("a").message("")) << fromEmail << true << false;
        QTest::newRow("from e-mail: none") << TodoTask(Todo("a")) << fromEmail << true << false;

        const ListScope inbox = ListScope::inbox();
        QTest::newRow("inbox: no list") << TodoTask(Todo("a")) << inbox << true << true;
        // The inbox asks only whether a list id is set, not whether such a list exists. A to-do
        // pointing to a list nobody knows therefore doesn't fall back into the inbox.
        QTest::newRow("inbox: in a list, even an unknown one")
            << TodoTask(Todo("a").list("999")) << inbox << true << false;

        const ListScope list3 = ListScope::list(QStringLiteral("3"));
        QTest::newRow("list: same id") << TodoTask(Todo("a").list("3")) << list3 << true << true;
        // Ids are never read as numbers: 03 and 3 would be equal as integers but are different
        // lists here.
        QTest::newRow("list: ids are exact text") << TodoTask(Todo("a").list("03")) << list3 << true << false;
        QTest::newRow("list: no list") << TodoTask(Todo("a")) << list3 << true << false;
        // A list may have an id equal to the key of a built-in page. The scope made by
        // ListScope::list must stay a list scope and match on the list id; this to-do has no date
        // or flag that could bring it into Today.
        QTest::newRow("list: id that reads like a key")
            << TodoTask(Todo("a").list("today")) << ListScope::list(QStringLiteral("today")) << true << true;
    }

    // Only showDueInToday differs from the plain context, so a changed result between two rows
    // comes from the to-do, the scope or that one setting.
    void belongs()
    {
        QFETCH(TodoTask, task);
        QFETCH(ListScope, scope);
        QFETCH(bool, showDueInToday);
        QFETCH(bool, expected);
        ScopeContext context = contextAt();
        context.showDueInToday = showDueInToday;
        QCOMPARE(ScopeRules::belongs(task, scope, context), expected);
    }

    // Rows for the page of to-dos assigned to the current user, whose id is optional because it
    // may not be known yet.
    void assigned_data()
    {
        QTest::addColumn<std::optional<QString>>("me");
        QTest::addColumn<TodoTask>("task");
        QTest::addColumn<bool>("expected");
        const std::optional<QString> me = QStringLiteral("7");
        QTest::newRow("assigned to me") << me << TodoTask(Todo("a").assignedTo("7")) << true;
        QTest::newRow("assigned to someone else") << me << TodoTask(Todo("a").assignedTo("8")) << false;
        QTest::newRow("assigned to no one") << me << TodoTask(Todo("a")) << false;
        // With no known user nothing matches, not even a to-do that has an assignee. Treating the
        // missing id as a wildcard would fill the page with other people's to-dos.
        QTest::newRow("me unknown") << std::optional<QString>() << TodoTask(Todo("a").assignedTo("7"))
                                    << false;
    }

    // The scope is the same for each row, so it is written here and not kept in a column; only the
    // user and the to-do change.
    void assigned()
    {
        QFETCH(std::optional<QString>, me);
        QFETCH(TodoTask, task);
        QFETCH(bool, expected);
        ScopeContext context = contextAt();
        context.me = me;
        QCOMPARE(ScopeRules::belongs(task, ListScope::assigned(), context), expected);
    }

    // Rows for each sort key: the to-dos in input order, the key with its direction, the switches,
    // and the ids expected afterwards. Ids are single letters, so an expected list such as b, c, a
    // can be read against the to-dos directly.
    void sorted_data()
    {
        QTest::addColumn<Tasks>("tasks");
        QTest::addColumn<ListSort>("sort");
        QTest::addColumn<Options>("options");
        QTest::addColumn<QStringList>("expected");
        using K = ListSort::Key;
        // The second member is the direction, true for ascending.
        const ListSort manual{K::manual, true};

        // Positions say b, c, a; creation says b (newest), c, a (oldest) with the reverse for "add at
        // bottom".
        const Tasks positioned = {Todo("a").created(jan1).position(3), Todo("b").created(jan3).position(1),
                                  Todo("c").created(jan2).position(2)};
        QTest::newRow("manual: newer first without reorder")
            << positioned << manual << Options{} << QStringList{"b", "c", "a"};
        // Positions would give a, b, c. The expected a, c, b follows creation from oldest to
        // newest (1, 2, 3 January), which shows that positions are ignored while reorder is off.
        QTest::newRow("manual: older first when adding at the bottom")
            << Tasks{Todo("a").created(jan1).position(1), Todo("b").created(jan3).position(2),
                     Todo("c").created(jan2).position(3)}
            << manual << Options{false, false, false} << QStringList{"a", "c", "b"};
        // Here creation runs against the positions: newest first would give a, c, b, so b, c, a
        // can only come from positions 1, 2, 3.
        QTest::newRow("manual: positions with reorder")
            << Tasks{Todo("a").created(jan3).position(3), Todo("b").created(jan1).position(1),
                     Todo("c").created(jan2).position(2)}
            << manual << Options{true, true, false} << QStringList{"b", "c", "a"};
        // Both have position 1, so creation decides, and with adding on top the newer b (3
        // January) goes first.
        QTest::newRow("manual: equal positions fall back to creation")
            << Tasks{Todo("a").created(jan1).position(1), Todo("b").created(jan3).position(1)} << manual
            << Options{true, true, false} << QStringList{"b", "a"};
        // A position counts only when both to-dos have one. c (1) goes before a (2) by position,
        // while b has none and is compared by creation with each of them; it is the newest, so it
        // leads.
        QTest::newRow("manual: a missing position is placed by creation")
            << Tasks{Todo("a").created(jan2).position(2), Todo("b").created(jan3),
                     Todo("c").created(jan1).position(1)}
            << manual << Options{true, true, false} << QStringList{"b", "c", "a"};
        QTest::newRow("manual: the direction plays no part")
            << positioned << ListSort{K::manual, false} << Options{} << QStringList{"b", "c", "a"};
        // By creation alone the order would be b, c, a. The important a is lifted to the front
        // although it is the oldest, and the rest keep newest first.
        QTest::newRow("manual without reorder: important on top")
            << Tasks{Todo("a").created(jan1).important(), Todo("b").created(jan3), Todo("c").created(jan2)}
            << manual << Options{false, true, true} << QStringList{"a", "b", "c"};
        // With reorder on, important on top has no effect on the manual sort: a is important yet
        // stays last because its position is 3.
        QTest::newRow("manual with reorder: the service's order stays")
            << Tasks{Todo("a").created(jan3).position(3).important(), Todo("b").created(jan1).position(1),
                     Todo("c").created(jan2).position(2)}
            << manual << Options{true, true, true} << QStringList{"b", "c", "a"};

        // One to-do has no importance and one has an explicit false. Both belong to the same
        // group, so only creation orders d (4 January) before b (3 January).
        const Tasks mixed = {Todo("a").created(jan1).important(), Todo("b").created(jan3),
                             Todo("c").created(jan2).important(), Todo("d").created(jan4).important(false)};
        QTest::newRow("importance ascending: important first, then newer first")
            << mixed << ListSort{K::importance, true} << Options{} << QStringList{"c", "a", "d", "b"};
        // The direction swaps the two groups but not the order inside them: d before b and c
        // before a stay newest first, as in the ascending row.
        QTest::newRow("importance descending: the others first, still newer first")
            << mixed << ListSort{K::importance, false} << Options{} << QStringList{"d", "b", "c", "a"};
        // Lifting important to-dos here would give c, a, d, b and cancel the direction the user
        // picked, so the switch is ignored for this key.
        QTest::newRow("importance descending is not undone by important on top")
            << mixed << ListSort{K::importance, false} << Options{false, true, true}
            << QStringList{"d", "b", "c", "a"};

        // Sort dates are 20 June for a, 15 June for c and 18 June for d, taken from its reminder.
        // b has no date and e has one that can't be read, so both count as undated.
        const Tasks dated = {Todo("a").created(jan1).due("2024-06-20T09:00:00Z"), Todo("b").created(jan2),
                             Todo("c").created(jan3).due("2024-06-15T09:00:00Z"),
                             Todo("d").created(jan4).reminder("2024-06-18T09:00:00Z"),
                             Todo("e").created(jan5).due("soon")};
        QTest::newRow("due date ascending: the reminder stands in, undated last, newer first")
            << dated << ListSort{K::dueDate, true} << Options{} << QStringList{"c", "d", "a", "e", "b"};
        // Only the dated part turns round, to 20, 18, 15 June. Undated to-dos stay at the end,
        // still newest first: e (5 January) before b (2 January).
        QTest::newRow("due date descending: undated still last")
            << dated << ListSort{K::dueDate, false} << Options{} << QStringList{"a", "d", "c", "e", "b"};
        // If the earlier of the two dates were used, a would sort by 13 June and come first. Its
        // due date of 20 June puts it after b (15 June).
        QTest::newRow("due date: the due date wins over the reminder")
            << Tasks{Todo("a").due("2024-06-20T09:00:00Z").reminder("2024-06-13T09:00:00Z"),
                     Todo("b").due("2024-06-15T09:00:00Z")}
            << ListSort{K::dueDate, true} << Options{} << QStringList{"b", "a"};
        // 11:00 at +02:00 is 09:00 UTC, so the two dates are equal once read as times. Comparing
        // the texts would see a difference and never reach the creation date that puts b first.
        QTest::newRow("due date: the same moment written two ways ties, newer first")
            << Tasks{Todo("a").created(jan1).due("2024-06-20T09:00:00Z"),
                     Todo("b").created(jan2).due("2024-06-20T11:00:00+02:00")}
            << ListSort{K::dueDate, false} << Options{} << QStringList{"b", "a"};
        // None of these to-dos is important, so the switch must leave the ascending order as it
        // was.
        QTest::newRow("due date with important on top")
            << dated << ListSort{K::dueDate, true} << Options{false, true, true}
            << QStringList{"c", "d", "a", "e", "b"};
        // Importance is looked at before the date, which lets b pass a dated to-do even though
        // undated ones otherwise go last.
        QTest::newRow("due date with an important undated to-do on top")
            << Tasks{Todo("a").due("2024-06-20T09:00:00Z"), Todo("b").important()}
            << ListSort{K::dueDate, true} << Options{false, true, true} << QStringList{"b", "a"};

        // Only a and c are in Today. d has the earliest stamp of all, 1 June, but its flag is
        // false, so the stamp must not carry it into the front group.
        const Tasks added = {Todo("a").inMyDay().addedToToday("2024-06-10T08:00:00Z"), Todo("b"),
                             Todo("c").inMyDay().addedToToday("2024-06-09T08:00:00Z"),
                             Todo("d").inMyDay(false).addedToToday("2024-06-01T08:00:00Z")};
        QTest::newRow("added to Today ascending")
            << added << ListSort{K::addedToToday, true} << Options{} << QStringList{"c", "a", "b", "d"};
        // The direction works inside each group and never swaps the groups. In the second group b
        // has no stamp, which counts as lower than any: before d when ascending, after it when
        // descending.
        QTest::newRow("added to Today descending: Today still first")
            << added << ListSort{K::addedToToday, false} << Options{} << QStringList{"a", "c", "d", "b"};

        // The spaces around cherry would put it ahead of the other words by plain character order,
        // and the capital in Apple would matter too. Trimmed and without regard to case the words
        // run Apple, apple pie, banana, cherry, with the untitled d before them when ascending.
        const Tasks titled = {Todo("a").title(QStringLiteral("banana")),
                              Todo("b").title(QStringLiteral("Apple")),
                              Todo("c").title(QStringLiteral("  cherry\n")), Todo("d"),
                              Todo("e").title(QStringLiteral("apple pie"))};
        QTest::newRow("alphabetical ascending: trimmed, capitals ignored")
            << titled << ListSort{K::alphabetical, true} << Options{} << QStringList{"d", "b", "e", "a", "c"};
        QTest::newRow("alphabetical descending") << titled << ListSort{K::alphabetical, false} << Options{}
                                                 << QStringList{"c", "a", "e", "b", "d"};
        QTest::newRow("alphabetical: titles equal but for capitals keep their order, ascending")
            << Tasks{Todo("a").title(QStringLiteral("apple")), Todo("b").title(QStringLiteral("Apple"))}
            << ListSort{K::alphabetical, true} << Options{} << QStringList{"a", "b"};
        // Equal titles keep their input order in this direction as well. Sorting upwards and then
        // reversing the result would give b, a, so descending has to be part of the comparison
        // itself.
        QTest::newRow("alphabetical: titles equal but for capitals keep their order, descending")
            << Tasks{Todo("a").title(QStringLiteral("apple")), Todo("b").title(QStringLiteral("Apple"))}
            << ListSort{K::alphabetical, false} << Options{} << QStringList{"a", "b"};
        // É has a higher code than z, so plain character order would put Éclair after zebra. The
        // titles need a language-aware comparison, unlike the creation stamps below.
        QTest::newRow("alphabetical: accented letters sort with their base letter")
            << Tasks{Todo("a").title(QStringLiteral("zebra")), Todo("b").title(QStringLiteral("Éclair")),
                     Todo("c").title(QStringLiteral("dog"))}
            << ListSort{K::alphabetical, true} << Options{} << QStringList{"c", "b", "a"};

        // c has no stamp and is compared as if it were empty text. That is lower than any other
        // text, so it comes first when ascending and last when descending.
        const Tasks stamped = {Todo("a").created(jan3), Todo("b").created(jan1), Todo("c"),
                               Todo("d").created(jan2)};
        QTest::newRow("created ascending: missing is the empty text")
            << stamped << ListSort{K::created, true} << Options{} << QStringList{"c", "b", "d", "a"};
        QTest::newRow("created descending")
            << stamped << ListSort{K::created, false} << Options{} << QStringList{"a", "d", "b", "c"};
        // b is half a second later, yet it comes first: the texts part where a has Z and b has a
        // full stop, and the full stop has the lower code.
        QTest::newRow("created: stamps are compared as text, not as times")
            << Tasks{Todo("a").created("2024-01-01T00:00:00Z"), Todo("b").created("2024-01-01T00:00:00.500Z")}
            << ListSort{K::created, true} << Options{} << QStringList{"b", "a"};
        // U+1F600 is stored in UTF-16 as a pair starting with 0xD83D, which is below 0xFF21.
        // Comparing units would put a first; comparing whole code points puts U+FF21, and so b,
        // first.
        QTest::newRow("created: code points, not UTF-16 units")
            << Tasks{Todo("a").created("x\U0001F600"), Todo("b").created("x\uFF21")}
            << ListSort{K::created, true} << Options{} << QStringList{"b", "a"};
        // All three share 32 characters. c ends there and comes first as the shorter text; then
        // the 33rd character decides, 1 for b before 9 for a. A comparison that stopped at a fixed
        // length would call them equal and leave a in front.
        QTest::newRow("created: stamps alike in their first 30 characters are told by the rest")
            << Tasks{Todo("a").created("2024-01-01T00:00:00.1234567890129Z"),
                     Todo("b").created("2024-01-01T00:00:00.1234567890121Z"),
                     Todo("c").created("2024-01-01T00:00:00.123456789012")}
            << ListSort{K::created, true} << Options{} << QStringList{"c", "b", "a"};
        // T is 0x54 and t is 0x74, so c goes before a. Both precede b, whose day digit 2 differs
        // earlier in the text than the letter does.
        QTest::newRow("created: a stamp with a lower-case letter sorts among the others as text")
            << Tasks{Todo("a").created("2024-01-01t00:00:00Z"), Todo("b").created("2024-01-02T00:00:00Z"),
                     Todo("c").created("2024-01-01T00:00:00Z")}
            << ListSort{K::created, true} << Options{} << QStringList{"c", "a", "b"};
        // The text that ends first wins, then U+0001 goes before the space, U+0020. A shortcut
        // that treated the control character like the end of the text, or like a space, would lose
        // one of these differences.
        QTest::newRow("created: a control character and a space after the same start")
            << Tasks{Todo("a").created("2024\x01"), Todo("b").created("2024 "), Todo("c").created("2024")}
            << ListSort{K::created, true} << Options{} << QStringList{"c", "a", "b"};
        // The three characters have neighbouring codes: ] is 0x5D, ^ is 0x5E and _ is 0x5F.
        // Descending order therefore has to be _, ^, ] and any mix-up at the border would show as
        // a swap.
        QTest::newRow("created: the last characters of the packed range and the first after it")
            << Tasks{Todo("a").created("2_"), Todo("b").created("2^"), Todo("c").created("2]")}
            << ListSort{K::created, false} << Options{} << QStringList{"a", "b", "c"};
    }

    // Runs each row twice, through the overload that takes the sort directly and through the one
    // that asks the context for the sort of a scope. Both must give the same ids.
    void sorted()
    {
        QFETCH(Tasks, tasks);
        QFETCH(ListSort, sort);
        QFETCH(Options, options);
        QFETCH(QStringList, expected);
        const ScopeContext context = contextWith(options);
        // Taken before the first call, so that a sort changing its argument in place would be
        // noticed.
        const Tasks before = tasks;
        QCOMPARE(ids(ScopeRules::sorted(tasks, sort, context)), expected);
        QCOMPARE(tasks, before); // the input is not reordered

        // The same order through the page sort of a scope.
        ScopeContext paged = contextWith(options);
        // Answers with the row's sort whatever the scope, so asking for the All page below leads
        // to the same key and direction as the direct call.
        paged.sortFor = [sort](const ListScope&) { return sort; };
        QCOMPARE(ids(ScopeRules::sorted(tasks, ListScope::all(), paged)), expected);
    }

    // Compares the created sort with a plain stable sort over compareCodePoints, on 3000 generated
    // stamps in both directions. The pieces include U+E000 and U+FFFF next to U+1F600, whose order
    // in UTF-16 units differs from their order in code points, so a shortcut by units would be
    // caught here.
    void createdOrderIsTheTextOrder()
    {
        // Stamps of every kind a sort may meet: alike for long stretches, of any length, with
        // characters from either side of every range the comparison treats apart, in every order.
        const QList<QString> pieces = {QStringLiteral("2024-01-01T00:00:00.123456789012"),
                                       QStringLiteral("0"),
                                       QStringLiteral("9"),
                                       QStringLiteral(" "),
                                       QStringLiteral("\x1F"),
                                       QStringLiteral("^"),
                                       QStringLiteral("_"),
                                       QStringLiteral("Z"),
                                       QStringLiteral("z"),
                                       QStringLiteral("\uE000"),
                                       QStringLiteral("\uFFFF"),
                                       QString::fromUtf8("\U0001F600")};
        // A fixed seed gives the same stamps on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        Tasks tasks;
        for (int i = 0; i < 3000; ++i) {
            QString stamp;
            // Between 0 and 5 pieces. Zero gives an empty stamp, and several long pieces in a row
            // give stamps that stay alike far beyond their first 32 characters.
            const int parts = random.bounded(6);
            for (int p = 0; p < parts; ++p)
                stamp += pieces[random.bounded(pieces.size())];
            // The running number as id keeps to-dos with equal stamps apart. About one stamp in
            // six is empty, so there are many ties, and the id lists match only if ties keep their
            // input order.
            Todo todo(QByteArray::number(i).constData());
            todo.created(stamp.toUtf8().constData());
            tasks.push_back(todo);
        }
        for (const bool ascending : {true, false}) {
            Tasks expected = tasks;
            std::stable_sort(expected.begin(), expected.end(), [&](const TodoTask& a, const TodoTask& b) {
                // Reading the optional stamp without a test relies on the loop above having set
                // one on each to-do.
                const int c = compareCodePoints(*a.created_at, *b.created_at);
                // Descending turns the comparison round instead of reversing the list, so equal
                // stamps stay in input order both ways.
                return ascending ? c < 0 : c > 0;
            });
            QCOMPARE(
                ids(ScopeRules::sorted(tasks, ListSort{ListSort::Key::created, ascending}, contextWith({}))),
                ids(expected));
        }
    }

    // With reorder on, a pair is compared by position if both have one and otherwise by creation,
    // and mixing the two can contradict itself. std::sort and std::stable_sort have undefined
    // behaviour with such a comparison, so the manual sort must cope with it in another way. No
    // particular order is expected, only that each to-do comes back once.
    void cyclicManualOrderDoesNotCrash()
    {
        // Positions say a before c, creation says c before b and b before a: a cycle.
        const Tasks cycle = {Todo("a").created("a").position(1), Todo("b").created("b"),
                             Todo("c").created("c").position(2)};
        // Adding on top means newer first, which is what makes c go before b and b before a in the
        // cycle.
        const ScopeContext context = contextWith({true, true, false});
        QStringList got = ids(ScopeRules::sorted(cycle, ListSort{}, context));
        // The ids are put in order before the comparison, so any arrangement passes while a lost
        // or doubled to-do fails.
        got.sort();
        QCOMPARE(got, QStringList({"a", "b", "c"}));

        // Many such cycles at once: the result is still the same to-dos, each once.
        QRandomGenerator random(42);
        Tasks many;
        for (int i = 0; i < 2000; ++i) {
            Todo todo(QByteArray::number(i).constData());
            // Only 50 different creation values for 2000 to-dos, and a position on about half of
            // them, give many ties and many pairs that have to be compared by creation.
            todo.created(QByteArray::number(random.bounded(50)).constData());
            if (random.bounded(2))
                todo.position(random.bounded(100));
            many.push_back(todo);
        }
        // The creation rule runs in opposite directions for the two values, so contradictions are
        // met both with newer first and with older first.
        for (const bool addOnTop : {true, false}) {
            QStringList sortedIDs =
                ids(ScopeRules::sorted(many, ListSort{}, contextWith({true, addOnTop, true})));
            QStringList inputIDs = ids(many);
            sortedIDs.sort();
            inputIDs.sort();
            QCOMPARE(sortedIDs, inputIDs);
        }
    }

    // Covers the open part of a page and its count together, because the count of the Completed
    // page comes from a different list than the counts of the others.
    void openAndCount()
    {
        const Tasks active = {Todo("a").created(jan1).list("5"), Todo("b").created(jan3).list("5"),
                              Todo("c").created(jan2), Todo("d").created(jan4).list("5").important()};
        const Tasks shownCompleted = {Todo("x").completed(jan5), Todo("y").completed(jan5).list("5")};
        ScopeContext context = contextAt();
        context.importantOnTop = true;
        // Only list 5 has a sort of its own, oldest first. A rule that asked for the sort of the
        // wrong scope would return another order for that list.
        context.sortFor = [](const ListScope& scope) {
            return scope == ListScope::list(QStringLiteral("5")) ? ListSort{ListSort::Key::created, true}
                                                                 : ListSort{};
        };
        const ListScope list5 = ListScope::list(QStringLiteral("5"));
        // Oldest first alone would give a, b, d. d is important and goes to the top; c has no list
        // and shows up only in the inbox check that follows.
        QCOMPARE(ids(ScopeRules::openIn(list5, active, context)), QStringList({"d", "a", "b"}));
        QCOMPARE(ids(ScopeRules::openIn(ListScope::inbox(), active, context)), QStringList({"c"}));
        // Three open to-dos are in list 5. The completed y is in that list too but must not raise
        // the count to 4.
        QCOMPARE(ScopeRules::openCountIn(list5, active, shownCompleted, context), 3);

        // The Completed page lists nothing as open; its count is the shown completed to-dos.
        QVERIFY(ScopeRules::openIn(ListScope::completed(), active, context).empty());
        QCOMPARE(ScopeRules::openCountIn(ListScope::completed(), active, shownCompleted, context), 2);
    }

    // A completed to-do shows under Today if it was completed today and is also in Today or has a
    // date. The rows fail each of the two conditions in turn.
    void doneInToday_data()
    {
        QTest::addColumn<TodoTask>("task");
        QTest::addColumn<bool>("expected");
        const char* const thisMorning = "2024-06-12T06:00:00Z";
        // 21:59:59Z is 23:59:59 on 11 June in Berlin, the last second of yesterday. The next row
        // is one second later, midnight on 12 June, and counts as today; by UTC date both would be
        // yesterday.
        QTest::newRow("completed yesterday while in Today")
            << TodoTask(Todo("a").completed("2024-06-11T21:59:59Z").inMyDay()) << false;
        QTest::newRow("completed at the start of today, in Today")
            << TodoTask(Todo("a").completed("2024-06-11T22:00:00Z").inMyDay()) << true;
        // Completing something today isn't enough on its own, or each finished to-do would turn up
        // under Today.
        QTest::newRow("completed today, neither in Today nor dated")
            << TodoTask(Todo("a").completed(thisMorning)) << false;
        QTest::newRow("completed today with a reminder today")
            << TodoTask(Todo("a").completed(thisMorning).reminder(dueToday)) << true;
        // The due date needn't be near: once the to-do is completed today, a date a month away is
        // enough.
        QTest::newRow("completed today, due next month")
            << TodoTask(Todo("a").completed(thisMorning).due("2024-07-12T09:00:00Z")) << true;
        // The text names today's date but lacks a time, so it can't be read, and without a
        // readable completion time the Today flag doesn't help.
        QTest::newRow("completion stamp unreadable")
            << TodoTask(Todo("a").completed("2024-06-12").inMyDay()) << false;
        QTest::newRow("completion stamp empty") << TodoTask(Todo("a").completed("").inMyDay()) << false;
    }

    void doneInToday()
    {
        QFETCH(TodoTask, task);
        QFETCH(bool, expected);
        // One to-do goes in, so the result has either one entry or none, and its size answers the
        // question in the expected column.
        const Tasks done = ScopeRules::doneIn(ListScope::today(), Tasks{task}, contextAt());
        QCOMPARE(done.size() == 1, expected);
    }

    // List 5 and the Completed page take completed to-dos without reading the stamp, so a with its
    // unreadable one is kept there.
    void doneInOtherScopes()
    {
        // An unreadable completion stamp only matters for Today.
        const Tasks shownCompleted = {Todo("a").completed("yesterday").list("5"), Todo("b").completed(jan2),
                                      Todo("c").completed(jan1).list("5")};
        const ScopeContext context = contextAt();
        QCOMPARE(ids(ScopeRules::doneIn(ListScope::list(QStringLiteral("5")), shownCompleted, context)),
                 QStringList({"a", "c"}));
        QCOMPARE(ids(ScopeRules::doneIn(ListScope::completed(), shownCompleted, context)),
                 QStringList({"a", "b", "c"}));
        // Empty for two reasons: the stamp of a can't be read, and b and c were completed in
        // January.
        QVERIFY(ScopeRules::doneIn(ListScope::today(), shownCompleted, context).empty());
    }

    // Rows for the text search. The expected ids are named after the field that should match, so a
    // missing id tells which field was not searched.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("includeDone");
        QTest::addColumn<QStringList>("expected");
        // A query that is blank after trimming finds nothing. Taken as an empty piece of text it
        // would be contained in each title and list everything.
        QTest::newRow("spaces and line breaks") << " \n\t " << true << QStringList();
        QTest::newRow("empty") << "" << true << QStringList();
        QTest::newRow("lower case finds every field, open only")
            << "milk" << false << QStringList{"title", "notes", "category", "step"};
        // The query is trimmed and its case ignored, and the completed match is appended after the
        // open ones.
        QTest::newRow("capitals and surrounding spaces, completed after open")
            << "  MILK\n"
            << true << QStringList{"title", "notes", "category", "step", "done"};
        // The to-do called both contains the word once in its title and twice in its notes, but
        // must appear a single time.
        QTest::newRow("a word across title and notes is listed once")
            << "buy" << false << QStringList{"title", "both"};
        // Case is ignored but accents are not: cafe finds Cafe and leaves Café out.
        QTest::newRow("accents count") << "cafe" << false << QStringList{"plain"};
        QTest::newRow("accented query, any capitals")
            << QString::fromUtf8("CAFÉ") << false << QStringList{"accent"};
        // Here the accent is a separate character, U+0301, after a plain e. Query and text have to
        // be brought to one form before comparing, otherwise the two spellings of é would never
        // meet.
        QTest::newRow("decomposed accent finds the composed one")
            << QString::fromUtf8("cafe\u0301") << false << QStringList{"accent"};
        // Two categories are called Errands, c3 and c9. Only c9 is on a to-do here, so a match on
        // a category name must lead to the to-dos carrying that id and to no others.
        QTest::newRow("a category of another to-do does not count")
            << "errands" << false << QStringList{"category"};
        QTest::newRow("no match") << "bread" << true << QStringList();
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(bool, includeDone);
        QFETCH(QStringList, expected);

        // One open to-do per field or special case. The order matters, since the expected lists
        // follow it.
        const Tasks active = {
            Todo("title").title(QStringLiteral("  Buy Milk  ")),
            Todo("notes").title(QStringLiteral("Groceries")).notes(QStringLiteral("don't forget the milk")),
            Todo("category").title(QStringLiteral("Saturday")).categories({"c2", "c9"}),
            Todo("step").title(QStringLiteral("Breakfast")),
            Todo("both").title(QStringLiteral("Buy")).notes(QStringLiteral("buy buy")),
            Todo("plain").title(QStringLiteral("Cafe")),
            Todo("accent").title(QString::fromUtf8("Café au lait")),
            Todo("other").title(QStringLiteral("Nothing")).categories({"c1"}),
        };
        const Tasks shownCompleted = {Todo("done").title(QStringLiteral("milk")).completed(jan1)};
        const std::vector<TaskCategory> categories = {
            {FlexibleID(QStringLiteral("c1")), QStringLiteral("Home"), {}},
            {FlexibleID(QStringLiteral("c2")), QStringLiteral("Milk run"), {}},
            {FlexibleID(QStringLiteral("c3")), QStringLiteral("Errands"), {}},
            {FlexibleID(QStringLiteral("c9")), QStringLiteral("Errands"), {}}};
        const std::vector<TaskStep> steps = {
            {FlexibleID(QStringLiteral("s1")), QStringLiteral("toast"), {}, {}},
            {FlexibleID(QStringLiteral("s2")), QStringLiteral("warm the MILK"), {}, {}}};
        ScopeRules::SearchSources sources;
        sources.categories = categories;
        // Steps are not part of the to-do but are looked up by its id, and a null pointer means it
        // has none. The lambda refers to the local steps, so they have to live until the search
        // has returned.
        sources.stepsOf = [&steps](const FlexibleID& id) -> const std::vector<TaskStep>* {
            return id.value == QLatin1String("step") ? &steps : nullptr;
        };
        QCOMPARE(ids(ScopeRules::search(query, includeDone, active, shownCompleted, sources)), expected);
    }

    // Both the completed to-dos and the sources are left empty, so the match has to come from the
    // title alone and the search must not depend on a step lookup being set.
    void searchWithoutSteps()
    {
        // No step lookup at all is the same as no steps.
        const Tasks active = {Todo("a").title(QStringLiteral("milk"))};
        QCOMPARE(ids(ScopeRules::search(QStringLiteral("MILK"), false, active, {}, {})), QStringList({"a"}));
    }
};

// The test class is declared in a .cpp file, so the code moc generates for Q_OBJECT is included
// right after this line; without it the program would not link.
VELTO_TEST_MAIN(tst_ScopeRules)
#include "tst_ScopeRules.moc"

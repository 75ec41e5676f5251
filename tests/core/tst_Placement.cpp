// ctest-env: TZ=Europe/Berlin
// Which fields of a to-do decide where list pages show it. A change of the others (notes, steps,
// categories, what the mail scan found) must leave every page's membership and order as it is,
// since the list page then only reads the changed row again; a change of any other field must be
// noticed, since it may move the row.

#include "ScopeFixtures.h"
#include "support/TestEnv.h"

#include "core/scopes/Placement.h"
#include "core/scopes/ScopeRules.h"

#include <QtTest>

#include <functional>

// The macro must stand at global scope, before the using directives, so the type is written out in
// full. It is the same type as Change below, which fills the test columns.
Q_DECLARE_METATYPE(std::function<void(velto::TodoTask&)>)

using namespace velto;
using namespace velto::test;

namespace {

using Change = std::function<void(TodoTask&)>;

/// To-dos that tell every sort and scope apart: dates today and later, lists, positions, titles,
/// importance, Today, mail and assignment.
Tasks sample()
{
    // The creation times all differ and run against the ids: sorted by them the order is 1, 6, 3,
    // 2, 5, 4. The titles mix capitals, a small letter and an accent, so alphabetical order has
    // something to decide. To-do 6 is the one completed entry and fills the done half of the
    // pages.
    return {
        Todo("1")
            .title("Plan the trip")
            .created("2024-06-01T08:00:00Z")
            .due("2024-06-12T15:00:00Z")
            .position(3),
        Todo("2").title("buy milk").created("2024-06-03T08:00:00Z").important().list("7").position(1),
        Todo("3")
            .title("Call Anna")
            .created("2024-06-02T08:00:00Z")
            .reminder("2024-06-20T08:00:00Z")
            .inMyDay()
            .addedToToday("2024-06-12T07:00:00Z")
            .message("m1"),
        Todo("4").title("Água").created("2024-06-05T08:00:00Z").assignedTo("0").list("8").position(2),
        Todo("5")
            .title("Pay rent")
            .created("2024-06-04T08:00:00Z")
            .important()
            .inMyDay()
            .addedToToday("2024-06-11T07:00:00Z"),
        Todo("6")
            .title("Done thing")
            .created("2024-06-01T09:00:00Z")
            .completed("2024-06-12T09:00:00Z")
            .inMyDay(),
    };
}

// The built-in scopes and one user list. List 7 is the list of to-do 2, so that page has a member.
std::vector<ListScope> scopes()
{
    return {ListScope::today(),    ListScope::important(), ListScope::planned(),
            ListScope::all(),      ListScope::completed(), ListScope::fromEmail(),
            ListScope::assigned(), ListScope::inbox(),     ListScope::list(QStringLiteral("7"))};
}

/// Every page's open and done ids, under every sort, direction and setting that shapes the order.
QStringList pages(const Tasks& tasks)
{
    Tasks open, done;
    // The open and done rules are asked separately, so the to-dos are first split by whether they
    // have a completion time.
    for (const TodoTask& task : tasks)
        (task.completed_at ? done : open).push_back(task);
    QStringList out;
    // Two settings, six sort keys and two directions make 2 x 2 x 6 x 2 = 48 combinations, each
    // with nine scopes, so the result has 432 lines.
    for (const bool importantOnTop : {false, true}) {
        for (const bool reorder : {false, true}) {
            for (const ListSort::Key key : ListSort::allKeys()) {
                for (const bool ascending : {false, true}) {
                    // A fresh context for each combination, so that the "reorder" feature added in
                    // one round does not carry over into the next.
                    ScopeContext context = contextAt();
                    // The same id that to-do 4 is assigned to, so rules that compare the two find
                    // a match.
                    context.me = QStringLiteral("0");
                    context.importantOnTop = importantOnTop;
                    if (reorder)
                        context.features.insert(QStringLiteral("reorder"));
                    // Answers with the same sort for whichever scope asks. The values are captured
                    // by copy, so the function does not depend on the loop variables.
                    context.sortFor = [key, ascending](const ListScope&) { return ListSort{key, ascending}; };
                    for (const ListScope& scope : scopes()) {
                        // One line has the form key, colon, open ids, slash, done ids, with commas
                        // between ids. Comparing lines thus checks membership and order together.
                        out << scope.key() + QLatin1Char(':') +
                                   ids(copiesOf(ScopeRules::openRefsIn(scope, refsOf(open), context)))
                                       .join(QLatin1Char(',')) +
                                   QLatin1Char('/') +
                                   ids(copiesOf(ScopeRules::doneRefsIn(scope, refsOf(done), context)))
                                       .join(QLatin1Char(','));
                    }
                }
            }
        }
    }
    return out;
}

} // namespace

class tst_Placement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowOnlyFieldsLeavePagesAsTheyAre_data()
    {
        QTest::addColumn<Change>("change");
        // Takes the change as a Change, so the lambda is converted to the type of the column; a
        // bare lambda in a cell would not match it.
        const auto row = [](const char* name, Change change) { QTest::newRow(name) << change; };
        // The text would sort before all the sample titles, so a sort that looked at the notes
        // would show up.
        row("notes", [](TodoTask& t) { t.notes = QStringLiteral("Aaa first of all"); });
        row("steps", [](TodoTask& t) { t.steps = std::vector<TaskStep>(1); });
        row("file count", [](TodoTask& t) { t.file_count = 3; });
        row("categories",
            [](TodoTask& t) { t.category_ids = std::vector<FlexibleID>{FlexibleID(QStringLiteral("c1"))}; });
        row("repeat", [](TodoTask& t) { t.repeat = QStringLiteral("daily"); });
        row("calendar hand-off",
            [](TodoTask& t) { t.calendar_added_at = QStringLiteral("2024-06-12T09:00:00Z"); });
        row("inferred deadline", [](TodoTask& t) { t.deadline_inferred = true; });
        row("mail thread and sender", [](TodoTask& t) {
            // The message id is left out here, because it does place a to-do and has its own row
            // in the other table.
            t.source_thread_id = QStringLiteral("t9");
            t.source_from = QStringLiteral("anna@example.com");
        });
        row("what the scan found", [](TodoTask& t) {
            // Several fields change in one row, so a failure names the group and not the single
            // field.
            t.auto_evidence = t.auto_source = t.auto_asked_of = t.auto_asked_name = QStringLiteral("x");
            t.auto_summary = t.auto_position = t.auto_done_reason = t.auto_done_evidence =
                QStringLiteral("y");
            t.auto_event = t.auto_event_all_day = true;
            t.auto_event_at = QStringLiteral("2024-06-12T09:00:00Z");
        });
        row("who assigned, created and completed it", [](TodoTask& t) {
            t.assigned_by = t.created_by = t.completed_by = FlexibleID(QStringLiteral("42"));
        });
    }

    void rowOnlyFieldsLeavePagesAsTheyAre()
    {
        QFETCH(Change, change);
        const Tasks before = sample();
        const QStringList placed = pages(before);
        // One to-do at a time is changed, each in its turn, so a field that matters just for a
        // completed, important or assigned to-do is caught too.
        for (std::size_t i = 0; i < before.size(); ++i) {
            Tasks after = before;
            change(after[i]);
            // Guards the row itself: if the change set a value the to-do already had, the two
            // checks after it would prove nothing.
            QVERIFY(after[i] != before[i]);
            // Both sides of the promise are tested: same() says that nothing moved, and the pages
            // worked out again agree.
            QVERIFY(Placement::same(before[i], after[i]));
            QCOMPARE(pages(after), placed);
        }
    }

    // Each change must give a new value for all six sample to-dos, since the test below applies it
    // to each of them. A to-do added to the sample must not already hold one of these values.
    void placingFieldsAreNoticed_data()
    {
        QTest::addColumn<Change>("change");
        const auto row = [](const char* name, Change change) { QTest::newRow(name) << change; };
        row("id", [](TodoTask& t) { t.id = FlexibleID(QStringLiteral("99")); });
        row("title", [](TodoTask& t) { t.title = QStringLiteral("Zebra"); });
        row("due", [](TodoTask& t) { t.due_at = QStringLiteral("2024-07-01T08:00:00Z"); });
        row("reminder", [](TodoTask& t) { t.reminder_at = QStringLiteral("2024-07-01T08:00:00Z"); });
        // Flips the flag instead of setting it, because to-dos 2 and 5 are already important. A
        // missing flag counts as false and becomes true.
        row("important", [](TodoTask& t) { t.important = !t.important.value_or(false); });
        // To-do 6 was completed at 09:00, so 08:00 is a change for it as well.
        row("completed", [](TodoTask& t) { t.completed_at = QStringLiteral("2024-06-12T08:00:00Z"); });
        // To-do 3 already has "m1", so the new id has to be another one.
        row("mail", [](TodoTask& t) { t.source_message_id = QStringLiteral("m2"); });
        row("created", [](TodoTask& t) { t.created_at = QStringLiteral("2024-06-09T08:00:00Z"); });
        row("suggested", [](TodoTask& t) { t.suggested = true; });
        row("list", [](TodoTask& t) { t.list_id = FlexibleID(QStringLiteral("9")); });
        row("Today", [](TodoTask& t) { t.in_my_day = !t.in_my_day.value_or(false); });
        row("added to Today",
            [](TodoTask& t) { t.my_day_added_at = QStringLiteral("2024-06-01T08:00:00Z"); });
        row("position", [](TodoTask& t) { t.position = 77; });
        row("owner", [](TodoTask& t) { t.owner_id = FlexibleID(QStringLiteral("5")); });
        row("assigned to", [](TodoTask& t) { t.assigned_to = FlexibleID(QStringLiteral("5")); });
        row("mailbox", [](TodoTask& t) { t.mailbox_id = FlexibleID(QStringLiteral("902")); });
    }

    void placingFieldsAreNoticed()
    {
        QFETCH(Change, change);
        for (const TodoTask& before : sample()) {
            TodoTask after = before;
            change(after);
            // The pages are not compared here: a noticed change may move the row but need not.
            // Both argument orders are tried, so the answer cannot depend on which version comes
            // first.
            QVERIFY(!Placement::same(before, after));
            QVERIFY(!Placement::same(after, before));
        }
    }
};

VELTO_TEST_MAIN(tst_Placement)
#include "tst_Placement.moc"

// ctest-env: TZ=Europe/Berlin
#include "ScopeFixtures.h"

#include "core/scopes/KeptCounts.h"
#include "core/scopes/ScopeRules.h"
#include "support/TestEnv.h"

#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

// The built-in scopes plus one for each list that account() uses, so a move between lists shows as
// one count falling and another rising.
std::vector<ListScope> countedScopes()
{
    std::vector<ListScope> scopes = ListScope::builtIn();
    for (const char* id : {"a", "b", "c"})
        scopes.push_back(ListScope::list(QString::fromLatin1(id)));
    return scopes;
}

// Collects pointers into `tasks`, not copies. A push_back or erase on that vector can invalidate
// them, so the tests build a new set for each call.
TaskRefs refsOf(const Tasks& tasks)
{
    TaskRefs refs;
    for (const TodoTask& task : tasks)
        refs.push_back(&task);
    return refs;
}

// Today is 12 June 2024 in Berlin (ScopeFixtures): one to-do of each kind the counts tell apart.
Tasks account()
{
    // To-do 2 is due today, 6 is two days overdue and 3 has a reminder but no due date. To-do 5
    // belongs to person 7 and is assigned to person 5, whom followsEveryEdit() makes `me`.
    return {Todo("1").title("Call the bank").list("a"),
            Todo("2").title("Pay rent").list("a").important().due("2024-06-12T09:00:00Z"),
            Todo("3").title("Plan trip").list("b").reminder("2024-06-20T09:00:00Z"),
            Todo("4").title("Reply to Anna").message("m-4").inMyDay(),
            Todo("5").title("Review slides").assignedTo("5").owner("7").list("c"),
            Todo("6").title("Water plants").due("2024-06-10T09:00:00Z")};
}

} // namespace

// Holds KeptCounts, which moves its counts by difference, against ScopeRules::openCounts(), which
// counts the whole set. openCounts() is the reference, so these tests show that the two agree, not
// that the rules themselves are right.
class tst_KeptCounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // After every edit the counts moved by difference are the counts taken afresh: an edit of
    // fields, a to-do that went (completed, deleted) or came (added, reopened), and a reload.
    void followsEveryEdit_data()
    {
        // A step is `verb:id,id,...` or the bare word `reload`. The steps of a row build on each
        // other: to-dos and kept counts carry over from one to the next.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("complete and undo") << QStringList{"remove:2", "add:2"};
        QTest::newRow("delete, add a new one") << QStringList{"remove:6", "add:9"};
        // `unstar:1` undoes the step before it, while `unstar:2` clears a flag the to-do had from
        // the start.
        QTest::newRow("star and un-star") << QStringList{"star:1", "unstar:1", "unstar:2"};
        QTest::newRow("rename") << QStringList{"rename:3", "rename:3"};
        QTest::newRow("re-date into and out of Today")
            << QStringList{"due-today:3", "due-later:3", "undate:2", "undate:6"};
        QTest::newRow("move between lists and the inbox") << QStringList{"move-b:1", "inbox:1", "move-c:4", "move-a:4"};
        // `today:1` sets the flag on a to-do without any date; `not-today:4` takes away the one
        // that account() gave to-do 4.
        QTest::newRow("into and out of Today") << QStringList{"today:1", "not-today:4"};
        // The number after the dash is a person, the one after the colon a to-do. To-do 5 leaves
        // `me` and comes back, then to-do 1, assigned to nobody so far, goes to `me`.
        QTest::newRow("assigned away and back") << QStringList{"assign-7:5", "assign-5:5", "assign-5:1"};
        QTest::newRow("several at once") << QStringList{"star:1,3,5", "remove:1,4", "add:1,4,8"};
        QTest::newRow("a reload between edits") << QStringList{"star:3", "reload", "remove:3", "star:1"};
        // Takes the counts down to an empty account and builds them up again from there.
        QTest::newRow("every to-do gone and back") << QStringList{"remove:1,2,3,4,5,6", "add:1,2,3,4,5,6"};
    }

    void followsEveryEdit()
    {
        QFETCH(QStringList, steps);
        ScopeContext context = contextAt();
        // Has to be set before recount(): counts kept for one person do not follow a context with
        // another.
        context.me = QStringLiteral("5");
        const std::vector<ListScope> scopes = countedScopes();
        Tasks open = account();
        // An untouched second copy, from which `add` takes a to-do's starting fields after `open`
        // has lost it.
        const Tasks original = account();
        ScopeRules::KeptCounts kept;
        // The span views a temporary that is gone after this statement, so `kept` cannot lean on
        // it later.
        kept.recount(TaskRefSpan(refsOf(open)), context);
        QVERIFY(kept.follows(context));
        // Checks the starting point first, so that a mismatch after a later step points to that
        // step.
        QCOMPARE(kept.counts(scopes, 3), ScopeRules::openCounts(scopes, refsOf(open), 3, context));

        // Searches anew on each call, because push_back and erase can invalidate iterators taken
        // earlier.
        const auto at = [&](const QString& id) {
            return std::find_if(open.begin(), open.end(), [&](const TodoTask& t) { return t.id.value == id; });
        };
        for (const QString& step : steps) {
            if (step == QLatin1String("reload")) {
                // A reload names no to-do: everything is counted again.
                for (TodoTask& t : open)
                    t.title = t.title.value_or(QString()) + QStringLiteral(" again");
                kept.recount(TaskRefSpan(refsOf(open)), context);
            } else {
                // `star:1,3,5` splits into the verb `star` and the ids 1, 3 and 5.
                const QString verb = step.section(QLatin1Char(':'), 0, 0);
                const QStringList ids = step.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
                for (const QString& id : ids) {
                    if (verb == QLatin1String("add")) {
                        auto from = std::find_if(original.begin(), original.end(),
                                                 [&](const TodoTask& t) { return t.id.value == id; });
                        // A known id comes back with its starting fields, at the end of the
                        // vector. Ids 8 and 9 are not in account() and get the starred to-do in
                        // list b, whose id x is replaced just below.
                        open.push_back(from != original.end() ? *from
                                                              : TodoTask(Todo("x").list("b").important()));
                        open.back().id = FlexibleID(id);
                        continue;
                    }
                    auto task = at(id);
                    // On failure this returns from the test, so the end iterator is not
                    // dereferenced below.
                    QVERIFY2(task != open.end(), qPrintable(step));
                    if (verb == QLatin1String("remove"))
                        open.erase(task);
                    else if (verb == QLatin1String("star"))
                        task->important = true;
                    else if (verb == QLatin1String("unstar"))
                        task->important = false;
                    else if (verb == QLatin1String("rename"))
                        task->title = task->title.value_or(QString()) + QStringLiteral("!");
                    else if (verb == QLatin1String("due-today"))
                        task->due_at = QStringLiteral("2024-06-12T15:00:00Z");
                    else if (verb == QLatin1String("due-later"))
                        task->due_at = QStringLiteral("2024-07-01T15:00:00Z");
                    else if (verb == QLatin1String("undate")) {
                        // Both dates go, since a reminder can stand without a due date, as on
                        // to-do 3.
                        task->due_at.reset();
                        task->reminder_at.reset();
                    }
                    else if (verb.startsWith(QLatin1String("move-")))
                        task->list_id = FlexibleID(verb.mid(5));
                    else if (verb == QLatin1String("inbox"))
                        task->list_id.reset();
                    else if (verb == QLatin1String("today"))
                        task->in_my_day = true;
                    else if (verb == QLatin1String("not-today"))
                        task->in_my_day = false;
                    else if (verb.startsWith(QLatin1String("assign-")))
                        task->assigned_to = FlexibleID(verb.mid(7));
                    else
                        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
                }
                // follows() is given the context alone, so it must hold although `open` has
                // already been edited.
                QVERIFY(kept.follows(context));
                // Called once per step, after all its edits. The lookup shows the to-dos as they
                // are now, with nullptr for one that is gone, so what they counted for before has
                // to come from `kept` itself.
                kept.apply(
                    ids,
                    [&](const QString& id) -> const TodoTask* {
                        const auto found = at(id);
                        return found == open.end() ? nullptr : &*found;
                    },
                    context);
            }
            QCOMPARE(kept.counts(scopes, 3), ScopeRules::openCounts(scopes, refsOf(open), 3, context));
        }
    }

    // What the counts read besides the to-dos: another day moves dates in and out of Today, and
    // another person or Today rule counts other to-dos. The kept counts then no longer follow.
    void anotherContextCountsAgain()
    {
        ScopeContext context = contextAt();
        context.me = QStringLiteral("5");
        const Tasks open = account();
        ScopeRules::KeptCounts kept;
        // Nothing has been counted yet, so there is no context to follow.
        QVERIFY(!kept.follows(context));
        kept.recount(TaskRefSpan(refsOf(open)), context);
        QVERIFY(kept.follows(context));
        // A clock that moved on within the day must not force a recount; the full day added
        // further down must.
        ScopeContext anHourLater = contextAt(noon().addSecs(3600));
        anHourLater.me = context.me;
        QVERIFY(kept.follows(anHourLater));

        ScopeContext tomorrow = contextAt(noon().addDays(1));
        tomorrow.me = context.me;
        QVERIFY(!kept.follows(tomorrow));
        // This context and the next are copies with one field changed, so each refusal has a
        // single cause.
        ScopeContext someoneElse = context;
        someoneElse.me = QStringLiteral("7");
        QVERIFY(!kept.follows(someoneElse));
        ScopeContext dueNotInToday = context;
        dueNotInToday.showDueInToday = false;
        QVERIFY(!kept.follows(dueNotInToday));
        // Returns to the state before the first recount(): even the context that was counted is no
        // longer followed.
        kept.clear();
        QVERIFY(!kept.follows(context));
    }

    // An account that holds one id twice is counted as openCounts() counts it, and never by
    // difference: one id cannot tell which of the two changed.
    void anIdTwiceIsNeverFollowed()
    {
        const ScopeContext context = contextAt();
        Tasks open = account();
        // Now two to-dos have id 1. The context checked below is the very one just counted, so the
        // refusal can come from the repeated id alone.
        open.push_back(open.front());
        ScopeRules::KeptCounts kept;
        kept.recount(TaskRefSpan(refsOf(open)), context);
        QVERIFY(!kept.follows(context));
    }
};

VELTO_TEST_MAIN(tst_KeptCounts)
#include "tst_KeptCounts.moc"

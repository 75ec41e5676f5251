// ctest-env: TZ=Europe/Berlin
// The store reads its to-dos' dates once per change of a record and hands them to the rules. Its
// views must give what the rules give when they read every date from the text anew: after a date
// edited in place, a to-do added, completed or reopened, and a reload.

#include "core/reminders/ReminderPlanner.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ScopeRules.h"
#include "core/scopes/Suggestions.h"
#include "core/scopes/TaskViews.h"
#include "platform/Calendar.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "support/StoreOnClock.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QtTest>

using namespace velto;

namespace {

struct DemoFixture : test::DemoStoreOnClock {
    DemoFixture() { test::syncAwait(store.loadCompleted(true)); }

    TodoTask plain(int skip = 0) const
    {
        for (const auto& t : store.active()) {
            if (!t.repeat && skip-- == 0)
                return t;
        }
        return {};
    }
};

QStringList idsOf(TaskRefSpan refs)
{
    QStringList ids;
    for (const TodoTask* task : refs)
        ids.append(task->id.value);
    return ids;
}

QStringList idsOf(std::span<const TodoTask> tasks)
{
    QStringList ids;
    for (const TodoTask& task : tasks)
        ids.append(task.id.value);
    return ids;
}

// Every date-reading view of the store, next to the same rule reading each to-do's text anew
// (copies of the records, a context without the store's dates).
void expectSameAsReadingNow(const TodoStore& store)
{
    ScopeContext fresh = store.scopeContext();
    QVERIFY(fresh.dates != nullptr);
    fresh.dates = nullptr;
    const std::vector<TodoTask> active = store.active();
    const std::vector<TodoTask> done = store.shownCompleted();
    const TaskRefs activeRefs = refsOf(active);
    const TaskRefs doneRefs = refsOf(done);

    QCOMPARE(idsOf(store.todayRefs()), idsOf(TaskViews::todayRefs(activeRefs, fresh)));
    QCOMPARE(idsOf(store.upcomingRefs()), idsOf(TaskViews::upcomingRefs(activeRefs, fresh)));
    QCOMPARE(idsOf(store.staleRefs()), idsOf(TaskViews::staleRefs(activeRefs, fresh)));
    QCOMPARE(idsOf(store.anytimeRefs()), idsOf(TaskViews::anytimeRefs(activeRefs, fresh)));
    QCOMPARE(idsOf(store.doneRefs(ListScope::today())),
             idsOf(ScopeRules::doneRefsIn(ListScope::today(), doneRefs, fresh)));
    ListSort byDue;
    byDue.key = ListSort::Key::dueDate;
    QCOMPARE(idsOf(ScopeRules::sortedRefs(store.openRefs(ListScope::planned()), byDue, store.scopeContext())),
             idsOf(ScopeRules::sortedRefs(ScopeRules::openRefsIn(ListScope::planned(), activeRefs, fresh),
                                          byDue, fresh)));

    const Suggestions held = store.suggestionsForToday();
    const Suggestions read = Suggestions::forToday(TaskRefSpan(activeRefs), fresh);
    QCOMPARE(idsOf(held.earlier), idsOf(read.earlier));
    QCOMPARE(idsOf(held.comingUp), idsOf(read.comingUp));
    QCOMPARE(idsOf(held.recent), idsOf(read.recent));

    std::vector<ListScope> scopes = ListScope::builtIn();
    for (const TaskList& list : store.lists())
        scopes.push_back(ListScope::list(list.id.value));
    const std::vector<qsizetype> counts = store.openCounts(scopes);
    for (std::size_t i = 0; i < scopes.size(); ++i) {
        const ListScope& scope = scopes[i];
        const qsizetype expected = scope.kind() == ListScope::Kind::completed
                                       ? qsizetype(done.size())
                                       : ScopeRules::openCountIn(scope, active, done, fresh);
        QCOMPARE(counts[i], expected);
    }
}

// The dates handed to the reminder engine with the open to-dos: entry i those of to-do i as read
// from its text now, and the plan made from them the plan made from the texts.
void expectHandedOverAsRead(const ReminderEngine& engine, const QDateTime& now)
{
    const ReminderEngine::SharedDates& dates = engine.handedDates();
    QVERIFY(dates != nullptr);
    const std::vector<TodoTask> tasks = engine.tasks();
    QCOMPARE(dates->size(), tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (!((*dates)[i] == TaskDates::of(tasks[i])))
            QFAIL(qPrintable(QStringLiteral("the dates handed over for %1 are not its own").arg(tasks[i].id.value)));
    }
    const Calendar calendar = Calendar::current();
    const TaskRefs refs = refsOf(tasks);
    QCOMPARE(ReminderPlanner::plan(TaskRefSpan(refs), *dates, {}, now, 8, 30, calendar),
             ReminderPlanner::plan(TaskRefSpan(refs), {}, now, 8, 30, calendar));
}

void expectSameAsReadingNow(const test::StoreOnClock& f)
{
    expectSameAsReadingNow(f.store);
    if (!QTest::currentTestFailed())
        expectHandedOverAsRead(f.engine, f.clock.currentDateTime());
}

bool inTodayOf(const TodoStore& store, const QString& id)
{
    return idsOf(store.todayRefs()).contains(id);
}

} // namespace

class tst_TodoStoreDates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void viewsFollowEveryChangeOfADate()
    {
        DemoFixture f;
        expectSameAsReadingNow(f);
        if (QTest::currentTestFailed())
            return;

        const Calendar calendar = Calendar::current();
        const QDateTime now = f.clock.currentDateTime();
        const QDateTime tomorrowNoon = calendar.atTime(calendar.addDays(now, 1), QTime(12, 0));
        const QDateTime todayNoon = calendar.atTime(now, QTime(12, 0));
        const QDateTime lastWeek = calendar.addDays(now, -7);

        // One to-do's due date edited in place: from today to tomorrow and back.
        TodoTask task = f.plain();
        QVERIFY(!task.id.value.isEmpty());
        f.store.setInToday(task, false);
        f.store.setReminder(f.store.current(task), std::nullopt);
        f.store.setDeadline(f.store.current(task), todayNoon);
        QVERIFY(inTodayOf(f.store, task.id.value));
        expectSameAsReadingNow(f);
        f.store.setDeadline(f.store.current(task), tomorrowNoon);
        QVERIFY(!inTodayOf(f.store, task.id.value));
        QVERIFY(idsOf(f.store.upcomingRefs()).contains(task.id.value));
        expectSameAsReadingNow(f);

        // Its reminder, then both at once, then none: overdue, today, undated.
        f.store.setDeadline(f.store.current(task), lastWeek);
        QVERIFY(idsOf(f.store.staleRefs()).contains(task.id.value));
        expectSameAsReadingNow(f);
        f.store.replan(f.store.current(task), todayNoon, tomorrowNoon);
        QVERIFY(inTodayOf(f.store, task.id.value));
        expectSameAsReadingNow(f);
        f.store.replan(f.store.current(task), std::nullopt, std::nullopt);
        QVERIFY(idsOf(f.store.anytimeRefs()).contains(task.id.value));
        expectSameAsReadingNow(f);

        // A to-do added with a date, then completed today, then reopened.
        TodoAPI::Draft draft;
        draft.title = QStringLiteral("Return the ladder");
        draft.deadline = todayNoon;
        const std::optional<TodoTask> added = test::syncAwait(f.store.add(std::move(draft)));
        QVERIFY(added.has_value());
        QVERIFY(inTodayOf(f.store, added->id.value));
        expectSameAsReadingNow(f);
        f.store.complete(f.store.current(*added));
        QVERIFY(!inTodayOf(f.store, added->id.value));
        QVERIFY(idsOf(f.store.doneRefs(ListScope::today())).contains(added->id.value));
        expectSameAsReadingNow(f);
        f.store.reopen(f.store.current(*added));
        QVERIFY(inTodayOf(f.store, added->id.value));
        expectSameAsReadingNow(f);

        // A reload brings the records anew.
        test::syncAwait(f.store.load());
        expectSameAsReadingNow(f);
        // Another brings the records held: the engine keeps the copy of their dates it has.
        const ReminderEngine::SharedDates handed = f.engine.handedDates();
        test::syncAwait(f.store.load());
        QVERIFY(handed && f.engine.handedDates() == handed);
        expectSameAsReadingNow(f);
        // An edit after it hands a new copy, with the edit.
        f.store.setDeadline(f.store.current(task), tomorrowNoon);
        QVERIFY(f.engine.handedDates() != handed);
        expectSameAsReadingNow(f);
    }

    // The sidebar's counts read the table's small entries and count lists by number: every edit
    // of what they read must reach them, also a move to a list no to-do was in before.
    void countsFollowEveryChangeOfWhatTheyRead()
    {
        DemoFixture f;
        QVERIFY(f.store.lists().size() >= 2);
        TodoTask task = f.plain();
        QVERIFY(!task.id.value.isEmpty());
        (void)f.store.openCounts(ListScope::builtIn()); // the table is read before the edits
        f.store.setImportant(task, !task.important.value_or(false));
        expectSameAsReadingNow(f);
        f.store.setInToday(f.store.current(task), !f.store.current(task).in_my_day.value_or(false));
        expectSameAsReadingNow(f);
        for (const TaskList& list : f.store.lists()) {
            f.store.move(f.store.current(task), list.id.value);
            expectSameAsReadingNow(f);
        }
        f.store.move(f.store.current(task), std::nullopt);
        expectSameAsReadingNow(f);
        const std::optional<TaskList> fresh = test::syncAwait(f.store.createList(QStringLiteral("Garden")));
        QVERIFY(fresh.has_value());
        f.store.move(f.store.current(task), fresh->id.value);
        expectSameAsReadingNow(f);
        if (const auto me = f.store.me()) {
            f.store.assign(f.store.current(task), *me);
            expectSameAsReadingNow(f);
        }
    }

    void anEditOfOneDateLeavesTheOthersRead()
    {
        // Reading one to-do again must not disturb the dates held for its neighbours.
        DemoFixture f;
        const TodoTask first = f.plain(0);
        const TodoTask second = f.plain(1);
        QVERIFY(!second.id.value.isEmpty());
        const Calendar calendar = Calendar::current();
        const QDateTime now = f.clock.currentDateTime();
        QVERIFY(!f.store.upcomingRefs().empty()); // the dates are read before the edits
        f.store.setInToday(first, false);
        f.store.setInToday(f.store.current(second), false);
        f.store.replan(f.store.current(first), std::nullopt, calendar.addDays(now, -3));
        f.store.replan(f.store.current(second), std::nullopt, calendar.addDays(now, 3));
        QVERIFY(idsOf(f.store.staleRefs()).contains(first.id.value));
        QVERIFY(idsOf(f.store.upcomingRefs()).contains(second.id.value));
        expectSameAsReadingNow(f);
    }
};

VELTO_TEST_MAIN(tst_TodoStoreDates)
#include "tst_TodoStoreDates.moc"

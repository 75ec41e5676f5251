/*
 * Drives a to-do store through completing, undoing, reopening and flagging to-dos, then compares
 * its open and completed records, its toast, its look-ups and its derived views with what should
 * follow. Most tests work on the in-memory sample account through a fixture that has finished
 * loading before the test body starts. Two kinds of time are in play: the fake clock moves only
 * when a test advances it and decides the undo window and the reminder delay, while short real
 * waits let the event loop run queued work. The demo setting is shared by all tests, so it is set
 * again before each one.
 */
#include "core/cache/DiskCache.h"
#include "core/dates/ServerDate.h"
#include "core/scopes/TaskViews.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "support/StoreOnClock.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QtTest>

#include <memory>

using namespace velto;
using namespace std::chrono_literals;

namespace {

// Keeps the order of the records, so comparing two results checks their order too; a caller that
// only cares about membership sorts both sides first.
QStringList ids(const std::vector<TodoTask>& tasks)
{
    QStringList out;
    for (const auto& t : tasks)
        out << t.id.value;
    return out;
}

// The setting outlasts the test that writes it, and it has to be in place before a store is built
// and loaded.
void setDemo(bool on)
{
    UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), on);
}

/// A store over the in-memory sample account (demo mode), with its own clock, engine and mailboxes.
struct DemoFixture : test::StoreOnClock {
    // Waits for the load to finish, so a test can read to-dos and lists at once.
    DemoFixture() { test::syncAwait(store.load()); }

    /// The first open to-dos that are not suggestions and do not repeat (a repeating one would
    /// reload after its completion).
    std::vector<TodoTask> plain(std::size_t count) const
    {
        // Copies, not references: they keep the state from before an edit, whatever the store does
        // to its own records afterwards. Fewer than `count` come back when the account has too few
        // that qualify.
        std::vector<TodoTask> out;
        for (const auto& t : store.everyActive()) {
            if (!t.repeat && out.size() < count)
                out.push_back(t);
        }
        return out;
    }
    bool isOpen(const QString& id) const { return ids(store.tasks()).contains(id); }
};

// Builds a to-do with just the fields canDelete() is tested on. What is not given stays unset
// instead of becoming an empty id.
TodoTask owned(const std::optional<QString>& owner, const std::optional<QString>& creator,
               const std::optional<QString>& list)
{
    TodoTask t;
    t.id = FlexibleID(QStringLiteral("x"));
    if (owner)
        t.owner_id = FlexibleID(*owner);
    if (creator)
        t.created_by = FlexibleID(*creator);
    if (list)
        t.list_id = FlexibleID(*list);
    return t;
}

} // namespace

class tst_TodoStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function and each data row. It is needed because
    // lookUpsPreferOwnListsAndOpenToDos() switches demo mode off and leaves it off.
    void init() { setDemo(true); }

    // ---- the undo window ----

    void theUndoWindowClosesFiveSecondsAfterTheLastCompletion()
    {
        DemoFixture f;
        const auto two = f.plain(2);
        QCOMPARE(two.size(), 2u);
        const TodoTask a = two[0], b = two[1];

        f.store.complete(a);
        // Checked without any wait: the to-do leaves the open ones within the call itself, not
        // when a request is answered.
        QVERIFY(!f.isOpen(a.id.value));
        QVERIFY(f.store.completed().empty()); // never loaded: nothing is put there
        // The toast holds the to-do as it was handed in, without its completion time.
        QCOMPARE(f.store.justCompleted(), std::optional(a));

        // On the fake clock the completions fall at 0 s and 3 s. The checks below stand at 5.5 s,
        // past the first one's window, at 7.999 s, one millisecond before the second one's ends,
        // and at 8 s, where the toast must be gone.
        f.clock.advance(3s);
        f.store.complete(b);
        QCOMPARE(f.store.justCompleted(), std::optional(b));
        // Five seconds after the first completion the second is still offered ...
        f.clock.advance(2500ms);
        QCOMPARE(f.store.justCompleted(), std::optional(b));
        f.clock.advance(2499ms);
        QCOMPARE(f.store.justCompleted(), std::optional(b));
        // ... until five seconds after the second.
        f.clock.advance(1ms);
        QCOMPARE(f.store.justCompleted(), std::nullopt);

        // Undo after the window closed does nothing.
        f.store.undoLastCompletion();
        QVERIFY(!f.isOpen(b.id.value));
        // The fake clock does not run the event loop. This real wait does, so work queued by the
        // completions can run while the fixture still exists.
        QTest::qWait(20);
    }

    void undoReopensOnlyTheLastCompletion()
    {
        DemoFixture f;
        const auto two = f.plain(2);
        f.store.complete(two[0]);
        f.store.complete(two[1]);
        f.store.undoLastCompletion();
        QCOMPARE(f.store.justCompleted(), std::nullopt);
        // The second completion took the first one's place in the toast, so undo no longer reaches
        // the first.
        QVERIFY(!f.isOpen(two[0].id.value));
        // Reopened at the end of the open to-dos, without a completion time.
        QCOMPARE(f.store.tasks().back().id, two[1].id);
        QVERIFY(!f.store.tasks().back().completed_at);
        // A second undo finds nothing to undo.
        f.store.undoLastCompletion();
        // Counts instead of asking isOpen(): a second reopening would append the same to-do again,
        // which a plain membership check would not notice.
        QCOMPARE(ids(f.store.tasks()).count(two[1].id.value), 1);
        QTest::qWait(20);
        // The sample account agrees once the requests went through.
        test::syncAwait(f.store.load());
        QVERIFY(f.isOpen(two[1].id.value));
        QVERIFY(!f.isOpen(two[0].id.value));
        f.store.reopen(current(f, two[0]));
        QTest::qWait(20);
    }

    void completedToDosTakeTheStampedCopyAtTheFront()
    {
        DemoFixture f;
        // Has to come before the completion: complete() adds to the completed to-dos only once
        // they have been loaded.
        test::syncAwait(f.store.loadCompleted());
        QVERIFY(f.store.completedLoaded());
        const auto before = f.store.completed().size();
        const TodoTask a = f.plain(1).front();
        f.store.complete(a);
        QCOMPARE(f.store.completed().size(), before + 1);
        QCOMPARE(f.store.completed().front().id, a.id);
        // An exact match is possible because the fake clock has not moved since complete() stamped
        // the record.
        QCOMPARE(f.store.completed().front().completed_at,
                 std::optional(isoFractional(f.clock.currentDateTime())));
        // The live copy is the open one while both exist; here only the completed one does.
        QCOMPARE(f.store.current(a).completed_at, f.store.completed().front().completed_at);
        QVERIFY(f.store.isKnown(a));

        // Reopening by other means leaves the toast alone.
        f.store.reopen(f.store.completed().front());
        // Reopening takes the record out of the completed to-dos and appends it to the open ones,
        // so it is never held in both.
        QCOMPARE(f.store.completed().size(), before);
        QCOMPARE(f.store.tasks().back().id, a.id);
        QCOMPARE(f.store.justCompleted(), std::optional(a));
        QTest::qWait(20);
    }

    void handingOverToTheEngineIsDebounced()
    {
        DemoFixture f;
        // Lets the load's own hand-over run first, so that the replans counted below come from the
        // edits alone.
        f.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(f.engine.replanCount(), 1); // the load's hand-over
        for (const auto& t : f.plain(3)) {
            f.store.setImportant(t, true);
            f.clock.advance(100ms);
        }
        // The edits fall at 0, 100 and 200 ms and the clock now stands at 300 ms, with still only
        // the load's replan. Another 150 ms, which is 250 ms after the last edit, brings one
        // replan for all three.
        QCOMPARE(f.engine.replanCount(), 1);
        // The engine already holds the edited to-dos while the replan is still due; what waits is
        // the planning.
        QCOMPARE(f.engine.tasks(), f.store.tasks());
        f.clock.advance(150ms);
        QCOMPARE(f.engine.replanCount(), 2);
        for (const auto& t : f.plain(3))
            f.store.setImportant(t, false);
        QTest::qWait(20);
    }

    // ---- look-ups ----

    void canDelete_data()
    {
        // Person "0" is the one signed in to the sample account. Deleting is allowed when the
        // to-do has no owner, belongs to that person, or the person is not known yet. Otherwise
        // they must have created it and its list must be one the store knows: owner "7" and
        // creator "0" pass with an own or shared list, but not with an unknown list or none.
        QTest::addColumn<bool>("knowsMe");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("creator");
        QTest::addColumn<QString>("list"); // "own", "shared", "unknown" or empty
        QTest::addColumn<bool>("allowed");

        QTest::newRow("no owner") << true << ""
                                  << ""
                                  << "" << true;
        QTest::newRow("own") << true << "0"
                             << ""
                             << "" << true;
        QTest::newRow("me unknown") << false << "7"
                                    << ""
                                    << "" << true;
        QTest::newRow("others', made by me in my list") << true << "7"
                                                        << "0"
                                                        << "own" << true;
        QTest::newRow("others', made by me in a shared list") << true << "7"
                                                              << "0"
                                                              << "shared" << true;
        QTest::newRow("others', made by me, list unknown") << true << "7"
                                                           << "0"
                                                           << "unknown" << false;
        QTest::newRow("others', made by me, no list") << true << "7"
                                                      << "0"
                                                      << "" << false;
        QTest::newRow("others', made by them") << true << "7"
                                               << "7"
                                               << "shared" << false;
    }
    void canDelete()
    {
        QFETCH(bool, knowsMe);
        QFETCH(QString, owner);
        QFETCH(QString, creator);
        QFETCH(QString, list);
        QFETCH(bool, allowed);

        // Built by hand because DemoFixture always loads, and the "me unknown" row needs a store
        // that has not. The store comes last so that it is destroyed before the clock, engine and
        // mailboxes it points to.
        FakeClock clock;
        ReminderEngine engine(&clock);
        Mailboxes mailboxes;
        TodoStore store(TodoStore::Services{&clock, &engine, &mailboxes});
        if (knowsMe)
            test::syncAwait(store.load());
        QCOMPARE(store.me().has_value(), knowsMe);
        // The own and shared ids are taken from the loaded account, so rows naming those lists
        // must also set `knowsMe`; without a load there may be no front() to take.
        std::optional<QString> listID;
        if (list == "own")
            listID = store.lists().front().id.value;
        else if (list == "shared")
            listID = store.sharedLists().front().id.value;
        else if (list == "unknown")
            listID = QStringLiteral("no-such-list");
        const auto opt = [](const QString& s) { return s.isEmpty() ? std::nullopt : std::optional(s); };
        const TodoTask task = owned(opt(owner), opt(creator), listID);
        QCOMPARE(store.canDelete(task), allowed);

        // A to-do the person may not delete stays where it is.
        if (!allowed && knowsMe) {
            const auto before = store.tasks();
            store.remove(task);
            QCOMPARE(store.tasks(), before);
        }
    }

    void lookUpsPreferOwnListsAndOpenToDos()
    {
        // Outside demo mode the store can answer from the disk cache. Nothing is loaded in this
        // test, so the entries must be written before the store is built.
        setDemo(false);
        TaskList own{FlexibleID("3"), "Mine"};
        TaskList shared{FlexibleID("3"), "Theirs"};
        TaskList other{FlexibleID("4"), "Other"};
        DiskCache::write("lists", std::vector<TaskList>{own});
        DiskCache::write("sharing", TodoStore::Sharing{{shared, other}, {}, QStringLiteral("0")});
        TodoTask open;
        open.id = FlexibleID("1");
        open.title = QStringLiteral("open copy");
        DiskCache::write("tasks", std::vector<TodoTask>{open});
        FakeClock clock;
        ReminderEngine engine(&clock);
        Mailboxes mailboxes;
        TodoStore store(TodoStore::Services{&clock, &engine, &mailboxes});
        // Id 3 is both an own and a shared list, and the own one wins; id 4 exists only among the
        // shared ones. No id and an unknown id both give no list.
        QCOMPARE(store.list(QStringLiteral("3"))->name, QStringLiteral("Mine"));
        QCOMPARE(store.list(QStringLiteral("4"))->name, QStringLiteral("Other"));
        QVERIFY(!store.list(std::nullopt));
        QVERIFY(!store.list(QStringLiteral("5")));

        TodoTask stranger;
        stranger.id = FlexibleID("1");
        // The stranger carries only an id, so the title shows that current() finds the store's
        // record by id. For id 2, which the store lacks, the to-do passed in comes back unchanged.
        QCOMPARE(store.current(stranger).title, open.title);
        QVERIFY(store.isKnown(stranger));
        stranger.id = FlexibleID("2");
        QCOMPARE(store.current(stranger), stranger);
        QVERIFY(!store.isKnown(stranger));
        // Files on disk would outlast this test, and demoModeWritesNoCache() fails if a "tasks"
        // entry exists.
        for (const char* name : {"tasks", "lists", "sharing"})
            DiskCache::remove(QString::fromLatin1(name));
    }

    // ---- derived views ----

    void thePickedMailboxNarrowsTheViews()
    {
        DemoFixture f;
        QSignalSpy changed(&f.store, &TodoStore::changed);
        const auto all = f.store.active();
        QCOMPARE(all, f.store.everyActive()); // nothing picked
        f.mailboxes.setAll(
            {Mailbox{FlexibleID("901"), "a@x", {}, true, {}}, Mailbox{FlexibleID("9xx"), "b@y", {}, {}, {}}});
        f.mailboxes.setPicked(QStringLiteral("9xx"));
        // The two calls above must be announced; further announcements are allowed.
        QVERIFY(changed.count() >= 2);
        // Lists and to-dos without a mailbox belong to the primary one, not the picked one.
        QVERIFY(f.store.active().size() < all.size());
        f.mailboxes.setPicked(std::nullopt);
    }

    void theDayViewsPartitionTheActiveToDos()
    {
        DemoFixture f;
        QStringList parts;
        for (const auto& view : {f.store.today(), f.store.stale(), f.store.upcoming(), f.store.anytime()})
            parts << ids(view);
        QStringList active = ids(f.store.active());
        parts.sort();
        active.sort();
        // With both sides sorted, the lists match only if each active to-do is in exactly one of
        // the four views: one in two views would appear twice, one in none would be absent.
        QCOMPARE(parts, active);
        const auto today = f.store.today();
        // An empty range counts as sorted, so without this the order check could pass on nothing.
        QVERIFY(!today.empty());
        QVERIFY(std::is_sorted(today.begin(), today.end(), &TodoStore::todayOrder));
        // Suggestions stay out of every day view.
        for (const auto& s : f.store.suggested())
            QVERIFY(!active.contains(s.id.value));
    }

    void theSnapshotShowsTodayAcrossMailboxes()
    {
        DemoFixture f;
        const auto signedIn = f.store.makeSnapshot(true);
        QVERIFY(signedIn.signedIn);
        QStringList items;
        for (const auto& item : signedIn.today)
            items << item.id;
        // Compares order as well as content, and starts from everyActive(), which a picked mailbox
        // does not narrow.
        QCOMPARE(items, ids(TaskViews::today(f.store.everyActive(), f.store.scopeContext())));
        QCOMPARE(signedIn.lists.size(), f.store.lists().size());
        QCOMPARE(signedIn.updated, f.clock.currentDateTime());

        // The store still holds its to-dos and lists here; the argument alone keeps them out of
        // the snapshot.
        const auto signedOut = f.store.makeSnapshot(false);
        QVERIFY(!signedOut.signedIn);
        QVERIFY(signedOut.today.empty() && signedOut.lists.empty());
    }

    void demoModeWritesNoCache()
    {
        DemoFixture f;
        f.store.complete(f.plain(1).front());
        QVERIFY(!QFile::exists(*DiskCache::url("tasks")));
        f.store.undoLastCompletion();
        QTest::qWait(20);
    }

private:
    // The copies from plain() date from before the completion. This asks the store for its present
    // record, and gives the copy back if it has none.
    static TodoTask current(const DemoFixture& f, const TodoTask& task) { return f.store.current(task); }
};

// The moc include after this is needed because the Q_OBJECT class is declared in a source file;
// without it the class's meta-object would be undefined at link time.
VELTO_TEST_MAIN(tst_TodoStore)
#include "tst_TodoStore.moc"

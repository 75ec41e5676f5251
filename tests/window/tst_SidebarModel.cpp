// ctest-labels: net
#include "WindowFixture.h"
#include "support/TestEnv.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

using namespace velto;
using test::FakeReply;
using Kind = SidebarModel::RowKind;

namespace {

// A sidebar model and its window, wired to a fixture. The fixture is held by reference and must
// outlive this. The model is declared after the window it points to, so it is destroyed first.
// Several of these can share one fixture, which is how tests compare an old sidebar with a fresh
// one or imitate a relaunch.
struct Sidebar {
    test::WindowFixture& f;
    MainWindowModel window;
    SidebarModel model;

    explicit Sidebar(test::WindowFixture& fixture)
        : f(fixture)
        , window(fixture.services())
    {
        // The model gets bare pointers. A test that replaces the fixture's store has to do so
        // before it creates a Sidebar, or the model would be left with the old one.
        model.setTodo(fixture.store.get());
        model.setPromises(fixture.promises.get());
        model.setSettings(&fixture.settings);
        model.setWindow(&window);
    }

    /// Each row as "kind:title" (group labels and list rows in groups marked).
    QStringList outline() const
    {
        // Two leading spaces mark a list inside a group, and the sign tells whether the group is
        // open: "group+:Work" followed by "  list:Board", or "group-:Work" when folded.
        QStringList out;
        for (const auto& row : model.sidebarRows()) {
            QString kind;
            // There is no default case, so a compiler with switch warnings on points here when a
            // row kind is added.
            switch (row.kind) {
            case Kind::fixed:
                kind = "fixed";
                break;
            case Kind::smart:
                kind = "smart";
                break;
            case Kind::list:
                kind = row.indented ? "  list" : "list";
                break;
            case Kind::shared:
                kind = "shared";
                break;
            case Kind::groupLabel:
                kind = row.expanded ? "group+" : "group-";
                break;
            case Kind::header:
                kind = "header";
                break;
            }
            out << kind + ":" + row.title;
        }
        return out;
    }

    // Finds a row by its pane's key, such as "today" or "scope:list-10"; rows without a pane are
    // skipped. Null means no such row, which tests use to check that a row is gone. The pointer
    // leads into the model's rows, so look the row up again after a change.
    const SidebarModel::Row* row(const QString& paneKey) const
    {
        for (const auto& r : model.sidebarRows()) {
            if (r.pane && r.pane->key() == paneKey)
                return &r;
        }
        return nullptr;
    }

    /// The menu as "action:title" lines; submenus as "title[child, child]".
    static QStringList describe(const std::vector<SidebarModel::MenuEntry>& entries)
    {
        QStringList out;
        for (const auto& e : entries) {
            // Dividers are tested first and submenus second. A submenu shows its title and
            // children but not an action of its own, as in "Move to group[moveToGroup:Work,
            // newGroup:New group]". One level of children is described.
            if (e.divider) {
                out << "---";
            } else if (!e.children.empty()) {
                QStringList children;
                for (const auto& c : e.children)
                    children << c.action + ":" + c.title;
                out << e.title + "[" + children.join(", ") + "]";
            } else {
                out << e.action + ":" + e.title;
            }
        }
        return out;
    }
};

/// Every row's key (or title) with its count, "key=count", in the sidebar's order.
QStringList counts(const SidebarModel& model)
{
    // Keys and order are part of the text, so comparing two of these lists checks which rows there
    // are and where they stand as well as their numbers. A row with a pane reads like
    // "scope:list-10=1"; one without shows its title.
    QStringList out;
    for (const auto& row : model.sidebarRows())
        out << (row.pane ? row.pane->key() : row.title) + QLatin1Char('=') + QString::number(row.count);
    return out;
}

} // namespace

class tst_SidebarModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsInTheirSections()
    {
        // The fixture is loaded before the sidebar is made, so the rows are those a new model
        // builds from a full store. The expected list fixes the order of the sections too.
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        QCOMPARE(s.outline(),
                 (QStringList{
                     "fixed:Today",      "fixed:Upcoming",        "fixed:Promises", "smart:Important",
                     "smart:Planned",    "smart:Assigned to me",  "smart:All",      "smart:Completed",
                     "smart:From email", "smart:Tasks",           "header:Lists",   "list:Home",
                     "list:House",       "list:Borrowed",         "group+:Work",    "  list:Board",
                     "  list:Hiring",    "header:Shared with me", "shared:Team",
                 }));
        // Sections after the first start with some space.
        QVERIFY(s.row("scope:important")->sectionStart);
        QVERIFY(!s.row("scope:planned")->sectionStart);
        // The emoji is kept apart from the title: this same list appears as plain "House" in the
        // outline above.
        QCOMPARE(s.row("scope:list-11")->emoji, std::optional<QString>(QStringLiteral("🏡")));
    }

    void countsShowFromOneUp()
    {
        test::WindowFixture f;
        // The answer is registered before load() so that the load picks it up; its two commitments
        // are the 2 expected on the Promises row.
        f.service.on("GET", "/api/commitments",
                     FakeReply::json(200, R"({"commitments":[{"id":1},{"id":2}]})"));
        f.load();
        Sidebar s(f);
        QCOMPARE(s.row("today")->count, qsizetype(f.store->today().size()));
        // The fixed number backs up the comparison with the store above, which would also hold if
        // both sides were 0.
        QCOMPARE(s.row("today")->count, 1);
        QCOMPARE(s.row("upcoming")->count, 0);
        QCOMPARE(s.row("promises")->count, 2);
        QCOMPARE(s.row("scope:list-10")->count, 1);
        QCOMPARE(s.row("scope:list-14")->count, 0);
        QCOMPARE(s.row("scope:list-20")->count, 1);
        // Completed never shows a number, even with completed to-dos loaded.
        test::syncAwait(f.store->loadCompleted(true));
        // Makes sure there is something to count, so the 0 on the next line comes from the rule
        // for Completed and not from an empty list.
        QVERIFY(f.store->openCount(ListScope::completed()) > 0);
        QCOMPARE(s.row("scope:completed")->count, 0);
        // Rows follow the store at once.
        f.store->deleteList(*f.list(QStringLiteral("10")));
        QVERIFY(!s.row("scope:list-10"));
        // The deleted list's open to-do now has no list, so it is counted under Tasks, whose key
        // is "scope:inbox". No events are processed in between: the rows have to be right when
        // deleteList() returns.
        QCOMPARE(s.row("scope:inbox")->count, 2);
    }

    // The counts follow each change of the store by the to-dos it names: after every edit they
    // are the counts a sidebar made afresh shows.
    void countsFollowEdits_data()
    {
        // A step is a verb, with a to-do's id after a colon where one is needed: "star:3" or
        // "undo". In "move-13:3" the target list is part of the verb, so to-do 3 goes to list 13.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("autoHide");
        QTest::newRow("complete and undo")
            << QStringList{"complete:3", "undo", "complete:1", "undo"} << false;
        QTest::newRow("delete") << QStringList{"remove:4", "remove:1"} << false;
        QTest::newRow("add") << QStringList{"add", "star:77"} << false;
        QTest::newRow("star and rename") << QStringList{"star:3", "rename:3", "star:3"} << false;
        QTest::newRow("re-date into Today and out")
            << QStringList{"due-today:6", "due-later:6", "today:5"} << false;
        QTest::newRow("move between lists") << QStringList{"move-13:3", "move-none:3", "move-10:1"} << false;
        QTest::newRow("reload between edits")
            << QStringList{"star:6", "reload", "complete:6", "reload"} << false;
        // Empty smart lists hidden: a star brings Important in and takes it out again.
        QTest::newRow("a smart list comes and goes") << QStringList{"star:3", "rename:3", "star:3"} << true;
    }

    void countsFollowEdits()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, autoHide);
        test::WindowFixture f;
        f.settings.setAutoHideEmptySmartLists(autoHide);
        // Answers for the to-dos the steps edit. 77 is the id the POST answer below gives to the
        // added one, so "star:77" can follow "add".
        for (const char* id : {"1", "2", "3", "4", "5", "6", "77"}) {
            f.service.on("PATCH", QStringLiteral("/api/tasks/") + id,
                         FakeReply::json(200, QByteArray(R"({"id":)") + id + "}"));
            f.service.on("DELETE", QStringLiteral("/api/tasks/") + id, FakeReply::json(200, "{}"));
        }
        f.service.on("POST", "/api/tasks", FakeReply::json(200, R"({"id":77,"title":"Buy milk","list_id":10})"));
        f.load();
        // This sidebar lives through the whole run of steps and carries its counts from edit to
        // edit, so an error made in one step would still show in later ones.
        Sidebar s(f);
        const QDateTime now = f.clock.currentDateTime();
        for (const QString& step : steps) {
            // An edit moves the numbers of the rows it counts in and tells those rows only; the
            // rows themselves stay (a reload may change anything).
            const std::vector<SidebarModel::Row> before = s.model.sidebarRows();
            // A counter of full row builds. It tells a rebuild from a change of numbers even when
            // the resulting rows look alike.
            const quint64 builds = s.model.builds();
            // New spies in each pass start from zero, so the signals they hold belong to this step
            // alone.
            QSignalSpy reset(&s.model, &QAbstractItemModel::modelReset);
            QSignalSpy inserted(&s.model, &QAbstractItemModel::rowsInserted);
            QSignalSpy removed(&s.model, &QAbstractItemModel::rowsRemoved);
            QSignalSpy moved(&s.model, &QAbstractItemModel::rowsMoved);
            QSignalSpy changed(&s.model, &QAbstractItemModel::dataChanged);
            const QString verb = step.section(QLatin1Char(':'), 0, 0);
            const QString id = step.section(QLatin1Char(':'), 1);
            // Looks the record up again at each call and returns a copy, so a step works with the
            // to-do as earlier steps left it. The id must exist, because the result is
            // dereferenced unchecked.
            const auto task = [&] { return *f.store->record(id); };
            if (verb == QLatin1String("complete"))
                f.store->complete(task());
            else if (verb == QLatin1String("undo"))
                f.store->undoLastCompletion();
            else if (verb == QLatin1String("remove"))
                f.store->remove(task());
            else if (verb == QLatin1String("add"))
                QVERIFY(test::syncAwait(f.store->add(TodoAPI::Draft{QStringLiteral("Buy milk")})));
            else if (verb == QLatin1String("star"))
                f.store->setImportant(task(), !task().important.value_or(false));
            else if (verb == QLatin1String("rename"))
                f.store->rename(task(), QStringLiteral("Renamed"));
            else if (verb == QLatin1String("due-today"))
                f.store->setDeadline(task(), now.addSecs(3600));
            else if (verb == QLatin1String("due-later"))
                f.store->setDeadline(task(), now.addDays(9));
            else if (verb == QLatin1String("today"))
                f.store->setInToday(task(), true);
            else if (verb.startsWith(QLatin1String("move-")))
                f.store->move(task(), verb == QLatin1String("move-none") ? std::nullopt
                                                                         : std::optional<QString>(verb.mid(5)));
            else if (verb == QLatin1String("reload"))
                test::syncAwait(f.store->load());
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            // Delivers updates the model may have queued before the counts are compared.
            QCoreApplication::processEvents();
            // The yardstick: a new sidebar counts the store from scratch, while `s` has followed
            // the edits. Any to-do missed or counted twice on the way makes the two differ.
            Sidebar fresh(f);
            QCOMPARE(counts(s.model), counts(fresh.model));
            if (verb == QLatin1String("reload"))
                continue;
            // A smart list that came or went builds the rows again.
            const auto keysOf = [](const std::vector<SidebarModel::Row>& rows) {
                QStringList out;
                for (const auto& row : rows)
                    out << (row.pane ? row.pane->key() : row.title);
                return out;
            };
            // With empty smart lists hidden, starring to-do 3 brings the Important row in, the
            // keys differ, and exactly one build is expected. Where the keys stay the same, no
            // build may happen.
            const bool sameRows = keysOf(s.model.sidebarRows()) == keysOf(before);
            QCOMPARE(s.model.builds(), builds + (sameRows ? 0 : 1));
            if (!sameRows)
                continue;
            // A reset or a moved row would make a view drop or rearrange its items, so an edit
            // that keeps the rows may send none of these signals.
            QCOMPARE(reset.count() + inserted.count() + removed.count() + moved.count(), 0);
            // The rows the model reported as changed. A dataChanged signal covers a range with
            // both ends included, so ranges are spread out into single rows; the set absorbs a row
            // reported twice.
            QSet<int> told;
            for (const auto& args : changed) {
                for (int r = args.at(0).value<QModelIndex>().row();
                     r <= args.at(1).value<QModelIndex>().row(); ++r)
                    told.insert(r);
            }
            QSet<int> counted;
            const std::vector<SidebarModel::Row>& after = s.model.sidebarRows();
            QCOMPARE(after.size(), before.size());
            for (std::size_t r = 0; r < after.size(); ++r) {
                if (after[r].count != before[r].count)
                    counted.insert(int(r));
                // With the old count put back, the row must equal its earlier self, so the count
                // is the one thing that may have changed.
                SidebarModel::Row same = after[r];
                same.count = before[r].count;
                QVERIFY2(same == before[r], qPrintable(step));
            }
            // Holds in both directions: a row whose number changed without a report would show a
            // stale number, and a report for an unchanged row would make the view update for
            // nothing.
            QCOMPARE(told, counted);
        }
        // The store reported no failed edit, so the counts above come from edits that went
        // through.
        QVERIFY(f.store->editProblem().isEmpty());
    }

    // A reload that changes every to-do of a large account is counted on a worker; the rows keep
    // the counts they had, moved by the edits made meanwhile, and then show the worker's counts with
    // those edits counted again: the counts a sidebar made afresh shows.
    void countsTakenAsideCountTheEditsMadeMeanwhile()
    {
        // More to-dos than a change names, so the reload names none.
        const int count = 5000;
        // Builds the server's answer for a round. To-do 9 is in list 10 and starred in round 0,
        // and in list 10 without a star in round 1. To-do 7 goes from list 11 to list 10 and has
        // no star in either.
        const auto account = [&](int round) {
            QByteArray tasks = "{\"tasks\":[";
            for (int i = 1; i <= count; ++i) {
                // The second round retitles every to-do, moves most into one list and stars others.
                const char* list = round == 0 ? (i % 3 == 0 ? "10" : i % 3 == 1 ? "11" : "20")
                                              : (i % 5 == 0 ? "11" : "10");
                // Round 0 stars 1666 of the 5000 and round 1 stars 2500, while list 10 grows from
                // 1666 to 4000. Counts from before and after the reload therefore can't be
                // mistaken for each other.
                const bool important = round == 0 ? i % 3 == 0 : i % 2 == 0;
                tasks += QStringLiteral(R"(%1{"id":%2,"title":"To-do %2, round %3","list_id":%4,"important":%5})")
                             .arg(i == 1 ? "" : ",")
                             .arg(i)
                             .arg(round)
                             .arg(QLatin1String(list), important ? QStringLiteral("true") : QStringLiteral("false"))
                             .toUtf8();
            }
            return tasks + "]}";
        };
        test::WindowFixture f;
        f.service.on("GET", "/api/tasks", FakeReply::json(200, account(0)));
        for (const char* id : {"7", "9"}) {
            f.service.on("PATCH", QStringLiteral("/api/tasks/") + id,
                         FakeReply::json(200, QByteArray(R"({"id":)") + id + "}"));
            f.service.on("DELETE", QStringLiteral("/api/tasks/") + id, FakeReply::json(200, "{}"));
        }
        f.load();
        Sidebar s(f);

        // The worker's count waits behind a job that holds the pool's one thread until let go.
        QThreadPool& pool = *QThreadPool::globalInstance();
        // The global pool belongs to the whole process, so its size is noted here and put back
        // once the job is let go.
        const int threads = pool.maxThreadCount();
        pool.setMaxThreadCount(1);
        // Shared with the job, which may still be running if a failed check ends this function
        // early. The job's wait gives up after 20 seconds, so a failure can't block the thread for
        // good.
        auto letGo = std::make_shared<QSemaphore>();
        // tasksChanged may come more than once. The flag makes the first signal start the holding
        // job and the later ones pass, since a second job would need a release of its own.
        bool held = false;
        const QMetaObject::Connection holding =
            connect(f.store.get(), &TodoStore::tasksChanged, f.store.get(), [&] {
                if (held)
                    return;
                held = true;
                pool.start([letGo] { letGo->tryAcquire(1, 20000); });
            });
        f.service.on("GET", "/api/tasks", FakeReply::json(200, account(1)));
        test::syncAwait(f.store->load());
        // The lambda refers to local variables and must not be called by the edits that follow.
        disconnect(holding);
        // Without this signal the pool would be free, and the checks below would say nothing about
        // edits made while a count is waiting.
        QVERIFY(held);
        // The counts on screen after the reload and before the two edits, for comparison once they
        // are made.
        const QStringList before = counts(s.model);

        // Meanwhile: to-do 7 is starred, to-do 9 goes (neither starred by the reload).
        QVERIFY(!f.store->record(QStringLiteral("7"))->important.value_or(false));
        QVERIFY(!f.store->record(QStringLiteral("9"))->important.value_or(false));
        // Both edits change counts: the star adds one to Important, and the removal takes one from
        // list 10, where round 1 put to-do 9.
        f.store->setImportant(*f.store->record(QStringLiteral("7")), true);
        f.store->remove(*f.store->record(QStringLiteral("9")));
        QCoreApplication::processEvents();
        // The edits show at once, although the count of the reloaded to-dos is still waiting for
        // its thread.
        QVERIFY(counts(s.model) != before);
        Sidebar fresh(f);
        // Until the worker counted, the rows show the counts of the records before the reload.
        QVERIFY(counts(s.model) != counts(fresh.model));

        // Lets the holding job end, so the waiting count gets the thread.
        letGo->release();
        pool.setMaxThreadCount(threads);
        // The worker's result arrives through the event loop, hence the wait. Had it simply
        // replaced the shown counts, the star and the removal made meanwhile could be lost.
        QTRY_COMPARE(counts(s.model), counts(fresh.model));
        QVERIFY(f.store->editProblem().isEmpty());
    }

    // A start from a large cache: the window waits while the last run's to-dos are read, and then
    // shows their counts at once, not the empty store's while a worker counts them.
    void theCountsOfACacheShowOnceItIsTaken()
    {
        // The cache holds a bare array, whereas the server's answer in the test above wraps the
        // to-dos in an object. Each third one is starred, 1000 of 3000.
        QByteArray tasks = "[";
        for (int i = 1; i <= 3000; ++i) {
            tasks += QStringLiteral(R"(%1{"id":%2,"title":"To-do %2","important":%3})")
                         .arg(i == 1 ? "" : ",")
                         .arg(i)
                         .arg(i % 3 == 0 ? "true" : "false")
                         .toUtf8();
        }
        tasks += "]";
        test::WindowFixture f;
        DiskCache::writeBytes(QStringLiteral("tasks"), tasks);
        TodoStore::Services services{&f.clock, &f.engine, &f.mailboxes};
        // With this set, the constructor returns while the to-dos are still being read. That gives
        // the test the time between start and restored store, which restoring() reports.
        services.restoreInBackground = true;
        // Takes the place of the fixture's own store. The cache was written beforehand, as the
        // store reads it at its start, and the Sidebar is made afterwards so that it gets this
        // store.
        f.store = std::make_unique<TodoStore>(services);
        QVERIFY(f.store->restoring());

        // A count on a worker would wait behind a job that holds the pool's one thread.
        QThreadPool& pool = *QThreadPool::globalInstance();
        const int threads = pool.maxThreadCount();
        pool.setMaxThreadCount(1);
        auto letGo = std::make_shared<QSemaphore>();
        // Occupies the pool's one thread until let go, or for 20 seconds at most. Restoring has to
        // finish regardless, as the wait below shows.
        pool.start([letGo] { letGo->tryAcquire(1, 20000); });
        Sidebar s(f);
        // What the sidebar shows while the store is still empty, kept to prove later that the
        // restored counts are different ones.
        const QStringList empty = counts(s.model);
        QTRY_VERIFY(!f.store->restoring());
        QCOMPARE(f.store->tasks().size(), std::size_t(3000));
        // Read while the pool is still held, so these numbers can't have come from a count queued
        // there. They are checked further down, after the thread has been given back.
        const QStringList taken = counts(s.model);
        letGo->release();
        pool.setMaxThreadCount(threads);

        Sidebar fresh(f);
        // Without this difference, the next comparison could pass with a sidebar that still showed
        // the empty store.
        QVERIFY(counts(fresh.model) != empty);
        QCOMPARE(taken, counts(fresh.model));
        // Checked once more with the pool free, so a late result from a worker mustn't disturb
        // counts that were already right.
        QTRY_COMPARE(counts(s.model), counts(fresh.model));
    }

    void smartListRule_data()
    {
        // The inputs are the keys hidden by the user, the auto-hide setting, whether there is a
        // team, and the keys that have open to-dos. `shown` is the expected result, in order.
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<bool>("team");
        QTest::addColumn<QStringList>("nonEmpty");
        QTest::addColumn<QStringList>("shown");
        const QStringList everyKey{"important", "planned",    "assigned", "all",
                                   "completed", "from-email", "inbox"};
        QTest::newRow("everything shows") << QStringList() << false << true << everyKey << everyKey;
        QTest::newRow("no team, nothing assigned")
            << QStringList() << false << false << QStringList{"important"}
            << QStringList{"important", "planned", "all", "completed", "from-email", "inbox"};
        // Without a team the Assigned row depends on its count: it is left out when nothing is
        // assigned, as in the row above, and shown as soon as something is.
        QTest::newRow("no team, something assigned")
            << QStringList() << false << false << QStringList{"assigned"} << everyKey;
        QTest::newRow("hidden keys, Tasks too")
            << QStringList{"planned", "inbox"} << false << true << everyKey
            << QStringList{"important", "assigned", "all", "completed", "from-email"};
        QTest::newRow("hidden even with to-dos")
            << QStringList{"important"} << false << true << QStringList{"important"}
            << QStringList{"planned", "assigned", "all", "completed", "from-email", "inbox"};
        // With auto-hide on, the empty Important, Planned, Assigned and From email go. Completed
        // and Tasks stay although they are empty here as well.
        QTest::newRow("auto-hide keeps Completed and Tasks")
            << QStringList() << true << true << QStringList{"all"}
            << QStringList{"all", "completed", "inbox"};
        // A hidden key that belongs to no smart list changes nothing.
        QTest::newRow("today is never a smart row")
            << QStringList{"today"} << false << true << everyKey << everyKey;
    }
    void smartListRule()
    {
        QFETCH(QStringList, hidden);
        QFETCH(bool, autoHide);
        QFETCH(bool, team);
        QFETCH(QStringList, nonEmpty);
        QFETCH(QStringList, shown);
        // The rule takes its inputs as plain values and a function, so it is tested here without a
        // store, a window or a model.
        SidebarModel::SmartListInputs inputs;
        inputs.hidden = QSet<QString>(hidden.begin(), hidden.end());
        inputs.autoHideEmpty = autoHide;
        inputs.hasTeam = team;
        // Any number above zero would do. The rule asks about a scope by calling this, so the test
        // decides which lists count as empty.
        inputs.openCount = [&](const ListScope& scope) { return nonEmpty.contains(scope.key()) ? 3 : 0; };
        QStringList keys;
        for (const auto& scope : SidebarModel::visibleSmartLists(inputs))
            keys << scope.key();
        QCOMPARE(keys, shown);
    }

    void smartListSettingsApplyAtOnce()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        // No events are processed between a setting and its check, so the model has to rebuild its
        // rows inside the setter's signal.
        f.settings.setSmartListHidden(QStringLiteral("inbox"), true);
        QVERIFY(!s.row("scope:inbox"));
        f.settings.setAutoHideEmptySmartLists(true);
        QVERIFY(!s.row("scope:important"));
        // Completed stays although its row shows no number, so auto-hide mustn't go by the shown
        // count alone.
        QVERIFY(s.row("scope:completed"));
    }

    void sharedMarker_data()
    {
        // Members make a list shared whoever is looking. Without members the owner decides, and
        // then both the owner and the current user must be known and differ: owner 7 seen by user
        // 5 is marked, owner 5 seen by user 5 isn't.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("me");
        QTest::addColumn<bool>("marker");
        QTest::newRow("members") << R"({"id":1,"name":"a","member_ids":[7]})"
                                 << "5" << true;
        QTest::newRow("members, no me") << R"({"id":1,"name":"a","member_ids":[7]})"
                                        << "" << true;
        QTest::newRow("own, no members") << R"({"id":1,"name":"a"})"
                                         << "5" << false;
        QTest::newRow("empty members") << R"({"id":1,"name":"a","member_ids":[]})"
                                       << "5" << false;
        QTest::newRow("owned by me") << R"({"id":1,"name":"a","owner_id":5})"
                                     << "5" << false;
        QTest::newRow("owned by someone else") << R"({"id":1,"name":"a","owner_id":7})"
                                               << "5" << true;
        // An unknown user can't be told apart from the owner, so the list stays unmarked.
        QTest::newRow("owner, me unknown") << R"({"id":1,"name":"a","owner_id":7})"
                                           << "" << false;
    }
    void sharedMarker()
    {
        QFETCH(QString, json);
        QFETCH(QString, me);
        QFETCH(bool, marker);
        const auto list = decodeJsonBytes<TaskList>(json.toUtf8());
        // An empty `me` in the table becomes nullopt, the form in which the rule is told that the
        // user isn't known.
        const std::optional<QString> who = me.isEmpty() ? std::nullopt : std::optional<QString>(me);
        QCOMPARE(SidebarModel::showsSharedMarker(list, who), marker);
        QVERIFY(!SidebarModel::showsSharedMarker(std::nullopt, who));
    }

    void groupsFoldAndStayFolded()
    {
        test::WindowFixture f;
        f.load();
        {
            // The inner block destroys the first sidebar before the second is made. The fold can
            // then reach the second one through the settings, and not through state left in a
            // model.
            Sidebar s(f);
            s.model.setGroupExpanded(QStringLiteral("Work"), false);
            QVERIFY(!s.row("scope:list-12"));
            QVERIFY(f.settings.isGroupCollapsed(QStringLiteral("Work")));
        }
        // Another sidebar (a relaunch) finds it folded.
        Sidebar again(f);
        // A folded group keeps its label, which is needed to open it again, while its lists lose
        // their rows.
        QVERIFY(again.outline().contains("group-:Work"));
        QVERIFY(!again.row("scope:list-13"));
        again.model.setGroupExpanded(QStringLiteral("Work"), true);
        QVERIFY(again.row("scope:list-13"));
    }

    void selectionIsTheWindowsPane()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        // Gathers the keys of all highlighted rows through the roles a view reads, so a highlight
        // left on the old row fails as well as a missing new one.
        auto selected = [&] {
            QStringList keys;
            for (int i = 0; i < s.model.rowCount(); ++i) {
                const QModelIndex at = s.model.index(i);
                if (s.model.data(at, SidebarModel::SelectedRole).toBool())
                    keys << s.model.data(at, SidebarModel::PaneKeyRole).toString();
            }
            return keys;
        };
        QCOMPARE(selected(), QStringList{"today"});
        // The row that loses the highlight and the one that gains it are drawn again when
        // dataChanged arrives; correct data without the signal would leave the view as it was.
        QSignalSpy changed(&s.model, &QAbstractItemModel::dataChanged);
        s.model.select(QStringLiteral("scope:list-13"));
        QCOMPARE(s.window.paneKey(), QStringLiteral("scope:list-13"));
        QCOMPARE(selected(), QStringList{"scope:list-13"});
        QVERIFY(changed.count() > 0);
        // A pane without a row highlights nothing.
        s.window.setPaneKey(QStringLiteral("scope:list-999"));
        QVERIFY(selected().isEmpty());
    }

    void listMenu_data()
    {
        // The menus depend on the list's mailbox, its group, its owner and the account's features.
        // The "Move to" submenus leave out the place where the list already is, so list 13, in the
        // second mailbox and in Work, is offered the first mailbox and no group by name.
        QTest::addColumn<QString>("listID");
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<QStringList>("menu");
        const QStringList team{"team"};
        QTest::newRow("ungrouped, no mailbox: the other mailbox")
            << "10" << team
            << QStringList{"edit:Edit list",
                           "share:Share list",
                           "Move to email[moveToEmail:work@example.com]",
                           "Move to group[moveToGroup:Work, newGroup:New group]",
                           "duplicate:Duplicate list",
                           "---",
                           "delete:Delete list"};
        QTest::newRow("grouped, second mailbox: the first, no other group")
            << "13" << team
            << QStringList{"edit:Edit list",
                           "share:Share list",
                           "Move to email[moveToEmail:me@example.com]",
                           "Move to group[newGroup:New group, removeFromGroup:Remove from group]",
                           "duplicate:Duplicate list",
                           "---",
                           "delete:Delete list"};
        // Without the feature the share entry is gone and the rest of the menu is the same as for
        // another grouped list.
        QTest::newRow("without the team feature")
            << "12" << QStringList()
            << QStringList{"edit:Edit list",
                           "Move to email[moveToEmail:work@example.com]",
                           "Move to group[newGroup:New group, removeFromGroup:Remove from group]",
                           "duplicate:Duplicate list",
                           "---",
                           "delete:Delete list"};
        // This list belongs to someone else, so the mailbox submenu is left out whole and doesn't
        // appear empty. Groups are still offered.
        QTest::newRow("owned by someone else: no mailbox move")
            << "14" << team
            << QStringList{"edit:Edit list",
                           "share:Share list",
                           "Move to group[moveToGroup:Work, newGroup:New group]",
                           "duplicate:Duplicate list",
                           "---",
                           "delete:Delete list"};
    }
    void listMenu()
    {
        QFETCH(QString, listID);
        QFETCH(QStringList, features);
        QFETCH(QStringList, menu);
        QByteArray lists = test::windowListsJson;
        // Edits the fixture's JSON as text. The match has to be exact: if the fixture wrote this
        // entry differently, nothing would be replaced, and the row without the feature would fail
        // on an extra share entry.
        if (features.isEmpty())
            lists.replace(R"("features":["team"])", R"("features":[])");
        test::WindowFixture f(lists);
        f.load();
        Sidebar s(f);
        QCOMPARE(Sidebar::describe(s.model.listMenu(*f.list(listID))), menu);
    }

    void oneMailboxOffersNoMove()
    {
        test::WindowFixture f;
        // Registered before the load, this leaves the account with one mailbox. List 10 then has
        // nowhere else to go and the submenu disappears.
        f.service.on(
            "GET", "/api/accounts",
            FakeReply::json(200, R"({"accounts":[{"id":901,"email":"me@example.com","isPrimary":true}]})"));
        f.load();
        Sidebar s(f);
        QVERIFY(!Sidebar::describe(s.model.listMenu(*f.list(QStringLiteral("10"))))
                     .join('|')
                     .contains("Move to email"));
    }

    void groupAndSharedMenus()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        QCOMPARE(
            Sidebar::describe(s.model.groupMenu(QStringLiteral("Work"))),
            (QStringList{"rename:Rename group", "newList:New list in this group", "ungroup:Ungroup lists"}));
        QCOMPARE(Sidebar::describe(s.model.sharedListMenu(*f.list(QStringLiteral("20")))),
                 QStringList{"people:People in this list"});
        // The view's form of a menu; unknown rows have none.
        QCOMPARE(s.model.menu(QStringLiteral("list"), QStringLiteral("10")).size(), 7);
        // List 20 is a shared one, so asking for it as "list" finds nothing; the kind and the id
        // have to fit together. The 7 entries of list 10 above include the divider.
        QVERIFY(s.model.menu(QStringLiteral("list"), QStringLiteral("20")).isEmpty());
        QCOMPARE(s.model.menu(QStringLiteral("shared"), QStringLiteral("20")).size(), 1);

        s.model.trigger(QStringLiteral("shared"), QStringLiteral("20"), QStringLiteral("people"));
        QCOMPARE(s.model.sharingListID(), QStringLiteral("20"));
        s.model.closeSharing();
        QVERIFY(!s.model.sharingShown());

        // An empty list id in an open editor means a new list, and the group it was asked for from
        // is filled in beforehand.
        s.model.trigger(QStringLiteral("group"), QStringLiteral("Work"), QStringLiteral("newList"));
        QVERIFY(s.model.editorShown());
        QVERIFY(s.model.editorListID().isEmpty());
        QCOMPARE(s.model.editorGroup(), QStringLiteral("Work"));

        // The editor is still open for the new list here. Triggering "edit" points it at list 13,
        // and the group now comes from that list.
        s.model.trigger(QStringLiteral("list"), QStringLiteral("13"), QStringLiteral("edit"));
        QCOMPARE(s.model.editorListID(), QStringLiteral("13"));
        QCOMPARE(s.model.editorGroup(), QStringLiteral("Work"));

        // The group exists through the lists that name it: once they are ungrouped, both the
        // store's group names and the label's row are gone.
        s.model.trigger(QStringLiteral("group"), QStringLiteral("Work"), QStringLiteral("ungroup"));
        QVERIFY(f.store->groupNames().isEmpty());
        QVERIFY(!s.outline().join('|').contains("group"));
    }

    void menuMovesLists()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        // The last argument is the chosen target, a group's name here and a mailbox's id for
        // "moveToEmail" below. "removeFromGroup" needs none.
        s.model.trigger(QStringLiteral("list"), QStringLiteral("10"), QStringLiteral("moveToGroup"),
                        QStringLiteral("Work"));
        QCOMPARE(f.list(QStringLiteral("10"))->group(), std::optional<QString>(QStringLiteral("Work")));
        s.model.trigger(QStringLiteral("list"), QStringLiteral("10"), QStringLiteral("removeFromGroup"));
        QVERIFY(!f.list(QStringLiteral("10"))->group());
        s.model.trigger(QStringLiteral("list"), QStringLiteral("10"), QStringLiteral("moveToEmail"),
                        QStringLiteral("902"));
        QCOMPARE(f.list(QStringLiteral("10"))->mailbox_id,
                 std::optional<FlexibleID>(FlexibleID(QStringLiteral("902"))));
    }

    void groupPrompt_data()
    {
        // `typed` goes in as the user left it. Spaces and line ends around a name are trimmed, so
        // "  Projects \n" becomes "Projects", and a name with nothing left after that changes no
        // group.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prefilled");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("rename") << "rename"
                                << "  Projects \n"
                                << "Rename group"
                                << "Work" << QStringList{"Projects"};
        QTest::newRow("rename to nothing") << "rename"
                                           << " \t "
                                           << "Rename group"
                                           << "Work" << QStringList{"Work"};
        QTest::newRow("rename to the same") << "rename"
                                            << "Work"
                                            << "Rename group"
                                            << "Work" << QStringList{"Work"};
        QTest::newRow("new group for a list") << "newGroup"
                                              << " Errands "
                                              << "New group"
                                              << "" << QStringList{"Errands", "Work"};
        QTest::newRow("new group, empty") << "newGroup"
                                          << ""
                                          << "New group"
                                          << "" << QStringList{"Work"};
    }
    void groupPrompt()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, prefilled);
        QFETCH(QStringList, groups);
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        // The same prompt serves both actions but is reached from different rows: a rename starts
        // on the group's label, a new group on the list that is to go into it.
        if (action == "rename")
            s.model.trigger(QStringLiteral("group"), QStringLiteral("Work"), action);
        else
            s.model.trigger(QStringLiteral("list"), QStringLiteral("10"), action);
        QVERIFY(s.model.groupPromptShown());
        QCOMPARE(s.model.groupPromptTitle(), title);
        QCOMPARE(s.model.groupName(), prefilled);
        s.model.setGroupName(typed);
        // Committing closes the prompt in each case of the table, also where the typed name leads
        // to no change.
        s.model.commitGroupPrompt();
        QVERIFY(!s.model.groupPromptShown());
        QCOMPARE(f.store->groupNames(), groups);
    }

    void dismissingThePromptChangesNothing()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        s.model.trigger(QStringLiteral("group"), QStringLiteral("Work"), QStringLiteral("rename"));
        s.model.setGroupName(QStringLiteral("Other"));
        // Closing by this setter drops what was typed. The rename must not be carried out on the
        // way.
        s.model.setGroupPromptShown(false);
        QVERIFY(!s.model.groupPromptShown());
        QCOMPARE(f.store->groupNames(), QStringList{"Work"});
        // The title went from "Rename group" back to the default, so the group to be renamed has
        // been forgotten and can't be picked up by the next prompt.
        QCOMPARE(s.model.groupPromptTitle(), QStringLiteral("New group"));
    }

    void deletingTheShownListShowsToday()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        // The list to be deleted is the one on screen, so the window needs another pane once the
        // list is gone.
        s.model.select(QStringLiteral("scope:list-11"));
        s.model.trigger(QStringLiteral("list"), QStringLiteral("11"), QStringLiteral("delete"));
        QVERIFY(s.model.deletingShown());
        // The name without its emoji.
        QCOMPARE(s.model.deleteTitle(), QStringLiteral("Delete House?"));
        // Created after the selection, so it counts the changes made by the deletion alone. One
        // change is allowed: the window goes straight to Today.
        QSignalSpy pane(&s.window, &MainWindowModel::paneChanged);
        s.model.confirmDelete();
        QVERIFY(!s.model.deletingShown());
        QCOMPARE(s.window.paneKey(), QStringLiteral("today"));
        QCOMPARE(pane.count(), 1);
        QVERIFY(!f.list(QStringLiteral("11")));
        // Its to-dos move to Tasks.
        QVERIFY(!f.open(QStringLiteral("6"))->list_id);
        // The list is gone from the store at once, while the request goes out later, hence the
        // wait for it.
        QTRY_COMPARE(f.count("DELETE", "/api/tasks/lists/11"), 1);
    }

    // Leaving a list on its sharing sheet closes the list's page when the page opened the sheet,
    // and only the sheet when the sidebar did.
    void leavingClosesThePageThatAsked_data()
    {
        QTest::addColumn<bool>("fromPage");
        QTest::addColumn<QString>("pane");
        QTest::newRow("from the page") << true << QStringLiteral("today");
        QTest::newRow("from the sidebar") << false << QStringLiteral("scope:list-20");
    }
    void leavingClosesThePageThatAsked()
    {
        QFETCH(bool, fromPage);
        QFETCH(QString, pane);
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        // Both rounds start with the list's page on screen, so the difference in the result comes
        // from `fromPage` and nothing else.
        s.model.select(QStringLiteral("scope:list-20"));
        s.model.shareList(QStringLiteral("20"), fromPage);
        QVERIFY(s.model.sharingShown());
        s.model.sharingLeft();
        QVERIFY(!s.model.sharingShown());
        QCOMPARE(s.window.paneKey(), pane);
    }

    void deletingAnotherListKeepsThePage()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        // The counterpart to deleting the list on screen: the pane shows list 10 while list 11
        // goes, so it has to stay where it is.
        s.model.select(QStringLiteral("scope:list-10"));
        s.model.trigger(QStringLiteral("list"), QStringLiteral("11"), QStringLiteral("delete"));
        s.model.confirmDelete();
        QCOMPARE(s.window.paneKey(), QStringLiteral("scope:list-10"));
    }

    void dismissingTheConfirmationDeletesNothing()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        s.model.trigger(QStringLiteral("list"), QStringLiteral("10"), QStringLiteral("delete"));
        // Closing the confirmation also forgets the list it was about. The confirmDelete() that
        // follows has nothing to work on and list 10 survives.
        s.model.setDeletingShown(false);
        QVERIFY(!s.model.deletingShown());
        s.model.confirmDelete();
        QVERIFY(f.list(QStringLiteral("10")));
    }

    void aNewListOpensOnceCreated()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        s.model.newList();
        QVERIFY(s.model.editorShown());
        QVERIFY(s.model.editorListID().isEmpty());
        QVERIFY(s.model.editorGroup().isEmpty());
        // The editor closes, then reports the new list.
        s.model.closeEditor();
        // The order matters to this test: closing the editor first must not cancel the report that
        // follows. The pane is set from the reported id, even though this test puts no such list
        // in the store.
        s.model.listCreated(QStringLiteral("30"));
        QCOMPARE(s.window.paneKey(), QStringLiteral("scope:list-30"));
    }

    void listPagesAskForTheSheets()
    {
        test::WindowFixture f;
        f.load();
        Sidebar s(f);
        // A list's page knows just the list's id; the model looks up the group, so the editor
        // opens with Work filled in as it does from the menu.
        s.model.editList(QStringLiteral("12"));
        QCOMPARE(s.model.editorListID(), QStringLiteral("12"));
        QCOMPARE(s.model.editorGroup(), QStringLiteral("Work"));
        s.model.closeEditor();
        // A list shared by someone else can't be edited from its page, so the request is ignored
        // and the editor stays closed.
        s.model.editList(QStringLiteral("20"));
        QVERIFY(!s.model.editorShown());
        s.model.shareList(QStringLiteral("20"));
        QCOMPARE(s.model.sharingListID(), QStringLiteral("20"));
        // Asked for while the sheet is open for list 20, it switches the sheet to list 10 without
        // a close in between.
        s.model.shareList(QStringLiteral("10"));
        QCOMPARE(s.model.sharingListID(), QStringLiteral("10"));
    }

    void buttonsOpenTheWindowsSheets()
    {
        // Nothing is loaded here, so both buttons have to work with an empty store.
        test::WindowFixture f;
        Sidebar s(f);
        s.model.newTodo();
        QVERIFY(s.window.quickAdd());
        s.model.openSettings();
        QVERIFY(s.window.showSettings());
    }
};

VELTO_TEST_MAIN(tst_SidebarModel)
#include "tst_SidebarModel.moc"

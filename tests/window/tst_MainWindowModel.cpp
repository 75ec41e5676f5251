// ctest-labels: net
#include "WindowFixture.h"
#include "core/cache/DiskCache.h"
#include "features/email/MailboxSwitchModel.h"
#include "support/TestEnv.h"

#include "features/common/AddTaskSheetModel.h"

#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using namespace std::chrono_literals;
using test::FakeReply;
using Request = AppRouter::Request;

namespace {

/// A window over the fixture's stores whose refreshes are counted instead of run.
struct CountedWindow {
    // Held by reference, so the fixture has to outlive the window. The tests declare the fixture
    // first for that reason; `listWithID` and the tests themselves reach the stores through the
    // same object.
    test::WindowFixture& f;
    // Raised by the refresh action installed below. It is declared before the model, so it is set
    // to zero before the model exists and is still there while the model is being destroyed.
    int refreshes = 0;
    MainWindowModel model;

    // Takes its services from the fixture as they are at this moment. A test that swaps a store
    // has to do so before it builds the window.
    explicit CountedWindow(test::WindowFixture& fixture)
        : f(fixture)
        , model(fixture.services())
    {
        // The action captures `this`, so a counted window must stay where it was built: a copied
        // or moved one would go on counting in the old object. The coroutine ends without waiting
        // for anything, so a refresh is over as soon as it has been counted and is never still
        // under way when the next trigger comes.
        model.setRefreshAction([this]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        });
    }
};

// Returns a copy, so the list passed to `deleteList` or `leave` is not a reference into the
// collection that the call changes. The lookup is dereferenced unchecked: the fixture must be
// loaded and must hold the id.
TaskList listWithID(const test::WindowFixture& f, const QString& id)
{
    return *f.list(id);
}

} // namespace

// The tests that need a window build a fixture of their own and then the model over it, in that
// order, so that the model goes before the stores, router, clock and events it was given. Checks
// with QCOMPARE straight after a call require the effect to be there when the call returns; QTRY_
// checks allow it to arrive through the event loop.
class tst_MainWindowModel : public QObject {
    Q_OBJECT

Q_SIGNALS:
    /// What a refresh held open waits on: a signal of the test's own, which carries no private
    /// tag (Qt's own signals pass theirs as null when queued, as a coroutine's wait queues them).
    void gateOpened();

private Q_SLOTS:
    // Keys are matched exactly, capitals included, and a prefix with nothing after it is refused:
    // "scope:list-" names no list and "scope:" no scope.
    void paneKeysReadBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("today") << "today" << true;
        QTest::newRow("upcoming") << "upcoming" << true;
        QTest::newRow("promises") << "promises" << true;
        QTest::newRow("smart list") << "scope:from-email" << true;
        QTest::newRow("today's list page") << "scope:today" << true;
        QTest::newRow("list") << "scope:list-42" << true;
        QTest::newRow("list without id") << "scope:list-" << false;
        QTest::newRow("capitals") << "Today" << false;
        QTest::newRow("scope without key") << "scope:" << false;
        QTest::newRow("unknown") << "inbox" << false;
    }
    void paneKeysReadBack()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        const auto pane = DetailPane::fromKey(key);
        QCOMPARE(pane.has_value(), valid);
        // An accepted key must come back unchanged. The window's page is set and read as such a
        // key, so a key that changed on the way would make the same page look like another one.
        if (pane)
            QCOMPARE(pane->key(), key);
    }

    // The page counts as the same only when the whole key is equal. "today" and "scope:today" are
    // two pages, so going from one to the other closes the inspector although both are about
    // today.
    void choosingAnotherPageClosesTheInspector_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("stays");
        QTest::newRow("the same page") << "today"
                                       << "today" << true;
        QTest::newRow("the same list") << "scope:list-10"
                                       << "scope:list-10" << true;
        QTest::newRow("another page") << "today"
                                      << "upcoming" << false;
        QTest::newRow("another list") << "scope:list-10"
                                      << "scope:list-12" << false;
        QTest::newRow("Today's list page") << "today"
                                           << "scope:today" << false;
    }
    void choosingAnotherPageClosesTheInspector()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, stays);
        test::WindowFixture f;
        f.load();
        CountedWindow w(f);
        w.model.setPaneKey(from);
        w.model.inspect(QStringLiteral("3"));
        // Makes sure the inspector really is open before the page changes; otherwise the rows that
        // expect it closed would pass without anything having closed it.
        QCOMPARE(w.model.inspectedID(), QStringLiteral("3"));
        w.model.setPaneKey(to);
        QCOMPARE(w.model.paneKey(), to);
        QCOMPARE(w.model.inspecting(), stays);
    }

    // Only spaces and tabs are ignored when the text is judged empty. " \t " therefore leaves the
    // list page showing, while a lone line break already counts as a search.
    void searchTextDecidesThePage_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("page");
        QTest::newRow("empty") << ""
                               << "scope";
        QTest::newRow("spaces and tabs") << " \t "
                                         << "scope";
        QTest::newRow("text") << "bank"
                              << "search";
        QTest::newRow("text with spaces") << "  bank "
                                          << "search";
        QTest::newRow("a line break counts") << "\n"
                                             << "search";
    }
    void searchTextDecidesThePage()
    {
        QFETCH(QString, query);
        QFETCH(QString, page);
        test::WindowFixture f;
        // The fixture is not loaded here: the page name and the scope key follow from the chosen
        // key and the query alone, so list 10 need not be in the store.
        CountedWindow w(f);
        w.model.setPaneKey(QStringLiteral("scope:list-10"));
        w.model.setQuery(query);
        QCOMPARE(w.model.page(), page);
        // The chosen page stays chosen under the search.
        QCOMPARE(w.model.paneKey(), QStringLiteral("scope:list-10"));
        // While the search page shows there is no scope to report, so the key is empty; for the
        // blank queries it is "list-10", the chosen key without its "scope:" prefix.
        QCOMPARE(w.model.pageScopeKey(), page == "search" ? QString() : QStringLiteral("list-10"));
        // Emptying the query is all it takes to get back to the list page, because the chosen page
        // was kept underneath.
        w.model.setQuery(QString());
        QCOMPARE(w.model.page(), QStringLiteral("scope"));
    }

    void requestsAreCarriedOut_data()
    {
        // An index into the `requests` array of the test below. The two are tied by position only:
        // a request inserted in the middle of the array shifts the number of each row after it.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("inspected");
        QTest::addColumn<QStringList>("flags");
        // Before each request: the page of list 10, to-do 3 inspected, the settings sheet open.
        const QStringList untouched{"settings"};
        QTest::newRow("list: a smart list") << 0 << "scope:important"
                                            << "" << untouched;
        QTest::newRow("list: Today's list page, not Today") << 1 << "scope:today"
                                                            << "" << untouched;
        // The request is obeyed even though the store holds no list 999. When such a page is given
        // up is the subject of `anUnknownListKeepsItsPageUntilTheSharedListsChange`.
        QTest::newRow("list: unknown list still shown") << 2 << "scope:list-999"
                                                        << "" << untouched;
        QTest::newRow("today") << 3 << "today"
                               << "" << untouched;
        QTest::newRow("upcoming") << 4 << "upcoming"
                                  << "" << untouched;
        QTest::newRow("promises") << 5 << "promises"
                                  << "" << untouched;
        QTest::newRow("todo: an open one") << 6 << "scope:list-10"
                                           << "5" << untouched;
        // To-do 77 is not in the store, and the request closes the inspector instead of leaving
        // to-do 3 in it. The task pane treats an unknown id the other way round, see
        // `openingThroughTheTaskPane`.
        QTest::newRow("todo: an unknown one closes") << 7 << "scope:list-10"
                                                     << "" << untouched;
        // This request and the ones after it open something over the page, so both the page and
        // inspected to-do 3 stay. Only the people and import requests also take the settings sheet
        // down.
        QTest::newRow("newTodo") << 8 << "scope:list-10"
                                 << "3" << QStringList{"settings", "quickAdd"};
        QTest::newRow("search") << 9 << "scope:list-10"
                                << "3" << QStringList{"settings", "searching"};
        QTest::newRow("people closes the settings") << 10 << "scope:list-10"
                                                    << "3" << QStringList{"people"};
        QTest::newRow("importTodos closes the settings") << 11 << "scope:list-10"
                                                         << "3" << QStringList{"import"};
    }
    void requestsAreCarriedOut()
    {
        QFETCH(int, row);
        QFETCH(QString, pane);
        QFETCH(QString, inspected);
        QFETCH(QStringList, flags);
        // The order has to match the `row` column of the data function: row 6, for example, is the
        // request for to-do 5.
        const Request requests[] = {
            Request::list(ListScope::important()),
            Request::list(ListScope::today()),
            Request::list(ListScope::list(QStringLiteral("999"))),
            Request::today(),
            Request::upcoming(),
            Request::promises(),
            Request::todo(QStringLiteral("5")),
            Request::todo(QStringLiteral("77")),
            Request::newTodo(),
            Request::search(),
            Request::people(QStringLiteral("abcdefghijklmnop1234")),
            Request::importTodos(),
        };
        test::WindowFixture f;
        f.load();
        CountedWindow w(f);
        // Requests are carried out only once the window has been shown, so this comes before
        // `setPending`. The state set up next is what the `untouched` rows are compared with.
        w.model.shown();
        w.model.setPaneKey(QStringLiteral("scope:list-10"));
        w.model.inspect(QStringLiteral("3"));
        w.model.setShowSettings(true);

        f.router.setPending(requests[row]);
        // Checked without running the event loop: with a shown window the request is taken and
        // carried out inside `setPending` itself.
        QVERIFY(!f.router.hasPending());
        QCOMPARE(w.model.paneKey(), pane);
        QCOMPARE(w.model.inspectedID(), inspected);
        // Collects what is open in a fixed order: settings, quickAdd, searching, people, import.
        // String lists compare by position, so the expected flags of a row have to be written in
        // that order too.
        QStringList shown;
        if (w.model.showSettings())
            shown << "settings";
        if (w.model.quickAdd())
            shown << "quickAdd";
        if (w.model.searching())
            shown << "searching";
        if (w.model.peopleShown())
            shown << "people";
        if (w.model.showImport())
            shown << "import";
        QCOMPARE(shown, flags);
        if (w.model.peopleShown())
            QCOMPARE(w.model.peopleInvite(), QStringLiteral("abcdefghijklmnop1234"));
    }

    // A notification or link that starts the application opens its to-do while the cached
    // to-dos may still be decoded in the background: it is opened once they are in.
    void aToDoOpenedWhileTheCacheIsReadIsFoundAfterwards()
    {
        test::WindowFixture f;
        f.load(); // writes the cache the next store restores
        // The cache is written in the background. Without this wait the second store could start
        // reading before the to-dos are on disk, and to-do 5 would not be found.
        DiskCache::waitForWrites();
        TodoStore::Services services{&f.clock, &f.engine, &f.mailboxes};
        services.restoreInBackground = true;
        // The store is replaced before the window is built, because the model takes its store from
        // the fixture's services at construction and would otherwise follow the old one.
        f.store = std::make_unique<TodoStore>(services);
        // Guards the point of the test: had the restore already ended, the request would find its
        // to-do at once and the waiting would not be exercised.
        QVERIFY(f.store->restoring());
        CountedWindow w(f);
        w.model.shown();
        // Asked for while to-do 5 is not in the store yet. An id that is simply unknown closes the
        // inspector, so during a restore the model has to remember the request and look again
        // afterwards.
        f.router.setPending(Request::todo(QStringLiteral("5")));
        QTRY_VERIFY(!f.store->restoring());
        QTRY_COMPARE(w.model.inspectedID(), QStringLiteral("5"));
    }

    void requestsWaitForTheWindow()
    {
        test::WindowFixture f;
        f.load();
        f.router.setPending(Request::upcoming());
        f.router.setPending(Request::promises());
        CountedWindow w(f);
        // Building the model neither takes the waiting request nor leaves the starting page,
        // Today; only `shown()` does.
        QCOMPARE(w.model.paneKey(), QStringLiteral("today"));
        QVERIFY(f.router.hasPending());
        w.model.shown();
        // Only the last request made while no window was shown is carried out.
        QCOMPARE(w.model.paneKey(), QStringLiteral("promises"));
        QVERIFY(!f.router.hasPending());
    }

    // Two equal requests must stay two events. The second finds the people sheet already open, yet
    // it gets a new request id and a second `peopleChanged`, so a view can tell that it was asked
    // again.
    void theSameRequestTwiceActsTwice()
    {
        test::WindowFixture f;
        CountedWindow w(f);
        w.model.shown();
        QSignalSpy people(&w.model, &MainWindowModel::peopleChanged);
        f.router.setPending(Request::people());
        const QString first = w.model.peopleRequestID();
        f.router.setPending(Request::people());
        QVERIFY(w.model.peopleShown());
        QVERIFY(w.model.peopleRequestID() != first);
        QCOMPARE(people.count(), 2);
        // The requests here carry no invitation, so none may be reported, unlike the people row of
        // `requestsAreCarriedOut`, which passes one through.
        QVERIFY(w.model.peopleInvite().isEmpty());
    }

    // The window is never shown in this test: the commands are connected from construction on and,
    // unlike router requests, do not wait for `shown()`.
    void menuCommandsActOnTheWindow()
    {
        test::WindowFixture f;
        CountedWindow w(f);
        w.model.setQuery(QStringLiteral("bank"));
        Q_EMIT f.events.newTodoRequested();
        QVERIFY(w.model.quickAdd());
        Q_EMIT f.events.settingsRequested();
        QVERIFY(w.model.showSettings());
        // The spy comes before the first press, so it counts both. The second press changes no
        // value, and `searchingChanged` has to be emitted for it all the same.
        QSignalSpy searching(&w.model, &MainWindowModel::searchingChanged);
        Q_EMIT f.events.findRequested();
        Q_EMIT f.events.findRequested();
        QVERIFY(w.model.searching());
        // Each press reaches the view, which puts the focus into the field again.
        QCOMPARE(searching.count(), 2);
        // Neither the quick add nor Find clears the text that was searched for.
        QCOMPARE(w.model.query(), QStringLiteral("bank"));
        Q_EMIT f.events.refreshRequested();
        QTRY_COMPARE(w.refreshes, 1);
    }

    void refreshTriggers()
    {
        test::WindowFixture f;
        CountedWindow w(f);
        // Gives a refresh queued by the constructor the chance to run, so that the zero below
        // means that building the model starts none.
        QCoreApplication::processEvents();
        QCOMPARE(w.refreshes, 0);

        w.model.shown();
        QTRY_COMPARE(w.refreshes, 1);

        // The ticker: every 120 seconds while the window lives.
        f.clock.advance(119s);
        // At 119 s nothing may be due. The event loop is run once before the count is compared,
        // since a tick that came too early could reach the action only through it.
        QCoreApplication::processEvents();
        QCOMPARE(w.refreshes, 1);
        // 119 s + 1 s reaches the interval of 120 s, which is the second refresh after the one
        // from `shown()`. The next step moves the clock a whole interval on, to 240 s, for the
        // third.
        f.clock.advance(1s);
        QTRY_COMPARE(w.refreshes, 2);
        f.clock.advance(120s);
        QTRY_COMPARE(w.refreshes, 3);

        // The signal is emitted by hand, so the real state of the application does not matter.
        // Becoming active refreshes; becoming inactive, below, must not.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(w.refreshes, 4);
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        QCoreApplication::processEvents();
        QCOMPARE(w.refreshes, 4);

        Q_EMIT f.events.veltoDataChanged();
        QTRY_COMPARE(w.refreshes, 5);
    }

    // At start the window's refresh and the application becoming active come together: a large
    // account must not be loaded twice at once. A pull still starts its own.
    void aRefreshUnderWayIsNotStartedAgain()
    {
        // Uses the model directly, because the action of `CountedWindow` ends at once and this
        // test needs refreshes that stay under way.
        test::WindowFixture f;
        MainWindowModel model(f.services());
        int refreshes = 0;
        bool open = false;
        model.setRefreshAction([&]() -> QCoro::Task<> {
            ++refreshes;
            // The flag is tested before each wait, so a refresh that starts after the gate was
            // opened runs straight through. The last one of this test depends on that: the signal
            // is not emitted again for it.
            while (!open)
                co_await qCoro(this, &tst_MainWindowModel::gateOpened);
        });
        model.shown();
        QTRY_COMPARE(refreshes, 1);
        // Two triggers while the first refresh is held: becoming active and a direct
        // `startRefresh()`. Both must be dropped, so the count stays at 1 after the events have
        // run.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        model.startRefresh();
        QCoreApplication::processEvents();
        QCOMPARE(refreshes, 1);
        // The pull is not dropped, so two refreshes are now held at the gate.
        model.pullToRefresh();
        QTRY_COMPARE(refreshes, 2);

        QSignalSpy refreshed(&model, &MainWindowModel::refreshed);
        // The flag has to be set before the signal goes out; a woken refresh that still found it
        // false would wait again. Each of the two then ends with its own `refreshed`.
        open = true;
        Q_EMIT gateOpened();
        QTRY_COMPARE(refreshed.count(), 2);
        // With nothing under way the same trigger works again: the earlier ones were dropped for
        // that moment only, and the model is not left believing that a refresh still runs.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(refreshes, 3);
    }

    void tickerStopsWithTheWindow()
    {
        test::WindowFixture f;
        // Declared outside the inner block, since it is read after the model has been destroyed.
        int refreshes = 0;
        {
            MainWindowModel model(f.services());
            model.setRefreshAction([&refreshes]() -> QCoro::Task<> {
                ++refreshes;
                co_return;
            });
            model.shown();
            QTRY_COMPARE(refreshes, 1);
        }
        // 240 s would be two ticks. A ticker that outlived its model would raise the count to 3 or
        // touch a destroyed object.
        f.clock.advance(240s);
        QCoreApplication::processEvents();
        QCOMPARE(refreshes, 1);
    }

    void refreshLoadsTheThreeStores()
    {
        test::WindowFixture f;
        f.service.on("GET", "/api/commitments",
                     FakeReply::json(200, R"({"commitments":[{"id":1,"commitment_text":"Send the deck"}]})"));
        f.service.on("GET", "/api/me/todo-engine",
                     FakeReply::json(200, R"({"enabled":false,"available":true})"));
        // No refresh action is set, so `refresh()` does its real work against the fake service
        // instead of being counted.
        MainWindowModel model(f.services());
        QSignalSpy refreshed(&model, &MainWindowModel::refreshed);
        test::syncAwait(model.refresh());
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(f.store->loaded());
        QCOMPARE(f.store->tasks().size(), 6u);
        QCOMPARE(f.promises->count(), 1);
        // The state is checked along with the flag: `enabled()` is also false for a service that
        // has answered "off", so only `ready` shows that an answer came in.
        QCOMPARE(f.scan.state(), EmailScanStore::State::ready);
        QVERIFY(!f.scan.enabled());
    }

    void aFailingServiceLeavesTheStoresAsTheyWere()
    {
        test::WindowFixture f;
        // Loads the six to-dos with the fixture's working replies first; the failing replies
        // registered next apply to the refresh only.
        f.load();
        f.service.on("GET", "/api/tasks", FakeReply::json(500, R"({"error":"down"})"));
        f.service.on("GET", "/api/commitments", FakeReply::json(500, "{}"));
        f.service.on("GET", "/api/me/todo-engine", FakeReply::json(500, "{}"));
        MainWindowModel model(f.services());
        test::syncAwait(model.refresh());
        // The failed reload must neither empty the store nor pass for an answer about mail
        // reading: the to-dos are still six and the scan state stays `unknown`.
        QCOMPARE(f.store->tasks().size(), 6u);
        QCOMPARE(f.scan.state(), EmailScanStore::State::unknown);
    }

    void inspectorClosesWhenTheStoreDropsItsToDo()
    {
        test::WindowFixture f;
        f.load();
        // The reply carries just the id. The checks below follow the edits without waiting, so
        // they see the change the store makes at once and not what the service sends back.
        f.service.on("PATCH", "/api/tasks/3", FakeReply::json(200, R"({"id":3})"));
        CountedWindow w(f);
        w.model.shown();
        w.model.inspect(QStringLiteral("3"));
        QCOMPARE(w.model.inspectedTask().value("notes").toString(), QStringLiteral("Twice a week"));

        // An edit keeps it open and shows the live copy.
        f.store->rename(*f.open("3"), QStringLiteral("Water the roses"));
        QVERIFY(w.model.inspecting());
        QCOMPARE(w.model.inspectedTask().value("title").toString(), QStringLiteral("Water the roses"));

        // Completed while the completed to-dos are not loaded: the store no longer holds it.
        f.store->complete(*f.open("3"));
        // Closed by the time `complete` returns. With the completed to-dos loaded the store would
        // still hold a copy, and the inspector could stay on it.
        QVERIFY(!w.model.inspecting());
    }

    // The inspector is told of its own to-do's changes, and only of those: an edit of another
    // to-do leaves it as it is; a change that names no to-do (lists, a reload) tells it too.
    void inspectorFollowsOnlyItsToDo()
    {
        test::WindowFixture f;
        f.load();
        for (const char* id : {"1", "3"})
            f.service.on("PATCH", QStringLiteral("/api/tasks/") + id, FakeReply::json(200, "{}"));
        CountedWindow w(f);
        w.model.shown();
        w.model.inspect(QStringLiteral("3"));
        // Created after `inspect`, so the signal of the opening itself is not counted and the
        // numbers below start from zero.
        QSignalSpy told(&w.model, &MainWindowModel::inspectedChanged);

        f.store->setImportant(*f.open("1"), true);
        f.store->rename(*f.open("1"), QStringLiteral("Call the bank today"));
        // Two edits of to-do 1, its importance and its title, and not one signal for the inspector
        // of to-do 3.
        QCOMPARE(told.count(), 0);

        f.store->setImportant(*f.open("3"), true);
        QCOMPARE(told.count(), 1);
        QCOMPARE(w.model.inspectedTask().value("important").toBool(), true);

        f.store->renameList(*f.list(QStringLiteral("10")), QStringLiteral("House and garden"));
        // A lower bound, because a change that names no to-do may tell the inspector more than
        // once; what matters is that it is told and then reads the new list name.
        QVERIFY(told.count() >= 2);
        QCOMPARE(w.model.inspectedTask().value("listName").toString(), QStringLiteral("House and garden"));
    }

    void openingThroughTheTaskPane()
    {
        test::WindowFixture f;
        f.load();
        {
            CountedWindow w(f);
            w.model.shown();
            // The pane becomes available through the model that is built over the same fixture;
            // the end of the inner block takes that model away again.
            QVERIFY(f.taskPane.available());
            f.taskPane.open(QStringLiteral("4"));
            QCOMPARE(w.model.inspectedID(), QStringLiteral("4"));
            // An unknown id is ignored here and to-do 4 stays open, whereas a router request for
            // an unknown to-do closes the inspector.
            f.taskPane.open(QStringLiteral("nope"));
            QCOMPARE(w.model.inspectedID(), QStringLiteral("4"));
            f.taskPane.close();
            QVERIFY(!w.model.inspecting());
        }
        // Without a window the pane is not available and does nothing.
        QVERIFY(!f.taskPane.available());
        // Nothing is compared after this call: the test is that opening without a model does not
        // reach for the one that was destroyed.
        f.taskPane.open(QStringLiteral("4"));
    }

    void leavingTheShownSharedListGoesToToday()
    {
        test::WindowFixture f;
        f.load();
        CountedWindow w(f);
        w.model.setPaneKey(QStringLiteral("scope:list-20"));
        // Leaving removes the list from the store, so its page would have nothing to show. The
        // model falls back to Today within the call.
        f.store->leave(listWithID(f, QStringLiteral("20")));
        QCOMPARE(w.model.paneKey(), QStringLiteral("today"));
    }

    // A list deleted anywhere (the list page's menu, another device) takes its page with it.
    void deletingTheShownListGoesToToday()
    {
        test::WindowFixture f;
        f.load();
        CountedWindow w(f);
        w.model.setPaneKey(QStringLiteral("scope:list-10"));
        w.model.inspect(QStringLiteral("1"));
        // Another list goes first, to show that a deletion does not by itself move the window: the
        // page of list 10 stays until list 10 is the one deleted.
        f.store->deleteList(listWithID(f, QStringLiteral("11")));
        QCOMPARE(w.model.paneKey(), QStringLiteral("scope:list-10"));
        f.store->deleteList(listWithID(f, QStringLiteral("10")));
        QCOMPARE(w.model.paneKey(), QStringLiteral("today"));
        // Falling back to Today is a change of page like any other, so it closes the inspector
        // too.
        QVERIFY(!w.model.inspecting());
    }

    void anUnknownListKeepsItsPageUntilTheSharedListsChange()
    {
        test::WindowFixture f;
        f.load();
        CountedWindow w(f);
        w.model.shown();
        f.router.setPending(Request::list(ListScope::list(QStringLiteral("999"))));
        // Deleting list 11 is no reason to drop the page, although list 999 is not in the store:
        // the deletion names a different list.
        f.store->deleteList(listWithID(f, QStringLiteral("11")));
        QCOMPARE(w.model.paneKey(), QStringLiteral("scope:list-999"));
        // Leaving a shared list makes the model check whether the shown list is still held. List
        // 999 is not, so the page gives way to Today even though list 20 is the one that was left.
        f.store->leave(listWithID(f, QStringLiteral("20")));
        QCOMPARE(w.model.paneKey(), QStringLiteral("today"));
    }

    void prompts_data()
    {
        // A plain int and not the enum, so that -1 can mean that the status is never passed to the
        // model.
        QTest::addColumn<int>("status"); // -1: not reported
        QTest::addColumn<bool>("askedReminders");
        QTest::addColumn<QByteArray>("scanReply"); // empty: not loaded
        QTest::addColumn<bool>("askedEmail");
        QTest::addColumn<QString>("prompt");
        const int notDetermined = int(MainWindowModel::NotificationStatus::notDetermined);
        const int authorized = int(MainWindowModel::NotificationStatus::authorized);
        const int denied = int(MainWindowModel::NotificationStatus::denied);
        const QByteArray canTurnOn = R"({"enabled":false,"available":true})";
        const QByteArray on = R"({"enabled":true,"available":true})";
        const QByteArray unavailable = R"({"enabled":false,"available":false})";
        const QByteArray needsMailbox = R"({"enabled":false,"available":false,"needsMailbox":true})";
        // Both prompts could be offered in this row, and the one for reminders wins. The rows
        // after it rule that one out by the asked flag or by the status, which lets the e-mail
        // prompt come next.
        QTest::newRow("never asked for notifications")
            << notDetermined << false << canTurnOn << false << "reminders";
        QTest::newRow("reminders asked before") << notDetermined << true << canTurnOn << false << "emailScan";
        QTest::newRow("notifications allowed") << authorized << false << canTurnOn << false << "emailScan";
        // Mail reading is on in this row, so no prompt is left to offer: a denied status must not
        // bring the reminders prompt back.
        QTest::newRow("notifications denied") << denied << false << on << false << "";
        QTest::newRow("status unknown") << -1 << false << canTurnOn << false << "emailScan";
        QTest::newRow("mail reading on") << authorized << false << on << false << "";
        QTest::newRow("mail reading unavailable") << authorized << false << unavailable << false << "";
        // The service says "not available", yet the prompt is offered because a mailbox is what is
        // lacking. Without `needsMailbox` the same answer offers nothing, as the row before last
        // shows.
        QTest::newRow("a mailbox is needed") << authorized << false << needsMailbox << false << "emailScan";
        QTest::newRow("e-mail asked before") << authorized << false << canTurnOn << true << "";
        QTest::newRow("state unknown") << authorized << false << QByteArray() << false << "";
    }
    void prompts()
    {
        QFETCH(int, status);
        QFETCH(bool, askedReminders);
        QFETCH(QByteArray, scanReply);
        QFETCH(bool, askedEmail);
        QFETCH(QString, prompt);
        test::WindowFixture f;
        // An empty reply skips the load and leaves the scan state unknown; no e-mail prompt may be
        // offered on a guess.
        if (!scanReply.isEmpty()) {
            f.service.on("GET", "/api/me/todo-engine", FakeReply::json(200, scanReply));
            test::syncAwait(f.scan.load());
        }
        // Both flags are written in either case, so no row relies on a default.
        f.settings.setAskedForReminders(askedReminders);
        f.settings.setAskedForEmailScan(askedEmail);
        CountedWindow w(f);
        if (status >= 0)
            w.model.setNotificationStatus(MainWindowModel::NotificationStatus(status));
        w.model.offerNextPrompt();
        QCOMPARE(w.model.promptKey(), prompt);
    }

    void promptsComeOneAtATime()
    {
        test::WindowFixture f;
        f.service.on("GET", "/api/me/todo-engine",
                     FakeReply::json(200, R"({"enabled":false,"available":true})"));
        test::syncAwait(f.scan.load());
        CountedWindow w(f);
        // The status stays `notDetermined` to the end of the test. Only the asked flags change, so
        // they alone decide which prompt is next.
        w.model.setNotificationStatus(MainWindowModel::NotificationStatus::notDetermined);
        w.model.offerNextPrompt();
        QCOMPARE(w.model.promptKey(), QStringLiteral("reminders"));
        // A prompt that shows is never replaced.
        f.settings.setAskedForReminders(true);
        // The reminders prompt would no longer be chosen now that its flag is set, but it is
        // showing, so offering again must leave it.
        w.model.offerNextPrompt();
        QCOMPARE(w.model.promptKey(), QStringLiteral("reminders"));
        // Closing it offers the next one.
        w.model.promptClosed();
        QCOMPARE(w.model.promptKey(), QStringLiteral("emailScan"));
        f.settings.setAskedForEmailScan(true);
        // With both flags set there is nothing left to offer, and closing the e-mail prompt leaves
        // the key empty.
        w.model.promptClosed();
        QVERIFY(w.model.promptKey().isEmpty());
    }

    void showingTheWindowOffersAPromptAfterItsRefresh()
    {
        test::WindowFixture f;
        f.service.on("GET", "/api/me/todo-engine",
                     FakeReply::json(200, R"({"enabled":false,"available":true})"));
        MainWindowModel model(f.services());
        int statusReads = 0;
        // Stands in for reading the system's permission. It reports no status to the model, so the
        // reminders prompt is out and the e-mail prompt is the one to expect.
        model.setNotificationStatusRefresher([&]() -> QCoro::Task<> {
            ++statusReads;
            co_return;
        });
        model.shown();
        // Nothing may be offered yet: the prompt depends on answers that the refresh has still to
        // fetch.
        QVERIFY(model.promptKey().isEmpty());
        QTRY_COMPARE(model.promptKey(), QStringLiteral("emailScan"));
        QCOMPARE(statusReads, 1);
        // The mail-reading state is read twice: in the refresh and once more before the prompt.
        QCOMPARE(f.count("GET", "/api/me/todo-engine"), 2);
    }

    // Each opening gets a fresh sheet, and a saved to-do closes the window's sheet on its own.
    void quickAddSheetFollowsTheWindow()
    {
        test::WindowFixture f;
        f.load();
        CountedWindow w(f);
        QVERIFY(!w.model.quickAddSheet());
        w.model.setQuickAdd(true);
        // A guarded pointer, because closing may delete the sheet. It then reads as null, so the
        // comparison below cannot fail merely because the second sheet was given the address of
        // the first.
        QPointer<AddTaskSheetModel> first = qobject_cast<AddTaskSheetModel*>(w.model.quickAddSheet());
        QVERIFY(first);
        w.model.setQuickAdd(false);
        w.model.setQuickAdd(true);
        auto* add = qobject_cast<AddTaskSheetModel*>(w.model.quickAddSheet());
        QVERIFY(add);
        QVERIFY(add != first.data());
        f.service.on("POST", "/api/tasks", FakeReply::json(200, R"({"id": 77, "title": "Buy milk"})"));
        add->setTitle(QStringLiteral("Buy milk"));
        add->save();
        // Saving goes through the service, so the sheet closes only after the reply has been
        // handled; nothing in the test closes it.
        QTRY_VERIFY(!w.model.quickAdd());
    }

    // Pages that are not scopes pass on an empty key. A smart list passes on its key but turns no
    // list chip on; only a real list, such as "list-10", does both.
    void quickAddPresetsTheShownScope_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("listChip");
        QTest::newRow("Today") << "today"
                               << "" << false;
        QTest::newRow("Upcoming") << "upcoming"
                                  << "" << false;
        QTest::newRow("Promises") << "promises"
                                  << "" << false;
        QTest::newRow("a list") << "scope:list-10"
                                << "list-10" << true;
        QTest::newRow("a smart list") << "scope:important"
                                      << "important" << false;
    }
    void quickAddPresetsTheShownScope()
    {
        QFETCH(QString, pane);
        QFETCH(QString, scope);
        QFETCH(bool, listChip);
        test::WindowFixture f;
        f.load();
        CountedWindow w(f);
        w.model.setPaneKey(pane);
        // The scope is read before the sheet opens: the sheet is made from the page that shows at
        // that moment.
        QCOMPARE(w.model.quickAddScopeKey(), scope);
        w.model.setQuickAdd(true);
        auto* add = qobject_cast<AddTaskSheetModel*>(w.model.quickAddSheet());
        QVERIFY(add);
        QCOMPARE(add->listChipOn(), listChip);
        QCOMPARE(add->when(), 0); // Today
    }

    void mailboxSwitch()
    {
        test::WindowFixture f;
        CountedWindow w(f);
        MailboxSwitchModel box;
        // Connected while no mailbox is known, so the switch starts hidden. After `load()` it has
        // to appear by itself, as the boxes are not set again.
        box.setBoxes(w.model.mailboxes());
        QVERIFY(!box.shown());
        f.load();
        QVERIFY(box.shown());
        QCOMPARE(box.entries().size(), 3);
        // Entries are chosen by position. Position 2 picks mailbox "902", while position 0 clears
        // the pick, so the first entry belongs to no single mailbox.
        box.choose(2);
        QCOMPARE(f.mailboxes.picked(), std::optional<QString>(QStringLiteral("902")));
        box.choose(0);
        QVERIFY(!f.mailboxes.picked());
    }
};

VELTO_TEST_MAIN(tst_MainWindowModel)
#include "tst_MainWindowModel.moc"

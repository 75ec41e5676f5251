// Quit while edits are still on their way to the service: it waits while the service holds a reply
// back, saying how many are unsaved, and goes on by itself once they are answered; the person may
// quit anyway or stay. Closing the window waits only where it ends the program.
#include "app/QuitGuard.h"
#include "app/Translation.h"

#include "core/api/APIClient.h"
#include "core/cache/DiskCache.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "support/FakeService.h"
#include "support/LetWorkEnd.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QtTest>

#include <chrono>
#include <memory>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

/// A store on the fake service with two to-dos, and a guard over it whose quit is counted.
struct Rig {
    FakeService service;
    APIClient client{service.baseUrl()};
    PickService pick{client};
    FakeClock clock{Clock::Duration{0}, QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    ReminderEngine engine{&clock};
    Mailboxes mailboxes;
    std::unique_ptr<TodoStore> store;
    std::unique_ptr<QuitGuard> guard;
    int quits = 0;
    bool closeEnds = true;

    /// Every change of a to-do is answered after `delay`.
    explicit Rig(std::chrono::milliseconds delay)
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        for (const char* name : {"tasks", "lists", "sharing", "mailboxes"})
            DiskCache::remove(QString::fromLatin1(name));
        service.on("GET", "/api/tasks",
                   FakeReply::json(200, R"({"tasks":[{"id":1,"title":"Call the bank"},{"id":2,"title":"Pay rent"}]})"));
        service.on("GET", "/api/tasks/lists", FakeReply::json(200, R"({"lists":[]})"));
        service.on("PATCH", "/api/tasks/1", FakeReply::json(200, R"({"id":1})").after(delay));
        service.on("PATCH", "/api/tasks/2", FakeReply::json(200, R"({"id":2})").after(delay));
        store = std::make_unique<TodoStore>(TodoStore::Services{&clock, &engine, &mailboxes});
        syncAwait(store->load());
        QuitGuard::Services services;
        services.quit = [this] { ++quits; };
        services.closeEnds = [this] { return closeEnds; };
        guard = std::make_unique<QuitGuard>(store.get(), services);
    }
    ~Rig()
    {
        guard.reset();
        endOpenRequests(client);
        letQueuedWorkRun();
        store.reset();
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
    }

    /// Stars the to-do `id`: one edit on its way.
    void edit(const char* id)
    {
        for (const TodoTask& t : store->tasks())
            if (t.id.value == QLatin1String(id))
                store->setImportant(t, true);
    }
    int patches() const
    {
        int n = 0;
        for (const RecordedRequest& r : service.requests())
            n += r.method == QLatin1String("PATCH");
        return n;
    }
};

} // namespace

class tst_QuitGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(Translation::install(QLocale(QStringLiteral("en_US")))); }

    void withNothingUnderWayQuitIsAtOnce()
    {
        Rig rig(0ms);
        rig.guard->requestQuit();
        QCOMPARE(rig.quits, 1);
        QVERIFY(!rig.guard->waiting());
    }

    // The service holds the replies back: the quit waits, saying how many changes are unsaved,
    // and goes on by itself once the last is answered.
    void aQuitWaitsForTheEditsUnderWay()
    {
        Rig rig(1500ms);
        QSignalSpy told(rig.guard.get(), &QuitGuard::changed);
        rig.edit("1");
        QCOMPARE(rig.guard->unsaved(), 1);
        rig.guard->requestQuit();
        QCOMPARE(rig.quits, 0);
        QVERIFY(rig.guard->waiting());
        QCOMPARE(rig.guard->message(), QStringLiteral("1 change is still being saved"));
        rig.edit("2");
        QCOMPARE(rig.guard->message(), QStringLiteral("2 changes are still being saved"));
        QVERIFY(told.count() >= 2);

        QTRY_COMPARE_WITH_TIMEOUT(rig.quits, 1, 10'000);
        QCOMPARE(rig.patches(), 2);
        QCOMPARE(rig.guard->unsaved(), 0);
        QVERIFY(!rig.guard->waiting());
        QVERIFY(!rig.guard->gaveUp());
        QTest::qWait(50);
        QCOMPARE(rig.quits, 1);
    }

    void quitAnywayGivesTheEditsUp()
    {
        Rig rig(30s);
        rig.edit("1");
        rig.guard->requestQuit();
        QCOMPARE(rig.quits, 0);
        rig.guard->quitAnyway();
        QCOMPARE(rig.quits, 1);
        QVERIFY(rig.guard->gaveUp());
        QVERIFY(!rig.guard->waiting());
    }

    // Staying takes the quit back: the answer that comes later ends nothing.
    void stayingTakesTheQuitBack()
    {
        Rig rig(300ms);
        rig.edit("1");
        rig.guard->requestQuit();
        QVERIFY(rig.guard->waiting());
        rig.guard->stay();
        QVERIFY(!rig.guard->waiting());
        QTRY_COMPARE_WITH_TIMEOUT(rig.guard->unsaved(), 0, 10'000);
        QTest::qWait(50);
        QCOMPARE(rig.quits, 0);
        QCOMPARE(rig.patches(), 1);
    }

    void closingTheWindowWaitsWhereItEndsTheProgram_data()
    {
        QTest::addColumn<bool>("closeEnds");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("mayClose");
        QTest::newRow("ends the program, an edit under way") << true << true << false;
        QTest::newRow("ends the program, nothing under way") << true << false << true;
        QTest::newRow("the program stays, an edit under way") << false << true << true;
    }
    void closingTheWindowWaitsWhereItEndsTheProgram()
    {
        QFETCH(bool, closeEnds);
        QFETCH(bool, editing);
        QFETCH(bool, mayClose);
        Rig rig(300ms);
        rig.closeEnds = closeEnds;
        if (editing)
            rig.edit("1");
        QCOMPARE(rig.guard->mayClose(), mayClose);
        QCOMPARE(rig.guard->waiting(), !mayClose);
        QCOMPARE(rig.quits, 0);
        // A close it held back is a quit that goes on by itself.
        QTRY_COMPARE_WITH_TIMEOUT(rig.guard->unsaved(), 0, 10'000);
        QTRY_COMPARE(rig.quits, mayClose ? 0 : 1);
    }
};

VELTO_TEST_MAIN(tst_QuitGuard)
#include "tst_QuitGuard.moc"

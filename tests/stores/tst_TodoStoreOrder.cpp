// Saving a manual order: local numbering, what goes to the cache, the reminders and the service,
// and the reload when the service refuses.

#include "core/demo/Demo.h"
#include "support/TestEnv.h"

#include "StoreOpsHarness.h"

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

// The old positions start at 5, so the numbers 1 to 3 that a saved section hands out cannot be
// mistaken for what was there before. The id x9 can be numbered locally but has no integer form
// for the request.
const char* orderAccountTasks = R"({"tasks": [
    {"id": 1, "title": "One", "position": 5},
    {"id": 2, "title": "Two", "position": 6},
    {"id": 3, "title": "Three", "position": 7},
    {"id": "x9", "title": "Odd id", "position": 8},
    {"id": 4, "title": "Elsewhere", "position": 9}
]})";

const char* orderAccountLists = R"({"lists": [], "me": 0, "features": ["reorder"]})";

// Carries nothing but the id, so a saved order can depend only on ids and their sequence; titles
// and positions must come from the records the store holds.
TodoTask withID(const char* id)
{
    TodoTask t;
    t.id = FlexibleID(QString::fromLatin1(id));
    return t;
}

std::vector<TodoTask> section(std::initializer_list<const char*> ids)
{
    std::vector<TodoTask> out;
    for (const char* id : ids)
        out.push_back(withID(id));
    return out;
}

} // namespace

class tst_TodoStoreOrder : public QObject {
    Q_OBJECT

    static std::optional<std::int64_t> positionOf(StoreRig& rig, const char* id)
    {
        // No value means either that the store lacks the to-do or that it has no position.
        const auto task = rig.task(QString::fromLatin1(id));
        return task ? task->position : std::nullopt;
    }

private Q_SLOTS:
    void savingAnOrder_data()
    {
        QTest::addColumn<QStringList>("ordered");
        QTest::addColumn<QList<qint64>>("positions"); // of 1, 2, 3, x9, 4 afterwards
        QTest::addColumn<QString>("sent");
        // Numbers follow the place in the section: 3 gets 1, 1 gets 2 and 2 gets 3. The expected
        // list is read in the order 1, 2, 3, x9, 4, hence 2, 3, 1 and the untouched 8 and 9.
        QTest::newRow("third dragged to the top")
            << QStringList{"3", "1", "2"} << QList<qint64>{2, 3, 1, 8, 9} << R"({"ids": [3, 1, 2]})";
        // Id 99 takes number 2, so to-do 2 gets 3. It is also sent, since the service may know it.
        QTest::newRow("a to-do the store does not hold uses up its number")
            << QStringList{"1", "99", "2"} << QList<qint64>{1, 3, 7, 8, 9} << R"({"ids": [1, 99, 2]})";
        QTest::newRow("an id that is no number is numbered but not sent")
            << QStringList{"x9", "1"} << QList<qint64>{2, 6, 7, 1, 9} << R"({"ids": [1]})";
        // An empty section changes no position but still sends its request, with an empty array.
        QTest::newRow("nothing") << QStringList{} << QList<qint64>{5, 6, 7, 8, 9} << R"({"ids": []})";
    }
    void savingAnOrder()
    {
        QFETCH(QStringList, ordered);
        QFETCH(QList<qint64>, positions);
        QFETCH(QString, sent);
        FakeBackend backend;
        backend.serveAccount(json(orderAccountTasks), json(orderAccountLists));
        backend.accept("POST", "/api/tasks/reorder");
        StoreRig rig;
        rig.load();
        // The load has just written this file. Removing it means that whatever is read back below
        // was written by saveOrder().
        DiskCache::remove("tasks");
        const int replansBefore = rig.engine.replanCount();

        std::vector<TodoTask> tasks;
        for (const QString& id : std::as_const(ordered))
            tasks.push_back(withID(id.toLatin1().constData()));
        rig->saveOrder(tasks);

        QList<qint64> actual;
        for (const char* id : {"1", "2", "3", "x9", "4"})
            actual << positionOf(rig, id).value_or(-1);
        // To-dos outside the section keep their old number.
        QCOMPARE(actual, positions);
        // The cache, the reminders and the snapshot follow at once, also for an empty section.
        const auto cached = DiskCache::read<std::vector<TodoTask>>("tasks");
        QVERIFY(cached);
        QCOMPARE(*cached, rig->tasks());
        QCOMPARE(rig.engine.tasks(), rig->tasks());
        // The engine waits for its delay on the fake clock before planning again, so time has to
        // be moved on by hand.
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_VERIFY(rig.engine.replanCount() > replansBefore);

        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().rawPath, QStringLiteral("/api/tasks/reorder"));
        QCOMPARE(bodyOf(backend.writes().first()), json(sent.toUtf8().constData()));
        FakeBackend::settle();
        QCOMPARE(backend.loads(), 1); // an accepted order is not reloaded
    }

    void aRefusedOrderKeepsTheDraggedOrderUntilTheReload()
    {
        FakeBackend backend;
        backend.serveAccount(json(orderAccountTasks), json(orderAccountLists));
        // The 200 ms leave room to look at the positions while the refusal is still on its way.
        // To-do 3 shows 1 until the second load restores 7.
        backend.service.on("POST", "/api/tasks/reorder", FakeReply::json(503, "{}").after(200ms));
        StoreRig rig;
        rig.load();
        rig->saveOrder(section({"3", "1", "2"}));
        QCOMPARE(positionOf(rig, "3"), std::optional<std::int64_t>(1));
        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(positionOf(rig, "3"), std::optional<std::int64_t>(1)); // still shown while it waits
        QTRY_COMPARE(backend.loads(), 2);
        QTRY_COMPARE(positionOf(rig, "3"), std::optional<std::int64_t>(7));
    }

    void quickSavesReachTheServiceInTheOrderMade()
    {
        FakeBackend backend;
        backend.serveAccount(json(orderAccountTasks), json(orderAccountLists));
        backend.service.on("POST", "/api/tasks/reorder", FakeReply::json(200, "{}").after(300ms));
        StoreRig rig;
        rig.load();
        rig->saveOrder(section({"3", "1", "2"}));
        rig->saveOrder(section({"2", "3", "1"}));
        // The store's own to-dos as the section: each keeps its place, numbered 1 to 5.
        rig->saveOrder(rig->tasks());
        // To-do 4 is the last of the store's five, so it gets 5. That also shows that earlier
        // saves renumbered the records without reordering the store's own vector.
        QCOMPARE(positionOf(rig, "4"), std::optional<std::int64_t>(5));
        QTRY_COMPARE(backend.writes().size(), 1);
        QTest::qWait(100);
        QCOMPARE(backend.writes().size(), 1);
        QTRY_COMPARE(backend.writes().size(), 2);
        QCOMPARE(bodyOf(backend.writes().last()), json(R"({"ids": [2, 3, 1]})"));
        QTRY_COMPARE(backend.writes().size(), 3);
        // To-do x9 uses up number 4 but is left out of the request, so only four ids are sent for
        // five to-dos.
        QCOMPARE(bodyOf(backend.writes().last()), json(R"({"ids": [1, 2, 3, 4]})"));
    }

    void theSampleAccountKeepsTheSavedOrder()
    {
        setDemoMode(true);
        StoreRig rig;
        rig.load();
        std::vector<TodoTask> open = rig->tasks();
        QVERIFY(open.size() >= 3);
        // Putting the third to-do first changes the number of all three places, so a save that did
        // nothing would be noticed.
        std::vector<TodoTask> ordered{open[2], open[0], open[1]};
        rig->saveOrder(ordered);
        // Looks into the sample account's own state, not the store's copy, which shows the new
        // order before it is saved.
        const auto saved = [&](const TodoTask& t) {
            return Demo::withState([&](DemoState& s) {
                for (const TodoTask& d : s.tasks)
                    if (d.id == t.id)
                        return d.position;
                return std::optional<std::int64_t>();
            });
        };
        // Saving ends a little later, hence the waiting check. The three numbers are written
        // together, so the other two can be compared directly.
        QTRY_COMPARE(saved(ordered[0]), std::optional<std::int64_t>(1));
        QCOMPARE(saved(ordered[1]), std::optional<std::int64_t>(2));
        QCOMPARE(saved(ordered[2]), std::optional<std::int64_t>(3));
        rig.load();
        QCOMPARE(rig.task(ordered[0].id.value)->position, std::optional<std::int64_t>(1));
        setDemoMode(false);
    }
};

VELTO_TEST_MAIN(tst_TodoStoreOrder)
#include "tst_TodoStoreOrder.moc"

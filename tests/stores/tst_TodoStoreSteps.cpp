// The store's steps: reading, adding, the optimistic step edit with its partial re-read on
// failure, deleting, and turning a step into a to-do.

#include "core/dates/ServerDate.h"
#include "core/demo/Demo.h"
#include "support/TestEnv.h"

#include "StoreOpsHarness.h"

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

// To-do 5 carries two steps; to-do 6 carries none, so its steps are never known.
const char* stepAccountTasks = R"({"tasks": [
    {"id": 5, "title": "Trip", "steps": [
        {"id": 51, "title": "Call", "position": 1},
        {"id": 52, "title": "Write", "completed_at": "2024-05-01T10:00:00.000Z", "position": 2}
    ]},
    {"id": 6, "title": "Plain"}
]})";

// No lists at all: these tests need only the to-dos, but the account is served as a pair of
// replies, one for the to-dos and one for the lists.
const char* stepAccountLists = R"({"lists": [], "me": 0})";

// Differs from the carried steps in each way a test can see: 51 has another title, 52 is gone and
// 53 is new. The titles alone therefore tell whether the store holds what the to-do carried or
// what this request answered.
const char* serviceSteps = R"({"steps": [
    {"id": 51, "title": "Call the service", "position": 1},
    {"id": 53, "title": "New on the service", "position": 3}
]})";

// Which store call a row of stepEdits makes. For rename the row's title is passed and done is
// ignored; for tick it is the other way round.
enum class StepEdit { rename, tick };

// Keeps the order the steps are held in, so a comparison of titles checks the order as well.
QStringList stepTitles(const std::vector<TaskStep>& steps)
{
    QStringList out;
    for (const TaskStep& s : steps)
        out << s.title;
    return out;
}

} // namespace

// Lets the enum travel in a QVariant, which is how a data column reaches QFETCH. The macro
// specialises a Qt template, so it stands at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(StepEdit)

class tst_TodoStoreSteps : public QObject {
    Q_OBJECT

    static std::vector<TaskStep> stepsOf(StoreRig& rig, const QString& taskID)
    {
        // Looked up with find, so a to-do without an entry yields an empty vector. Never read and
        // read but empty look the same here; a test that must tell them apart asks
        // steps().contains. The result is a copy and does not change under a later edit.
        const auto it = rig->steps().find(taskID);
        return it == rig->steps().end() ? std::vector<TaskStep>{} : it->second;
    }

private Q_SLOTS:
    void readingTheStepsOfAToDo()
    {
        FakeBackend backend;
        backend.serveAccount(json(stepAccountTasks), json(stepAccountLists));
        StoreRig rig;
        rig.load();
        QCOMPARE(stepTitles(stepsOf(rig, "5")), QStringList({"Call", "Write"})); // carried by the to-do

        // Registered only now, so the titles compared above cannot have come from this request.
        backend.on("GET", "/api/tasks/5/steps", 200, json(serviceSteps));
        const auto read = syncAwait(rig->loadSteps(*rig.task("5")));
        QCOMPARE(stepTitles(read), QStringList({"Call the service", "New on the service"}));
        QCOMPARE(stepsOf(rig, "5"), read);

        // When the service cannot be reached the steps already held are kept and answered.
        backend.refuse("GET", "/api/tasks/5/steps");
        QCOMPARE(syncAwait(rig->loadSteps(*rig.task("5"))), read);
        QCOMPARE(stepsOf(rig, "5"), read);
        // No reply was registered for the steps of to-do 6, and none are held to fall back on. The
        // answer is empty, and no entry may appear either, or a failed read would look like a
        // to-do known to have no steps.
        QCOMPARE(syncAwait(rig->loadSteps(*rig.task("6"))), std::vector<TaskStep>{});
        QVERIFY(!rig->steps().contains("6"));
    }

    void addingAStep()
    {
        FakeBackend backend;
        backend.serveAccount(json(stepAccountTasks), json(stepAccountLists));
        StoreRig rig;
        rig.load();

        syncAwait(rig->addStep(*rig.task("5"), " \n\t"));
        QCOMPARE(backend.writes().size(), 0);

        backend.on("POST", "/api/tasks/5/steps", 200, json(R"({"id": 54, "title": "Pack"})"));
        syncAwait(rig->addStep(*rig.task("5"), "  Pack \n"));
        // The body is trimmed and holds the title alone. The reply already says "Pack", so only
        // the recorded request can show that the trimming happened before sending.
        QCOMPARE(bodyOf(backend.writes().last()), json(R"({"title": "Pack"})"));
        QCOMPARE(stepTitles(stepsOf(rig, "5")), QStringList({"Call", "Write", "Pack"}));

        // A to-do whose steps were not known gets an entry.
        backend.on("POST", "/api/tasks/6/steps", 200, json(R"({"id": 61, "title": "First"})"));
        syncAwait(rig->addStep(*rig.task("6"), "First"));
        QCOMPARE(stepTitles(stepsOf(rig, "6")), QStringList({"First"}));

        // A refusal leaves no trace.
        backend.refuse("POST", "/api/tasks/5/steps");
        syncAwait(rig->addStep(*rig.task("5"), "Refused"));
        QCOMPARE(stepTitles(stepsOf(rig, "5")), QStringList({"Call", "Write", "Pack"}));
    }

    void stepEdits_data()
    {
        QTest::addColumn<QString>("taskID");
        QTest::addColumn<QString>("stepID");
        QTest::addColumn<StepEdit>("edit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("sent"); // empty: nothing is sent
        QTest::newRow("rename trims") << "5"
                                      << "51" << StepEdit::rename << " Call Ana \n"
                                      << false << R"({"title": "Call Ana"})";
        // Trimmed, this is "Call", the title step 51 already has, so there is nothing to change or
        // send.
        QTest::newRow("rename to the same title with spaces")
            << "5"
            << "51" << StepEdit::rename << "  Call  " << false << "";
        QTest::newRow("rename to spaces") << "5"
                                          << "51" << StepEdit::rename << "   " << false << "";
        QTest::newRow("tick") << "5"
                              << "51" << StepEdit::tick << "" << true << R"({"completed": true})";
        // Step 52 is the one served as completed, so unticking it is a real change.
        QTest::newRow("untick") << "5"
                                << "52" << StepEdit::tick << "" << false << R"({"completed": false})";
        // Step 51 exists, but under to-do 5. The lookup has to go by to-do first, and to-do 6 has
        // no entry.
        QTest::newRow("steps never read: rename") << "6"
                                                  << "51" << StepEdit::rename << "New" << false << "";
        QTest::newRow("steps never read: tick") << "6"
                                                << "51" << StepEdit::tick << "" << true << "";
        QTest::newRow("unknown step") << "5"
                                      << "99" << StepEdit::tick << "" << true << "";
    }
    void stepEdits()
    {
        QFETCH(QString, taskID);
        QFETCH(QString, stepID);
        QFETCH(StepEdit, edit);
        QFETCH(QString, title);
        QFETCH(bool, done);
        QFETCH(QString, sent);

        FakeBackend backend;
        backend.serveAccount(json(stepAccountTasks), json(stepAccountLists));
        backend.accept("PATCH", QStringLiteral("/api/tasks/%1/steps/%2").arg(taskID, stepID));
        StoreRig rig;
        rig.load();
        const TodoTask task = *rig.task(taskID);
        // Built by hand, not taken from the store: for step 52 both the title and the missing
        // completion differ from the held record. The untick row must still send, so a store that
        // judged by this copy, which already looks open, would fail.
        TaskStep step{FlexibleID(stepID), QStringLiteral("Call"), std::nullopt, std::nullopt};
        const auto before = rig->steps();

        if (edit == StepEdit::rename)
            rig->renameStep(step, task, title);
        else
            rig->setStepDone(step, task, done);

        // The rows that change nothing: the store is compared at once, then queued work gets its
        // chance to run, so that a request sent late would still be counted.
        if (sent.isEmpty()) {
            QCOMPARE(rig->steps(), before);
            FakeBackend::settle();
            QCOMPARE(backend.writes().size(), 0);
            return;
        }
        // Read before the event loop has run, so the new value can only come from the optimistic
        // edit, not from a reply.
        const auto steps = stepsOf(rig, taskID);
        const auto changed =
            std::find_if(steps.begin(), steps.end(), [&](const TaskStep& s) { return s.id.value == stepID; });
        QVERIFY(changed != steps.end());
        if (edit == StepEdit::rename) {
            QCOMPARE(changed->title, title.trimmed());
        } else if (done) {
            // The rig's clock moves only when a test advances it, so the time of completion can be
            // compared exactly.
            QCOMPARE(changed->completed_at,
                     std::optional<QString>(isoFractional(rig.clock.currentDateTime())));
        } else {
            QCOMPARE(changed->completed_at, std::nullopt);
        }
        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().method, QStringLiteral("PATCH"));
        QCOMPARE(bodyOf(backend.writes().first()), json(sent.toUtf8().constData()));
        FakeBackend::settle();
        QCOMPARE(backend.count("GET", QStringLiteral("/api/tasks/%1/steps").arg(taskID)), 0);
    }

    void aRefreshTakesTheStepsTheToDosCarry_data()
    {
        QTest::addColumn<QString>("between"); // what happens between the two loads
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("announced"); // stepsChanged during the second load
        QTest::newRow("nothing: the same records") << "" << QStringList{"Call", "Write"} << false;
        QTest::newRow("the steps read from the service are replaced by those carried")
            << "read" << QStringList{"Call", "Write"} << true;
        QTest::newRow("a step renamed here is replaced by the one carried")
            << "rename" << QStringList{"Call", "Write"} << true;
        QTest::newRow("the to-do carries other steps now") << "service" << QStringList{"Call them"} << true;
    }
    void aRefreshTakesTheStepsTheToDosCarry()
    {
        QFETCH(QString, between);
        QFETCH(QStringList, after);
        QFETCH(bool, announced);

        FakeBackend backend;
        backend.serveAccount(json(stepAccountTasks), json(stepAccountLists));
        backend.on("GET", "/api/tasks/5/steps", 200, json(serviceSteps));
        backend.accept("PATCH", "/api/tasks/5/steps/51");
        StoreRig rig;
        rig.load();
        // The same records are loaded twice before anything else happens, so the load watched
        // below meets a store that has already been through one refresh.
        rig.load();
        if (between == QLatin1String("read")) {
            syncAwait(rig->loadSteps(*rig.task("5")));
        } else if (between == QLatin1String("rename")) {
            rig->renameStep(TaskStep{FlexibleID(QStringLiteral("51")), QStringLiteral("Call"), std::nullopt, std::nullopt},
                            *rig.task("5"), QStringLiteral("Renamed"));
            FakeBackend::settle();
        } else if (between == QLatin1String("service")) {
            backend.serveAccount(json(R"({"tasks": [
                {"id": 5, "title": "Trip", "steps": [{"id": 51, "title": "Call them", "position": 1}]},
                {"id": 6, "title": "Plain"}]})"),
                                 json(stepAccountLists));
        }
        // The last load must have something to correct, or the row would pass without proving
        // anything. Only the row where nothing happens in between may start with the expected
        // titles.
        QVERIFY(stepTitles(stepsOf(rig, "5")) != after || between.isEmpty());

        // Created after the change in between, whose own signal must not count as the load's.
        QSignalSpy stepsChanged(rig.store.get(), &TodoStore::stepsChanged);
        rig.load();
        QCOMPARE(stepTitles(stepsOf(rig, "5")), after);
        QCOMPARE(!stepsChanged.isEmpty(), announced);
    }

    void aRefusedTickReadsOnlyThatToDosStepsAgain()
    {
        FakeBackend backend;
        backend.serveAccount(json(stepAccountTasks), json(stepAccountLists));
        backend.refuse("PATCH", "/api/tasks/5/steps/51");
        backend.on("GET", "/api/tasks/5/steps", 200, json(serviceSteps));
        StoreRig rig;
        rig.load();
        // Handed the store's own elements, as a view would.
        QCOMPARE(rig->tasks().front().id, FlexibleID("5"));
        // Both arguments are elements of containers the store itself changes: the tick edits the
        // step, and the re-read replaces the whole vector it sits in. Nothing after the call may
        // still depend on them.
        rig->setStepDone(rig->steps().at("5").front(), rig->tasks().front(), true);
        QVERIFY(stepsOf(rig, "5").front().completed_at);

        QTRY_COMPARE(backend.count("GET", "/api/tasks/5/steps"), 1);
        QTRY_COMPARE(stepTitles(stepsOf(rig, "5")), QStringList({"Call the service", "New on the service"}));
        QCOMPARE(stepsOf(rig, "5").front().completed_at, std::nullopt); // the service's state
        FakeBackend::settle();
        QCOMPARE(backend.loads(), 1); // nothing else is reloaded
    }

    void quickTicksOfOneStepReachTheServiceInOrder()
    {
        FakeBackend backend;
        backend.serveAccount(json(stepAccountTasks), json(stepAccountLists));
        // A slow service: without the request line the later ticks would overtake the first.
        backend.service.on("PATCH", "/api/tasks/5/steps/51", FakeReply::json(200, "{}").after(400ms));
        StoreRig rig;
        rig.load();
        const TodoTask task = *rig.task("5");
        // Taken before the first tick and so open in all three calls. The second call asks for an
        // open step with a copy that already looks open, and must be sent all the same.
        const TaskStep step = stepsOf(rig, "5").front();
        rig->setStepDone(step, task, true);
        rig->setStepDone(step, task, false);
        rig->setStepDone(step, task, true);
        QVERIFY(stepsOf(rig, "5").front().completed_at);
        // One at a time: the next request goes only once the one before it was answered.
        QTRY_COMPARE(backend.writes().size(), 1);
        // 150 ms is well within the 400 ms the first answer takes, so a second request seen here
        // would have overtaken it. The third can leave only after two answers, at about 800 ms.
        QTest::qWait(150);
        QCOMPARE(backend.writes().size(), 1);
        QTRY_COMPARE(backend.writes().size(), 3);
        QList<Json> bodies;
        for (const RecordedRequest& r : backend.writes())
            bodies << bodyOf(r);
        QCOMPARE(bodies, QList<Json>({json(R"({"completed": true})"), json(R"({"completed": false})"),
                                      json(R"({"completed": true})")}));
    }

    void deletingAStep_data()
    {
        QTest::addColumn<QString>("taskID");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("held steps, accepted") << "5" << true;
        QTest::newRow("steps never read: still sent") << "6" << true;
        QTest::newRow("refused: the steps are read again") << "5" << false;
    }
    void deletingAStep()
    {
        QFETCH(QString, taskID);
        QFETCH(bool, accepted);
        FakeBackend backend;
        backend.serveAccount(json(stepAccountTasks), json(stepAccountLists));
        const QString path = QStringLiteral("/api/tasks/%1/steps/51").arg(taskID);
        // The refused row registers nothing for the DELETE, and the store has to treat what it
        // then gets as a failure.
        if (accepted)
            backend.accept("DELETE", path);
        // Served in the accepted rows too, where the count below shows that nobody asked for it.
        backend.on("GET", QStringLiteral("/api/tasks/%1/steps").arg(taskID), 200, json(serviceSteps));
        StoreRig rig;
        rig.load();
        const TaskStep step{FlexibleID("51"), QStringLiteral("Call"), std::nullopt, std::nullopt};
        rig->deleteStep(step, *rig.task(taskID));
        if (taskID == "5")
            QCOMPARE(stepTitles(stepsOf(rig, "5")), QStringList({"Write"}));
        else
            QVERIFY(!rig->steps().contains(taskID));
        QTRY_COMPARE(backend.count("DELETE", path), 1);
        if (accepted) {
            FakeBackend::settle();
            QCOMPARE(backend.count("GET", QStringLiteral("/api/tasks/%1/steps").arg(taskID)), 0);
        } else {
            QTRY_COMPARE(stepTitles(stepsOf(rig, "5")),
                         QStringList({"Call the service", "New on the service"}));
        }
        QCOMPARE(backend.loads(), 1);
    }

    void promotingAStepMakesAToDoInTheSameList()
    {
        // Set before the rig is built: this test works on the demo state and has no FakeBackend.
        setDemoMode(true);
        StoreRig rig;
        rig.load();
        const auto list = syncAwait(rig->createList("Trip", std::nullopt, std::nullopt));
        QVERIFY(list);
        TodoAPI::Draft draft;
        draft.title = QStringLiteral("Plan the trip");
        draft.listID = list->id.value;
        const auto task = syncAwait(rig->add(draft));
        QVERIFY(task);
        syncAwait(rig->addStep(*task, "Book the ferry"));
        syncAwait(rig->addStep(*task, "Rent bikes"));
        // Steps are appended, so the first one added is at the front.
        const TaskStep ferry = stepsOf(rig, task->id.value).front();

        syncAwait(rig->promoteStep(ferry, *task));
        const auto page = rig->open(ListScope::list(list->id.value));
        QVERIFY(StoreRig::titles(page).contains("Book the ferry"));
        QCOMPARE(stepTitles(stepsOf(rig, task->id.value)), QStringList({"Rent bikes"}));
        // The demo's own record may follow later than the store's, hence the waiting comparison.
        // It shows that the step was deleted there too, not only hidden in the store.
        QTRY_COMPARE(stepTitles(Demo::withState([&](DemoState& s) { return s.stepsOf(task->id.value); })),
                     QStringList({"Rent bikes"}));

        // When the to-do cannot be created, the step stays.
        UserDefaults::standard().set(QStringLiteral("velto_demo_fail_saves"), true);
        // With the ferry gone, the bikes are now at the front.
        const TaskStep bikes = stepsOf(rig, task->id.value).front();
        syncAwait(rig->promoteStep(bikes, *task));
        // Switched off before the checks, since a failed check returns at once and would leave
        // saves failing for whatever runs next.
        UserDefaults::standard().set(QStringLiteral("velto_demo_fail_saves"), false);
        QCOMPARE(stepTitles(stepsOf(rig, task->id.value)), QStringList({"Rent bikes"}));
        QVERIFY(!StoreRig::titles(rig->open(ListScope::list(list->id.value))).contains("Rent bikes"));
        setDemoMode(false);
    }
};

// The Q_OBJECT class is defined in this source file, so the code moc generates for it has to be
// included after the class.
VELTO_TEST_MAIN(tst_TodoStoreSteps)
#include "tst_TodoStoreSteps.moc"

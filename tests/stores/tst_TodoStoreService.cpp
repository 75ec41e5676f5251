// ctest-labels: net
#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "core/dates/ServerDate.h"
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

#include <QFile>
#include <QtTest>

#include <memory>

using namespace velto;
using namespace std::chrono_literals;
using test::FakeReply;

namespace {

const QString tasksPath = QStringLiteral("/api/tasks");
const QString listsPath = QStringLiteral("/api/tasks/lists");
const QString accountsPath = QStringLiteral("/api/accounts");
const QString categoriesPath = QStringLiteral("/api/tasks/categories");

// Each to-do has a part to play. To-do 1 has a step and none of the optional fields, 2 belongs to
// person 7 and is assigned to person 5, and 3 has the today, repeat and deadline fields that edits
// can clear.
const QByteArray openTasksJson = R"({"tasks":[
    {"id":1,"title":"Call the bank","steps":[{"id":"s1","title":"Find the number"}]},
    {"id":2,"title":"Review","assigned_to":5,"assigned_by":7,"owner_id":7,"list_id":20},
    {"id":3,"title":"Water plants","list_id":10,"in_my_day":true,"my_day_added_at":"2024-03-01T08:00:00.000Z",
     "repeat":"daily","due_at":"2024-03-06T10:00:00.000Z","deadline_inferred":true}]})";
// The person is 5, the one to-do 2 is assigned to. List 20 belongs to person 7, which decides
// whether a new to-do in it gets a mailbox.
const QByteArray listsJson = R"({"lists":[{"id":10,"name":"Home"}],
    "shared_lists":[{"id":20,"name":"Team","owner_id":7}],
    "people":[{"id":7,"name":"Ann","connected":true}],"me":5,"features":["categories","reorder"]})";

// Returns the cache file as it is on disk, so that tests can compare exact bytes. A file that
// cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& cache)
{
    // The store writes its caches on the cache's own thread: look once they have landed.
    DiskCache::waitForWrites();
    QFile file(*DiskCache::url(cache));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A reply of `count` open to-dos, each with a step.
QByteArray manyTasksReply(int count)
{
    QByteArray reply = "{\"tasks\":[";
    // Ids run from 1 to count, so a caller can find the last to-do under the id count itself.
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        reply += QByteArray(i > 1 ? "," : "") + "{\"id\":" + n + ",\"title\":\"To-do number " + n +
                 " with a title long enough\",\"notes\":\"Some notes\",\"list_id\":10,"
                 "\"steps\":[{\"id\":\"s" +
                 n + "\",\"title\":\"First step\"}]}";
    }
    return reply + "]}";
}

// Stands for a to-do the store has never seen: only the id is set.
TodoTask taskWithID(const QString& id)
{
    TodoTask t;
    t.id = FlexibleID(id);
    return t;
}

/// One store talking to a fake service, with its own clock, reminder engine and mailbox list.
struct Fixture {
    // The order of the members matters. The client needs the address of the running service, and
    // the store is given pointers to the clock, the engine and the mailboxes, so it comes last and
    // goes first.
    test::FakeService service;
    APIClient client{service.baseUrl()};
    test::PickService pick{client};
    // Time stands still at 09:30 UTC on 5 March 2024 until a test advances it. The timestamps
    // expected in edits_data() are this moment.
    FakeClock clock{Clock::Duration{0}, QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    ReminderEngine engine{&clock};
    Mailboxes mailboxes;
    std::unique_ptr<TodoStore> store;

    Fixture()
    {
        service.on("GET", tasksPath, FakeReply::json(200, openTasksJson));
        service.on("GET", listsPath, FakeReply::json(200, listsJson));
        service.on("GET", accountsPath,
                   FakeReply::json(200, R"({"accounts":[{"id":901,"email":"me@example.com"}]})"));
        service.on("GET", categoriesPath,
                   FakeReply::json(200, R"({"categories":[{"id":"c1","name":"Work"}]})"));
        service.on("PATCH", tasksPath + "/1", FakeReply::json(200, R"({"id":1})"));
        service.on("PATCH", tasksPath + "/2", FakeReply::json(200, R"({"id":2})"));
        service.on("PATCH", tasksPath + "/3", FakeReply::json(200, R"({"id":3})"));
        // A store reads the caches while it is being built, so a test that wants certain cache
        // contents must write them before it creates the Fixture.
        store = std::make_unique<TodoStore>(TodoStore::Services{&clock, &engine, &mailboxes});
    }
    ~Fixture()
    {
        // The last edits run while the store lives; replies still under way end before the client.
        test::letQueuedWorkRun();
        store.reset();
        test::endOpenRequests(client);
    }

    /// Requests with this method and path, in the order they arrived.
    QList<test::RecordedRequest> requests(const QString& method, const QString& path) const
    {
        QList<test::RecordedRequest> out;
        // The path is compared without the query, which the service records separately. A request
        // for open to-dos and one for completed ones therefore count under the same path.
        for (const auto& r : service.requests()) {
            if (r.method == method && r.rawPath == path)
                out << r;
        }
        return out;
    }
    int count(const QString& method, const QString& path) const { return int(requests(method, path).size()); }
    QList<Json> bodies(const QString& method, const QString& path) const
    {
        QList<Json> out;
        for (const auto& r : requests(method, path))
            out << parseJson(r.body);
        return out;
    }
    /// The open to-do with this id, or none.
    std::optional<TodoTask> open(const QString& id) const
    {
        // Returns a copy, which does not follow later edits; call it again after each one. When
        // two records share an id, the first is returned.
        for (const auto& t : store->tasks()) {
            if (t.id.value == id)
                return t;
        }
        return std::nullopt;
    }
    // Runs the event loop until the load has finished, so its results can be checked on the next
    // line.
    void load() { test::syncAwait(store->load()); }
};

} // namespace

// Runs a real store against a fake HTTP service and looks at it from four sides: what the store
// shows, what its cache files hold, what the reminder engine was given and which requests arrived.
// Most tests load the account, change the service's answer if needed, make an edit, check the
// local result at once and then wait for the request.
class tst_TodoStoreService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before every test function and every data row. Settings and cache files
    // outlive a Fixture, so without this a store would start with the to-dos of the test before.
    void init()
    {
        auto& defaults = UserDefaults::standard();
        defaults.set(QStringLiteral("velto_demo_mode"), false);
        defaults.remove(QStringLiteral("assigned_seen_ids"));
        defaults.remove(QStringLiteral("mailbox_picked"));
        defaults.remove(QStringLiteral("add_on_top"));
        for (const char* name : {"tasks", "lists", "sharing", "mailboxes"})
            DiskCache::remove(QString::fromLatin1(name));
    }

    // ---- load cycle ----

    void loadPublishesEverythingAndRewritesTheCaches()
    {
        Fixture f;
        // With the cache files gone, a new store has nothing to restore and must not claim to be
        // loaded.
        QVERIFY(!f.store->loaded());
        QSignalSpy tasksSpy(f.store.get(), &TodoStore::tasksChanged);
        f.load();

        QCOMPARE(f.store->tasks().size(), 3u);
        // All three to-dos are announced in one go, not one signal per record.
        QCOMPARE(tasksSpy.count(), 1);
        QVERIFY(f.store->loaded());
        QCOMPARE(f.store->lists().size(), 1u);
        QCOMPARE(f.store->sharedLists().front().name, QStringLiteral("Team"));
        QCOMPARE(f.store->people().front().name, QStringLiteral("Ann"));
        QCOMPARE(f.store->me(), std::optional<QString>(QStringLiteral("5")));
        QCOMPARE(f.store->features(), (QSet<QString>{"categories", "reorder"}));
        QCOMPARE(f.store->categories().size(), 1u);
        QCOMPARE(f.store->steps().at(QStringLiteral("1")).front().title, QStringLiteral("Find the number"));
        // A to-do without steps has no entry in the map at all, so callers cannot use at() without
        // checking first.
        QCOMPARE(f.store->steps().count(QStringLiteral("2")), 0u);
        QCOMPARE(f.mailboxes.all().size(), 1u);
        // Completed to-dos are fetched on demand only: one GET of the to-dos, the open ones.
        QCOMPARE(f.count("GET", tasksPath), 1);
        QVERIFY(f.requests("GET", tasksPath).front().query.contains("include_suggested=1"));

        // The caches hold what was published.
        QCOMPARE(DiskCache::read<std::vector<TodoTask>>("tasks"), std::optional(f.store->tasks()));
        QCOMPARE(DiskCache::read<std::vector<TaskList>>("lists"), std::optional(f.store->lists()));
        const auto sharing = DiskCache::read<TodoStore::Sharing>("sharing");
        QVERIFY(sharing);
        QCOMPARE(sharing->lists, f.store->sharedLists());
        QCOMPARE(sharing->people, f.store->people());
        QCOMPARE(sharing->me, f.store->me());
        QCOMPARE(DiskCache::read<std::vector<Mailbox>>("mailboxes"), std::optional(f.mailboxes.all()));

        // The reminder engine got the to-dos and re-plans once after its debounce.
        QCOMPARE(f.engine.tasks(), f.store->tasks());
        // Only after this much time on the fake clock does the engine plan again; being handed the
        // to-dos is not enough.
        f.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(f.engine.replanCount(), 1);

        // The first assignment check after sign-in announces nothing and remembers to-do 2.
        QCOMPARE(UserDefaults::standard().stringArray("assigned_seen_ids"), std::optional(QStringList{"2"}));
    }

    // A large account's reply (decoded aside, its records moved into the store), brought again
    // unchanged: the second load changes nothing and keeps the steps, whatever happens to the
    // copies it brought.
    void aLargeReloadOfTheSameToDosChangesNothing()
    {
        Fixture f;
        const QByteArray reply = manyTasksReply(5000);
        // Guards the test's purpose: if the threshold were raised above this reply's size, the
        // reply would be decoded the ordinary way and the test would no longer cover the other
        // one.
        QVERIFY(reply.size() >= APIClient::decodeAsideFromBytes);
        f.service.on("GET", tasksPath, FakeReply::json(200, reply));
        f.load();
        QCOMPARE(f.store->tasks().size(), 5000u);
        const std::vector<TodoTask> first = f.store->tasks();
        const auto cacheBefore = fileBytes(QStringLiteral("tasks"));

        // The spies are set up after the first load, so they count only what the second one
        // announces.
        QSignalSpy tasksSpy(f.store.get(), &TodoStore::tasksChanged);
        QSignalSpy stepsSpy(f.store.get(), &TodoStore::stepsChanged);
        f.load();
        QCOMPARE(tasksSpy.count(), 0);
        QCOMPARE(stepsSpy.count(), 0);
        QCOMPARE(f.store->tasks(), first);
        // The last to-do is the one to look at: it shows that the steps were kept through to the
        // end of the list.
        QCOMPARE(f.store->steps().at(QStringLiteral("5000")).front().title, QStringLiteral("First step"));
        QCOMPARE(fileBytes(QStringLiteral("tasks")), cacheBefore);
    }

    void theTasksFileFollowsEveryEdit()
    {
        // The file is written record by record (a record unchanged keeps its bytes): after each
        // edit it must hold what the open to-dos encoded whole give.
        Fixture f;
        // Both requests are accepted, since a refused removal would reload the account and rewrite
        // the file in the middle of the sequence.
        f.service.on("DELETE", tasksPath + "/1", FakeReply::json(200, "{}"));
        f.service.on("POST", tasksPath, FakeReply::json(201, R"({"id":77,"title":"Buy milk"})"));
        f.load();
        // Compares the bytes on disk with a fresh encoding of all the open to-dos. Any record left
        // over, missing, out of date or in the wrong place makes the two differ.
        const auto expectWhole = [&](const char* after) {
            QVERIFY2(fileBytes(QStringLiteral("tasks")) == jsonBytes(encodeJson(f.store->tasks())), after);
        };
        expectWhole("the load");
        // Fetches the to-do anew for each edit, so that each one starts from the result of those
        // before it.
        const auto held = [&](const char* id) { return *f.open(QString::fromLatin1(id)); };
        f.store->setImportant(held("2"), true);
        expectWhole("a star");
        f.store->rename(held("3"), QStringLiteral("Water the plants"));
        expectWhole("a new title");
        // Completing takes a record out of the middle, and the undo below puts it back at the end,
        // so the file has to follow a change of order as well as of content.
        f.store->complete(held("2"));
        expectWhole("a completion");
        f.store->undoLastCompletion();
        expectWhole("its undo");
        f.store->remove(held("1"));
        expectWhole("a removal");
        TodoAPI::Draft draft;
        draft.title = QStringLiteral("Buy milk");
        QVERIFY(test::syncAwait(f.store->add(std::move(draft))).has_value());
        expectWhole("an addition");
        f.service.on("GET", tasksPath, FakeReply::json(200, openTasksJson));
        // The service still answers with the original three to-dos, so this load undoes every edit
        // above and drops the added one.
        f.load();
        expectWhole("a reload");
    }

    void aFailedPartLeavesItsOwnStateAlone_data()
    {
        QTest::addColumn<bool>("tasksFail");
        QTest::addColumn<bool>("listsFail");
        QTest::newRow("lists fail") << false << true;
        QTest::newRow("to-dos fail") << true << false;
        QTest::newRow("both fail") << true << true;
    }
    void aFailedPartLeavesItsOwnStateAlone()
    {
        QFETCH(bool, tasksFail);
        QFETCH(bool, listsFail);
        Fixture f;
        f.load();
        // Lets the re-plan caused by the first load happen now, so that the count taken below can
        // grow only because of the second load.
        f.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(f.engine.replanCount(), 1);
        const auto tasksBefore = f.store->tasks();
        const auto listsBefore = f.store->lists();
        const QByteArray tasksFile = fileBytes("tasks");
        const QByteArray listsFile = fileBytes("lists");
        const QByteArray sharingFile = fileBytes("sharing");
        const int handedBefore = f.engine.replanCount();

        // Both new replies differ from the first load in every part that is checked, so anything
        // wrongly taken over or wrongly kept would show.
        const QByteArray changedTasks = R"({"tasks":[{"id":4,"title":"New"}]})";
        const QByteArray changedLists =
            R"({"lists":[{"id":11,"name":"Work"}],"me":5,"features":["categories"]})";
        f.service.on("GET", tasksPath,
                     tasksFail ? FakeReply::json(500, "{}") : FakeReply::json(200, changedTasks));
        f.service.on("GET", listsPath,
                     listsFail ? FakeReply::text(503, "down") : FakeReply::json(200, changedLists));
        // The first load brought one category. An empty answer now makes it visible that
        // categories were fetched again, even when both other requests failed.
        f.service.on("GET", categoriesPath, FakeReply::json(200, R"({"categories":[]})"));
        f.load();

        if (tasksFail) {
            QCOMPARE(f.store->tasks(), tasksBefore);
            QCOMPARE(fileBytes("tasks"), tasksFile);
            // A failed reload does not take away what the person already has: the old to-dos stay
            // and still count as loaded.
            QVERIFY(f.store->loaded());
        } else {
            QCOMPARE(f.store->tasks().size(), 1u);
            QVERIFY(fileBytes("tasks") != tasksFile);
        }
        if (listsFail) {
            QCOMPARE(f.store->lists(), listsBefore);
            // People and shared lists arrive in the same reply as the lists, so they are kept
            // along with them, and both cache files stay as they were.
            QCOMPARE(f.store->people().size(), 1u);
            QCOMPARE(fileBytes("lists"), listsFile);
            QCOMPARE(fileBytes("sharing"), sharingFile);
        } else {
            QCOMPARE(f.store->lists().front().name, QStringLiteral("Work"));
            // The new reply has no shared_lists at all. In a successful reply that means there are
            // none, not that the old ones stay.
            QVERIFY(f.store->sharedLists().empty());
        }
        // Categories still load after a failed part (the feature is known either way).
        QVERIFY(f.store->categories().empty());
        // The engine is handed to-dos only when they arrived.
        f.clock.advance(ReminderEngine::resyncDelay);
        QTest::qWait(10);
        // One more re-plan if the to-dos arrived, none if they failed, whatever became of the
        // lists.
        QCOMPARE(f.engine.replanCount(), handedBefore + (tasksFail ? 0 : 1));
    }

    void aListsReplyWithoutAnIDSkipsTheAssignmentCheck()
    {
        Fixture f;
        // The reply has neither "me" nor "features". Without an id the store cannot tell which
        // to-dos are assigned to the person, and without the feature it does not ask for
        // categories.
        f.service.on("GET", listsPath, FakeReply::json(200, R"({"lists":[]})"));
        f.load();
        QCOMPARE(f.store->me(), std::nullopt);
        QVERIFY(f.store->features().isEmpty());
        // The key must be missing, not just empty: a remembered empty list would mean that a first
        // check had taken place.
        QVERIFY(!UserDefaults::standard().contains("assigned_seen_ids"));
        QCOMPARE(f.count("GET", categoriesPath), 0);
    }

    void aNewStoreStartsFromTheCache()
    {
        {
            // This store exists only to fill the cache files. It is gone before the next one is
            // built, as an ended session would be.
            Fixture f;
            f.load();
        }
        Fixture f;
        QVERIFY(f.store->loaded());
        QCOMPARE(f.store->tasks().size(), 3u);
        QCOMPARE(f.store->lists().size(), 1u);
        QCOMPARE(f.store->sharedLists().size(), 1u);
        QCOMPARE(f.store->me(), std::optional<QString>("5"));
        // Completed to-dos, steps, categories and features are never cached.
        QVERIFY(f.store->steps().empty());
        QVERIFY(f.store->features().isEmpty());
        // Everything checked above was there straight after construction, without a single
        // request.
        QCOMPARE(f.service.requestCount(), 0);
    }

    void aBadCacheFileSpoilsOnlyItself()
    {
        DiskCache::write("lists", std::vector<TaskList>{TaskList{FlexibleID("10"), "Home"}});
        // Valid JSON, but the one record has no id. The to-dos are then not restored at all and
        // the store does not count as loaded, while the good "lists" file is still used.
        DiskCache::writeBytes("tasks", "[{\"title\":\"no id\"}]");
        DiskCache::writeBytes("sharing", R"({"lists":[]})");
        Fixture f;
        QVERIFY(f.store->tasks().empty());
        QVERIFY(!f.store->loaded());
        QCOMPARE(f.store->lists().size(), 1u);
        QVERIFY(f.store->people().empty());

        // An empty array still counts as loaded.
        DiskCache::writeBytes("tasks", "[]");
        Fixture g;
        QVERIFY(g.store->loaded());
    }

    // The application decodes the "tasks" cache on a worker thread while its window is built:
    // the store is empty and not loaded until the to-dos arrive, then announces them as a load
    // would. A sign-out or a published load meanwhile wins over the older cache.
    void aBackgroundRestoreArrivesLater_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("nothing") << QString() << QStringList{"Cached one", "Cached two", "Cached two again"};
        QTest::newRow("sign-out") << QStringLiteral("signOut") << QStringList{};
        QTest::newRow("load") << QStringLiteral("load")
                              << QStringList{"Call the bank", "Review", "Water plants"};
        // The file breaks off in the middle of a record. The restore must still come to an end,
        // with no to-dos and without counting as loaded.
        QTest::newRow("broken file") << QStringLiteral("broken") << QStringList{};
    }
    void aBackgroundRestoreArrivesLater()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, titles);
        DiskCache::writeBytes("tasks", meanwhile == QLatin1String("broken")
                                           ? QByteArray("[{\"id\": 1, \"title\": ")
                                           : QByteArray(R"([{"id":41,"title":"Cached one"},{"id":42,"title":"Cached two"},)"
                                                        R"({"id":42,"title":"Cached two again"}])"));
        // The Fixture's own store has already read the file in the ordinary way. It is replaced
        // below by one that restores in the background, with the same clock, engine and mailboxes.
        Fixture f;
        TodoStore::Services services{&f.clock, &f.engine, &f.mailboxes};
        services.restoreInBackground = true;
        f.store = std::make_unique<TodoStore>(services);
        // These checks come before the event loop gets to run, so the to-dos cannot have been
        // delivered yet, however quickly the file was decoded.
        QVERIFY(f.store->restoring());
        QVERIFY(f.store->tasks().empty());
        QVERIFY(!f.store->loaded());
        QSignalSpy changed(f.store.get(), &TodoStore::changed);
        QSignalSpy restoring(f.store.get(), &TodoStore::restoringChanged);
        if (meanwhile == QLatin1String("signOut"))
            f.store->signedOut();
        else if (meanwhile == QLatin1String("load"))
            f.load();
        QTRY_VERIFY(!f.store->restoring());
        // Whatever happened meanwhile, the end of the restore is announced exactly once.
        QCOMPARE(restoring.count(), 1);
        QStringList got;
        for (const TodoTask& t : f.store->tasks())
            got << t.title.value_or(QString());
        QCOMPARE(got, titles);
        // In these rows, an empty list of titles always goes with a store that is not loaded:
        // after a sign-out and after a broken file.
        QCOMPARE(f.store->loaded(), !titles.isEmpty());
        if (meanwhile.isEmpty()) {
            QVERIFY(changed.count() >= 1);
            // The map made with the decode keeps the first of two equal ids, as one made here.
            QCOMPARE(f.open("42")->title, std::optional<QString>("Cached two"));
        }
    }

    void demoModeRestoresNothing()
    {
        {
            Fixture f;
            // Leaves filled cache files behind, so that the empty store below is due to demo mode
            // and not to a lack of anything to restore.
            f.load();
        }
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        Fixture f;
        QVERIFY(f.store->tasks().empty());
        QVERIFY(f.store->lists().empty());
        QVERIFY(!f.store->loaded());
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }

    // ---- optimistic edits ----

    void edits_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("field");    // the changed field of the local copy ...
        QTest::addColumn<QByteArray>("local"); // ... as its JSON in the encoded to-do, or "absent"

        QTest::newRow("important") << "setImportant" << QByteArray(R"({"important":true})") << "important"
                                   << QByteArray("true");
        // The request only says yes; the time is filled in locally from the fake clock, without
        // waiting for the service.
        QTest::newRow("in calendar") << "setInCalendar" << QByteArray(R"({"calendar_added":true})")
                                     << "calendar_added_at" << QByteArray(R"("2024-03-05T09:30:00.000Z")");
        QTest::newRow("accept") << "accept" << QByteArray(R"({"suggested":false})") << "suggested"
                                << QByteArray("false");
        // To-do 3 was already in today since 1 March, so the new time shows that adding it again
        // replaces the old one.
        QTest::newRow("into today") << "setInToday:true" << QByteArray(R"({"in_my_day":true})")
                                    << "my_day_added_at" << QByteArray(R"("2024-03-05T09:30:00.000Z")");
        QTest::newRow("out of today") << "setInToday:false" << QByteArray(R"({"in_my_day":false})")
                                      << "my_day_added_at" << QByteArray("absent");
        QTest::newRow("repeat weekly") << "setRepeat:weekly" << QByteArray(R"({"repeat":"weekly"})")
                                       << "repeat" << QByteArray(R"("weekly")");
        // An empty text after the colon means no value. The service is sent an explicit null,
        // while the local field disappears.
        QTest::newRow("no repeat") << "setRepeat:" << QByteArray(R"({"repeat":null})") << "repeat"
                                   << QByteArray("absent");
        QTest::newRow("deadline") << "setDeadline:set"
                                  << QByteArray(R"({"due_at":"2024-03-08T17:00:00.000Z"})") << "due_at"
                                  << QByteArray(R"("2024-03-08T17:00:00.000Z")");
        // To-do 3 starts with deadline_inferred true. A deadline the person clears is their own
        // decision, so the mark turns false, and only due_at is sent.
        QTest::newRow("deadline cleared is not inferred")
            << "setDeadline:" << QByteArray(R"({"due_at":null})") << "deadline_inferred"
            << QByteArray("false");
        QTest::newRow("reminder") << "setReminder:set"
                                  << QByteArray(R"({"reminder_at":"2024-03-08T17:00:00.000Z"})")
                                  << "reminder_at" << QByteArray(R"("2024-03-08T17:00:00.000Z")");
        // Reminder and deadline travel in one request, so the service cannot end up with one
        // changed and the other not.
        QTest::newRow("replan") << "replan"
                                << QByteArray(R"({"reminder_at":"2024-03-08T17:00:00.000Z","due_at":null})")
                                << "reminder_at" << QByteArray(R"("2024-03-08T17:00:00.000Z")");
    }
    void edits()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, sent);
        QFETCH(QString, field);
        QFETCH(QByteArray, local);

        // To-do 3 carries the fields the clearing rows take away.
        Fixture f;
        // The load must come first: only then does the store hold to-do 3, and the count of one
        // GET at the end includes this one.
        f.load();
        const TodoTask task = *f.open("3");
        const QDateTime date(QDate(2024, 3, 8), QTime(17, 0), Qt::UTC);
        // The text before the colon picks the method and the rest is its argument.
        // "setInToday:false" gives "setInToday" and "false"; without a colon the argument is
        // empty.
        const QString name = operation.section(':', 0, 0);
        const QString arg = operation.section(':', 1);
        if (name == "setImportant")
            f.store->setImportant(task, true);
        else if (name == "setInCalendar")
            f.store->setInCalendar(task);
        else if (name == "accept")
            f.store->accept(task);
        else if (name == "setInToday")
            f.store->setInToday(task, arg == "true");
        else if (name == "setRepeat")
            f.store->setRepeat(task,
                               RepeatSpec::fromStored(arg.isEmpty() ? std::nullopt : std::optional(arg)));
        else if (name == "setDeadline")
            f.store->setDeadline(task, arg.isEmpty() ? std::nullopt : std::optional(date));
        else if (name == "setReminder")
            f.store->setReminder(task, arg.isEmpty() ? std::nullopt : std::optional(date));
        else if (name == "replan")
            f.store->replan(task, date, std::nullopt);

        // The local copy, the cache and the engine change before the request is answered.
        const Json encoded = encodeJson(*f.open("3"));
        const std::string key = field.toStdString();
        // A cleared field has to be missing from the encoded to-do, not present as null, so it is
        // looked for by key before its value would be compared.
        if (local == "absent")
            QVERIFY2(!encoded.contains(key), encoded.dump().c_str());
        else
            QCOMPARE(QByteArray::fromStdString(encoded.at(key).dump()), local);
        QCOMPARE(DiskCache::read<std::vector<TodoTask>>("tasks"), std::optional(f.store->tasks()));
        QCOMPARE(f.engine.tasks(), f.store->tasks());
        QCOMPARE(f.store->tasks().back().id.value, QStringLiteral("3")); // replaced in place

        QTRY_COMPARE(f.count("PATCH", tasksPath + "/3"), 1);
        QCOMPARE(f.bodies("PATCH", tasksPath + "/3").front(), parseJson(sent));
        // Accepted: no reload.
        QTest::qWait(50);
        QCOMPARE(f.count("GET", tasksPath), 1);
    }

    void aRefusedEditReloadsOnce_data()
    {
        QTest::addColumn<int>("status"); // 0: no reply at all
        QTest::newRow("refused") << 422;
        QTest::newRow("server error") << 500;
        // Status 200 alone is not success: an answer that cannot be decoded is treated like a
        // refusal.
        QTest::newRow("unreadable reply") << 200;
    }
    void aRefusedEditReloadsOnce()
    {
        QFETCH(int, status);
        Fixture f;
        f.load();
        f.service.on("PATCH", tasksPath + "/1",
                     status == 200 ? FakeReply::text(200, "not json")
                                   : FakeReply::json(status, R"({"error":"no"})"));
        f.store->setImportant(*f.open("1"), true);
        // The star shows at once, before the service has had a chance to refuse it.
        QVERIFY(f.open("1")->important.value_or(false));
        // The reload brings back the service's state.
        QTRY_COMPARE(f.count("GET", tasksPath), 2);
        // To-do 1 has no "important" field in the service's reply, so after the reload the value
        // is absent and not false.
        QTRY_VERIFY(!f.open("1")->important.has_value());
        QTest::qWait(50);
        // Still two after a pause: the first load and one reload. A failure must not lead to a
        // chain of them.
        QCOMPARE(f.count("GET", tasksPath), 2);
        QCOMPARE(f.count("GET", listsPath), 2);
    }

    void editingAnUnknownToDoStillSends()
    {
        Fixture f;
        f.load();
        const auto before = f.store->tasks();
        f.service.on("PATCH", tasksPath + "/99", FakeReply::json(200, R"({"id":99})"));
        f.store->setImportant(taskWithID("99"), true);
        // The edit finds no record to change and must not add one; the request is sent
        // nevertheless.
        QCOMPARE(f.store->tasks(), before);
        QTRY_COMPARE(f.count("PATCH", tasksPath + "/99"), 1);
    }

    void editingACompletedToDoTouchesOnlyTheCompleted()
    {
        Fixture f;
        f.load();
        // Open and completed to-dos are fetched from the same path, so the answer is switched only
        // after the first load.
        f.service.on(
            "GET", tasksPath,
            FakeReply::json(200,
                            R"({"tasks":[{"id":9,"title":"Done","completed_at":"2024-03-01T10:00:00Z"}]})"));
        test::syncAwait(f.store->loadCompleted());
        QVERIFY(f.store->completedLoaded());
        const QByteArray tasksFile = fileBytes("tasks");
        const auto open = f.store->tasks();
        f.service.on("PATCH", tasksPath + "/9", FakeReply::json(200, R"({"id":9})"));
        f.store->setImportant(f.store->completed().front(), true);
        QVERIFY(f.store->completed().front().important.value_or(false));
        // A completed to-do is not part of the "tasks" file, so neither the open to-dos nor a
        // single byte of that file may change.
        QCOMPARE(f.store->tasks(), open);
        QCOMPARE(fileBytes("tasks"), tasksFile);
        QTRY_COMPARE(f.count("PATCH", tasksPath + "/9"), 1);
        // Loaded once, a second request is not sent without force.
        test::syncAwait(f.store->loadCompleted());
        // Two in all: one for the open to-dos and one for the completed. The repeated call above
        // added none.
        QCOMPARE(f.count("GET", tasksPath), 2);
    }

    // ---- the order of requests about one to-do ----

    void anUndoReachesTheServiceAfterItsCompletion()
    {
        Fixture f;
        f.load();
        // The completion is answered slowly; the undo's reopening must wait for it.
        f.service.on("PATCH", tasksPath + "/1", FakeReply::json(200, R"({"id":1})").after(300ms));
        f.store->complete(*f.open("1"));
        // Called before the event loop has run, so both requests are waiting at the same moment.
        // Sent side by side, the reopening could be handled first and the to-do would end up
        // completed.
        f.store->undoLastCompletion();
        QVERIFY(f.open("1"));
        QTRY_COMPARE(f.count("PATCH", tasksPath + "/1"), 1);
        // Half of the 300 ms that the first answer takes, so a second request sent too early would
        // be seen here.
        QTest::qWait(150);
        QCOMPARE(f.count("PATCH", tasksPath + "/1"), 1);
        QTRY_COMPARE(f.count("PATCH", tasksPath + "/1"), 2);
        QCOMPARE(f.bodies("PATCH", tasksPath + "/1"),
                 (QList<Json>{parseJson(R"({"completed":true})"), parseJson(R"({"completed":false})")}));
        // The screen shows the to-do open, at the end of the open to-dos, without a reload.
        QTest::qWait(350);
        QCOMPARE(f.store->tasks().back().id.value, QStringLiteral("1"));
        QCOMPARE(f.count("GET", tasksPath), 1);
    }

    void twoQuickEditsLeaveTheLaterOne()
    {
        Fixture f;
        f.load();
        f.service.on("PATCH", tasksPath + "/1", FakeReply::json(200, R"({"id":1})").after(200ms));
        f.service.on("PATCH", tasksPath + "/2", FakeReply::json(200, R"({"id":2})").after(200ms));
        f.store->setImportant(*f.open("1"), true);
        // The same to-do is starred and unstarred within one turn. The two requests must keep this
        // order, or the star would remain at the service while the store shows none.
        f.store->setImportant(*f.open("1"), false);
        f.store->setImportant(*f.open("2"), true);
        // Another to-do's request is not held up by to-do 1's line.
        QTRY_COMPARE(f.count("PATCH", tasksPath + "/2"), 1);
        // Seen at the moment to-do 2's request arrived: to-do 1's second request is still waiting
        // for its first answer, which takes 200 ms.
        QCOMPARE(f.count("PATCH", tasksPath + "/1"), 1);
        QTRY_COMPARE(f.count("PATCH", tasksPath + "/1"), 2);
        QCOMPARE(f.bodies("PATCH", tasksPath + "/1").back(), parseJson(R"({"important":false})"));
        QCOMPARE(f.open("1")->important, std::optional<bool>(false));
        // The last answer also takes 200 ms, so this lets it arrive while the store still exists.
        QTest::qWait(250);
    }

    // ---- completing, reopening, removing ----

    void aCompletionReloadsOnlyForARepeatingToDo_data()
    {
        // Loads counts the first one, so 1 means no reload and 2 means one. What matters is
        // whether the repeat field is there: an empty text counts as repeating too.
        QTest::addColumn<QByteArray>("tasksJson");
        QTest::addColumn<int>("loads");
        QTest::newRow("no repeat") << QByteArray(R"({"tasks":[{"id":1,"title":"Once"}]})") << 1;
        QTest::newRow("weekly") << QByteArray(R"({"tasks":[{"id":1,"title":"Often","repeat":"weekly"}]})")
                                << 2;
        QTest::newRow("empty repeat text")
            << QByteArray(R"({"tasks":[{"id":1,"title":"Often","repeat":""}]})") << 2;
    }
    void aCompletionReloadsOnlyForARepeatingToDo()
    {
        QFETCH(QByteArray, tasksJson);
        QFETCH(int, loads);
        Fixture f;
        f.service.on("GET", tasksPath, FakeReply::json(200, tasksJson));
        f.load();
        f.store->complete(*f.open("1"));
        // The completed to-do leaves the open ones at once, also when it repeats.
        QVERIFY(f.store->tasks().empty());
        QTRY_COMPARE(f.count("PATCH", tasksPath + "/1"), 1);
        QTRY_COMPARE(f.count("GET", tasksPath), loads);
        // The waiting check above passes as soon as the number is reached; this pause catches a
        // reload too many.
        QTest::qWait(100);
        QCOMPARE(f.count("GET", tasksPath), loads);
    }

    void aFailedCompletionStaysGoneUntilTheReload()
    {
        Fixture f;
        f.load();
        f.service.on("PATCH", tasksPath + "/1", FakeReply::json(500, "{}"));
        // The reload is slowed down too, so that there is a stretch of time in which it has been
        // asked for but not answered.
        f.service.on("GET", tasksPath, FakeReply::json(200, openTasksJson).after(200ms));
        f.store->complete(*f.open("1"));
        QVERIFY(!f.open("1"));
        QTRY_COMPARE(f.count("GET", tasksPath), 2);
        // The failure is already known here, since the reload was requested because of it. The
        // to-do must not flash back before the service's own state arrives.
        QVERIFY(!f.open("1"));
        QTRY_VERIFY(f.open("1"));
    }

    void aToDoSentTwiceLeavesWithBothRecords_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::newRow("completed") << true;
        QTest::newRow("removed") << false;
    }

    void aToDoSentTwiceLeavesWithBothRecords()
    {
        // The service sent one id twice: taking the to-do out takes both of its records, and the
        // others stay in their order, whichever of them goes first.
        QFETCH(bool, complete);
        Fixture f;
        f.service.on("GET", tasksPath,
                     FakeReply::json(200, R"({"tasks":[{"id":1,"title":"A"},{"id":2,"title":"B"},)"
                                          R"({"id":3,"title":"C"},{"id":2,"title":"B again"},{"id":4,"title":"D"}]})"));
        f.service.on("DELETE", tasksPath + "/2", FakeReply::json(200, "{}"));
        f.service.on("DELETE", tasksPath + "/3", FakeReply::json(200, "{}"));
        f.load();
        const auto ids = [&] {
            QStringList out;
            for (const TodoTask& t : f.store->tasks())
                out << t.id.value;
            return out;
        };
        // The store keeps both records of to-do 2 as they came and does not merge them.
        QCOMPARE(ids(), (QStringList{"1", "2", "3", "2", "4"}));
        const auto takeOut = [&](const char* id) {
            const TodoTask task = *f.open(QString::fromLatin1(id));
            if (complete)
                f.store->complete(task);
            else
                f.store->remove(task);
        };
        // To-do 3 stands between the two records of to-do 2, so taking it out moves the second one
        // from index 3 to index 2. Places remembered from before would now point at the wrong
        // record when to-do 2 is taken out.
        takeOut("3");
        QCOMPARE(ids(), (QStringList{"1", "2", "2", "4"}));
        takeOut("2");
        QCOMPARE(ids(), (QStringList{"1", "4"}));
        // The lookup by id must forget the to-do as well, or it would lead to a record that is no
        // longer there.
        QVERIFY(!f.store->record(QStringLiteral("2")));
    }

    void removeSendsOnlyWhatThePersonMayDelete_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("own to-do") << "1" << true;
        // To-do 2 belongs to person 7 and the person signed in is 5, so it stays where it is and
        // no request is made.
        QTest::newRow("someone else's") << "2" << false;
    }
    void removeSendsOnlyWhatThePersonMayDelete()
    {
        QFETCH(QString, id);
        QFETCH(bool, deleted);
        Fixture f;
        f.load();
        f.service.on("DELETE", tasksPath + "/" + id, FakeReply::json(200, "{}"));
        f.store->remove(*f.open(id));
        QCOMPARE(!f.open(id).has_value(), deleted);
        // Holds in both rows for different reasons: the step of to-do 1 goes with it, and to-do 2
        // never had any.
        QCOMPARE(f.store->steps().count(id), 0u);
        QTest::qWait(100);
        QCOMPARE(f.count("DELETE", tasksPath + "/" + id), deleted ? 1 : 0);
        QCOMPARE(f.count("GET", tasksPath), 1);
    }

    void aRefusedDeletionReloads()
    {
        Fixture f;
        f.load();
        f.service.on("DELETE", tasksPath + "/1", FakeReply::json(403, R"({"error":"forbidden"})"));
        f.store->remove(*f.open("1"));
        // Gone at once, as if the deletion had worked; the reload after the refusal brings it
        // back.
        QVERIFY(!f.open("1"));
        QTRY_VERIFY(f.open("1"));
        QCOMPARE(f.count("GET", tasksPath), 2);
    }

    // ---- adding ----

    void addFilesTheNewToDo_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("listID");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QByteArray>("expected"); // the body sent, or empty when nothing is sent

        // The title is trimmed, and 902 is the mailbox picked in the test. No add_on_top setting
        // is stored, since init() removes it, and at_top is then sent as true.
        QTest::newRow("no list: the shown mailbox")
            << "  Buy milk \n"
            << QString() << false << QByteArray(R"({"title":"Buy milk","mailbox_id":902,"at_top":true})");
        QTest::newRow("own list: the shown mailbox")
            << "Buy milk"
            << "10" << false
            << QByteArray(R"({"title":"Buy milk","list_id":10,"mailbox_id":902,"at_top":true})");
        // List 20 is shared by someone else, so the picked mailbox is left out, unlike with the
        // person's own list 10.
        QTest::newRow("shared list: no mailbox")
            << "Buy milk"
            << "20" << false << QByteArray(R"({"title":"Buy milk","list_id":20,"at_top":true})");
        // With the mailbox marked as chosen, an absent one is taken as the person's answer and is
        // not filled in from the picked one.
        QTest::newRow("mailbox chosen as none")
            << "Buy milk" << QString() << true << QByteArray(R"({"title":"Buy milk","at_top":true})");
        QTest::newRow("only white space") << " \n\t " << QString() << false << QByteArray();
    }
    void addFilesTheNewToDo()
    {
        QFETCH(QString, title);
        QFETCH(QString, listID);
        QFETCH(bool, chosen);
        QFETCH(QByteArray, expected);
        Fixture f;
        f.load();
        // Must come after the load, which replaces the mailboxes with the single one from the
        // service.
        f.mailboxes.setAll(
            {Mailbox{FlexibleID("901"), "a@x", {}, true, {}}, Mailbox{FlexibleID("902"), "b@y", {}, {}, {}}});
        f.mailboxes.setPicked(QStringLiteral("902"));
        f.service.on("POST", tasksPath, FakeReply::json(201, R"({"id":77,"title":"Buy milk"})"));

        TodoAPI::Draft draft;
        draft.title = title;
        draft.atTop = false; // the setting decides
        if (!listID.isEmpty())
            draft.listID = listID;
        draft.mailboxChosen = chosen;
        const auto created = test::syncAwait(f.store->add(draft));
        if (expected.isEmpty()) {
            QVERIFY(!created);
            // White space alone is no title, and it is turned away before any request is made.
            QCOMPARE(f.count("POST", tasksPath), 0);
            return;
        }
        QVERIFY(created);
        QCOMPARE(f.bodies("POST", tasksPath).front(), parseJson(expected));
        // The record comes from the service's reply, with its id 77. It is put at the end of the
        // store's to-dos, even though at_top was sent.
        QCOMPARE(f.store->tasks().back().id.value, QStringLiteral("77"));
        QCOMPARE(DiskCache::read<std::vector<TodoTask>>("tasks"), std::optional(f.store->tasks()));
    }

    void aRefusedAdditionAddsNothing()
    {
        Fixture f;
        f.load();
        f.service.on("POST", tasksPath, FakeReply::json(400, R"({"error":"too_long"})"));
        TodoAPI::Draft draft;
        draft.title = QStringLiteral("Something");
        // The caller learns of the refusal from the empty result. Nothing was shown beforehand, so
        // there is nothing to take back.
        QVERIFY(!test::syncAwait(f.store->add(draft)));
        QCOMPARE(f.store->tasks().size(), 3u);
        QTest::qWait(50);
        QCOMPARE(f.count("GET", tasksPath), 1); // adding does not reload
    }

    // ---- sign-out ----

    void signingOutForgetsTheAccount()
    {
        Fixture f;
        f.load();
        f.mailboxes.setPicked(QStringLiteral("901"));
        // Slow enough for the sign-out to happen between the arrival of the request and its
        // answer.
        f.service.on("PATCH", tasksPath + "/1", FakeReply::json(200, R"({"id":1})").after(100ms));
        f.store->complete(*f.open("1"));
        QVERIFY(f.store->justCompleted());
        // The completion is under way when the person signs out (one still waiting would be dropped).
        QTRY_COMPARE(f.count("PATCH", tasksPath + "/1"), 1);

        f.store->signedOut();
        QVERIFY(f.store->tasks().empty());
        QVERIFY(f.store->lists().empty() && f.store->sharedLists().empty() && f.store->people().empty());
        QCOMPARE(f.store->me(), std::nullopt);
        QVERIFY(f.store->features().isEmpty() && f.store->categories().empty() && f.store->steps().empty());
        QVERIFY(!f.store->loaded());
        QVERIFY(f.mailboxes.all().empty());
        QCOMPARE(f.mailboxes.picked(), std::nullopt);
        QVERIFY(!UserDefaults::standard().contains("mailbox_picked"));
        // The remembered assignments belong to the account. If they stayed, the next person's
        // first check would be compared with them.
        QVERIFY(!UserDefaults::standard().contains("assigned_seen_ids"));
        for (const char* name : {"tasks", "lists", "sharing", "mailboxes"})
            QVERIFY2(!QFile::exists(*DiskCache::url(QString::fromLatin1(name))), name);

        // The undo window ended with the account: no undo reaches the next one.
        QCOMPARE(f.store->justCompleted(), std::nullopt);
        // There is nothing left to undo, so this must neither send a request nor bring the to-do
        // back into the emptied store.
        f.store->undoLastCompletion();
        QTRY_COMPARE(f.count("PATCH", tasksPath + "/1"), 1);
        // Twice the 100 ms of the delayed answer: its arrival after the sign-out must not bring
        // anything back either.
        QTest::qWait(200);
        QCOMPARE(f.count("PATCH", tasksPath + "/1"), 1);
        QVERIFY(f.store->tasks().empty());

        // A new store restores nothing.
        TodoStore next(TodoStore::Services{&f.clock, &f.engine, &f.mailboxes});
        QVERIFY(next.tasks().empty() && !next.loaded());
    }

    void aLoadUnderWayAtSignOutPublishesNothing()
    {
        Fixture f;
        // Only the to-dos are slow. The lists can arrive before the sign-out, and still nothing of
        // this load may be published.
        f.service.on("GET", tasksPath, FakeReply::json(200, openTasksJson).after(200ms));
        bool done = false;
        // The store and the flag are passed as parameters, not captured. The lambda object is gone
        // at the end of this statement while the coroutine is still suspended; parameters are
        // copied into the coroutine's frame, captures are not.
        auto load = [](TodoStore* store, bool* done) -> QCoro::Task<> {
            co_await store->load();
            *done = true;
        }(f.store.get(), &done);
        QTRY_COMPARE(f.count("GET", tasksPath), 1);
        f.store->signedOut();
        // The load has to run to its end even after the sign-out; only then do the checks below
        // show that its results were dropped.
        QTRY_VERIFY(done);
        QVERIFY(f.store->tasks().empty());
        QVERIFY(f.store->lists().empty());
        QVERIFY(!f.store->loaded());
        QVERIFY(!QFile::exists(*DiskCache::url("tasks")));
        QVERIFY(!QFile::exists(*DiskCache::url("sharing")));
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated moc code must be included after the
// class, as the next line does.
VELTO_TEST_MAIN(tst_TodoStoreService)
#include "tst_TodoStoreService.moc"

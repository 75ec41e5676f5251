// ctest-labels: net
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/bridge/ExtensionAPI.h"
#include "core/bridge/SharedStore.h"
#include "core/cache/DiskCache.h"
#include "core/router/AppRouter.h"
#include "intents/IntentProblem.h"
#include "intents/ShortcutIntents.h"
#include "platform/AppEvents.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

// The shortcuts against a fake service: what they send, what they answer, how they fail.

using namespace velto;
using namespace velto::test;

namespace {

// Expected for both 401 and 403. The comparison is on the exact text, so a change of wording in
// the intents has to be made here as well.
const QString notSignedIn = QStringLiteral("Open Velto To Do and sign in first.");
// Expected for a 500, for a lost connection and for a reply that does not decode: the person is
// told the same in the three cases.
const QString failed = QStringLiteral("That did not work. Check the connection and try again.");

// Runs the task to its end and turns the outcome into a string that QCOMPARE can print. Any
// exception other than IntentProblem passes through. The task is taken by value and moved on
// because a QCoro task cannot be copied.
template <typename T>
QString problemOf(QCoro::Task<T> task)
{
    try {
        (void)syncAwait(std::move(task));
    } catch (const IntentProblem& problem) {
        return problem.text();
    }
    // Differs from the expected texts, so an intent that wrongly succeeds fails the comparison
    // with a readable value.
    return QStringLiteral("<no problem>");
}

} // namespace

// Runs the intents in this process against a fake HTTP service and checks the answer, the request
// sent and the change signal. The intents are static functions that find their client through
// ExtensionAPI, so init() puts a client there that points at the fake service, and cleanup() takes
// it away again. A test first registers its replies, then awaits the intent, then looks at the
// recorded requests. Destroying the service in the middle of a test plays the part of a lost
// connection.
class tst_ShortcutIntents : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    // Built from the service's base URL, so the service has to exist first. The client itself
    // outlives a service that a test destroys, and its requests then fail to connect.
    std::unique_ptr<APIClient> m_client;
    std::unique_ptr<PickService> m_pick;

    // Must not be called once a test has reset m_service: the pointer is null then. That is why
    // replies are registered before the reset.
    FakeService& service() { return *m_service; }

private Q_SLOTS:
    // Qt Test runs this before each data row too, so no reply or request count carries over from
    // one row to the next.
    void init()
    {
        // The setting outlives a single test, and in demo mode the intents can answer without
        // asking the service.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        m_service = std::make_unique<FakeService>();
        m_client = std::make_unique<APIClient>(m_service->baseUrl());
        m_pick = std::make_unique<PickService>(*m_client, TodoAPI::bySwitch);
        ExtensionAPI::setClientForTesting(m_client.get());
    }
    // Takes things down in the reverse order of init(). ExtensionAPI holds a raw pointer, so it is
    // cleared before the client goes. The reload hook is cleared because some tests install a
    // lambda that refers to their own local variable. Qt Test also runs this after a failed test,
    // so the cached lists are removed here rather than at the end of the test that wrote them.
    void cleanup()
    {
        m_pick.reset();
        ExtensionAPI::setClientForTesting(nullptr);
        SharedStore::setReloadHookForTesting(nullptr);
        m_client.reset();
        m_service.reset();
        DiskCache::remove(QStringLiteral("lists"));
    }

    // Three intents with four outcomes each, and one row more for a reply of the wrong shape.
    // Status 0 is this table's sign for "no connection" and is not sent by any service.
    void serviceFailuresBecomeProblems_data()
    {
        QTest::addColumn<QString>("intent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        for (const char* intent : {"add", "today", "important"}) {
            QTest::addRow("%s, 401", intent) << intent << 401 << notSignedIn;
            QTest::addRow("%s, 403", intent) << intent << 403 << notSignedIn;
            QTest::addRow("%s, 500", intent) << intent << 500 << failed;
            QTest::addRow("%s, no connection", intent) << intent << 0 << failed;
        }
        // A success status alone is not enough: the body for this row has a string where the array
        // of tasks belongs.
        QTest::newRow("today, a reply that does not decode") << "today" << 200 << failed;
    }
    void serviceFailuresBecomeProblems()
    {
        QFETCH(QString, intent);
        QFETCH(int, status);
        QFETCH(QString, text);
        const QByteArray body =
            status == 200 ? QByteArray(R"({"tasks":"none"})") : QByteArray(R"({"error":"x"})");
        // Adding posts while the other two intents read, so the same reply is registered for both
        // verbs. The to-do names no list, which is why no reply for the lists is needed.
        service().on("POST", "/api/tasks", FakeReply::json(status, body));
        service().on("GET", "/api/tasks", FakeReply::json(status, body));
        if (status == 0)
            m_service.reset(); // nothing listens any more
        // Created before the intent runs, since a spy counts just the signals sent during its
        // lifetime.
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::veltoDataChanged);
        if (intent == QLatin1String("add"))
            QCOMPARE(problemOf(AddTodoIntent::perform({QStringLiteral("Milk")})), text);
        else if (intent == QLatin1String("today"))
            QCOMPARE(problemOf(TodayTodosIntent::perform()), text);
        else
            QCOMPARE(problemOf(ImportantTodosIntent::perform()), text);
        // A failed add must not announce a change, or listeners would reload for nothing.
        QCOMPARE(changed.count(), 0);
    }

    // Follows one fully filled draft through to the request body. The title is trimmed, the list
    // id "12" becomes the number 12, the due date is written in UTC with milliseconds, and the
    // today flag is sent as in_my_day.
    void addSendsTheDraftAndAnnouncesIt()
    {
        // List 12 has to be in this reply: the intent looks the list up before it posts and would
        // stop here otherwise.
        service().on("GET", "/api/tasks/lists",
                     FakeReply::json(200, R"({"lists":[{"id":12,"name":"Home"}]})"));
        // The stored title differs from the one sent on purpose. The dialog must quote the
        // service's version, trimmed: "  Milk, stored \n" is read out as "Milk, stored".
        service().on("POST", "/api/tasks", FakeReply::json(200, R"({"id":5,"title":"  Milk, stored \n"})"));
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::veltoDataChanged);
        AddTodoIntent intent;
        intent.text = QStringLiteral("\n  Milk  \t");
        intent.list = ListEntity{QStringLiteral("12"), QStringLiteral("Home")};
        intent.due = QDateTime(QDate(2024, 5, 2), QTime(9, 0), QTimeZone::utc());
        intent.important = true;
        intent.today = true;
        QCOMPARE(syncAwait(AddTodoIntent::perform(intent)), QStringLiteral("Added: Milk, stored"));
        QCOMPARE(changed.count(), 1);
        // The last request is the POST, as the lookup of the list came before it. The whole body
        // is compared, so an additional field would fail the test too.
        const Json body = parseJson(service().lastRequest().body);
        QCOMPARE(body, Json({{"title", "Milk"},
                             {"list_id", 12},
                             {"due_at", "2024-05-02T09:00:00.000Z"},
                             {"important", true},
                             {"in_my_day", true}}));
    }

    // An empty text means that the add is expected to succeed; otherwise it is the problem's text.
    // Id 30 appears in the reply under shared_lists alone, so its row fails if just the own lists
    // are searched.
    void addToAListChecksTheListFirst_data()
    {
        QTest::addColumn<QString>("listID");
        QTest::addColumn<int>("listsStatus");
        QTest::addColumn<QString>("text");
        QTest::newRow("an own list") << "12" << 200 << "";
        QTest::newRow("a list shared with the person") << "30" << 200 << "";
        // The service would file the to-do under an id that names no list: it would show nowhere.
        QTest::newRow("no such list") << "999" << 200 << "That list was not found.";
        QTest::newRow("the lists answer 401") << "12" << 401 << notSignedIn;
        QTest::newRow("the lists answer 500") << "12" << 500 << failed;
    }
    void addToAListChecksTheListFirst()
    {
        QFETCH(QString, listID);
        QFETCH(int, listsStatus);
        QFETCH(QString, text);
        // The body is the same for the failing statuses, so those rows show that the status
        // decides even when the lists could be read from the reply.
        service().on("GET", "/api/tasks/lists",
                     FakeReply::json(listsStatus, R"({"lists":[{"id":12,"name":"Home"}],)"
                                                  R"("shared_lists":[{"id":30,"name":"Team"}]})"));
        service().on("POST", "/api/tasks", FakeReply::json(200, R"({"id":5,"title":"Milk"})"));
        AddTodoIntent intent;
        intent.text = QStringLiteral("Milk");
        // The name stays empty, so the accepted rows show that the id is enough to find the list.
        intent.list = ListEntity{listID, QString()};
        if (text.isEmpty()) {
            QCOMPARE(syncAwait(AddTodoIntent::perform(intent)), QStringLiteral("Added: Milk"));
            QCOMPARE(service().lastRequest().method, QStringLiteral("POST"));
        } else {
            QCOMPARE(problemOf(AddTodoIntent::perform(intent)), text);
            // The lookup was the last thing sent, so no to-do was posted.
            QCOMPARE(service().lastRequest().method, QStringLiteral("GET"));
        }
    }

    // White space of any of these kinds does not count, while a single punctuation mark is already
    // a title.
    void aTitleIsSomethingBesidesSpace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasTitle");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces") << "   " << false;
        QTest::newRow("line breaks and tabs") << "\n\t \r\n" << false;
        QTest::newRow("a word") << "  Milk " << true;
        QTest::newRow("a dash") << "-" << true;
    }
    void aTitleIsSomethingBesidesSpace()
    {
        QFETCH(QString, text);
        QFETCH(bool, hasTitle);
        QCOMPARE(AddTodoIntent::hasTitle(text), hasTitle);
    }

    // The answer carries the eight titles, but its dialog names the first six and counts the rest:
    // 8 - 6 = 2 more.
    void todayAsksTheServiceAndKeepsAllTitles()
    {
        Json tasks = Json::array();
        for (int i = 1; i <= 8; ++i)
            tasks.push_back({{"id", i}, {"title", "T" + std::to_string(i)}, {"in_my_day", true}});
        service().on("GET", "/api/tasks", FakeReply::json(200, jsonBytes(Json{{"tasks", tasks}})));
        const TitlesAnswer answer = syncAwait(TodayTodosIntent::perform());
        QCOMPARE(answer.titles.size(), 8);
        QCOMPARE(answer.dialog, QStringLiteral("Today: T1, T2, T3, T4, T5, T6. And 2 more."));
        QCOMPARE(service().requestCount(), 1);
    }

    // Online, the search ignores case and matches inside a name: "work" finds "Homework" and
    // "WORK" but not "Wrk". "Work too" would match as well, yet it stands under the key "shared",
    // which the query does not take lists from.
    void listQueryFallsBackToTheCache()
    {
        service().on("GET", "/api/tasks/lists",
                     FakeReply::json(200,
                                     R"({"lists":[{"id":1,"name":"Homework"},{"id":2,"name":"WORK"},)"
                                     R"({"id":3,"name":"Wrk"}],"shared":[{"id":9,"name":"Work too"}]})"));
        const auto found = syncAwait(ListQuery::entitiesMatching(QStringLiteral("work")));
        QCOMPARE(found, (std::vector<ListEntity>{{"1", "Homework"}, {"2", "WORK"}}));
        // The result follows the service's order, not the order of the ids asked for, and the
        // unknown id 77 is left out without a problem.
        QCOMPARE(syncAwait(ListQuery::entities({"3", "1", "77"})),
                 (std::vector<ListEntity>{{"1", "Homework"}, {"3", "Wrk"}}));

        // Offline: the lists of the last cached state; none after sign-out removed the cache.
        DiskCache::writeBytes(QStringLiteral("lists"), R"([{"id":4,"name":"Cached"}])");
        m_service.reset();
        QCOMPARE(syncAwait(ListQuery::suggestedEntities()), (std::vector<ListEntity>{{"4", "Cached"}}));
        // A cache that is valid JSON but no array of lists counts as no cache: the answer is empty
        // and nothing is thrown.
        DiskCache::writeBytes(QStringLiteral("lists"), R"({"not":"lists"})");
        QVERIFY(syncAwait(ListQuery::suggestedEntities()).empty());
        DiskCache::remove(QStringLiteral("lists"));
        QVERIFY(syncAwait(ListQuery::suggestedEntities()).empty());
    }

    // The router is shared by the whole process and cleanup() does not touch it, so this test
    // empties it before and after.
    void openIntentsAskTheRouter()
    {
        AppRouter::shared().setPending(std::nullopt);
        OpenListIntent::perform({QStringLiteral("today"), QString()});
        // An id is a list's id, even one that spells a smart list.
        QCOMPARE(AppRouter::shared().pending(),
                 std::optional(AppRouter::Request::list(ListScope::list(QStringLiteral("today")))));
        // The request of the list is still pending here; the newer one replaces it.
        OpenTodayIntent::perform();
        QCOMPARE(AppRouter::shared().pending(), std::optional(AppRouter::Request::today()));
        AppRouter::shared().setPending(std::nullopt);
    }

    // The enum is stored as an int so that it fits a plain column. A 403 counts as not signed in,
    // and a 404 is told apart from other refusals such as 400.
    void markDoneTellsTheAnswersApart_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("announced");
        QTest::newRow("204") << 204 << int(CompleteTodoIntent::Answer::accepted) << 1;
        QTest::newRow("401") << 401 << int(CompleteTodoIntent::Answer::notSignedIn) << 0;
        QTest::newRow("403") << 403 << int(CompleteTodoIntent::Answer::notSignedIn) << 0;
        QTest::newRow("404") << 404 << int(CompleteTodoIntent::Answer::notFound) << 0;
        QTest::newRow("400") << 400 << int(CompleteTodoIntent::Answer::failed) << 0;
        QTest::newRow("500") << 500 << int(CompleteTodoIntent::Answer::failed) << 0;
        QTest::newRow("no connection") << 0 << int(CompleteTodoIntent::Answer::failed) << 0;
    }
    void markDoneTellsTheAnswersApart()
    {
        QFETCH(int, status);
        QFETCH(int, answer);
        QFETCH(int, announced);
        // With status 0 this reply is not served, because the service is gone before the intent
        // runs.
        service().on("PATCH", "/api/tasks/7", FakeReply::json(status, ""));
        if (status == 0)
            m_service.reset();
        // Only an accepted completion makes this process's window take it in.
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::veltoDataChanged);
        QCOMPARE(int(syncAwait(CompleteTodoIntent::perform(QStringLiteral("7")))), answer);
        QCOMPARE(changed.count(), announced);
    }

    // The queue starts as 7, 8, 7. Success removes both copies of 7 and leaves 8; failure appends
    // one more 7 and keeps the duplicates, giving 7, 8, 7, 7.
    void markDoneWithAGroupStore_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("queueAfter");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted: every copy leaves the queue") << 204 << QStringList{"8"} << true;
        QTest::newRow("refused: the id stays queued, once more")
            << 500 << QStringList{"7", "8", "7", "7"} << false;
        QTest::newRow("no connection: the same") << 0 << QStringList{"7", "8", "7", "7"} << false;
    }
    void markDoneWithAGroupStore()
    {
        QFETCH(int, status);
        QFETCH(QStringList, queueAfter);
        QFETCH(bool, accepted);
        SharedStore::MemoryGroupDefaults store;
        // Declared after the store it points to, so it is destroyed first.
        SharedStore::UseGroupDefaults use(&store);
        // Filled before the hook is installed, so the hook records just what the intent causes.
        SharedStore::setPendingCompletions({"7", "8", "7"});
        QStringList reloads;
        SharedStore::setReloadHookForTesting([&](const QString& kind) { reloads << kind; });
        service().on("PATCH", "/api/tasks/7", FakeReply::json(status, ""));
        if (status == 0)
            m_service.reset();

        QCOMPARE(syncAwait(CompleteTodoIntent::perform(QStringLiteral("7"))) ==
                     CompleteTodoIntent::Answer::accepted,
                 accepted);
        QCOMPARE(SharedStore::pendingCompletions(), queueAfter);
        // One reload is asked for whether or not the service accepted, as the queue has changed in
        // both cases.
        QCOMPARE(reloads, QStringList{"ai.veltopost.todo.today"});
    }

    // With no group store there is nowhere to queue the id. The request is still sent, once, and
    // the reload is still asked for.
    void markDoneWithoutAGroupStore()
    {
        QStringList reloads;
        SharedStore::setReloadHookForTesting([&](const QString& kind) { reloads << kind; });
        service().on("PATCH", "/api/tasks/7", FakeReply::json(500, ""));
        QCOMPARE(syncAwait(CompleteTodoIntent::perform(QStringLiteral("7"))),
                 CompleteTodoIntent::Answer::failed);
        QCOMPARE(service().requestCount(), 1);
        QVERIFY(SharedStore::pendingCompletions().isEmpty());
        QCOMPARE(reloads, QStringList{"ai.veltopost.todo.today"});
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
VELTO_TEST_MAIN(tst_ShortcutIntents)
#include "tst_ShortcutIntents.moc"

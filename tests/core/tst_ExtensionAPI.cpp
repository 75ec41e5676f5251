// ctest-labels: net
#include "support/FakeService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/bridge/ExtensionAPI.h"
#include "platform/UserDefaults.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

// The extension client's one request against a fake service: what it sends and what it makes of
// the reply.

using namespace velto;
using namespace velto::test;

// Qt Test calls init and cleanup around each test and each data row, so every one starts with a
// new service, no cookies and a request count of zero. The client under test is handed to
// ExtensionAPI as a bare pointer, which stays set until it is replaced.
class tst_ExtensionAPI : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    // The client is built on a bare pointer to this jar, so the jar must outlive it. Members are
    // destroyed in reverse order, which is why it is declared before m_client.
    std::unique_ptr<QNetworkCookieJar> m_jar;
    std::unique_ptr<APIClient> m_client;

private Q_SLOTS:
    void init()
    {
        m_service = std::make_unique<FakeService>();
        m_jar = std::make_unique<QNetworkCookieJar>();
        m_client = std::make_unique<APIClient>(m_service->baseUrl(), m_jar.get());
        ExtensionAPI::setClientForTesting(m_client.get());
    }
    void cleanup()
    {
        // Comes first, so that ExtensionAPI no longer points at the client when it is destroyed.
        // The rest goes in the reverse order of init.
        ExtensionAPI::setClientForTesting(nullptr);
        m_client.reset();
        m_jar.reset();
        m_service.reset();
    }

    void completeSendsOnePatch()
    {
        QNetworkCookie sid("sid", "abc");
        // The jar refuses a cookie whose domain does not fit the URL it is set from, so the domain
        // is taken from the service's own address. Otherwise the Cookie header checked below would
        // be missing.
        sid.setDomain(m_service->baseUrl().host());
        sid.setPath(QStringLiteral("/"));
        m_jar->setCookiesFromUrl({sid}, m_service->baseUrl());
        m_service->on("PATCH", "/api/tasks/42", FakeReply::json(200, R"({"id":42})"));

        QVERIFY(syncAwait(ExtensionAPI::complete(QStringLiteral("42"))));
        // Exactly one request: the to-do is neither fetched beforehand nor read again afterwards.
        QCOMPARE(m_service->requestCount(), 1);
        const RecordedRequest request = m_service->lastRequest();
        QCOMPARE(request.method, QStringLiteral("PATCH"));
        QCOMPARE(request.rawPath, QStringLiteral("/api/tasks/42"));
        // Compared as parsed JSON, so spacing does not matter, but any additional field in the
        // body fails.
        QCOMPARE(parseJson(request.body), Json({{"completed", true}}));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Accept"));
        QCOMPARE(request.header("Cookie"), QByteArray("sid=abc"));
    }

    // 204 and 299 lie within the accepted range, and 304 is the nearest row outside it. A
    // redirect-class status counts as failure just like 401 or 500.
    void onlyA2xxReplyCounts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("204") << 204 << true;
        QTest::newRow("299") << 299 << true;
        QTest::newRow("304") << 304 << false;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }
    void onlyA2xxReplyCounts()
    {
        QFETCH(int, status);
        QFETCH(bool, accepted);
        // A body that is no JSON does not matter: the reply's body is never read.
        m_service->on("PATCH", "/api/tasks/7", FakeReply::text(status, "<html>"));
        QCOMPARE(syncAwait(ExtensionAPI::complete(QStringLiteral("7"))), accepted);
        // Counted before completionStatus is called below, so the number covers complete alone.
        QCOMPARE(m_service->requestCount(), 1);
        // The status itself, for callers that tell a missing to-do from a lost session.
        QCOMPARE(syncAwait(ExtensionAPI::completionStatus(QStringLiteral("7"))), status);
    }

    // Put into the path as they are, these ids would address something else: ".." climbs out of
    // the to-dos, "7/steps" reaches below one, and "?" or "#" cuts off the rest as a query or
    // fragment. The last row is one character over the longest id taken, 128.
    void anIdThatWouldChangeThePathSendsNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("slash") << QStringLiteral("7/steps");
        QTest::newRow("query") << QStringLiteral("7?x=1");
        QTest::newRow("fragment") << QStringLiteral("7#x");
        QTest::newRow("too long") << QString(129, QLatin1Char('7'));
    }
    void anIdThatWouldChangeThePathSendsNothing()
    {
        QFETCH(QString, id);
        // A success waits at the path without an id, so a request that lost its id could come back
        // as true and be noticed.
        m_service->on("PATCH", "/api/tasks", FakeReply::json(200, "{}"));
        QCOMPARE(syncAwait(ExtensionAPI::complete(id)), false);
        QCOMPARE(m_service->requestCount(), 0);
    }

    // The counterpart of the refused ids: these are sent, but stay a single path segment.
    void anIdGoesInAsOneEscapedSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("rawPath");
        QTest::newRow("the longest id taken")
            << QString(128, QLatin1Char('7')) << "/api/tasks/" + QString(128, QLatin1Char('7'));
        QTest::newRow("a space") << QStringLiteral("a b") << QStringLiteral("/api/tasks/a%20b");
        // The percent sign itself is escaped to %25. One decoding on the server gives back the
        // text "%2e%2e", not "..".
        QTest::newRow("a percent sign")
            << QStringLiteral("%2e%2e") << QStringLiteral("/api/tasks/%252e%252e");
        // Only the exact dot segments have a special meaning in a path; three dots are an ordinary
        // name.
        QTest::newRow("dots among others") << QStringLiteral("...") << QStringLiteral("/api/tasks/...");
    }
    void anIdGoesInAsOneEscapedSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, rawPath);
        m_service->on("PATCH", rawPath, FakeReply::json(204, ""));
        QVERIFY(syncAwait(ExtensionAPI::complete(id)));
        QCOMPARE(m_service->requestCount(), 1);
        // The path is compared in its escaped form, as it was sent, because decoding would hide a
        // missing escape.
        QCOMPARE(m_service->lastRequest().rawPath, rawPath);
    }

    void noConnectionGivesFalse()
    {
        // A port nothing listens on: the connection is refused.
        const QUrl base = m_service->baseUrl();
        // The address was copied out beforehand, since it cannot be asked for once the service is
        // gone.
        m_service.reset();
        APIClient client(base);
        ExtensionAPI::setClientForTesting(&client);
        QCOMPARE(syncAwait(ExtensionAPI::complete(QStringLiteral("7"))), false);
    }

    void noReplyInTimeGivesFalse()
    {
        // The reply would be a 204 and count as success, but it comes after 3 seconds against a
        // limit of 200 ms. The false below can thus only come from giving up the wait.
        m_client->setTimeouts(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
        m_service->on("PATCH", "/api/tasks/7", FakeReply::json(204, "").after(std::chrono::seconds(3)));
        QCOMPARE(syncAwait(ExtensionAPI::complete(QStringLiteral("7"))), false);
    }

    void demoModeCompletesTheSampleToDo()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        const auto before = syncAwait(TodoAPI::openTasks());
        // Stops before front() is called on an empty list, which would be undefined.
        QVERIFY(!before.empty());
        const QString id = before.front().id.value;
        QVERIFY(syncAwait(ExtensionAPI::complete(id)));
        QVERIFY(!syncAwait(ExtensionAPI::complete(QStringLiteral("no-such-todo"))));
        // Demo mode answers with a status as the server would, so callers can treat a missing
        // to-do alike in both modes.
        QCOMPARE(syncAwait(ExtensionAPI::completionStatus(QStringLiteral("no-such-todo"))), 404);
        const auto after = syncAwait(TodoAPI::openTasks());
        // Switched back before the remaining checks, because a failed check returns at once and
        // would leave demo mode on for the tests that follow.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        QVERIFY(
            std::none_of(after.begin(), after.end(), [&](const TodoTask& t) { return t.id.value == id; }));
        QCOMPARE(m_service->requestCount(), 0);
    }

    void sharesTheApplicationsCookies()
    {
        // Null brings back the default client, which is the one to compare with the application's
        // shared client.
        ExtensionAPI::setClientForTesting(nullptr);
        QCOMPARE(ExtensionAPI::client().session().cookieJar(), APIClient::shared().session().cookieJar());
        QCOMPARE(ExtensionAPI::client().baseURL(), APIClient::shared().baseURL());
        // A completion may take the request's full minute before it counts as lost.
        QCOMPARE(ExtensionAPI::client().requestTimeout(), std::chrono::milliseconds(60'000));
    }
};

VELTO_TEST_MAIN(tst_ExtensionAPI)
#include "tst_ExtensionAPI.moc"

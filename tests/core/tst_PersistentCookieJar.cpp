// ctest-labels: net
#include "support/FakeService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/BuildConfig.h"
#include "core/api/APIClient.h"
#include "core/api/PersistentCookieJar.h"
#include "core/bridge/ExtensionAPI.h"
#include "platform/CredentialStore.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>

using namespace velto;
using namespace velto::test;

namespace {

// Sets the path to "/" so that the cookie matches each path of its host. It gets no domain, so it
// belongs to the host of the URL it is set from, and no expiry date, which makes it a session
// cookie.
QNetworkCookie cookie(const QByteArray& name, const QByteArray& value)
{
    QNetworkCookie c(name, value);
    c.setPath(QStringLiteral("/"));
    return c;
}

// Sorted, so that the comparisons do not depend on the order in which the jar gives its cookies.
QByteArrayList names(const QList<QNetworkCookie>& cookies)
{
    QByteArrayList out;
    for (const QNetworkCookie& c : cookies)
        out << c.name();
    std::sort(out.begin(), out.end());
    return out;
}

// Gives an empty value when no cookie has the name. Callers use that to check that a cookie is
// gone, so here a cookie with an empty value looks the same as a missing one.
QByteArray valueOf(const QList<QNetworkCookie>& cookies, const QByteArray& name)
{
    for (const QNetworkCookie& c : cookies)
        if (c.name() == name)
            return c.value();
    return {};
}

} // namespace

// Several tests play a restart: a jar in an inner block saves to the store and is destroyed, then
// a second jar on the same store has to restore what the first one left.
class tst_PersistentCookieJar : public QObject {
    Q_OBJECT

    const QUrl m_serviceUrl{QStringLiteral("https://todo.example.com")};

private Q_SLOTS:
    void sessionSurvivesARestart()
    {
        FakeService service;
        // The sid cookie has no lifetime and the other has one of an hour. Both must be restored,
        // although cookies without a lifetime usually end with the program.
        service.on("POST", "/auth/mobile/exchange",
                   FakeReply::json(200, "{}")
                       .header("Set-Cookie", "sid=s3cret; Path=/; HttpOnly")
                       .header("Set-Cookie", "remember=1; Path=/; Max-Age=3600"));
        service.on("GET", "/api/me", FakeReply::json(200, "{}"));
        CredentialStore store(std::make_unique<MemoryCredentialBackend>());

        {
            PersistentCookieJar jar(store, service.baseUrl());
            APIClient client(service.baseUrl(), &jar);
            syncAwait(client.post(Path{"auth/mobile/exchange"}, Json::object()));
            // Saving is asynchronous. Without this wait the jar could be gone, and the store read,
            // before the write is done.
            syncAwait(jar.whenSaved());
        }
        // Looks into the store itself, so a failure here points to saving and one further down to
        // restoring.
        const std::optional<QString> stored = syncAwait(store.read(PersistentCookieJar::defaultKey));
        QVERIFY(stored.has_value());
        QVERIFY(stored->contains(QStringLiteral("sid=s3cret")));

        // The next start: a new jar restores from the store before the first request goes out.
        PersistentCookieJar jar(store, service.baseUrl());
        APIClient client(service.baseUrl(), &jar);
        // The load is started but not awaited, so the Cookie header of the request shows whether
        // the restored cookies were in place in time.
        jar.startLoading();
        syncAwait(client.get(Path{"api/me"}));
        const QByteArray sent = service.lastRequest().header("Cookie");
        QVERIFY2(sent.contains("sid=s3cret") && sent.contains("remember=1"), sent.constData());
    }

    void onlyTheServiceHostIsKept()
    {
        CredentialStore store(std::make_unique<MemoryCredentialBackend>());
        {
            PersistentCookieJar jar(store, m_serviceUrl);
            jar.setCookiesFromUrl({cookie("sid", "1")},
                                  QUrl(QStringLiteral("https://todo.example.com/auth")));
            // The jar was made for the service's host, so this cookie from another host must not
            // reach the store.
            jar.setCookiesFromUrl({cookie("tracker", "2")}, QUrl(QStringLiteral("https://ads.example.net/")));
            syncAwait(jar.whenSaved());
        }
        // The checks run on a restored jar and so tell what was stored, not just what the first
        // jar held.
        PersistentCookieJar jar(store, m_serviceUrl);
        syncAwait(jar.load());
        QCOMPARE(names(jar.cookiesForUrl(m_serviceUrl)), QByteArrayList{"sid"});
        QVERIFY(jar.cookiesForUrl(QUrl(QStringLiteral("https://ads.example.net/"))).isEmpty());
    }

    void expiredCookiesLeaveTheStore()
    {
        auto backend = std::make_unique<MemoryCredentialBackend>();
        // The pointer is taken before the backend moves into the store. It stays usable because
        // the store, which now owns the backend, lives to the end of the test.
        MemoryCredentialBackend* memory = backend.get();
        CredentialStore store(std::move(backend));
        PersistentCookieJar jar(store, m_serviceUrl);
        jar.setCookiesFromUrl({cookie("sid", "1")}, m_serviceUrl);
        syncAwait(jar.whenSaved());
        // Makes sure there is an entry to lose; without it the last check could pass although
        // nothing had been saved.
        QVERIFY(memory->entries().contains(PersistentCookieJar::defaultKey));

        // The service ends the session by expiring the cookie.
        QNetworkCookie gone = cookie("sid", "");
        // A cookie replaces another with the same name, domain and path, and one whose date has
        // passed deletes it. Both cookies come from the same helper and URL, so all three agree.
        gone.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
        jar.setCookiesFromUrl({gone}, m_serviceUrl);
        syncAwait(jar.whenSaved());
        // With its last cookie gone the whole entry has to go, not stay behind with an empty text.
        QVERIFY(!memory->entries().contains(PersistentCookieJar::defaultKey));
    }

    void clearRemovesTheStoredCopy()
    {
        auto backend = std::make_unique<MemoryCredentialBackend>();
        MemoryCredentialBackend* memory = backend.get();
        CredentialStore store(std::move(backend));
        PersistentCookieJar jar(store, m_serviceUrl);
        jar.setCookiesFromUrl({cookie("sid", "1")}, m_serviceUrl);
        syncAwait(jar.whenSaved());
        jar.clear();
        // Removing the stored copy is asynchronous too, so whenSaved covers clear() as well as a
        // save.
        syncAwait(jar.whenSaved());
        QVERIFY(memory->entries().isEmpty());
        QVERIFY(jar.cookiesForUrl(m_serviceUrl).isEmpty());
    }

    // The store holds sid "old" and theme "dark", and sid "new" arrives while they load. The
    // result must be sid "new" with theme "dark": the restore fills gaps but does not overwrite.
    void aCookieSetDuringRestoreWins()
    {
        CredentialStore store(std::make_unique<MemoryCredentialBackend>());
        {
            PersistentCookieJar jar(store, m_serviceUrl);
            jar.setCookiesFromUrl({cookie("sid", "old"), cookie("theme", "dark")}, m_serviceUrl);
            syncAwait(jar.whenSaved());
        }
        PersistentCookieJar jar(store, m_serviceUrl);
        // Not awaited on purpose. If the load had finished first, the next line would be a plain
        // overwrite and the case would not arise.
        jar.startLoading();
        jar.setCookiesFromUrl({cookie("sid", "new")}, m_serviceUrl);
        syncAwait(jar.whenLoaded());
        syncAwait(jar.whenSaved());
        QCOMPARE(names(jar.cookiesForUrl(m_serviceUrl)), (QByteArrayList{"sid", "theme"}));
        QCOMPARE(valueOf(jar.cookiesForUrl(m_serviceUrl), "sid"), QByteArray("new"));

        // A third jar shows that the merged result was written back, so the old value does not
        // return at the next start.
        PersistentCookieJar again(store, m_serviceUrl);
        syncAwait(again.load());
        QCOMPARE(valueOf(again.cookiesForUrl(m_serviceUrl), "sid"), QByteArray("new"));
    }

    void signOutWinsOverRepliesInFlight_data()
    {
        QTest::addColumn<bool>("startedBeforeSignOut");
        QTest::addColumn<QByteArray>("sidAfter");
        // The service renews the session cookie with every reply; a reply that arrives after the
        // person signed out must not sign them back in, neither in memory nor in the store.
        QTest::newRow("reply of a request started before") << true << QByteArray();
        QTest::newRow("request started after") << false << QByteArray("renewed");
    }
    void signOutWinsOverRepliesInFlight()
    {
        QFETCH(bool, startedBeforeSignOut);
        QFETCH(QByteArray, sidAfter);

        FakeService service;
        // The delay keeps the reply under way long enough for clear() to run before it arrives.
        service.on("GET", "/api/tasks",
                   FakeReply::json(200, "{}")
                       .header("Set-Cookie", "sid=renewed; Path=/; HttpOnly")
                       .after(std::chrono::milliseconds(300)));
        auto backend = std::make_unique<MemoryCredentialBackend>();
        MemoryCredentialBackend* memory = backend.get();
        CredentialStore store(std::move(backend));
        PersistentCookieJar jar(store, service.baseUrl());
        // Finishing the restore first leaves the reply as the one thing that can bring a cookie
        // back after clear().
        syncAwait(jar.load());
        jar.setCookiesFromUrl({cookie("sid", "signed-in")}, service.baseUrl());
        APIClient client(service.baseUrl(), &jar);

        // Holds the request in the row where it starts before the sign-out; in the other row it
        // stays empty and the request is made further down.
        std::optional<QCoro::Task<>> pending;
        if (startedBeforeSignOut) {
            pending.emplace(client.get(Path{"api/tasks"}));
            // Waits until the service has received the request. Otherwise clear() could come first
            // and the two rows would test the same thing.
            QTRY_COMPARE(service.requestCount(), 1);
        }
        jar.clear();
        if (pending)
            syncAwait(std::move(*pending));
        else
            syncAwait(client.get(Path{"api/tasks"}));
        syncAwait(jar.whenSaved());

        QCOMPARE(valueOf(jar.cookiesForUrl(service.baseUrl()), "sid"), sidAfter);
        // Memory and store must agree: the entry exists exactly when a cookie is expected.
        QCOMPARE(memory->entries().contains(PersistentCookieJar::defaultKey), !sidAfter.isEmpty());
    }

    void sharedClientRestoresTheSession()
    {
        // What an earlier run left in the (test) credential store.
        const QUrl base(QString::fromUtf8(build::baseUrl));
        QNetworkCookie sid = cookie("sid", "from-last-run");
        // The domain must be set by hand, because this cookie goes straight into the store and no
        // URL supplies one.
        sid.setDomain(base.host());
        // Has to come before the first use of the shared client and jar. They live as long as the
        // process, so a later write would miss their restore.
        syncAwait(CredentialStore::shared().write(PersistentCookieJar::defaultKey,
                                                  QString::fromUtf8(sid.toRawForm(QNetworkCookie::Full))));

        APIClient& client = APIClient::shared();
        QCOMPARE(client.baseURL(), base);
        // One jar for the process: the client's, which the extension client uses too.
        QCOMPARE(client.session().cookieJar(), &PersistentCookieJar::shared());
        QCOMPARE(&ExtensionAPI::cookies(), &PersistentCookieJar::shared());
        // The test starts no load itself; getting the shared objects or waiting on them has to
        // bring the restore about.
        syncAwait(ExtensionAPI::cookies().whenLoaded());
        QCOMPARE(valueOf(ExtensionAPI::cookies().cookiesForUrl(base), "sid"), QByteArray("from-last-run"));
        QCOMPARE(&APIClient::shared(), &client);
    }
};

VELTO_TEST_MAIN(tst_PersistentCookieJar)
#include "tst_PersistentCookieJar.moc"

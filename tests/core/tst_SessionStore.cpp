// ctest-labels: net
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/PersistentCookieJar.h"
#include "core/demo/Demo.h"
#include "core/api/TodoAPI.h"
#include "core/calendar/CalendarFile.h"
#include "core/session/SessionStore.h"
#include "core/session/SignInChallenge.h"
#include "core/session/SignInVerifier.h"
#include "platform/AppEvents.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

#include <QFileInfo>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

// The data tables below use these enums as columns, and QTest moves column values through Qt's
// metatype system. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(velto::SessionStore::PhaseKind)
Q_DECLARE_METATYPE(velto::SessionStore::Deletion)

namespace {

// The reply of a successful account check. It has to stay in step with ada(), which is the User
// the tests expect from it. The id is a JSON number here and the text "12" there, so comparing the
// two also covers the conversion of a numeric id.
const QByteArray userJson = "{\"id\":12,\"email\":\"ada@example.com\",\"displayName\":\"Ada\",\"effectivePlan\":\"free\",\"hasMailbox\":true}";
// Taken from SignInVerifier itself, so the tests look at the same credential entry the session
// writes.
const QString verifierKey = QString::fromLatin1(SignInVerifier::key);
// init() hands this name to the cookie jar, and the sign-out test reads the saved cookies back
// under it.
const QString cookieKey = QStringLiteral("test_cookies");

// Tests compare the whole phase with Phase::signedIn(ada()), so a field changed in userJson has to
// change here as well.
User ada()
{
    User u;
    u.id = FlexibleID(QStringLiteral("12"));
    u.email = QStringLiteral("ada@example.com");
    u.displayName = QStringLiteral("Ada");
    u.effectivePlan = QStringLiteral("free");
    u.hasMailbox = true;
    return u;
}

// Request bodies are compared as parsed JSON and not as bytes, so spacing in the serialised text
// does not matter.
Json jsonOf(const QByteArray& body)
{
    return parseJson(body);
}

} // namespace

// Exercises SessionStore against a local FakeService and an in-memory credential store. init()
// builds a complete set of objects before each test and each data row, so no phase, cookie or
// verifier carries over. The session's outward effects are caught by replaceable hooks: opened
// addresses land in m_opened, activations and notification clearing are counted. Most tests script
// replies with service().on(), run one coroutine to its end with syncAwait, then check requests,
// phase and stored secrets.
class tst_SessionStore : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    // The order of these members matters: the jar and the session take the credential store by
    // reference, and the client takes a raw pointer to the jar. What is used comes before what
    // uses it.
    std::unique_ptr<CredentialStore> m_credentials;
    std::unique_ptr<PersistentCookieJar> m_jar;
    std::unique_ptr<APIClient> m_client;
    // Created before the session and released after it, so the client chosen for the tests is in
    // place for the session's whole life.
    std::unique_ptr<PickService> m_pick;
    std::unique_ptr<SessionStore> m_session;
    // Addresses passed to the Workspace opener, oldest first. In tests that begin with
    // startSignIn() the first entry is the sign-in page, so later pages are counted from there.
    QList<QUrl> m_opened;
    // Raised by the activator given to the session. A test expects 1 after a completed browser
    // sign-in and 0 after a link that could not be used.
    int m_activations = 0;
    int m_notificationClears = 0;

    FakeService& service() { return *m_service; }
    SessionStore& session() { return *m_session; }

    // Reads a secret from the credential store itself, not from the copy held by the verifier or
    // the jar. Both save asynchronously, so their pending saves are awaited first; without that
    // the read could return the value from before the last change. The result is nullopt when
    // nothing is stored.
    std::optional<QString> storedSecret(const QString& key)
    {
        syncAwait(session().verifier().whenSaved());
        syncAwait(m_jar->whenSaved());
        return syncAwait(m_credentials->read(key));
    }

    // The switches live in the shared defaults, outside the objects a test owns, so init() and
    // cleanup() both reset them. Leaving out signedOut also turns that switch off: setDemo(true)
    // means demo mode with the sample user signed in.
    void setDemo(bool on, bool signedOut = false)
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), on);
        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), signedOut);
    }

    // Reaches the signed-in phase through a real account check, which adds one GET to the request
    // count. The QCOMPARE returns from this helper alone: on a mismatch the failure is recorded,
    // but the calling test goes on.
    void signIn()
    {
        service().on("GET", "/api/me", FakeReply::json(200, userJson));
        syncAwait(session().bootstrap());
        QCOMPARE(session().phaseKind(), SessionStore::PhaseKind::SignedIn);
    }

    /// Starts a browser sign-in and gives the verifier it kept.
    QString startSignIn()
    {
        // Each call also adds an address to m_opened and leaves signingIn() true. No request is
        // sent, because the page is handed to the opener. An empty result means no verifier was
        // kept.
        session().signInInBrowserTab();
        return syncAwait(session().verifier().current()).value_or(QString());
    }

private Q_SLOTS:
    // QTest calls this before each test function and again for each row of a data table.
    void init()
    {
        // Done before any object exists, so the session is built with demo mode off, whatever the
        // defaults held before.
        setDemo(false);
        m_service = std::make_unique<FakeService>();
        m_credentials = std::make_unique<CredentialStore>(std::make_unique<MemoryCredentialBackend>());
        m_jar = std::make_unique<PersistentCookieJar>(*m_credentials, m_service->baseUrl(), cookieKey);
        m_client = std::make_unique<APIClient>(m_service->baseUrl(), m_jar.get());
        m_pick = std::make_unique<PickService>(*m_client, TodoAPI::bySwitch);
        m_opened.clear();
        // Takes the place of the real browser. Returning true reports the page as opened. The
        // lambda holds this, which is why cleanup() puts an empty opener back.
        Workspace::setOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
        m_activations = 0;
        m_notificationClears = 0;
        m_session = std::make_unique<SessionStore>(*m_credentials);
        m_session->setActivator([this] { ++m_activations; });
        // The co_return makes the lambda a coroutine, as the hook's type requires. It finishes
        // without suspending, so the count is already raised when the session's await goes on.
        m_session->setNotificationClearer([this]() -> QCoro::Task<> {
            ++m_notificationClears;
            co_return;
        });
    }
    void cleanup()
    {
        // Users go before what they use: the session first, then the client, then the jar it
        // points to, and the credential store last because both the session and the jar refer to
        // it.
        m_session.reset();
        m_pick.reset();
        Workspace::setOpener({});
        m_client.reset();
        m_jar.reset();
        m_service.reset();
        m_credentials.reset();
        setDemo(false);
    }

    // ---- bootstrap ----------------------------------------------------------------------------

    void bootstrap_data()
    {
        QTest::addColumn<int>("status"); // 0: the reply breaks off (no HTTP reply)
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<SessionStore::PhaseKind>("phase");

        QTest::newRow("user") << 200 << userJson << SessionStore::PhaseKind::SignedIn;
        QTest::newRow("401") << 401 << QByteArray("{\"error\":\"unauthorized\"}") << SessionStore::PhaseKind::SignedOut;
        QTest::newRow("500") << 500 << QByteArray() << SessionStore::PhaseKind::SignedOut;
        // Rows with status 200 show that the status alone does not sign in: the body must also
        // decode to a user. Here it is null, and in the next row it has an id but none of the
        // other fields.
        QTest::newRow("null body") << 200 << QByteArray("null") << SessionStore::PhaseKind::SignedOut;
        QTest::newRow("not a user") << 200 << QByteArray("{\"id\":12}") << SessionStore::PhaseKind::SignedOut;
        QTest::newRow("no reply") << 0 << QByteArray() << SessionStore::PhaseKind::SignedOut;
    }
    void bootstrap()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(SessionStore::PhaseKind, phase);

        // Status 0 is not sent as a status. It selects a reply that is cut off, so the client sees
        // a broken transfer and not an HTTP error.
        service().on("GET", "/api/me",
                     status == 0 ? FakeReply::json(200, userJson).cutOff(4096) : FakeReply::json(status, body));
        // A sign-in message is not the bootstrap's business.
        const std::optional<QString> earlier = QStringLiteral("earlier problem");
        service().on("POST", "/auth/mobile/exchange", FakeReply::json(500, {}));
        const QString v = startSignIn();
        QVERIFY(!v.isEmpty());
        // The exchange fails with 500, which leaves a message showing before the check under test
        // runs. Comparing problem() before and after then shows that the bootstrap neither clears
        // nor replaces it.
        syncAwait(session().handleCallback(QStringLiteral("veltotodo://auth?ott=t")));
        const std::optional<QString> problem = session().problem();
        QVERIFY(problem);
        // Counted after the failed exchange, so the difference below is the bootstrap's own
        // traffic: exactly one request, for success and failure alike.
        const int before = service().requestCount();

        syncAwait(session().bootstrap());
        QCOMPARE(session().phaseKind(), phase);
        QCOMPARE(service().requestCount(), before + 1);
        QCOMPARE(service().lastRequest().method, QStringLiteral("GET"));
        QCOMPARE(service().lastRequest().rawPath, QStringLiteral("/api/me"));
        QCOMPARE(session().problem(), problem);
        if (phase == SessionStore::PhaseKind::SignedIn) {
            QCOMPARE(session().phase(), SessionStore::Phase::signedIn(ada()));
            QCOMPARE(session().userData().value(QStringLiteral("email")).toString(), QStringLiteral("ada@example.com"));
        } else {
            // A refused or unreadable reply must leave no account data behind, even when the body
            // was a valid JSON object, as in the "not a user" row.
            QVERIFY(session().userData().isEmpty());
        }
    }

    // The table above starts from a session that has not signed in. This case starts from a
    // signed-in one and checks that a 401 takes it back to signed out.
    void bootstrapSignsOutWhenTheAccountCheckFails()
    {
        signIn();
        // Replaces the reply that signIn() registered for the same method and path.
        service().on("GET", "/api/me", FakeReply::json(401, {}));
        syncAwait(session().bootstrap());
        QCOMPARE(session().phase(), SessionStore::Phase::signedOut());
    }

    void bootstrapInDemoModeMakesNoRequest_data()
    {
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("sample user") << false;
        QTest::newRow("signed out switch") << true;
    }
    void bootstrapInDemoModeMakesNoRequest()
    {
        QFETCH(bool, signedOut);
        setDemo(true, signedOut);
        QSignalSpy changed(&session(), &SessionStore::phaseChanged);
        // Decided before the first suspension: no event-loop turn is needed.
        auto task = session().bootstrap();
        // A QCoro task runs inside the call until its first suspension. One phaseChanged by this
        // point shows that the demo decision was made before the caller got the task back, so the
        // first screen need not pass through a loading state.
        QCOMPARE(changed.count(), 1);
        syncAwait(std::move(task));
        QCOMPARE(service().requestCount(), 0);
        if (signedOut) {
            QCOMPARE(session().phase(), SessionStore::Phase::signedOut());
        } else {
            QCOMPARE(session().phase(), SessionStore::Phase::signedIn(Demo::sampleUser()));
            // The sample user has the id "0" and the plan "pro", unlike ada() with "12" and
            // "free", so a mix-up of the two would show.
            QCOMPARE(session().phase().user()->id.description(), QStringLiteral("0"));
            QCOMPARE(session().phase().user()->effectivePlan, std::optional<QString>(QStringLiteral("pro")));
        }
    }

    // ---- sign-in challenge ----------------------------------------------------------------------

    void challengeMatchesTheStandardVector()
    {
        // RFC 7636, appendix B.
        QCOMPARE(SignInChallenge::challenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    }

    void verifiersAreFreshBase64url()
    {
        // 43 characters is what 32 bytes give in unpadded base64url: 256 bits at 6 bits a
        // character, rounded up. The challenge is a SHA-256 digest, also 32 bytes, so the same
        // pattern fits both.
        const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString v = SignInChallenge::makeVerifier();
            QVERIFY2(shape.match(v).hasMatch(), qPrintable(v));
            QVERIFY(shape.match(SignInChallenge::challenge(v)).hasMatch());
            seen.insert(v);
        }
        // The set drops duplicates, so a size of 50 means that no two of the 50 verifiers were
        // equal.
        QCOMPARE(seen.size(), 50);
    }

    // The changes are made back to back without awaiting, so several saves can be pending at once.
    // They have to reach the store in call order: if the remove() landed after the last replace(),
    // the store would be empty although current() says "c".
    void verifierChangesReachTheStoreInOrder()
    {
        SignInVerifier& verifier = session().verifier();
        verifier.replace(QStringLiteral("a"));
        verifier.replace(QStringLiteral("b"));
        verifier.remove();
        verifier.replace(QStringLiteral("c"));
        QCOMPARE(syncAwait(verifier.current()), std::optional<QString>(QStringLiteral("c")));
        QCOMPARE(storedSecret(verifierKey), std::optional<QString>(QStringLiteral("c")));
        // The opposite ending: a replace() that overtook the remove() after it would leave "d" in
        // the store.
        verifier.replace(QStringLiteral("d"));
        verifier.remove();
        QCOMPARE(syncAwait(verifier.current()), std::nullopt);
        QCOMPARE(storedSecret(verifierKey), std::nullopt);
        // Reading does not use the value up.
        verifier.replace(QStringLiteral("e"));
        QCOMPARE(syncAwait(verifier.current()), std::optional<QString>(QStringLiteral("e")));
        QCOMPARE(syncAwait(verifier.current()), std::optional<QString>(QStringLiteral("e")));
    }

    void signInOpensTheSignInPageWithTheChallengeOfTheKeptVerifier()
    {
        QSignalSpy signingIn(&session(), &SessionStore::signingInChanged);
        session().signInInBrowserTab();
        QVERIFY(session().signingIn());
        QCOMPARE(signingIn.count(), 1);
        QCOMPARE(m_opened.size(), 1);

        const QUrl page = m_opened.first();
        QCOMPARE(page.scheme(), service().baseUrl().scheme());
        QCOMPARE(page.host(), service().baseUrl().host());
        QCOMPARE(page.port(), service().baseUrl().port());
        QCOMPARE(page.path(), QStringLiteral("/auth/google"));
        // Read from the store and not from current(), so this also shows that the verifier was
        // saved. It has to outlive the process, because the person may return from the browser
        // after a restart.
        const QString verifier = storedSecret(verifierKey).value_or(QString());
        QCOMPARE(verifier.size(), 43);
        // Compared as encoded text, so the order of the parameters is fixed too. The page gets the
        // challenge, while the verifier itself stays on this side until the exchange.
        QCOMPARE(page.query(QUrl::FullyEncoded),
                 QStringLiteral("mobile=1&app=todo&tab=1&cc=") + SignInChallenge::challenge(verifier));
        // The verifier is a secret: never in the defaults file.
        QVERIFY(!UserDefaults::standard().contains(verifierKey));

        // Opening the page again replaces the verifier.
        session().signInInBrowserTab();
        QCOMPARE(m_opened.size(), 2);
        const QString second = storedSecret(verifierKey).value_or(QString());
        // The store holds one verifier, so the page opened last is the one whose link can be
        // completed.
        QVERIFY(second != verifier);
        // cc is the last parameter, which is why a check of the query's ending is enough here.
        QVERIFY(m_opened.last().query().endsWith(SignInChallenge::challenge(second)));
    }

    void signInClearsTheProblemAndUsesThePendingProvider()
    {
        // A rejected exchange is the means of getting a problem message to clear.
        service().on("POST", "/auth/mobile/exchange", FakeReply::json(401, {}));
        startSignIn();
        syncAwait(session().handleCallback(QStringLiteral("veltotodo://auth?ott=t")));
        QVERIFY(session().problem());

        session().setPendingProvider(QStringLiteral("apple"));
        session().signInInBrowserTab();
        QVERIFY(!session().problem());
        QCOMPARE(m_opened.last().path(), QStringLiteral("/auth/apple"));

        // A provider that cannot be a path segment falls back to the default.
        session().setPendingProvider(QStringLiteral(".."));
        // As a path segment, ".." means the parent directory, so "/auth/.." would lead out of
        // /auth once the path is normalised.
        session().signInInBrowserTab();
        QCOMPARE(m_opened.last().path(), QStringLiteral("/auth/google"));
        // Escaped as one segment.
        QCOMPARE(SessionStore::signInAddress(QUrl(QStringLiteral("https://x.example")), QStringLiteral("a/b?c"), false,
                                             QStringLiteral("C"))
                     .toString(QUrl::FullyEncoded),
                 QStringLiteral("https://x.example/auth/a%2Fb%3Fc?mobile=1&app=todo&cc=C"));
    }

    // signInWith() is ignored while signingIn() is true, so a double click opens one page.
    // signInInBrowserTab() has no such guard and opens a page again on each call, with a new
    // verifier.
    void signInButtonDoesNothingWhileASignInIsUnderWay()
    {
        session().signInWith(QStringLiteral("google"));
        session().signInWith(QStringLiteral("google"));
        QCOMPARE(m_opened.size(), 1);
        // Cancelling clears the waiting state, which lets the button work again.
        session().cancelSignIn();
        QVERIFY(!session().signingIn());
        session().signInWith(QStringLiteral("google"));
        QCOMPARE(m_opened.size(), 2);
    }

    // ---- return link ----------------------------------------------------------------------------

    void returnLinksThatAreNotTheSessionsAreIgnored_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("other scheme") << "https://auth?ott=t";
        // QUrl turns scheme and host into lower case when it parses. This row and the next
        // therefore need a check on the text as it arrived; comparing the parsed parts would
        // accept both.
        QTest::newRow("scheme in capitals") << "VELTOTODO://auth?ott=t";
        QTest::newRow("host in capitals") << "veltotodo://AUTH?ott=t";
        QTest::newRow("other host") << "veltotodo://today?ott=t";
        // Without the two slashes "auth" is the path of the link and its host is empty.
        QTest::newRow("no host") << "veltotodo:auth?ott=t";
        QTest::newRow("junk") << "veltotodo://auth?ott=a b";
        // The fixed part has 21 characters, so the link is 5021 long. Apart from its length it is
        // well formed, so length alone must be the reason to ignore it.
        QTest::newRow("overlong") << "veltotodo://auth?ott=" + QString(5000, QLatin1Char('t'));
    }
    void returnLinksThatAreNotTheSessionsAreIgnored()
    {
        QFETCH(QString, link);
        startSignIn();
        syncAwait(session().handleCallback(link));
        // An ignored link leaves no trace: no request, no message, and the sign-in that is waiting
        // goes on. The phase is still Loading because no bootstrap ran in this test.
        QCOMPARE(service().requestCount(), 0);
        QVERIFY(session().signingIn());
        QVERIFY(!session().problem());
        QCOMPARE(session().phaseKind(), SessionStore::PhaseKind::Loading);
    }

    // Unlike the ignored links above, these have the right scheme and host, so they count as an
    // answer to the sign-in. What is missing is a token, or in the last row the verifier, and that
    // is reported with a message.
    void returnLinksWithoutAToken_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("keepVerifier");
        QTest::newRow("no query") << "veltotodo://auth" << true;
        QTest::newRow("no ott item") << "veltotodo://auth?token=t" << true;
        QTest::newRow("ott without value") << "veltotodo://auth?ott" << true;
        // An empty value counts as no token, the same as a missing item. Names are matched by
        // case, so OTT in the next row is not ott.
        QTest::newRow("empty ott") << "veltotodo://auth?ott=" << true;
        QTest::newRow("ott name in capitals") << "veltotodo://auth?OTT=t" << true;
        QTest::newRow("no verifier") << "veltotodo://auth?ott=t" << false;
    }
    void returnLinksWithoutAToken()
    {
        QFETCH(QString, link);
        QFETCH(bool, keepVerifier);
        startSignIn();
        if (!keepVerifier)
            session().verifier().remove();
        syncAwait(session().handleCallback(link));
        // Token and verifier are both checked before anything is sent, so an unusable link costs
        // no request.
        QCOMPARE(service().requestCount(), 0);
        QCOMPARE(session().problem(), std::optional<QString>(QStringLiteral("Sign-in did not finish. Please try again.")));
        // The waiting card stays until the person cancels or tries again.
        QVERIFY(session().signingIn());
        QCOMPARE(m_activations, 0);
    }

    void successfulExchange()
    {
        // An empty JSON object is enough as an acknowledgement. The user does not come from this
        // reply but from the account check that follows.
        service().on("POST", "/auth/mobile/exchange", FakeReply::json(200, "{}"));
        service().on("GET", "/api/me", FakeReply::json(200, userJson));
        QSignalSpy dataChanged(&AppEvents::shared(), &AppEvents::veltoDataChanged);
        const QString verifier = startSignIn();

        // With two ott items the first one counts, as the body check below shows.
        syncAwait(session().handleCallback(QStringLiteral("veltotodo://auth?ott=first&ott=second")));

        const auto requests = service().requests();
        // The exchange comes first and the account check second. The order matters because the
        // check is what turns the new session into a signed-in phase.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].method, QStringLiteral("POST"));
        QCOMPARE(requests[0].rawPath, QStringLiteral("/auth/mobile/exchange"));
        QCOMPARE(requests[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(jsonOf(requests[0].body), (Json{{"ott", "first"}, {"verifier", verifier.toStdString()}}));
        QCOMPARE(requests[1].rawPath, QStringLiteral("/api/me"));

        QCOMPARE(session().phase(), SessionStore::Phase::signedIn(ada()));
        QVERIFY(!session().signingIn());
        QCOMPARE(dataChanged.count(), 1);
        QCOMPARE(m_activations, 1);
        // The verifier is dropped after success, so it serves for one exchange.
        QCOMPARE(storedSecret(verifierKey), std::nullopt);

        // The same link again finds no verifier.
        syncAwait(session().handleCallback(QStringLiteral("veltotodo://auth?ott=first")));
        // Still 2: the repeated link stops at the missing verifier. The message is set, but the
        // person stays signed in.
        QCOMPARE(service().requestCount(), 2);
        QVERIFY(session().problem());
        QVERIFY(session().phase().isSignedIn());
    }

    // Cancelling ends the waiting state but keeps the verifier. A person who cancels and then
    // finishes in the browser is therefore still signed in.
    void exchangeAfterCancelStillSignsIn()
    {
        service().on("POST", "/auth/mobile/exchange", FakeReply::json(200, "{\"ok\":true}"));
        service().on("GET", "/api/me", FakeReply::json(200, userJson));
        startSignIn();
        session().cancelSignIn();
        syncAwait(session().handleCallback(QStringLiteral("veltotodo://auth?ott=t")));
        QVERIFY(session().phase().isSignedIn());
        QVERIFY(!session().signingIn());
    }

    void exchangeOfAVerifierKeptByAnEarlierRun()
    {
        // The application was closed during the sign-in: the verifier comes from the store.
        syncAwait(m_credentials->write(verifierKey, QStringLiteral("kept-verifier")));
        // Replaces the session from init() to stand for a new start of the application over the
        // same credentials. Hooks belong to the instance, so the activator is set again.
        m_session = std::make_unique<SessionStore>(*m_credentials);
        m_session->setActivator([] {});
        service().on("POST", "/auth/mobile/exchange", FakeReply::json(200, "{}"));
        service().on("GET", "/api/me", FakeReply::json(200, userJson));
        syncAwait(session().handleCallback(QStringLiteral("veltotodo://auth?ott=t")));
        // The new session never made a verifier of its own, so this value can have come from the
        // credential store alone.
        QCOMPARE(jsonOf(service().requests().first().body)["verifier"], Json("kept-verifier"));
        QVERIFY(session().phase().isSignedIn());
        QCOMPARE(storedSecret(verifierKey), std::nullopt);
    }

    void failedExchange_data()
    {
        QTest::addColumn<bool>("signedInBefore");
        QTest::addColumn<int>("status"); // 0: no HTTP reply
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("signed out, 401") << false << 401 << QByteArray("{\"error\":\"bad_ott\"}");
        QTest::newRow("signed out, no reply") << false << 0 << QByteArray();
        // Status 200 is not enough for the exchange either. An empty body, an array and null are
        // refused, while an object passes even when it is empty.
        QTest::newRow("signed out, empty body") << false << 200 << QByteArray();
        QTest::newRow("signed out, array body") << false << 200 << QByteArray("[]");
        QTest::newRow("signed in, 500") << true << 500 << QByteArray();
        QTest::newRow("signed in, null body") << true << 200 << QByteArray("null");
    }
    void failedExchange()
    {
        QFETCH(bool, signedInBefore);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Runs before the request count is taken, so its account check is not mistaken for one
        // made after the failed exchange.
        if (signedInBefore)
            signIn();
        service().on("POST", "/auth/mobile/exchange",
                     status == 0 ? FakeReply::json(200, "{}").cutOff(100) : FakeReply::json(status, body));
        QSignalSpy dataChanged(&AppEvents::shared(), &AppEvents::veltoDataChanged);
        const QString verifier = startSignIn();
        session().setPendingProvider(std::nullopt);
        const int before = service().requestCount();

        syncAwait(session().handleCallback(QStringLiteral("veltotodo://auth?ott=t")));

        QCOMPARE(service().requestCount(), before + 1); // no account check after a failure
        QVERIFY(!session().signingIn());
        QCOMPARE(dataChanged.count(), 0);
        // A failed exchange keeps the verifier, in contrast to a successful one, so the same link
        // can be tried again, for example after a lost connection.
        QCOMPARE(storedSecret(verifierKey), std::optional<QString>(verifier));
        // A failed exchange does not disturb an account that is already signed in: the phase stays
        // and no message appears. Otherwise the phase leaves Loading for signed out and the
        // message is shown.
        if (signedInBefore) {
            QCOMPARE(session().phase(), SessionStore::Phase::signedIn(ada()));
            QVERIFY(!session().problem());
        } else {
            QCOMPARE(session().phase(), SessionStore::Phase::signedOut());
            QCOMPARE(session().problem(),
                     std::optional<QString>(QStringLiteral("Sign-in did not finish. Please try again.")));
        }
    }

    // ---- sign-out and deletion ------------------------------------------------------------------

    void signOutRemovesTheSessionLocally_data()
    {
        QTest::addColumn<int>("status"); // 0: no HTTP reply
        QTest::newRow("acknowledged") << 200;
        QTest::newRow("service error") << 500;
        QTest::newRow("no reply") << 0;
    }
    void signOutRemovesTheSessionLocally()
    {
        QFETCH(int, status);
        signIn();
        // Put into the jar directly, because the scripted replies set no cookie. The sign-out then
        // has a session to send and to remove.
        m_jar->setCookiesFromUrl({QNetworkCookie("sid", "s3cret")}, service().baseUrl());
        // storedSecret() waits for the jar's save, so the cookie is known to be in the store
        // before the sign-out has to delete it.
        QVERIFY(storedSecret(cookieKey));
        startSignIn(); // a consent page or sign-in left a verifier behind
        QVERIFY(storedSecret(verifierKey));
        service().on("POST", "/auth/logout",
                     status == 0 ? FakeReply::json(200, "{}").cutOff(100)
                                 : FakeReply::json(status, status == 200 ? "null" : "{}"));
        // A calendar file written earlier holds data of the account, so signing out has to remove
        // it too. A task with just an id is enough to produce one.
        TodoTask task;
        task.id = FlexibleID(QStringLiteral("5"));
        const std::optional<QString> calendarFile =
            CalendarFile::write(CalendarDraft::fromTask(task, QDateTime::currentDateTime(), Calendar::current()));
        QVERIFY(calendarFile && QFileInfo::exists(*calendarFile));

        syncAwait(session().signOut());

        const RecordedRequest logout = service().lastRequest();
        QCOMPARE(logout.method, QStringLiteral("POST"));
        QCOMPARE(logout.rawPath, QStringLiteral("/auth/logout"));
        QVERIFY(logout.body.isEmpty());
        // The request still carried the session, so the service can end it.
        QVERIFY(logout.header("Cookie").contains("sid=s3cret"));

        // The checks from here on are the same for all three rows. Local removal does not depend
        // on the service's answer, so a person can sign out while offline.
        QCOMPARE(session().phase(), SessionStore::Phase::signedOut());
        QCOMPARE(m_notificationClears, 1);
        QVERIFY(m_jar->cookiesForUrl(service().baseUrl()).isEmpty());
        // The jar in memory and its saved copy are checked separately. A cookie left in the store
        // would come back at the next start.
        QCOMPARE(storedSecret(cookieKey), std::nullopt);
        QCOMPARE(storedSecret(verifierKey), std::nullopt);
        QVERIFY(!QFileInfo::exists(*calendarFile));
        // The directory that held the file goes as well, not just the file.
        QVERIFY(!QFileInfo::exists(QFileInfo(*calendarFile).absolutePath()));

        // Signed out it stays: the next start-up check goes without the cookie.
        service().on("GET", "/api/me", FakeReply::json(401, {}));
        syncAwait(session().bootstrap());
        QVERIFY(!service().lastRequest().hasHeader("Cookie"));
        QCOMPARE(session().phase(), SessionStore::Phase::signedOut());
    }

    // Demo mode skips the logout request but keeps the local part: the phase changes and
    // notifications are cleared once.
    void signOutInDemoModeSendsNothing()
    {
        setDemo(true);
        syncAwait(session().bootstrap());
        syncAwait(session().signOut());
        QCOMPARE(session().phase(), SessionStore::Phase::signedOut());
        QCOMPARE(service().requestCount(), 0);
        QCOMPARE(m_notificationClears, 1);
    }

    void deleteAccount_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<SessionStore::Deletion>("result");

        // Three outcomes are kept apart. An explicit true means deleted, an object with false or
        // without the key means kept, and an error or a body of the wrong shape means failed. A
        // missing key must never pass for a deletion.
        QTest::newRow("deleted") << 200 << QByteArray("{\"deleted\":true}") << SessionStore::Deletion::deleted;
        QTest::newRow("declined") << 200 << QByteArray("{\"deleted\":false}") << SessionStore::Deletion::kept;
        QTest::newRow("key missing") << 200 << QByteArray("{}") << SessionStore::Deletion::kept;
        QTest::newRow("null body") << 200 << QByteArray("null") << SessionStore::Deletion::failed;
        QTest::newRow("wrong type") << 200 << QByteArray("{\"deleted\":\"yes\"}") << SessionStore::Deletion::failed;
        QTest::newRow("500") << 500 << QByteArray() << SessionStore::Deletion::failed;
    }
    void deleteAccount()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(SessionStore::Deletion, result);
        signIn();
        // Gives the jar one cookie, so the checks below can tell a local clean-up (none left) from
        // an untouched session (still one).
        m_jar->setCookiesFromUrl({QNetworkCookie("sid", "s3cret")}, service().baseUrl());
        service().on("POST", "/api/me/account/delete", FakeReply::json(status, body));

        QCOMPARE(syncAwait(session().deleteAccount()), result);
        QCOMPARE(service().lastRequest().rawPath, QStringLiteral("/api/me/account/delete"));
        QVERIFY(service().lastRequest().body.isEmpty());
        if (result == SessionStore::Deletion::deleted) {
            QCOMPARE(session().phase(), SessionStore::Phase::signedOut());
            QCOMPARE(m_notificationClears, 1);
            QVERIFY(m_jar->cookiesForUrl(service().baseUrl()).isEmpty());
            QCOMPARE(service().requestCount(), 2); // the account check and the deletion, no logout
        } else {
            // Both kept and failed leave everything as it was: phase, notifications and cookie.
            // Local data goes after a confirmed deletion and not before.
            QCOMPARE(session().phase(), SessionStore::Phase::signedIn(ada()));
            QCOMPARE(m_notificationClears, 0);
            QCOMPARE(m_jar->cookiesForUrl(service().baseUrl()).size(), 1);
        }
    }

    // Demo mode answers kept and not failed, so nothing is reported as an error although no
    // request was made.
    void deleteAccountInDemoModeKeepsIt()
    {
        setDemo(true);
        syncAwait(session().bootstrap());
        QCOMPARE(syncAwait(session().deleteAccount()), SessionStore::Deletion::kept);
        QVERIFY(session().phase().isSignedIn());
        QCOMPARE(service().requestCount(), 0);
    }

    // ---- consent pages ----------------------------------------------------------------------------

    void consent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("opened");  // empty: nothing opened
        QTest::addColumn<QString>("message"); // empty: none

        const QString failed =
            QStringLiteral("The connection could not be started. Check your connection and try again.");
        // Unknown keys beside url are ignored. The address has to be absolute and use https; the
        // rows below show other schemes, an empty text and a relative path all ending in the
        // general message.
        QTest::newRow("https page") << 200 << QByteArray("{\"url\":\"https://accounts.example.com/o?x=1\",\"extra\":1}")
                                    << "https://accounts.example.com/o?x=1" << QString();
        QTest::newRow("http page refused") << 200 << QByteArray("{\"url\":\"http://accounts.example.com/o\"}")
                                           << QString() << failed;
        QTest::newRow("script address refused") << 200 << QByteArray("{\"url\":\"javascript:alert(1)\"}") << QString()
                                                << failed;
        QTest::newRow("file address refused") << 200 << QByteArray("{\"url\":\"file:///etc/passwd\"}") << QString()
                                              << failed;
        QTest::newRow("empty url") << 200 << QByteArray("{\"url\":\"\"}") << QString() << failed;
        QTest::newRow("relative url") << 200 << QByteArray("{\"url\":\"/connect\"}") << QString() << failed;
        QTest::newRow("missing url") << 200 << QByteArray("{}") << QString() << failed;
        // 409 has a message of its own, because trying again would not help with a limit on the
        // account.
        QTest::newRow("409") << 409 << QByteArray("{\"error\":\"limit\"}") << QString()
                             << QStringLiteral("This account cannot take another email.");
        QTest::newRow("500") << 500 << QByteArray() << QString() << failed;
    }
    void consent()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        signIn();
        // Leaves a verifier, a waiting sign-in and one opened address behind, so the test can see
        // which of these a consent request changes.
        const QString earlier = startSignIn();
        service().on("POST", "/api/me/mailbox/connect", FakeReply::json(status, body));

        const auto answer = syncAwait(session().openConsent(QStringLiteral("api/me/mailbox/connect")));

        // nullopt is the success answer. Failures come back as the message to show and are not put
        // into problem(), which is checked at the end.
        QCOMPARE(answer, message.isEmpty() ? std::nullopt : std::optional<QString>(message));
        const RecordedRequest request = service().lastRequest();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.rawPath, QStringLiteral("/api/me/mailbox/connect"));
        const QString verifier = storedSecret(verifierKey).value_or(QString());
        // This holds for the failing rows too: the new verifier is made before the request, since
        // its challenge is part of the body.
        QVERIFY(verifier != earlier); // a fresh challenge replaced the sign-in's verifier
        // The whole body is compared, so it also shows that the verifier itself is not sent, just
        // its challenge.
        QCOMPARE(jsonOf(request.body), (Json{{"cc", SignInChallenge::challenge(verifier).toStdString()}, {"tab", true}}));
        // The first address opened was the sign-in page.
        QCOMPARE(m_opened.size(), opened.isEmpty() ? 1 : 2);
        if (!opened.isEmpty())
            QCOMPARE(m_opened.last(), QUrl(opened));
        // Consent pages change neither the waiting state nor the phase.
        QVERIFY(session().signingIn());
        QVERIFY(session().phase().isSignedIn());
        QVERIFY(!session().problem());
    }

    // Here the answer is a message, not nullopt, because no page was opened. No sign-in was
    // started, so m_opened has to be empty.
    void consentInDemoModeFailsWithoutARequest()
    {
        setDemo(true);
        const auto answer = syncAwait(session().openConsent(QStringLiteral("api/accounts/connect")));
        QVERIFY(answer);
        QCOMPARE(service().requestCount(), 0);
        QVERIFY(m_opened.isEmpty());
    }

    // ---- demo-account sign-in ---------------------------------------------------------------------

    void demoSignIn_data()
    {
        QTest::addColumn<int>("status");    // of "auth/demo"; 0: no HTTP reply
        QTest::addColumn<QByteArray>("ack"); // its body
        QTest::addColumn<int>("meStatus");
        QTest::addColumn<QByteArray>("meBody");
        QTest::addColumn<QString>("message"); // empty: signed in

        const QString general = QStringLiteral("Could not sign in. Check your connection and try again.");
        QTest::newRow("signed in") << 200 << QByteArray("{}") << 200 << userJson << QString();
        QTest::newRow("429") << 429 << QByteArray() << 200 << userJson
                             << QStringLiteral("Too many attempts. Wait a few minutes and try again.");
        QTest::newRow("404") << 404 << QByteArray() << 200 << userJson << QStringLiteral("Demo sign-in is not available.");
        QTest::newRow("401") << 401 << QByteArray() << 200 << userJson
                             << QStringLiteral("Those details did not work. Check them and try again.");
        QTest::newRow("500") << 500 << QByteArray() << 200 << userJson << general;
        QTest::newRow("no reply") << 0 << QByteArray() << 200 << userJson << general;
        // The acknowledgement follows the same rule as the exchange: an object is needed, and a
        // 200 with an array fails.
        QTest::newRow("ack not an object") << 200 << QByteArray("[]") << 200 << userJson << general;
        // In this row and the next the sign-in itself is accepted but the account check brings no
        // user. That counts as a failure with the general message, so the phase never becomes
        // signed in without an account.
        QTest::newRow("account check fails") << 200 << QByteArray("{}") << 500 << QByteArray() << general;
        QTest::newRow("account is null") << 200 << QByteArray("{}") << 200 << QByteArray("null") << general;
    }
    void demoSignIn()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, ack);
        QFETCH(int, meStatus);
        QFETCH(QByteArray, meBody);
        QFETCH(QString, message);

        // Signed out with a browser sign-in message showing and a verifier kept.
        service().on("POST", "/auth/mobile/exchange", FakeReply::json(401, {}));
        const QString verifier = startSignIn();
        syncAwait(session().handleCallback(QStringLiteral("veltotodo://auth?ott=t")));
        QVERIFY(session().problem());
        // The failed exchange was the one request so far, so before is 1 here.
        const int before = service().requestCount();

        service().on("POST", "/auth/demo",
                     status == 0 ? FakeReply::json(200, "{}").cutOff(100) : FakeReply::json(status, ack));
        service().on("GET", "/api/me", FakeReply::json(meStatus, meBody));
        QSignalSpy dataChanged(&AppEvents::shared(), &AppEvents::veltoDataChanged);

        const auto answer =
            syncAwait(session().signInDemo(QStringLiteral("demo@example.com"), QStringLiteral(" pass word ")));

        QCOMPARE(answer, message.isEmpty() ? std::nullopt : std::optional<QString>(message));
        // Indexes start at 0, so with before at 1, at(1) is the first request after the count was
        // taken. The account check that may follow makes lastRequest() unsuitable here.
        const RecordedRequest demo = service().requests().at(before);
        QCOMPARE(demo.rawPath, QStringLiteral("/auth/demo"));
        // The password goes out with its leading and trailing spaces, since they may be part of
        // it.
        QCOMPARE(jsonOf(demo.body), (Json{{"email", "demo@example.com"}, {"password", " pass word "}}));
        // Unlike the browser exchange, this path does not announce changed data itself.
        QCOMPARE(dataChanged.count(), 0);
        // The verifier belongs to the browser sign-in, so neither a successful nor a failed demo
        // sign-in touches it.
        QCOMPARE(storedSecret(verifierKey), std::optional<QString>(verifier));
        if (message.isEmpty()) {
            QCOMPARE(session().phase(), SessionStore::Phase::signedIn(ada()));
            // Success also removes the message left by the earlier browser attempt.
            QVERIFY(!session().problem());
            // Two more requests: the demo sign-in and the account check.
            QCOMPARE(service().requestCount(), before + 2);
        } else {
            QCOMPARE(session().phase(), SessionStore::Phase::signedOut());
            QVERIFY(session().problem()); // a failed demo sign-in leaves the screen's message alone
        }
    }

    // ---- pages of the service -----------------------------------------------------------------

    void servicePages()
    {
        const QUrl base(QStringLiteral("https://todo.example.com"));
        QCOMPARE(SessionStore::servicePageAddress(base, QStringLiteral("terms")),
                 QUrl(QStringLiteral("https://todo.example.com/terms")));
        // A base that ends in a slash must not give "//privacy", and its port has to be kept.
        QCOMPARE(SessionStore::servicePageAddress(QUrl(QStringLiteral("https://todo.example.com:8443/")),
                                                  QStringLiteral("privacy")),
                 QUrl(QStringLiteral("https://todo.example.com:8443/privacy")));
        // The static function is tested with fixed bases above; this goes through the session to
        // show that it uses the service's own address and the Workspace opener.
        session().openPrivacy();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().path(), QStringLiteral("/privacy"));
        QCOMPARE(m_opened.first().host(), service().baseUrl().host());
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so the moc output has to be included at
// the end, after the class definition it depends on.
VELTO_TEST_MAIN(tst_SessionStore)
#include "tst_SessionStore.moc"

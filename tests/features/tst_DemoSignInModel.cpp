// ctest-labels: net
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "features/auth/DemoSignInModel.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::test;

namespace {

// Account body for GET /api/me. Tests that expect a completed sign-in register it beside the POST
// answer, because a sign-in makes both requests before it counts as done.
const QByteArray userJson = "{\"id\":\"u1\",\"email\":\"demo@example.com\"}";

} // namespace

// Runs the model against a fake HTTP service and a session whose credentials use the memory
// backend. init() builds a new set of objects for each test, so registered answers and request
// counts do not carry over. Each test makes its own model on the shared session, which lets one of
// them destroy the model while the session lives on.
class tst_DemoSignInModel : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<APIClient> m_client;
    std::unique_ptr<PickService> m_pick;
    std::unique_ptr<CredentialStore> m_credentials;
    std::unique_ptr<SessionStore> m_session;

private Q_SLOTS:
    void init()
    {
        // This setting lives in UserDefaults, outside the objects made below, so it is put back
        // before each test instead of being inherited from an earlier one.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        m_service = std::make_unique<FakeService>();
        m_client = std::make_unique<APIClient>(m_service->baseUrl());
        m_pick = std::make_unique<PickService>(*m_client, TodoAPI::bySwitch);
        m_credentials = std::make_unique<CredentialStore>(std::make_unique<MemoryCredentialBackend>());
        m_session = std::make_unique<SessionStore>(*m_credentials);
    }
    // Takes the objects down in the reverse order of init(), so nothing outlives what it was built
    // on. The credential store stays until the next init() replaces it, when the session built on
    // it is already gone.
    void cleanup()
    {
        m_session.reset();
        m_pick.reset();
        m_client.reset();
        m_service.reset();
    }

    void canSubmit_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("canSubmit");
        QTest::newRow("both") << "a@example.com" << "secret" << true;
        QTest::newRow("no email") << "" << "secret" << false;
        // The e-mail is trimmed before the check for empty, so spaces and tabs alone count as no
        // e-mail.
        QTest::newRow("email of spaces and tabs") << " \t  " << "secret" << false;
        QTest::newRow("email with spaces around") << "  a@example.com\t" << "secret" << true;
        QTest::newRow("no password") << "a@example.com" << "" << false;
        // The password is taken as typed: three spaces are three characters, not an empty field.
        QTest::newRow("password of spaces counts") << "a@example.com" << "   " << true;
    }
    void canSubmit()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, canSubmit);
        DemoSignInModel model(m_session.get());
        QSignalSpy changed(&model, &DemoSignInModel::canSubmitChanged);
        model.setEmail(email);
        model.setPassword(password);
        QCOMPARE(model.canSubmit(), canSubmit);
        QCOMPARE(model.property("canSubmit").toBool(), canSubmit);
        // The signal follows changes of the value, not each setter. With the e-mail alone the
        // value is still false, so a complete row emits once, at setPassword(), and an incomplete
        // row never does.
        QCOMPARE(changed.count(), canSubmit ? 1 : 0);

        // Nothing is sent when the details are incomplete.
        model.submit();
        // No event loop has run since submit(), so working() must turn true inside the call,
        // before an answer can arrive.
        QCOMPARE(model.working(), canSubmit);
        if (!canSubmit) {
            // Gives a request sent by mistake time to reach the service; without the wait the
            // count would be 0 either way.
            QTest::qWait(20);
            QCOMPARE(m_service->requestCount(), 0);
        }
    }

    void successClosesTheSheet()
    {
        m_service->on("POST", "/auth/demo", FakeReply::json(200, "{}"));
        m_service->on("GET", "/api/me", FakeReply::json(200, userJson));
        DemoSignInModel model(m_session.get());
        QSignalSpy done(&model, &DemoSignInModel::done);
        model.shown();
        QCOMPARE(model.focus(), DemoSignInModel::Field::Email);
        model.setEmail(QStringLiteral(" \tdemo@example.com \t"));
        model.emailSubmitted();
        QCOMPARE(model.focus(), DemoSignInModel::Field::Password);
        model.setPassword(QStringLiteral(" pw "));

        model.submit();
        QVERIFY(model.working());
        // Both fields are still filled in, so it is the running request alone that makes this
        // false.
        QVERIFY(!model.canSubmit());
        QCOMPARE(model.focus(), DemoSignInModel::Field::None);
        model.submit(); // return pressed again while the request is under way
        QTRY_COMPARE(done.count(), 1);

        QVERIFY(!model.working());
        // One POST and one GET. The second submit() added nothing, or there would be more.
        QCOMPARE(m_service->requestCount(), 2);
        // The e-mail goes out trimmed, while the password keeps its spaces, since they may be part
        // of it.
        QCOMPARE(parseJson(m_service->requests().first().body),
                 (Json{{"email", "demo@example.com"}, {"password", " pw "}}));
        QVERIFY(m_session->phase().isSignedIn());
        QVERIFY(model.problem().isEmpty());
    }

    void failureShowsTheMessageAndEmptiesThePassword()
    {
        m_service->on("POST", "/auth/demo", FakeReply::json(401, "{}"));
        DemoSignInModel model(m_session.get());
        QSignalSpy done(&model, &DemoSignInModel::done);
        model.setEmail(QStringLiteral("demo@example.com"));
        model.setPassword(QStringLiteral("wrong"));
        model.submit();
        // Waits on working() because a failed attempt never emits done.
        QTRY_VERIFY(!model.working());

        QCOMPARE(model.problem(), QStringLiteral("Those details did not work. Check them and try again."));
        QVERIFY(model.password().isEmpty());
        QCOMPARE(model.email(), QStringLiteral("demo@example.com"));
        QCOMPARE(done.count(), 0);
        // A refused demo sign-in leaves the session's phase where it was instead of moving it on.
        QCOMPARE(m_session->phaseKind(), SessionStore::PhaseKind::Loading);
        // The session's own message is the browser sign-in's, not this one.
        QVERIFY(!m_session->problem());

        // Typing does not remove the message; a new attempt does.
        model.setPassword(QStringLiteral("right"));
        QVERIFY(!model.problem().isEmpty());
        // Registered again for the same route, this answer takes over from the 401 above.
        m_service->on("POST", "/auth/demo", FakeReply::json(200, "{}"));
        m_service->on("GET", "/api/me", FakeReply::json(200, userJson));
        model.submit();
        // Checked before the event loop runs, so the old message goes when the attempt starts, not
        // when it succeeds.
        QVERIFY(model.problem().isEmpty());
        QTRY_COMPARE(done.count(), 1);
    }

    void closingTheSheetDoesNotStopTheSignIn()
    {
        // The delay of 100 ms keeps the POST unanswered when the model is destroyed after about 20
        // ms. The GET that follows is then made with no model alive.
        m_service->on("POST", "/auth/demo", FakeReply::json(200, "{}").after(std::chrono::milliseconds(100)));
        m_service->on("GET", "/api/me", FakeReply::json(200, userJson));
        auto model = std::make_unique<DemoSignInModel>(m_session.get());
        model->setEmail(QStringLiteral("demo@example.com"));
        model->setPassword(QStringLiteral("pw"));
        model->submit();
        QTest::qWait(20);
        model.reset();
        // Watches the session, as the model and its signals are gone. The sign-in must therefore
        // be carried by the session and not touch the destroyed model.
        QTRY_VERIFY(m_session->phase().isSignedIn());
    }
};

VELTO_TEST_MAIN(tst_DemoSignInModel)
#include "tst_DemoSignInModel.moc"

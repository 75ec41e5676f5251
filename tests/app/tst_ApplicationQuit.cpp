// ctest-labels: dbus
// Quit and what is still on its way: the last change of the kept secrets reaches the keyring
// before the process ends, however slowly the keyring takes it, and so does an edit the service
// is still answering. Quit from the window waits there, saying so, until the edit is answered.

#include "support/FakeService.h"
#include "support/LetWorkEnd.h"
#include "support/PickService.h"
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/Translation.h"
#include "core/api/PersistentCookieJar.h"
#include "core/session/SessionStore.h"
#include "core/session/SignInVerifier.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"

#include <QCoro/QCoroTimer>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

/// A keyring that takes its time with every change, as one across the session bus may; reads
/// answer at once. What it holds outlives it, so a change still under way when it goes lands
/// harmlessly.
class SlowKeyring final : public CredentialBackend {
public:
    explicit SlowKeyring(std::chrono::milliseconds delay)
        : m_delay(delay)
    {
    }
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        m_reads->append(key);
        const auto it = m_held->constFind(key);
        co_return it == m_held->cend() ? std::nullopt : std::optional<QString>(*it);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        const auto held = m_held;
        co_await pause(m_delay);
        held->insert(key, value);
    }
    QCoro::Task<> remove(QString key) override
    {
        const auto held = m_held;
        co_await pause(m_delay);
        held->remove(key);
    }

    std::shared_ptr<QHash<QString, QString>> held() const { return m_held; }
    std::shared_ptr<QStringList> reads() const { return m_reads; }

private:
    static QCoro::Task<> pause(std::chrono::milliseconds delay)
    {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delay);
        co_await timer;
    }

    std::chrono::milliseconds m_delay;
    std::shared_ptr<QHash<QString, QString>> m_held = std::make_shared<QHash<QString, QString>>();
    std::shared_ptr<QStringList> m_reads = std::make_shared<QStringList>();
};

} // namespace

class tst_ApplicationQuit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session"); }
    void cleanup() { CredentialStore::shared().setBackend(std::make_unique<MemoryCredentialBackend>()); }

    // The sample account speaks to no service: Quit has no kept session to wait for, and reads
    // none from the keyring (the shared client, made only for that, started reading it).
    // First, before anything of this process makes the shared client.
    void aQuitWithoutTheServiceReadsNoSession()
    {
        auto keyring = std::make_unique<SlowKeyring>(300ms);
        const auto reads = keyring->reads();
        CredentialStore::shared().setBackend(std::move(keyring));
        signInToTheSampleAccount();
        Application app;
        QVERIFY(app.start(Application::StartMode::background));
        QTRY_VERIFY(app.todo()->loaded());
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY2(!reads->contains(QString::fromLatin1(PersistentCookieJar::defaultKey)),
                 qPrintable(reads->join(QLatin1Char(' '))));
    }

    void quitLandsTheVerifiersLastChange_data()
    {
        QTest::addColumn<bool>("signingIn");
        QTest::addColumn<QString>("kept"); // empty: none
        QTest::newRow("a sign-in's new verifier") << true << "new verifier";
        QTest::newRow("a sign-out's removal") << false << "";
    }
    void quitLandsTheVerifiersLastChange()
    {
        QFETCH(bool, signingIn);
        QFETCH(QString, kept);
        auto keyring = std::make_unique<SlowKeyring>(300ms);
        const auto held = keyring->held();
        held->insert(QString::fromLatin1(SignInVerifier::key), QStringLiteral("earlier verifier"));
        CredentialStore::shared().setBackend(std::move(keyring));
        signInToTheSampleAccount();

        Application app;
        QVERIFY(app.start(Application::StartMode::background));
        if (signingIn)
            app.session()->verifier().replace(QStringLiteral("new verifier"));
        else
            app.session()->verifier().remove();
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();

        QCOMPARE(held->value(QString::fromLatin1(SignInVerifier::key)), kept);
    }

    // A to-do starred just before Quit, while the service takes its time to answer: the star is
    // shown and cached as done, so a process that ended before the answer would lose it to the
    // next start's load. Quit waits for the answer (within its bound).
    void quitLandsAnEditStillOnItsWay()
    {
        signInToTheSampleAccount();
        Application app;
        QVERIFY(app.start(Application::StartMode::background));
        QTRY_VERIFY(app.todo()->loaded() && !app.todo()->tasks().empty());
        QTest::qWait(50);

        FakeService service;
        APIClient client(service.baseUrl());
        std::optional<PickService> pick;
        pick.emplace(client);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        const TodoTask task = app.todo()->tasks().front();
        const QString path = QStringLiteral("/api/tasks/") + task.id.value;
        // The service's answer echoes the to-do, as it does: an answer that is no to-do would be
        // a failed write, with its banner and reload.
        const QByteArray echo =
            QJsonDocument(QJsonObject{{QStringLiteral("id"), task.id.value}}).toJson(QJsonDocument::Compact);
        service.on("PATCH", path, FakeReply::json(200, echo).after(800ms));

        app.todo()->setImportant(task, !task.important.value_or(false));
        QVERIFY(app.todo()->writesUnderWay());
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();

        // Nothing has run since the process would have ended.
        QVERIFY(!app.todo()->writesUnderWay());
        int patches = 0;
        for (const RecordedRequest& r : service.requests())
            patches += r.method == QLatin1String("PATCH") && r.rawPath == path;
        QCOMPARE(patches, 1);
        endOpenRequests(client);
        pick.reset();
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
    }

    // Quit from the window's menu while the service holds an edit's reply back: the window stays
    // and says so, and the program quits by itself once the reply came.
    void theWindowsQuitWaitsInTheWindow()
    {
        QVERIFY(Translation::install(QLocale(QStringLiteral("en_US"))));
        Application app;
        QVERIFY(startAsReturningPerson(app));
        QQuickWindow* window = app.window();

        FakeService service;
        APIClient client(service.baseUrl());
        std::optional<PickService> pick;
        pick.emplace(client);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        const TodoTask task = app.todo()->tasks().front();
        const QString path = QStringLiteral("/api/tasks/") + task.id.value;
        const QByteArray echo =
            QJsonDocument(QJsonObject{{QStringLiteral("id"), task.id.value}}).toJson(QJsonDocument::Compact);
        service.on("PATCH", path, FakeReply::json(200, echo).after(1500ms));
        app.todo()->setImportant(task, !task.important.value_or(false));

        QString notice;
        bool windowShown = false;
        bool timedOut = false;
        // The menu's Quit (Ctrl+Q on the desktop; this platform gives the standard key none).
        auto* menuBar = window->property("menuBar").value<QObject*>();
        QVERIFY(menuBar);
        auto* quit = menuBar->property("quitAction").value<QObject*>();
        QVERIFY(quit);
        QTimer::singleShot(0, window, [&] { QMetaObject::invokeMethod(quit, "trigger"); });
        QTimer::singleShot(700, window, [&] {
            windowShown = window->isVisible();
            for (QObject* popup : openPopups(window))
                if (popup->objectName() == QLatin1String("quitNotice"))
                    notice = popup->property("title").toString();
            shoot(window, QStringLiteral("quit-waits"));
        });
        QTimer::singleShot(20'000, window, [&] {
            timedOut = true;
            QCoreApplication::quit();
        });
        QCoreApplication::exec();

        QVERIFY(!timedOut);
        QVERIFY(windowShown);
        QCOMPARE(notice, QStringLiteral("1 change is still being saved"));
        QVERIFY(!app.todo()->writesUnderWay());
        int patches = 0;
        for (const RecordedRequest& r : service.requests())
            patches += r.method == QLatin1String("PATCH") && r.rawPath == path;
        QCOMPARE(patches, 1);
        endOpenRequests(client);
        pick.reset();
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
    }
};

VELTO_TEST_MAIN(tst_ApplicationQuit)
#include "tst_ApplicationQuit.moc"

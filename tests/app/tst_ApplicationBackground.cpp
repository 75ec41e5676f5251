// ctest-labels: ui dbus
#include "support/FakeService.h"
#include "support/Instrumented.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "core/api/APIClient.h"
#include "core/session/SessionStore.h"
#include "intents/ShortcutsBus.h"
#include "platform/DesktopNotificationCenter.h"
#include "platform/LinkServer.h"
#include "platform/LoginStart.h"
#include "stores/AccountCleanup.h"
#include "stores/EmailScanStore.h"
#include "stores/PromisesStore.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QSettings>
#include <QQuickWindow>
#include <QtTest>

// The application started without its window: what runs without it, how the window comes, when
// closing the window ends the process, and the start at log-in following the session and the
// reminders switch.

using namespace velto;
using namespace velto::test;

namespace {

void callShortcut(const QString& method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(ShortcutsBus::serviceName), QString::fromLatin1(ShortcutsBus::objectPath),
        QString::fromLatin1(ShortcutsBus::interfaceName), method);
    QDBusConnection caller =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    caller.asyncCall(message);
}

void turnRemindersOff()
{
    UserDefaults::standard().remove(DesktopNotificationCenter::permissionKey);
}

bool entryExists(const Application& app)
{
    return QFile::exists(app.loginStart()->entryPath());
}

/// Calls a shortcut and waits for its answer while the application keeps running.
QDBusMessage callAndWait(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(ShortcutsBus::serviceName), QString::fromLatin1(ShortcutsBus::objectPath),
        QString::fromLatin1(ShortcutsBus::interfaceName), method);
    message.setArguments(arguments);
    QDBusConnection caller =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    QDBusPendingCallWatcher watcher(caller.asyncCall(message, 30'000));
    (void)QTest::qWaitFor([&] { return watcher.isFinished(); }, 30'000);
    return watcher.reply();
}

/// A notification server on the session bus that takes every notice: with one, reminders turned
/// on are allowed and planned notices are pending in the centre.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    NotificationServer()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notices")))
    {
        m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                             QDBusConnection::ExportAllSlots);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~NotificationServer() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notices"));
    }
    bool registered() const { return m_registered; }

public Q_SLOTS:
    QStringList GetCapabilities() { return {QStringLiteral("actions")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test-server");
    }
    uint Notify(const QString&, uint replaces, const QString&, const QString&, const QString&,
                const QStringList&, const QVariantMap&, int)
    {
        return replaces != 0 ? replaces : ++m_last;
    }
    void CloseNotification(uint) {}

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    uint m_last = 0;
};

/// Whether a notice about the to-do with this id is pending.
bool reminderPending(const QString& id)
{
    const std::vector<NotificationRequest> pending = ReminderEngine::shared().center().pending();
    return std::any_of(pending.begin(), pending.end(), [&id](const NotificationRequest& request) {
        return request.content.userInfo.value(QStringLiteral("kind")) == QLatin1String("task") &&
               request.content.userInfo.value(QStringLiteral("id")) == id;
    });
}

} // namespace

class tst_ApplicationBackground : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        trapWarningsAndLinks();
    }
    void init()
    {
        warnings().clear();
        turnRemindersOff();
        signInToTheSampleAccount();
    }
    void cleanup()
    {
        // The offscreen platform cannot raise a window; on a desktop the window manager does.
        warnings().removeAll(QStringLiteral("This plugin does not support raise()"));
        expectNoWarnings();
        turnRemindersOff();
    }

    void withoutAWindowTheStoresLoadAndTheRemindersArePlanned()
    {
        Application app;
        QVERIFY(app.start(Application::StartMode::background));
        QVERIFY(app.startedInBackground());
        QVERIFY(!app.window());
        // Nothing but the application loads the stores while no window does.
        QTRY_VERIFY(app.todo()->loaded());
        QTRY_VERIFY(!ReminderEngine::shared().tasks().empty());
        QTRY_VERIFY(app.promises()->loaded());
        QVERIFY(!app.window());
        settle();
    }

    void aShortcutsChangeIsPlannedWithoutAWindow()
    {
        NotificationServer server;
        QVERIFY(server.registered());
        UserDefaults::standard().set(DesktopNotificationCenter::permissionKey, QStringLiteral("on"));
        Application app;
        QVERIFY(app.start(Application::StartMode::background));
        QTRY_VERIFY(app.todo()->loaded());
        QTRY_VERIFY(ReminderEngine::shared().isAllowed());

        // A to-do to be reminded of in 75 seconds, well before the next timed refresh.
        const QString title = QStringLiteral("Call the plumber back");
        const QString remind = QDateTime::currentDateTimeUtc().addSecs(75).toString(Qt::ISODate);
        QCOMPARE(callAndWait(QStringLiteral("AddTodo"), {title, QString(), QString(), remind, false, false}).type(),
                 QDBusMessage::ReplyMessage);
        const auto added = [&app, &title]() -> QString {
            for (const TodoTask& task : app.todo()->tasks()) {
                if (task.title == title)
                    return task.id.value;
            }
            return {};
        };
        QTRY_VERIFY_WITH_TIMEOUT(!added().isEmpty(), 5'000);
        const QString id = added();
        QTRY_VERIFY_WITH_TIMEOUT(reminderPending(id), 5'000);

        // Done through the bus: its reminder goes at once, so it cannot fire.
        QCOMPARE(callAndWait(QStringLiteral("CompleteTodo"), {id}).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(!reminderPending(id), 5'000);
        QVERIFY(added().isEmpty());
        QVERIFY(!app.window());
        settle();
    }

    void theFirstCallWhileTheSessionIsCheckedSaysNobodyIsSignedIn()
    {
        // Started by the bus for a call, with no session stored: the service has not answered the
        // session's check when the call is served.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        FakeService service;
        service.on("GET", "/api/me", FakeReply::json(401, "{}").after(std::chrono::seconds(2)));
        for (const char* verb : {"GET", "POST"})
            service.on(verb, "/api/tasks", FakeReply::json(500, "{}"));
        APIClient client(service.baseUrl());
        PickService pick(client);
        Application app;
        QVERIFY(app.start(Application::StartMode::background));

        const QDBusMessage reply = callAndWait(QStringLiteral("TodayTodos"), {});
        QCOMPARE(app.session()->phaseKind(), SessionStore::PhaseKind::Loading);
        QCOMPARE(reply.errorName(), QString::fromLatin1(ShortcutsBus::notSignedInError));
        QCOMPARE(reply.errorMessage(), QStringLiteral("Open Velto To Do and sign in first."));
        const QList<RecordedRequest> requests = service.requests();
        QVERIFY(std::none_of(requests.begin(), requests.end(), [](const RecordedRequest& request) {
            return request.rawPath == QLatin1String("/api/tasks");
        }));
        QTRY_COMPARE_WITH_TIMEOUT(app.session()->phaseKind(), SessionStore::PhaseKind::SignedOut, 10'000);
        settle();
    }

    void theWindowComesWhenAskedFor_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("pane");
        QTest::newRow("an open shortcut") << QStringLiteral("shortcut") << QStringLiteral("today");
        QTest::newRow("a later start hands over")
            << QStringLiteral("veltotodo:") << QStringLiteral("today");
        // The link is taken by the router before the window exists; the window opens on it.
        QTest::newRow("a deep link") << QStringLiteral("veltotodo://list/important")
                                     << QStringLiteral("scope:important");
    }
    void theWindowComesWhenAskedFor()
    {
        QFETCH(QString, way);
        QFETCH(QString, pane);
        LinkServer links(QStringLiteral("velto-test-links-%1").arg(QCoreApplication::applicationPid()));
        QVERIFY(links.listen());
        Application app;
        app.receiveLinks(links);
        QVERIFY(app.start(Application::StartMode::background));
        QTRY_VERIFY(app.todo()->loaded());
        QVERIFY(!app.window());

        if (way == QLatin1String("shortcut")) {
            callShortcut(QStringLiteral("OpenToday"));
        } else {
            // What a later start sends: its link, or the bare scheme.
            LinkServer later(links.name());
            // Both ends share this thread, and the window the link opens is built before the
            // answer is read: an instrumented build takes longer over it.
            QVERIFY(syncAwait(later.forward(way, LinkServer::defaultTimeout * instrumentedSlowdown)));
        }
        QTRY_VERIFY(app.window() && app.window()->isVisible());
        // The window shows the stores the background filled, not stores of its own.
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        MainWindowModel* model = nullptr;
        QTRY_VERIFY((model = findIn<MainWindowModel>(app.window(), QStringLiteral("mainWindowModel"))));
        QTRY_COMPARE(model->paneKey(), pane);
        settle();
    }

    void closingTheWindowLeavesTheProcessForTheReminders_data()
    {
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<bool>("remindersOn");
        QTest::addColumn<bool>("stays");
        QTest::newRow("signed in, reminders on") << false << true << true;
        QTest::newRow("signed in, reminders off") << false << false << false;
        QTest::newRow("signed out, reminders on") << true << true << false;
    }
    void closingTheWindowLeavesTheProcessForTheReminders()
    {
        QFETCH(bool, signedOut);
        QFETCH(bool, remindersOn);
        QFETCH(bool, stays);
        useTheSampleAccount(signedOut);
        if (remindersOn)
            UserDefaults::standard().set(DesktopNotificationCenter::permissionKey, QStringLiteral("on"));
        Application app;
        QVERIFY(app.start());
        QTRY_VERIFY(app.session()->phaseKind() != SessionStore::PhaseKind::Loading);
        QTRY_VERIFY(!app.todo()->restoring());
        // Nothing is pending in the sample account before its reminders are allowed.
        QCOMPARE(app.staysWithoutWindow(), stays);
        settle();
    }

    void theStartAtLogInFollowsTheSessionAndTheSwitch()
    {
        // A real account: the service says who is signed in.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        FakeService service;
        service.on("GET", "/api/me", FakeReply::json(200, R"({"id": 5, "email": "me@example.com"})"));
        service.on("GET", "/api/tasks", FakeReply::json(200, R"({"tasks": []})"));
        service.on("GET", "/api/tasks/lists", FakeReply::json(200, R"({"lists": []})"));
        APIClient client(service.baseUrl());
        PickService pick(client);
        Application app;
        QVERIFY(app.start(Application::StartMode::background));
        QTRY_COMPARE(app.session()->phaseKind(), SessionStore::PhaseKind::SignedIn);
        QSignalSpy settled(app.loginStart(), &LoginStart::settled);
        // Reminders off: nothing asks to be started.
        QTRY_COMPARE(app.loginStart()->wanted(), std::optional<bool>(false));
        QVERIFY(!entryExists(app));

        // Turned on (the settings' "Turn on reminders" and the first prompt both end here). No
        // portal answers on this bus: the entry is written, and starts this very program.
        (void)syncAwait(ReminderEngine::shared().requestPermission());
        QTRY_VERIFY(entryExists(app));
        QCOMPARE(app.loginStart()->way(), LoginStart::Way::file);
        QSettings read(app.loginStart()->entryPath(), QSettings::IniFormat);
        QCOMPARE(read.value(QStringLiteral("Desktop Entry/Exec")).toString(),
                 QCoreApplication::applicationFilePath() + QStringLiteral(" --background"));

        // Signing out removes it.
        syncAwait(AccountCleanup::signOut(app.session(), app.todo(), app.promises(), app.scan()));
        QTRY_VERIFY(!entryExists(app));
        QTRY_VERIFY(settled.count() > 0);
        settle();
    }

    void theSampleAccountLeavesNoStartAtLogIn()
    {
        Application app;
        QVERIFY(startSignedIn(app));
        (void)syncAwait(ReminderEngine::shared().requestPermission());
        QVERIFY(app.staysWithoutWindow());
        settle();
        QVERIFY(!entryExists(app));
        QCOMPARE(app.loginStart()->wanted(), std::nullopt);

        // Nor does it withdraw what a real account asked for.
        QDir().mkpath(QFileInfo(app.loginStart()->entryPath()).path());
        QFile planted(app.loginStart()->entryPath());
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.close();
        syncAwait(AccountCleanup::signOut(app.session(), app.todo(), app.promises(), app.scan()));
        settle();
        QVERIFY(entryExists(app));
        QFile::remove(app.loginStart()->entryPath());
    }
};

VELTO_TEST_MAIN(tst_ApplicationBackground)
#include "tst_ApplicationBackground.moc"

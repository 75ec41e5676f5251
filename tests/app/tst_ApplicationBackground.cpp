// ctest-labels: ui dbus
#include "support/Instrumented.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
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
#include <QFile>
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
        Application app;
        QVERIFY(startSignedIn(app));
        QSignalSpy settled(app.loginStart(), &LoginStart::settled);
        // Reminders off: nothing asks to be started.
        QTRY_COMPARE(app.loginStart()->wanted(), std::optional<bool>(false));
        QVERIFY(!entryExists(app));

        // Turned on (the settings' "Turn on reminders" and the first prompt both end here). No
        // portal answers on this bus: the entry is written.
        (void)syncAwait(ReminderEngine::shared().requestPermission());
        QTRY_VERIFY(entryExists(app));
        QCOMPARE(app.loginStart()->way(), LoginStart::Way::file);

        // Signing out removes it.
        syncAwait(AccountCleanup::signOut(app.session(), app.todo(), app.promises(), app.scan()));
        QTRY_VERIFY(!entryExists(app));
        QTRY_VERIFY(settled.count() > 0);
        settle();
    }
};

VELTO_TEST_MAIN(tst_ApplicationBackground)
#include "tst_ApplicationBackground.moc"

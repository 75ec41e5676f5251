// ctest-labels: dbus
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "platform/DesktopNotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

// The desktop notification centre against a real notification daemon: dunst, on this test's
// session bus, drawing on its own X server. A notice with buttons is shown, and one button is
// chosen through dunst's context menu, whose picker is a script that takes "In 1 hour".

using namespace velto;

class tst_DunstNotifications : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_xserver;
    QProcess m_dunst;
    QString m_display;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        return env;
    }

    static bool notificationServerRuns()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.Notifications"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dunst")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dunstctl")).isEmpty())
            QSKIP("dunst is not installed");
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed");
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
        QVERIFY(!notificationServerRuns()); // this bus is the test's own
        QVERIFY(m_dir.isValid());

        // An X server of our own, on a display number taken from the process id.
        m_display = QStringLiteral(":%1").arg(300 + getpid() % 600);
        m_xserver.start(QStringLiteral("Xvfb"),
                        {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(m_xserver.waitForStarted());
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + m_display.mid(1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);

        // The context menu's picker: takes the line of the "In 1 hour" button.
        const QString picker = m_dir.filePath(QStringLiteral("picker"));
        QFile script(picker);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ngrep -m1 'In 1 hour'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString config = m_dir.filePath(QStringLiteral("dunstrc"));
        QFile rc(config);
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write("[global]\n    dmenu = " + picker.toUtf8() + "\n    follow = none\n");
        rc.close();

        m_dunst.setProcessEnvironment(environment());
        m_dunst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config});
        QVERIFY(m_dunst.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(notificationServerRuns(), 10000);
    }

    void cleanupTestCase()
    {
        for (QProcess* p : {&m_dunst, &m_xserver}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(3000);
        }
    }

    void aNoticeWithButtonsIsShownAndAnswered()
    {
        UserDefaults::standard().remove(DesktopNotificationCenter::permissionKey);
        DesktopNotificationCenter::Options options;
        options.watchSystem = false;
        DesktopNotificationCenter center(options);
        center.setCategories({{QStringLiteral("VELTO_TASK"),
                               {{QStringLiteral("VELTO_DONE"), QStringLiteral("Done")},
                                {QStringLiteral("VELTO_IN_1H"), QStringLiteral("In 1 hour")},
                                {QStringLiteral("VELTO_TOMORROW"), QStringLiteral("Tomorrow morning")}}}});
        QVERIFY(test::syncAwait(center.requestPermission()));

        NotificationContent content;
        content.title = QStringLiteral("Call <Ann> & Bo");
        content.body = QStringLiteral("Due now");
        content.categoryID = QStringLiteral("VELTO_TASK");
        content.level = InterruptionLevel::timeSensitive;
        content.userInfo = {{"kind", "task"}, {"id", "7"}};
        test::syncAwait(center.add(NotificationRequest{QStringLiteral("task-7-due"), content, std::nullopt}));
        QCOMPARE(center.delivered(), QList<QString>{"task-7-due"});

        QProcess count;
        count.setProcessEnvironment(environment());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                count.start(QStringLiteral("dunstctl"),
                            {QStringLiteral("count"), QStringLiteral("displayed")});
                count.waitForFinished(10000);
                return count.readAllStandardOutput().trimmed() == "1";
            }(),
            30000);

        QSignalSpy responses(&center, &NotificationCenter::responded);
        QProcess context;
        context.setProcessEnvironment(environment());
        context.start(QStringLiteral("dunstctl"), {QStringLiteral("context")});
        QVERIFY(context.waitForFinished(30000));
        QTRY_COMPARE_WITH_TIMEOUT(responses.count(), 1, 30000);
        const auto response = responses.at(0).at(0).value<NotificationResponse>();
        QCOMPARE(response.requestID, QStringLiteral("task-7-due"));
        QCOMPARE(response.actionID, QStringLiteral("VELTO_IN_1H"));
        QCOMPARE(response.userInfo.value("id"), QStringLiteral("7"));
        // Withdrawing what was delivered closes it on the daemon.
        center.removeAllDelivered();
        QVERIFY(center.delivered().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                count.start(QStringLiteral("dunstctl"),
                            {QStringLiteral("count"), QStringLiteral("displayed")});
                count.waitForFinished(3000);
                return count.readAllStandardOutput().trimmed() == "0";
            }(),
            5000);
    }
};

VELTO_TEST_MAIN(tst_DunstNotifications)
#include "tst_DunstNotifications.moc"

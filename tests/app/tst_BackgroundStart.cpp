// ctest-labels: dbus
// ctest-env: TZ=Europe/Berlin
#include "platform/JsonInstances.h"
#include "platform/LoginStart.h"
#include "support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

// The program as the desktop starts it without a window: by the session bus for a call to its
// name while none runs (from the installed kind of service file), and at log-in from the
// autostart entry it wrote, with its reminders shown by a real notification server. Each test
// runs a bus of its own whose services folder and environment (home and XDG folders) are
// temporary.

namespace {

const QString serviceName = QStringLiteral("ai.veltopost.todo");

/// A private session bus: dbus-daemon with a services folder of the test's, and the environment
/// every program it starts inherits.
class PrivateBus {
public:
    PrivateBus(const QTemporaryDir& dir, const QProcessEnvironment& env)
        : m_dir(dir)
    {
        QDir().mkpath(servicesFolder());
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                                  "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>unix:path=%1</listen>\n"
                                  "  <servicedir>%2</servicedir>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                  "    <allow eavesdrop=\"true\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                       .arg(socket(), servicesFolder())
                       .toUtf8());
        file.close();
        QProcessEnvironment busEnv = env;
        busEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address());
        m_daemon.setProcessEnvironment(busEnv);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork")});
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("private"));
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }

    QString socket() const { return m_dir.filePath(QStringLiteral("bus")); }
    QString address() const { return QStringLiteral("unix:path=") + socket(); }
    QString servicesFolder() const { return m_dir.filePath(QStringLiteral("services")); }

    bool waitUntilListening()
    {
        if (!m_daemon.waitForStarted())
            return false;
        if (!QTest::qWaitFor([this] { return QFile::exists(socket()); }, 10'000))
            return false;
        m_bus = QDBusConnection::connectToBus(address(), QStringLiteral("private"));
        return m_bus.isConnected();
    }
    QDBusConnection& bus() { return m_bus; }

    bool owned(const QString& name) const { return m_bus.interface()->isServiceRegistered(name); }

    /// Ends the program that owns `name` (one the bus or the test started) and waits until the
    /// name is free.
    bool endOwnerOf(const QString& name)
    {
        const QDBusReply<uint> pid = m_bus.interface()->servicePid(name);
        if (!pid.isValid())
            return false;
        ::kill(pid_t(pid.value()), SIGTERM);
        return QTest::qWaitFor([&] { return !owned(name); }, 10'000);
    }

private:
    const QTemporaryDir& m_dir;
    QProcess m_daemon;
    QDBusConnection m_bus{QStringLiteral("none")};
};

QDBusMessage callAndWait(QDBusConnection& bus, const QString& method, int timeout)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName, QStringLiteral("/Shortcuts"),
                                                          QStringLiteral("ai.veltopost.todo.Shortcuts"), method);
    QDBusPendingCallWatcher watcher(bus.asyncCall(message, timeout));
    (void)QTest::qWaitFor([&] { return watcher.isFinished(); }, timeout + 5'000);
    return watcher.reply();
}

} // namespace

class tst_BackgroundStart : public QObject {
    Q_OBJECT

    QString m_app;

    /// The temporary home of a person: the program's folders, nothing of the machine's.
    static QProcessEnvironment homeIn(const QTemporaryDir& dir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, folder] :
             {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CACHE_HOME", "cache"},
              std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_STATE_HOME", "state"},
              std::pair{"XDG_RUNTIME_DIR", "runtime"}}) {
            const QString path = dir.filePath(QString::fromLatin1(folder));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(QString::fromLatin1(name), path);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("DBUS_STARTER_ADDRESS"));
        env.remove(QStringLiteral("DBUS_STARTER_BUS_TYPE"));
        return env;
    }

    /// The person's stored settings: the sample account, and reminders turned on or not.
    static void storeDefaults(const QTemporaryDir& dir, bool remindersOn)
    {
        const QString folder = dir.filePath(QStringLiteral("config/Velto/velto-todo"));
        QDir().mkpath(folder);
        // The plan a minute before the sample account's reminders of the day, at 08:00: a reminder
        // at the plan time would be told by the plan.
        nlohmann::json values = {{"velto_demo_mode", true}, {"velto_demo_signed_out", false},
                                 {"plan_hour", 7},       {"plan_minute", 59}};
        if (remindersOn)
            values["notifications_permission"] = "on";
        QFile file(folder + QStringLiteral("/defaults.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(values.dump()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = qEnvironmentVariable("VELTO_APP");
        if (m_app.isEmpty() || !QFileInfo(m_app).isExecutable())
            QSKIP("VELTO_APP does not name the built program");
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed");
    }

    void aCallToTheNameStartsTheProgramWhenNoneRuns()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QProcessEnvironment env = homeIn(dir);
        storeDefaults(dir, false);
        PrivateBus bus(dir, env);
        // The installed file with the built program in place of the installed one.
        QFile installed(qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/data/ai.veltopost.todo.service.in"));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QByteArray service = installed.readAll();
        service.replace("@VELTO_SERVICE_PROGRAM@", m_app.toUtf8());
        QFile file(bus.servicesFolder() + QStringLiteral("/ai.veltopost.todo.service"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(service);
        file.close();
        QVERIFY(bus.waitUntilListening());
        QVERIFY(!bus.owned(serviceName));

        const QDBusMessage reply = callAndWait(bus.bus(), QStringLiteral("TodayTodos"), 60'000);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QVERIFY(!reply.arguments().value(0).toStringList().isEmpty());

        // Started without a window, and still running to answer the next call.
        const QDBusReply<uint> pid = bus.bus().interface()->servicePid(serviceName);
        QVERIFY(pid.isValid());
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid.value()));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        QVERIFY(cmdline.readAll().split('\0').contains("--background"));
        QCOMPARE(callAndWait(bus.bus(), QStringLiteral("OpenToday"), 30'000).type(), QDBusMessage::ReplyMessage);
        QVERIFY(bus.endOwnerOf(serviceName));
    }

    void afterQuitAndANewLogInThePlanAndAReminderCome()
    {
        for (const char* tool : {"dunst", "dunstctl", "Xvfb", "faketime"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcessEnvironment env = homeIn(dir);
        // An X server of our own for the notification server to draw on, on a display it finds
        // free and names on its standard output.
        QProcess xserver;
        xserver.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        QVERIFY(xserver.waitForStarted());
        auto endX = qScopeGuard([&xserver] {
            xserver.terminate();
            xserver.waitForFinished(3000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(xserver.canReadLine(), 10'000);
        const QString display = QLatin1Char(':') + QString::fromLatin1(xserver.readLine().trimmed());
        env.insert(QStringLiteral("DISPLAY"), display);
        PrivateBus bus(dir, env);
        QVERIFY(bus.waitUntilListening());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

        // The earlier session, with reminders on. The sample account writes no entry: a person
        // trying the program out is not started at every log-in after.
        storeDefaults(dir, true);
        const QString entry = dir.filePath(QStringLiteral("config/autostart/ai.veltopost.todo.desktop"));
        QProcess earlier;
        earlier.setProcessEnvironment(env);
        earlier.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        earlier.start(m_app, {QStringLiteral("--background")});
        QVERIFY(earlier.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(bus.owned(serviceName), 30'000);
        QTest::qWait(1'000);
        QVERIFY(!QFile::exists(entry));
        QVERIFY(bus.endOwnerOf(serviceName));
        QTRY_COMPARE_WITH_TIMEOUT(earlier.state(), QProcess::NotRunning, 10'000);

        // A real account signed in with reminders on asks to be started at log-in (no portal
        // answers on this bus) with the entry that starts the program itself: the one written here.
        velto::LoginStart::Options written;
        written.autostartFolder = QFileInfo(entry).path();
        written.commandLine = {m_app, QStringLiteral("--background")};
        QVERIFY(QDir().mkpath(written.autostartFolder));
        QFile entryFile(entry);
        QVERIFY(entryFile.open(QIODevice::WriteOnly));
        entryFile.write(velto::LoginStart(written).entryText());
        entryFile.close();

        // The new log-in: the notification server comes up, then the entry's command runs, at a
        // moment just before the morning plan.
        QProcess dunst;
        dunst.setProcessEnvironment(env);
        dunst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        dunst.start(QStringLiteral("dunst"), {});
        QVERIFY(dunst.waitForStarted());
        auto endDunst = qScopeGuard([&dunst] {
            dunst.terminate();
            dunst.waitForFinished(3000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(bus.owned(QStringLiteral("org.freedesktop.Notifications")), 10'000);

        // The program by its absolute path: it needs no PATH that holds it.
        QSettings read(entry, QSettings::IniFormat);
        const QStringList command =
            QProcess::splitCommand(read.value(QStringLiteral("Desktop Entry/Exec")).toString());
        QCOMPARE(command, QStringList({m_app, QStringLiteral("--background")}));
        QProcess started;
        started.setProcessEnvironment(env);
        started.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        started.start(QStringLiteral("faketime"), QStringList{QStringLiteral("2024-12-13 07:58:55")} + command);
        QVERIFY(started.waitForStarted());
        auto endStarted = qScopeGuard([&started] {
            started.terminate();
            if (!started.waitForFinished(5000))
                started.kill();
        });

        const auto dunstctl = [&env](const QStringList& arguments) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral("dunstctl"), arguments);
            p.waitForFinished(10'000);
            return p.readAllStandardOutput().trimmed();
        };
        // At 07:59 the plan of the day; at 08:00 the reminders set for then. What dunst shows is
        // read from its history, where closing puts every notice.
        QStringList summaries;
        const auto shown = [&] {
            dunstctl({QStringLiteral("close-all")});
            summaries.clear();
            const nlohmann::json history =
                nlohmann::json::parse(dunstctl({QStringLiteral("history")}).toStdString(), nullptr, false);
            if (!history.is_object() || !history.contains("data") || !history["data"].is_array() ||
                history["data"].empty() || !history["data"][0].is_array())
                return false;
            for (const nlohmann::json& notice : history["data"][0]) {
                if (notice.is_object() && notice.contains("summary") && notice["summary"].contains("data") &&
                    notice["summary"]["data"].is_string())
                    summaries << QString::fromStdString(notice["summary"]["data"].get<std::string>());
            }
            return summaries.contains(QStringLiteral("Review the Q4 budget draft"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 120'000);
        QVERIFY2(summaries.filter(QRegularExpression(QStringLiteral("^Today: \\d+ to do$"))).size() == 1,
                 qPrintable(summaries.join(QLatin1Char('|'))));
        QVERIFY2(summaries.contains(QStringLiteral("Review the Q4 budget draft")),
                 qPrintable(summaries.join(QLatin1Char('|'))));
        QVERIFY(bus.endOwnerOf(serviceName));
    }
};

VELTO_TEST_MAIN(tst_BackgroundStart)
#include "tst_BackgroundStart.moc"

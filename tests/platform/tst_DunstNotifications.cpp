// ctest-labels: dbus
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "platform/DesktopNotificationCenter.h"
#include "platform/JsonInstances.h"
#include "platform/NotificationText.h"
#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

// The desktop notification centre against a real notification daemon: dunst with the
// configuration it is installed with (which reads markup in the body), on this test's session bus,
// drawing on its own X server. A notice with buttons is shown, and one button is chosen through
// dunst's context menu, whose picker is a script that takes "In 1 hour". What a notice shows is
// read from dunst's history once it is closed.

using namespace velto;

// The slots share one X server and one dunst and run in the order they are declared. Counts of
// displayed notices are absolute, so a test has to leave the screen empty for the next one, and
// some wait for zero before they start. The daemon's history is kept from test to test, which is
// why only its newest entry is compared.
class tst_DunstNotifications : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // A server of the test's own, so that notices are drawn without a desktop and the count of
    // displayed ones depends on nothing else that runs.
    QProcess m_xserver;
    QProcess m_dunst;
    // Empty until initTestCase picks a number. environment() reads it at each call, so a process
    // started before that would get an empty DISPLAY.
    QString m_display;

    // Built anew at each call from the test's own environment, which also carries the session bus
    // address along: dunst and dunstctl then meet on the bus that the notification centre uses.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        // Where dunst finds the application's icon, as installed in the hicolor theme.
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        return env;
    }

    // Asks the bus whether the name has an owner, without starting a service for it. initTestCase
    // uses it both ways: it must be false before dunst starts, and is then polled until true.
    static bool notificationServerRuns()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.Notifications"));
    }

    // Blocks for up to ten seconds and gives whatever was printed, without telling a failed run
    // from an empty answer. Callers have to accept an empty result, and do so by polling until the
    // expected value comes.
    QByteArray dunstctl(const QStringList& arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("dunstctl"), arguments);
        p.waitForFinished(10000);
        return p.readAllStandardOutput().trimmed();
    }

    // Output that is not a number counts as 0.
    int displayed() const { return dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}).toInt(); }

    /// What dunst showed for each closed notice, newest first: its message (the markup it drew)
    /// with the tags taken out and the entities read, as the person saw it.
    QStringList shownInHistory() const
    {
        QStringList out;
        // With exceptions turned off, text that is not JSON gives a discarded value instead of
        // throwing. That value is no object, so the check below ends with an empty list.
        const nlohmann::json history =
            nlohmann::json::parse(dunstctl({QStringLiteral("history")}).toStdString(), nullptr, false);
        // The notices are in the first element of the "data" array. The order of the checks
        // matters: on a const value, operator[] may only be used with a key that exists, so
        // contains() has to come before it.
        if (!history.is_object() || !history.contains("data") || !history["data"].is_array() ||
            history["data"].empty() || !history["data"][0].is_array())
            return out;
        // Tags go before entities are read. The other way round, an escaped "&lt;b&gt;" would
        // first turn into "<b>" and then be removed as a tag, although the person saw it as text.
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        for (const nlohmann::json& notice : history["data"][0]) {
            if (!notice.is_object() || !notice.contains("message") || !notice["message"].contains("data") ||
                !notice["message"]["data"].is_string())
                continue;
            QString text = QString::fromStdString(notice["message"]["data"].get<std::string>());
            text.remove(tag);
            // The ampersand is read last. "&amp;lt;" stands for the text "&lt;"; with the
            // ampersand first it would become "&lt;" and then wrongly "<".
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            out << text;
        }
        return out;
    }

private Q_SLOTS:
    // Dunst is started last, because the display, its configuration and the icon theme have to be
    // in place by then. A skip or a failed check in here keeps the tests from running, while
    // cleanupTestCase still runs.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dunst")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dunstctl")).isEmpty())
            QSKIP("dunst is not installed");
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed");
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
        // With another daemon on the bus, the name would already be taken and the notices would go
        // there instead of to the dunst started below.
        QVERIFY(!notificationServerRuns()); // this bus is the test's own
        QVERIFY(m_dir.isValid());

        // An X server of our own, on a display number taken from the process id.
        m_display = QStringLiteral(":%1").arg(300 + getpid() % 600);
        // The number lies between 300 and 899, away from the low ones that desktops use: process
        // 12345 leaves 345, which gives ":645". Runs side by side mostly get different displays.
        m_xserver.start(QStringLiteral("Xvfb"),
                        {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(m_xserver.waitForStarted());
        // The colon is dropped for the file name: ":645" has its socket at "/tmp/.X11-unix/X645".
        // A started process is not yet a listening server, so the file is waited for before a
        // client is started.
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + m_display.mid(1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);

        // The context menu's picker: takes the line of the "In 1 hour" button.
        const QString picker = m_dir.filePath(QStringLiteral("picker"));
        QFile script(picker);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Dunst writes the menu's entries to the picker's input, one on a line, and takes the line
        // it prints as the choice. The words must match the title of a button in
        // aNoticeWithButtonsIsShownAndAnswered.
        script.write("#!/bin/sh\ngrep -m1 'In 1 hour'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The installed configuration, with only the picker and the screen to follow changed.
        QFile installed(QStringLiteral("/etc/xdg/dunst/dunstrc"));
        if (!installed.open(QIODevice::ReadOnly))
            QSKIP("dunst's configuration is not installed");
        QString settings = QString::fromUtf8(installed.readAll());
        // The tests of special characters mean something only while dunst reads markup in the
        // body. With the setting off, a text that nobody escaped would look right too.
        QVERIFY(settings.contains(QRegularExpression(QStringLiteral("^\\s*markup\\s*=\\s*full"),
                                                     QRegularExpression::MultilineOption)));
        // Changing lines of the installed file, instead of writing a new one, keeps its other
        // settings as a user has them.
        for (const auto& [key, value] : {std::pair{QStringLiteral("dmenu"), picker},
                                         std::pair{QStringLiteral("follow"), QStringLiteral("none")}}) {
            // Only white space may come before the key, so a commented-out setting does not match.
            // The group keeps the indentation: "    follow = mouse" becomes "    follow = none".
            const QRegularExpression line(QStringLiteral("^(\\s*)%1\\s*=.*$").arg(key),
                                          QRegularExpression::MultilineOption);
            // Without this check a missing setting would leave the text unchanged, and the failure
            // would show only later, as a menu that nobody answers.
            QVERIFY2(settings.contains(line), qPrintable(key));
            settings.replace(line, QStringLiteral("\\1%1 = %2").arg(key, value));
        }
        const QString config = m_dir.filePath(QStringLiteral("dunstrc"));
        QFile rc(config);
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write(settings.toUtf8());
        rc.close();

        // The icon as the package installs it, in a theme folder with the theme's index (dunst
        // reads a theme only from such a folder; /usr/share/icons/hicolor has one).
        const QString hicolor = m_dir.filePath(QStringLiteral("data/icons/hicolor"));
        // QFile::copy does not create folders, so the whole path has to exist before the two
        // copies below.
        QVERIFY(QDir().mkpath(hicolor + QStringLiteral("/scalable/apps")));
        if (!QFile::copy(QStringLiteral("/usr/share/icons/hicolor/index.theme"),
                         hicolor + QStringLiteral("/index.theme")))
            QSKIP("the hicolor icon theme is not installed");
        // The icon comes from the source tree named by VELTO_SOURCE_DIR. If that is not set, the
        // path starts at "/assets" and the copy fails here.
        QVERIFY(QFile::copy(qEnvironmentVariable("VELTO_SOURCE_DIR") +
                                QStringLiteral("/assets/icon/ai.veltopost.todo.svg"),
                            hicolor + QStringLiteral("/scalable/apps/ai.veltopost.todo.svg")));

        // Taken only now, when m_display is set and the data folder is filled.
        m_dunst.setProcessEnvironment(environment());
        // Dunst's own messages appear in the test's output, where they help to explain a failure.
        m_dunst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config});
        QVERIFY(m_dunst.waitForStarted());
        // The process runs before it has taken its name on the bus. A notice sent in between would
        // find no daemon.
        QTRY_VERIFY_WITH_TIMEOUT(notificationServerRuns(), 10000);
    }

    // Also runs when initTestCase skipped or failed half way, so either process may never have
    // been started. Dunst goes first because it is a client of the X server.
    void cleanupTestCase()
    {
        for (QProcess* p : {&m_dunst, &m_xserver}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            // After a kill this waits for the process to be gone, so that no QProcess is destroyed
            // while its program still runs.
            p->waitForFinished(3000);
        }
    }

    // Takes one notice the whole way: from the centre to the daemon, through the menu's picker,
    // and back as a response that must carry the request's id, the chosen button's id and the
    // request's own data.
    void aNoticeWithButtonsIsShownAndAnswered()
    {
        // Removes an answer stored by an earlier run, so that the request below does not start
        // from it.
        UserDefaults::standard().remove(DesktopNotificationCenter::permissionKey);
        DesktopNotificationCenter::Options options;
        options.watchSystem = false;
        DesktopNotificationCenter center(options);
        // The notice below names this category to get its buttons. The picker sees the titles,
        // while the response carries the ids.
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

        // The centre already lists the notice as delivered; whether the daemon shows it is a
        // separate question, which is polled.
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 1, 30000);

        // Has to exist before the menu is opened, or a quick answer would be missed.
        QSignalSpy responses(&center, &NotificationCenter::responded);
        QProcess context;
        context.setProcessEnvironment(environment());
        context.start(QStringLiteral("dunstctl"), {QStringLiteral("context")});
        // This wait does not run the test's event loop. The daemon's signal is therefore handled
        // in the polling wait that follows, not here.
        QVERIFY(context.waitForFinished(30000));
        QTRY_COMPARE_WITH_TIMEOUT(responses.count(), 1, 30000);
        const auto response = responses.at(0).at(0).value<NotificationResponse>();
        QCOMPARE(response.requestID, QStringLiteral("task-7-due"));
        // The button is the second of three, so a choice that merely fell on the first or the last
        // one would not pass.
        QCOMPARE(response.actionID, QStringLiteral("VELTO_IN_1H"));
        QCOMPARE(response.userInfo.value("id"), QStringLiteral("7"));
        // Withdrawing what was delivered closes it on the daemon.
        center.removeAllDelivered();
        QVERIFY(center.delivered().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 0, 5000);
    }

    // Both texts hold characters that markup gives a meaning. If "<b>" reached dunst unescaped,
    // shownInHistory would strip it as a tag and the comparison would fail; escaped, it survives
    // the stripping and is read back as "<b>".
    void textsShowAsWrittenAndOneNoticeCloses()
    {
        DesktopNotificationCenter::Options options;
        options.watchSystem = false;
        DesktopNotificationCenter center(options);
        QVERIFY(test::syncAwait(center.requestPermission()));
        // Notices closed by the test before may still be on their way out, and the counts below
        // include whatever is on screen.
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 0, 5000);

        NotificationContent milk;
        milk.title = QStringLiteral("Milk & eggs <2 packs>");
        milk.body = QStringLiteral("Due now & \"soon\" <b>");
        milk.level = InterruptionLevel::timeSensitive; // critical: never expires by itself
        milk.userInfo = {{"kind", "task"}, {"id", "7"}};
        // A copy, so level and userInfo are the same in both, even the "id" of 7. Only the
        // request's id can tell the two apart when one is removed.
        NotificationContent other = milk;
        other.title = QStringLiteral("Call Ann");
        other.body = QStringLiteral("Due now");
        test::syncAwait(center.add(NotificationRequest{QStringLiteral("task-7-due"), milk, std::nullopt}));
        test::syncAwait(center.add(NotificationRequest{QStringLiteral("task-8-due"), other, std::nullopt}));
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 2, 30000);

        // The handled one closes; the other stays on screen.
        center.removeDelivered({QStringLiteral("task-7-due")});
        // The centre's own list changes at once and is compared directly; the daemon follows over
        // the bus, so its count is polled.
        QCOMPARE(center.delivered(), QList<QString>{"task-8-due"});
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 1, 5000);
        // Dunst's message is the title, a line feed and the body. The notice just closed is the
        // newest in the history, and value(0) gives an empty string while the history has none, so
        // polling simply goes on.
        QTRY_COMPARE_WITH_TIMEOUT(shownInHistory().value(0),
                                  QStringLiteral("Milk & eggs <2 packs>\nDue now & \"soon\" <b>"), 5000);
        center.removeAllDelivered();
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 0, 5000);
    }

    void aNoticeShowsTheApplicationIcon()
    {
        // The notice names the icon by the theme's name, which dunst finds; a name the theme does
        // not have shows no icon ("No icon found").
        DesktopNotificationCenter::Options options;
        options.watchSystem = false;
        DesktopNotificationCenter center(options);
        QVERIFY(test::syncAwait(center.requestPermission()));
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 0, 5000);
        NotificationContent content;
        content.title = QStringLiteral("Call Ann");
        content.body = QStringLiteral("Due now");
        content.level = InterruptionLevel::timeSensitive;
        test::syncAwait(center.add(NotificationRequest{QStringLiteral("task-9-due"), content, std::nullopt}));
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 1, 30000);
        // The history holds closed notices only, so the notice has to go before its icon can be
        // read.
        center.removeAllDelivered();
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 0, 5000);
        // Gives an empty string for any answer of another shape, which lets the wait below try
        // again.
        const auto newestIcon = [this] {
            const nlohmann::json history =
                nlohmann::json::parse(dunstctl({QStringLiteral("history")}).toStdString(), nullptr, false);
            // Points into the local history, so the string is copied out before the lambda
            // returns.
            const nlohmann::json* icon = nullptr;
            if (history.is_object() && history.contains("data") && history["data"].is_array() &&
                !history["data"].empty() && history["data"][0].is_array() && !history["data"][0].empty()) {
                const nlohmann::json& notice = history["data"][0][0];
                if (notice.is_object() && notice.contains("icon_path") &&
                    notice["icon_path"].contains("data"))
                    icon = &notice["icon_path"]["data"];
            }
            return icon && icon->is_string() ? QString::fromStdString(icon->get<std::string>()) : QString();
        };
        // A path inside the test's folder shows that the icon came from the theme under
        // XDG_DATA_HOME and not from one installed on the machine.
        QTRY_COMPARE_WITH_TIMEOUT(
            newestIcon(),
            m_dir.filePath(QStringLiteral("data/icons/hicolor/scalable/apps/ai.veltopost.todo.svg")), 5000);
    }

    // Calls the daemon directly, without a DesktopNotificationCenter, so only NotificationText
    // stands between these texts and dunst's markup.
    void aOneOffNoticeShowsItsBodyAsWritten()
    {
        // The way the command line's verbs show their answer.
        const QString answer = QStringLiteral("Today: Milk & eggs, <Call Ann>");
        QDBusMessage notify = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // The arguments are matched by position and exact D-Bus type, hence the explicit uint and
        // int. An id of 0 asks for a new notice instead of replacing one, and -1 leaves the time
        // on screen to the daemon.
        notify << QStringLiteral("Velto To Do") << uint(0) << QStringLiteral("velto-todo")
               << NotificationText::summary(QStringLiteral("Velto To Do & co"))
               << NotificationText::bodyFor(answer, QDBusConnection::sessionBus()) << QStringList()
               << QVariantMap() << int(-1);
        // The daemon's answer is the notice's id, the only handle for closing it below. An error
        // reply makes it invalid.
        const QDBusReply<uint> id = QDBusConnection::sessionBus().call(notify);
        QVERIFY(id.isValid());
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 1, 30000);
        QDBusMessage close = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("CloseNotification"));
        close << id.value();
        QDBusConnection::sessionBus().call(close);
        QTRY_COMPARE_WITH_TIMEOUT(displayed(), 0, 5000);
        // The title's ampersand has to come through as well, so summary and body are both compared
        // as the person reads them.
        QTRY_COMPARE_WITH_TIMEOUT(shownInHistory().value(0), QStringLiteral("Velto To Do & co\n") + answer,
                                  5000);
    }
};

VELTO_TEST_MAIN(tst_DunstNotifications)
#include "tst_DunstNotifications.moc"

// ctest-labels: dbus
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "platform/LoginStart.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// The start at log-in, both ways: through a Background portal made here on the test's private
// session bus, and through the autostart entry in a temporary folder where no portal answers.

using namespace velto;
using velto::test::syncAwait;

namespace {

/// How the stand-in portal answers a request.
struct PortalReply {
    // The portal's response code: the tests send 0 for granted, 1 for a refusal by the person and
    // 2 for a failure.
    uint response = 0;
    // Whether the portal is willing to grant the autostart. It is combined with what was asked, so
    // a withdrawal is answered with false even while this is true.
    bool autostart = true;
};

// A portal on its own bus connection, so that a request reaches it over the bus as it would from
// another process. The slot and its queued answer run in the thread that made the object, which
// has to keep its event loop turning while a test waits.
class BackgroundPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Background")
public:
    // The connection has a name of its own, "portal", which keeps it apart from
    // QDBusConnection::sessionBus() and lets the destructor close it by that name.
    explicit BackgroundPortal(PortalReply reply)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal")))
        , m_reply(reply)
    {
        // The object is exported before the service name is claimed: a caller that sees the name
        // must already find the object behind it.
        m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                             QDBusConnection::ExportAllSlots);
        // Fails when the name cannot be had, for example because another portal owns it. The tests
        // check registered() first, as they would otherwise talk to the wrong portal or to none.
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~BackgroundPortal() override
    {
        // Taken down in the reverse order, so the name is never there without its object. The next
        // data row then finds the name free and sees only its own portal.
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        // Drops the named connection, so that the next portal opens a new one under the same name.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    bool registered() const { return m_registered; }
    // The options of each request in the order of arrival, noted before any answer is sent.
    QList<QVariantMap> requests;

public Q_SLOTS:
    // Qt fills in the trailing QDBusMessage itself, and it is no part of the D-Bus signature. It
    // is needed here for the caller's bus name, from which the request path is built.
    QDBusObjectPath RequestBackground(const QString& /*parentWindow*/, const QVariantMap& options,
                                      const QDBusMessage& message)
    {
        requests << options;
        // The unique bus name becomes a path element: ":1.42" loses its colon and its dot turns
        // into an underscore, which gives "1_42".
        QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        // Caller and token together name the request, for example ".../request/1_42/abc" for the
        // token "abc". The caller can work out the same path beforehand and listen on it before
        // the answer comes.
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        // The answer comes as a signal on the request's path, after the call returned.
        QMetaObject::invokeMethod(
            this,
            [this, path, asked = options.value(QStringLiteral("autostart")).toBool()] {
                // Built only when the event loop gets to it. With this object as the context, the
                // answer is dropped if the portal is destroyed first.
                QDBusMessage response = QDBusMessage::createSignal(
                    path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
                // The autostart is true only if it was both asked for and granted: asked true with
                // a reply of false gives false, and so does asked false with a reply of true.
                QVariantMap results{{QStringLiteral("background"), true},
                                    {QStringLiteral("autostart"), asked && m_reply.autostart}};
                // The order and the types make the signal's signature: an unsigned code, then the
                // map. The response is a uint for that reason, as a plain int would go out as
                // another D-Bus type.
                response << m_reply.response << results;
                m_bus.send(response);
            },
            Qt::QueuedConnection);
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection m_bus;
    PortalReply m_reply;
    bool m_registered = false;
};

} // namespace

// The tests share one temporary folder, and init() clears the entry between them. Whether a portal
// answers depends only on whether the test holds a BackgroundPortal while it waits.
class tst_LoginStart : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Leaves the command line at its default, which the tests expect to be this program's path and
    // --background. The autostart folder is not made here, so a test without plantEntry() also
    // covers its creation.
    LoginStart::Options options() const
    {
        LoginStart::Options o;
        o.autostartFolder = m_dir.filePath(QStringLiteral("autostart"));
        o.portalTimeout = std::chrono::seconds(10);
        return o;
    }
    QString entry() const { return m_dir.filePath(QStringLiteral("autostart/ai.veltopost.todo.desktop")); }
    // Stands for the entry of an earlier run, so that a test can tell whether set() deletes it.
    void plantEntry() const
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("autostart")));
        QFile f(entry());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nExec=velto-todo --background\n");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session"); }
    // Runs before each test function and each data row. That no entry may be there yet does not
    // matter, so the result is ignored.
    void init() { QFile::remove(entry()); }

    void withoutAPortalTheEntryStartsTheProgramInTheBackground()
    {
        // No BackgroundPortal exists in this test, so nobody answers for the portal's name and the
        // file is the way left.
        LoginStart start(options());
        QCOMPARE(syncAwait(start.set(true)), LoginStart::Way::file);
        // This very program, by its absolute path: a build run from its tree is on no PATH.
        const QString program = QCoreApplication::applicationFilePath();
        QVERIFY(QFileInfo(program).isAbsolute());
        QSettings read(entry(), QSettings::IniFormat);
        read.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(read.value(QStringLiteral("Exec")).toString(), program + QStringLiteral(" --background"));
        QCOMPARE(read.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        QCOMPARE(read.value(QStringLiteral("X-GNOME-Autostart-enabled")).toString(), QStringLiteral("true"));
        QCOMPARE(QFileInfo(entry()).permissions() & QFile::ReadOwner, QFile::ReadOwner);

        // The same object takes its own entry back, and the way returns to none.
        QCOMPARE(syncAwait(start.set(false)), LoginStart::Way::none);
        QVERIFY(!QFile::exists(entry()));
    }

    // The Exec rules of the desktop entry format: an argument with a reserved character is quoted,
    // and inside the quotes a double quote, a backtick, a dollar sign and a backslash take a
    // backslash before them; the string rules then apply to the whole value, which writes every
    // backslash twice and a line break as an escape.
    void theCommandLineIsQuotedForTheEntry_data()
    {
        // The second column holds the bytes as they stand in the file, after both the quoting and
        // the string rules.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("exec");
        QTest::newRow("plain") << "/usr/bin/velto-todo" << QByteArray("/usr/bin/velto-todo --background");
        QTest::newRow("a space") << "/opt/my apps/velto-todo"
                                 << QByteArray("\"/opt/my apps/velto-todo\" --background");
        // Traced for the double quote: quoting turns a"b into a\"b, and the string rules double
        // that backslash, so the file holds a\\"b. The dollar sign and the backtick go the same
        // way.
        QTest::newRow("a quote, a dollar, a backtick")
            << "/opt/a\"b$c`d/velto-todo" << QByteArray("\"/opt/a\\\\\"b\\\\$c\\\\`d/velto-todo\" --background");
        // One backslash in the path is two after the quoting and four in the file.
        QTest::newRow("a backslash") << "/opt/back\\slash/velto-todo"
                                     << QByteArray("\"/opt/back\\\\\\\\slash/velto-todo\" --background");
        // A single per cent sign would begin a field code such as %f, so it is doubled. The value
        // is quoted here as well.
        QTest::newRow("a per cent sign, not a field code")
            << "/opt/100%/velto-todo" << QByteArray("\"/opt/100%%/velto-todo\" --background");
        // The break is written as a backslash and an n, which keeps the value on one line of the
        // file.
        QTest::newRow("a line break") << "/opt/two\nlines/velto-todo"
                                      << QByteArray("\"/opt/two\\nlines/velto-todo\" --background");
        QTest::newRow("not ASCII") << "/home/zoë/velto-todo" << QByteArray("\"/home/zo\xc3\xab/velto-todo\" --background");
    }
    void theCommandLineIsQuotedForTheEntry()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, exec);
        LoginStart::Options o = options();
        o.commandLine = {program, QStringLiteral("--background")};
        LoginStart start(o);
        const QByteArray text = start.entryText();
        // The line breaks on both sides make this match the whole line, so that nothing can follow
        // the expected value unnoticed.
        QVERIFY2(text.contains("\nExec=" + exec + "\n"), text.constData());
        // The same count holds for every row, also for the path with a line break: a raw break in
        // the value would make it nine.
        QCOMPARE(text.count('\n'), 8);

        // The desktop's own checker reads it as we do.
        const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // Skipped only after the text has been compared, so those checks count on a machine
        // without the tool too.
        if (validate.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QCOMPARE(syncAwait(start.set(true)), LoginStart::Way::file);
        QProcess check;
        check.start(validate, {entry()});
        QVERIFY(check.waitForFinished(30'000));
        const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
        // The tool may also print hints and warnings while it exits with 0, so its output has to
        // be empty as well.
        QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());
    }

    void thePortal_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<bool>("autostart");
        QTest::addColumn<LoginStart::Way>("way");
        QTest::addColumn<bool>("entryLeft");
        // The portal starts the program: an entry of an earlier run would start a second one.
        QTest::newRow("took") << 0u << true << LoginStart::Way::portal << false;
        // The person said no: no entry goes round that.
        QTest::newRow("refused by the person") << 1u << true << LoginStart::Way::none << false;
        // The request itself succeeds with response 0, but the results say autostart false. The
        // code alone is therefore not enough to count as started by the portal.
        QTest::newRow("granted without the autostart") << 0u << false << LoginStart::Way::none << false;
        // The portal could not do it: the entry does.
        QTest::newRow("failed") << 2u << true << LoginStart::Way::file << true;
    }
    void thePortal()
    {
        QFETCH(uint, response);
        QFETCH(bool, autostart);
        QFETCH(LoginStart::Way, way);
        QFETCH(bool, entryLeft);
        // Has to be on the bus before set() asks, and stays there until the end of the row.
        BackgroundPortal portal({response, autostart});
        QVERIFY(portal.registered());
        plantEntry();

        LoginStart start(options());
        QCOMPARE(syncAwait(start.set(true)), way);
        QCOMPARE(QFile::exists(entry()), entryLeft);
        // Exactly one request, with no second try after a refusal or a failure. It also guards
        // front() below, which needs a list that is not empty.
        QCOMPARE(portal.requests.size(), 1);
        const QVariantMap& asked = portal.requests.front();
        QCOMPARE(asked.value(QStringLiteral("autostart")).toBool(), true);
        QCOMPARE(asked.value(QStringLiteral("commandline")).toStringList(),
                 QStringList({QCoreApplication::applicationFilePath(), QStringLiteral("--background")}));
    }

    void withdrawingAsksThePortalAndDeletesTheEntry()
    {
        // This portal would grant an autostart, so the way none comes from the withdrawal and not
        // from a refusal.
        BackgroundPortal portal({0, true});
        QVERIFY(portal.registered());
        plantEntry();
        LoginStart start(options());
        QCOMPARE(syncAwait(start.set(false)), LoginStart::Way::none);
        QCOMPARE(portal.requests.size(), 1);
        // A withdrawal is a request like the other, with autostart set to false.
        QCOMPARE(portal.requests.front().value(QStringLiteral("autostart")).toBool(), false);
        QVERIFY(!QFile::exists(entry()));
    }

    void theLatestWishWins()
    {
        // No portal answers here, so the last wish, true, has to end in the file.
        LoginStart start(options());
        QSignalSpy settled(&start, &LoginStart::settled);
        // The three wishes come without a turn of the event loop between them, so the later ones
        // arrive while the first is still unsettled.
        start.follow(true);
        start.follow(false);
        start.follow(true);
        // wait() counts only signals that arrive after it was called, so settled has to come from
        // the event loop and not from within follow().
        QVERIFY(settled.wait(10'000));
        QCOMPARE(start.way(), LoginStart::Way::file);
        QVERIFY(QFile::exists(entry()));
        start.follow(false);
        QVERIFY(settled.wait(10'000));
        QVERIFY(!QFile::exists(entry()));
    }
};

VELTO_TEST_MAIN(tst_LoginStart)
#include "tst_LoginStart.moc"

// ctest-labels: net
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/StandInKeyrings.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/PersistentCookieJar.h"
#include "core/session/SessionStore.h"
#include "core/session/SignInVerifier.h"
#include "platform/CredentialStore.h"

#include <QDirIterator>
#include <QProcess>

#include <sys/stat.h>

// A session kept without a working keyring outlives the process: each start below is a process of
// its own, over the process's own credential store and its private file at the default place, as
// the application and the command-line verbs use them.

using namespace velto;
using namespace velto::test;

namespace {

const QByteArray sessionSecret = "s3ss10n";
const QByteArray verifierSecret = "v-k3pt";

// ---- one start of the application, in a process of its own -------------------------------------

std::unique_ptr<CredentialBackend> keyringNamed(const QByteArray& name)
{
    if (name == "forgetful")
        return std::make_unique<ForgetfulKeyring>();
    if (name == "refusing")
        return std::make_unique<AbsentKeyring>(nullptr, true);
    return std::make_unique<AbsentKeyring>();
}

// Arguments: the step ("sign-in", "start", "sign-out"), the keyring, the service's address.
// Prints what the session is afterwards and the sign-in verifier the store holds.
int runAStart(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The application's names: they decide where its private file lives.
    QCoreApplication::setApplicationName(QStringLiteral("velto-todo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velto"));
    if (argc != 5)
        return 64;
    const QByteArray step = argv[2];
    CredentialStore& credentials = CredentialStore::shared();
    credentials.setBackend(keyringNamed(argv[3]));

    const QUrl service(QString::fromUtf8(argv[4]));
    // As the process-wide client does: the stored cookies are restored before the first request.
    PersistentCookieJar jar(credentials, service);
    jar.startLoading();
    APIClient client(service, &jar);
    PickService pick(client);
    SessionStore session(credentials);

    if (step == "sign-in") {
        session.verifier().replace(QString::fromLatin1(verifierSecret));
        if (syncAwait(session.signInDemo(QStringLiteral("ada@example.com"), QStringLiteral("pw"))))
            return 3;
    } else if (step == "start") {
        syncAwait(session.bootstrap());
    } else if (step == "sign-out") {
        syncAwait(session.signOut());
    } else {
        return 64;
    }
    syncAwait(jar.whenSaved());
    syncAwait(session.verifier().whenSaved());
    const std::optional<QString> verifier = syncAwait(session.verifier().current());

    QTextStream out(stdout);
    out << (session.phase().isSignedIn() ? "signed in" : "signed out") << '\n'
        << "verifier: " << verifier.value_or(QStringLiteral("none")) << '\n';
    return 0;
}

// ---- the test's side --------------------------------------------------------------------------

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run start(const QString& step, const QString& keyring, const QUrl& service)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every log of the application's own categories, so the test sees what they would say.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velto.*=true"));
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--start"), step, keyring, service.toString()});
    if (!process.waitForStarted())
        return {};
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode & 07777;
}

// Whether any file under `folder` holds `text`.
bool anyFileHolds(const QString& folder, const QByteArray& text)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

QByteArray cookieOfLast(const FakeService& service, const QString& method, const QString& path)
{
    const QList<RecordedRequest> requests = service.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it)
        if (it->method == method && it->rawPath == path)
            return it->header("Cookie");
    return "<not sent>";
}

} // namespace

class tst_SessionRestart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSessionKeptInThePrivateFileOutlivesTheProcess_data()
    {
        QTest::addColumn<QString>("keyring");
        QTest::addColumn<QString>("keyringAtTheNextStart");

        QTest::newRow("no keyring") << "absent" << "absent";
        QTest::newRow("a keyring that keeps nothing") << "forgetful" << "forgetful";
        QTest::newRow("a keyring that refuses at the next start") << "absent" << "refusing";
    }
    void aSessionKeptInThePrivateFileOutlivesTheProcess()
    {
        QFETCH(QString, keyring);
        QFETCH(QString, keyringAtTheNextStart);
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        const QString folder = data + QStringLiteral("/Velto/velto-todo/credentials");
        const QString file = folder + QStringLiteral("/secrets.json");
        QFile::remove(file);

        FakeService service;
        service.on("POST", "/auth/demo",
                   FakeReply::json(200, "{}").header("Set-Cookie", "sid=" + sessionSecret + "; Path=/; HttpOnly"));
        service.on("GET", "/api/me", FakeReply::json(200, R"({"id":1,"email":"ada@example.com"})"));
        service.on("POST", "/auth/logout", FakeReply::json(200, R"({"ok":true})"));

        const Run signIn = start(QStringLiteral("sign-in"), keyring, service.baseUrl());
        QCOMPARE(signIn.status, 0);
        QCOMPARE(signIn.out, QStringLiteral("signed in\nverifier: v-k3pt\n"));
        QCOMPARE(modeOf(file), mode_t(0600));
        QCOMPARE(modeOf(folder), mode_t(0700));

        // The next start sends the session's cookie with its first request and finds the verifier.
        const Run next = start(QStringLiteral("start"), keyringAtTheNextStart, service.baseUrl());
        QCOMPARE(next.status, 0);
        QVERIFY2(cookieOfLast(service, "GET", "/api/me").contains("sid=" + sessionSecret),
                 cookieOfLast(service, "GET", "/api/me").constData());
        QCOMPARE(next.out, QStringLiteral("signed in\nverifier: v-k3pt\n"));

        // Signing out removes the file; the start after it sends no cookie.
        const Run signOut = start(QStringLiteral("sign-out"), keyringAtTheNextStart, service.baseUrl());
        QCOMPARE(signOut.status, 0);
        QCOMPARE(signOut.out, QStringLiteral("signed out\nverifier: none\n"));
        QVERIFY(!QFileInfo::exists(file));
        const Run after = start(QStringLiteral("start"), keyringAtTheNextStart, service.baseUrl());
        QCOMPARE(after.status, 0);
        QCOMPARE(after.out.section(QLatin1Char('\n'), 1), QStringLiteral("verifier: none\n"));
        QCOMPARE(cookieOfLast(service, "GET", "/api/me"), QByteArray());

        // The secrets never reach a log or the defaults file.
        for (const Run& run : {signIn, next, signOut, after}) {
            QVERIFY2(!run.err.contains(QString::fromLatin1(sessionSecret)), qPrintable(run.err));
            QVERIFY2(!run.err.contains(QString::fromLatin1(verifierSecret)), qPrintable(run.err));
        }
        QVERIFY(!anyFileHolds(qEnvironmentVariable("XDG_CONFIG_HOME"), sessionSecret));
        QVERIFY(!anyFileHolds(qEnvironmentVariable("XDG_CONFIG_HOME"), verifierSecret));
    }
};

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--start") == 0)
        return runAStart(argc, argv);
    velto::test::TempHome home;
    QApplication app(argc, argv);
    velto::DemoBackend::install();
    tst_SessionRestart tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_SessionRestart.moc"

// ctest-labels: dbus net
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/PersistentCookieJar.h"
#include "core/api/TodoAPI.h"
#include "core/bridge/ExtensionAPI.h"
#include "core/router/AppRouter.h"
#include "intents/ShortcutCommand.h"
#include "intents/ShortcutDialogs.h"
#include "intents/ShortcutIntents.h"
#include "intents/ShortcutsBus.h"
#include "platform/CredentialStore.h"
#include "platform/LinkServer.h"
#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <QNetworkCookie>
#include <QProcess>
#include <QSignalSpy>

// The verbs of the command line: what they accept, their output and their exit status, run in
// this process and as the program itself, on its own and through a running instance.

using namespace velto;
using namespace velto::test;

namespace {

// Writes the demo switch into the settings this process shares between its tests. init() and
// cleanup() both turn it off, so verbs run through runHere() talk to the fake service. Programs
// started by runProgram() get the switch as an argument instead.
void setDemo(bool on)
{
    UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), on);
}

// A run that never happened keeps status -1, which no test expects: the verbs end with 0, 1 or 2.
// A comparison with the expected status therefore fails, rather than taking a program that did not
// start for one that printed nothing.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

// Parses the line as the program would, with its name in front because parse() takes a whole
// command line. Arguments that are no verb give the untouched Result with status -1. The two
// streams write into the strings of the local result, so they are declared after it and go away
// before it does.
Result runHere(const QStringList& arguments)
{
    const auto command = ShortcutCommand::parse(QStringList{"velto-todo"} + arguments);
    if (!command)
        return {};
    Result result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = command->runHere(out, err);
    return result;
}

// offscreen passes the display settings on as this process has them; it sets none itself. none
// takes the three variables away that could lead Qt to a display.
enum class Screen { offscreen, none };

/// Runs the program and waits while this process keeps serving the bus. With Screen::none it has
/// no display of any kind: a window it tried to open would end it.
Result runProgram(const QStringList& arguments, const QString& home, Screen display = Screen::offscreen)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The three directories lie under the given home, so the program neither reads nor changes the
    // settings, cache or data of the person running the tests. Two runs with the same home do
    // share them.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    if (display == Screen::none) {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(env);
    // The path of the program comes from the environment. If VELTO_APP is not set the path is
    // empty, the start fails and the caller gets status -1.
    process.start(qEnvironmentVariable("VELTO_APP"), arguments);
    if (!process.waitForStarted())
        return {};
    // qWaitFor keeps this process's event loop turning, where QProcess::waitForFinished() would
    // block it. The program may be waiting for an answer from the bus object or the fake service
    // living in this very process, and with a blocked loop neither could give one. After 60
    // seconds the run counts as failed, and the destructor of QProcess ends a program that still
    // runs.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60'000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Titles and list names with what a terminal would act on: an OSC title sequence ended by BEL, a
// CSI as the single C1 character, a clipboard write, a tab and a line break, DEL, and an emoji.
const char* hostileTasks = R"({"tasks": [
    {"id": 1, "title": "\u001b]0;owned\u0007Pay", "important": true},
    {"id": 2, "title": "\u009b2JClear", "important": true},
    {"id": 3, "title": "Tab\there\nand\u007f \ud83e\udd55", "important": true}]})";
const char* hostileLists = R"({"lists": [{"id": 1, "name": "Home\u001b]52;c;ZXZpbA==\u0007"},
                                         {"id": 2, "name": "Two\nlines"}]})";

} // namespace

// Each test, and each row of its data, gets its own fake service, keyring, cookie jar and client
// from init(). Three ways of running a verb are covered: runHere() inside this process,
// runProgram() with nobody on the bus, and runProgram() with this process standing in for the
// running instance.
class tst_ShortcutCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    /// The keyring behind m_credentials: what it holds is looked at without turning the event loop.
    MemoryCredentialBackend* m_keyring = nullptr;
    // Owns the backend that m_keyring points to, so that pointer is good only as long as this
    // store lives. cleanup() clears both together.
    std::unique_ptr<CredentialStore> m_credentials;
    std::unique_ptr<PersistentCookieJar> m_jar;
    std::unique_ptr<APIClient> m_client;
    std::unique_ptr<PickService> m_pick;
    // Made once for the whole test object and not emptied by init() or cleanup(). What one program
    // run leaves in its home is there for the runs of later tests too, so a test that needs a
    // session-free home relies on no earlier run having stored one.
    QTemporaryDir m_home;

    /// A session kept from an earlier run: in the credential store, not yet in the client's jar.
    void storeSession()
    {
        // A second jar over the same store and address plays the earlier run. m_jar was already
        // built by init() while the store was empty, so a verb that finds this session has to have
        // looked in the store after that.
        PersistentCookieJar earlier(*m_credentials, m_service->baseUrl());
        QNetworkCookie sid("sid", "abc");
        // The path covers /api/tasks and what lies below it. It is also the path in the Set-Cookie
        // replies further down: a cookie is known by name, domain and path, so with another path a
        // renewed "sid" would stand beside this one instead of replacing it.
        sid.setPath(QStringLiteral("/"));
        earlier.setCookiesFromUrl({sid}, m_service->baseUrl());
        // Saving is asynchronous and this jar ends with the function. Waiting here makes sure the
        // store holds the cookie before a verb looks for it.
        syncAwait(earlier.whenSaved());
    }

private Q_SLOTS:
    // The order follows the dependencies: the service comes first because the jar and the client
    // need its address, then the store, the jar over the store, the client with the jar, and last
    // what uses the client.
    void init()
    {
        setDemo(false);
        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), false);
        m_service = std::make_unique<FakeService>();
        auto keyring = std::make_unique<MemoryCredentialBackend>();
        // The plain pointer has to be taken before the next line moves the backend into the store,
        // since the unique_ptr is empty after that.
        m_keyring = keyring.get();
        m_credentials = std::make_unique<CredentialStore>(std::move(keyring));
        m_jar = std::make_unique<PersistentCookieJar>(*m_credentials, m_service->baseUrl());
        m_client = std::make_unique<APIClient>(m_service->baseUrl(), m_jar.get());
        m_pick = std::make_unique<PickService>(*m_client, TodoAPI::bySwitch);
        // runHere() hands the command no client, so this is what leads its requests to m_service.
        // The bus test depends on it as well, as the verbs it answers run in this process.
        ExtensionAPI::setClientForTesting(m_client.get());
    }
    // Takes things down in the reverse order of init(). QtTest calls it after a failed test too,
    // so a check that returns early leaves no settings or client behind for the next one.
    void cleanup()
    {
        m_pick.reset();
        // Has to come before m_client goes, otherwise ExtensionAPI would be left with a pointer to
        // a deleted client.
        ExtensionAPI::setClientForTesting(nullptr);
        m_client.reset();
        m_jar.reset();
        m_credentials.reset();
        m_keyring = nullptr;
        m_service.reset();
        setDemo(false);
        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), false);
    }

    // isVerb says whether parse() gives a command at all. A faulty command line still gives one,
    // with the fault in problem, so the program can answer it instead of starting as usual. Where
    // isVerb is false the last two columns are not looked at.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("isVerb");
        QTest::addColumn<bool>("opensWindow");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no arguments") << QStringList() << false << false << "";
        QTest::newRow("a link") << QStringList{"veltotodo://today"} << false << false << "";
        QTest::newRow("defaults only") << QStringList{"-velto_demo_mode", "YES"} << false << false << "";
        // A setting takes the next word as its value, so "today" is used up here and no word is
        // left that could be a verb.
        QTest::newRow("a defaults value that names a verb is no verb")
            << QStringList{"-velto_demo_mode", "today"} << false << false << "";
        QTest::newRow("today, defaults after it")
            << QStringList{"today", "-velto_demo_mode", "YES"} << true << false << "";
        QTest::newRow("add with everything")
            << QStringList{"add",         "Milk",   "--list", "3", "--due", "2024-05-02T09:00",
                           "--important", "--today"}
            << true << false << "";
        QTest::newRow("add, text after --") << QStringList{"add", "--", "-5 degrees"} << true << false << "";
        QTest::newRow("add without text")
            << QStringList{"add"} << true << false << "\"add\" takes the to-do's text.";
        // The id is judged by its form alone, without asking the service. An id that is well
        // formed but belongs to no list passes parse() and is found out only when the verb runs,
        // as "--list 999" shows below.
        QTest::newRow("add, a list id with a slash")
            << QStringList{"add", "Milk", "--list", "3/../4"} << true << false << "Not a list id.";
        QTest::newRow("today with an argument")
            << QStringList{"today", "x"} << true << false << "\"today\" takes no arguments.";
        QTest::newRow("an unknown option")
            << QStringList{"today", "--loud"} << true << false << "Unknown option --loud.";
        // The id becomes the last part of the address in PATCH /api/tasks/<id>. With ".." or with
        // a "?" in it the request would go to some other address than that of a to-do.
        QTest::newRow("complete, dot dot")
            << QStringList{"complete", ".."} << true << false << "Not a to-do id.";
        QTest::newRow("complete, a query")
            << QStringList{"complete", "7?x=1"} << true << false << "Not a to-do id.";
        QTest::newRow("complete without id")
            << QStringList{"complete"} << true << false << "\"complete\" takes one id.";
        QTest::newRow("open-list") << QStringList{"open-list", "12"} << true << true << "";
        // opensWindow goes by the verb and stays true when the id is bad, so a caller has to look
        // at problem as well before it opens anything.
        QTest::newRow("open-list, a fragment")
            << QStringList{"open-list", "1#x"} << true << true << "Not a list id.";
        QTest::newRow("open-today") << QStringList{"open-today"} << true << true << "";
        QTest::newRow("help") << QStringList{"--help"} << true << false << "";
        QTest::newRow("help after a verb") << QStringList{"today", "-h"} << true << false << "";
        QTest::newRow("version") << QStringList{"--version"} << true << false << "";
        QTest::newRow("a mistyped verb")
            << QStringList{"tody"} << true << false << "Unknown command \"tody\".";
        QTest::newRow("a mistyped verb after a setting")
            << QStringList{"-velto_demo_mode", "YES", "opne-today"} << true << false
            << "Unknown command \"opne-today\".";
        QTest::newRow("an unknown option alone")
            << QStringList{"--loud"} << true << false << "Unknown option --loud.";
        // "offscreen" is the value of -platform. If Qt's options were not known here it would be
        // taken for a mistyped verb, as "tody" is above, and the program would refuse to start.
        QTest::newRow("Qt's options are no verb")
            << QStringList{"-platform", "offscreen", "-reverse"} << false << false << "";
        QTest::newRow("Qt's options beside a verb")
            << QStringList{"--style=Fusion", "-platform", "offscreen", "today"} << true << false << "";
        QTest::newRow("add, only spaces")
            << QStringList{"add", " \t\n "} << true << false << "A to-do needs a title.";
        // The next rows walk around the bound of 10,000 characters. Surrounding white space is
        // trimmed before counting, so two spaces and a line break more are accepted, while one
        // more letter is not.
        const QString longest(AddTodoIntent::maxTitleLength, QLatin1Char('a'));
        QTest::newRow("add, a title at its bound, spaces around")
            << QStringList{"add", "  " + longest + "\n"} << true << false << "";
        // This emoji lies outside the basic plane and takes two QChars, so the text has a size()
        // of 20,000 and still counts as 10,000 characters. A check on size() would refuse it.
        QTest::newRow("add, an emoji counts once")
            << QStringList{"add", QStringLiteral("\U0001F955").repeated(AddTodoIntent::maxTitleLength)}
            << true << false << "";
        QTest::newRow("add, a title one beyond its bound")
            << QStringList{"add", longest + "a"} << true << false
            << "A to-do's title can have at most 10,000 characters.";
    }

    // demo is what velto_demo_mode must be after the same line was read as settings. In the first
    // row "-x" is the text, yet the switch behind it counts. After "--" the name of the switch is
    // the text and demo stays off.
    void aTextThatBeginsWithADashIsTheText_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("demo");
        QTest::newRow("before a setting")
            << QStringList{"add", "-x", "-velto_demo_mode", "YES"} << "-x" << true;
        QTest::newRow("after a setting")
            << QStringList{"-velto_demo_mode", "YES", "add", "-x"} << "-x" << true;
        // After "--" even a setting's name is text, and no setting.
        QTest::newRow("after --") << QStringList{"add", "--", "-velto_demo_mode"} << "-velto_demo_mode"
                                  << false;
        QTest::newRow("a negative number") << QStringList{"add", "-5"} << "-5" << false;
    }
    // The line is read twice by separate code, once for the verb and once for the settings. Both
    // have to agree on which words are settings. Otherwise a word could end up in the title and
    // switch the demo mode on as well, or be lost to both.
    void aTextThatBeginsWithADashIsTheText()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        QFETCH(bool, demo);
        const QStringList line = QStringList{"velto-todo"} + arguments;
        const auto command = ShortcutCommand::parse(line);
        QVERIFY(command);
        QCOMPARE(command->verb(), ShortcutCommand::Verb::add);
        QCOMPARE(command->arguments(), QStringList{text});
        QCOMPARE(command->problem(), QString());
        // The program's settings see the same line the same way.
        UserDefaults defaults(m_home.filePath(QStringLiteral("defaults.json")));
        // The settings object is a local one with its own file, so the arguments under test do not
        // reach UserDefaults::standard(), which other tests share.
        defaults.setArguments(line, ShortcutCommand::settings());
        QCOMPARE(defaults.boolValue(QStringLiteral("velto_demo_mode")), demo);
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, isVerb);
        QFETCH(bool, opensWindow);
        QFETCH(QString, problem);
        const auto command = ShortcutCommand::parse(QStringList{"velto-todo"} + arguments);
        QCOMPARE(command.has_value(), isVerb);
        // Without a command there is nothing more to ask, and reading an empty optional would be
        // undefined. The rows with isVerb false end here.
        if (!command)
            return;
        QCOMPARE(command->opensWindow(), opensWindow);
        QCOMPARE(command->problem(), problem);
    }

    // status is 0 when the verb did its work, 2 when nobody is signed in and 1 for other failures.
    // requests is the exact number the fake service must have seen, which shows not just the
    // answer but also that nothing needless was sent.
    void verbsInThisProcess_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("session");
        // These two sentences are expected on the normal output although the status is not 0. Only
        // a faulty command line is answered on the error output, together with the usage text.
        const QString notSignedIn = QStringLiteral("Open Velto To Do and sign in first.\n");
        const QString failed = QStringLiteral("That did not work. Check the connection and try again.\n");
        QTest::newRow("today, 401") << QStringList{"today"} << 2 << notSignedIn << "" << 1 << true;
        QTest::newRow("important, 500") << QStringList{"important"} << 1 << failed << "" << 1 << true;
        QTest::newRow("add") << QStringList{"add", " Milk "} << 0 << "Added: Milk\n"
                             << "" << 1 << true;
        // Two requests: the lists are fetched to see that 2 exists, then the to-do is posted. In
        // the next row 999 is not among the lists, so it stays at one request and no to-do is
        // made.
        QTest::newRow("add to a list") << QStringList{"add", "Milk", "--list", "2"} << 0 << "Added: Milk\n"
                                       << "" << 2 << true;
        QTest::newRow("add to no list there is: only the lists are asked")
            << QStringList{"add", "Milk", "--list", "999"} << 1 << "That list was not found.\n"
            << "" << 1 << true;
        QTest::newRow("add, only spaces: nothing sent")
            << QStringList{"add", "   "} << 1 << ""
            << "A to-do needs a title.\n" + ShortcutCommand::usage() << 0 << true;
        // "HOM" finds "Home" whatever the case of its letters, and "Work" is left out.
        QTest::newRow("lists") << QStringList{"lists", "HOM"} << 0 << "1\tHome\n"
                               << "" << 1 << true;
        // Success is silent for this verb: a 204 gives status 0 and no output, so a script has to
        // go by the status.
        QTest::newRow("complete, accepted") << QStringList{"complete", "7"} << 0 << ""
                                            << "" << 1 << true;
        QTest::newRow("complete, 404: no such to-do")
            << QStringList{"complete", "8"} << 1 << "That to-do was not found.\n"
            << "" << 1 << true;
        QTest::newRow("complete, 401: signed out at the service")
            << QStringList{"complete", "9"} << 2 << notSignedIn << "" << 1 << true;
        QTest::newRow("complete, 500") << QStringList{"complete", "10"} << 1 << failed << "" << 1 << true;
        QTest::newRow("complete, a bad id: nothing sent")
            << QStringList{"complete", "7/.."} << 1 << ""
            << "Not a to-do id.\n" + ShortcutCommand::usage() << 0 << true;
        // Nobody signed in on this machine: said before any request, whatever the verb.
        for (const QStringList& verb : {QStringList{"today"}, QStringList{"important"}, QStringList{"lists"},
                                        QStringList{"add", "Milk"}, QStringList{"complete", "7"}})
            QTest::addRow("%s, no session stored", qPrintable(verb.first()))
                << verb << 2 << notSignedIn << "" << 0 << false;
    }
    void verbsInThisProcess()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, requests);
        QFETCH(bool, session);
        // Without this the keyring stays empty, and the rows with session false expect the answer
        // with 0 requests. The replies set up below would otherwise be there to be had.
        if (session)
            storeSession();
        // "today" and "important" ask the same address, so the reply is picked by verb: 401 has to
        // end as status 2 and 500 as status 1.
        m_service->on("GET", "/api/tasks", FakeReply::json(arguments.first() == "today" ? 401 : 500, "{}"));
        m_service->on("POST", "/api/tasks", FakeReply::json(200, R"({"id":1,"title":"Milk"})"));
        m_service->on("GET", "/api/tasks/lists",
                      FakeReply::json(200, R"({"lists":[{"id":1,"name":"Home"},{"id":2,"name":"Work"}]})"));
        m_service->on("PATCH", "/api/tasks/7", FakeReply::json(204, ""));
        m_service->on("PATCH", "/api/tasks/8", FakeReply::json(404, "{}"));
        m_service->on("PATCH", "/api/tasks/9", FakeReply::json(401, "{}"));
        m_service->on("PATCH", "/api/tasks/10", FakeReply::json(500, "{}"));
        const Result result = runHere(arguments);
        QCOMPARE(result.out, out);
        QCOMPARE(result.err, err);
        QCOMPARE(result.status, status);
        QCOMPARE(m_service->requestCount(), requests);
    }

    // A reply that ends or renews the session changes the kept cookie: the verb returns only once
    // the keyring has the change, so a process that ends right after it neither keeps a session
    // the service ended nor loses a renewed one.
    void aVerbLeavesTheKeptSessionAsTheServiceLeftIt_data()
    {
        // status is the service's HTTP status and exitStatus the verb's own. An empty kept means
        // the keyring must have no entry left under the jar's key.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("setCookie");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("kept");
        // An expiry date in the past is how a server deletes a cookie. With "sid" gone the jar has
        // nothing to keep, and the whole entry is expected to disappear, not to stay with an empty
        // value.
        QTest::newRow("the service ends the session")
            << 401 << QByteArray("sid=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT") << 2 << "";
        QTest::newRow("the service renews the session")
            << 200 << QByteArray("sid=renewed; Path=/") << 0 << "sid=renewed";
    }
    void aVerbLeavesTheKeptSessionAsTheServiceLeftIt()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, setCookie);
        QFETCH(int, exitStatus);
        QFETCH(QString, kept);
        storeSession();
        // Makes sure there is a session to lose. Without this check the row that expects no entry
        // would also pass if storeSession() had stored nothing.
        QVERIFY(m_keyring->entries().value(PersistentCookieJar::defaultKey).contains("sid=abc"));
        m_service->on("GET", "/api/tasks",
                      FakeReply::json(status, status == 200 ? R"({"tasks": []})" : "{}")
                          .header("Set-Cookie", setCookie));
        const Result result = runHere({QStringLiteral("today")});
        QCOMPARE(result.status, exitStatus);
        // Read straight from the keyring: turning the event loop here would let a late write land.
        const QString stored = m_keyring->entries().value(PersistentCookieJar::defaultKey);
        // For a renewed session it is not enough that the new value is there: the old "sid=abc"
        // must be gone, as a jar that added instead of replacing would keep both.
        if (kept.isEmpty())
            QVERIFY2(!m_keyring->entries().contains(PersistentCookieJar::defaultKey), qPrintable(stored));
        else
            QVERIFY2(stored.contains(kept) && !stored.contains("sid=abc"), qPrintable(stored));
    }

    // Whatever the service's texts hold, the terminal gets no control character but the tabs and
    // line ends between the fields.
    void serviceTextIsPrintedWithoutControlCharacters()
    {
        storeSession();
        m_service->on("GET", "/api/tasks", FakeReply::json(200, hostileTasks));
        m_service->on("GET", "/api/tasks/lists", FakeReply::json(200, hostileLists));
        const Result important = runHere({QStringLiteral("important")});
        QCOMPARE(important.status, 0);
        QCOMPARE(important.out, QStringLiteral("Important: \uFFFD]0;owned\uFFFDPay, \uFFFD2JClear, "
                                               "Tab\uFFFDhere\uFFFDand\uFFFD \U0001F955.\n"));
        const Result lists = runHere({QStringLiteral("lists")});
        QCOMPARE(lists.status, 0);
        // The tab and the line ends seen here are the separators the verb writes itself. Had the
        // line break inside "Two\nlines" been kept, a script reading line by line would find a
        // third list called "lines".
        QCOMPARE(lists.out, QStringLiteral("1\tHome\uFFFD]52;c;ZXZpbA==\uFFFD\n2\tTwo\uFFFDlines\n"));
    }

    // A title or a name the service holds may be millions of characters long: each is printed cut,
    // as a notice shows it, so the answer stays a line.
    void longTextsArePrintedCut()
    {
        storeSession();
        const QByteArray title(2'000'000, 'x');
        m_service->on("GET", "/api/tasks",
                      FakeReply::json(200, R"({"tasks": [{"id": 1, "important": true, "title": ")" + title +
                                               R"("}, {"id": 2, "important": true, "title": "Short"}]})"));
        m_service->on("GET", "/api/tasks/lists",
                      FakeReply::json(200, R"({"lists": [{"id": 1, "name": ")" + title + R"("}]})"));
        // The ellipsis counts towards the bound, so the cut title has maxTitleLength characters in
        // all: one fewer than that from the title, then "…".
        const QString cut = QString(ShortcutDialogs::maxTitleLength - 1, QLatin1Char('x')) + QStringLiteral("…");
        const Result important = runHere({QStringLiteral("important")});
        QCOMPARE(important.status, 0);
        // The cut is made title by title, not on the finished sentence. "Short" still follows in
        // full after a title of two million characters.
        QCOMPARE(important.out, QStringLiteral("Important: %1, Short.\n").arg(cut));
        const Result lists = runHere({QStringLiteral("lists")});
        QCOMPARE(lists.status, 0);
        QCOMPARE(lists.out, QStringLiteral("1\t%1…\n").arg(QString(ShortcutDialogs::maxListNameLength - 1, QLatin1Char('x'))));
    }

    // Each runProgram() is a new process, and this test registers no ShortcutsBus for it to reach.
    // The demo switch is therefore passed anew to each run that needs the sample account.
    void theProgramAnswersOnItsOwnInDemoMode()
    {
        // No instance on the bus: the program asks the sample account itself.
        const Result result =
            runProgram({QStringLiteral("today"), QStringLiteral("-velto_demo_mode"), QStringLiteral("YES")},
                       m_home.path());
        QCOMPARE(result.status, 0);
        // What the sample account has for today is not fixed by this test, so either sentence will
        // do. The second one is the answer for an empty day.
        QVERIFY2(result.out.startsWith(QLatin1String("Today: ")) ||
                     result.out == QLatin1String("Nothing is planned or due today.\n"),
                 qPrintable(result.out + result.err));

        // There is no demo switch and no session here, which alone would end with status 2. Status
        // 1 and this message show that the arguments are checked before anyone asks who is signed
        // in.
        const Result bad = runProgram({QStringLiteral("complete"), QStringLiteral("..")}, m_home.path());
        QCOMPARE(bad.status, 1);
        QVERIFY(bad.err.startsWith(QLatin1String("Not a to-do id.")));

        const QStringList demo{QStringLiteral("-velto_demo_mode"), QStringLiteral("YES")};
        const Result added = runProgram(
            QStringList{QStringLiteral("add"), QStringLiteral(" Buy milk ")} + demo, m_home.path());
        QCOMPARE(added.out, QStringLiteral("Added: Buy milk\n"));
        QCOMPARE(added.status, 0);

        // Every line of the sample account's lists is "id<TAB>name".
        const Result lists = runProgram(QStringList{QStringLiteral("lists")} + demo, m_home.path());
        QCOMPARE(lists.status, 0);
        const QStringList lines = lists.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        for (const QString& line : lines)
            QCOMPARE(line.count(QLatin1Char('\t')), 1);

        // The sample account knows no such to-do: marking it done is a failure, not a success.
        const Result unknown = runProgram(
            QStringList{QStringLiteral("complete"), QStringLiteral("no-such-todo")} + demo, m_home.path());
        QCOMPARE(unknown.status, 1);
        QCOMPARE(unknown.out, QStringLiteral("That to-do was not found.\n"));

        // A text that begins with "-" is the text; the demo switch after it still counts.
        const Result dashed =
            runProgram(QStringList{QStringLiteral("add"), QStringLiteral("-x")} + demo, m_home.path());
        QCOMPARE(dashed.out, QStringLiteral("Added: -x\n"));
        QCOMPARE(dashed.status, 0);

        const Result noTitle =
            runProgram(QStringList{QStringLiteral("add"), QStringLiteral("   ")} + demo, m_home.path());
        QCOMPARE(noTitle.status, 1);
        QVERIFY(noTitle.err.startsWith(QLatin1String("A to-do needs a title.\n")));
        const Result noList = runProgram(QStringList{QStringLiteral("add"), QStringLiteral("x"),
                                                     QStringLiteral("--list"), QStringLiteral("999")} +
                                             demo,
                                         m_home.path());
        QCOMPARE(noList.out, QStringLiteral("That list was not found.\n"));
        QCOMPARE(noList.status, 1);

        // Nothing runs yet to show it: the list is looked for before the window, which an unknown
        // one never gets (the program would run on with it).
        const Result openNoList = runProgram(QStringList{QStringLiteral("open-list"), QStringLiteral("999")} + demo,
                                             m_home.path());
        QCOMPARE(openNoList.out, QStringLiteral("That list was not found.\n"));
        QCOMPARE(openNoList.status, 1);
    }

    // Being signed out comes in two forms that must sound the same: a home without a stored
    // session, and the sample account with its own signed-out switch, which has to win over the
    // demo mode.
    void theProgramSaysSoWhenNobodyIsSignedIn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // No session stored in this home: nothing is asked of the service.
        QTest::newRow("today") << QStringList{"today"};
        QTest::newRow("complete") << QStringList{"complete", "7"};
        // The sample account signed out is signed out.
        for (const QStringList& verb : {QStringList{"today"}, QStringList{"important"}, QStringList{"lists"},
                                        QStringList{"add", "Milk"}, QStringList{"complete", "1"}})
            QTest::addRow("%s, the sample account signed out", qPrintable(verb.first()))
                << verb + QStringList{"-velto_demo_mode", "YES", "-velto_demo_signed_out", "YES"};
    }
    void theProgramSaysSoWhenNobodyIsSignedIn()
    {
        QFETCH(QStringList, arguments);
        const Result result = runProgram(arguments, m_home.path());
        QCOMPARE(result.out, QStringLiteral("Open Velto To Do and sign in first.\n"));
        QCOMPARE(result.status, 2);
    }

    // The usage text goes to the normal output with status 0 when it was asked for, and to the
    // error output with status 1, after the line naming the fault, when the arguments were wrong.
    void helpAndVersionNeedNoWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << ShortcutCommand::usage() << "";
        QTest::newRow("-h with a setting")
            << QStringList{"-velto_demo_mode", "YES", "-h"} << 0 << ShortcutCommand::usage() << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << ShortcutCommand::versionText() << "";
        QTest::newRow("a mistyped verb") << QStringList{"tody"} << 1 << ""
                                         << "Unknown command \"tody\".\n" + ShortcutCommand::usage();
        QTest::newRow("an unknown option") << QStringList{"--hlep"} << 1 << ""
                                           << "Unknown option --hlep.\n" + ShortcutCommand::usage();
        // An argument quoted back is anybody's text too.
        QTest::newRow("a mistyped verb that clears the screen")
            << QStringList{"\x1b[2Jtody"} << 1 << ""
            << QStringLiteral("Unknown command \"\uFFFD[2Jtody\".\n") + ShortcutCommand::usage();
        QTest::newRow("a title beyond its bound")
            << QStringList{"add", QString(AddTodoIntent::maxTitleLength + 1, QLatin1Char('x'))} << 1 << ""
            << "A to-do's title can have at most 10,000 characters.\n" + ShortcutCommand::usage();
    }
    void helpAndVersionNeedNoWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QVERIFY(ShortcutCommand::versionText().startsWith(QLatin1String("velto-todo ")));
        // Without any display a window could not even start: the answer comes all the same.
        const Result result = runProgram(arguments, m_home.path(), Screen::none);
        QCOMPARE(result.out, out);
        QCOMPARE(result.err, err);
        QCOMPARE(result.status, status);
    }

    // Registers the bus object here and starts the real program, which hands its verbs to it. The
    // requests then come from this process and land at m_service, while the output and the exit
    // status are still those of the program.
    void theProgramGoesThroughTheRunningInstance()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        ShortcutsBus bus;
        QVERIFY(bus.registerOn(QDBusConnection::sessionBus()));
        m_service->on("GET", "/api/tasks", FakeReply::json(401, "{}"));
        m_service->on("PATCH", "/api/tasks/9", FakeReply::json(500, "{}"));
        m_service->on("PATCH", "/api/tasks/8", FakeReply::json(404, "{}"));
        m_service->on("GET", "/api/tasks/lists",
                      FakeReply::json(200, R"({"lists":[{"id":3,"name":"Shop"}]})"));

        // This process answers for the instance, with its own fake service behind it.
        const Result today = runProgram({QStringLiteral("today")}, m_home.path());
        QCOMPARE(today.out, QStringLiteral("Open Velto To Do and sign in first.\n"));
        QCOMPARE(today.status, 2);
        const Result complete = runProgram({QStringLiteral("complete"), QStringLiteral("9")}, m_home.path());
        QCOMPARE(complete.status, 1);
        const Result unknown = runProgram({QStringLiteral("complete"), QStringLiteral("8")}, m_home.path());
        QCOMPARE(unknown.out, QStringLiteral("That to-do was not found.\n"));
        QCOMPARE(unknown.status, 1);
        const Result lists = runProgram({QStringLiteral("lists")}, m_home.path());
        QCOMPARE(lists.out, QStringLiteral("3\tShop\n"));
        QCOMPARE(lists.status, 0);
        // Four runs, one request each. The program was told nothing of the fake service's address,
        // so this count shows that the verbs were carried out in this process and not by the
        // program itself.
        QCOMPARE(m_service->requestCount(), 4);

        // Help is answered here, and the running window is left alone.
        const Result help = runProgram({QStringLiteral("--help")}, m_home.path(), Screen::none);
        QCOMPARE(help.out, ShortcutCommand::usage());
        QCOMPARE(help.status, 0);
        // Still four: asking for help added no request.
        QCOMPARE(m_service->requestCount(), 4);

        // The open verbs go to the process that receives the links: this one. A list that is none
        // of the person's opens no page.
        LinkServer links;
        QVERIFY(links.listen());
        // The router is one object for the whole process and init() does not reset it. A request
        // left pending by anything earlier would make the check for none pending fail.
        AppRouter::shared().setPending(std::nullopt);
        QSignalSpy activated(&bus, &ShortcutsBus::activationRequested);
        const Result openNoList = runProgram({QStringLiteral("open-list"), QStringLiteral("999")}, m_home.path());
        QCOMPARE(openNoList.out, QStringLiteral("That list was not found.\n"));
        QCOMPARE(openNoList.status, 1);
        // The unknown list must leave no trace in the instance: no page waiting in the router and
        // no call to bring the window forward. The list was looked up at the service first, whose
        // reply knows just list 3.
        QVERIFY(!AppRouter::shared().hasPending());
        QCOMPARE(activated.count(), 0);
        const Result openList = runProgram({QStringLiteral("open-list"), QStringLiteral("3")}, m_home.path());
        QCOMPARE(openList.out, QString());
        QCOMPARE(openList.status, 0);
        // The program prints nothing and ends with 0. The effect is here instead: the router holds
        // a request for list 3, and the bus has asked once for the window to come forward.
        QCOMPARE(AppRouter::shared().pending(),
                 std::optional(AppRouter::Request::list(ListScope::list(QStringLiteral("3")))));
        QCOMPARE(activated.count(), 1);
        // cleanup() does not know the router, so the request is taken back by hand.
        AppRouter::shared().setPending(std::nullopt);
    }
};

VELTO_TEST_MAIN(tst_ShortcutCommand)
#include "tst_ShortcutCommand.moc"

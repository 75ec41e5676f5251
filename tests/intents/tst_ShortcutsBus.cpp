// ctest-labels: dbus net
// ctest-env: TZ=Europe/Berlin
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/bridge/ExtensionAPI.h"
#include "core/router/AppRouter.h"
#include "intents/ShortcutDialogs.h"
#include "intents/ShortcutIntents.h"
#include "intents/ShortcutsBus.h"
#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>

// The shortcuts on a private session bus, called from a second connection as another process
// would call them.

Q_DECLARE_METATYPE(velto::ShortcutsBus::Session)

using namespace velto;
using namespace velto::test;

namespace {

// Writes the process-wide setting. The bus object runs in this same process, so a call over the
// bus sees the change as well.
void setDemo(bool on)
{
    UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), on);
}

} // namespace

// Registers one bus object for the whole run and calls it over a real session bus, with a fake
// HTTP service behind it. Each call leaves on a second connection and comes back into this
// process, where the running event loop serves it. The tests then check the D-Bus reply together
// with its side effects: the requests the service counted, the router's pending request and the
// activation signal. The bus object and the router outlive a test, so a session callback set on
// the bus has to be taken back by the test that set it.
class tst_ShortcutsBus : public QObject {
    Q_OBJECT

    std::unique_ptr<ShortcutsBus> m_bus;
    // This and the two members below are made anew for each row by init(), unlike the bus object
    // above, which stays registered.
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<APIClient> m_client;
    std::unique_ptr<PickService> m_pick;

    // A connection of its own, separate from sessionBus(), so that calls travel through the bus
    // daemon. Qt keeps connections by name, so repeated calls get the same one back.
    QDBusConnection client() { return QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client"); }

    /// Calls a method and waits for its answer while this process serves the bus.
    QDBusMessage call(const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            ShortcutsBus::serviceName, ShortcutsBus::objectPath, ShortcutsBus::interfaceName, method);
        message.setArguments(arguments);
        // Must be asynchronous: a blocking call would stop the event loop of the thread that has
        // to answer it, and both sides would wait until the timeout.
        QDBusPendingCall pending = client().asyncCall(message, 30'000);
        QDBusPendingCallWatcher watcher(pending);
        (void)QTest::qWaitFor([&] { return watcher.isFinished(); }, 30'000);
        // The result of the wait is ignored because an unfinished call gives a message of type
        // InvalidMessage, which fails the type check made by the callers.
        return watcher.reply();
    }

    // An empty text leaves the error message unchecked. A QCOMPARE that fails in here returns from
    // this helper alone: the test is marked as failed, but its remaining lines still run.
    void expectError(const QDBusMessage& reply, const char* name, const QString& text = {})
    {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QString::fromLatin1(name));
        if (!text.isEmpty())
            QCOMPARE(reply.errorMessage(), text);
    }

private Q_SLOTS:
    // Runs once, before the first init(). Without a session bus no test here can work, so the run
    // stops with a hint on how to start it.
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        // Both the pair and the list of pairs must be known to Qt D-Bus before a reply of type
        // a(ss) can be sent or read.
        qDBusRegisterMetaType<BusList>();
        qDBusRegisterMetaType<QList<BusList>>();
        m_bus = std::make_unique<ShortcutsBus>();
        QVERIFY(m_bus->registerOn(QDBusConnection::sessionBus()));
        // A second instance cannot take the name.
        ShortcutsBus second;
        // The second object is destroyed at the end of this function. The calls in the tests below
        // show that the first one still answers afterwards.
        QVERIFY(!second.registerOn(QDBusConnection::sessionBus()));
    }
    // Also empties the router, because several tests take a pending request as proof that their
    // own call got through, or its absence as proof that the call was refused.
    void init()
    {
        setDemo(false);
        m_service = std::make_unique<FakeService>();
        m_client = std::make_unique<APIClient>(m_service->baseUrl());
        m_pick = std::make_unique<PickService>(*m_client, TodoAPI::bySwitch);
        ExtensionAPI::setClientForTesting(m_client.get());
        AppRouter::shared().setPending(std::nullopt);
    }
    // ExtensionAPI gives up its raw pointer before the client is destroyed. The bus object is left
    // alone, since initTestCase() registers it just once.
    void cleanup()
    {
        m_pick.reset();
        ExtensionAPI::setClientForTesting(nullptr);
        m_client.reset();
        m_service.reset();
        setDemo(false);
    }

    // The same intent is first run directly, and the bus must give out exactly that answer. The
    // request count at the end covers both runs: demo mode does not reach the service.
    void todayAnswersInDemoMode()
    {
        setDemo(true);
        const TitlesAnswer expected = syncAwait(TodayTodosIntent::perform());
        const QDBusMessage reply = call(QStringLiteral("TodayTodos"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // An array of strings followed by one string: the titles, then the dialog.
        QCOMPARE(reply.signature(), QStringLiteral("ass"));
        QCOMPARE(reply.arguments().value(0).toStringList(), expected.titles);
        QCOMPARE(reply.arguments().value(1).toString(), expected.dialog);
        QVERIFY(expected.dialog.startsWith(QLatin1String("Today: ")));
        QCOMPARE(m_service->requestCount(), 0);
    }

    // A reply over the bus must not grow with whatever the service sends. The title is two million
    // characters long and comes back shortened, in the list and in the dialog alike.
    void longTitlesAreGivenOutCut()
    {
        const QByteArray title(2'000'000, 'x');
        m_service->on("GET", "/api/tasks",
                      FakeReply::json(200, R"({"tasks": [{"id": 1, "important": true, "title": ")" + title + R"("}]})"));
        const QDBusMessage reply = call(QStringLiteral("ImportantTodos"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // The ellipsis counts towards the bound: maxTitleLength - 1 letters and one "…" make
        // exactly maxTitleLength characters.
        const QString cut = QString(ShortcutDialogs::maxTitleLength - 1, QLatin1Char('x')) + QStringLiteral("…");
        QCOMPARE(reply.arguments().value(0).toStringList(), QStringList{cut});
        QCOMPARE(reply.arguments().value(1).toString(), QStringLiteral("Important: %1.").arg(cut));
    }

    // The argument is a search text: "HOME" finds "Homework" regardless of case and leaves "Shop"
    // out.
    void listsAnswerAsPairs()
    {
        m_service->on(
            "GET", "/api/tasks/lists",
            FakeReply::json(200, R"({"lists":[{"id":1,"name":"Homework"},{"id":2,"name":"Shop"}]})"));
        const QDBusMessage reply = call(QStringLiteral("Lists"), {QStringLiteral("HOME")});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.signature(), QStringLiteral("a(ss)"));
        QList<BusList> lists;
        // Qt hands over a structured value as a raw QDBusArgument, which has to be streamed into
        // the registered type before it can be compared.
        reply.arguments().value(0).value<QDBusArgument>() >> lists;
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists[0].id, QStringLiteral("1"));
        QCOMPARE(lists[0].name, QStringLiteral("Homework"));
    }

    // Checks that a problem keeps both parts on its way over the bus: an error name for programs
    // and the text for people. The three error names are covered, and CompleteTodo goes through
    // each of them.
    void problemsBecomeErrorsWithTheirText_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        const QString notSignedIn = QStringLiteral("Open Velto To Do and sign in first.");
        const QString failed = QStringLiteral("That did not work. Check the connection and try again.");
        QTest::newRow("today, 401") << "TodayTodos" << 401 << ShortcutsBus::notSignedInError << notSignedIn;
        QTest::newRow("important, 500") << "ImportantTodos" << 500 << ShortcutsBus::failedError << failed;
        QTest::newRow("add, 403") << "AddTodo" << 403 << ShortcutsBus::notSignedInError << notSignedIn;
        // The mark-done shortcut tells nobody; the bus does not call a refusal a success.
        QTest::newRow("mark done, 500") << "CompleteTodo" << 500 << ShortcutsBus::failedError << failed;
        QTest::newRow("mark done, 401")
            << "CompleteTodo" << 401 << ShortcutsBus::notSignedInError << notSignedIn;
        QTest::newRow("mark done, 404: no such to-do")
            << "CompleteTodo" << 404 << ShortcutsBus::notFoundError << "That to-do was not found.";
    }
    void problemsBecomeErrorsWithTheirText()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, text);
        // Reading uses GET and adding uses POST on the same path, so one status is set for both
        // verbs and a row needs to name just the method.
        for (const char* verb : {"GET", "POST"})
            m_service->on(verb, "/api/tasks", FakeReply::json(status, "{}"));
        m_service->on("PATCH", "/api/tasks/7", FakeReply::json(status, "{}"));
        QVariantList arguments;
        // AddTodo takes its six arguments by position. Empty strings stand for values not given,
        // so no list is looked up and the POST is the first request.
        if (method == QLatin1String("AddTodo"))
            arguments = {QStringLiteral("Milk"), QString(), QString(), QString(), false, false};
        else if (method == QLatin1String("CompleteTodo"))
            arguments = {QStringLiteral("7")};
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid for the whole check.
        expectError(call(method, arguments), error.toLatin1().constData(), text);
        // Exactly one request: the call did reach the service, and a failure is not tried again.
        QCOMPARE(m_service->requestCount(), 1);
    }

    void markDoneAnswersOnceTheServiceTookIt()
    {
        m_service->on("PATCH", "/api/tasks/7", FakeReply::json(204, ""));
        QCOMPARE(call(QStringLiteral("CompleteTodo"), {QStringLiteral("7")}).type(),
                 QDBusMessage::ReplyMessage);
        // The raw path shows that the id went into the address unchanged.
        QCOMPARE(m_service->lastRequest().rawPath, QStringLiteral("/api/tasks/7"));
    }

    // Ids become part of a request path such as /api/tasks/7, so characters that would lead to
    // another path, start a query or begin a fragment have to be refused. The last of the five
    // shared rows is made of digits alone and fails by its length of 200.
    void idsFromOutsideAreCheckedFirst_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("id");
        for (const char* method : {"CompleteTodo", "OpenList", "AddTodo"}) {
            QTest::addRow("%s, dot dot", method) << method << "..";
            QTest::addRow("%s, slash", method) << method << "1/../../me";
            QTest::addRow("%s, query", method) << method << "1?x";
            QTest::addRow("%s, fragment", method) << method << "1#x";
            QTest::addRow("%s, too long", method) << method << QString(200, QLatin1Char('1'));
        }
        // AddTodo has no such row, because an empty list id there means "no list" and is accepted.
        QTest::newRow("CompleteTodo, empty") << "CompleteTodo"
                                             << "";
        QTest::newRow("OpenList, empty") << "OpenList"
                                         << "";
    }
    // A refusal must leave no trace: no request, no pending list and no window brought up.
    void idsFromOutsideAreCheckedFirst()
    {
        QFETCH(QString, method);
        QFETCH(QString, id);
        QSignalSpy activated(m_bus.get(), &ShortcutsBus::activationRequested);
        // AddTodo carries the list id as its second argument, after a valid title, so the id is
        // the one thing that can be refused.
        const QVariantList arguments =
            method == QLatin1String("AddTodo")
                ? QVariantList{QStringLiteral("Milk"), id, QString(), QString(), false, false}
                : QVariantList{id};
        expectError(call(method, arguments), "org.freedesktop.DBus.Error.InvalidArgs");
        QCOMPARE(m_service->requestCount(), 0);
        QVERIFY(!AppRouter::shared().hasPending());
        QCOMPARE(activated.count(), 0);
    }

    // An empty text and one of white space alone give the same error, before the service is asked.
    void aTextWithoutTitleIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces and a line break") << "  \n ";
    }
    void aTextWithoutTitleIsRefused()
    {
        QFETCH(QString, text);
        expectError(call(QStringLiteral("AddTodo"), {text, QString(), QString(), QString(), false, false}),
                    "org.freedesktop.DBus.Error.InvalidArgs", QStringLiteral("A to-do needs a title."));
        QCOMPARE(m_service->requestCount(), 0);
    }

    // The length is measured after trimming and in whole characters, so the first two rows sit
    // exactly at the bound although their strings are longer.
    void aTitleBeyondItsBoundIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        const QString longest(AddTodoIntent::maxTitleLength, QLatin1Char('a'));
        // Three characters longer than the bound as a string, but the two spaces and the line
        // break do not count.
        QTest::newRow("at the bound, spaces around") << "  " + longest + "\n" << false;
        // This emoji takes two UTF-16 units, so the QString is twice maxTitleLength long. Counting
        // with size() would refuse it.
        QTest::newRow("emoji count once each")
            << QStringLiteral("\U0001F955").repeated(AddTodoIntent::maxTitleLength) << false;
        QTest::newRow("one beyond") << longest + "a" << true;
        QTest::newRow("a million") << QString(1'000'000, QLatin1Char('x')) << true;
    }
    void aTitleBeyondItsBoundIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        m_service->on("POST", "/api/tasks", FakeReply::json(200, R"({"id":1,"title":"a"})"));
        const QDBusMessage reply =
            call(QStringLiteral("AddTodo"), {text, QString(), QString(), QString(), false, false});
        // The expected message spells the bound out as 10,000, so it has to change together with
        // AddTodoIntent::maxTitleLength.
        if (refused) {
            expectError(reply, "org.freedesktop.DBus.Error.InvalidArgs",
                        QStringLiteral("A to-do's title can have at most 10,000 characters."));
            QCOMPARE(m_service->requestCount(), 0);
        } else {
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(m_service->requestCount(), 1);
        }
    }

    // Five methods with two session states each, ten rows in all. OpenList is not among them,
    // because it answers differently when signed out: signedOutTheListWaitsForTheSignIn() covers
    // it.
    void aSignedOutSessionIsToldBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        // The enum can be a column thanks to the Q_DECLARE_METATYPE at the top, which has to stay
        // outside the namespace.
        QTest::addColumn<ShortcutsBus::Session>("session");
        // The arguments are valid ones, so the session is the one reason left for a refusal.
        const QList<std::pair<const char*, QVariantList>> calls{
            {"AddTodo", {QStringLiteral("Milk"), QString(), QString(), QString(), false, false}},
            {"TodayTodos", {}},
            {"ImportantTodos", {}},
            {"Lists", {QString()}},
            {"CompleteTodo", {QStringLiteral("7")}},
        };
        for (const auto& [method, arguments] : calls) {
            QTest::addRow("%s, signed out", method) << method << arguments << ShortcutsBus::Session::signedOut;
            // Just after a start by the bus the service has not answered the session's check: no
            // session is stored, so nobody is signed in.
            QTest::addRow("%s, still being checked, nothing stored", method)
                << method << arguments << ShortcutsBus::Session::checking;
        }
    }
    void aSignedOutSessionIsToldBeforeAnyRequest()
    {
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(ShortcutsBus::Session, session);
        // What the service would answer: anything but "not signed in".
        for (const char* verb : {"GET", "POST"})
            m_service->on(verb, "/api/tasks", FakeReply::json(500, "{}"));
        // Captures by value, so the callback does not depend on this function's locals.
        m_bus->setSession([session] { return session; });
        const QDBusMessage reply = call(method, arguments);
        // Taken back before the checks: a failing QCOMPARE leaves the function early, and the bus
        // object would carry this session into the tests that follow.
        m_bus->setSession(nullptr);
        expectError(reply, ShortcutsBus::notSignedInError,
                    QStringLiteral("Open Velto To Do and sign in first."));
        // The client is new and holds no cookie, so even the "checking" rows must be refused
        // without a request. Had one been sent, the 500 would have given the other error.
        QCOMPARE(m_service->requestCount(), 0);
    }

    // The counterpart of the "checking" rows above: the state is the same, but a stored cookie is
    // enough for the call to go ahead instead of waiting for the check or being refused.
    void aSessionStoredIsUsedWhileItIsBeingChecked()
    {
        QNetworkCookie sid("sid", "abc");
        // Without an explicit path the cookie would depend on the path of the URL it is set from;
        // "/" makes it match the requests under /api too.
        sid.setPath(QStringLiteral("/"));
        // The cookie names no domain, so the jar takes the host from this URL. It has to be the
        // fake service's address for the stored session to count as belonging to it.
        m_client->session().cookieJar()->setCookiesFromUrl({sid}, m_service->baseUrl());
        m_service->on("GET", "/api/tasks", FakeReply::json(200, R"({"tasks":[{"id":1,"title":"Pay","important":true}]})"));
        m_bus->setSession([] { return ShortcutsBus::Session::checking; });
        const QDBusMessage reply = call(QStringLiteral("ImportantTodos"));
        // Set back before the checks, for the same reason as in the test above.
        m_bus->setSession(nullptr);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments().value(1).toString(), QStringLiteral("Important: Pay."));
        QCOMPARE(m_service->requestCount(), 1);
    }

    // The third argument is the due date. A word that does not parse refuses the whole call,
    // rather than adding the to-do without a date.
    void aDateThatDoesNotReadIsRefused()
    {
        expectError(call(QStringLiteral("AddTodo"), {QStringLiteral("Milk"), QString(),
                                                     QStringLiteral("tomorrow"), QString(), false, false}),
                    "org.freedesktop.DBus.Error.InvalidArgs");
        QCOMPARE(m_service->requestCount(), 0);
    }

    // Both calls leave a request in the router and ask for the window. OpenList looks the list up
    // first and needs the reply registered here; OpenToday has nothing to look up.
    void openShortcutsAskTheWindow()
    {
        m_service->on("GET", "/api/tasks/lists", FakeReply::json(200, R"({"lists":[{"id":12,"name":"Shop"}]})"));
        QSignalSpy activated(m_bus.get(), &ShortcutsBus::activationRequested);
        QCOMPARE(call(QStringLiteral("OpenList"), {QStringLiteral("12")}).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(AppRouter::shared().pending(),
                 std::optional(AppRouter::Request::list(ListScope::list(QStringLiteral("12")))));
        QCOMPARE(call(QStringLiteral("OpenToday")).type(), QDBusMessage::ReplyMessage);
        // The request for list 12 was not taken by anyone, and the newer call replaced it.
        QCOMPARE(AppRouter::shared().pending(), std::optional(AppRouter::Request::today()));
        // One activation for each of the two calls.
        QCOMPARE(activated.count(), 2);
    }

    // A list is opened only when the person can see it: no page of an empty, unknown "List", and
    // nothing to add a to-do to that lands in no list of theirs.
    void aListIsOpenedOnlyWhenItIsThePersons_data()
    {
        // An empty error marks the rows that must open the list. Id 13 stands under shared_lists
        // alone, so a search of the own lists would miss it.
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("own") << "12" << 200 << "" << "";
        QTest::newRow("shared with the person") << "13" << 200 << "" << "";
        QTest::newRow("unknown") << "999" << 200 << ShortcutsBus::notFoundError << "That list was not found.";
        QTest::newRow("the service fails") << "12" << 500 << ShortcutsBus::failedError
                                           << "That did not work. Check the connection and try again.";
        QTest::newRow("the session ended") << "12" << 401 << ShortcutsBus::notSignedInError
                                           << "Open Velto To Do and sign in first.";
    }
    // No session callback is set here, so the call goes on to ask the service for the lists and
    // its answer decides.
    void aListIsOpenedOnlyWhenItIsThePersons()
    {
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, text);
        m_service->on("GET", "/api/tasks/lists",
                      FakeReply::json(status, status != 200 ? "{}"
                                                            : R"({"lists":[{"id":12,"name":"Shop"}],
                                                                  "shared_lists":[{"id":13,"name":"Move"}]})"));
        QSignalSpy activated(m_bus.get(), &ShortcutsBus::activationRequested);
        const QDBusMessage reply = call(QStringLiteral("OpenList"), {id});
        if (error.isEmpty()) {
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(AppRouter::shared().pending(), std::optional(AppRouter::Request::list(ListScope::list(id))));
            QCOMPARE(activated.count(), 1);
        } else {
            // Whatever the reason for the error, neither the router nor the window may have been
            // touched by then.
            expectError(reply, error.toLatin1().constData(), text);
            QVERIFY(!AppRouter::shared().hasPending());
            QCOMPARE(activated.count(), 0);
        }
    }

    // Unlike the other methods, OpenList succeeds while signed out: there is no session to look
    // the list up with, so the request is kept unchecked in the router and the window is asked
    // for, where the person can sign in.
    void signedOutTheListWaitsForTheSignIn_data()
    {
        QTest::addColumn<ShortcutsBus::Session>("session");
        QTest::newRow("signed out") << ShortcutsBus::Session::signedOut;
        QTest::newRow("still being checked, nothing stored") << ShortcutsBus::Session::checking;
    }
    void signedOutTheListWaitsForTheSignIn()
    {
        QFETCH(ShortcutsBus::Session, session);
        m_bus->setSession([session] { return session; });
        QSignalSpy activated(m_bus.get(), &ShortcutsBus::activationRequested);
        const QDBusMessage reply = call(QStringLiteral("OpenList"), {QStringLiteral("12")});
        // Set back at once, as the checks below can leave the function early.
        m_bus->setSession(nullptr);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(AppRouter::shared().pending(),
                 std::optional(AppRouter::Request::list(ListScope::list(QStringLiteral("12")))));
        QCOMPARE(activated.count(), 1);
        // Proof that the list was not looked up: the fake service has no reply registered in this
        // test either.
        QCOMPARE(m_service->requestCount(), 0);
    }

    // A text without a zone is read as local time, so the expected values depend on the TZ setting
    // in the head of this file. An invalid QDateTime in the last column stands for "no date". The
    // first row shows that an empty text is fine and simply gives none, unlike the three refused
    // rows at the end.
    void readDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDateTime>("date");
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("none") << "" << true << QDateTime();
        QTest::newRow("with zone") << "2024-05-02T09:00:00Z" << true
                                   << QDateTime(QDate(2024, 5, 2), QTime(9, 0), QTimeZone::utc());
        // Berlin is two hours ahead of UTC in May, so 09:00 here is 07:00 UTC, a different instant
        // from the row with the Z.
        QTest::newRow("local") << "2024-05-02T09:00" << true
                               << QDateTime(QDate(2024, 5, 2), QTime(9, 0), berlin);
        // On that day the clocks went from 02:00 straight to 03:00, so 02:30 did not exist. The
        // expected result is the end of the gap, 03:00 (01:00 UTC), not 03:30.
        QTest::newRow("local, in the spring-forward gap")
            << "2024-03-31T02:30" << true << QDateTime(QDate(2024, 3, 31), QTime(3, 0), berlin);
        QTest::newRow("a day alone") << "2024-05-02" << false << QDateTime();
        // 2024 is a leap year, but its February still ends on the 29th.
        QTest::newRow("no such day") << "2024-02-30T09:00" << false << QDateTime();
        QTest::newRow("words") << "tomorrow" << false << QDateTime();
    }
    void readDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDateTime, date);
        // The flag tells two empty results apart: true without a value means that no date was
        // given, false means that the text could not be read. It starts as false, so readDate()
        // has to set it for the accepted rows.
        bool read = false;
        const std::optional<QDateTime> got = ShortcutsBus::readDate(text, read);
        QCOMPARE(read, ok);
        QCOMPARE(got.has_value(), date.isValid());
        // Compared in UTC, so what counts is the instant and not whether the result is kept as
        // local time, in UTC or in a named zone.
        if (got)
            QCOMPARE(got->toUTC(), date.toUTC());
    }
};

VELTO_TEST_MAIN(tst_ShortcutsBus)
#include "tst_ShortcutsBus.moc"

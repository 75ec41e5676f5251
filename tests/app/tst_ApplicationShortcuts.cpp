// ctest-labels: ui dbus
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "intents/ShortcutsBus.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QQuickWindow>
#include <QtTest>

// The shortcuts as the running application answers them on the session bus, called from a
// connection of their own as another process would: the window they show, the to-dos they change,
// the session they respect.

using namespace velto;
using namespace velto::test;

namespace {

/// Calls a shortcut and waits for its answer while the application keeps running.
QDBusMessage call(const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(ShortcutsBus::serviceName), QString::fromLatin1(ShortcutsBus::objectPath),
        QString::fromLatin1(ShortcutsBus::interfaceName), method);
    message.setArguments(arguments);
    // A connection under a name of its own, apart from the shared session bus connection. Qt hands
    // back the existing connection when the name is already open, so later calls reuse the first
    // one.
    QDBusConnection caller =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    // The called object lives in this same process, so a blocking call would stop the event loop
    // that has to answer it. The call is asynchronous, and the wait below keeps events running for
    // up to 30 seconds.
    QDBusPendingCallWatcher watcher(caller.asyncCall(message, 30'000));
    (void)QTest::qWaitFor([&] { return watcher.isFinished(); }, 30'000);
    // A call that got no answer in time does not come back as a ReplyMessage, so the callers' type
    // checks catch it.
    return watcher.reply();
}

} // namespace

// Each test builds an Application in this process, drives it through call() and then reads the
// window, the model or the store directly to see the effect.
class tst_ApplicationShortcuts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        trapWarningsAndLinks();
    }
    // The list outlives a single test; without clearing it, a warning from one test would count
    // against the next.
    void init() { warnings().clear(); }
    void cleanup()
    {
        // The offscreen platform cannot raise a window; on a desktop the window manager does.
        warnings().removeAll(QStringLiteral("This plugin does not support raise()"));
        // Comes after the removal above, which takes the expected raise() message out of the list
        // first.
        expectNoWarnings();
        // Runs after a failed test too, so the signed-out account set by the last test does not
        // carry over.
        useTheSampleAccount(false);
    }

    void openShortcutsShowAClosedWindow()
    {
        Application app;
        QVERIFY(startSignedIn(app));
        QQuickWindow* window = app.window();
        auto* model = findIn<MainWindowModel>(window, QStringLiteral("mainWindowModel"));
        QVERIFY(model);
        QVERIFY(!app.todo()->lists().empty());
        // A copy of the id, taken only after the check that there is a first list.
        const QString listID = app.todo()->lists().front().id.value;

        // The window closed, the process still running for the reminders.
        window->hide();
        QCOMPARE(call(QStringLiteral("OpenList"), {listID}).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(window->isVisible());
        QTRY_COMPARE(model->pageScopeKey(), QStringLiteral("list-") + listID);

        // Hidden again, or the next visibility check would pass on what OpenList had already
        // shown.
        window->hide();
        QCOMPARE(call(QStringLiteral("OpenToday")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(window->isVisible());
        QTRY_COMPARE(model->page(), QStringLiteral("today"));
        settle();
    }

    void anUnknownListOpensNothing()
    {
        Application app;
        QVERIFY(startSignedIn(app));
        QQuickWindow* window = app.window();
        auto* model = findIn<MainWindowModel>(window, QStringLiteral("mainWindowModel"));
        QVERIFY(model);
        const QString pane = model->paneKey();

        window->hide();
        const QDBusMessage reply = call(QStringLiteral("OpenList"), {QStringLiteral("999")});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QString::fromLatin1(ShortcutsBus::notFoundError));
        QCOMPARE(reply.errorMessage(), QStringLiteral("That list was not found."));
        // QTRY would accept a still hidden window at once, so the application first gets time to
        // show it wrongly.
        settle();
        QVERIFY(!window->isVisible());
        QCOMPARE(model->paneKey(), pane);
        settle();
    }

    void aCompletionThroughTheBusReachesTheWindowAtOnce()
    {
        Application app;
        QVERIFY(startSignedIn(app));
        const std::vector<TodoTask>& open = app.todo()->tasks();
        // Picks the first to-do that neither repeats nor is a suggestion; an unset suggested flag
        // counts as false.
        const auto plain = std::find_if(open.begin(), open.end(), [](const TodoTask& task) {
            return !task.repeat && !task.suggested.value_or(false);
        });
        QVERIFY(plain != open.end());
        // Copied, because completing the to-do changes the list that the iterator points into.
        const QString id = plain->id.value;

        QCOMPARE(call(QStringLiteral("CompleteTodo"), {id}).type(), QDBusMessage::ReplyMessage);
        // Well before the next timed refresh: the window's store has the to-do as done.
        const auto stillOpen = [&app, &id] {
            // Fetched anew on each poll, so the check sees the store's current list.
            const std::vector<TodoTask>& tasks = app.todo()->tasks();
            return std::any_of(tasks.begin(), tasks.end(),
                               [&id](const TodoTask& t) { return t.id.value == id; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(!stillOpen(), 5'000);
        settle();
    }

    void aSignedOutSessionAnswersEveryServiceShortcutSo()
    {
        useTheSampleAccount(true);
        Application app;
        QVERIFY(app.start());
        // The calls wait for the sign-in screen, so they meet a settled signed-out session and not
        // one still starting.
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("signIn"));
        const QString notSignedIn = QStringLiteral("Open Velto To Do and sign in first.");
        // The arguments follow each method's signature, such as four strings and two booleans for
        // AddTodo; a mismatch would bring a different D-Bus error than the one compared below.
        const QList<std::pair<QString, QVariantList>> calls{
            {QStringLiteral("TodayTodos"), {}},
            {QStringLiteral("ImportantTodos"), {}},
            {QStringLiteral("Lists"), {QString()}},
            {QStringLiteral("AddTodo"),
             {QStringLiteral("Milk"), QString(), QString(), QString(), false, false}},
            {QStringLiteral("CompleteTodo"), {QStringLiteral("1")}},
        };
        for (const auto& [method, arguments] : calls) {
            const QDBusMessage reply = call(method, arguments);
            QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
            QCOMPARE(reply.errorName(), QString::fromLatin1(ShortcutsBus::notSignedInError));
            QCOMPARE(reply.errorMessage(), notSignedIn);
        }
        settle();
    }
};

VELTO_TEST_MAIN(tst_ApplicationShortcuts)
#include "tst_ApplicationShortcuts.moc"

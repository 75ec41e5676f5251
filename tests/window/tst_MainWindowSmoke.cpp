// ctest-labels: ui
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/session/SessionStore.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "stores/TodoStore.h"
#include "support/FakeService.h"
#include "support/PickService.h"
#include "window/MainWindowModel.h"
#include "window/SidebarModel.h"
#include "window/TaskPane.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace velto;
using namespace velto::test;

// Each test builds its own Application on the stack, finds models and items in its window by
// objectName, and then works through either the models or real input events. The values checked
// are mostly read back from the models and from QML properties, so an objectName is part of the
// contract here: renaming one in QML breaks these lookups.
class tst_MainWindowSmoke : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the trapping is in place before any
    // Application is built.
    void initTestCase() { trapWarningsAndLinks(); }

    // The list of warnings is shared by the whole run, so it is emptied before each test;
    // otherwise one test's warnings would be counted against the next.
    void init() { test::warnings().clear(); }

    // Qt Test runs this after each test, even one that a failed check ended early. The test's
    // local Application is already destroyed by then, so warnings from its teardown count too.
    void cleanup() { expectNoWarnings(); }

    // One long walk through a single window. The steps build on each other: each sheet or page is
    // closed again before the next opens, so a new step has to leave the window as it found it.
    void mainWindowInDemoMode()
    {
        // The account is chosen before the Application is constructed. With false the root arrives
        // at the "main" screen, with true at "signIn".
        useTheSampleAccount(false);
        Application app;
        QVERIFY(app.start());
        QQuickWindow* window = app.window();
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("main"));
        QCOMPARE(window->title(), QStringLiteral("Velto To Do"));
        QCOMPARE(window->size(), QSize(1120, 760));
        // The screen may still change after start() has returned, so this polls while the event
        // loop runs instead of comparing once.
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowExposed(window));

        auto* model = findIn<MainWindowModel>(window, QStringLiteral("mainWindowModel"));
        auto* sidebar = findIn<SidebarModel>(window, QStringLiteral("sidebarModel"));
        QVERIFY(model);
        QVERIFY(sidebar);
        // Row counts and the later front() calls on lists and tasks need loaded data, so nothing
        // below may move above this wait.
        QTRY_VERIFY(app.todo()->loaded());
        QVERIFY(sidebar->rowCount() > 10);
        QVERIFY(app.taskPane()->available());
        auto* detail = findIn<QQuickItem>(window, QStringLiteral("detailPage"));
        QVERIFY(detail);
        // The page's "item" property is a null pointer until its content exists, and null counts
        // as false here, so this waits for the content itself.
        QTRY_VERIFY(detail->property("item").value<QQuickItem*>());
        settle();

        // The first run offers the reminder prompt; "Not now" closes it for good.
        if (!app.settings()->askedForReminders()) {
            QTRY_COMPARE(model->promptKey(), QStringLiteral("reminders"));
            auto* notNow = findIn<QQuickItem>(window, QStringLiteral("notNow"));
            QVERIFY(notNow);
            QTRY_VERIFY(notNow->isVisible());
            settle();
            shoot(window, QStringLiteral("reminder-prompt"));
            // Emits the button's signal by name, with no pointer position involved. invokeMethod
            // returns false if there is no such method, hence the check.
            QVERIFY(QMetaObject::invokeMethod(notNow, "clicked"));
            QTRY_VERIFY(app.settings()->askedForReminders());
            // Compared with "reminders" and not with an empty key, so another prompt may follow
            // this one without failing the test.
            QTRY_VERIFY(model->promptKey() != QStringLiteral("reminders"));
            settle();
        }

        // Every page.
        const QString firstList = app.todo()->lists().front().id.value;
        // "today" comes last because the picture after the loop shows whichever pane was set last.
        // A list's key is its id behind a prefix: id "7" gives "scope:list-7".
        for (const QString& pane : {QStringLiteral("upcoming"), QStringLiteral("promises"),
                                    QStringLiteral("scope:important"), QStringLiteral("scope:completed"),
                                    QStringLiteral("scope:list-") + firstList, QStringLiteral("today")}) {
            model->setPaneKey(pane);
            settle();
            // Read back after settling, so a pane that is accepted at first and then replaced by
            // another is caught as well.
            QCOMPARE(model->paneKey(), pane);
        }
        shoot(window, QStringLiteral("today"));
        model->setQuery(QStringLiteral("a"));
        settle();
        shoot(window, QStringLiteral("search"));
        QVERIFY(findIn<QQuickItem>(window, QStringLiteral("searchResults")));
        model->setQuery(QString());
        settle();

        // The inspector.
        app.taskPane()->open(app.todo()->tasks().front().id.value);
        settle();
        auto* inspector = findIn<QQuickItem>(window, QStringLiteral("inspector"));
        // The pointer is tested first; && stops there when the item was not found, so isVisible()
        // is never called on null.
        QVERIFY(inspector && inspector->isVisible());
        shoot(window, QStringLiteral("inspector"));
        app.taskPane()->close();
        settle();

        // The sheets, one after the other.
        model->setQuickAdd(true);
        settle();
        shoot(window, QStringLiteral("quick-add"));
        model->setQuickAdd(false);
        model->setShowSettings(true);
        settle();
        shoot(window, QStringLiteral("settings"));
        model->setShowSettings(false);
        // This sheet has no picture and no check of its own; the warning check in cleanup() still
        // covers its opening and closing.
        model->setShowImport(true);
        settle();
        model->setShowImport(false);
        sidebar->newList();
        settle();
        sidebar->closeEditor();
        sidebar->trigger(QStringLiteral("list"), firstList, QStringLiteral("newGroup"));
        settle();
        shoot(window, QStringLiteral("group-prompt"));
        sidebar->setGroupPromptShown(false);
        // The command brings up a confirmation, which is then dismissed through the sidebar
        // without being accepted.
        sidebar->trigger(QStringLiteral("list"), firstList, QStringLiteral("delete"));
        settle();
        shoot(window, QStringLiteral("delete-list"));
        sidebar->setDeletingShown(false);
        settle();

        // The menu commands' shortcuts reach the window.
        window->requestActivate();
        // Shortcuts are only matched in an active window, so the keys must wait until activation
        // has really happened.
        QVERIFY(QTest::qWaitForWindowActive(window));
        // On macOS Qt maps ControlModifier to the Command key, so the same line serves each
        // platform.
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(model->quickAdd());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!model->quickAdd());
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(model->showSettings());
        // Closed before the next shortcut, so that Ctrl+F is sent to the window without a sheet
        // over it.
        model->setShowSettings(false);
        settle();
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(model->searching());
    }

    // The sidebar's prompt and confirmation are read from their own files the first time they are
    // wanted; they must still follow the sidebar's state both ways, as the sheets written in place
    // did.
    void theSidebarsSheetsFollowItsState()
    {
        Application app;
        QVERIFY(startSignedIn(app));
        QQuickWindow* window = app.window();
        auto* sidebar = findIn<SidebarModel>(window, QStringLiteral("sidebarModel"));
        QVERIFY(sidebar);
        // Nothing of them is built before it is wanted.
        QVERIFY(!findIn<QObject>(window, QStringLiteral("groupPrompt")));
        QVERIFY(!findIn<QObject>(window, QStringLiteral("deleteListConfirmation")));

        QString group, listID, listTitle;
        // Takes the first named group and the first list that has an id; the isEmpty() tests stop
        // later rows from replacing them. Rows of group "A", a list without id, list "7" and group
        // "B" give "A" and "7".
        for (const SidebarModel::Row& row : sidebar->sidebarRows()) {
            if (row.kind == SidebarModel::RowKind::groupLabel && group.isEmpty())
                group = row.groupName;
            if (row.kind == SidebarModel::RowKind::list && !row.listID.isEmpty() && listID.isEmpty()) {
                listID = row.listID;
                listTitle = row.title;
            }
        }
        QVERIFY(!group.isEmpty() && !listID.isEmpty());

        sidebar->trigger(QStringLiteral("group"), group, QStringLiteral("rename"));
        // The sheet is created after the request, so its existence is polled first, and only then
        // is the pointer fetched for the checks below.
        QTRY_VERIFY(findIn<QObject>(window, QStringLiteral("groupPrompt")));
        QObject* prompt = findIn<QObject>(window, QStringLiteral("groupPrompt"));
        QTRY_VERIFY(prompt->property("visible").toBool());
        QCOMPARE(prompt->property("title").toString(), sidebar->groupPromptTitle());
        auto* field = findIn<QObject>(window, QStringLiteral("groupNameField"));
        QVERIFY(field);
        // Renaming starts from the current name, so the field must already hold it when the sheet
        // appears.
        QCOMPARE(field->property("text").toString(), group);
        // Closed from outside (Escape, a click beside it): the sidebar's state follows.
        QMetaObject::invokeMethod(prompt, "close");
        QTRY_VERIFY(!sidebar->groupPromptShown());
        // And a second request opens the same sheet again.
        sidebar->trigger(QStringLiteral("group"), group, QStringLiteral("rename"));
        // The pointer from the first opening is used again, so the sheet must be kept when it
        // closes, not destroyed.
        QTRY_VERIFY(prompt->property("visible").toBool());
        // The other direction: here the sidebar's state changes and the sheet has to follow.
        sidebar->setGroupPromptShown(false);
        QTRY_VERIFY(!prompt->property("visible").toBool());

        sidebar->trigger(QStringLiteral("list"), listID, QStringLiteral("delete"));
        QTRY_VERIFY(findIn<QObject>(window, QStringLiteral("deleteListConfirmation")));
        QObject* confirm = findIn<QObject>(window, QStringLiteral("deleteListConfirmation"));
        QTRY_VERIFY(confirm->property("visible").toBool());
        QVERIFY(confirm->property("title").toString().contains(listTitle));
        sidebar->setDeletingShown(false);
        QTRY_VERIFY(!confirm->property("visible").toBool());
        settle();
    }

    void aFailedEditShowsWhatWasNotSaved()
    {
        Application app;
        QVERIFY(startSignedIn(app));
        QQuickWindow* window = app.window();
        auto* banner = findIn<QQuickItem>(window, QStringLiteral("editProblemBanner"));
        auto* text = findIn<QQuickItem>(window, QStringLiteral("editProblemText"));
        QVERIFY(banner && text);
        QVERIFY(!banner->isVisible());

        // From here on edits go to a service that refuses them.
        test::FakeService service;
        APIClient client(service.baseUrl());
        // Held in an optional so that it can be ended by hand before the sample account is
        // restored. It is declared after the client and the service, so on an early return it is
        // also destroyed before them.
        std::optional<test::PickService> pick;
        pick.emplace(client);
        // Switched only now, after the app has started with its tasks, so there is something to
        // edit when the refusing service takes over.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        // A copy, so the title and flag from before the edit stay at hand whatever the store does
        // to its own task.
        const TodoTask task = app.todo()->tasks().front();
        // The id is one path segment and must be encoded to match the request: "a/b" becomes
        // "a%2Fb". The reply is registered before the edit that needs it.
        service.on("PATCH", "/api/tasks/" + QString::fromLatin1(QUrl::toPercentEncoding(task.id.value)),
                   test::FakeReply::json(500, R"({"error": "server_error", "message": "Refused"})"));
        // Asks for the opposite of the current value, so the edit is always a real change; an
        // unset flag counts as false and becomes true.
        app.todo()->setImportant(task, !task.important.value_or(false));

        QTRY_VERIFY(banner->isVisible());
        QVERIFY(!app.todo()->editProblem().isEmpty());
        QCOMPARE(text->property("text").toString(), app.todo()->editProblem());
        QVERIFY(text->property("text").toString().contains(task.title.value_or(QString()).trimmed()));
        // Inside the window, over the pages.
        const QRectF shown = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
        // Both rectangles are in scene coordinates. Touching edges count as contained, so a banner
        // flush with the window's border passes.
        QVERIFY(QRectF(0, 0, window->width(), window->height()).contains(shown));
        shoot(window, QStringLiteral("edit-problem"));

        // A click on the cross takes it away before its time.
        auto* dismiss = findIn<QQuickItem>(window, QStringLiteral("editProblemDismiss"));
        QVERIFY(dismiss);
        // The click needs window coordinates: a 20 by 20 cross whose corner lies at (300, 40) is
        // hit at (310, 50).
        const QPointF centre = dismiss->mapToScene(QPointF(dismiss->width() / 2, dismiss->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY(!banner->isVisible());
        QCOMPARE(app.todo()->editProblem(), QString());
        // The pick ends first, then the sample account is chosen again; the demo-mode default set
        // above is shared and would outlast this Application.
        pick.reset();
        useTheSampleAccount(false);
        settle();
    }

    void aLinkWhileRunningOpensItsPage()
    {
        useTheSampleAccount(false);
        Application app;
        QVERIFY(app.start());
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        auto* model = findIn<MainWindowModel>(app.window(), QStringLiteral("mainWindowModel"));
        QVERIFY(model);
        app.handleLink(QStringLiteral("veltotodo://list/important"));
        // Compared once without polling, so handleLink() must have changed the pane by the time it
        // returns.
        QCOMPARE(model->paneKey(), QStringLiteral("scope:important"));
        // The sign-in return never reaches the router.
        app.handleLink(QStringLiteral("veltotodo://auth?ott=x"));
        QCOMPARE(model->paneKey(), QStringLiteral("scope:important"));
        settle();
    }

    void signInScreenWhenSignedOut()
    {
        useTheSampleAccount(true);
        Application app;
        QVERIFY(app.start());
        QQuickWindow* window = app.window();
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("signIn"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        settle();
        QVERIFY(findIn<QQuickItem>(window, QStringLiteral("authView")));
        QVERIFY(findIn<QQuickItem>(window, QStringLiteral("continueWithGoogle")));
        // The main window's item must not exist at all while signed out; being hidden would not be
        // enough.
        QVERIFY(!findIn<QQuickItem>(window, QStringLiteral("mainWindow")));
        QVERIFY(!app.taskPane()->available());

        // The waiting card while the browser sign-in is awaited, and its Cancel.
        auto* card = findIn<QQuickItem>(window, QStringLiteral("waitingCard"));
        QVERIFY(card);
        // The card exists from the start and is only shown while waiting, so visibility is what
        // the checks below follow.
        QVERIFY(!card->isVisible());
        shoot(window, QStringLiteral("sign-in"));
        app.session()->signInWith(QStringLiteral("google"));
        QTRY_VERIFY(card->isVisible());
        settle();
        shoot(window, QStringLiteral("sign-in-waiting"));
        // Cancelled through the session and not by a click, so this shows that the card follows
        // the session's state.
        app.session()->cancelSignIn();
        QTRY_VERIFY(!card->isVisible());

        // The demo-account sheet.
        auto* link = findIn<QQuickItem>(window, QStringLiteral("demo-sign-in-link"));
        QVERIFY(link);
        QMetaObject::invokeMethod(link, "clicked");
        QTRY_VERIFY(findIn<QObject>(window, QStringLiteral("demo-email")));
        settle();
        shoot(window, QStringLiteral("demo-sign-in"));
        // A sign-in problem shows on the screen.
        app.handleLink(QStringLiteral("veltotodo://auth"));
        // This link carries no "ott" value, unlike the sign-in link in the test above, and the
        // session answers with a problem text.
        QTRY_VERIFY(!app.session()->problemText().isEmpty());
        auto* problem = findIn<QQuickItem>(window, QStringLiteral("signInProblem"));
        QVERIFY(problem && problem->isVisible());
        // The menu commands do nothing without a main window.
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    }
};

// The class lives in a .cpp file, so the moc output must be included after it; without that the
// Q_OBJECT definitions are missing when linking.
VELTO_TEST_MAIN(tst_MainWindowSmoke)
#include "tst_MainWindowSmoke.moc"

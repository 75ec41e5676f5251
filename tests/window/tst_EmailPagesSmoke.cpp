// ctest-labels: ui
// The e-mail pages in the running window, demo mode with two mailboxes, light and dark: the
// promises page, the suggestion sheet opened from Today, the mailboxes section of the settings
// and the editor's e-mail facts load without a QML warning.
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/settings/AppSettings.h"
#include "features/email/MailboxesSectionModel.h"
#include "features/email/PromisesPageModel.h"
#include "features/email/SuggestionSheetModel.h"
#include "features/today/TodayModel.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "stores/PromisesStore.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"
#include "window/TaskPane.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace velto;
using namespace velto::test;

// The message trap is installed once, the list of warnings is emptied before each data row, and
// cleanup() checks it after the row. The application is local to the test function, so warnings
// printed while it shuts down count against the same row.
class tst_EmailPagesSmoke : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        trapWarningsAndLinks();
    }

    void init() { test::warnings().clear(); }

    void cleanup() { expectNoWarnings(); }

    // The value is both the appearance setting and the ending of the picture names, so the two
    // rows do not overwrite each other's pictures.
    void emailPages_data()
    {
        QTest::addColumn<QString>("appearance");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    // Walks through the pages in one running application, closing each sheet or pane before
    // opening the next.
    void emailPages()
    {
        QFETCH(QString, appearance);
        UserDefaults& defaults = UserDefaults::standard();
        // Every setting is written before the application is constructed, so its start already
        // finds them. The two asked_ flags keep the first-run prompts from covering the page.
        defaults.set(QStringLiteral("velto_demo_mode"), true);
        defaults.set(QStringLiteral("velto_demo_signed_out"), false);
        defaults.set(QStringLiteral("velto_demo_two_mailboxes"), true);
        defaults.set(QStringLiteral("asked_reminders"), true);
        defaults.set(QStringLiteral("asked_email_scan"), true);
        defaults.set(QStringLiteral("appearance"), appearance);

        Application app;
        QVERIFY(app.start());
        QQuickWindow* window = app.window();
        QVERIFY(window);
        // Showing the main screen and loading the to-dos take turns of the event loop, so these
        // checks poll instead of looking once.
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(app.todo()->loaded());
        auto* model = findIn<MainWindowModel>(window, QStringLiteral("mainWindowModel"));
        QVERIFY(model);
        // The typed 2 matches the type of size(), as the comparison macro needs both sides to have
        // the same type.
        QTRY_COMPARE(model->mailboxes()->all().size(), std::size_t(2));
        settle();

        // The sidebar's Promises entry shows the promises page.
        model->setPaneKey(QStringLiteral("promises"));
        settle();
        auto* promises = findIn<PromisesPageModel>(window, QStringLiteral("promisesPageModel"));
        QVERIFY(promises);
        QTRY_VERIFY(promises->rows()->count() > 0);
        shoot(window, QStringLiteral("promises-") + appearance);

        // Today's suggestion opens the suggestion sheet.
        model->setPaneKey(QStringLiteral("today"));
        settle();
        // Kept as a copy, so the id can still be compared after the sheet has opened.
        const std::vector<TodoTask> suggested = app.todo()->suggested();
        QVERIFY(!suggested.empty());
        // A null name makes findChild match on the type alone.
        auto* today = findIn<TodayModel>(window, QString());
        QVERIFY(today);
        today->openSuggestion(suggested.front().id.value);
        settle();
        auto* sheet = findIn<SuggestionSheetModel>(window, QStringLiteral("suggestionSheetModel"));
        QVERIFY(sheet);
        // Shows that the sheet opened for the to-do asked for, not just that some sheet is there.
        QCOMPARE(sheet->taskId(), suggested.front().id.value);
        QVERIFY(!sheet->emailFacts().isEmpty());
        shoot(window, QStringLiteral("suggestion-") + appearance);
        auto* done = findIn<QQuickItem>(window, QStringLiteral("suggestionDone"));
        QVERIFY(done);
        // Emits the button's signal by name, with no need for a position on screen. The call
        // returns false if the item has no such signal, which fails the test.
        QVERIFY(QMetaObject::invokeMethod(done, "clicked"));
        // Closing is finished when the sheet's model has left the window's object tree, which can
        // take a few turns of the event loop.
        QTRY_VERIFY(!findIn<SuggestionSheetModel>(window, QStringLiteral("suggestionSheetModel")));

        // The mailboxes section, as the settings place it.
        model->setShowSettings(true);
        settle();
        auto* section = findIn<MailboxesSectionModel>(window, QStringLiteral("mailboxesSectionModel"));
        QVERIFY(section);
        QCOMPARE(section->rows().size(), 2);
        shoot(window, QStringLiteral("mailboxes-") + appearance);
        model->setShowSettings(false);
        settle();

        // The editor's e-mail facts.
        for (const TodoTask& task : app.todo()->tasks()) {
            // Only to-dos with a source_from have a sender to show, and the first one is enough.
            if (task.source_from) {
                app.taskPane()->open(task.id.value);
                break;
            }
        }
        settle();
        shoot(window, QStringLiteral("inspector-") + appearance);
        // Closing the pane and settling once more lets warnings from the closing itself be caught
        // as well.
        app.taskPane()->close();
        settle();
    }
};

VELTO_TEST_MAIN(tst_EmailPagesSmoke)
#include "tst_EmailPagesSmoke.moc"

// ctest-labels: ui
// The settings sheet and the import sheet in the running application in demo mode: reached by
// Ctrl+, and by the menu's import command, every section shown, a switch that takes a click, the
// demo import run to its end, and no warning from the views.
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/importing/ImportFlow.h"
#include "core/settings/AppSettings.h"
#include "features/settings/ImportSheetModel.h"
#include "features/settings/SettingsModel.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"
#include "window/MenuCommands.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

/// Scrolls the sheet's form (a ScrollView over a Flickable) until `item` is near its top.
void scrollTo(QQuickItem* scroller, QQuickItem* item)
{
    auto* flick = scroller->property("contentItem").value<QQuickItem*>();
    QVERIFY(flick);
    auto* content = flick->property("contentItem").value<QQuickItem*>();
    QVERIFY(content);
    const QPointF at = item->mapToItem(content, QPointF(0, 0));
    flick->setProperty("contentY", std::max(0.0, at.y() - 40));
}

} // namespace

class tst_SettingsSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        trapWarningsAndLinks();
        signInToTheSampleAccount();
        UserDefaults::standard().set(QStringLiteral("asked_reminders"), true);
        UserDefaults::standard().set(QStringLiteral("asked_email_scan"), true);
    }
    void init() { test::warnings().clear(); }
    void cleanup() { expectNoWarnings(); }

    void settingsSheet()
    {
        Application app;
        QVERIFY(app.start());
        QQuickWindow* window = app.window();
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(app.todo()->loaded());
        auto* windowModel = window->findChild<MainWindowModel*>(QStringLiteral("mainWindowModel"));
        QVERIFY(windowModel);
        settle();

        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(windowModel->showSettings());
        QQuickItem* sheet = nullptr;
        QTRY_VERIFY((sheet = window->findChild<QQuickItem*>(QStringLiteral("settingsScroller"))));
        auto* model = window->findChild<SettingsModel*>(QStringLiteral("settingsModel"));
        QVERIFY(model);
        settle();

        // Demo mode: every feature, mail reading on, a signed-in account.
        QTRY_COMPARE(model->sections(),
                     (QStringList{"reminders", "email", "mailboxes", "general", "adding", "today", "lists",
                                  "display", "people", "account", "deletion", "version"}));
        for (const char* name : {"remindersSection", "emailSection", "generalSection", "addingSection",
                                 "todaySection", "listsSection", "displaySection", "peopleSection",
                                 "accountSection", "deletionSection", "versionSection"}) {
            auto* section = window->findChild<QQuickItem*>(QString::fromLatin1(name));
            QVERIFY2(section && section->isVisible(), name);
            QVERIFY2(section->width() > 200, name);
        }
        // The window fills the mailboxes slot with the e-mail feature's section.
        auto* slot = window->findChild<QQuickItem*>(QStringLiteral("mailboxesSlot"));
        QVERIFY(slot && slot->isVisible());
        QVERIFY(window->findChild<QQuickItem*>(QStringLiteral("mailboxesSection")));

        // A switch takes a click, and the setting follows at once.
        const bool before = app.settings()->addOnTop();
        auto* addOnTop = window->findChild<QQuickItem*>(QStringLiteral("addOnTopSwitch"));
        QVERIFY(addOnTop);
        scrollTo(sheet, addOnTop);
        settle();
        click(window, addOnTop);
        QTRY_COMPARE(app.settings()->addOnTop(), !before);
        QCOMPARE(addOnTop->property("checked").toBool(), !before);
        click(window, addOnTop);
        QTRY_COMPARE(app.settings()->addOnTop(), before);

        // "Done" only closes.
        auto* done = window->findChild<QQuickItem*>(QStringLiteral("settingsDone"));
        QVERIFY(done);
        click(window, done);
        QTRY_VERIFY(!windowModel->showSettings());
        QCOMPARE(app.root()->screen(), QStringLiteral("main"));
    }

    void importSheetRunsTheDemoImport()
    {
        Application app;
        QVERIFY(app.start());
        QQuickWindow* window = app.window();
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(app.todo()->loaded());
        auto* windowModel = window->findChild<MainWindowModel*>(QStringLiteral("mainWindowModel"));
        QVERIFY(windowModel);
        settle();

        // The menu command asks the router, which opens the sheet.
        QTRY_VERIFY(app.commands()->importAvailable());
        app.commands()->importTodos();
        QTRY_VERIFY(windowModel->showImport());
        auto* model = window->findChild<ImportSheetModel*>(QStringLiteral("importSheetModel"));
        QTRY_VERIFY((model = window->findChild<ImportSheetModel*>(QStringLiteral("importSheetModel"))));
        QCOMPARE(model->phase(), QStringLiteral("idle"));
        QVERIFY(!model->includeDone());
        settle();

        auto* go = window->findChild<QQuickItem*>(QStringLiteral("continueWithMicrosoft"));
        QVERIFY(go && go->isVisible());
        click(window, go);
        QTRY_COMPARE(model->phase(), QStringLiteral("consent"));
        QTRY_COMPARE(model->phase(), QStringLiteral("running"));
        QCOMPARE(model->progressText(), QStringLiteral("12 to-dos so far"));
        QTRY_COMPARE(model->phase(), QStringLiteral("done"));
        QCOMPARE(model->resultText(), QStringLiteral("34 to-dos came over"));
        QCOMPARE(model->closeTitle(), QStringLiteral("Done"));
        settle();

        auto* close = window->findChild<QQuickItem*>(QStringLiteral("importClose"));
        QVERIFY(close);
        click(window, close);
        QTRY_VERIFY(!windowModel->showImport());
        QCOMPARE(ImportFlow::shared().phaseKey(), QStringLiteral("idle"));
    }
};

VELTO_TEST_MAIN(tst_SettingsSheets)
#include "tst_SettingsSheets.moc"

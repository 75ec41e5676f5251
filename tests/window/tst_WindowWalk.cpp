// ctest-labels: ui
// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// A walk through the whole window in demo mode, in the light and the dark appearance: every page,
// and on it every menu, sheet and confirmation; the sidebar's menus and sheets; the window's own
// sheets and the menu bar; the inspector with its menus, pickers and dialogs; the first-run
// prompts; the sign-in screen and its demo sheet. Each is opened through the window's own
// operations, as a click or a key would, and closed again; any QML warning on the way fails the
// walk. (The file and print dialogs, which load Qt's own QML, open in tst_QmlModule.)
#include "support/SyncAwait.h"
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/router/AppRouter.h"
#include "core/settings/AppSettings.h"
#include "platform/Sound.h"
#include "platform/UserDefaults.h"
#include "stores/EmailScanStore.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"
#include "window/SidebarModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

/// Scrolls `scroller` (a ScrollView) so that `item` is near its top.
void scrollTo(QQuickItem* scroller, QQuickItem* item)
{
    // A ScrollView's contentItem is the Flickable, and the Flickable's own contentItem is the item
    // that moves as it scrolls. If either is missing, nothing is scrolled.
    auto* flick = scroller->property("contentItem").value<QQuickItem*>();
    auto* content = flick ? flick->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!content)
        return;
    // Mapping into the moving content gives a position that does not depend on how far the view is
    // scrolled already. An item at y 300 gives contentY 260, which leaves 40 pixels above it; one
    // at y 25 would give -15 and is held at 0.
    const QPointF at = item->mapToItem(content, QPointF(0, 0));
    flick->setProperty("contentY", std::max(0.0, at.y() - 40));
    settle();
}

} // namespace

// Drives a real Application, made anew by start() in each test and torn down in cleanup(). The
// walks are built from visit(), which pairs opened() with escape(): one finds the popup an action
// brought up, the other closes it and checks that what lay beneath is still open. By default a
// failed QVERIFY in a helper returns from that helper alone.
class tst_WindowWalk : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> m_app;

    // Valid only after start() has made the application. The window, its models and the page are
    // looked up afresh on each call, so no pointer is carried over from one application to the
    // next.
    QQuickWindow* window() const { return m_app->window(); }
    MainWindowModel* windowModel() const { return findIn<MainWindowModel>(window(), "mainWindowModel"); }
    SidebarModel* sidebarModel() const { return findIn<SidebarModel>(window(), "sidebarModel"); }
    QQuickItem* page() const
    {
        // The page is whatever the loader holds at the moment, and null while it holds nothing,
        // which is why start() and show() wait for it. A pointer taken here should not be kept
        // across a change of pane.
        auto* loader = findIn<QQuickItem>(window(), "detailPage");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }

    void start(bool signedOut = false)
    {
        // Both flags are written before the Application is made, so they are in place whenever it
        // reads them.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), signedOut);
        m_app = std::make_unique<Application>();
        QVERIFY(m_app->start());
        QTRY_COMPARE(m_app->root()->screen(), signedOut ? QStringLiteral("signIn") : QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The walk sends shortcuts and Escape as key events, so the window has to be active before
        // any test goes on.
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        // Signed out, there are no to-dos and no page to wait for. Otherwise both must be there,
        // since panes() reads the store's lists and the walks act on page().
        if (!signedOut) {
            QTRY_VERIFY(m_app->todo()->loaded());
            QTRY_VERIFY(page());
        }
        settle();
    }

    void appear(const QString& appearance)
    {
        // A name that stands for no appearance fails here and leaves the setting as it was.
        // cleanup() puts the setting back to system.
        const auto value = appearanceFromRawValue(appearance);
        QVERIFY(value);
        m_app->settings()->setAppearance(*value);
        settle();
    }

    /// A picture of the window with VELTO_SHOTS set, named after what it shows.
    void picture(const QString& what)
    {
        // Anything but dark is filed under light, the system setting included. In the dark walk,
        // page-scope:all becomes Walk-page-scope-all-dark; the colon is replaced in a copy, so the
        // caller's name stays as it is.
        const bool dark = m_app->settings()->appearance() == Appearance::dark;
        shoot(window(), QStringLiteral("Walk-%1-%2").arg(QString(what).replace(QLatin1Char(':'), QLatin1Char('-')),
                                                         dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }

    /// The one popup that `open` opens (sheets, menus and dialogs are popups).
    QObject* opened(const QString& what, const std::function<void()>& open)
    {
        // The popups open beforehand are noted first, so that one lying underneath, such as the
        // settings sheet below a picker, is not taken for the new one.
        const QList<QObject*> before = openPopups(window());
        open();
        QObject* found = popupOpenedSince(window(), before);
        settle();
        if (found) {
            picture(what);
        } else {
            // A missing popup does not end the walk here. The caller gets null, which escape() and
            // closeSheet() pass over; callers that need the popup check it themselves.
            qWarning("the walk found no %s", qPrintable(what));
        }
        return found;
    }

    /// Escape closes the popup on top, and only that one.
    void escape(QObject* popup, const QString& what)
    {
        if (!popup)
            return;
        // Closing may destroy the popup, so it is watched through a QPointer: gone counts as
        // closed, just as no longer open does.
        const QPointer<QObject> guard(popup);
        QList<QPointer<QObject>> others;
        // The other open popups have to be listed before the key is sent, as afterwards there
        // would be no telling which of them Escape had closed. With a settings picker on top, the
        // settings sheet is in this list and must still be open at the end.
        for (QObject* other : openPopups(window())) {
            if (other != popup)
                others << other;
        }
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY2(!guard || !isOpen(guard), qPrintable(what));
        settle();
        // (A menu on its way out when this one opened may be gone.)
        for (const QPointer<QObject>& other : others) {
            if (other)
                QVERIFY2(isOpen(other), qPrintable(what + QStringLiteral(": Escape closed what lies under it too")));
        }
    }

    /// The inspector's pickers take no keys (Escape does not reach them): closed as their own
    /// buttons close them.
    void closeSheet(QObject* sheet, const QString& what)
    {
        if (!sheet)
            return;
        // As in escape(), a sheet that is destroyed by closing counts as closed.
        const QPointer<QObject> guard(sheet);
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY2(!guard || !isOpen(guard), qPrintable(what));
        settle();
    }

    /// Opens and closes one popup.
    void visit(const QString& what, const std::function<void()>& open)
    {
        // The inner call runs first, so the popup is open, settled and pictured before Escape is
        // sent. Nothing in the popup is chosen or confirmed.
        escape(opened(what, open), what);
    }

    void show(const QString& paneKey)
    {
        // Setting the key is not enough: the model must report it back and the loader must hold a
        // page before the picture is taken, or it could show a pane half changed.
        windowModel()->setPaneKey(paneKey);
        QTRY_COMPARE(windowModel()->paneKey(), paneKey);
        QTRY_VERIFY(page());
        settle();
        picture(QStringLiteral("page-") + paneKey);
    }

    QString firstTask() const { return m_app->todo()->tasks().front().id.value; }

    QStringList panes() const
    {
        // The lists come from the store, so this needs the loaded state that start() waits for.
        // The scope: prefix matters to everyPage(), which walks the pages that carry it as lists.
        QStringList out{QStringLiteral("today"), QStringLiteral("upcoming"), QStringLiteral("promises")};
        for (const char* scope : {"important", "planned", "all", "completed", "from-email", "assigned", "inbox"})
            out << QStringLiteral("scope:") + QString::fromLatin1(scope);
        for (const TaskList& list : m_app->todo()->lists())
            out << QStringLiteral("scope:list-") + list.id.value;
        for (const TaskList& list : m_app->todo()->sharedLists())
            out << QStringLiteral("scope:list-") + list.id.value;
        return out;
    }

    /// A list-like page: its options menu, a row's menu, the delete confirmation, the move sheet,
    /// the selection and its confirmation, the add sheet.
    void walkListPage(const QString& pane)
    {
        QQuickItem* p = page();
        // The page is driven partly through its own functions and partly through its model, so a
        // page without a model fails at once.
        auto* model = p->property("model").value<QObject*>();
        QVERIFY2(model, qPrintable(pane));
        visit(pane + QStringLiteral("-options"), [&] { QMetaObject::invokeMethod(p, "openOptionsMenu"); });
        // Not every page need show an add bar; where none is shown, this step is passed over.
        if (QQuickItem* bar = shown(window(), QStringLiteral("addBar")))
            visit(pane + QStringLiteral("-add"), [&] { click(window(), bar); });
        // A page that lists a to-do: its row's menu and what the menu opens.
        const QString task = firstRowTask(model);
        // Without a to-do in the first row there is nothing for a row menu, a move or a selection
        // to act on, so the walk of this page ends here.
        if (task.isEmpty())
            return;
        QVariantList entries;
        // The model's own menu entries decide what is tried next: move and delete are walked only
        // where their ids are among them. A list offering just move, say, skips the confirmation
        // and the selection.
        QMetaObject::invokeMethod(model, "contextMenu", Q_RETURN_ARG(QVariantList, entries), Q_ARG(QString, task));
        QStringList offered;
        for (const QVariant& entry : entries)
            offered << entry.toMap().value(QStringLiteral("id")).toString();
        // Functions written in QML without parameter types take QVariant, and Q_ARG must name the
        // exact type. The model's methods below take QString instead.
        visit(pane + QStringLiteral("-rowMenu"),
              [&] { QMetaObject::invokeMethod(p, "openRowMenu", Q_ARG(QVariant, QVariant(task))); });
        if (offered.contains(QStringLiteral("move"))) {
            visit(pane + QStringLiteral("-move"), [&] {
                QMetaObject::invokeMethod(model, "rowAction", Q_ARG(QString, task), Q_ARG(QString, "move"),
                                          Q_ARG(QString, QString()));
            });
        }
        if (offered.contains(QStringLiteral("delete"))) {
            // The confirmation is left with Escape and not accepted, because the same to-do is
            // selected in the steps that follow.
            visit(pane + QStringLiteral("-deleteToDo"), [&] {
                QMetaObject::invokeMethod(model, "rowAction", Q_ARG(QString, task), Q_ARG(QString, "delete"),
                                          Q_ARG(QString, QString()));
            });
            // Selecting has to be on before the to-do is ticked, and something has to be ticked
            // before its deletion is asked for. Each step settles before the next.
            QMetaObject::invokeMethod(model, "startSelecting");
            settle();
            QMetaObject::invokeMethod(model, "toggleSelected", Q_ARG(QString, task));
            settle();
            visit(pane + QStringLiteral("-deleteSelection"), [&] { QMetaObject::invokeMethod(model, "askDeleteSelection"); });
            // Leaves selecting mode, so that it does not carry over into the page walked next.
            QMetaObject::invokeMethod(model, "endSelecting");
            settle();
        }
    }

    /// The menu of the first promise on screen, as a right click opens it.
    void rightClickFirstCard(const QString& pane)
    {
        QQuickItem* row = nullptr;
        // An item scrolled out of view still counts as visible in Qt Quick, so its place is
        // checked too. The whole card must lie in the window: in one 800 high, a card from 760 to
        // 860 is passed over.
        const QRectF inside(0, 0, window()->width(), window()->height());
        for (QQuickItem* item : itemsOf(window())) {
            // The class name of a type written in QML can carry a generated suffix, hence the
            // match on its start.
            if (item->isVisible() && typeStartsWith(item, "PromiseCard") &&
                inside.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())))) {
                row = item;
                break;
            }
        }
        QVERIFY2(row, qPrintable(pane));
        // Scene coordinates are the window's own, so the centre can be handed straight to the
        // mouse click.
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        visit(pane + QStringLiteral("-rowMenu"),
              [&] { QTest::mouseClick(window(), Qt::RightButton, {}, centre.toPoint()); });
    }

    static QString firstRowTask(QObject* model)
    {
        QVariant id;
        // If the call fails or row 0 has no such value, the variant stays empty and so does the
        // returned string, which walkListPage() reads as no to-do.
        QMetaObject::invokeMethod(model, "rowValue", Q_RETURN_ARG(QVariant, id), Q_ARG(int, 0),
                                  Q_ARG(QString, QStringLiteral("taskId")));
        return id.toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before any test starts an application. What is trapped is then judged test by
        // test: init() empties the list and cleanup() checks it.
        trapWarningsAndLinks();
        // The player does nothing, so the walk makes no noise.
        Sound::setPlayer([](const QString&) {});
    }
    void init()
    {
        warnings().clear();
        // Marks both first-run questions as asked, so that no prompt opens over the walks.
        // firstRunPrompts() turns them back before it starts the application.
        UserDefaults::standard().set(QStringLiteral("asked_reminders"), true);
        UserDefaults::standard().set(QStringLiteral("asked_email_scan"), true);
    }
    void cleanup()
    {
        // The setting has to be put back while the application still exists. A test that ended
        // before start() made one has nothing to restore.
        if (m_app)
            m_app->settings()->setAppearance(Appearance::system);
        // The application is torn down before the check, so that warnings raised on the way out
        // count as well.
        m_app.reset();
        expectNoWarnings();
    }

    void everyPage_data()
    {
        // Each row is a run of its own, with its own init(), application and cleanup(). The
        // sidebar and inspector walks use the same rows.
        QTest::addColumn<QString>("appearance");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void everyPage()
    {
        QFETCH(QString, appearance);
        start();
        appear(appearance);
        // The list of panes is built once, before the first is shown. Today and Upcoming are only
        // shown in this loop; Today's sheets follow below.
        for (const QString& pane : panes()) {
            show(pane);
            if (pane.startsWith(QLatin1String("scope:")))
                walkListPage(pane);
            else if (pane == QLatin1String("promises"))
                rightClickFirstCard(pane);
        }
        // Today's own sheets.
        show(QStringLiteral("today"));
        // page() is called inside the action, so it finds the Today page that show() has just
        // waited for.
        visit(QStringLiteral("suggestions"), [&] { QMetaObject::invokeMethod(page(), "openSuggestions"); });
        visit(QStringLiteral("redate"), [&] { QMetaObject::invokeMethod(page(), "openRedate"); });
        if (QQuickItem* bar = shown(window(), QStringLiteral("addBar")))
            visit(QStringLiteral("today-add"), [&] { click(window(), bar); });
        // A suggestion from a mail, as Today asks for it.
        for (const TodoTask& t : m_app->todo()->tasks()) {
            // The id may be unset or set but empty, and both mean no mail. The first to-do that
            // has one is enough; if none does, this step is passed over.
            if (t.source_message_id && !t.source_message_id->isEmpty()) {
                visit(QStringLiteral("suggestion"),
                      [&] { QMetaObject::invokeMethod(page(), "suggestionRequested", Q_ARG(QString, t.id.value)); });
                break;
            }
        }
        // Search, with results and without.
        windowModel()->setSearching(true);
        // The results item has to be shown for both queries, so a search that finds nothing must
        // still bring it up.
        for (const char* query : {"a", "zzzzzz"}) {
            windowModel()->setQuery(QString::fromLatin1(query));
            QTRY_VERIFY(shown(window(), QStringLiteral("searchResults")));
            settle();
        }
        windowModel()->setSearching(false);
        settle();
    }

    void sidebarAndWindowSheets_data() { everyPage_data(); }
    void sidebarAndWindowSheets()
    {
        QFETCH(QString, appearance);
        start();
        appear(appearance);
        auto* sidebar = findIn<QQuickItem>(window(), "sidebar");
        QVERIFY(sidebar);
        const TodoStore& store = *m_app->todo();
        QString list;
        QString group;
        // Takes the first list that belongs to the user and the first group name that is not
        // blank, which may come from different lists. The name is trimmed, so " Work " is looked
        // up as "Work".
        for (const TaskList& l : store.lists()) {
            if (!store.isOwnedBySomeoneElse(l) && list.isEmpty())
                list = l.id.value;
            if (l.group_name && !l.group_name->trimmed().isEmpty() && group.isEmpty())
                group = l.group_name->trimmed();
        }
        // These checks keep the walk from passing with nothing to open, and the last one guards
        // front(), which must not be called on an empty container.
        QVERIFY(!list.isEmpty());
        QVERIFY(!group.isEmpty());
        QVERIFY(!store.sharedLists().empty());
        const QString shared = store.sharedLists().front().id.value;
        const auto popupMenu = [&](const QString& kind, const QString& key) {
            visit(kind + QStringLiteral("Menu"), [&] {
                QMetaObject::invokeMethod(sidebar, "popupMenu", Q_ARG(QVariant, kind), Q_ARG(QVariant, key));
            });
        };
        popupMenu(QStringLiteral("list"), list);
        popupMenu(QStringLiteral("group"), group);
        popupMenu(QStringLiteral("shared"), shared);
        // Each entry holds the kind of sidebar row, its key and the action to trigger on it.
        const QList<std::tuple<QString, QString, QString>> sheets{
            {QStringLiteral("list"), list, QStringLiteral("edit")},
            {QStringLiteral("list"), list, QStringLiteral("share")},
            {QStringLiteral("list"), list, QStringLiteral("newGroup")},
            {QStringLiteral("list"), list, QStringLiteral("delete")},
            {QStringLiteral("group"), group, QStringLiteral("rename")},
            {QStringLiteral("group"), group, QStringLiteral("newList")},
            {QStringLiteral("shared"), shared, QStringLiteral("people")},
        };
        for (const auto& [kind, key, action] : sheets) {
            // The action goes straight to the model, without a click in the menu. Each sheet is
            // closed before the next is asked for.
            visit(kind + QLatin1Char('-') + action,
                  [&] { sidebarModel()->trigger(kind, key, action, QString()); });
        }
        visit(QStringLiteral("newList"), [&] { sidebarModel()->newList(); });

        // The window's sheets.
        visit(QStringLiteral("quickAdd"), [&] { QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier); });
        // The popup being gone is not enough: the model's flag must fall too, so that the window's
        // state agrees with what is on screen. The settings, import and people sheets are held to
        // the same rule.
        QTRY_VERIFY(!windowModel()->quickAdd());
        // Opened without visit(), because the sheet has to stay open while the pickers inside it
        // are tried.
        QObject* settings =
            opened(QStringLiteral("settings"), [&] { QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier); });
        QVERIFY(settings);
        auto* scroller = findIn<QQuickItem>(window(), "settingsScroller");
        QVERIFY(scroller);
        for (const char* picker : {"badgeModeBox", "weekStartBox", "appearanceBox"}) {
            auto* box = findIn<QQuickItem>(window(), QString::fromLatin1(picker));
            QVERIFY2(box, picker);
            // The picker is clicked at its place in the window, so it must first be scrolled into
            // view.
            scrollTo(scroller, box);
            visit(QString::fromLatin1(picker), [&] { click(window(), box); });
            QVERIFY2(isOpen(settings), picker);
        }
        // Only now is the sheet itself closed, when each picker has come and gone above it.
        escape(settings, QStringLiteral("settings"));
        QTRY_VERIFY(!windowModel()->showSettings());
        visit(QStringLiteral("import"), [&] { windowModel()->setShowImport(true); });
        QTRY_VERIFY(!windowModel()->showImport());
        // This sheet is asked for through the shared router, so the step also covers the window's
        // taking up a pending request.
        visit(QStringLiteral("people"), [&] { AppRouter::shared().setPending(AppRouter::Request::people()); });
        QTRY_VERIFY(!windowModel()->peopleShown());
        for (const char* name : {"fileMenu", "editMenu", "viewMenu"}) {
            QObject* menu = findIn<QObject>(window(), QString::fromLatin1(name));
            QVERIFY2(menu, name);
            visit(QString::fromLatin1(name), [&] { QMetaObject::invokeMethod(menu, "open"); });
        }
    }

    void inspector_data() { everyPage_data(); }
    void inspector()
    {
        QFETCH(QString, appearance);
        start();
        appear(appearance);
        // The sample to-do with steps, then one with a mail behind it.
        m_app->taskPane()->open(QStringLiteral("3"));
        // Opening the to-do takes a moment to reach the screen; the step's button must be shown
        // before it can be clicked.
        QTRY_VERIFY(shown(window(), QStringLiteral("stepOptions")));
        settle();
        // The menu is kept in a variable, because the rename choice is sent from this same object
        // once the menu has closed. It therefore has to outlive its closing.
        QObject* stepMenu = opened(QStringLiteral("stepMenu"), [&] {
            click(window(), shown(window(), QStringLiteral("stepOptions")));
        });
        QVERIFY(stepMenu);
        escape(stepMenu, QStringLiteral("stepMenu"));
        visit(QStringLiteral("renameStep"),
              [&] { QMetaObject::invokeMethod(stepMenu, "chosen", Q_ARG(QString, "rename")); });
        // Each row is told it was clicked instead of being clicked with the mouse, so it need not
        // be scrolled into view. The popup is named after the row's object name.
        for (QQuickItem* row : itemsOf(window())) {
            if (row->isVisible() && typeStartsWith(row, "EditorMenuRow"))
                visit(row->objectName(), [&] { QMetaObject::invokeMethod(row, "clicked"); });
        }
        if (QQuickItem* files = shown(window(), QStringLiteral("addFileRow")))
            visit(QStringLiteral("addFile"), [&] { click(window(), files); });
        // The pickers, through the entries of the rows' menus, as a click chooses them.
        const QList<std::tuple<QString, QString, QString>> pickers{
            {QStringLiteral("reminderRow"), QStringLiteral("pick"), QStringLiteral("datePickSheet")},
            {QStringLiteral("dueRow"), QStringLiteral("pick"), QStringLiteral("datePickSheet")},
            {QStringLiteral("repeatRow"), QStringLiteral("custom"), QStringLiteral("repeatSheet")}};
        for (const auto& [rowName, key, sheetName] : pickers) {
            QQuickItem* row = shown(window(), rowName);
            QVERIFY2(row, qPrintable(rowName));
            QObject* menu = opened(rowName, [&] { QMetaObject::invokeMethod(row, "clicked"); });
            QVERIFY2(menu, qPrintable(rowName));
            QList<QQuickItem*> entries;
            // The entries are gathered from inside the popup's content and matched by the key in
            // their modelData. An item without such data gives an empty key and is passed over;
            // there is no break, so the last match counts.
            collectItems(menu->property("contentItem").value<QQuickItem*>(), entries);
            QQuickItem* entry = nullptr;
            for (QQuickItem* item : entries) {
                if (item->property("modelData").toMap().value(QStringLiteral("key")).toString() == key)
                    entry = item;
            }
            QVERIFY2(entry, qPrintable(rowName + QLatin1Char(' ') + key));
            // The row's menu is still open when opened() notes the popups, so only the sheet
            // counts as new. Its object name is then checked, as another popup appearing instead
            // would not do.
            QObject* sheet = opened(rowName + QLatin1Char('-') + sheetName, [&] { click(window(), entry); });
            QVERIFY2(sheet && sheet->objectName() == sheetName, qPrintable(rowName));
            closeSheet(sheet, rowName + QLatin1Char('-') + sheetName);
        }
        QQuickItem* categories = shown(window(), QStringLiteral("categoriesRow"));
        QVERIFY(categories);
        QObject* picker = opened(QStringLiteral("categoryPicker"), [&] { click(window(), categories); });
        QVERIFY(picker);
        // Closed like the date and repeat sheets, through its own close and not with Escape.
        closeSheet(picker, QStringLiteral("categoryPicker"));
        visit(QStringLiteral("deleteDialog"), [&] {
            QMetaObject::invokeMethod(findIn<QObject>(window(), "deleteDialog"), "open");
        });
        // Shows the mail section for the first to-do that has a mail behind it, and waits until it
        // is on screen. Without such a to-do the step is left out.
        for (const TodoTask& t : m_app->todo()->tasks()) {
            if (t.source_message_id && !t.source_message_id->isEmpty()) {
                m_app->taskPane()->open(t.id.value);
                QTRY_VERIFY(shown(window(), QStringLiteral("emailSection")));
                settle();
                break;
            }
        }
        m_app->taskPane()->close();
        settle();
    }

    // The prompts a first start offers, one after the other: reminders, then reading mail (the
    // sample account reads mail already; with reading off, the window offers it).
    void firstRunPrompts()
    {
        // Undoes what init() has just set, and has to come before start() so that the new
        // application finds both questions open.
        UserDefaults::standard().set(QStringLiteral("asked_reminders"), false);
        UserDefaults::standard().set(QStringLiteral("asked_email_scan"), false);
        start();
        // Read anew on each call, since the waiting checks below ask again and again until the
        // value changes.
        const auto prompt = [&] { return windowModel()->property("prompt").toString(); };
        const auto closePrompt = [&](const QString& expected) {
            QTRY_COMPARE(prompt(), expected);
            QObject* sheet = nullptr;
            // The prompt opens by itself, with no action that opened() could wrap, so the open
            // popups are polled until there is one. If there are several, the last in the list is
            // taken.
            QTRY_VERIFY(([&] {
                for (QObject* p : openPopups(window()))
                    sheet = p;
                return sheet != nullptr;
            }()));
            settle();
            picture(QStringLiteral("prompt-") + expected);
            escape(sheet, expected);
            // Closing the sheet must also move the model on from this prompt, whether to another
            // or to none.
            QTRY_VERIFY(prompt() != expected);
        };
        closePrompt(QStringLiteral("reminders"));
        // Waited for, so that reading is already off when the next prompt is asked for.
        syncAwait(m_app->scan()->set(false));
        windowModel()->offerNextPrompt();
        closePrompt(QStringLiteral("emailScan"));
    }

    void signInScreen()
    {
        start(true);
        QQuickItem* demo = nullptr;
        // The search is repeated until the link is shown, and the assignment keeps the item found
        // for the click below. The extra parentheses mark the assignment as intended.
        QTRY_VERIFY((demo = shown(window(), QStringLiteral("demo-sign-in-link"))));
        // The sheet is only opened and closed again; the walk does not sign in through it.
        visit(QStringLiteral("demoSignIn"), [&] { click(window(), demo); });
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it;
// without that its meta-object would be missing at link time.
VELTO_TEST_MAIN(tst_WindowWalk)
#include "tst_WindowWalk.moc"

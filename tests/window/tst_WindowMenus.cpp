// ctest-labels: ui
// ctest-env: LANG=en_US.UTF-8
// The window's menus and the quick-add sheet in demo mode, used as a person would: every menu of
// every page opens inside the window, closes with Escape or a click outside, and the page that
// holds it can go afterwards; the sheet's title takes the first keystrokes.
#include "support/QmlWarnings.h"
#include "support/WindowSteps.h"
#include "support/TestEnv.h"
#include "support/SyncAwait.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "platform/Sound.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "stores/AccountCleanup.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"
#include "window/MenuCommands.h"
#include "window/SidebarModel.h"
#include "window/TaskPane.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QPoint centre(const QQuickItem* item)
{
    return sceneRect(item).center().toPoint();
}

void type(QWindow* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

class tst_WindowMenus : public QObject {
    Q_OBJECT

    QtMessageHandler m_previous = nullptr;
    std::unique_ptr<Application> m_app;

    QQuickWindow* window() const { return m_app->window(); }
    MainWindowModel* windowModel() const
    {
        return window()->findChild<MainWindowModel*>(QStringLiteral("mainWindowModel"));
    }
    QQuickItem* page() const
    {
        auto* loader = window()->findChild<QQuickItem*>(QStringLiteral("detailPage"));
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }

    void start()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), false);
        // The first-run reminder prompt would cover the window; the menus are tested without it.
        UserDefaults::standard().set(QStringLiteral("asked_reminders"), true);
        m_app = std::make_unique<Application>();
        QVERIFY(m_app->start());
        QTRY_COMPARE(m_app->root()->screen(), QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTRY_VERIFY(m_app->todo()->loaded());
        QTRY_VERIFY(page());
        settle();
    }

    void show(const QString& paneKey)
    {
        windowModel()->setPaneKey(paneKey);
        settle();
        QCOMPARE(windowModel()->paneKey(), paneKey);
        QTRY_VERIFY(page());
    }

    /// The popup that `open` opens: exactly one more popup is open afterwards, and it lies
    /// inside the window.
    QObject* opened(const std::function<void()>& open)
    {
        const QList<QObject*> before = openPopups(window());
        open();
        settle();
        QObject* found = nullptr;
        for (QObject* p : openPopups(window())) {
            if (!before.contains(p)) {
                if (found)
                    return nullptr;
                found = p;
            }
        }
        if (!found)
            return nullptr;
        const auto* background = found->property("background").value<QQuickItem*>();
        const QRectF inside(0, 0, window()->width(), window()->height());
        if (!background || !inside.contains(sceneRect(background))) {
            qWarning() << found->metaObject()->className()
                       << "lies outside the window:" << (background ? sceneRect(background) : QRectF());
        }
        return found;
    }

    // A menu made for one opening may be gone as soon as it closed.
    void escape(QObject* popup)
    {
        const QPointer<QObject> guard(popup);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!guard || !isOpen(guard));
    }

    /// A click on the page's title, away from every menu.
    void clickOutside(QObject* popup)
    {
        auto* detail = window()->findChild<QQuickItem*>(QStringLiteral("detailColumn"));
        QVERIFY(detail);
        const QPoint title = sceneRect(detail).topLeft().toPoint() + QPoint(40, 26);
        const auto* background = popup->property("background").value<QQuickItem*>();
        QVERIFY(background && !sceneRect(background).contains(title));
        const QPointer<QObject> guard(popup);
        QTest::mouseClick(window(), Qt::LeftButton, {}, title);
        QTRY_VERIFY(!guard || !isOpen(guard));
    }

    /// Opens the quick-add sheet's menus one after the other and closes each with Escape.
    void walkSheetMenus()
    {
        for (const char* chip : {"listChip", "repeatChip", "mailboxChip"}) {
            QQuickItem* item = shown(window(), QString::fromLatin1(chip));
            if (!item && QByteArray(chip) == "mailboxChip")
                continue;
            QVERIFY2(item, chip);
            QObject* menu = opened([&] { QMetaObject::invokeMethod(item, "clicked"); });
            QVERIFY2(menu, chip);
            escape(menu);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_previous = qInstallMessageHandler(collectWarnings);
        Workspace::setOpener([](const QUrl&) { return true; });
        Sound::setPlayer([](const QString&) {});
    }
    void cleanupTestCase() { qInstallMessageHandler(m_previous); }
    void init() { warnings().clear(); }
    void cleanup()
    {
        m_app.reset();
        settle();
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // The list pages' options and row menus, the quick-add sheets of every page and their
    // menus; each page is left for the next once its menus were used.
    void everyPageMenuThenAnotherPage()
    {
        start();
        const QString list = m_app->todo()->lists().front().id.value;
        const QString task = m_app->todo()->tasks().front().id.value;
        const QStringList panes{QStringLiteral("scope:important"),    QStringLiteral("scope:all"),
                                QStringLiteral("scope:list-") + list, QStringLiteral("today"),
                                QStringLiteral("scope:completed"),    QStringLiteral("upcoming"),
                                QStringLiteral("scope:inbox"),        QStringLiteral("promises"),
                                QStringLiteral("scope:planned")};
        for (const QString& pane : panes) {
            show(pane);
            QQuickItem* p = page();
            if (p->metaObject()->indexOfMethod("openOptionsMenu()") >= 0) {
                QObject* options = opened([&] { QMetaObject::invokeMethod(p, "openOptionsMenu"); });
                QVERIFY2(options, qPrintable(pane));
                escape(options);
                QTest::mouseMove(window(), centre(p));
                QObject* rowMenu = opened(
                    [&] { QMetaObject::invokeMethod(p, "openRowMenu", Q_ARG(QVariant, QVariant(task))); });
                QVERIFY2(rowMenu, qPrintable(pane));
                clickOutside(rowMenu);
            }
            if (QQuickItem* bar = shown(window(), QStringLiteral("addBar"))) {
                QObject* sheet =
                    opened([&] { QTest::mouseClick(window(), Qt::LeftButton, {}, centre(bar)); });
                QVERIFY2(sheet, qPrintable(pane));
                walkSheetMenus();
                escape(sheet);
            }
        }
        // The window's own quick add, over the last page.
        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(windowModel()->quickAdd());
        settle();
        walkSheetMenus();
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!windowModel()->quickAdd());
        show(QStringLiteral("today"));
    }

    // The sidebar's menus of a list, a group and a shared list.
    void sidebarMenusThenAnotherPage()
    {
        start();
        auto* sidebar = window()->findChild<QQuickItem*>(QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        const TodoStore& store = *m_app->todo();
        QString group;
        for (const TaskList& l : store.lists()) {
            if (l.group_name && !l.group_name->trimmed().isEmpty()) {
                group = l.group_name->trimmed();
                break;
            }
        }
        QVERIFY(!group.isEmpty());
        QVERIFY(!store.sharedLists().empty());
        const QList<QPair<QString, QString>> rows{
            {QStringLiteral("list"), store.lists().front().id.value},
            {QStringLiteral("group"), group},
            {QStringLiteral("shared"), store.sharedLists().front().id.value}};
        bool byEscape = true;
        for (const auto& [kind, key] : rows) {
            show(QStringLiteral("scope:list-") + store.lists().front().id.value);
            QObject* menu = opened([&] {
                QMetaObject::invokeMethod(sidebar, "popupMenu", Q_ARG(QVariant, kind), Q_ARG(QVariant, key));
            });
            QVERIFY2(menu, qPrintable(kind));
            // Drawn like every other menu of the window: the pages' entry menu.
            QVERIFY2(QLatin1String(menu->metaObject()->className()).startsWith(QLatin1String("EntryMenu")),
                     menu->metaObject()->className());
            if (kind == QLatin1String("list")) {
                // Every entry of a list's menu, the submenus' openers ("Move to group") among
                // them, shows its symbol, so their titles start at one line.
                int openers = 0;
                for (int i = 0; i < menu->property("count").toInt(); ++i) {
                    QQuickItem* item = nullptr;
                    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
                    QVERIFY(item);
                    if (!item->inherits("QQuickMenuItem"))
                        continue; // a separator
                    const QString title = item->property("text").toString();
                    openers += item->property("subMenu").value<QObject*>() ? 1 : 0;
                    QVERIFY2(!item->property("symbol").toString().isEmpty(),
                             qPrintable(title + QStringLiteral(" has no symbol")));
                }
                QVERIFY(openers > 0);
            }
            if (byEscape)
                escape(menu);
            else
                clickOutside(menu);
            byEscape = !byEscape;
            show(QStringLiteral("today"));
        }

        // A click on an entry reaches the row it was opened for.
        auto* sidebarModel = findIn<SidebarModel>(window(), "sidebarModel");
        QVERIFY(sidebarModel);
        const QString listID = store.lists().front().id.value;
        QObject* menu = opened([&] {
            QMetaObject::invokeMethod(sidebar, "popupMenu", Q_ARG(QVariant, QStringLiteral("list")), Q_ARG(QVariant, listID));
        });
        QVERIFY(menu);
        QQuickItem* edit = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, edit), Q_ARG(int, 0));
        QVERIFY(edit);
        QCOMPARE(edit->property("text").toString(), QStringLiteral("Edit list"));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(edit));
        QTRY_VERIFY(sidebarModel->editorShown());
        QCOMPARE(sidebarModel->editorListID(), listID);
        sidebarModel->closeEditor();
        settle();
    }

    // The inspector's menus: a step's menu at the window's right edge, its rename dialog, the
    // plan rows' menus and the files menu; then the editor goes with the next to-do.
    void editorMenusStayInsideTheWindow()
    {
        start();
        // The sample to-do with steps.
        m_app->taskPane()->open(QStringLiteral("3"));
        QQuickItem* stepOptions = nullptr;
        QTRY_VERIFY((stepOptions = shown(window(), QStringLiteral("stepOptions"))));
        settle();

        QObject* stepMenu =
            opened([&] { QTest::mouseClick(window(), Qt::LeftButton, {}, centre(stepOptions)); });
        QVERIFY(stepMenu);
        QCOMPARE(stepMenu->objectName(), QStringLiteral("stepMenu"));
        escape(stepMenu);

        // Rename: the field and both buttons lie inside the dialog.
        QObject* dialog =
            opened([&] { QMetaObject::invokeMethod(stepMenu, "chosen", Q_ARG(QString, "rename")); });
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("renameStepDialog"));
        const QRectF frame = sceneRect(dialog->property("background").value<QQuickItem*>());
        for (const char* name : {"stepNameField", "renameCancel", "renameSave"}) {
            QQuickItem* part = shown(window(), QString::fromLatin1(name));
            QVERIFY2(part, name);
            QVERIFY2(frame.contains(sceneRect(part)), name);
        }
        QVERIFY(shown(window(), QStringLiteral("stepNameField"))->hasActiveFocus());
        escape(dialog);

        QList<QQuickItem*> rows;
        for (QQuickItem* item : itemsOf(window())) {
            if (item->isVisible() && typeStartsWith(item, "EditorMenuRow"))
                rows << item;
        }
        QVERIFY(rows.size() >= 3);
        for (QQuickItem* row : rows) {
            QObject* menu = opened([&] { QMetaObject::invokeMethod(row, "clicked"); });
            QVERIFY(menu);
            escape(menu);
        }
        if (QQuickItem* files = shown(window(), QStringLiteral("addFileRow"))) {
            QObject* menu = opened([&] { QTest::mouseClick(window(), Qt::LeftButton, {}, centre(files)); });
            QVERIFY(menu);
            escape(menu);
        }

        m_app->taskPane()->open(m_app->todo()->tasks().front().id.value);
        settle();
        m_app->taskPane()->close();
        settle();
        show(QStringLiteral("upcoming"));
    }

    // The move sheet draws each destination's icon as the sidebar does: a white symbol (or the
    // list's emoji) on a square of the list's own colour.
    void moveSheetIconsAreSolid()
    {
        start();
        show(QStringLiteral("scope:all"));
        QObject* model = page()->property("model").value<QObject*>();
        const QString task = m_app->todo()->tasks().front().id.value;
        QObject* sheet = opened([&] {
            QMetaObject::invokeMethod(model, "rowAction", Q_ARG(QString, task), Q_ARG(QString, "move"),
                                      Q_ARG(QString, QString()));
        });
        QVERIFY(sheet);
        int icons = 0;
        for (QQuickItem* icon : itemsOf(window())) {
            if (icon->objectName() != QLatin1String("destinationIcon"))
                continue;
            ++icons;
            QCOMPARE(icon->property("color").value<QColor>().alphaF(), 1.0);
            for (QQuickItem* symbol : icon->childItems()) {
                if (symbol->isVisible() && typeStartsWith(symbol, "SymbolImage"))
                    QCOMPARE(symbol->property("color").value<QColor>(), QColor(Qt::white));
            }
        }
        QVERIFY(icons > 1);
        escape(sheet);
    }

    // Whichever way the sheet opens, the first keystrokes land in its title.
    // The menu bar's menus take their entries when they first open: in order, each once, with
    // the commands' own titles and their shortcuts beside them (the shortcuts work before, see
    // quickAddTitleTakesTheFirstKeys).
    // Over the sign-in screen's black the menu bar is dark, its titles light; signed in, it takes
    // the window's palette again.
    void theMenuBarMatchesTheScreenBelow()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), true);
        UserDefaults::standard().set(QStringLiteral("asked_reminders"), true);
        m_app = std::make_unique<Application>();
        QVERIFY(m_app->start());
        QTRY_COMPARE(m_app->root()->screen(), QStringLiteral("signIn"));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        settle();
        auto* bar = window()->property("menuBar").value<QQuickItem*>();
        QVERIFY(bar);
        const auto barColor = [bar] {
            return bar->property("background").value<QQuickItem*>()->property("color").value<QColor>();
        };
        const auto titleColor = [bar] {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, 0));
            return item->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
        };
        QVERIFY2(barColor().lightnessF() < 0.2, qPrintable(barColor().name()));
        QVERIFY2(titleColor().lightnessF() > 0.8, qPrintable(titleColor().name()));
        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), false);
    }

    // Signed out from the main window, the bar goes dark with the screen below it.
    void theMenuBarFollowsASignOut()
    {
        start();
        auto* bar = window()->property("menuBar").value<QQuickItem*>();
        QVERIFY(bar);
        const auto barColor = [bar] {
            return bar->property("background").value<QQuickItem*>()->property("color").value<QColor>();
        };
        const auto titleColor = [bar] {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, 0));
            return item->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
        };
        QVERIFY2(barColor().lightnessF() > 0.8, qPrintable(barColor().name()));
        syncAwait(AccountCleanup::signOut(m_app->session(), m_app->todo(), m_app->promises(), m_app->scan()));
        QTRY_COMPARE(m_app->root()->screen(), QStringLiteral("signIn"));
        settle();
        shoot(window(), QStringLiteral("signed-out"));
        QVERIFY2(barColor().lightnessF() < 0.2, qPrintable(barColor().name()));
        QVERIFY2(titleColor().lightnessF() > 0.8, qPrintable(titleColor().name()));
        // The window below the bar is the sign-in screen's black.
        const QImage shown = window()->grabWindow();
        const QPoint below = bar->mapToScene(QPointF(bar->width() / 2, bar->height() + 4)).toPoint();
        const QPoint on = bar->mapToScene(QPointF(bar->width() - 4, bar->height() / 2)).toPoint();
        QCOMPARE(shown.pixelColor(on * window()->devicePixelRatio()).lightnessF() < 0.2,
                 shown.pixelColor(below * window()->devicePixelRatio()).lightnessF() < 0.2);
    }

    void theMenuBarsMenusListTheirEntries()
    {
        start();
        const MenuCommands* commands = m_app->commands();
        const QStringList separator{QStringLiteral("-")};
        // Quit is the platform's standard key; some keyboard schemes have none for it.
        const QString quitKey = QKeySequence(QKeySequence::Quit).toString(QKeySequence::NativeText);
        const QString quit =
            quitKey.isEmpty() ? QStringLiteral("&Quit") : QStringLiteral("&Quit | ") + quitKey;
        const QList<std::pair<QString, QStringList>> menus{
            {QStringLiteral("fileMenu"),
             QStringList{commands->title(QStringLiteral("newTodo")) + QStringLiteral(" | Ctrl+N")} +
                 separator +
                 QStringList{commands->title(QStringLiteral("settings")) + QStringLiteral(" | Ctrl+,"),
                             MenuCommands::importTitle()} +
                 separator + QStringList{quit}},
            {QStringLiteral("editMenu"),
             {commands->title(QStringLiteral("find")) + QStringLiteral(" | Ctrl+F")}},
            {QStringLiteral("viewMenu"),
             {commands->title(QStringLiteral("refresh")) + QStringLiteral(" | Ctrl+R")}},
        };
        for (const auto& [name, expected] : menus) {
            QObject* menu = window()->findChild<QObject*>(name);
            QVERIFY2(menu, qPrintable(name));
            for (int opening = 0; opening < 2; ++opening) {
                QVERIFY(opened([&] { QMetaObject::invokeMethod(menu, "open"); }) == menu);
                QStringList entries;
                for (int i = 0; i < menu->property("count").toInt(); ++i) {
                    QQuickItem* item = nullptr;
                    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
                    QVERIFY(item);
                    if (item->inherits("QQuickMenuSeparator")) {
                        entries << QStringLiteral("-");
                        continue;
                    }
                    QString entry = item->property("text").toString();
                    // The shortcut is shown, inside the entry and clear of its title.
                    if (auto* shortcut = item->findChild<QQuickItem*>(QStringLiteral("shortcutText"));
                        shortcut && shortcut->isVisible()) {
                        entry += QStringLiteral(" | ") + shortcut->property("text").toString();
                        const auto* title = item->property("contentItem").value<QQuickItem*>();
                        QVERIFY(title);
                        const QRectF box = shortcut->mapRectToItem(item, shortcut->boundingRect());
                        QVERIFY2(box.right() <= item->width() &&
                                     box.left() >= title->x() + title->implicitWidth(),
                                 qPrintable(entry));
                    }
                    entries << entry;
                }
                QCOMPARE(entries, expected);
                escape(menu);
            }
        }
    }

    void quickAddTitleTakesTheFirstKeys_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<bool>("fromBar");
        QTest::newRow("today's bar") << QStringLiteral("today") << true;
        QTest::newRow("upcoming's bar") << QStringLiteral("upcoming") << true;
        QTest::newRow("a list's bar") << QStringLiteral("scope:all") << true;
        QTest::newRow("Ctrl+N") << QStringLiteral("scope:all") << false;
    }
    void quickAddTitleTakesTheFirstKeys()
    {
        QFETCH(QString, pane);
        QFETCH(bool, fromBar);
        start();
        show(pane);
        QObject* sheet = nullptr;
        if (fromBar) {
            QQuickItem* bar = shown(window(), QStringLiteral("addBar"));
            QVERIFY(bar);
            QTest::mouseClick(window(), Qt::LeftButton, {}, centre(bar));
            sheet = page()->property("model").value<QObject*>()->property("addSheet").value<QObject*>();
        } else {
            QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY(windowModel()->quickAdd());
        }
        // No wait: the keys follow the click at once.
        type(window(), QStringLiteral("Buy milk"));
        if (!sheet) {
            auto* windowSheet = window()->findChild<QObject*>(QStringLiteral("quickAddSheet"));
            QVERIFY(windowSheet);
            sheet = windowSheet->property("model").value<QObject*>();
        }
        QVERIFY(sheet);
        QCOMPARE(sheet->property("title").toString(), QStringLiteral("Buy milk"));
        QTest::keyClick(window(), Qt::Key_Escape);
        settle();
    }

    // A search that finds nothing says so in the middle of the results, not at their left edge.
    void nothingFoundIsCentred()
    {
        start();
        QQuickItem* field = shown(window(), QStringLiteral("searchField"));
        QVERIFY(field);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(field));
        type(window(), QStringLiteral("zzqx"));
        QQuickItem* results = nullptr;
        QQuickItem* hint = nullptr;
        QTRY_VERIFY((results = shown(window(), QStringLiteral("searchResults"))));
        QTRY_VERIFY((hint = shown(window(), QStringLiteral("nothingFound"))));
        settle();
        QQuickItem* title = nullptr;
        for (QQuickItem* item : itemsOf(window())) {
            if (item->property("text").toString() == QLatin1String("Nothing found") && item->isVisible())
                title = item;
        }
        QVERIFY(title);
        const QRectF page = sceneRect(results);
        const QRectF words = sceneRect(title);
        const qreal textLeft = words.left() + (words.width() - title->property("contentWidth").toReal()) / 2;
        const qreal textCentre = textLeft + title->property("contentWidth").toReal() / 2;
        QVERIFY2(qAbs(textCentre - page.center().x()) < 8,
                 qPrintable(QStringLiteral("centred at %1 in a page centred at %2").arg(textCentre).arg(page.center().x())));
    }

    // The title is one paragraph: Return inserts no line break but adds the to-do (Add is the
    // sheet's default button), and so does Ctrl+Return; the field stays where it was when the
    // first letter replaces the placeholder.
    void quickAddTitleKeys()
    {
        start();
        const auto titles = [this] {
            QStringList list;
            for (const TodoTask& task : m_app->todo()->tasks())
                list << task.title.value_or(QString());
            return list;
        };
        const auto addWith = [&](const QString& title, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY(windowModel()->quickAdd());
            settle();
            QQuickItem* field = shown(window(), QStringLiteral("titleField"));
            QVERIFY(field && field->hasActiveFocus());
            const QRectF empty = sceneRect(field);
            type(window(), title.left(1));
            settle();
            QCOMPARE(sceneRect(field), empty);
            type(window(), title.mid(1));
            QVERIFY(!titles().contains(title));
            QTest::keyClick(window(), Qt::Key_Return, modifiers);
            QCOMPARE(field->property("text").toString(), title);
            QTRY_VERIFY(titles().contains(title));
            QTRY_VERIFY(!windowModel()->quickAdd());
            settle();
        };
        addWith(QStringLiteral("Pay rent"), Qt::NoModifier);
        addWith(QStringLiteral("Pay the tax"), Qt::ControlModifier);
    }

    // A long title scrolls inside four lines of its own and draws nothing over the When chips.
    void longQuickAddTitleScrollsInsideItsField()
    {
        start();
        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(windowModel()->quickAdd());
        settle();
        QQuickItem* field = shown(window(), QStringLiteral("titleField"));
        QQuickItem* when = shown(window(), QStringLiteral("whenSection"));
        QVERIFY(field && when);
        QVERIFY(field->hasActiveFocus());
        const qreal oneLine = field->height();
        for (int i = 0; i < 14; ++i)
            type(window(), QStringLiteral("a fairly long run of words %1 ").arg(i));
        settle();
        QVERIFY(field->property("contentHeight").toReal() >
                6 * field->property("font").value<QFont>().pixelSize());
        // The nearest clipping frame around the text ends above the When section.
        QQuickItem* frame = field->parentItem();
        while (frame && !frame->clip())
            frame = frame->parentItem();
        QVERIFY(frame);
        QVERIFY(sceneRect(frame).bottom() <= sceneRect(when).top());
        QVERIFY(frame->height() > oneLine * 2);
        QVERIFY(frame->height() < field->property("contentHeight").toReal());
        // The line being typed stays in view.
        QVERIFY(sceneRect(frame).contains(
            field->mapToScene(field->property("cursorRectangle").toRectF().center())));
        QTest::keyClick(window(), Qt::Key_Escape);
        settle();
    }
};

VELTO_TEST_MAIN(tst_WindowMenus)
#include "tst_WindowMenus.moc"

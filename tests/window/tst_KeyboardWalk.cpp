// ctest-labels: ui
// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The window with the keyboard alone, in demo mode: every stop of the Tab chain shows the focus
// ring; a to-do is added with quick add, opened and edited in the inspector and completed, the
// sidebar shows each page it moves through and settings opens and closes, all by key events
// only; what each key does on the row a page's list is on; and where the keyboard goes when a
// card it re-dated leaves "Needs a new date".
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/api/APIClient.h"
#include "core/demo/Demo.h"
#include "core/router/AppRouter.h"
#include "core/settings/AppSettings.h"
#include "features/people/PeopleSheetModel.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"
#include "window/SidebarModel.h"
#include "window/TaskPane.h"

#include <QAccessible>
#include <QJSValue>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

bool isRing(const QQuickItem* item)
{
    return typeStartsWith(item, "FocusRing");
}

/// A focus ring inside `item` (itself included) that shows.
bool showsRing(QQuickItem* item)
{
    for (QQuickItem* child : item->childItems()) {
        if ((isRing(child) && child->isVisible()) || showsRing(child))
            return true;
    }
    return false;
}

// The service's team with nobody yet, and the invitation it makes (outside the test class: moc
// stumbles over raw strings in it).
const QByteArray emptyTeamJson = R"({"members": [], "invites": []})";
const QByteArray newInviteJson = R"({"id": 40, "url": "https://todo.example.com/invite#code-40"})";

QRectF sceneRectOf(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

/// Whether `item` is on screen whole: inside the window and every clipping item round it (a
/// scrolled-away stop shows no ring anyone sees).
bool inView(const QQuickItem* item)
{
    const QRectF at = sceneRectOf(item).adjusted(1, 1, -1, -1);
    if (!QRectF(QPointF(0, 0), item->window()->size()).contains(at))
        return false;
    for (const QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
        if (around->clip() && !sceneRectOf(around).contains(at))
            return false;
    }
    return true;
}

/// A field that shows its own blinking cursor where the keyboard is.
bool isTextField(const QQuickItem* item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

bool holds(const QQuickItem* region, const QQuickItem* item)
{
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at == region)
            return true;
    }
    return false;
}

/// The values a card page's row was given (a `var` property holds them as a script value).
QVariantMap valuesOf(const QQuickItem* row)
{
    const QVariant values = row->property("rowValues");
    return values.canConvert<QJSValue>() ? values.value<QJSValue>().toVariant().toMap() : values.toMap();
}

/// The item that holds everything a popup shows (its header, content and footer).
QQuickItem* popupItemOf(QObject* popup)
{
    auto* at = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    while (at && !at->inherits("QQuickPopupItem"))
        at = at->parentItem();
    return at;
}

/// The texts of a menu's entries a person sees: each item inside the visible part of its list.
QStringList shownEntries(QObject* menu)
{
    QStringList texts;
    auto* list = menu->property("contentItem").value<QQuickItem*>();
    QQuickItem* frame = popupItemOf(menu);
    if (!list || !frame || !frame->isVisible())
        return texts;
    const QRectF seen = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()))
                            .intersected(frame->mapRectToScene(frame->boundingRect()));
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        if (!item || !item->isVisible() || item->height() <= 0)
            continue;
        const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (seen.contains(at))
            texts << (item->property("text").toString().isEmpty() ? QStringLiteral("—") : item->property("text").toString());
    }
    return texts;
}

} // namespace

class tst_KeyboardWalk : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> m_app;

    QQuickWindow* window() const { return m_app->window(); }
    MainWindowModel* windowModel() const { return findIn<MainWindowModel>(window(), "mainWindowModel"); }
    QQuickItem* focused() const { return window()->activeFocusItem(); }
    QQuickItem* page() const
    {
        auto* loader = findIn<QQuickItem>(window(), "detailPage");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    /// The list of the page's rows.
    QQuickItem* rows() const
    {
        QList<QQuickItem*> items;
        if (QQuickItem* p = page())
            collectItems(p, items);
        for (QQuickItem* item : items) {
            if (item->inherits("QQuickListView"))
                return item;
        }
        return nullptr;
    }
    QQuickItem* currentRow() const
    {
        QQuickItem* list = rows();
        return list ? list->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    /// The to-do of the row the page's list is on (list pages name it, the card pages hand it in
    /// the row's values); empty on any other row.
    QString currentTask() const
    {
        QQuickItem* row = currentRow();
        if (!row)
            return {};
        const QString own = row->property("taskId").toString();
        return own.isEmpty() ? valuesOf(row).value(QStringLiteral("taskId")).toString() : own;
    }
    std::optional<TodoTask> openTask(const QString& id) const
    {
        for (const TodoTask& t : m_app->todo()->tasks()) {
            if (t.id.value == id)
                return t;
        }
        return std::nullopt;
    }
    bool isOpenTask(const QString& id) const
    {
        for (const TodoTask& t : m_app->todo()->tasks()) {
            if (t.id.value == id)
                return true;
        }
        return false;
    }
    std::optional<TodoTask> taskTitled(const QString& title) const
    {
        for (const TodoTask& t : m_app->todo()->tasks()) {
            if (t.title == title)
                return t;
        }
        return std::nullopt;
    }

    void start()
    {
        // The first-run prompts were answered before: nothing takes the keyboard at the start.
        UserDefaults::standard().set(SettingsKeys::askedForReminders, true);
        UserDefaults::standard().set(SettingsKeys::askedForEmailScan, true);
        m_app = std::make_unique<Application>();
        QVERIFY(startSignedIn(*m_app));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTRY_VERIFY(page());
        settle();
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), key, modifiers);
        settle();
    }

    void type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window(), *c);
        settle();
    }

    /// Presses Tab until the keyboard is on `wanted`; false after a whole round without it.
    template <typename Wanted>
    bool tabTo(Wanted wanted, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (int i = 0; i < 80; ++i) {
            if (focused() && wanted(focused()))
                return true;
            key(Qt::Key_Tab, modifiers);
        }
        return false;
    }

    bool onRows() { return tabTo([this](QQuickItem* item) { return holds(rows(), item); }); }

    /// Opens the to-do `id` in the inspector and Tabs there to the control called `stop`.
    bool inspectOnStop(const QString& id, const QString& stop)
    {
        m_app->taskPane()->open(id);
        auto* inspector = findIn<QQuickItem>(window(), "inspector");
        if (!inspector || !QTest::qWaitFor([&] { return windowModel()->inspecting() && shown(window(), stop); }))
            return false;
        settle();
        QList<QQuickItem*> items;
        collectItems(inspector, items);
        const auto first = std::find_if(items.begin(), items.end(),
                                        [](QQuickItem* item) { return item->activeFocusOnTab() && item->isVisible(); });
        if (first == items.end())
            return false;
        (*first)->forceActiveFocus(Qt::TabFocusReason);
        settle();
        return tabTo([&](QQuickItem* item) { return item->objectName() == stop; });
    }

    /// Moves the page's current row down to the to-do `id`, unfolding a "more" row on the way.
    bool downTo(const QString& id)
    {
        for (int i = 0; i < 60; ++i) {
            if (currentTask() == id)
                return true;
            QQuickItem* row = currentRow();
            if (row && row->property("rowKind").toString() == QLatin1String("more")
                && valuesOf(row).value(QStringLiteral("text")).toString().startsWith(QLatin1Char('+')))
                key(Qt::Key_Return);
            else
                key(Qt::Key_Down);
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() { trapWarningsAndLinks(); }
    void init()
    {
        warnings().clear();
        // Each case starts from the sample account as it first is.
        Demo::withState([](DemoState& state) { state = DemoState::init(); });
    }
    void cleanup()
    {
        expectNoWarnings();
        m_app.reset();
    }

    void everyTabStopShowsTheFocusRing_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("appearance");
        QTest::newRow("Today, light") << "today" << "light";
        QTest::newRow("Today, dark") << "today" << "dark";
        QTest::newRow("a list, light") << "scope:all" << "light";
        QTest::newRow("a list, dark") << "scope:all" << "dark";
        QTest::newRow("Upcoming") << "upcoming" << "light";
        QTest::newRow("Promises") << "promises" << "dark";
        QTest::newRow("search results") << "search" << "light";
    }

    // Round the Tab chain and back, with a to-do in the inspector: every stop shows where the
    // keyboard is, and the regions come in reading order.
    void everyTabStopShowsTheFocusRing()
    {
        QFETCH(QString, pane);
        QFETCH(QString, appearance);
        start();
        m_app->settings()->setAppearance(*appearanceFromRawValue(appearance));
        if (pane == QLatin1String("search"))
            windowModel()->setQuery(QStringLiteral("the"));
        else
            windowModel()->setPaneKey(pane);
        QTRY_VERIFY(rows());
        m_app->taskPane()->open(m_app->todo()->tasks().front().id.value);
        QTRY_VERIFY(windowModel()->inspecting());
        settle();

        auto* sidebar = findIn<QQuickItem>(window(), "sidebar");
        auto* detail = findIn<QQuickItem>(window(), "detailColumn");
        auto* inspector = findIn<QQuickItem>(window(), "inspector");
        QList<QQuickItem*> stops;
        int region = 0;
        for (int i = 0; i < 120; ++i) {
            key(Qt::Key_Tab);
            QQuickItem* at = focused();
            QVERIFY2(at, "Tab left the keyboard nowhere");
            if (!stops.isEmpty() && at == stops.front())
                break;
            QVERIFY2(!stops.contains(at), qPrintable(QStringLiteral("the chain closed early at %1").arg(at->objectName())));
            stops << at;
            QVERIFY2(isTextField(at) || showsRing(at),
                     qPrintable(QStringLiteral("no focus ring on stop %1 (%2 %3)")
                                    .arg(stops.size())
                                    .arg(QString::fromLatin1(at->metaObject()->className()), at->objectName())));
            // Sidebar, then the page, then the inspector, then round again.
            const int now = holds(sidebar, at) ? 0 : holds(detail, at) ? 1 : holds(inspector, at) ? 2 : -1;
            QVERIFY2(now >= 0, at->metaObject()->className());
            if (stops.size() > 1 && now != region)
                QVERIFY2(now == region + 1, "the regions are out of reading order");
            region = now;
        }
        // A list is one stop: its current row has the keyboard.
        const auto stopIn = [&](QQuickItem* region) {
            return std::any_of(stops.begin(), stops.end(), [&](QQuickItem* at) { return holds(region, at); });
        };
        QVERIFY(stopIn(findIn<QQuickItem>(window(), "searchField")));
        QVERIFY(stopIn(findIn<QQuickItem>(window(), "newTodoButton")));
        QVERIFY(stopIn(findIn<QQuickItem>(window(), "sidebarRows")));
        QVERIFY(stopIn(findIn<QQuickItem>(window(), "settingsButton")));
        QVERIFY(stopIn(rows()));
        if (QQuickItem* bar = shown(window(), "addBar"))
            QVERIFY(stopIn(bar));
        QVERIFY(stopIn(findIn<QQuickItem>(window(), "deleteButton")));
        QCOMPARE(region, 2);
        shoot(window(), QStringLiteral("Keyboard-ring-%1-%2").arg(QString(pane).replace(QLatin1Char(':'), QLatin1Char('-')), appearance));

        // Shift+Tab walks the same stops backwards.
        QQuickItem* last = focused();
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(focused() != last);
        QVERIFY(stops.contains(focused()));
    }

    // The sign-in screen: every stop of its Tab chain shows the ring, its links too.
    void theSignInScreenShowsTheRingOnEveryStop()
    {
        useTheSampleAccount(true);
        m_app = std::make_unique<Application>();
        QVERIFY(m_app->start());
        QTRY_COMPARE(m_app->root()->screen(), QStringLiteral("signIn"));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        settle();

        QList<QQuickItem*> stops;
        QStringList texts;
        for (int i = 0; i < 20; ++i) {
            key(Qt::Key_Tab);
            QQuickItem* at = focused();
            QVERIFY2(at, "Tab left the keyboard nowhere");
            if (stops.contains(at))
                break;
            stops << at;
            texts << at->property("text").toString();
            QVERIFY2(showsRing(at), qPrintable(QStringLiteral("no focus ring on %1 \"%2\"")
                                                   .arg(QString::fromLatin1(at->metaObject()->className()),
                                                        at->property("text").toString())));
            if (texts.constLast() == QLatin1String("Terms"))
                shoot(window(), QStringLiteral("Keyboard-sign-in-terms"));
        }
        QVERIFY2(texts.contains(QStringLiteral("Terms")), qPrintable(texts.join(QLatin1String(", "))));
        QVERIFY2(texts.contains(QStringLiteral("Privacy Policy")), qPrintable(texts.join(QLatin1String(", "))));
    }

    // The first-run reminders prompt opens by itself at the start and waits for an answer: Alt+F
    // opens the File menu over it, whose Quit the arrows and Return choose, and the platform's
    // Quit key (Ctrl+Q, where it has one) quits all the same. Once it is answered, the menu bar's
    // own keys do so again, each key once.
    void quitAndTheMenusAnswerOverTheFirstRunPrompt()
    {
        UserDefaults::standard().set(SettingsKeys::askedForReminders, false);
        UserDefaults::standard().set(SettingsKeys::askedForEmailScan, true);
        m_app = std::make_unique<Application>();
        QVERIFY(startSignedIn(*m_app));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTRY_COMPARE(windowModel()->promptKey(), QStringLiteral("reminders"));
        QObject* prompt = nullptr;
        QTRY_VERIFY((prompt = findIn<QObject>(window(), "reminderPrompt")) && isOpen(prompt));
        settle();
        auto* fileMenu = findIn<QObject>(window(), "fileMenu");
        QVERIFY(fileMenu);
        QSignalSpy quit(m_app->engine(), &QQmlEngine::quit);
        const QKeySequence quitKey(QKeySequence::Quit);
        const auto currentText = [&] {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(fileMenu, "itemAt", Q_RETURN_ARG(QQuickItem*, item),
                                      Q_ARG(int, fileMenu->property("currentIndex").toInt()));
            return item ? item->property("text").toString() : QString();
        };

        int quits = 0;
        for (const bool answered : {false, true}) {
            key(Qt::Key_F, Qt::AltModifier);
            QTRY_VERIFY2(isOpen(fileMenu), answered ? "after the prompt" : "over the prompt");
            for (int i = 0; i < 10 && !currentText().contains(QLatin1String("Quit")); ++i)
                key(Qt::Key_Down);
            QVERIFY(currentText().contains(QLatin1String("Quit")));
            key(Qt::Key_Return);
            ++quits;
            QTRY_COMPARE(quit.count(), quits);
            QTRY_VERIFY(!isOpen(fileMenu));
            QCOMPARE(isOpen(prompt), !answered);

            if (!quitKey.isEmpty()) {
                QTest::keySequence(window(), quitKey);
                settle();
                ++quits;
                QCOMPARE(quit.count(), quits);
            }
            QVERIFY2(!warnings().join(QLatin1Char(' ')).contains(QLatin1String("mbiguous")),
                     qPrintable(warnings().join(QLatin1Char('\n'))));

            // "Not now" answers the prompt.
            key(Qt::Key_Escape);
            QTRY_VERIFY(!isOpen(prompt));
            settle();
        }
    }

    // Start to finish with key events only.
    void aToDoFromStartToFinishWithKeysOnly()
    {
        start();
        QCOMPARE(windowModel()->paneKey(), QStringLiteral("today"));

        // Quick add: the title has the keyboard, Return adds.
        key(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(windowModel()->quickAdd());
        QTRY_VERIFY(focused() && isTextField(focused()));
        type("Buy stamps");
        key(Qt::Key_Return);
        QTRY_VERIFY(taskTitled(QStringLiteral("Buy stamps")));
        QTRY_VERIFY(!windowModel()->quickAdd());
        const QString id = taskTitled(QStringLiteral("Buy stamps"))->id.value;

        // Tab to the page's rows and down to the new to-do; the row shows the ring.
        QVERIFY(onRows());
        QVERIFY(downTo(id));
        QVERIFY(showsRing(currentRow()));

        // Return opens it in the inspector with the keyboard on its title; Escape closes it and
        // gives the keyboard back to the row.
        key(Qt::Key_Return);
        QTRY_COMPARE(windowModel()->inspectedID(), id);
        auto* inspector = findIn<QQuickItem>(window(), "inspector");
        QTRY_VERIFY(focused() && holds(inspector, focused()) && isTextField(focused()));
        key(Qt::Key_End);
        type(" and envelopes");
        key(Qt::Key_Escape);
        QTRY_VERIFY(!windowModel()->inspecting());
        QTRY_VERIFY(taskTitled(QStringLiteral("Buy stamps and envelopes")));
        QCOMPARE(taskTitled(QStringLiteral("Buy stamps and envelopes"))->id.value, id);
        QVERIFY(holds(rows(), focused()));
        QCOMPARE(currentTask(), id);

        // Space ticks it off after the circle's delay.
        key(Qt::Key_Space);
        QTRY_VERIFY(!isOpenTask(id));

        // The sidebar: Up and Down show each page.
        auto* sidebarRows = findIn<QQuickItem>(window(), "sidebarRows");
        QVERIFY(tabTo([&](QQuickItem* item) { return holds(sidebarRows, item); }, Qt::ShiftModifier));
        key(Qt::Key_Down);
        QTRY_COMPARE(windowModel()->paneKey(), QStringLiteral("upcoming"));
        key(Qt::Key_Down);
        QTRY_COMPARE(windowModel()->paneKey(), QStringLiteral("promises"));
        key(Qt::Key_Up);
        QTRY_COMPARE(windowModel()->paneKey(), QStringLiteral("upcoming"));
        QVERIFY(showsRing(focused()));

        // Settings: Done has the keyboard, Return closes the sheet.
        key(Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(windowModel()->showSettings());
        auto* done = findIn<QQuickItem>(window(), "settingsDone");
        QVERIFY(done);
        QTRY_COMPARE(focused(), done);
        QVERIFY(showsRing(done));
        key(Qt::Key_Return);
        QTRY_VERIFY(!windowModel()->showSettings());
        QTRY_VERIFY(openPopups(window()).isEmpty());
    }

    void everyInspectorMenuChoosesFromTheKeyboard_data()
    {
        // The to-do in the inspector, the control that opens the menu, the entry chosen, the
        // menu's name and what choosing the entry does.
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Remind me: tomorrow") << "16" << "reminderRow" << "tomorrow" << "Remind me" << "reminder";
        QTest::newRow("Add due date: next week") << "16" << "dueRow" << "nextWeek" << "Add due date" << "due";
        QTest::newRow("Repeat: weekly") << "16" << "repeatRow" << "weekly" << "Repeat" << "repeat weekly";
        QTest::newRow("Assign to: a colleague") << "2" << "assignRow" << "301" << "Assign to" << "assigned 301";
        QTest::newRow("the list row: Groceries") << "16" << "listRow" << "102" << "🏠 Home" << "list 102";
        QTest::newRow("Step options: make it a to-do") << "3" << "stepOptions" << "promote" << "Step options"
                                                       << "promoted";
        QTest::newRow("Add file: from Files") << "16" << "addFileRow" << "files" << "Add file" << "file dialog";
    }

    // Each of the inspector's menus opens from the keyboard on its row, and the arrows, Home, End
    // and Return highlight and choose its entries as in every other menu: the choice reaches the
    // to-do. The menu and its entries are named for a screen reader.
    void everyInspectorMenuChoosesFromTheKeyboard()
    {
        QFETCH(QString, task);
        QFETCH(QString, opener);
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(QString, effect);

        start();
        QVERIFY(inspectOnStop(task, opener));
        QVERIFY(showsRing(focused()));
        const std::optional<TodoTask> before = openTask(task);
        QVERIFY(before);

        const QList<QObject*> popupsBefore = openPopups(window());
        key(Qt::Key_Return);
        QPointer<QObject> menu = popupOpenedSince(window(), popupsBefore);
        QVERIFY(menu);
        // What a screen reader meets: a menu named after the row, with named entries.
        QAccessibleInterface* said = QAccessible::queryAccessibleInterface(popupItemOf(menu));
        QVERIFY(said);
        QCOMPARE(said->role(), QAccessible::PopupMenu);
        QCOMPARE(said->text(QAccessible::Name), name);
        const int count = menu->property("count").toInt();
        QVERIFY(count >= 2);
        const auto entryAt = [&](int index) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            return item;
        };
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface* entrySaid = QAccessible::queryAccessibleInterface(entryAt(i));
            QVERIFY(entrySaid);
            QCOMPARE(entrySaid->role(), QAccessible::MenuItem);
            QVERIFY2(!entrySaid->text(QAccessible::Name).isEmpty(), "an entry without a name");
        }
        const auto current = [&] { return menu->property("currentIndex").toInt(); };
        const auto keyOf = [&](int index) {
            QQuickItem* item = index >= 0 ? entryAt(index) : nullptr;
            return item ? item->property("modelData").toMap().value(QStringLiteral("key")).toString() : QString();
        };

        // Down highlights the first entry, End the last, Up the one before, Home the first again.
        key(Qt::Key_Down);
        QCOMPARE(current(), 0);
        QVERIFY(entryAt(0)->property("highlighted").toBool());
        key(Qt::Key_End);
        QCOMPARE(current(), count - 1);
        key(Qt::Key_Up);
        QCOMPARE(current(), count - 2);
        QVERIFY(entryAt(count - 2)->property("highlighted").toBool());
        key(Qt::Key_Home);
        QCOMPARE(current(), 0);
        for (int i = 0; i < count && keyOf(current()) != entry; ++i)
            key(Qt::Key_Down);
        QCOMPARE(keyOf(current()), entry);

        // Return chooses it: the menu closes and the choice is made.
        key(Qt::Key_Return);
        QTRY_VERIFY(!menu || !isOpen(menu));
        if (effect == QLatin1String("reminder")) {
            QTRY_VERIFY(openTask(task)->reminder_at && openTask(task)->reminder_at != before->reminder_at);
        } else if (effect == QLatin1String("due")) {
            QTRY_VERIFY(openTask(task)->due_at && openTask(task)->due_at != before->due_at);
        } else if (effect.startsWith(QLatin1String("repeat "))) {
            QTRY_COMPARE(openTask(task)->repeat.value_or(QString()), effect.section(QLatin1Char(' '), 1));
        } else if (effect.startsWith(QLatin1String("assigned "))) {
            QTRY_VERIFY(openTask(task)->assigned_to);
            QCOMPARE(openTask(task)->assigned_to->value, effect.section(QLatin1Char(' '), 1));
        } else if (effect.startsWith(QLatin1String("list "))) {
            QTRY_VERIFY(openTask(task)->list_id);
            QCOMPARE(openTask(task)->list_id->value, effect.section(QLatin1Char(' '), 1));
        } else if (effect == QLatin1String("promoted")) {
            QTRY_VERIFY(taskTitled(QStringLiteral("Compare two airlines")));
        } else if (effect == QLatin1String("file dialog")) {
            const auto fileDialog = [&]() -> QObject* {
                for (QObject* o : window()->findChildren<QObject*>()) {
                    if (o->inherits("QQuickFileDialog") && o->property("visible").toBool())
                        return o;
                }
                for (QQuickItem* item : itemsOf(window())) {
                    for (QObject* o : item->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly)) {
                        if (o->inherits("QQuickFileDialog") && o->property("visible").toBool())
                            return o;
                    }
                }
                return nullptr;
            };
            QTRY_VERIFY(fileDialog());
            QMetaObject::invokeMethod(fileDialog(), "reject");
            QTRY_VERIFY(!fileDialog());
        } else {
            QFAIL("unknown effect");
        }
    }

    // Quick add's deadline from the keyboard: "Add deadline" gives its place to the deadline's
    // steppers and the keyboard to the first of them; Tab goes through the day and time steppers
    // to the remove button, each in view with its ring, and they step the deadline; removing it
    // gives the keyboard back to "Add deadline".
    void quickAddDeadlineStepsFromTheKeyboard()
    {
        start();
        const QList<QObject*> before = openPopups(window());
        key(Qt::Key_N, Qt::ControlModifier);
        QObject* sheet = popupOpenedSince(window(), before);
        QVERIFY(sheet);
        auto* model = sheet->property("model").value<QObject*>();
        QVERIFY(model);
        settle();
        const auto named = [](const char* name) {
            return [name](QQuickItem* item) { return item->objectName() == QLatin1String(name); };
        };
        QVERIFY(tabTo(named("addDeadline")));
        const auto onStop = [&](const char* name) {
            QQuickItem* stop = shown(window(), QString::fromLatin1(name));
            return stop && focused() && holds(stop, focused()) && inView(stop)
                   && (isTextField(focused()) || showsRing(focused()));
        };

        // The deadline's forms: 1 its day and time, 2 the "Add deadline" chip.
        QCOMPARE(model->property("deadlineSection").toInt(), 2);
        key(Qt::Key_Return);
        QTRY_COMPARE(model->property("deadlineSection").toInt(), 1);
        QVERIFY2(onStop("deadlineEarlier"), focused() ? qPrintable(focused()->objectName()) : "nowhere");
        const QDateTime set = model->property("deadline").toDateTime();
        key(Qt::Key_Tab);
        QVERIFY(onStop("deadlineLater"));
        key(Qt::Key_Return);
        QCOMPARE(model->property("deadline").toDateTime(), set.addDays(1));
        key(Qt::Key_Tab);
        QVERIFY(onStop("deadlineHours"));
        key(Qt::Key_Up);
        QCOMPARE(model->property("deadline").toDateTime(), set.addDays(1).addSecs(3600));
        key(Qt::Key_Tab);
        QVERIFY(onStop("deadlineMinutes"));
        key(Qt::Key_Tab);
        QVERIFY(onStop("removeDeadline"));
        key(Qt::Key_Return);
        QTRY_COMPARE(model->property("deadlineSection").toInt(), 2);
        QVERIFY(onStop("addDeadline"));
        key(Qt::Key_Escape);
    }

    void everySheetKeepsTheKeyboardAndShowsItsRing_data()
    {
        QTest::addColumn<QString>("sheet");
        for (const char* sheet : {"quick add", "settings", "new list", "sharing", "delete confirmation",
                                  "move", "suggestions", "re-date", "categories", "people"})
            QTest::newRow(sheet) << QString::fromLatin1(sheet);
    }

    // A sheet opens with the keyboard inside it; Tab goes round its own controls only, each
    // showing the ring; Escape closes it.
    void everySheetKeepsTheKeyboardAndShowsItsRing()
    {
        QFETCH(QString, sheet);
        start();
        auto* sidebar = findIn<SidebarModel>(window(), "sidebarModel");
        const QString list = m_app->todo()->lists().front().id.value;
        // The keyboard on the control that opens the sheet, where one does.
        if (sheet == QLatin1String("categories")) {
            QVERIFY(inspectOnStop(QStringLiteral("16"), QStringLiteral("categoriesRow")));
        } else if (sheet == QLatin1String("new list")) {
            QVERIFY(tabTo([](QQuickItem* item) { return item->objectName() == QLatin1String("newListButton"); }));
        } else if (sheet == QLatin1String("delete confirmation") || sheet == QLatin1String("move")) {
            windowModel()->setPaneKey(QStringLiteral("scope:all"));
            QTRY_VERIFY(rows());
            settle();
            QVERIFY(onRows());
        }
        // Where the keyboard was, with its ring, when the sheet opened.
        const QPointer<QQuickItem> openedFrom = focused() && showsRing(focused()) ? focused() : nullptr;
        QVERIFY(openedFrom || (sheet != QLatin1String("new list") && sheet != QLatin1String("categories")));
        const QList<QObject*> before = openPopups(window());
        if (sheet == QLatin1String("quick add")) {
            key(Qt::Key_N, Qt::ControlModifier);
        } else if (sheet == QLatin1String("categories") || sheet == QLatin1String("new list")) {
            key(Qt::Key_Return);
        } else if (sheet == QLatin1String("people")) {
            AppRouter::shared().setPending(AppRouter::Request::people());
        } else if (sheet == QLatin1String("settings")) {
            key(Qt::Key_Comma, Qt::ControlModifier);
        } else if (sheet == QLatin1String("sharing")) {
            sidebar->shareList(list);
        } else if (sheet == QLatin1String("move")) {
            QMetaObject::invokeMethod(page()->property("model").value<QObject*>(), "rowAction",
                                      Q_ARG(QString, currentTask()), Q_ARG(QString, QStringLiteral("move")),
                                      Q_ARG(QString, QString()));
        } else if (sheet == QLatin1String("delete confirmation")) {
            key(Qt::Key_Delete);
        } else {
            QMetaObject::invokeMethod(page(), sheet == QLatin1String("suggestions") ? "openSuggestions" : "openRedate");
        }
        QObject* opened = popupOpenedSince(window(), before);
        QVERIFY(opened);
        settle();
        QQuickItem* inside = popupItemOf(opened);
        QVERIFY(inside);
        QTRY_VERIFY2(focused() && holds(inside, focused()), "the sheet opened without the keyboard");
        QVERIFY2(isTextField(focused()) || showsRing(focused()),
                 qPrintable(QStringLiteral("no focus ring on %1 %2")
                                .arg(QString::fromLatin1(focused()->metaObject()->className()), focused()->objectName())));
        shoot(window(), QStringLiteral("Keyboard-sheet-") + QString(sheet).replace(QLatin1Char(' '), QLatin1Char('-')));

        QList<QQuickItem*> stops{focused()};
        for (int i = 0; i < 60; ++i) {
            key(Qt::Key_Tab);
            QQuickItem* at = focused();
            QVERIFY2(at && holds(inside, at), "Tab left the sheet");
            if (at == stops.front())
                break;
            QVERIFY2(!stops.contains(at), "the chain closed early");
            stops << at;
            QVERIFY2(isTextField(at) || showsRing(at),
                     qPrintable(QStringLiteral("no focus ring on %1 %2")
                                    .arg(QString::fromLatin1(at->metaObject()->className()), at->objectName())));
            QVERIFY2(inView(at), qPrintable(QStringLiteral("stop %1 (%2 %3) is out of view")
                                                .arg(stops.size())
                                                .arg(QString::fromLatin1(at->metaObject()->className()),
                                                     at->objectName())));
        }
        const QPointer<QObject> guard(opened);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!guard || !isOpen(guard));
        // The keyboard is back where it was, with its ring.
        if (openedFrom) {
            settle();
            QCOMPARE(focused(), openedFrom.data());
            QVERIFY2(showsRing(openedFrom), qPrintable(QStringLiteral("no focus ring on %1 %2 after the sheet closed")
                                                           .arg(QString::fromLatin1(openedFrom->metaObject()->className()),
                                                                openedFrom->objectName())));
        }
    }

    // "Invite someone" pressed with Space makes one invitation: its place goes to the link, and the
    // keyboard with it, so the next keys press nothing and make no more.
    void oneInvitationPerPressFromTheKeyboard()
    {
        start();
        FakeService service;
        APIClient client(service.baseUrl());
        std::optional<PickService> pick;
        pick.emplace(client);
        service.on("GET", "/api/team", FakeReply::json(200, emptyTeamJson));
        service.on("POST", "/api/team/invites", FakeReply::json(200, newInviteJson));
        const auto invitations = [&] {
            int count = 0;
            for (const RecordedRequest& r : service.requests())
                count += r.method == QLatin1String("POST") && r.rawPath == QLatin1String("/api/team/invites");
            return count;
        };

        const QList<QObject*> before = openPopups(window());
        AppRouter::shared().setPending(AppRouter::Request::people());
        QObject* sheet = popupOpenedSince(window(), before);
        QVERIFY(sheet);
        auto* people = findIn<PeopleSheetModel>(window(), "peopleSheetModel");
        QVERIFY(people);
        QTRY_VERIFY(people->loaded());
        settle();
        QVERIFY(tabTo([](QQuickItem* item) { return item->objectName() == QLatin1String("inviteSomeone"); }));
        QVERIFY(showsRing(focused()));

        key(Qt::Key_Space);
        QTRY_VERIFY(!people->link().isEmpty());
        QTRY_VERIFY(!people->making());
        settle();
        // More keys once the link shows make no more invitations.
        key(Qt::Key_Space);
        key(Qt::Key_Space);
        type("abc");
        key(Qt::Key_Return);
        QTest::qWait(300);
        QCOMPARE(invitations(), 1);
        QCOMPARE(people->link(), QStringLiteral("https://todo.example.com/invite#code-40"));
        // The keyboard is on the link, with its ring.
        auto* link = shown(window(), QStringLiteral("inviteLink"));
        QVERIFY(link);
        QCOMPARE(focused(), link);
        QVERIFY(showsRing(link));
        shoot(window(), QStringLiteral("Keyboard-invitation-link"));

        const QPointer<QObject> guard(sheet);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!guard || !isOpen(guard));
        pick.reset();
        settle();
    }

    void reDatingFromTheKeyboardKeepsTheRingInTheSheet_data()
    {
        // How many cards the sheet shows when the keyboard decides (0: all it has).
        QTest::addColumn<int>("cardsLeft");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("Tomorrow on the first card: the next card") << 0 << "first"
                                                                   << "Tomorrow"
                                                                   << "next card";
        QTest::newRow("Next week on the last card: Move all") << 0 << "last"
                                                              << "Next week"
                                                              << "move all";
        QTest::newRow("Tomorrow on the last of two: the first card") << 2 << "last"
                                                                     << "Tomorrow"
                                                                     << "first card";
        QTest::newRow("Tomorrow on the only card: back on Today's rows") << 1 << "first"
                                                                         << "Tomorrow"
                                                                         << "Today";
    }

    // On "Needs a new date", a card re-dated with Tab and Space leaves the list, and the keyboard
    // goes on, with its ring, to what takes the card's place: the next card's first choice, "Move
    // all to tomorrow" after the last card, or the first card once that row has gone too. The
    // sheet, opened from Today's rows, closes with its last card and gives the keyboard back to
    // those rows, on a row that takes keys, with the ring.
    void reDatingFromTheKeyboardKeepsTheRingInTheSheet()
    {
        QFETCH(int, cardsLeft);
        QFETCH(QString, card);
        QFETCH(QString, choice);
        QFETCH(QString, landsOn);

        // A third to-do that needs a new date: the undated "Read the market report" got the
        // dates of "Upload the passport copy", four days ago.
        Demo::withState([](DemoState& state) {
            const auto byID = [&](const char* id) {
                return std::find_if(state.tasks.begin(), state.tasks.end(),
                                    [&](const TodoTask& t) { return t.id.value == QLatin1String(id); });
            };
            const auto overdue = byID("8");
            const auto undated = byID("12");
            if (overdue != state.tasks.end() && undated != state.tasks.end()) {
                undated->due_at = overdue->due_at;
                undated->reminder_at = overdue->reminder_at;
            }
        });
        start();
        // The sheet is opened from its row on Today: the list starts on it.
        QTRY_VERIFY(rows());
        settle();
        QVERIFY(onRows());
        QCOMPARE(currentRow()->property("rowKind").toString(), QStringLiteral("replan"));
        const QList<QObject*> before = openPopups(window());
        key(Qt::Key_Return);
        QObject* sheet = popupOpenedSince(window(), before);
        QVERIFY(sheet);
        settle();
        QQuickItem* inside = popupItemOf(sheet);
        auto* list = sheet->property("contentItem").value<QQuickItem*>();
        QVERIFY(inside && list);
        QObject* sheetModel = nullptr;
        for (QObject* child : sheet->findChildren<QObject*>()) {
            if (child->inherits("velto::RedateSheetModel"))
                sheetModel = child;
        }
        QVERIFY(sheetModel);

        // The rows on screen of a kind, top to bottom (a row that left is gone once it faded).
        const auto shownRows = [&](const QString& kind) {
            QList<QQuickItem*> items;
            collectItems(list, items);
            QList<QQuickItem*> out;
            for (QQuickItem* item : items) {
                if (item->property("rowKind").toString() == kind)
                    out << item;
            }
            std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
            return out;
        };
        // The control of a row a person can Tab to, with that text (any, when empty).
        const auto control = [&](QQuickItem* row, const QString& text) -> QQuickItem* {
            QList<QQuickItem*> items;
            collectItems(row, items);
            for (QQuickItem* item : items) {
                if (item->activeFocusOnTab() && item->isVisible()
                    && (text.isEmpty() || item->property("text").toString() == text))
                    return item;
            }
            return nullptr;
        };
        const int cardsAtFirst = int(shownRows(QStringLiteral("card")).size());
        QVERIFY2(cardsAtFirst >= 3, "the sample account has too few to-dos that need a new date");
        if (cardsLeft > 0) {
            const QList<QQuickItem*> all = shownRows(QStringLiteral("card"));
            QStringList leaving;
            for (int i = 0; i < cardsAtFirst - cardsLeft; ++i)
                leaving << valuesOf(all[i]).value(QStringLiteral("taskId")).toString();
            for (const QString& id : leaving) {
                QMetaObject::invokeMethod(sheetModel, "tomorrow", Q_ARG(QString, id));
                settle();
            }
        }
        QTRY_COMPARE(shownRows(QStringLiteral("card")).size(), cardsLeft > 0 ? cardsLeft : cardsAtFirst);

        const QList<QQuickItem*> cards = shownRows(QStringLiteral("card"));
        const int at = card == QLatin1String("first") ? 0 : int(cards.size()) - 1;
        const QString redated = valuesOf(cards[at]).value(QStringLiteral("taskId")).toString();
        QPointer<QQuickItem> expected;
        if (landsOn == QLatin1String("next card"))
            expected = control(cards[at + 1], QStringLiteral("Tomorrow"));
        else if (landsOn == QLatin1String("move all"))
            expected = control(shownRows(QStringLiteral("moveAll")).value(0), QString());
        else if (landsOn == QLatin1String("first card"))
            expected = control(cards.front(), QStringLiteral("Tomorrow"));
        QVERIFY(expected || landsOn == QLatin1String("Today"));
        QQuickItem* pressed = control(cards[at], choice);
        QVERIFY(pressed);
        QVERIFY(tabTo([&](QQuickItem* item) { return item == pressed; }));

        key(Qt::Key_Space);
        const auto cardIDs = [&] {
            QStringList ids;
            for (QQuickItem* row : shownRows(QStringLiteral("card")))
                ids << valuesOf(row).value(QStringLiteral("taskId")).toString();
            return ids;
        };
        QTRY_VERIFY(!cardIDs().contains(redated));
        if (landsOn == QLatin1String("Today")) {
            const QPointer<QObject> guard(sheet);
            QTRY_VERIFY(!guard || !isOpen(guard));
            settle();
            // The re-date row left with its last to-do: the list is on another row that acts.
            QTRY_VERIFY(focused() && holds(rows(), focused()));
            QVERIFY(currentRow());
            QVERIFY(currentRow()->property("rowKind").toString() != QLatin1String("replan"));
            QVERIFY2(currentRow()->property("keyStop").toBool(),
                     qPrintable(QStringLiteral("the list is on a %1 row").arg(currentRow()->property("rowKind").toString())));
            QVERIFY(showsRing(currentRow()));
            return;
        }
        QVERIFY(isOpen(sheet));
        QVERIFY(expected);
        QQuickItem* now = focused();
        QVERIFY2(now == expected,
                 qPrintable(now ? QStringLiteral("the keyboard is on %1 \"%2\"")
                                      .arg(QString::fromLatin1(now->metaObject()->className()),
                                           now->property("text").toString())
                                : QStringLiteral("the keyboard is nowhere")));
        QVERIFY(showsRing(now));
        key(Qt::Key_Escape);
    }

    void whatEachKeyDoesInTheSidebar_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");

        const int none = Qt::NoModifier;
        QTest::newRow("Down on Today: Upcoming shows") << "fixed" << int(Qt::Key_Down) << none << "next page";
        QTest::newRow("Up on Today: stays") << "fixed" << int(Qt::Key_Up) << none << "stays";
        QTest::newRow("Down past the Lists header") << "last smart" << int(Qt::Key_Down) << none << "next page";
        QTest::newRow("Return on a group folds it") << "groupLabel" << int(Qt::Key_Return) << none << "folded";
        QTest::newRow("Left on a group folds it") << "groupLabel" << int(Qt::Key_Left) << none << "folded";
        QTest::newRow("Menu on a list: its menu") << "list" << int(Qt::Key_Menu) << none << "menu";
        QTest::newRow("Shift+F10 on a group: its menu") << "groupLabel" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "menu";
        QTest::newRow("Menu on Today: none") << "fixed" << int(Qt::Key_Menu) << none << "stays";
    }

    void whatEachKeyDoesInTheSidebar()
    {
        QFETCH(QString, on);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);

        start();
        auto* sidebarRows = findIn<QQuickItem>(window(), "sidebarRows");
        sidebarRows->forceActiveFocus(Qt::TabFocusReason);
        settle();
        const auto current = [&] { return sidebarRows->property("currentItem").value<QQuickItem*>(); };
        const auto kindAt = [&](int offset) {
            const int at = sidebarRows->property("currentIndex").toInt() + offset;
            for (QQuickItem* row : itemsOf(window())) {
                if (holds(sidebarRows, row) && row->property("index").isValid() && row->property("index").toInt() == at
                    && typeStartsWith(row, "SidebarRow"))
                    return row->property("kind").toString();
            }
            return QString();
        };
        // Down to the row the case is about (the last smart list: the one before the header).
        for (int i = 0; i < 40; ++i) {
            const bool there = on == QLatin1String("last smart")
                                   ? kindAt(0) == QLatin1String("smart") && kindAt(1) == QLatin1String("header")
                                   : current()->property("kind").toString() == on;
            if (there)
                break;
            this->key(Qt::Key_Down);
        }
        QQuickItem* row = current();
        const QString pane = windowModel()->paneKey();
        const QList<QObject*> popupsBefore = openPopups(window());

        this->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        if (effect == QLatin1String("next page")) {
            QVERIFY(windowModel()->paneKey() != pane);
            QVERIFY(current()->property("kind").toString() != QLatin1String("header"));
            QCOMPARE(current()->property("paneKey").toString(), windowModel()->paneKey());
        } else if (effect == QLatin1String("stays")) {
            QCOMPARE(windowModel()->paneKey(), pane);
            QCOMPARE(current(), row);
            QCOMPARE(openPopups(window()), popupsBefore);
        } else if (effect == QLatin1String("folded")) {
            const QString group = row->property("groupName").toString();
            QTRY_VERIFY(m_app->settings()->isGroupCollapsed(group));
            // Right unfolds it again.
            this->key(Qt::Key_Right);
            QTRY_VERIFY(!m_app->settings()->isGroupCollapsed(group));
        } else if (effect == QLatin1String("menu")) {
            QTRY_COMPARE(openPopups(window()).size(), popupsBefore.size() + 1);
            const QPointer<QObject> menu(openPopups(window()).constLast());
            this->key(Qt::Key_Escape);
            QTRY_VERIFY(!menu || !isOpen(menu));
            // The keyboard is back on the sidebar.
            QVERIFY(holds(sidebarRows, focused()));
        } else {
            QFAIL("unknown effect");
        }
    }

    // A row's menu opened from the keyboard shows the first time every entry it shows later: the
    // entries are the model's, all of them, however new the menu is.
    void aRowMenuShowsEveryEntryTheFirstTime_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");

        const int none = Qt::NoModifier;
        QTest::newRow("Today's to-do, Shift+F10") << "today" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("Today's event, Menu") << "today/event" << int(Qt::Key_Menu) << none;
        QTest::newRow("Today's suggestion, Shift+F10") << "today/suggestion" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("Today's promise, Menu") << "today/promise" << int(Qt::Key_Menu) << none;
        QTest::newRow("All, Shift+F10") << "scope:all" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("Planned, Menu") << "scope:planned" << int(Qt::Key_Menu) << none;
        QTest::newRow("Promises, Shift+F10") << "promises/promise" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("search results, Menu") << "search/event" << int(Qt::Key_Menu) << none;
    }

    void aRowMenuShowsEveryEntryTheFirstTime()
    {
        QFETCH(QString, pane);
        QFETCH(int, key);
        QFETCH(int, modifiers);

        const QString kind = pane.contains(QLatin1Char('/')) ? pane.section(QLatin1Char('/'), 1) : QStringLiteral("task");
        start();
        if (pane.startsWith(QLatin1String("search")))
            windowModel()->setQuery(QStringLiteral("the"));
        else
            windowModel()->setPaneKey(pane.section(QLatin1Char('/'), 0, 0));
        QTRY_VERIFY(rows());
        settle();
        rows()->forceActiveFocus(Qt::TabFocusReason);
        settle();
        const auto isOfKind = [&](QQuickItem* row) {
            if (!row)
                return false;
            if (kind == QLatin1String("event"))
                return valuesOf(row).value(QStringLiteral("calendarCandidate")).toBool()
                       || row->property("calendarCandidate").toBool();
            return row->property("rowKind").toString() == kind || row->property("kind").toString() == kind
                   || (kind == QLatin1String("task") && !row->property("taskId").toString().isEmpty());
        };
        for (int i = 0; i < 30 && !isOfKind(currentRow()); ++i)
            this->key(Qt::Key_Down);
        QVERIFY(isOfKind(currentRow()));
        const QList<QObject*> popupsBefore = openPopups(window());

        const auto openMenu = [&]() -> QObject* {
            this->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            if (!QTest::qWaitFor([&] { return openPopups(window()).size() == popupsBefore.size() + 1; }))
                return nullptr;
            QObject* menu = openPopups(window()).constLast();
            return menu->inherits("QQuickMenu") ? menu : nullptr;
        };
        QPointer<QObject> menu = openMenu();
        QVERIFY(menu);
        // What a person sees once the menu has opened and laid out its entries.
        settle();
        const QStringList first = shownEntries(menu);
        const int count = menu->property("count").toInt();
        this->key(Qt::Key_Escape);
        QTRY_VERIFY(!menu || !isOpen(menu));

        menu = openMenu();
        QVERIFY(menu);
        settle();
        const QStringList second = shownEntries(menu);
        // Every entry shows, and the first opening showed the same ones.
        QCOMPARE(second.size(), count);
        QCOMPARE(first, second);
        this->key(Qt::Key_Escape);
        QTRY_VERIFY(!menu || !isOpen(menu));
    }

    void whatEachKeyDoesOnARow_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");

        const int none = Qt::NoModifier;
        QTest::newRow("Down: the next to-do") << "scope:all" << int(Qt::Key_Down) << none << "next";
        QTest::newRow("Up at the top: stays") << "scope:all" << int(Qt::Key_Up) << none << "stays";
        QTest::newRow("Space: ticked off") << "scope:all" << int(Qt::Key_Space) << none << "completed";
        QTest::newRow("Return: the inspector") << "scope:all" << int(Qt::Key_Return) << none << "inspected";
        QTest::newRow("Delete: asks first") << "scope:all" << int(Qt::Key_Delete) << none << "confirm";
        QTest::newRow("Menu: the row's menu") << "scope:all" << int(Qt::Key_Menu) << none << "menu";
        QTest::newRow("Shift+F10: the row's menu") << "scope:all" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "menu";
        QTest::newRow("F10 alone: nothing") << "scope:all" << int(Qt::Key_F10) << none << "stays";
        QTest::newRow("Today, Space: ticked off") << "today" << int(Qt::Key_Space) << none << "completed";
        // The last to-do ticked off goes under a "Completed" title, which takes its place.
        QTest::newRow("Space on the last to-do: the ring goes on") << "scope:inbox/last" << int(Qt::Key_Space) << none
                                                                  << "completed, ring on";
        // Mid-list, the last to-do of the list's first group ("Check the visitor parking
        // permits"): the next group's title takes its place, and the keyboard goes on to the
        // to-do below that title ("Water the plants"), not back to the top.
        QTest::newRow("Space on a group's last to-do: the next group's first") << "scope:all/30" << int(Qt::Key_Space)
                                                                              << none << "completed, on 15";
        QTest::newRow("Today, Menu: Tomorrow") << "today" << int(Qt::Key_Menu) << none << "menu";
        QTest::newRow("Today, Delete: no deleting there") << "today" << int(Qt::Key_Delete) << none << "stays";
        QTest::newRow("Upcoming, Return: the inspector") << "upcoming" << int(Qt::Key_Return) << none << "inspected";
        QTest::newRow("Upcoming, Menu: no menu there") << "upcoming" << int(Qt::Key_Menu) << none << "stays";
        // A page and the kind of row the list is moved to.
        QTest::newRow("Today's suggestion, Return: what the e-mail said") << "today/suggestion" << int(Qt::Key_Return) << none << "sheet";
        QTest::newRow("Today's suggestion, Delete: dismissed") << "today/suggestion" << int(Qt::Key_Delete) << none << "gone";
        QTest::newRow("Today's suggestion, Menu: Add and Dismiss") << "today/suggestion" << int(Qt::Key_Menu) << none << "menu";
        QTest::newRow("Today's event, Menu: Tomorrow and Add to calendar") << "today/event" << int(Qt::Key_Menu) << none << "menu";
    }

    void whatEachKeyDoesOnARow()
    {
        QFETCH(QString, pane);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);

        const QString kind = pane.contains(QLatin1Char('/')) ? pane.section(QLatin1Char('/'), 1) : QStringLiteral("task");
        start();
        windowModel()->setPaneKey(pane.section(QLatin1Char('/'), 0, 0));
        QTRY_VERIFY(rows());
        settle();
        rows()->forceActiveFocus(Qt::TabFocusReason);
        settle();
        // The list starts on its first row that acts; Down goes on to the first row of the kind
        // (Today lists the re-date row and the suggestions before its to-dos).
        // An event is a to-do whose row shows the calendar line.
        const auto isOfKind = [&](QQuickItem* row) {
            if (kind == QLatin1String("event"))
                return valuesOf(row).value(QStringLiteral("calendarCandidate")).toBool();
            return row->property("rowKind").toString() == kind || row->property("kind").toString() == kind;
        };
        bool numbered = false;
        kind.toInt(&numbered);
        if (kind == QLatin1String("last")) {
            this->key(Qt::Key_End);
        } else if (numbered) {
            QVERIFY(downTo(kind));
        } else {
            for (int i = 0; i < 30 && !isOfKind(currentRow()); ++i)
                this->key(Qt::Key_Down);
            QVERIFY(isOfKind(currentRow()));
        }
        const QString first = currentTask();
        QVERIFY(!first.isEmpty());
        const QList<QObject*> popupsBefore = openPopups(window());

        this->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        if (effect == QLatin1String("next")) {
            QVERIFY(!currentTask().isEmpty());
            QVERIFY(currentTask() != first);
        } else if (effect == QLatin1String("stays")) {
            QCOMPARE(currentTask(), first);
            QVERIFY(isOpenTask(first));
            QVERIFY(!windowModel()->inspecting());
            QCOMPARE(openPopups(window()), popupsBefore);
        } else if (effect == QLatin1String("completed")) {
            QVERIFY(isOpenTask(first));
            QTRY_VERIFY(!isOpenTask(first));
        } else if (effect == QLatin1String("completed, ring on")) {
            QVERIFY(isOpenTask(first));
            QTRY_VERIFY(!isOpenTask(first));
            settle();
            QVERIFY(rows()->hasActiveFocus());
            QVERIFY2(currentRow() && currentRow()->property("keyStop").toBool(), "the list is on a title row");
            QVERIFY(showsRing(currentRow()));
        } else if (effect.startsWith(QLatin1String("completed, on "))) {
            QVERIFY(isOpenTask(first));
            QTRY_VERIFY(!isOpenTask(first));
            settle();
            QVERIFY(rows()->hasActiveFocus());
            QTRY_COMPARE(currentTask(), effect.section(QLatin1Char(' '), 2));
            QVERIFY(showsRing(currentRow()));
        } else if (effect == QLatin1String("gone")) {
            QTRY_VERIFY(!isOpenTask(first));
        } else if (effect == QLatin1String("sheet")) {
            QTRY_COMPARE(openPopups(window()).size(), popupsBefore.size() + 1);
            QVERIFY(!openPopups(window()).constLast()->inherits("QQuickMenu"));
        } else if (effect == QLatin1String("inspected")) {
            QTRY_COMPARE(windowModel()->inspectedID(), first);
        } else if (effect == QLatin1String("confirm")) {
            QTRY_COMPARE(page()->property("model").value<QObject*>()->property("deletingTaskId").toString(), first);
            QVERIFY(isOpenTask(first));
            // The confirmation has the keyboard on Delete: Return deletes.
            this->key(Qt::Key_Return);
            QTRY_VERIFY(!isOpenTask(first));
        } else if (effect == QLatin1String("menu")) {
            QTRY_COMPARE(openPopups(window()).size(), popupsBefore.size() + 1);
            const QPointer<QObject> menu(openPopups(window()).constLast());
            QVERIFY(menu->inherits("QQuickMenu"));
            // The arrows and Return choose its first entry ("Add to Today", "Tomorrow"), which
            // closes the menu and changes the to-do.
            const std::optional<TodoTask> before = openTask(first);
            QVERIFY(before);
            this->key(Qt::Key_Down);
            this->key(Qt::Key_Return);
            QTRY_VERIFY(!menu || !isOpen(menu));
            QTRY_VERIFY(openTask(first) != before);
        } else {
            QFAIL("unknown effect");
        }
    }
};

VELTO_TEST_MAIN(tst_KeyboardWalk)
#include "tst_KeyboardWalk.moc"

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

#include <cmath>

using namespace velto;
using namespace velto::test;

namespace {

/// Scrolls the sheet's form (a ScrollView over a Flickable) until `item` is near its top.
void scrollTo(QQuickItem* scroller, QQuickItem* item)
{
    // A ScrollView's contentItem is its Flickable, and the Flickable's contentItem is the item
    // that moves, so two lookups lead to the coordinates the position is measured in. A failed
    // QVERIFY records the failure and leaves this helper; the test that called it runs on.
    auto* flick = scroller->property("contentItem").value<QQuickItem*>();
    QVERIFY(flick);
    auto* content = flick->property("contentItem").value<QQuickItem*>();
    QVERIFY(content);
    const QPointF at = item->mapToItem(content, QPointF(0, 0));
    // The item stops 40 pixels below the top edge: one at y 300 gives contentY 260. One at y 25
    // would give -15, and the lower bound of 0 keeps the form from being pulled past its start.
    flick->setProperty("contentY", std::max(0.0, at.y() - 40));
}

// A null item gives an invalid colour, whose channels read as black, so a missing text or
// background shows up in the contrast figures and not as a crash.
QColor colorOf(const QObject* item)
{
    return item ? item->property("color").value<QColor>() : QColor();
}

/// `top` drawn over the opaque `under`.
QColor over(const QColor& top, const QColor& under)
{
    // Plain alpha blending per channel: white at alpha 0.1 over black gives 0.1 in red, green and
    // blue. The result is opaque, as contrast() needs, because fromRgbF defaults alpha to 1.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                            float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

// Relative luminance, from 0 for black to 1 for white. The channels are made linear before they
// are weighted, so a middle grey such as #808080 comes to about 0.22 and not 0.5. Alpha is
// ignored, so blend with over() first.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

/// The contrast ratio of two opaque colours, 1 (none) to 21.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments doesn't matter. The added 0.05
    // keeps the divisor above zero for black: white against black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// What a picker's open list shows: the list's own colour, and for each entry its text's colour
/// and the colour under its text.
struct PickerList {
    QColor list;
    // Runs parallel to `unders`: index i in both is entry i of the picker, and `highlighted` is an
    // index into the same lists.
    QList<QColor> texts;
    QList<QColor> unders;
    int highlighted = -1;
};

// Reads a ComboBox through its properties. A closed popup, or an entry that has no item yet, gives
// an empty result, so callers must check that `texts` isn't empty before looping over it;
// otherwise their loop would pass without checking anything.
PickerList readPicker(QQuickItem* box)
{
    PickerList out;
    auto* popup = box->property("popup").value<QObject*>();
    if (!popup || !popup->property("visible").toBool())
        return out;
    out.list = colorOf(popup->property("background").value<QObject*>());
    auto* view = popup->property("contentItem").value<QQuickItem*>();
    out.highlighted = box->property("highlightedIndex").toInt();
    const int count = box->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* entry = nullptr;
        // The list view creates items as they are needed, and itemAtIndex gives null for an entry
        // it hasn't created. The whole reading is then dropped, so a partly read list can't pass
        // for a complete one.
        if (!view || !QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i)) ||
            !entry)
            return {};
        auto* text = entry->property("contentItem").value<QObject*>();
        auto* background = entry->property("background").value<QQuickItem*>();
        // An entry without a visible background lets the list show through. A visible one, such as
        // a half-transparent highlight, is blended over the list, since the text is read against
        // the mix.
        QColor under = out.list;
        if (background && background->isVisible())
            under = over(colorOf(background), out.list);
        out.texts << colorOf(text);
        out.unders << under;
    }
    return out;
}

} // namespace

class tst_SettingsSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests below. Each of them starts its own Application, so the account
    // and the two stored flags have to be in place before the first start.
    void initTestCase()
    {
        trapWarningsAndLinks();
        signInToTheSampleAccount();
        UserDefaults::standard().set(QStringLiteral("asked_reminders"), true);
        UserDefaults::standard().set(QStringLiteral("asked_email_scan"), true);
    }
    // Clearing before each test and checking after it ties a warning to the test that caused it.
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

        // Key events sent to an inactive window may not reach its shortcuts, so the window is
        // activated and waited for before Ctrl+, is pressed.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(windowModel->showSettings());
        QQuickItem* sheet = nullptr;
        // The assignment sits inside the wait, so the lookup is repeated on each try until the
        // sheet's items exist; showSettings() can turn true before that. The inner parentheses
        // keep the assignment a single macro argument.
        QTRY_VERIFY((sheet = window->findChild<QQuickItem*>(QStringLiteral("settingsScroller"))));
        auto* model = window->findChild<SettingsModel*>(QStringLiteral("settingsModel"));
        QVERIFY(model);
        settle();

        // Demo mode: every feature, mail reading on, a signed-in account.
        QTRY_COMPARE(model->sections(),
                     (QStringList{"reminders", "email", "mailboxes", "general", "adding", "today", "lists",
                                  "display", "people", "account", "deletion", "version"}));
        // Eleven names for the twelve sections: the mailboxes section is missing here because it
        // sits in a slot and is checked after the loop.
        for (const char* name : {"remindersSection", "emailSection", "generalSection", "addingSection",
                                 "todaySection", "listsSection", "displaySection", "peopleSection",
                                 "accountSection", "deletionSection", "versionSection"}) {
            auto* section = window->findChild<QQuickItem*>(QString::fromLatin1(name));
            QVERIFY2(section && section->isVisible(), name);
            // A section can exist and count as visible while its layout has left it without a
            // size, so the width is checked too. The name is the failure message, which tells the
            // sections apart.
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
        // The click is aimed at a place in the window, so the switch has to be scrolled into view
        // and the layout settled before it.
        scrollTo(sheet, addOnTop);
        settle();
        click(window, addOnTop);
        QTRY_COMPARE(app.settings()->addOnTop(), !before);
        QCOMPARE(addOnTop->property("checked").toBool(), !before);
        // The second click checks the way back and leaves the setting with the value it had before
        // the test.
        click(window, addOnTop);
        QTRY_COMPARE(app.settings()->addOnTop(), before);

        // "Done" only closes.
        auto* done = window->findChild<QQuickItem*>(QStringLiteral("settingsDone"));
        QVERIFY(done);
        click(window, done);
        QTRY_VERIFY(!windowModel->showSettings());
        QCOMPARE(app.root()->screen(), QStringLiteral("main"));
    }

    // Every entry of the pickers (the highlighted one too) reads against what is under it, in the
    // light and the dark appearance, and a change of appearance reaches the open sheet's lists.
    void pickersReadInBothAppearances()
    {
        Application app;
        QVERIFY(app.start());
        QQuickWindow* window = app.window();
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(app.todo()->loaded());
        // Set before the sheet opens, so the first round runs in the light appearance whatever the
        // system uses.
        app.settings()->setAppearance(Appearance::light);
        auto* windowModel = window->findChild<MainWindowModel*>(QStringLiteral("mainWindowModel"));
        QVERIFY(windowModel);
        settle();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(windowModel->showSettings());
        QQuickItem* sheet = nullptr;
        QTRY_VERIFY((sheet = window->findChild<QQuickItem*>(QStringLiteral("settingsScroller"))));
        settle();

        // One full round for a picker: scroll to it, open, step, read, check, close. It closes the
        // list itself so that calls can follow one another. A failed check returns from this
        // lambda and not from the test, so the caller's loop goes on to the next picker.
        const auto openAndRead = [&](const char* name, bool dark) {
            auto* box = window->findChild<QQuickItem*>(QString::fromLatin1(name));
            QVERIFY2(box, name);
            scrollTo(sheet, box);
            settle();
            click(window, box);
            auto* popup = box->property("popup").value<QObject*>();
            QVERIFY(popup);
            // `opened` turns true when the opening transition has ended, later than `visible`, so
            // colours aren't read from a half-faded list.
            QTRY_VERIFY(popup->property("opened").toBool());
            // One step down, so an entry other than the chosen one is highlighted too.
            QTest::keyClick(window, Qt::Key_Down);
            settle();
            const PickerList shown = readPicker(box);
            QVERIFY2(!shown.texts.isEmpty(), name);
            QVERIFY(shown.highlighted >= 0);
            // Checks that the list took on the appearance asked for; legible text alone would also
            // pass with a light list in the dark appearance.
            QCOMPARE(luminance(shown.list) < 0.2, dark);
            for (int i = 0; i < shown.texts.size(); ++i) {
                // 4.5 is the WCAG AA limit for body text. On white, #767676 reaches about 4.54 and
                // passes, while #777777 stays at about 4.48 and fails.
                const double ratio = contrast(shown.texts[i], shown.unders[i]);
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 entry %2%3: text %4 on %5, contrast %6")
                                                      .arg(QString::fromLatin1(name))
                                                      .arg(i)
                                                      .arg(i == shown.highlighted ? " (highlighted)" : "")
                                                      .arg(shown.texts[i].name(), shown.unders[i].name())
                                                      .arg(ratio)));
            }
            shoot(window, QStringLiteral("picker-%1-%2").arg(QString::fromLatin1(name), dark ? "dark" : "light"));
            // Escape drops the highlight moved by the Down key without choosing it, so reading the
            // appearance picker doesn't change the appearance for the next round.
            QTest::keyClick(window, Qt::Key_Escape);
            // Waits for `visible` and not `opened`, so the closing transition is over before the
            // next click lands.
            QTRY_VERIFY(!popup->property("visible").toBool());
        };

        for (const char* name : {"appearanceBox", "weekStartBox", "badgeModeBox"})
            openAndRead(name, false);

        // Dark, chosen in the sheet's own picker: the same sheet's lists follow.
        auto* appearance = window->findChild<QQuickItem*>(QStringLiteral("appearanceBox"));
        QVERIFY(appearance);
        scrollTo(sheet, appearance);
        settle();
        click(window, appearance);
        auto* popup = appearance->property("popup").value<QObject*>();
        QTRY_VERIFY(popup->property("opened").toBool());
        const int darkIndex = 2;
        // Home moves the highlight to entry 0 whatever was chosen, so two steps down end on entry
        // 2. Return then accepts it.
        QTest::keyClick(window, Qt::Key_Home);
        for (int i = 0; i < darkIndex; ++i)
            QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(app.settings()->appearance(), Appearance::dark);
        QTRY_VERIFY(!popup->property("visible").toBool());
        settle();
        // The same three pickers were opened in the light round, so this shows that lists already
        // built take on the new colours.
        for (const char* name : {"appearanceBox", "weekStartBox", "badgeModeBox"})
            openAndRead(name, true);

        // And back while a list is open.
        click(window, appearance);
        QTRY_VERIFY(popup->property("opened").toBool());
        // The setting is changed directly, since using a picker would close the open list. The
        // reading below therefore comes from a list that was open during the change.
        app.settings()->setAppearance(Appearance::light);
        settle();
        const PickerList light = readPicker(appearance);
        QVERIFY(!light.texts.isEmpty());
        QVERIFY(luminance(light.list) > 0.5);
        for (int i = 0; i < light.texts.size(); ++i)
            QVERIFY(contrast(light.texts[i], light.unders[i]) >= 4.5);
        QTest::keyClick(window, Qt::Key_Escape);
        app.settings()->setAppearance(Appearance::system);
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
        // The sheet may not be built yet when showImport() turns true, so the lookup is repeated
        // until the model is there.
        QTRY_VERIFY((model = window->findChild<ImportSheetModel*>(QStringLiteral("importSheetModel"))));
        QCOMPARE(model->phase(), QStringLiteral("idle"));
        QVERIFY(!model->includeDone());
        settle();

        auto* go = window->findChild<QQuickItem*>(QStringLiteral("continueWithMicrosoft"));
        QVERIFY(go && go->isVisible());
        click(window, go);
        // The phases are waited for in the order they come: consent, running, done. Each wait
        // polls, so a phase has to last long enough to be seen.
        QTRY_COMPARE(model->phase(), QStringLiteral("consent"));
        QTRY_COMPARE(model->phase(), QStringLiteral("running"));
        // Compared without a wait: the progress text has to be there as soon as the phase reads as
        // running.
        QCOMPARE(model->progressText(), QStringLiteral("12 to-dos so far"));
        QTRY_COMPARE(model->phase(), QStringLiteral("done"));
        QCOMPARE(model->resultText(), QStringLiteral("34 to-dos came over"));
        QCOMPARE(model->closeTitle(), QStringLiteral("Done"));
        settle();

        auto* close = window->findChild<QQuickItem*>(QStringLiteral("importClose"));
        QVERIFY(close);
        click(window, close);
        QTRY_VERIFY(!windowModel->showImport());
        // The flow is shared by the whole process, so closing the sheet must bring it back to
        // idle, or the next sheet would open on the finished import.
        QCOMPARE(ImportFlow::shared().phaseKey(), QStringLiteral("idle"));
    }
};

VELTO_TEST_MAIN(tst_SettingsSheets)
#include "tst_SettingsSheets.moc"

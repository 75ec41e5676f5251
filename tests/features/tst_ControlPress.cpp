// ctest-labels: ui accessibility
// The press a screen reader sends: every button, switch, menu entry and row of the
// window answers it through its accessibility interface with its own click, once, and a disabled
// or hidden one does nothing. No view of the module uses a Controls button directly, whose
// press would go nowhere.

#include "features/common/ControlPress.h"
#include "support/ComponentView.h"
#include "support/TestEnv.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDirIterator>
#include <QRegularExpression>

using namespace velto;

namespace {

QAccessibleActionInterface* actionsOf(QQuickItem* item)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    return iface ? iface->actionInterface() : nullptr;
}

// Runs `action` on `item` the way AT-SPI does; false when the item does not offer it.
bool act(QQuickItem* item, const QString& action)
{
    QAccessibleActionInterface* actions = actionsOf(item);
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

} // namespace

class tst_ControlPress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The control is the host's `control`; `clicks` counts its click handler's runs.
    void pressIsTheClick_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("clicks");
        const QByteArray clicked = "onClicked: host.clicks += 1";
        QTest::newRow("button") << "VeltoButton { text: \"Save\"; " + clicked + " }" << "Press" << 1;
        QTest::newRow("tool button") << "VeltoToolButton { text: \"Close\"; " + clicked + " }" << "Press" << 1;
        QTest::newRow("drawn button")
            << "VeltoAbstractButton { text: \"Done\"; width: 40; height: 20; " + clicked + " }" << "Press" << 1;
        QTest::newRow("list entry") << "VeltoItemDelegate { text: \"Red\"; " + clicked + " }" << "Press" << 1;
        QTest::newRow("swipe row") << "SwipeRow { text: \"A to-do\"; " + clicked + " }" << "Press" << 1;
        QTest::newRow("switch, pressed")
            << QByteArray("VeltoSwitch { text: \"Sounds\"; onToggled: host.clicks += 1 }") << "Press" << 1;
        QTest::newRow("switch, toggled")
            << QByteArray("VeltoSwitch { text: \"Sounds\"; onToggled: host.clicks += 1 }") << "Toggle" << 1;
        // A checkable button is a check box to AT-SPI, whose own toggle would only flip it.
        QTest::newRow("checkable button, toggled")
            << QByteArray("VeltoAbstractButton { text: \"Mo\"; checkable: true; width: 40; height: 20; "
                          "onToggled: host.clicks += 1 }")
            << "Toggle" << 1;
        // A combo box's press opens its list, as Space does; Qt's offers only to take the focus.
        QTest::newRow("combo box")
            << QByteArray("VeltoComboBox { model: [\"Light\", \"Dark\"]; Accessible.name: \"Appearance\"; "
                          "popup.onOpened: host.clicks += 1 }")
            << "Press" << 1;
        QTest::newRow("disabled button")
            << "VeltoButton { text: \"Save\"; enabled: false; " + clicked + " }" << "Press" << 0;
        QTest::newRow("hidden button")
            << "VeltoButton { text: \"Save\"; visible: false; " + clicked + " }" << "Press" << 0;
        // The action is the click: it runs once, and the button's own `clicked` follows it.
        QTest::newRow("button with an action")
            << QByteArray("VeltoButton { action: Action { text: \"Save\"; onTriggered: host.clicks += 1 } }")
            << "Press" << 1;
    }
    void pressIsTheClick()
    {
        QFETCH(QByteArray, control);
        QFETCH(QString, action);
        QFETCH(int, clicks);

        test::ComponentView shown;
        QQuickItem* host = shown.show("import QtQuick\nimport QtQuick.Controls\nimport Velto\n"
                                      "Item {\n    id: host\n    width: 300; height: 200\n"
                                      "    property int clicks: 0\n    property Item control: theControl\n" +
                                          control.insert(control.indexOf('{') + 1, " id: theControl;") + "\n}\n",
                                      QStringLiteral("qrc:/Velto/features/common/PressHost.qml"), QSize(300, 200));
        QVERIFY2(host, qPrintable(shown.error));
        auto* item = host->property("control").value<QQuickItem*>();
        QVERIFY(item);
        const bool checkedBefore = item->property("checked").toBool();

        // A control a person can use offers the action; one that is disabled or hidden may
        // offer it, but nothing happens.
        const bool offered = act(item, action);
        QVERIFY2(offered || clicks == 0, qPrintable(actionsOf(item) ? actionsOf(item)->actionNames().join(',')
                                                                    : QStringLiteral("no actions")));
        QCOMPARE(host->property("clicks").toInt(), clicks);
        if (item->metaObject()->indexOfProperty("checkable") >= 0 && item->property("checkable").toBool())
            QCOMPARE(item->property("checked").toBool(), !checkedBefore);
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }

    // A menu entry pressed through AT-SPI runs its choice once and closes its menu, as a click does;
    // an entry that holds a submenu opens it.
    void pressChoosesAMenuEntry()
    {
        test::ComponentView shown;
        QQuickItem* host = shown.show("import QtQuick\nimport QtQuick.Controls\nimport Velto\n"
                                      "Item {\n"
                                      "    id: host\n    width: 400; height: 300\n"
                                      "    property int chosen: 0\n    property int quits: 0\n"
                                      "    property alias menu: theMenu\n    property alias more: moreMenu\n"
                                      "    Menu {\n"
                                      "        id: theMenu\n        delegate: VeltoMenuItem {}\n"
                                      "        VeltoMenuItem { objectName: \"rename\"; text: \"Rename\"; "
                                      "onTriggered: host.chosen += 1 }\n"
                                      "        Action { text: \"Quit\"; onTriggered: host.quits += 1 }\n"
                                      "        Menu { id: moreMenu; title: \"More\"; VeltoMenuItem { text: \"Copy\" } }\n"
                                      "    }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/common/MenuHost.qml"), QSize(400, 300));
        QVERIFY2(host, qPrintable(shown.error));
        auto* menu = host->property("menu").value<QObject*>();
        auto* more = host->property("more").value<QObject*>();
        QVERIFY(menu && more);
        const auto entry = [&](int index) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            return item;
        };

        // Opens the menu and presses its entry at `index`.
        const auto press = [&](int index) {
            QMetaObject::invokeMethod(menu, "open");
            QTRY_VERIFY(menu->property("opened").toBool());
            QVERIFY(act(entry(index), QStringLiteral("Press")));
        };

        press(0);
        QCOMPARE(host->property("chosen").toInt(), 1);
        QTRY_VERIFY(!menu->property("visible").toBool());

        press(1);
        QCOMPARE(host->property("quits").toInt(), 1);
        QTRY_VERIFY(!menu->property("visible").toBool());

        press(2);
        QTRY_VERIFY(more->property("opened").toBool());
        QCOMPARE(host->property("chosen").toInt(), 1);
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }

    // A menu bar entry is named by its title without the Alt letter's "&", and a screen reader's
    // press opens its menu; so are the entries named.
    void menuBarEntryIsNamedAndOpens()
    {
        test::ComponentView shown;
        QQuickItem* host = shown.show("import QtQuick\nimport QtQuick.Controls\nimport Velto\n"
                                      "Item {\n"
                                      "    id: host\n    width: 400; height: 300\n"
                                      "    property alias bar: theBar\n    property alias file: fileMenu\n"
                                      "    MenuBar {\n"
                                      "        id: theBar\n        delegate: VeltoMenuBarItem {}\n"
                                      "        Menu { id: fileMenu; title: \"&File\"; delegate: VeltoMenuItem {}\n"
                                      "            Action { text: \"&Quit\" } }\n"
                                      "    }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/common/MenuBarHost.qml"), QSize(400, 300));
        QVERIFY2(host, qPrintable(shown.error));
        auto* bar = host->property("bar").value<QQuickItem*>();
        auto* file = host->property("file").value<QObject*>();
        QVERIFY(bar && file);
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, 0));
        QVERIFY(entry);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(entry);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("File"));
        QVERIFY(act(entry, QStringLiteral("Press")));
        QTRY_VERIFY(file->property("opened").toBool());
        QQuickItem* quit = nullptr;
        QMetaObject::invokeMethod(file, "itemAt", Q_RETURN_ARG(QQuickItem*, quit), Q_ARG(int, 0));
        QVERIFY(quit);
        QCOMPARE(QAccessible::queryAccessibleInterface(quit)->text(QAccessible::Name), QStringLiteral("Quit"));
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }

    void withoutMnemonic_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("letter");
        QTest::newRow("first letter") << "&File" << "File" << "F";
        QTest::newRow("inner letter") << "E&xit" << "Exit" << "x";
        QTest::newRow("doubled is one ampersand") << "Terms && Privacy" << "Terms & Privacy" << "";
        QTest::newRow("a mark after a doubled one") << "A && &B" << "A & B" << "B";
        QTest::newRow("a last one stays") << "Save &" << "Save &" << "";
        QTest::newRow("none") << "Settings…" << "Settings…" << "";
    }
    void withoutMnemonic()
    {
        QFETCH(QString, title);
        QFETCH(QString, said);
        QFETCH(QString, letter);
        QCOMPARE(ControlPress::withoutMnemonic(title), said);
        QCOMPARE(ControlPress::mnemonicLetter(title), letter);
    }

    // The inspector's done circle is checked while it shows its check, and stays in step with
    // the to-do after a press, as the lists' circles are.
    void editorCircleSaysItsState()
    {
        test::ComponentView shown;
        QQuickItem* host = shown.show("import QtQuick\nimport QtQuick.Controls\nimport Velto\n"
                                      "Item {\n    id: host\n    width: 100; height: 100\n"
                                      "    property bool done: false\n    property bool filling: false\n"
                                      "    property alias control: circle\n"
                                      "    EditorCheckCircle { id: circle; done: host.done; filling: host.filling;\n"
                                      "        onClicked: if (host.done) host.done = false; else host.filling = true }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/detail/CircleHost.qml"), QSize(100, 100));
        QVERIFY2(host, qPrintable(shown.error));
        auto* circle = host->property("control").value<QQuickItem*>();
        QVERIFY(circle);
        const auto state = [&] { return QAccessible::queryAccessibleInterface(circle)->state(); };
        QVERIFY(state().checkable);
        QVERIFY(!state().checked);

        // Pressed: the to-do fills, and the circle says so.
        QVERIFY(act(circle, QStringLiteral("Press")));
        QVERIFY(host->property("filling").toBool());
        QVERIFY(state().checked);
        // Completed, then reopened by a press: not checked, and it follows the to-do again.
        host->setProperty("filling", false);
        host->setProperty("done", true);
        QVERIFY(state().checked);
        QVERIFY(act(circle, QStringLiteral("Press")));
        QVERIFY(!host->property("done").toBool());
        QVERIFY(!state().checked);
        host->setProperty("done", true);
        QVERIFY(state().checked);
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }

    // Every button, switch, menu entry and list entry of the views is one of the window's own,
    // which answer the press; a Controls one used directly would answer nothing.
    void viewsUseTheControlsThatAnswer()
    {
        const QString sources = qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/src");
        QVERIFY(QDir(sources).exists());
        // A Controls type instantiated: "Button {", "delegate: MenuItem {", "component X: Switch {".
        static const QRegularExpression raw(
            QStringLiteral(R"(^\s*(?:[\w.]+\s*:\s*|component\s+\w+\s*:\s*)?)"
                           R"((Button|ToolButton|AbstractButton|RoundButton|Switch|CheckBox|RadioButton|)"
                           R"(MenuItem|MenuBarItem|ItemDelegate|SwipeDelegate|CheckDelegate|SwitchDelegate|)"
                           R"(RadioDelegate|TabButton|DelayButton|ComboBox)\s*\{)"),
            QRegularExpression::MultilineOption);
        QStringList found;
        int files = 0;
        QDirIterator it(sources, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            auto matches = raw.globalMatch(text);
            while (matches.hasNext()) {
                const auto match = matches.next();
                // The window's own controls are the Controls' ones with the press added.
                const QString type = match.captured(1);
                if (name == QStringLiteral("Velto%1.qml").arg(type) ||
                    (name == QStringLiteral("SwipeRow.qml") && type == QStringLiteral("SwipeDelegate")))
                    continue;
                const int line = text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
                found << QStringLiteral("%1:%2: %3").arg(QDir(sources).relativeFilePath(path)).arg(line).arg(type);
            }
        }
        QVERIFY(files > 50);
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_ControlPress)

#include "tst_ControlPress.moc"

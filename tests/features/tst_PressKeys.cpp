// An item that acts as a button takes Return, Enter and Space as its press, and only those: a key
// with Ctrl or Alt belongs to a shortcut and goes on up to the items around it.

#include "features/common/PressKeys.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace velto;

namespace {

// Counts the keys that reach it from the focused item inside it.
class KeyCountingItem : public QQuickItem {
public:
    QList<int> heard;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        heard << event->key();
        event->accept();
    }
};

} // namespace

class tst_PressKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyTheButtonKeysPress_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("presses");
        QTest::addRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::addRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier) << true;
        QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::addRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::addRow("Shift+Space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << true;
        QTest::addRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::addRow("Alt+Space") << int(Qt::Key_Space) << int(Qt::AltModifier) << false;
        QTest::addRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
        QTest::addRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        QTest::addRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << false;
    }

    void onlyTheButtonKeysPress()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, presses);

        QQuickWindow window;
        window.resize(100, 100);
        // A window deletes none of the items it shows: they go before it.
        auto around = std::make_unique<KeyCountingItem>();
        around->setParentItem(window.contentItem());
        auto* button = new QQuickItem(around.get());
        PressKeysAttached* keys = PressKeys::qmlAttachedProperties(button);
        QSignalSpy pressed(keys, &PressKeysAttached::pressed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        button->forceActiveFocus();
        QVERIFY(button->hasActiveFocus());

        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(pressed.size(), presses ? 1 : 0);
        // A press is taken where it happened; any other key goes on to the items around.
        QCOMPARE(around->heard.contains(key), !presses);
    }
};

QTEST_MAIN(tst_PressKeys)
#include "tst_PressKeys.moc"

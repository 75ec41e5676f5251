// ctest-labels: ui
// The mailbox switch as the sidebar shows it: nothing with one mailbox, the shown mailbox's short
// name with two or more (also when the second arrives later), and its menu choosing what shows.

#include "../stores/MailFixture.h"
#include "support/ComponentView.h"
#include "support/TestEnv.h"

#include "features/email/MailboxSwitchModel.h"
#include "stores/Mailboxes.h"

#include <QQmlProperty>

using namespace velto;

namespace {

// Ids are JSON numbers here, while the pick is compared as text further down ("902"). The entry
// without "isPrimary" is the mailbox the tests add, choose and take away.
const char* const oneBox = R"([{"id":901,"email":"ann@home.example","isPrimary":true}])";
const char* const twoBoxes = R"([{"id":901,"email":"ann@home.example","isPrimary":true},
                                  {"id":902,"email":"ann@work.example"}])";

// Calls the menu's itemAt() by name through the meta-object, so no C++ type for the menu is
// needed. The result stays null when the call finds no such method or there is no entry at that
// index, which is why callers check it before use.
QQuickItem* entryAt(QObject* menu, int index)
{
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
    return entry;
}

// Whether every entry of the open menu lies within the menu, where a click reaches it.
bool entriesFit(QObject* menu)
{
    // The content item is the area that holds the entries. Both it and each entry are mapped to
    // scene coordinates, since their own coordinates have different origins and could not be
    // compared. With a count of 0 the loop does not run and the answer is true, so the tests
    // compare the count first.
    auto* content = qvariant_cast<QQuickItem*>(menu->property("contentItem"));
    if (!content)
        return false;
    const QRectF area = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
    for (int i = 0; i < menu->property("count").toInt(); ++i) {
        QQuickItem* entry = entryAt(menu, i);
        if (!entry || !area.contains(entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()))))
            return false;
    }
    return true;
}

const char* const threeBoxes = R"([{"id":901,"email":"ann@home.example","isPrimary":true},
                                    {"id":902,"email":"ann@work.example"},
                                    {"id":903,"email":"ann@club.example"}])";

// The switch in a small host over `mailboxes`: the control, or null (the reason in shown.error).
QQuickItem* showSwitch(test::ComponentView& shown, Mailboxes& mailboxes, int height)
{
    // The host's `boxes` is an alias, so the initial property given to the host lands on the
    // switch itself. The URL puts this text in the directory of the email components, where QML
    // finds MailboxSwitch without an import. The host's height is filled in to match the window's.
    QQuickItem* host = shown.show(
        QStringLiteral("import QtQuick\n"
                       "Item {\n"
                       "    property alias boxes: box.boxes\n"
                       "    width: 260; height: %1\n"
                       "    MailboxSwitch { id: box; objectName: \"switch\"; x: 16; y: 8; width: 228 }\n"
                       "}\n")
            .arg(height)
            .toUtf8(),
        QStringLiteral("qrc:/Velto/features/email/MailboxSwitchHost.qml"), QSize(260, height),
        {{QStringLiteral("boxes"), QVariant::fromValue(&mailboxes)}});
    // Found by objectName, as the id `box` is known only inside the QML text. The control belongs
    // to the host, so it must not be used after `shown` is gone.
    return host ? host->findChild<QQuickItem*>(QStringLiteral("switch")) : nullptr;
}

} // namespace

class tst_MailboxSwitchView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The pick is kept in the user defaults, outside any test object. Left there by one row, "902"
    // would make the next one start with that mailbox instead of "All emails".
    void init() { UserDefaults::standard().remove(QStringLiteral("mailbox_picked")); }

    void showsWithTwoMailboxesAndChoosesFromItsMenu_data()
    {
        QTest::addColumn<bool>("secondLater");
        QTest::newRow("two from the start") << false;
        QTest::newRow("the second arrives while the switch is hidden") << true;
    }
    void showsWithTwoMailboxesAndChoosesFromItsMenu()
    {
        QFETCH(bool, secondLater);
        // Declared before `shown` and so destroyed after it: the QML holds a pointer to this list
        // for as long as it lives.
        Mailboxes mailboxes;
        mailboxes.setAll(test::mailboxesFrom(secondLater ? oneBox : twoBoxes));
        test::ComponentView shown;
        QQuickItem* control = showSwitch(shown, mailboxes, 200);
        QVERIFY2(control, qPrintable(shown.error));

        if (secondLater) {
            // Hidden is not enough: an implicit height of 0 means the sidebar's layout keeps no
            // gap for the switch. Both are read again without waiting after the list changes, so
            // the switch has to follow within setAll().
            QVERIFY(!control->isVisible());
            QCOMPARE(control->implicitHeight(), 0.0);
            mailboxes.setAll(test::mailboxesFrom(twoBoxes));
        }
        QVERIFY(control->isVisible());
        QVERIFY(control->implicitHeight() > 16);
        auto* label = control->findChild<QQuickItem*>(QStringLiteral("mailboxSwitchLabel"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), QStringLiteral("All emails"));
        QVERIFY(label->width() > 60);

        // mouseClick() takes window coordinates, so the control's centre is mapped first: with x
        // 16 and width 228 it lies at 16 + 114 = 130 across.
        QTest::mouseClick(
            &shown.view, Qt::LeftButton, {},
            control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint());
        auto* menu = control->findChild<QObject*>(QStringLiteral("mailboxSwitchMenu"));
        QVERIFY(menu);
        // Opening may take several turns of the event loop, so this waits; clicking an entry
        // earlier could miss it.
        QTRY_VERIFY(menu->property("opened").toBool());
        // One entry for all emails and one for each of the two mailboxes. A mailbox's entry index
        // is therefore its place in the list plus one.
        QCOMPARE(menu->property("count").toInt(), 3);
        QVERIFY(entriesFit(menu));
        // Right under the switch, at least as wide.
        auto* menuItem = qvariant_cast<QQuickItem*>(menu->property("contentItem"));
        QVERIFY(menuItem);
        // The content may sit a little below the menu's own edge, hence a tolerance of under 10
        // instead of equality.
        QVERIFY(qAbs(menuItem->mapToScene(QPointF(0, 0)).y() -
                     control->mapToScene(QPointF(0, control->height())).y()) < 10);
        QVERIFY(menu->property("width").toReal() >= control->width());

        QQuickItem* work = entryAt(menu, 2);
        QVERIFY(work);
        QCOMPARE(work->property("text").toString(), QStringLiteral("ann@work.example"));
        QTest::mouseClick(&shown.view, Qt::LeftButton, {},
                          work->mapToScene(QPointF(work->width() / 2, work->height() / 2)).toPoint());
        // The click must reach the shared list and not just the menu, so the pick is read from
        // `mailboxes`. The label then shows only the domain, while the entry showed the whole
        // address.
        QTRY_COMPARE(mailboxes.picked(), std::optional<QString>(QStringLiteral("902")));
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(label->property("text").toString(), QStringLiteral("work.example"));

        // Opened again after a third mailbox came: its entries follow the choice and the list.
        mailboxes.setAll(test::mailboxesFrom(threeBoxes));
        QTest::mouseClick(
            &shown.view, Qt::LeftButton, {},
            control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint());
        menu = nullptr;
        // The menu is looked up anew on each try, so nothing here depends on it being the same
        // object as at the first opening.
        QTRY_VERIFY((menu = control->findChild<QObject*>(QStringLiteral("mailboxSwitchMenu"))) &&
                    menu->property("opened").toBool());
        QCOMPARE(menu->property("count").toInt(), 4);
        QVERIFY(entriesFit(menu));
        QCOMPARE(entryAt(menu, 0)->property("checked").toBool(), false);
        // Mailbox 902 is still second in the longer list, so its entry stays at index 2; entry 0,
        // for all emails, must have lost its mark.
        QCOMPARE(entryAt(menu, 2)->property("checked").toBool(), true);
        QCOMPARE(entryAt(menu, 3)->property("text").toString(), QStringLiteral("ann@club.example"));
        QTest::keyClick(&shown.view, Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());

        // Down to one mailbox (no entries) and back to two: the menu holds the two again.
        mailboxes.setAll(test::mailboxesFrom(oneBox));
        QVERIFY(!control->isVisible());
        mailboxes.setAll(test::mailboxesFrom(twoBoxes));
        QVERIFY(control->isVisible());
        QTest::mouseClick(
            &shown.view, Qt::LeftButton, {},
            control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint());
        QTRY_VERIFY((menu = control->findChild<QObject*>(QStringLiteral("mailboxSwitchMenu"))) &&
                    menu->property("opened").toBool());
        // Entries left over from an earlier list would make this more than 3.
        QCOMPARE(menu->property("count").toInt(), 3);
        QVERIFY(entriesFit(menu));
        // A failing QML binding only prints a warning and would not fail the test by itself.
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }

    void hiddenWithOneMailbox()
    {
        Mailboxes mailboxes;
        mailboxes.setAll(test::mailboxesFrom(oneBox));
        test::ComponentView shown;
        QQuickItem* control = showSwitch(shown, mailboxes, 100);
        QVERIFY2(control, qPrintable(shown.error));
        QVERIFY(!control->isVisible());
        QCOMPARE(control->implicitHeight(), 0.0);
        // Gone again when the second mailbox goes.
        mailboxes.setAll(test::mailboxesFrom(twoBoxes));
        QVERIFY(control->isVisible());
        mailboxes.setAll(test::mailboxesFrom(oneBox));
        QVERIFY(!control->isVisible());
        QCOMPARE(control->implicitHeight(), 0.0);
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_MailboxSwitchView)
#include "tst_MailboxSwitchView.moc"

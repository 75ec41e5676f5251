// ctest-labels: ui
// A row of the sidebar whose list becomes shared: the title makes room for the shared mark and
// stops at its own width, with no binding loop between the title's width and its text.

#include "support/ComponentView.h"
#include "support/TestEnv.h"

using namespace velto;

// The row starts with an empty title and no mark, and both are then set on the live item, so what
// is tested is how its bindings react to changes, not their initial values.
class tst_SidebarRowView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSharedMarkFollowsTheTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << QStringLiteral("Groceries") << false;
        QTest::newRow("longer than the row")
            << QStringLiteral("A list whose name is far longer than any sidebar is wide, by a lot") << true;
    }

    void theSharedMarkFollowsTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(bool, elided);

        test::ComponentView shown;
        QQuickItem* host = shown.show(
            "import QtQuick\n"
            "Item {\n"
            "    width: 260; height: 40\n"
            "    property alias row: row\n"
            "    SidebarRow {\n"
            "        id: row; width: parent.width\n"
            "        index: 0; kind: \"list\"; title: \"\"; symbol: \"list.bullet\"; emoji: \"\"\n"
            "        tintLight: 0x336699; tintDark: 0x6699cc; count: 3; paneKey: \"list:10\"\n"
            "        selected: false; sharedMarker: false; listID: \"10\"; groupName: \"\"\n"
            "        expanded: false; indented: false; sectionStart: false\n"
            "    }\n"
            "}\n",
            QStringLiteral("qrc:/Velto/window/SidebarRowHost.qml"), QSize(260, 40));
        QVERIFY2(host, qPrintable(shown.error));
        // The host's alias is what lets C++ reach the inner row, since a QML id is not visible
        // from outside its document.
        auto* row = host->property("row").value<QQuickItem*>();
        QVERIFY(row);
        row->setProperty("title", title);
        QCoreApplication::processEvents();
        // Shared after it was shown, as when the person shares the list.
        row->setProperty("sharedMarker", true);
        // The checks below read the geometry once without retrying, so pending layout has to
        // finish here.
        QTest::qWait(50);

        QQuickItem* titleText = nullptr;
        // Text alone could match another kind of item; requiring an elide property too narrows the
        // search to a text element that can be shortened.
        for (QQuickItem* child : row->findChildren<QQuickItem*>()) {
            if (child->property("text").toString() == title && child->property("elide").isValid())
                titleText = child;
        }
        QVERIFY(titleText);
        const qreal fullWidth = titleText->property("implicitWidth").toReal();
        // A shortened title is narrower than its implicit width. One that fits is rounded up to
        // whole pixels, so 61.3 would give 62, and must not be truncated.
        if (elided)
            QVERIFY(titleText->width() < fullWidth);
        else
            QCOMPARE(titleText->width(), std::ceil(fullWidth));
        QVERIFY(titleText->property("truncated").toBool() == elided);
        // The QML engine reports a binding loop only as a warning, so the geometry checks could
        // pass despite one.
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_SidebarRowView)
#include "tst_SidebarRowView.moc"

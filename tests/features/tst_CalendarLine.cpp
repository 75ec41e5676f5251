// ctest-labels: ui
// The calendar line: "In your calendar" offers no action, "Add to calendar" runs the caller's
// action once per press; the QML control shows the view model's texts and passes clicks on.

#include "support/ComponentView.h"
#include "support/TestEnv.h"

#include "features/common/CalendarLineModel.h"

#include <QSignalSpy>

using namespace velto;

// Tests the line at two levels: line() asks the model alone for its texts, colours and signals,
// and the other two load the real control into a window and look at its items. The window tests
// also fail on any QML warning raised while they ran.
class tst_CalendarLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void line_data()
    {
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("colors"); // text, symbol, fill, border
        QTest::addColumn<bool>("actionable");
        // The colours are compared as the names the model returns. The plain label returns empty
        // ones for fill and border, so only the button has a capsule around it.
        QTest::newRow("not added: the capsule button")
            << false << "Add to calendar"
            << "calendar.badge.plus" << QStringList{"navy", "red", "cream", "line"} << true;
        QTest::newRow("added: a label")
            << true << "In your calendar"
            << "calendar.badge.checkmark" << QStringList{"green", "green", "", ""} << false;
    }
    void line()
    {
        QFETCH(bool, added);
        QFETCH(QString, text);
        QFETCH(QString, symbol);
        QFETCH(QStringList, colors);
        QFETCH(bool, actionable);
        CalendarLineModel model;
        model.setAdded(added);
        QSignalSpy action(&model, &CalendarLineModel::action);
        QCOMPARE(model.text(), text);
        QCOMPARE(model.symbol(), symbol);
        QCOMPARE(
            (QStringList{model.textColor(), model.symbolColor(), model.fillColor(), model.borderColor()}),
            colors);
        QCOMPARE(model.actionable(), actionable);
        // Weight has no column of its own: the text is semibold exactly when the line can be
        // pressed.
        QCOMPARE(model.semibold(), actionable);
        // Pressed twice to show that the button stays usable after the first press. For the label
        // both presses must pass without a signal.
        model.press();
        model.press();
        QCOMPARE(action.size(), actionable ? 2 : 0);
    }

    void clicksReachTheCaller_data()
    {
        QTest::addColumn<bool>("added");
        QTest::newRow("not added") << false;
        QTest::newRow("added") << true;
    }
    void clicksReachTheCaller()
    {
        QFETCH(bool, added);
        test::ComponentView shown;
        QQuickView& view = shown.view;
        // A reference, so the check at the end also sees warnings that come after this point.
        const QStringList& warnings = shown.warnings;
        // A host beside the list pages' pieces, as a row, page or sheet places the line.
        QQuickItem* item = shown.show("import QtQuick\n"
                                      "Item {\n"
                                      "    property bool added\n"
                                      "    property int clicks: 0\n"
                                      "    width: 300; height: 60\n"
                                      "    CalendarLine { objectName: \"line\"; x: 20; y: 20;\n"
                                      "                   added: parent.added; onClicked: parent.clicks++ }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/common/CalendarLineHost.qml"),
                                      QSize(300, 60), {{QStringLiteral("added"), added}});
        QVERIFY2(item, qPrintable(shown.error));

        auto* line = item->findChild<QQuickItem*>(QStringLiteral("line"));
        QVERIFY(line);
        // Makes sure that the control was laid out with a real size; the clicks below could not
        // land on an empty item.
        QVERIFY(line->width() > 60 && line->height() > 10);
        auto* model = line->findChild<CalendarLineModel*>();
        QVERIFY(model);
        QCOMPARE(model->added(), added);

        // The capsule's edge takes the click as well as its text.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(22, 22));
        // The line sits at 20, 20, so the click before this one lands two pixels inside its
        // corner. This one is mapped from the line's own centre to the window.
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          line->mapToScene(QPointF(line->width() / 2, line->height() / 2)).toPoint());
        // The host counts what the control passes on: both clicks for the button, none for the
        // label.
        QCOMPARE(item->property("clicks").toInt(), added ? 0 : 2);

        // Set on the host, not on the line, so the value has to travel through the binding to the
        // model. It is flipped after the clicks to show that using the line did not break that
        // binding.
        item->setProperty("added", !added);
        QCOMPARE(model->added(), !added);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void followsAChangeOfAppearance()
    {
        // One object shared by the whole process: a scheme forced here counts for everything that
        // is shown until it is released.
        SystemAppearance& appearance = SystemAppearance::shared();
        // Starts from a forced light scheme, so the later step to dark is a real change whatever
        // the system uses.
        appearance.setForcedScheme(ColorScheme::light);
        test::ComponentView shown;
        QQuickItem* item = shown.show("import QtQuick\n"
                                      "Item { width: 300; height: 60; CalendarLine { x: 20; y: 20 } }\n",
                                      QStringLiteral("qrc:/Velto/features/common/CalendarLineHost.qml"),
                                      QSize(300, 60));
        QVERIFY2(item, qPrintable(shown.error));
        auto* capsule = item->findChild<QQuickItem*>(QStringLiteral("calendarCapsule"));
        auto* text = item->findChild<QQuickItem*>(QStringLiteral("calendarLineText"));
        QVERIFY(capsule && text);
        QCOMPARE(text->property("color").value<QColor>(), shown.theme.navy());

        // Dark chosen while the line is on screen: it takes the dark palette at once.
        appearance.setForcedScheme(ColorScheme::dark);
        QVERIFY(shown.theme.isDark());
        // The theme is asked again after the switch, so this is the dark scheme's navy. A control
        // that had read its colour only once would still show the light one.
        QCOMPARE(text->property("color").value<QColor>(), shown.theme.navy());
        QCOMPARE(capsule->property("color").value<QColor>(), shown.theme.cream());
        // Ends the forcing, so later tests do not inherit the dark scheme.
        appearance.setForcedScheme(std::nullopt);
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_CalendarLine)
#include "tst_CalendarLine.moc"

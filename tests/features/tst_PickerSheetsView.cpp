// ctest-labels: ui
// The inspector's picker sheets: the custom repeat's weekday circles share the row evenly, whatever
// each day's letters, Escape closes the date and repeat sheets as it does every sheet, the date
// sheet is as tall as its content and its calendar's days read in both appearances.

#include "support/ComponentView.h"
#include "support/TestEnv.h"

#include "core/theme/Contrast.h"
#include "features/detail/RepeatCustomSheetModel.h"
#include "platform/SystemAppearance.h"

#include <QScopeGuard>

#include <functional>

using namespace velto;

// The light and dark rows further down put this enum in a test data column, and QTest::addColumn
// takes a type from outside Qt only once it is declared as a metatype. The macro has to stand at
// global scope, hence the full name.
Q_DECLARE_METATYPE(velto::ColorScheme)

namespace {

// Walks the visual tree depth first, the starting item included, and appends matches in the order
// it meets them. That order need not run left to right, so a caller that cares about positions
// sorts the list. The item must not be null.
void collectNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& out)
{
    // isVisible also takes the parents into account, so an item inside a hidden row is left out
    // although its own flag is still set.
    if (item->objectName() == name && item->isVisible())
        out << item;
    for (QQuickItem* child : item->childItems())
        collectNamed(child, name, out);
}

} // namespace

// The tests load a small QML host and drive what it holds by property and method names, since the
// sheets are QML types with no C++ class here. Opening and closing may be animated, so state is
// awaited with QTRY macros before anything is measured.
class tst_PickerSheetsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escapeClosesTheSheet_data()
    {
        // The type's name is spliced into the host's QML source, so one test body serves both
        // sheets.
        QTest::addColumn<QByteArray>("sheet");
        QTest::newRow("date pick") << QByteArray("DatePickSheet");
        QTest::newRow("custom repeat") << QByteArray("RepeatCustomSheet");
    }

    void escapeClosesTheSheet()
    {
        QFETCH(QByteArray, sheet);
        test::ComponentView shown;
        QQuickItem* host = shown.show("import QtQuick\n"
                                      "import Velto\n"
                                      "Item {\n"
                                      "    width: 700; height: 760\n"
                                      "    property alias sheet: sheet\n"
                                      "    " + sheet + " { id: sheet }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/detail/PickerHost.qml"), QSize(700, 760));
        QVERIFY2(host, qPrintable(shown.error));
        auto* popup = host->property("sheet").value<QObject*>();
        QVERIFY(popup);
        // The result of the call is not looked at: if the sheet had no open method, the wait on
        // the next line would time out and fail the test.
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::keyClick(&shown.view, Qt::Key_Escape);
        // Waits on visible and not on opened, because a popup stops counting as opened when its
        // exit transition starts but stays visible until that has ended.
        QTRY_VERIFY(!popup->property("visible").toBool());
    }

    // The date pick sheet is as tall as what it holds, with no empty band below, and no taller
    // than the window leaves it.
    void theDatePickSheetFitsItsContent_data()
    {
        QTest::addColumn<int>("windowHeight");
        // With 24 taken off for the window's edge, the two rows leave the sheet 876 and 416 to
        // grow into.
        QTest::newRow("a tall window") << 900;
        QTest::newRow("a window too short for it") << 440;
    }

    void theDatePickSheetFitsItsContent()
    {
        QFETCH(int, windowHeight);
        test::ComponentView shown;
        QQuickItem* host = shown.show("import QtQuick\n"
                                      "import Velto\n"
                                      "Item {\n"
                                      "    anchors.fill: parent\n"
                                      "    property alias sheet: sheet\n"
                                      "    DatePickSheet { id: sheet }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/detail/PickerHost.qml"),
                                      QSize(700, windowHeight));
        QVERIFY2(host, qPrintable(shown.error));
        auto* popup = host->property("sheet").value<QObject*>();
        QVERIFY(popup);
        // A QML function's untyped parameter is a QVariant on the C++ side, so the argument has to
        // be passed as one for the call to be matched.
        QMetaObject::invokeMethod(popup, "openFor", Q_ARG(QVariant, QStringLiteral("deadline")));
        QTRY_VERIFY(popup->property("opened").toBool());
        // The heights below are read once, without retrying, so the layout gets a moment to settle
        // first.
        QTest::qWait(50);

        const qreal height = popup->property("height").toReal();
        const qreal room = windowHeight - 24;
        QVERIFY2(height <= room, qPrintable(QString::number(height)));
        // What the content needs, with the padding round it: all of it when the window has room.
        auto* content = popup->property("contentItem").value<QQuickItem*>();
        QVERIFY(content);
        // The implicit height is what the content asks for. Its actual height follows the size the
        // sheet gives it, and comparing with that would hide an empty band.
        const qreal needed = content->implicitHeight() + popup->property("topPadding").toReal() +
                             popup->property("bottomPadding").toReal();
        // The expected height is the smaller of need and room. In the 440 window, content needing
        // 500 should give a sheet of 416, and content needing 300 a sheet of 300. Less than one
        // unit of difference is put down to rounding.
        QVERIFY2(qAbs(height - qMin(needed, room)) < 1,
                 qPrintable(QStringLiteral("a sheet %1 tall for content that needs %2").arg(height).arg(needed)));
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }

    // The days of the picker's grid that lie outside the month are quieter than the month's own
    // days, and still read on the picker's card in both appearances.
    void theDaysOutsideTheMonthRead_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::light;
        QTest::newRow("dark") << ColorScheme::dark;
    }

    void theDaysOutsideTheMonthRead()
    {
        QFETCH(ColorScheme, scheme);
        // The forced scheme lives in a shared object and outlasts this test, so it is set before
        // the view is built and has to be undone afterwards.
        SystemAppearance::shared().setForcedScheme(scheme);
        // A failing QVERIFY returns from the function at once, and the guard still lifts the
        // forced scheme then. It is declared before the view, so the view is destroyed first, with
        // the scheme unchanged.
        const auto restore = qScopeGuard([] { SystemAppearance::shared().setForcedScheme(std::nullopt); });
        test::ComponentView shown;
        QQuickItem* host = shown.show("import QtQuick\n"
                                      "import Velto\n"
                                      "Rectangle {\n"
                                      "    width: 400; height: 480\n"
                                      "    color: Theme.paper\n"
                                      "    DateTimePicker { anchors.fill: parent; anchors.margins: 12 }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/detail/PickerHost.qml"), QSize(400, 480));
        QVERIFY2(host, qPrintable(shown.error));
        QTest::qWait(50);
        const QColor card = host->property("color").value<QColor>();
        // The contrasts are worked out against this colour, so it must be the theme's paper and
        // not a default left by a failed binding.
        QCOMPARE(card, shown.theme.paper());

        QList<QQuickItem*> items;
        // A lambda can't name itself through auto, so the recursion goes through a std::function
        // captured by reference.
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            items << item;
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(host);
        int outside = 0;
        for (QQuickItem* cell : items) {
            const QVariantMap day = cell->property("modelData").toMap();
            // Day cells are told from other items by the inMonth entry in their model data. An
            // item without such data yields an empty map and is skipped, and so is the selected
            // day.
            if (!day.contains(QStringLiteral("inMonth")) || day.value(QStringLiteral("selected")).toBool())
                continue;
            auto* label = cell->property("contentItem").value<QQuickItem*>();
            QVERIFY(label);
            // As drawn: the label's colour at its opacity over the card.
            const QColor drawn = over(label->property("color").value<QColor>(), label->opacity(), card);
            // A faded label has less contrast than its plain colour suggests: black at half
            // opacity over white is drawn as mid grey. The ratio therefore uses the blended
            // colour.
            const double ratio = contrastRatio(drawn, card);
            QVERIFY2(ratio >= bodyTextContrast, qPrintable(QStringLiteral("day %1 (%2): %3")
                                                                .arg(day.value(QStringLiteral("day")).toString())
                                                                .arg(day.value(QStringLiteral("inMonth")).toBool() ? "in the month" : "outside")
                                                                .arg(ratio, 0, 'f', 2)));
            outside += day.value(QStringLiteral("inMonth")).toBool() ? 0 : 1;
        }
        // Without this the test would pass having checked no outside day at all, for instance if
        // the cells' data changed its keys.
        QVERIFY(outside > 0);
    }

    void theWeekdaysAreEvenlySpaced()
    {
        test::ComponentView shown;
        QQuickItem* host = shown.show("import QtQuick\n"
                                      "import Velto\n"
                                      "Item {\n"
                                      "    width: 600; height: 600\n"
                                      "    property alias sheet: sheet\n"
                                      "    RepeatCustomSheet { id: sheet }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/detail/RepeatHost.qml"), QSize(600, 600));
        QVERIFY2(host, qPrintable(shown.error));
        auto* sheet = host->property("sheet").value<QObject*>();
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        auto* model = sheet->findChild<RepeatCustomSheetModel*>();
        QVERIFY(model);
        // indexOf gives -1 when no label reads "weeks", and the second unit is taken instead.
        const int weeks = model->unitLabels().indexOf(QStringLiteral("weeks"));
        model->setUnitIndex(weeks >= 0 ? weeks : 1);
        // The weekday row belongs to the weekly repeat, so the buttons are looked for only once
        // the model says that it shows days.
        QTRY_VERIFY(model->showsDays());
        QTest::qWait(50);

        QList<QQuickItem*> days;
        collectNamed(sheet->property("contentItem").value<QQuickItem*>(), QStringLiteral("dayButton"), days);
        // Hidden buttons are not collected, so a weekday missing from the row fails here and not
        // in the spacing checks.
        QCOMPARE(days.size(), 7);
        // Each x is relative to the button's parent, so the order and the steps below mean
        // something only while the seven share one parent.
        std::sort(days.begin(), days.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        for (int i = 1; i < days.size(); ++i) {
            QVERIFY2(qAbs(days[i]->width() - days[0]->width()) < 1,
                     qPrintable(QStringLiteral("day %1 is %2 wide, the first %3").arg(i).arg(days[i]->width()).arg(days[0]->width())));
            // Compares the step into a day with the step out of it: left edges at 0, 60 and 120
            // give 60 and 60. The last day has no step out and gets only the width check.
            if (i + 1 < days.size()) {
                const qreal gap = days[i]->x() - days[i - 1]->x();
                const qreal next = days[i + 1]->x() - days[i]->x();
                QVERIFY2(qAbs(gap - next) < 1, qPrintable(QStringLiteral("steps of %1 and %2").arg(gap).arg(next)));
            }
        }
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_PickerSheetsView)
#include "tst_PickerSheetsView.moc"

/*
 * Measures whether category names can be read on their chips, with one chip for each colour of the
 * palette. The chips are laid out in a QML host, and the colours they really show are read back
 * from the items. Each chip's wash is mixed with the paper behind it, and the text's contrast with
 * that mix must reach the bound for body text. Both appearances are tried, and the scheme is
 * switched while the chips are already on screen.
 */
#include "support/TestEnv.h"

#include "core/theme/ColorPalette.h"
#include "core/theme/Contrast.h"
#include "support/ComponentView.h"

using namespace velto;

// Lets the scheme be stored in a column of the test data and fetched again.
Q_DECLARE_METATYPE(velto::ColorScheme)

// A category's chip shows its name in its colour on a faint wash of that colour; the person picked
// the colour, so the name is made light or dark enough to read, in both appearances.
class tst_CategoryChipsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every row, a failed one too, so a forced scheme never leaks into the next.
    void cleanup() { SystemAppearance::shared().setForcedScheme(std::nullopt); }

    void everyNameReadsOnItsChip_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::light;
        QTest::newRow("dark") << ColorScheme::dark;
    }

    void everyNameReadsOnItsChip()
    {
        QFETCH(ColorScheme, scheme);
        // Start in the other appearance, so the chips must follow the change.
        SystemAppearance& appearance = SystemAppearance::shared();
        appearance.setForcedScheme(scheme == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark);

        test::ComponentView shown;
        QVariantList categories;
        for (const QString& color : colorPalette())
            categories << QVariantMap{{QStringLiteral("name"), colorPaletteName(color)},
                                      {QStringLiteral("color"), color},
                                      {QStringLiteral("more"), false}};
        QQuickItem* item = shown.show("import QtQuick\n"
                                      "Item {\n"
                                      "    property var categories\n"
                                      "    width: 900; height: 40\n"
                                      "    CategoryChips { objectName: \"chips\"; width: 900; categories: parent.categories }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/common/CategoryChipsHost.qml"),
                                      QSize(900, 40), {{QStringLiteral("categories"), categories}});
        QVERIFY2(item, qPrintable(shown.error));
        appearance.setForcedScheme(scheme);

        int checked = 0;
        const QColor paper = shown.theme.paper();
        for (QQuickItem* chip : item->findChild<QQuickItem*>(QStringLiteral("chips"))->childItems()) {
            const QColor wash = chip->property("color").value<QColor>();
            QQuickItem* label = chip->childItems().value(0);
            // Children without a colour or a label are not chips and are passed over; the count
            // below catches a chip lost this way.
            if (!wash.isValid() || !label)
                continue;
            // The wash is translucent, so its own colour is not what the eye sees behind the name.
            const QColor background = over(wash, wash.alphaF(), paper);
            const QColor text = label->property("color").value<QColor>();
            QVERIFY2(contrastRatio(text, background) >= bodyTextContrast,
                     qPrintable(QStringLiteral("%1: %2 on %3 is %4")
                                    .arg(label->property("text").toString(), text.name(), background.name())
                                    .arg(contrastRatio(text, background), 0, 'f', 2)));
            ++checked;
        }
        QCOMPARE(checked, colorPalette().size());
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_CategoryChipsView)
#include "tst_CategoryChipsView.moc"

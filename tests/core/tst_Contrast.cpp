/*
 * Measures how well foreground colours stand out from their backgrounds and fails where the ratio
 * is below the minimum for body text or for large text and symbols. The first cases pin down the
 * arithmetic with fixed colours: the ratio, blending by alpha, and moving a colour until it reads.
 * The later ones rely on that arithmetic and feed it the application's own colours, read straight
 * from the palette or through a Theme whose appearance is forced to light or dark. Apart from the
 * blending check, each check takes its rows from the function of the same name ending in _data.
 */
#include "support/TestEnv.h"

#include "core/theme/ColorPalette.h"
#include "core/theme/Contrast.h"
#include "core/theme/Theme.h"
#include "platform/SystemAppearance.h"

#include <QHash>

using namespace velto;

// Both enumerations travel through test-table columns as QVariant, so the meta-type system has to
// know them. The macro specialises a Qt template and therefore stands at global scope, with
// qualified names.
Q_DECLARE_METATYPE(velto::ThemeColor)
Q_DECLARE_METATYPE(velto::ColorScheme)

namespace {

QString schemeName(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

const QList<ColorScheme>& bothSchemes()
{
    static const QList<ColorScheme> schemes{ColorScheme::light, ColorScheme::dark};
    return schemes;
}

} // namespace

// Every pair of the palette that draws text or a symbol on a background, in both appearances,
// checked against the contrast people with low vision need.
class tst_Contrast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the measure itself ----

    void ratio_data()
    {
        // The expected numbers follow from the WCAG formula (lighter + 0.05) / (darker + 0.05) on
        // relative luminance. White has luminance 1 and black 0, so the widest ratio is 1.05 /
        // 0.05 = 21, in either argument order.
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("the same colour") << QColor(0x5D6680) << QColor(0x5D6680) << 1.0;
        // Mid grey #777777 is the well-known limit of body text on white.
        QTest::newRow("#777 on white") << QColor(0x777777) << QColor(Qt::white) << 4.48;
        // One step darker per channel than the row before, and the ratio crosses 4.5: 4.48 falls
        // short, 4.54 passes.
        QTest::newRow("#767676 on white") << QColor(0x767676) << QColor(Qt::white) << 4.54;
        // Green weighs most in luminance, blue least.
        QTest::newRow("pure green on black") << QColor(0x00FF00) << QColor(Qt::black) << 15.3;
        QTest::newRow("pure blue on black") << QColor(0x0000FF) << QColor(Qt::black) << 2.44;
    }

    void ratio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, expected);
        // The expected values are rounded, so a difference below 0.01 is allowed. That still tells
        // 4.48 from 4.54.
        QVERIFY2(qAbs(contrastRatio(a, b) - expected) < 0.01,
                 qPrintable(QStringLiteral("%1").arg(contrastRatio(a, b))));
    }

    void over_blendsByAlpha()
    {
        QCOMPARE(over(QColor(Qt::black), 0.5, QColor(Qt::white)).name(), QStringLiteral("#808080"));
        QCOMPARE(over(QColor(0x336699), 1, QColor(Qt::white)).name(), QStringLiteral("#336699"));
        QCOMPARE(over(QColor(0x336699), 0, QColor(0x1E222B)).name(), QStringLiteral("#1e222b"));
    }

    // ---- moving a colour until it reads ----

    void withContrast_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("against");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<bool>("changes");
        QTest::newRow("already readable: kept") << QColor(0x282F39) << QColor(Qt::white) << 4.5 << false;
        // This gold has about 3.07 on white. That is under 4.5, so here it has to move, yet it is
        // enough for the 3.0 of the symbol row below, where the same colour stays.
        QTest::newRow("gold on white: darker") << QColor(0xB28E44) << QColor(Qt::white) << 4.5 << true;
        QTest::newRow("green on dark paper: lighter") << QColor(0x2D6A36) << QColor(0x1E222B) << 4.5 << true;
        QTest::newRow("a symbol needs less") << QColor(0xB28E44) << QColor(Qt::white) << 3.0 << false;
        // Against #787878 white reaches only about 4.41 and black about 4.76, so 4.5 can be met in
        // the dark direction alone. A search that tried only the light end would fail this row.
        QTest::newRow("mid grey on mid grey: the far end that reaches")
            << QColor(0x777777) << QColor(0x787878) << 4.5 << true;
        QTest::newRow("white fill under white text: darker") << QColor(0xC7A45C) << QColor(Qt::white) << 4.5 << true;
    }

    void withContrast()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, against);
        QFETCH(double, minimum);
        QFETCH(bool, changes);
        // The qualifier is needed: inside this class the plain name finds the test slot
        // withContrast(), which hides the function in the namespace.
        const QColor out = velto::withContrast(color, against, minimum);
        QVERIFY2(contrastRatio(out, against) >= minimum,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(out.name(), against.name()).arg(contrastRatio(out, against))));
        // QColor's comparison includes the colour model, so a colour that is to be kept has to
        // come back as the RGB value that went in, not as an HSL equal of it.
        QCOMPARE(out != color, changes);
        if (changes) {
            // Only as far as needed: a little less and it would not read.
            const QColor hsl = out.toHsl();
            // Points back towards the background: if that is lighter than the result, the result
            // was darkened, and a little more lightness undoes part of it. Gold on white steps by
            // +0.01, green on dark paper by -0.01.
            const double step = relativeLuminance(against) > relativeLuminance(out) ? 0.01 : -0.01;
            const QColor less = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), hsl.lightnessF() + step);
            // With the minimum check above, this encloses the result: it reads, and a colour one
            // hundredth of lightness nearer the background does not.
            QVERIFY(contrastRatio(less, against) < minimum);
            // The hue is kept (a grey has none).
            if (color.hslHue() >= 0)
                QVERIFY(qAbs(out.hslHue() - color.hslHue()) <= 2);
        }
    }

    // ---- the palette's pairs ----

    void palettePairs_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<ThemeColor>("text");
        QTest::addColumn<ThemeColor>("background");
        QTest::addColumn<double>("minimum");
        struct Pair {
            ThemeColor text;
            double minimum;
            const char* use;
        };
        // Text: titles, meta lines, due dates, overdue and problems, done by; and the symbols.
        const Pair pairs[] = {
            {ThemeColor::navy, bodyTextContrast, "text"},
            {ThemeColor::navySoft, bodyTextContrast, "secondary text"},
            {ThemeColor::goldDark, bodyTextContrast, "due dates"},
            {ThemeColor::red, bodyTextContrast, "overdue, problems"},
            {ThemeColor::green, bodyTextContrast, "done by"},
            {ThemeColor::gold, largeTextContrast, "check ring, symbols"},
        };
        for (const ColorScheme scheme : bothSchemes()) {
            for (const ThemeColor background : {ThemeColor::cream, ThemeColor::paper}) {
                for (const Pair& pair : pairs) {
                    QTest::addRow("%s %s (%s) on %s", qPrintable(schemeName(scheme)), qPrintable(name(pair.text)),
                                  pair.use, qPrintable(name(background)))
                        << scheme << pair.text << background << pair.minimum;
                }
            }
        }
    }

    void palettePairs()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(ThemeColor, text);
        QFETCH(ThemeColor, background);
        QFETCH(double, minimum);
        const QColor fg = colorPair(text).resolve(scheme);
        const QColor bg = colorPair(background).resolve(scheme);
        QVERIFY2(contrastRatio(fg, bg) >= minimum,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(fg.name(), bg.name()).arg(contrastRatio(fg, bg), 0, 'f', 2)));
    }

    // The pairs drawn on the palette's own fills and shades, each where it shows.
    void fillPairs_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        // A plain text key, looked up in the table inside fillPairs(). The spellings have to
        // agree, so a pair added here needs an entry there.
        QTest::addColumn<QString>("pair");
        QTest::addColumn<double>("minimum");
        const std::pair<const char*, double> pairs[] = {
            {"a row's count on the sidebar", bodyTextContrast},
            {"the selected sidebar row's count", bodyTextContrast},
            {"the selected sidebar row's title", bodyTextContrast},
            {"white text on a red fill", bodyTextContrast},
            {"white text on a pressed red fill", bodyTextContrast},
            {"a day outside the month on the picker's card", bodyTextContrast},
            {"the white check of a done circle", largeTextContrast},
            {"the white check of the inspector's done circle", largeTextContrast},
            {"the white check of the inspector's done circle, important", largeTextContrast},
        };
        for (const ColorScheme scheme : bothSchemes()) {
            for (const auto& [pair, minimum] : pairs)
                QTest::addRow("%s %s", qPrintable(schemeName(scheme)), pair) << scheme << QString::fromLatin1(pair) << minimum;
        }
    }

    void fillPairs()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QString, pair);
        QFETCH(double, minimum);
        SystemAppearance appearance;
        // Forced before the Theme is built, so the result does not depend on the desktop's own
        // setting. The appearance is declared first and so outlives the theme that was given it.
        appearance.setForcedScheme(scheme);
        const Theme theme(appearance);
        const QColor white(Qt::white);
        // Foreground first, background second. darker(110) divides the HSV value by 1.1, so a
        // value of 220 becomes 200.
        const QHash<QString, std::pair<QColor, QColor>> drawn{
            {QStringLiteral("a row's count on the sidebar"), {theme.navySoft(), theme.sidebar()}},
            {QStringLiteral("the selected sidebar row's count"), {theme.navySoft(), theme.selection()}},
            {QStringLiteral("the selected sidebar row's title"), {theme.navy(), theme.selection()}},
            {QStringLiteral("white text on a red fill"), {white, theme.redFill()}},
            // A pressed button is drawn a tenth darker.
            {QStringLiteral("white text on a pressed red fill"), {white, theme.redFill().darker(110)}},
            {QStringLiteral("a day outside the month on the picker's card"), {theme.navySoft(), theme.paper()}},
            {QStringLiteral("the white check of a done circle"), {white, theme.doneFill()}},
            {QStringLiteral("the white check of the inspector's done circle"), {white, theme.goldFill()}},
            {QStringLiteral("the white check of the inspector's done circle, important"), {white, theme.redFill()}},
        };
        // On a const QHash the index operator returns a default pair for an unknown key. Its two
        // invalid colours would count as black on black, and a misspelt key would look like bad
        // contrast.
        QVERIFY(drawn.contains(pair));
        // Drawn with whole channel values.
        const QColor fg = QColor(drawn[pair].first.rgb());
        const QColor bg = QColor(drawn[pair].second.rgb());
        QVERIFY2(contrastRatio(fg, bg) >= minimum,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(fg.name(), bg.name()).arg(contrastRatio(fg, bg), 0, 'f', 2)));
    }

    // A category's chip: its name in its colour on a faint wash of that colour over the card.
    void categoryChip_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QColor>("category");
        for (const ColorScheme scheme : bothSchemes()) {
            for (const QString& color : colorPalette())
                QTest::addRow("%s %s", qPrintable(schemeName(scheme)), qPrintable(color)) << scheme << QColor(color);
        }
    }

    void categoryChip()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QColor, category);
        SystemAppearance appearance;
        appearance.setForcedScheme(scheme);
        Theme theme(appearance);
        // The name sits on the wash, so the wash and not the bare card is what the text is
        // measured against. At 0.16 a channel of 100 over 255 comes to 16 + 214.2, about 230.
        const QColor chip = theme.over(category, 0.16, theme.paper());
        const QColor text = theme.readable(category, chip);
        QVERIFY2(contrastRatio(text, chip) >= bodyTextContrast,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), chip.name()).arg(contrastRatio(text, chip))));
        // Still the category's colour.
        QVERIFY(qAbs(text.hslHue() - category.hslHue()) <= 2);
    }

    // A swipe action: white text and symbol on its tint, which darkens as needed.
    void swipeAction_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<ThemeColor>("tint");
        for (const ColorScheme scheme : bothSchemes()) {
            for (const ThemeColor tint : {ThemeColor::gold, ThemeColor::goldDark, ThemeColor::red, ThemeColor::green,
                                          ThemeColor::navy, ThemeColor::navySoft})
                QTest::addRow("%s %s", qPrintable(schemeName(scheme)), qPrintable(name(tint))) << scheme << tint;
        }
    }

    void swipeAction()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(ThemeColor, tint);
        SystemAppearance appearance;
        appearance.setForcedScheme(scheme);
        Theme theme(appearance);
        // The roles are turned round compared with the chip: the white text is fixed and the fill
        // gives way, in both schemes.
        const QColor fill = theme.readable(theme.color(tint), QColor(Qt::white));
        QVERIFY2(contrastRatio(QColor(Qt::white), fill) >= bodyTextContrast,
                 qPrintable(QStringLiteral("white on %1: %2").arg(fill.name()).arg(contrastRatio(QColor(Qt::white), fill))));
    }
};

VELTO_TEST_MAIN(tst_Contrast)
#include "tst_Contrast.moc"

/*
 * Checks how a colour reaches the interface, from palette pairs and hex texts to the scheme that
 * picks between light and dark. SystemAppearance settles the scheme from a forced value, a desktop
 * portal preference or the application palette, in that order. Theme reads its colours through
 * that result, and followSettings ties the user's setting to it. The palette belongs to the whole
 * application, so tests that replace it depend on it being restored between runs. Hex parsing and
 * portal values are tested on their own, without a Theme.
 */
#include "support/TestEnv.h"

#include "core/settings/AppSettings.h"
#include "core/theme/HexColor.h"
#include "core/theme/Theme.h"
#include "platform/SystemAppearance.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace velto;

// Both declarations serve the data tables, whose columns are stored in QVariant.
Q_DECLARE_METATYPE(velto::ThemeColor)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Only the window colour differs from the current application palette. That is enough to switch
// the detected scheme, as the palette tests below rely on.
QPalette paletteWithWindow(const QColor& window)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

class tst_Theme : public QObject {
    Q_OBJECT

    QPalette m_original;

private Q_SLOTS:
    // Runs once before the other tests, so the palette saved here is still untouched. The
    // comparison stops the run early with a clear cause if the platform starts dark, instead of
    // letting the later fallback rows fail.
    void initTestCase()
    {
        m_original = QGuiApplication::palette();
        // The offscreen platform starts light; the fallback tests rely on it.
        QCOMPARE(SystemAppearance::fromPalette(m_original), ColorScheme::light);
    }

    // QtTest calls this after every test function and every data row. Without it, the dark palette
    // set by one row would still be active in the next and could decide its scheme.
    void cleanup() { QGuiApplication::setPalette(m_original); }

    // ---- the palette ----

    void palette_data()
    {
        // The values are written as 0xRRGGBB with a u suffix, because the columns are declared as
        // uint and QTest insists on the exact type.
        QTest::addColumn<ThemeColor>("color");
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("light");
        QTest::addColumn<uint>("dark");
        QTest::newRow("cream") << ThemeColor::cream << "cream" << 0xF7F3E9u << 0x14161Cu;
        QTest::newRow("paper") << ThemeColor::paper << "paper" << 0xFFFFFFu << 0x1E222Bu;
        QTest::newRow("navy") << ThemeColor::navy << "navy" << 0x282F39u << 0xECE9E0u;
        QTest::newRow("navySoft") << ThemeColor::navySoft << "navySoft" << 0x535B73u << 0xA1A8BAu;
        QTest::newRow("gold") << ThemeColor::gold << "gold" << 0xAA8841u << 0xC7A45Cu;
        QTest::newRow("goldDark") << ThemeColor::goldDark << "goldDark" << 0x886B33u << 0xD4B36Eu;
        QTest::newRow("red") << ThemeColor::red << "red" << 0xDC171Bu << 0xF25457u;
        QTest::newRow("line") << ThemeColor::line << "line" << 0xE2DBC8u << 0x2E3340u;
        QTest::newRow("green") << ThemeColor::green << "green" << 0x2D6A36u << 0x6FBF7Au;
    }

    void palette()
    {
        QFETCH(ThemeColor, color);
        QFETCH(QString, name);
        QFETCH(uint, light);
        QFETCH(uint, dark);
        QCOMPARE(colorPair(color), (ColorPair{light, dark}));
        // The qualifier is needed: the local variable fetched from the "name" column hides the
        // function of the same name.
        QCOMPARE(velto::name(color), name);

        SystemAppearance appearance;
        Theme theme(appearance);
        // The scheme is forced after the Theme is built, so the checks also show that an existing
        // Theme follows its appearance and does not keep the colours it started with.
        appearance.setForcedScheme(ColorScheme::light);
        QCOMPARE(theme.color(color), QColor::fromRgb(light));
        // The same colour has to be reachable by enum, by property and by text. The property name
        // comes from the table, so a property that is missing or misspelt gives an invalid colour
        // and fails here.
        QCOMPARE(theme.property(name.toLatin1()).value<QColor>(), QColor::fromRgb(light));
        QCOMPARE(theme.named(name), QColor::fromRgb(light));
        appearance.setForcedScheme(ColorScheme::dark);
        QCOMPARE(theme.color(color), QColor::fromRgb(dark));
        QCOMPARE(theme.property(name.toLatin1()).value<QColor>(), QColor::fromRgb(dark));
        QCOMPARE(theme.color(color).alphaF(), 1.0f);
        QCOMPARE(theme.color(color).spec(), QColor::Rgb);
    }

    void resolvedComponents()
    {
        const QColor paper = colorPair(ThemeColor::paper).resolve(ColorScheme::light);
        QCOMPARE(paper.redF(), 1.0f);
        QCOMPARE(paper.greenF(), 1.0f);
        QCOMPARE(paper.blueF(), 1.0f);
        const QColor cream = colorPair(ThemeColor::cream).resolve(ColorScheme::dark);
        // 0x14 is 20, and 20 / 255 is about 0.078. The division is done in double and cast to
        // float because QCOMPARE needs both sides to have the same type.
        QCOMPARE(cream.redF(), float(0x14 / 255.0));
        QCOMPARE(cream.greenF(), float(0x16 / 255.0));
        QCOMPARE(cream.blueF(), float(0x1C / 255.0));
        // Bits 24 to 31 play no part.
        QCOMPARE((ColorPair{0xFF123456u, 0x7F654321u}.resolve(ColorScheme::light)), QColor(0x12, 0x34, 0x56));
        QCOMPARE((ColorPair{0xFF123456u, 0x7F654321u}.resolve(ColorScheme::dark)), QColor(0x65, 0x43, 0x21));
        // If the top byte were read as alpha, 0xAB would give about 0.67. The colour must stay
        // fully opaque.
        QCOMPARE(colorFromRgb(0xAB000000u).alphaF(), 1.0f);
    }

    void unknownNameIsInvalid()
    {
        SystemAppearance appearance;
        const Theme theme(appearance);
        // The lookup is case-sensitive: "navy" is a palette name and "Navy" is not. An unknown
        // name gives an invalid QColor, which callers can test for, and not a substitute colour.
        QVERIFY(!theme.named(QStringLiteral("Navy")).isValid());
        QVERIFY(!theme.named(QString()).isValid());
    }

    // ---- hex colours ----

    void hex_data()
    {
        QTest::addColumn<std::optional<QString>>("input");
        QTest::addColumn<int>("expected"); // -1 for none

        // The parameter type turns literals, an empty QString and nullopt into the one optional
        // type the column expects, so the rows need no casts.
        auto row = [](const char* name, std::optional<QString> input, int expected) {
            QTest::newRow(name) << input << expected;
        };
        row("with #", QStringLiteral("#1F8A8A"), 0x1F8A8A);
        row("without #", QStringLiteral("1F8A8A"), 0x1F8A8A);
        row("small letters", QStringLiteral("#1f8a8a"), 0x1F8A8A);
        row("spaces and tabs around", QStringLiteral(" \t#1f8a8a  "), 0x1F8A8A);
        // Trimming covers Unicode spaces such as the no-break space and the ideographic space.
        // Line breaks are left alone, as a later row shows, so QString::trimmed would not fit: it
        // removes them too.
        row("no-break space around", QStringLiteral("\u00A01f8a8a\u3000"), 0x1F8A8A);
        row("black", QStringLiteral("000000"), 0x000000);
        row("white", QStringLiteral("#ffffff"), 0xFFFFFF);
        row("missing", std::nullopt, -1);
        row("empty", QString(), -1);
        row("only spaces", QStringLiteral("   "), -1);
        row("only #", QStringLiteral("#"), -1);
        row("three digits", QStringLiteral("#abc"), -1);
        // Only six digits are accepted, so a colour with an alpha part is refused as a whole and
        // not cut down to its first six digits.
        row("eight digits", QStringLiteral("#1F8A8AFF"), -1);
        row("seven digits", QStringLiteral("1F8A8A0"), -1);
        row("two #", QStringLiteral("##1F8A8A"), -1);
        row("not hex", QStringLiteral("#1F8A8G"), -1);
        // The text is exactly six characters long, so a length check alone would let it through.
        // Each character has to be a hex digit, whatever a number parser may think of a leading
        // sign.
        row("sign", QStringLiteral("+1F8A8"), -1);
        row("0x prefix", QStringLiteral("0x1F8A8A"), -1);
        row("line break around", QStringLiteral("#1F8A8A\n"), -1);
        row("space inside", QStringLiteral("#1F 8A8A"), -1);
        // These are six characters that Unicode classes as decimal digits, so a test with
        // QChar::isDigit would accept them. Only the ASCII forms count.
        row("fullwidth digits", QStringLiteral("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16"), -1);
    }

    void hex()
    {
        QFETCH(std::optional<QString>, input);
        QFETCH(int, expected);
        const auto rgb = HexColor::rgb(input);
        const auto color = HexColor::color(input);
        // Valid results lie between 0 and 0xFFFFFF, which leaves -1 free to mean none. Black is 0,
        // so the checks ask whether the optional holds a value and not whether that value is
        // nonzero.
        if (expected < 0) {
            QVERIFY(!rgb);
            QVERIFY(!color);
            return;
        }
        QVERIFY(rgb);
        QCOMPARE(*rgb, std::uint32_t(expected));
        QVERIFY(color);
        QCOMPARE(*color, QColor::fromRgb(QRgb(expected)));
        QCOMPARE(color->alphaF(), 1.0);
    }

    void hexText()
    {
        QCOMPARE(HexColor::text(0x1f8a8a), QStringLiteral("#1F8A8A"));
        // Small values are padded with zeros to six digits; without padding, 0x00000A would come
        // out as "#A", which the parser refuses.
        QCOMPARE(HexColor::text(0x00000A), QStringLiteral("#00000A"));
        QCOMPARE(HexColor::rgb(HexColor::text(0xABCDEF)), std::optional<std::uint32_t>(0xABCDEF));
    }

    // ---- which scheme is in use ----

    void settingDecides_data()
    {
        // The rows set the sources against each other. A light or dark setting wins over the
        // desktop, "system" defers to the portal, and the palette counts only when the portal
        // states no preference.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<std::optional<QString>>("portal"); // "dark", "light" or none
        QTest::addColumn<bool>("darkPalette");
        QTest::addColumn<bool>("dark");

        const std::optional<QString> none;
        const std::optional<QString> dark = QStringLiteral("dark");
        const std::optional<QString> light = QStringLiteral("light");
        QTest::newRow("light setting over a dark desktop") << "light" << dark << true << false;
        QTest::newRow("dark setting over a light desktop") << "dark" << light << false << true;
        QTest::newRow("system: the portal's dark preference") << "system" << dark << false << true;
        QTest::newRow("system: the portal's light preference beats the palette")
            << "system" << light << true << false;
        QTest::newRow("system, no portal preference: a dark palette") << "system" << none << true << true;
        QTest::newRow("system, no portal preference: a light palette") << "system" << none << false << false;
    }

    void settingDecides()
    {
        QFETCH(QString, setting);
        QFETCH(std::optional<QString>, portal);
        QFETCH(bool, darkPalette);
        QFETCH(bool, dark);

        // The directory is declared first and therefore removed last, after the objects that use
        // the file inside it are gone.
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        // The text is stored under its raw key before AppSettings is built, so each row tests how
        // a saved value is read back and not the setter.
        defaults.set(QStringLiteral("appearance"), setting);
        const AppSettings settings(defaults);

        if (darkPalette)
            QGuiApplication::setPalette(paletteWithWindow(QColor(0x20, 0x20, 0x24)));
        SystemAppearance appearance;
        // No connection with this name has been opened, so the QDBusConnection is not connected.
        // The real desktop's portal then cannot influence the result, and the only preference is
        // the one the row sets.
        appearance.watchDesktop(QDBusConnection(QStringLiteral("no bus")));
        if (portal)
            appearance.setPortalPreference(*portal == u"dark" ? ColorScheme::dark : ColorScheme::light);

        Theme theme(appearance);
        theme.followSettings(settings);
        QCOMPARE(theme.isDark(), dark);
        QCOMPARE(theme.property("dark").toBool(), dark);
        QCOMPARE(theme.cream(), dark ? QColor(0x14, 0x16, 0x1C) : QColor(0xF7, 0xF3, 0xE9));
    }

    void settingChangesAreFollowed()
    {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        AppSettings settings(defaults);
        SystemAppearance appearance;
        appearance.setPortalPreference(ColorScheme::dark);
        Theme theme(appearance);
        theme.followSettings(settings);
        // The spy starts after followSettings, so the counts below cover only later changes and
        // not the initial setup.
        QSignalSpy changed(&theme, &Theme::changed);
        QVERIFY(theme.isDark());

        settings.setAppearance(Appearance::light);
        QVERIFY(!theme.isDark());
        QCOMPARE(changed.size(), 1);

        // The same scheme again is no change.
        settings.setAppearance(Appearance::light);
        // The portal switches to light while the setting already forces light. The effective
        // scheme stays the same, so no signal is due, but the new preference must be remembered
        // for the next step.
        appearance.setPortalPreference(ColorScheme::light);
        QCOMPARE(changed.size(), 1);

        // Back on "system", the remembered light preference takes over from the forced light
        // scheme. The source changes but the result does not, so the count stays at 1 until the
        // portal turns dark.
        settings.setAppearance(Appearance::system);
        QVERIFY(!theme.isDark());
        QCOMPARE(changed.size(), 1);
        appearance.setPortalPreference(ColorScheme::dark);
        QVERIFY(theme.isDark());
        QCOMPARE(changed.size(), 2);
    }

    void paletteChangesAreFollowed()
    {
        SystemAppearance appearance;
        appearance.watchDesktop(QDBusConnection(QStringLiteral("no bus")));
        QSignalSpy changed(&appearance, &SystemAppearance::changed);
        QCOMPARE(appearance.scheme(), ColorScheme::light);

        // The count is checked right after the call without running an event loop, so the new
        // palette has to be noticed while setPalette is still at work.
        QGuiApplication::setPalette(paletteWithWindow(QColor(0x10, 0x10, 0x10)));
        QCOMPARE(appearance.paletteScheme(), ColorScheme::dark);
        QCOMPARE(appearance.scheme(), ColorScheme::dark);
        QCOMPARE(changed.size(), 1);

        // A portal preference outranks the palette; a forced scheme outranks both.
        appearance.setPortalPreference(ColorScheme::light);
        QCOMPARE(appearance.scheme(), ColorScheme::light);
        appearance.setForcedScheme(ColorScheme::dark);
        QCOMPARE(appearance.scheme(), ColorScheme::dark);
        // Three effective changes so far: the palette to dark, the portal to light and the forced
        // scheme to dark.
        QCOMPARE(changed.size(), 3);
        // The palette turns light again, but the forced scheme hides it, so the effective scheme
        // stays dark and the count must not move.
        QGuiApplication::setPalette(m_original);
        QCOMPARE(changed.size(), 3);
        // desktopScheme leaves the forced scheme out and reports what the desktop alone asks for,
        // here light, while scheme() is still dark.
        QCOMPARE(appearance.desktopScheme(), ColorScheme::light);
    }

    void portalValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected"); // 0 none, 1 dark, 2 light
        QTest::newRow("prefer dark") << QVariant(1u) << 1;
        QTest::newRow("prefer light") << QVariant(2u) << 2;
        QTest::newRow("no preference") << QVariant(0u) << 0;
        // Numbers outside the known preferences are treated as no preference, so an unexpected
        // reply leaves the decision to the palette.
        QTest::newRow("unknown number") << QVariant(7u) << 0;
        // A D-Bus reply can carry its value inside a variant, or in a variant within another, so
        // the number has to be found through both depths.
        QTest::newRow("wrapped once") << QVariant::fromValue(QDBusVariant(1u)) << 1;
        QTest::newRow("wrapped twice")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(2u)))) << 2;
        QTest::newRow("text") << QVariant(QStringLiteral("dark")) << 0;
        QTest::newRow("nothing") << QVariant() << 0;
    }

    void portalValues()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        const auto scheme = SystemAppearance::fromPortalValue(value);
        // The optional scheme is folded into the numbers used by the table, 0 for none, 1 for dark
        // and 2 for light, so that one comparison covers all three outcomes.
        const int got = !scheme ? 0 : (*scheme == ColorScheme::dark ? 1 : 2);
        QCOMPARE(got, expected);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below, after the class is complete.
VELTO_TEST_MAIN(tst_Theme)
#include "tst_Theme.moc"

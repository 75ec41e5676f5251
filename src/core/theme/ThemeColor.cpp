/*
 * Maps each palette entry to its light and dark values and to its name, and unpacks 24-bit numbers
 * into colours. The list of entries and the two switches are kept by hand, so a new entry has to
 * be added to all three.
 */
#include "core/theme/ThemeColor.h"

namespace velto {

QColor colorFromRgb(std::uint32_t rgb)
{
    // 0x2D6A36 gives red 45, green 106 and blue 54.
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

const std::array<ThemeColor, 9>& allThemeColors()
{
    // Theme::named() searches this list, so an entry left out could not be found by name.
    static const std::array<ThemeColor, 9> colors{
        ThemeColor::cream,    ThemeColor::paper, ThemeColor::navy, ThemeColor::navySoft, ThemeColor::gold,
        ThemeColor::goldDark, ThemeColor::red,   ThemeColor::line, ThemeColor::green};
    return colors;
}

ColorPair colorPair(ThemeColor color)
{
    switch (color) {
    case ThemeColor::cream:
        // The light value comes first, then the dark one, as ColorPair declares them.
        return {0xF7F3E9, 0x14161C};
    case ThemeColor::paper:
        return {0xFFFFFF, 0x1E222B};
    case ThemeColor::navy:
        return {0x282F39, 0xECE9E0};
    case ThemeColor::navySoft:
        return {0x535B73, 0xA1A8BA};
    case ThemeColor::gold:
        return {0xAA8841, 0xC7A45C};
    case ThemeColor::goldDark:
        return {0x886B33, 0xD4B36E};
    case ThemeColor::red:
        return {0xDC171B, 0xF25457};
    case ThemeColor::line:
        return {0xE2DBC8, 0x2E3340};
    case ThemeColor::green:
        return {0x2D6A36, 0x6FBF7A};
    }
    // Reached only by a value outside the enumeration; the default pair is black in both schemes.
    return {};
}

QString name(ThemeColor color)
{
    switch (color) {
    case ThemeColor::cream:
        return QStringLiteral("cream");
    case ThemeColor::paper:
        return QStringLiteral("paper");
    case ThemeColor::navy:
        return QStringLiteral("navy");
    case ThemeColor::navySoft:
        return QStringLiteral("navySoft");
    case ThemeColor::gold:
        return QStringLiteral("gold");
    case ThemeColor::goldDark:
        return QStringLiteral("goldDark");
    case ThemeColor::red:
        return QStringLiteral("red");
    case ThemeColor::line:
        return QStringLiteral("line");
    case ThemeColor::green:
        return QStringLiteral("green");
    }
    return {};
}

} // namespace velto

#pragma once

#include "platform/ColorScheme.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

namespace velto {

/// A colour as 0xRRGGBB: bits 16 to 23 red, 8 to 15 green, 0 to 7 blue; bits 24 to 31 play no part.
/// Made into a QColor with each byte divided by 255, in sRGB, fully opaque.
QColor colorFromRgb(std::uint32_t rgb);

/// A colour with a value for the light and one for the dark scheme, picked each time it is
/// resolved. List, category and background colours are one value for both (same()).
struct ColorPair {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;

    static constexpr ColorPair same(std::uint32_t rgb) { return ColorPair{rgb, rgb}; }

    /// The dark value for the dark scheme, the light value otherwise.
    QColor resolve(ColorScheme scheme) const
    {
        return colorFromRgb(scheme == ColorScheme::dark ? dark : light);
    }

    friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

/// The nine colours of the palette, in their order. Screens name colours only through these;
/// rows and pieces carry one as their colour role and the Theme resolves it.
enum class ThemeColor {
    cream,    // page and sheet background
    paper,    // cards, chips, bars, the undo toast
    navy,     // main text and icons; the Tasks tint
    navySoft, // secondary text and icons, meta pieces, section titles; the All tint
    gold,     // the accent: Today tint, the ring of a check circle, fallback list colour
    goldDark, // emphasised text: due dates, assigned to you, the sort bar
    red,      // the strong accent: overdue, urgent, problems, delete; the Important tint
    line,     // quiet one-point borders
    green,    // done: filled check circles, completed by, the Completed tint
};

/// Every palette colour, in declaration order.
const std::array<ThemeColor, 9>& allThemeColors();
/// The light and dark values of a palette colour.
ColorPair colorPair(ThemeColor color);
/// The colour's name as QML and the palette call it ("cream", "navySoft", ...).
QString name(ThemeColor color);

} // namespace velto

/*
 * Converts between stored hex text and colour values. Reading goes through one strict parser,
 * which the QColor form builds on; writing gives a form that the parser reads back to the same 24
 * bits.
 */
#include "core/theme/HexColor.h"

#include "core/model/TextTrim.h"
#include "core/theme/ThemeColor.h"

namespace velto::HexColor {

std::optional<std::uint32_t> rgb(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString digits = trimmedSpacesAndTabs(*text);
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // Six digits of four bits fill 24 bits, so the shifts below cannot overflow.
    if (digits.size() != 6)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        std::uint32_t nibble = 0;
        if (u >= u'0' && u <= u'9')
            nibble = u - u'0';
        else if (u >= u'a' && u <= u'f')
            nibble = 10 + (u - u'a');
        else if (u >= u'A' && u <= u'F')
            nibble = 10 + (u - u'A');
        else
            return std::nullopt;
        // For "1F8A8A" the value grows 0x1, 0x1F, 0x1F8 and so on.
        value = (value << 4) | nibble;
    }
    return value;
}

std::optional<QColor> color(const std::optional<QString>& text)
{
    if (const auto value = rgb(text))
        return colorFromRgb(*value);
    return std::nullopt;
}

QString text(std::uint32_t rgb)
{
    // The mask keeps the text to six digits; smaller values are padded, so 0x8A gives "#00008A".
    return u'#' + QStringLiteral("%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace velto::HexColor

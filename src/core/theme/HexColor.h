#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace velto {

/// Reads a list or category colour stored as six hex digits.
///
/// Spaces and tabs around the text are ignored (line breaks are not), then one leading "#" is
/// dropped; what is left must be exactly six hex digits, letters in either case. Anything else —
/// no text, three or eight digits, two "#", a sign or any other character — gives nothing.
namespace HexColor {

/// The colour as 0xRRGGBB.
std::optional<std::uint32_t> rgb(const std::optional<QString>& text);
/// The colour in sRGB, fully opaque (each byte divided by 255).
std::optional<QColor> color(const std::optional<QString>& text);
/// The stored form of a colour: "#" and six upper-case hex digits ("#1F8A8A").
QString text(std::uint32_t rgb);

} // namespace HexColor

} // namespace velto

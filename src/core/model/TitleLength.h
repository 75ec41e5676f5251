#pragma once

#include <QString>

namespace velto {

/// The longest title a to-do may be given from this application: the bus, the command line, the
/// quick add and the inspector. Counted in characters (Unicode code points) once trimmed of white
/// space and line breaks. Far beyond any title a person writes; a longer one is a mistake or an
/// attack. A longer title that comes from the service is kept as it is and shown bounded
/// (DisplayText).
namespace TitleLength {

inline constexpr qsizetype maxLength = 10'000;

/// The characters (code points) of `text` once trimmed, counted up to a little beyond
/// maxLength: a longer text answers some number above it without being walked to its end.
qsizetype characters(const QString& text);

/// Whether the trimmed `text` has at most maxLength characters. A longer one is refused before
/// anything is sent.
bool fits(const QString& text);

/// The sentence of that refusal: "A to-do's title can have at most 10,000 characters."
QString tooLongText();

} // namespace TitleLength

} // namespace velto

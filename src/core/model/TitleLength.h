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

/// The longest name a list may be given in the list editor, counted as a title is. A name is
/// shown whole in the sidebar, on the list's page and in every menu that offers the list; a
/// thousand characters is far beyond any a person writes. A longer name that comes from the
/// service is kept as it is, shown bounded (DisplayText) and not edited here.
namespace ListNameLength {

inline constexpr qsizetype maxLength = 1'000;

/// Whether the trimmed `text` has at most maxLength characters.
bool fits(const QString& text);

/// The sentence of that refusal: "A list's name can have at most 1,000 characters."
QString tooLongText();

} // namespace ListNameLength

} // namespace velto

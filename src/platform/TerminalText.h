#pragma once

#include <QString>
#include <QStringView>

namespace velto {

/// Text on its way to a terminal: standard output, standard error and the log. Titles, list names
/// and the service's messages come from the service and from other people's mail; printed raw, an
/// escape sequence in one of them would act on the terminal (set its title, write the clipboard,
/// clear the screen).
namespace TerminalText {

/// What stands in for a control character: U+FFFD REPLACEMENT CHARACTER, visible everywhere.
inline constexpr char16_t standIn = u'\uFFFD';

/// `text` with every control character replaced by standIn: all of C0 (U+0000 to U+001F, tab and
/// line breaks included, so a text cannot forge a line or a field of its own), DEL (U+007F), all
/// of C1 (U+0080 to U+009F, which some terminals read as ESC and CSI), and the bidirectional
/// embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069): one of them opened
/// in a title holds past the tab the caller adds, to the end of the line, and can show the next
/// fields reversed or reordered. The marks (LRM U+200E, RLM U+200F, ALM U+061C) are kept: they
/// open nothing, only settle the direction of the characters beside them within the text, and
/// right-to-left titles need them to show numbers and punctuation in their place. Everything
/// else, emoji and other scripts included, is kept as it is. The separators a caller puts
/// between printed texts are its own and are added after.
QString printable(QStringView text);

/// Passes every message of the log (qDebug() to qFatal(), every category) through printable()
/// before the handler that was installed before it writes it out. Installed once, first thing in
/// main().
void installPrintableLog();

} // namespace TerminalText

} // namespace velto

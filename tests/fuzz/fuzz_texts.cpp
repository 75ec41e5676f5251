// Texts from outside on their way to a terminal and to a notification server: any input gives a
// printable text with no control character left and the same length, a notice's text and the text
// a view is given are the text itself or a prefix of it ended by an ellipsis, within the bound's
// units and never ending in half a surrogate pair, and a body for a markup server carries no tag of
// its own.
#include "platform/DisplayText.h"
#include "platform/NotificationText.h"
#include "platform/TerminalText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velto;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString shown = TerminalText::printable(text);
    if (shown.size() != text.size())
        std::abort();
    for (const QChar c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            std::abort();
    }

    // A text within the bound goes out unchanged; a longer one as a prefix of it ended by "…".
    for (const qsizetype bound : {qsizetype(1), qsizetype(5), NotificationText::maxSummaryLength}) {
        const QString cut = NotificationText::bounded(text, bound);
        if (text.size() <= bound && cut != text)
            std::abort();
        if (cut != text && (!cut.endsWith(QChar(0x2026)) || !text.startsWith(cut.chopped(1))))
            std::abort();
    }
    // What a view is given: the text when it fits, else a start of it within the units that ends
    // in "…", never in the first half of a pair. The start is looked at alone: the same start with
    // more after it is cut at the same place.
    for (const qsizetype bound : {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(64)}) {
        const QString shown = DisplayText::bounded(text, bound);
        if (DisplayText::exceeds(text, bound) != (shown != text))
            std::abort();
        if (shown == text)
            continue;
        const QString start = shown.chopped(1);
        if (!shown.endsWith(QChar(0x2026)) || !text.startsWith(start) ||
            start.size() > DisplayText::maxUnits(bound))
            std::abort();
        if (!start.isEmpty() && start.back().isHighSurrogate())
            std::abort();
        const QString longer = text.left(DisplayText::maxUnits(bound) + 1) + QStringLiteral("tail");
        if (DisplayText::bounded(longer, bound) != shown)
            std::abort();
    }
    const QString body = NotificationText::body(text, {QStringLiteral("body-markup")});
    if (body.contains(QLatin1Char('<')))
        std::abort();
    return 0;
}

// Texts from outside on their way to a terminal and to a notification server: any input gives a
// printable text with no control character left and the same length, a notice's text is itself or
// a prefix of it ended by an ellipsis, and a body for a markup server carries no tag of its own.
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
    const QString body = NotificationText::body(text, {QStringLiteral("body-markup")});
    if (body.contains(QLatin1Char('<')))
        std::abort();
    return 0;
}

#include "platform/TerminalText.h"

#include <QtGlobal>

#include <atomic>

namespace velto {

namespace {

bool isControl(char16_t c)
{
    // C0, DEL and C1; then the bidirectional embeddings, overrides and isolates (LRE, RLE, PDF,
    // LRO, RLO; LRI, RLI, FSI, PDI), which hold until the end of the line whatever follows.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::atomic<QtMessageHandler> previousHandler{nullptr};

void printableHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QtMessageHandler previous = previousHandler.load();
    if (!previous)
        return;
    previous(type, context, TerminalText::printable(message));
}

} // namespace

QString TerminalText::printable(QStringView text)
{
    // Most texts hold no control character: they are copied once, untouched.
    qsizetype first = 0;
    while (first < text.size() && !isControl(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text.toString();
    QString out = text.toString();
    for (qsizetype i = first; i < out.size(); ++i) {
        if (isControl(out[i].unicode()))
            out[i] = QChar(standIn);
    }
    return out;
}

void TerminalText::installPrintableLog()
{
    // Once: a second installation would make the handler its own predecessor.
    static const bool installed = [] {
        previousHandler.store(qInstallMessageHandler(&printableHandler));
        return true;
    }();
    (void)installed;
}

} // namespace velto

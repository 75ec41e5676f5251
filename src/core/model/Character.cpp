#include "core/model/Character.h"

#include <QList>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <memory>

namespace velto::Character {

namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// Opening a character break iterator loads its rules; keep one per thread and reuse it.
UBreakIterator* characterBreaks() {
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        return std::unique_ptr<UBreakIterator, BreakIteratorCloser>(U_SUCCESS(status) ? it : nullptr);
    }();
    return iterator.get();
}

} // namespace

QString first(const QString& text) {
    if (text.isEmpty())
        return QString();
    UBreakIterator* it = characterBreaks();
    if (it) {
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(it, reinterpret_cast<const UChar*>(text.constData()), int32_t(text.size()), &status);
        if (U_SUCCESS(status)) {
            ubrk_first(it);
            const int32_t end = ubrk_next(it);
            // Detach from the text before it goes away.
            UErrorCode resetStatus = U_ZERO_ERROR;
            ubrk_setText(it, nullptr, 0, &resetStatus);
            if (end > 0)
                return text.left(end);
        }
    }
    // Without ICU's rules, fall back to one scalar value.
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
}

bool isEmojiIcon(const QString& character) {
    const auto scalars = character.toUcs4();
    if (scalars.isEmpty())
        return false;
    const auto scalar = UChar32(scalars.first());
    if (u_hasBinaryProperty(scalar, UCHAR_EMOJI_PRESENTATION))
        return true;
    return u_hasBinaryProperty(scalar, UCHAR_EMOJI) && scalars.size() > 1;
}

} // namespace velto::Character

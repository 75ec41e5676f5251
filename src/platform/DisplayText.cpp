#include "platform/DisplayText.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <memory>

namespace velto {

namespace {

/// Where the text is cut: the end of its last whole character that fits, or -1 when the whole
/// text fits.
qsizetype cutAt(const QString& text, qsizetype maxLength)
{
    // A character is at least one unit: a text no longer than the bound in units fits.
    if (text.size() <= maxLength)
        return -1;
    const qsizetype units = DisplayText::maxUnits(maxLength);
    qsizetype cut = 0;
    qsizetype count = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Only a start of the text is handed to ICU: the iterator never looks past it.
    const qsizetype looked = std::min(text.size(), units + 1);
    // ICU's rules, not Qt 6.4's finder, which splits a flag in two.
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> clusters(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.utf16()), int32_t(looked), &status),
        &ubrk_close);
    if (U_SUCCESS(status) && clusters) {
        for (int32_t end = ubrk_next(clusters.get()); end != UBRK_DONE; end = ubrk_next(clusters.get())) {
            if (end > units)
                break;
            ++count;
            if (count > maxLength)
                break;
            if (count <= maxLength - 1)
                cut = end;
            if (end == text.size())
                return -1;
        }
    } else {
        // Without ICU, at least never cut a surrogate pair.
        for (qsizetype i = 0; i < looked; ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            if (i + 1 > units)
                break;
            ++count;
            if (count > maxLength)
                break;
            if (count <= maxLength - 1)
                cut = i + 1;
            if (i + 1 == text.size())
                return -1;
        }
    }
    if (cut == 0 && maxLength > 1) {
        // One character longer than the units: cut it between two code points.
        cut = std::min(units, text.size());
        if (cut > 0 && cut < text.size() && text.at(cut - 1).isHighSurrogate() &&
            text.at(cut).isLowSurrogate())
            --cut;
    }
    return cut;
}

} // namespace

QString DisplayText::bounded(const QString& text, qsizetype maxLength)
{
    if (maxLength < 1)
        return QString();
    const qsizetype cut = cutAt(text, maxLength);
    return cut < 0 ? text : text.left(cut) + QChar(0x2026);
}

bool DisplayText::exceeds(const QString& text, qsizetype maxLength)
{
    return maxLength < 1 ? !text.isEmpty() : cutAt(text, maxLength) >= 0;
}

} // namespace velto

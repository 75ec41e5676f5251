#include "core/scopes/Ordering.h"

#include "core/dates/ServerDate.h"

namespace velto {

namespace {

// Moves surrogates above the rest of the basic plane, so UTF-16 units compare like code points.
char16_t codePointOrder(char16_t unit) noexcept
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return char16_t(unit + 0x2000);
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    return unit;
}

} // namespace

int compareCodePoints(QStringView a, QStringView b) noexcept
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return int(codePointOrder(x)) - int(codePointOrder(y));
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace velto

/*
 * Tests length and dot names before scanning characters, so at most 128 are looked at: 128 can
 * pass, 129 cannot.
 */
#include "core/bridge/OutsideID.h"

namespace velto {

bool isOutsideID(const QString& id)
{
    if (id.isEmpty() || id.size() > outsideIDMaxLength || id == QLatin1String(".") ||
        id == QLatin1String(".."))
        return false;
    for (const QChar c : id) {
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            return false;
    }
    return true;
}

} // namespace velto

#include "core/theme/ColorPalette.h"

namespace velto {

const QStringList& colorPalette()
{
    static const QStringList colors{
        QStringLiteral("#B28E44"), QStringLiteral("#E92A2E"), QStringLiteral("#D9662B"),
        QStringLiteral("#2D6A36"), QStringLiteral("#1F8A8A"), QStringLiteral("#3B6FB6"),
        QStringLiteral("#5A55C8"), QStringLiteral("#8E5BB5"), QStringLiteral("#C2478F"),
        QStringLiteral("#5D6680"),
    };
    return colors;
}

} // namespace velto

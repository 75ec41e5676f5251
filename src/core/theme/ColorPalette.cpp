/*
 * Holds ten preset colours and, in a second table, a translatable name for each. A name is found
 * by searching the colours and taking the entry at the same position, so the two tables must keep
 * the same length and order.
 */
#include "core/theme/ColorPalette.h"

#include <QCoreApplication>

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

QString colorPaletteName(const QString& color)
{
    // Matched to colorPalette() by index alone: a colour added there without a name here would
    // make the lookup read past this array. The macro only marks the words for translation.
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("ColorPalette", "Gold"),   QT_TRANSLATE_NOOP("ColorPalette", "Red"),
        QT_TRANSLATE_NOOP("ColorPalette", "Orange"), QT_TRANSLATE_NOOP("ColorPalette", "Green"),
        QT_TRANSLATE_NOOP("ColorPalette", "Teal"),   QT_TRANSLATE_NOOP("ColorPalette", "Blue"),
        QT_TRANSLATE_NOOP("ColorPalette", "Indigo"), QT_TRANSLATE_NOOP("ColorPalette", "Purple"),
        QT_TRANSLATE_NOOP("ColorPalette", "Pink"),   QT_TRANSLATE_NOOP("ColorPalette", "Slate"),
    };
    // "1F8A8A" becomes "#1F8A8A", the form the palette holds.
    const QString wanted = color.startsWith(u'#') ? color : u'#' + color;
    const QStringList& colors = colorPalette();
    for (qsizetype i = 0; i < colors.size(); ++i) {
        if (colors[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return QCoreApplication::translate("ColorPalette", names[i]);
    }
    return {};
}

} // namespace velto

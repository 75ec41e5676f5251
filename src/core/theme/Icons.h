#pragma once

#include <QByteArray>
#include <QColor>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velto {

/// The bundled icon set: one SVG per symbol name ("star", "star.fill", "sun.max", ...), compiled
/// into the application's resources under ":/icons/". Rows, menus and pages name their symbols;
/// the views turn a name into an image with path() or url().
///
/// Only names of the set become paths: any other text, whatever it holds, gets the fallback
/// symbol, so a name can never point outside the set.
namespace Icons {

/// The symbol shown for a name the set does not hold.
inline constexpr QLatin1String fallbackSymbol{"questionmark.square"};

/// Every symbol name of the set, sorted.
const QStringList& symbols();
/// Whether the set holds `symbol` (exact text).
bool contains(const QString& symbol);

/// The resource path of the symbol's SVG (":/icons/star.fill.svg"); the fallback's for a name
/// the set does not hold.
QString path(const QString& symbol);
/// The same as a URL for QML ("qrc:/icons/star.fill.svg").
QUrl url(const QString& symbol);

/// The SVG drawn in `color`: every "currentColor" of the icon replaced by the colour as
/// "#rrggbb", and its opacity, when below 1, set as the document's opacity.
QByteArray tinted(const QByteArray& svg, const QColor& color);

} // namespace Icons

} // namespace velto

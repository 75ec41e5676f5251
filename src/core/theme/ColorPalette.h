#pragma once

#include <QStringList>

namespace velto {

/// The colours a person can give a list or a category, as "#RRGGBB", in the order they are offered.
const QStringList& colorPalette();
/// What a screen reader calls a colour of the palette ("Gold", "Teal", ...), found by its text in
/// any case, with or without "#"; empty for a colour outside the palette.
QString colorPaletteName(const QString& color);

} // namespace velto

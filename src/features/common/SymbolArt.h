#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace velto::SymbolArt {

/// The size drawn when the caller asks for none.
inline constexpr int defaultSize = 32;

/// A symbol of the bundled set drawn opaque in `color`, scaled to fit `requested` (keeping its
/// proportions); a square of defaultSize when `requested` is empty. The "icon" image provider
/// and the items that draw symbols themselves share it, so a symbol looks the same everywhere.
QImage render(const QString& symbol, const QColor& color, const QSize& requested);

} // namespace velto::SymbolArt

#pragma once

#include <QColor>
#include <QQuickImageProvider>
#include <QString>

namespace velto {

/// Draws the bundled symbols in a colour for the views: "image://icon/<symbol>?color=rrggbb" (six
/// or eight hex digits with or without "#", or a colour name; black when missing or unreadable). Only
/// symbols of the set are drawn; any other name draws the fallback symbol.
class IconProvider : public QQuickImageProvider {
public:
    /// The provider's name in image addresses.
    static constexpr const char* providerName = "icon";
    /// The size drawn when the view asks for none.
    static constexpr int defaultSize = 32;

    IconProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    /// The symbol and colour an id names.
    static QString symbolOf(const QString& id);
    static QColor colorOf(const QString& id);
    /// The symbol drawn in `color`, scaled to fit `requested` (keeping its proportions); a square
    /// of defaultSize when `requested` is empty.
    static QImage render(const QString& symbol, const QColor& color, const QSize& requested);
};

} // namespace velto

#include "features/common/SymbolArt.h"

#include "core/theme/Icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace velto::SymbolArt {

QImage render(const QString& symbol, const QColor& color, const QSize& requested)
{
    QFile file(Icons::path(symbol));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Drawn straight from one parse: the image reader's SVG plugin parses the file twice (once
    // for its size) and is looked up among the plugins first.
    QSvgRenderer renderer(Icons::tinted(file.readAll(), color));
    if (!renderer.isValid())
        return {};
    QSize natural = renderer.defaultSize();
    if (!natural.isValid() || natural.isEmpty())
        natural = QSize(defaultSize, defaultSize);
    QSize target = requested;
    if (target.width() <= 0 && target.height() <= 0)
        target = QSize(defaultSize, defaultSize);
    else if (target.width() <= 0)
        target.setWidth(target.height());
    else if (target.height() <= 0)
        target.setHeight(target.width());
    QImage image(natural.scaled(target, Qt::KeepAspectRatio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), image.size()));
    return image;
}

} // namespace velto::SymbolArt

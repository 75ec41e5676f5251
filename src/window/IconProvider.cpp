#include "window/IconProvider.h"

#include "core/theme/Icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QRegularExpression>
#include <QUrlQuery>

namespace velto {

IconProvider::IconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QString IconProvider::symbolOf(const QString& id)
{
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    return query < 0 ? id : id.left(query);
}

QColor IconProvider::colorOf(const QString& id)
{
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    if (query < 0)
        return QColor(Qt::black);
    const QString text = id.mid(query + 1);
    for (const QString& item : text.split(QLatin1Char('&'))) {
        if (!item.startsWith(QLatin1String("color=")))
            continue;
        QString value = QUrl::fromPercentEncoding(item.mid(6).toUtf8());
        // Views may leave out the "#" (it would start a fragment in an address).
        static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
        if (hex.match(value).hasMatch())
            value.prepend(QLatin1Char('#'));
        const QColor color = QColor::fromString(value);
        return color.isValid() ? color : QColor(Qt::black);
    }
    return QColor(Qt::black);
}

QImage IconProvider::render(const QString& symbol, const QColor& color, const QSize& requested)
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

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image = render(symbolOf(id), colorOf(id), requestedSize);
    if (size)
        *size = image.size();
    return image;
}

} // namespace velto

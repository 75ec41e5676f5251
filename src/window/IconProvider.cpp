/*
 * Serves symbol images to QML from an id such as "star?color=ff0000". The part before the question
 * mark names the symbol and the query gives its colour; SymbolArt draws the image.
 */
#include "window/IconProvider.h"

#include "features/common/SymbolArt.h"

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
    // The first "color=" item decides, even if its value is invalid. A missing or invalid colour
    // gives black.
    const QString text = id.mid(query + 1);
    for (const QString& item : text.split(QLatin1Char('&'))) {
        if (!item.startsWith(QLatin1String("color=")))
            continue;
        QString value = QUrl::fromPercentEncoding(item.mid(6).toUtf8());
        // Views may leave out the "#" (it would start a fragment in an address).
        static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
        // "ff0000" becomes "#ff0000", while names such as "red" pass unchanged. With eight digits,
        // QColor reads the first two as alpha.
        if (hex.match(value).hasMatch())
            value.prepend(QLatin1Char('#'));
        const QColor color = QColor::fromString(value);
        return color.isValid() ? color : QColor(Qt::black);
    }
    return QColor(Qt::black);
}

QImage IconProvider::render(const QString& symbol, const QColor& color, const QSize& requested)
{
    return SymbolArt::render(symbol, color, requested);
}

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image = render(symbolOf(id), colorOf(id), requestedSize);
    // Qt expects the image's size here; the pointer may be null.
    if (size)
        *size = image.size();
    return image;
}

} // namespace velto

#include "features/common/TaskMetaItem.h"

#include "core/theme/Theme.h"
#include "features/common/SymbolArt.h"

#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QTextLine>

#include <cmath>

namespace velto {

namespace {

QString textOf(const QVariantMap& piece, const char* key)
{
    return piece.value(QLatin1String(key)).toString();
}

/// A symbol in a tint at a size in device pixels, drawn once per process: the rows of a page
/// repeat the same few symbols in the same few tints. Painting runs on each window's render
/// thread, so two windows drawing at once share this under a lock.
QImage symbolImage(const QString& symbol, const QColor& color, int pixels)
{
    static QMutex lock;
    static QHash<QString, QImage> drawn;
    const QMutexLocker locked(&lock);
    const QString key = symbol + QLatin1Char('|') + color.name(QColor::HexRgb) + QLatin1Char('|')
                      + QString::number(pixels);
    auto found = drawn.constFind(key);
    if (found != drawn.constEnd())
        return *found;
    // A bound no real palette reaches; it keeps a stream of unusual tints from growing it forever.
    if (drawn.size() > 1024)
        drawn.clear();
    // Drawn opaque: the tint's own opacity is applied when the symbol is painted.
    QColor opaque = color;
    opaque.setAlphaF(1);
    const QImage image = SymbolArt::render(symbol, opaque, QSize(pixels, pixels));
    drawn.insert(key, image);
    return image;
}

/// Announces a change of the application's font to every meta line (the application tells only
/// itself, by the signal Qt keeps for it).
class FontWatch : public QObject {
    Q_OBJECT
public:
    static FontWatch& shared()
    {
        static auto* watch = new FontWatch;
        return *watch;
    }
Q_SIGNALS:
    void changed();

private:
    FontWatch()
    {
        // By name: the signal's declaration is marked for removal, its emission is not.
        connect(qGuiApp, SIGNAL(fontChanged(QFont)), this, SIGNAL(changed()));
    }
};

QFont lineFont()
{
    QFont font;
    font.setPixelSize(TaskMetaItem::fontPixelSize);
    return font;
}

} // namespace

qreal TaskMetaItem::Piece::width() const
{
    return text.isEmpty() ? symbolSize : symbolSize + symbolTextSpacing + textWidth;
}

qreal TaskMetaItem::Piece::height() const
{
    return text.isEmpty() ? symbolSize : std::max(symbolSize, textHeight);
}

TaskMetaItem::TaskMetaItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_font(lineFont())
{
    setAntialiasing(true);
    setVisible(false);
    connect(&FontWatch::shared(), &FontWatch::changed, this, [this] {
        m_font = lineFont();
        measure();
    });
}

TaskMetaItem::~TaskMetaItem() = default;

void TaskMetaItem::setPieces(const QVariantList& pieces)
{
    if (pieces == m_pieces)
        return;
    m_pieces = pieces;
    m_shapes.clear();
    m_shapes.reserve(size_t(pieces.size()));
    for (const QVariant& value : pieces) {
        const QVariantMap piece = value.toMap();
        Piece shape;
        shape.text = textOf(piece, "text");
        shape.spoken = textOf(piece, "spoken");
        shape.symbol = textOf(piece, "icon");
        shape.colorName = textOf(piece, "color");
        m_shapes.push_back(std::move(shape));
    }
    setVisible(!m_shapes.empty());
    measure();
    Q_EMIT piecesChanged();
}

void TaskMetaItem::setTheme(Theme* theme)
{
    if (theme == m_theme)
        return;
    disconnect(m_themeChanged);
    m_theme = theme;
    if (theme)
        m_themeChanged = connect(theme, &Theme::changed, this, [this] { update(); });
    update();
    Q_EMIT themeChanged();
}

QString TaskMetaItem::spokenText() const
{
    QStringList said;
    for (const Piece& piece : m_shapes) {
        const QString text = piece.text.isEmpty() ? piece.spoken : piece.text;
        if (!text.isEmpty())
            said.append(text);
    }
    return said.join(QStringLiteral(", "));
}

// Each text is laid out as a Text item of the same font lays it out (design metrics, one line),
// so the line takes the width and height the views always gave it.
void TaskMetaItem::measure()
{
    qreal oneRow = 0;
    for (Piece& piece : m_shapes) {
        piece.layout.reset();
        piece.textWidth = 0;
        piece.textHeight = 0;
        if (!piece.text.isEmpty()) {
            auto layout = std::make_unique<QTextLayout>(piece.text, m_font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            option.setUseDesignMetrics(true);
            layout->setTextOption(option);
            layout->setCacheEnabled(true);
            layout->beginLayout();
            QTextLine line = layout->createLine();
            line.setPosition(QPointF(0, 0));
            layout->endLayout();
            piece.textWidth = line.naturalTextWidth();
            piece.textHeight = std::ceil(line.height());
            piece.layout = std::move(layout);
        }
        oneRow += piece.width();
    }
    if (m_shapes.size() > 1)
        oneRow += qreal(m_shapes.size() - 1) * pieceSpacing;
    m_oneRowWidth = oneRow;
    setImplicitWidth(oneRow);
    arrange();
}

void TaskMetaItem::arrange()
{
    const bool fits = fitsInOneRow();
    qreal height = 0;
    for (const Piece& piece : m_shapes)
        height = fits ? std::max(height, piece.height()) : height + piece.height();
    if (!fits && m_shapes.size() > 1)
        height += qreal(m_shapes.size() - 1) * lineSpacing;
    setImplicitHeight(height);
    if (fits != m_fits) {
        m_fits = fits;
        Q_EMIT fitsInOneRowChanged();
    }
    update();
}

QList<QRectF> TaskMetaItem::pieceRects() const
{
    QList<QRectF> rects;
    const bool fits = fitsInOneRow();
    qreal rowHeight = 0;
    if (fits) {
        for (const Piece& piece : m_shapes)
            rowHeight = std::max(rowHeight, piece.height());
    }
    QPointF at(0, 0);
    for (const Piece& piece : m_shapes) {
        if (fits) {
            rects.append(QRectF(QPointF(at.x(), (rowHeight - piece.height()) / 2), QSizeF(piece.width(), piece.height())));
            at.rx() += piece.width() + pieceSpacing;
        } else {
            rects.append(QRectF(at, QSizeF(piece.width(), piece.height())));
            at.ry() += piece.height() + lineSpacing;
        }
    }
    return rects;
}

void TaskMetaItem::paint(QPainter* painter)
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int pixels = int(std::ceil(symbolSize * ratio));
    const QList<QRectF> rects = pieceRects();
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        const Piece& piece = m_shapes[i];
        const QRectF box = rects.at(qsizetype(i));
        QColor tint = m_theme ? m_theme->named(piece.colorName) : QColor();
        if (!tint.isValid())
            tint = QColor(Qt::black);

        if (!piece.symbol.isEmpty()) {
            const QImage image = symbolImage(piece.symbol, tint, pixels);
            if (!image.isNull()) {
                // Fitted into the symbol's square, keeping its proportions, centred.
                const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(symbolSize, symbolSize), Qt::KeepAspectRatio);
                const QPointF corner(box.x() + (symbolSize - fitted.width()) / 2,
                                     box.y() + (box.height() - symbolSize) / 2 + (symbolSize - fitted.height()) / 2);
                painter->setOpacity(tint.alphaF());
                painter->setRenderHint(QPainter::SmoothPixmapTransform);
                painter->drawImage(QRectF(corner, fitted), image);
                painter->setOpacity(1);
            }
        }
        if (piece.layout) {
            painter->setPen(tint);
            const QPointF origin(box.x() + symbolSize + symbolTextSpacing, box.y() + (box.height() - piece.textHeight) / 2);
            piece.layout->draw(painter, origin);
        }
    }
}

void TaskMetaItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        arrange();
}

} // namespace velto

#include "TaskMetaItem.moc"

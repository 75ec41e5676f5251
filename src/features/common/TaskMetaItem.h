#pragma once

#include "core/theme/Theme.h"

#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <memory>
#include <vector>

namespace velto {

/// The meta line under a to-do's title drawn as one item: each piece an 11 px symbol in its tint,
/// 3 px, then its text (11 px, plain, never shortened) in the same tint. The pieces stand side
/// by side, 10 px apart, when they all fit the width, else one per line, 3 px apart. A row built
/// from items per piece (a row, an image and a text each) cost more than the rest of the row.
class TaskMetaItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// Maps with "id", "text", "icon", "color" (a palette colour's name) and "spoken".
    Q_PROPERTY(QVariantList pieces READ pieces WRITE setPieces NOTIFY piecesChanged)
    /// The palette the tints are read from; the line is drawn again when it changes.
    Q_PROPERTY(velto::Theme* theme READ theme WRITE setTheme NOTIFY themeChanged)
    /// Whether the pieces side by side fit the item's width.
    Q_PROPERTY(bool fitsInOneRow READ fitsInOneRow NOTIFY fitsInOneRowChanged)
    /// What a screen reader says for the line: each piece's text (or its spoken label when it
    /// shows none), in order.
    Q_PROPERTY(QString spokenText READ spokenText NOTIFY piecesChanged)

public:
    static constexpr qreal symbolSize = 11;
    static constexpr int fontPixelSize = 11;
    static constexpr qreal symbolTextSpacing = 3;
    static constexpr qreal pieceSpacing = 10;
    static constexpr qreal lineSpacing = 3;

    explicit TaskMetaItem(QQuickItem* parent = nullptr);
    ~TaskMetaItem() override;

    QVariantList pieces() const { return m_pieces; }
    void setPieces(const QVariantList& pieces);
    Theme* theme() const { return m_theme; }
    void setTheme(Theme* theme);
    bool fitsInOneRow() const { return m_oneRowWidth <= width(); }
    QString spokenText() const;

    /// Where each piece stands, in the item's coordinates (for tests).
    Q_INVOKABLE QList<QRectF> pieceRects() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void piecesChanged();
    void themeChanged();
    void fitsInOneRowChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct Piece {
        QString text;
        QString spoken;
        QString symbol;
        QString colorName;
        std::unique_ptr<QTextLayout> layout;
        qreal textWidth = 0;
        qreal textHeight = 0;
        qreal width() const;
        qreal height() const;
    };

    void measure();
    void arrange();

    QVariantList m_pieces;
    std::vector<Piece> m_shapes;
    QPointer<Theme> m_theme;
    QMetaObject::Connection m_themeChanged;
    QFont m_font;
    qreal m_oneRowWidth = 0;
    bool m_fits = true;
};

} // namespace velto

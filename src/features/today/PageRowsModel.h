#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace velto {

/// One row of a page that lists cards: a key that identifies it while the page lives (the same
/// to-do keeps the same key), its kind (which delegate draws it) and the values that delegate
/// shows.
struct PageRow {
    QString key;
    QString kind;
    QVariantMap values;

    friend bool operator==(const PageRow&, const PageRow&) = default;
};

/// The rows of a card page (Today, Upcoming) as a list model for one QML ListView, whose
/// delegate chooses by `rowKind`.
///
/// The page's view model composes the whole row list anew on every change of the store;
/// setRows() turns the step from the old list to the new one into removals, moves, insertions
/// and changes of single rows, matched by key, so rows that stay keep their delegates (and the
/// list its scroll position) and rows that come or go can animate.
class PageRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, KindRole, ValuesRole };

    explicit PageRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const std::vector<PageRow>& rows() const { return m_rows; }

    /// Makes the model hold `rows`. Keys must be unique; a later row with a key already used is
    /// dropped.
    void setRows(std::vector<PageRow> rows);

    /// The row at `index` as {key, kind, values}; empty outside the rows.
    Q_INVOKABLE QVariantMap get(int index) const;
    /// The index of the row with `key`; -1 when none has it.
    Q_INVOKABLE int indexOf(const QString& key) const;

Q_SIGNALS:
    void countChanged();

private:
    std::vector<PageRow> m_rows;
};

} // namespace velto

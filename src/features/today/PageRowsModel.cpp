/*
 * Keeps a flat list of keyed rows for a view and changes it step by step instead of resetting it.
 * setRows() drops repeated keys, removes rows whose key is gone, then walks the new order to move,
 * insert or update the rest. Each removal, move or insertion in m_rows sits between its begin and
 * end call, which Qt needs to keep persistent indexes and delegates in step.
 */
#include "features/today/PageRowsModel.h"

#include <QSet>

#include <algorithm>

namespace velto {

PageRowsModel::PageRowsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int PageRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PageRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PageRow& row = m_rows[size_t(index.row())];
    switch (role) {
    case KeyRole:
        return row.key;
    case KindRole:
        return row.kind;
    case ValuesRole:
        return row.values;
    default:
        return {};
    }
}

QHash<int, QByteArray> PageRowsModel::roleNames() const
{
    return {{KeyRole, "rowKey"}, {KindRole, "rowKind"}, {ValuesRole, "rowValues"}};
}

void PageRowsModel::setRows(std::vector<PageRow> incoming)
{
    // Keys identify rows: keep the first row of each key.
    std::vector<PageRow> rows;
    rows.reserve(incoming.size());
    QSet<QString> keys;
    for (PageRow& row : incoming) {
        if (keys.contains(row.key))
            continue;
        // The key is recorded before the row is moved from, since the move may leave it empty.
        keys.insert(row.key);
        rows.push_back(std::move(row));
    }
    const int before = count();

    // 1. Rows that go, in runs from the end so the indexes ahead stay valid.
    for (int i = int(m_rows.size()) - 1; i >= 0;) {
        if (keys.contains(m_rows[size_t(i)].key)) {
            --i;
            continue;
        }
        // With A B C D becoming A D, i stops at 2 and first walks back to 1, so B and C go in one
        // removal of 1 to 2 and the scan resumes at 0.
        int first = i;
        while (first > 0 && !keys.contains(m_rows[size_t(first - 1)].key))
            --first;
        beginRemoveRows({}, first, i);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }

    // 2. Every row that stays is among the new ones: walk the new order, moving up the rows that
    //    come later in the old order and inserting the new ones.
    for (size_t i = 0; i < rows.size(); ++i) {
        const PageRow& wanted = rows[i];
        if (i < m_rows.size() && m_rows[i].key == wanted.key) {
            // In place already.
        } else {
            // Rows before i are final, so the search starts at i; a match lies after i and moves
            // only go upward. A C becoming C A E finds C at 1, moves it to 0, finds A in place and
            // inserts E at 2.
            const auto found = std::find_if(m_rows.begin() + qsizetype(i), m_rows.end(),
                                            [&](const PageRow& r) { return r.key == wanted.key; });
            if (found != m_rows.end()) {
                const int from = int(found - m_rows.begin());
                // Qt takes the destination as an index from before the move, which for an upward
                // move is just i.
                beginMoveRows({}, from, from, {}, int(i));
                PageRow moved = std::move(*found);
                m_rows.erase(found);
                m_rows.insert(m_rows.begin() + qsizetype(i), std::move(moved));
                endMoveRows();
            } else {
                beginInsertRows({}, int(i), int(i));
                m_rows.insert(m_rows.begin() + qsizetype(i), wanted);
                endInsertRows();
                continue;
            }
        }
        if (m_rows[i] != wanted) {
            m_rows[i] = wanted;
            const QModelIndex at = index(int(i));
            // KeyRole is left out because rows are matched by key, so it cannot have changed here.
            Q_EMIT dataChanged(at, at, {KindRole, ValuesRole});
        }
    }

    if (count() != before)
        Q_EMIT countChanged();
}

QVariantMap PageRowsModel::get(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const PageRow& row = m_rows[size_t(index)];
    return {{QStringLiteral("key"), row.key},
            {QStringLiteral("kind"), row.kind},
            {QStringLiteral("values"), row.values}};
}

int PageRowsModel::indexOf(const QString& key) const
{
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const PageRow& r) { return r.key == key; });
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

} // namespace velto

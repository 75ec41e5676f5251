#include "features/common/PageRowsModel.h"

#include "core/async/Worker.h"

#include <algorithm>

namespace velto {

PageRowsModel::PageRowsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int PageRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows->size());
}

const PageRow* PageRowsModel::rowAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return &(*m_rows)[size_t(index)];
}

QVariant PageRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PageRow& row = (*m_rows)[size_t(index.row())];
    switch (role) {
    case KeyRole:
        return row.key;
    case KindRole:
        return row.kind;
    case ValuesRole:
        return values(row);
    default:
        return {};
    }
}

QVariantMap PageRowsModel::values(const PageRow& row) const
{
    if (!row.values.isEmpty() || !m_describer)
        return row.values;
    return m_describer(row);
}

QHash<int, QByteArray> PageRowsModel::roleNames() const
{
    return {{KeyRole, "rowKey"}, {KindRole, "rowKind"}, {ValuesRole, "rowValues"}};
}

std::vector<PageRow>& PageRowsModel::changing()
{
    if (m_rows.use_count() > 1)
        m_rows = std::make_shared<std::vector<PageRow>>(*m_rows);
    return *m_rows;
}

void PageRowsModel::hold(std::vector<PageRow>&& rows)
{
    m_rows = std::make_shared<std::vector<PageRow>>(std::move(rows));
}

PageRowsModel::Comparison PageRowsModel::compare(const std::vector<PageRow>& held, std::size_t offset,
                                                 std::span<const PageRow> incoming)
{
    Comparison c;
    c.offset = offset;
    c.count = incoming.size();
    if (offset > held.size() || held.size() - offset < incoming.size())
        return c;
    c.differs.resize(incoming.size());
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        const PageRow& was = held[offset + i];
        if (was.key != incoming[i].key)
            return c;
        c.differs[i] = !(was == incoming[i]);
    }
    c.sameKeys = true;
    return c;
}

void PageRowsModel::setRows(std::vector<PageRow> rows, const Comparison& compared)
{
    const std::size_t size = m_rows->size();
    const std::size_t first = compared.offset;
    const std::size_t end = first + compared.count;
    const bool holds = compared.sameKeys && compared.generation == m_generation && rows.size() == size &&
                       end <= size && compared.differs.size() == compared.count &&
                       [&] {
                           for (std::size_t i = 0; i < size; ++i) {
                               if ((i < first || i >= end) && rows[i].key != (*m_rows)[i].key)
                                   return false;
                           }
                           return true;
                       }();
    if (!holds) {
        setRows(std::move(rows));
        return;
    }
    ++m_generation;
    std::vector<PageRow>& held = changing();
    // The rows compared aside: each takes its new row (one equal by value keeps the newer to-do
    // pointer, as setRows() does), the ones that differ announced by runs. The keys stay, and so
    // does the key index.
    for (std::size_t i = first; i < end;) {
        if (!compared.differs[i - first]) {
            std::swap(held[i], rows[i]);
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last < end && compared.differs[last - first]) {
            std::swap(held[last], rows[last]);
            ++last;
        }
        Q_EMIT dataChanged(index(int(i)), index(int(last) - 1));
        i = last;
    }
    // The few rows around them, compared here.
    for (std::size_t i = 0; i < size; ++i) {
        if (i >= first && i < end)
            continue;
        if (held[i] == rows[i]) {
            if (held[i].task != rows[i].task)
                std::swap(held[i].task, rows[i].task);
            continue;
        }
        std::swap(held[i], rows[i]);
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
    // What the rows held before: on a page of tens of thousands, freeing them here took longer
    // than the rest.
    freeAside(std::move(rows));
}

void PageRowsModel::setRows(std::vector<PageRow> incoming)
{
    ++m_generation;
    // Most compositions bring the rows held, a few changed or one moved: those are settled row by
    // row before any key is hashed.
    if (applyInPlace(incoming))
        return;

    // Keys identify rows: keep the first row of each key, in place. The index made on the way is
    // the index of the rows once they are held.
    KeyIndex wanted;
    wanted.reset(incoming.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        if (kept != i)
            incoming[kept] = std::move(incoming[i]);
        if (wanted.add(incoming, int(kept), KeyIndex::hashOf(incoming[kept].key)) == int(kept))
            ++kept;
    }
    incoming.resize(kept);
    std::vector<PageRow>& rows = incoming;
    const int before = count();

    if (m_rows->empty() && !rows.empty()) {
        beginInsertRows({}, 0, int(rows.size()) - 1);
        hold(std::move(rows));
        endInsertRows();
    } else if (rows.empty() && !m_rows->empty()) {
        beginRemoveRows({}, 0, int(m_rows->size()) - 1);
        hold({});
        endRemoveRows();
    } else if (!rows.empty()) {
        applySteps(rows, wanted);
    }
    m_index = std::move(wanted);

    if (count() != before)
        Q_EMIT countChanged();
}

void PageRowsModel::applySteps(std::vector<PageRow>& rows, const KeyIndex& wanted)
{
    // Count the steps first: runs of rows that go, runs of rows that come, and rows that stay but
    // are out of place. Many steps: one reset instead. Each row held is looked up once among the
    // new ones, by the hash kept with it; a new row is one that no held row found.
    int steps = 0;
    std::vector<int> stayingAt; // the new index of each row that stays, in the old order
    stayingAt.reserve(m_rows->size());
    std::vector<bool> stays(m_rows->size(), false);
    std::vector<bool> held(rows.size(), false);
    bool inRun = false;
    for (std::size_t i = 0; i < m_rows->size(); ++i) {
        const int at = wanted.find(rows, (*m_rows)[i].key, m_index.hashAt(i));
        if (at < 0) {
            steps += inRun ? 0 : 1;
            inRun = true;
        } else {
            inRun = false;
            stayingAt.push_back(at);
            stays[i] = true;
            held[std::size_t(at)] = true;
        }
    }
    inRun = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (held[i]) {
            inRun = false;
        } else {
            steps += inRun ? 0 : 1;
            inRun = true;
        }
    }
    std::vector<int> order = stayingAt;
    if (!std::is_sorted(stayingAt.begin(), stayingAt.end())) {
        // The moves step 2 makes: walking the new order, a row is moved up unless it is the first
        // of the old order not placed yet.
        std::vector<size_t> oldPlace(stayingAt.size());
        for (size_t i = 0; i < oldPlace.size(); ++i)
            oldPlace[i] = i;
        std::sort(oldPlace.begin(), oldPlace.end(),
                  [&](size_t a, size_t b) { return stayingAt[a] < stayingAt[b]; });
        std::vector<bool> placed(oldPlace.size(), false);
        size_t next = 0;
        for (const size_t place : oldPlace) {
            while (next < placed.size() && placed[next])
                ++next;
            steps += place == next ? 0 : 1;
            placed[place] = true;
        }
        std::sort(order.begin(), order.end());
    }
    // Rows come and go and fewer than half of them stay (another page): the view is better off
    // building anew.
    const bool come = rows.size() > stayingAt.size();
    const bool go = m_rows->size() > stayingAt.size();
    const bool mostChange = come && go && stayingAt.size() * 2 < std::max(m_rows->size(), rows.size());
    if (mostChange || steps > maxSteps) {
        beginResetModel();
        hold(std::move(rows));
        endResetModel();
        return;
    }

    std::vector<PageRow>& shown = changing();
    // 1. Rows that go, in runs from the end so the indexes ahead stay valid.
    for (int i = int(shown.size()) - 1; i >= 0;) {
        if (stays[size_t(i)]) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !stays[size_t(first - 1)])
            --first;
        beginRemoveRows({}, first, i);
        shown.erase(shown.begin() + first, shown.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }

    // 2. The rows that stay, into the new order: few are out of place (else it was a reset).
    for (size_t i = 0; i < order.size(); ++i) {
        const QString& key = rows[size_t(order[i])].key;
        if (shown[i].key == key)
            continue;
        size_t from = i + 1;
        while (shown[from].key != key)
            ++from;
        beginMoveRows({}, int(from), int(from), {}, int(i));
        std::rotate(shown.begin() + qsizetype(i), shown.begin() + qsizetype(from),
                    shown.begin() + qsizetype(from) + 1);
        endMoveRows();
    }

    // 3. The rows that come, in runs.
    for (size_t i = 0; i < rows.size();) {
        if (i < shown.size() && shown[i].key == rows[i].key) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < rows.size() && !held[end])
            ++end;
        beginInsertRows({}, int(i), int(end) - 1);
        // Copies: step 4 compares every row with the one given.
        shown.insert(shown.begin() + qsizetype(i), rows.begin() + qsizetype(i),
                     rows.begin() + qsizetype(end));
        endInsertRows();
        i = end;
    }

    // 4. Changed values.
    applyChanges(rows);
}

bool PageRowsModel::applyInPlace(std::vector<PageRow>& rows)
{
    const std::size_t size = m_rows->size();
    if (size != 0 && (rows.size() == size + 1 || rows.size() + 1 == size))
        return applyOneInOrOut(rows);
    if (size == 0 || rows.size() != size)
        return false;
    std::size_t first = 0;
    while (first < size && (*m_rows)[first].key == rows[first].key)
        ++first;
    if (first < size) {
        std::size_t last = size - 1;
        while ((*m_rows)[last].key == rows[last].key)
            --last;
        // One row moved from one end of [first, last] to the other, the rows between shifted by one.
        const auto shifted = [&](std::size_t from, std::size_t to, std::ptrdiff_t by) {
            for (std::size_t i = from; i <= to; ++i) {
                if (rows[i].key != (*m_rows)[std::size_t(std::ptrdiff_t(i) + by)].key)
                    return false;
            }
            return true;
        };
        if (rows[first].key == (*m_rows)[last].key && shifted(first + 1, last, -1))
            moveRow(last, first);
        else if (rows[last].key == (*m_rows)[first].key && shifted(first, last - 1, 1))
            moveRow(first, last);
        else
            return false;
    }
    applyChanges(rows);
    return true;
}

bool PageRowsModel::applyOneInOrOut(std::vector<PageRow>& rows)
{
    const std::vector<PageRow>& held = *m_rows;
    const bool comes = rows.size() > held.size();
    const std::size_t shorter = std::min(rows.size(), held.size());
    std::size_t first = 0;
    while (first < shorter && held[first].key == rows[first].key)
        ++first;
    // The rows behind the one that came or went, compared from the end.
    for (std::size_t h = held.size(), r = rows.size(); h > first && r > first;) {
        if (held[--h].key != rows[--r].key)
            return false;
    }
    // A key held already (given twice) is refused here, for the full step to sort out.
    if (comes ? !insertRowAt(int(first), rows[first]) : !removeRowAt(int(first)))
        return false;
    applyChanges(rows);
    return true;
}

void PageRowsModel::applyChanges(std::vector<PageRow>& rows)
{
    std::vector<PageRow>& shown = changing();
    for (std::size_t i = 0; i < rows.size();) {
        PageRow& held = shown[i];
        if (held == rows[i]) {
            // The same to-do by value: keep the newer pointer, so the next comparison is by address.
            if (held.task != rows[i].task)
                held.task = std::move(rows[i].task);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < rows.size() && !(shown[end] == rows[end])) {
            shown[end] = std::move(rows[end]);
            ++end;
        }
        Q_EMIT dataChanged(index(int(i)), index(int(end) - 1));
        i = end;
    }
}

bool PageRowsModel::setRowTask(const QString& key, std::shared_ptr<const TodoTask> task)
{
    ++m_generation;
    const int found = indexOf(key);
    if (found < 0)
        return false;
    changing()[std::size_t(found)].task = std::move(task);
    return true;
}

void PageRowsModel::moveRow(std::size_t from, std::size_t to)
{
    // Qt names the place before which the row goes, counted in the rows before the move.
    beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
    const std::size_t first = std::min(from, to);
    const std::size_t last = std::max(from, to);
    const std::size_t middle = from < to ? first + 1 : last;
    std::vector<PageRow>& shown = changing();
    std::rotate(shown.begin() + qsizetype(first), shown.begin() + qsizetype(middle),
                shown.begin() + qsizetype(last) + 1);
    m_index.rotate(first, middle, last);
    endMoveRows();
}

bool PageRowsModel::placeRow(int from, int to, PageRow row)
{
    ++m_generation;
    if (from < 0 || from >= count() || to < 0 || to >= count() || (*m_rows)[std::size_t(from)].key != row.key)
        return false;
    if (from != to)
        moveRow(std::size_t(from), std::size_t(to));
    PageRow& held = changing()[std::size_t(to)];
    if (held == row) {
        held.task = std::move(row.task);
    } else {
        held = std::move(row);
        Q_EMIT dataChanged(index(to), index(to));
    }
    return true;
}

bool PageRowsModel::removeRowAt(int at)
{
    ++m_generation;
    if (at < 0 || at >= count())
        return false;
    beginRemoveRows({}, at, at);
    std::vector<PageRow>& shown = changing();
    shown.erase(shown.begin() + at);
    m_index.erase(std::size_t(at));
    endRemoveRows();
    Q_EMIT countChanged();
    return true;
}

bool PageRowsModel::insertRowAt(int at, PageRow row)
{
    ++m_generation;
    if (at < 0 || at > count())
        return false;
    const std::size_t hash = KeyIndex::hashOf(row.key);
    if (m_index.find(*m_rows, row.key, hash) >= 0)
        return false;
    beginInsertRows({}, at, at);
    std::vector<PageRow>& shown = changing();
    shown.insert(shown.begin() + at, std::move(row));
    m_index.insert(shown, std::size_t(at), hash);
    endInsertRows();
    Q_EMIT countChanged();
    return true;
}

void PageRowsModel::update(const QStringList& keys, const QList<int>& roles)
{
    for (const QString& key : keys) {
        const int found = indexOf(key);
        if (found < 0)
            continue;
        const QModelIndex at = index(found);
        Q_EMIT dataChanged(at, at, roles);
    }
}

void PageRowsModel::refresh(const QList<int>& roles)
{
    if (!m_rows->empty())
        Q_EMIT dataChanged(index(0), index(count() - 1), roles);
}

QVariantMap PageRowsModel::get(int index) const
{
    const PageRow* row = rowAt(index);
    if (!row)
        return {};
    return {{QStringLiteral("key"), row->key},
            {QStringLiteral("kind"), row->kind},
            {QStringLiteral("values"), values(*row)}};
}

int PageRowsModel::indexOf(const QString& key) const
{
    return m_index.find(*m_rows, key, KeyIndex::hashOf(key));
}

// ---- the key index ---------------------------------------------------------------------------

std::size_t PageRowsModel::KeyIndex::hashOf(const QString& key)
{
    return qHash(key, QHashSeed::globalSeed());
}

void PageRowsModel::KeyIndex::reset(std::size_t count)
{
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    m_slots.assign(size, Slot{});
    m_mask = size - 1;
    m_hashes.clear();
    m_hashes.reserve(count);
    m_slotOf.clear();
    m_slotOf.reserve(count);
}

std::size_t PageRowsModel::KeyIndex::probe(const std::vector<PageRow>& rows, const QString& key,
                                           std::size_t hash) const
{
    const quint32 tag = tagOf(hash);
    for (std::size_t at = home(hash);; at = (at + 1) & m_mask) {
        const Slot& slot = m_slots[at];
        if (slot.row < 0 || (slot.tag == tag && m_hashes[std::size_t(slot.row)] == hash &&
                             rows[std::size_t(slot.row)].key == key))
            return at;
    }
}

int PageRowsModel::KeyIndex::find(const std::vector<PageRow>& rows, const QString& key,
                                  std::size_t hash) const
{
    if (m_slots.empty())
        return -1;
    return m_slots[probe(rows, key, hash)].row;
}

int PageRowsModel::KeyIndex::add(const std::vector<PageRow>& rows, int index, std::size_t hash)
{
    const std::size_t at = probe(rows, rows[std::size_t(index)].key, hash);
    if (m_slots[at].row >= 0)
        return m_slots[at].row;
    m_slots[at] = Slot{tagOf(hash), index};
    m_hashes.resize(std::size_t(index) + 1);
    m_slotOf.resize(std::size_t(index) + 1);
    m_hashes[std::size_t(index)] = hash;
    m_slotOf[std::size_t(index)] = at;
    return index;
}

void PageRowsModel::KeyIndex::rotate(std::size_t first, std::size_t middle, std::size_t last)
{
    std::rotate(m_hashes.begin() + qsizetype(first), m_hashes.begin() + qsizetype(middle),
                m_hashes.begin() + qsizetype(last) + 1);
    std::rotate(m_slotOf.begin() + qsizetype(first), m_slotOf.begin() + qsizetype(middle),
                m_slotOf.begin() + qsizetype(last) + 1);
    for (std::size_t row = first; row <= last; ++row)
        m_slots[m_slotOf[row]].row = int(row);
}

void PageRowsModel::KeyIndex::rebuild(const std::vector<PageRow>& rows)
{
    // Every slot is placed again from the hashes kept with the rows: one pass, no key hashed, and
    // no tombstones left behind.
    std::vector<std::size_t> hashes = std::move(m_hashes);
    reset(hashes.size());
    for (std::size_t row = 0; row < hashes.size(); ++row)
        add(rows, int(row), hashes[row]);
}

void PageRowsModel::KeyIndex::erase(std::size_t row)
{
    // The row's slot is freed and the slots after it in its run are moved back where their
    // probe may now stop (linear probing keeps no tombstones); the rows behind it move up by one.
    std::size_t hole = m_slotOf[row];
    for (std::size_t at = (hole + 1) & m_mask; m_slots[at].row >= 0; at = (at + 1) & m_mask) {
        const Slot slot = m_slots[at];
        const std::size_t from = home(m_hashes[std::size_t(slot.row)]);
        // The hole lies on the way from the slot's home to where it is: it may move there.
        if (((at - from) & m_mask) >= ((at - hole) & m_mask)) {
            m_slots[hole] = slot;
            m_slotOf[std::size_t(slot.row)] = hole;
            hole = at;
        }
    }
    m_slots[hole] = Slot{};
    for (std::size_t later = row + 1; later < m_slotOf.size(); ++later)
        --m_slots[m_slotOf[later]].row;
    m_hashes.erase(m_hashes.begin() + qsizetype(row));
    m_slotOf.erase(m_slotOf.begin() + qsizetype(row));
}

void PageRowsModel::KeyIndex::insert(const std::vector<PageRow>& rows, std::size_t row, std::size_t hash)
{
    if (2 * (m_hashes.size() + 1) > m_slots.size()) {
        // The table would be more than half full: made again, larger.
        m_hashes.insert(m_hashes.begin() + qsizetype(row), hash);
        rebuild(rows);
        return;
    }
    // The rows from `row` on move down by one; the new row takes a free slot (no row has its key).
    for (std::size_t later = row; later < m_slotOf.size(); ++later)
        ++m_slots[m_slotOf[later]].row;
    m_hashes.insert(m_hashes.begin() + qsizetype(row), hash);
    m_slotOf.insert(m_slotOf.begin() + qsizetype(row), 0);
    const std::size_t at = probe(rows, rows[row].key, hash);
    m_slots[at] = Slot{tagOf(hash), int(row)};
    m_slotOf[row] = at;
}

} // namespace velto

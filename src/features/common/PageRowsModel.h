#pragma once

#include "core/model/TodoTask.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace velto {

/// One row of a page or of the sidebar: a key that identifies it while the model lives (the same
/// to-do keeps the same key), its kind (which delegate draws it), the plain values it shows, and
/// for a row that shows a to-do, that to-do. What a row derives from its to-do (the meta line, the
/// chips, the swipe actions) is computed by the model when a view asks for it, not up front.
struct PageRow {
    QString key;
    QString kind;
    QVariantMap values;
    /// The to-do the row shows; none for rows that show no to-do.
    std::shared_ptr<const TodoTask> task;

    friend bool operator==(const PageRow& a, const PageRow& b)
    {
        if (a.key != b.key || a.kind != b.kind || a.values != b.values)
            return false;
        if (a.task == b.task)
            return true;
        return a.task && b.task && *a.task == *b.task;
    }
};

/// The keyed rows of one view as a list model. The page or sidebar composes its whole row list
/// anew on every change; setRows() turns the step from the old list to the new one into range
/// removals, a few moves, range insertions and changes of single rows, matched by key, so rows
/// that stay keep their delegates (and the list its scroll position). When most rows change the
/// model resets instead: that costs the view one rebuild of the rows on screen rather than one
/// signal per row. Every step is linear in the number of rows.
///
/// The card pages (Today, Upcoming) and their sheets read the rows through the roles below; the
/// list page and the sidebar name their own roles and compute them in data().
class PageRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, KindRole, ValuesRole };

    /// Past this many separate steps (runs of removals or insertions, rows out of place), or when rows
    /// both come and go and fewer than half stay, a reset replaces them.
    static constexpr int maxSteps = 64;

    explicit PageRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows->size()); }
    const std::vector<PageRow>& rows() const { return *m_rows; }
    /// The rows held, shared: a comparison on a worker reads them without a copy, and a change
    /// of the rows while it does copies them first, so what it reads stays as it was.
    std::shared_ptr<const std::vector<PageRow>> sharedRows() const { return m_rows; }
    /// The row at `index`; null outside the rows.
    const PageRow* rowAt(int index) const;

    /// Computes the values of a row that was given none, when a view first asks for them: a page
    /// with many rows composes only what identifies and orders them, and describes the few on
    /// screen. The describer keeps what it computed and says when it changed (update()).
    using Describer = std::function<QVariantMap(const PageRow& row)>;
    void setDescriber(Describer describer) { m_describer = std::move(describer); }
    /// The values `row` shows: its own, else (none given) the describer's.
    QVariantMap values(const PageRow& row) const;

    /// Makes the model hold `rows`. Keys must be unique; a later row with a key already used is
    /// dropped. Rows whose to-do is the same pointer compare without reading the record; a row
    /// whose to-do is equal but another pointer takes the new pointer without a signal.
    void setRows(std::vector<PageRow> rows);
    /// A step of setRows() worked out on another thread: rows composed there, `incoming`, compared
    /// with a copy of the rows held (taken with generation()) from `offset` on, row by row.
    struct Comparison {
        quint64 generation = 0;
        std::size_t offset = 0;
        std::size_t count = 0;
        /// Whether the rows compared have the held rows' keys, in their order.
        bool sameKeys = false;
        /// Per row compared: whether it differs from the held row (its values or to-do).
        std::vector<bool> differs;
    };
    /// Compares `incoming` with `held[offset …]`; reads nothing else, so it may run on any thread.
    static Comparison compare(const std::vector<PageRow>& held, std::size_t offset,
                              std::span<const PageRow> incoming);
    /// Counts the changes of the rows held: a comparison made against a copy holds while it is the same.
    quint64 generation() const { return m_generation; }
    /// setRows() of `rows` whose part from `compared.offset` was compared aside: when the rows held
    /// are the ones compared and every other row keeps its key, that part is taken as it is, one
    /// signal per run of differing rows, and no row is compared again here; otherwise setRows().
    /// The rows given up are freed on a worker.
    void setRows(std::vector<PageRow> rows, const Comparison& compared);
    /// Gives the row with `key` the to-do `task` without a signal (the caller announces the row,
    /// update()); false, and nothing changes, when no row has the key.
    bool setRowTask(const QString& key, std::shared_ptr<const TodoTask> task);
    /// Moves row `from` so it ends up at index `to`, one move signal, and gives it `row` (of the same
    /// key), announcing it changed when its values or to-do differ; the rows between shift by one.
    /// For a view model that knows where its one changed row goes without composing all its rows.
    /// False, and nothing changes, when either index is outside the rows or the keys differ.
    bool placeRow(int from, int to, PageRow row);
    /// Removes the row at `at`, one removal signal. False, and nothing changes, outside the rows.
    bool removeRowAt(int at);
    /// Inserts `row` at `at` (0 … count()), one insertion signal. False, and nothing changes, when
    /// `at` is outside that range or a row has its key already.
    bool insertRowAt(int at, PageRow row);
    /// Announces the rows with these keys as changed (their derived values read anew); keys
    /// without a row are ignored.
    void update(const QStringList& keys, const QList<int>& roles = {});
    /// Announces every row as changed in `roles`: one signal, the views re-read the rows they show.
    void refresh(const QList<int>& roles = {});

    /// The row at `index` as {key, kind, values}; empty outside the rows.
    Q_INVOKABLE QVariantMap get(int index) const;
    /// The index of the row with `key`; -1 when none has it.
    Q_INVOKABLE int indexOf(const QString& key) const;

Q_SIGNALS:
    void countChanged();

private:
    /// Moves one row from `from` to `to` (both counted before the move), with its signals and key index.
    void moveRow(std::size_t from, std::size_t to);
    /// Key → row index, each row's key hashed once: the hashes are kept with the rows, so comparing
    /// the rows held with new ones, and moving rows, hashes nothing again. Open addressing over a
    /// table at most half full; a slot holds part of the hash, so most probes read no key.
    class KeyIndex {
    public:
        static std::size_t hashOf(const QString& key);
        /// Empties the index for up to `count` rows.
        void reset(std::size_t count);
        /// The row of `rows` (the rows indexed) with `key`; -1 when none has it.
        int find(const std::vector<PageRow>& rows, const QString& key, std::size_t hash) const;
        /// Indexes `rows[index]` (the rows before it are indexed, `index` is the next row) when no
        /// row has its key yet: that row's index, else the index of the row holding the key.
        int add(const std::vector<PageRow>& rows, int index, std::size_t hash);
        /// The rows in [first, last] were rotated as std::rotate(first, middle, last + 1) does.
        void rotate(std::size_t first, std::size_t middle, std::size_t last);
        /// Row `row` was erased from the rows (the rows after it moved up by one); in place, no key
        /// is hashed or compared.
        void erase(std::size_t row);
        /// A row was inserted at `row` of `rows`, its key hashed as `hash` (no row had the key); in
        /// place unless the table grows.
        void insert(const std::vector<PageRow>& rows, std::size_t row, std::size_t hash);
        std::size_t hashAt(std::size_t row) const { return m_hashes[row]; }

    private:
        struct Slot {
            quint32 tag = 0;
            qint32 row = -1;
        };
        std::size_t home(std::size_t hash) const { return (hash ^ (hash >> 29)) & m_mask; }
        /// Indexes every row again from the hashes kept: no key is hashed.
        void rebuild(const std::vector<PageRow>& rows);
        /// The slot holding `key`, or the free slot where it would go.
        std::size_t probe(const std::vector<PageRow>& rows, const QString& key, std::size_t hash) const;
        static quint32 tagOf(std::size_t hash) { return quint32(hash >> 32) ^ quint32(hash); }

        std::vector<Slot> m_slots;
        std::size_t m_mask = 0;
        /// Per row: its key's hash and its slot.
        std::vector<std::size_t> m_hashes;
        std::vector<std::size_t> m_slotOf;
    };

    void applySteps(std::vector<PageRow>& rows, const KeyIndex& wanted);
    /// The step when the same keys come in the same order, one row moved, or one came or went: no
    /// key is hashed but a new row's.
    /// False, and nothing changes, for any other step.
    bool applyInPlace(std::vector<PageRow>& rows);
    /// The step when one row came or went and the others keep their keys and order: the key index
    /// moves by one. False, and nothing changes, for any other step.
    bool applyOneInOrOut(std::vector<PageRow>& rows);
    /// Announces and takes the rows of `rows` whose values differ from those held at the same
    /// index (the keys are the same), in runs of neighbouring rows.
    void applyChanges(std::vector<PageRow>& rows);

    /// The rows to change: copied first when sharedRows() handed them out and they are still read.
    std::vector<PageRow>& changing();
    /// Holds `rows` from now on; whoever shares the rows held keeps those.
    void hold(std::vector<PageRow>&& rows);

    std::shared_ptr<std::vector<PageRow>> m_rows = std::make_shared<std::vector<PageRow>>();
    Describer m_describer;
    /// Key → row index of m_rows.
    KeyIndex m_index;
    quint64 m_generation = 0;
};

} // namespace velto

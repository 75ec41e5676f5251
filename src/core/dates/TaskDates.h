#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace velto {

struct TodoTask;

/// The dates of one to-do that the scope rules read, each as milliseconds since the epoch, read
/// from the record's text once (core/dates/ServerDate.h): `none` where the text is absent or does
/// not read as a date.
struct TaskDates {
    /// No date: the text is absent or unreadable. Lies before every readable date.
    static constexpr qint64 none = std::numeric_limits<qint64>::min();

    qint64 due = none;       ///< `due_at`
    qint64 reminder = none;  ///< `reminder_at`
    qint64 created = none;   ///< `created_at`
    qint64 completed = none; ///< `completed_at`

    // What the sidebar's counts read besides the dates, so counting a large account walks this
    // small array instead of reading every record (about 1 KB each) from memory.
    enum Flag : quint8 { important = 1, inMyDay = 2, fromEmail = 4, assigned = 8 };
    quint8 flags = 0;
    /// The list's number in the table that read these (`TaskDateTable::listSlot`); `inbox` for
    /// a to-do without a list, `unnumbered` when read outside a table.
    static constexpr qint32 inbox = -1;
    static constexpr qint32 unnumbered = -2;
    qint32 listSlot = unnumbered;

    /// The dates of `task`, read now.
    static TaskDates of(const TodoTask& task);

    bool hasDue() const { return due != none; }
    bool hasReminder() const { return reminder != none; }
    /// The date that places a to-do on a day: the reminder, else the due date (none without either).
    qint64 date() const { return reminder != none ? reminder : due; }

    bool has(Flag flag) const { return (flags & flag) != 0; }
    /// The same dates and facts; the list's number depends on the table, not on the record.
    friend bool operator==(const TaskDates& a, const TaskDates& b)
    {
        return a.due == b.due && a.reminder == b.reminder && a.created == b.created &&
               a.completed == b.completed && a.flags == b.flags;
    }
};

/// The dates of a store's records read once per change of a record instead of once per rule and
/// to-do: one part for the open to-dos and one for the completed ones, each aligned with the
/// vector it was read from, looked up by the record's address.
///
/// The owner tells the table of every change: a part whose vector was replaced is read again when
/// next synced; a record changed in place (or appended) is read again at once. Until a part is
/// synced, a look-up into it finds nothing and the rules read the record's text themselves, so a
/// missed sync costs time, never a wrong answer.
class TaskDateTable {
public:
    enum class Part { open, completed };

    /// The dates of `task` when it is one of the records of a synced part; null otherwise.
    const TaskDates* find(const TodoTask* task) const;

    /// The vector of `part` was replaced: its dates are read again on the next sync().
    void invalidate(Part part);
    /// The record at `index` of `records` (the part's vector) changed in place or was appended.
    void refresh(Part part, std::span<const TodoTask> records, std::size_t index);
    /// refresh() with the record's dates read elsewhere (TaskDates::of(), on another thread):
    /// only its list is numbered here.
    void refresh(Part part, std::span<const TodoTask> records, std::size_t index, const TaskDates& made);
    /// The record at `index` of the part was erased (`records` is the vector after it, in its
    /// block) or inserted there (the vector may have grown into a new block), the rest keeping
    /// their order: the dates follow by that one slot. Anything else is read whole on the next sync.
    void erase(Part part, std::span<const TodoTask> records, std::size_t index);
    void insert(Part part, std::span<const TodoTask> records, std::size_t index);
    /// Reads the dates of `records` (the part's vector) unless they are held for it already.
    void sync(Part part, std::span<const TodoTask> records);
    /// The dates of `records` (the part's vector), entry i those of record i, when the table holds
    /// them for exactly that vector; empty otherwise.
    std::span<const TaskDates> held(Part part, std::span<const TodoTask> records) const;
    /// Takes the open part's dates from a table that read them elsewhere (the cached to-dos are
    /// decoded, and their dates read, off the GUI thread) — only while this table has numbered no
    /// list, so every number agrees. They serve as long as the vector they were read from, moved
    /// in, keeps its place; otherwise the next sync() reads them again.
    void takeOpen(TaskDateTable&& made);
    /// The lists' numbers as they are now, for reading dates on another thread (numberedBy()).
    /// A copy: the table goes on numbering lists, and a number never changes its list.
    QHash<QString, qint32> listNumbers() const { return m_slots; }
    /// `dates` (read by TaskDates::of()) with its list numbered as `numbers` (listNumbers()) say;
    /// a list they do not know stays `unnumbered`, for the table to number (adopt()).
    static void numberedBy(const QHash<QString, qint32>& numbers, const TodoTask& task, TaskDates& dates);
    /// Takes `dates` as the dates of `records` (the part's vector, entry i those of record i), read
    /// elsewhere and numbered by numberedBy(): the entries whose list the numbers did not know are
    /// numbered here. A part whose vector was replaced by one read whole elsewhere is not read again.
    void adopt(Part part, std::span<const TodoTask> records, std::vector<TaskDates> dates);
    /// How many lists were numbered so far: every `listSlot` of the table lies below it.
    qint32 listSlots() const { return qint32(m_slots.size()); }
    /// The number of the list with this id; `TaskDates::unnumbered` when no record of the table
    /// named it.
    qint32 listSlot(const QString& listID) const { return m_slots.value(listID, TaskDates::unnumbered); }

private:
    /// The dates of `task` with its list numbered.
    TaskDates read(const TodoTask& task) { return numbered(task, TaskDates::of(task)); }
    /// `dates`, read of `task`, with its list numbered.
    TaskDates numbered(const TodoTask& task, TaskDates dates);
    /// Makes room for the record at `index` changed in place or appended; false (and the part is
    /// read whole on the next sync) for anything else.
    bool room(Part part, std::span<const TodoTask> records, std::size_t index);

    struct Range {
        const TodoTask* first = nullptr;
        std::size_t count = 0;
        bool valid = false;
        std::vector<TaskDates> dates;
    };
    Range& range(Part part) { return m_ranges[std::size_t(part)]; }

    std::array<Range, 2> m_ranges;
    /// The lists' numbers, kept across syncs (a number never changes its list).
    QHash<QString, qint32> m_slots;
};

/// The dates of `task`: the table's where it holds the to-do, else read from the record.
inline TaskDates datesIn(const TaskDateTable* table, const TodoTask& task)
{
    if (table) {
        if (const TaskDates* held = table->find(&task))
            return *held;
    }
    return TaskDates::of(task);
}

} // namespace velto

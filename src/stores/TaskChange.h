#pragma once

#include "core/model/TodoTask.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto {

/// What one announcement of the to-do store changed (TodoStore::lastChange(), valid while
/// `tasksEdited` and `changed` of that announcement are emitted).
///
/// A listener that keeps state by to-do reads `records` and updates only those to-dos; one that
/// keeps addresses into the store's two vectors (`tasks()`, `completed()`) either applies the
/// part's shift, when the store gives one, or composes again. Without `ids` anything may have
/// changed (a load that changed too much to name, lists, settings, sign-out): compose again.
struct TaskChange {
    /// The store's two vectors of to-dos.
    enum class Part : quint8 { open, completed };
    /// What happened to a to-do in one part: it came (`added`: added, reopened, completed into the
    /// completed part, moved back into the open to-dos), went (`removed`: completed out of the
    /// open part, deleted, moved out of what the store holds) or changed its fields where it is
    /// (`edited`: its address stays).
    enum class Kind : quint8 { added, removed, edited };

    struct Record {
        QString id;
        Part part = Part::open;
        Kind kind = Kind::edited;
        friend bool operator==(const Record&, const Record&) = default;
    };

    /// The records of a part moved within the same block (no reallocation): every record that was
    /// at `index` or after is now `delta` places further (−1 after one record was erased at
    /// `index`, +1 after one was inserted at `index`). Pointers to a record named `removed` must
    /// be dropped before the shift is applied: the shift would move them onto its neighbour.
    struct Shift {
        qsizetype index = 0;
        qsizetype delta = 0;

        /// Where the record `task` pointed at (an address into the part whose first record is at
        /// `base`, unchanged by the shift) is now.
        const TodoTask* apply(const TodoTask* task, const TodoTask* base) const
        {
            return task - base >= index ? task + delta : task;
        }
        friend bool operator==(const Shift&, const Shift&) = default;
    };

    /// The to-dos the change touched, each once; absent when anything may have changed.
    std::optional<QStringList> ids;
    /// What happened to each of them, per part (a completion names its to-do `removed` from the
    /// open part and `added` to the completed one). Empty without `ids`.
    std::vector<Record> records;
    /// Given only when the part's records moved within its block; none when they stayed or when
    /// the part was replaced or reallocated (then `addressRevision()` moved without a shift: compose
    /// again).
    std::optional<Shift> openShift;
    std::optional<Shift> completedShift;

    /// Whether the change names what it touched.
    bool known() const { return ids.has_value(); }
    /// What happened to `id` in `part`; none when the change did not touch it there (or names
    /// nothing).
    std::optional<Kind> kindOf(const QString& id, Part part) const
    {
        for (const Record& r : records) {
            if (r.part == part && r.id == id)
                return r.kind;
        }
        return std::nullopt;
    }
    /// Whether the change moved records of `part` in place, or took the part whole.
    const std::optional<Shift>& shiftOf(Part part) const { return part == Part::open ? openShift : completedShift; }

    /// A change that names nothing: anything may have changed.
    static TaskChange anything() { return {}; }
};

} // namespace velto

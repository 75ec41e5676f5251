#pragma once

#include "core/api/TodoAPIDraft.h"
#include "core/bridge/SharedStore.h"
#include "core/cache/EncodedList.h"
#include "core/dates/Repeat.h"
#include "core/dates/TaskDates.h"
#include "core/json/Json.h"
#include "core/model/Mailbox.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ScopeContext.h"
#include "core/scopes/Suggestions.h"
#include "core/scopes/TaskRefs.h"
#include "platform/Clock.h"
#include "stores/TaskChange.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace velto {

class MailboxFilter;
class TodoStore;

/// The to-do store's to-dos: the open and the completed ones with an id → index map each, the
/// undo window of the last completion, the views the pages read (cached per revision) and the
/// announcement of which to-dos a change touched.
///
/// Every change of a to-do is an optimistic edit (edit()): applied and published at once (which
/// writes the "tasks" cache, hands the to-dos to the reminder engine and rebuilds the widget
/// snapshot), then sent in the record's request line; a failure names what was not saved and
/// reloads. TodoStore forwards its to-do operations here; their documentation is there.
class TodoRecords {
public:
    TodoRecords(TodoStore& store, Clock& clock);

    const std::vector<TodoTask>& tasks() const { return m_tasks; }
    const std::vector<TodoTask>& completed() const { return m_completed; }
    bool completedLoaded() const { return m_completedLoaded; }
    bool loaded() const { return m_loaded; }
    const std::optional<TodoTask>& justCompleted() const { return m_justCompleted; }
    /// Whether the service sent some open to-do twice (almost never).
    bool holdsOpenIDTwice() const { return !m_openRepeated.isEmpty(); }

    // ---- publishing ------------------------------------------------------------------------------
    // Each sets the field and announces it when the value differs.

    /// True when the to-dos differed.
    bool assignTasks(std::vector<TodoTask> tasks);
    void assignCompleted(std::vector<TodoTask> completed);
    void assignCompletedLoaded(bool loaded);
    void assignLoaded(bool loaded);
    void assignJustCompleted(std::optional<TodoTask> task);
    /// Takes the to-dos of the "tasks" cache without announcing them (the store is being made).
    void restore(std::vector<TodoTask> tasks);
    /// Each id's first index in a part, and the ids the part holds more than once (the service
    /// sent them twice; almost always none).
    struct IDIndex {
        QHash<QString, qsizetype> first;
        QSet<QString> repeated;
    };
    static IDIndex indexOf(const std::vector<TodoTask>& tasks);
    /// Decoded to-dos with what taking them needs: their dates and the id → index map, made on
    /// the thread that decoded them (prepare() touches nothing but its argument).
    struct Prepared {
        std::vector<TodoTask> tasks;
        TaskDateTable dates;
        std::optional<IDIndex> index;
    };
    static Prepared prepare(std::vector<TodoTask> tasks);
    void restore(Prepared prepared);
    /// Takes the to-dos of the "tasks" cache read in the background, and announces them, unless
    /// the open to-dos were published or edited meanwhile (then they are newer than the cache).
    /// Whether they were taken.
    bool adoptRestored(Prepared prepared);

    /// After a change of the open to-dos: publishes them and writes them on (writeOpenTasks()).
    /// With `cacheOnlyWhenChanged` (a reload), the cache file is left as it is when the to-dos
    /// are the ones held.
    void publishOpenTasks(std::vector<TodoTask> tasks, bool cacheOnlyWhenChanged = false);
    /// A reload's open to-dos with their comparison against the published ones (compareAside()).
    struct Compared {
        std::vector<TodoTask> tasks;
        /// The published list they were compared with.
        std::shared_ptr<const SharedTaskList> against;
        /// Whether they hold the same ids in the same order; then `differing` are the indices of
        /// the records that differ.
        bool sameIDs = false;
        std::vector<std::size_t> differing;
        /// Compared aside: the dates of each differing record, read there.
        std::vector<TaskDates> dates;
        /// Compared aside, when more records differ than a change names: what taking `tasks` as
        /// the held block needs, made there — the shared copies in their order (those of records
        /// that came back equal carried over), as the list to publish and as the copies by index,
        /// and every record's dates, their lists numbered by
        /// `listNumbers`, the date table's numbers when the comparison began.
        std::shared_ptr<SharedTaskList> shared;
        SharedTaskList copies;
        std::vector<TaskDates> allDates;
        QHash<QString, qint32> listNumbers;
    };
    /// Compares `tasks` with the published open to-dos by id and value, on a worker of the pool for
    /// a long list (the window's thread keeps drawing). `alsoRead`, when given, reads `tasks` there
    /// too, before the comparison (what else the caller needs of a large reply).
    QCoro::Task<Compared> compareAside(std::vector<TodoTask> tasks,
                                       std::function<void(const std::vector<TodoTask>&)> alsoRead = {});
    /// publishOpenTasks() of compared to-dos: when nothing was published since the comparison, only
    /// the records that differed are assigned, else they are compared again here.
    void publishOpenTasks(Compared compared, bool cacheOnlyWhenChanged);
    /// Writes the open to-dos as they are to the "tasks" cache (in the background; with `changed`
    /// false only when the file holds something else), the reminder engine and the widget
    /// snapshot (signed in).
    void writeOpenTasks(bool changed = true);
    /// Drops the records' encodings kept for the cache's writes (sign-out).
    void forgetEncoding();

    /// Announces a change: a new revision, `tasksEdited` when only the to-dos of the running edit
    /// changed, then `changed`.
    void announce(bool onlyTasks);
    /// Announces `change` (lastChange() while it is emitted): a new revision, `tasksEdited` when it
    /// names its to-dos (inside an edit, the edit's ids), then `changed`.
    void announce(TaskChange change);
    /// Runs `change`, announcing the changes of `tasks` and `completed` it makes as changes of
    /// the to-dos `ids` alone.
    void editingTasks(const QStringList& ids, const std::function<void()>& change);

    /// The optimistic edit: runs `change` at once — as an edit of the to-dos `ids` alone, or of
    /// anything when none — then sends `request` in the request line `key`. When the request
    /// fails, `failed` runs, `failure` is published and the store reloads (with `reloadAlways`,
    /// also when it worked). When that reload fails too, what `taken` took (by default the
    /// records of `ids`) goes back to what the service last confirmed (StoreWrites::Repair).
    void edit(const std::optional<QStringList>& ids, const std::function<void()>& change, const QString& key,
              std::function<QCoro::Task<>()> request, QString failure, bool reloadAlways = false,
              std::function<void()> failed = {}, std::function<std::function<void()>()> taken = {});
    /// What puts the to-dos `ids` back as they are now: open, completed, or not held (taken out
    /// again). Published and written to the cache like any edit.
    std::function<void()> snapshot(const QStringList& ids) const;
    /// edit() of one to-do whose request is a PATCH of `fields` in its own line.
    void patch(const QString& id, const std::function<void()>& change, Json fields, QString failure,
               bool reloadAlways = false, std::function<void()> failed = {});

    // ---- look-ups --------------------------------------------------------------------------------

    /// The held record with that id, open first, else completed; null when neither holds it.
    const TodoTask* find(const QString& id) const;
    /// The held record at `task` (an address from tasks(), completed() or a view of them) as a
    /// shared immutable copy. The copy is made when first asked for and stays the same pointer
    /// while its record is unchanged: an edit or a load that changes the record replaces it, a load
    /// bringing an equal record keeps it. Null for an address the records do not hold.
    std::shared_ptr<const TodoTask> shared(const TodoTask* task) const;
    /// The open to-dos as shared copies in their order (the list handed to the cache's writer and
    /// the reminder engine), made from the held records when none is kept. No one changes it: a
    /// worker may read it while the records change.
    std::shared_ptr<const SharedTaskList> publishedList() const;
    TodoTask current(const TodoTask& task) const;
    bool isKnown(const TodoTask& task) const;
    bool canDelete(const TodoTask& task) const;

    // ---- adding, completing, reopening, removing, editing ------------------------------------------

    QCoro::Task<std::optional<TodoTask>> add(TodoAPI::Draft draft);
    void complete(TodoTask task);
    void undoLastCompletion();
    void reopen(TodoTask task);
    void remove(TodoTask task);
    QCoro::Task<bool> removeAnswered(TodoTask task);
    QCoro::Task<> loadCompleted(bool force);
    void closeUndoWindow();
    /// Ends the undo offer's wait on the clock without effect (the store is going).
    void closeTimers();

    /// Puts a changed copy back: a completed one replaces its copy in `completed` (nothing when not
    /// held); an open one replaces its copy in `tasks` or is appended, then is written on.
    void replace(TodoTask task);
    void update(TodoTask task, Json fields, std::function<void(TodoTask&)> apply);
    void setImportant(const TodoTask& task, bool important);
    void setInCalendar(const TodoTask& task);
    void accept(const TodoTask& task);
    void setInToday(const TodoTask& task, bool inToday);
    void setRepeat(const TodoTask& task, const std::optional<RepeatSpec>& repeat);
    void setDeadline(const TodoTask& task, const std::optional<QDateTime>& deadline);
    void setReminder(const TodoTask& task, const std::optional<QDateTime>& reminder);
    void replan(const TodoTask& task, const std::optional<QDateTime>& doDate,
                const std::optional<QDateTime>& deadline);
    void move(const TodoTask& task, const std::optional<QString>& listID);
    void move(const TodoTask& task, const Mailbox& mailbox);
    void assign(const TodoTask& task, const std::optional<QString>& personID);
    void rename(const TodoTask& task, const QString& title);
    void setNotes(const TodoTask& task, const QString& notes);
    QCoro::Task<> duplicate(TodoTask task, std::optional<QString> listID, bool keepList);
    void saveOrder(const std::vector<TodoTask>& ordered);

    /// Changes the open to-dos matching `matches` with `apply` and publishes them (one list's
    /// to-dos moving with it, a category taken away).
    void changeOpen(const std::function<bool(const TodoTask&)>& matches,
                    const std::function<void(TodoTask&)>& apply);
    /// Removes the open and completed to-dos matching `goes`.
    void removeWhere(const std::function<bool(const TodoTask&)>& goes);
    /// Takes the list away from the open and completed to-dos in it.
    void clearList(const QString& listID);

    // ---- views -----------------------------------------------------------------------------------

    quint64 revision() const { return m_revision; }
    /// Counts the changes that put records at other addresses (a load, an added, completed or
    /// removed to-do); an edit in place leaves it, and the addresses views handed out stay valid.
    quint64 addressRevision() const { return m_addressRevision; }
    const std::optional<QStringList>& changedTaskIDs() const { return m_lastChange.ids; }
    const TaskChange& lastChange() const { return m_lastChange; }
    MailboxFilter mailboxFilter() const;
    /// The context the rules read, with the dates of the held records (dates()).
    ScopeContext scopeContext() const;
    /// The dates of the open and completed to-dos, read once per change of a record: a reload or a
    /// change of many reads them all again when next asked, a change of one to-do reads its own.
    const TaskDateTable& dates() const;
    const TaskRefs& activeRefs() const;
    const TaskRefs& shownCompletedRefs() const;
    TaskRefs openRefs(const ListScope& scope) const;
    TaskRefs doneRefs(const ListScope& scope) const;
    TaskRefs todayRefs() const;
    TaskRefs upcomingRefs() const;
    TaskRefs searchRefs(const QString& text, bool includeDone) const;
    std::vector<qsizetype> openCounts(std::span<const ListScope> scopes) const;

    // ---- widget bridge -----------------------------------------------------------------------------

    void publishSnapshot(bool signedIn);
    SharedStore::Snapshot makeSnapshot(bool signedIn) const;

private:
    /// Puts a changed copy back in place (its index), or appends an open one not held.
    void replaceTask(TodoTask task);
    /// One record less or more in a part, the rest staying in their block where it can: the index
    /// map, the shared copies, the published list and the date table follow by the one slot, and
    /// `change` names the record with the part's shift (none when the block moved).
    /// Whether the part held the id.
    bool eraseOpen(const QString& id, TaskChange& change);
    /// Takes the records of `id` out of both parts, announcing each part's change, and writes the
    /// open to-dos on.
    void removeRecords(const QString& id);
    bool eraseCompleted(const QString& id, TaskChange& change);
    void insertCompleted(TodoTask task, TaskChange& change);
    void appendOpen(TodoTask task, TaskChange& change);
    /// Takes `incoming` as the records of `part`, comparing them with the held ones by id and
    /// value: with the ids in the same order only the changed records are assigned (their
    /// addresses stay), else the block is replaced. Fills `change` with what changed (leaves its
    /// ids absent when too much did). False when the records are the ones held.
    bool take(TaskChange::Part part, std::vector<TodoTask> incoming, TaskChange& change);
    /// Assigns the records `differing` of `incoming` (the same ids in the same order as the held
    /// ones) in place and names them in `change`. False when none differed. `dates`, when given,
    /// are the differing records' dates, read already.
    bool assignInPlace(TaskChange::Part part, std::vector<TodoTask> incoming,
                       const std::vector<std::size_t>& differing, TaskChange& change,
                       const std::vector<TaskDates>* dates = nullptr);
    /// Takes compared open to-dos (the held ids in their order, more differing than a change
    /// names) as the held block, with the shared copies and dates made aside: the window's thread
    /// swaps them in and the old records are freed on a worker. False when nothing was made aside.
    bool takeComparedBlock(Compared& compared);
    /// The published list, copied first when someone else still holds it; null when none is kept.
    SharedTaskList* publishedForChange();
    /// Brings the kept views to this change when they were taken at the revision before it;
    /// false when they must be taken again.
    bool followChange(const TaskChange& change, quint64 addressesBefore) const;
    void completeTask(const TodoTask& task);
    void reopenTask(const TodoTask& task);
    void removeTask(const TodoTask& task);
    /// Closes the undo window when it still offers the completion numbered `offer`.
    void withdrawUndo(quint64 offer);
    /// The id → index map of the open to-dos, made now unless `made` holds it already.
    void reindexOpen(std::optional<IDIndex> made = std::nullopt);
    void reindexCompleted();
    /// The shared copies for `records` after they replaced the ones `index` indexed: the copies of
    /// records that came back equal are kept, the rest are made again when asked for.
    static std::vector<std::shared_ptr<const TodoTask>>
    carryShared(const std::vector<TodoTask>& records, const QHash<QString, qsizetype>& index,
                std::vector<std::shared_ptr<const TodoTask>>& copies);

    TodoStore& m_store;
    Clock& m_clock;

    std::vector<TodoTask> m_tasks;
    std::vector<TodoTask> m_completed;
    /// The index of each id's first record in `m_tasks` and `m_completed`.
    QHash<QString, qsizetype> m_openIndex;
    QHash<QString, qsizetype> m_completedIndex;
    /// The ids each part holds more than once: taking one of them out rebuilds the part, any other
    /// leaves the rest in place without looking for the id again behind it.
    QSet<QString> m_openRepeated;
    QSet<QString> m_completedRepeated;
    /// shared() copies by index of `m_tasks` and `m_completed` (null where none was asked for yet),
    /// always as long as their records.
    mutable std::vector<std::shared_ptr<const TodoTask>> m_openShared;
    mutable std::vector<std::shared_ptr<const TodoTask>> m_completedShared;
    bool m_completedLoaded = false;
    bool m_loaded = false;
    std::optional<TodoTask> m_justCompleted;
    /// Cancels the running undo window; absent when none runs.
    std::optional<CancelToken> m_undoTimer;
    /// Counts the completions: names the undo offer `m_justCompleted` holds, so a completion
    /// that failed withdraws its own offer and never a newer one.
    quint64 m_undoOffers = 0;

    quint64 m_revision = 0;
    quint64 m_addressRevision = 0;
    /// The open to-dos as shared copies, in the order of `m_tasks`, as last handed to the cache's
    /// writer and the reminder engine; kept in step by every change of `m_tasks` (one slot for a
    /// change of one record, copied first when the list is still held elsewhere), null after the
    /// block was replaced (made again when next written).
    mutable std::shared_ptr<SharedTaskList> m_published;
    /// The encodings of the records last written to the "tasks" cache, used on its thread.
    std::shared_ptr<EncodedList<TodoTask>> m_encoded = std::make_shared<EncodedList<TodoTask>>();
    /// The to-dos the running edit changes (editingTasks()); none outside one.
    std::optional<QStringList> m_editedTaskIDs;
    /// The change being announced; none outside an announcement.
    TaskChange m_lastChange;
    /// The address revision at the start of the announcement being prepared.
    quint64 m_addressesAnnounced = 0;
    /// active and shownCompleted of one revision.
    struct Views {
        quint64 revision = 0;
        bool valid = false;
        TaskRefs active;
        TaskRefs shownCompleted;
    };
    mutable Views m_views;
    const Views& views() const;
    /// Kept in step with `m_tasks` and `m_completed` by every change of them (reindexOpen(),
    /// reindexCompleted(), replaceTask()).
    mutable TaskDateTable m_dates;
    /// The copy of the open to-dos' dates last handed to the reminder engine, with the list and
    /// the revision it was made for: a refresh that changed nothing hands the same copy again.
    struct HandedDates {
        std::shared_ptr<const std::vector<TaskDates>> dates;
        std::weak_ptr<const SharedTaskList> list;
        quint64 revision = 0;
    };
    HandedDates m_handedDates;
};

} // namespace velto

#include "stores/TodoRecords.h"

#include "core/api/APIError.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/async/Launch.h"
#include "core/async/Worker.h"
#include "core/cache/DiskCache.h"
#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"
#include "core/scopes/ScopeRules.h"
#include "core/scopes/TaskViews.h"
#include "core/settings/AppSettings.h"
#include "platform/Calendar.h"
#include "stores/Feedback.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/StoreLog.h"
#include "stores/TodoStore.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace velto {

namespace {

const QString tasksCache = QStringLiteral("tasks");

template <typename T>
QCoro::Task<> ignoringReply(QCoro::Task<T> request)
{
    co_await std::move(request);
}

std::optional<QString> dateText(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return std::nullopt;
    return isoFractional(*date);
}

std::optional<QString> idText(const std::optional<FlexibleID>& id)
{
    return id ? std::optional<QString>(id->value) : std::nullopt;
}

/// A reload or a change of more to-dos than this is announced as a change of anything: naming them
/// would cost the listeners more than composing again.
constexpr std::size_t namedLimit = 4096;

/// From this many to-dos a reload is compared with the held ones on a worker: at 50k the compare
/// alone took tens of milliseconds of the window's thread.
constexpr std::size_t compareAsideFrom = 2048;

/// Room for one more record without moving the block, when there is none: a quarter more, so the
/// next additions stay in place too. Whether the block moved.
bool makeRoom(std::vector<TodoTask>& records)
{
    if (records.size() < records.capacity())
        return false;
    records.reserve(records.size() + records.size() / 4 + 64);
    return true;
}

// One record out of, or into, the middle of a large part: the records after it move one place.
// Moved one by one (a move assignment of each of some forty fields) that was most of a completion's
// time at 50k to-dos, 17 ms. A record holds nothing that points into itself — Qt declares its
// strings relocatable, and the standard containers and optionals hold pointers to their own heap
// blocks only — so the records move as bytes, the way Qt's containers move relocatable types.
static_assert(QTypeInfo<QString>::isRelocatable);
static_assert(sizeof(TodoTask) % alignof(TodoTask) == 0);

void eraseAt(std::vector<TodoTask>& records, std::size_t index)
{
    TodoTask* const at = records.data() + index;
    const std::size_t after = records.size() - index - 1;
    at->~TodoTask();
    std::memmove(static_cast<void*>(at), static_cast<const void*>(at + 1), after * sizeof(TodoTask));
    // The last place's bytes now live one place before: an empty record takes the place, and goes.
    ::new (static_cast<void*>(at + after)) TodoTask();
    records.pop_back();
}

/// Puts `task` at `index`; `records` has room for it (makeRoom()), so no block moves.
void insertAt(std::vector<TodoTask>& records, std::size_t index, TodoTask task)
{
    records.emplace_back();
    TodoTask* const base = records.data();
    const std::size_t last = records.size() - 1;
    base[last].~TodoTask();
    std::memmove(static_cast<void*>(base + index + 1), static_cast<const void*>(base + index),
                 (last - index) * sizeof(TodoTask));
    ::new (static_cast<void*>(base + index)) TodoTask(std::move(task));
}

} // namespace

/// Each id's first index in `tasks` (an id the service sent twice is found where find_if would),
/// and the ids held more than once.
TodoRecords::IDIndex TodoRecords::indexOf(const std::vector<TodoTask>& tasks)
{
    IDIndex index;
    index.first.reserve(qsizetype(tasks.size()));
    // From the end, so the first of two equal ids is the one kept, with one hash per id.
    for (qsizetype i = qsizetype(tasks.size()) - 1; i >= 0; --i) {
        const QString& id = tasks[std::size_t(i)].id.value;
        const qsizetype before = index.first.size();
        index.first.insert(id, i);
        if (index.first.size() == before)
            index.repeated.insert(id);
    }
    return index;
}

TodoRecords::TodoRecords(TodoStore& store, Clock& clock)
    : m_store(store)
    , m_clock(clock)
{
}

// ---- publishing --------------------------------------------------------------------------------

void TodoRecords::announce(bool onlyTasks)
{
    TaskChange change;
    if (onlyTasks)
        change.ids = m_editedTaskIDs;
    announce(std::move(change));
}

void TodoRecords::announce(TaskChange change)
{
    // Inside an edit the edit names its to-dos; outside one, what the change named (a reload by
    // difference), else nothing.
    if (m_editedTaskIDs)
        change.ids = *m_editedTaskIDs;
    if (!change.ids)
        change.records.clear();
    const quint64 addressesBefore = m_addressesAnnounced;
    m_addressesAnnounced = m_addressRevision;
    if (m_views.valid && m_views.revision == m_revision && followChange(change, addressesBefore))
        m_views.revision = m_revision + 1;
    ++m_revision;
    m_lastChange = std::move(change);
    if (m_lastChange.ids)
        Q_EMIT m_store.tasksEdited(*m_lastChange.ids);
    Q_EMIT m_store.changed();
    m_lastChange = TaskChange::anything();
}

void TodoRecords::editingTasks(const QStringList& ids, const std::function<void()>& change)
{
    // Nested edits keep the outer one's ids: the outer edit names every to-do it touches.
    if (m_editedTaskIDs) {
        change();
        return;
    }
    m_editedTaskIDs = ids;
    change();
    m_editedTaskIDs.reset();
}

void TodoRecords::reindexOpen(std::optional<IDIndex> made)
{
    ++m_addressRevision;
    IDIndex index = made ? std::move(*made) : indexOf(m_tasks);
    m_openIndex = std::move(index.first);
    m_openRepeated = std::move(index.repeated);
    m_dates.invalidate(TaskDateTable::Part::open);
}

void TodoRecords::reindexCompleted()
{
    ++m_addressRevision;
    IDIndex index = indexOf(m_completed);
    m_completedIndex = std::move(index.first);
    m_completedRepeated = std::move(index.repeated);
    m_dates.invalidate(TaskDateTable::Part::completed);
}

std::vector<std::shared_ptr<const TodoTask>>
TodoRecords::carryShared(const std::vector<TodoTask>& records, const QHash<QString, qsizetype>& index,
                         std::vector<std::shared_ptr<const TodoTask>>& copies)
{
    std::vector<std::shared_ptr<const TodoTask>> carried(records.size());
    if (std::none_of(copies.begin(), copies.end(), [](const auto& copy) { return bool(copy); }))
        return carried;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto at = index.constFind(records[i].id.value);
        if (at == index.cend() || std::size_t(*at) >= copies.size())
            continue;
        std::shared_ptr<const TodoTask>& copy = copies[std::size_t(*at)];
        // An id the service sent twice keeps its copy for the first record only.
        if (copy && *copy == records[i])
            carried[i] = std::move(copy);
    }
    return carried;
}

void TodoRecords::restore(std::vector<TodoTask> tasks)
{
    restore(Prepared{std::move(tasks), {}, std::nullopt});
}

void TodoRecords::restore(Prepared prepared)
{
    m_tasks = std::move(prepared.tasks);
    m_openShared.assign(m_tasks.size(), nullptr);
    m_published.reset();
    reindexOpen(std::move(prepared.index));
    m_dates.takeOpen(std::move(prepared.dates));
    m_loaded = true;
}

TodoRecords::Prepared TodoRecords::prepare(std::vector<TodoTask> tasks)
{
    Prepared prepared;
    prepared.dates.sync(TaskDateTable::Part::open, tasks);
    prepared.index = indexOf(tasks);
    prepared.tasks = std::move(tasks); // the block stays where the dates were read from
    return prepared;
}

bool TodoRecords::adoptRestored(Prepared prepared)
{
    if (m_loaded || !m_tasks.empty())
        return false;
    restore(std::move(prepared));
    Q_EMIT m_store.tasksChanged();
    Q_EMIT m_store.loadedChanged();
    announce(false);
    return true;
}

bool TodoRecords::take(TaskChange::Part part, std::vector<TodoTask> incoming, TaskChange& change)
{
    const bool open = part == TaskChange::Part::open;
    std::vector<TodoTask>& held = open ? m_tasks : m_completed;
    QHash<QString, qsizetype>& index = open ? m_openIndex : m_completedIndex;
    std::vector<std::shared_ptr<const TodoTask>>& copies = open ? m_openShared : m_completedShared;

    // The same ids in the same order (every refresh that brought no new, gone or moved to-do): one
    // pass compares them, and only the records that differ are assigned, in place.
    if (incoming.size() == held.size()) {
        std::vector<std::size_t> differing;
        bool sameIDs = true;
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (held[i].id.value != incoming[i].id.value) {
                sameIDs = false;
                break;
            }
            if (!(held[i] == incoming[i]))
                differing.push_back(i);
        }
        if (sameIDs)
            return assignInPlace(part, std::move(incoming), differing, change);
    }

    // Other to-dos or another order: the block is replaced. What came, went or changed is named
    // when it is a few to-dos of a list that was held and stays; a change of the order alone, or
    // of many, names nothing.
    if (!held.empty() && !incoming.empty()) {
        TaskChange named;
        named.ids = QStringList();
        std::vector<bool> kept(held.size(), false);
        for (const TodoTask& task : incoming) {
            if (named.records.size() > namedLimit)
                break;
            const auto at = index.constFind(task.id.value);
            if (at == index.cend()) {
                named.records.push_back({task.id.value, part, TaskChange::Kind::added});
                continue;
            }
            kept[std::size_t(*at)] = true;
            if (!(held[std::size_t(*at)] == task))
                named.records.push_back({task.id.value, part, TaskChange::Kind::edited});
        }
        for (std::size_t i = 0; i < held.size() && named.records.size() <= namedLimit; ++i) {
            // Only an id's first record is indexed; its later ones are neither kept nor gone.
            if (!kept[i] && index.value(held[i].id.value, -1) == qsizetype(i))
                named.records.push_back({held[i].id.value, part, TaskChange::Kind::removed});
        }
        if (!named.records.empty() && named.records.size() <= namedLimit) {
            for (const TaskChange::Record& r : named.records)
                named.ids->append(r.id);
            change = std::move(named);
        }
    }
    copies = carryShared(incoming, index, copies);
    held = std::move(incoming);
    if (open) {
        m_published.reset();
        reindexOpen();
    } else {
        reindexCompleted();
    }
    return true;
}

bool TodoRecords::assignInPlace(TaskChange::Part part, std::vector<TodoTask> incoming,
                                const std::vector<std::size_t>& differing, TaskChange& change,
                                const std::vector<TaskDates>* dates)
{
    if (dates && dates->size() != differing.size())
        dates = nullptr;
    const bool open = part == TaskChange::Part::open;
    std::vector<TodoTask>& held = open ? m_tasks : m_completed;
    std::vector<std::shared_ptr<const TodoTask>>& copies = open ? m_openShared : m_completedShared;
    const auto datePart = open ? TaskDateTable::Part::open : TaskDateTable::Part::completed;
    if (!differing.empty()) {
        if (copies.size() != held.size())
            copies.assign(held.size(), nullptr);
        SharedTaskList* published = open ? publishedForChange() : nullptr;
        for (std::size_t n = 0; n < differing.size(); ++n) {
            const std::size_t i = differing[n];
            held[i] = std::move(incoming[i]);
            copies[i].reset();
            if (dates)
                m_dates.refresh(datePart, held, i, (*dates)[n]);
            else
                m_dates.refresh(datePart, held, i);
            if (published)
                (*published)[i] = shared(&held[i]);
        }
        if (differing.size() <= namedLimit) {
            change.ids = QStringList();
            for (const std::size_t i : differing) {
                change.ids->append(held[i].id.value);
                change.records.push_back({held[i].id.value, part, TaskChange::Kind::edited});
            }
        }
    }
    freeAside(std::move(incoming));
    return !differing.empty();
}

QCoro::Task<TodoRecords::Compared>
TodoRecords::compareAside(std::vector<TodoTask> tasks,
                          std::function<void(const std::vector<TodoTask>&)> alsoRead)
{
    // Against the published list: shared immutable copies of the held records, which a worker may
    // read while the window's thread goes on (an edit meanwhile publishes another list).
    if (!m_published && tasks.size() >= compareAsideFrom)
        publishedList();
    auto compared = std::make_shared<Compared>();
    compared->tasks = std::move(tasks);
    compared->against = m_published;
    if (compared->tasks.size() >= compareAsideFrom)
        compared->listNumbers = m_dates.listNumbers();
    const auto compare = [alsoRead = std::move(alsoRead)](Compared& c) {
        if (alsoRead)
            alsoRead(c.tasks);
        if (!c.against || c.against->size() != c.tasks.size())
            return;
        for (std::size_t i = 0; i < c.tasks.size(); ++i) {
            const TodoTask& held = *(*c.against)[i];
            if (held.id.value != c.tasks[i].id.value) {
                c.differing.clear();
                return;
            }
            if (!(held == c.tasks[i]))
                c.differing.push_back(i);
        }
        c.sameIDs = true;
    };

    if (compared->tasks.size() < compareAsideFrom) {
        compare(*compared);
        co_return std::move(*compared);
    }
    // As a large reply is decoded: the promise is shared because the pool takes copyable work.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, compared, compare] {
        compare(*compared);
        // The differing records' dates are read here too: at 50k reading every record's dates took
        // the window's thread a good part of a reload that changed them all.
        if (compared->sameIDs && compared->differing.size() <= namedLimit) {
            compared->dates.reserve(compared->differing.size());
            for (const std::size_t i : compared->differing)
                compared->dates.push_back(TaskDates::of(compared->tasks[i]));
        } else if (compared->sameIDs) {
            // Too many to name: the reply is taken as the held block, so everything the window's
            // thread would make of it record by record is made here — copying, or dropping, tens
            // of thousands of records there took it well past a frame at 50k.
            Compared& c = *compared;
            const SharedTaskList& against = *c.against;
            auto shared = std::make_shared<SharedTaskList>(against.size());
            std::size_t next = 0;
            for (std::size_t i = 0; i < against.size(); ++i) {
                if (next < c.differing.size() && c.differing[next] == i) {
                    (*shared)[i] = std::make_shared<const TodoTask>(c.tasks[i]);
                    ++next;
                } else {
                    (*shared)[i] = against[i];
                }
            }
            c.allDates.reserve(c.tasks.size());
            for (const TodoTask& task : c.tasks) {
                TaskDates dates = TaskDates::of(task);
                TaskDateTable::numberedBy(c.listNumbers, task, dates);
                c.allDates.push_back(dates);
            }
            c.copies = *shared;
            c.shared = std::move(shared);
        }
        promise->finish();
    });
    co_await future;
    co_return std::move(*compared);
}

void TodoRecords::publishOpenTasks(Compared compared, bool cacheOnlyWhenChanged)
{
    // Compared against the list still published (no change since, so it is the held records in
    // their order): only the differing records are assigned, without comparing again.
    if (!compared.sameIDs || !compared.against || compared.against != m_published ||
        m_published->size() != m_tasks.size()) {
        publishOpenTasks(std::move(compared.tasks), cacheOnlyWhenChanged);
        return;
    }
    if (takeComparedBlock(compared)) {
        Q_EMIT m_store.tasksChanged();
        announce(TaskChange::anything());
        writeOpenTasks(true);
        return;
    }
    compared.against.reset();
    TaskChange change;
    const bool changed = assignInPlace(TaskChange::Part::open, std::move(compared.tasks), compared.differing,
                                       change, &compared.dates);
    if (changed) {
        Q_EMIT m_store.tasksChanged();
        announce(std::move(change));
    }
    writeOpenTasks(changed || !cacheOnlyWhenChanged);
}

bool TodoRecords::takeComparedBlock(Compared& compared)
{
    const std::size_t size = compared.tasks.size();
    if (!compared.shared || compared.shared->size() != size || compared.copies.size() != size ||
        compared.allDates.size() != size || m_tasks.size() != size || compared.differing.size() <= namedLimit)
        return false;
    // The same ids in the same order: the id index and the repeated ids hold as they are. The
    // records move to the reply's block, so the addresses handed out do not hold.
    struct Doomed {
        std::vector<TodoTask> records;
        SharedTaskList copies;
        std::shared_ptr<SharedTaskList> published;
        std::shared_ptr<const SharedTaskList> against;
    };
    auto doomed = std::make_shared<Doomed>();
    doomed->records = std::exchange(m_tasks, std::move(compared.tasks));
    doomed->against = std::move(compared.against);
    // The list the cache's writer and the engine are handed, and the copies by index: the same
    // pointers, so no record is copied again when asked for.
    doomed->copies = std::exchange(m_openShared, std::move(compared.copies));
    doomed->published = std::exchange(m_published, std::move(compared.shared));
    ++m_addressRevision;
    m_dates.adopt(TaskDateTable::Part::open, m_tasks, std::move(compared.allDates));
    // The records that went, and the copies that named them last, end on a thread of the pool.
    dropAside(std::move(doomed));
    return true;
}

bool TodoRecords::assignTasks(std::vector<TodoTask> tasks)
{
    TaskChange change;
    if (!take(TaskChange::Part::open, std::move(tasks), change))
        return false;
    Q_EMIT m_store.tasksChanged();
    announce(std::move(change));
    return true;
}

void TodoRecords::assignCompleted(std::vector<TodoTask> completed)
{
    TaskChange change;
    if (!take(TaskChange::Part::completed, std::move(completed), change))
        return;
    Q_EMIT m_store.completedChanged();
    announce(std::move(change));
}

std::shared_ptr<const SharedTaskList> TodoRecords::publishedList() const
{
    if (!m_published) {
        auto list = std::make_shared<SharedTaskList>();
        list->reserve(m_tasks.capacity());
        for (const TodoTask& task : m_tasks)
            list->push_back(shared(&task));
        m_published = std::move(list);
    }
    return m_published;
}

SharedTaskList* TodoRecords::publishedForChange()
{
    if (!m_published)
        return nullptr;
    // The cache's writer or the reminder engine may still read the list handed to them.
    if (m_published.use_count() > 1)
        m_published = std::make_shared<SharedTaskList>(*m_published);
    return m_published.get();
}

bool TodoRecords::eraseOpen(const QString& id, TaskChange& change)
{
    const auto at = m_openIndex.find(id);
    if (at == m_openIndex.end())
        return false;
    const auto i = std::size_t(*at);
    change.records.push_back({id, TaskChange::Part::open, TaskChange::Kind::removed});
    if (m_openRepeated.contains(id)) {
        // Every record of the id goes; the rest are placed anew.
        auto tasks = m_tasks;
        std::erase_if(tasks, [&](const TodoTask& t) { return t.id.value == id; });
        m_openShared = carryShared(tasks, m_openIndex, m_openShared);
        m_tasks = std::move(tasks);
        m_published.reset();
        reindexOpen();
        return true;
    }
    eraseAt(m_tasks, i);
    if (m_openShared.size() == m_tasks.size() + 1)
        m_openShared.erase(m_openShared.begin() + qsizetype(i));
    else
        m_openShared.assign(m_tasks.size(), nullptr);
    m_openIndex.erase(at);
    for (qsizetype& place : m_openIndex) {
        if (place > qsizetype(i))
            --place;
    }
    m_dates.erase(TaskDateTable::Part::open, m_tasks, i);
    if (SharedTaskList* published = publishedForChange())
        published->erase(published->begin() + qsizetype(i));
    ++m_addressRevision;
    change.openShift = TaskChange::Shift{qsizetype(i), -1};
    return true;
}

bool TodoRecords::eraseCompleted(const QString& id, TaskChange& change)
{
    const auto at = m_completedIndex.find(id);
    if (at == m_completedIndex.end())
        return false;
    const auto i = std::size_t(*at);
    change.records.push_back({id, TaskChange::Part::completed, TaskChange::Kind::removed});
    if (m_completedRepeated.contains(id)) {
        auto completed = m_completed;
        std::erase_if(completed, [&](const TodoTask& t) { return t.id.value == id; });
        m_completedShared = carryShared(completed, m_completedIndex, m_completedShared);
        m_completed = std::move(completed);
        reindexCompleted();
        return true;
    }
    eraseAt(m_completed, i);
    if (m_completedShared.size() == m_completed.size() + 1)
        m_completedShared.erase(m_completedShared.begin() + qsizetype(i));
    else
        m_completedShared.assign(m_completed.size(), nullptr);
    m_completedIndex.erase(at);
    for (qsizetype& place : m_completedIndex) {
        if (place > qsizetype(i))
            --place;
    }
    m_dates.erase(TaskDateTable::Part::completed, m_completed, i);
    ++m_addressRevision;
    change.completedShift = TaskChange::Shift{qsizetype(i), -1};
    return true;
}

void TodoRecords::insertCompleted(TodoTask task, TaskChange& change)
{
    // The newest completion first.
    const QString id = task.id.value;
    const bool moved = makeRoom(m_completed);
    insertAt(m_completed, 0, std::move(task));
    if (m_completedShared.size() + 1 == m_completed.size())
        m_completedShared.insert(m_completedShared.begin(), nullptr);
    else
        m_completedShared.assign(m_completed.size(), nullptr);
    for (qsizetype& place : m_completedIndex)
        ++place;
    if (m_completedIndex.contains(id))
        m_completedRepeated.insert(id);
    m_completedIndex.insert(id, 0);
    // The dates follow the records by one slot even when their block moved: reading them whole
    // again took several milliseconds at the first completion after a refresh.
    m_dates.insert(TaskDateTable::Part::completed, m_completed, 0);
    ++m_addressRevision;
    change.records.push_back({id, TaskChange::Part::completed, TaskChange::Kind::added});
    if (!moved)
        change.completedShift = TaskChange::Shift{0, 1};
}

void TodoRecords::appendOpen(TodoTask task, TaskChange& change)
{
    const QString id = task.id.value;
    const std::size_t at = m_tasks.size();
    const bool moved = makeRoom(m_tasks);
    m_tasks.push_back(std::move(task));
    if (m_openShared.size() + 1 == m_tasks.size())
        m_openShared.emplace_back();
    else
        m_openShared.assign(m_tasks.size(), nullptr);
    if (!m_openIndex.contains(id))
        m_openIndex.insert(id, qsizetype(at));
    else
        m_openRepeated.insert(id);
    if (moved)
        m_dates.invalidate(TaskDateTable::Part::open);
    else
        m_dates.refresh(TaskDateTable::Part::open, m_tasks, at);
    if (SharedTaskList* published = publishedForChange())
        published->push_back(shared(&m_tasks.back()));
    // No record moved unless the block did: the shift past the end moves none, so a listener
    // keeps its addresses and places the new record.
    ++m_addressRevision;
    change.records.push_back({id, TaskChange::Part::open, TaskChange::Kind::added});
    if (!moved)
        change.openShift = TaskChange::Shift{qsizetype(at), 1};
}

void TodoRecords::assignCompletedLoaded(bool loaded)
{
    if (m_completedLoaded == loaded)
        return;
    m_completedLoaded = loaded;
    Q_EMIT m_store.completedLoadedChanged();
    announce(false);
}

void TodoRecords::assignLoaded(bool loaded)
{
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    Q_EMIT m_store.loadedChanged();
    announce(false);
}

void TodoRecords::assignJustCompleted(std::optional<TodoTask> task)
{
    // The undo offer changes no to-do's record: outside an edit it announces none.
    editingTasks({}, [&] {
        if (m_justCompleted == task)
            return;
        m_justCompleted = std::move(task);
        Q_EMIT m_store.justCompletedChanged();
        announce(true);
    });
}

void TodoRecords::publishOpenTasks(std::vector<TodoTask> tasks, bool cacheOnlyWhenChanged)
{
    const bool changed = assignTasks(std::move(tasks));
    writeOpenTasks(changed || !cacheOnlyWhenChanged);
}

void TodoRecords::writeOpenTasks(bool changed)
{
    // The cache's writer and the reminder engine get the records' shared copies: the list is kept
    // in step with the records by every change (one slot for one record), so after one edit only
    // that record is copied again, and the list itself only when they still hold the last one.
    const std::shared_ptr<const SharedTaskList> published = publishedList();
    // Encoded on the cache's thread, record by record: a record the last written list held (the
    // same shared copy) keeps its bytes, so an edit encodes the records it changed. A write that a
    // newer one overtakes while it waits is dropped unencoded.
    DiskCache::writeLaterWith(
        tasksCache,
        [encoded = m_encoded, published]() -> std::optional<QByteArray> {
            try {
                return encoded->encode(published);
            } catch (...) {
                DiskCache::logFailure("encoded", tasksCache);
                return std::nullopt;
            }
        },
        changed);
    // With the dates the table read: the plan then reads no date text again. The table follows an
    // edit by its one record, and after a load the announcement's listeners (the counts) have read
    // it already, so this mostly copies. A copy, as the engine plans on a worker while the table
    // follows the next edit.
    // Nothing changed since the last copy (a refresh that brought the records held): the same copy.
    if (!m_handedDates.dates || m_handedDates.revision != m_revision ||
        m_handedDates.list.lock() != published) {
        m_dates.sync(TaskDateTable::Part::open, m_tasks);
        const std::span<const TaskDates> held = m_dates.held(TaskDateTable::Part::open, m_tasks);
        m_handedDates = {held.size() == published->size()
                             ? std::make_shared<const std::vector<TaskDates>>(held.begin(), held.end())
                             : nullptr,
                         published, m_revision};
    }
    m_store.m_reminders->setTasks(published, m_handedDates.dates);
    publishSnapshot(true);
}

void TodoRecords::forgetEncoding()
{
    // A write still on the cache's thread keeps the old one until it ends.
    m_encoded = std::make_shared<EncodedList<TodoTask>>();
}

void TodoRecords::replace(TodoTask task)
{
    const QString id = task.id.value;
    editingTasks({id}, [&] { replaceTask(std::move(task)); });
}

void TodoRecords::replaceTask(TodoTask task)
{
    // In place: one record is compared and swapped, the rest of the collection stays untouched.
    const QString id = task.id.value;
    if (task.completed_at) {
        const auto at = m_completedIndex.constFind(id);
        if (at == m_completedIndex.cend())
            return;
        TodoTask& held = m_completed[std::size_t(*at)];
        if (held == task)
            return;
        held = std::move(task);
        if (m_completedShared.size() == m_completed.size())
            m_completedShared[std::size_t(*at)].reset();
        m_dates.refresh(TaskDateTable::Part::completed, m_completed, std::size_t(*at));
        Q_EMIT m_store.completedChanged();
        TaskChange change;
        change.records.push_back({id, TaskChange::Part::completed, TaskChange::Kind::edited});
        announce(std::move(change));
        return;
    }
    const auto at = m_openIndex.constFind(id);
    TaskChange change;
    if (at == m_openIndex.cend()) {
        appendOpen(std::move(task), change);
    } else if (TodoTask& held = m_tasks[std::size_t(*at)]; !(held == task)) {
        const auto i = std::size_t(*at);
        held = std::move(task);
        if (m_openShared.size() == m_tasks.size())
            m_openShared[i].reset();
        m_dates.refresh(TaskDateTable::Part::open, m_tasks, i);
        if (SharedTaskList* published = publishedForChange())
            (*published)[i] = shared(&held);
        change.records.push_back({id, TaskChange::Part::open, TaskChange::Kind::edited});
    }
    if (!change.records.empty()) {
        Q_EMIT m_store.tasksChanged();
        announce(std::move(change));
    }
    writeOpenTasks();
}

// ---- the optimistic edit -------------------------------------------------------------------------

void TodoRecords::edit(const std::optional<QStringList>& ids, const std::function<void()>& change,
                       const QString& key, std::function<QCoro::Task<>()> request, QString failure,
                       bool reloadAlways, std::function<void()> failed,
                       std::function<std::function<void()>()> taken)
{
    if (!taken && ids)
        taken = [this, ids = *ids] { return snapshot(ids); };
    StoreWrites::Repair repair;
    if (taken)
        repair.before = taken();
    if (ids)
        editingTasks(*ids, change);
    else
        change();
    if (taken)
        repair.after = taken();
    m_store.m_writes.send(key, std::move(request), std::move(failure), reloadAlways, std::move(failed),
                          std::move(repair));
}

std::function<void()> TodoRecords::snapshot(const QStringList& ids) const
{
    struct Held {
        QString id;
        std::optional<TodoTask> task;
        std::optional<std::vector<TaskStep>> steps;
    };
    std::vector<Held> held;
    held.reserve(std::size_t(ids.size()));
    const TaskStepsByID& steps = m_store.m_parts.steps();
    for (const QString& id : ids) {
        const TodoTask* task = find(id);
        const auto stepsOf = steps.find(id);
        held.push_back({id, task ? std::optional<TodoTask>(*task) : std::nullopt,
                        stepsOf != steps.end() ? std::optional(stepsOf->second) : std::nullopt});
    }
    // The records live as long as the store, and the writes run this only while it does.
    auto* self = const_cast<TodoRecords*>(this);
    return [self, held = std::move(held)] {
        for (const Held& entry : held) {
            // Named by references, not a structured binding: clang before 16 does not let a lambda
            // capture a binding, and the fuzz targets are built with clang 14.
            const QString& id = entry.id;
            const std::optional<TodoTask>& task = entry.task;
            const std::optional<std::vector<TaskStep>>& steps = entry.steps;
            self->editingTasks({id}, [&] {
                if (!task) {
                    self->removeRecords(id);
                    return;
                }
                // A deleted to-do's steps went with it; the steps of one still held are their
                // own records.
                if (steps && !self->m_store.m_parts.steps().contains(id))
                    self->m_store.m_parts.setStepsOf(id, *steps);
                if (!task->completed_at) {
                    if (TaskChange change; self->eraseCompleted(id, change)) {
                        Q_EMIT self->m_store.completedChanged();
                        self->announce(std::move(change));
                    }
                    self->replaceTask(*task);
                    return;
                }
                if (TaskChange change; self->eraseOpen(id, change)) {
                    Q_EMIT self->m_store.tasksChanged();
                    self->announce(std::move(change));
                }
                if (self->m_completedIndex.contains(id)) {
                    self->replaceTask(*task);
                } else if (self->m_completedLoaded) {
                    TaskChange change;
                    self->insertCompleted(*task, change);
                    Q_EMIT self->m_store.completedChanged();
                    self->announce(std::move(change));
                }
                self->writeOpenTasks();
            });
        }
    };
}

void TodoRecords::patch(const QString& id, const std::function<void()>& change, Json fields, QString failure,
                        bool reloadAlways, std::function<void()> failed)
{
    edit(
        QStringList{id}, change, RequestChain::taskKey(id),
        [id, fields = std::move(fields)] { return ignoringReply(TodoAPI::patch(id, fields)); },
        std::move(failure), reloadAlways, std::move(failed));
}

// ---- look-ups ------------------------------------------------------------------------------------

const TodoTask* TodoRecords::find(const QString& id) const
{
    if (const auto at = m_openIndex.constFind(id); at != m_openIndex.cend())
        return &m_tasks[std::size_t(*at)];
    if (const auto at = m_completedIndex.constFind(id); at != m_completedIndex.cend())
        return &m_completed[std::size_t(*at)];
    return nullptr;
}

std::shared_ptr<const TodoTask> TodoRecords::shared(const TodoTask* task) const
{
    // By address: the views hand out addresses into the two vectors, so the index is one subtraction.
    const auto copyAt =
        [task](const std::vector<TodoTask>& records,
               std::vector<std::shared_ptr<const TodoTask>>& copies) -> std::shared_ptr<const TodoTask> {
        if (records.empty() || task < records.data() || task >= records.data() + records.size())
            return nullptr;
        const auto i = std::size_t(task - records.data());
        if (copies.size() != records.size())
            copies.assign(records.size(), nullptr); // out of step: none can be trusted
        if (!copies[i])
            copies[i] = std::make_shared<const TodoTask>(*task);
        return copies[i];
    };
    if (auto copy = copyAt(m_tasks, m_openShared))
        return copy;
    return copyAt(m_completed, m_completedShared);
}

TodoTask TodoRecords::current(const TodoTask& task) const
{
    const TodoTask* held = find(task.id.value);
    return held ? *held : task;
}

bool TodoRecords::isKnown(const TodoTask& task) const
{
    return find(task.id.value) != nullptr;
}

bool TodoRecords::canDelete(const TodoTask& task) const
{
    const auto& me = m_store.me();
    if (!task.owner_id || !me || task.owner_id->value == *me)
        return true;
    const bool createdByMe = task.created_by && task.created_by->value == *me;
    return createdByMe && m_store.list(idText(task.list_id)).has_value();
}

// ---- adding, completing, reopening, removing -----------------------------------------------------

QCoro::Task<std::optional<TodoTask>> TodoRecords::add(TodoAPI::Draft draft)
{
    draft.title = draft.title.trimmed();
    draft.atTop = AppSettings::shared().addOnTop();
    if (!draft.mailboxChosen && !draft.mailboxID) {
        if (const auto shown = m_store.mailboxes().shown()) {
            const auto& shared = m_store.sharedLists();
            const bool intoSharedList =
                draft.listID && std::any_of(shared.begin(), shared.end(),
                                            [&](const TaskList& l) { return l.id.value == *draft.listID; });
            if (!intoSharedList)
                draft.mailboxID = shown->id.value;
        }
    }
    if (draft.title.isEmpty())
        co_return std::nullopt;

    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    std::optional<TodoTask> created;
    try {
        created = co_await TodoAPI::create(std::move(draft));
    } catch (...) {
        qCInfo(lcStore) << "A to-do could not be added:" << currentFailure();
        co_return std::nullopt;
    }
    if (self && self->account() == account)
        self->m_todos.replace(*created);
    co_return created;
}

void TodoRecords::complete(TodoTask task)
{
    const QString id = task.id.value;
    const quint64 offer = ++m_undoOffers;
    // A repeating to-do reloads after the service accepted it, to receive its next occurrence.
    // A refused one is not done: the toast saying "Done" goes at once, with the sentence that
    // says why. (The records live as long as the store, and the writes run this only while the
    // store does.)
    patch(
        id, [&] { completeTask(task); }, Json{{"completed", true}},
        StoreWrites::taskFailure(task, StoreWrites::Failed::complete), task.repeat.has_value(),
        [this, offer] { withdrawUndo(offer); });
}

void TodoRecords::withdrawUndo(quint64 offer)
{
    if (m_justCompleted && m_undoOffers == offer)
        closeUndoWindow();
}

void TodoRecords::completeTask(const TodoTask& task)
{
    const QString id = task.id.value;
    TodoTask stamped = task;
    stamped.completed_at = isoFractional(m_clock.currentDateTime());

    // One record leaves the open to-dos and, when they are held, joins the completed ones first;
    // the rest stay where they are.
    if (TaskChange change; eraseOpen(id, change)) {
        Q_EMIT m_store.tasksChanged();
        announce(std::move(change));
    }
    writeOpenTasks();

    if (m_completedLoaded) {
        TaskChange change;
        insertCompleted(std::move(stamped), change);
        Q_EMIT m_store.completedChanged();
        announce(std::move(change));
    }

    Feedback::completed();
    assignJustCompleted(task);

    // A newer completion replaces the older one in the toast and restarts the time.
    if (m_undoTimer)
        m_undoTimer->cancel();
    CancelToken token;
    m_undoTimer = token;
    QPointer<TodoStore> self(&m_store);
    launch(afterDelay(m_clock, TodoStore::undoWindow, token, [self] {
        if (self)
            self->m_todos.assignJustCompleted(std::nullopt);
    }));
}

void TodoRecords::undoLastCompletion()
{
    if (!m_justCompleted)
        return;
    const TodoTask task = *m_justCompleted;
    closeUndoWindow();
    reopen(task);
}

void TodoRecords::closeTimers()
{
    if (m_undoTimer)
        std::exchange(m_undoTimer, std::nullopt)->cancel();
}

void TodoRecords::closeUndoWindow()
{
    if (m_undoTimer) {
        m_undoTimer->cancel();
        m_undoTimer.reset();
    }
    assignJustCompleted(std::nullopt);
}

void TodoRecords::reopen(TodoTask task)
{
    patch(
        task.id.value, [&] { reopenTask(task); }, Json{{"completed", false}},
        StoreWrites::taskFailure(task, StoreWrites::Failed::reopen));
}

void TodoRecords::reopenTask(const TodoTask& task)
{
    const QString id = task.id.value;
    TodoTask open = task;
    open.completed_at.reset();

    if (TaskChange change; eraseCompleted(id, change)) {
        Q_EMIT m_store.completedChanged();
        announce(std::move(change));
    }

    replace(open);
}

void TodoRecords::remove(TodoTask task)
{
    if (!canDelete(task))
        return;
    const QString id = task.id.value;
    edit(
        QStringList{id}, [&] { removeTask(task); }, RequestChain::taskKey(id),
        [id] { return TodoAPI::deleteTask(id); },
        StoreWrites::taskFailure(task, StoreWrites::Failed::remove));
}

QCoro::Task<bool> TodoRecords::removeAnswered(TodoTask task)
{
    if (!canDelete(task))
        co_return false;
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    const QString id = task.id.value;

    // Behind the earlier writes of the same to-do, so an edit still on its way is not overtaken.
    const RequestChain::Turn turn = m_store.m_writes.lines().enter(RequestChain::taskKey(id));
    co_await turn.ready();
    bool deleted = false;
    try {
        co_await TodoAPI::deleteTask(id);
        deleted = true;
    } catch (...) {
        qCInfo(lcStore) << "A to-do was not deleted:" << currentFailure();
    }
    turn.finish();
    if (!self || self->account() != account || !deleted)
        co_return false;
    self->m_todos.removeTask(task);
    co_return true;
}

void TodoRecords::removeTask(const TodoTask& task)
{
    const QString id = task.id.value;
    removeRecords(id);
    m_store.m_parts.forgetSteps(id);
}

void TodoRecords::removeRecords(const QString& id)
{
    if (TaskChange change; eraseOpen(id, change)) {
        Q_EMIT m_store.tasksChanged();
        announce(std::move(change));
    }
    writeOpenTasks();
    if (TaskChange change; eraseCompleted(id, change)) {
        Q_EMIT m_store.completedChanged();
        announce(std::move(change));
    }
}

QCoro::Task<> TodoRecords::loadCompleted(bool force)
{
    if (!force && m_completedLoaded)
        co_return;
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    std::optional<std::vector<TodoTask>> completed;
    try {
        completed = co_await TodoAPI::completedTasks();
    } catch (...) {
        qCInfo(lcStore) << "The completed to-dos could not be loaded:" << currentFailure();
        co_return;
    }
    if (!self || self->account() != account)
        co_return;
    self->m_todos.assignCompleted(std::move(*completed));
    self->m_todos.assignCompletedLoaded(true);
}

void TodoRecords::changeOpen(const std::function<bool(const TodoTask&)>& matches,
                             const std::function<void(TodoTask&)>& apply)
{
    auto tasks = m_tasks;
    for (TodoTask& task : tasks) {
        if (matches(task))
            apply(task);
    }
    publishOpenTasks(std::move(tasks));
}

void TodoRecords::removeWhere(const std::function<bool(const TodoTask&)>& goes)
{
    auto tasks = m_tasks;
    std::erase_if(tasks, goes);
    publishOpenTasks(std::move(tasks));
    auto completed = m_completed;
    std::erase_if(completed, goes);
    assignCompleted(std::move(completed));
}

void TodoRecords::clearList(const QString& listID)
{
    const auto inList = [&](const TodoTask& task) { return task.list_id && task.list_id->value == listID; };
    const auto clear = [](TodoTask& task) { task.list_id.reset(); };
    changeOpen(inList, clear);
    auto completed = m_completed;
    for (TodoTask& task : completed) {
        if (inList(task))
            clear(task);
    }
    assignCompleted(std::move(completed));
}

// ---- optimistic to-do edits ------------------------------------------------------------------------

void TodoRecords::update(TodoTask task, Json fields, std::function<void(TodoTask&)> apply)
{
    // Named as the person knew it before the change.
    const QString id = task.id.value;
    const QString failure = StoreWrites::taskFailure(current(task), StoreWrites::Failed::change);
    patch(
        id,
        [&] {
            const TodoTask* held = find(id);
            if (!held)
                return;
            TodoTask live = *held;
            if (apply)
                apply(live);
            replaceTask(std::move(live));
        },
        std::move(fields), failure);
}

void TodoRecords::setImportant(const TodoTask& task, bool important)
{
    update(task, Json{{"important", important}}, [important](TodoTask& t) { t.important = important; });
}

void TodoRecords::setInCalendar(const TodoTask& task)
{
    const QString now = isoFractional(m_clock.currentDateTime());
    update(task, Json{{"calendar_added", true}}, [now](TodoTask& t) { t.calendar_added_at = now; });
}

void TodoRecords::accept(const TodoTask& task)
{
    update(task, Json{{"suggested", false}}, [](TodoTask& t) { t.suggested = false; });
}

void TodoRecords::setInToday(const TodoTask& task, bool inToday)
{
    const QString now = isoFractional(m_clock.currentDateTime());
    update(task, Json{{"in_my_day", inToday}}, [inToday, now](TodoTask& t) {
        t.in_my_day = inToday;
        t.my_day_added_at = inToday ? std::optional<QString>(now) : std::nullopt;
    });
}

void TodoRecords::setRepeat(const TodoTask& task, const std::optional<RepeatSpec>& repeat)
{
    const std::optional<QString> stored = repeat ? std::optional<QString>(repeat->stored()) : std::nullopt;
    Json fields = Json::object();
    fields["repeat"] = stored ? Json(stored->toStdString()) : Json(nullptr);
    update(task, std::move(fields), [stored](TodoTask& t) { t.repeat = stored; });
}

void TodoRecords::setDeadline(const TodoTask& task, const std::optional<QDateTime>& deadline)
{
    const auto text = dateText(deadline);
    Json fields = Json::object();
    fields["due_at"] = TaskFields::date(deadline);
    update(task, std::move(fields), [text](TodoTask& t) {
        t.due_at = text;
        t.deadline_inferred = false;
    });
}

void TodoRecords::setReminder(const TodoTask& task, const std::optional<QDateTime>& reminder)
{
    const auto text = dateText(reminder);
    Json fields = Json::object();
    fields["reminder_at"] = TaskFields::date(reminder);
    update(task, std::move(fields), [text](TodoTask& t) { t.reminder_at = text; });
}

void TodoRecords::replan(const TodoTask& task, const std::optional<QDateTime>& doDate,
                         const std::optional<QDateTime>& deadline)
{
    const auto reminderText = dateText(doDate);
    const auto dueText = dateText(deadline);
    Json fields = Json::object();
    fields["reminder_at"] = TaskFields::date(doDate);
    fields["due_at"] = TaskFields::date(deadline);
    update(task, std::move(fields), [reminderText, dueText](TodoTask& t) {
        t.reminder_at = reminderText;
        t.due_at = dueText;
    });
}

// ---- moving, assigning, renaming, copying, ordering --------------------------------------------------

void TodoRecords::move(const TodoTask& task, const std::optional<QString>& listID)
{
    const TodoTask live = current(task);
    if (idText(live.list_id) == listID || m_store.isOwnedBySomeoneElse(live))
        return;
    update(task, Json{{"list_id", TaskFields::list(listID)}}, [listID](TodoTask& t) {
        if (listID)
            t.list_id = FlexibleID(*listID);
        else
            t.list_id.reset();
    });
}

void TodoRecords::move(const TodoTask& task, const Mailbox& mailbox)
{
    const QString target = mailbox.id.value;
    Json value = nullptr;
    if (const auto number = integerID(target))
        value = *number;
    update(task, Json{{"mailbox_id", std::move(value)}},
           [target](TodoTask& t) { t.mailbox_id = FlexibleID(target); });
}

void TodoRecords::assign(const TodoTask& task, const std::optional<QString>& personID)
{
    if (!personID && m_store.isOnlyAssigned(current(task))) {
        // The person sees this to-do only because it was assigned to them: handing it back takes
        // it out of their view at once.
        const QString id = task.id.value;
        edit(
            QStringList{id}, [&] { removeRecords(id); }, RequestChain::taskKey(id),
            [id] {
                return ignoringReply(TodoAPI::patch(id, Json{{"assigned_to", nullptr}}));
            },
            StoreWrites::taskFailure(current(task), StoreWrites::Failed::change));
        return;
    }
    const std::optional<QString> me = m_store.me();
    update(task, Json{{"assigned_to", TaskFields::person(personID)}}, [personID, me](TodoTask& t) {
        if (personID) {
            t.assigned_to = FlexibleID(*personID);
            t.assigned_by = me ? std::optional<FlexibleID>(FlexibleID(*me)) : std::nullopt;
        } else {
            t.assigned_to.reset();
            t.assigned_by.reset();
        }
    });
}

void TodoRecords::rename(const TodoTask& task, const QString& title)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(title);
    if (trimmed.isEmpty() || trimmed == trimmedWhitespaceAndNewlines(current(task).title.value_or(QString())))
        return;
    update(task, Json{{"title", trimmed.toStdString()}}, [trimmed](TodoTask& t) { t.title = trimmed; });
}

void TodoRecords::setNotes(const TodoTask& task, const QString& notes)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(notes);
    if (trimmed == trimmedWhitespaceAndNewlines(current(task).notes.value_or(QString())))
        return;
    Json value = trimmed.isEmpty() ? Json(nullptr) : Json(trimmed.toStdString());
    update(task, Json{{"notes", std::move(value)}}, [trimmed](TodoTask& t) {
        if (trimmed.isEmpty())
            t.notes.reset();
        else
            t.notes = trimmed;
    });
}

QCoro::Task<> TodoRecords::duplicate(TodoTask task, std::optional<QString> listID, bool keepList)
{
    QPointer<TodoStore> self(&m_store);
    const TodoTask source = current(task);

    TodoAPI::Draft draft;
    draft.title = trimmedWhitespaceAndNewlines(source.title.value_or(QString()));
    if (keepList)
        draft.listID = idText(source.list_id);
    else
        draft.listID = listID;
    draft.notes = source.notes;
    draft.remindAt = parseServerDate(source.reminder_at);
    draft.deadline = parseServerDate(source.due_at);
    draft.important = source.important.value_or(false);
    draft.inToday = false;
    draft.repeatRaw = source.repeat;
    draft.atTop = false;
    draft.categoryIDs = source.categoryIDs();
    draft.mailboxID.reset();
    draft.mailboxChosen = false;

    const auto created = co_await self->add(std::move(draft));
    if (!self || !created)
        co_return;
    const std::vector<TaskStep> steps = co_await self->loadSteps(source);
    for (const TaskStep& step : steps) {
        if (!self)
            co_return;
        co_await self->addStep(*created, step.title);
    }
}

void TodoRecords::saveOrder(const std::vector<TodoTask>& ordered)
{
    QStringList ids;
    ids.reserve(qsizetype(ordered.size()));
    for (const TodoTask& task : ordered)
        ids.append(task.id.value);
    // One line for every order saved, so quick drags reach the service in the order they were
    // made and the last one is the order that stays.
    edit(
        std::nullopt,
        [&] {
            auto tasks = m_tasks;
            for (qsizetype i = 0; i < ids.size(); ++i) {
                // A to-do the store does not hold (a completed one) still uses up its number.
                if (const auto at = m_openIndex.constFind(ids[i]); at != m_openIndex.cend())
                    tasks[std::size_t(*at)].position = std::int64_t(i) + 1;
            }
            publishOpenTasks(std::move(tasks));
        },
        QStringLiteral("order/tasks"), [ids]() -> QCoro::Task<> { co_await TodoAPI::reorder(ids); },
        TodoStore::tr("The new order was not saved. Check your connection and try again."), false, {},
        [this, ids] {
            // The places of the ordered to-dos, which is all an order changes.
            QHash<QString, std::optional<std::int64_t>> places;
            places.reserve(ids.size());
            for (const QString& id : ids) {
                if (const auto at = m_openIndex.constFind(id); at != m_openIndex.cend())
                    places.insert(id, m_tasks[std::size_t(*at)].position);
            }
            return std::function<void()>([this, places = std::move(places)] {
                changeOpen([&](const TodoTask& t) { return places.contains(t.id.value); },
                           [&](TodoTask& t) { t.position = places.value(t.id.value); });
            });
        });
}

// ---- views -------------------------------------------------------------------------------------------

MailboxFilter TodoRecords::mailboxFilter() const
{
    return MailboxFilter(m_store.mailboxes().shown(), m_store.me(), m_store.lists(), m_store.sharedLists());
}

ScopeContext TodoRecords::scopeContext() const
{
    ScopeContext context = AppSettings::shared().scopeContext(m_store.me(), m_store.features(),
                                                              m_clock.currentDateTime(), Calendar::current());
    context.dates = &dates();
    return context;
}

const TaskDateTable& TodoRecords::dates() const
{
    m_dates.sync(TaskDateTable::Part::open, m_tasks);
    m_dates.sync(TaskDateTable::Part::completed, m_completed);
    return m_dates;
}

const TodoRecords::Views& TodoRecords::views() const
{
    if (!m_views.valid || m_views.revision != m_revision) {
        const MailboxFilter filter = mailboxFilter();
        m_views.active = TaskViews::activeRefs(m_tasks, filter);
        m_views.shownCompleted = TaskViews::shownCompletedRefs(m_completed, filter);
        m_views.revision = m_revision;
        m_views.valid = true;
    }
    return m_views;
}

bool TodoRecords::followChange(const TaskChange& change, quint64 addressesBefore) const
{
    // What a change of a few named records does to the two views: the shift moves their addresses,
    // a record that went leaves, one that came or changed is placed by its address (the views keep
    // the vectors' order) when the mailbox rule shows it. Anything else is taken again.
    if (!change.known())
        return false;
    const bool moved = m_addressRevision != addressesBefore;
    if (change.records.empty())
        return !moved;
    const MailboxFilter filter = mailboxFilter();
    const auto follow = [&](TaskChange::Part part, TaskRefs& refs, const std::vector<TodoTask>& records,
                            const QHash<QString, qsizetype>& index, auto shows) {
        const std::optional<TaskChange::Shift>& shift = change.shiftOf(part);
        qsizetype named = 0;
        for (const TaskChange::Record& r : change.records)
            named += r.part == part ? 1 : 0;
        if (named == 0)
            return true;
        // Each placed record moves the views' tail: past a few, one pass over the records is less.
        if (named > 64)
            return false;
        if (moved && !shift)
            return false; // the block moved, or records went or came without a shift
        const TodoTask* base = records.data();
        const std::less<const TodoTask*> before;
        const auto place = [&](const TodoTask* task) {
            return std::lower_bound(refs.begin(), refs.end(), task, before);
        };
        if (shift) {
            // One record came or went: the shift says where.
            if (named != 1)
                return false;
            if (shift->delta < 0) {
                const TodoTask* gone = base + shift->index;
                if (const auto at = place(gone); at != refs.end() && *at == gone)
                    refs.erase(at);
            }
            for (const TodoTask*& task : refs)
                task = shift->apply(task, base);
        }
        for (const TaskChange::Record& r : change.records) {
            if (r.part != part || r.kind == TaskChange::Kind::removed)
                continue;
            const TodoTask* task = nullptr;
            if (r.kind == TaskChange::Kind::added && shift) {
                task = base + shift->index;
            } else if (const auto at = index.constFind(r.id); at != index.cend()) {
                task = base + *at;
            } else {
                continue;
            }
            const auto it = place(task);
            const bool held = it != refs.end() && *it == task;
            const bool shown = shows(*task);
            if (shown && !held)
                refs.insert(it, task);
            else if (!shown && held)
                refs.erase(it);
        }
        return true;
    };
    const auto showsActive = [&](const TodoTask& task) {
        return !TaskViews::activeRefs(std::span<const TodoTask>(&task, 1), filter).empty();
    };
    const auto showsCompleted = [&](const TodoTask& task) { return filter.shows(task); };
    if (!follow(TaskChange::Part::open, m_views.active, m_tasks, m_openIndex, showsActive) ||
        !follow(TaskChange::Part::completed, m_views.shownCompleted, m_completed, m_completedIndex,
                showsCompleted)) {
        m_views.valid = false;
        return false;
    }
    return true;
}

const TaskRefs& TodoRecords::activeRefs() const
{
    return views().active;
}

const TaskRefs& TodoRecords::shownCompletedRefs() const
{
    return views().shownCompleted;
}

TaskRefs TodoRecords::openRefs(const ListScope& scope) const
{
    return ScopeRules::openRefsIn(scope, TaskRefSpan(activeRefs()), scopeContext());
}

TaskRefs TodoRecords::doneRefs(const ListScope& scope) const
{
    return ScopeRules::doneRefsIn(scope, TaskRefSpan(shownCompletedRefs()), scopeContext());
}

TaskRefs TodoRecords::todayRefs() const
{
    return TaskViews::todayRefs(TaskRefSpan(activeRefs()), scopeContext());
}

TaskRefs TodoRecords::upcomingRefs() const
{
    return TaskViews::upcomingRefs(TaskRefSpan(activeRefs()), scopeContext());
}

std::vector<qsizetype> TodoRecords::openCounts(std::span<const ListScope> scopes) const
{
    return ScopeRules::openCounts(scopes, activeRefs(), qsizetype(shownCompletedRefs().size()),
                                  scopeContext());
}

TaskRefs TodoRecords::searchRefs(const QString& text, bool includeDone) const
{
    const TaskStepsByID& steps = m_store.steps();
    ScopeRules::SearchSources sources;
    sources.categories = m_store.categories();
    sources.stepsOf = [&steps](const FlexibleID& id) -> const std::vector<TaskStep>* {
        const auto it = steps.find(id.value);
        return it == steps.end() ? nullptr : &it->second;
    };
    return ScopeRules::searchRefs(text, includeDone, activeRefs(), shownCompletedRefs(), sources);
}

// ---- widget bridge ---------------------------------------------------------------------------------

SharedStore::Snapshot TodoRecords::makeSnapshot(bool signedIn) const
{
    SharedStore::Snapshot snapshot;
    snapshot.signedIn = signedIn;
    snapshot.updated = m_clock.currentDateTime();
    if (!signedIn)
        return snapshot;
    // Across all mailboxes: the widget does not follow the mailbox shown in the window.
    for (const auto& task : TaskViews::today(TaskViews::everyActive(m_tasks), scopeContext())) {
        SharedStore::Item item;
        item.id = task.id.value;
        item.title = task.title.value_or(QString()).trimmed();
        item.due = parseServerDate(task.due_at);
        item.important = task.important.value_or(false);
        if (const auto list = m_store.list(idText(task.list_id)))
            item.list = list->plainName();
        snapshot.today.push_back(std::move(item));
    }
    for (const auto& list : m_store.lists())
        snapshot.lists.push_back({list.id.value, list.name});
    return snapshot;
}

void TodoRecords::publishSnapshot(bool signedIn)
{
    // Without an app-group container the snapshot would leave the process nowhere.
    if (!SharedStore::available())
        return;
    const auto snapshot = makeSnapshot(signedIn);
    SharedStore::storeSnapshot(snapshot);
    if (signedIn || !snapshot.today.empty() || !snapshot.lists.empty())
        SharedStore::reloadWidgets();
}

} // namespace velto

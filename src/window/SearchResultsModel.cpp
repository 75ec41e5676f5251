#include "window/SearchResultsModel.h"

#include "core/async/Launch.h"
#include "core/async/Rebind.h"
#include "core/scopes/ScopeRules.h"
#include "core/settings/AppSettings.h"
#include "features/common/PendingChecks.h"
#include "features/common/StoreAttached.h"
#include "features/common/TaskCards.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"

#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace velto {

namespace {

QCoro::Task<> loadCompletedThrough(QPointer<TodoStore> todo)
{
    if (todo)
        co_await todo->loadCompleted(false);
}

/// What the store's search looks at besides a to-do itself: its categories and its steps.
ScopeRules::SearchSources sourcesOf(const TodoStore& store)
{
    ScopeRules::SearchSources sources;
    sources.categories = store.categories();
    sources.stepsOf = [&steps = store.steps()](const FlexibleID& id) -> const std::vector<TaskStep>* {
        const auto it = steps.find(id.value);
        return it == steps.end() ? nullptr : &it->second;
    };
    return sources;
}

/// The folded texts kept for a store, told of every change that names its to-dos (just before the
/// store's `changed`), so that after an edit only the edited to-dos' texts are checked again.
struct FollowedTexts {
    ScopeRules::SearchTexts texts;
    bool told = false;
    /// Folded ahead (prepare()): again after every change that names nothing, one pass at a time.
    bool keptReady = false;
    bool preparing = false;
};

ScopeRules::SearchTexts& textsOf(const TodoStore& store)
{
    FollowedTexts& followed = attachedTo<FollowedTexts>(store);
    if (!followed.told) {
        followed.told = true;
        QObject::connect(&store, &TodoStore::tasksEdited,
                         [&store, texts = &followed.texts](const QStringList& ids) {
                             std::vector<const TodoTask*> changed;
                             changed.reserve(std::size_t(ids.size()));
                             for (const QString& id : ids)
                                 changed.push_back(store.record(id));
                             texts->edited(store.tasks(), changed, store.revision());
                         });
    }
    return followed.texts;
}

// Folds the open to-dos' texts from `next` on, a slice per turn of the event loop, so no turn
// stalls the window for long.
void prepareFrom(const QPointer<TodoStore>& todo, std::size_t next)
{
    constexpr std::size_t perTurn = 2000;
    if (!todo)
        return;
    FollowedTexts& followed = attachedTo<FollowedTexts>(*todo);
    const std::vector<TodoTask>& tasks = todo->tasks();
    if (next >= tasks.size()) {
        followed.preparing = false;
        return;
    }
    ScopeRules::SearchTexts& texts = textsOf(*todo);
    texts.follow(tasks, todo->revision());
    const TaskStepsByID& steps = todo->steps();
    const ScopeRules::SearchTexts::StepsOf stepsOf = [&steps](const FlexibleID& id) -> const std::vector<TaskStep>* {
        const auto it = steps.find(id.value);
        return it == steps.end() ? nullptr : &it->second;
    };
    const std::size_t end = std::min(tasks.size(), next + perTurn);
    for (std::size_t i = next; i < end; ++i)
        texts.of(tasks[i], stepsOf);
    QTimer::singleShot(0, todo.data(), [todo, end] { prepareFrom(todo, end); });
}

void prepareLater(TodoStore& todo)
{
    FollowedTexts& followed = attachedTo<FollowedTexts>(todo);
    if (std::exchange(followed.preparing, true))
        return;
    QTimer::singleShot(0, &todo, [todo = QPointer<TodoStore>(&todo)] { prepareFrom(todo, 0); });
}

} // namespace

void SearchResultsModel::prepare(TodoStore* todo)
{
    if (!todo)
        return;
    FollowedTexts& followed = attachedTo<FollowedTexts>(*todo);
    if (!std::exchange(followed.keptReady, true)) {
        // A change that names its to-dos has them checked again at the next read; one that names
        // nothing (a load, the lists) has every text checked again: that is done ahead too.
        QObject::connect(todo, &TodoStore::changed, todo, [todo] {
            if (!todo->lastChange().known())
                prepareLater(*todo);
        });
    }
    prepareLater(*todo);
}

SearchResultsModel::SearchResultsModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_clock(&Clock::system())
{
}

SearchResultsModel::~SearchResultsModel() = default;

void SearchResultsModel::setTodo(TodoStore* todo)
{
    if (!rebind(this, m_todo, todo, &TodoStore::changed, &SearchResultsModel::storeChanged))
        return;
    // Completions under way finish on their own; new ones go to the new store.
    if (m_checks) {
        m_checks->disconnect(this);
        m_checks->deleteLater();
        m_checks = nullptr;
    }
    m_found.reset();
    forget(std::nullopt);
    update(Pace::whole);
    Q_EMIT todoChanged();
}

void SearchResultsModel::setClock(Clock* clock)
{
    m_clock = clock ? clock : &Clock::system();
    forget(std::nullopt);
    update(Pace::whole);
}

void SearchResultsModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    update(Pace::firstPage);
    Q_EMIT queryChanged();
}

void SearchResultsModel::setIncludeDone(bool include)
{
    if (include == m_includeDone)
        return;
    m_includeDone = include;
    update(Pace::firstPage);
    Q_EMIT includeDoneChanged();
    if (include && m_active)
        launch([todo = m_todo] { return loadCompletedThrough(todo); });
}

void SearchResultsModel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active) {
        // A slice of the results still to come stops here; the rows stay for the next search.
        ++m_generation;
        Q_EMIT activeChanged();
        return;
    }
    // Another search: nothing of the last one holds (the store and the clock moved on meanwhile)
    // but the rows' ids, which the results replace by difference. Every row that stays is read
    // again.
    m_found.reset();
    m_content.clear();
    m_since = QDateTime();
    m_forgotten.clear();
    m_forgotAll = true;
    const bool includedDone = std::exchange(m_includeDone, false);
    if (!update(Pace::restart))
        Q_EMIT rowsReplaced();
    if (includedDone)
        Q_EMIT includeDoneChanged();
    Q_EMIT activeChanged();
}

void SearchResultsModel::warmUp(int rows)
{
    // Rows of a search are what the next one reuses already.
    if (m_active || !m_todo || (!m_warmRows && !m_resultIDs.isEmpty()))
        return;
    m_warmRows = true;
    // A couple of rows a frame: building a row takes a millisecond or two, a screen of them at
    // once is the stall this avoids. The store may change between two slices (the service's
    // reply after a start from the cache): the rows are any open to-dos, each once.
    constexpr qsizetype slice = 2;
    const TaskRefs& open = m_todo->activeRefs();
    QStringList added;
    for (std::size_t i = 0; i < open.size() && m_resultIDs.size() + added.size() < rows && added.size() < slice; ++i) {
        const QString& id = open[i]->id.value;
        if (!m_resultIDs.contains(id) && !added.contains(id))
            added.append(id);
    }
    if (added.isEmpty())
        return;
    const int from = int(m_resultIDs.size());
    beginInsertRows({}, from, from + int(added.size()) - 1);
    m_resultIDs.append(added);
    endInsertRows();
    Q_EMIT resultsChanged();
    if (m_resultIDs.size() < rows) {
        constexpr int frame = 16;
        // warmUp() itself stops once the page is on (its rows are then a search's).
        QTimer::singleShot(frame, this, [this, rows] { warmUp(rows); });
    }
}

void SearchResultsModel::storeChanged()
{
    // When only some to-dos changed, the other rows' content still holds.
    forget(m_todo ? m_todo->changedTaskIDs() : std::nullopt);
    update(Pace::storeChange);
}

void SearchResultsModel::forget(const std::optional<QStringList>& taskIDs)
{
    if (m_content.isEmpty())
        return;
    if (!taskIDs) {
        m_content.clear();
        m_since = QDateTime();
        m_forgotAll = true;
        return;
    }
    for (const QString& id : *taskIDs) {
        if (m_content.remove(id))
            m_forgotten << id;
    }
}

void SearchResultsModel::scan(Found& found, std::size_t until, std::size_t budget)
{
    if (!m_todo) {
        found.complete = true;
        return;
    }
    // What the store's own search looks at, with the to-dos' texts folded once and kept for the
    // store (a keystroke then compares plain texts), checked again at each revision of the store
    // (which every change of a to-do or of its steps makes).
    ScopeRules::SearchSources sources = sourcesOf(*m_todo);
    ScopeRules::SearchTexts& texts = textsOf(*m_todo);
    texts.follow(m_todo->tasks(), m_todo->revision());
    sources.texts = &texts;

    const ScopeRules::TaskMatcher matcher(found.query, sources);
    if (matcher.isEmpty()) {
        found.complete = true;
        return;
    }
    // The to-dos looked at, in the results' order: the previous results a longer query narrows,
    // else the open to-dos, then (with the completed ones) the completed ones.
    static const TaskRefs none;
    const TaskRefs& first = found.among ? *found.among : m_todo->activeRefs();
    const TaskRefs& then = !found.among && found.includeDone ? m_todo->shownCompletedRefs() : none;
    const std::size_t total = first.size() + then.size();
    const std::size_t end = total - found.next > budget ? found.next + budget : total;
    while (found.next < end && found.results.size() < until) {
        const TodoTask* task = found.next < first.size() ? first[found.next] : then[found.next - first.size()];
        ++found.next;
        if (matcher.matches(*task))
            found.results.push_back(task);
    }
    found.complete = found.next >= total;
    if (found.complete) {
        found.among.reset();
        // The open results come first, each an address into the store's open to-dos.
        const std::vector<TodoTask>& open = m_todo->tasks();
        const std::less<const TodoTask*> before;
        const auto isOpen = [&](const TodoTask* task) {
            return !before(task, open.data()) && before(task, open.data() + open.size());
        };
        found.open = std::size_t(std::partition_point(found.results.begin(), found.results.end(), isOpen) -
                                 found.results.begin());
    }
}

void SearchResultsModel::fillLater()
{
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation != m_generation || !m_found || m_found->complete)
            return;
        if (!m_todo || m_todo->revision() != m_found->revision) {
            update(Pace::whole);
            return;
        }
        constexpr std::size_t perTurn = 8000;
        const std::size_t before = m_found->results.size();
        scan(*m_found, std::numeric_limits<std::size_t>::max(), perTurn);
        if (!m_found->complete)
            fillLater();
        if (m_found->results.size() == before)
            return;
        // The rows that follow come below the ones shown: the view keeps its rows and place.
        beginInsertRows({}, count(), count() + int(m_found->results.size() - before) - 1);
        for (std::size_t i = before; i < m_found->results.size(); ++i)
            m_resultIDs.append(m_found->results[i]->id.value);
        endInsertRows();
        Q_EMIT resultsChanged();
    });
}

bool SearchResultsModel::update(Pace pace)
{
    // A search under way for an earlier query or store stops here.
    ++m_generation;
    if (!m_active)
        return false;
    m_warmRows = false;

    // The content kept was described for a moment: a minute later, or on another day, it may say
    // "Tomorrow" or miss an overdue date.
    const QDateTime moment = m_clock->currentDateTime();
    const Calendar calendar = Calendar::current();
    const AppSettings::PlanTime planTime = AppSettings::storedPlanTime();
    if (m_since.isValid() && (moment < m_since || m_since.secsTo(moment) >= 60 ||
                              calendar.dateOf(moment) != calendar.dateOf(m_since) || planTime != m_planTime))
        forget(std::nullopt);
    m_moment = moment;
    m_planTime = planTime;

    // The store's results by address: nothing is copied or described but the ids.
    Found found;
    found.revision = m_todo ? m_todo->revision() : 0;
    found.addressRevision = m_todo ? m_todo->addressRevision() : 0;
    found.query = m_query;
    found.includeDone = m_includeDone;
    if (pace == Pace::storeChange) {
        std::vector<RowEdit> edits;
        if (followChange(found, edits)) {
            // Only the named to-dos were tested again, and their rows alone go or come.
            m_found = std::move(found);
            for (const RowEdit& edit : edits) {
                const int row = int(edit.row);
                if (edit.came) {
                    beginInsertRows({}, row, row);
                    m_resultIDs.insert(edit.row, edit.came->id.value);
                    endInsertRows();
                } else {
                    beginRemoveRows({}, row, row);
                    m_resultIDs.remove(edit.row);
                    endRemoveRows();
                }
            }
            if (!edits.empty())
                Q_EMIT resultsChanged();
            announceForgotten([this](const QString& id) { return foundRowOf(id); });
            return false;
        }
    }
    constexpr std::size_t all = std::numeric_limits<std::size_t>::max();
    {
        if (m_todo && m_found && m_found->complete && m_found->revision == found.revision &&
            m_found->includeDone == m_includeDone && ScopeRules::narrows(m_query, m_found->query)) {
            // A longer query within the store as it was: its results are among the previous ones,
            // in the same order (the open ones, then the completed ones).
            found.among = std::move(m_found->results);
        }
        const bool keystroke = pace == Pace::firstPage || pace == Pace::restart;
        scan(found, keystroke ? std::size_t(m_firstPage) : all, all);
    }
    if (!found.complete && pace != Pace::restart) {
        // Rows that start as the shown ones do may stay as they are, which only all the results
        // tell; rows that start otherwise are shown anew, and the rest follow. Rows kept from an
        // earlier search are shown anew whatever they start with.
        const auto shown = qsizetype(found.results.size());
        bool sameStart = m_resultIDs.size() >= shown;
        for (qsizetype row = 0; sameStart && row < shown; ++row)
            sameStart = m_resultIDs[row] == found.results[std::size_t(row)]->id.value;
        if (sameStart)
            scan(found, all, all);
    }
    QStringList ids;
    ids.reserve(qsizetype(found.results.size()));
    for (const TodoTask* task : found.results)
        ids.append(task->id.value);
    m_found = std::move(found);
    if (!m_found->complete)
        fillLater();
    bool replaced = false;
    if (ids != m_resultIDs) {
        // The rows change by difference, and the view builds only the rows that come: a
        // keystroke's results often keep many of the rows shown (a longer query keeps those that
        // still match), and a change of the store (a result ticked off, renamed, a refresh) moves
        // a few rows only, so the view keeps its place. Rows too scattered to say so in a few
        // ranges are shown anew.
        if (!replaceRows(ids, 2 * m_firstPage + 2)) {
            beginResetModel();
            m_resultIDs = std::move(ids);
            m_forgotAll = false;
            m_forgotten.clear();
            endResetModel();
            Q_EMIT resultsChanged();
            return false;
        }
        Q_EMIT resultsChanged();
        // Only another search (a keystroke's pace) starts at the top again.
        if (pace == Pace::firstPage || pace == Pace::restart) {
            Q_EMIT rowsReplaced();
            replaced = true;
        }
    }
    announceForgotten([this](const QString& id) { return rowOf(id); });
    return replaced;
}

void SearchResultsModel::announceForgotten(const std::function<int(const QString&)>& rowOfID)
{
    // The same to-dos, or those that stayed: only what their rows show may have changed.
    const bool forgotAll = std::exchange(m_forgotAll, false);
    const QStringList forgotten = std::exchange(m_forgotten, {});
    if (m_resultIDs.isEmpty())
        return;
    if (forgotAll) {
        Q_EMIT dataChanged(index(0), index(count() - 1));
        return;
    }
    for (const QString& id : forgotten) {
        if (const int row = rowOfID(id); row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    }
}

int SearchResultsModel::foundRowOf(const QString& taskId) const
{
    // The results are the found ones: by address within their part, as the store holds them.
    const TodoTask* task = m_todo && m_found && m_found->complete ? m_todo->record(taskId) : nullptr;
    if (!task)
        return -1;
    const std::less<const TodoTask*> before;
    const auto first = m_found->results.begin();
    const auto split = first + std::ptrdiff_t(m_found->open);
    const auto at = std::lower_bound(first, split, task, before);
    const auto found = at != split && *at == task ? at : std::lower_bound(split, m_found->results.end(), task, before);
    if (found == m_found->results.end() || *found != task)
        return -1;
    const auto row = qsizetype(found - first);
    return row < m_resultIDs.size() && m_resultIDs[row] == taskId ? int(row) : -1;
}

bool SearchResultsModel::followChange(Found& found, std::vector<RowEdit>& edits) const
{
    if (!m_todo || !m_found || !m_found->complete || m_found->query != found.query ||
        m_found->includeDone != found.includeDone || m_found->revision + 1 != found.revision ||
        m_resultIDs.size() != qsizetype(m_found->results.size()))
        return false;
    const TaskChange& change = m_todo->lastChange();
    if (!change.known())
        return false;
    const bool moved = found.addressRevision != m_found->addressRevision;
    if (change.records.empty() && moved)
        return false;

    // The few named to-dos are tested on their own texts: the texts kept for the store are
    // checked again at the next keystroke, which reads every to-do.
    const ScopeRules::TaskMatcher matcher(found.query, sourcesOf(*m_todo));
    if (matcher.isEmpty()) {
        found.complete = true;
        return true;
    }

    // The results keep the store's order, which is the order of the addresses in each part.
    const std::less<const TodoTask*> before;
    const auto within = [&before](const TodoTask* task, const std::vector<TodoTask>& records) {
        return !before(task, records.data()) && before(task, records.data() + records.size());
    };
    // Each result that goes or comes is a row that goes or comes: `offset` rows come before the
    // part's results.
    const auto follow = [&](TaskChange::Part part, TaskRefs& refs, const std::vector<TodoTask>& records,
                            const TaskRefs& shown, qsizetype offset) {
        const auto erase = [&](TaskRefs::iterator at) {
            edits.push_back({offset + qsizetype(at - refs.begin()), nullptr});
            refs.erase(at);
        };
        const auto insert = [&](TaskRefs::iterator at, const TodoTask* task) {
            edits.push_back({offset + qsizetype(at - refs.begin()), task});
            refs.insert(at, task);
        };
        // The named to-dos of this part; a change that says only which to-dos it edited in
        // place names them in either part.
        std::vector<std::pair<QString, TaskChange::Kind>> named;
        if (change.records.empty()) {
            for (const QString& id : *change.ids)
                named.emplace_back(id, TaskChange::Kind::edited);
        }
        for (const TaskChange::Record& r : change.records) {
            if (r.part == part)
                named.emplace_back(r.id, r.kind);
        }
        if (named.empty())
            return true;
        // Each placed result moves the tail of the results: past a few, a search is less.
        if (named.size() > 64)
            return false;
        const std::optional<TaskChange::Shift>& shift = change.shiftOf(part);
        const bool cameOrWent = std::any_of(named.begin(), named.end(), [](const auto& n) {
            return n.second != TaskChange::Kind::edited;
        });
        if ((moved || cameOrWent) && !shift)
            return false; // the block moved, or records went or came without a shift
        const TodoTask* base = records.data();
        const auto place = [&](const TodoTask* task) {
            return std::lower_bound(refs.begin(), refs.end(), task, before);
        };
        if (shift) {
            // One record came or went: the shift says where.
            if (named.size() != 1)
                return false;
            if (shift->delta < 0) {
                const TodoTask* gone = base + shift->index;
                if (const auto at = place(gone); at != refs.end() && *at == gone)
                    erase(at);
            }
            for (const TodoTask*& task : refs)
                task = shift->apply(task, base);
        }
        for (const auto& [id, kind] : named) {
            if (kind == TaskChange::Kind::removed)
                continue;
            const TodoTask* task = kind == TaskChange::Kind::added && shift ? base + shift->index : m_todo->record(id);
            if (!task || !within(task, records) || task->id.value != id)
                continue;
            const auto at = place(task);
            const bool held = at != refs.end() && *at == task;
            const auto view = std::lower_bound(shown.begin(), shown.end(), task, before);
            const bool matches = view != shown.end() && *view == task && matcher.matches(*task);
            if (matches && !held)
                insert(at, task);
            else if (!matches && held)
                erase(at);
        }
        return true;
    };
    const auto split = m_found->results.begin() + std::ptrdiff_t(m_found->open);
    TaskRefs open(m_found->results.begin(), split);
    TaskRefs completed(split, m_found->results.end());
    if (!follow(TaskChange::Part::open, open, m_todo->tasks(), m_todo->activeRefs(), 0) ||
        (found.includeDone && !follow(TaskChange::Part::completed, completed, m_todo->completed(),
                                      m_todo->shownCompletedRefs(), qsizetype(open.size())))) {
        edits.clear();
        return false;
    }
    found.open = open.size();
    found.results = std::move(open);
    found.results.insert(found.results.end(), completed.begin(), completed.end());
    found.complete = true;
    return true;
}

bool SearchResultsModel::replaceRows(const QStringList& ids, int maxRanges)
{
    using Range = std::pair<qsizetype, qsizetype>; // first and last row
    const auto extend = [](std::vector<Range>& ranges, qsizetype row) {
        if (!ranges.empty() && ranges.back().second == row - 1)
            ranges.back().second = row;
        else
            ranges.emplace_back(row, row);
    };
    // The rows at either end that are the results there stay as they are, without a look-up: a
    // change of the store moves a few rows in between, a longer query keeps the first rows.
    const qsizetype shorter = std::min(ids.size(), m_resultIDs.size());
    qsizetype head = 0;
    while (head < shorter && ids[head] == m_resultIDs[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && ids[ids.size() - 1 - tail] == m_resultIDs[m_resultIDs.size() - 1 - tail])
        ++tail;
    // The results and the rows in between.
    const qsizetype end = ids.size() - tail;
    const qsizetype rowsEnd = m_resultIDs.size() - tail;

    // Where each result in between comes.
    QHash<QString, qsizetype> wanted;
    wanted.reserve(end - head);
    for (qsizetype i = head; i < end; ++i)
        wanted.insert(ids[i], i);
    if (wanted.size() != end - head)
        return false;

    // The rows that stay are those still wanted, in the order of the results: a row that would
    // come before one that stays is removed and inserted again. Past the last result placed,
    // every row in between goes.
    std::vector<bool> stays(std::size_t(end - head), false);
    std::vector<Range> removed;
    qsizetype placed = head - 1;
    for (qsizetype row = head; row < rowsEnd; ++row) {
        if (placed == end - 1) {
            removed.emplace_back(row, rowsEnd - 1);
            break;
        }
        const auto at = wanted.constFind(m_resultIDs[row]);
        if (at != wanted.cend() && *at > placed) {
            placed = *at;
            stays[std::size_t(placed - head)] = true;
            continue;
        }
        extend(removed, row);
        if (qsizetype(removed.size()) > maxRanges)
            return false;
    }
    std::vector<Range> inserted;
    for (qsizetype i = head; i < end; ++i) {
        if (stays[std::size_t(i - head)])
            continue;
        extend(inserted, i);
        if (qsizetype(removed.size() + inserted.size()) > maxRanges)
            return false;
    }

    // From the last row up, so each range's rows are where they were.
    for (auto range = removed.rbegin(); range != removed.rend(); ++range) {
        beginRemoveRows({}, int(range->first), int(range->second));
        m_resultIDs.remove(range->first, range->second - range->first + 1);
        endRemoveRows();
    }
    // From the first row down: the rows above each range are then the results before it.
    for (const auto& [first, last] : inserted) {
        beginInsertRows({}, int(first), int(last));
        for (qsizetype i = first; i <= last; ++i)
            m_resultIDs.insert(i, ids[i]);
        endInsertRows();
    }
    return true;
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

const TaskRows::Content* SearchResultsModel::content(const QString& taskId) const
{
    if (const auto held = m_content.constFind(taskId); held != m_content.cend())
        return &held.value();
    if (!m_todo)
        return nullptr;
    const std::optional<TodoTask> task = TaskCards::find(*m_todo, taskId);
    if (!task)
        return nullptr;
    // The context holds views into the store, which change with it: made for each row described.
    const MetaContext context = TaskRows::metaContext(*m_todo, m_moment, Calendar::current(), m_planTime);
    // Search results name the list and say when a to-do is in Today.
    const TaskMeta::Flags flags{true, true};
    if (m_content.isEmpty())
        m_since = m_moment;
    return &m_content.insert(taskId, TaskRows::content(*task, flags, *m_todo, context)).value();
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const QString& id = m_resultIDs[index.row()];
    if (role == TaskIdRole)
        return id;
    if (role == CheckingRole)
        return m_checks && m_checks->isPending(id);
    // A row of a to-do gone while the rows were kept unfollowed (a hidden page the window resized)
    // reads as a blank one, of the roles' types, until the next search replaces it.
    static const TaskRows::Content blank;
    const TaskRows::Content* row = content(id);
    if (!row)
        row = &blank;
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return row->title;
    case CompletedRole:
        return row->completed;
    case ImportantRole:
        return row->important;
    case MetaRole:
        return TaskRows::metaVariant(row->meta);
    case CategoriesRole:
        return TaskRows::categoriesVariant(row->categories);
    case CalendarCandidateRole:
        return row->calendarCandidate;
    case CalendarAddedRole:
        return row->calendarAdded;
    case AccessibleTextRole:
        return TaskRows::spokenText(*row);
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{TaskIdRole, "taskId"},
            {TitleRole, "title"},
            {CompletedRole, "completed"},
            {ImportantRole, "important"},
            {MetaRole, "meta"},
            {CategoriesRole, "categories"},
            {CalendarCandidateRole, "calendarCandidate"},
            {CalendarAddedRole, "calendarAdded"},
            {CheckingRole, "checking"},
            {AccessibleTextRole, "accessibleText"}};
}

QVariant SearchResultsModel::rowValue(int row, const QString& roleName) const
{
    const QByteArray wanted = roleName.toUtf8();
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (it.value() == wanted)
            return data(index(row), it.key());
    }
    return {};
}

int SearchResultsModel::rowOf(const QString& taskId) const
{
    return int(m_resultIDs.indexOf(taskId));
}

std::optional<TodoTask> SearchResultsModel::live(const QString& taskId) const
{
    if (!m_todo)
        return std::nullopt;
    return TaskCards::find(*m_todo, taskId);
}

PendingChecks* SearchResultsModel::checks()
{
    if (!m_checks && m_todo) {
        m_checks = new PendingChecks(*m_todo, *m_clock, this);
        connect(m_checks, &PendingChecks::pendingChanged, this, [this](const QString& id) {
            if (const int row = rowOf(id); row >= 0)
                Q_EMIT dataChanged(index(row), index(row), {CheckingRole});
        });
    }
    return m_checks;
}

void SearchResultsModel::check(const QString& taskId)
{
    if (const auto task = live(taskId); task && !task->completed_at)
        if (PendingChecks* pending = checks())
            pending->check(*task);
}

void SearchResultsModel::reopen(const QString& taskId)
{
    if (const auto task = live(taskId); task && task->completed_at)
        m_todo->reopen(*task);
}

void SearchResultsModel::toggleImportant(const QString& taskId)
{
    if (const auto task = live(taskId))
        m_todo->setImportant(*task, !task->important.value_or(false));
}

void SearchResultsModel::open(const QString& taskId)
{
    if (live(taskId))
        Q_EMIT openTaskRequested(taskId);
}

void SearchResultsModel::addToCalendar(const QString& taskId)
{
    if (const auto task = live(taskId); task && !task->completed_at)
        Q_EMIT calendarRequested(taskId);
}

void SearchResultsModel::rowAction(const QString& taskId, const QString& actionId, const QString&)
{
    if (actionId == QLatin1String("calendar"))
        addToCalendar(taskId);
}

QVariantList SearchResultsModel::contextMenu(const QString& taskId) const
{
    const int row = rowOf(taskId);
    if (row < 0 || !data(index(row), CalendarCandidateRole).toBool())
        return {};
    return {QVariantMap{{QStringLiteral("id"), QStringLiteral("calendar")},
                        {QStringLiteral("text"), tr("Add to calendar")},
                        {QStringLiteral("icon"), QStringLiteral("calendar.badge.plus")}}};
}

QString SearchResultsModel::swipeReleased(const QString&, double, double)
{
    return {};
}

} // namespace velto

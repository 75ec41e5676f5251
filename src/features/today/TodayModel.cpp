#include "features/today/TodayModel.h"

#include "core/async/Rebind.h"
#include "core/async/Worker.h"
#include "core/dates/Labels.h"
#include "core/model/Audience.h"
#include "core/scopes/Ordering.h"
#include "core/scopes/TaskViews.h"
#include "core/settings/AppSettings.h"
#include "features/common/TaskCards.h"
#include "features/common/TaskRows.h"
#include "features/today/RedateRules.h"
#include "features/today/TodayLayout.h"
#include "stores/Mailboxes.h"
#include "stores/TodoStore.h"


#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace velto {

namespace {

MailboxFilter filterOf(const TodoStore& store)
{
    return MailboxFilter(store.mailboxes().shown(), store.me(), store.lists(), store.sharedLists());
}

// The groups of the page a to-do is in, by the store's rules (TaskViews): a suggestion is in one
// of the two suggestion groups, an active to-do may be in the day's to-dos and among the stale.
bool isSuggestion(const TodoTask& task, const MailboxFilter& filter)
{
    return !task.completed_at && isSet(task.suggested) && filter.shows(task);
}

bool isActive(const TodoTask& task, const MailboxFilter& filter)
{
    return !task.completed_at && !isSet(task.suggested) && filter.shows(task);
}

bool copiedIn(const TodoTask& task)
{
    return Audience::of(task).kind == Audience::Kind::someoneElse;
}

// Today's order, ties by place in the store (the order of a stable sort of the store's order).
bool todayBefore(const TodoTask* a, const TodoTask* b)
{
    if (TaskViews::todayOrder(*a, *b))
        return true;
    return !TaskViews::todayOrder(*b, *a) && a < b;
}

/// From this many open to-dos on, a change that names none is read on a worker (as the store
/// compares a reload there): below, reading in place is quicker than the hand-off.
constexpr std::size_t readAsideFrom = 2048;

void drop(TaskRefs& refs, const TodoTask* task)
{
    const auto at = std::find(refs.begin(), refs.end(), task);
    if (at != refs.end())
        refs.erase(at);
}

} // namespace

/// What a read on a worker reads, all of it its own (the store's published list of shared
/// immutable records, which no one changes), and what it gives back: readStore()'s groups, each
/// to-do by its index in the store's open to-dos.
struct TodayModel::Aside {
    const TodoStore* store = nullptr;
    quint64 ticket = 0;
    quint64 revision = 0;
    quint64 addresses = 0;
    std::shared_ptr<const SharedTaskList> records;
    MailboxFilter filter;
    ScopeContext context;

    std::vector<std::uint32_t> today;
    std::vector<std::uint32_t> askedOfMe;
    std::vector<std::uint32_t> copiedInOn;
    QSet<QString> stale;
    bool failed = false;

    /// On the worker: as readStore() does in place. The day's to-dos are sorted stably from the
    /// store's order, so ties keep that order whatever the copies' addresses.
    void read()
    {
        TaskRefs active;
        active.reserve(records->size());
        std::unordered_map<const TodoTask*, std::uint32_t> places;
        places.reserve(records->size());
        for (std::size_t k = 0; k < records->size(); ++k) {
            const TodoTask* task = (*records)[k].get();
            if (!task) {
                failed = true;
                return;
            }
            if (isSuggestion(*task, filter)) {
                (copiedIn(*task) ? copiedInOn : askedOfMe).push_back(std::uint32_t(k));
            } else if (isActive(*task, filter)) {
                active.push_back(task);
                places.emplace(task, std::uint32_t(k));
            }
        }
        const TaskRefs day = TaskViews::todayRefs(active, context);
        today.reserve(day.size());
        for (const TodoTask* task : day)
            today.push_back(places.at(task));
        const TaskRefs overdue = TaskViews::staleRefs(active, context);
        stale.reserve(qsizetype(overdue.size()));
        for (const TodoTask* task : overdue)
            stale.insert(task->id.value);
    }
};

TodayModel::TodayModel(QObject* parent)
    : CardPageModel(parent)
    , m_cards(new PromiseCards({[this]() -> Clock& { return clock(); }, [this] { return calendar(); }}, this))
{
    connect(m_cards, &PromiseCards::changed, this, &TodayModel::readDuePromises);
    connect(&m_asideDone, &QFutureWatcherBase::finished, this, &TodayModel::readAsideDone);
    recompose();
}

TodayModel::~TodayModel() = default;

void TodayModel::setDuePromises(std::vector<Promise> promises)
{
    m_duePromises = std::move(promises);
    m_promised.current = false;
    recompose();
}

void TodayModel::setPromises(PromisesStore* promises)
{
    if (!rebind(this, m_promises, promises, &PromisesStore::changed, &TodayModel::readDuePromises))
        return;
    m_cards->setPromises(promises);
    Q_EMIT promisesChanged();
    readDuePromises();
}

void TodayModel::readDuePromises()
{
    setDuePromises(m_promises ? m_promises->dueNow(now(), calendar()) : std::vector<Promise>{});
}

void TodayModel::setSuggestedLimit(int limit)
{
    limit = std::max(limit, 0);
    if (limit == m_suggestedLimit)
        return;
    m_suggestedLimit = limit;
    Q_EMIT viewChanged();
    recompose();
}

void TodayModel::setVisibleLimit(int limit)
{
    limit = std::max(limit, 0);
    if (limit == m_visibleLimit)
        return;
    m_visibleLimit = limit;
    Q_EMIT viewChanged();
    recompose();
}

void TodayModel::toggleMore(const QString& target)
{
    if (target == QLatin1String("day"))
        m_showAll = !m_showAll;
    else if (target == QLatin1String("suggested"))
        m_showAllSuggested = !m_showAllSuggested;
    else
        return;
    Q_EMIT viewChanged();
    recompose();
}

void TodayModel::toggleCopiedIn()
{
    m_showCopiedIn = !m_showCopiedIn;
    Q_EMIT viewChanged();
    recompose();
}

void TodayModel::rowAction(const QString& taskId, const QString& actionId, const QString&)
{
    if (actionId == QLatin1String("tomorrow"))
        moveToTomorrow(taskId);
    else if (actionId == QLatin1String("notToday"))
        notToday(taskId);
    else if (actionId == QLatin1String("accept"))
        accept(taskId);
    else if (actionId == QLatin1String("dismiss"))
        dismiss(taskId);
    else
        CardPageModel::rowAction(taskId, actionId);
}

QVariantList TodayModel::contextMenu(const QString& taskId) const
{
    const PageRowsModel& shown = *rows();
    if (const PageRow* day = shown.rowAt(shown.indexOf(QStringLiteral("task-") + taskId))) {
        // The swipes' own entries, the trailing edge's first as the row reads left to right.
        const QVariantMap values = shown.values(*day);
        return values.value(QStringLiteral("trailingActions")).toList()
               + values.value(QStringLiteral("leadingActions")).toList() + CardPageModel::contextMenu(taskId);
    }
    for (const QString& prefix : {QStringLiteral("suggested-"), QStringLiteral("copied-")}) {
        if (shown.indexOf(prefix + taskId) < 0)
            continue;
        return {QVariantMap{{QStringLiteral("id"), QStringLiteral("accept")},
                            {QStringLiteral("text"), tr("Add to my list")},
                            {QStringLiteral("icon"), QStringLiteral("plus")}},
                QVariantMap{{QStringLiteral("id"), QStringLiteral("dismiss")},
                            {QStringLiteral("text"), tr("Dismiss")},
                            {QStringLiteral("icon"), QStringLiteral("xmark")}}};
    }
    return {};
}

void TodayModel::moveToTomorrow(const QString& taskId)
{
    const auto task = live(taskId);
    if (!task)
        return;
    const RedateRules::Dates dates =
        RedateRules::tomorrow(*task, now(), calendar(), AppSettings::storedPlanTime());
    // Two changes in this order: out of Today first, then the new dates.
    if (task->in_my_day.value_or(false))
        store()->setInToday(*task, false);
    if (const auto current = live(taskId))
        store()->replan(*current, dates.doDate, dates.deadline);
}

void TodayModel::notToday(const QString& taskId)
{
    if (const auto task = live(taskId))
        store()->setInToday(*task, false);
}

void TodayModel::accept(const QString& taskId)
{
    if (const auto task = live(taskId))
        store()->accept(*task);
}

void TodayModel::dismiss(const QString& taskId)
{
    if (const auto task = live(taskId))
        store()->remove(*task);
}

void TodayModel::openSuggestion(const QString& taskId)
{
    if (live(taskId))
        Q_EMIT suggestionRequested(taskId);
}

std::vector<PageRow> TodayModel::compose()
{
    const QDateTime moment = now();
    const Calendar cal = calendar();
    TodayLayout::Inputs inputs;
    inputs.dateText = Labels::longDate(moment, cal);
    inputs.promisedRows = &promisedRows(moment, cal);
    std::optional<MetaContext> context;
    if (const TodoStore* s = store()) {
        if (const ScopeContext scope = s->scopeContext(); !keptHolds(*s, scope))
            readStore(*s, scope);
        inputs.staleCount = qsizetype(m_kept.stale.size());
        inputs.suggestedForMe = m_kept.forMe;
        inputs.copiedIn = m_kept.copiedIn;
        inputs.today = m_kept.today;
        inputs.loaded = s->loaded();
        context = TaskRows::metaContext(*s, moment, cal, AppSettings::storedPlanTime());
        inputs.describe = [this, s, &context](const TodoTask& task, TaskMeta::Flags flags) {
            QVariantMap values = TaskCards::describe(task, flags, *s, *context);
            values.insert(QStringLiteral("checking"), checking(task.id.value));
            return values;
        };
    }
    TodayLayout::View view;
    view.suggestedLimit = m_suggestedLimit;
    view.visibleLimit = m_visibleLimit;
    view.showAll = m_showAll;
    view.showAllSuggested = m_showAllSuggested;
    view.showCopiedIn = m_showCopiedIn;
    return TodayLayout::rows(inputs, view);
}

void TodayModel::sourcesReplaced()
{
    m_kept = Kept{};
    // Another clock: the labels are read again.
    m_promised = Promised{};
    ++m_readTicket;
    m_aside.reset();
    CardPageModel::sourcesReplaced();
}

bool TodayModel::keptHolds(const TodoStore& s, const ScopeContext& context) const
{
    return m_kept.valid && m_kept.store == &s && m_kept.revision == s.revision() &&
           m_kept.addresses == s.addressRevision() && m_kept.base == s.tasks().data() &&
           m_kept.startOfToday == context.day().startOfTodayMsecs &&
           m_kept.showDueInToday == context.showDueInToday;
}

void TodayModel::readStore(const TodoStore& s, const ScopeContext& context)
{
    // What a worker reads meanwhile is of an older state, or of this one: not needed either way.
    ++m_readTicket;
    m_aside.reset();
    Kept kept;
    const MailboxFilter filter = filterOf(s);
    for (const TodoTask& task : s.tasks()) {
        if (isSuggestion(task, filter))
            (copiedIn(task) ? kept.copiedIn : kept.forMe).push_back(&task);
    }
    kept.today = TaskViews::todayRefs(s.activeRefs(), context);
    const TaskRefs stale = TaskViews::staleRefs(s.activeRefs(), context);
    kept.stale.reserve(qsizetype(stale.size()));
    for (const TodoTask* task : stale)
        kept.stale.insert(task->id.value);
    kept.valid = true;
    kept.store = &s;
    kept.revision = s.revision();
    kept.addresses = s.addressRevision();
    kept.base = s.tasks().data();
    kept.startOfToday = context.day().startOfTodayMsecs;
    kept.showDueInToday = context.showDueInToday;
    kept.whileRestoring = s.restoring();
    m_kept = std::move(kept);
}

bool TodayModel::follow(const TodoStore& s, bool& touched)
{
    touched = true;
    const TaskChange& change = s.lastChange();
    if (!m_kept.valid || m_kept.store != &s || !change.known() || m_kept.revision + 1 != s.revision())
        return false;
    const ScopeContext context = s.scopeContext();
    if (m_kept.startOfToday != context.day().startOfTodayMsecs || m_kept.showDueInToday != context.showDueInToday)
        return false;

    // The open to-dos the change named: its records of the open part, at most one of them gone
    // or come, and those it named without a record (their steps, files or categories changed
    // inside an edit), which stay where they are.
    const std::vector<TodoTask>& open = s.tasks();
    const TodoTask* const first = open.data();
    const TodoTask* const end = first + open.size();
    const auto inOpen = [&](const TodoTask* task) { return task && task >= first && task < end; };
    const TaskChange::Record* moved = nullptr;
    QStringList named;
    for (const TaskChange::Record& r : change.records) {
        if (r.part != TaskChange::Part::open)
            continue;
        if (r.kind != TaskChange::Kind::edited) {
            if (moved)
                return false;
            moved = &r;
        }
        named << r.id;
    }
    for (const QString& id : *change.ids) {
        if (std::none_of(change.records.begin(), change.records.end(),
                         [&](const TaskChange::Record& r) { return r.id == id; }) &&
            inOpen(s.record(id)))
            named << id;
    }

    const quint64 addresses = s.addressRevision();
    if (first != m_kept.base)
        return false;
    if (moved) {
        // Records of the open part moved within their block: the shift says how.
        if (addresses != m_kept.addresses + 1 || !change.openShift)
            return false;
        const TaskChange::Shift shift = *change.openShift;
        if (moved->kind == TaskChange::Kind::removed) {
            // The address it had is that of the first record the shift moved.
            const TodoTask* gone = first + shift.index;
            for (TaskRefs* refs : {&m_kept.today, &m_kept.forMe, &m_kept.copiedIn})
                drop(*refs, gone);
            m_kept.stale.remove(moved->id);
        }
        for (TaskRefs* refs : {&m_kept.today, &m_kept.forMe, &m_kept.copiedIn}) {
            for (const TodoTask*& task : *refs)
                task = shift.apply(task, first);
        }
    } else if (addresses != m_kept.addresses && addresses != m_kept.addresses + 1) {
        // One move of the completed part leaves the open addresses where they were.
        return false;
    }

    // Each to-do named and held now leaves the groups it was in and joins those it is in.
    const MailboxFilter filter = filterOf(s);
    for (const QString& id : std::as_const(named)) {
        const TodoTask* task = s.record(id);
        if (!inOpen(task))
            continue;
        for (TaskRefs* refs : {&m_kept.today, &m_kept.forMe, &m_kept.copiedIn})
            drop(*refs, task);
        m_kept.stale.remove(id);
        if (isSuggestion(*task, filter)) {
            TaskRefs& group = copiedIn(*task) ? m_kept.copiedIn : m_kept.forMe;
            group.insert(std::lower_bound(group.begin(), group.end(), task), task);
        } else if (isActive(*task, filter)) {
            const TaskRefSpan one(&task, 1);
            if (!TaskViews::todayRefs(one, context).empty()) {
                m_kept.today.insert(
                    std::lower_bound(m_kept.today.begin(), m_kept.today.end(), task, todayBefore), task);
            }
            if (!TaskViews::staleRefs(one, context).empty())
                m_kept.stale.insert(id);
        }
    }
    m_kept.revision = s.revision();
    m_kept.addresses = addresses;
    touched = !named.isEmpty() || (moved && moved->kind == TaskChange::Kind::removed);
    return true;
}

void TodayModel::followStore()
{
    ++m_readTicket;
    // A change that names no open to-do (the undo offer, a completed to-do's own record) leaves
    // the page as it is.
    bool touched = true;
    const bool asideUnderWay = bool(m_aside);
    if (const TodoStore* s = store(); s && !follow(*s, touched)) {
        // The kept addresses may point into records gone: none is read again.
        // Rows of the empty store read while the cache was read were never shown (the window
        // waits for the cache): the records taken from it are read in place, so that the first
        // frame shows them.
        const bool shown = (m_kept.valid && !m_kept.whileRestoring) || m_aside;
        m_kept = Kept{};
        // A large change the page cannot follow (one that names nothing, or records that moved
        // without a shift, as a reload of a few changed ones does) is read on a worker while the
        // page shows the rows it has (those of the records before it: their own values, never a
        // mix), if it showed the store's. An edit while a read is under way is read in place.
        if (shown && (!s->changedTaskIDs() || !asideUnderWay) && readsAside(*s) && readAside(*s)) {
            m_asideOvertaken = 0;
            return;
        }
    }
    if (touched)
        recompose();
}

bool TodayModel::readsAside(const TodoStore& s) const
{
    return s.loaded() && s.tasks().size() >= readAsideFrom;
}

bool TodayModel::readAside(const TodoStore& s)
{
    auto aside = std::make_shared<Aside>();
    aside->records = s.publishedTasks();
    if (!aside->records || aside->records->size() != s.tasks().size())
        return false;
    aside->store = &s;
    aside->ticket = m_readTicket;
    aside->revision = s.revision();
    aside->addresses = s.addressRevision();
    aside->filter = filterOf(s);
    aside->context = s.scopeContext();
    // The worker reads nothing of the store's: the dates from the records.
    aside->context.dates = nullptr;
    aside->context.sortFor = {};
    m_aside = aside;
    m_asideDone.setFuture(runOnWorker([aside] {
        try {
            aside->read();
        } catch (...) {
            aside->failed = true;
        }
    }));
    return true;
}

void TodayModel::readAsideDone()
{
    if (!m_aside || !m_asideDone.isFinished())
        return;
    const std::shared_ptr<Aside> aside = std::exchange(m_aside, nullptr);
    const TodoStore* s = store();
    if (!s || s != aside->store || aside->ticket != m_readTicket)
        return;
    const ScopeContext context = s->scopeContext();
    const bool current = !aside->failed && aside->revision == s->revision() &&
                         aside->addresses == s->addressRevision() &&
                         aside->records->size() == s->tasks().size() &&
                         aside->context.day().startOfTodayMsecs == context.day().startOfTodayMsecs &&
                         aside->context.showDueInToday == context.showDueInToday;
    if (!current) {
        // Overtaken: read again for the store as it is now, in place after a few in a row.
        if (!aside->failed && ++m_asideOvertaken < 3 && readsAside(*s) && readAside(*s))
            return;
        m_asideOvertaken = 0;
        recompose();
        return;
    }
    m_asideOvertaken = 0;
    const TodoTask* base = s->tasks().data();
    Kept kept;
    for (auto [indices, refs] : {std::pair{&aside->today, &kept.today}, std::pair{&aside->askedOfMe, &kept.forMe},
                                 std::pair{&aside->copiedInOn, &kept.copiedIn}}) {
        refs->reserve(indices->size());
        for (const std::uint32_t index : *indices)
            refs->push_back(base + index);
    }
    kept.stale = std::move(aside->stale);
    kept.valid = true;
    kept.store = s;
    kept.revision = aside->revision;
    kept.addresses = aside->addresses;
    kept.base = base;
    kept.startOfToday = context.day().startOfTodayMsecs;
    kept.showDueInToday = context.showDueInToday;
    m_kept = std::move(kept);
    recompose();
}

const std::vector<PageRow>& TodayModel::promisedRows(const QDateTime& now, const Calendar& calendar)
{
    Promised& kept = m_promised;
    const QDateTime at = now.toUTC();
    const QByteArray zone = calendar.timeZone().id();
    const QString locale = calendar.locale().name();
    const bool labelsHold = kept.until.isValid() && at >= kept.from && at < kept.until && kept.zone == zone &&
                            kept.locale == locale;
    if (kept.current && labelsHold)
        return kept.rows;
    if (!labelsHold) {
        // Every label is read again.
        kept.cards.clear();
        kept.from = at;
        kept.zone = zone;
        kept.locale = locale;
    }
    // The cards kept read as they did until the first moment a label of the promises shown now
    // moves on.
    kept.until = PromiseCards::nextChange(m_duePromises, at, calendar);
    QHash<QString, Promised::Card> cards;
    cards.reserve(qsizetype(m_duePromises.size()));
    kept.rows.clear();
    if (!m_duePromises.empty()) {
        kept.rows.reserve(m_duePromises.size() + 1);
        kept.rows.push_back(TodayLayout::promisedTitle());
    }
    for (const Promise& promise : m_duePromises) {
        const bool filled = m_cards->filled(promise.id.value);
        auto held = kept.cards.find(promise.id.value);
        if (held == kept.cards.end() || held->filled != filled || !(held->promise == promise)) {
            Promised::Card card{promise, filled,
                                TodayLayout::promiseRow(promise, m_cards->card(promise, at, calendar))};
            ++m_cardsMade;
            held = kept.cards.insert(promise.id.value, std::move(card));
        }
        kept.rows.push_back(held->row);
        cards.insert(promise.id.value, std::move(*held));
    }
    kept.cards = std::move(cards);
    kept.current = true;
    kept.shown = false;
    return kept.rows;
}

void TodayModel::composed()
{
    // The "Promised" rows' labels, and at midnight the due promises themselves, follow the clock:
    // the cards learn which promises the page shows whenever those rows were made again.
    if (!m_promised.shown) {
        m_cards->shown(m_duePromises);
        m_promised.shown = true;
    }
}

} // namespace velto

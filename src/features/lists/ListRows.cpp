#include "features/lists/ListRows.h"

#include "core/async/Worker.h"
#include "core/presentation/StoreDirectory.h"
#include "core/scopes/Placement.h"
#include "core/scopes/ScopeRules.h"
#include "core/settings/AppSettings.h"
#include "features/common/StoreAttached.h"
#include "features/common/TaskRows.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <tuple>
#include <utility>

namespace velto {

namespace {

// The rows' texts keep the context of the page, which has always shown them, in the translations.
QString pageText(const char* text)
{
    return QCoreApplication::translate("velto::ListPageModel", text);
}

QString kindName(const char* kind)
{
    return QString::fromLatin1(kind);
}

/// The kind of every to-do row, one shared text.
const QString& taskKind()
{
    static const QString kind = QStringLiteral("task");
    return kind;
}

/// The empty hint of a page: symbol, title, subtitle.
struct EmptyState {
    const char* symbol;
    const char* title;
    const char* subtitle;
};

EmptyState emptyState(ListScope::Kind kind)
{
    switch (kind) {
    case ListScope::Kind::today:
        return {"sun.max", QT_TRANSLATE_NOOP("velto::ListPageModel", "Clear for today"),
                QT_TRANSLATE_NOOP("velto::ListPageModel", "Nothing is planned or due today.")};
    case ListScope::Kind::important:
        return {"star", QT_TRANSLATE_NOOP("velto::ListPageModel", "Nothing marked important"),
                QT_TRANSLATE_NOOP("velto::ListPageModel", "Tap the star on a to-do to keep it here.")};
    case ListScope::Kind::planned:
        return {
            "calendar", QT_TRANSLATE_NOOP("velto::ListPageModel", "Nothing planned"),
            QT_TRANSLATE_NOOP("velto::ListPageModel", "To-dos with a due date or a reminder show up here.")};
    case ListScope::Kind::completed:
        return {"checkmark.circle", QT_TRANSLATE_NOOP("velto::ListPageModel", "Nothing completed yet"),
                QT_TRANSLATE_NOOP("velto::ListPageModel", "Everything you check off shows up here.")};
    case ListScope::Kind::fromEmail:
        return {"envelope", QT_TRANSLATE_NOOP("velto::ListPageModel", "Nothing from email"),
                QT_TRANSLATE_NOOP("velto::ListPageModel", "To-dos made from your email show up here.")};
    case ListScope::Kind::assigned:
        return {"person", QT_TRANSLATE_NOOP("velto::ListPageModel", "Nothing assigned to you"),
                QT_TRANSLATE_NOOP("velto::ListPageModel", "To-dos that someone gives you show up here.")};
    case ListScope::Kind::all:
    case ListScope::Kind::inbox:
    case ListScope::Kind::list:
        break;
    }
    return {"checklist", QT_TRANSLATE_NOOP("velto::ListPageModel", "No to-dos yet"),
            QT_TRANSLATE_NOOP("velto::ListPageModel", "Add the first one below.")};
}

/// A row that shows no to-do.
PageRow simpleRow(const QString& key, const char* kind, QVariantMap values)
{
    return PageRow{key, kindName(kind), std::move(values), nullptr};
}

PageRow sectionTitleRow(const TaskSection& section)
{
    return simpleRow(QStringLiteral("section:") + section.id, "section",
                     {{QStringLiteral("text"), section.title.value_or(QString())}});
}

PageRow emptyRow(ListScope::Kind kind)
{
    const EmptyState hint = emptyState(kind);
    return simpleRow(QStringLiteral("empty"), "empty",
                     {{QStringLiteral("symbol"), QString::fromLatin1(hint.symbol)},
                      {QStringLiteral("text"), pageText(hint.title)},
                      {QStringLiteral("subtitle"), pageText(hint.subtitle)}});
}

/// The header of the completed to-dos, "Completed N".
PageRow doneHeaderRow(std::size_t count, bool expanded)
{
    return simpleRow(
        QStringLiteral("doneHeader"), "doneHeader",
        {{QStringLiteral("text"),
          QCoreApplication::translate("velto::ListPageModel", "Completed %n", nullptr, int(count))},
         {QStringLiteral("expanded"), expanded}});
}

/// From this many open to-dos on, a change that names none composes a page's sections on a worker
/// (as the store compares a reload there): below, composing in place is quicker than the hand-off.
constexpr std::size_t composeAsideFrom = 2048;

/// The row of an open to-do, holding the store's shared record `task`.
PageRow openTaskRow(std::shared_ptr<const TodoTask> task, const QVariantMap& values)
{
    PageRow row;
    const QLatin1String prefix("open:");
    row.key.reserve(prefix.size() + task->id.value.size());
    row.key.append(prefix).append(task->id.value);
    row.kind = taskKind();
    row.values = values;
    row.task = std::move(task);
    return row;
}

} // namespace

/// What a composition aside reads, all of it its own (the records are the store's shared
/// immutable copies), and what it gives back.
struct ListRows::Aside {
    quint64 ticket = 0;
    quint64 revision = 0;
    quint64 addresses = 0;
    OrderInputs inputs;
    ListScope scope;
    ScopeContext context;
    bool grouped = false;
    /// For the dated sections: the moment and calendar that cut them.
    std::optional<std::pair<QDateTime, Calendar>> dated;
    std::vector<TaskList> shownLists;
    std::vector<TaskList> lists;
    std::vector<TaskList> sharedLists;
    std::vector<Person> people;
    /// The store's published list of open to-dos (no one changes it), and the places in it of the
    /// active to-dos, in the store's order.
    std::shared_ptr<const SharedTaskList> records;
    std::vector<std::uint32_t> indices;
    /// The values of the to-do rows by section id (taskValues()), for every section there may be.
    QHash<QString, QVariantMap> values;
    bool draggable = false;

    /// The sections, each to-do by its index in the store's open to-dos.
    std::vector<TaskSection> sections;
    std::vector<std::vector<std::uint32_t>> indexed;
    /// The rows of the sections, titles and to-dos, as buildRows() composes them.
    std::vector<PageRow> rows;
    /// The rows the page held (of the model's generation `generation`, shared with the model,
    /// which copies them before it changes them meanwhile), the sections' rows from `lead` on, and
    /// `rows` compared with them.
    std::shared_ptr<const std::vector<PageRow>> held;
    quint64 generation = 0;
    std::size_t lead = 0;
    /// Room to keep behind the sections' rows, for the rows below them (the completed to-dos).
    std::size_t trailing = 0;
    PageRowsModel::Comparison comparison;
    bool failed = false;

    /// On the worker: sorts and groups, as openSections() does in place.
    void compose()
    {
        TaskRefs active;
        active.reserve(indices.size());
        for (const std::uint32_t index : indices)
            active.push_back((*records)[index].get());
        TaskRefs open = ScopeRules::openRefsIn(scope, TaskRefSpan(active), context);
        if (grouped) {
            const StoreDirectory directory{lists, sharedLists, people};
            sections = TaskSections::grouped(open, shownLists, directory);
        } else if (dated) {
            sections = TaskSections::byDate(open, dated->first, dated->second);
        } else {
            sections = {TaskSection{QStringLiteral("all"), std::nullopt, std::move(open)}};
        }
        // Back from the copies to the store's places: by address, through a sorted table.
        std::vector<std::pair<const TodoTask*, std::uint32_t>> places(active.size());
        for (std::size_t k = 0; k < active.size(); ++k)
            places[k] = {active[k], std::uint32_t(k)};
        const std::less<const TodoTask*> less;
        std::sort(places.begin(), places.end(),
                  [&](const auto& a, const auto& b) { return less(a.first, b.first); });
        std::size_t shown = 0;
        for (const TaskSection& section : sections)
            shown += section.tasks.size() + 1;
        // The rows become the page's whole list as they are: room in front for the rows above
        // the sections (`lead` empty rows, filled in on the window's thread) and behind for those
        // below, so the tens of thousands composed here are not moved again there.
        rows.reserve(lead + shown + trailing);
        rows.resize(lead);
        indexed.resize(sections.size());
        for (std::size_t s = 0; s < sections.size(); ++s) {
            TaskSection& section = sections[s];
            indexed[s].reserve(section.tasks.size());
            const auto held = values.constFind(section.id);
            if (!section.tasks.empty() && held == values.cend()) {
                failed = true;
                return;
            }
            if (!section.tasks.empty() && section.title) {
                rows.push_back(PageRow{QStringLiteral("section:") + section.id,
                                       QStringLiteral("section"),
                                       {{QStringLiteral("text"), *section.title}},
                                       nullptr});
            }
            for (const TodoTask* task : section.tasks) {
                const auto at =
                    std::lower_bound(places.begin(), places.end(), task,
                                     [&](const auto& p, const TodoTask* t) { return less(p.first, t); });
                indexed[s].push_back(indices[at->second]);
                rows.push_back(openTaskRow((*records)[indices[at->second]], held.value()));
            }
            // Nothing here may point into the list once it goes.
            section.tasks.clear();
        }
        records.reset();
        // Most rows of a large change differ from the ones shown: telling which is done here too.
        comparison = PageRowsModel::compare(*held, lead, std::span<const PageRow>(rows).subspan(lead));
        comparison.generation = generation;
        held.reset();
    }
};

// ---- creation and inputs ---------------------------------------------------------------------

ListRows::ListRows(PageRowsModel& model, Rebuild rebuild)
    : m_model(model)
    , m_rebuild(std::move(rebuild))
{
    QObject::connect(&m_asideDone, &QFutureWatcherBase::finished, &m_asideDone, [this] { composedAside(); });
}

ListRows::~ListRows()
{
    // The sorted sections outlive the page while nothing changes: the next page of the scope
    // (switching back) takes them. Only those of the store's present revision are kept.
    if (!m_store || !m_kept.valid || !keptAt(m_store->revision()))
        return;
    LeftSections& left = attachedTo<LeftSections>(*m_store);
    std::erase_if(left.byScope,
                  [&](const auto& held) { return held.second.revision != m_store->revision(); });
    left.byScope[m_kept.inputs.scopeKey] = std::move(m_kept);
    if (std::exchange(left.following, true))
        return;
    TodoStore* store = m_store.data();
    QObject::connect(store, &TodoStore::changed, store, [store] {
        const TaskChange& change = store->lastChange();
        const bool namesNone = change.known() && change.ids->isEmpty();
        auto& left = attachedTo<LeftSections>(*store).byScope;
        for (auto held = left.begin(); held != left.end();) {
            KeptSections& kept = held->second;
            if (!namesNone || kept.revision + 1 != store->revision() ||
                kept.addresses != store->addressRevision()) {
                held = left.erase(held);
            } else {
                kept.revision = store->revision();
                ++held;
            }
        }
    });
}

void ListRows::setSources(TodoStore* store, AppSettings* settings, Clock* clock)
{
    m_store = store;
    m_settings = settings;
    m_clock = clock;
    // Another store counts its revisions afresh.
    m_kept = {};
    m_rowsExact = false;
}

void ListRows::setScope(const ListScope& scope)
{
    m_scope = scope;
    m_doneExpanded = true;
    m_taskValues.clear();
    m_kept = {};
    m_rowsExact = false;
}

QDateTime ListRows::now() const
{
    return m_clock->currentDateTime();
}

ListSort ListRows::currentSort() const
{
    return m_settings ? m_settings->sort(m_scope) : ListSort{};
}

bool ListRows::inManualOrder() const
{
    return currentSort().key == ListSort::Key::manual;
}

std::optional<TaskList> ListRows::pageList() const
{
    if (!m_store || !m_scope.isList())
        return std::nullopt;
    return m_store->list(m_scope.listID());
}

bool ListRows::canReorder() const
{
    if (!m_store || m_selecting || !inManualOrder() ||
        !m_store->features().contains(QStringLiteral("reorder")))
        return false;
    if (m_scope.kind() == ListScope::Kind::inbox)
        return true;
    const auto list = pageList();
    return list && !m_store->isOwnedBySomeoneElse(*list);
}

bool ListRows::showsDone() const
{
    if (m_scope.kind() == ListScope::Kind::completed)
        return true;
    return m_settings && m_settings->showsCompleted(m_scope.key());
}

ListRows::Cut ListRows::cut() const
{
    if (!inManualOrder())
        return Cut::single;
    switch (m_scope.kind()) {
    case ListScope::Kind::all:
        return Cut::byList;
    case ListScope::Kind::planned:
        return Cut::byDate;
    default:
        return Cut::single;
    }
}

ListRows::OrderInputs ListRows::orderInputs(const ScopeContext& context) const
{
    OrderInputs inputs{m_scope.key(),
                       context.sort(m_scope),
                       context.me,
                       context.features,
                       context.addOnTop,
                       context.importantOnTop,
                       context.calendar().locale().name()};
    if (cut() == Cut::byDate) {
        // The dated sections hold for the day they were cut on.
        const Calendar calendar = m_settings->calendar();
        inputs.day = calendar.dateOf(now());
        inputs.zone = calendar.timeZone().id();
        inputs.firstWeekday = calendar.firstWeekday();
    }
    return inputs;
}

bool ListRows::keepsSections() const
{
    // Today's to-dos follow the clock; the Completed page cuts its sections from the completed
    // to-dos, which need no sort (read again at each change).
    switch (m_scope.kind()) {
    case ListScope::Kind::today:
    case ListScope::Kind::completed:
        return false;
    default:
        return true;
    }
}

bool ListRows::followsClock() const
{
    if (!ready() || m_scope.kind() == ListScope::Kind::today)
        return true;
    // The completed to-dos are listed whatever the time; sections composed aside come back.
    if (m_scope.kind() == ListScope::Kind::completed || m_aside)
        return false;
    return !keptAt(m_store->revision()) || !(m_kept.inputs == orderInputs(m_store->scopeContext()));
}

bool ListRows::takeLeftSections(const OrderInputs& inputs) const
{
    auto& left = attachedTo<LeftSections>(*m_store).byScope;
    const auto held = left.find(inputs.scopeKey);
    if (held == left.end())
        return false;
    KeptSections kept = std::move(held->second);
    left.erase(held);
    if (kept.revision != m_store->revision() || kept.addresses != m_store->addressRevision() ||
        !(kept.inputs == inputs))
        return false;
    m_kept = std::move(kept);
    return true;
}

bool ListRows::keptAt(quint64 revision) const
{
    return m_kept.valid && m_kept.revision == revision && m_kept.addresses == m_store->addressRevision();
}

std::vector<TaskSection> ListRows::openSections() const
{
    const bool keeps = keepsSections();
    std::optional<OrderInputs> inputs;
    if (keeps) {
        inputs = orderInputs(m_store->scopeContext());
        if (keptAt(m_store->revision()) && m_kept.inputs == *inputs)
            return m_kept.sections;
        if (!m_kept.valid && takeLeftSections(*inputs))
            return m_kept.sections;
    }
    std::vector<TaskSection> sections;
    TaskRefs open = m_store->openRefs(m_scope);
    ++m_counts.sorted;
    switch (cut()) {
    case Cut::byDate:
        sections = TaskSections::byDate(open, now(), m_settings->calendar());
        break;
    case Cut::byList:
        sections = TaskSections::grouped(open, m_store->shownLists(), TaskRows::directory(*m_store));
        break;
    case Cut::single:
        sections = {TaskSection{QStringLiteral("all"), std::nullopt, std::move(open)}};
        break;
    }
    if (keeps) {
        m_kept =
            KeptSections{true, m_store->revision(), m_store->addressRevision(), std::move(*inputs), sections};
    } else {
        m_kept = {};
    }
    return sections;
}

std::vector<TaskSection> ListRows::sections() const
{
    if (!ready())
        return {};
    if (m_scope.kind() == ListScope::Kind::completed)
        return TaskSections::grouped(m_store->doneRefs(m_scope), m_store->shownLists(),
                                     TaskRows::directory(*m_store));
    return openSections();
}

QString ListRows::sharedBarText(const TaskList& list) const
{
    const auto& me = m_store->me();
    if (!m_store->isOwnedBySomeoneElse(list)) {
        QStringList names;
        for (const QString& member : list.memberIDs()) {
            if (me && member == *me)
                continue;
            if (const auto person = m_store->person(member))
                names << person->shortName();
        }
        return QCoreApplication::translate("velto::ListPageModel", "Shared with %1")
            .arg(names.join(QStringLiteral(", ")));
    }
    const auto owner = list.owner_id ? m_store->person(list.owner_id->value) : std::nullopt;
    return QCoreApplication::translate("velto::ListPageModel", "Shared by %1")
        .arg(owner ? owner->name : QCoreApplication::translate("velto::ListPageModel", "someone"));
}

const QVariantMap& ListRows::taskValues(const QString& section, bool draggable) const
{
    QVariantMap& values = m_taskValues[section + (draggable ? QLatin1Char('+') : QLatin1Char('-'))];
    if (values.isEmpty())
        values = {{QStringLiteral("section"), section}, {QStringLiteral("draggable"), draggable}};
    return values;
}

PageRow ListRows::taskRow(const TodoTask& task, const QString& section, bool draggable) const
{
    return taskRow(task, taskValues(section, draggable));
}

PageRow ListRows::taskRow(const TodoTask& task, const QVariantMap& values) const
{
    PageRow row;
    // One allocation for the key.
    const QLatin1String prefix = task.completed_at ? QLatin1String("done:") : QLatin1String("open:");
    row.key.reserve(prefix.size() + task.id.value.size());
    row.key.append(prefix).append(task.id.value);
    row.kind = taskKind();
    row.values = values;
    // The store's copy: the same pointer as the row held while the to-do is unchanged.
    row.task = m_store->sharedTask(&task);
    if (!row.task)
        row.task = std::make_shared<const TodoTask>(task);
    return row;
}

std::vector<PageRow> ListRows::buildRows() const
{
    std::vector<PageRow> rows;
    if (!ready())
        return rows;
    const auto simple = simpleRow;

    // 1. With whom the list is shared.
    if (const auto list = pageList()) {
        if (!list->memberIDs().isEmpty() || m_store->isOwnedBySomeoneElse(*list))
            rows.push_back(
                simple(QStringLiteral("shared"), "shared", {{QStringLiteral("text"), sharedBarText(*list)}}));
    }
    // 2. The sort, unless in the manual order.
    const ListSort sort = currentSort();
    if (sort.key != ListSort::Key::manual) {
        rows.push_back(simple(
            QStringLiteral("sort"), "sort",
            {{QStringLiteral("text"), QCoreApplication::translate("velto::ListPageModel", "Sorted by %1")
                                          .arg(ListSort::label(sort.key))},
             {QStringLiteral("symbol"),
              sort.ascending ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down")}}));
    }
    // 3. The empty hint, once the store knows what there is.
    const std::vector<TaskSection> shown = sections();
    const bool empty =
        std::all_of(shown.begin(), shown.end(), [](const TaskSection& s) { return s.tasks.empty(); });
    const bool completedPage = m_scope.kind() == ListScope::Kind::completed;
    if (empty && m_store->loaded() && (!completedPage || m_store->completedLoaded()))
        rows.push_back(emptyRow(m_scope.kind()));
    // 4. The sections; an empty one draws nothing, not even its title.
    m_lead = int(rows.size());
    std::size_t open = 0;
    for (const TaskSection& section : shown)
        open += section.tasks.size() + 1;
    const bool draggable = canReorder();
    if (m_composedRows && m_composedLead == rows.size() && m_composedRows->size() >= rows.size()) {
        // Composed aside from these very sections, with room in front for the rows above them.
        std::move(rows.begin(), rows.end(), m_composedRows->begin());
        rows = std::move(*m_composedRows);
        m_composedRows->clear();
    } else {
        rows.reserve(rows.size() + open + 2);
        if (m_composedRows) {
            std::move(m_composedRows->begin() + qsizetype(std::min(m_composedLead, m_composedRows->size())),
                      m_composedRows->end(), std::back_inserter(rows));
            m_composedRows->clear();
        }
    }
    const std::span<const TaskSection> composing =
        m_composedRows ? std::span<const TaskSection>() : std::span<const TaskSection>(shown);
    for (const TaskSection& section : composing) {
        if (section.tasks.empty())
            continue;
        if (section.title)
            rows.push_back(sectionTitleRow(section));
        const QVariantMap values = taskValues(section.id, draggable && !completedPage);
        for (const TodoTask* task : section.tasks)
            rows.push_back(taskRow(*task, values));
    }
    // 5. The completed to-dos under their header.
    if (!completedPage && showsDone()) {
        const TaskRefs done = m_store->doneRefs(m_scope);
        if (!done.empty()) {
            rows.push_back(doneHeaderRow(done.size(), m_doneExpanded));
            if (m_doneExpanded) {
                const QVariantMap values = taskValues(QStringLiteral("done"), false);
                for (const TodoTask* task : done)
                    rows.push_back(taskRow(*task, values));
            }
        }
    }
    // 6. Room for the floating bars.
    rows.push_back(simple(QStringLiteral("spacer"), "spacer", {}));
    return rows;
}

void ListRows::compose()
{
    ++m_composeTicket;
    ++m_counts.composed;
    m_aside.reset();
    const PageRowsModel::Comparison* compared = m_composedComparison;
    std::vector<PageRow> rows = buildRows();
    const std::size_t composed = rows.size();
    // Rows composed aside go where the rows they were compared with were.
    if (compared && m_composedRows && std::size_t(m_lead) == compared->offset)
        m_model.setRows(std::move(rows), *compared);
    else
        m_model.setRows(std::move(rows));
    m_rowsExact = std::size_t(m_model.count()) == composed;
}

bool ListRows::composesAside() const
{
    if (!ready() || !keepsSections() || m_store->tasks().size() < composeAsideFrom)
        return false;
    return std::any_of(m_model.rows().begin(), m_model.rows().end(),
                       [](const PageRow& row) { return row.task != nullptr; });
}

void ListRows::composeAside()
{
    auto aside = std::make_shared<Aside>();
    const ScopeContext context = m_store->scopeContext();
    aside->ticket = m_composeTicket;
    aside->revision = m_store->revision();
    aside->addresses = m_store->addressRevision();
    aside->inputs = orderInputs(context);
    aside->scope = m_scope;
    aside->context = context;
    // The worker reads nothing of the store's: the dates from the records, the sort as it is now.
    aside->context.dates = nullptr;
    aside->context.sortFor = [sort = aside->inputs.sort](const ListScope&) { return sort; };
    aside->grouped = cut() == Cut::byList;
    if (cut() == Cut::byDate)
        aside->dated.emplace(now(), m_settings->calendar());
    if (aside->grouped) {
        aside->shownLists = m_store->shownLists();
        aside->lists = m_store->lists();
        aside->sharedLists = m_store->sharedLists();
        aside->people = m_store->people();
    }
    // The rows' values of every section the to-dos may go into: the page's own shared maps.
    aside->draggable = canReorder();
    QStringList sectionIDs{QStringLiteral("all"), QStringLiteral("inbox")};
    if (aside->grouped) {
        for (const auto* lists : {&aside->shownLists, &aside->sharedLists})
            for (const TaskList& list : *lists)
                sectionIDs << list.id.value;
    }
    if (aside->dated) {
        for (const TaskSection& section : TaskSections::byDate({}, aside->dated->first, aside->dated->second))
            sectionIDs << section.id;
    }
    for (const QString& id : sectionIDs)
        aside->values.insert(id, taskValues(id, aside->draggable));
    // The list no one changes, with the active to-dos' places in it: no record is copied here.
    const TaskRefs& active = m_store->activeRefs();
    const TodoTask* base = m_store->tasks().data();
    aside->records = m_store->publishedTasks();
    if (!aside->records || aside->records->size() != m_store->tasks().size()) {
        m_rebuild();
        return;
    }
    aside->indices.reserve(active.size());
    for (const TodoTask* task : active) {
        const auto place = std::size_t(task - base);
        if (place >= aside->records->size() || !(*aside->records)[place]) {
            m_rebuild();
            return;
        }
        aside->indices.push_back(std::uint32_t(place));
    }
    aside->held = m_model.sharedRows();
    aside->generation = m_model.generation();
    aside->lead = std::size_t(std::max(0, m_lead));
    // The completed to-dos' header and rows, and the spacer.
    aside->trailing = 2 + (showsDone() && m_doneExpanded ? m_store->completed().size() : 0);
    // The kept sections are of the records before this change; the rows keep showing those
    // records (their own copies) until the new sections come.
    m_kept = {};
    m_aside = aside;
    ++m_counts.aside;
    m_asideDone.setFuture(runOnWorker([aside] {
        try {
            aside->compose();
        } catch (...) {
            aside->failed = true;
        }
    }));
}

void ListRows::composedAside()
{
    if (!m_aside || !m_asideDone.isFinished())
        return;
    const std::shared_ptr<Aside> aside = std::exchange(m_aside, nullptr);
    if (!ready() || aside->ticket != m_composeTicket)
        return;
    const bool current = !aside->failed && aside->revision == m_store->revision() &&
                         aside->addresses == m_store->addressRevision() && keepsSections() &&
                         aside->draggable == canReorder() &&
                         aside->inputs == orderInputs(m_store->scopeContext());
    if (!current) {
        // Overtaken: composed again for the store as it is now, in place after a few in a row.
        if (!aside->failed && ++m_asideOvertaken < 3 && composesAside()) {
            composeAside();
            return;
        }
        m_asideOvertaken = 0;
        m_rebuild();
        return;
    }
    m_asideOvertaken = 0;
    const TodoTask* base = m_store->tasks().data();
    std::vector<TaskSection> sections = std::move(aside->sections);
    for (std::size_t s = 0; s < sections.size(); ++s) {
        sections[s].tasks.reserve(aside->indexed[s].size());
        for (const std::uint32_t index : aside->indexed[s])
            sections[s].tasks.push_back(base + index);
    }
    m_kept =
        KeptSections{true, aside->revision, aside->addresses, std::move(aside->inputs), std::move(sections)};
    // The records the rows held before: most were replaced, and the rows hold their last copies.
    // They are freed on a worker (tens of thousands of records would hold the window's thread).
    auto held = std::make_shared<SharedTaskList>();
    held->reserve(std::size_t(m_model.count()));
    for (const PageRow& row : m_model.rows()) {
        if (row.task)
            held->push_back(row.task);
    }
    m_composedRows = &aside->rows;
    m_composedLead = aside->lead;
    m_composedComparison = &aside->comparison;
    m_rebuild();
    m_composedRows = nullptr;
    m_composedComparison = nullptr;
    dropAside(std::move(held));
}

bool ListRows::followAddresses()
{
    const quint64 revision = m_store->revision();
    const quint64 addresses = m_store->addressRevision();
    if (!m_kept.valid || m_kept.revision + 1 != revision)
        return false;
    if (m_kept.addresses == addresses)
        return true;
    const TaskChange& change = m_store->lastChange();
    if (!change.known() || m_kept.addresses + 1 != addresses)
        return false;
    // One move of records: in the completed part the open addresses kept hold; in the open part
    // only one record that came or went, with the shift of those behind it.
    const TaskChange::Record* moved = nullptr;
    for (const TaskChange::Record& r : change.records) {
        if (r.part != TaskChange::Part::open || r.kind == TaskChange::Kind::edited)
            continue;
        if (moved)
            return false;
        moved = &r;
    }
    if (moved) {
        if (!change.openShift)
            return false;
        const TaskChange::Shift shift = *change.openShift;
        const TodoTask* base = m_store->tasks().data();
        const TodoTask* gone = moved->kind == TaskChange::Kind::removed ? base + shift.index : nullptr;
        for (TaskSection& section : m_kept.sections) {
            if (gone)
                section.tasks.erase(std::remove(section.tasks.begin(), section.tasks.end(), gone),
                                    section.tasks.end());
            for (const TodoTask*& task : section.tasks)
                task = shift.apply(task, base);
        }
    }
    m_kept.addresses = addresses;
    return true;
}

/// Where one named to-do's row goes (followNamed()).
struct ListRows::Placed {
    QString id;
    /// The key of its row among the sections' rows ("open:", on Completed "done:", and the id).
    QString key;
    /// Its record now, when the page's sections may list it (an open to-do; on Completed a
    /// completed one); null otherwise.
    const TodoTask* task = nullptr;
    /// The sections it is in now and, once every named to-do is placed, its index in each.
    std::vector<std::pair<std::size_t, std::size_t>> places;
    /// Its row stays where it is and only takes the new record.
    bool stays = false;
};

ListRows::Follow ListRows::followNamed(const QStringList& ids, bool addressesFollowed)
{
    const bool completedPage = m_scope.kind() == ListScope::Kind::completed;
    const bool keeps = keepsSections();
    // A change of many to-dos is composed rather than followed row by row; a page whose sections
    // follow the clock (Today) is composed afresh.
    if (!ready() || ids.size() > PageRowsModel::maxSteps || (keeps && !addressesFollowed) ||
        (!keeps && !completedPage)) {
        m_kept = {};
        return Follow::resort;
    }
    const ScopeContext context = m_store->scopeContext();
    std::vector<Placed> placed;
    std::vector<TaskSection> fresh;
    if (keeps) {
        if (!(orderInputs(context) == m_kept.inputs)) {
            m_kept = {};
            return Follow::resort;
        }
        std::vector<TaskSection> sections = m_kept.sections;
        if (!placeNamed(ids, context, sections, placed)) {
            m_kept = {};
            return Follow::resort;
        }
        m_kept.sections = std::move(sections);
        m_kept.revision = m_store->revision();
    } else {
        // Completed: its to-dos by list in the order of the completed ones, which needs no sort;
        // read again, and the named ones found in them.
        fresh = TaskSections::grouped(m_store->doneRefs(m_scope), m_store->shownLists(),
                                      TaskRows::directory(*m_store));
        for (const QString& id : ids) {
            Placed p{id, QStringLiteral("done:") + id, m_store->record(id), {}, false};
            for (std::size_t s = 0; p.task && s < fresh.size(); ++s) {
                const TaskRefs& refs = fresh[s].tasks;
                const auto at = std::find(refs.begin(), refs.end(), p.task);
                if (at != refs.end())
                    p.places.emplace_back(s, std::size_t(at - refs.begin()));
            }
            placed.push_back(std::move(p));
        }
    }
    if (!m_rowsExact || !followRows(keeps ? m_kept.sections : fresh, placed))
        compose();
    else
        ++m_counts.followed;
    return Follow::done;
}

bool ListRows::placeNamed(const QStringList& ids, const ScopeContext& context,
                          std::vector<TaskSection>& sections, std::vector<Placed>& placed) const
{
    const ScopeRules::RefOrder order(m_kept.inputs.sort, context);
    const std::vector<TodoTask>& open = m_store->tasks();
    const TaskRefs& active = m_store->activeRefs();
    const std::less<const TodoTask*> inMemory;
    const Cut cut = this->cut();
    std::optional<TaskSections::ListSections> lists;
    if (cut == Cut::byList)
        lists.emplace(m_store->shownLists(), TaskRows::directory(*m_store));
    const QDateTime moment = now();
    const Calendar calendar = m_settings->calendar();

    // The sections a to-do the page lists goes into.
    const auto sectionsOf = [&](const TodoTask& task) -> std::vector<std::size_t> {
        switch (cut) {
        case Cut::single:
            return {0};
        case Cut::byList: {
            const std::span<const std::size_t> into = lists->of(task);
            return {into.begin(), into.end()};
        }
        case Cut::byDate: {
            const TodoTask* one = &task;
            const std::vector<TaskSection> dated =
                TaskSections::byDate(TaskRefSpan(&one, 1), moment, calendar);
            for (std::size_t s = 0; s < dated.size(); ++s) {
                if (!dated[s].tasks.empty())
                    return {s};
            }
            return {};
        }
        }
        return {};
    };
    const auto sectionNamed = [&](const QString& id) -> std::optional<std::size_t> {
        for (std::size_t s = 0; s < sections.size(); ++s) {
            if (sections[s].id == id)
                return s;
        }
        return std::nullopt;
    };
    // The dated sections keep the page's order within one day's date: the date decides first.
    const auto dateKey = [](const TodoTask& task) {
        const auto date = TaskSections::plannedDate(task);
        return date ? date->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    };
    // The page's order, ties by place in the store (a stable sort of the store's order).
    const auto before = [&](const TodoTask* a, const TodoTask* b) {
        if (cut == Cut::byDate) {
            const qint64 x = dateKey(*a), y = dateKey(*b);
            if (x != y)
                return x < y;
        }
        if (order.before(*a, *b))
            return true;
        return !order.before(*b, *a) && inMemory(a, b);
    };
    // In the reorderable manual order positions decide some pairs and creation stamps others, which
    // is no order a search can rely on, unless every to-do the page lists has a position, or none
    // has: then one of the two decides alone. Asked once, of the to-dos as they are now.
    std::optional<std::pair<bool, bool>> agree;
    const auto agreesWith = [&](const TodoTask& task) {
        if (!agree) {
            bool all = true, none = true;
            for (const TodoTask* other : active) {
                if (!ScopeRules::belongs(*other, m_scope, context))
                    continue;
                (other->position ? none : all) = false;
                if (!all && !none)
                    break;
            }
            agree.emplace(all, none);
        }
        return task.position ? agree->first : agree->second;
    };

    for (const QString& id : ids) {
        Placed p{id, QStringLiteral("open:") + id, nullptr, {}, false};
        const TodoTask* task = m_store->record(id);
        const bool inOpen = task && !open.empty() && !inMemory(task, open.data()) &&
                            inMemory(task, open.data() + open.size());
        const PageRow* row = m_model.rowAt(m_model.indexOf(p.key));
        if (inOpen) {
            p.task = task;
            const bool member = std::binary_search(active.begin(), active.end(), task, inMemory) &&
                                ScopeRules::belongs(*task, m_scope, context);
            const std::vector<std::size_t> into = member ? sectionsOf(*task) : std::vector<std::size_t>();
            // Where the order reads the same of it as before, in the same one section, it keeps its
            // place among any others (whatever kind of order).
            if (row && row->task && into.size() == 1 &&
                sectionNamed(row->values.value(QStringLiteral("section")).toString()) == into.front() &&
                order.sameKeys(*row->task, *task) &&
                (cut != Cut::byDate || dateKey(*row->task) == dateKey(*task))) {
                p.stays = true;
                placed.push_back(std::move(p));
                continue;
            }
            // It leaves its place (its address is the one kept; one that came has none yet) ...
            for (TaskSection& section : sections)
                section.tasks.erase(std::remove(section.tasks.begin(), section.tasks.end(), task),
                                    section.tasks.end());
            // ... and joins the sections it is in now, after every to-do the order puts before it.
            if (!into.empty() && !order.strict() && !agreesWith(*task))
                return false;
            for (const std::size_t s : into) {
                TaskRefs& refs = sections[s].tasks;
                refs.insert(std::partition_point(refs.begin(), refs.end(),
                                                 [&](const TodoTask* other) { return before(other, task); }),
                            task);
                p.places.emplace_back(s, 0);
            }
        }
        placed.push_back(std::move(p));
    }
    // Each placed to-do's index, now that every named one is in.
    for (Placed& p : placed) {
        for (auto& [s, index] : p.places) {
            const TaskRefs& refs = sections[s].tasks;
            index = std::size_t(std::find(refs.begin(), refs.end(), p.task) - refs.begin());
        }
    }
    return true;
}

bool ListRows::followRows(const std::vector<TaskSection>& sections, const std::vector<Placed>& placed)
{
    const bool completedPage = m_scope.kind() == ListScope::Kind::completed;
    const bool draggable = canReorder() && !completedPage;
    const auto titleKey = [](const TaskSection& section) { return QStringLiteral("section:") + section.id; };

    // The rows held now, per section: its to-dos' rows and whether its title shows.
    const std::size_t count = sections.size();
    std::vector<qsizetype> present(count);
    std::vector<char> titled(count), titleShown(count);
    QHash<QString, std::size_t> sectionAt;
    for (std::size_t s = 0; s < count; ++s) {
        present[s] = qsizetype(sections[s].tasks.size());
        titled[s] = sections[s].title.has_value();
        titleShown[s] = titled[s] && m_model.indexOf(titleKey(sections[s])) >= 0;
        sectionAt.insert(sections[s].id, s);
    }
    std::vector<int> going;
    for (const Placed& p : placed) {
        for (const auto& place : p.places)
            --present[place.first];
        const int at = m_model.indexOf(p.key);
        if (p.stays || at < 0)
            continue;
        const auto was =
            sectionAt.constFind(m_model.rowAt(at)->values.value(QStringLiteral("section")).toString());
        if (was == sectionAt.cend())
            return false;
        ++present[*was];
        going.push_back(at);
    }
    // The rows held must be those of the sections before the change: a title shows exactly while
    // its section has rows, and the sections' rows end where the completed to-dos or the margin
    // begin.
    qsizetype end = m_lead;
    for (std::size_t s = 0; s < count; ++s) {
        if (present[s] < 0 || bool(titleShown[s]) != (titled[s] && present[s] > 0))
            return false;
        end += present[s] + titleShown[s];
    }
    const PageRow* after = m_model.rowAt(int(end));
    if (!after || (after->key != QLatin1String("doneHeader") && after->key != QLatin1String("spacer")))
        return false;
    const auto offset = [&](std::size_t section) {
        qsizetype at = m_lead;
        for (std::size_t k = 0; k < section; ++k)
            at += present[k] + titleShown[k];
        return int(at);
    };
    const auto rowOf = [&](const Placed& p, std::size_t s) {
        return taskRow(*p.task, sections[s].id, draggable);
    };

    const bool emptyNow =
        std::all_of(sections.begin(), sections.end(), [](const TaskSection& s) { return s.tasks.empty(); });
    const bool wantsEmpty = emptyNow && m_store->loaded() && (!completedPage || m_store->completedLoaded());
    const int emptyAt = m_model.indexOf(QStringLiteral("empty"));

    // One to-do that moves with every title and the empty hint as they are: one move.
    bool moved = false;
    const Placed* single = placed.size() == 1 && going.size() == 1 && placed.front().places.size() == 1
                               ? &placed.front()
                               : nullptr;
    if (single && (emptyAt >= 0) == wantsEmpty) {
        const std::size_t from = *sectionAt.constFind(
            m_model.rowAt(going.front())->values.value(QStringLiteral("section")).toString());
        const auto [into, index] = single->places.front();
        const bool titlesStay = (!titleShown[from] || !sections[from].tasks.empty()) &&
                                (!titled[into] || titleShown[into] || from == into);
        if (titlesStay) {
            --present[from];
            ++present[into];
            const int to = offset(into) + titleShown[into] + int(index);
            if (!m_model.placeRow(going.front(), to, rowOf(*single, into)))
                return false;
            moved = true;
        }
    }
    if (!moved) {
        // The rows that go, from the last up, and the titles of the sections left without rows.
        std::sort(going.begin(), going.end(), std::greater<int>());
        for (const int at : going) {
            const std::size_t was =
                *sectionAt.constFind(m_model.rowAt(at)->values.value(QStringLiteral("section")).toString());
            if (!m_model.removeRowAt(at))
                return false;
            --present[was];
        }
        for (std::size_t s = 0; s < count; ++s) {
            if (titleShown[s] && present[s] == 0 && sections[s].tasks.empty()) {
                if (!m_model.removeRowAt(m_model.indexOf(titleKey(sections[s]))))
                    return false;
                titleShown[s] = false;
            }
        }
        // The empty hint is the last of the rows above the sections.
        if (wantsEmpty && emptyAt < 0) {
            if (!m_model.insertRowAt(m_lead, emptyRow(m_scope.kind())))
                return false;
            ++m_lead;
        } else if (!wantsEmpty && emptyAt >= 0) {
            if (!m_model.removeRowAt(emptyAt))
                return false;
            --m_lead;
        }
        // The rows that come, top down: the rows above each are then those of the sections.
        std::vector<std::tuple<std::size_t, std::size_t, const Placed*>> coming;
        for (const Placed& p : placed) {
            if (p.stays)
                continue;
            for (const auto& [s, index] : p.places)
                coming.emplace_back(s, index, &p);
        }
        std::sort(coming.begin(), coming.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        for (const auto& [s, index, p] : coming) {
            if (titled[s] && !titleShown[s]) {
                if (!m_model.insertRowAt(offset(s), sectionTitleRow(sections[s])))
                    return false;
                titleShown[s] = true;
            }
            if (!m_model.insertRowAt(offset(s) + titleShown[s] + int(index), rowOf(*p, s)))
                return false;
            ++present[s];
        }
    }
    // The rows that stay take the new records.
    for (const Placed& p : placed) {
        if (!p.stays)
            continue;
        const int at = m_model.indexOf(p.key);
        const auto s =
            sectionAt.constFind(m_model.rowAt(at)->values.value(QStringLiteral("section")).toString());
        if (!m_model.placeRow(at, at, taskRow(*p.task, sections[*s].id, draggable)))
            return false;
    }
    for (std::size_t s = 0; s < count; ++s) {
        if (present[s] != qsizetype(sections[s].tasks.size()))
            return false;
    }
    return completedPage || followDone(placed, int(offset(count)));
}

bool ListRows::followDone(const std::vector<Placed>& placed, int header)
{
    // The completed to-dos keep the order of the store's completed ones, which a change of a few
    // leaves as it was for the others: they are read again (no sort) and the named ones' rows go
    // and come by difference, the header's count with them.
    const bool shows = showsDone();
    const TaskRefs done = shows ? m_store->doneRefs(m_scope) : TaskRefs();
    const bool wantsHeader = !done.empty();
    const int heldHeader = m_model.indexOf(QStringLiteral("doneHeader"));
    if ((heldHeader >= 0 && heldHeader != header) || (heldHeader < 0 && header + 1 != m_model.count()))
        return false;
    const TaskChange& change = m_store->lastChange();
    struct Done {
        const Placed* p;
        int row;
        qsizetype index;
        bool stays;
    };
    std::vector<Done> named;
    for (const Placed& p : placed) {
        const QString key = QStringLiteral("done:") + p.id;
        const int row = m_model.indexOf(key);
        const TodoTask* task = m_store->record(p.id);
        const auto at = task ? std::find(done.begin(), done.end(), task) : done.end();
        const qsizetype index = at == done.end() ? -1 : qsizetype(at - done.begin());
        const auto kind = change.kindOf(p.id, TaskChange::Part::completed);
        // A completed record edited where it is keeps its place among the others.
        const bool stays =
            row >= 0 && index >= 0 && kind != TaskChange::Kind::added && kind != TaskChange::Kind::removed;
        if (row >= 0 || index >= 0)
            named.push_back({&p, row, index, stays});
    }
    if (named.empty() && (heldHeader >= 0) == wantsHeader &&
        (heldHeader < 0 ||
         m_model.rowAt(heldHeader)->values == doneHeaderRow(done.size(), m_doneExpanded).values))
        return true;
    // The rows that go, from the last up.
    std::vector<int> going;
    for (const Done& d : named) {
        if (d.row >= 0 && !d.stays)
            going.push_back(d.row);
    }
    std::sort(going.begin(), going.end(), std::greater<int>());
    for (const int at : going) {
        if (!m_model.removeRowAt(at))
            return false;
    }
    const PageRow headerRow = doneHeaderRow(done.size(), m_doneExpanded);
    if (wantsHeader && heldHeader < 0) {
        if (!m_model.insertRowAt(header, headerRow))
            return false;
    } else if (!wantsHeader && heldHeader >= 0) {
        if (!m_model.removeRowAt(header))
            return false;
    } else if (wantsHeader && !m_model.placeRow(header, header, headerRow)) {
        return false;
    }
    if (wantsHeader && m_doneExpanded) {
        const QVariantMap& values = taskValues(QStringLiteral("done"), false);
        std::sort(named.begin(), named.end(), [](const Done& a, const Done& b) { return a.index < b.index; });
        for (const Done& d : named) {
            if (d.index < 0)
                continue;
            const TodoTask& task = *done[std::size_t(d.index)];
            const int at = header + 1 + int(d.index);
            if (d.stays ? !m_model.placeRow(m_model.indexOf(QStringLiteral("done:") + d.p->id), at,
                                            taskRow(task, values))
                        : !m_model.insertRowAt(at, taskRow(task, values)))
                return false;
        }
    }
    const int doneRows = wantsHeader ? 1 + (m_doneExpanded ? int(done.size()) : 0) : 0;
    return m_model.count() == header + doneRows + 1;
}

bool ListRows::reseatRows(const QStringList& ids)
{
    if (ids.isEmpty())
        return true;
    // Checked for every id before any row changes: one that does not qualify composes the page.
    std::vector<std::pair<QString, std::shared_ptr<const TodoTask>>> reseated;
    for (const QString& id : ids) {
        const QString openKey = QStringLiteral("open:") + id;
        const QString doneKey = QStringLiteral("done:") + id;
        const bool open = m_model.indexOf(openKey) >= 0;
        const PageRow* row = m_model.rowAt(m_model.indexOf(open ? openKey : doneKey));
        // Without its row the page cannot tell what changed: the edit may bring the to-do in.
        if (!row || !row->task || m_model.indexOf(open ? doneKey : openKey) >= 0)
            return false;
        std::shared_ptr<const TodoTask> now = m_store->sharedTask(id);
        if (!now || now->completed_at.has_value() == open || !Placement::same(*row->task, *now))
            return false;
        reseated.emplace_back(open ? openKey : doneKey, std::move(now));
    }
    for (auto& [key, task] : reseated)
        m_model.setRowTask(key, std::move(task));
    return true;
}

ListRows::Followed ListRows::storeChanged()
{
    const auto& ids = m_store->changedTaskIDs();
    if (!ids) {
        if (composesAside()) {
            composeAside();
            return Followed::aside;
        }
        m_rebuild();
        return Followed::rebuilt;
    }
    if (m_aside) {
        // The rows wait for sections composed aside, which this change overtook. A to-do whose row
        // stays where it is shows its new record, and the sections are composed again when those
        // come back; any other edit is shown at once, the page composed in place.
        if (reseatRows(*ids))
            return Followed::named;
        m_rebuild();
        return Followed::rebuilt;
    }
    const bool followed = followAddresses();
    if (reseatRows(*ids)) {
        // Nothing the order or the sections read changed: they hold for this revision too.
        if (keptAt(m_store->revision() - 1))
            m_kept.revision = m_store->revision();
        ++m_counts.followed;
        return Followed::named;
    }
    if (followNamed(*ids, followed) == Follow::done)
        return Followed::named;
    // Where the change cannot be cut to the named to-dos, a large page sorts on a worker and keeps
    // its rows meanwhile.
    if (composesAside()) {
        composeAside();
        return Followed::aside;
    }
    compose();
    return Followed::named;
}

} // namespace velto

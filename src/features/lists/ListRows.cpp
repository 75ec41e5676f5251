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
#include <QThreadPool>

#include <algorithm>
#include <iterator>
#include <span>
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
    /// A copy of the rows the page held (of the model's generation `generation`), the sections'
    /// rows from `lead` on, and `rows` compared with them.
    std::vector<PageRow> held;
    quint64 generation = 0;
    std::size_t lead = 0;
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
        rows.reserve(shown);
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
        comparison = PageRowsModel::compare(held, lead, rows);
        comparison.generation = generation;
        held.clear();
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
}

void ListRows::setScope(const ListScope& scope)
{
    m_scope = scope;
    m_doneExpanded = true;
    m_taskValues.clear();
    m_kept = {};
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

ListRows::OrderInputs ListRows::orderInputs(const ScopeContext& context) const
{
    return OrderInputs{m_scope.key(),
                       context.sort(m_scope),
                       context.me,
                       context.features,
                       context.addOnTop,
                       context.importantOnTop,
                       context.calendar().locale().name()};
}

bool ListRows::keepsSections() const
{
    switch (m_scope.kind()) {
    case ListScope::Kind::today:
    case ListScope::Kind::completed:
        return false;
    case ListScope::Kind::planned:
        return !inManualOrder();
    default:
        return true;
    }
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
    // The rows are this page's own, composed from them.
    kept.rowsExact = false;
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
    if (inManualOrder() && m_scope.kind() == ListScope::Kind::planned)
        sections = TaskSections::byDate(open, now(), m_settings->calendar());
    else if (inManualOrder() && m_scope.kind() == ListScope::Kind::all)
        sections = TaskSections::grouped(open, m_store->shownLists(), TaskRows::directory(*m_store));
    else
        sections = {TaskSection{QStringLiteral("all"), std::nullopt, std::move(open)}};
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
    const auto simple = [](const QString& key, const char* kind, QVariantMap values) {
        return PageRow{key, kindName(kind), std::move(values), nullptr};
    };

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
    if (empty && m_store->loaded() && (!completedPage || m_store->completedLoaded())) {
        const EmptyState hint = emptyState(m_scope.kind());
        rows.push_back(simple(QStringLiteral("empty"), "empty",
                              {{QStringLiteral("symbol"), QString::fromLatin1(hint.symbol)},
                               {QStringLiteral("text"), pageText(hint.title)},
                               {QStringLiteral("subtitle"), pageText(hint.subtitle)}}));
    }
    // 4. The sections; an empty one draws nothing, not even its title.
    m_kept.lead = int(rows.size());
    std::size_t open = 0;
    for (const TaskSection& section : shown)
        open += section.tasks.size() + 1;
    rows.reserve(rows.size() + open + 2);
    const bool draggable = canReorder();
    if (m_composedRows) {
        // Composed aside from these very sections.
        std::move(m_composedRows->begin(), m_composedRows->end(), std::back_inserter(rows));
        m_composedRows->clear();
    }
    const std::span<const TaskSection> composing =
        m_composedRows ? std::span<const TaskSection>() : std::span<const TaskSection>(shown);
    for (const TaskSection& section : composing) {
        if (section.tasks.empty())
            continue;
        if (section.title) {
            rows.push_back(simple(QStringLiteral("section:") + section.id, "section",
                                  {{QStringLiteral("text"), *section.title}}));
        }
        const QVariantMap values = taskValues(section.id, draggable && !completedPage);
        for (const TodoTask* task : section.tasks)
            rows.push_back(taskRow(*task, values));
    }
    // 5. The completed to-dos under their header.
    if (!completedPage && showsDone()) {
        const TaskRefs done = m_store->doneRefs(m_scope);
        if (!done.empty()) {
            rows.push_back(simple(
                QStringLiteral("doneHeader"), "doneHeader",
                {{QStringLiteral("text"), QCoreApplication::translate("velto::ListPageModel", "Completed %n",
                                                                      nullptr, int(done.size()))},
                 {QStringLiteral("expanded"), m_doneExpanded}}));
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
    m_aside.reset();
    const PageRowsModel::Comparison* compared = m_composedComparison;
    std::vector<PageRow> rows = buildRows();
    const std::size_t composed = rows.size();
    // Rows composed aside go where the rows they were compared with were.
    if (compared && m_composedRows && std::size_t(m_kept.lead) == compared->offset)
        m_model.setRows(std::move(rows), *compared);
    else
        m_model.setRows(std::move(rows));
    m_kept.rowsExact = std::size_t(m_model.count()) == composed;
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
    aside->grouped = inManualOrder() && m_scope.kind() == ListScope::Kind::all;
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
    aside->held = m_model.rows();
    aside->generation = m_model.generation();
    aside->lead = std::size_t(std::max(0, m_kept.lead));
    // The kept sections are of the records before this change; the rows keep showing those
    // records (their own copies) until the new sections come.
    m_kept = {};
    m_aside = aside;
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
    m_composedComparison = &aside->comparison;
    m_rebuild();
    m_composedRows = nullptr;
    m_composedComparison = nullptr;
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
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
            if (gone) {
                const auto end = std::remove(section.tasks.begin(), section.tasks.end(), gone);
                // A section emptied loses its title row too: the rows are composed from the
                // sections then, not moved one by one.
                if (end == section.tasks.begin() && end != section.tasks.end())
                    m_kept.rowsExact = false;
                section.tasks.erase(end, section.tasks.end());
            }
            for (const TodoTask*& task : section.tasks)
                task = shift.apply(task, base);
        }
    }
    m_kept.addresses = addresses;
    return true;
}

bool ListRows::placeEdited(const QStringList& ids)
{
    if (!ready() || !keepsSections() || !keptAt(m_store->revision() - 1))
        return false;
    const ScopeContext context = m_store->scopeContext();
    OrderInputs inputs = orderInputs(context);
    if (!(inputs == m_kept.inputs))
        return false;
    const ScopeRules::RefOrder order(inputs.sort, context);
    if (!order.strict())
        return false;

    // The changed to-dos are records in place (the addresses held): each leaves its sections and
    // joins those it belongs to now, after every to-do the order puts before it. Neighbours neither
    // before the other keep the store's order, which is their order in memory.
    const std::vector<TodoTask>& open = m_store->tasks();
    const TaskRefs& active = m_store->activeRefs();
    const bool grouped = inManualOrder() && m_scope.kind() == ListScope::Kind::all;
    std::optional<TaskSections::ListSections> lists;
    if (grouped)
        lists.emplace(m_store->shownLists(), TaskRows::directory(*m_store));
    const std::less<const TodoTask*> inMemory;
    std::vector<TaskSection> sections = m_kept.sections;
    struct Placed {
        const TodoTask* task;
        bool member;
    };
    std::vector<Placed> placed;
    // A to-do that went from the open ones (completed, deleted) left the kept sections with the
    // shift (followAddresses()); its row goes.
    const TaskChange& change = m_store->lastChange();
    std::vector<QString> gone;
    for (const QString& id : ids) {
        if (change.kindOf(id, TaskChange::Part::open) == TaskChange::Kind::removed) {
            gone.push_back(id);
            continue;
        }
        const TodoTask* task = m_store->record(id);
        const bool inOpen = task && !open.empty() && !inMemory(task, open.data()) &&
                            inMemory(task, open.data() + open.size());
        if (!inOpen) {
            // Gone before this change (the undo offer after a completion names the completed
            // to-do again): without a row of it and with no change of the completed part, the
            // page's rows stay. A completed record's row is among the done rows, which keep no
            // order of their own: those are composed.
            if (m_model.indexOf(QStringLiteral("open:") + id) < 0 &&
                m_model.indexOf(QStringLiteral("done:") + id) < 0 &&
                !change.kindOf(id, TaskChange::Part::completed)) {
                gone.push_back(id);
                continue;
            }
            return false;
        }
        for (TaskSection& section : sections)
            section.tasks.erase(std::remove(section.tasks.begin(), section.tasks.end(), task),
                                section.tasks.end());
        const bool member = std::binary_search(active.begin(), active.end(), task, inMemory) &&
                            ScopeRules::belongs(*task, m_scope, context);
        placed.push_back({task, member});
        if (!member)
            continue;
        const std::size_t single[] = {0};
        const std::span<const std::size_t> into =
            grouped ? lists->of(*task) : std::span<const std::size_t>(single);
        for (const std::size_t at : into) {
            TaskRefs& refs = sections[at].tasks;
            const auto place = std::partition_point(refs.begin(), refs.end(), [&](const TodoTask* other) {
                return order.before(*other, *task) || (!order.before(*task, *other) && inMemory(other, task));
            });
            refs.insert(place, task);
        }
    }

    // One to-do that keeps its row, with every section as empty or not as before: its row moves to
    // where the rows composed from the new sections have it. Anything else composes the rows from
    // the sections (nothing is sorted again).
    const bool sameShape = std::equal(
        sections.begin(), sections.end(), m_kept.sections.begin(), m_kept.sections.end(),
        [](const TaskSection& a, const TaskSection& b) { return a.tasks.empty() == b.tasks.empty(); });
    const bool rowsExact = m_kept.rowsExact;
    m_kept.sections = std::move(sections);
    m_kept.revision = m_store->revision();
    // The done rows (and their header's count) follow the completed to-dos: composed with the rest.
    const bool doneRowsChange = showsDone() && std::any_of(change.records.begin(), change.records.end(),
                                                           [](const TaskChange::Record& r) {
                                                               return r.part == TaskChange::Part::completed;
                                                           });
    if (gone.size() == 1 && placed.empty() && sameShape && rowsExact && !doneRowsChange) {
        // Its row goes; a to-do the page did not show leaves the rows as they are.
        const int row = m_model.indexOf(QStringLiteral("open:") + gone.front());
        if (row < 0 || m_model.removeRowAt(row))
            return true;
    }
    // To-dos the page neither showed nor shows now (an edit on another list's page).
    const bool allOutside =
        !placed.empty() && gone.empty() && std::all_of(placed.begin(), placed.end(), [&](const Placed& p) {
            return !p.member && m_model.indexOf(QStringLiteral("open:") + p.task->id.value) < 0;
        });
    if (allOutside && sameShape && rowsExact && !doneRowsChange)
        return true;
    if (placed.size() == 1 && gone.empty() && placed.front().member && sameShape && rowsExact &&
        !doneRowsChange) {
        const TodoTask* task = placed.front().task;
        const int from = m_model.indexOf(QStringLiteral("open:") + task->id.value);
        int to = m_kept.lead;
        const bool draggable = canReorder();
        for (const TaskSection& section : m_kept.sections) {
            if (section.tasks.empty())
                continue;
            if (section.title)
                ++to;
            const auto at = std::find(section.tasks.begin(), section.tasks.end(), task);
            if (at != section.tasks.end()) {
                to += int(at - section.tasks.begin());
                if (from >= 0 && m_model.placeRow(from, to, taskRow(*task, section.id, draggable)))
                    return true;
                // A to-do that came (added, reopened) gets its row where it belongs.
                if (from < 0 &&
                    change.kindOf(task->id.value, TaskChange::Part::open) == TaskChange::Kind::added &&
                    m_model.insertRowAt(to, taskRow(*task, section.id, draggable)))
                    return true;
                break;
            }
            to += int(section.tasks.size());
        }
    }
    compose();
    return true;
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
    // When only some to-dos changed, the other rows' derived values still hold: the rows are
    // composed anew (a changed to-do may join, leave or move) but only the changed ones re-read.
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
        if (!reseatRows(*ids)) {
            m_rebuild();
            return Followed::rebuilt;
        }
        return Followed::named;
    }
    const bool followed = followAddresses();
    if (reseatRows(*ids)) {
        // Nothing the order or the sections read changed: they hold for this revision too.
        if (keptAt(m_store->revision() - 1))
            m_kept.revision = m_store->revision();
    } else if (!followed || !placeEdited(*ids)) {
        compose();
    }
    return Followed::named;
}

} // namespace velto

#include "features/lists/ListPageModel.h"
#include "core/async/Worker.h"
#include "features/lists/MoveSheetModel.h"

#include "core/async/Launch.h"
#include "core/presentation/ListExport.h"
#include "core/presentation/ScopeStyle.h"
#include "core/presentation/StoreDirectory.h"
#include "core/presentation/TaskSection.h"
#include "core/scopes/Placement.h"
#include "core/scopes/ScopeRules.h"
#include "core/settings/AppSettings.h"
#include "core/theme/ThemeColor.h"
#include "features/common/AddTaskSheetModel.h"
#include "features/common/PendingChecks.h"
#include "features/common/StoreAttached.h"
#include "features/common/SwipeRules.h"
#include "platform/DisplayText.h"
#include "platform/Printing.h"
#include "platform/Workspace.h"
#include "stores/Mailboxes.h"
#include "stores/TodoStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <span>
#include <utility>

namespace velto {

namespace {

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

QVariantMap action(const QString& id, const QString& text, const char* icon, ThemeColor tint)
{
    return QVariantMap{
        {QStringLiteral("id"), id},
        {QStringLiteral("text"), text},
        {QStringLiteral("icon"), QString::fromLatin1(icon)},
        {QStringLiteral("tint"), name(tint)},
    };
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

bool openTask(const TodoTask& task)
{
    return !task.completed_at.has_value();
}

/// One menu entry; see ListPageModel for the keys.
QVariantMap entry(const QString& id, const QString& text, const char* icon = "",
                  const QString& arg = QString())
{
    return QVariantMap{
        {QStringLiteral("id"), id},           {QStringLiteral("arg"), arg},
        {QStringLiteral("text"), text},       {QStringLiteral("icon"), QString::fromLatin1(icon)},
        {QStringLiteral("checked"), false},   {QStringLiteral("destructive"), false},
        {QStringLiteral("separator"), false}, {QStringLiteral("children"), QVariantList()},
    };
}

QVariantMap submenu(const QString& text, const char* icon, QVariantList children)
{
    QVariantMap e = entry(QString(), text, icon);
    e.insert(QStringLiteral("children"), children);
    return e;
}

QVariantMap separator()
{
    QVariantMap e = entry(QString(), QString());
    e.insert(QStringLiteral("separator"), true);
    return e;
}

QVariantMap with(QVariantMap e, const char* key, const QVariant& value)
{
    e.insert(QString::fromLatin1(key), value);
    return e;
}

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
struct ListPageModel::Aside {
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
        std::sort(places.begin(), places.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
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
                rows.push_back(PageRow{QStringLiteral("section:") + section.id, QStringLiteral("section"),
                                       {{QStringLiteral("text"), *section.title}}, nullptr});
            }
            for (const TodoTask* task : section.tasks) {
                const auto at = std::lower_bound(places.begin(), places.end(), task,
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

ListPageModel::ListPageModel(QObject* parent)
    : PageRowsModel(parent)
    , m_clock(&Clock::system())
{
    connect(m_quickAdd, &QuickAddHost::changed, this, &ListPageModel::addSheetChanged);
    connect(&m_asideDone, &QFutureWatcherBase::finished, this, &ListPageModel::composedAside);
    // Due times turn late and "today" moves on while the page stays open.
    m_minuteTimer.setInterval(std::chrono::minutes(1));
    connect(&m_minuteTimer, &QTimer::timeout, this, &ListPageModel::rebuild);
    m_minuteTimer.start();
}

ListPageModel::ListPageModel(TodoStore& store, AppSettings& settings, Clock& clock, const ListScope& scope,
                             QObject* parent)
    : PageRowsModel(parent)
    , m_store(&store)
    , m_settings(&settings)
    , m_clock(&clock)
    , m_scope(scope)
{
    connect(m_quickAdd, &QuickAddHost::changed, this, &ListPageModel::addSheetChanged);
    connect(&m_asideDone, &QFutureWatcherBase::finished, this, &ListPageModel::composedAside);
    connectInputs();
}

// The quick-add sheet goes with the page (a child); a save under way still finishes.
ListPageModel::~ListPageModel()
{
    // The sorted sections outlive the page while nothing changes: the next page of the scope
    // (switching back) takes them. Only those of the store's present revision are kept.
    if (!m_store || !m_kept.valid || !keptAt(m_store->revision()))
        return;
    LeftSections& left = attachedTo<LeftSections>(*m_store);
    std::erase_if(left.byScope, [&](const auto& held) { return held.second.revision != m_store->revision(); });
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
            if (!namesNone || kept.revision + 1 != store->revision() || kept.addresses != store->addressRevision()) {
                held = left.erase(held);
            } else {
                kept.revision = store->revision();
                ++held;
            }
        }
    });
}

bool ListPageModel::takeLeftSections(const OrderInputs& inputs) const
{
    auto& left = attachedTo<LeftSections>(*m_store).byScope;
    const auto held = left.find(inputs.scopeKey);
    if (held == left.end())
        return false;
    KeptSections kept = std::move(held->second);
    left.erase(held);
    if (kept.revision != m_store->revision() || kept.addresses != m_store->addressRevision() || !(kept.inputs == inputs))
        return false;
    // The rows are this page's own, composed from them.
    kept.rowsExact = false;
    m_kept = std::move(kept);
    return true;
}

QObject* ListPageModel::storeObject() const
{
    return m_store.data();
}

void ListPageModel::setStoreObject(QObject* store)
{
    auto* typed = qobject_cast<TodoStore*>(store);
    if (typed == m_store)
        return;
    m_store = typed;
    connectInputs();
    Q_EMIT storeChanged();
}

QObject* ListPageModel::settingsObject() const
{
    return m_settings.data();
}

void ListPageModel::setSettingsObject(QObject* settings)
{
    auto* typed = qobject_cast<AppSettings*>(settings);
    if (typed == m_settings)
        return;
    m_settings = typed;
    connectInputs();
    Q_EMIT settingsChanged();
}

void ListPageModel::setScopeKey(const QString& key)
{
    const ListScope scope = ListScope::fromKey(key).value_or(ListScope::named(key));
    if (scope == m_scope && !key.isEmpty())
        return;
    m_scope = scope;
    // Another page: its view state starts afresh.
    m_selecting = false;
    m_selection.clear();
    m_doneExpanded = true;
    m_deleting.reset();
    m_confirmDeleteList = m_confirmDeleteSelection = m_moveShown = false;
    m_moving.clear();
    m_taskValues.clear();
    m_kept = {};
    rebuild();
    Q_EMIT scopeKeyChanged();
}

void ListPageModel::classBegin()
{
    m_settingUp = true;
}

void ListPageModel::componentComplete()
{
    m_settingUp = false;
    rebuild();
}

void ListPageModel::connectInputs()
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    // Another store counts its revisions afresh.
    m_kept = {};
    delete m_checks;
    m_checks = nullptr;
    if (!ready()) {
        rebuild();
        return;
    }
    m_checks = new PendingChecks(*m_store, *m_clock, this);
    // A filled circle changes one row.
    m_connections.push_back(
        connect(m_checks, &PendingChecks::pendingChanged, this,
                [this](const QString& id) { update({QStringLiteral("open:") + id}, {CheckingRole}); }));
    m_connections.push_back(connect(m_store, &TodoStore::changed, this, &ListPageModel::storeEdited));
    AppSettings* s = m_settings;
    for (auto signal :
         {&AppSettings::sortsChanged, &AppSettings::hideCompletedChanged, &AppSettings::weekStartChanged,
          &AppSettings::planHourChanged, &AppSettings::planMinuteChanged, &AppSettings::showDueInTodayChanged,
          &AppSettings::addOnTopChanged, &AppSettings::importantOnTopChanged})
        m_connections.push_back(connect(s, signal, this, &ListPageModel::rebuild));
    rebuild();
}

// ---- rows ------------------------------------------------------------------------------------

QVariant ListPageModel::data(const QModelIndex& index, int role) const
{
    const PageRow* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    switch (role) {
    case KindRole:
        return row->kind;
    case KeyRole:
        return row->key;
    case TextRole:
        return row->values.value(QStringLiteral("text"));
    case SubtitleRole:
        return row->values.value(QStringLiteral("subtitle"));
    case SymbolRole:
        return row->values.value(QStringLiteral("symbol"));
    case ExpandedRole:
        return row->values.value(QStringLiteral("expanded"));
    case DraggableRole:
        return row->values.value(QStringLiteral("draggable"));
    case SectionRole:
        return row->values.value(QStringLiteral("section"));
    default:
        break;
    }
    if (!row->task)
        return {};
    switch (role) {
    case TaskIdRole:
        return row->task->id.value;
    case CheckingRole:
        return m_checks && m_checks->isPending(row->task->id.value);
    case SelectedRole:
        return m_selection.contains(row->task->id.value);
    default:
        break;
    }
    const Derived& d = derived(*row);
    switch (role) {
    case TitleRole:
        return d.content.title;
    case CompletedRole:
        return d.content.completed;
    case ImportantRole:
        return d.content.important;
    case MetaRole:
        return d.meta;
    case CategoriesRole:
        return d.categories;
    case CalendarCandidateRole:
        return d.content.calendarCandidate;
    case CalendarAddedRole:
        return d.content.calendarAdded;
    case LeadingActionsRole:
        return d.leading;
    case TrailingActionsRole:
        return d.trailing;
    case AccessibleTextRole:
        return TaskRows::spokenText(d.content);
    default:
        return {};
    }
}

const ListPageModel::Derived& ListPageModel::derived(const PageRow& row) const
{
    static const Derived none;
    if (!m_store)
        return none;
    std::shared_ptr<const Derived>& slot = m_derived[row.key];
    if (!slot) {
        // The context is made per row asked for: it holds views into the store, which change with it.
        const TodoTask& task = *row.task;
        const MetaContext context =
            TaskRows::metaContext(*m_store, now(), Calendar::current(), AppSettings::storedPlanTime());
        auto d = std::make_shared<Derived>();
        d->content = TaskRows::content(task, TaskMeta::flagsFor(m_scope), *m_store, context);
        d->meta = TaskRows::metaVariant(d->content.meta);
        d->categories = TaskRows::categoriesVariant(d->content.categories);
        // In selection mode a row has no swipe actions (and no context menu).
        if (!m_selecting) {
            d->leading = leadingActions(task);
            d->trailing = trailingActions(task);
        }
        slot = std::move(d);
    }
    return *slot;
}

QList<int> ListPageModel::derivedRoles()
{
    return {TitleRole,      CompletedRole,         ImportantRole,      MetaRole,
            CategoriesRole, CalendarCandidateRole, CalendarAddedRole,  CheckingRole,
            SelectedRole,   LeadingActionsRole,    TrailingActionsRole, AccessibleTextRole};
}

void ListPageModel::updateTasks(const QStringList& taskIds)
{
    QStringList keys;
    for (const QString& id : taskIds) {
        for (const QString& key : {QStringLiteral("open:") + id, QStringLiteral("done:") + id}) {
            m_derived.remove(key);
            keys << key;
        }
    }
    update(keys, derivedRoles());
}

QHash<int, QByteArray> ListPageModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {KeyRole, "key"},
        {TextRole, "text"},
        {SubtitleRole, "subtitle"},
        {SymbolRole, "symbol"},
        {ExpandedRole, "expanded"},
        {TaskIdRole, "taskId"},
        {TitleRole, "title"},
        {CompletedRole, "completed"},
        {ImportantRole, "important"},
        {MetaRole, "meta"},
        {CategoriesRole, "categories"},
        {CalendarCandidateRole, "calendarCandidate"},
        {CalendarAddedRole, "calendarAdded"},
        {CheckingRole, "checking"},
        {SelectedRole, "selected"},
        {DraggableRole, "draggable"},
        {SectionRole, "section"},
        {LeadingActionsRole, "leadingActions"},
        {TrailingActionsRole, "trailingActions"},
        {AccessibleTextRole, "accessibleText"},
    };
}

QVariant ListPageModel::rowValue(int row, const QString& roleName) const
{
    const QByteArray wanted = roleName.toUtf8();
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (it.value() == wanted)
            return data(index(row), it.key());
    }
    return {};
}

int ListPageModel::rowOf(const QString& taskId) const
{
    const int open = indexOf(QStringLiteral("open:") + taskId);
    return open >= 0 ? open : indexOf(QStringLiteral("done:") + taskId);
}

QDateTime ListPageModel::now() const
{
    return m_clock->currentDateTime();
}

ListSort ListPageModel::currentSort() const
{
    return m_settings ? m_settings->sort(m_scope) : ListSort{};
}

bool ListPageModel::inManualOrder() const
{
    return currentSort().key == ListSort::Key::manual;
}

std::optional<TaskList> ListPageModel::pageList() const
{
    if (!m_store || !m_scope.isList())
        return std::nullopt;
    return m_store->list(m_scope.listID());
}

ListPageModel::OrderInputs ListPageModel::orderInputs(const ScopeContext& context) const
{
    return OrderInputs{m_scope.key(),
                       context.sort(m_scope),
                       context.me,
                       context.features,
                       context.addOnTop,
                       context.importantOnTop,
                       context.calendar().locale().name()};
}

bool ListPageModel::keepsSections() const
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

std::vector<TaskSection> ListPageModel::openSections() const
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

std::vector<TaskSection> ListPageModel::sections() const
{
    if (!ready())
        return {};
    if (m_scope.kind() == ListScope::Kind::completed)
        return TaskSections::grouped(m_store->doneRefs(m_scope), m_store->shownLists(),
                                     TaskRows::directory(*m_store));
    return openSections();
}

QString ListPageModel::sharedBarText(const TaskList& list) const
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
        return tr("Shared with %1").arg(names.join(QStringLiteral(", ")));
    }
    const auto owner = list.owner_id ? m_store->person(list.owner_id->value) : std::nullopt;
    return tr("Shared by %1").arg(owner ? owner->name : tr("someone"));
}

QVariantList ListPageModel::leadingActions(const TodoTask& task) const
{
    QVariantList out;
    if (!openTask(task))
        return out;
    if (task.in_my_day == true)
        out.append(action(QStringLiteral("toggleToday"), tr("Remove from Today"),
                          "sun.max.trianglebadge.exclamationmark", ThemeColor::gold));
    else
        out.append(action(QStringLiteral("toggleToday"), tr("Add to Today"), "sun.max", ThemeColor::gold));
    if (!m_store->isOwnedBySomeoneElse(task))
        out.append(action(QStringLiteral("move"), tr("Move"), "arrow.right.square", ThemeColor::navySoft));
    return out;
}

QVariantList ListPageModel::trailingActions(const TodoTask& task) const
{
    QVariantList out;
    if (m_store->canDelete(task))
        out.append(action(QStringLiteral("swipeDelete"), tr("Delete"), "trash", ThemeColor::red));
    return out;
}

const QVariantMap& ListPageModel::taskValues(const QString& section, bool draggable) const
{
    QVariantMap& values = m_taskValues[section + (draggable ? QLatin1Char('+') : QLatin1Char('-'))];
    if (values.isEmpty())
        values = {{QStringLiteral("section"), section}, {QStringLiteral("draggable"), draggable}};
    return values;
}

PageRow ListPageModel::taskRow(const TodoTask& task, const QString& section, bool draggable) const
{
    return taskRow(task, taskValues(section, draggable));
}

PageRow ListPageModel::taskRow(const TodoTask& task, const QVariantMap& values) const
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

std::vector<PageRow> ListPageModel::buildRows() const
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
        rows.push_back(simple(QStringLiteral("sort"), "sort",
                              {{QStringLiteral("text"), tr("Sorted by %1").arg(ListSort::label(sort.key))},
                               {QStringLiteral("symbol"), sort.ascending ? QStringLiteral("arrow.up")
                                                                         : QStringLiteral("arrow.down")}}));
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
                               {QStringLiteral("text"), tr(hint.title)},
                               {QStringLiteral("subtitle"), tr(hint.subtitle)}}));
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
            rows.push_back(simple(QStringLiteral("doneHeader"), "doneHeader",
                                  {{QStringLiteral("text"), tr("Completed %n", nullptr, int(done.size()))},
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

void ListPageModel::storeEdited()
{
    // When only some to-dos changed, the other rows' derived values still hold: the rows are
    // composed anew (a changed to-do may join, leave or move) but only the changed ones re-read.
    if (m_settingUp)
        return;
    const auto& ids = m_store->changedTaskIDs();
    if (!ids) {
        if (composesAside()) {
            composeAside();
            Q_EMIT pageChanged();
        } else {
            rebuild();
        }
        return;
    }
    if (m_aside) {
        // The rows wait for sections composed aside, which this change overtook. A to-do whose row
        // stays where it is shows its new record, and the sections are composed again when those
        // come back; any other edit is shown at once, the page composed in place.
        if (!reseatRows(*ids)) {
            rebuild();
            return;
        }
        updateTasks(*ids);
        Q_EMIT pageChanged();
        return;
    }
    const bool followed = followAddresses();
    if (reseatRows(*ids)) {
        // Nothing the order or the sections read changed: they hold for this revision too.
        if (keptAt(m_store->revision() - 1))
            m_kept.revision = m_store->revision();
    } else if (!followed || !placeEdited(*ids)) {
        composeRows();
    }
    updateTasks(*ids);
    Q_EMIT pageChanged();
}

bool ListPageModel::followAddresses()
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

bool ListPageModel::keptAt(quint64 revision) const
{
    return m_kept.valid && m_kept.revision == revision && m_kept.addresses == m_store->addressRevision();
}

void ListPageModel::composeRows()
{
    ++m_composeTicket;
    m_aside.reset();
    const PageRowsModel::Comparison* compared = m_composedComparison;
    std::vector<PageRow> rows = buildRows();
    const std::size_t composed = rows.size();
    // Rows composed aside go where the rows they were compared with were.
    if (compared && m_composedRows && std::size_t(m_kept.lead) == compared->offset)
        setRows(std::move(rows), *compared);
    else
        setRows(std::move(rows));
    m_kept.rowsExact = std::size_t(count()) == composed;
}

bool ListPageModel::composesAside() const
{
    if (!ready() || !keepsSections() || m_store->tasks().size() < composeAsideFrom)
        return false;
    return std::any_of(rows().begin(), rows().end(), [](const PageRow& row) { return row.task != nullptr; });
}

void ListPageModel::composeAside()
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
        rebuild();
        return;
    }
    aside->indices.reserve(active.size());
    for (const TodoTask* task : active) {
        const auto place = std::size_t(task - base);
        if (place >= aside->records->size() || !(*aside->records)[place]) {
            rebuild();
            return;
        }
        aside->indices.push_back(std::uint32_t(place));
    }
    aside->held = rows();
    aside->generation = generation();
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

void ListPageModel::composedAside()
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
        rebuild();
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
    m_kept = KeptSections{true, aside->revision, aside->addresses, std::move(aside->inputs), std::move(sections)};
    // The records the rows held before: most were replaced, and the rows hold their last copies.
    // They are freed on a worker (tens of thousands of records would hold the window's thread).
    auto held = std::make_shared<SharedTaskList>();
    held->reserve(std::size_t(count()));
    for (const PageRow& row : rows()) {
        if (row.task)
            held->push_back(row.task);
    }
    m_composedRows = &aside->rows;
    m_composedComparison = &aside->comparison;
    rebuild();
    m_composedRows = nullptr;
    m_composedComparison = nullptr;
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

bool ListPageModel::placeEdited(const QStringList& ids)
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
            if (indexOf(QStringLiteral("open:") + id) < 0 && indexOf(QStringLiteral("done:") + id) < 0 &&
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
    const bool doneRowsChange =
        showsDone() && std::any_of(change.records.begin(), change.records.end(), [](const TaskChange::Record& r) {
            return r.part == TaskChange::Part::completed;
        });
    if (gone.size() == 1 && placed.empty() && sameShape && rowsExact && !doneRowsChange) {
        // Its row goes; a to-do the page did not show leaves the rows as they are.
        const int row = indexOf(QStringLiteral("open:") + gone.front());
        if (row < 0 || removeRowAt(row))
            return true;
    }
    // To-dos the page neither showed nor shows now (an edit on another list's page).
    const bool allOutside = !placed.empty() && gone.empty() && std::all_of(placed.begin(), placed.end(), [&](const Placed& p) {
        return !p.member && indexOf(QStringLiteral("open:") + p.task->id.value) < 0;
    });
    if (allOutside && sameShape && rowsExact && !doneRowsChange)
        return true;
    if (placed.size() == 1 && gone.empty() && placed.front().member && sameShape && rowsExact && !doneRowsChange) {
        const TodoTask* task = placed.front().task;
        const int from = indexOf(QStringLiteral("open:") + task->id.value);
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
                if (from >= 0 && placeRow(from, to, taskRow(*task, section.id, draggable)))
                    return true;
                // A to-do that came (added, reopened) gets its row where it belongs.
                if (from < 0 && change.kindOf(task->id.value, TaskChange::Part::open) == TaskChange::Kind::added &&
                    insertRowAt(to, taskRow(*task, section.id, draggable)))
                    return true;
                break;
            }
            to += int(section.tasks.size());
        }
    }
    composeRows();
    return true;
}

bool ListPageModel::reseatRows(const QStringList& ids)
{
    if (ids.isEmpty())
        return true;
    // Checked for every id before any row changes: one that does not qualify composes the page.
    std::vector<std::pair<QString, std::shared_ptr<const TodoTask>>> reseated;
    for (const QString& id : ids) {
        const QString openKey = QStringLiteral("open:") + id;
        const QString doneKey = QStringLiteral("done:") + id;
        const bool open = indexOf(openKey) >= 0;
        const PageRow* row = rowAt(indexOf(open ? openKey : doneKey));
        // Without its row the page cannot tell what changed: the edit may bring the to-do in.
        if (!row || !row->task || indexOf(open ? doneKey : openKey) >= 0)
            return false;
        std::shared_ptr<const TodoTask> now = m_store->sharedTask(id);
        if (!now || now->completed_at.has_value() == open || !Placement::same(*row->task, *now))
            return false;
        reseated.emplace_back(open ? openKey : doneKey, std::move(now));
    }
    for (auto& [key, task] : reseated)
        setRowTask(key, std::move(task));
    return true;
}

void ListPageModel::rebuild()
{
    if (m_settingUp)
        return;
    // What a row derives reads the whole store (lists, people, steps, categories) and the clock:
    // every shown row is read anew, one signal for all.
    m_derived.clear();
    composeRows();
    refresh(derivedRoles());
    Q_EMIT pageChanged();
}

// ---- page ------------------------------------------------------------------------------------

QString ListPageModel::title() const
{
    if (m_selecting)
        return tr("%n selected", nullptr, selectionCount());
    if (!m_store)
        return ScopeStyle::title(m_scope, StoreDirectory{});
    return DisplayText::bounded(ScopeStyle::title(m_scope, TaskRows::directory(*m_store)));
}

QColor ListPageModel::tintLight() const
{
    const ColorPair tint =
        ScopeStyle::tint(m_scope, m_store ? TaskRows::directory(*m_store) : StoreDirectory{});
    return tint.resolve(ColorScheme::light);
}

QColor ListPageModel::tintDark() const
{
    const ColorPair tint =
        ScopeStyle::tint(m_scope, m_store ? TaskRows::directory(*m_store) : StoreDirectory{});
    return tint.resolve(ColorScheme::dark);
}

std::optional<ListBackdrop> ListPageModel::backdrop() const
{
    if (!m_store)
        return std::nullopt;
    return pageBackdrop(m_scope, TaskRows::directory(*m_store), m_store->features());
}

QString ListPageModel::backdropName() const
{
    const auto b = backdrop();
    return b ? rawValue(*b) : QString();
}

QVariantList ListPageModel::backdropColors() const
{
    QVariantList out;
    if (const auto b = backdrop()) {
        for (const std::uint32_t rgb : gradientColors(*b))
            out.append(colorFromRgb(rgb));
    }
    return out;
}

bool ListPageModel::lightForeground() const
{
    return wantsLightForeground(backdrop());
}

bool ListPageModel::showsAddBar() const
{
    return !m_selecting && m_scope.kind() != ListScope::Kind::completed &&
           m_scope.kind() != ListScope::Kind::assigned;
}

bool ListPageModel::canReorder() const
{
    if (!m_store || m_selecting || !inManualOrder() ||
        !m_store->features().contains(QStringLiteral("reorder")))
        return false;
    if (m_scope.kind() == ListScope::Kind::inbox)
        return true;
    const auto list = pageList();
    return list && !m_store->isOwnedBySomeoneElse(*list);
}

bool ListPageModel::showsDone() const
{
    if (m_scope.kind() == ListScope::Kind::completed)
        return true;
    return m_settings && m_settings->showsCompleted(m_scope.key());
}

bool ListPageModel::undoOffered() const
{
    return m_store && m_store->justCompleted().has_value();
}

void ListPageModel::pageShown()
{
    if (!m_store || !showsDone())
        return;
    QPointer<TodoStore> store = m_store;
    launch([store]() -> QCoro::Task<> {
        if (store)
            co_await store->loadCompleted(false);
    });
}

void ListPageModel::undo()
{
    if (m_store)
        m_store->undoLastCompletion();
}

void ListPageModel::toggleDoneExpanded()
{
    m_doneExpanded = !m_doneExpanded;
    rebuild();
}

void ListPageModel::openSharing()
{
    if (const auto list = pageList())
        Q_EMIT shareListRequested(list->id.value);
}

// ---- export ----------------------------------------------------------------------------------

QString ListPageModel::exportText() const
{
    if (!m_store)
        return {};
    const QString heading = ScopeStyle::title(m_scope, TaskRows::directory(*m_store));
    const std::vector<TodoTask> open = m_store->open(m_scope);
    const std::vector<TodoTask> done = m_store->done(m_scope);
    ListExport::Sources sources;
    const TaskStepsByID* steps = &m_store->steps();
    sources.stepsOf = [steps](const FlexibleID& id) -> const std::vector<TaskStep>* {
        const auto it = steps->find(id.value);
        return it == steps->end() ? nullptr : &it->second;
    };
    sources.now = now();
    return ListExport::text(heading, open, done, showsDone(), sources);
}

QUrl ListPageModel::mailtoUrl() const
{
    QString body = exportText();
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Only the unreserved characters stay as they are: "&", "+", "#" or "=" in a title can
    // neither end the body nor add header fields to the message.
    return QUrl::fromEncoded("mailto:?body=" + QUrl::toPercentEncoding(body), QUrl::StrictMode);
}

void ListPageModel::sendByEmail()
{
    Workspace::open(mailtoUrl(), Workspace::Origin::Application);
}

void ListPageModel::printList()
{
    const QString text = exportText();
    const QString job = title();
    if (m_printer)
        m_printer(text, job);
    else
        Printing::print(text, job);
}

bool ListPageModel::printToPdf(const QString& filePath) const
{
    return Printing::printToPdf(exportText(), title(), filePath);
}

// ---- quick-add sheet -------------------------------------------------------------------------

QObject* ListPageModel::addSheetObject() const
{
    return m_quickAdd->sheet();
}

void ListPageModel::openAddSheet()
{
    if (!ready() || !showsAddBar())
        return;
    AddTaskSheetModel::Sources sources = AddTaskSheetModel::sourcesFrom(m_store);
    sources.settings = m_settings;
    sources.clock = m_clock;
    m_quickAdd->open(WhenChoice::none, m_scope, std::move(sources));
}

void ListPageModel::closeAddSheet()
{
    m_quickAdd->close();
}

// ---- finding a to-do -------------------------------------------------------------------------

std::optional<TodoTask> ListPageModel::findTask(const QString& taskId) const
{
    if (!m_store || taskId.isEmpty())
        return std::nullopt;
    for (const auto* group : {&m_store->tasks(), &m_store->completed()}) {
        const auto it = std::find_if(group->begin(), group->end(),
                                     [&](const TodoTask& t) { return t.id.value == taskId; });
        if (it != group->end())
            return *it;
    }
    return std::nullopt;
}

QDateTime ListPageModel::dueAt(int daysAhead) const
{
    const Calendar calendar = Calendar::current();
    const QDateTime current = now();
    QDateTime day = calendar.addDays(calendar.startOfDay(current), daysAhead);
    if (!day.isValid())
        day = current;
    const QDateTime at = calendar.atTime(day, QTime(17, 0, 0));
    return at.isValid() ? at : day;
}

// ---- the row ---------------------------------------------------------------------------------

void ListPageModel::check(const QString& taskId)
{
    const auto task = findTask(taskId);
    if (!task || task->completed_at || !m_checks)
        return;
    m_checks->check(*task);
}

void ListPageModel::reopen(const QString& taskId)
{
    const auto task = findTask(taskId);
    if (task && task->completed_at)
        m_store->reopen(*task);
}

void ListPageModel::toggleImportant(const QString& taskId)
{
    if (const auto task = findTask(taskId))
        m_store->setImportant(*task, task->important != true);
}

void ListPageModel::open(const QString& taskId)
{
    if (findTask(taskId))
        Q_EMIT openTaskRequested(taskId);
}

void ListPageModel::addToCalendar(const QString& taskId)
{
    if (findTask(taskId))
        Q_EMIT calendarRequested(taskId);
}

QVariantList ListPageModel::assignEntries(const TodoTask& task) const
{
    const std::vector<Person> people = m_store->assignable(task);
    if (!people.empty()) {
        QVariantList children;
        const auto& me = m_store->me();
        for (const Person& person : people) {
            const bool isMe = me && person.id.value == *me;
            QVariantMap e =
                entry(QStringLiteral("assign"), isMe ? tr("Me") : person.name, "", person.id.value);
            const bool current = task.assigned_to && task.assigned_to->value == person.id.value;
            e.insert(QStringLiteral("checked"), current);
            if (current)
                e.insert(QStringLiteral("icon"), QStringLiteral("checkmark"));
            children.append(e);
        }
        if (task.assigned_to) {
            children.append(separator());
            children.append(entry(QStringLiteral("assign"), tr("Nobody"), "person.slash"));
        }
        return {submenu(tr("Assign to"), "person.badge.plus", children)};
    }
    if (m_store->isOnlyAssigned(task))
        return {entry(QStringLiteral("handBack"), tr("Hand it back"), "arrow.uturn.backward")};
    return {};
}

QVariantList ListPageModel::contextMenu(const QString& taskId) const
{
    QVariantList out;
    const auto found = findTask(taskId);
    if (!found || m_selecting)
        return out;
    const TodoTask& task = *found;
    if (openTask(task)) {
        out.append(entry(QStringLiteral("toggleTodayMenu"),
                         task.in_my_day == true ? tr("Remove from Today") : tr("Add to Today"), "sun.max"));
        out.append(entry(QStringLiteral("toggleImportant"),
                         task.important == true ? tr("Remove importance") : tr("Mark as important"), "star"));
        out.append(entry(QStringLiteral("dueToday"), tr("Due today"), "clock"));
        out.append(entry(QStringLiteral("dueTomorrow"), tr("Due tomorrow"), "clock.arrow.circlepath"));
        out.append(entry(QStringLiteral("calendar"), tr("Add to calendar"), "calendar.badge.plus"));
        if (!m_store->isOwnedBySomeoneElse(task))
            out.append(entry(QStringLiteral("move"), tr("Move to list"), "arrow.right.square"));
        out.append(assignEntries(task));
        out.append(entry(QStringLiteral("duplicate"), tr("Duplicate"), "plus.square.on.square"));
    }
    if (m_store->canDelete(task))
        out.append(with(entry(QStringLiteral("delete"), tr("Delete"), "trash"), "destructive", true));
    return out;
}

void ListPageModel::rowAction(const QString& taskId, const QString& actionId, const QString& arg)
{
    const auto found = findTask(taskId);
    if (!found || m_selecting)
        return;
    const TodoTask task = *found;
    const bool open = openTask(task);

    if (actionId == QLatin1String("toggleToday") || actionId == QLatin1String("toggleTodayMenu")) {
        if (open)
            m_store->setInToday(task, task.in_my_day != true);
    } else if (actionId == QLatin1String("move")) {
        if (open && !m_store->isOwnedBySomeoneElse(task))
            showMoveSheet({task}, false);
    } else if (actionId == QLatin1String("swipeDelete")) {
        // Only the swipe follows the setting; the menu's Delete always asks.
        if (!m_store->canDelete(task))
            return;
        if (m_settings->confirmDelete()) {
            m_deleting = task;
            Q_EMIT pageChanged();
        } else {
            m_store->remove(task);
        }
    } else if (actionId == QLatin1String("delete")) {
        if (m_store->canDelete(task)) {
            m_deleting = task;
            Q_EMIT pageChanged();
        }
    } else if (actionId == QLatin1String("toggleImportant")) {
        if (open)
            m_store->setImportant(task, task.important != true);
    } else if (actionId == QLatin1String("dueToday") || actionId == QLatin1String("dueTomorrow")) {
        if (open)
            m_store->setDeadline(task, dueAt(actionId == QLatin1String("dueToday") ? 0 : 1));
    } else if (actionId == QLatin1String("calendar")) {
        if (open)
            Q_EMIT calendarRequested(taskId);
    } else if (actionId == QLatin1String("assign")) {
        if (open)
            m_store->assign(task, arg.isEmpty() ? std::nullopt : std::optional<QString>(arg));
    } else if (actionId == QLatin1String("handBack")) {
        if (open)
            m_store->assign(task, std::nullopt);
    } else if (actionId == QLatin1String("duplicate")) {
        if (!open)
            return;
        QPointer<TodoStore> store = m_store;
        launch([store, task]() -> QCoro::Task<> {
            if (store)
                co_await store->duplicate(task, std::nullopt, true);
        });
    }
}

QString ListPageModel::swipeReleased(const QString& taskId, double distance, double width)
{
    const auto task = findTask(taskId);
    if (!task || m_selecting)
        return {};
    const QString actionId = SwipeRules::fullSwipeAction(distance, width, {leadingActions(*task), true},
                                                         {trailingActions(*task), false});
    if (!actionId.isEmpty())
        rowAction(taskId, actionId);
    return actionId;
}

bool ListPageModel::moveRow(int from, int to)
{
    const PageRow* source = rowAt(from);
    const PageRow* target = rowAt(to);
    if (!canReorder() || from == to || !source || !target)
        return false;
    const auto draggable = [](const PageRow& row) {
        return row.task && row.values.value(QStringLiteral("draggable")).toBool();
    };
    if (!draggable(*source) || !draggable(*target))
        return false;
    const QString section = source->values.value(QStringLiteral("section")).toString();
    if (target->values.value(QStringLiteral("section")).toString() != section)
        return false;

    std::vector<TodoTask> ordered;
    int fromPlace = -1, toPlace = -1;
    for (int i = 0; i < count(); ++i) {
        const PageRow& row = *rowAt(i);
        if (!row.task || row.values.value(QStringLiteral("section")).toString() != section)
            continue;
        if (i == from)
            fromPlace = int(ordered.size());
        if (i == to)
            toPlace = int(ordered.size());
        ordered.push_back(*row.task);
    }
    const TodoTask moved = ordered[std::size_t(fromPlace)];
    ordered.erase(ordered.begin() + fromPlace);
    ordered.insert(ordered.begin() + toPlace, moved);
    m_store->saveOrder(ordered);
    return true;
}

QString ListPageModel::deletingTaskId() const
{
    return m_deleting ? m_deleting->id.value : QString();
}

void ListPageModel::confirmDeleteTask()
{
    if (!m_deleting)
        return;
    const TodoTask task = *m_deleting;
    m_deleting.reset();
    m_store->remove(task);
    Q_EMIT pageChanged();
}

void ListPageModel::cancelDeleteTask()
{
    m_deleting.reset();
    Q_EMIT pageChanged();
}

// ---- options menu and sort bar ---------------------------------------------------------------

QVariantList ListPageModel::menuEntries() const
{
    QVariantList out;
    if (!ready())
        return out;
    const bool completedPage = m_scope.kind() == ListScope::Kind::completed;
    if (!completedPage) {
        QVariantList keys;
        const ListSort::Key current = currentSort().key;
        for (const ListSort::Key key : ListSort::allKeys()) {
            keys.append(with(entry(QStringLiteral("sort"), ListSort::label(key), "", ListSort::rawValue(key)),
                             "checked", key == current));
        }
        out.append(submenu(tr("Sort by"), "arrow.up.arrow.down", keys));
        const bool shows = showsDone();
        out.append(entry(QStringLiteral("toggleCompleted"),
                         shows ? tr("Hide completed") : tr("Show completed"), shows ? "eye.slash" : "eye"));
    }
    out.append(entry(QStringLiteral("select"), tr("Select to-dos"), "checkmark.circle"));
    // Sending a copy: this desktop's stand-ins for a share sheet.
    out.append(submenu(tr("Send a copy"), "square.and.arrow.up",
                       {entry(QStringLiteral("copy"), tr("Copy"), "doc"),
                        entry(QStringLiteral("email"), tr("Send by e-mail"), "envelope")}));
    out.append(entry(QStringLiteral("print"), tr("Print list"), "printer"));

    if (const auto list = pageList()) {
        out.append(separator());
        if (m_store->isOwnedBySomeoneElse(*list)) {
            out.append(entry(QStringLiteral("people"), tr("People in this list"), "person.2"));
        } else {
            if (m_store->features().contains(QStringLiteral("team")))
                out.append(entry(QStringLiteral("share"), tr("Share list"), "person.badge.plus"));
            out.append(entry(QStringLiteral("edit"), tr("Edit list"), "pencil"));
            out.append(entry(QStringLiteral("duplicateList"), tr("Duplicate list"), "plus.square.on.square"));
            out.append(
                with(entry(QStringLiteral("deleteList"), tr("Delete list"), "trash"), "destructive", true));
        }
    }
    return out;
}

void ListPageModel::menuAction(const QString& entryId, const QString& arg)
{
    if (!ready())
        return;
    if (entryId == QLatin1String("sort")) {
        chooseSort(arg);
    } else if (entryId == QLatin1String("toggleCompleted")) {
        toggleShowCompleted();
    } else if (entryId == QLatin1String("select")) {
        startSelecting();
    } else if (entryId == QLatin1String("copy")) {
        copyText();
    } else if (entryId == QLatin1String("email")) {
        sendByEmail();
    } else if (entryId == QLatin1String("print")) {
        // On the next turn: the print dialog runs its own loop, and the menu that chose it must
        // have closed first instead of staying open behind the dialog.
        QTimer::singleShot(0, this, [this] { printList(); });
    } else if (entryId == QLatin1String("people") || entryId == QLatin1String("share")) {
        openSharing();
    } else if (entryId == QLatin1String("edit")) {
        if (const auto list = pageList())
            Q_EMIT editListRequested(list->id.value, list->group_name.value_or(QString()));
    } else if (entryId == QLatin1String("duplicateList")) {
        const auto list = pageList();
        if (!list || m_store->isOwnedBySomeoneElse(*list))
            return;
        QPointer<TodoStore> store = m_store;
        const TaskList copy = *list;
        launch([store, copy]() -> QCoro::Task<> {
            if (store)
                co_await store->duplicateList(copy);
        });
    } else if (entryId == QLatin1String("deleteList")) {
        const auto list = pageList();
        if (!list || m_store->isOwnedBySomeoneElse(*list))
            return;
        m_confirmDeleteList = true;
        Q_EMIT pageChanged();
    }
}

void ListPageModel::chooseSort(const QString& rawKey)
{
    const auto key = ListSort::keyFromRawValue(rawKey);
    if (!key || !m_settings || m_scope.kind() == ListScope::Kind::completed)
        return;
    // Newest first is the one useful direction of the creation date.
    m_settings->setSort(ListSort{*key, *key != ListSort::Key::created}, m_scope);
}

void ListPageModel::reverseSort()
{
    if (!m_settings)
        return;
    ListSort sort = currentSort();
    sort.ascending = !sort.ascending;
    m_settings->setSort(sort, m_scope);
}

void ListPageModel::removeSort()
{
    if (m_settings)
        m_settings->setSort(ListSort{ListSort::Key::manual, true}, m_scope);
}

void ListPageModel::toggleShowCompleted()
{
    if (!ready() || m_scope.kind() == ListScope::Kind::completed)
        return;
    const bool show = !showsDone();
    m_settings->setShowsCompleted(show, m_scope.key());
    if (show)
        pageShown();
}

void ListPageModel::copyText()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(exportText());
}

void ListPageModel::confirmDeleteList()
{
    if (!m_confirmDeleteList)
        return;
    m_confirmDeleteList = false;
    if (const auto list = pageList())
        m_store->deleteList(*list);
    Q_EMIT pageChanged();
    Q_EMIT dismissRequested();
}

void ListPageModel::cancelDeleteList()
{
    m_confirmDeleteList = false;
    Q_EMIT pageChanged();
}

// ---- selection mode --------------------------------------------------------------------------

void ListPageModel::startSelecting()
{
    if (m_selecting)
        return;
    m_selecting = true;
    m_selection.clear();
    rebuild();
}

void ListPageModel::endSelecting()
{
    m_selecting = false;
    m_selection.clear();
    m_confirmDeleteSelection = false;
    rebuild();
}

std::vector<TodoTask> ListPageModel::selectedTasks() const
{
    std::vector<TodoTask> out;
    if (!m_store || m_selection.isEmpty())
        return out;
    for (const TaskRefs& group : {m_store->openRefs(m_scope), m_store->doneRefs(m_scope)}) {
        for (const TodoTask* task : group) {
            if (m_selection.contains(task->id.value))
                out.push_back(*task);
        }
    }
    return out;
}

void ListPageModel::toggleSelected(const QString& taskId)
{
    if (!m_selecting || taskId.isEmpty())
        return;
    if (!m_selection.remove(taskId))
        m_selection.insert(taskId);
    update({QStringLiteral("open:") + taskId, QStringLiteral("done:") + taskId}, {SelectedRole});
    Q_EMIT pageChanged();
}

bool ListPageModel::canCompleteSelection() const
{
    const auto tasks = selectedTasks();
    return std::any_of(tasks.begin(), tasks.end(), openTask);
}

bool ListPageModel::canMoveSelection() const
{
    const auto tasks = selectedTasks();
    return !tasks.empty() && std::none_of(tasks.begin(), tasks.end(), [this](const TodoTask& t) {
        return m_store->isOwnedBySomeoneElse(t);
    });
}

bool ListPageModel::canDeleteSelection() const
{
    const auto tasks = selectedTasks();
    return !tasks.empty() && std::all_of(tasks.begin(), tasks.end(),
                                         [this](const TodoTask& t) { return m_store->canDelete(t); });
}

void ListPageModel::completeSelection()
{
    if (!m_selecting || !canCompleteSelection())
        return;
    for (const TodoTask& task : selectedTasks()) {
        if (openTask(task))
            m_store->complete(task);
    }
    endSelecting();
}

void ListPageModel::todaySelection()
{
    if (!m_selecting || !canCompleteSelection())
        return;
    for (const TodoTask& task : selectedTasks()) {
        if (openTask(task))
            m_store->setInToday(task, true);
    }
    endSelecting();
}

void ListPageModel::moveSelection()
{
    if (!m_selecting || !canMoveSelection())
        return;
    showMoveSheet(selectedTasks(), true);
}

void ListPageModel::askDeleteSelection()
{
    if (!m_selecting || !canDeleteSelection())
        return;
    m_confirmDeleteSelection = true;
    Q_EMIT pageChanged();
}

QString ListPageModel::deleteSelectionTitle() const
{
    // Counts the ids, including those whose to-dos left the page meanwhile.
    return tr("Delete %n to-dos?", nullptr, selectionCount());
}

void ListPageModel::confirmDeleteSelection()
{
    if (!m_confirmDeleteSelection)
        return;
    m_confirmDeleteSelection = false;
    for (const TodoTask& task : selectedTasks()) {
        if (m_store->canDelete(task))
            m_store->remove(task);
    }
    endSelecting();
}

void ListPageModel::cancelDeleteSelection()
{
    m_confirmDeleteSelection = false;
    Q_EMIT pageChanged();
}

// ---- move sheet ------------------------------------------------------------------------------

void ListPageModel::showMoveSheet(std::vector<TodoTask> tasks, bool endsSelection)
{
    if (tasks.empty())
        return;
    m_moving = std::move(tasks);
    m_moveEndsSelection = endsSelection;
    m_moveShown = true;
    Q_EMIT pageChanged();
}

QVariantList ListPageModel::moveDestinations() const
{
    if (!m_store || !m_moveShown)
        return {};
    return MoveSheetModel::destinationsFor(*m_store, m_moving);
}

void ListPageModel::moveTo(const QString& listId)
{
    if (!m_moveShown)
        return;
    const std::vector<TodoTask> tasks = std::move(m_moving);
    const bool endsSelection = m_moveEndsSelection;
    m_moving.clear();
    m_moveShown = false;
    const std::optional<QString> target = listId.isEmpty() ? std::nullopt : std::optional<QString>(listId);
    for (const TodoTask& task : tasks)
        m_store->move(task, target);
    if (endsSelection)
        endSelecting();
    else
        Q_EMIT pageChanged();
}

void ListPageModel::cancelMove()
{
    m_moving.clear();
    m_moveShown = false;
    Q_EMIT pageChanged();
}

} // namespace velto

#include "features/lists/ListPageModel.h"

#include "core/async/Launch.h"
#include "core/lists/ListExport.h"
#include "core/lists/ScopeStyle.h"
#include "core/lists/TaskSection.h"
#include "core/settings/AppSettings.h"
#include "core/theme/ThemeColor.h"
#include "features/add/AddTaskSheetModel.h"
#include "features/lists/PendingChecks.h"
#include "platform/Printing.h"
#include "platform/Workspace.h"
#include "stores/Mailboxes.h"
#include "stores/TodoStore.h"

#include <algorithm>
#include <chrono>

namespace velto {

namespace {

QString kindName(const char* kind)
{
    return QString::fromLatin1(kind);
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

bool openTask(const TodoTask& task)
{
    return !task.completed_at.has_value();
}

} // namespace

// ---- creation and inputs ---------------------------------------------------------------------

ListPageModel::ListPageModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_clock(&Clock::system())
{
    // Due times turn late and "today" moves on while the page stays open.
    m_minuteTimer.setInterval(std::chrono::minutes(1));
    connect(&m_minuteTimer, &QTimer::timeout, this, &ListPageModel::rebuild);
    m_minuteTimer.start();
}

ListPageModel::ListPageModel(TodoStore& store, AppSettings& settings, Clock& clock, const ListScope& scope,
                             QObject* parent)
    : QAbstractListModel(parent)
    , m_store(&store)
    , m_settings(&settings)
    , m_clock(&clock)
    , m_scope(scope)
{
    connectInputs();
}

// The quick-add sheet goes with the page (a child); a save under way still finishes.
ListPageModel::~ListPageModel() = default;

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
    rebuild();
    Q_EMIT scopeKeyChanged();
}

void ListPageModel::connectInputs()
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    delete m_checks;
    m_checks = nullptr;
    if (!ready()) {
        rebuild();
        return;
    }
    m_checks = new PendingChecks(*m_store, *m_clock, this);
    m_connections.push_back(connect(m_checks, &PendingChecks::pendingChanged, this, &ListPageModel::rebuild));
    m_connections.push_back(connect(m_store, &TodoStore::changed, this, &ListPageModel::rebuild));
    AppSettings* s = m_settings;
    for (auto signal :
         {&AppSettings::sortsChanged, &AppSettings::hideCompletedChanged, &AppSettings::weekStartChanged,
          &AppSettings::planHourChanged, &AppSettings::planMinuteChanged, &AppSettings::showDueInTodayChanged,
          &AppSettings::addOnTopChanged, &AppSettings::importantOnTopChanged})
        m_connections.push_back(connect(s, signal, this, &ListPageModel::rebuild));
    rebuild();
}

// ---- rows ------------------------------------------------------------------------------------

int ListPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ListPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_rows.size()))
        return {};
    return m_rows[std::size_t(index.row())].values.value(role);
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
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].task && m_rows[i].task->id.value == taskId)
            return int(i);
    }
    return -1;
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

std::vector<TaskSection> ListPageModel::openSections() const
{
    const std::vector<TodoTask> open = m_store->open(m_scope);
    if (inManualOrder() && m_scope.kind() == ListScope::Kind::planned)
        return TaskSections::byDate(open, now(), m_settings->calendar());
    if (inManualOrder() && m_scope.kind() == ListScope::Kind::all)
        return TaskSections::grouped(open, m_store->shownLists(), TaskRows::directory(*m_store));
    return {TaskSection{QStringLiteral("all"), std::nullopt, open}};
}

std::vector<TaskSection> ListPageModel::sections() const
{
    if (!ready())
        return {};
    if (m_scope.kind() == ListScope::Kind::completed)
        return TaskSections::grouped(m_store->done(m_scope), m_store->shownLists(),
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

ListPageModel::Row ListPageModel::taskRow(const TodoTask& task, const QString& section, bool draggable,
                                          const MetaContext& context) const
{
    const TaskRows::Content content = TaskRows::content(task, TaskMeta::flagsFor(m_scope), *m_store, context);
    Row row;
    row.key = (content.completed ? QStringLiteral("done:") : QStringLiteral("open:")) + content.id;
    row.task = task;
    row.values = {
        {KindRole, kindName("task")},
        {KeyRole, row.key},
        {TaskIdRole, content.id},
        {TitleRole, content.title},
        {CompletedRole, content.completed},
        {ImportantRole, content.important},
        {MetaRole, TaskRows::metaVariant(content.meta)},
        {CategoriesRole, TaskRows::categoriesVariant(content.categories)},
        {CalendarCandidateRole, content.calendarCandidate},
        {CalendarAddedRole, content.calendarAdded},
        {CheckingRole, m_checks && m_checks->isPending(content.id)},
        {SelectedRole, m_selection.contains(content.id)},
        {DraggableRole, draggable},
        {SectionRole, section},
        // In selection mode a row has no swipe actions (and no context menu).
        {LeadingActionsRole, m_selecting ? QVariantList() : leadingActions(task)},
        {TrailingActionsRole, m_selecting ? QVariantList() : trailingActions(task)},
    };
    return row;
}

std::vector<ListPageModel::Row> ListPageModel::buildRows() const
{
    std::vector<Row> rows;
    if (!ready())
        return rows;
    const auto simple = [](const QString& key, const char* kind, QHash<int, QVariant> values) {
        Row row;
        row.key = key;
        values.insert(KindRole, kindName(kind));
        values.insert(KeyRole, key);
        row.values = std::move(values);
        return row;
    };

    // 1. With whom the list is shared.
    if (const auto list = pageList()) {
        if (!list->memberIDs().isEmpty() || m_store->isOwnedBySomeoneElse(*list))
            rows.push_back(simple(QStringLiteral("shared"), "shared", {{TextRole, sharedBarText(*list)}}));
    }
    // 2. The sort, unless in the manual order.
    const ListSort sort = currentSort();
    if (sort.key != ListSort::Key::manual) {
        rows.push_back(simple(
            QStringLiteral("sort"), "sort",
            {{TextRole, tr("Sorted by %1").arg(ListSort::label(sort.key))},
             {SymbolRole, sort.ascending ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down")}}));
    }
    // 3. The empty hint, once the store knows what there is.
    const std::vector<TaskSection> shown = sections();
    const bool empty =
        std::all_of(shown.begin(), shown.end(), [](const TaskSection& s) { return s.tasks.empty(); });
    const bool completedPage = m_scope.kind() == ListScope::Kind::completed;
    if (empty && m_store->loaded() && (!completedPage || m_store->completedLoaded())) {
        const EmptyState hint = emptyState(m_scope.kind());
        rows.push_back(simple(QStringLiteral("empty"), "empty",
                              {{SymbolRole, QString::fromLatin1(hint.symbol)},
                               {TextRole, tr(hint.title)},
                               {SubtitleRole, tr(hint.subtitle)}}));
    }
    // 4. The sections; an empty one draws nothing, not even its title.
    const MetaContext context =
        TaskRows::metaContext(*m_store, now(), Calendar::current(), AppSettings::storedPlanTime());
    const bool draggable = canReorder();
    for (const TaskSection& section : shown) {
        if (section.tasks.empty())
            continue;
        if (section.title) {
            rows.push_back(
                simple(QStringLiteral("section:") + section.id, "section", {{TextRole, *section.title}}));
        }
        for (const TodoTask& task : section.tasks)
            rows.push_back(taskRow(task, section.id, draggable && !completedPage, context));
    }
    // 5. The completed to-dos under their header.
    if (!completedPage && showsDone()) {
        const std::vector<TodoTask> done = m_store->done(m_scope);
        if (!done.empty()) {
            rows.push_back(simple(
                QStringLiteral("doneHeader"), "doneHeader",
                {{TextRole, tr("Completed %n", nullptr, int(done.size()))}, {ExpandedRole, m_doneExpanded}}));
            if (m_doneExpanded) {
                for (const TodoTask& task : done)
                    rows.push_back(taskRow(task, QStringLiteral("done"), false, context));
            }
        }
    }
    // 6. Room for the floating bars.
    rows.push_back(simple(QStringLiteral("spacer"), "spacer", {}));
    return rows;
}

void ListPageModel::rebuild()
{
    applyRows(buildRows());
    Q_EMIT pageChanged();
}

void ListPageModel::applyRows(std::vector<Row> rows)
{
    // Rows keep their identity by key: each place is fixed in turn by moving the wanted row up,
    // inserting a new one, or updating it in place; whatever is left over at the end is removed.
    // Past a number of moves a reset is cheaper than the moves.
    constexpr int maxMoves = 64;
    int moves = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < m_rows.size() && m_rows[i].key == rows[i].key)
            continue;
        const auto found = std::find_if(m_rows.begin() + std::ptrdiff_t(std::min(i, m_rows.size())),
                                        m_rows.end(), [&](const Row& r) { return r.key == rows[i].key; });
        if (found != m_rows.end() && ++moves > maxMoves) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return;
        }
        if (found == m_rows.end()) {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(m_rows.begin() + std::ptrdiff_t(i), rows[i]);
            endInsertRows();
            continue;
        }
        const int from = int(found - m_rows.begin());
        beginMoveRows({}, from, from, {}, int(i));
        Row moved = std::move(*found);
        m_rows.erase(found);
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(i), std::move(moved));
        endMoveRows();
    }
    if (m_rows.size() > rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(rows.size()), m_rows.end());
        endRemoveRows();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool changed = m_rows[i].values != rows[i].values;
        m_rows[i] = std::move(rows[i]);
        if (changed)
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

// ---- page ------------------------------------------------------------------------------------

QString ListPageModel::title() const
{
    if (m_selecting)
        return tr("%n selected", nullptr, selectionCount());
    if (!m_store)
        return ScopeStyle::title(m_scope, StoreDirectory{});
    return ScopeStyle::title(m_scope, TaskRows::directory(*m_store));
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
    return m_addSheet.data();
}

void ListPageModel::openAddSheet()
{
    if (!ready() || !showsAddBar() || m_addSheetShown)
        return;
    AddTaskSheetModel::Sources sources = AddTaskSheetModel::sourcesFrom(m_store);
    sources.settings = m_settings;
    sources.clock = m_clock;
    AddTaskSheetModel* previous = m_addSheet;
    m_addSheet = new AddTaskSheetModel(WhenChoice::none, m_scope, std::move(sources), this);
    QPointer<AddTaskSheetModel> sheet = m_addSheet;
    connect(m_addSheet, &AddTaskSheetModel::finished, this, [this, sheet] {
        // Only the sheet on screen closes it; an earlier sheet's late save does not.
        if (sheet == m_addSheet)
            closeAddSheet();
    });
    m_addSheetShown = true;
    Q_EMIT addSheetChanged();
    // The earlier sheet's save, if one is under way, finishes on its own.
    if (previous)
        previous->deleteLater();
}

void ListPageModel::closeAddSheet()
{
    if (!m_addSheetShown)
        return;
    m_addSheetShown = false;
    Q_EMIT addSheetChanged();
}

} // namespace velto

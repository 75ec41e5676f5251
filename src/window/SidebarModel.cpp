/*
 * Turns the store's to-dos and lists, the promises and the settings into the flat rows of the
 * sidebar, and carries out what its menus, editor, sharing sheet and prompts ask for. A change in
 * those sources ends in rebuild(), which counts, builds the rows and hands them to the base model;
 * a store change that names its to-dos first tries updateCounts(), which alters numbers in place.
 * The kept counts, the counted numbers and the worker's count in progress are shared by these
 * paths, so the order in which they are moved, dropped or swapped matters. Selection is not stored
 * in the rows but read from the window's pane. Menu entries carry action names that come back
 * through trigger(), which acts on the store at once or opens a prompt first.
 */
#include "window/SidebarModel.h"
#include "core/async/Rebind.h"

#include "core/async/Launch.h"
#include "core/async/Worker.h"
#include "core/presentation/ScopeStyle.h"
#include "core/presentation/StoreDirectory.h"
#include "core/settings/AppSettings.h"
#include "platform/DisplayText.h"
#include "stores/Mailboxes.h"
#include "stores/PromisesStore.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"

#include <algorithm>
#include <cstdint>

namespace velto {

namespace {

/// From this many active to-dos a change that names none is counted on a worker: at 50k the count
/// took the window's thread 15 to 35 ms.
constexpr std::size_t countAsideFrom = 2048;

// Takes both arguments by value, so the coroutine's own frame holds them after the caller has
// returned. The QPointer reads null if the store was destroyed before the coroutine got here, and
// then nothing is duplicated.
QCoro::Task<> duplicateThrough(QPointer<TodoStore> todo, TaskList list)
{
    if (todo)
        co_await todo->duplicateList(std::move(list));
}

SidebarModel::MenuEntry action(QString action, QString title, QString symbol, QString argument = {})
{
    SidebarModel::MenuEntry entry;
    entry.action = std::move(action);
    entry.title = std::move(title);
    entry.symbol = std::move(symbol);
    entry.argument = std::move(argument);
    return entry;
}

// Gives the text that the kind role hands out. Header leaves the switch by break, so the last
// return serves it; with no default label, a compiler can still warn about a kind added to the
// enum and not handled here.
QString kindName(SidebarModel::RowKind kind)
{
    switch (kind) {
    case SidebarModel::RowKind::fixed:
        return QStringLiteral("fixed");
    case SidebarModel::RowKind::smart:
        return QStringLiteral("smart");
    case SidebarModel::RowKind::list:
        return QStringLiteral("list");
    case SidebarModel::RowKind::shared:
        return QStringLiteral("shared");
    case SidebarModel::RowKind::groupLabel:
        return QStringLiteral("groupLabel");
    case SidebarModel::RowKind::header:
        break;
    }
    return QStringLiteral("header");
}

} // namespace

// Tells one prompt from another: renaming the group Work gives "rename-Work", while naming a group
// for a list gives "move-" and the list's id, or just "move-" when no list is set.
QString SidebarModel::GroupPrompt::id() const
{
    if (kind == Kind::rename)
        return QStringLiteral("rename-") + group;
    return QStringLiteral("move-") + (list ? list->id.value : QString());
}

// The watcher is connected once here and reused: countAside() only gives it another future.
SidebarModel::SidebarModel(QObject* parent)
    : PageRowsModel(parent)
{
    connect(&m_countsDone, &QFutureWatcherBase::finished, this, &SidebarModel::countedAside);
}

SidebarModel::~SidebarModel() = default;

// ---- services ------------------------------------------------------------------------------------

void SidebarModel::setTodo(TodoStore* todo)
{
    if (!rebind(this, m_todo, todo, &TodoStore::changed, &SidebarModel::storeChanged))
        return;
    // Both the kept counts and a count still running belong to the former store. Dropping
    // m_countsAside makes countedAside() ignore that worker's end; the worker holds its own share
    // of the data until it is done.
    m_keptCounts.clear();
    m_countsAside.reset();
    rebuild();
    Q_EMIT servicesChanged();
}

void SidebarModel::setPromises(PromisesStore* promises)
{
    if (!rebind(this, m_promises, promises, &PromisesStore::changed, &SidebarModel::rebuild))
        return;
    rebuild();
    Q_EMIT servicesChanged();
}

void SidebarModel::setSettings(AppSettings* settings)
{
    // Stops before the connects below, which would otherwise be made twice for the same object and
    // rebuild twice per change.
    if (settings == m_settings)
        return;
    // Cuts the connections from the former settings to this model, so a change there no longer
    // rebuilds the rows.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &AppSettings::hiddenSmartListsChanged, this, &SidebarModel::rebuild);
        connect(m_settings, &AppSettings::autoHideEmptySmartListsChanged, this, &SidebarModel::rebuild);
        connect(m_settings, &AppSettings::collapsedGroupsChanged, this, &SidebarModel::rebuild);
        // The Today count follows the Today rule's switch.
        connect(m_settings, &AppSettings::showDueInTodayChanged, this, &SidebarModel::rebuild);
    }
    rebuild();
    Q_EMIT servicesChanged();
}

void SidebarModel::setWindow(MainWindowModel* window)
{
    // A change of pane alters which row is selected and nothing else, so it is wired to
    // refreshSelection() and not to a rebuild.
    if (!rebind(this, m_window, window, &MainWindowModel::paneChanged, &SidebarModel::refreshSelection))
        return;
    refreshSelection();
    Q_EMIT servicesChanged();
}

// ---- rows ----------------------------------------------------------------------------------------

std::vector<ListScope> SidebarModel::visibleSmartLists(const SmartListInputs& inputs)
{
    // Goes through the built-in scopes in their own order and drops those that fail a test, so the
    // result keeps that order; updateCounts() relies on it when it compares with the shown rows.
    std::vector<ListScope> out;
    const auto& hideable = ListScope::hideable();
    // Without a count function a scope counts as 0, so with autoHideEmpty on, the hideable lists
    // other than Completed would go.
    auto count = [&](const ListScope& scope) { return inputs.openCount ? inputs.openCount(scope) : 0; };
    // Today is left out because buildRows() gives it a fixed row of its own.
    for (const ListScope& scope : ListScope::builtIn()) {
        if (scope.kind() == ListScope::Kind::today)
            continue;
        // Without a team, the assigned list appears only while it has something in it: with a
        // count of 0 it is dropped, with 1 it goes on to the tests below.
        if (scope.kind() == ListScope::Kind::assigned && !inputs.hasTeam && count(scope) == 0)
            continue;
        if (inputs.hidden.contains(scope.key()))
            continue;
        // Hiding by count touches only scopes named in hideable(), and never Completed. The user's
        // own hidden set above is applied without asking whether a scope is hideable.
        const bool canHide = std::find(hideable.begin(), hideable.end(), scope) != hideable.end();
        if (inputs.autoHideEmpty && canHide && scope.kind() != ListScope::Kind::completed &&
            count(scope) == 0)
            continue;
        out.push_back(scope);
    }
    return out;
}

// A list is marked when it has members, or when its owner is known to be someone else. With owner
// "7" and me "9" it is marked; with no owner, or with me unknown, ownership marks nothing.
bool SidebarModel::showsSharedMarker(const std::optional<TaskList>& list, const std::optional<QString>& me)
{
    if (!list)
        return false;
    if (list->member_ids && !list->member_ids->empty())
        return true;
    return list->owner_id && me && list->owner_id->value != *me;
}

// Needs a store, and m_counts already filled for this build; buildRows() sees to both before its
// first call. A scope missing from m_counts shows 0.
SidebarModel::Row SidebarModel::scopeRow(RowKind kind, const ListScope& scope) const
{
    const StoreDirectory directory{m_todo->lists(), m_todo->sharedLists(), m_todo->people()};
    const ScopeStyle::Icon icon = ScopeStyle::icon(scope, directory);
    Row row;
    row.kind = kind;
    row.title = ScopeStyle::title(scope, directory);
    row.symbol = icon.symbol;
    row.emoji = icon.emoji;
    row.tint = icon.tint;
    row.pane = DetailPane::scope(scope);
    // Completed never shows a number.
    const auto counted = m_counts.find(scope.key());
    row.count = scope.kind() == ListScope::Kind::completed || counted == m_counts.end() ? 0 : counted->second;
    // Only a scope that stands for a list has an id, so smart lists keep an empty listID and no
    // shared marker.
    if (const auto id = scope.listID()) {
        row.listID = *id;
        row.sharedMarker = showsSharedMarker(m_todo->list(*id), m_todo->me());
    }
    return row;
}

// Const, yet it brings the kept counts, m_counts and the count in progress up to date as it goes.
// The counting comes first because the rows, and the choice of smart lists, read m_counts.
std::vector<SidebarModel::Row> SidebarModel::buildRows() const
{
    std::vector<Row> rows;
    if (!m_todo)
        return rows;

    auto fixed = [](QString title, QString symbol, ThemeColor tint, qsizetype count, DetailPane pane) {
        Row row;
        row.kind = RowKind::fixed;
        row.title = std::move(title);
        row.symbol = std::move(symbol);
        row.tint = colorPair(tint);
        row.count = count;
        row.pane = std::move(pane);
        return row;
    };
    // Every count of the sidebar comes from one pass over the store's to-dos.
    const std::vector<ListScope> counted = countedScopes();
    // A change that names its to-dos moves the kept counts by those alone; anything else (a load,
    // other lists, another day, other settings) counts every to-do again.
    const ScopeContext context = m_todo->scopeContext();
    const TaskRefs& active = m_todo->activeRefs();
    // Four ways to get the counts, cheapest first: move the kept ones, wait for the restore, count
    // on a worker, or count here. The first leaves a running worker alone, since storeChanged()
    // has noted the named to-dos for it. The last two replace that worker's result, because an
    // unnamed change cannot be added to it afterwards.
    if (m_changedIDs && m_keptCounts.follows(context)) {
        moveCounts(context);
    } else if (m_todo->restoring()) {
        // The store is empty while the last run's to-dos are read from the cache, and the window
        // waits for them: counts kept now would have those records counted aside, and the first
        // frame show the empty store's counts. They are counted in place once taken.
        m_countsAside.reset();
        m_keptCounts.clear();
    } else if (!countAside(active, context)) {
        m_countsAside.reset();
        m_keptCounts.recount(TaskRefSpan(active), context);
    }
    // Kept counts that do not follow this context cannot be shown, so the store then counts the
    // scopes itself. While a worker is counting, the kept numbers from before the change are what
    // the rows show.
    const std::vector<qsizetype> counts =
        m_keptCounts.follows(context)
            ? m_keptCounts.counts(counted, qsizetype(m_todo->shownCompletedRefs().size()))
            : m_todo->openCounts(counted);
    m_counts.clear();
    // Scopes and counts are paired by position. Should a list be among both the own and the shared
    // ones, its key comes twice and emplace keeps the first number.
    for (std::size_t i = 0; i < counted.size(); ++i)
        m_counts.emplace(counted[i].key(), counts[i]);
    const auto countOf = [this](const ListScope& scope) {
        const auto it = m_counts.find(scope.key());
        return it == m_counts.end() ? qsizetype(0) : it->second;
    };

    rows.push_back(fixed(tr("Today"), QStringLiteral("sun.max.fill"), ThemeColor::gold,
                         countOf(ListScope::today()), DetailPane::today()));
    rows.push_back(
        fixed(tr("Upcoming"), QStringLiteral("calendar"), ThemeColor::red, 0, DetailPane::upcoming()));
    rows.push_back(fixed(tr("Promises"), QStringLiteral("hand.raised.fill"), ThemeColor::green,
                         m_promises ? m_promises->count() : 0, DetailPane::promises()));

    SmartListInputs smart;
    smart.hidden = m_settings ? m_settings->hiddenSmartLists() : QSet<QString>();
    smart.autoHideEmpty = m_settings && m_settings->autoHideEmptySmartLists();
    smart.hasTeam = !m_todo->team().empty();
    smart.openCount = countOf;
    // The gap before the smart lists goes to whichever is the first visible one: if the first
    // built-in list is hidden, the next one gets sectionStart.
    bool first = true;
    for (const ListScope& scope : visibleSmartLists(smart)) {
        Row row = scopeRow(RowKind::smart, scope);
        row.sectionStart = first;
        first = false;
        rows.push_back(std::move(row));
    }

    auto header = [](QString title) {
        Row row;
        row.kind = RowKind::header;
        row.title = std::move(title);
        row.sectionStart = true;
        return row;
    };
    // This header stays even when there are no lists, unlike the shared one below, which needs at
    // least one shared list.
    rows.push_back(header(tr("Lists")));
    for (const TaskList& list : m_todo->ungroupedLists())
        rows.push_back(scopeRow(RowKind::list, ListScope::list(list.id.value)));
    for (const QString& group : m_todo->groupNames()) {
        Row label;
        label.kind = RowKind::groupLabel;
        label.title = group;
        label.symbol = QStringLiteral("square.stack");
        label.tint = colorPair(ThemeColor::navySoft);
        label.groupName = group;
        // Without settings, groups count as expanded.
        label.expanded = !(m_settings && m_settings->isGroupCollapsed(group));
        // Taken before the label is moved into the rows. A collapsed group keeps its label, but
        // its lists get no rows.
        const bool expanded = label.expanded;
        rows.push_back(std::move(label));
        if (!expanded)
            continue;
        for (const TaskList& list : m_todo->listsInGroup(group)) {
            Row row = scopeRow(RowKind::list, ListScope::list(list.id.value));
            row.groupName = group;
            row.indented = true;
            rows.push_back(std::move(row));
        }
    }

    if (!m_todo->sharedLists().empty()) {
        rows.push_back(header(tr("Shared with me")));
        for (const TaskList& list : m_todo->sharedLists())
            rows.push_back(scopeRow(RowKind::shared, ListScope::list(list.id.value)));
    }
    return rows;
}

// The order is part of the contract: both callers match the returned counts to these scopes by
// index. Lists inside collapsed groups are included, since grouping is not looked at here.
std::vector<ListScope> SidebarModel::countedScopes() const
{
    std::vector<ListScope> counted = ListScope::builtIn();
    for (const auto* lists : {&m_todo->lists(), &m_todo->sharedLists()})
        for (const TaskList& list : *lists)
            counted.push_back(ListScope::list(list.id.value));
    return counted;
}

void SidebarModel::moveCounts(const ScopeContext& context) const
{
    // Each named to-do leaves what it was counted in and joins what it is in now (a second move by
    // the same to-dos changes nothing).
    const TaskRefs& active = m_todo->activeRefs();
    // The active refs must be sorted by address for the binary search below. std::less gives
    // pointers a total order, which the plain < does not promise for unrelated objects.
    const std::less<const TodoTask*> inMemory;
    m_keptCounts.apply(
        *m_changedIDs,
        [&](const QString& id) -> const TodoTask* {
            // Null tells the kept counts that the to-do counts nowhere now, either because the
            // store has no record of it or because it is no longer active. m_changedIDs must hold
            // a value here; both callers check it.
            const TodoTask* task = m_todo->record(id);
            return task && std::binary_search(active.begin(), active.end(), task, inMemory) ? task : nullptr;
        },
        context);
}

// The short way for a change that names its to-dos. False means the caller must rebuild, and it
// may come after counts were moved or some rows were altered: rebuild() makes the rows anew, and
// moving the same to-dos again changes nothing.
bool SidebarModel::updateCounts()
{
    // With no rows yet there is nothing to correct, and during a restore buildRows() has its own
    // rule, so these cases go to a full build.
    if (!m_todo || m_rows.empty() || !m_changedIDs || m_todo->restoring())
        return false;
    const ScopeContext context = m_todo->scopeContext();
    if (!m_keptCounts.follows(context))
        return false;
    moveCounts(context);
    const std::vector<ListScope> counted = countedScopes();
    const std::vector<qsizetype> counts =
        m_keptCounts.counts(counted, qsizetype(m_todo->shownCompletedRefs().size()));
    // Gathered apart from m_counts, which is replaced only once the rows have taken the new
    // numbers.
    std::map<QString, qsizetype> byKey;
    for (std::size_t i = 0; i < counted.size(); ++i)
        byKey.emplace(counted[i].key(), counts[i]);
    const auto countOf = [&byKey](const ListScope& scope) {
        const auto it = byKey.find(scope.key());
        return it == byKey.end() ? qsizetype(0) : it->second;
    };
    // A smart list that comes or goes with its count builds the rows again.
    SmartListInputs smart;
    smart.hidden = m_settings ? m_settings->hiddenSmartLists() : QSet<QString>();
    smart.autoHideEmpty = m_settings && m_settings->autoHideEmptySmartLists();
    smart.hasTeam = !m_todo->team().empty();
    smart.openCount = countOf;
    // Read back in row order, which is the order visibleSmartLists() gives, so the two can be
    // compared directly. With auto-hide on, a hideable list going from 1 to 0 is missing from the
    // new selection, the two differ, and the rows are built again.
    std::vector<ListScope> shownSmart;
    for (const Row& row : m_rows) {
        if (row.kind == RowKind::smart && row.pane && row.pane->scope())
            shownSmart.push_back(*row.pane->scope());
    }
    if (visibleSmartLists(smart) != shownSmart)
        return false;
    // Only the rows whose number changed are told.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        // The fixed Today row is counted under the today scope, so it is mapped by its pane's
        // kind. Rows whose pane has no scope, and rows without a pane, are passed over.
        const std::optional<ListScope> scope =
            row.pane ? (row.pane->kind() == DetailPane::Kind::today ? std::optional(ListScope::today())
                                                                    : row.pane->scope())
                     : std::nullopt;
        if (!scope)
            continue;
        // Completed is held at 0 as in scopeRow(); otherwise its real count would appear here
        // after the first small change.
        const qsizetype count = scope->kind() == ListScope::Kind::completed ? 0 : countOf(*scope);
        if (count == row.count)
            continue;
        row.count = count;
        // The same index twice means the row stays where it is and only its values change. This
        // relies on m_rows and the base model's rows matching index for index, as rebuild() sets
        // them.
        if (!placeRow(int(i), int(i), pageRow(row)))
            return false;
    }
    m_counts = std::move(byKey);
    return true;
}

/// What a recount on a worker reads, all of it its own (the store's shared immutable records), and
/// the counts it gives back.
struct SidebarModel::CountsAside {
    // The store's revision when the count began; countedAside() compares it to tell whether
    // anything changed meanwhile.
    quint64 revision = 0;
    /// The store's published list of open to-dos, and the places in it of the active ones.
    std::shared_ptr<const SharedTaskList> records;
    // Places, not pointers: the worker looks the records up in the published list, which it holds
    // itself, and never in the store's own vector.
    std::vector<std::uint32_t> active;
    ScopeContext context;
    // Written by the worker, and read on the model's side only after the watcher reports the end.
    ScopeRules::KeptCounts counts;
    /// The to-dos the store's changes named since the worker began (each moved the kept counts).
    QStringList namedSince;
};

// True means a worker has been started and the rows go on showing the kept counts until
// countedAside(). False means the caller must count in place, and nothing has been changed by
// then. With 2047 active to-dos the answer is false; from 2048 it depends on the kept counts and
// the published list.
bool SidebarModel::countAside(const TaskRefs& active, const ScopeContext& context) const
{
    // Only when counts that hold in this context are kept, to show meanwhile: the first count, or
    // one for another day or rule, is taken here.
    if (active.size() < countAsideFrom || !m_keptCounts.follows(context))
        return false;
    auto aside = std::make_shared<CountsAside>();
    aside->revision = m_todo->revision();
    // The list no one changes, with the active to-dos' places in it: no record is copied here.
    aside->records = m_todo->publishedTasks();
    // The places below are distances from this first record, so the active refs must point into
    // tasks(): a pointer to the third record gives place 2.
    const TodoTask* base = m_todo->tasks().data();
    // A place means the same record in both lists only if they match; a published list that is
    // absent or of another size cannot be used.
    if (!aside->records || aside->records->size() != m_todo->tasks().size())
        return false;
    aside->active.reserve(active.size());
    for (const TodoTask* task : active) {
        const auto place = std::size_t(task - base);
        if (!(*aside->records)[place])
            return false;
        aside->active.push_back(std::uint32_t(place));
    }
    aside->context = context;
    // The worker reads nothing of the store's: the dates from the records.
    aside->context.dates = nullptr;
    aside->context.sortFor = {};
    // Set before the future, so countedAside() finds it when the watcher reports. Replacing it and
    // the future abandons an earlier count. The lambda holds the shared data but not this model,
    // so it can outlive the model.
    m_countsAside = aside;
    m_countsDone.setFuture(runOnWorker([aside] {
        // These pointers lead into the records that aside keeps alive, so they hold for as long as
        // the count runs.
        TaskRefs refs;
        refs.reserve(aside->active.size());
        for (const std::uint32_t place : aside->active)
            refs.push_back((*aside->records)[place].get());
        aside->counts.recount(TaskRefSpan(refs), aside->context);
    }));
    return true;
}

// Takes over a worker's result, then has the rows built from it.
void SidebarModel::countedAside()
{
    // The result may have been given up by a rebuild or a change of store, or the watcher may by
    // now follow a newer count that is still running.
    if (!m_countsAside || !m_countsDone.isFinished() || !m_todo)
        return;
    // Emptied before the rebuild below, so that no later change is noted for a count that has
    // ended.
    std::shared_ptr<CountsAside> aside = std::exchange(m_countsAside, nullptr);
    // Counted for the records of the revision it began at; every change since named its to-dos
    // (one that named none began another count), so those to-dos are counted again as they are now.
    if (!aside->counts.follows(m_todo->scopeContext()))
        m_keptCounts.clear();
    else
        std::swap(m_keptCounts, aside->counts);
    // An empty list, not an absent one, when nothing changed: buildRows() then moves no counts and
    // shows the new ones, while an absent list would send it to count everything again. If the
    // count began at revision 12 and the store is now at 15, the to-dos named in between are moved
    // on top of the result.
    m_changedIDs = aside->revision == m_todo->revision() ? QStringList() : std::move(aside->namedSince);
    // The counts the rows showed meanwhile hold an entry per to-do: freed on a worker.
    dropAside(std::move(aside));
    rebuild();
    // The names belong to this one rebuild. Left in place, they would make a later rebuild, such
    // as one for a setting, move these to-dos instead of counting anew.
    m_changedIDs.reset();
}

// From here until componentComplete(), rebuild() and storeChanged() do nothing, so setting several
// properties from QML costs one build and not one for each.
void SidebarModel::classBegin()
{
    m_settingUp = true;
}

void SidebarModel::componentComplete()
{
    m_settingUp = false;
    rebuild();
}

void SidebarModel::storeChanged()
{
    if (m_settingUp)
        return;
    // Absent when the change names no to-dos; updateCounts() then refuses and the rebuild counts
    // in full.
    m_changedIDs = m_todo ? m_todo->changedTaskIDs() : std::nullopt;
    // Noted before anything else, because the worker counts the records as they were when it began
    // and its result must be corrected by these later. A change without names needs no note, as
    // the rebuild gives that count up.
    if (m_countsAside && m_changedIDs)
        m_countsAside->namedSince += *m_changedIDs;
    // A change of a few to-dos moves the numbers of the rows they count in; the rows themselves
    // (names, lists, groups) stay as they are.
    if (!updateCounts())
        rebuild();
    m_changedIDs.reset();
}

// Builds the rows from the present state and gives them to the base model, keeping m_rows in the
// same order so that updateCounts() can address both by index.
void SidebarModel::rebuild()
{
    if (m_settingUp)
        return;
    ++m_builds;
    m_rows = buildRows();
    std::vector<PageRow> rows;
    rows.reserve(m_rows.size());
    for (const Row& row : m_rows)
        rows.push_back(pageRow(row));
    setRows(std::move(rows));
}

PageRow SidebarModel::pageRow(const Row& row)
{
    // Rows that select a page are known by it; headers and group labels by their text.
    const QString pane = row.pane ? row.pane->key() : QString();
    // The prefixes keep a group and a header of the same name apart: "group:Lists" and
    // "header:Lists". Since a group's key holds its name, a renamed group counts as another row.
    const QString key = !pane.isEmpty()                   ? pane
                        : row.kind == RowKind::groupLabel ? QStringLiteral("group:") + row.groupName
                                                          : QStringLiteral("header:") + row.title;
    // The value names must match roleTable(), because data() looks values up by role name. The
    // kind and the selection are not among them, as data() answers those two itself.
    return PageRow{key,
                   kindName(row.kind),
                   {{QStringLiteral("title"), DisplayText::bounded(row.title)},
                    {QStringLiteral("symbol"), row.symbol},
                    {QStringLiteral("emoji"), row.emoji.value_or(QString())},
                    {QStringLiteral("tintLight"), uint(row.tint.light)},
                    {QStringLiteral("tintDark"), uint(row.tint.dark)},
                    {QStringLiteral("count"), qlonglong(row.count)},
                    {QStringLiteral("paneKey"), pane},
                    {QStringLiteral("sharedMarker"), row.sharedMarker},
                    {QStringLiteral("listID"), row.listID},
                    {QStringLiteral("groupName"), row.groupName},
                    {QStringLiteral("expanded"), row.expanded},
                    {QStringLiteral("indented"), row.indented},
                    {QStringLiteral("sectionStart"), row.sectionStart}},
                   nullptr};
}

void SidebarModel::refreshSelection()
{
    refresh({SelectedRole});
}

// Most roles are read from the values pageRow() stored. An invalid index, a row that is not there
// or an unknown role gives an empty QVariant.
QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    const PageRow* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    switch (role) {
    case KindRole:
        return row->kind;
    // Compared with the window's pane at the moment of asking, so it needs no rebuild, only the
    // refresh that refreshSelection() sends. Headers and group labels have an empty pane key and
    // are never selected.
    case SelectedRole: {
        const QString pane = row->values.value(QStringLiteral("paneKey")).toString();
        return !pane.isEmpty() && m_window && m_window->pane() && m_window->pane()->key() == pane;
    }
    case Qt::DisplayRole:
        role = TitleRole;
        break;
    default:
        break;
    }
    // The row keeps its values by role name; the names as QStrings, made once.
    static const QHash<int, QString> keys = [] {
        QHash<int, QString> made;
        for (auto [role, name] : roleTable().asKeyValueRange())
            made.insert(role, QString::fromLatin1(name));
        return made;
    }();
    const auto key = keys.constFind(role);
    return key == keys.cend() ? QVariant() : row->values.value(*key);
}

QHash<int, QByteArray> SidebarModel::roleNames() const
{
    return roleTable();
}

// The names serve twice, as the roles' names for QML and as the keys into a row's values. A new
// role needs an entry here and a value in pageRow(), or data() finds nothing for it.
const QHash<int, QByteArray>& SidebarModel::roleTable()
{
    static const QHash<int, QByteArray> table{
        {KindRole, "kind"},
        {TitleRole, "title"},
        {SymbolRole, "symbol"},
        {EmojiRole, "emoji"},
        {TintLightRole, "tintLight"},
        {TintDarkRole, "tintDark"},
        {CountRole, "count"},
        {PaneKeyRole, "paneKey"},
        {SelectedRole, "selected"},
        {SharedMarkerRole, "sharedMarker"},
        {ListIDRole, "listID"},
        {GroupNameRole, "groupName"},
        {ExpandedRole, "expanded"},
        {IndentedRole, "indented"},
        {SectionStartRole, "sectionStart"},
    };
    return table;
}

// ---- selection and buttons -----------------------------------------------------------------------

void SidebarModel::select(const QString& paneKey)
{
    // Only the window is told; the highlight follows when its paneChanged comes back to
    // refreshSelection().
    if (m_window)
        m_window->setPaneKey(paneKey);
}

// Settings keep the opposite, collapsed, so the flag is turned round. The rows change when
// collapsedGroupsChanged comes back; without settings the call does nothing.
void SidebarModel::setGroupExpanded(const QString& groupName, bool expanded)
{
    if (m_settings)
        m_settings->setGroupCollapsed(groupName, !expanded);
}

void SidebarModel::newTodo()
{
    if (m_window)
        m_window->setQuickAdd(true);
}

void SidebarModel::openSettings()
{
    if (m_window)
        m_window->setShowSettings(true);
}

void SidebarModel::newList()
{
    // An editor with neither list nor group stands for a new list outside any group; the group
    // menu opens one with the group filled in.
    setEditor(Editor{});
}

// ---- menus ---------------------------------------------------------------------------------------

std::optional<TaskList> SidebarModel::ownList(const QString& id) const
{
    // Returns a copy, so a menu, editor or prompt can hold the list while the store's own lists
    // change.
    if (!m_todo)
        return std::nullopt;
    for (const TaskList& list : m_todo->lists()) {
        if (list.id.value == id)
            return list;
    }
    return std::nullopt;
}

std::optional<TaskList> SidebarModel::sharedList(const QString& id) const
{
    if (!m_todo)
        return std::nullopt;
    for (const TaskList& list : m_todo->sharedLists()) {
        if (list.id.value == id)
            return list;
    }
    return std::nullopt;
}

// The action names here are the ones trigger() compares for the kind "list"; a name changed in one
// place must be changed in the other.
std::vector<SidebarModel::MenuEntry> SidebarModel::listMenu(const TaskList& list) const
{
    std::vector<MenuEntry> entries;
    entries.push_back(action(QStringLiteral("edit"), tr("Edit list"), QStringLiteral("pencil")));
    if (m_todo && m_todo->features().contains(QStringLiteral("team")))
        entries.push_back(
            action(QStringLiteral("share"), tr("Share list"), QStringLiteral("person.badge.plus")));

    // Moving needs a second mailbox to move to, and a list that does not belong to someone else.
    if (m_todo && m_todo->mailboxes().all().size() >= 2 && !m_todo->isOwnedBySomeoneElse(list)) {
        // The empty action marks a parent that only opens its children; trigger() has no branch
        // for it.
        MenuEntry moveToEmail = action(QString(), tr("Move to email"), QStringLiteral("tray.and.arrow.down"));
        for (const Mailbox& mailbox : m_todo->mailboxes().all()) {
            // A list without a mailbox belongs to the primary one.
            const bool current =
                list.mailbox_id ? mailbox.id == *list.mailbox_id : mailbox.isPrimary.value_or(false);
            // The mailbox the list is already in is not offered. With a primary mailbox A and a
            // second one B, a list without a mailbox id gets only B.
            if (!current)
                moveToEmail.children.push_back(
                    action(QStringLiteral("moveToEmail"), mailbox.email, QString(), mailbox.id.value));
        }
        entries.push_back(std::move(moveToEmail));
    }

    MenuEntry moveToGroup = action(QString(), tr("Move to group"), QStringLiteral("square.stack"));
    // Empty for a list outside any group. A name never equals an empty optional, so such a list is
    // offered all the groups, and "Remove from group" is left out.
    const std::optional<QString> ownGroup = list.group();
    if (m_todo) {
        for (const QString& name : m_todo->groupNames()) {
            if (name != ownGroup)
                moveToGroup.children.push_back(action(QStringLiteral("moveToGroup"), name, QString(), name));
        }
    }
    moveToGroup.children.push_back(
        action(QStringLiteral("newGroup"), tr("New group"), QStringLiteral("plus")));
    if (ownGroup)
        moveToGroup.children.push_back(action(QStringLiteral("removeFromGroup"), tr("Remove from group"),
                                              QStringLiteral("minus.circle")));
    entries.push_back(std::move(moveToGroup));

    entries.push_back(
        action(QStringLiteral("duplicate"), tr("Duplicate list"), QStringLiteral("plus.square.on.square")));
    MenuEntry divider;
    divider.divider = true;
    entries.push_back(divider);
    MenuEntry remove = action(QStringLiteral("delete"), tr("Delete list"), QStringLiteral("trash"));
    remove.destructive = true;
    entries.push_back(std::move(remove));
    return entries;
}

// The entries are the same for any group; its name comes back to trigger() as the key.
std::vector<SidebarModel::MenuEntry> SidebarModel::groupMenu(const QString&) const
{
    return {
        action(QStringLiteral("rename"), tr("Rename group"), QStringLiteral("pencil")),
        action(QStringLiteral("newList"), tr("New list in this group"), QStringLiteral("plus")),
        action(QStringLiteral("ungroup"), tr("Ungroup lists"), QStringLiteral("square.stack.3d.up.slash")),
    };
}

std::vector<SidebarModel::MenuEntry> SidebarModel::sharedListMenu(const TaskList&) const
{
    return {action(QStringLiteral("people"), tr("People in this list"), QStringLiteral("person.2"))};
}

// Calls itself for the children, so submenus of any depth come out in the same form; an entry
// without children gets an empty list.
QVariantList SidebarModel::toVariant(const std::vector<MenuEntry>& entries)
{
    QVariantList out;
    for (const MenuEntry& entry : entries) {
        QVariantMap map;
        // The keys of the pages' entry menus, so the sidebar's menus are drawn like theirs.
        map.insert(QStringLiteral("id"), entry.action);
        map.insert(QStringLiteral("text"), entry.title);
        map.insert(QStringLiteral("icon"), entry.symbol);
        map.insert(QStringLiteral("arg"), entry.argument);
        map.insert(QStringLiteral("destructive"), entry.destructive);
        map.insert(QStringLiteral("separator"), entry.divider);
        map.insert(QStringLiteral("children"), toVariant(entry.children));
        out.push_back(map);
    }
    return out;
}

// An unknown kind, or a list that has gone from the store, gives an empty menu. For a group the
// name is not checked against the store.
QVariantList SidebarModel::menu(const QString& kind, const QString& key) const
{
    if (kind == QLatin1String("list")) {
        if (const auto list = ownList(key))
            return toVariant(listMenu(*list));
    } else if (kind == QLatin1String("group")) {
        return toVariant(groupMenu(key));
    } else if (kind == QLatin1String("shared")) {
        if (const auto list = sharedList(key))
            return toVariant(sharedListMenu(*list));
    }
    return {};
}

// Carries out an entry of menu() for the same kind and key. The list is looked up again by id
// because it may have gone while the menu was open; then nothing happens, as with an unknown
// action.
void SidebarModel::trigger(const QString& kind, const QString& key, const QString& action,
                           const QString& argument)
{
    if (!m_todo)
        return;
    if (kind == QLatin1String("group")) {
        if (action == QLatin1String("rename")) {
            // The name is set before the prompt is announced, so the prompt opens with the present
            // name in its field.
            setGroupName(key);
            setGroupPrompt(GroupPrompt{GroupPrompt::Kind::rename, key, std::nullopt});
        } else if (action == QLatin1String("newList")) {
            setEditor(Editor{std::nullopt, key});
        } else if (action == QLatin1String("ungroup")) {
            m_todo->ungroup(key);
        }
        return;
    }
    if (kind == QLatin1String("shared")) {
        // If the shared list has gone, this sets no list, which closes a sharing sheet that was
        // open.
        if (action == QLatin1String("people"))
            setSharing(sharedList(key));
        return;
    }
    if (kind != QLatin1String("list"))
        return;
    const std::optional<TaskList> list = ownList(key);
    if (!list)
        return;
    if (action == QLatin1String("edit")) {
        setEditor(Editor{list, list->group()});
    } else if (action == QLatin1String("share")) {
        setSharing(list);
    } else if (action == QLatin1String("moveToEmail")) {
        // The argument is the mailbox id listMenu() put into the entry; if that mailbox has gone,
        // the list stays where it is.
        if (const auto mailbox = m_todo->mailboxes().mailbox(FlexibleID(argument)))
            m_todo->move(*list, *mailbox);
    } else if (action == QLatin1String("moveToGroup")) {
        m_todo->setGroup(*list, argument);
    } else if (action == QLatin1String("newGroup")) {
        // Starts with an empty name and keeps the list in the prompt, where commitGroupPrompt()
        // finds it once a name is given.
        setGroupName(QString());
        setGroupPrompt(GroupPrompt{GroupPrompt::Kind::moveList, QString(), list});
    } else if (action == QLatin1String("removeFromGroup")) {
        m_todo->setGroup(*list, std::nullopt);
    } else if (action == QLatin1String("duplicate")) {
        // The list is copied into the lambda, and from there into the coroutine, because the
        // duplicate may finish after this call has returned.
        launch([todo = m_todo, copy = *list] { return duplicateThrough(todo, copy); });
    } else if (action == QLatin1String("delete")) {
        // Deletes nothing yet; confirmDelete() does that after the question is answered.
        setDeleting(list);
    }
}

// ---- editor and sharing --------------------------------------------------------------------------

void SidebarModel::setEditor(std::optional<Editor> editor)
{
    m_editor = std::move(editor);
    Q_EMIT editorChanged();
}

void SidebarModel::editList(const QString& listID)
{
    // Looks among the own lists alone, so the id of a shared list opens no editor.
    if (const auto list = ownList(listID))
        setEditor(Editor{list, list->group()});
}

void SidebarModel::shareList(const QString& listID, bool fromPage)
{
    auto list = ownList(listID);
    if (!list)
        list = sharedList(listID);
    if (!list)
        return;
    setSharing(std::move(list));
    // Must come after setSharing(), which sets the flag back to false.
    m_sharingFromPage = fromPage;
}

QString SidebarModel::editorListID() const
{
    // Empty both when no editor is open and when the open one is for a new list.
    return m_editor && m_editor->list ? m_editor->list->id.value : QString();
}

QString SidebarModel::editorGroup() const
{
    return m_editor ? m_editor->group.value_or(QString()) : QString();
}

void SidebarModel::closeEditor()
{
    if (m_editor)
        setEditor(std::nullopt);
}

void SidebarModel::listCreated(const QString& listID)
{
    if (m_window && !listID.isEmpty())
        m_window->setPane(DetailPane::scope(ListScope::list(listID)));
}

// Opens the sheet for a list or, with none, closes it. The page flag is cleared so that it never
// carries over from one sheet to the next.
void SidebarModel::setSharing(std::optional<TaskList> list)
{
    m_sharing = std::move(list);
    m_sharingFromPage = false;
    Q_EMIT sharingChanged();
}

QString SidebarModel::sharingListID() const
{
    return m_sharing ? m_sharing->id.value : QString();
}

QString SidebarModel::sharingListName() const
{
    return m_sharing ? DisplayText::bounded(m_sharing->plainName()) : QString();
}

void SidebarModel::closeSharing()
{
    if (m_sharing)
        setSharing(std::nullopt);
}

// After the user leaves a shared list, the window goes to Today if the sheet was opened from the
// list's page.
void SidebarModel::sharingLeft()
{
    // Read first, because closeSharing() clears it.
    const bool fromPage = m_sharingFromPage;
    closeSharing();
    if (fromPage && m_window)
        m_window->setPane(DetailPane::today());
}

// ---- group-name prompt ---------------------------------------------------------------------------

void SidebarModel::setGroupPrompt(std::optional<GroupPrompt> prompt)
{
    m_groupPrompt = std::move(prompt);
    Q_EMIT groupPromptChanged();
}

// Works in one direction: false closes the prompt, while true does nothing, since a prompt can
// only be opened with its kind and its group or list.
void SidebarModel::setGroupPromptShown(bool shown)
{
    if (!shown && m_groupPrompt)
        setGroupPrompt(std::nullopt);
}

QString SidebarModel::groupPromptTitle() const
{
    if (m_groupPrompt && m_groupPrompt->kind == GroupPrompt::Kind::rename)
        return tr("Rename group");
    return tr("New group");
}

void SidebarModel::setGroupName(const QString& name)
{
    // An unchanged name sends no signal, so a text field bound both ways does not go round in
    // circles.
    if (name == m_groupName)
        return;
    m_groupName = name;
    Q_EMIT groupNameChanged();
}

// Closes the prompt in any case, then acts on the name without its outer spaces: "  Work " becomes
// "Work", and a name of spaces alone changes nothing.
void SidebarModel::commitGroupPrompt()
{
    const QString name = m_groupName.trimmed();
    // Copied, because the next line clears the member it comes from.
    const std::optional<GroupPrompt> prompt = m_groupPrompt;
    setGroupPrompt(std::nullopt);
    if (name.isEmpty() || !prompt || !m_todo)
        return;
    if (prompt->kind == GroupPrompt::Kind::rename)
        m_todo->renameGroup(prompt->group, name);
    else if (prompt->list)
        m_todo->setGroup(*prompt->list, name);
}

// ---- delete confirmation -------------------------------------------------------------------------

void SidebarModel::setDeleting(std::optional<TaskList> list)
{
    m_deleting = std::move(list);
    Q_EMIT deletingChanged();
}

void SidebarModel::setDeletingShown(bool shown)
{
    // As with the group prompt, only false has an effect; setDeleting() opens the question with
    // its list.
    if (!shown && m_deleting)
        setDeleting(std::nullopt);
}

QString SidebarModel::deleteTitle() const
{
    // The name is shortened to the length for quoted text, so a long one does not swell the title.
    return tr("Delete %1?")
        .arg(m_deleting ? DisplayText::bounded(m_deleting->plainName(), DisplayText::maxQuotedLength)
                        : QString());
}

void SidebarModel::confirmDelete()
{
    // The list must be copied before setDeleting() clears it, or there would be nothing left to
    // delete.
    const std::optional<TaskList> list = m_deleting;
    setDeleting(std::nullopt);
    if (!list || !m_todo)
        return;
    // The shown page of the list goes first, so the window never shows a page of a list that is gone.
    if (m_window && m_window->pane() == DetailPane::scope(ListScope::list(list->id.value)))
        m_window->setPane(DetailPane::today());
    m_todo->deleteList(*list);
}

} // namespace velto

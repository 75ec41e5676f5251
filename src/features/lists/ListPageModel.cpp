/*
 * Drives a list page: it supplies the rows and the page's state to the view and carries out what
 * the user chooses there. ListRows composes the rows; data() adds live state and values derived
 * from the store, which are worked out on first request and cached by row key. Store, settings and
 * clock changes lead either to a full rebuild or to an update of single rows. Actions find their
 * to-do by id and write to the store or the settings, whose signals bring the result back into the
 * rows. Open questions and sheets are kept as state and announced with pageChanged.
 */
#include "features/lists/ListPageModel.h"
#include "features/lists/MoveSheetModel.h"

#include "core/async/Launch.h"
#include "core/presentation/ListExport.h"
#include "core/presentation/ScopeStyle.h"
#include "core/presentation/StoreDirectory.h"
#include "core/settings/AppSettings.h"
#include "core/theme/ThemeColor.h"
#include "features/common/AddTaskSheetModel.h"
#include "features/common/PendingChecks.h"
#include "features/common/SwipeRules.h"
#include "platform/DisplayText.h"
#include "platform/Printing.h"
#include "platform/Workspace.h"
#include "stores/Mailboxes.h"
#include "stores/TodoStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace velto {

namespace {

// One swipe button. The tint travels by name, so the view can pick the colour that fits its
// scheme.
QVariantMap action(const QString& id, const QString& text, const char* icon, ThemeColor tint)
{
    return QVariantMap{
        {QStringLiteral("id"), id},
        {QStringLiteral("text"), text},
        {QStringLiteral("icon"), QString::fromLatin1(icon)},
        {QStringLiteral("tint"), name(tint)},
    };
}

// Also passed to any_of in canCompleteSelection, hence a free function.
bool openTask(const TodoTask& task)
{
    return !task.completed_at.has_value();
}

/// One menu entry; see ListPageModel for the keys.
QVariantMap entry(const QString& id, const QString& text, const char* icon = "",
                  const QString& arg = QString())
{
    // The complete set of keys with neutral defaults; submenu, separator and with each overwrite
    // just what differs.
    return QVariantMap{
        {QStringLiteral("id"), id},           {QStringLiteral("arg"), arg},
        {QStringLiteral("text"), text},       {QStringLiteral("icon"), QString::fromLatin1(icon)},
        {QStringLiteral("checked"), false},   {QStringLiteral("destructive"), false},
        {QStringLiteral("separator"), false}, {QStringLiteral("children"), QVariantList()},
    };
}

// Groups entries under a heading that has no id of its own and so cannot be chosen as an action.
QVariantMap submenu(const QString& text, const char* icon, QVariantList children)
{
    QVariantMap e = entry(QString(), text, icon);
    e.insert(QStringLiteral("children"), children);
    return e;
}

// Carries neither id nor text; the separator flag is its only content.
QVariantMap separator()
{
    QVariantMap e = entry(QString(), QString());
    e.insert(QStringLiteral("separator"), true);
    return e;
}

// Changes a copy and returns it, for use inside a larger expression, as with "destructive" on the
// delete entries.
QVariantMap with(QVariantMap e, const char* key, const QVariant& value)
{
    e.insert(QString::fromLatin1(key), value);
    return e;
}

} // namespace

// ---- creation and inputs ---------------------------------------------------------------------

ListPageModel::ListPageModel(QObject* parent)
    : PageRowsModel(parent)
    , m_clock(&Clock::system())
    , m_listRows(*this, [this] { rebuild(); })
{
    connect(m_quickAdd, &QuickAddHost::changed, this, &ListPageModel::addSheetChanged);
    // Store and settings are not set yet at this point. Their setters call connectInputs, which
    // hands all sources over again.
    m_listRows.setSources(m_store, m_settings, m_clock);
    // Due times turn late and "today" moves on while the page stays open.
    m_minuteTimer.setInterval(std::chrono::minutes(1));
    // Each tick ends in minutePassed, which decides whether the rows must be composed again or
    // merely reread.
    connect(&m_minuteTimer, &QTimer::timeout, this, &ListPageModel::minutePassed);
    m_minuteTimer.start();
}

// Starts with everything the page needs, so the rows are there when construction ends. No minute
// timer runs in this case: time-dependent rows move on only with a rebuild or a call of
// minutePassed.
ListPageModel::ListPageModel(TodoStore& store, AppSettings& settings, Clock& clock, const ListScope& scope,
                             QObject* parent)
    : PageRowsModel(parent)
    , m_store(&store)
    , m_settings(&settings)
    , m_clock(&clock)
    , m_listRows(*this, [this] { rebuild(); })
{
    connect(m_quickAdd, &QuickAddHost::changed, this, &ListPageModel::addSheetChanged);
    // The scope comes first, because connectInputs ends in a rebuild that should already be for
    // the right page.
    m_listRows.setScope(scope);
    connectInputs();
}

// The quick-add sheet goes with the page (a child); a save under way still finishes. The rows
// leave their sorted sections with the store (ListRows).
ListPageModel::~ListPageModel() = default;

QObject* ListPageModel::storeObject() const
{
    return m_store.data();
}

void ListPageModel::setStoreObject(QObject* store)
{
    // An object of another type casts to null and so has the same effect as taking the store away.
    auto* typed = qobject_cast<TodoStore*>(store);
    if (typed == m_store)
        return;
    m_store = typed;
    // Rows and connections are switched over before the signal, so listeners already see the new
    // store's page.
    connectInputs();
    Q_EMIT storeChanged();
}

QObject* ListPageModel::settingsObject() const
{
    return m_settings.data();
}

void ListPageModel::setSettingsObject(QObject* settings)
{
    // As with the store, anything but an AppSettings object clears the property.
    auto* typed = qobject_cast<AppSettings*>(settings);
    if (typed == m_settings)
        return;
    m_settings = typed;
    connectInputs();
    Q_EMIT settingsChanged();
}

void ListPageModel::setScopeKey(const QString& key)
{
    // A key that fromKey does not recognise is taken as the name of a scope.
    const ListScope scope = ListScope::fromKey(key).value_or(ListScope::named(key));
    // Setting the same page again keeps its selection and open questions. An empty key is let
    // through even if the scope is equal.
    if (scope == m_listRows.scope() && !key.isEmpty())
        return;
    // Another page: its view state starts afresh.
    m_selecting = false;
    m_selection.clear();
    m_deleting.reset();
    m_confirmDeleteList = m_confirmDeleteSelection = m_moveShown = false;
    m_moving.clear();
    // Selection mode is held twice, here and in ListRows, and both must change together: this
    // class uses its flag for actions and title, ListRows gets its own for composing.
    m_listRows.setSelecting(false);
    m_listRows.setScope(scope);
    rebuild();
    Q_EMIT scopeKeyChanged();
}

void ListPageModel::classBegin()
{
    // Qt Quick calls this before it assigns properties. While the flag is set, rebuild,
    // storeEdited and minutePassed return at once, so store, settings and scope can arrive in any
    // order without composing half-configured rows.
    m_settingUp = true;
}

void ListPageModel::componentComplete()
{
    // The flag has to fall first, or the rebuild that makes up for the skipped ones would return
    // as well.
    m_settingUp = false;
    rebuild();
}

// Rewires the page after store or settings changed: it drops the old connections, passes the new
// sources to ListRows, replaces PendingChecks and rebuilds. It can be called repeatedly, since it
// undoes its own earlier work first.
void ListPageModel::connectInputs()
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_listRows.setSources(m_store, m_settings, m_clock);
    // PendingChecks is built around one store and cannot be moved to another. The null afterwards
    // matters if the function returns early below: check() and data() test the pointer.
    delete m_checks;
    m_checks = nullptr;
    // Until the inputs are complete there is nothing to listen to, but the rows of the former
    // sources still have to go.
    if (!ready()) {
        rebuild();
        return;
    }
    m_checks = new PendingChecks(*m_store, *m_clock, this);
    // A filled circle changes one row.
    m_connections.push_back(
        connect(m_checks, &PendingChecks::pendingChanged, this,
                [this](const QString& id) { update({QStringLiteral("open:") + id}, {CheckingRole}); }));
    // Store edits take the finer path through storeEdited, while the settings below can affect
    // order or contents of the whole page and so rebuild it.
    m_connections.push_back(connect(m_store, &TodoStore::changed, this, &ListPageModel::storeEdited));
    AppSettings* s = m_settings;
    // The signals are member pointers of one type, which is what allows a single loop to connect
    // them all.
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
    // Values come in three stages: what ListRows put into the row, then live state of the to-do,
    // and last the cached derived values. The order keeps cheap roles from causing the costly work
    // of derived().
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
    // Headers and other rows without a to-do have nothing beyond the composed values.
    if (!row->task)
        return {};
    // Pending and selected state are read live and are not part of the cache. That is why
    // toggleSelected and the pendingChanged handler can signal a role without dropping the row's
    // cached entry.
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
        // Put together from the cached content on each request, so it follows whatever invalidates
        // that content.
        return TaskRows::spokenText(d.content);
    default:
        return {};
    }
}

// Returns the values worked out for a to-do row, filling the cache on first use. The row must have
// a task. The reference holds until the entry is dropped by updateTasks, minutePassed or rebuild,
// so it is meant for immediate use and not for keeping.
const ListPageModel::Derived& ListPageModel::derived(const PageRow& row) const
{
    // A shared empty value gives the function something to refer to when there is no store.
    static const Derived none;
    if (!m_store)
        return none;
    // The slot refers into the hash itself. Nothing between here and the assignment may add to
    // m_derived, as growing the hash could move its entries.
    std::shared_ptr<const Derived>& slot = m_derived[row.key];
    if (!slot) {
        // The context is made per row asked for: it holds views into the store, which change with it.
        const TodoTask& task = *row.task;
        const MetaContext context =
            TaskRows::metaContext(*m_store, now(), Calendar::current(), AppSettings::storedPlanTime());
        auto d = std::make_shared<Derived>();
        d->content = TaskRows::content(task, TaskMeta::flagsFor(scope()), *m_store, context);
        d->meta = TaskRows::metaVariant(d->content.meta);
        d->categories = TaskRows::categoriesVariant(d->content.categories);
        // In selection mode a row has no swipe actions (and no context menu).
        if (!m_selecting) {
            d->leading = leadingActions(task);
            d->trailing = trailingActions(task);
        }
        // Stored only once complete, so the cache does not hold a half-filled entry.
        slot = std::move(d);
    }
    return *slot;
}

// The roles that can change while the row itself stays: those served by derived() plus the live
// checking and selected states. A new role that depends on the to-do's contents belongs here too,
// or views will not reread it after an edit.
QList<int> ListPageModel::derivedRoles()
{
    return {TitleRole,      CompletedRole,         ImportantRole,      MetaRole,
            CategoriesRole, CalendarCandidateRole, CalendarAddedRole,  CheckingRole,
            SelectedRole,   LeadingActionsRole,    TrailingActionsRole, AccessibleTextRole};
}

// Refreshes the rows of the given to-dos without composing the page. An id alone does not tell
// whether its row is an open or a done one, so both keys are handled.
void ListPageModel::updateTasks(const QStringList& taskIds)
{
    QStringList keys;
    for (const QString& id : taskIds) {
        for (const QString& key : {QStringLiteral("open:") + id, QStringLiteral("done:") + id}) {
            // The cached entry must go before the signal below, since views answer the signal by
            // calling data(), which would otherwise serve the old values.
            m_derived.remove(key);
            keys << key;
        }
    }
    update(keys, derivedRoles());
}

// These names are what the view's delegates and rowValue address the roles by; renaming one breaks
// its users without an error from the compiler.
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

// Looks a value up by role name, searching the names one after another, which suits single
// requests better than whole pages. An unknown name or a row that does not exist gives an empty
// QVariant.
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

// Tries the open row first and then passes on whatever the search for a done row says.
int ListPageModel::rowOf(const QString& taskId) const
{
    const int open = indexOf(QStringLiteral("open:") + taskId);
    return open >= 0 ? open : indexOf(QStringLiteral("done:") + taskId);
}

// Time is taken from the injected clock here, so a clock given to the constructor decides what
// counts as today or late.
QDateTime ListPageModel::now() const
{
    return m_clock->currentDateTime();
}

ListSort ListPageModel::currentSort() const
{
    return m_listRows.currentSort();
}

std::optional<TaskList> ListPageModel::pageList() const
{
    return m_listRows.pageList();
}

std::vector<TaskSection> ListPageModel::sections() const
{
    return m_listRows.sections();
}

// Swipe actions for the leading side, from the to-do's present state. The store must be set;
// derived() and swipeReleased make sure of that before they call.
QVariantList ListPageModel::leadingActions(const TodoTask& task) const
{
    QVariantList out;
    if (!openTask(task))
        return out;
    // Both variants share one id, because rowAction works out the direction itself; only label and
    // icon differ.
    if (task.in_my_day == true)
        out.append(action(QStringLiteral("toggleToday"), tr("Remove from Today"),
                          "sun.max.trianglebadge.exclamationmark", ThemeColor::gold));
    else
        out.append(action(QStringLiteral("toggleToday"), tr("Add to Today"), "sun.max", ThemeColor::gold));
    if (!m_store->isOwnedBySomeoneElse(task))
        out.append(action(QStringLiteral("move"), tr("Move"), "arrow.right.square", ThemeColor::navySoft));
    return out;
}

// Not limited to open to-dos: a completed one can be swiped away if it may be deleted. The id is
// "swipeDelete" so that rowAction can tell it from the menu's entry, which asks regardless of the
// setting.
QVariantList ListPageModel::trailingActions(const TodoTask& task) const
{
    QVariantList out;
    if (m_store->canDelete(task))
        out.append(action(QStringLiteral("swipeDelete"), tr("Delete"), "trash", ThemeColor::red));
    return out;
}

// Lets ListRows judge how far a store change reaches, then does the least that keeps the rows
// right.
void ListPageModel::storeEdited()
{
    if (m_settingUp)
        return;
    switch (m_listRows.storeChanged()) {
    // No pageChanged is needed here: rebuild, which ListRows was given as its callback, emits it.
    case ListRows::Followed::rebuilt:
        return;
    case ListRows::Followed::aside:
        break;
    case ListRows::Followed::named:
        // The rows that stay keep their derived values; the named ones are read anew.
        updateTasks(*m_store->changedTaskIDs());
        break;
    }
    Q_EMIT pageChanged();
}

// Brings time-dependent texts up to date once a minute, composing the rows again only where the
// clock decides which rows there are or in what order.
void ListPageModel::minutePassed()
{
    if (m_settingUp)
        return;
    // The rows of a page whose order and sections the clock does not decide stay as they are: only
    // what they show (late due times, "Today" that became "Yesterday") is read again.
    if (m_listRows.followsClock()) {
        rebuild();
        return;
    }
    // All cached values go, because any of them may contain a relative date. The rows themselves
    // stay, so the view is told only about roles and not about moved rows.
    m_derived.clear();
    refresh(derivedRoles());
}

// The full path: empty the cache, compose, reread, announce. Emptying comes before compose, since
// a view may call data() as soon as rows change and would get values from before.
void ListPageModel::rebuild()
{
    if (m_settingUp)
        return;
    // What a row derives reads the whole store (lists, people, steps, categories) and the clock:
    // every shown row is read anew, one signal for all.
    m_derived.clear();
    m_listRows.compose();
    refresh(derivedRoles());
    Q_EMIT pageChanged();
}

// ---- page ------------------------------------------------------------------------------------

QString ListPageModel::title() const
{
    // In selection mode the title shows the number of ticks, which is why changing the selection
    // must emit pageChanged.
    if (m_selecting)
        return tr("%n selected", nullptr, selectionCount());
    // An empty directory lets the title be formed before a store exists.
    if (!m_store)
        return ScopeStyle::title(scope(), StoreDirectory{});
    return DisplayText::bounded(ScopeStyle::title(scope(), TaskRows::directory(*m_store)));
}

// Light and dark variants come from the same colour pair, and without a store from an empty
// directory. Both are offered so the view can switch schemes without asking for a new tint.
QColor ListPageModel::tintLight() const
{
    const ColorPair tint =
        ScopeStyle::tint(scope(), m_store ? TaskRows::directory(*m_store) : StoreDirectory{});
    return tint.resolve(ColorScheme::light);
}

QColor ListPageModel::tintDark() const
{
    const ColorPair tint =
        ScopeStyle::tint(scope(), m_store ? TaskRows::directory(*m_store) : StoreDirectory{});
    return tint.resolve(ColorScheme::dark);
}

// No store means no backdrop. The name is then empty, the colour list has no entries, and
// lightForeground decides from the missing value.
std::optional<ListBackdrop> ListPageModel::backdrop() const
{
    if (!m_store)
        return std::nullopt;
    return pageBackdrop(scope(), TaskRows::directory(*m_store), m_store->features());
}

QString ListPageModel::backdropName() const
{
    const auto b = backdrop();
    return b ? rawValue(*b) : QString();
}

// One colour for each stop of the backdrop's gradient, in its order.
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

// Hidden while selecting and on the completed and assigned pages. openAddSheet asks this as well,
// so a shortcut cannot open the sheet where the bar is missing.
bool ListPageModel::showsAddBar() const
{
    return !m_selecting && scope().kind() != ListScope::Kind::completed &&
           scope().kind() != ListScope::Kind::assigned;
}

bool ListPageModel::canReorder() const
{
    return m_listRows.canReorder();
}

bool ListPageModel::showsDone() const
{
    return m_listRows.showsDone();
}

// True as long as the store remembers a completion that undo() can take back.
bool ListPageModel::undoOffered() const
{
    return m_store && m_store->justCompleted().has_value();
}

// Asks for the completed to-dos only when the page shows them. toggleShowCompleted calls this too,
// since switching them on makes them needed.
void ListPageModel::pageShown()
{
    if (!m_store || !showsDone())
        return;
    // The guarded pointer lets the coroutine outlive this page; it does nothing if the store is
    // gone when it starts.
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

// Folding the done section changes which rows exist, so updating single rows would not be enough.
void ListPageModel::toggleDoneExpanded()
{
    m_listRows.setDoneExpanded(!m_listRows.doneExpanded());
    rebuild();
}

// Serves "Share list" as well as "People in this list"; a page without a list has nothing to share
// and emits nothing.
void ListPageModel::openSharing()
{
    if (const auto list = pageList())
        Q_EMIT shareListRequested(list->id.value);
}

// ---- export ----------------------------------------------------------------------------------

QString ListPageModel::exportText() const
{
    // Common source for the clipboard, e-mail, print and PDF, so all four give the same text. It
    // covers the whole page and pays no regard to a selection.
    if (!m_store)
        return {};
    const QString heading = ScopeStyle::title(scope(), TaskRows::directory(*m_store));
    const std::vector<TodoTask> open = m_store->open(scope());
    const std::vector<TodoTask> done = m_store->done(scope());
    ListExport::Sources sources;
    const TaskStepsByID* steps = &m_store->steps();
    // Steps are looked up on demand and returned as pointers into the store's map, with null for a
    // to-do that has none. The pointers are used only while this function runs, before the store
    // can change.
    sources.stepsOf = [steps](const FlexibleID& id) -> const std::vector<TaskStep>* {
        const auto it = steps->find(id.value);
        return it == steps->end() ? nullptr : &it->second;
    };
    sources.now = now();
    return ListExport::text(heading, open, done, showsDone(), sources);
}

// Builds a mail draft address with the exported text as its body. The body is encoded by hand and
// then read with fromEncoded, because encoding it a second time would turn each "%" into "%25".
QUrl ListPageModel::mailtoUrl() const
{
    QString body = exportText();
    // Line ends are first reduced to "\n" and then widened to "\r\n", the form mail expects.
    // Widening alone would turn an existing "\r\n" into "\r\r\n".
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
    // A printer function, if one is set, takes the place of the system's printing and receives the
    // same text and job name.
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

// Opens quick-add for the current page, which is passed along as the scope so the new to-do can
// start from it.
void ListPageModel::openAddSheet()
{
    if (!ready() || !showsAddBar())
        return;
    AddTaskSheetModel::Sources sources = AddTaskSheetModel::sourcesFrom(m_store);
    // Settings and clock are the page's own, so the sheet works with the same time and preferences
    // as the rows behind it.
    sources.settings = m_settings;
    sources.clock = m_clock;
    m_quickAdd->open(WhenChoice::none, scope(), std::move(sources));
}

void ListPageModel::closeAddSheet()
{
    m_quickAdd->close();
}

// ---- finding a to-do -------------------------------------------------------------------------

std::optional<TodoTask> ListPageModel::findTask(const QString& taskId) const
{
    // Gives a copy, so the result stays good after the store changes. A returned to-do also proves
    // that a store is present, which the actions below rely on.
    if (!m_store || taskId.isEmpty())
        return std::nullopt;
    // The search covers the store as a whole and not just this page, so an id stays usable even
    // when its row has left the page.
    for (const auto* group : {&m_store->tasks(), &m_store->completed()}) {
        const auto it = std::find_if(group->begin(), group->end(),
                                     [&](const TodoTask& t) { return t.id.value == taskId; });
        if (it != group->end())
            return *it;
    }
    return std::nullopt;
}

// Deadline for "Due today" and "Due tomorrow": 17:00 local time on the day counted from today's
// start. With daysAhead 1, Friday 09:00 and Friday 23:00 both lead to Saturday 17:00.
QDateTime ListPageModel::dueAt(int daysAhead) const
{
    const Calendar calendar = Calendar::current();
    const QDateTime current = now();
    QDateTime day = calendar.addDays(calendar.startOfDay(current), daysAhead);
    // An invalid day would make the deadline invalid as well, so the current time steps in.
    if (!day.isValid())
        day = current;
    const QDateTime at = calendar.atTime(day, QTime(17, 0, 0));
    return at.isValid() ? at : day;
}

// ---- the row ---------------------------------------------------------------------------------

void ListPageModel::check(const QString& taskId)
{
    const auto task = findTask(taskId);
    // PendingChecks exists only while store and settings are both connected.
    if (!task || task->completed_at || !m_checks)
        return;
    m_checks->check(*task);
}

// For completed to-dos only; an open one is left untouched.
void ListPageModel::reopen(const QString& taskId)
{
    const auto task = findTask(taskId);
    if (task && task->completed_at)
        m_store->reopen(*task);
}

// Flips importance whether the to-do is open or done; rowAction has the narrower rule for the
// menu.
void ListPageModel::toggleImportant(const QString& taskId)
{
    if (const auto task = findTask(taskId))
        m_store->setImportant(*task, task->important != true);
}

// The page itself opens nothing. It emits the request and leaves navigation to its listener.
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

// People are offered when the store names any for this to-do. Failing that, someone who is merely
// assigned can hand it back. In the remaining case the empty list adds nothing to the menu.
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
            // The current assignee is marked twice, as checked and with an icon, so it shows in
            // menus that draw only one of the two.
            const bool current = task.assigned_to && task.assigned_to->value == person.id.value;
            e.insert(QStringLiteral("checked"), current);
            if (current)
                e.insert(QStringLiteral("icon"), QStringLiteral("checkmark"));
            children.append(e);
        }
        // The separator comes with "Nobody", so an unassigned to-do does not end up with a line at
        // the bottom of its submenu.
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

// Describes the menu for one row as data; the view draws it and returns the chosen id and arg to
// rowAction. The result is empty for an unknown to-do and in selection mode.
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
        // Appending a list to a list adds its elements, so the assign entry lands beside the
        // others and not nested one level deeper.
        out.append(assignEntries(task));
        out.append(entry(QStringLiteral("duplicate"), tr("Duplicate"), "plus.square.on.square"));
    }
    if (m_store->canDelete(task))
        out.append(with(entry(QStringLiteral("delete"), tr("Delete"), "trash"), "destructive", true));
    return out;
}

// Nothing here updates a row directly: the branches change the store, and its changed signal
// brings the new state back through storeEdited. Only the questions and the move sheet, which are
// page state, announce themselves.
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
        // The to-do waiting for an answer is kept as a copy, and deletingTaskId gives the view its
        // id.
        if (m_settings->confirmDelete()) {
            m_deleting = task;
            Q_EMIT pageChanged();
        } else {
            m_store->remove(task);
        }
    } else if (actionId == QLatin1String("delete")) {
        // From the menu a deletion goes through the question whatever the setting says.
        if (m_store->canDelete(task)) {
            m_deleting = task;
            Q_EMIT pageChanged();
        }
    } else if (actionId == QLatin1String("toggleImportant")) {
        if (open)
            m_store->setImportant(task, task.important != true);
    } else if (actionId == QLatin1String("dueToday") || actionId == QLatin1String("dueTomorrow")) {
        // The two ids differ only in the number of days passed on, 0 or 1.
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
        // Store pointer and to-do are captured by value, so the work does not hang on this page
        // staying open.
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
    // The same lists that data() offers for display decide here what a full swipe does, so the
    // action that fires is one the row could show.
    const QString actionId = SwipeRules::fullSwipeAction(distance, width, {leadingActions(*task), true},
                                                         {trailingActions(*task), false});
    if (!actionId.isEmpty())
        rowAction(taskId, actionId);
    return actionId;
}

// Handles a drop after dragging. Only the order within one section can change; the method returns
// true once the new order has gone to the store.
bool ListPageModel::moveRow(int from, int to)
{
    // rowAt gives null for a position without a row, which the test below turns into a refusal.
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

    // Row numbers count the whole page, while the order to save concerns one section. If a
    // section's to-dos sit in rows 4 to 7, dragging row 4 to row 6 means place 0 to place 2.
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
    // Remove first, then insert at the target's former place. For A B C D and 0 to 2, the vector
    // goes through B C D to B C A D. Dragging downwards thus lands after the target, dragging
    // upwards before it.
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

// Second half of a deletion begun in rowAction; with nothing waiting it is a no-op.
void ListPageModel::confirmDeleteTask()
{
    if (!m_deleting)
        return;
    const TodoTask task = *m_deleting;
    // The question closes before the store changes, because the change signal makes the view read
    // the page state again.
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
    // An empty menu until store and settings are there, since the entries below read from both.
    if (!ready())
        return out;
    const bool completedPage = scope().kind() == ListScope::Kind::completed;
    if (!completedPage) {
        QVariantList keys;
        const ListSort::Key current = currentSort().key;
        // All keys share the id "sort" and differ in arg, which menuAction passes to chooseSort.
        // The one in force is marked as checked.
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
        // The owner's entries change or share the list; anyone else gets only a look at its
        // people.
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

// Counterpart of menuEntries. Conditions that decided on an entry are checked again for
// duplicating and deleting, as the list may have changed hands while the menu was open. Printing
// is tied to this object, so the delayed call lapses if the page is destroyed first.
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
        // The list is copied for the coroutine, since the local optional ends with this branch.
        const TaskList copy = *list;
        launch([store, copy]() -> QCoro::Task<> {
            if (store)
                co_await store->duplicateList(copy);
        });
    } else if (entryId == QLatin1String("deleteList")) {
        const auto list = pageList();
        if (!list || m_store->isOwnedBySomeoneElse(*list))
            return;
        // Sets the question only; the deletion waits for confirmDeleteList.
        m_confirmDeleteList = true;
        Q_EMIT pageChanged();
    }
}

// Choosing a key starts it in its usual direction, even if the same key was reversed before. An
// unknown key, missing settings or the completed page leave the sort alone.
void ListPageModel::chooseSort(const QString& rawKey)
{
    const auto key = ListSort::keyFromRawValue(rawKey);
    if (!key || !m_settings || scope().kind() == ListScope::Kind::completed)
        return;
    // Newest first is the one useful direction of the creation date.
    m_settings->setSort(ListSort{*key, *key != ListSort::Key::created}, scope());
}

void ListPageModel::reverseSort()
{
    if (!m_settings)
        return;
    // Works on a copy of the effective sort, then saves it for this page's scope only.
    ListSort sort = currentSort();
    sort.ascending = !sort.ascending;
    m_settings->setSort(sort, scope());
}

void ListPageModel::removeSort()
{
    if (m_settings)
        m_settings->setSort(ListSort{ListSort::Key::manual, true}, scope());
}

void ListPageModel::toggleShowCompleted()
{
    if (!ready() || scope().kind() == ListScope::Kind::completed)
        return;
    const bool show = !showsDone();
    // Saved under the scope's key, so each page remembers its own choice. It must be saved before
    // pageShown, which tests showsDone before loading.
    m_settings->setShowsCompleted(show, scope().key());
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
    // Resetting the flag first makes a repeated confirmation harmless: the guard above stops it.
    m_confirmDeleteList = false;
    if (const auto list = pageList())
        m_store->deleteList(*list);
    Q_EMIT pageChanged();
    // The page is asked to close in any case, since after this its list no longer exists.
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
    // ListRows must know of the mode before the rebuild composes the rows. The rebuild also
    // empties the cache, which is what takes the swipe actions off the rows.
    m_listRows.setSelecting(true);
    m_selection.clear();
    rebuild();
}

// Leaves the mode and everything that depends on it; the rebuild gives the rows their swipe
// actions back. setScopeKey resets the same state itself when the page changes.
void ListPageModel::endSelecting()
{
    m_selecting = false;
    m_listRows.setSelecting(false);
    m_selection.clear();
    m_confirmDeleteSelection = false;
    rebuild();
}

// Resolves the ticked ids against the page, open to-dos before done ones, and drops ids the page
// no longer holds.
std::vector<TodoTask> ListPageModel::selectedTasks() const
{
    std::vector<TodoTask> out;
    if (!m_store || m_selection.isEmpty())
        return out;
    // The groups are pointers to the store's to-dos. They are copied into the result, because
    // callers go on to complete, move or remove while looping, which may shift what the pointers
    // refer to.
    for (const TaskRefs& group : {m_store->openRefs(scope()), m_store->doneRefs(scope())}) {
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
    // The id was either there and is now removed, or it was not and is added.
    if (!m_selection.remove(taskId))
        m_selection.insert(taskId);
    // Selecting changes one role of one row, so no rebuild is needed. pageChanged still has to
    // follow, as the title and the canXSelection answers depend on the selection.
    update({QStringLiteral("open:") + taskId, QStringLiteral("done:") + taskId}, {SelectedRole});
    Q_EMIT pageChanged();
}

bool ListPageModel::canCompleteSelection() const
{
    const auto tasks = selectedTasks();
    // Done to-dos in the selection do not stand in the way; the actions skip them.
    return std::any_of(tasks.begin(), tasks.end(), openTask);
}

bool ListPageModel::canMoveSelection() const
{
    const auto tasks = selectedTasks();
    // Stricter than completing: a single to-do owned by someone else rules the move out. Without a
    // store the selection resolves to nothing, so the predicate does not run.
    return !tasks.empty() && std::none_of(tasks.begin(), tasks.end(), [this](const TodoTask& t) {
        return m_store->isOwnedBySomeoneElse(t);
    });
}

bool ListPageModel::canDeleteSelection() const
{
    const auto tasks = selectedTasks();
    // The explicit test for empty is there because all_of holds for an empty range, which would
    // offer deletion with nothing ticked.
    return !tasks.empty() && std::all_of(tasks.begin(), tasks.end(),
                                         [this](const TodoTask& t) { return m_store->canDelete(t); });
}

void ListPageModel::completeSelection()
{
    if (!m_selecting || !canCompleteSelection())
        return;
    // Iterates over a snapshot, so to-dos that leave the page while being completed do not disturb
    // the loop.
    for (const TodoTask& task : selectedTasks()) {
        if (openTask(task))
            m_store->complete(task);
    }
    endSelecting();
}

// Puts the open to-dos into Today and does not toggle: those already there stay there.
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

// The selection is kept until a list is chosen, so cancelling the sheet returns to it.
void ListPageModel::moveSelection()
{
    if (!m_selecting || !canMoveSelection())
        return;
    showMoveSheet(selectedTasks(), true);
}

// Raises the question only if each selected to-do may be deleted; the page shows it in response to
// pageChanged.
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
    // The to-dos are resolved again now, so one that left the page after the question appeared is
    // not touched.
    for (const TodoTask& task : selectedTasks()) {
        if (m_store->canDelete(task))
            m_store->remove(task);
    }
    endSelecting();
}

// Closes just the question. Mode and ticks remain, unlike after a confirmed deletion.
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
    // Copies are kept for the sheet, so the moves do not depend on rows or selection staying as
    // they are.
    m_moving = std::move(tasks);
    m_moveEndsSelection = endsSelection;
    m_moveShown = true;
    Q_EMIT pageChanged();
}

QVariantList ListPageModel::moveDestinations() const
{
    // Destinations exist only while the sheet is open and are worked out from the to-dos being
    // moved.
    if (!m_store || !m_moveShown)
        return {};
    return MoveSheetModel::destinationsFor(*m_store, m_moving);
}

void ListPageModel::moveTo(const QString& listId)
{
    if (!m_moveShown)
        return;
    // The state is emptied before the first move, so a page read caused by a store change finds
    // the sheet closed, and a second choice stops at the guard above.
    const std::vector<TodoTask> tasks = std::move(m_moving);
    const bool endsSelection = m_moveEndsSelection;
    m_moving.clear();
    m_moveShown = false;
    // The sheet's choice of no list arrives as an empty string and goes to the store as nullopt.
    const std::optional<QString> target = listId.isEmpty() ? std::nullopt : std::optional<QString>(listId);
    for (const TodoTask& task : tasks)
        m_store->move(task, target);
    if (endsSelection)
        endSelecting();
    else
        Q_EMIT pageChanged();
}

// Leaves the selection alone. The flag for ending it needs no reset, as showMoveSheet sets it
// whenever a sheet opens.
void ListPageModel::cancelMove()
{
    m_moving.clear();
    m_moveShown = false;
    Q_EMIT pageChanged();
}

} // namespace velto

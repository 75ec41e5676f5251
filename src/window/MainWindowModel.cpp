/*
 * Keeps the navigation state of the main window and turns menu commands, router requests and store
 * signals into changes of it. Services arrive through the constructor or the setters, which move
 * the signal connections from the old object to the new one; shown() then carries out a waiting
 * request, refreshes and starts the ticker. Views read the state again when a change signal
 * arrives, so each setter stores first and signals afterwards. Coroutines hold the model through a
 * QPointer and check it after waiting, since the window may be gone by then.
 */
#include "window/MainWindowModel.h"

#include "core/async/Launch.h"
#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/session/SessionStore.h"
#include "core/settings/AppSettings.h"
#include "features/common/AddTaskSheetModel.h"
#include "features/common/QuickAddHost.h"
#include "platform/AppEvents.h"
#include "platform/DisplayText.h"
#include "stores/AccountCleanup.h"
#include "stores/EmailScanStore.h"
#include "stores/Mailboxes.h"
#include "stores/PromisesStore.h"
#include "stores/TodoStore.h"
#include "window/SearchResultsModel.h"
#include "window/TaskPane.h"

#include <QGuiApplication>
#include <QUuid>

#include <algorithm>

namespace velto {

namespace {

// Moves both ends inwards and copies what is left: a tab, a space, "milk" and a space give start 2
// and end 6, so four characters from 2 on. For a text of blanks only, start meets end in the first
// loop, the second does not run and the result is empty.
QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Takes the pointers by value, so the coroutine needs nothing of the model while it waits. A
// missing store is skipped.
QCoro::Task<> loadStores(QPointer<TodoStore> todo, QPointer<PromisesStore> promises,
                         QPointer<EmailScanStore> scan)
{
    // Started together, awaited in this order: the three loads run concurrently.
    std::optional<QCoro::Task<>> todoLoad;
    std::optional<QCoro::Task<>> promisesLoad;
    std::optional<QCoro::Task<>> scanLoad;
    if (todo)
        todoLoad.emplace(todo->load());
    if (promises)
        promisesLoad.emplace(promises->load());
    if (scan)
        scanLoad.emplace(scan->load());
    // Waiting in a fixed order costs no time: loads of 3, 1 and 2 seconds end after about 3,
    // because the later ones are already running or done when their turn comes.
    if (todoLoad)
        co_await std::move(*todoLoad);
    if (promisesLoad)
        co_await std::move(*promisesLoad);
    if (scanLoad)
        co_await std::move(*scanLoad);
}

} // namespace

MainWindowModel::MainWindowModel(QObject* parent)
    : MainWindowModel(Services{}, parent)
{
}

MainWindowModel::MainWindowModel(const Services& services, QObject* parent)
    : QObject(parent)
    , m_events(services.events ? services.events : &AppEvents::shared())
    , m_clock(services.clock ? services.clock : &Clock::system())
    , m_handOver(std::nullopt, services.calendar)
    , m_quickAddHost(new QuickAddHost(this))
{
    // Each outcome replaces the text of the one before, so a success also clears an old problem.
    // Views are told only when the text differs.
    connect(&m_handOver, &CalendarHandOver::finished, this,
            [this](const CalendarDraft&, CalendarFile::Outcome outcome) {
                const QString problem = CalendarFile::problemText(outcome);
                if (problem != m_calendarProblem) {
                    m_calendarProblem = problem;
                    Q_EMIT calendarProblemChanged();
                }
            });
    // Marked only when a calendar application took the file; the store may have changed while
    // the desktop answered.
    connect(&m_handOver, &CalendarHandOver::saved, this, [this](const CalendarDraft& draft) {
        // A draft need not come from a to-do, hence the null check. The draft's to-do dates from
        // when the event was made, so the store's current copy is marked instead.
        if (const TodoTask* source = draft.task(); source && m_todo && m_todo->isKnown(*source))
            m_todo->setInCalendar(m_todo->current(*source));
    });
    // A service left null equals the empty member, so its setter returns at once without
    // connecting or signalling anything.
    setTodo(services.todo);
    setPromises(services.promises);
    setScan(services.scan);
    setSettings(services.settings);
    setRouter(services.router);
    setSession(services.session);
    setTaskPane(services.taskPane);
    connectEvents();
    // The sheet closes itself once its to-do is created; the window's flag follows it.
    connect(m_quickAddHost, &QuickAddHost::changed, this, [this] { setQuickAdd(m_quickAddHost->shown()); });
    // Without a GUI application the cast gives null, and the model then works without refreshing
    // on activation.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                startRefresh();
        });
    }
}

MainWindowModel::~MainWindowModel()
{
    // Ends the ticker's sleep now; otherwise its coroutine would wait out the interval before
    // noticing that the model is gone.
    if (m_ticker)
        m_ticker->cancel();
    // Another window may have taken over the pane since; only a pane that still points here is
    // released.
    if (m_taskPane && m_taskPane->window() == this)
        m_taskPane->setWindow(nullptr);
}

// ---- services ------------------------------------------------------------------------------------

void MainWindowModel::setTodo(TodoStore* todo)
{
    if (todo == m_todo)
        return;
    if (m_todo) {
        // Drops every connection from the old store to this model, including one that waits for
        // the end of restoring. The mailbox list is an object of its own and needs its own
        // disconnect.
        disconnect(m_todo, nullptr, this, nullptr);
        disconnect(&m_todo->mailboxes(), nullptr, this, nullptr);
    }
    m_todo = todo;
    connectStore();
    // What was known of the pane's list came from the old store and must be looked up in the new
    // one before its next list change.
    m_paneListWasKnown = paneListKnown();
    Q_EMIT servicesChanged();
    Q_EMIT mailboxesChanged();
    Q_EMIT inspectedChanged();
}

void MainWindowModel::setPromises(PromisesStore* promises)
{
    if (promises == m_promises)
        return;
    // The model connects to no signal of this store and only passes it on, so there is nothing to
    // disconnect. The same holds for the scan, the settings and the session.
    m_promises = promises;
    Q_EMIT servicesChanged();
}

void MainWindowModel::setScan(EmailScanStore* scan)
{
    if (scan == m_scan)
        return;
    m_scan = scan;
    Q_EMIT servicesChanged();
}

void MainWindowModel::setSettings(AppSettings* settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    Q_EMIT servicesChanged();
}

void MainWindowModel::setRouter(AppRouter* router)
{
    if (router == m_router)
        return;
    if (m_router)
        disconnect(m_router, nullptr, this, nullptr);
    m_router = router;
    connectRouter();
    Q_EMIT servicesChanged();
}

void MainWindowModel::setSession(SessionStore* session)
{
    if (session == m_session)
        return;
    m_session = session;
    Q_EMIT servicesChanged();
}

void MainWindowModel::setTaskPane(TaskPane* pane)
{
    if (pane == m_taskPane)
        return;
    // The old pane must not keep pointing at a window that no longer drives it, unless another
    // window has claimed it meanwhile.
    if (m_taskPane && m_taskPane->window() == this)
        m_taskPane->setWindow(nullptr);
    m_taskPane = pane;
    if (m_taskPane)
        m_taskPane->setWindow(this);
    Q_EMIT servicesChanged();
}

void MainWindowModel::connectStore()
{
    if (!m_todo)
        return;
    connect(m_todo, &TodoStore::tasksChanged, this, &MainWindowModel::tasksChanged);
    // The inspector follows its own to-do: a change that names other to-dos leaves it as it is.
    connect(m_todo, &TodoStore::changed, this, [this] {
        if (!m_inspected)
            return;
        // When the store names no set of ids, the change may concern any to-do, so the inspector
        // is told to read again.
        const auto& ids = m_todo->changedTaskIDs();
        if (!ids || ids->contains(m_inspected->id.value))
            Q_EMIT inspectedChanged();
    });
    connect(m_todo, &TodoStore::listsChanged, this, [this] { listsChanged(false); });
    connect(m_todo, &TodoStore::sharedListsChanged, this, [this] { listsChanged(true); });
    connect(&m_todo->mailboxes(), &Mailboxes::changed, this, &MainWindowModel::mailboxesChanged);
}

void MainWindowModel::connectRouter()
{
    if (!m_router)
        return;
    // Before shown() a request stays with the router, and shown() fetches it. This way a request
    // made at start is not carried out on a window that is not there yet.
    connect(m_router, &AppRouter::pendingChanged, this, [this] {
        if (m_shown)
            handlePending();
    });
}

void MainWindowModel::connectEvents()
{
    connect(m_events, &AppEvents::newTodoRequested, this, [this] { setQuickAdd(true); });
    connect(m_events, &AppEvents::findRequested, this, [this] { setSearching(true); });
    connect(m_events, &AppEvents::settingsRequested, this, [this] { setShowSettings(true); });
    connect(m_events, &AppEvents::refreshRequested, this, &MainWindowModel::startRefresh);
    // Calls refresh() directly, because startRefresh() would do nothing during a running refresh,
    // and that one may have read the stores' data before this change. The prompt is chosen
    // afterwards, from the new state.
    connect(m_events, &AppEvents::veltoDataChanged, this, [this] {
        launch([self = QPointer<MainWindowModel>(this)]() -> QCoro::Task<> {
            if (!self)
                co_return;
            co_await self->refresh();
            if (self)
                self->offerNextPrompt();
        });
    });
}

// ---- navigation ----------------------------------------------------------------------------------

void MainWindowModel::setPane(std::optional<DetailPane> pane)
{
    // Choosing the shown page again ends here, which is what keeps the inspector open in that
    // case.
    if (pane == m_pane)
        return;
    // The pane, the memory of its list and the inspector are all settled before paneChanged goes
    // out, so a view reading them in answer to it sees one consistent state.
    m_pane = std::move(pane);
    m_paneListWasKnown = paneListKnown();
    // Choosing another page closes the inspector.
    setInspected(std::nullopt);
    Q_EMIT paneChanged();
    Q_EMIT pageChanged();
}

QString MainWindowModel::paneKey() const
{
    return m_pane ? m_pane->key() : QString();
}

void MainWindowModel::setPaneKey(const QString& key)
{
    // The empty key is what paneKey() gives for no pane, so it is accepted here as such and not
    // treated as unreadable.
    if (key.isEmpty()) {
        setPane(std::nullopt);
        return;
    }
    if (const auto pane = DetailPane::fromKey(key))
        setPane(*pane);
}

QString MainWindowModel::page() const
{
    // The search only covers the pane and does not replace it: on Upcoming, typing "milk" gives
    // "search", and clearing the field gives "upcoming" again.
    if (showsSearch())
        return QStringLiteral("search");
    if (!m_pane)
        return QStringLiteral("today");
    switch (m_pane->kind()) {
    case DetailPane::Kind::today:
        return QStringLiteral("today");
    case DetailPane::Kind::upcoming:
        return QStringLiteral("upcoming");
    case DetailPane::Kind::promises:
        return QStringLiteral("promises");
    case DetailPane::Kind::scope:
        break;
    }
    return QStringLiteral("scope");
}

QString MainWindowModel::pageScopeKey() const
{
    if (showsSearch() || !m_pane || !m_pane->scope())
        return QString();
    return m_pane->scope()->key();
}

void MainWindowModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    // Must be read before the query changes. From "" to two spaces the page stays the same and
    // only queryChanged goes out; from there to " m" the search appears and pageChanged follows;
    // from " m" to " mi" it does not.
    const bool searched = showsSearch();
    m_query = query;
    Q_EMIT queryChanged();
    if (searched != showsSearch())
        Q_EMIT pageChanged();
}

bool MainWindowModel::showsSearch() const
{
    // Only spaces and tabs are trimmed: a search of line breaks is a search (with no results).
    return !trimmedSpacesAndTabs(m_query).isEmpty();
}

void MainWindowModel::setSearching(bool searching)
{
    // Set again while already searching, it is still announced, so the field takes the focus anew.
    m_searching = searching;
    Q_EMIT searchingChanged();
}

// ---- sheets --------------------------------------------------------------------------------------

void MainWindowModel::setQuickAdd(bool shown)
{
    if (shown == m_quickAdd)
        return;
    if (shown) {
        // The sheet gets its stores and settings anew at each opening, so a service set since the
        // last one is used.
        AddTaskSheetModel::Sources sources = AddTaskSheetModel::sourcesFrom(m_todo);
        sources.settings = m_settings;
        m_quickAddHost->open(WhenChoice::today, quickAddScope(), std::move(sources));
    } else {
        m_quickAddHost->close();
    }
    m_quickAdd = shown;
    Q_EMIT quickAddChanged();
}

QObject* MainWindowModel::quickAddSheet() const
{
    return m_quickAddHost->sheet();
}

std::optional<ListScope> MainWindowModel::quickAddScope() const
{
    // Goes by the pane even while search results cover it, unlike pageScopeKey(): a to-do added
    // during a search still gets the scope of the page underneath.
    if (!m_pane)
        return std::nullopt;
    return m_pane->scope();
}

QString MainWindowModel::quickAddScopeKey() const
{
    const auto scope = quickAddScope();
    return scope ? scope->key() : QString();
}

void MainWindowModel::setShowSettings(bool shown)
{
    if (shown == m_showSettings)
        return;
    m_showSettings = shown;
    Q_EMIT showSettingsChanged();
}

void MainWindowModel::setShowImport(bool shown)
{
    if (shown == m_showImport)
        return;
    m_showImport = shown;
    Q_EMIT showImportChanged();
}

void MainWindowModel::setPeople(std::optional<QString> requestID, std::optional<QString> invite)
{
    // Signals without comparing, because each request counts as new even when it carries the same
    // invite.
    m_peopleRequestID = std::move(requestID);
    m_peopleInvite = std::move(invite);
    Q_EMIT peopleChanged();
}

void MainWindowModel::closePeople()
{
    // Closing twice, by the view and again by its sheet, signals only once.
    if (m_peopleRequestID)
        setPeople(std::nullopt, std::nullopt);
}

// ---- inspector -----------------------------------------------------------------------------------

QString MainWindowModel::inspectedID() const
{
    return m_inspected ? m_inspected->id.value : QString();
}

QVariantMap MainWindowModel::inspectedTask() const
{
    if (!m_inspected)
        return {};
    // The held to-do is the copy from when it was opened; the store's present copy is preferred,
    // and the held one serves only without a store.
    const TodoTask task = m_todo ? m_todo->current(*m_inspected) : *m_inspected;
    QVariantMap map;
    map.insert(QStringLiteral("id"), task.id.value);
    map.insert(QStringLiteral("title"), DisplayText::bounded(task.title.value_or(QString())));
    map.insert(QStringLiteral("notes"), DisplayText::bounded(task.notes.value_or(QString())));
    map.insert(QStringLiteral("important"), task.important.value_or(false));
    map.insert(QStringLiteral("done"), task.completed_at.has_value());
    QString due;
    // A missing or unreadable date leaves the text empty. The label is worked out against the time
    // of this call.
    if (const auto date = parseServerDate(task.due_at))
        due = Labels::dayAndTime(*date, QDateTime::currentDateTime());
    map.insert(QStringLiteral("due"), due);
    QString listName;
    if (m_todo) {
        // A to-do without a list passes on no id, and the store decides whether a list answers to
        // that.
        const std::optional<QString> listID =
            task.list_id ? std::optional<QString>(task.list_id->value) : std::nullopt;
        if (const auto list = m_todo->list(listID))
            listName = list->plainName();
    }
    map.insert(QStringLiteral("listName"), listName);
    return map;
}

void MainWindowModel::setInspected(std::optional<TodoTask> task)
{
    // Only going from none to none is silent. Setting a to-do is announced even when its id is the
    // same, since its other fields may differ.
    if (!task && !m_inspected)
        return;
    m_inspected = std::move(task);
    Q_EMIT inspectedChanged();
}

void MainWindowModel::inspect(const TodoTask& task)
{
    setInspected(task);
}

void MainWindowModel::inspect(const QString& taskID)
{
    if (!m_todo)
        return;
    // Open to-dos are searched first, so an open one wins over a completed one with the same id.
    // An unknown id leaves the inspector as it is, whereas a router request for an unknown to-do
    // closes it.
    for (const auto* tasks : {&m_todo->tasks(), &m_todo->completed()}) {
        const auto it = std::find_if(tasks->begin(), tasks->end(),
                                     [&](const TodoTask& t) { return t.id.value == taskID; });
        if (it != tasks->end()) {
            setInspected(*it);
            return;
        }
    }
}

void MainWindowModel::prepareSearch()
{
    SearchResultsModel::prepare(m_todo);
}

void MainWindowModel::closeInspector()
{
    setInspected(std::nullopt);
}

void MainWindowModel::tasksChanged()
{
    // A to-do the store still knows needs nothing here, because connectStore() announces changes
    // to its fields.
    if (m_inspected && m_todo && !m_todo->isKnown(*m_inspected)) {
        // While the completed to-dos are not loaded, no completed copy can be expected, and the
        // inspector closes at once further down.
        if (m_todo->completedLoaded()) {
            // A completion takes the to-do out of the open ones before its completed copy is
            // published: decide once the store has published both, so the inspector stays on the
            // completed to-do.
            QMetaObject::invokeMethod(this, &MainWindowModel::dropUnknownInspected, Qt::QueuedConnection);
            return;
        }
        setInspected(std::nullopt);
        return;
    }
}

void MainWindowModel::dropUnknownInspected()
{
    // Runs a turn later, when the inspector may have been closed or moved to another to-do, so
    // everything is checked anew. A to-do found again is announced, so that the view reads its
    // present copy.
    if (m_inspected && (!m_todo || !m_todo->isKnown(*m_inspected)))
        setInspected(std::nullopt);
    else if (m_inspected)
        Q_EMIT inspectedChanged();
}

// ---- calendar ------------------------------------------------------------------------------------

void MainWindowModel::addToCalendar(const QString& taskID)
{
    if (!m_todo)
        return;
    const auto& open = m_todo->tasks();
    const auto it =
        std::find_if(open.begin(), open.end(), [&](const TodoTask& t) { return t.id.value == taskID; });
    if (it == open.end())
        return;
    // The event is made with the model's own clock, so the time it starts from follows the clock
    // given in the services. The result comes back through the hand-over's finished and saved
    // signals connected in the constructor.
    m_handOver.setEvent(CalendarDraft::fromTask(*it, m_clock->currentDateTime(), Calendar::current()));
}

void MainWindowModel::dismissCalendarProblem()
{
    if (m_calendarProblem.isEmpty())
        return;
    m_calendarProblem.clear();
    Q_EMIT calendarProblemChanged();
}

bool MainWindowModel::paneListKnown() const
{
    if (!m_pane || !m_todo)
        return false;
    // Panes without a list id, such as Today or a smart list, count as not known; listsChanged()
    // tells them apart by asking for the id separately.
    const auto listID = m_pane->listID();
    return listID && m_todo->list(*listID).has_value();
}

void MainWindowModel::listsChanged(bool shared)
{
    const bool known = paneListKnown();
    const bool isList = m_pane && m_pane->listID().has_value();
    // Shared lists: the page of a list the store no longer knows (the person left it) gives way
    // to Today. Own lists: the page of a list that was known and is gone (deleted here, on
    // another page, or elsewhere) does too; a list the store never knew keeps its page, as a
    // link to it asked.
    if (isList && !known && (shared || m_paneListWasKnown))
        setPane(DetailPane::today());
    // Suppose a link opens list 42 before the store has it: known and remembered are both false,
    // so a change of the own lists keeps the page. Once 42 arrives, true is remembered here; when
    // 42 is deleted later, known is false and the page gives way to Today.
    m_paneListWasKnown = paneListKnown();
}

// ---- router --------------------------------------------------------------------------------------

void MainWindowModel::handlePending()
{
    if (!m_router)
        return;
    if (const std::optional<AppRouter::Request> request = m_router->takePending())
        carryOut(*request);
}

void MainWindowModel::carryOut(const AppRouter::Request& request)
{
    using Kind = AppRouter::Request::Kind;
    switch (request.kind()) {
    case Kind::list:
        // A list request without a scope falls back to a default-made scope, so this still ends on
        // a scope page.
        setPane(DetailPane::scope(request.scope().value_or(ListScope())));
        break;
    case Kind::todo: {
        if (m_todo && m_todo->restoring()) {
            // Opened at start (a notification, a link) while the cached to-dos are still being
            // read: the to-do is looked up once they are in.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = connect(m_todo, &TodoStore::restoringChanged, this, [this, request, once] {
                // The handle is shared because the slot needs it, yet it exists only after
                // connect() has returned. It is cut first: if the store is restoring again,
                // carryOut() sets up a new wait, and the old one must not fire beside it. The
                // request is captured by value, as the caller's is gone by now.
                disconnect(*once);
                carryOut(request);
            });
            break;
        }
        std::optional<TodoTask> found;
        if (m_todo) {
            const QString id = request.todoID().value_or(QString());
            const auto& tasks = m_todo->tasks();
            const auto it =
                std::find_if(tasks.begin(), tasks.end(), [&](const TodoTask& t) { return t.id.value == id; });
            if (it != tasks.end())
                found = *it;
        }
        // Only open to-dos are looked up. When none matches, this closes the inspector, so a to-do
        // nobody asked for does not stay on display.
        setInspected(std::move(found));
        break;
    }
    case Kind::people:
        // The settings flag goes down before the other sheet's goes up, so the two are not asked
        // for together. The import request does the same.
        setShowSettings(false);
        // A new id for each request lets a view tell two requests with the same invite apart.
        setPeople(QUuid::createUuid().toString(QUuid::WithoutBraces), request.invite());
        break;
    case Kind::newTodo:
        setQuickAdd(true);
        break;
    case Kind::search:
        setSearching(true);
        break;
    case Kind::today:
        setPane(DetailPane::today());
        break;
    case Kind::upcoming:
        setPane(DetailPane::upcoming());
        break;
    case Kind::promises:
        setPane(DetailPane::promises());
        break;
    case Kind::importTodos:
        setShowSettings(false);
        setShowImport(true);
        break;
    }
}

// ---- prompts -------------------------------------------------------------------------------------

QString MainWindowModel::promptKey() const
{
    if (!m_prompt)
        return QString();
    // Everything but the reminders prompt reads as the e-mail one, so a third prompt would need a
    // branch of its own here.
    return *m_prompt == Prompt::reminders ? QStringLiteral("reminders") : QStringLiteral("emailScan");
}

void MainWindowModel::setPrompt(std::optional<Prompt> prompt)
{
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    Q_EMIT promptChanged();
}

void MainWindowModel::setNotificationStatus(std::optional<NotificationStatus> status)
{
    m_notificationStatus = status;
}

void MainWindowModel::setNotificationStatusRefresher(std::function<QCoro::Task<>()> refresher)
{
    m_statusRefresher = std::move(refresher);
}

void MainWindowModel::setReminders(ReminderEngine* engine)
{
    if (engine == m_reminders)
        return;
    if (m_reminders)
        disconnect(m_reminders, nullptr, this, nullptr);
    m_reminders = engine;
    if (engine) {
        const auto follow = [this] {
            // Converts by number, so both enumerations must list their values in the same order;
            // reordering one alone would change which prompt is offered.
            if (m_reminders)
                setNotificationStatus(NotificationStatus(int(m_reminders->status())));
        };
        connect(engine, &ReminderEngine::statusChanged, this, follow);
        // The signal reports changes only, so the status the engine already has is taken over once
        // by hand.
        follow();
        setNotificationStatusRefresher([engine = QPointer<ReminderEngine>(engine)]() -> QCoro::Task<> {
            if (engine)
                co_await engine->refreshStatus();
        });
    }
    Q_EMIT servicesChanged();
}

void MainWindowModel::offerNextPrompt()
{
    // The settings hold the flags that say what was asked before; without them a prompt could come
    // back each time, so none is offered.
    if (m_prompt || !m_settings)
        return;
    // With no status reported yet the comparison is false, and the choice moves on to the e-mail
    // prompt.
    if (m_notificationStatus == NotificationStatus::notDetermined && !m_settings->askedForReminders()) {
        setPrompt(Prompt::reminders);
        return;
    }
    if (!m_scan || m_settings->askedForEmailScan())
        return;
    // Mail reading that is ready, available and still off qualifies; once it is on, the prompt
    // comes only if a mailbox is needed.
    const bool couldTurnOn =
        m_scan->state() == EmailScanStore::State::ready && !m_scan->enabled() && m_scan->available();
    if (couldTurnOn || m_scan->needsMailbox())
        setPrompt(Prompt::emailScan);
}

void MainWindowModel::promptClosed()
{
    // The answered prompt must be recorded as asked in the settings before this is called, or the
    // same one may be offered again.
    setPrompt(std::nullopt);
    offerNextPrompt();
}

// ---- mailbox switch ------------------------------------------------------------------------------

Mailboxes* MainWindowModel::mailboxes() const
{
    return m_todo ? &m_todo->mailboxes() : nullptr;
}

// ---- life cycle and refresh ----------------------------------------------------------------------

void MainWindowModel::shown()
{
    // Set before the pending request is fetched: from here on the router's signal is acted on
    // directly, so no request falls between the two ways.
    m_shown = true;
    if (m_taskPane)
        m_taskPane->setWindow(this);
    handlePending();
    launch([self = QPointer<MainWindowModel>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->startTask();
    });
    // The view may call shown() again, and a second ticker would double the timed refreshes.
    if (!m_ticker) {
        m_ticker.emplace();
        launch(runTicker(QPointer<MainWindowModel>(this), m_clock, *m_ticker));
    }
}

QCoro::Task<> MainWindowModel::startTask()
{
    QPointer<MainWindowModel> self(this);
    co_await refresh();
    if (!self)
        co_return;
    // A copy is awaited, so the function object and what it captured stay alive even if the
    // refresher is replaced or the model goes away meanwhile.
    if (auto refresher = self->m_statusRefresher) {
        co_await refresher();
        if (!self)
            co_return;
    }
    // The prompt choice below depends on the scan's state, which may have moved on while the
    // permission was being read.
    if (QPointer<EmailScanStore> scan = self->m_scan) {
        co_await scan->load();
        if (!self)
            co_return;
    }
    self->offerNextPrompt();
}

QCoro::Task<> MainWindowModel::runTicker(QPointer<MainWindowModel> self, Clock* clock, CancelToken token)
{
    for (;;) {
        // False means the token was cancelled, which ends the loop. A tick during a running
        // refresh is skipped and not made up for: a refresh from second 120 that takes 150 seconds
        // swallows the tick at 240, and the next starts at 360.
        const bool elapsed = co_await clock->sleepFor(tickInterval, token);
        if (!elapsed || !self)
            co_return;
        self->startRefresh();
    }
}

QCoro::Task<> MainWindowModel::refresh()
{
    QPointer<MainWindowModel> self(this);
    // A count and not a flag, because refreshes can overlap: with two under way, the end of the
    // first leaves 1, and startRefresh() still holds back.
    ++m_refreshesRunning;
    if (m_refreshAction) {
        // Copied for the same reason as the status refresher: the action may be replaced while it
        // runs.
        auto action = m_refreshAction;
        co_await action();
    } else {
        co_await loadStores(m_todo, m_promises, m_scan);
    }
    if (self) {
        --self->m_refreshesRunning;
        Q_EMIT self->refreshed();
    }
}

void MainWindowModel::startRefresh()
{
    // One under way brings the same: at start the window's own refresh and the application
    // becoming active would otherwise load a large account twice at once.
    if (m_refreshesRunning > 0)
        return;
    launch([self = QPointer<MainWindowModel>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->refresh();
    });
}

void MainWindowModel::pullToRefresh()
{
    if (m_pullRefreshing)
        return;
    // The pull runs a refresh of its own even beside a timed one, so the indicator goes out when
    // that refresh has ended.
    setPullRefreshing(true);
    launch([self = QPointer<MainWindowModel>(this)]() -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->refresh();
        if (self)
            self->setPullRefreshing(false);
    });
}

void MainWindowModel::setPullRefreshing(bool refreshing)
{
    if (refreshing == m_pullRefreshing)
        return;
    m_pullRefreshing = refreshing;
    Q_EMIT pullRefreshingChanged();
}

void MainWindowModel::setRefreshAction(std::function<QCoro::Task<>()> action)
{
    m_refreshAction = std::move(action);
}

void MainWindowModel::signOut()
{
    // On the next turn: signing out replaces the window content, which must not happen inside the
    // click that asked for it.
    launch([session = m_session, todo = m_todo, promises = m_promises, scan = m_scan] {
        // The lambda holds the services and not the model, which may be dropped together with the
        // window content during the sign-out.
        return AccountCleanup::signOut(session, todo, promises, scan);
    });
}

} // namespace velto

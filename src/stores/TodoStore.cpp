#include "stores/TodoStore.h"

#include "core/api/APIError.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/async/Launch.h"
#include "core/cache/DiskCache.h"
#include "core/dates/ServerDate.h"
#include "core/demo/Demo.h"
#include "core/scopes/ScopeRules.h"
#include "core/scopes/TaskViews.h"
#include "core/settings/AppSettings.h"
#include "platform/Calendar.h"
#include "platform/UserDefaults.h"
#include "stores/AssignmentNotice.h"
#include "stores/Feedback.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/StoreLog.h"

#include <QPointer>

#include <algorithm>

namespace velto {

namespace {

const QString tasksCache = QStringLiteral("tasks");
const QString listsCache = QStringLiteral("lists");
const QString sharingCache = QStringLiteral("sharing");

template <typename T>
bool assignIfDifferent(T& field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

bool sameID(const TodoTask& task, const QString& id)
{
    return task.id.value == id;
}

/// Sleeps on `clock` and then runs `then`, unless the sleep was cut short or `token` cancelled.
/// Started eagerly, so the time counts from the call.
QCoro::Task<> afterDelay(Clock& clock, Clock::Duration delay, CancelToken token, std::function<void()> then)
{
    const bool elapsed = co_await clock.sleepFor(delay, token);
    if (!elapsed || token.isCancelled())
        co_return;
    then();
}

template <typename T>
QCoro::Task<> ignoringReply(QCoro::Task<T> request)
{
    co_await std::move(request);
}

QCoro::Task<std::optional<std::vector<TodoTask>>> fetchOpenTasks()
{
    try {
        co_return co_await TodoAPI::openTasks();
    } catch (...) {
        qCInfo(lcStore) << "The open to-dos could not be loaded:" << currentFailure();
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<TodoAPI::Lists>> fetchLists()
{
    try {
        co_return co_await TodoAPI::lists();
    } catch (...) {
        qCInfo(lcStore) << "The lists could not be loaded:" << currentFailure();
        co_return std::nullopt;
    }
}

std::optional<QString> dateText(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return std::nullopt;
    return isoFractional(*date);
}

} // namespace

// ---- creation --------------------------------------------------------------------------------

TodoStore::TodoStore(QObject* parent)
    : TodoStore(Services{}, parent)
{
}

TodoStore::TodoStore(const Services& services, QObject* parent)
    : QObject(parent)
    , m_clock(services.clock ? services.clock : &Clock::system())
    , m_reminders(services.reminders ? services.reminders : &ReminderEngine::shared())
    , m_mailboxes(services.mailboxes ? services.mailboxes : &Mailboxes::shared())
{
    // The derived views follow the picked mailbox; the connection ends with the store.
    m_mailboxWatch = connect(m_mailboxes, &Mailboxes::changed, this, [this] { announce(false); });
    restoreFromCache();
    // Copies of attachments from earlier runs are only left-overs by now. Their age is the file
    // system's, so it is measured against the real time.
    removeLocalCopies(QDateTime::currentDateTimeUtc().addSecs(
        -std::chrono::duration_cast<std::chrono::seconds>(localCopyLifetime).count()));
}

TodoStore::~TodoStore()
{
    // The undo window's task holds the store weakly and ends without effect.
}

void TodoStore::restoreFromCache()
{
    // Each file stands alone: a bad one leaves only its own fields empty. DiskCache reads
    // nothing in demo mode.
    if (auto tasks = DiskCache::read<std::vector<TodoTask>>(tasksCache)) {
        m_tasks = std::move(*tasks);
        m_loaded = true;
    }
    if (auto lists = DiskCache::read<std::vector<TaskList>>(listsCache))
        m_lists = std::move(*lists);
    if (auto sharing = DiskCache::read<Sharing>(sharingCache)) {
        m_sharedLists = std::move(sharing->lists);
        m_people = std::move(sharing->people);
        m_me = std::move(sharing->me);
    }
}

// ---- publishing --------------------------------------------------------------------------------

#define VELTO_ASSIGN(member, value, signal)                                                                  \
    do {                                                                                                     \
        if (assignIfDifferent(member, std::move(value))) {                                                   \
            Q_EMIT signal();                                                                                 \
            announce(false);                                                                                 \
        }                                                                                                    \
    } while (false)

void TodoStore::announce(bool onlyTasks)
{
    ++m_revision;
    m_changedTaskIDs = onlyTasks ? m_editedTaskIDs : std::nullopt;
    if (m_changedTaskIDs)
        Q_EMIT tasksEdited(*m_changedTaskIDs);
    Q_EMIT changed();
    m_changedTaskIDs.reset();
}

void TodoStore::editingTasks(const QStringList& ids, const std::function<void()>& change)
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

void TodoStore::assignTasks(std::vector<TodoTask> tasks)
{
    if (assignIfDifferent(m_tasks, std::move(tasks))) {
        Q_EMIT tasksChanged();
        announce(true);
    }
}

void TodoStore::assignCompleted(std::vector<TodoTask> completed)
{
    if (assignIfDifferent(m_completed, std::move(completed))) {
        Q_EMIT completedChanged();
        announce(true);
    }
}

void TodoStore::assignCompletedLoaded(bool loaded)
{
    VELTO_ASSIGN(m_completedLoaded, loaded, completedLoadedChanged);
}

void TodoStore::assignLists(std::vector<TaskList> lists)
{
    VELTO_ASSIGN(m_lists, lists, listsChanged);
}

void TodoStore::assignSharedLists(std::vector<TaskList> lists)
{
    VELTO_ASSIGN(m_sharedLists, lists, sharedListsChanged);
}

void TodoStore::assignPeople(std::vector<Person> people)
{
    VELTO_ASSIGN(m_people, people, peopleChanged);
}

void TodoStore::assignMe(std::optional<QString> me)
{
    VELTO_ASSIGN(m_me, me, meChanged);
}

void TodoStore::assignSteps(TaskStepsByID steps)
{
    VELTO_ASSIGN(m_steps, steps, stepsChanged);
}

void TodoStore::assignCategories(std::vector<TaskCategory> categories)
{
    VELTO_ASSIGN(m_categories, categories, categoriesChanged);
}

void TodoStore::assignFiles(TaskFilesByID files)
{
    VELTO_ASSIGN(m_files, files, filesChanged);
}

void TodoStore::assignFeatures(QSet<QString> features)
{
    VELTO_ASSIGN(m_features, features, featuresChanged);
}

void TodoStore::assignLoaded(bool loaded)
{
    VELTO_ASSIGN(m_loaded, loaded, loadedChanged);
}

void TodoStore::assignJustCompleted(std::optional<TodoTask> task)
{
    // The undo offer changes no to-do's record: outside an edit it announces none.
    editingTasks({}, [&] {
        if (assignIfDifferent(m_justCompleted, std::move(task))) {
            Q_EMIT justCompletedChanged();
            announce(true);
        }
    });
}

#undef VELTO_ASSIGN

void TodoStore::publishOpenTasks(std::vector<TodoTask> tasks)
{
    assignTasks(std::move(tasks));
    DiskCache::writeLater(tasksCache, m_tasks);
    m_reminders->setTasks(m_tasks);
    publishSnapshot(true);
}

void TodoStore::writeListsCache() const
{
    DiskCache::writeLater(listsCache, m_lists);
}

void TodoStore::replace(TodoTask task)
{
    const QString id = task.id.value;
    editingTasks({id}, [&] { replaceTask(std::move(task)); });
}

void TodoStore::replaceTask(TodoTask task)
{
    const QString id = task.id.value;
    if (task.completed_at) {
        const auto it = std::find_if(m_completed.begin(), m_completed.end(),
                                     [&](const TodoTask& t) { return sameID(t, id); });
        if (it == m_completed.end())
            return;
        auto completed = m_completed;
        completed[std::size_t(it - m_completed.begin())] = std::move(task);
        assignCompleted(std::move(completed));
        return;
    }
    auto tasks = m_tasks;
    const auto it =
        std::find_if(tasks.begin(), tasks.end(), [&](const TodoTask& t) { return sameID(t, id); });
    if (it != tasks.end())
        *it = std::move(task);
    else
        tasks.push_back(std::move(task));
    publishOpenTasks(std::move(tasks));
}

// ---- request lines -------------------------------------------------------------------------------

void TodoStore::sendInLine(const QString& key, std::function<QCoro::Task<>()> request, QString failure,
                           bool reloadAlways)
{
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    m_writes.send(key, std::move(request),
                  [self, key, account, failure, reloadAlways](bool ok) -> QCoro::Task<> {
                      // A write of the account that left says nothing to the next one.
                      if (!self || self->m_account != account)
                          co_return;
                      if (!ok && !failure.isEmpty())
                          self->reportEditFailure(failure);
                      if (!ok || reloadAlways)
                          co_await self->reloadWhenIdle(key);
                  });
}

QCoro::Task<> TodoStore::reloadWhenIdle(QString key)
{
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    for (;;) {
        // A later write of the same record that is still on its way would be missing from a
        // reload answered now, and nothing would bring it back.
        co_await m_writes.idle(key);
        if (!self || self->m_account != account)
            co_return;
        co_await self->load();
        if (!self || self->m_account != account || self->m_writes.pending(key) == 0)
            co_return;
    }
}

void TodoStore::sendPatch(const QString& id, Json fields, QString failure, bool reloadOnSuccess)
{
    sendInLine(
        RequestChain::taskKey(id), [id, fields] { return ignoringReply(TodoAPI::patch(id, fields)); },
        std::move(failure), reloadOnSuccess);
}

// ---- failed edits --------------------------------------------------------------------------------

namespace {

QString nameOrUntitled(const std::optional<QString>& name)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? TodoStore::tr("Untitled") : trimmed;
}

} // namespace

QString TodoStore::taskFailure(const TodoTask& task, Failed what)
{
    const QString title = nameOrUntitled(task.title);
    switch (what) {
    case Failed::complete:
        return tr("“%1” was not marked done. Check your connection and try again.").arg(title);
    case Failed::reopen:
        return tr("“%1” was not reopened. Check your connection and try again.").arg(title);
    case Failed::remove:
        return tr("“%1” was not deleted. Check your connection and try again.").arg(title);
    case Failed::change:
        break;
    }
    return tr("Changes to “%1” were not saved. Check your connection and try again.").arg(title);
}

QString TodoStore::listFailure(const TaskList& list, Failed what)
{
    const QString name = nameOrUntitled(list.name);
    if (what == Failed::remove)
        return tr("The list “%1” was not deleted. Check your connection and try again.").arg(name);
    return tr("Changes to the list “%1” were not saved. Check your connection and try again.").arg(name);
}

QString TodoStore::categoryFailure(const TaskCategory& category, Failed what)
{
    const QString name = nameOrUntitled(category.name);
    if (what == Failed::remove)
        return tr("The category “%1” was not deleted. Check your connection and try again.").arg(name);
    return tr("Changes to the category “%1” were not saved. Check your connection and try again.").arg(name);
}

void TodoStore::reportEditFailure(const QString& sentence)
{
    if (m_editProblemTimer)
        m_editProblemTimer->cancel();
    if (m_editProblem != sentence) {
        m_editProblem = sentence;
        Q_EMIT editProblemChanged();
    }
    // The sentence goes by itself; a newer failure replaces it and restarts the time.
    CancelToken token;
    m_editProblemTimer = token;
    QPointer<TodoStore> self(this);
    launch(afterDelay(*m_clock, editProblemShown, token, [self] {
        if (self)
            self->dismissEditProblem();
    }));
}

void TodoStore::dismissEditProblem()
{
    if (m_editProblemTimer) {
        m_editProblemTimer->cancel();
        m_editProblemTimer.reset();
    }
    if (m_editProblem.isEmpty())
        return;
    m_editProblem.clear();
    Q_EMIT editProblemChanged();
}

// ---- load cycle and sign-out ---------------------------------------------------------------------

QCoro::Task<> TodoStore::load()
{
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    const auto stillCurrent = [&] { return self && self->m_account == account; };

    co_await sendQueued();
    if (!stillCurrent())
        co_return;

    // The three requests run side by side; their results are taken in a fixed order.
    auto openRequest = fetchOpenTasks();
    auto listsRequest = fetchLists();
    auto mailboxesRequest = m_mailboxes->load();
    auto open = co_await std::move(openRequest);
    auto lists = co_await std::move(listsRequest);
    co_await std::move(mailboxesRequest);
    if (!stillCurrent())
        co_return;

    if (lists) {
        assignLists(lists->lists);
        assignSharedLists(lists->shared);
        assignPeople(lists->people);
        assignMe(lists->me);
        assignFeatures(lists->features);
        writeListsCache();
        DiskCache::writeLater(sharingCache, Sharing{lists->shared, lists->people, lists->me});
    }

    if (open) {
        // A reload that brought the same to-dos leaves the cache file as it is.
        const bool tasksChanged = m_tasks != *open;
        assignTasks(*open);
        DiskCache::writeLater(tasksCache, m_tasks, tasksChanged);
        m_reminders->setTasks(m_tasks);
        publishSnapshot(true);
        auto steps = m_steps;
        for (const auto& task : *open) {
            if (task.steps)
                steps[task.id.value] = *task.steps;
        }
        assignSteps(std::move(steps));
        assignLoaded(true);
        if (m_me) {
            // The check announces before it remembers: a sign-out meanwhile must find the
            // remembered ids gone for good.
            co_await AssignmentNotice::check(*open, *m_me, m_people, stillCurrent);
            if (!stillCurrent())
                co_return;
        }
    }

    if (m_features.contains(QStringLiteral("categories"))) {
        std::optional<std::vector<TaskCategory>> categories;
        try {
            categories = co_await TodoAPI::categories();
        } catch (...) {
            qCInfo(lcStore) << "The categories could not be loaded:" << currentFailure();
        }
        if (!stillCurrent())
            co_return;
        if (categories)
            assignCategories(std::move(*categories));
    }

    if (m_completedLoaded) {
        std::optional<std::vector<TodoTask>> completed;
        try {
            completed = co_await TodoAPI::completedTasks();
        } catch (...) {
            qCInfo(lcStore) << "The completed to-dos could not be loaded:" << currentFailure();
        }
        if (!stillCurrent())
            co_return;
        if (completed) {
            assignCompleted(std::move(*completed));
            assignCompletedLoaded(true);
        }
    }
}

void TodoStore::signedOut()
{
    // A load still under way belongs to the account that just left: it must publish nothing.
    ++m_account;
    // Nor may its writes that still wait for their turn go out with the next account's session.
    m_writes.dropWaiting();
    // No undo may reach the next account.
    closeUndoWindow();
    dismissEditProblem();

    assignTasks({});
    assignCompleted({});
    assignCompletedLoaded(false);
    assignLists({});
    assignSharedLists({});
    assignPeople({});
    assignMe(std::nullopt);
    assignSteps({});
    assignCategories({});
    assignFiles({});
    assignFeatures({});

    m_mailboxes->signedOut();

    publishSnapshot(false);
    assignLoaded(false);

    DiskCache::remove(tasksCache);
    DiskCache::remove(listsCache);
    DiskCache::remove(sharingCache);
    UserDefaults::standard().remove(QString::fromLatin1(AssignmentNotice::seenKey));
    removeLocalCopies();
}

void TodoStore::closeUndoWindow()
{
    if (m_undoTimer) {
        m_undoTimer->cancel();
        m_undoTimer.reset();
    }
    assignJustCompleted(std::nullopt);
}

// ---- look-ups ------------------------------------------------------------------------------------

std::optional<TaskList> TodoStore::list(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (const auto* group : {&m_lists, &m_sharedLists}) {
        const auto it =
            std::find_if(group->begin(), group->end(), [&](const TaskList& l) { return l.id.value == *id; });
        if (it != group->end())
            return *it;
    }
    return std::nullopt;
}

TodoTask TodoStore::current(const TodoTask& task) const
{
    for (const auto* group : {&m_tasks, &m_completed}) {
        const auto it = std::find_if(group->begin(), group->end(),
                                     [&](const TodoTask& t) { return sameID(t, task.id.value); });
        if (it != group->end())
            return *it;
    }
    return task;
}

bool TodoStore::isKnown(const TodoTask& task) const
{
    const auto known = [&](const std::vector<TodoTask>& group) {
        return std::any_of(group.begin(), group.end(),
                           [&](const TodoTask& t) { return sameID(t, task.id.value); });
    };
    return known(m_tasks) || known(m_completed);
}

bool TodoStore::canDelete(const TodoTask& task) const
{
    if (!task.owner_id || !m_me || task.owner_id->value == *m_me)
        return true;
    const bool createdByMe = task.created_by && task.created_by->value == *m_me;
    const std::optional<QString> listID =
        task.list_id ? std::optional<QString>(task.list_id->value) : std::nullopt;
    return createdByMe && list(listID).has_value();
}

// ---- adding, completing, reopening, removing -----------------------------------------------------

QCoro::Task<std::optional<TodoTask>> TodoStore::add(TodoAPI::Draft draft)
{
    draft.title = draft.title.trimmed();
    draft.atTop = AppSettings::shared().addOnTop();
    if (!draft.mailboxChosen && !draft.mailboxID) {
        if (const auto shown = m_mailboxes->shown()) {
            const bool intoSharedList =
                draft.listID && std::any_of(m_sharedLists.begin(), m_sharedLists.end(),
                                            [&](const TaskList& l) { return l.id.value == *draft.listID; });
            if (!intoSharedList)
                draft.mailboxID = shown->id.value;
        }
    }
    if (draft.title.isEmpty())
        co_return std::nullopt;

    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    std::optional<TodoTask> created;
    try {
        created = co_await TodoAPI::create(std::move(draft));
    } catch (...) {
        qCInfo(lcStore) << "A to-do could not be added:" << currentFailure();
        co_return std::nullopt;
    }
    if (self && self->m_account == account)
        self->replace(*created);
    co_return created;
}

void TodoStore::complete(TodoTask task)
{
    const QString id = task.id.value;
    editingTasks({id}, [&] { completeTask(task); });
}

void TodoStore::completeTask(const TodoTask& task)
{
    const QString id = task.id.value;
    TodoTask stamped = task;
    stamped.completed_at = isoFractional(m_clock->currentDateTime());

    auto open = m_tasks;
    std::erase_if(open, [&](const TodoTask& t) { return sameID(t, id); });
    publishOpenTasks(std::move(open));

    if (m_completedLoaded) {
        auto completed = m_completed;
        completed.insert(completed.begin(), stamped);
        assignCompleted(std::move(completed));
    }

    Feedback::completed();
    assignJustCompleted(task);

    // A newer completion replaces the older one in the toast and restarts the time.
    if (m_undoTimer)
        m_undoTimer->cancel();
    CancelToken token;
    m_undoTimer = token;
    QPointer<TodoStore> self(this);
    launch(afterDelay(*m_clock, undoWindow, token, [self] {
        if (self)
            self->assignJustCompleted(std::nullopt);
    }));

    // A repeating to-do reloads after the service accepted it, to receive its next occurrence.
    sendPatch(id, Json{{"completed", true}}, taskFailure(task, Failed::complete), task.repeat.has_value());
}

void TodoStore::undoLastCompletion()
{
    if (!m_justCompleted)
        return;
    const TodoTask task = *m_justCompleted;
    closeUndoWindow();
    reopen(task);
}

void TodoStore::reopen(TodoTask task)
{
    const QString id = task.id.value;
    editingTasks({id}, [&] { reopenTask(task); });
}

void TodoStore::reopenTask(const TodoTask& task)
{
    const QString id = task.id.value;
    TodoTask open = task;
    open.completed_at.reset();

    auto completed = m_completed;
    std::erase_if(completed, [&](const TodoTask& t) { return sameID(t, id); });
    assignCompleted(std::move(completed));

    replace(open);
    sendPatch(id, Json{{"completed", false}}, taskFailure(task, Failed::reopen));
}

void TodoStore::remove(TodoTask task)
{
    if (!canDelete(task))
        return;
    const QString id = task.id.value;
    editingTasks({id}, [&] { removeTask(task); });
}

void TodoStore::removeTask(const TodoTask& task)
{
    const QString id = task.id.value;
    auto open = m_tasks;
    std::erase_if(open, [&](const TodoTask& t) { return sameID(t, id); });
    publishOpenTasks(std::move(open));

    auto completed = m_completed;
    std::erase_if(completed, [&](const TodoTask& t) { return sameID(t, id); });
    assignCompleted(std::move(completed));

    auto steps = m_steps;
    steps.erase(id);
    assignSteps(std::move(steps));

    sendInLine(
        RequestChain::taskKey(id), [id] { return TodoAPI::deleteTask(id); },
        taskFailure(task, Failed::remove));
}

QCoro::Task<> TodoStore::loadCompleted(bool force)
{
    if (!force && m_completedLoaded)
        co_return;
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    std::optional<std::vector<TodoTask>> completed;
    try {
        completed = co_await TodoAPI::completedTasks();
    } catch (...) {
        qCInfo(lcStore) << "The completed to-dos could not be loaded:" << currentFailure();
        co_return;
    }
    if (!self || self->m_account != account)
        co_return;
    self->assignCompleted(std::move(*completed));
    self->assignCompletedLoaded(true);
}

// ---- optimistic to-do edits ------------------------------------------------------------------------

void TodoStore::update(TodoTask task, Json fields, std::function<void(TodoTask&)> apply)
{
    // Named as the person knew it before the change.
    const QString failure = taskFailure(current(task), Failed::change);
    if (isKnown(task)) {
        TodoTask live = current(task);
        if (apply)
            apply(live);
        replace(live);
    }
    sendPatch(task.id.value, std::move(fields), failure);
}

void TodoStore::setImportant(const TodoTask& task, bool important)
{
    update(task, Json{{"important", important}}, [important](TodoTask& t) { t.important = important; });
}

void TodoStore::setInCalendar(const TodoTask& task)
{
    const QString now = isoFractional(m_clock->currentDateTime());
    update(task, Json{{"calendar_added", true}}, [now](TodoTask& t) { t.calendar_added_at = now; });
}

void TodoStore::accept(const TodoTask& task)
{
    update(task, Json{{"suggested", false}}, [](TodoTask& t) { t.suggested = false; });
}

void TodoStore::setInToday(const TodoTask& task, bool inToday)
{
    const QString now = isoFractional(m_clock->currentDateTime());
    update(task, Json{{"in_my_day", inToday}}, [inToday, now](TodoTask& t) {
        t.in_my_day = inToday;
        t.my_day_added_at = inToday ? std::optional<QString>(now) : std::nullopt;
    });
}

void TodoStore::setRepeat(const TodoTask& task, const std::optional<RepeatSpec>& repeat)
{
    const std::optional<QString> stored = repeat ? std::optional<QString>(repeat->stored()) : std::nullopt;
    Json fields = Json::object();
    fields["repeat"] = stored ? Json(stored->toStdString()) : Json(nullptr);
    update(task, std::move(fields), [stored](TodoTask& t) { t.repeat = stored; });
}

void TodoStore::setDeadline(const TodoTask& task, const std::optional<QDateTime>& deadline)
{
    const auto text = dateText(deadline);
    Json fields = Json::object();
    fields["due_at"] = TaskFields::date(deadline);
    update(task, std::move(fields), [text](TodoTask& t) {
        t.due_at = text;
        t.deadline_inferred = false;
    });
}

void TodoStore::setReminder(const TodoTask& task, const std::optional<QDateTime>& reminder)
{
    const auto text = dateText(reminder);
    Json fields = Json::object();
    fields["reminder_at"] = TaskFields::date(reminder);
    update(task, std::move(fields), [text](TodoTask& t) { t.reminder_at = text; });
}

void TodoStore::replan(const TodoTask& task, const std::optional<QDateTime>& doDate,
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

// ---- derived views ---------------------------------------------------------------------------------

MailboxFilter TodoStore::mailboxFilter() const
{
    return MailboxFilter(m_mailboxes->shown(), m_me, m_lists, m_sharedLists);
}

ScopeContext TodoStore::scopeContext() const
{
    return AppSettings::shared().scopeContext(m_me, m_features, m_clock->currentDateTime(),
                                              Calendar::current());
}

const TodoStore::Views& TodoStore::views() const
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

const TaskRefs& TodoStore::activeRefs() const
{
    return views().active;
}

const TaskRefs& TodoStore::shownCompletedRefs() const
{
    return views().shownCompleted;
}

TaskRefs TodoStore::openRefs(const ListScope& scope) const
{
    return ScopeRules::openRefsIn(scope, TaskRefSpan(activeRefs()), scopeContext());
}

TaskRefs TodoStore::doneRefs(const ListScope& scope) const
{
    return ScopeRules::doneRefsIn(scope, TaskRefSpan(shownCompletedRefs()), scopeContext());
}

TaskRefs TodoStore::todayRefs() const
{
    return TaskViews::todayRefs(TaskRefSpan(activeRefs()), scopeContext());
}

TaskRefs TodoStore::upcomingRefs() const
{
    return TaskViews::upcomingRefs(TaskRefSpan(activeRefs()), scopeContext());
}

std::vector<qsizetype> TodoStore::openCounts(std::span<const ListScope> scopes) const
{
    return ScopeRules::openCounts(scopes, activeRefs(), qsizetype(shownCompletedRefs().size()),
                                  scopeContext());
}

TaskRefs TodoStore::searchRefs(const QString& text, bool includeDone) const
{
    ScopeRules::SearchSources sources;
    sources.categories = m_categories;
    sources.stepsOf = [this](const FlexibleID& id) -> const std::vector<TaskStep>* {
        const auto it = m_steps.find(id.value);
        return it == m_steps.end() ? nullptr : &it->second;
    };
    return ScopeRules::searchRefs(text, includeDone, activeRefs(), shownCompletedRefs(), sources);
}

std::vector<TodoTask> TodoStore::everyActive() const
{
    return TaskViews::everyActive(m_tasks);
}

std::vector<TodoTask> TodoStore::active() const
{
    return copiesOf(activeRefs());
}

bool TodoStore::shows(const TodoTask& task) const
{
    return mailboxFilter().shows(task);
}

std::vector<TodoTask> TodoStore::shownCompleted() const
{
    return copiesOf(shownCompletedRefs());
}

std::vector<TodoTask> TodoStore::suggested() const
{
    return TaskViews::suggested(m_tasks, mailboxFilter());
}

std::vector<TodoTask> TodoStore::today() const
{
    return copiesOf(todayRefs());
}

std::vector<TodoTask> TodoStore::stale() const
{
    return TaskViews::stale(active(), scopeContext());
}

std::vector<TodoTask> TodoStore::upcoming() const
{
    return copiesOf(upcomingRefs());
}

std::vector<TodoTask> TodoStore::anytime() const
{
    return TaskViews::anytime(active(), scopeContext());
}

Suggestions TodoStore::suggestionsForToday() const
{
    return Suggestions::forToday(active(), scopeContext());
}

bool TodoStore::belongs(const TodoTask& task, const ListScope& scope) const
{
    return ScopeRules::belongs(task, scope, scopeContext());
}

std::vector<TodoTask> TodoStore::sorted(const std::vector<TodoTask>& tasks, const ListScope& scope) const
{
    return ScopeRules::sorted(tasks, scope, scopeContext());
}

std::vector<TodoTask> TodoStore::open(const ListScope& scope) const
{
    return copiesOf(openRefs(scope));
}

std::vector<TodoTask> TodoStore::done(const ListScope& scope) const
{
    return copiesOf(doneRefs(scope));
}

qsizetype TodoStore::openCount(const ListScope& scope) const
{
    const ListScope one[] = {scope};
    return openCounts(one).front();
}

std::vector<TodoTask> TodoStore::search(const QString& text, bool includeDone) const
{
    return copiesOf(searchRefs(text, includeDone));
}

bool TodoStore::todayOrder(const TodoTask& a, const TodoTask& b)
{
    return TaskViews::todayOrder(a, b);
}

// ---- widget bridge ---------------------------------------------------------------------------------

SharedStore::Snapshot TodoStore::makeSnapshot(bool signedIn) const
{
    SharedStore::Snapshot snapshot;
    snapshot.signedIn = signedIn;
    snapshot.updated = m_clock->currentDateTime();
    if (!signedIn)
        return snapshot;
    // Across all mailboxes: the widget does not follow the mailbox shown in the window.
    for (const auto& task : TaskViews::today(everyActive(), scopeContext())) {
        SharedStore::Item item;
        item.id = task.id.value;
        item.title = task.title.value_or(QString()).trimmed();
        item.due = parseServerDate(task.due_at);
        item.important = task.important.value_or(false);
        const std::optional<QString> listID =
            task.list_id ? std::optional<QString>(task.list_id->value) : std::nullopt;
        if (const auto list = this->list(listID))
            item.list = list->plainName();
        snapshot.today.push_back(std::move(item));
    }
    for (const auto& list : m_lists)
        snapshot.lists.push_back({list.id.value, list.name});
    return snapshot;
}

void TodoStore::publishSnapshot(bool signedIn)
{
    // Without an app-group container the snapshot would leave the process nowhere.
    if (!SharedStore::available())
        return;
    const auto snapshot = makeSnapshot(signedIn);
    SharedStore::storeSnapshot(snapshot);
    if (signedIn || !snapshot.today.empty() || !snapshot.lists.empty())
        SharedStore::reloadWidgets();
}

QCoro::Task<> TodoStore::sendQueued()
{
    if (!SharedStore::available() || Demo::isOn())
        co_return;

    // Completions, one by one; the rest stay queued at the first failure other than 400 or 404.
    const QStringList completions = SharedStore::pendingCompletions();
    Json completedFields = Json::object();
    completedFields["completed"] = true;
    for (const QString& id : completions) {
        bool dropIt = true;
        try {
            co_await TodoAPI::patch(id, completedFields);
        } catch (const APIError& error) {
            dropIt = error.status() == 400 || error.status() == 404;
        } catch (...) {
            qCInfo(lcStore) << "A completion queued by a widget was not sent:" << currentFailure();
            dropIt = false;
        }
        if (!dropIt)
            break;
        // Read again: a widget may have queued more meanwhile.
        QStringList queued = SharedStore::pendingCompletions();
        queued.removeAll(id);
        SharedStore::setPendingCompletions(queued);
    }

    // Additions, one by one; a failed one stays queued.
    const auto adds = SharedStore::pendingAdds();
    for (const auto& add : adds) {
        TodoAPI::Draft draft;
        draft.title = add.title;
        draft.listID = add.listID;
        draft.notes = add.notes;
        bool created = true;
        try {
            co_await TodoAPI::create(draft);
        } catch (...) {
            qCInfo(lcStore) << "A to-do queued by a widget was not added:" << currentFailure();
            created = false;
        }
        if (!created)
            continue;
        auto queued = SharedStore::pendingAdds();
        std::erase(queued, add);
        SharedStore::setPendingAdds(queued);
    }
}

// ---- the sharing record ----------------------------------------------------------------------------

TodoStore::Sharing Codec<TodoStore::Sharing>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader reader(j, path);
    TodoStore::Sharing sharing;
    sharing.lists = reader.required<std::vector<TaskList>>("lists");
    sharing.people = reader.required<std::vector<Person>>("people");
    reader.read("me", sharing.me);
    return sharing;
}

Json Codec<TodoStore::Sharing>::encode(const TodoStore::Sharing& sharing)
{
    return ObjectWriter()
        .put("lists", sharing.lists)
        .put("people", sharing.people)
        .put("me", sharing.me)
        .take();
}

} // namespace velto

/*
 * Holds the application's to-do state together: it creates the record keepers, fills them from the
 * disk cache, refreshes them from the service and empties them at sign-out. Reads and edits are
 * mostly handed straight to `m_todos`, `m_listRecords` or `m_parts`, while the load cycle, the
 * cache restore and the sending of what widgets queued are done here. A load suspends many times,
 * and the account number in `m_writes` ties each reply to the account that asked for it. Replies
 * are taken in a fixed order, lists and sharing before to-dos, because later steps read what
 * earlier ones set. The cached to-dos may be decoded on a worker, which the destructor waits for.
 */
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
#include "platform/HeapTrim.h"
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

// Turns a failure into an empty optional, so that a load can still take the replies of its other
// requests. An empty optional means "not answered"; an account without open to-dos gives an
// engaged optional holding an empty vector, and that does replace the held to-dos.
QCoro::Task<std::optional<std::vector<TodoTask>>> fetchOpenTasks()
{
    try {
        co_return co_await TodoAPI::openTasks();
    } catch (...) {
        qCInfo(lcStore) << "The open to-dos could not be loaded:" << currentFailure();
        co_return std::nullopt;
    }
}

// Fails the same way as fetchOpenTasks(). Without a reply the held lists, people and features stay
// as they are, and neither the lists cache nor the sharing cache is rewritten.
QCoro::Task<std::optional<TodoAPI::Lists>> fetchLists()
{
    // The `co_await` has to stand inside the `try`: the exception of a failed request is thrown
    // where the task is awaited, not where the request is started.
    try {
        co_return co_await TodoAPI::lists();
    } catch (...) {
        qCInfo(lcStore) << "The lists could not be loaded:" << currentFailure();
        co_return std::nullopt;
    }
}

} // namespace

// ---- creation --------------------------------------------------------------------------------

TodoStore::TodoStore(QObject* parent)
    : TodoStore(Services{}, parent)
{
}

// Services left null fall back to the shared instances, so a caller can replace just one of them.
// `m_clock` has to be initialised before `m_writes` and `m_todos`, which are given a reference
// through it, and members are initialised in the order of their declaration, whatever the order
// written here.
TodoStore::TodoStore(const Services& services, QObject* parent)
    : QObject(parent)
    , m_clock(services.clock ? services.clock : &Clock::system())
    , m_reminders(services.reminders ? services.reminders : &ReminderEngine::shared())
    , m_mailboxes(services.mailboxes ? services.mailboxes : &Mailboxes::shared())
    , m_writes(*this, *m_clock)
    , m_todos(*this, *m_clock)
    , m_listRecords(*this)
    , m_parts(*this)
{
    // The derived views follow the picked mailbox; the connection ends with the store.
    m_mailboxWatch = connect(m_mailboxes, &Mailboxes::changed, this, [this] { m_todos.announce(false); });
    // The callback holds a plain `this` and, unlike the connection above, is not ended by Qt; the
    // destructor takes it away by hand.
    m_writes.lines().onPendingChanged([this] { Q_EMIT writesPendingChanged(); });
    // Needs the record keepers to be complete, since it fills them. Even when the to-dos are
    // decoded in the background, the lists and the sharing record are read before this returns.
    restoreFromCache(services.restoreInBackground);
    // Copies of attachments from earlier runs are only left-overs by now. Their age is the file
    // system's, so it is measured against the real time.
    removeLocalCopies(QDateTime::currentDateTimeUtc().addSecs(
        -std::chrono::duration_cast<std::chrono::seconds>(localCopyLifetime).count()));
}

TodoStore::~TodoStore()
{
    // Nobody is told of the lines any more: the store's signals go with it.
    m_writes.lines().onPendingChanged({});
    // The worker posts its result to `this`, so the store must not go before the worker is done. A
    // call already posted is dropped by Qt together with the object. The check for `valid()` is
    // needed because no future exists when the to-dos were read directly or there was no file, and
    // waiting on an empty future is undefined.
    if (m_restore.valid())
        m_restore.wait();
    // The undo offer and a failed edit's sentence wait on the clock: their waits end now, without
    // effect, rather than on a clock that may never reach them.
    m_todos.closeTimers();
    m_writes.closeTimers();
}

// Fills the records from the last run's files, so there is something to show before the service
// answers. Only the to-dos can go to a worker.
void TodoStore::restoreFromCache(bool tasksInBackground)
{
    // Each file stands alone: a bad one leaves only its own fields empty. DiskCache reads
    // nothing in demo mode.
    if (tasksInBackground) {
        // Reading the file is quick; decoding a large account is not.
        if (auto bytes = DiskCache::readBytes(tasksCache))
            restoreTasksInBackground(std::move(*bytes));
    } else if (auto tasks = DiskCache::read<std::vector<TodoTask>>(tasksCache)) {
        // Takes the records without announcing them: this runs inside the constructor, before
        // anyone can have connected to the store.
        m_todos.restore(std::move(*tasks));
    }
    // Stays an optional and is passed on as it is in both branches below: the lists are restored
    // even when the sharing file is missing or unreadable, only without shared lists, people and
    // the user's own record.
    auto lists = DiskCache::read<std::vector<TaskList>>(listsCache);
    if (auto sharing = DiskCache::read<Sharing>(sharingCache))
        m_listRecords.restore(std::move(lists), std::move(sharing->lists), std::move(sharing->people),
                              std::move(sharing->me));
    else
        m_listRecords.restore(std::move(lists), std::nullopt, std::nullopt, std::nullopt);
}

// Decodes the to-dos on a worker and hands them over on the store's thread. `m_restoring` stays
// true from here until the posted call has run, whether or not the file could be decoded.
void TodoStore::restoreTasksInBackground(QByteArray bytes)
{
    m_restoring = true;
    // Noted before the worker starts and compared when its result arrives, so that to-dos decoded
    // across a sign-out are not put into the next account's records.
    const quint64 account = m_writes.account();
    // The worker touches nothing but the bytes; the store waits for it when destroyed, so the
    // call it posts back finds the store or is dropped with it.
    m_restore = std::async(std::launch::async, [this, account, held = std::move(bytes)]() mutable {
        std::optional<std::vector<TodoTask>> tasks;
        {
            // The future keeps this function until the store ends: the file's bytes must not stay
            // with it. They go as soon as the records are read, before the dates and the id map
            // are made beside the records (a large account's file is tens of megabytes).
            const QByteArray bytes = std::exchange(held, QByteArray());
            // An exception leaving this function would be stored in the future, where nobody reads
            // it, and the call that ends the restoring state would not be posted. A broken file
            // therefore just leaves `tasks` empty and the rest runs on.
            try {
                tasks = decodeJsonBytes<std::vector<TodoTask>>(bytes);
            } catch (...) {
                DiskCache::logFailure("decoded", tasksCache);
            }
        }
        // Their dates and id map too, here rather than on the GUI thread: the dates are keyed by
        // the vector's block, which the moves below keep.
        std::optional<TodoRecords::Prepared> prepared;
        if (tasks)
            prepared = TodoRecords::prepare(std::move(*tasks));
        // The queued connection runs the lambda on the store's thread, which is the one that may
        // change the records. It is posted even without records, because the restoring state has
        // to end either way.
        QMetaObject::invokeMethod(
            this,
            [this, account, prepared = std::move(prepared)]() mutable {
                // Cleared before the records are taken: adoptRestored() announces them, and
                // whoever reacts to that should already find the restoring over. It takes nothing
                // when a load or an edit has published newer to-dos in the meantime.
                m_restoring = false;
                if (prepared && m_writes.account() == account)
                    (void)m_todos.adoptRestored(std::move(*prepared));
                Q_EMIT restoringChanged();
            },
            Qt::QueuedConnection);
    });
}

void TodoStore::dismissEditProblem()
{
    m_writes.dismissEditProblem();
}

// ---- load cycle and sign-out ---------------------------------------------------------------------

QCoro::Task<> TodoStore::load()
{
    (void)co_await loadAnswered();
}

// Runs one refresh and tells whether every part it asked for was answered. Each reply is taken
// only after stillCurrent() has been asked again, because the store can be destroyed or the
// account can change during any `co_await`. Parts are taken as they come: a false result does not
// mean that nothing was updated, and what was already published stays.
QCoro::Task<bool> TodoStore::loadAnswered()
{
    // The QPointer turns null when the store is destroyed. stillCurrent() tests it first, so that
    // after a suspension no member is read through a dangling `this`; any new `co_await` in this
    // function needs the same check behind it.
    QPointer<TodoStore> self(this);
    const quint64 account = m_writes.account();
    const auto stillCurrent = [&] { return self && self->account() == account; };

    // Not awaited, and its outcome does not count in `answered`: a widget entry that cannot be
    // sent does not turn the refresh into a failed one.
    SharedStore::sendInBackground([this] { return sendQueued(); });
    if (!stillCurrent())
        co_return false;

    // The three requests run side by side; their results are taken in a fixed order.
    auto openRequest = fetchOpenTasks();
    auto listsRequest = fetchLists();
    auto mailboxesRequest = m_mailboxes->load();
    // QCoro tasks start when they are called, so the requests are already under way and awaiting
    // them in turn takes about as long as the slowest: with 300, 200 and 100 ms the wait is about
    // 300 ms, not 600.
    auto open = co_await std::move(openRequest);
    auto lists = co_await std::move(listsRequest);
    // Awaited so that the load does not end before it, but its result is not part of `answered`.
    co_await std::move(mailboxesRequest);
    if (!stillCurrent())
        co_return false;
    // Tests whether the optionals are engaged, not whether they hold anything: a reply with zero
    // to-dos and zero lists counts as answered.
    bool answered = open && lists;

    // Has to come before the to-dos and the categories: the assignment check reads me() and
    // people(), and the decision to ask for categories reads features(), all of which this reply
    // sets.
    if (lists) {
        m_listRecords.assignLists(lists->lists);
        m_listRecords.assignSharedLists(lists->shared);
        m_listRecords.assignPeople(lists->people);
        m_listRecords.assignMe(lists->me);
        m_listRecords.assignFeatures(lists->features);
        m_listRecords.writeListsCache();
        DiskCache::writeLater(sharingCache, Sharing{lists->shared, lists->people, lists->me});
    }

    if (open) {
        // The reply's list moves into the store: what the assignment check reads of it is taken
        // first, beside the comparison (a large account's list is not copied on every refresh).
        auto assigned = std::make_shared<std::vector<TodoTask>>();
        // Left empty when it is not known who the user is, and compareAside() then skips it. It
        // may run on a worker, so it captures the user by value and writes into a vector it owns
        // jointly with this function, which reads the result only after the comparison was
        // awaited.
        std::function<void(const std::vector<TodoTask>&)> readAssigned;
        if (me()) {
            readAssigned = [assigned, me = *me()](const std::vector<TodoTask>& tasks) {
                *assigned = AssignmentNotice::assignedByOthers(tasks, me);
            };
        }
        // Compared with the held to-dos off the window's thread; a reload that brought the same
        // to-dos leaves the cache file as it is.
        auto compared = co_await m_todos.compareAside(std::move(*open), std::move(readAssigned));
        if (!stillCurrent())
            co_return false;
        m_todos.publishOpenTasks(std::move(compared), /*cacheOnlyWhenChanged=*/true);
        // The held to-dos are now the reply's.
        m_parts.takeStepsOf(m_todos.tasks());
        // Set after the to-dos are published, so that whoever reacts to it finds them in place.
        // When the request failed the flag keeps its value.
        m_todos.assignLoaded(true);
        // The reply, its decode and the records it replaced are freed on workers and the cache
        // writer meanwhile, between records that stay: a large account's reload leaves tens of
        // MB free but resident unless they are given back.
        HeapTrim::soon();
        // stillCurrent is passed along because the check suspends too and has to be able to notice
        // a sign-out between its own steps.
        if (me()) {
            // The check announces before it remembers: a sign-out meanwhile must find the
            // remembered ids gone for good.
            co_await AssignmentNotice::check(std::move(*assigned), *me(), people(), stillCurrent);
            if (!stillCurrent())
                co_return false;
        }
    }

    // Cannot run beside the first three requests, because the features arrive with the lists. When
    // the lists failed in this load, the features held from an earlier one decide.
    if (features().contains(QStringLiteral("categories"))) {
        std::optional<std::vector<TaskCategory>> categories;
        try {
            categories = co_await TodoAPI::categories();
        } catch (...) {
            qCInfo(lcStore) << "The categories could not be loaded:" << currentFailure();
        }
        if (!stillCurrent())
            co_return false;
        if (categories)
            m_parts.assignCategories(std::move(*categories));
        // A failed request keeps the held categories but makes the whole load unanswered. For
        // example, with to-dos and lists received and the categories failing, `answered` goes from
        // true to false: the new to-dos are shown, yet serviceAnswered() is not called and the
        // caller gets false.
        answered = answered && categories;
    }

    // Completed to-dos are refreshed only when they were loaded before. Otherwise they are not
    // requested at all, and their absence does not count against `answered`.
    if (completedLoaded()) {
        std::optional<std::vector<TodoTask>> completed;
        try {
            completed = co_await TodoAPI::completedTasks();
        } catch (...) {
            qCInfo(lcStore) << "The completed to-dos could not be loaded:" << currentFailure();
        }
        if (!stillCurrent())
            co_return false;
        if (completed) {
            m_todos.assignCompleted(std::move(*completed));
            m_todos.assignCompletedLoaded(true);
        }
        answered = answered && completed;
    }
    // No suspension lies between the last stillCurrent() and this line, so the answer is credited
    // to the account that was asked.
    if (answered)
        m_writes.serviceAnswered();
    co_return answered;
}

// Takes everything of the account away, in memory first and then on disk. Loads and waiting writes
// are cut off at the start; otherwise one of them could fill the records again after they were
// emptied.
void TodoStore::signedOut()
{
    // A load still under way belongs to the account that just left, and so do its writes that
    // still wait for their turn: neither may reach the next account.
    m_writes.signedOut();
    // No undo may reach the next account.
    m_todos.closeUndoWindow();
    dismissEditProblem();

    // Uses assignTasks() rather than publishOpenTasks(), which would write the emptied list to the
    // cache file that is removed further down.
    m_todos.assignTasks({});
    m_todos.assignCompleted({});
    m_todos.assignCompletedLoaded(false);
    m_listRecords.assignLists({});
    m_listRecords.assignSharedLists({});
    m_listRecords.assignPeople({});
    m_listRecords.assignMe(std::nullopt);
    m_parts.assignSteps({});
    m_parts.assignCategories({});
    m_parts.assignFiles({});
    m_listRecords.assignFeatures({});

    m_mailboxes->signedOut();

    // Comes after the records were emptied and replaces what the widgets show with the signed-out
    // state. The edits' own route to the snapshot, writeOpenTasks(), is meant for a signed-in
    // account.
    publishSnapshot(false);
    m_todos.assignLoaded(false);

    // Without this the next start would restore the departed account's to-dos through
    // restoreFromCache(). The encodings kept for writing that file have to go with it.
    DiskCache::remove(tasksCache);
    m_todos.forgetEncoding();
    // Every record of the account that left was freed.
    HeapTrim::soon();
    DiskCache::remove(listsCache);
    DiskCache::remove(sharingCache);
    // The ids of assignments already announced belong to the account as well. loadAnswered()
    // relies on this removal being final, which is why it passes stillCurrent to the check.
    UserDefaults::standard().remove(QString::fromLatin1(AssignmentNotice::seenKey));
    removeLocalCopies();
}

// ---- the to-dos (TodoRecords) ----------------------------------------------------------------------

std::optional<TaskList> TodoStore::list(const std::optional<QString>& id) const
{
    return m_listRecords.list(id);
}

TodoTask TodoStore::current(const TodoTask& task) const
{
    return m_todos.current(task);
}

bool TodoStore::isKnown(const TodoTask& task) const
{
    return m_todos.isKnown(task);
}

bool TodoStore::canDelete(const TodoTask& task) const
{
    return m_todos.canDelete(task);
}

// Not a coroutine itself: it returns the task of the record keeper, so no second frame is created.
// The methods here that return a task and receive records take them by value and move them on,
// since a reference could dangle once the caller has gone on while the request is running.
QCoro::Task<std::optional<TodoTask>> TodoStore::add(TodoAPI::Draft draft)
{
    return m_todos.add(std::move(draft));
}

// Takes the to-do by value, so a caller may pass one straight out of tasks(): completing it moves
// the record out of the open part, and a reference into that part would not survive.
void TodoStore::complete(TodoTask task)
{
    m_todos.complete(std::move(task));
}

void TodoStore::undoLastCompletion()
{
    m_todos.undoLastCompletion();
}

void TodoStore::reopen(TodoTask task)
{
    m_todos.reopen(std::move(task));
}

void TodoStore::remove(TodoTask task)
{
    m_todos.remove(std::move(task));
}

QCoro::Task<bool> TodoStore::removeAnswered(TodoTask task)
{
    return m_todos.removeAnswered(std::move(task));
}

QCoro::Task<> TodoStore::loadCompleted(bool force)
{
    return m_todos.loadCompleted(force);
}

// Receives the change in two forms: `fields` for the service and `apply` for the held record,
// which changes at once. Both have to describe the same change, or the to-do shows one thing until
// the next reload brings the other.
void TodoStore::update(TodoTask task, Json fields, std::function<void(TodoTask&)> apply)
{
    m_todos.update(std::move(task), std::move(fields), std::move(apply));
}

void TodoStore::setImportant(const TodoTask& task, bool important)
{
    m_todos.setImportant(task, important);
}

void TodoStore::setInCalendar(const TodoTask& task)
{
    m_todos.setInCalendar(task);
}

void TodoStore::accept(const TodoTask& task)
{
    m_todos.accept(task);
}

void TodoStore::setInToday(const TodoTask& task, bool inToday)
{
    m_todos.setInToday(task, inToday);
}

void TodoStore::setRepeat(const TodoTask& task, const std::optional<RepeatSpec>& repeat)
{
    m_todos.setRepeat(task, repeat);
}

void TodoStore::setDeadline(const TodoTask& task, const std::optional<QDateTime>& deadline)
{
    m_todos.setDeadline(task, deadline);
}

void TodoStore::setReminder(const TodoTask& task, const std::optional<QDateTime>& reminder)
{
    m_todos.setReminder(task, reminder);
}

void TodoStore::replan(const TodoTask& task, const std::optional<QDateTime>& doDate,
                       const std::optional<QDateTime>& deadline)
{
    m_todos.replan(task, doDate, deadline);
}

void TodoStore::move(const TodoTask& task, const std::optional<QString>& listID)
{
    m_todos.move(task, listID);
}

void TodoStore::move(const TodoTask& task, const Mailbox& mailbox)
{
    m_todos.move(task, mailbox);
}

void TodoStore::assign(const TodoTask& task, const std::optional<QString>& personID)
{
    m_todos.assign(task, personID);
}

void TodoStore::rename(const TodoTask& task, const QString& title)
{
    m_todos.rename(task, title);
}

void TodoStore::setNotes(const TodoTask& task, const QString& notes)
{
    m_todos.setNotes(task, notes);
}

QCoro::Task<> TodoStore::duplicate(TodoTask task, std::optional<QString> listID, bool keepList)
{
    return m_todos.duplicate(std::move(task), std::move(listID), keepList);
}

void TodoStore::saveOrder(const std::vector<TodoTask>& ordered)
{
    m_todos.saveOrder(ordered);
}

// ---- views -------------------------------------------------------------------------------------------

ScopeContext TodoStore::scopeContext() const
{
    return m_todos.scopeContext();
}

// Refers to the view kept for the current revision, not to a copy. The view is brought up to date
// when asked for after a change, so use the reference straight away rather than keeping it across
// an edit.
const TaskRefs& TodoStore::activeRefs() const
{
    return m_todos.activeRefs();
}

const TaskRefs& TodoStore::shownCompletedRefs() const
{
    return m_todos.shownCompletedRefs();
}

TaskRefs TodoStore::openRefs(const ListScope& scope) const
{
    return m_todos.openRefs(scope);
}

TaskRefs TodoStore::doneRefs(const ListScope& scope) const
{
    return m_todos.doneRefs(scope);
}

TaskRefs TodoStore::todayRefs() const
{
    return m_todos.todayRefs();
}

TaskRefs TodoStore::upcomingRefs() const
{
    return m_todos.upcomingRefs();
}

TaskRefs TodoStore::searchRefs(const QString& text, bool includeDone) const
{
    return m_todos.searchRefs(text, includeDone);
}

std::vector<qsizetype> TodoStore::openCounts(std::span<const ListScope> scopes) const
{
    return m_todos.openCounts(scopes);
}

// Works on all held open to-dos without the mailbox filter, whereas active() starts from the view
// that follows the picked mailbox.
std::vector<TodoTask> TodoStore::everyActive() const
{
    return TaskViews::everyActive(tasks());
}

// Copies the records the view points to. The copies outlive any later change, while the addresses
// in a view are good only until addressRevision() moves; prefer the Refs variants for reading on
// the spot, as they copy no records.
std::vector<TodoTask> TodoStore::active() const
{
    return copiesOf(activeRefs());
}

bool TodoStore::shows(const TodoTask& task) const
{
    return m_todos.mailboxFilter().shows(task);
}

std::vector<TodoTask> TodoStore::shownCompleted() const
{
    return copiesOf(shownCompletedRefs());
}

// Starts from all open to-dos and passes the mailbox filter along, instead of narrowing
// activeRefs() like the stale and anytime views.
std::vector<TodoTask> TodoStore::suggested() const
{
    return TaskViews::suggested(tasks(), m_todos.mailboxFilter());
}

std::vector<TodoTask> TodoStore::today() const
{
    return copiesOf(todayRefs());
}

std::vector<TodoTask> TodoStore::stale() const
{
    return copiesOf(staleRefs());
}

// Narrows the kept active view, so the mailbox filter is already applied. The result itself is not
// kept: each call goes through the active to-dos again.
TaskRefs TodoStore::staleRefs() const
{
    return TaskViews::staleRefs(activeRefs(), scopeContext());
}

TaskRefs TodoStore::anytimeRefs() const
{
    return TaskViews::anytimeRefs(activeRefs(), scopeContext());
}

std::vector<TodoTask> TodoStore::upcoming() const
{
    return copiesOf(upcomingRefs());
}

std::vector<TodoTask> TodoStore::anytime() const
{
    return copiesOf(anytimeRefs());
}

Suggestions TodoStore::suggestionsForToday() const
{
    return Suggestions::forToday(TaskRefSpan(activeRefs()), scopeContext());
}

bool TodoStore::belongs(const TodoTask& task, const ListScope& scope) const
{
    return ScopeRules::belongs(task, scope, scopeContext());
}

std::vector<TodoTask> TodoStore::open(const ListScope& scope) const
{
    return copiesOf(openRefs(scope));
}

std::vector<TodoTask> TodoStore::done(const ListScope& scope) const
{
    return copiesOf(doneRefs(scope));
}

// Wraps the scope in an array of one, since openCounts() answers for a span of scopes with one
// count each; front() relies on that. For several scopes call openCounts() once instead of this in
// a loop.
qsizetype TodoStore::openCount(const ListScope& scope) const
{
    const ListScope one[] = {scope};
    return openCounts(one).front();
}

bool TodoStore::todayOrder(const TodoTask& a, const TodoTask& b)
{
    return TaskViews::todayOrder(a, b);
}

// ---- widget bridge ---------------------------------------------------------------------------------

SharedStore::Snapshot TodoStore::makeSnapshot(bool signedIn) const
{
    return m_todos.makeSnapshot(signedIn);
}

void TodoStore::publishSnapshot(bool signedIn)
{
    m_todos.publishSnapshot(signedIn);
}

// Sends what widgets queued while they could not reach the service themselves. An entry leaves its
// queue only after the service has dealt with it, so an interrupted run leaves the rest for the
// next load. Only the shared queues are read and written, no field of the store.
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
            // A 400 or 404 would come back on every retry and block the entries behind it, so such
            // an entry is dropped. Take the queue a, b, c: a succeeds and leaves b, c; b answers
            // 404 and leaves c; c answers 500, stays queued and ends the loop.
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
    // Unlike the completions, a failed addition does not stop the ones after it: the loop goes on
    // and the failed one is tried again at the next load.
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
        // create() suspended, so the queue may have grown since `adds` was read. The entry is
        // therefore removed by value from a fresh copy; writing back a list derived from `adds`
        // would lose the newer entries.
        auto queued = SharedStore::pendingAdds();
        std::erase(queued, add);
        SharedStore::setPendingAdds(queued);
    }
}

// ---- lists, groups and sharing (ListRecords) --------------------------------------------------------

std::vector<TaskList> TodoStore::shownLists() const
{
    return m_listRecords.shownLists();
}

std::vector<TaskList> TodoStore::ungroupedLists() const
{
    return m_listRecords.ungroupedLists();
}

QStringList TodoStore::groupNames() const
{
    return m_listRecords.groupNames();
}

std::vector<TaskList> TodoStore::listsInGroup(const QString& group) const
{
    return m_listRecords.listsInGroup(group);
}

// Takes the change in the same two forms as update() does for a to-do: the fields to send and the
// function that makes the change on a list.
void TodoStore::updateList(const TaskList& list, Json fields, std::function<void(TaskList&)> apply)
{
    m_listRecords.updateList(list, std::move(fields), std::move(apply));
}

QCoro::Task<std::optional<TaskList>> TodoStore::createList(QString name, std::optional<QString> color,
                                                           std::optional<QString> group)
{
    return m_listRecords.createList(std::move(name), std::move(color), std::move(group));
}

void TodoStore::renameList(const TaskList& list, const QString& name)
{
    m_listRecords.renameList(list, name);
}

void TodoStore::setColor(const TaskList& list, const QString& color)
{
    m_listRecords.setColor(list, color);
}

void TodoStore::setBackground(const TaskList& list, const std::optional<QString>& background)
{
    m_listRecords.setBackground(list, background);
}

void TodoStore::setGroup(const TaskList& list, const std::optional<QString>& group)
{
    m_listRecords.setGroup(list, group);
}

void TodoStore::ungroup(const QString& group)
{
    m_listRecords.ungroup(group);
}

void TodoStore::renameGroup(const QString& oldName, const QString& newName)
{
    m_listRecords.renameGroup(oldName, newName);
}

void TodoStore::move(const TaskList& list, const Mailbox& mailbox)
{
    m_listRecords.move(list, mailbox);
}

void TodoStore::deleteList(const TaskList& list)
{
    m_listRecords.deleteList(list);
}

QCoro::Task<> TodoStore::duplicateList(TaskList list)
{
    return m_listRecords.duplicateList(std::move(list));
}

std::vector<Person> TodoStore::team() const
{
    return m_listRecords.team();
}

std::optional<Person> TodoStore::person(const std::optional<QString>& id) const
{
    return m_listRecords.person(id);
}

void TodoStore::setMembers(const TaskList& list, const QStringList& memberIDs)
{
    m_listRecords.setMembers(list, memberIDs);
}

void TodoStore::leave(const TaskList& list)
{
    m_listRecords.leave(list);
}

bool TodoStore::isOwnedBySomeoneElse(const TodoTask& task) const
{
    return m_listRecords.isOwnedBySomeoneElse(task);
}

bool TodoStore::isOwnedBySomeoneElse(const TaskList& list) const
{
    return m_listRecords.isOwnedBySomeoneElse(list);
}

bool TodoStore::isOnlyAssigned(const TodoTask& task) const
{
    return m_listRecords.isOnlyAssigned(task);
}

std::vector<Person> TodoStore::assignable(const TodoTask& task) const
{
    return m_listRecords.assignable(task);
}

// ---- steps, categories and files (TaskParts) ----------------------------------------------------------

QCoro::Task<std::vector<TaskStep>> TodoStore::loadSteps(TodoTask task)
{
    return m_parts.loadSteps(std::move(task));
}

QCoro::Task<> TodoStore::addStep(TodoTask task, QString title)
{
    return m_parts.addStep(std::move(task), std::move(title));
}

void TodoStore::changeStep(const TaskStep& step, const TodoTask& task, Json fields,
                           std::function<void(TaskStep&)> apply)
{
    m_parts.changeStep(step, task, std::move(fields), std::move(apply));
}

void TodoStore::renameStep(const TaskStep& step, const TodoTask& task, const QString& title)
{
    m_parts.renameStep(step, task, title);
}

void TodoStore::setStepDone(const TaskStep& step, const TodoTask& task, bool done)
{
    m_parts.setStepDone(step, task, done);
}

QCoro::Task<> TodoStore::promoteStep(TaskStep step, TodoTask task)
{
    return m_parts.promoteStep(std::move(step), std::move(task));
}

void TodoStore::deleteStep(const TaskStep& step, const TodoTask& task)
{
    m_parts.deleteStep(step, task);
}

std::vector<TaskCategory> TodoStore::categoriesOf(const TodoTask& task) const
{
    return m_parts.categoriesOf(task);
}

QCoro::Task<std::optional<TaskCategory>> TodoStore::createCategory(QString name, QString color)
{
    return m_parts.createCategory(std::move(name), std::move(color));
}

void TodoStore::updateCategory(const TaskCategory& category, const QString& name, const QString& color)
{
    m_parts.updateCategory(category, name, color);
}

void TodoStore::deleteCategory(const TaskCategory& category)
{
    m_parts.deleteCategory(category);
}

void TodoStore::setCategories(const TodoTask& task, const QStringList& categoryIDs)
{
    m_parts.setCategories(task, categoryIDs);
}

// Only supplies the sentence; nothing is measured here. The limit it names is for the sum of a
// to-do's files: 20 MB and 6 MB are each below 25 MB, but together they are 26 MB and too much.
QString TodoStore::uploadTooLargeMessage()
{
    return tr("The files of one to-do can be 25 MB together.");
}

QCoro::Task<> TodoStore::loadFiles(TodoTask task)
{
    return m_parts.loadFiles(std::move(task));
}

QCoro::Task<std::optional<QString>> TodoStore::addFile(TodoTask task, QString name, QString mime,
                                                       QByteArray data)
{
    return m_parts.addFile(std::move(task), std::move(name), std::move(mime), std::move(data));
}

void TodoStore::deleteFile(const TaskFile& file, const TodoTask& task)
{
    m_parts.deleteFile(file, task);
}

QCoro::Task<std::optional<QUrl>> TodoStore::localCopy(TaskFile file, TodoTask task)
{
    return m_parts.localCopy(std::move(file), std::move(task));
}

QString TodoStore::localCopyFolderName(const QString& fileID)
{
    return TaskParts::localCopyFolderName(fileID);
}

// Goes to the TaskParts class rather than to `m_parts`, so it does not depend on what this store
// holds. The constructor passes the current time less localCopyLifetime as the cut-off,
// signedOut() passes none.
void TodoStore::removeLocalCopies(std::optional<QDateTime> before)
{
    TaskParts::removeLocalCopies(std::move(before));
}

// ---- the sharing record ----------------------------------------------------------------------------

TodoStore::Sharing Codec<TodoStore::Sharing>::decode(const Json& j, const CodingPath& path)
{
    // "lists" and "people" have to be present, or the whole record counts as unreadable and
    // restoreFromCache() restores the lists alone. "me" may be missing, as the user's own record
    // is optional.
    const ObjectReader reader(j, path);
    TodoStore::Sharing sharing;
    sharing.lists = reader.required<std::vector<TaskList>>("lists");
    sharing.people = reader.required<std::vector<Person>>("people");
    reader.read("me", sharing.me);
    return sharing;
}

// The keys have to match those in decode(): a renamed one would make the files already on disk
// unreadable, and the sharing data would be missing at start until the next load has answered.
Json Codec<TodoStore::Sharing>::encode(const TodoStore::Sharing& sharing)
{
    return ObjectWriter()
        .put("lists", sharing.lists)
        .put("people", sharing.people)
        .put("me", sharing.me)
        .take();
}

} // namespace velto

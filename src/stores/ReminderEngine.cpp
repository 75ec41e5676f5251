#include "stores/ReminderEngine.h"

#include "core/async/Launch.h"
#include "core/dates/ServerDate.h"
#include "core/settings/AppSettings.h"
#include "platform/Calendar.h"
#include "platform/FakeNotificationCenter.h"
#include "stores/NotificationActions.h"
#include "stores/StoreLog.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include <QFuture>
#include <QPromise>
#include <QSet>
#include <QThreadPool>

#include <algorithm>

namespace velto {

namespace {

/// Sleeps on `clock` and then runs `then`, unless the sleep was cut short or `token` cancelled.
/// Started eagerly, so the time counts from the call.
QCoro::Task<> afterDelay(Clock& clock, Clock::Duration delay, CancelToken token, std::function<void()> then)
{
    const bool elapsed = co_await clock.sleepFor(delay, token);
    if (!elapsed || token.isCancelled())
        co_return;
    then();
}

/// A server date as milliseconds since the epoch; none when absent or unreadable.
std::optional<qint64> momentOf(const std::optional<QString>& date)
{
    const std::optional<QDateTime> parsed = parseServerDate(date);
    return parsed ? std::optional(parsed->toMSecsSinceEpoch()) : std::nullopt;
}

CalendarTrigger triggerAt(const QDateTime& moment, const Calendar& calendar)
{
    const QTime time = calendar.timeOf(moment);
    return CalendarTrigger{calendar.dateOf(moment), QTime(time.hour(), time.minute(), time.second())};
}

/// What the worker is given: immutable lists and values, nothing of the engine.
struct PlanInput {
    ReminderEngine::SharedTasks tasks;
    ReminderEngine::SharedDates dates;
    SharedPromises promises;
    QDateTime now;
    int planHour = 0;
    int planMinute = 0;
    Calendar calendar;
    BadgeMode badgeMode = BadgeMode::off;
    /// The to-dos the engine's notices are about.
    QSet<QString> watched;
    /// Which to-dos the planner considers, as of the previous plan: brought in step with `tasks`
    /// on the worker. Applies run one at a time, so one worker at a time uses it.
    std::shared_ptr<ReminderPlanner::Candidates> candidates;
};

template <typename Now>
struct PlanOutput {
    std::vector<PlannedReminder> plan;
    int badge = 0;
    QHash<QString, Now> watched;
};

/// The plan, the badge's number and the watched to-dos as they are, worked out on a worker of the
/// global pool while the caller waits; it goes on in a later turn of the event loop, never inside
/// the call. The result travels by pointer (a future's result is a copy).
template <typename Now, typename LookUp>
QCoro::Task<PlanOutput<Now>> planAside(PlanInput input, LookUp lookUp)
{
    auto promise = std::make_shared<QPromise<std::shared_ptr<PlanOutput<Now>>>>();
    QFuture<std::shared_ptr<PlanOutput<Now>>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, input = std::move(input), lookUp] {
        try {
            auto output = std::make_shared<PlanOutput<Now>>();
            const TaskRefs refs = refsOf(*input.tasks);
            const std::span<const TaskDates> dates =
                input.dates ? std::span<const TaskDates>(*input.dates) : std::span<const TaskDates>();
            input.candidates->update(input.tasks);
            output->plan =
                ReminderPlanner::plan(TaskRefSpan(refs), dates, input.candidates->flags(), *input.promises,
                                      input.now, input.planHour, input.planMinute, input.calendar);
            output->badge = ReminderPlanner::badgeCount(TaskRefSpan(refs), dates, *input.promises, input.now,
                                                        input.badgeMode, input.calendar);
            output->watched = lookUp(refs, input.watched);
            promise->addResult(std::move(output));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    std::shared_ptr<PlanOutput<Now>> output = co_await future;
    // A future that finished before it was awaited does not suspend: the caller goes on in a later
    // turn in any case, so what it does right after starting an apply always comes first, however
    // fast the worker was.
    co_await nextTurn();
    co_return std::move(*output);
}

} // namespace

ReminderEngine::ReminderEngine(Clock* clock, NotificationCenter* center, QObject* parent)
    : QObject(parent)
    , m_clock(clock ? clock : &Clock::system())
{
    if (!center) {
        m_ownCenter = std::make_unique<FakeNotificationCenter>();
        center = m_ownCenter.get();
    }
    m_center = center;
    connect(this, &ReminderEngine::applyIdle, m_applyGate.get(), &ApplyGate::opened);
}

ReminderEngine::~ReminderEngine()
{
    // The applies waiting for their turn wake, find the engine gone and end.
    Q_EMIT m_applyGate->opened();
    if (m_pendingResync)
        m_pendingResync->cancel();
}

ReminderEngine& ReminderEngine::shared()
{
    // Lives for the whole process; never destroyed after the application object.
    static auto* engine = new ReminderEngine();
    return *engine;
}

QList<NotificationCategory> ReminderEngine::categories()
{
    const NotificationAction done{doneAction, tr("Done")};
    const NotificationAction inOneHour{inOneHourAction, tr("In 1 hour")};
    const NotificationAction tomorrow{tomorrowAction, tr("Tomorrow morning")};
    return {
        NotificationCategory{ReminderPlanner::taskCategory, {done, inOneHour, tomorrow}},
        NotificationCategory{ReminderPlanner::promiseCategory, {done, tomorrow}},
        NotificationCategory{ReminderPlanner::planCategory, {}},
    };
}

NotificationContent ReminderEngine::content(const PlannedReminder& reminder)
{
    NotificationContent c;
    c.title = reminder.title;
    c.body = reminder.body;
    c.categoryID = reminder.category;
    c.userInfo = reminder.userInfo;
    c.level = reminder.timeSensitive ? InterruptionLevel::timeSensitive : InterruptionLevel::active;
    const auto id = reminder.userInfo.constFind(QStringLiteral("id"));
    if (id != reminder.userInfo.constEnd())
        c.threadID =
            reminder.userInfo.value(QStringLiteral("kind"), QStringLiteral("item")) + QLatin1Char('-') + *id;
    return c;
}

void ReminderEngine::configure(NotificationCenter* center)
{
    if (center && center != m_center) {
        if (m_center)
            disconnect(m_center, nullptr, this, nullptr);
        m_center = center;
    }
    m_center->setCategories(categories());
    disconnect(m_center, &NotificationCenter::responded, this, nullptr);
    connect(m_center, &NotificationCenter::responded, this, [this](const NotificationResponse& response) {
        launch([self = QPointer<ReminderEngine>(this), response]() -> QCoro::Task<> {
            if (!self)
                co_return;
            co_await NotificationActions::handle(*self, response);
            if (self)
                Q_EMIT self->responseHandled(response);
        });
    });
    // A notice of an earlier run shown again is about its to-do or promise as long as that is
    // open; it is judged once the store handed the engine its list (see withdrawSettled()).
    disconnect(m_center, &NotificationCenter::reposted, this, nullptr);
    connect(m_center, &NotificationCenter::reposted, this, [this](const NotificationRequest& request) {
        const QString kind = request.content.userInfo.value(QStringLiteral("kind"));
        const QString id = request.content.userInfo.value(QStringLiteral("id"));
        if (id.isEmpty() || (kind != QLatin1String("task") && kind != QLatin1String("promise")))
            return;
        m_subjects.insert(request.id, NoticeSubject{kind, id, std::nullopt, std::nullopt});
        m_leftOver.insert(request.id);
        scheduleResync();
    });
    disconnect(m_center, &NotificationCenter::permissionChanged, this, nullptr);
    connect(m_center, &NotificationCenter::permissionChanged, this, [this] {
        // As it was when the centre spoke: another refresh may come first.
        launch([self = QPointer<ReminderEngine>(this), wasAllowed = isAllowed()]() -> QCoro::Task<> {
            if (self)
                co_await self->followPermission(wasAllowed);
        });
    });
    launch([self = QPointer<ReminderEngine>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->refreshStatus();
    });
}

QCoro::Task<> ReminderEngine::followPermission(bool wasAllowed)
{
    QPointer<ReminderEngine> self(this);
    co_await refreshStatus();
    // Allowed now (a notification server appeared for a person who turned reminders on): the
    // current plan is scheduled without waiting for the next change of to-dos.
    if (self && !wasAllowed && self->isAllowed())
        self->scheduleResync();
}

QString ReminderEngine::statusKey() const
{
    switch (m_status) {
    case NotificationPermission::notDetermined:
        break;
    case NotificationPermission::denied:
        return QStringLiteral("denied");
    case NotificationPermission::authorized:
        return QStringLiteral("authorized");
    case NotificationPermission::provisional:
        return QStringLiteral("provisional");
    case NotificationPermission::ephemeral:
        return QStringLiteral("ephemeral");
    }
    return QStringLiteral("notDetermined");
}

bool ReminderEngine::isAllowed() const
{
    return m_status == NotificationPermission::authorized || m_status == NotificationPermission::provisional;
}

void ReminderEngine::setStatus(NotificationPermission status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void ReminderEngine::publish(std::optional<PlannedReminder> next, int count)
{
    if (next == m_nextReminder && count == m_scheduledCount)
        return;
    m_nextReminder = std::move(next);
    m_scheduledCount = count;
    Q_EMIT planChanged();
}

ReminderEngine::SharedTasks ReminderEngine::share(std::vector<TodoTask> tasks)
{
    auto list = std::make_shared<SharedTaskList>();
    list->reserve(tasks.size());
    for (TodoTask& task : tasks)
        list->push_back(std::make_shared<const TodoTask>(std::move(task)));
    return list;
}

std::vector<TodoTask> ReminderEngine::tasks() const
{
    return copiesOf(refsOf(*m_tasks));
}

void ReminderEngine::setTasks(std::vector<TodoTask> tasks)
{
    const bool differs = !std::equal(tasks.begin(), tasks.end(), m_tasks->begin(), m_tasks->end(),
                                     [](const TodoTask& a, const auto& b) { return a == *b; });
    m_tasks = share(std::move(tasks));
    m_tasksHandedOver = true;
    m_dates.reset();
    if (differs)
        Q_EMIT tasksChanged();
    scheduleResync();
}

void ReminderEngine::setTasks(SharedTasks tasks)
{
    setTasks(std::move(tasks), nullptr);
}

void ReminderEngine::setTasks(SharedTasks tasks, SharedDates dates)
{
    if (!tasks)
        tasks = std::make_shared<const SharedTaskList>();
    m_dates = dates && dates->size() == tasks->size() ? std::move(dates) : nullptr;
    // A new list counts as a change: comparing tens of thousands of records on every hand-over
    // would cost more than the re-plan it might save, and the re-plan is scheduled either way.
    const bool differs = tasks != m_tasks;
    m_tasks = std::move(tasks);
    m_tasksHandedOver = true;
    if (differs)
        Q_EMIT tasksChanged();
    scheduleResync();
}

void ReminderEngine::setPromises(std::vector<Promise> promises)
{
    setPromises(std::make_shared<const std::vector<Promise>>(std::move(promises)));
}

void ReminderEngine::setPromises(SharedPromises promises)
{
    if (!promises)
        promises = std::make_shared<const std::vector<Promise>>();
    // The list held already is no change, and costs no comparison: the store hands its list on at
    // every refresh, thousands of promises on a large account.
    const bool differs = promises != m_promises && *promises != *m_promises;
    m_promises = std::move(promises);
    m_promisesHandedOver = true;
    if (differs)
        Q_EMIT promisesChanged();
    scheduleResync();
}

void ReminderEngine::scheduleResync()
{
    if (m_pendingResync)
        m_pendingResync->cancel();
    CancelToken token;
    m_pendingResync = token;
    QPointer<ReminderEngine> self(this);
    launch(afterDelay(*m_clock, resyncDelay, token, [self] {
        if (self)
            self->replan();
    }));
}

void ReminderEngine::replan()
{
    m_pendingResync.reset();
    ++m_replanCount;
    Q_EMIT replanned();
    // The lists as they are now, not as they were when the debounce began.
    const AppSettings::PlanTime at = AppSettings::storedPlanTime();
    launch(applyHeld(at.hour, at.minute));
}

QCoro::Task<> ReminderEngine::refreshStatus()
{
    QPointer<ReminderEngine> self(this);
    QPointer<NotificationCenter> center = m_center;
    if (!center)
        co_return;
    NotificationPermission status = NotificationPermission::notDetermined;
    bool read = false;
    try {
        status = co_await center->permission();
        read = true;
    } catch (...) {
        qCInfo(lcReminders) << "The notification permission could not be read:" << currentFailure();
    }
    if (self && read)
        self->setStatus(status);
}

QCoro::Task<bool> ReminderEngine::requestPermission()
{
    QPointer<ReminderEngine> self(this);
    QPointer<NotificationCenter> center = m_center;
    bool granted = false;
    if (center) {
        try {
            granted = co_await center->requestPermission();
        } catch (...) {
            qCInfo(lcReminders) << "The notification permission could not be asked for:" << currentFailure();
            granted = false; // a failed request counts as refused
        }
    }
    if (!self)
        co_return granted;
    co_await self->refreshStatus();
    if (self && granted)
        self->scheduleResync();
    co_return granted;
}

QCoro::Task<> ReminderEngine::apply(std::vector<TodoTask> tasks, std::vector<Promise> promises, int planHour,
                                    int planMinute)
{
    return applyIn(m_generation, share(std::move(tasks)),
                   std::make_shared<const std::vector<Promise>>(std::move(promises)), planHour, planMinute);
}

QCoro::Task<> ReminderEngine::applyHeld(int planHour, int planMinute)
{
    return applyIn(m_generation, m_tasks, m_promises, planHour, planMinute, m_dates);
}

QCoro::Task<> ReminderEngine::applyIn(std::uint64_t generation, SharedTasks tasks, SharedPromises promises,
                                      int planHour, int planMinute, SharedDates dates)
{
    if (!promises)
        promises = std::make_shared<const std::vector<Promise>>();
    QPointer<ReminderEngine> self(this);
    const std::uint64_t ticket = ++m_latestApply;
    // One apply at a time: wait for the running one, which stops at its next step now that a newer
    // one is waiting. Of several waiting, only the latest goes on.
    const std::shared_ptr<ApplyGate> gate = m_applyGate;
    while (self && self->m_applying)
        co_await qCoro(gate.get(), &ApplyGate::opened);
    const auto current = [&] {
        return self && self->m_generation == generation && self->m_latestApply == ticket && self->m_center;
    };
    if (!current())
        co_return;
    m_applying = true;
    // Whatever way this ends, the next apply may go.
    struct Idle {
        QPointer<ReminderEngine> engine;
        ~Idle()
        {
            if (!engine)
                return;
            engine->m_applying = false;
            // On the next turn: the waiting applies must not resume inside this one's frame.
            QMetaObject::invokeMethod(
                engine.data(),
                [e = engine] {
                    if (e)
                        Q_EMIT e->applyIdle();
                },
                Qt::QueuedConnection);
        }
    } idle{self};

    co_await refreshStatus();
    if (!current())
        co_return;

    // Planned on a worker: the lists are immutable and shared, everything else goes by value. A
    // newer apply or a sign-out meanwhile makes this one stop when the result comes back.
    const Calendar calendar = Calendar::current();
    QSet<QString> watched;
    for (const NoticeSubject& subject : std::as_const(m_subjects)) {
        if (subject.kind != QLatin1String("promise"))
            watched.insert(subject.id);
    }
    const SharedPromises promised = std::move(promises);
    PlanInput input{tasks,    dates,       promised, m_clock->currentDateTime(),
                    planHour, planMinute,  calendar, AppSettings::storedBadgeMode(),
                    watched,  m_candidates};
    PlanOutput<SubjectNow> worked;
    try {
        worked = co_await planAside<SubjectNow>(std::move(input), &ReminderEngine::tasksNow);
    } catch (...) {
        qCWarning(lcReminders) << "The notifications could not be planned:" << currentFailure();
        co_return;
    }
    if (!current())
        co_return;
    const std::vector<PlannedReminder>& plan = worked.plan;
    publish(plan.empty() ? std::nullopt : std::optional(plan.front()), int(plan.size()));
    withdrawSettled(tasks, worked.watched, watched, *promised);

    const int badge = worked.badge;
    QPointer<NotificationCenter> center = m_center;
    try {
        co_await center->setBadgeCount(badge);
    } catch (...) {
        qCInfo(lcReminders) << "The badge could not be set:" << currentFailure();
    }
    if (!current())
        co_return;

    if (isAllowed()) {
        m_center->removeAllPending();
        for (const PlannedReminder& entry : plan) {
            NotificationRequest request{entry.id, content(entry), triggerAt(entry.fireDate, calendar)};
            if (std::optional<NoticeSubject> subject = subjectOf(entry))
                m_subjects.insert(entry.id, std::move(*subject));
            center = m_center;
            try {
                co_await center->add(std::move(request));
            } catch (...) {
                qCInfo(lcReminders) << "A planned notification could not be added:" << currentFailure();
                // The next entry follows; the next re-plan sets the state right.
            }
            if (!current())
                co_return;
        }
    }
    Q_EMIT applied();
}

QCoro::Task<> ReminderEngine::announceAssigned(TodoTask task, std::optional<QString> by)
{
    QPointer<ReminderEngine> self(this);
    const std::uint64_t generation = m_generation;
    co_await refreshStatus();
    if (!self || self->m_generation != generation || !self->isAllowed() || !self->m_center)
        co_return;
    NotificationContent c;
    c.title = task.title.value_or(QString()).trimmed();
    c.body = by ? tr("%1 assigned this to you.").arg(*by) : tr("This was assigned to you.");
    c.categoryID = ReminderPlanner::taskCategory;
    c.userInfo = {{QStringLiteral("kind"), QStringLiteral("task")}, {QStringLiteral("id"), task.id.value}};
    c.threadID = QStringLiteral("task-") + task.id.value;
    QPointer<NotificationCenter> center = m_center;
    // Named: a braced temporary inside the awaited call would not live long enough.
    NotificationRequest notice{QStringLiteral("assigned-") + task.id.value, c, std::nullopt};
    // About the to-do as long as it is open, whatever its dates.
    m_subjects.insert(notice.id,
                      NoticeSubject{QStringLiteral("task"), task.id.value, std::nullopt, std::nullopt});
    try {
        co_await center->add(std::move(notice));
    } catch (...) {
        qCInfo(lcReminders) << "An assignment notice could not be added:" << currentFailure();
    }
    if (self)
        Q_EMIT self->assignedAnnounced(task, by);
}

void ReminderEngine::withdraw(const QString& requestID)
{
    if (m_center)
        m_center->removeDelivered({requestID});
}

std::optional<ReminderEngine::NoticeSubject> ReminderEngine::subjectOf(const PlannedReminder& entry)
{
    const auto id = entry.userInfo.constFind(QStringLiteral("id"));
    if (id == entry.userInfo.constEnd())
        return std::nullopt;
    NoticeSubject subject{entry.userInfo.value(QStringLiteral("kind")), *id, std::nullopt, std::nullopt};
    // Which of its dates the notice announces, by the planner's request ids: a to-do's reminder
    // ("-do"), the warning two hours before it is due ("-early"), its deadline or a promise's.
    const qint64 at = entry.fireDate.toMSecsSinceEpoch();
    if (entry.id.endsWith(QLatin1String("-do")))
        subject.reminder = at;
    else if (entry.id.endsWith(QLatin1String("-early")))
        subject.due = at + ReminderPlanner::earlyWarningSeconds * 1000;
    else
        subject.due = at;
    return subject;
}

QHash<QString, ReminderEngine::SubjectNow> ReminderEngine::tasksNow(const TaskRefs& tasks,
                                                                    const QSet<QString>& ids)
{
    QHash<QString, SubjectNow> found;
    if (ids.isEmpty())
        return found;
    for (const TodoTask* task : tasks) {
        if (!task->completed_at && ids.contains(task->id.value))
            found.insert(task->id.value,
                         SubjectNow{true, momentOf(task->reminder_at), momentOf(task->due_at)});
    }
    return found;
}

void ReminderEngine::withdrawSettled(const SharedTasks& tasks, const QHash<QString, SubjectNow>& known,
                                     const QSet<QString>& looked, const std::vector<Promise>& promises)
{
    // The subjects as they are now, for the few notices that show.
    using Now = SubjectNow;
    QList<QString> shown;
    QList<QString> watchedTasks;
    QList<QString> watchedPromises;
    for (const QString& requestID : m_center->delivered()) {
        const auto subject = m_subjects.constFind(requestID);
        if (subject == m_subjects.constEnd())
            continue; // the daily plan, or a notice of before the last sign-out
        // A notice of an earlier run waits for the list it is judged against: before the store's
        // first hand-over the engine's lists are empty, not the person's.
        if (m_leftOver.contains(requestID) &&
            !(subject->kind == QLatin1String("promise") ? m_promisesHandedOver : m_tasksHandedOver))
            continue;
        m_leftOver.remove(requestID);
        shown << requestID;
        QList<QString>& watched = subject->kind == QLatin1String("promise") ? watchedPromises : watchedTasks;
        if (!watched.contains(subject->id))
            watched << subject->id;
    }
    // The worker looked the to-dos up already; only one of a notice added meanwhile (an
    // assignment announced while it planned) takes a pass over the list here.
    QHash<QString, Now> taskNow = known;
    QSet<QString> unseen;
    for (const QString& id : std::as_const(watchedTasks)) {
        if (!looked.contains(id))
            unseen.insert(id);
    }
    if (!unseen.isEmpty())
        taskNow.insert(tasksNow(refsOf(*tasks), unseen));
    QHash<QString, Now> promiseNow;
    if (!watchedPromises.isEmpty()) {
        for (const Promise& promise : promises) {
            if (watchedPromises.contains(promise.id.value))
                promiseNow.insert(promise.id.value, Now{true, std::nullopt, momentOf(promise.due_at)});
        }
    }

    QList<QString> settled;
    for (const QString& requestID : std::as_const(shown)) {
        const NoticeSubject& subject = *m_subjects.constFind(requestID);
        const Now now = (subject.kind == QLatin1String("promise") ? promiseNow : taskNow).value(subject.id);
        const bool redated =
            (subject.reminder && subject.reminder != now.reminder) || (subject.due && subject.due != now.due);
        if (!now.open || redated)
            settled << requestID;
    }
    if (!settled.isEmpty())
        m_center->removeDelivered(settled);

    // Remembered only while the notice can still show.
    QSet<QString> keep(shown.cbegin(), shown.cend());
    for (const QString& requestID : std::as_const(m_leftOver))
        keep.insert(requestID);
    for (const NotificationRequest& request : m_center->pending())
        keep.insert(request.id);
    for (auto it = m_subjects.begin(); it != m_subjects.end();) {
        if (keep.contains(it.key()) && !settled.contains(it.key()))
            ++it;
        else
            it = m_subjects.erase(it);
    }
}

QCoro::Task<> ReminderEngine::clearAll()
{
    ++m_generation;
    // The old account's records go with the answers kept for them.
    m_candidates = std::make_shared<ReminderPlanner::Candidates>();
    if (!m_tasks->empty()) {
        m_tasks = std::make_shared<const SharedTaskList>();
        Q_EMIT tasksChanged();
    }
    if (!m_promises->empty()) {
        m_promises = std::make_shared<const std::vector<Promise>>();
        Q_EMIT promisesChanged();
    }
    publish(std::nullopt, 0);
    m_subjects.clear();
    m_leftOver.clear();
    m_tasksHandedOver = false;
    m_promisesHandedOver = false;
    QPointer<NotificationCenter> center = m_center;
    if (!center)
        co_return;
    center->removeAllPending();
    center->removeAllDelivered();
    try {
        co_await center->setBadgeCount(0);
    } catch (...) {
        qCInfo(lcReminders) << "The badge could not be cleared:" << currentFailure();
    }
}

} // namespace velto

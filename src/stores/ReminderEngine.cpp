#include "stores/ReminderEngine.h"

#include "core/async/Launch.h"

#include <QPointer>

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

} // namespace

ReminderEngine::ReminderEngine(Clock* clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock ? clock : &Clock::system())
{
}

ReminderEngine::~ReminderEngine()
{
    if (m_pendingResync)
        m_pendingResync->cancel();
}

ReminderEngine& ReminderEngine::shared()
{
    // Lives for the whole process; never destroyed after the application object.
    static auto* engine = new ReminderEngine();
    return *engine;
}

void ReminderEngine::setTasks(std::vector<TodoTask> tasks)
{
    const bool differs = tasks != m_tasks;
    m_tasks = std::move(tasks);
    if (differs)
        Q_EMIT tasksChanged();
    scheduleResync();
}

void ReminderEngine::setPromises(std::vector<Promise> promises)
{
    const bool differs = promises != m_promises;
    m_promises = std::move(promises);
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
    // The planner of notifications and the badge hooks in here.
    ++m_replanCount;
    Q_EMIT replanned();
}

QCoro::Task<> ReminderEngine::announceAssigned(TodoTask task, std::optional<QString> by)
{
    // Posting the notice (when notifications are allowed) hooks in here.
    Q_EMIT assignedAnnounced(task, by);
    co_return;
}

} // namespace velto

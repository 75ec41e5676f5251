#include "features/common/PendingChecks.h"

#include "core/async/Launch.h"
#include "stores/TodoStore.h"

#include <functional>

namespace velto {

namespace {

bool isOpen(const TodoStore& store, const QString& id)
{
    // Through the store's id index, not a pass over every open record: the open records are one
    // block, so an open record's address lies within it (a completed one's does not).
    const TodoTask* record = store.record(id);
    const std::vector<TodoTask>& open = store.tasks();
    const std::less<const TodoTask*> before;
    return record && !open.empty() && !before(record, open.data()) && before(record, open.data() + open.size());
}

/// Waits out the delay, then completes the live copy of the to-do while it is still open.
QCoro::Task<> completeLater(Clock& clock, QPointer<TodoStore> store, QPointer<PendingChecks> checks,
                            TodoTask task, std::function<void()> done)
{
    // The sleep is armed before the first suspension, so the delay counts from the click.
    const bool elapsed = co_await clock.sleepFor(PendingChecks::delay);
    if (elapsed && store && isOpen(*store, task.id.value))
        store->complete(store->current(task));
    if (checks)
        done();
}

} // namespace

PendingChecks::PendingChecks(TodoStore& store, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_store(&store)
    , m_clock(clock)
{
}

PendingChecks::~PendingChecks() = default;

bool PendingChecks::check(const TodoTask& task)
{
    const QString id = task.id.value;
    if (m_pending.contains(id))
        return false;
    m_pending.insert(id);
    Q_EMIT pendingChanged(id);

    QPointer<PendingChecks> self(this);
    launch(completeLater(m_clock, m_store, self, task, [self, id] {
        // A to-do that comes back (undo) gets an empty circle again.
        if (self && self->m_pending.remove(id))
            Q_EMIT self->pendingChanged(id);
    }));
    return true;
}

} // namespace velto

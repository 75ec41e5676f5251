// Removal that waits for the service: for a view that stays open until it knows the outcome
// (declining a suggestion), the to-do stays in place until the service has deleted it.

#include "stores/TodoStore.h"

#include "core/api/TodoAPI.h"

#include <QPointer>

#include <algorithm>

namespace velto {

QCoro::Task<bool> TodoStore::removeAnswered(TodoTask task)
{
    if (!canDelete(task))
        co_return false;
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    const QString id = task.id.value;

    // Behind the earlier writes of the same to-do, so an edit still on its way is not overtaken.
    const RequestChain::Turn turn = m_writes.enter(RequestChain::taskKey(id));
    co_await turn.ready();
    bool deleted = false;
    try {
        co_await TodoAPI::deleteTask(id);
        deleted = true;
    } catch (...) {
    }
    turn.finish();
    if (!self || self->m_account != account || !deleted)
        co_return false;

    const auto same = [&](const TodoTask& t) { return t.id.value == id; };
    auto open = self->m_tasks;
    std::erase_if(open, same);
    self->publishOpenTasks(std::move(open));
    auto completed = self->m_completed;
    std::erase_if(completed, same);
    self->assignCompleted(std::move(completed));
    auto steps = self->m_steps;
    steps.erase(id);
    self->assignSteps(std::move(steps));
    co_return true;
}

} // namespace velto

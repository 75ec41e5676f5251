// The store's steps: kept per to-do apart from the to-dos and never cached. Adding waits for the

#include "stores/StoreLog.h"
// service; renaming, ticking and deleting are optimistic, and when their request fails the store
// reads that one to-do's steps again instead of reloading everything.

#include "stores/TodoStore.h"

#include "core/api/TodoAPI.h"
#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"

#include <QPointer>

#include <algorithm>

namespace velto {

// Fetches the steps and replaces the held ones. A failed request is logged, not thrown, and the
// caller gets the steps held from before, or an empty vector if there are none.
QCoro::Task<std::vector<TaskStep>> TodoStore::loadSteps(TodoTask task)
{
    // The store can be destroyed or change account while the request is out. Both are noted before
    // the wait and checked after it, before any member is touched.
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    const QString id = task.id.value;
    std::optional<std::vector<TaskStep>> reply;
    try {
        reply = co_await TodoAPI::steps(id);
    } catch (...) {
        qCInfo(lcStore) << "The steps of a to-do could not be loaded:" << currentFailure();
    }
    // Without a store there is nothing to update, but the caller still gets what the service
    // returned.
    if (!self)
        co_return reply.value_or(std::vector<TaskStep>{});
    // Steps of the account that left are neither kept nor handed on.
    if (self->m_account != account)
        co_return std::vector<TaskStep>{};
    if (!reply) {
        const auto held = m_steps.find(id);
        co_return held != m_steps.end() ? held->second : std::vector<TaskStep>{};
    }
    auto steps = m_steps;
    steps[id] = *reply;
    assignSteps(std::move(steps));
    co_return *reply;
}

// The step appears only once the service has returned it, since later edits need its id. A blank
// title sends nothing.
QCoro::Task<> TodoStore::addStep(TodoTask task, QString title)
{
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    const QString trimmed = trimmedWhitespaceAndNewlines(title);
    if (trimmed.isEmpty())
        co_return;
    const QString id = task.id.value;
    std::optional<TaskStep> step;
    try {
        step = co_await TodoAPI::addStep(id, trimmed);
    } catch (...) {
        qCInfo(lcStore) << "A step could not be added:" << currentFailure();
    }
    if (!step || !self || self->m_account != account)
        co_return;
    auto steps = m_steps;
    // operator[] starts an empty vector when no steps are held for this to-do yet.
    steps[id].push_back(*step);
    assignSteps(std::move(steps));
}

// Shared path for renaming and ticking: edit a copy of the steps, publish it, then send the
// fields. If the to-do's steps are not held or the step is gone, nothing changes and nothing is
// sent.
void TodoStore::changeStep(const TaskStep& step, const TodoTask& task, Json fields,
                           std::function<void(TaskStep&)> apply)
{
    // Copied first, because step may refer to an element of the collection that assignSteps()
    // replaces.
    const QString taskID = task.id.value;
    const QString stepID = step.id.value;
    auto steps = m_steps;
    const auto entry = steps.find(taskID);
    if (entry == steps.end())
        return;
    const auto it = std::find_if(entry->second.begin(), entry->second.end(),
                                 [&](const TaskStep& s) { return s.id.value == stepID; });
    if (it == entry->second.end())
        return;
    apply(*it);
    assignSteps(std::move(steps));

    QPointer<TodoStore> self(this);
    // Edits and the deletion of one step use the same key, so they share a request line.
    m_writes.send(
        RequestChain::stepKey(taskID, stepID),
        [taskID, stepID, fields = std::move(fields)]() -> QCoro::Task<> {
            co_await TodoAPI::patchStep(taskID, stepID, fields);
        },
        [self, task](bool ok) -> QCoro::Task<> {
            // Loading the steps again replaces the optimistic edit with the service's state.
            if (!ok && self)
                (void)co_await self->loadSteps(task);
        });
}

void TodoStore::renameStep(const TaskStep& step, const TodoTask& task, const QString& title)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(title);
    if (trimmed.isEmpty())
        return;
    const auto entry = m_steps.find(task.id.value);
    if (entry != m_steps.end()) {
        const auto held = std::find_if(entry->second.begin(), entry->second.end(),
                                       [&](const TaskStep& s) { return s.id == step.id; });
        // An unchanged title sends no request. A step that is not held falls through to
        // changeStep(), which drops it.
        if (held != entry->second.end() && held->title == trimmed)
            return;
    }
    changeStep(step, task, Json{{"title", trimmed.toStdString()}},
               [trimmed](TaskStep& s) { s.title = trimmed; });
}

// The service gets a boolean while the local step gets a time from m_clock; unticking clears it.
// The local stamp lasts until the steps are next loaded.
void TodoStore::setStepDone(const TaskStep& step, const TodoTask& task, bool done)
{
    std::optional<QString> stamp;
    if (done)
        stamp = isoFractional(m_clock->currentDateTime());
    changeStep(step, task, Json{{"completed", done}}, [stamp](TaskStep& s) { s.completed_at = stamp; });
}

// Turns a step into a to-do in the same list as its parent. The step is deleted only after add()
// has delivered the new to-do, so a failed add loses nothing.
QCoro::Task<> TodoStore::promoteStep(TaskStep step, TodoTask task)
{
    QPointer<TodoStore> self(this);
    TodoAPI::Draft draft;
    draft.title = step.title;
    if (const auto list = current(task).list_id)
        draft.listID = list->value;
    const auto created = co_await add(std::move(draft));
    if (!self || !created)
        co_return;
    deleteStep(step, task);
}

void TodoStore::deleteStep(const TaskStep& step, const TodoTask& task)
{
    const QString taskID = task.id.value;
    const QString stepID = step.id.value;
    // Checked first because operator[] would otherwise create an empty entry for a to-do whose
    // steps were never loaded. The request below goes out either way.
    if (m_steps.contains(taskID)) {
        auto steps = m_steps;
        std::erase_if(steps[taskID], [&](const TaskStep& s) { return s.id.value == stepID; });
        assignSteps(std::move(steps));
    }

    QPointer<TodoStore> self(this);
    m_writes.send(
        RequestChain::stepKey(taskID, stepID),
        [taskID, stepID]() -> QCoro::Task<> { co_await TodoAPI::deleteStep(taskID, stepID); },
        [self, task](bool ok) -> QCoro::Task<> {
            if (!ok && self)
                (void)co_await self->loadSteps(task);
        });
}

} // namespace velto

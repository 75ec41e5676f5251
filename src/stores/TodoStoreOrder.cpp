// Saving a manual order: the page hands over a dragged section in its new order; the store numbers
// the to-dos at once so the page, the cache, the reminders and the snapshot agree with what the
// person sees, then tells the service.

#include "stores/TodoStore.h"

#include "core/api/TodoAPI.h"

#include <algorithm>

namespace velto {

void TodoStore::saveOrder(const std::vector<TodoTask>& ordered)
{
    auto tasks = m_tasks;
    QStringList ids;
    ids.reserve(qsizetype(ordered.size()));
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const QString& id = ordered[i].id.value;
        ids.append(id);
        // A to-do the store does not hold (a completed one) still uses up its number.
        const auto it =
            std::find_if(tasks.begin(), tasks.end(), [&](const TodoTask& t) { return t.id.value == id; });
        if (it != tasks.end())
            it->position = std::int64_t(i) + 1;
    }
    publishOpenTasks(std::move(tasks));

    // One line for every order saved, so quick drags reach the service in the order they were
    // made and the last one is the order that stays.
    sendInLine(
        QStringLiteral("order/tasks"), [ids]() -> QCoro::Task<> { co_await TodoAPI::reorder(ids); },
        tr("The new order was not saved. Check your connection and try again."));
}

} // namespace velto

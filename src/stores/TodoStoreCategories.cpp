// The store's categories: the person's coloured labels, held in the service's order and never

#include "stores/StoreLog.h"
// cached. Creating waits for the service; the other edits are optimistic and reload everything
// when their request fails.

#include "stores/TodoStore.h"

#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/model/TextTrim.h"

#include <QPointer>

#include <algorithm>

namespace velto {

std::vector<TaskCategory> TodoStore::categoriesOf(const TodoTask& task) const
{
    const QStringList ids = task.categoryIDs();
    std::vector<TaskCategory> result;
    for (const TaskCategory& category : m_categories) {
        if (ids.contains(category.id.value))
            result.push_back(category);
    }
    return result;
}

QCoro::Task<std::optional<TaskCategory>> TodoStore::createCategory(QString name, QString color)
{
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    const QString trimmed = trimmedWhitespaceAndNewlines(name);
    if (trimmed.isEmpty())
        co_return std::nullopt;
    std::optional<TaskCategory> created;
    try {
        created = co_await TodoAPI::createCategory(trimmed, std::move(color));
    } catch (...) {
        qCInfo(lcStore) << "A category could not be created:" << currentFailure();
    }
    if (!created || !self)
        co_return created;
    // A category of the account that left: nothing of it reaches the next one, nor its caller.
    if (self->m_account != account)
        co_return std::nullopt;
    const bool held = std::any_of(m_categories.begin(), m_categories.end(),
                                  [&](const TaskCategory& c) { return c.id == created->id; });
    if (!held) {
        auto categories = m_categories;
        categories.push_back(*created);
        assignCategories(std::move(categories));
    }
    co_return created;
}

void TodoStore::updateCategory(const TaskCategory& category, const QString& name, const QString& color)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(name);
    if (trimmed.isEmpty())
        return;
    const QString id = category.id.value;
    auto categories = m_categories;
    const auto it = std::find_if(categories.begin(), categories.end(),
                                 [&](const TaskCategory& c) { return c.id.value == id; });
    if (it == categories.end())
        return;
    const QString failure = categoryFailure(*it, Failed::change);
    it->name = trimmed;
    it->color = color;
    assignCategories(std::move(categories));
    sendInLine(
        RequestChain::categoryKey(id),
        [id, trimmed, color]() -> QCoro::Task<> { co_await TodoAPI::updateCategory(id, trimmed, color); },
        failure);
}

void TodoStore::deleteCategory(const TaskCategory& category)
{
    const QString id = category.id.value;
    // Taken now: `category` may be an element of the collection the change replaces.
    const QString failure = categoryFailure(category, Failed::remove);

    auto categories = m_categories;
    std::erase_if(categories, [&](const TaskCategory& c) { return c.id.value == id; });
    assignCategories(std::move(categories));

    // Completed to-dos keep the id; they are not cached or planned, and the next load of them
    // brings the service's state.
    auto tasks = m_tasks;
    for (TodoTask& task : tasks) {
        if (task.category_ids)
            std::erase_if(*task.category_ids, [&](const FlexibleID& c) { return c.value == id; });
    }
    publishOpenTasks(std::move(tasks));

    sendInLine(
        RequestChain::categoryKey(id), [id]() -> QCoro::Task<> { co_await TodoAPI::deleteCategory(id); },
        failure);
}

void TodoStore::setCategories(const TodoTask& task, const QStringList& categoryIDs)
{
    std::vector<FlexibleID> ids;
    ids.reserve(categoryIDs.size());
    for (const QString& id : categoryIDs)
        ids.emplace_back(id);
    update(task, Json{{"category_ids", integerIDs(categoryIDs)}},
           [ids = std::move(ids)](TodoTask& t) { t.category_ids = ids; });
}

} // namespace velto

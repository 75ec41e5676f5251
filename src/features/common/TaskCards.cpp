#include "features/common/TaskCards.h"

#include "core/model/Audience.h"
#include "features/common/TaskRows.h"
#include "stores/TodoStore.h"

namespace velto::TaskCards {

std::optional<TodoTask> find(const TodoStore& store, const QString& id)
{
    for (const TodoTask& task : store.tasks())
        if (task.id.value == id)
            return task;
    for (const TodoTask& task : store.completed())
        if (task.id.value == id)
            return task;
    return std::nullopt;
}

QVariantMap describe(const TodoTask& task, TaskMeta::Flags flags, const TodoStore& store,
                     const MetaContext& context)
{
    const TaskRows::Content content = TaskRows::content(task, flags, store, context);
    return {{QStringLiteral("taskId"), content.id},
            {QStringLiteral("title"), content.title},
            {QStringLiteral("completed"), content.completed},
            {QStringLiteral("important"), content.important},
            {QStringLiteral("meta"), TaskRows::metaVariant(content.meta)},
            {QStringLiteral("categories"), TaskRows::categoriesVariant(content.categories)},
            {QStringLiteral("calendarCandidate"), content.calendarCandidate},
            {QStringLiteral("calendarAdded"), content.calendarAdded},
            {QStringLiteral("inToday"), task.in_my_day.value_or(false)},
            {QStringLiteral("audience"), TaskRows::audienceVariant(Audience::of(task))},
            {QStringLiteral("checking"), false}};
}

} // namespace velto::TaskCards

#pragma once

#include "core/model/TodoTask.h"

#include <memory>
#include <span>
#include <vector>

namespace velto {

/// To-dos by address: what the derived views hand out instead of copies of whole records. The
/// addresses point into the vectors the view was made from and stay valid until those change (for
/// the store's views: until the store announces its next change).
using TaskRefs = std::vector<const TodoTask*>;
using TaskRefSpan = std::span<const TodoTask* const>;

/// Every to-do of `tasks` by address, in order.
inline TaskRefs refsOf(std::span<const TodoTask> tasks)
{
    TaskRefs refs;
    refs.reserve(tasks.size());
    for (const TodoTask& task : tasks)
        refs.push_back(&task);
    return refs;
}

/// Shared immutable records in order: a list that costs one pointer per to-do to copy, so the
/// store, the cache's writer and the reminder engine can each keep one.
using SharedTaskList = std::vector<std::shared_ptr<const TodoTask>>;

/// Every to-do of `tasks` by address, in order.
inline TaskRefs refsOf(const SharedTaskList& tasks)
{
    TaskRefs refs;
    refs.reserve(tasks.size());
    for (const auto& task : tasks)
        refs.push_back(task.get());
    return refs;
}

/// Copies of the to-dos `refs` points at, in order (for callers that keep them past a change).
inline std::vector<TodoTask> copiesOf(TaskRefSpan refs)
{
    std::vector<TodoTask> tasks;
    tasks.reserve(refs.size());
    for (const TodoTask* task : refs)
        tasks.push_back(*task);
    return tasks;
}

} // namespace velto

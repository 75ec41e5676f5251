#pragma once

#include "core/presentation/TaskMeta.h"
#include "core/model/TodoTask.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace velto {

class TodoStore;

/// What the card pages (Today, Upcoming and their sheets) read of the store for one to-do: the
/// live copy by id, and the values its row shows (TaskRows, the row every page shares).
namespace TaskCards {

/// The store's copy of the to-do with `id`: among the open to-dos, else the loaded completed
/// ones; none when it holds neither.
std::optional<TodoTask> find(const TodoStore& store, const QString& id);

/// The values of a to-do's row, named as TaskRow.qml's properties: taskId, title (trimmed),
/// completed, important, meta, categories, calendarCandidate, calendarAdded; and inToday
/// (`in_my_day` is true), audience (AudienceLabel's map; empty when unknown) and checking (false:
/// the page sets it for a circle about to complete).
QVariantMap describe(const TodoTask& task, TaskMeta::Flags flags, const TodoStore& store,
                     const MetaContext& context);

} // namespace TaskCards

} // namespace velto

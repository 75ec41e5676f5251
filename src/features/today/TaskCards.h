#pragma once

#include "core/lists/TaskMeta.h"
#include "core/model/TodoTask.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace velto {

class TodoStore;

/// What the card pages (Today, Upcoming and their sheets) read of the store for one to-do: the
/// live copy by id, and the values a card shows.
namespace TaskCards {

/// The store's copy of the to-do with `id`: among the open to-dos, else the loaded completed
/// ones; none when it holds neither.
std::optional<TodoTask> find(const TodoStore& store, const QString& id);

/// The meta line's context for `store` at `now`: its `me`, lists, people, steps and files and the
/// stored plan time. It refers to the store's collections, so it is made for one read.
MetaContext metaContext(const TodoStore& store, const QDateTime& now, const Calendar& calendar);

/// The title as a card shows it: trimmed of white space and line breaks at both ends, empty when
/// missing; inner line breaks stay.
QString cardTitle(const TodoTask& task);

/// The meta line as QML draws it: one map per piece, {id, text, icon, color (a palette name),
/// spoken}.
QVariantList metaPieces(const TodoTask& task, TaskMeta::Flags flags, const MetaContext& context);

/// The values of a to-do's card: taskId, title (cardTitle), meta (metaPieces), important and
/// inToday (`in_my_day` is true).
QVariantMap describe(const TodoTask& task, TaskMeta::Flags flags, const MetaContext& context);

} // namespace TaskCards

} // namespace velto

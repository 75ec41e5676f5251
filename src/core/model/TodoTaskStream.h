#pragma once

#include "core/model/TodoTask.h"

#include <QByteArray>

#include <optional>
#include <string_view>
#include <vector>

namespace velto {

/// The fast path of BytesCodec<std::vector<TodoTask>>: reads a JSON array of to-dos (or, with a
/// `member`, the array under that key of a JSON object) from the parser's events, without a
/// document of the whole. None at the first thing that does not fit — not JSON, too deep, a
/// missing id, a value of the wrong type — where the document path then names the error.
std::optional<std::vector<TodoTask>> readTodoTasks(const QByteArray& bytes,
                                                   std::optional<std::string_view> member = std::nullopt);

/// The same as readTodoTasks for a bare list, read in `parts` (at most; a short list is read
/// as one) side by side. Every input gets the answer readTodoTasks gives it. `split`, when
/// given, tells in how many parts the answer was read (1: as one).
std::optional<std::vector<TodoTask>> readTodoTasksInParts(const QByteArray& bytes, int parts,
                                                          int* split = nullptr);

} // namespace velto

#pragma once

#include "core/model/Person.h"
#include "core/model/TodoTask.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class ReminderEngine;

/// Tells the person once, with a notice, about each open to-do someone else assigned to them.
/// The ids seen at the last check are kept under "assigned_seen_ids" in the standard user
/// defaults; the first check after sign-in (no stored list) announces nothing.
namespace AssignmentNotice {

/// Shows one notice: the to-do and the assigner's name, when known.
using Announce = std::function<QCoro::Task<>(const TodoTask& task, const std::optional<QString>& by)>;

/// The user-defaults key of the ids already seen.
inline constexpr const char* seenKey = "assigned_seen_ids";

/// Whether the account the check runs for is still signed in.
using StillCurrent = std::function<bool()>;

/// The open to-dos of `tasks` assigned to `me` by someone else, in their order: all the check
/// reads of a list.
std::vector<TodoTask> assignedByOthers(const std::vector<TodoTask>& tasks, const QString& me);

/// Announces, in the order of `tasks`, the open to-dos assigned to `me` by someone else whose ids
/// were not seen at the last check, then stores the ids of all such to-dos. Does nothing in demo
/// mode. Never fails. With `stillCurrent`, stores nothing once it answers false (the person
/// signed out while a notice was shown).
QCoro::Task<> check(std::vector<TodoTask> tasks, QString me, std::vector<Person> people,
                    StillCurrent stillCurrent = {});
/// As above, announcing through `announce` instead of ReminderEngine::shared().
QCoro::Task<> check(std::vector<TodoTask> tasks, QString me, std::vector<Person> people, Announce announce,
                    StillCurrent stillCurrent = {});

} // namespace AssignmentNotice
} // namespace velto

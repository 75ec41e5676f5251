#pragma once

// A small store for the tests of the list screens' rules: the signed-in person "me", two people,
// an own list with an emoji name, a shared list, and the steps and files the store holds per
// to-do; plus a to-do builder covering the fields the rows read.

#include "ScopeFixtures.h"

#include "core/presentation/StoreDirectory.h"
#include "core/model/Person.h"
#include "core/model/TaskFile.h"
#include "core/model/TaskList.h"
#include "core/model/TaskStep.h"
#include "core/model/TodoTask.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velto::test {

inline FlexibleID fid(const char* id)
{
    return FlexibleID(QString::fromUtf8(id));
}

inline std::optional<QString> text(const char* value)
{
    return QString::fromUtf8(value);
}

/// A to-do under construction with every field the meta line, the export and the sections read.
class Task {
public:
    explicit Task(const char* id) { m_task.id = fid(id); }

    Task& title(const char* v) { return set(m_task.title, text(v)); }
    Task& notes(const char* v) { return set(m_task.notes, text(v)); }
    Task& due(const char* v) { return set(m_task.due_at, text(v)); }
    Task& inferred() { return set(m_task.deadline_inferred, std::optional<bool>(true)); }
    Task& reminder(const char* v) { return set(m_task.reminder_at, text(v)); }
    Task& completed(const char* at = "2024-06-12T08:00:00Z") { return set(m_task.completed_at, text(at)); }
    Task& completedBy(const char* v) { return set(m_task.completed_by, std::optional(fid(v))); }
    Task& inMyDay() { return set(m_task.in_my_day, std::optional<bool>(true)); }
    Task& suggested() { return set(m_task.suggested, std::optional<bool>(true)); }
    Task& list(const char* v) { return set(m_task.list_id, std::optional(fid(v))); }
    Task& owner(const char* v) { return set(m_task.owner_id, std::optional(fid(v))); }
    Task& assignedTo(const char* v) { return set(m_task.assigned_to, std::optional(fid(v))); }
    Task& assignedBy(const char* v) { return set(m_task.assigned_by, std::optional(fid(v))); }
    Task& repeat(const char* v) { return set(m_task.repeat, text(v)); }
    Task& fileCount(std::int64_t v) { return set(m_task.file_count, std::optional(v)); }
    Task& message(const char* v) { return set(m_task.source_message_id, text(v)); }
    Task& from(const char* v) { return set(m_task.source_from, text(v)); }
    Task& source(const char* v) { return set(m_task.auto_source, text(v)); }
    Task& doneReason(const char* v) { return set(m_task.auto_done_reason, text(v)); }
    Task& askedOf(const char* v) { return set(m_task.auto_asked_of, text(v)); }
    Task& ownSteps(std::vector<TaskStep> v) { return set(m_task.steps, std::optional(std::move(v))); }

    operator TodoTask() const { return m_task; }

private:
    template <typename Field, typename Value>
    Task& set(Field& field, Value value)
    {
        field = std::move(value);
        return *this;
    }

    TodoTask m_task;
};

inline TaskStep step(const char* id, const char* title, bool done)
{
    TaskStep s;
    s.id = fid(id);
    s.title = QString::fromUtf8(title);
    if (done)
        s.completed_at = QStringLiteral("2024-06-10T08:00:00Z");
    return s;
}

inline TaskList taskList(const char* id, const char* name, std::optional<QString> color = std::nullopt)
{
    TaskList l;
    l.id = fid(id);
    l.name = QString::fromUtf8(name);
    l.color = std::move(color);
    return l;
}

inline Person person(const char* id, const char* name)
{
    Person p;
    p.id = fid(id);
    p.name = QString::fromUtf8(name);
    return p;
}

/// The store's collections. Lists: "L1" "🏠 Home" (#1F8A8A), "L2" "Errands" (no colour), "L3"
/// "Bad" (colour "zzz"); shared "S1" "Team", owned by "p2". People: "me" Max Muster, "p1" Ada
/// Lovelace, "p2" Grace Hopper.
struct FakeStore {
    std::vector<TaskList> lists{taskList("L1", "🏠 Home", QStringLiteral("#1F8A8A")),
                                taskList("L2", "Errands"), taskList("L3", "Bad", QStringLiteral("zzz"))};
    std::vector<TaskList> sharedLists{[] {
        TaskList shared = taskList("S1", "Team", QStringLiteral("3b6fb6"));
        shared.owner_id = fid("p2");
        return shared;
    }()};
    std::vector<Person> people{person("me", "Max Muster"), person("p1", "Ada Lovelace"),
                               person("p2", "Grace Hopper")};
    QHash<QString, std::vector<TaskStep>> steps;
    QHash<QString, std::vector<TaskFile>> files;

    StoreDirectory directory() const { return StoreDirectory{lists, sharedLists, people}; }

    std::function<const std::vector<TaskStep>*(const FlexibleID&)> stepsOf() const
    {
        return [this](const FlexibleID& id) -> const std::vector<TaskStep>* {
            const auto it = steps.constFind(id.value);
            return it == steps.cend() ? nullptr : &*it;
        };
    }
    std::function<const std::vector<TaskFile>*(const FlexibleID&)> filesOf() const
    {
        return [this](const FlexibleID& id) -> const std::vector<TaskFile>* {
            const auto it = files.constFind(id.value);
            return it == files.cend() ? nullptr : &*it;
        };
    }
};

} // namespace velto::test

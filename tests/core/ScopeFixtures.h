#pragma once

// Small builders for the tests of the scope rules and derived views: to-dos written as one
// chained expression, a fixed moment in Berlin, and the ids of a result.

#include "core/model/TodoTask.h"
#include "core/scopes/ScopeContext.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <initializer_list>
#include <vector>

namespace velto::test {

/// A to-do under construction; converts to TodoTask.
class Todo {
public:
    explicit Todo(const char* id) { m_task.id = FlexibleID(QString::fromUtf8(id)); }

    Todo& title(const QString& v) { return set(m_task.title, v); }
    Todo& notes(const QString& v) { return set(m_task.notes, v); }
    Todo& due(const char* v) { return set(m_task.due_at, QString::fromUtf8(v)); }
    Todo& reminder(const char* v) { return set(m_task.reminder_at, QString::fromUtf8(v)); }
    Todo& created(const char* v) { return set(m_task.created_at, QString::fromUtf8(v)); }
    Todo& completed(const char* v) { return set(m_task.completed_at, QString::fromUtf8(v)); }
    Todo& important(bool v = true) { return set(m_task.important, v); }
    Todo& inMyDay(bool v = true) { return set(m_task.in_my_day, v); }
    Todo& addedToToday(const char* v) { return set(m_task.my_day_added_at, QString::fromUtf8(v)); }
    Todo& suggested(bool v = true) { return set(m_task.suggested, v); }
    Todo& position(std::int64_t v) { return set(m_task.position, v); }
    Todo& list(const char* v) { return set(m_task.list_id, FlexibleID(QString::fromUtf8(v))); }
    Todo& mailbox(const char* v) { return set(m_task.mailbox_id, FlexibleID(QString::fromUtf8(v))); }
    Todo& owner(const char* v) { return set(m_task.owner_id, FlexibleID(QString::fromUtf8(v))); }
    Todo& assignedTo(const char* v) { return set(m_task.assigned_to, FlexibleID(QString::fromUtf8(v))); }
    Todo& message(const char* v) { return set(m_task.source_message_id, QString::fromUtf8(v)); }
    Todo& askedOf(const char* v) { return set(m_task.auto_asked_of, QString::fromUtf8(v)); }
    Todo& askedPosition(const char* v) { return set(m_task.auto_position, QString::fromUtf8(v)); }
    // Takes the ids in the order written; calling it again replaces the earlier list.
    Todo& categories(std::initializer_list<const char*> ids)
    {
        std::vector<FlexibleID> list;
        for (const char* id : ids)
            list.emplace_back(QString::fromUtf8(id));
        return set(m_task.category_ids, list);
    }

    // Hands out a copy, so one builder can be converted, changed further and converted again.
    operator TodoTask() const { return m_task; }

private:
    // Field and Value are separate types so that a plain value can be assigned to a field of
    // another type, such as an optional.
    template <typename Field, typename Value>
    Todo& set(Field& field, const Value& value)
    {
        field = value;
        return *this;
    }

    TodoTask m_task;
};

using Tasks = std::vector<TodoTask>;

// Keeps the order of the tasks, so comparing the texts checks sorting as well as membership.
inline QStringList ids(const std::vector<TodoTask>& tasks)
{
    QStringList result;
    for (const TodoTask& task : tasks)
        result.append(task.id.value);
    return result;
}

/// The calendar of the tests: Berlin, US English (weeks start on Sunday).
inline Calendar berlin()
{
    return Calendar(QTimeZone("Europe/Berlin"), QLocale(QLocale::English, QLocale::UnitedStates));
}

/// 12 June 2024, 12:00 in Berlin: today runs 11 June 22:00Z to 12 June 22:00Z.
inline QDateTime noon()
{
    return QDateTime::fromString(QStringLiteral("2024-06-12T10:00:00Z"), Qt::ISODate);
}

// The default moment is noon(), so a call without arguments never reads the real clock.
inline ScopeContext contextAt(const QDateTime& now = noon())
{
    return ScopeContext(now, berlin());
}

} // namespace velto::test

// Stands outside the namespace because Qt's macro must be used at global scope.
Q_DECLARE_METATYPE(velto::TodoTask)
Q_DECLARE_METATYPE(velto::test::Tasks)

#pragma once

#include "core/json/Json.h"
#include "core/model/Mailbox.h"
#include "core/model/Person.h"
#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class TodoStore;

/// The to-do store's lists and what comes with them from the service: the own lists and their
/// groups, the lists others share, the people, the person's id and the service's feature names.
///
/// List edits are optimistic: the "lists" cache changes first, the request follows in the list's
/// request line, a failure reloads everything. TodoStore forwards its list operations here; their
/// documentation is there.
class ListRecords {
public:
    explicit ListRecords(TodoStore& store);

    const std::vector<TaskList>& lists() const { return m_lists; }
    const std::vector<TaskList>& sharedLists() const { return m_sharedLists; }
    const std::vector<Person>& people() const { return m_people; }
    const std::optional<QString>& me() const { return m_me; }
    const QSet<QString>& features() const { return m_features; }

    // ---- publishing --------------------------------------------------------------------------------
    // Each sets the field and announces it when the value differs.

    void assignLists(std::vector<TaskList> lists);
    void assignSharedLists(std::vector<TaskList> lists);
    void assignPeople(std::vector<Person> people);
    void assignMe(std::optional<QString> me);
    void assignFeatures(QSet<QString> features);
    /// Takes the "lists" and "sharing" caches without announcing them (the store is being made).
    void restore(std::optional<std::vector<TaskList>> lists, std::optional<std::vector<TaskList>> shared,
                 std::optional<std::vector<Person>> people, std::optional<QString> me);
    /// Writes the "lists" cache with the own lists.
    void writeListsCache() const;

    // ---- readings ----------------------------------------------------------------------------------

    std::optional<TaskList> list(const std::optional<QString>& id) const;
    std::vector<TaskList> shownLists() const;
    std::vector<TaskList> ungroupedLists() const;
    QStringList groupNames() const;
    std::vector<TaskList> listsInGroup(const QString& group) const;
    std::vector<Person> team() const;
    std::optional<Person> person(const std::optional<QString>& id) const;
    bool isOwnedBySomeoneElse(const TodoTask& task) const;
    bool isOwnedBySomeoneElse(const TaskList& list) const;
    bool isOnlyAssigned(const TodoTask& task) const;
    std::vector<Person> assignable(const TodoTask& task) const;

    // ---- edits -------------------------------------------------------------------------------------

    void updateList(const TaskList& list, Json fields, std::function<void(TaskList&)> apply);
    QCoro::Task<std::optional<TaskList>> createList(QString name, std::optional<QString> color,
                                                    std::optional<QString> group);
    void renameList(const TaskList& list, const QString& name);
    void setColor(const TaskList& list, const QString& color);
    void setBackground(const TaskList& list, const std::optional<QString>& background);
    void setGroup(const TaskList& list, const std::optional<QString>& group);
    void ungroup(const QString& group);
    void renameGroup(const QString& oldName, const QString& newName);
    void move(const TaskList& list, const Mailbox& mailbox);
    void deleteList(const TaskList& list);
    QCoro::Task<> duplicateList(TaskList list);
    void setMembers(const TaskList& list, const QStringList& memberIDs);
    void leave(const TaskList& list);

private:
    /// Sets `field` and announces it through `signal` when the value differs.
    template <typename T>
    void assign(T& field, T value, void (TodoStore::*signal)());
    /// The own list with that id, or null.
    const TaskList* ownList(const FlexibleID& id) const;
    /// An optimistic edit of the list `id`: runs `change` at once, then sends `request` in the
    /// list's line (StoreWrites::send()). When the service refuses it and the reload fails too,
    /// the list, own or shared, and the to-dos `taskIDs` the change touched go back to what the
    /// service last confirmed.
    void edit(const QString& id, const QStringList& taskIDs, const std::function<void()>& change,
              std::function<QCoro::Task<>()> request, QString failure, bool reloadAlways = false);
    /// What puts the list `id` and the to-dos `taskIDs` back as they are now.
    std::function<void()> snapshot(const QString& id, const QStringList& taskIDs) const;

    TodoStore& m_store;
    std::vector<TaskList> m_lists;
    std::vector<TaskList> m_sharedLists;
    std::vector<Person> m_people;
    std::optional<QString> m_me;
    QSet<QString> m_features;
};

} // namespace velto

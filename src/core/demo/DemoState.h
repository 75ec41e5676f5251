#pragma once

#include "core/api/TodoAPIDraft.h"
#include "core/json/Json.h"
#include "core/model/Person.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskFile.h"
#include "core/model/TaskList.h"
#include "core/model/TaskStep.h"
#include "core/model/TeamInvite.h"
#include "core/model/TodoTask.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace velto {

/// The in-memory sample account that answers every service call in demo mode: one person's
/// to-dos, lists, steps, categories, files, people, lists shared by others and open invitations,
/// with the counter that hands out new ids.
///
/// A plain value. The one account of the process lives behind `Demo::withState()` (Demo.h), which
/// holds the lock for the whole of each call; a test may build its own with `init()`.
///
/// Each operation does to the account what the service does to the person's account, taking the
/// same ids and the same field dictionaries (a JSON object with the service's keys: texts,
/// integers, Booleans, integer arrays or null) that the endpoint would send. Ids are texts matched
/// by exact equality. No operation fails: an id that matches nothing changes nothing, and a value
/// of the wrong kind is read by the key's own rule (clears the field, leaves it, ...).
/// Times are stamped with the current instant in the service's text form.
struct DemoState {
    /// A file attached in demo mode: its record and its bytes.
    struct StoredFile {
        TaskFile meta;
        QByteArray data;
        friend bool operator==(const StoredFile&, const StoredFile&) = default;
    };

    /// A new invitation with its link.
    struct InviteLink {
        TeamInvite invite;
        QUrl url;
    };

    /// Every to-do of the account, open and completed, in one list.
    std::vector<TodoTask> tasks;
    /// The person's own lists.
    std::vector<TaskList> lists;
    /// The steps of each to-do (by to-do id), in order.
    std::map<QString, std::vector<TaskStep>> steps;
    std::vector<TaskCategory> categories;
    /// The attached files of each to-do (by to-do id), in order.
    std::map<QString, std::vector<StoredFile>> files;
    /// The last number handed out; the first new id of a run is 501.
    std::int64_t nextID = 500;
    /// The people of the person's team, the person ("0", not connected) included.
    std::vector<Person> people;
    /// Lists that others own and share with the person.
    std::vector<TaskList> sharedLists;
    /// Open invitations.
    std::vector<TeamInvite> invites;
    /// The person who invites in demo mode and joins when an invitation is accepted.
    Person newcomer;

    // ---- building ----

    /// The sample account as every run starts, its dates counted from today in the current
    /// calendar. Reads "velto_demo_shot" from the standard user defaults and `Demo::mailboxes()`.
    /// The filing by mailbox is not applied: see `fileByMailbox()`.
    static DemoState init();

    /// Files every to-do that came from e-mail and belongs to the person under the mailbox of its
    /// sender: none with fewer than two mailboxes, else "902" for the second mailbox's senders and
    /// "901" for everyone else. Reads `Demo::mailboxes()`.
    void fileByMailbox();

    // ---- the numbered ids ----

    /// Raises `nextID` by one and gives the new number. One counter serves every kind of id.
    std::int64_t takeNextID();

    // ---- to-dos ----

    /// A new to-do from a draft, appended at the end of `tasks`.
    TodoTask create(const TodoAPI::Draft& draft);
    /// Changes one to-do by the field dictionary. Nothing when no to-do has the id. Taking the
    /// assignment away from a to-do that someone else owns outside any shared list removes it from
    /// the account; the result still carries it.
    std::optional<TodoTask> patch(const QString& id, const Json& fields);
    /// Gives the to-do named i-th (from 0) `position` i + 1; unknown ids are skipped.
    void reorder(const QStringList& ids);
    /// Removes every to-do with the id; its steps and files stay.
    void deleteTask(const QString& id);
    /// The to-dos without `completed_at`, in stored order.
    std::vector<TodoTask> openTasks() const;
    /// The to-dos with `completed_at`, most recently completed first (equal stamps keep their order).
    std::vector<TodoTask> completedTasks() const;

    // ---- categories ----

    TaskCategory createCategory(const QString& name, const QString& color);
    void updateCategory(const QString& id, const QString& name, const QString& color);
    /// Removes the category and takes its id off every to-do (an emptied list stays empty).
    void deleteCategory(const QString& id);

    // ---- steps ----

    /// A new step "s<n>" with `position` n, stored under any to-do id.
    TaskStep addStep(const QString& taskID, const QString& title);
    /// Keys "title" (text) and "completed" (Boolean). The to-do's own `steps` field is untouched.
    void patchStep(const QString& taskID, const QString& stepID, const Json& fields);
    /// The steps stored under the to-do id; empty when there are none.
    std::vector<TaskStep> stepsOf(const QString& taskID) const;
    /// Removes every step with the id from those stored under the to-do id.
    void deleteStep(const QString& taskID, const QString& stepID);

    // ---- files ----

    /// Stores a file with its bytes under any to-do id; the to-do's `file_count` is not changed.
    TaskFile addFile(const QString& taskID, const QString& name, const QString& mime, const QByteArray& data);
    /// The records of the files stored under the to-do id, in order; empty when there are none.
    std::vector<TaskFile> filesOf(const QString& taskID) const;
    /// The bytes of the first file stored under the to-do id with that id; empty when none.
    QByteArray fileData(const QString& taskID, const QString& fileID) const;
    /// Removes every file with the id from those stored under the to-do id.
    void deleteFile(const QString& taskID, const QString& fileID);

    // ---- lists ----

    /// A new own list at the end of `lists`: id and `position` the next number, `open_count` 0,
    /// the other fields as given (the mailbox id unchanged, no integer test).
    TaskList createList(const QString& name, const std::optional<QString>& color,
                        const std::optional<QString>& group, const std::optional<QString>& mailboxID);
    /// Changes one of the person's own lists (keys "name", "color", "group_name", "background",
    /// "mailbox_id"); a changed mailbox is passed on to the to-dos in the list. Shared lists are
    /// never changed.
    void patchList(const QString& id, const Json& fields);
    /// Removes the own list; its to-dos stay, without a list.
    void deleteList(const QString& id);
    /// Shares one of the person's own lists with exactly these people; the person becomes its owner.
    void setListMembers(const QString& listID, const QStringList& memberIDs);
    /// Leaves a shared list: it goes, with every to-do in it that the person does not own.
    void leaveList(const QString& id);

    // ---- people and invitations ----

    /// The people whose `connected` is true, in order.
    std::vector<Person> connectedPeople() const;
    /// A new invitation, valid until fourteen days after today at noon, with the demo link.
    InviteLink createInvite();
    /// Removes every invitation with the id.
    void revokeInvite(const QString& id);
    /// The newcomer joins at the front of `people` (once); returns the newcomer.
    Person acceptInvite();
    /// Removes a person with the lists they share and the to-dos they own, and their assignments.
    void removeMember(const QString& id);
};

} // namespace velto

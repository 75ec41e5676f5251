/*
 * Gives the stores a backend that never opens a connection. The base class sends its failing
 * operations through one coroutine template, offline(), so they share a single error path, and
 * answers the session check from the user it was built with. The derived class replaces the loads
 * and edits a benchmark times: open to-dos are decoded again from held bytes on each load, while
 * lists and completed to-dos are returned from memory. Its edits succeed without touching what it
 * holds, so a reload shows the same account until a setter swaps the data.
 */
#pragma once

// The service as seen without a network by a person who is signed in: the session check answers
// with the person at once, every other request fails as an unreachable host does. Benchmarks
// override the operations whose answers they prepare.

#include "core/api/APIClient.h"
#include "core/api/APIError.h"
#include "core/api/TodoBackend.h"
#include "core/api/Wrapped.h"

#include <type_traits>

namespace velto::bench {

// T is the result the caller would have received, so one template serves every operation's return
// type. No value is ever produced, and the caller has to handle the TransportError.
template <typename T>
QCoro::Task<T> offline()
{
    // A coroutine, so the failure reaches the caller where it awaits, as a network failure does.
    if (true)
        throw TransportError(QNetworkReply::HostNotFoundError, QStringLiteral("offline"));
    // Never reached, but needed: a co_return in the body is what makes this a coroutine. Without
    // one the throw would leave at the call itself, before the caller had a task to await. The two
    // branches exist because a void task takes no operand and the others need one.
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return T{};
}

// The service as seen without a network by a person who is signed in.
class OfflineBackend : public TodoBackend {
public:
    // The user is fixed here for the backend's lifetime; no operation changes it, so the session
    // looks signed in throughout.
    explicit OfflineBackend(User user)
        : m_user(std::move(user))
    {
    }

    QCoro::Task<std::vector<TodoTask>> openTasks() override { return offline<std::vector<TodoTask>>(); }
    QCoro::Task<std::vector<TodoTask>> completedTasks() override { return offline<std::vector<TodoTask>>(); }
    QCoro::Task<TodoTask> create(TodoAPI::Draft) override { return offline<TodoTask>(); }
    // The failure is an exception and not an empty optional, so a caller can tell an edit that did
    // not get through from one that returned no record.
    QCoro::Task<std::optional<TodoTask>> patch(QString, Json) override
    {
        return offline<std::optional<TodoTask>>();
    }
    // Task<> is Task<void>, hence offline<void>() here and in the other operations without a
    // result.
    QCoro::Task<> deleteTask(QString) override { return offline<void>(); }
    QCoro::Task<> reorder(QStringList) override { return offline<void>(); }
    QCoro::Task<std::vector<TaskStep>> steps(QString) override { return offline<std::vector<TaskStep>>(); }
    QCoro::Task<TaskStep> addStep(QString, QString) override { return offline<TaskStep>(); }
    QCoro::Task<> patchStep(QString, QString, Json) override { return offline<void>(); }
    QCoro::Task<> deleteStep(QString, QString) override { return offline<void>(); }
    QCoro::Task<std::vector<TaskFile>> files(QString) override { return offline<std::vector<TaskFile>>(); }
    QCoro::Task<TaskFile> addFile(QString, QString, QString, QByteArray) override
    {
        return offline<TaskFile>();
    }
    QCoro::Task<QByteArray> fileData(QString, QString) override { return offline<QByteArray>(); }
    QCoro::Task<> deleteFile(QString, QString) override { return offline<void>(); }
    QCoro::Task<TodoAPI::Lists> lists() override { return offline<TodoAPI::Lists>(); }
    QCoro::Task<TaskList> createList(QString, std::optional<QString>, std::optional<QString>,
                                     std::optional<QString>) override
    {
        return offline<TaskList>();
    }
    QCoro::Task<> updateList(QString, Json) override { return offline<void>(); }
    QCoro::Task<> deleteList(QString) override { return offline<void>(); }
    QCoro::Task<> setListMembers(QString, QStringList) override { return offline<void>(); }
    QCoro::Task<> leaveList(QString) override { return offline<void>(); }
    QCoro::Task<std::vector<TaskCategory>> categories() override
    {
        return offline<std::vector<TaskCategory>>();
    }
    QCoro::Task<TaskCategory> createCategory(QString, QString) override { return offline<TaskCategory>(); }
    QCoro::Task<> updateCategory(QString, QString, QString) override { return offline<void>(); }
    QCoro::Task<> deleteCategory(QString) override { return offline<void>(); }
    QCoro::Task<TodoAPI::Team> team() override { return offline<TodoAPI::Team>(); }
    QCoro::Task<TodoAPI::NewInvite> createInvite() override { return offline<TodoAPI::NewInvite>(); }
    QCoro::Task<TodoAPI::InvitePreview> previewInvite(QString) override
    {
        return offline<TodoAPI::InvitePreview>();
    }
    QCoro::Task<Person> acceptInvite(QString) override { return offline<Person>(); }
    QCoro::Task<> revokeInvite(QString) override { return offline<void>(); }
    QCoro::Task<> removeMember(QString) override { return offline<void>(); }
    QCoro::Task<std::vector<Promise>> openPromises() override { return offline<std::vector<Promise>>(); }
    QCoro::Task<> fulfillPromise(QString) override { return offline<void>(); }
    QCoro::Task<> dismissPromise(QString) override { return offline<void>(); }
    QCoro::Task<> promiseInCalendar(QString) override { return offline<void>(); }
    QCoro::Task<std::vector<Mailbox>> mailboxes() override { return offline<std::vector<Mailbox>>(); }
    QCoro::Task<> removeMailbox(QString) override { return offline<void>(); }
    QCoro::Task<EmailScanSettings> emailScan() override { return offline<EmailScanSettings>(); }
    QCoro::Task<EmailScanSettings> setEmailScan(bool) override { return offline<EmailScanSettings>(); }
    // Answered from m_user without suspending, so the result is ready as soon as the call returns.
    QCoro::Task<User> me() override { co_return m_user; }
    QCoro::Task<std::optional<User>> meOrNone() override { co_return m_user; }
    // Signing out fails like the rest and leaves m_user alone, so me() still answers with the
    // person afterwards.
    QCoro::Task<> logout() override { return offline<void>(); }
    QCoro::Task<std::optional<AccountDeletion>> deleteAccount() override
    {
        return offline<std::optional<AccountDeletion>>();
    }
    QCoro::Task<> exchange(QString, QString) override { return offline<void>(); }
    QCoro::Task<> demoSignIn(QString, QString) override { return offline<void>(); }
    QCoro::Task<QString> consent(QString, QString) override { return offline<QString>(); }

private:
    User m_user;
};

/// A service whose open to-dos are prepared reply bytes, decoded as its client decodes a reply that
/// has arrived; edits answer at once.
using TasksReply = Wrapped<std::vector<TodoTask>, "tasks">;

// The service with its replies prepared as bytes: each load decodes them as the service's client
// does once a reply has arrived (a large one on a worker).
class ReplyBackend final : public OfflineBackend {
public:
    // The id 5 is the one generate() gives the account's owner, so the prepared to-dos and lists
    // belong to the signed-in person. Without a second argument the lists are empty.
    explicit ReplyBackend(QByteArray tasks, TodoAPI::Lists lists = {})
        : OfflineBackend(User{FlexibleID(QStringLiteral("5")), QStringLiteral("me@example.com"), {}, {}, {}})
        , m_tasks(std::move(tasks))
        , m_lists(std::move(lists))
    {
    }

    QCoro::Task<std::vector<TodoTask>> openTasks() override
    {
        // The bytes stay in m_tasks, so repeated loads decode the same reply and the decoding cost
        // is paid on each one. The wrapper only names the "tasks" key; the vector inside it is
        // what callers get.
        co_return (co_await decodeReplyOf<TasksReply>(m_tasks)).value;
    }
    QCoro::Task<TodoAPI::Lists> lists() override { co_return m_lists; }
    // Empty until setCompleted() has been called.
    QCoro::Task<std::vector<TodoTask>> completedTasks() override { co_return m_completed; }
    // Succeeds without a record to return. The edit is not kept: the next openTasks() decodes the
    // old bytes.
    QCoro::Task<std::optional<TodoTask>> patch(QString, Json) override { co_return std::nullopt; }
    QCoro::Task<> deleteTask(QString) override { co_return; }
    QCoro::Task<TodoTask> create(TodoAPI::Draft draft) override
    {
        TodoTask task;
        // Ids run new-1, new-2 and so on. The prefix keeps them apart from the purely numeric ids
        // of generated to-dos.
        task.id = FlexibleID(QStringLiteral("new-") + QString::number(++m_created));
        task.title = draft.title;
        // The same owner as the user given to the base class, so the new to-do counts as the
        // person's own.
        task.owner_id = FlexibleID(QStringLiteral("5"));
        co_return task;
    }

    // Expects a whole reply body, an object with a "tasks" array as tasksReply() builds it, not a
    // bare array. It takes effect at the next load.
    void setTasks(QByteArray tasks) { m_tasks = std::move(tasks); }
    void setCompleted(std::vector<TodoTask> completed) { m_completed = std::move(completed); }

private:
    QByteArray m_tasks;
    TodoAPI::Lists m_lists;
    std::vector<TodoTask> m_completed;
    int m_created = 0;
};

} // namespace velto::bench

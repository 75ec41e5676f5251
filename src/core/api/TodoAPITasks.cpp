// To-dos, their steps and their files.

#include "core/api/TodoAPI.h"

#include "core/api/APIClient.h"
#include "core/api/APIError.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPIReplies.h"
#include "core/dates/ServerDate.h"
#include "core/demo/Demo.h"

namespace velto::TodoAPI {

using detail::fieldsBody;
using detail::StepEcho;

// ---- to-dos ----------------------------------------------------------------------------------

Json newTaskBody(const Draft& draft)
{
    // The title is always sent, even when empty; everything else is added only when the draft says
    // something. A draft titled "Milk" with just `important` set becomes {"title": "Milk",
    // "important": true}.
    Json body = Json::object();
    body["title"] = draft.title.toStdString();
    // Ids are text in the application and numbers on the wire. One that does not convert is
    // dropped, and the to-do is sent without a list; the mailbox below is treated the same way.
    if (draft.listID) {
        if (const auto n = integerID(*draft.listID))
            body["list_id"] = *n;
    }
    // Empty notes count as no notes. The repeat rule further down differs: it is sent whenever it
    // is present, even as an empty string.
    if (draft.notes && !draft.notes->isEmpty())
        body["notes"] = draft.notes->toStdString();
    // A QDateTime can be present and still invalid, as a default-made one is; the second test
    // keeps such a value from being written out as a date. The deadline gets the same check.
    if (draft.remindAt && draft.remindAt->isValid())
        body["reminder_at"] = isoFractional(*draft.remindAt).toStdString();
    if (draft.deadline && draft.deadline->isValid())
        body["due_at"] = isoFractional(*draft.deadline).toStdString();
    // Flags are sent only when true, so for a new to-do a missing key has to mean false. This
    // holds for all three flags in this body.
    if (draft.important)
        body["important"] = true;
    if (draft.inToday)
        body["in_my_day"] = true;
    if (draft.repeatRaw)
        body["repeat"] = draft.repeatRaw->toStdString();
    if (draft.atTop)
        body["at_top"] = true;
    // An empty selection leaves the key out instead of sending an empty array.
    if (!draft.categoryIDs.isEmpty())
        body["category_ids"] = integerIDs(draft.categoryIDs);
    if (draft.mailboxID) {
        if (const auto n = integerID(*draft.mailboxID))
            body["mailbox_id"] = *n;
    }
    return body;
}

QCoro::Task<std::vector<TodoTask>> openTasks()
{
    if (Demo::isOn())
        co_return Demo::withState([](DemoState& s) { return s.openTasks(); });
    // One request brings suggested and shared to-dos together with the steps. Dropping a parameter
    // would quietly shrink what the load returns rather than fail.
    Path path = Path{"api/tasks"}
                    .query(QStringLiteral("view"), QStringLiteral("all"))
                    .query(QStringLiteral("include_suggested"), QStringLiteral("1"))
                    .query(QStringLiteral("include_steps"), QStringLiteral("1"))
                    .query(QStringLiteral("include_shared"), QStringLiteral("1"));
    auto reply = co_await client().get<Wrapped<std::vector<TodoTask>, "tasks">>(std::move(path));
    // The explicit move matters: `reply.value` is a member, not a local variable by itself, so a
    // plain co_return would copy the whole vector.
    co_return std::move(reply.value);
}

QCoro::Task<std::vector<TodoTask>> completedTasks()
{
    if (Demo::isOn())
        co_return Demo::withState([](DemoState& s) { return s.completedTasks(); });
    // Asks for neither steps nor suggestions, unlike openTasks(); steps() fetches the steps of a
    // single to-do.
    Path path = Path{"api/tasks"}
                    .query(QStringLiteral("view"), QStringLiteral("completed"))
                    .query(QStringLiteral("include_shared"), QStringLiteral("1"));
    auto reply = co_await client().get<Wrapped<std::vector<TodoTask>, "tasks">>(std::move(path));
    co_return std::move(reply.value);
}

QCoro::Task<TodoTask> create(Draft draft)
{
    if (Demo::isOn()) {
        // Thrown before the sample account is touched, so a simulated failure leaves no half-made
        // to-do behind. The caller meets it at its co_await, as it would a failed request.
        if (Demo::failSaves())
            throw APIError::offline();
        co_return Demo::withState([&](DemoState& s) { return s.create(draft); });
    }
    Path path{"api/tasks"};
    co_return co_await client().post<TodoTask>(std::move(path), newTaskBody(draft));
}

// The service branch ends in a decoded to-do or an exception, so an empty result can come only
// from the sample account; callers still have to handle it.
QCoro::Task<std::optional<TodoTask>> patch(QString id, Json fields)
{
    if (Demo::isOn())
        co_return Demo::withState([&](DemoState& s) { return s.patch(id, fields); });
    Path path{"api/tasks", id};
    // fieldsBody turns a null dictionary into {}, so the service receives an object even when no
    // field was set. The demo branch passes the dictionary on as it is.
    co_return co_await client().patch<TodoTask>(std::move(path), fieldsBody(std::move(fields)));
}

QCoro::Task<> deleteTask(QString id)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.deleteTask(id); });
        co_return;
    }
    Path path{"api/tasks", id};
    co_await client().del(std::move(path));
}

// The sequence of the ids is the message: no positions are sent beside them, so the caller must
// pass them already in the wanted order.
QCoro::Task<> reorder(QStringList ids)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.reorder(ids); });
        co_return;
    }
    Json body = Json::object();
    body["ids"] = integerIDs(ids);
    Path path{"api/tasks/reorder"};
    co_await client().post(std::move(path), std::move(body));
}

// ---- steps -----------------------------------------------------------------------------------

QCoro::Task<std::vector<TaskStep>> steps(QString taskID)
{
    if (Demo::isOn())
        co_return Demo::withState([&](DemoState& s) { return s.stepsOf(taskID); });
    Path path{"api/tasks", taskID, "steps"};
    auto reply = co_await client().get<Wrapped<std::vector<TaskStep>, "steps">>(std::move(path));
    co_return std::move(reply.value);
}

QCoro::Task<TaskStep> addStep(QString taskID, QString title)
{
    if (Demo::isOn())
        co_return Demo::withState([&](DemoState& s) { return s.addStep(taskID, title); });
    Json body = Json::object();
    body["title"] = title.toStdString();
    Path path{"api/tasks", taskID, "steps"};
    // The reply is the full step, including the id that patchStep and deleteStep need later.
    co_return co_await client().post<TaskStep>(std::move(path), std::move(body));
}

// A step is addressed beneath its to-do, so both ids are needed and must belong together. The
// changed step is not returned.
QCoro::Task<> patchStep(QString taskID, QString stepID, Json fields)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.patchStep(taskID, stepID, fields); });
        co_return;
    }
    Path path{"api/tasks", taskID, "steps", stepID};
    (void)co_await client().patch<StepEcho>(std::move(path), fieldsBody(std::move(fields)));
}

QCoro::Task<> deleteStep(QString taskID, QString stepID)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.deleteStep(taskID, stepID); });
        co_return;
    }
    Path path{"api/tasks", taskID, "steps", stepID};
    co_await client().del(std::move(path));
}

// ---- files -----------------------------------------------------------------------------------

QCoro::Task<std::vector<TaskFile>> files(QString taskID)
{
    if (Demo::isOn())
        co_return Demo::withState([&](DemoState& s) { return s.filesOf(taskID); });
    Path path{"api/tasks", taskID, "files"};
    auto reply = co_await client().get<Wrapped<std::vector<TaskFile>, "files">>(std::move(path));
    co_return std::move(reply.value);
}

// The request body is the file's bytes and nothing else, which is why the name and the type travel
// in the query.
QCoro::Task<TaskFile> addFile(QString taskID, QString name, QString mime, QByteArray data)
{
    if (Demo::isOn())
        co_return Demo::withState([&](DemoState& s) { return s.addFile(taskID, name, mime, data); });
    // Both query values are escaped whole ("&", "=", "+", "#" and spaces included), so the service
    // reads back the name and the type exactly.
    Path path = Path{"api/tasks", taskID, "files"}
                    .query(QStringLiteral("name"), name)
                    .query(QStringLiteral("type"), mime);
    // The content type is the same for every file; the real type is the "type" query value. The
    // bytes are moved, so a large file is not copied for the request.
    co_return co_await client().send<TaskFile>(std::move(path), Method::Post, std::move(data),
                                               QStringLiteral("application/octet-stream"));
}

QCoro::Task<QByteArray> fileData(QString taskID, QString fileID)
{
    if (Demo::isOn())
        co_return Demo::withState([&](DemoState& s) { return s.fileData(taskID, fileID); });
    Path path{"api/tasks", taskID, "files", fileID};
    // Uses download instead of get because the answer is the file's raw bytes, not JSON to decode.
    co_return co_await client().download(std::move(path));
}

QCoro::Task<> deleteFile(QString taskID, QString fileID)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.deleteFile(taskID, fileID); });
        co_return;
    }
    Path path{"api/tasks", taskID, "files", fileID};
    co_await client().del(std::move(path));
}

} // namespace velto::TodoAPI

// Moving, assigning, renaming and copying one to-do. Every edit but the copy goes through the
// optimistic to-do edit, so its PATCH waits in the to-do's request line behind earlier ones.

#include "stores/TodoStore.h"

#include "core/api/Features.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"

#include <QPointer>

#include <algorithm>

namespace velto {

// Compares against current(task) rather than the caller's copy, which may be out of date. Two
// empty ids count as equal, so moving a to-do without a list to "no list" ends here as well, and
// so does moving a to-do owned by someone else.
void TodoStore::move(const TodoTask& task, const std::optional<QString>& listID)
{
    const TodoTask live = current(task);
    const std::optional<QString> now =
        live.list_id ? std::optional<QString>(live.list_id->value) : std::nullopt;
    if (now == listID || isOwnedBySomeoneElse(live))
        return;
    // The request and the local edit both use listID, so the page shows the new list before the
    // service has answered.
    update(task, Json{{"list_id", TaskFields::list(listID)}}, [listID](TodoTask& t) {
        if (listID)
            t.list_id = FlexibleID(*listID);
        else
            t.list_id.reset();
    });
}

void TodoStore::move(const TodoTask& task, const Mailbox& mailbox)
{
    const QString target = mailbox.id.value;
    // Same rule as mailboxField() for lists: an integer id is sent as a number, any other id as
    // null. The local edit keeps the id as text.
    Json value = nullptr;
    if (const auto number = integerID(target))
        value = *number;
    update(task, Json{{"mailbox_id", std::move(value)}},
           [target](TodoTask& t) { t.mailbox_id = FlexibleID(target); });
}

// True when the to-do has another owner and list() finds no list for it here, which leaves the
// assignment as the reason it is visible. While m_me is unknown nothing counts as someone else's,
// so the answer is false.
bool TodoStore::isOnlyAssigned(const TodoTask& task) const
{
    if (!isOwnedBySomeoneElse(task))
        return false;
    return !list(task.list_id ? std::optional<QString>(task.list_id->value) : std::nullopt);
}

// Gathers ids in order of preference, then turns them into people. With list owner 1, members 2
// and 3, and team 3 and 4, the result is 1, 2, 3, 4.
std::vector<Person> TodoStore::assignable(const TodoTask& task) const
{
    if (!Features::has(m_features, Features::team) || isOnlyAssigned(task))
        return {};

    QStringList ids;
    const auto taskList = list(task.list_id ? std::optional<QString>(task.list_id->value) : std::nullopt);
    if (taskList) {
        const QStringList members = taskList->memberIDs();
        // A list of one's own without members is not shared: it adds neither its owner nor anyone
        // else, and only the team is offered.
        const bool shared = !members.isEmpty() || isOwnedBySomeoneElse(*taskList);
        if (shared) {
            if (taskList->owner_id)
                ids.append(taskList->owner_id->value);
            ids.append(members);
        }
    }
    // The person's own team is offered only for to-dos not owned by someone else; for the others
    // the choice stays within the shared list.
    if (!isOwnedBySomeoneElse(task)) {
        for (const Person& p : team())
            ids.append(p.id.value);
    }
    ids.removeDuplicates(); // keeps the first occurrence

    std::vector<Person> result;
    for (const QString& id : std::as_const(ids)) {
        // Ids that match nobody in m_people are dropped, so the result can be shorter than ids.
        if (auto p = person(id))
            result.push_back(std::move(*p));
    }
    return result;
}

void TodoStore::assign(const TodoTask& task, const std::optional<QString>& personID)
{
    if (!personID && isOnlyAssigned(current(task))) {
        // The person sees this to-do only because it was assigned to them: handing it back takes
        // it out of their view at once.
        const QString id = task.id.value;
        // Built before the to-do is taken out below, while current() can still find it.
        const QString failure = taskFailure(current(task), Failed::change);
        auto tasks = m_tasks;
        std::erase_if(tasks, [&](const TodoTask& t) { return t.id.value == id; });
        publishOpenTasks(std::move(tasks));
        // The to-do may be open or completed, so it is removed from both collections.
        auto completed = m_completed;
        std::erase_if(completed, [&](const TodoTask& t) { return t.id.value == id; });
        assignCompleted(std::move(completed));
        // Sent directly instead of through update(), because no local to-do is left to edit.
        sendPatch(id, Json{{"assigned_to", nullptr}}, failure);
        return;
    }
    const std::optional<QString> me = m_me;
    update(task, Json{{"assigned_to", TaskFields::person(personID)}}, [personID, me](TodoTask& t) {
        if (personID) {
            t.assigned_to = FlexibleID(*personID);
            // With m_me unknown the field is cleared, so an earlier assigner is not shown for the
            // new assignment.
            t.assigned_by = me ? std::optional<FlexibleID>(FlexibleID(*me)) : std::nullopt;
        } else {
            t.assigned_to.reset();
            t.assigned_by.reset();
        }
    });
}

void TodoStore::rename(const TodoTask& task, const QString& title)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(title);
    // Both titles are trimmed before comparing, so a change in outer whitespace alone sends
    // nothing. A blank title is ignored and the old one stays.
    if (trimmed.isEmpty() || trimmed == trimmedWhitespaceAndNewlines(current(task).title.value_or(QString())))
        return;
    update(task, Json{{"title", trimmed.toStdString()}}, [trimmed](TodoTask& t) { t.title = trimmed; });
}

void TodoStore::setNotes(const TodoTask& task, const QString& notes)
{
    // Unlike a title, blank notes are a valid edit: they clear the field locally and send null.
    // Where there were no notes, both sides are empty and nothing is sent.
    const QString trimmed = trimmedWhitespaceAndNewlines(notes);
    if (trimmed == trimmedWhitespaceAndNewlines(current(task).notes.value_or(QString())))
        return;
    Json value = trimmed.isEmpty() ? Json(nullptr) : Json(trimmed.toStdString());
    update(task, Json{{"notes", std::move(value)}}, [trimmed](TodoTask& t) {
        if (trimmed.isEmpty())
            t.notes.reset();
        else
            t.notes = trimmed;
    });
}

// Copies the to-do through add(), then its steps one by one. listID counts only when keepList is
// false; an empty listID then means a copy without a list. The task is taken by value because the
// caller's object may be gone by the time the coroutine resumes.
QCoro::Task<> TodoStore::duplicate(TodoTask task, std::optional<QString> listID, bool keepList)
{
    QPointer<TodoStore> self(this);
    const TodoTask source = current(task);

    TodoAPI::Draft draft;
    draft.title = trimmedWhitespaceAndNewlines(source.title.value_or(QString()));
    if (keepList)
        draft.listID = source.list_id ? std::optional<QString>(source.list_id->value) : std::nullopt;
    else
        draft.listID = listID;
    draft.notes = source.notes;
    draft.remindAt = parseServerDate(source.reminder_at);
    draft.deadline = parseServerDate(source.due_at);
    draft.important = source.important.value_or(false);
    draft.inToday = false;
    draft.repeatRaw = source.repeat;
    draft.atTop = false;
    draft.categoryIDs = source.categoryIDs();
    draft.mailboxID.reset();
    draft.mailboxChosen = false;

    const auto created = co_await add(std::move(draft));
    if (!self || !created)
        co_return;
    // If the request fails, loadSteps() returns the steps already held, so the copy can still
    // receive those.
    const std::vector<TaskStep> steps = co_await loadSteps(source);
    for (const TaskStep& step : steps) {
        if (!self)
            co_return;
        // Each step is awaited before the next one, which keeps their order. Only the title is
        // passed on, so a ticked step's completion is not copied.
        co_await addStep(*created, step.title);
    }
}

} // namespace velto

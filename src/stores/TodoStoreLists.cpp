// The store's lists and groups, and sharing: readings of the own lists of the shown mailbox, the

#include "stores/StoreLog.h"
// optimistic list edits, creating, deleting and duplicating lists, and the two sharing operations.

#include "stores/TodoStore.h"

#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/model/TextTrim.h"
#include "core/settings/AppSettings.h"
#include "stores/Mailboxes.h"

#include <QPointer>

#include <algorithm>

namespace velto {

namespace {

bool sameID(const std::optional<FlexibleID>& id, const QString& other)
{
    return id && id->value == other;
}

/// "mailbox_id" as the service takes it: an integer by the integer id rule, else null.
Json mailboxField(const QString& id)
{
    if (const auto number = integerID(id))
        return *number;
    return nullptr;
}

} // namespace

// ---- readings ----------------------------------------------------------------------------------

std::vector<TaskList> TodoStore::shownLists() const
{
    const auto shown = m_mailboxes->shown();
    if (!shown)
        return m_lists;
    const bool primary = shown->isPrimary.value_or(false);
    std::vector<TaskList> result;
    for (const TaskList& list : m_lists) {
        if (list.mailbox_id ? list.mailbox_id->value == shown->id.value : primary)
            result.push_back(list);
    }
    return result;
}

std::vector<TaskList> TodoStore::ungroupedLists() const
{
    std::vector<TaskList> result;
    for (const TaskList& list : shownLists()) {
        if (!list.group())
            result.push_back(list);
    }
    return result;
}

QStringList TodoStore::groupNames() const
{
    QStringList names;
    for (const TaskList& list : shownLists()) {
        const auto group = list.group();
        if (group && !names.contains(*group))
            names.append(*group);
    }
    return names;
}

std::vector<TaskList> TodoStore::listsInGroup(const QString& group) const
{
    std::vector<TaskList> result;
    for (const TaskList& list : shownLists()) {
        if (list.group() == group)
            result.push_back(list);
    }
    return result;
}

bool TodoStore::isOwnedBySomeoneElse(const TodoTask& task) const
{
    return task.owner_id && m_me && task.owner_id->value != *m_me;
}

bool TodoStore::isOwnedBySomeoneElse(const TaskList& list) const
{
    return list.owner_id && m_me && list.owner_id->value != *m_me;
}

// ---- the list edit -------------------------------------------------------------------------------

void TodoStore::updateList(const TaskList& list, Json fields, std::function<void(TaskList&)> apply)
{
    const QString id = list.id.value;
    auto lists = m_lists;
    const auto it =
        std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == id; });
    if (it == lists.end())
        return;
    const QString failure = listFailure(*it, Failed::change);
    apply(*it);
    assignLists(std::move(lists));
    writeListsCache();
    sendInLine(
        RequestChain::listKey(id),
        [id, fields = std::move(fields)]() -> QCoro::Task<> { co_await TodoAPI::updateList(id, fields); },
        failure);
}

void TodoStore::renameList(const TaskList& list, const QString& name)
{
    const auto stored =
        std::find_if(m_lists.begin(), m_lists.end(), [&](const TaskList& l) { return l.id == list.id; });
    if (stored == m_lists.end())
        return;
    const QString trimmed = trimmedWhitespaceAndNewlines(name);
    if (trimmed.isEmpty() || trimmed == stored->name)
        return;
    updateList(list, Json{{"name", trimmed.toStdString()}}, [trimmed](TaskList& l) { l.name = trimmed; });
}

void TodoStore::setColor(const TaskList& list, const QString& color)
{
    const auto stored =
        std::find_if(m_lists.begin(), m_lists.end(), [&](const TaskList& l) { return l.id == list.id; });
    if (stored == m_lists.end() || stored->color.value_or(QString()) == color)
        return;
    updateList(list, Json{{"color", color.toStdString()}}, [color](TaskList& l) { l.color = color; });
}

void TodoStore::setBackground(const TaskList& list, const std::optional<QString>& background)
{
    Json value = background ? Json(background->toStdString()) : Json(nullptr);
    updateList(list, Json{{"background", std::move(value)}},
               [background](TaskList& l) { l.background = background; });
}

void TodoStore::setGroup(const TaskList& list, const std::optional<QString>& group)
{
    std::optional<QString> trimmed;
    if (group) {
        const QString t = trimmedWhitespaceAndNewlines(*group);
        if (!t.isEmpty())
            trimmed = t;
    }
    Json value = trimmed ? Json(trimmed->toStdString()) : Json(nullptr);
    updateList(list, Json{{"group_name", std::move(value)}},
               [trimmed](TaskList& l) { l.group_name = trimmed; });
}

void TodoStore::ungroup(const QString& group)
{
    for (const TaskList& list : listsInGroup(group))
        updateList(list, Json{{"group_name", nullptr}}, [](TaskList& l) { l.group_name.reset(); });
}

void TodoStore::renameGroup(const QString& oldName, const QString& newName)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(newName);
    if (trimmed.isEmpty() || trimmed == oldName)
        return;
    for (const TaskList& list : listsInGroup(oldName))
        updateList(list, Json{{"group_name", trimmed.toStdString()}},
                   [trimmed](TaskList& l) { l.group_name = trimmed; });
}

void TodoStore::move(const TaskList& list, const Mailbox& mailbox)
{
    // `list` may be an element of `lists`, which the edit below replaces.
    const QString listID = list.id.value;
    const auto stored =
        std::find_if(m_lists.begin(), m_lists.end(), [&](const TaskList& l) { return l.id == list.id; });
    const TaskList& source = stored != m_lists.end() ? *stored : list;

    std::optional<QString> currentMailbox;
    if (source.mailbox_id) {
        currentMailbox = source.mailbox_id->value;
    } else {
        for (const Mailbox& m : m_mailboxes->all()) {
            if (m.isPrimary.value_or(false)) {
                currentMailbox = m.id.value;
                break;
            }
        }
    }
    if (isOwnedBySomeoneElse(source))
        return;
    const QString target = mailbox.id.value;
    if (currentMailbox == target)
        return;

    updateList(list, Json{{"mailbox_id", mailboxField(target)}},
               [target](TaskList& l) { l.mailbox_id = FlexibleID(target); });

    // The service moves the list's to-dos with it; locally they follow at once. Completed to-dos
    // and to-dos of other owners keep their mailbox until the next load.
    auto tasks = m_tasks;
    for (TodoTask& task : tasks) {
        if (sameID(task.list_id, listID) && !isOwnedBySomeoneElse(task))
            task.mailbox_id = FlexibleID(target);
    }
    publishOpenTasks(std::move(tasks));
}

// ---- creating, deleting, duplicating ----------------------------------------------------------------

QCoro::Task<std::optional<TaskList>> TodoStore::createList(QString name, std::optional<QString> color,
                                                           std::optional<QString> group)
{
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    const QString trimmed = trimmedWhitespaceAndNewlines(name);
    const auto shown = m_mailboxes->shown();
    if (trimmed.isEmpty())
        co_return std::nullopt;

    std::optional<QString> mailboxID;
    if (shown)
        mailboxID = shown->id.value;
    std::optional<TaskList> created;
    try {
        created =
            co_await TodoAPI::createList(trimmed, std::move(color), std::move(group), std::move(mailboxID));
    } catch (...) {
        qCInfo(lcStore) << "A list could not be created:" << currentFailure();
    }
    if (!created || !self)
        co_return created;
    // A list of the account that left: nothing of it reaches the next one, nor its caller.
    if (self->m_account != account)
        co_return std::nullopt;

    // A service that files new lists under the primary mailbox leaves `mailbox_id` out; a list
    // made while another mailbox is shown belongs to that one.
    if (!created->mailbox_id && shown && !shown->isPrimary.value_or(false))
        created->mailbox_id = shown->id;
    auto lists = m_lists;
    lists.push_back(*created);
    assignLists(std::move(lists));
    writeListsCache();
    co_return created;
}

void TodoStore::deleteList(const TaskList& list)
{
    const QString id = list.id.value;
    // Taken now: `list` may be an element of the collection the change replaces.
    const QString failure = listFailure(list, Failed::remove);

    auto lists = m_lists;
    std::erase_if(lists, [&](const TaskList& l) { return l.id.value == id; });
    assignLists(std::move(lists));
    writeListsCache();

    auto tasks = m_tasks;
    for (TodoTask& task : tasks) {
        if (sameID(task.list_id, id))
            task.list_id.reset();
    }
    publishOpenTasks(std::move(tasks));

    auto completed = m_completed;
    for (TodoTask& task : completed) {
        if (sameID(task.list_id, id))
            task.list_id.reset();
    }
    assignCompleted(std::move(completed));

    sendInLine(
        RequestChain::listKey(id), [id]() -> QCoro::Task<> { co_await TodoAPI::deleteList(id); }, failure);
}

QCoro::Task<> TodoStore::duplicateList(TaskList list)
{
    QPointer<TodoStore> self(this);
    const QString name = tr("%1 copy").arg(list.name);
    std::optional<QString> color = list.color;
    std::optional<QString> group = list.group();
    const auto created = co_await createList(name, std::move(color), std::move(group));
    if (!created || !self)
        co_return;

    // Every copy goes through add(), which puts a new to-do on top or at the bottom by the
    // "add_on_top" setting. Walking the page from the end when new to-dos go on top, and from the
    // start when they go to the bottom, leaves the copies in the page's order either way.
    std::vector<TodoTask> sources = open(ListScope::list(list.id.value));
    if (AppSettings::shared().addOnTop())
        std::reverse(sources.begin(), sources.end());
    const std::optional<QString> target = created->id.value;
    for (const TodoTask& source : sources) {
        co_await duplicate(source, target, false);
        if (!self)
            co_return;
    }
}

// ---- sharing ----------------------------------------------------------------------------------------

std::vector<Person> TodoStore::team() const
{
    std::vector<Person> result;
    for (const Person& p : m_people) {
        if (p.connected.value_or(false))
            result.push_back(p);
    }
    return result;
}

std::optional<Person> TodoStore::person(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (const Person& p : m_people) {
        if (p.id.value == *id)
            return p;
    }
    return std::nullopt;
}

void TodoStore::setMembers(const TaskList& list, const QStringList& memberIDs)
{
    const QString id = list.id.value;
    // Taken now: `list` may be an element of the collection the change replaces.
    const QString failure = listFailure(list, Failed::change);
    auto lists = m_lists;
    const auto it =
        std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == id; });
    if (it == lists.end())
        return;
    std::vector<FlexibleID> members;
    members.reserve(memberIDs.size());
    for (const QString& member : memberIDs)
        members.emplace_back(member);
    it->member_ids = std::move(members);
    assignLists(std::move(lists));
    writeListsCache();
    sendInLine(
        RequestChain::listKey(id),
        [id, memberIDs]() -> QCoro::Task<> { co_await TodoAPI::setListMembers(id, memberIDs); }, failure,
        /*reloadAlways=*/true);
}

void TodoStore::leave(const TaskList& list)
{
    const QString id = list.id.value;
    // Taken now: `list` may be an element of the collection the change replaces.
    const QString failure = listFailure(list, Failed::change);

    auto shared = m_sharedLists;
    std::erase_if(shared, [&](const TaskList& l) { return l.id.value == id; });
    assignSharedLists(std::move(shared));

    // The person's own to-dos in the list stay; with `me` unknown nothing counts as someone
    // else's, so nothing goes.
    const auto goesWithList = [&](const TodoTask& task) {
        return sameID(task.list_id, id) && isOwnedBySomeoneElse(task);
    };
    auto tasks = m_tasks;
    std::erase_if(tasks, goesWithList);
    publishOpenTasks(std::move(tasks));
    auto completed = m_completed;
    std::erase_if(completed, goesWithList);
    assignCompleted(std::move(completed));

    sendInLine(
        RequestChain::listKey(id), [id]() -> QCoro::Task<> { co_await TodoAPI::leaveList(id); }, failure,
        /*reloadAlways=*/true);
}

} // namespace velto

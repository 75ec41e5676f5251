/*
 * Holds the lists, shared lists, people, own id and features behind the to-do store, answers
 * questions about them and carries out list edits. An edit of an existing list changes the local
 * records at once, between two snapshots of the affected list and to-dos, and then hands the
 * request to the store's write queue under that list's key. Creating a list works the other way
 * round: the service answers first and the record is added afterwards. Edits prepare a copy of the
 * collection and publish it whole, so references into the old one end there.
 */
#include "stores/ListRecords.h"

#include "core/api/Features.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "core/model/TextTrim.h"
#include "core/settings/AppSettings.h"
#include "stores/Mailboxes.h"
#include "stores/StoreLog.h"
#include "stores/TodoStore.h"

#include <QPointer>

#include <algorithm>

namespace velto {

namespace {

const QString listsCache = QStringLiteral("lists");

// An absent id matches nothing, not even an empty string.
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

ListRecords::ListRecords(TodoStore& store)
    : m_store(store)
{
}

// ---- publishing --------------------------------------------------------------------------------

template <typename T>
void ListRecords::assign(T& field, T value, void (TodoStore::*signal)())
{
    // An equal value stops here, so a refresh that brings the same records emits no signal.
    if (field == value)
        return;
    field = std::move(value);
    // The field is replaced first, so a listener that reads the store during the signal sees the
    // new value.
    Q_EMIT(m_store.*signal)();
    m_store.m_todos.announce(false);
}

void ListRecords::assignLists(std::vector<TaskList> lists)
{
    assign(m_lists, std::move(lists), &TodoStore::listsChanged);
}

void ListRecords::assignSharedLists(std::vector<TaskList> lists)
{
    assign(m_sharedLists, std::move(lists), &TodoStore::sharedListsChanged);
}

void ListRecords::assignPeople(std::vector<Person> people)
{
    assign(m_people, std::move(people), &TodoStore::peopleChanged);
}

void ListRecords::assignMe(std::optional<QString> me)
{
    assign(m_me, std::move(me), &TodoStore::meChanged);
}

void ListRecords::assignFeatures(QSet<QString> features)
{
    assign(m_features, std::move(features), &TodoStore::featuresChanged);
}

// Fills the fields directly, without signals or cache writes. An absent collection leaves the
// present one alone, but `me` is overwritten in any case: passing none makes the person unknown.
void ListRecords::restore(std::optional<std::vector<TaskList>> lists,
                          std::optional<std::vector<TaskList>> shared,
                          std::optional<std::vector<Person>> people, std::optional<QString> me)
{
    if (lists)
        m_lists = std::move(*lists);
    if (shared)
        m_sharedLists = std::move(*shared);
    if (people)
        m_people = std::move(*people);
    m_me = std::move(me);
}

// Only the person's own lists are written; shared lists are not part of this cache.
void ListRecords::writeListsCache() const
{
    DiskCache::writeLater(listsCache, m_lists);
}

// ---- readings ----------------------------------------------------------------------------------

std::optional<TaskList> ListRecords::list(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    // Own lists are searched before shared ones, so an id found in both yields the own record. The
    // result is a copy and stays valid when the collections are replaced.
    for (const auto* group : {&m_lists, &m_sharedLists}) {
        const auto it =
            std::find_if(group->begin(), group->end(), [&](const TaskList& l) { return l.id.value == *id; });
        if (it != group->end())
            return *it;
    }
    return std::nullopt;
}

// The pointer leads into `m_lists` and holds only until the next assignLists() or restore().
// Callers must finish with it, or copy what they need, before they publish a change.
const TaskList* ListRecords::ownList(const FlexibleID& id) const
{
    const auto it =
        std::find_if(m_lists.begin(), m_lists.end(), [&](const TaskList& l) { return l.id == id; });
    return it == m_lists.end() ? nullptr : &*it;
}

std::vector<TaskList> ListRecords::shownLists() const
{
    const auto shown = m_store.mailboxes().shown();
    if (!shown)
        return m_lists;
    const bool primary = shown->isPrimary.value_or(false);
    std::vector<TaskList> result;
    for (const TaskList& list : m_lists) {
        // A list without a mailbox counts as the primary one's. With primary mailbox 7 shown,
        // lists marked 7 and unmarked lists appear; with secondary mailbox 8 shown, only those
        // marked 8 do.
        if (list.mailbox_id ? list.mailbox_id->value == shown->id.value : primary)
            result.push_back(list);
    }
    return result;
}

std::vector<TaskList> ListRecords::ungroupedLists() const
{
    std::vector<TaskList> result;
    for (const TaskList& list : shownLists()) {
        if (!list.group())
            result.push_back(list);
    }
    return result;
}

// Names come in the order in which their first list appears, each once, and only from the lists of
// the shown mailbox.
QStringList ListRecords::groupNames() const
{
    QStringList names;
    for (const TaskList& list : shownLists()) {
        const auto group = list.group();
        if (group && !names.contains(*group))
            names.append(*group);
    }
    return names;
}

std::vector<TaskList> ListRecords::listsInGroup(const QString& group) const
{
    std::vector<TaskList> result;
    for (const TaskList& list : shownLists()) {
        if (list.group() == group)
            result.push_back(list);
    }
    return result;
}

bool ListRecords::isOwnedBySomeoneElse(const TodoTask& task) const
{
    // Needs both ids: with the owner or `me` unknown the answer is false, so the to-do is treated
    // as the person's own.
    return task.owner_id && m_me && task.owner_id->value != *m_me;
}

bool ListRecords::isOwnedBySomeoneElse(const TaskList& list) const
{
    return list.owner_id && m_me && list.owner_id->value != *m_me;
}

std::vector<Person> ListRecords::team() const
{
    std::vector<Person> result;
    for (const Person& p : m_people) {
        if (p.connected.value_or(false))
            result.push_back(p);
    }
    return result;
}

std::optional<Person> ListRecords::person(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (const Person& p : m_people) {
        if (p.id.value == *id)
            return p;
    }
    return std::nullopt;
}

// True for someone else's to-do whose list is in neither collection, or that names no list: the
// person can see the to-do but not the list around it.
bool ListRecords::isOnlyAssigned(const TodoTask& task) const
{
    if (!isOwnedBySomeoneElse(task))
        return false;
    return !list(task.list_id ? std::optional<QString>(task.list_id->value) : std::nullopt);
}

std::vector<Person> ListRecords::assignable(const TodoTask& task) const
{
    if (!Features::has(m_features, Features::team) || isOnlyAssigned(task))
        return {};

    // Candidates are gathered as ids in order of preference: the list's owner, its members, then
    // the connected team. With owner 1, members 2 and 3, and team 3 and 4, the person's own to-do
    // offers 1, 2, 3, 4; someone else's to-do in that list offers 1, 2, 3.
    QStringList ids;
    const auto taskList = list(task.list_id ? std::optional<QString>(task.list_id->value) : std::nullopt);
    if (taskList) {
        const QStringList members = taskList->memberIDs();
        // A list counts as shared when it has members or when another person owns it. Otherwise
        // its owner is not added here and can come in only through the team.
        const bool shared = !members.isEmpty() || isOwnedBySomeoneElse(*taskList);
        if (shared) {
            if (taskList->owner_id)
                ids.append(taskList->owner_id->value);
            ids.append(members);
        }
    }
    if (!isOwnedBySomeoneElse(task)) {
        for (const Person& p : team())
            ids.append(p.id.value);
    }
    ids.removeDuplicates(); // keeps the first occurrence

    std::vector<Person> result;
    for (const QString& id : std::as_const(ids)) {
        // An id without a record in `m_people` is dropped, as there is no person to return for it.
        if (auto p = person(id))
            result.push_back(std::move(*p));
    }
    return result;
}

// ---- the list edit -------------------------------------------------------------------------------

void ListRecords::updateList(const TaskList& list, Json fields, std::function<void(TaskList&)> apply)
{
    const QString id = list.id.value;
    // The edit is prepared on a copy, and `it` points into that copy. Moving the copy into
    // assignLists() inside the change ends the use of `it`, so the failure text is built from it
    // beforehand.
    auto lists = m_lists;
    const auto it =
        std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == id; });
    if (it == lists.end())
        return;
    const QString failure = StoreWrites::listFailure(*it, StoreWrites::Failed::change);
    // edit() runs the change before it returns, so that lambda may capture locals by reference.
    // The request can outlive this call and therefore owns its id and fields.
    edit(
        id, {},
        [&] {
            apply(*it);
            assignLists(std::move(lists));
            writeListsCache();
        },
        [id, fields = std::move(fields)]() -> QCoro::Task<> { co_await TodoAPI::updateList(id, fields); },
        failure);
}

// The order matters: `before` must be taken while the old records still stand, and `after` once
// the change is in. `taskIDs` must name the to-dos the change touches, since only those are
// covered by the snapshots. The request is queued last, when the local state already shows the
// edit.
void ListRecords::edit(const QString& id, const QStringList& taskIDs, const std::function<void()>& change,
                       std::function<QCoro::Task<>()> request, QString failure, bool reloadAlways)
{
    StoreWrites::Repair repair;
    repair.before = snapshot(id, taskIDs);
    change();
    repair.after = snapshot(id, taskIDs);
    m_store.m_writes.send(RequestChain::listKey(id), std::move(request), std::move(failure), reloadAlways, {},
                          std::move(repair));
}

// Returns a function that puts the list `id`, and the given to-dos, back to how they are now.
// Other lists keep whatever changes they received in between. A list that is absent now is
// remembered as absent, so running the function removes it again; that is how the state after a
// deletion is repeated.
std::function<void()> ListRecords::snapshot(const QString& id, const QStringList& taskIDs) const
{
    // Each list where it stood, or absent; put back in place, so the lists keep their order.
    struct Held {
        std::size_t index = 0;
        std::optional<TaskList> list;
    };
    const auto take = [&id](const std::vector<TaskList>& lists) {
        const auto it = std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == id; });
        return it == lists.end() ? Held{} : Held{std::size_t(it - lists.begin()), *it};
    };
    const auto putBack = [id](std::vector<TaskList> lists, const Held& held) {
        std::erase_if(lists, [&](const TaskList& l) { return l.id.value == id; });
        if (held.list)
            lists.insert(lists.begin() + qsizetype(std::min(held.index, lists.size())), *held.list);
        // The old position is capped at the present length. A list held at index 2 of three goes
        // to index 1 when only one other list is left, instead of past the end.
        return lists;
    };
    // Taking the snapshot changes nothing, but running it does, hence the cast. The function keeps
    // a plain pointer and must not run after this object is gone.
    auto* self = const_cast<ListRecords*>(this);
    // Both collections are recorded because the id alone does not say which of them holds the
    // list. Without to-do ids the to-do part stays empty and is skipped on restoring.
    return [self, own = take(m_lists), shared = take(m_sharedLists), putBack,
            tasks = taskIDs.isEmpty() ? std::function<void()>() : m_store.m_todos.snapshot(taskIDs)] {
        self->assignLists(putBack(self->m_lists, own));
        self->assignSharedLists(putBack(self->m_sharedLists, shared));
        self->writeListsCache();
        if (tasks)
            tasks();
    };
}

void ListRecords::renameList(const TaskList& list, const QString& name)
{
    // Compared with the stored record and not with the argument, which may be an older copy. A
    // shared list has no record here, so renaming it does nothing.
    const TaskList* stored = ownList(list.id);
    if (!stored)
        return;
    const QString trimmed = trimmedWhitespaceAndNewlines(name);
    if (trimmed.isEmpty() || trimmed == stored->name)
        return;
    updateList(list, Json{{"name", trimmed.toStdString()}}, [trimmed](TaskList& l) { l.name = trimmed; });
}

void ListRecords::setColor(const TaskList& list, const QString& color)
{
    const TaskList* stored = ownList(list.id);
    // No colour and an empty colour count as the same, so choosing an empty one for a list without
    // a colour sends nothing.
    if (!stored || stored->color.value_or(QString()) == color)
        return;
    updateList(list, Json{{"color", color.toStdString()}}, [color](TaskList& l) { l.color = color; });
}

void ListRecords::setBackground(const TaskList& list, const std::optional<QString>& background)
{
    // Clearing the background sends an explicit null rather than leaving the field out.
    Json value = background ? Json(background->toStdString()) : Json(nullptr);
    updateList(list, Json{{"background", std::move(value)}},
               [background](TaskList& l) { l.background = background; });
}

void ListRecords::setGroup(const TaskList& list, const std::optional<QString>& group)
{
    // A name of only whitespace means no group: "  " is sent as null, while " Home " becomes
    // "Home".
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

void ListRecords::ungroup(const QString& group)
{
    // listsInGroup() returns copies, so the loop is unaffected when updateList() replaces
    // `m_lists`. Each list gets its own request, and lists of the group in a mailbox that is not
    // shown keep their group.
    for (const TaskList& list : listsInGroup(group))
        updateList(list, Json{{"group_name", nullptr}}, [](TaskList& l) { l.group_name.reset(); });
}

void ListRecords::renameGroup(const QString& oldName, const QString& newName)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(newName);
    if (trimmed.isEmpty() || trimmed == oldName)
        return;
    for (const TaskList& list : listsInGroup(oldName))
        updateList(list, Json{{"group_name", trimmed.toStdString()}},
                   [trimmed](TaskList& l) { l.group_name = trimmed; });
}

void ListRecords::move(const TaskList& list, const Mailbox& mailbox)
{
    // `list` may be an element of `lists`, which the edit below replaces.
    const QString listID = list.id.value;
    const TaskList* stored = ownList(list.id);
    // The stored record is preferred, since the caller's copy may name an outdated mailbox.
    // `source` may refer into `m_lists`, so it is used only before the edit.
    const TaskList& source = stored ? *stored : list;

    // A list without a mailbox is taken to be in the primary one. If that is mailbox 3, moving
    // such a list to 3 ends below without a request; if no mailbox is primary, the move goes
    // ahead.
    std::optional<QString> currentMailbox;
    if (source.mailbox_id) {
        currentMailbox = source.mailbox_id->value;
    } else {
        for (const Mailbox& m : m_store.mailboxes().all()) {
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

    auto lists = m_lists;
    const auto it =
        std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == listID; });
    if (it == lists.end())
        return;
    const QString failure = StoreWrites::listFailure(*it, StoreWrites::Failed::change);
    // The service moves the list's to-dos with it; locally they follow at once. Completed to-dos
    // and to-dos of other owners keep their mailbox until the next load.
    const auto follows = [&](const TodoTask& task) {
        return sameID(task.list_id, listID) && !isOwnedBySomeoneElse(task);
    };
    // Collected before the edit, because both snapshots need the ids of the to-dos that will
    // follow the list.
    QStringList taskIDs;
    for (const TodoTask& task : m_store.m_todos.tasks()) {
        if (follows(task))
            taskIDs.append(task.id.value);
    }
    edit(
        listID, taskIDs,
        [&] {
            it->mailbox_id = FlexibleID(target);
            assignLists(std::move(lists));
            writeListsCache();
            m_store.m_todos.changeOpen(follows, [&](TodoTask& task) { task.mailbox_id = FlexibleID(target); });
        },
        [listID, fields = Json{{"mailbox_id", mailboxField(target)}}]() -> QCoro::Task<> {
            co_await TodoAPI::updateList(listID, fields);
        },
        failure);
}

// ---- creating, deleting, duplicating ----------------------------------------------------------------

QCoro::Task<std::optional<TaskList>> ListRecords::createList(QString name, std::optional<QString> color,
                                                             std::optional<QString> group)
{
    // The account and the shown mailbox are noted before waiting: the person may sign out or show
    // another mailbox while the request runs, and the new list belongs to the situation in which
    // it was asked for.
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    const QString trimmed = trimmedWhitespaceAndNewlines(name);
    const auto shown = m_store.mailboxes().shown();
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
    // If the store is gone, a created list is still returned to the caller but recorded nowhere.
    if (!created || !self)
        co_return created;
    // A list of the account that left: nothing of it reaches the next one, nor its caller.
    if (self->account() != account)
        co_return std::nullopt;

    // A service that files new lists under the primary mailbox leaves `mailbox_id` out; a list
    // made while another mailbox is shown belongs to that one.
    if (!created->mailbox_id && shown && !shown->isPrimary.value_or(false))
        created->mailbox_id = shown->id;
    ListRecords& records = self->m_listRecords;
    auto lists = records.m_lists;
    lists.push_back(*created);
    records.assignLists(std::move(lists));
    records.writeListsCache();
    co_return created;
}

void ListRecords::deleteList(const TaskList& list)
{
    const QString id = list.id.value;
    // Taken now: `list` may be an element of the collection the change replaces.
    const QString failure = StoreWrites::listFailure(list, StoreWrites::Failed::remove);

    // Open and completed to-dos are both collected, so the snapshots cover either kind when the
    // list goes.
    QStringList taskIDs;
    for (const auto* part : {&m_store.m_todos.tasks(), &m_store.m_todos.completed()}) {
        for (const TodoTask& task : *part) {
            if (sameID(task.list_id, id))
                taskIDs.append(task.id.value);
        }
    }
    edit(
        id, taskIDs,
        [&] {
            auto lists = m_lists;
            std::erase_if(lists, [&](const TaskList& l) { return l.id.value == id; });
            assignLists(std::move(lists));
            writeListsCache();
            m_store.m_todos.clearList(id);
        },
        [id]() -> QCoro::Task<> { co_await TodoAPI::deleteList(id); }, failure);
}

// Takes the list by value because the work continues across several waits, during which the
// caller's record may be replaced.
QCoro::Task<> ListRecords::duplicateList(TaskList list)
{
    QPointer<TodoStore> self(&m_store);
    const QString name = TodoStore::tr("%1 copy").arg(list.name);
    std::optional<QString> color = list.color;
    std::optional<QString> group = list.group();
    const auto created = co_await self->createList(name, std::move(color), std::move(group));
    if (!created || !self)
        co_return;

    // Every copy goes through add(), which puts a new to-do on top or at the bottom by the
    // "add_on_top" setting. Walking the page from the end when new to-dos go on top, and from the
    // start when they go to the bottom, leaves the copies in the page's order either way.
    std::vector<TodoTask> sources = copiesOf(self->openRefs(ListScope::list(list.id.value)));
    // With a page of A, B, C and new to-dos going on top, the copies are made as C, B, A, and each
    // lands above the one before, giving A, B, C again.
    if (AppSettings::shared().addOnTop())
        std::reverse(sources.begin(), sources.end());
    const std::optional<QString> target = created->id.value;
    for (const TodoTask& source : sources) {
        // Each copy is awaited before the next begins, since the order of adding decides the order
        // on the page.
        co_await self->duplicate(source, target, false);
        if (!self)
            co_return;
    }
}

// ---- sharing ----------------------------------------------------------------------------------------

void ListRecords::setMembers(const TaskList& list, const QStringList& memberIDs)
{
    const QString id = list.id.value;
    // Taken now: `list` may be an element of the collection the change replaces.
    const QString failure = StoreWrites::listFailure(list, StoreWrites::Failed::change);
    // Members are changed only on an own list; an id found solely among the shared lists ends
    // here.
    auto lists = m_lists;
    const auto it =
        std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == id; });
    if (it == lists.end())
        return;
    std::vector<FlexibleID> members;
    members.reserve(memberIDs.size());
    for (const QString& member : memberIDs)
        members.emplace_back(member);
    edit(
        id, {},
        [&] {
            it->member_ids = std::move(members);
            assignLists(std::move(lists));
            writeListsCache();
        },
        [id, memberIDs]() -> QCoro::Task<> { co_await TodoAPI::setListMembers(id, memberIDs); }, failure,
        /*reloadAlways=*/true);
}

void ListRecords::leave(const TaskList& list)
{
    const QString id = list.id.value;
    // Taken now: `list` may be an element of the collection the change replaces.
    const QString failure = StoreWrites::listFailure(list, StoreWrites::Failed::change);

    // The person's own to-dos in the list stay; with `me` unknown nothing counts as someone
    // else's, so nothing goes.
    const auto goes = [&](const TodoTask& task) { return sameID(task.list_id, id) && isOwnedBySomeoneElse(task); };
    // Only the to-dos that will go are listed, from the open and the completed ones, using the
    // same test as the removal below.
    QStringList taskIDs;
    for (const auto* part : {&m_store.m_todos.tasks(), &m_store.m_todos.completed()}) {
        for (const TodoTask& task : *part) {
            if (goes(task))
                taskIDs.append(task.id.value);
        }
    }
    edit(
        id, taskIDs,
        [&] {
            // The list is taken out of the shared lists only. Own lists are untouched, so their
            // cache needs no writing here.
            auto shared = m_sharedLists;
            std::erase_if(shared, [&](const TaskList& l) { return l.id.value == id; });
            assignSharedLists(std::move(shared));
            m_store.m_todos.removeWhere(goes);
        },
        [id]() -> QCoro::Task<> { co_await TodoAPI::leaveList(id); }, failure,
        /*reloadAlways=*/true);
}

} // namespace velto

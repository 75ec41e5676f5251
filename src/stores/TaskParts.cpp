/*
 * Keeps the steps, files and categories that belong to the store's to-dos, and the local copies of
 * downloaded files. Edits and deletions change memory first, announce it, and then send the
 * request through StoreWrites with a snapshot from before and after, so that a refused write can
 * be undone. Loads and additions wait for the service's answer before they touch memory. After an
 * await, the store and its account are checked before anything is published, because either may
 * have gone meanwhile. The collections are replaced or edited through a few setters that stay
 * silent when nothing changed.
 */
#include "stores/TaskParts.h"

#include "core/api/APIError.h"
#include "core/api/Features.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"
#include "platform/DisplayText.h"
#include "platform/PrivateFiles.h"
#include "stores/StoreLog.h"
#include "stores/TodoStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace velto {

namespace {

// The sentences about a failed edit of a step or a file, in the store's words, naming it as the
// person knew it.
QString stepFailure(const QString& title, bool removed)
{
    // The trimmed title is tested, so a title of nothing but spaces also reads as untitled.
    const QString name = title.trimmed().isEmpty()
                             ? TodoStore::tr("Untitled")
                             : DisplayText::bounded(title.trimmed(), DisplayText::maxQuotedLength);
    if (removed)
        return TodoStore::tr("The step “%1” was not deleted. Check your connection and try again.").arg(name);
    return TodoStore::tr("Changes to the step “%1” were not saved. Check your connection and try again.").arg(name);
}

QString fileFailure(const QString& name)
{
    const QString shown = name.trimmed().isEmpty()
                              ? TodoStore::tr("Untitled")
                              : DisplayText::bounded(name.trimmed(), DisplayText::maxQuotedLength);
    return TodoStore::tr("The file “%1” was not deleted. Check your connection and try again.").arg(shown);
}

} // namespace

namespace {

/// `item` of `items` by id: where it stood and what it was, or nothing.
template <typename T>
std::optional<std::pair<std::size_t, T>> heldIn(const std::vector<T>& items, const QString& id)
{
    // The result holds a copy and not an iterator, because the collection is replaced before a
    // snapshot is used. With items a, b, c, the id b gives index 1 and a copy of b.
    const auto it = std::find_if(items.begin(), items.end(), [&](const T& item) { return item.id.value == id; });
    if (it == items.end())
        return std::nullopt;
    return std::pair{std::size_t(it - items.begin()), *it};
}

/// `items` with the item of `id` back as `held` had it: at its place then, or taken out.
template <typename T>
std::vector<T> putBackIn(std::vector<T> items, const QString& id, const std::optional<std::pair<std::size_t, T>>& held)
{
    // Taking the item out first means one that is still there is replaced and not doubled. Without
    // a held item this is the whole result: the id stays absent.
    std::erase_if(items, [&](const T& item) { return item.id.value == id; });
    // The place is limited to the present length, as other items may have gone since: an item held
    // at index 3 goes to index 2, the end, when two items are left.
    if (held)
        items.insert(items.begin() + qsizetype(std::min(held->first, items.size())), held->second);
    return items;
}

} // namespace

// Copies this one step as it stands and returns the function that restores it, leaving the to-do's
// other steps as they are by then. With no steps held for the to-do the function is empty;
// StoreWrites::send() then keeps no confirmed state, and a failed write relies on its reload
// alone.
std::function<void()> TaskParts::stepSnapshot(const QString& taskID, const QString& stepID) const
{
    const auto entry = m_steps.find(taskID);
    if (entry == m_steps.end())
        return {};
    // Taking a snapshot changes nothing, so the method is const; the function it returns does
    // write when it is run later.
    auto* self = const_cast<TaskParts*>(this);
    return [self, taskID, stepID, held = heldIn(entry->second, stepID)] {
        // Steps of a to-do no longer held stay gone.
        const auto now = self->m_steps.find(taskID);
        if (now != self->m_steps.end())
            self->setStepsOf(taskID, putBackIn(now->second, stepID, held));
    };
}

// The same as stepSnapshot() for a file: it restores one file within its to-do's list, and is
// empty when no files of the to-do are held.
std::function<void()> TaskParts::fileSnapshot(const QString& taskID, const QString& fileID) const
{
    const auto entry = m_files.find(taskID);
    if (entry == m_files.end())
        return {};
    auto* self = const_cast<TaskParts*>(this);
    return [self, taskID, fileID, held = heldIn(entry->second, fileID)] {
        if (!self->m_files.contains(taskID))
            return;
        // The edit goes into a copy because assign() compares it with the held map. Edited in
        // place, the two would be equal and no signal would go out.
        auto files = self->m_files;
        files[taskID] = putBackIn(std::move(files[taskID]), fileID, held);
        self->assignFiles(std::move(files));
    };
}

// Unlike the step and file snapshots this one is never empty: for a category not held now, it
// takes the category out again. The to-dos in `taskIDs` are put back with it, which a deletion
// needs because it also changes them.
std::function<void()> TaskParts::categorySnapshot(const QString& id, const QStringList& taskIDs) const
{
    auto* self = const_cast<TaskParts*>(this);
    return [self, id, held = heldIn(m_categories, id),
            tasks = taskIDs.isEmpty() ? std::function<void()>() : m_store.m_todos.snapshot(taskIDs)] {
        // The category returns before the to-dos, so it is held again by the time they name it.
        self->assignCategories(putBackIn(self->m_categories, id, held));
        if (tasks)
            tasks();
    };
}

TaskParts::TaskParts(TodoStore& store)
    : m_store(store)
{
}

// The one way a whole collection is replaced. The caller passes a changed copy and the signal that
// belongs to the field.
template <typename T>
void TaskParts::assign(T& field, T value, void (TodoStore::*signal)())
{
    // Equal content ends here, so a reload that brings nothing new causes no signal.
    if (field == value)
        return;
    // The value is stored before the signal, so that listeners reading the store from their slots
    // find the new state.
    field = std::move(value);
    Q_EMIT(m_store.*signal)();
    m_store.m_todos.announce(false);
}

void TaskParts::assignSteps(TaskStepsByID steps)
{
    assign(m_steps, std::move(steps), &TodoStore::stepsChanged);
}

void TaskParts::assignCategories(std::vector<TaskCategory> categories)
{
    assign(m_categories, std::move(categories), &TodoStore::categoriesChanged);
}

void TaskParts::assignFiles(TaskFilesByID files)
{
    assign(m_files, std::move(files), &TodoStore::filesChanged);
}

// Merges the steps that came with the to-dos into the entries by id. Entries of to-dos not in
// `open` are left alone; they go through forgetSteps().
void TaskParts::takeStepsOf(const std::vector<TodoTask>& open)
{
    // The held to-dos and steps as they were when last taken: each entry equals its to-do's steps
    // already. (An id held twice may carry two lists of steps, which the entry cannot both equal.)
    const bool held = &open == &m_store.m_todos.tasks();
    if (held && m_stepsTakenAt == m_store.revision() && !m_store.m_todos.holdsOpenIDTwice())
        return;
    // Entry by entry: a large account's steps are thousands of lists, and a refresh changes few.
    bool changed = false;
    for (const auto& task : open) {
        // Absent steps say nothing, so the held entry stays. An empty list is a value and does
        // replace it.
        if (!task.steps)
            continue;
        // Inserts only when the id is new; otherwise `at` is the existing entry, compared next so
        // that equal steps are neither copied nor announced.
        const auto [at, added] = m_steps.try_emplace(task.id.value, *task.steps);
        if (!added && at->second != *task.steps) {
            at->second = *task.steps;
            changed = true;
        }
        changed = changed || added;
    }
    // One signal covers the whole pass, however many entries changed.
    if (changed) {
        Q_EMIT m_store.stepsChanged();
        m_store.m_todos.announce(false);
    }
    // The mark is set after the announcement, with the revision as it then is. Any vector other
    // than the store's own clears it, so the next call with the held to-dos compares them in full.
    m_stepsTakenAt = held ? std::optional(m_store.revision()) : std::nullopt;
}

// Replaces, adds or erases one entry without copying the whole map. No value erases the entry,
// while an empty list keeps it as known to be empty; the difference matters because snapshots and
// changeStep() do nothing for a to-do without an entry. With a, b held, passing a, b again is
// silent, and passing an empty list signals.
void TaskParts::setStepsOf(const QString& taskID, std::optional<std::vector<TaskStep>> steps)
{
    const auto at = m_steps.find(taskID);
    if (!steps) {
        if (at == m_steps.end())
            return;
        m_steps.erase(at);
    } else if (at == m_steps.end()) {
        m_steps.emplace(taskID, std::move(*steps));
    } else if (at->second == *steps) {
        return;
    } else {
        at->second = std::move(*steps);
    }
    Q_EMIT m_store.stepsChanged();
    m_store.m_todos.announce(false);
}

void TaskParts::forgetSteps(const QString& taskID)
{
    setStepsOf(taskID, std::nullopt);
}

// ---- steps ----------------------------------------------------------------------------------------

QCoro::Task<std::vector<TaskStep>> TaskParts::loadSteps(TodoTask task)
{
    // Gives the caller a list in every case: the service's answer, else the steps held, else an
    // empty one. The guard and the account are taken before the await, since `this` may be gone
    // after it.
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    const QString id = task.id.value;
    std::optional<std::vector<TaskStep>> reply;
    try {
        reply = co_await TodoAPI::steps(id);
    } catch (...) {
        qCInfo(lcStore) << "The steps of a to-do could not be loaded:" << currentFailure();
    }
    // With the store gone no member may be read, so the answer goes back to the caller without
    // being kept.
    if (!self)
        co_return reply.value_or(std::vector<TaskStep>{});
    // Steps of the account that left are neither kept nor handed on.
    if (self->account() != account)
        co_return std::vector<TaskStep>{};
    // Looked up after the await, so the fallback includes edits made while the load was under way.
    if (!reply) {
        const auto held = m_steps.find(id);
        co_return held != m_steps.end() ? held->second : std::vector<TaskStep>{};
    }
    // Copied and not moved, because the reply is also the result.
    setStepsOf(id, *reply);
    co_return *reply;
}

// The reload given to StoreWrites for a refused step write. Its result decides the repair: true
// leaves the service's steps in place, false makes StoreWrites put the step back as last
// confirmed.
QCoro::Task<bool> TaskParts::reloadSteps(TodoTask task)
{
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    const QString id = task.id.value;
    std::optional<std::vector<TaskStep>> reply;
    try {
        reply = co_await TodoAPI::steps(id);
    } catch (...) {
        qCInfo(lcStore) << "The steps of a to-do could not be loaded:" << currentFailure();
    }
    if (!reply || !self || self->account() != account)
        co_return false;
    setStepsOf(id, std::move(*reply));
    co_return true;
}

// The step appears once the service has answered, because its id comes from there. A failure is
// logged and leaves the held steps unchanged.
QCoro::Task<> TaskParts::addStep(TodoTask task, QString title)
{
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    const QString trimmed = trimmedWhitespaceAndNewlines(title);
    if (trimmed.isEmpty())
        co_return;
    const QString id = task.id.value;
    std::optional<TaskStep> step;
    try {
        step = co_await TodoAPI::addStep(id, trimmed);
    } catch (...) {
        qCInfo(lcStore) << "A step could not be added:" << currentFailure();
    }
    if (!step || !self || self->account() != account)
        co_return;
    // The list is read now and not before the await; an older copy would undo whatever changed in
    // the meantime.
    const auto held = m_steps.find(id);
    std::vector<TaskStep> steps = held != m_steps.end() ? held->second : std::vector<TaskStep>{};
    steps.push_back(*step);
    setStepsOf(id, std::move(steps));
}

// The shared path of renaming and ticking a step: `fields` is what the service gets, `apply` makes
// the same change in memory. It works on the held step, as the caller's copy may be older, and
// sends nothing when that step is no longer held.
void TaskParts::changeStep(const TaskStep& step, const TodoTask& task, Json fields,
                           std::function<void(TaskStep&)> apply)
{
    const QString taskID = task.id.value;
    const QString stepID = step.id.value;
    const auto entry = m_steps.find(taskID);
    if (entry == m_steps.end())
        return;
    std::vector<TaskStep> steps = entry->second;
    const auto it =
        std::find_if(steps.begin(), steps.end(), [&](const TaskStep& s) { return s.id.value == stepID; });
    if (it == steps.end())
        return;
    // Composed before `apply`, so the sentence names the old title: if renaming Milk to Bread
    // fails, it speaks of Milk, which is also what the repair brings back.
    const QString failure = stepFailure(it->title, false);
    StoreWrites::Repair repair;
    // The two snapshots must enclose the change. Taken after setStepsOf(), this one would hold the
    // new value, and a refusal would restore exactly what was refused.
    repair.before = stepSnapshot(taskID, stepID);
    apply(*it);
    setStepsOf(taskID, std::move(steps));
    repair.after = stepSnapshot(taskID, stepID);

    QPointer<TodoStore> self(&m_store);
    // The key is per step, so two edits of one step go out in the order they were made. Success
    // needs no reload, as memory already has the value; a failure usually reads just this to-do's
    // steps again.
    m_store.m_writes.send(
        RequestChain::stepKey(taskID, stepID),
        [taskID, stepID, fields = std::move(fields)]() -> QCoro::Task<> {
            co_await TodoAPI::patchStep(taskID, stepID, fields);
        },
        failure, false, {}, std::move(repair),
        [self, task]() -> QCoro::Task<bool> { co_return self && co_await self->m_parts.reloadSteps(task); });
}

void TaskParts::renameStep(const TaskStep& step, const TodoTask& task, const QString& title)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(title);
    if (trimmed.isEmpty())
        return;
    const auto entry = m_steps.find(task.id.value);
    if (entry != m_steps.end()) {
        const auto held = std::find_if(entry->second.begin(), entry->second.end(),
                                       [&](const TaskStep& s) { return s.id == step.id; });
        // Compared with the held title, not the caller's copy, so leaving the title as it was
        // sends no request.
        if (held != entry->second.end() && held->title == trimmed)
            return;
    }
    changeStep(step, task, Json{{"title", trimmed.toStdString()}},
               [trimmed](TaskStep& s) { s.title = trimmed; });
}

void TaskParts::setStepDone(const TaskStep& step, const TodoTask& task, bool done)
{
    // The service is sent a yes or no, while memory needs a time, so the local clock supplies it.
    // When the step is reopened the stamp stays empty, which clears completed_at.
    std::optional<QString> stamp;
    if (done)
        stamp = isoFractional(m_store.m_clock->currentDateTime());
    changeStep(step, task, Json{{"completed", done}}, [stamp](TaskStep& s) { s.completed_at = stamp; });
}

// Turns a step into a to-do of its own. The step is deleted only after the to-do was created, so a
// failed creation loses nothing.
QCoro::Task<> TaskParts::promoteStep(TaskStep step, TodoTask task)
{
    QPointer<TodoStore> self(&m_store);
    TodoAPI::Draft draft;
    draft.title = step.title;
    // The new to-do joins the list of the step's to-do as the store has it now; without a list the
    // draft names none.
    if (const auto list = m_store.current(task).list_id)
        draft.listID = list->value;
    const auto created = co_await self->add(std::move(draft));
    if (!self || !created)
        co_return;
    deleteStep(step, task);
}

// The request goes out even when the step is not held here, since the caller's ids are enough for
// the service.
void TaskParts::deleteStep(const TaskStep& step, const TodoTask& task)
{
    const QString taskID = task.id.value;
    const QString stepID = step.id.value;
    StoreWrites::Repair repair;
    repair.before = stepSnapshot(taskID, stepID);
    if (const auto entry = m_steps.find(taskID); entry != m_steps.end()) {
        std::vector<TaskStep> steps = entry->second;
        std::erase_if(steps, [&](const TaskStep& s) { return s.id.value == stepID; });
        setStepsOf(taskID, std::move(steps));
    }
    // This snapshot records the step as absent. With steps a, b, c and b deleted, `before` puts b
    // back at index 1, while `after` keeps it out.
    repair.after = stepSnapshot(taskID, stepID);

    const QString failure = stepFailure(step.title, true);
    QPointer<TodoStore> self(&m_store);
    m_store.m_writes.send(
        RequestChain::stepKey(taskID, stepID),
        [taskID, stepID]() -> QCoro::Task<> { co_await TodoAPI::deleteStep(taskID, stepID); }, failure, false,
        {}, std::move(repair),
        [self, task]() -> QCoro::Task<bool> { co_return self && co_await self->m_parts.reloadSteps(task); });
}

// ---- categories -----------------------------------------------------------------------------------

std::vector<TaskCategory> TaskParts::categoriesOf(const TodoTask& task) const
{
    // The result follows the order of the held categories, not of the to-do's ids: ids 3, 1 with
    // categories 1, 2, 3 give 1, 3. An id with no held category is left out.
    const QStringList ids = task.categoryIDs();
    std::vector<TaskCategory> result;
    for (const TaskCategory& category : m_categories) {
        if (ids.contains(category.id.value))
            result.push_back(category);
    }
    return result;
}

QCoro::Task<std::optional<TaskCategory>> TaskParts::createCategory(QString name, QString color)
{
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    const QString trimmed = trimmedWhitespaceAndNewlines(name);
    if (trimmed.isEmpty())
        co_return std::nullopt;
    std::optional<TaskCategory> created;
    try {
        created = co_await TodoAPI::createCategory(trimmed, std::move(color));
    } catch (...) {
        qCInfo(lcStore) << "A category could not be created:" << currentFailure();
    }
    // When the store is gone the category still exists at the service, so the caller gets it, or
    // nothing if the request failed.
    if (!created || !self)
        co_return created;
    // A category of the account that left: nothing of it reaches the next one, nor its caller.
    if (self->account() != account)
        co_return std::nullopt;
    // A load answered during the await may have brought the category already; adding it again
    // would list it twice.
    const bool held = std::any_of(m_categories.begin(), m_categories.end(),
                                  [&](const TaskCategory& c) { return c.id == created->id; });
    if (!held) {
        auto categories = m_categories;
        categories.push_back(*created);
        assignCategories(std::move(categories));
    }
    co_return created;
}

void TaskParts::updateCategory(const TaskCategory& category, const QString& name, const QString& color)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(name);
    if (trimmed.isEmpty())
        return;
    const QString id = category.id.value;
    auto categories = m_categories;
    const auto it = std::find_if(categories.begin(), categories.end(),
                                 [&](const TaskCategory& c) { return c.id.value == id; });
    if (it == categories.end())
        return;
    // Taken from the held category before the change, so the sentence gives the name from before
    // the edit.
    const QString failure = StoreWrites::categoryFailure(*it, StoreWrites::Failed::change);
    StoreWrites::Repair repair;
    // No to-dos are passed: they refer to the category by id, which a new name or colour leaves as
    // it is.
    repair.before = categorySnapshot(id, {});
    it->name = trimmed;
    it->color = color;
    assignCategories(std::move(categories));
    repair.after = categorySnapshot(id, {});
    // No reload of its own is given, so after a failure StoreWrites runs the store's load once
    // this category's line is empty.
    m_store.m_writes.send(
        RequestChain::categoryKey(id),
        [id, trimmed, color]() -> QCoro::Task<> { co_await TodoAPI::updateCategory(id, trimmed, color); },
        failure, false, {}, std::move(repair));
}

void TaskParts::deleteCategory(const TaskCategory& category)
{
    const QString id = category.id.value;
    // Taken now: `category` may be an element of the collection the change replaces.
    const QString failure = StoreWrites::categoryFailure(category, StoreWrites::Failed::remove);

    // Completed to-dos keep the id; they are not cached or planned, and the next load of them
    // brings the service's state.
    QStringList taskIDs;
    // Collected before the change, because afterwards no open to-do carries the id any more.
    for (const TodoTask& task : m_store.m_todos.tasks()) {
        if (task.category_ids && std::any_of(task.category_ids->begin(), task.category_ids->end(),
                                             [&](const FlexibleID& c) { return c.value == id; }))
            taskIDs.append(task.id.value);
    }
    StoreWrites::Repair repair;
    repair.before = categorySnapshot(id, taskIDs);

    auto categories = m_categories;
    std::erase_if(categories, [&](const TaskCategory& c) { return c.id.value == id; });
    assignCategories(std::move(categories));
    // The first function admits just the to-dos that have ids, which the second relies on when it
    // dereferences them. For category 5, a to-do with 5, 7 keeps 7, and the snapshot taken before
    // gives it 5, 7 again if the deletion is refused and the reload fails.
    m_store.m_todos.changeOpen([](const TodoTask& task) { return task.category_ids.has_value(); },
                               [&](TodoTask& task) {
                                   std::erase_if(*task.category_ids,
                                                 [&](const FlexibleID& c) { return c.value == id; });
                               });
    repair.after = categorySnapshot(id, taskIDs);

    m_store.m_writes.send(
        RequestChain::categoryKey(id), [id]() -> QCoro::Task<> { co_await TodoAPI::deleteCategory(id); },
        failure, false, {}, std::move(repair));
}

// The given ids replace the to-do's whole set and are not merged into it. This is an edit of the
// to-do, so it goes through the store's update() and not through a category's request line.
void TaskParts::setCategories(const TodoTask& task, const QStringList& categoryIDs)
{
    std::vector<FlexibleID> ids;
    ids.reserve(categoryIDs.size());
    for (const QString& id : categoryIDs)
        ids.emplace_back(id);
    m_store.update(task, Json{{"category_ids", integerIDs(categoryIDs)}},
                   [ids = std::move(ids)](TodoTask& t) { t.category_ids = ids; });
}

// ---- files ----------------------------------------------------------------------------------------

QCoro::Task<> TaskParts::loadFiles(TodoTask task)
{
    (void)co_await reloadFiles(std::move(task));
}

// Reads one to-do's files again and tells whether the service answered, as reloadSteps() does for
// steps. On failure the held files stay.
QCoro::Task<bool> TaskParts::reloadFiles(TodoTask task)
{
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    // Without the feature there is nothing to ask for. True counts as answered, so StoreWrites
    // does not take it for a failed reload.
    if (!Features::has(m_store.features(), Features::files))
        co_return true;
    const QString id = task.id.value;
    std::optional<std::vector<TaskFile>> reply;
    try {
        reply = co_await TodoAPI::files(id);
    } catch (...) {
        qCInfo(lcStore) << "The files of a to-do could not be loaded:" << currentFailure();
    }
    if (!reply || !self || self->account() != account)
        co_return false;
    auto files = m_files;
    files[id] = std::move(*reply);
    assignFiles(std::move(files));
    co_return true;
}

// Returns the sentence to show when the upload failed, and nothing when it worked. The file is
// added to memory after the service accepted it.
QCoro::Task<std::optional<QString>> TaskParts::addFile(TodoTask task, QString name, QString mime,
                                                       QByteArray data)
{
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    const QString id = task.id.value;
    std::optional<TaskFile> added;
    std::optional<QString> failure;
    try {
        added = co_await TodoAPI::addFile(id, std::move(name), std::move(mime), std::move(data));
    } catch (const APIError& error) {
        // Three refusals have a sentence of their own; any other error of the service is shown in
        // its own words.
        if (error.hasCode(u"task_limit"))
            failure = TodoStore::uploadTooLargeMessage();
        else if (error.hasCode(u"account_limit"))
            failure = TodoStore::tr("Your file storage is full.");
        else if (error.hasCode(u"too_many_files"))
            failure = TodoStore::tr("A to-do can carry 20 files.");
        else
            failure = error.message();
    } catch (...) {
        qCInfo(lcStore) << "A file could not be uploaded:" << currentFailure();
        failure = TodoStore::tr("The file could not be uploaded.");
    }
    // Both handlers set `failure`, so beyond this point `added` has a value.
    if (failure)
        co_return failure;
    // An upload of the account that left changes nothing the next one sees.
    if (self && self->account() == account) {
        auto files = m_files;
        // Creates the to-do's entry when none is held yet. The map was copied after the await, so
        // files that came meanwhile are kept.
        files[id].push_back(*added);
        assignFiles(std::move(files));
    }
    co_return std::nullopt;
}

void TaskParts::deleteFile(const TaskFile& file, const TodoTask& task)
{
    const QString taskID = task.id.value;
    const QString fileID = file.id.value;
    StoreWrites::Repair repair;
    repair.before = fileSnapshot(taskID, fileID);
    // Tested first because the subscript below would otherwise create an empty entry for a to-do
    // whose files were never loaded.
    if (m_files.contains(taskID)) {
        auto files = m_files;
        std::erase_if(files[taskID], [&](const TaskFile& f) { return f.id.value == fileID; });
        assignFiles(std::move(files));
    }
    repair.after = fileSnapshot(taskID, fileID);

    const QString failure = fileFailure(file.name);
    QPointer<TodoStore> self(&m_store);
    // The key names the to-do and the file, so deletions of different files do not wait for each
    // other.
    m_store.m_writes.send(
        RequestChain::fileKey(taskID, fileID),
        [taskID, fileID]() -> QCoro::Task<> { co_await TodoAPI::deleteFile(taskID, fileID); }, failure, false,
        {}, std::move(repair),
        [self, task]() -> QCoro::Task<bool> { co_return self && co_await self->m_parts.reloadFiles(task); });
}

QString TaskParts::localCopyFolderName(const QString& fileID)
{
    // Percent-encoding over a small alphabet ("." and "~" encoded too, so no name is "." or "..")
    // keeps distinct ids apart; the leading letter tells it from the hashed form that stands in
    // for ids too long for one file name.
    const QByteArray encoded = QUrl::toPercentEncoding(fileID, QByteArray(), QByteArrayLiteral(".~"));
    // The encoded length counts, not the id's: 70 dots become 210 characters and are hashed. The
    // id a.b gives ia%2Eb; a hashed name has 65 characters, the letter and 64 hex digits.
    if (encoded.size() <= 200)
        return QLatin1Char('i') + QString::fromLatin1(encoded);
    return QLatin1Char('h') +
           QString::fromLatin1(QCryptographicHash::hash(fileID.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Without `before` all copies go; with it, those last modified earlier than that time, while one
// of exactly that time stays.
void TaskParts::removeLocalCopies(std::optional<QDateTime> before)
{
    const QString root = PrivateFiles::privateFolder(QStringLiteral("todo-files"));
    // An empty path would make QDir mean the current directory, and its contents would be deleted.
    if (root.isEmpty())
        return;
    // One folder per file id; a folder counts as old when its newest copy is.
    const QDir dir(root);
    // Hidden and system entries are listed too, so that dot files and broken links do not stay
    // behind.
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (before && entry.lastModified() >= *before)
            continue;
        // A link to a folder also counts as a directory. It is removed as a link, so that what it
        // points to is not emptied.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// Downloads the file on each call and returns the address of the written copy; a failed download,
// a missing folder or a failed write gives nothing.
QCoro::Task<std::optional<QUrl>> TaskParts::localCopy(TaskFile file, TodoTask task)
{
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_store.account();
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await TodoAPI::fileData(task.id.value, file.id.value);
    } catch (...) {
        qCInfo(lcStore) << "A file could not be downloaded:" << currentFailure();
    }
    // A download of the account that left leaves no copy behind.
    if (!bytes || !self || self->account() != account)
        co_return std::nullopt;

    // The copy holds the person's data: it goes to a folder only they can enter, never to the
    // shared temporary folder, and the id and name from the service are each reduced to one file
    // name so that neither can point the copy anywhere else.
    const QString root = PrivateFiles::privateFolder(QStringLiteral("todo-files"));
    if (root.isEmpty())
        co_return std::nullopt;
    // The folder comes from the file's id, so two files both named scan.pdf do not overwrite each
    // other, while the visible name stays as the person knows it.
    const QString folder = QDir(root).filePath(localCopyFolderName(file.id.value));
    const QString path = QDir(folder).filePath(PrivateFiles::safeFileName(file.name));
    if (!PrivateFiles::writeAtomically(path, *bytes))
        co_return std::nullopt;
    co_return QUrl::fromLocalFile(path);
}

} // namespace velto

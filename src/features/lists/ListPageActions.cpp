// The list page's actions: the row and its swipe actions and context menu, the options menu and
// the sort bar, selection mode and the move sheet.

#include "features/lists/ListPageModel.h"
#include "features/lists/MoveSheetModel.h"

#include "core/async/Launch.h"
#include "core/lists/ScopeStyle.h"
#include "core/settings/AppSettings.h"
#include "features/lists/PendingChecks.h"
#include "features/lists/SwipeRules.h"
#include "stores/TodoStore.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace velto {

namespace {

/// One menu entry; see ListPageModel for the keys.
QVariantMap entry(const QString& id, const QString& text, const char* icon = "",
                  const QString& arg = QString())
{
    // Each key gets a value here, so a reader of a menu finds the same shape in plain entries,
    // submenus and separators; the helpers below replace single values with insert. The arg tells
    // apart entries that share an id, as the sort keys and the people do.
    return QVariantMap{
        {QStringLiteral("id"), id},           {QStringLiteral("arg"), arg},
        {QStringLiteral("text"), text},       {QStringLiteral("icon"), QString::fromLatin1(icon)},
        {QStringLiteral("checked"), false},   {QStringLiteral("destructive"), false},
        {QStringLiteral("separator"), false}, {QStringLiteral("children"), QVariantList()},
    };
}

// The parent entry has an empty id, which no branch of rowAction or menuAction matches, so only
// its children can trigger something.
QVariantMap submenu(const QString& text, const char* icon, QVariantList children)
{
    QVariantMap e = entry(QString(), text, icon);
    e.insert(QStringLiteral("children"), children);
    return e;
}

QVariantMap separator()
{
    QVariantMap e = entry(QString(), QString());
    e.insert(QStringLiteral("separator"), true);
    return e;
}

// Completion is read from the presence of the time stamp. This is a plain function so that
// canCompleteSelection can hand it to any_of as the predicate.
bool openTask(const TodoTask& task)
{
    return !task.completed_at.has_value();
}

// Works on its own copy of the map and returns it, which lets a caller set one key in the middle
// of an append call.
QVariantMap with(QVariantMap e, const char* key, const QVariant& value)
{
    e.insert(QString::fromLatin1(key), value);
    return e;
}

} // namespace

// ---- finding a to-do -------------------------------------------------------------------------

std::optional<TodoTask> ListPageModel::findTask(const QString& taskId) const
{
    // An empty id or a missing store means "not found". Callers that get a to-do back may
    // therefore use m_store without testing it again.
    if (!m_store || taskId.isEmpty())
        return std::nullopt;
    // The loop runs over pointers to the store's own vectors, so neither is copied. An id present
    // in both would be answered from tasks().
    for (const auto* group : {&m_store->tasks(), &m_store->completed()}) {
        const auto it = std::find_if(group->begin(), group->end(),
                                     [&](const TodoTask& t) { return t.id.value == taskId; });
        if (it != group->end())
            return *it;
    }
    return std::nullopt;
}

// Gives 17:00 on the day that lies daysAhead after today. Called on a Tuesday at 22:30, 0 gives
// Tuesday 17:00 and 1 gives Wednesday 17:00.
QDateTime ListPageModel::dueAt(int daysAhead) const
{
    const Calendar calendar = Calendar::current();
    const QDateTime current = now();
    // Counting from the start of the day keeps the current time of day out of the result. If the
    // calendar cannot produce the day, the present moment takes its place, so the caller still
    // gets a date.
    QDateTime day = calendar.addDays(calendar.startOfDay(current), daysAhead);
    if (!day.isValid())
        day = current;
    const QDateTime at = calendar.atTime(day, QTime(17, 0, 0));
    // Should 17:00 not exist on that day, the day value itself is the deadline.
    return at.isValid() ? at : day;
}

// ---- the row ---------------------------------------------------------------------------------

void ListPageModel::check(const QString& taskId)
{
    const auto task = findTask(taskId);
    // Completed to-dos are left alone, and so is everything while there is no PendingChecks object
    // to take the check.
    if (!task || task->completed_at || !m_checks)
        return;
    // The check goes to PendingChecks and not straight to the store; data() shows the row as
    // checking for as long as it is pending there.
    m_checks->check(*task);
}

// Mirror of check: it acts on completed to-dos only, and directly on the store.
void ListPageModel::reopen(const QString& taskId)
{
    const auto task = findTask(taskId);
    if (task && task->completed_at)
        m_store->reopen(*task);
}

// Unlike the menu action of the same name, which rowAction limits to open to-dos, this also works
// on completed ones. Whatever is not true becomes true.
void ListPageModel::toggleImportant(const QString& taskId)
{
    if (const auto task = findTask(taskId))
        m_store->setImportant(*task, task->important != true);
}

// Only ids that still belong to a to-do are passed on, so a tap on a row that has just gone opens
// nothing.
void ListPageModel::open(const QString& taskId)
{
    if (findTask(taskId))
        Q_EMIT openTaskRequested(taskId);
}

void ListPageModel::addToCalendar(const QString& taskId)
{
    if (findTask(taskId))
        Q_EMIT calendarRequested(taskId);
}

// Yields at most one entry, which contextMenu splices into its list: a submenu of people when the
// to-do can be assigned, "Hand it back" when it is only assigned, otherwise nothing. Needs a
// store, which contextMenu has established through findTask.
QVariantList ListPageModel::assignEntries(const TodoTask& task) const
{
    const std::vector<Person> people = m_store->assignable(task);
    if (!people.empty()) {
        QVariantList children;
        const auto& me = m_store->me();
        for (const Person& person : people) {
            // The signed-in person appears as "Me"; the id in arg is the real one either way, so
            // assigning works the same for both.
            const bool isMe = me && person.id.value == *me;
            QVariantMap e =
                entry(QStringLiteral("assign"), isMe ? tr("Me") : person.name, "", person.id.value);
            const bool current = task.assigned_to && task.assigned_to->value == person.id.value;
            e.insert(QStringLiteral("checked"), current);
            if (current)
                e.insert(QStringLiteral("icon"), QStringLiteral("checkmark"));
            children.append(e);
        }
        // "Nobody" is offered only where there is an assignment to take back. Its arg stays empty,
        // and rowAction turns an empty arg into no assignee.
        if (task.assigned_to) {
            children.append(separator());
            children.append(entry(QStringLiteral("assign"), tr("Nobody"), "person.slash"));
        }
        return {submenu(tr("Assign to"), "person.badge.plus", children)};
    }
    if (m_store->isOnlyAssigned(task))
        return {entry(QStringLiteral("handBack"), tr("Hand it back"), "arrow.uturn.backward")};
    return {};
}

QVariantList ListPageModel::contextMenu(const QString& taskId) const
{
    QVariantList out;
    const auto found = findTask(taskId);
    // Selection mode has no context menu; an empty list says so.
    if (!found || m_selecting)
        return out;
    const TodoTask& task = *found;
    // A completed to-do offers at most Delete. The conditions here are tested again in rowAction,
    // because the store may change while the menu is open.
    if (openTask(task)) {
        out.append(entry(QStringLiteral("toggleTodayMenu"),
                         task.in_my_day == true ? tr("Remove from Today") : tr("Add to Today"), "sun.max"));
        out.append(entry(QStringLiteral("toggleImportant"),
                         task.important == true ? tr("Remove importance") : tr("Mark as important"), "star"));
        out.append(entry(QStringLiteral("dueToday"), tr("Due today"), "clock"));
        out.append(entry(QStringLiteral("dueTomorrow"), tr("Due tomorrow"), "clock.arrow.circlepath"));
        out.append(entry(QStringLiteral("calendar"), tr("Add to calendar"), "calendar.badge.plus"));
        if (!m_store->isOwnedBySomeoneElse(task))
            out.append(entry(QStringLiteral("move"), tr("Move to list"), "arrow.right.square"));
        out.append(assignEntries(task));
        out.append(entry(QStringLiteral("duplicate"), tr("Duplicate"), "plus.square.on.square"));
    }
    if (m_store->canDelete(task))
        out.append(with(entry(QStringLiteral("delete"), tr("Delete"), "trash"), "destructive", true));
    return out;
}

// Single entry point for swipe actions and context menu entries. The to-do is looked up anew and
// each branch checks its own permission, so an action chosen from an outdated row or menu does
// nothing. Unknown ids fall through without effect.
void ListPageModel::rowAction(const QString& taskId, const QString& actionId, const QString& arg)
{
    const auto found = findTask(taskId);
    if (!found || m_selecting)
        return;
    const TodoTask task = *found;
    const bool open = openTask(task);

    // The swipe and the menu use different ids for the same toggle. The direction comes from the
    // to-do as it is now, not from the label that was shown.
    if (actionId == QLatin1String("toggleToday") || actionId == QLatin1String("toggleTodayMenu")) {
        if (open)
            m_store->setInToday(task, task.in_my_day != true);
    } else if (actionId == QLatin1String("move")) {
        // The sheet gets a list of one; false means that closing it has no selection mode to end.
        if (open && !m_store->isOwnedBySomeoneElse(task))
            showMoveSheet({task}, false);
    } else if (actionId == QLatin1String("swipeDelete")) {
        // Only the swipe follows the setting; the menu's Delete always asks.
        if (!m_store->canDelete(task))
            return;
        // With confirmation on, the to-do is only remembered; confirmDeleteTask or
        // cancelDeleteTask finishes the matter. Otherwise it is removed at once.
        if (m_settings->confirmDelete()) {
            m_deleting = task;
            Q_EMIT pageChanged();
        } else {
            m_store->remove(task);
        }
    } else if (actionId == QLatin1String("delete")) {
        if (m_store->canDelete(task)) {
            m_deleting = task;
            Q_EMIT pageChanged();
        }
    } else if (actionId == QLatin1String("toggleImportant")) {
        if (open)
            m_store->setImportant(task, task.important != true);
    } else if (actionId == QLatin1String("dueToday") || actionId == QLatin1String("dueTomorrow")) {
        if (open)
            m_store->setDeadline(task, dueAt(actionId == QLatin1String("dueToday") ? 0 : 1));
    } else if (actionId == QLatin1String("calendar")) {
        if (open)
            Q_EMIT calendarRequested(taskId);
    } else if (actionId == QLatin1String("assign")) {
        // The empty arg of the "Nobody" entry becomes nullopt, while a person's id is passed on as
        // it is.
        if (open)
            m_store->assign(task, arg.isEmpty() ? std::nullopt : std::optional<QString>(arg));
    } else if (actionId == QLatin1String("handBack")) {
        if (open)
            m_store->assign(task, std::nullopt);
    } else if (actionId == QLatin1String("duplicate")) {
        if (!open)
            return;
        // The coroutine holds a QPointer and its own copy of the to-do, not this model. If the
        // store is destroyed before the body runs, the pointer reads null and nothing is
        // duplicated.
        QPointer<TodoStore> store = m_store;
        launch([store, task]() -> QCoro::Task<> {
            if (store)
                co_await store->duplicate(task, std::nullopt, true);
        });
    }
}

// Decides whether a released swipe went far enough to fire by itself, and runs the action if so.
// The returned id tells the caller what fired; an empty one means that nothing did.
QString ListPageModel::swipeReleased(const QString& taskId, double distance, double width)
{
    const auto task = findTask(taskId);
    if (!task || m_selecting)
        return {};
    // The flag beside each list marks the leading (true) and the trailing (false) side. Both lists
    // are built from the current to-do, so only what it permits now can fire.
    const QString actionId = SwipeRules::fullSwipeAction(distance, width, {leadingActions(*task), true},
                                                         {trailingActions(*task), false});
    if (!actionId.isEmpty())
        rowAction(taskId, actionId);
    return actionId;
}

// Moves a row within its section and saves the section's new order. Returns false, with nothing
// saved, for equal or out-of-range positions, rows that cannot be dragged, and a target in another
// section.
bool ListPageModel::moveRow(int from, int to)
{
    if (!canReorder() || from == to || from < 0 || to < 0 || from >= int(m_rows.size()) ||
        to >= int(m_rows.size()))
        return false;
    const Row& source = m_rows[std::size_t(from)];
    const Row& target = m_rows[std::size_t(to)];
    if (!source.task || !target.task || !source.values.value(DraggableRole).toBool() ||
        !target.values.value(DraggableRole).toBool())
        return false;
    // An order is saved for one section at a time, so a drop across a section border is refused.
    const QString section = source.values.value(SectionRole).toString();
    if (target.values.value(SectionRole).toString() != section)
        return false;

    // Positions in m_rows also count headers and other sections. This loop collects only the
    // section's to-dos and translates both row numbers into places among them. Source and target
    // passed the checks above, so both places get set.
    std::vector<TodoTask> ordered;
    int fromPlace = -1, toPlace = -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (!row.task || row.values.value(SectionRole).toString() != section)
            continue;
        if (int(i) == from)
            fromPlace = int(ordered.size());
        if (int(i) == to)
            toPlace = int(ordered.size());
        ordered.push_back(*row.task);
    }
    // The row ends up at the place the target had. With A B C D, moving place 0 to 2 leaves B C D
    // after the erase and gives B C A D; moving 3 to 1 gives A D B C. The copy is taken before the
    // erase, which would destroy the original.
    const TodoTask moved = ordered[std::size_t(fromPlace)];
    ordered.erase(ordered.begin() + fromPlace);
    ordered.insert(ordered.begin() + toPlace, moved);
    m_store->saveOrder(ordered);
    return true;
}

// Empty while no deletion waits for an answer.
QString ListPageModel::deletingTaskId() const
{
    return m_deleting ? m_deleting->id.value : QString();
}

// Carries out the deletion that rowAction left waiting. Without one it returns, so a second
// confirmation has no effect.
void ListPageModel::confirmDeleteTask()
{
    if (!m_deleting)
        return;
    const TodoTask task = *m_deleting;
    // Cleared before the removal, so that whoever reacts to the store's change no longer finds a
    // question open.
    m_deleting.reset();
    m_store->remove(task);
    Q_EMIT pageChanged();
}

void ListPageModel::cancelDeleteTask()
{
    m_deleting.reset();
    Q_EMIT pageChanged();
}

// ---- options menu and sort bar ---------------------------------------------------------------

QVariantList ListPageModel::menuEntries() const
{
    QVariantList out;
    if (!ready())
        return out;
    const bool completedPage = m_scope.kind() == ListScope::Kind::completed;
    // The completed page has neither a sort choice nor a switch for completed to-dos; chooseSort
    // and toggleShowCompleted refuse that page too.
    if (!completedPage) {
        QVariantList keys;
        const ListSort::Key current = currentSort().key;
        for (const ListSort::Key key : ListSort::allKeys()) {
            keys.append(with(entry(QStringLiteral("sort"), ListSort::label(key), "", ListSort::rawValue(key)),
                             "checked", key == current));
        }
        out.append(submenu(tr("Sort by"), "arrow.up.arrow.down", keys));
        // The entry names what choosing it will do, so text and icon are the opposite of the
        // present state.
        const bool shows = showsDone();
        out.append(entry(QStringLiteral("toggleCompleted"),
                         shows ? tr("Hide completed") : tr("Show completed"), shows ? "eye.slash" : "eye"));
    }
    out.append(entry(QStringLiteral("select"), tr("Select to-dos"), "checkmark.circle"));
    // Sending a copy: this desktop's stand-ins for a share sheet.
    out.append(submenu(tr("Send a copy"), "square.and.arrow.up",
                       {entry(QStringLiteral("copy"), tr("Copy"), "doc"),
                        entry(QStringLiteral("email"), tr("Send by e-mail"), "envelope")}));
    out.append(entry(QStringLiteral("print"), tr("Print list"), "printer"));

    // What follows concerns the list itself and appears only on a page that has one. Someone
    // else's list can be looked at but not edited, duplicated or deleted from here.
    if (const auto list = pageList()) {
        out.append(separator());
        if (m_store->isOwnedBySomeoneElse(*list)) {
            out.append(entry(QStringLiteral("people"), tr("People in this list"), "person.2"));
        } else {
            if (m_store->features().contains(QStringLiteral("team")))
                out.append(entry(QStringLiteral("share"), tr("Share list"), "person.badge.plus"));
            out.append(entry(QStringLiteral("edit"), tr("Edit list"), "pencil"));
            out.append(entry(QStringLiteral("duplicateList"), tr("Duplicate list"), "plus.square.on.square"));
            out.append(
                with(entry(QStringLiteral("deleteList"), tr("Delete list"), "trash"), "destructive", true));
        }
    }
    return out;
}

// Runs the entries made by menuEntries; arg is used by "sort" alone. Ids without a branch, such as
// the empty one of a submenu, do nothing.
void ListPageModel::menuAction(const QString& entryId, const QString& arg)
{
    if (!ready())
        return;
    if (entryId == QLatin1String("sort")) {
        chooseSort(arg);
    } else if (entryId == QLatin1String("toggleCompleted")) {
        toggleShowCompleted();
    } else if (entryId == QLatin1String("select")) {
        startSelecting();
    } else if (entryId == QLatin1String("copy")) {
        copyText();
    } else if (entryId == QLatin1String("email")) {
        sendByEmail();
    } else if (entryId == QLatin1String("print")) {
        printList();
    } else if (entryId == QLatin1String("people") || entryId == QLatin1String("share")) {
        openSharing();
    } else if (entryId == QLatin1String("edit")) {
        if (const auto list = pageList())
            Q_EMIT editListRequested(list->id.value, list->group_name.value_or(QString()));
    } else if (entryId == QLatin1String("duplicateList")) {
        const auto list = pageList();
        if (!list || m_store->isOwnedBySomeoneElse(*list))
            return;
        QPointer<TodoStore> store = m_store;
        const TaskList copy = *list;
        launch([store, copy]() -> QCoro::Task<> {
            if (store)
                co_await store->duplicateList(copy);
        });
    } else if (entryId == QLatin1String("deleteList")) {
        const auto list = pageList();
        if (!list || m_store->isOwnedBySomeoneElse(*list))
            return;
        // Only opens the question; confirmDeleteList deletes.
        m_confirmDeleteList = true;
        Q_EMIT pageChanged();
    }
}

// Applies a key from the sort menu in its default direction. Text that is not a known key changes
// nothing.
void ListPageModel::chooseSort(const QString& rawKey)
{
    const auto key = ListSort::keyFromRawValue(rawKey);
    if (!key || !m_settings || m_scope.kind() == ListScope::Kind::completed)
        return;
    // Newest first is the one useful direction of the creation date.
    m_settings->setSort(ListSort{*key, *key != ListSort::Key::created}, m_scope);
}

// Starts from the sort in force, so the key stays and only the direction flips.
void ListPageModel::reverseSort()
{
    if (!m_settings)
        return;
    ListSort sort = currentSort();
    sort.ascending = !sort.ascending;
    m_settings->setSort(sort, m_scope);
}

// Manual order is what counts as "no sort".
void ListPageModel::removeSort()
{
    if (m_settings)
        m_settings->setSort(ListSort{ListSort::Key::manual, true}, m_scope);
}

void ListPageModel::toggleShowCompleted()
{
    if (!ready() || m_scope.kind() == ListScope::Kind::completed)
        return;
    const bool show = !showsDone();
    // The setting is written before pageShown is called, because pageShown asks showsDone again
    // and loads the completed to-dos only if they are visible.
    m_settings->setShowsCompleted(show, m_scope.key());
    if (show)
        pageShown();
}

void ListPageModel::copyText()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(exportText());
}

void ListPageModel::confirmDeleteList()
{
    if (!m_confirmDeleteList)
        return;
    m_confirmDeleteList = false;
    // The list is looked up at the moment of confirming. If it has gone meanwhile nothing is
    // deleted, but the page is still asked to close.
    if (const auto list = pageList())
        m_store->deleteList(*list);
    Q_EMIT pageChanged();
    Q_EMIT dismissRequested();
}

void ListPageModel::cancelDeleteList()
{
    m_confirmDeleteList = false;
    Q_EMIT pageChanged();
}

// ---- selection mode --------------------------------------------------------------------------

void ListPageModel::startSelecting()
{
    if (m_selecting)
        return;
    m_selecting = true;
    m_selection.clear();
    rebuild();
}

// Common end of selection mode, also after an action on the selection. It drops a pending delete
// question as well, so none can outlive the selection it was about.
void ListPageModel::endSelecting()
{
    m_selecting = false;
    m_selection.clear();
    m_confirmDeleteSelection = false;
    rebuild();
}

// Turns the ids into copies of the to-dos, open ones first. Ids that are no longer on the page are
// skipped. Being copies, the results stay usable while a caller changes the store in a loop.
std::vector<TodoTask> ListPageModel::selectedTasks() const
{
    std::vector<TodoTask> out;
    if (!m_store || m_selection.isEmpty())
        return out;
    for (const auto& group : {m_store->open(m_scope), m_store->done(m_scope)}) {
        for (const TodoTask& task : group) {
            if (m_selection.contains(task.id.value))
                out.push_back(task);
        }
    }
    return out;
}

void ListPageModel::toggleSelected(const QString& taskId)
{
    if (!m_selecting || taskId.isEmpty())
        return;
    // QSet::remove reports whether the id was there, so one call both tests and deselects.
    if (!m_selection.remove(taskId))
        m_selection.insert(taskId);
    rebuild();
}

bool ListPageModel::canCompleteSelection() const
{
    const auto tasks = selectedTasks();
    // One open to-do is enough, and an empty selection gives false by itself, since any_of finds
    // nothing.
    return std::any_of(tasks.begin(), tasks.end(), openTask);
}

bool ListPageModel::canMoveSelection() const
{
    const auto tasks = selectedTasks();
    // One to-do of someone else's blocks the whole move. The test for empty is needed because
    // none_of is true for an empty range.
    return !tasks.empty() && std::none_of(tasks.begin(), tasks.end(), [this](const TodoTask& t) {
        return m_store->isOwnedBySomeoneElse(t);
    });
}

bool ListPageModel::canDeleteSelection() const
{
    const auto tasks = selectedTasks();
    return !tasks.empty() && std::all_of(tasks.begin(), tasks.end(),
                                         [this](const TodoTask& t) { return m_store->canDelete(t); });
}

void ListPageModel::completeSelection()
{
    if (!m_selecting || !canCompleteSelection())
        return;
    // A mixed selection is allowed: of three to-dos with one already done, the two open ones are
    // completed and the third is left as it was.
    for (const TodoTask& task : selectedTasks()) {
        if (openTask(task))
            m_store->complete(task);
    }
    endSelecting();
}

void ListPageModel::todaySelection()
{
    if (!m_selecting || !canCompleteSelection())
        return;
    for (const TodoTask& task : selectedTasks()) {
        if (openTask(task))
            m_store->setInToday(task, true);
    }
    endSelecting();
}

void ListPageModel::moveSelection()
{
    if (!m_selecting || !canMoveSelection())
        return;
    // Selection mode stays on while the sheet is open; the true flag makes moveTo end it
    // afterwards.
    showMoveSheet(selectedTasks(), true);
}

void ListPageModel::askDeleteSelection()
{
    if (!m_selecting || !canDeleteSelection())
        return;
    m_confirmDeleteSelection = true;
    Q_EMIT pageChanged();
}

QString ListPageModel::deleteSelectionTitle() const
{
    // Counts the ids, including those whose to-dos left the page meanwhile.
    return tr("Delete %n to-dos?", nullptr, selectionCount());
}

void ListPageModel::confirmDeleteSelection()
{
    if (!m_confirmDeleteSelection)
        return;
    m_confirmDeleteSelection = false;
    // Permission is checked again for each to-do, since it may have changed while the question was
    // open.
    for (const TodoTask& task : selectedTasks()) {
        if (m_store->canDelete(task))
            m_store->remove(task);
    }
    endSelecting();
}

// The selection survives, so the user can go on from the same ticks.
void ListPageModel::cancelDeleteSelection()
{
    m_confirmDeleteSelection = false;
    Q_EMIT pageChanged();
}

// ---- move sheet ------------------------------------------------------------------------------

void ListPageModel::showMoveSheet(std::vector<TodoTask> tasks, bool endsSelection)
{
    // Without to-dos there is nothing to move, and a sheet already open keeps its contents.
    if (tasks.empty())
        return;
    m_moving = std::move(tasks);
    m_moveEndsSelection = endsSelection;
    m_moveShown = true;
    Q_EMIT pageChanged();
}

QVariantList ListPageModel::moveDestinations() const
{
    if (!m_store || !m_moveShown)
        return {};
    return MoveSheetModel::destinationsFor(*m_store, m_moving);
}

void ListPageModel::moveTo(const QString& listId)
{
    if (!m_moveShown)
        return;
    // Everything is taken out of the members before the store is touched, so the sheet already
    // counts as closed when the moves are noticed. The clear is needed because a moved-from vector
    // has no guaranteed contents.
    const std::vector<TodoTask> tasks = std::move(m_moving);
    const bool endsSelection = m_moveEndsSelection;
    m_moving.clear();
    m_moveShown = false;
    // An empty id stands for no list and reaches the store as nullopt.
    const std::optional<QString> target = listId.isEmpty() ? std::nullopt : std::optional<QString>(listId);
    for (const TodoTask& task : tasks)
        m_store->move(task, target);
    // endSelecting brings its own rebuild, so a page change is announced here only in the other
    // case.
    if (endsSelection)
        endSelecting();
    else
        Q_EMIT pageChanged();
}

void ListPageModel::cancelMove()
{
    m_moving.clear();
    m_moveShown = false;
    Q_EMIT pageChanged();
}

} // namespace velto

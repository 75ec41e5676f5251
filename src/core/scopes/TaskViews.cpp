/*
 * Builds the pages' lists in two steps: a predicate picks the members, then, where a page has an
 * order, a stable sort on precomputed keys arranges them. The mailbox filter and the open and
 * suggestion tests come first, and their result is what the Today, Upcoming, overdue and undated
 * selections take as input. Most selections exist both as copies and as addresses; the two forms
 * share predicates and keys, so a change to a shared helper reaches both. Nothing is kept between
 * calls: the filter's lookup tables are filled in its constructor and only read afterwards.
 */
#include "core/scopes/TaskViews.h"

#include "core/scopes/Ordering.h"

#include <algorithm>
#include <functional>
#include <type_traits>

namespace velto {

MailboxFilter::MailboxFilter(const std::optional<Mailbox>& shown, const std::optional<QString>& me,
                             std::span<const TaskList> lists, std::span<const TaskList> sharedLists)
    : m_filtering(shown.has_value())
    , m_me(me)
{
    if (!shown)
        return;
    // These two fields must be set before the loop over `lists`, because belongsToShown() reads
    // them to work out each list's answer.
    m_shownID = shown->id.value;
    m_shownIsPrimary = isSet(shown->isPrimary);
    m_ownListShows.reserve(qsizetype(lists.size()));
    for (const TaskList& list : lists) {
        // insert() would replace an existing answer, so this check is what lets the first of two
        // lists with the same id win.
        if (!m_ownListShows.contains(list.id.value))
            m_ownListShows.insert(list.id.value, belongsToShown(list.mailbox_id));
    }
    for (const TaskList& list : sharedLists)
        m_sharedListIDs.insert(list.id.value);
}

// A mailbox id that is present is compared by id alone; the primary flag decides only when it is
// absent. With mailbox "7" shown and not primary, "7" gives true, "8" gives false and no id gives
// false.
bool MailboxFilter::belongsToShown(const std::optional<FlexibleID>& mailboxID) const
{
    return mailboxID ? mailboxID->value == m_shownID : m_shownIsPrimary;
}

bool MailboxFilter::shows(const TodoTask& task) const
{
    if (!m_filtering)
        return true;
    // Both ids must be known for this rule. A to-do without an owner, or a filter without a
    // signed-in id, goes on to the list rules.
    if (task.owner_id && m_me && task.owner_id->value != *m_me)
        return true; // someone else's to-do that reaches the person
    if (task.list_id) {
        // The answer for an own list is final even when it is false: the to-do's own mailbox is
        // not consulted, nor are the shared lists, should the same id be in both.
        const auto own = m_ownListShows.constFind(task.list_id->value);
        if (own != m_ownListShows.cend())
            return own.value();
        if (m_sharedListIDs.contains(task.list_id->value))
            return true;
    }
    // Reached by to-dos without a list and by those whose list is neither an own nor a shared one.
    return belongsToShown(task.mailbox_id);
}

namespace TaskViews {

namespace {

bool isOpen(const TodoTask& task)
{
    // Only the presence of the stamp counts; its content is not read here.
    return !task.completed_at.has_value();
}

template <typename Keep>
std::vector<TodoTask> filtered(std::span<const TodoTask> tasks, Keep keep)
{
    std::vector<TodoTask> result;
    for (const TodoTask& task : tasks) {
        if (keep(task))
            result.push_back(task);
    }
    return result;
}

// The addresses point into the storage behind `tasks`, so the loop must bind by reference; a
// by-value loop variable would leave them dangling.
template <typename Keep>
std::vector<const TodoTask*> where(std::span<const TodoTask> tasks, Keep keep)
{
    std::vector<const TodoTask*> result;
    for (const TodoTask& task : tasks) {
        if (keep(task))
            result.push_back(&task);
    }
    return result;
}

std::vector<const TodoTask*> everyOne(std::span<const TodoTask> tasks)
{
    std::vector<const TodoTask*> result;
    result.reserve(tasks.size());
    for (const TodoTask& task : tasks)
        result.push_back(&task);
    return result;
}

// Sorts stably by a key taken once per to-do.
template <typename KeyOf, typename Less>
TaskRefs sortedRefsByKey(TaskRefSpan tasks, KeyOf keyOf, Less less)
{
    using Key = std::invoke_result_t<KeyOf, const TodoTask&>;
    std::vector<Key> keys;
    keys.reserve(tasks.size());
    for (const TodoTask* task : tasks)
        keys.push_back(keyOf(*task));
    // The sort arranges positions, so `keys` and `tasks` stay put and keep matching by index.
    // Ascending keys 30, 10, 10 give the order 1, 2, 0: the two equal ones keep their input order.
    const std::vector<std::size_t> order =
        stableOrder(tasks.size(), [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
    TaskRefs result;
    result.reserve(order.size());
    for (const std::size_t index : order)
        result.push_back(tasks[index]);
    return result;
}

// Sorting addresses first means each record is copied once, at the end, rather than moved about
// during the sort.
template <typename KeyOf, typename Less>
std::vector<TodoTask> sortedByKey(TaskRefSpan tasks, KeyOf keyOf, Less less)
{
    return copiesOf(sortedRefsByKey(tasks, keyOf, less));
}

template <typename Keep>
TaskRefs whereRefs(TaskRefSpan tasks, Keep keep)
{
    TaskRefs result;
    for (const TodoTask* task : tasks) {
        if (keep(*task))
            result.push_back(task);
    }
    return result;
}

// The membership tests read the to-do's dates and flags from the store's table, not the record:
// Today and Upcoming test every open to-do, and a record (about 1 KB) read for one flag costs a
// cache miss per to-do.
bool inToday(const TaskDates& dates, const ScopeContext& context)
{
    // The flag wins over the date, so a to-do put into Today stays there even when it is dated
    // next week.
    if (dates.has(TaskDates::inMyDay))
        return true;
    return context.showDueInToday && bucketOf(dates, context.day()) == TaskBucket::today;
}

bool inToday(const TodoTask& task, const ScopeContext& context)
{
    return inToday(context.datesOf(task), context);
}

// Kept as the counterpart of inToday(): showDueInToday moves the today bucket from one to the
// other, so no to-do is in both. Overdue and undated ones are not taken here; stale() and
// anytime() pick those up.
bool inUpcoming(const TaskDates& dates, const ScopeContext& context)
{
    if (dates.has(TaskDates::inMyDay))
        return false;
    const TaskBucket bucket = bucketOf(dates, context.day());
    return bucket == TaskBucket::later || (!context.showDueInToday && bucket == TaskBucket::today);
}

bool inUpcoming(const TodoTask& task, const ScopeContext& context)
{
    return inUpcoming(context.datesOf(task), context);
}

// Not put into Today, and in `bucket`.
bool outOfTodayIn(const TodoTask& task, TaskBucket bucket, const ScopeContext& context)
{
    const TaskDates dates = context.datesOf(task);
    return !dates.has(TaskDates::inMyDay) && bucketOf(dates, context.day()) == bucket;
}

// `created` is a view into the record's own text, so the records must stay alive and unchanged
// while the keys are in use.
struct TodayKey {
    bool important;
    qint64 due;
    QStringView created;
};

TodayKey todayKeyOf(const TodoTask& task, const TaskDates& dates)
{
    return {dates.has(TaskDates::important), dates.hasDue() ? dates.due : distantFuture,
            task.created_at ? QStringView(*task.created_at) : QStringView()};
}

TodayKey todayKeyOf(const TodoTask& task)
{
    return todayKeyOf(task, TaskDates::of(task));
}

// Two equal keys give false both ways, as a sort's comparison must, and the stable sort then keeps
// their input order. An important to-do due at 500 comes before an unimportant one due at 100,
// since the date is compared only when importance ties.
bool todayLess(const TodayKey& a, const TodayKey& b)
{
    if (a.important != b.important)
        return a.important;
    if (a.due != b.due)
        return a.due < b.due;
    return compareCodePoints(a.created, b.created) < 0;
}

qint64 upcomingKeyOf(const TaskDates& dates)
{
    const qint64 date = dates.date();
    // The marker for "no date" is swapped for the distant future so that it is not compared as if
    // it were a moment.
    return date == TaskDates::none ? distantFuture : date;
}

qint64 upcomingKeyOf(const TodoTask& task)
{
    return upcomingKeyOf(TaskDates::of(task));
}

} // namespace

std::vector<TodoTask> everyActive(std::span<const TodoTask> tasks)
{
    return filtered(tasks, [](const TodoTask& task) { return isOpen(task) && !isSet(task.suggested); });
}

std::vector<TodoTask> active(std::span<const TodoTask> tasks, const MailboxFilter& filter)
{
    return filtered(tasks, [&filter](const TodoTask& task) {
        return isOpen(task) && !isSet(task.suggested) && filter.shows(task);
    });
}

// Does not test for completion itself: the caller must pass completed to-dos.
std::vector<TodoTask> shownCompleted(std::span<const TodoTask> completed, const MailboxFilter& filter)
{
    return filtered(completed, [&filter](const TodoTask& task) { return filter.shows(task); });
}

std::vector<TodoTask> suggested(std::span<const TodoTask> tasks, const MailboxFilter& filter)
{
    return filtered(tasks, [&filter](const TodoTask& task) {
        return isOpen(task) && isSet(task.suggested) && filter.shows(task);
    });
}

// Repeats the condition of active() rather than sharing it, so the two must be changed together.
TaskRefs activeRefs(std::span<const TodoTask> tasks, const MailboxFilter& filter)
{
    TaskRefs result;
    for (const TodoTask& task : tasks) {
        if (isOpen(task) && !isSet(task.suggested) && filter.shows(task))
            result.push_back(&task);
    }
    return result;
}

TaskRefs shownCompletedRefs(std::span<const TodoTask> completed, const MailboxFilter& filter)
{
    TaskRefs result;
    for (const TodoTask& task : completed) {
        if (filter.shows(task))
            result.push_back(&task);
    }
    return result;
}

std::vector<TodoTask> today(std::span<const TodoTask> active, const ScopeContext& context)
{
    const auto members = where(active, [&context](const TodoTask& task) { return inToday(task, context); });
    return sortedByKey(
        members, [&context](const TodoTask& task) { return todayKeyOf(task, context.datesOf(task)); },
        todayLess);
}

TaskRefs todayRefs(TaskRefSpan active, const ScopeContext& context)
{
    const auto members =
        whereRefs(active, [&context](const TodoTask& task) { return inToday(task, context); });
    return sortedRefsByKey(
        members, [&context](const TodoTask& task) { return todayKeyOf(task, context.datesOf(task)); },
        todayLess);
}

// Must select and order as upcoming() does, though it has its own loop and sort in place of the
// shared helpers.
TaskRefs upcomingRefs(TaskRefSpan active, const ScopeContext& context)
{
    // One read of each to-do's dates decides both whether it belongs and where it goes.
    struct Member {
        qint64 key;
        const TodoTask* task;
    };
    std::vector<Member> members;
    for (const TodoTask* task : active) {
        const TaskDates dates = context.datesOf(*task);
        if (inUpcoming(dates, context))
            members.push_back({upcomingKeyOf(dates), task});
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.key < b.key; });
    TaskRefs result;
    result.reserve(members.size());
    for (const Member& member : members)
        result.push_back(member.task);
    return result;
}

// showDueInToday has no effect here, as the overdue bucket never enters Today by that setting.
std::vector<TodoTask> stale(std::span<const TodoTask> active, const ScopeContext& context)
{
    return filtered(active, [&context](const TodoTask& task) {
        return outOfTodayIn(task, TaskBucket::overdue, context);
    });
}

std::vector<TodoTask> upcoming(std::span<const TodoTask> active, const ScopeContext& context)
{
    const auto members =
        where(active, [&context](const TodoTask& task) { return inUpcoming(task, context); });
    return sortedByKey(
        members, [&context](const TodoTask& task) { return upcomingKeyOf(context.datesOf(task)); },
        std::less<qint64>());
}

std::vector<TodoTask> anytime(std::span<const TodoTask> active, const ScopeContext& context)
{
    return filtered(active, [&context](const TodoTask& task) {
        return outOfTodayIn(task, TaskBucket::undated, context);
    });
}

TaskRefs staleRefs(TaskRefSpan active, const ScopeContext& context)
{
    return whereRefs(active, [&context](const TodoTask& task) {
        return outOfTodayIn(task, TaskBucket::overdue, context);
    });
}

TaskRefs anytimeRefs(TaskRefSpan active, const ScopeContext& context)
{
    return whereRefs(active, [&context](const TodoTask& task) {
        return outOfTodayIn(task, TaskBucket::undated, context);
    });
}

// Works out both keys on every call; to sort a whole list, sortedForToday() takes each key only
// once.
bool todayOrder(const TodoTask& a, const TodoTask& b)
{
    return todayLess(todayKeyOf(a), todayKeyOf(b));
}

// There is no context here, so the dates come from each record through TaskDates::of() instead of
// the context's datesOf().
std::vector<TodoTask> sortedForToday(std::span<const TodoTask> tasks)
{
    return sortedByKey(
        everyOne(tasks), [](const TodoTask& task) { return todayKeyOf(task); }, todayLess);
}

bool upcomingOrder(const TodoTask& a, const TodoTask& b)
{
    return upcomingKeyOf(a) < upcomingKeyOf(b);
}

std::vector<TodoTask> sortedForUpcoming(std::span<const TodoTask> tasks)
{
    return sortedByKey(
        everyOne(tasks), [](const TodoTask& task) { return upcomingKeyOf(task); }, std::less<qint64>());
}

} // namespace TaskViews

} // namespace velto

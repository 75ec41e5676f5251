#include "core/scopes/Suggestions.h"

#include "core/model/Audience.h"
#include "core/scopes/Ordering.h"

#include <QTime>

namespace velto {

namespace {

// Midnight `days` days from the start of today: the calendar adds the days (the current moment
// when it cannot) and then sets the time to 00:00 (the day reached when that fails).
QDateTime midnightAfter(const ScopeContext& context, int days)
{
    QDateTime day = context.calendar().addDays(context.day().startOfToday, days);
    if (!day.isValid())
        day = context.now();
    const QDateTime midnight = context.calendar().atTime(day, QTime(0, 0));
    return midnight.isValid() ? midnight : day;
}

qint64 orderingDate(const TaskDates& dates, qint64 missing)
{
    const qint64 date = dates.date();
    return date == TaskDates::none ? missing : date;
}

// Sorts one group stably by a key taken once per to-do.
template <typename Key, typename Less>
void sortGroup(std::vector<TodoTask>& group, const std::vector<Key>& keys, Less less)
{
    const std::vector<std::size_t> order =
        stableOrder(group.size(), [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
    std::vector<TodoTask> result;
    result.reserve(group.size());
    for (const std::size_t index : order)
        result.push_back(std::move(group[index]));
    group = std::move(result);
}

} // namespace

namespace {

const TodoTask& taskAt(const TodoTask& task)
{
    return task;
}

const TodoTask& taskAt(const TodoTask* task)
{
    return *task;
}

} // namespace

// One body for to-dos and for their addresses: the store hands out addresses, so a page asking
// for the groups copies only the to-dos that land in one.
template <typename Range>
Suggestions Suggestions::forTodayOf(const Range& active, const ScopeContext& context)
{
    const DayBoundaries& day = context.day();
    const qint64 startOfToday = day.startOfToday.toMSecsSinceEpoch();
    const qint64 comingUpEnd = midnightAfter(context, 4).toMSecsSinceEpoch();
    const qint64 recentStart = midnightAfter(context, -3).toMSecsSinceEpoch();

    Suggestions groups;
    std::vector<qint64> earlierKeys;
    std::vector<qint64> comingUpKeys;
    std::vector<QString> recentKeys;
    for (const auto& entry : active) {
        const TodoTask& task = taskAt(entry);
        if (isSet(task.in_my_day))
            continue; // in Today already
        const TaskDates dates = context.datesOf(task);
        if (context.showDueInToday && bucketOf(dates, day) == TaskBucket::today)
            continue; // shows in Today by that setting

        // Grouped by the due date first, ordered by the reminder first.
        const qint64 grouping = dates.hasDue() ? dates.due : dates.reminder;
        if (grouping != TaskDates::none) {
            if (grouping < startOfToday) {
                groups.earlier.push_back(task);
                earlierKeys.push_back(orderingDate(dates, distantPast));
            } else if (grouping < comingUpEnd) {
                groups.comingUp.push_back(task);
                comingUpKeys.push_back(orderingDate(dates, distantFuture));
            }
            continue;
        }
        if (dates.created != TaskDates::none && dates.created >= recentStart) {
            groups.recent.push_back(task);
            recentKeys.push_back(task.created_at.value_or(QString()));
        }
    }

    sortGroup(groups.earlier, earlierKeys, std::greater<qint64>());
    sortGroup(groups.comingUp, comingUpKeys, std::less<qint64>());
    sortGroup(groups.recent, recentKeys,
              [](const QString& a, const QString& b) { return compareCodePoints(a, b) > 0; });
    return groups;
}

Suggestions Suggestions::forToday(std::span<const TodoTask> active, const ScopeContext& context)
{
    return forTodayOf(active, context);
}

Suggestions Suggestions::forToday(TaskRefSpan active, const ScopeContext& context)
{
    return forTodayOf(active, context);
}

std::vector<TodoTask> Suggestions::forMe(std::span<const TodoTask> suggested)
{
    std::vector<TodoTask> result;
    for (const TodoTask& task : suggested) {
        if (Audience::of(task).kind != Audience::Kind::someoneElse)
            result.push_back(task);
    }
    return result;
}

std::vector<TodoTask> Suggestions::copiedIn(std::span<const TodoTask> suggested)
{
    std::vector<TodoTask> result;
    for (const TodoTask& task : suggested) {
        if (Audience::of(task).kind == Audience::Kind::someoneElse)
            result.push_back(task);
    }
    return result;
}

} // namespace velto

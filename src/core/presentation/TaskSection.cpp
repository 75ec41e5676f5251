/*
 * Cuts a page's to-dos into sections, either by planned date or by list. Sections hold addresses,
 * not copies, so the to-dos must stay in place for as long as the sections are used. byDate()
 * sorts first and then drops each dated to-do into the section its date falls in. grouped() does
 * not sort: it builds a ListSections index and asks it for the place of each to-do.
 */
#include "core/presentation/TaskSection.h"

#include "core/dates/ServerDate.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace velto::TaskSections {

std::optional<QDateTime> plannedDate(const TodoTask& task)
{
    if (auto due = parseServerDate(task.due_at))
        return due;
    return parseServerDate(task.reminder_at);
}

std::vector<TodoTask> sortedByPlannedDate(std::span<const TodoTask> tasks)
{
    return copiesOf(sortedRefsByPlannedDate(refsOf(tasks)));
}

TaskRefs sortedRefsByPlannedDate(TaskRefSpan tasks)
{
    // Keys are taken once; an undated to-do sorts after every date.
    struct Keyed {
        qint64 key;
        const TodoTask* task;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(tasks.size());
    for (const TodoTask* task : tasks) {
        const auto date = plannedDate(*task);
        keyed.push_back({date ? date->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max(), task});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    TaskRefs out;
    out.reserve(keyed.size());
    for (const Keyed& each : keyed)
        out.push_back(each.task);
    return out;
}

std::vector<TaskSection> byDate(TaskRefSpan tasks, const QDateTime& now, const Calendar& calendar)
{
    const QDate today = calendar.dateOf(now);
    // Should the moment be unusable, every bound is the moment itself.
    const auto startOf = [&](int days) {
        // Counting in dates rather than in hours keeps each bound at the start of a day when the
        // clocks change.
        return today.isValid() ? calendar.startOfDay(today.addDays(days)) : now;
    };
    const QDateTime todayStart = startOf(0);
    const QDateTime tomorrowStart = startOf(1);
    const QDateTime dayAfterStart = startOf(2);
    // Days gone since the week began, counted from the calendar's first weekday.
    const int intoWeek = (calendar.weekday(now) - calendar.firstWeekday() + 7) % 7;
    // In a week that starts on Monday, a Wednesday gives intoWeek 2 and a bound 5 days ahead, the
    // next Monday. On a Sunday the bound is the start of tomorrow, which lies before
    // dayAfterStart, so no date can stop at "This week".
    const QDateTime weekEnd = today.isValid() ? startOf(7 - intoWeek) : dayAfterStart;

    // The macro only marks the words for the translation tools; translate() below looks them up.
    // Their order must match the bounds further down.
    const std::array<const char*, 5> names{
        QT_TRANSLATE_NOOP("TaskSections", "Earlier"), QT_TRANSLATE_NOOP("TaskSections", "Today"),
        QT_TRANSLATE_NOOP("TaskSections", "Tomorrow"), QT_TRANSLATE_NOOP("TaskSections", "This week"),
        QT_TRANSLATE_NOOP("TaskSections", "Later")};
    std::vector<TaskSection> sections;
    for (const char* name : names) {
        const QString title = QCoreApplication::translate("TaskSections", name);
        sections.push_back(TaskSection{title, title, {}});
    }

    const std::array<QDateTime, 4> bounds{todayStart, tomorrowStart, dayAfterStart, weekEnd};
    for (const TodoTask* task : sortedRefsByPlannedDate(tasks)) {
        const auto date = plannedDate(*task);
        if (!date)
            continue;
        std::size_t bucket = 0;
        // A date exactly on a bound moves past it: the start of tomorrow is not before bounds[1],
        // so it lands in section 2, "Tomorrow". Passing all four bounds leaves 4, "Later".
        while (bucket < bounds.size() && !(*date < bounds[bucket]))
            ++bucket;
        sections[bucket].tasks.push_back(task);
    }
    return sections;
}

ListSections::ListSections(std::span<const TaskList> shownLists, const StoreDirectory& directory)
{
    // This section must stay first, since m_inbox refers to it by index 0.
    m_sections.push_back(
        TaskSection{QStringLiteral("inbox"), QCoreApplication::translate("TaskSections", "Tasks"), {}});
    // The sections of each list id (a list in both groups has two).
    for (const auto group : {shownLists, directory.sharedLists}) {
        for (const TaskList& list : group) {
            // Taken before the push, the size is the index the new section is about to get.
            m_sectionsOf[list.id.value].push_back(m_sections.size());
            m_sections.push_back(TaskSection{list.id.value, list.name, {}});
        }
    }
    // All own lists count as known, not just the shown ones; otherwise to-dos of a list that is
    // not shown would turn up under "Tasks".
    for (const auto group : {directory.lists, directory.sharedLists}) {
        for (const TaskList& list : group)
            m_known.insert(list.id.value);
    }
}

std::span<const std::size_t> ListSections::of(const TodoTask& task) const
{
    if (!task.list_id)
        return m_inbox;
    const QString& id = task.list_id->value;
    const auto address = reinterpret_cast<std::uintptr_t>(id.constData());
    // The address only picks a slot. Two ids that share one overwrite each other, which costs a
    // new lookup but gives no wrong answer, because address and size are compared next.
    Answer& slot = m_answers[((address >> 4) ^ (address >> 12)) % answerSlots];
    if (slot.id == id.constData() && slot.size == id.size())
        return slot.sections;
    // Stays empty for a known list without a section, and that answer is remembered too.
    std::span<const std::size_t> answer;
    if (!m_known.contains(id)) {
        answer = m_inbox;
    } else if (const auto at = m_sectionsOf.constFind(id); at != m_sectionsOf.cend()) {
        answer = *at;
    }
    // This writes from a const method, so one object must not be asked from two threads at once.
    // The id's text must also stay alive, or its address could come to stand for another id.
    slot = Answer{id.constData(), id.size(), answer};
    return answer;
}

std::vector<TaskSection> grouped(TaskRefSpan tasks, std::span<const TaskList> shownLists,
                                 const StoreDirectory& directory)
{
    // The to-dos are dealt out in one pass, each section keeping the input order.
    const ListSections index(shownLists, directory);
    std::vector<TaskSection> sections = index.empty();
    for (const TodoTask* task : tasks) {
        for (const std::size_t at : index.of(*task))
            sections[at].tasks.push_back(task);
    }
    return sections;
}

} // namespace velto::TaskSections

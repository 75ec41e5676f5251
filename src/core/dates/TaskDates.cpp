/*
 * Turns the texts of to-do records into plain numbers and keeps them in arrays parallel to the
 * owner's vectors, one per part. A part remembers the address and length of its vector, and an
 * entry is found by a record's distance from that address. sync() reads a part whole; refresh(),
 * insert() and erase() mend one entry, and fall back to invalidate() when the vector does not have
 * the shape the change implies. Both parts number their lists in one shared hash.
 */
#include "core/dates/TaskDates.h"

#include "core/dates/ServerDate.h"
#include "core/model/TodoTask.h"

#include <functional>

namespace velto {

namespace {

qint64 msecsOf(const OptionalText& text)
{
    return serverDateMsecs(text).value_or(TaskDates::none);
}

} // namespace

TaskDates TaskDates::of(const TodoTask& task)
{
    TaskDates dates;
    dates.due = msecsOf(task.due_at);
    dates.reminder = msecsOf(task.reminder_at);
    dates.created = msecsOf(task.created_at);
    dates.completed = msecsOf(task.completed_at);
    if (task.important.value_or(false))
        dates.flags |= important;
    if (task.in_my_day.value_or(false))
        dates.flags |= inMyDay;
    if (task.source_message_id && !task.source_message_id->isEmpty())
        dates.flags |= fromEmail;
    // Whom to is read from the record, which only the few assigned ones cost: an address into
    // the record would not survive its vector growing.
    if (task.assigned_to)
        dates.flags |= assigned;
    if (!task.list_id)
        dates.listSlot = inbox;
    return dates;
}

// A new list takes the count of lists known so far as its number, so numbers run 0, 1, 2 without
// gaps. A to-do without a list keeps the slot it came with.
TaskDates TaskDateTable::numbered(const TodoTask& task, TaskDates dates)
{
    if (task.list_id) {
        const QString& id = task.list_id->value;
        qint32 slot = m_slots.value(id, -1);
        if (slot < 0) {
            slot = qint32(m_slots.size());
            m_slots.insert(id, slot);
        }
        dates.listSlot = slot;
    }
    return dates;
}

const TaskDates* TaskDateTable::find(const TodoTask* task) const
{
    // std::less: a total order of addresses, also of addresses into different vectors.
    const std::less<const TodoTask*> before;
    for (const Range& r : m_ranges) {
        // The subtraction below is defined only within one block, so the range is tested first.
        if (r.valid && r.count > 0 && !before(task, r.first) && before(task, r.first + r.count))
            return &r.dates[std::size_t(task - r.first)];
    }
    return nullptr;
}

void TaskDateTable::invalidate(Part part)
{
    Range& r = range(part);
    r.valid = false;
    r.first = nullptr;
    r.count = 0;
}

bool TaskDateTable::room(Part part, std::span<const TodoTask> records, std::size_t index)
{
    Range& r = range(part);
    // A change in place or an append; anything else is read whole on the next sync.
    const bool inPlace = records.size() == r.count && index < r.count;
    // With 5 records held, 5 records and index 2 is a change in place, 6 and index 5 an append; 6
    // and index 2 is refused.
    const bool appended = records.size() == r.count + 1 && index == r.count;
    if (!r.valid || !(inPlace || appended)) {
        invalidate(part);
        return false;
    }
    // An append adds an empty entry here, which the caller fills at once. It may also have moved
    // the vector to a new block, so the address is taken anew.
    r.dates.resize(records.size());
    r.first = records.data();
    r.count = records.size();
    return true;
}

void TaskDateTable::refresh(Part part, std::span<const TodoTask> records, std::size_t index)
{
    if (room(part, records, index))
        range(part).dates[index] = read(records[index]);
}

void TaskDateTable::refresh(Part part, std::span<const TodoTask> records, std::size_t index, const TaskDates& made)
{
    if (room(part, records, index))
        range(part).dates[index] = numbered(records[index], made);
}

void TaskDateTable::erase(Part part, std::span<const TodoTask> records, std::size_t index)
{
    Range& r = range(part);
    // Erasing from a vector does not move its block, so another address means another vector. The
    // index counts in the old vector: with 5 held, 4 is the last one allowed.
    if (!r.valid || r.first != records.data() || records.size() + 1 != r.count || index >= r.count) {
        invalidate(part);
        return;
    }
    r.dates.erase(r.dates.begin() + qsizetype(index));
    r.count = records.size();
}

void TaskDateTable::insert(Part part, std::span<const TodoTask> records, std::size_t index)
{
    Range& r = range(part);
    if (!r.valid || records.size() != r.count + 1 || index > r.count) {
        invalidate(part);
        return;
    }
    r.dates.insert(r.dates.begin() + qsizetype(index), read(records[index]));
    // The vector may have grown into a new block: its records keep their order, so the dates
    // still stand for them.
    r.first = records.data();
    r.count = records.size();
}

void TaskDateTable::numberedBy(const QHash<QString, qint32>& numbers, const TodoTask& task, TaskDates& dates)
{
    if (task.list_id)
        dates.listSlot = numbers.value(task.list_id->value, TaskDates::unnumbered);
}

void TaskDateTable::adopt(Part part, std::span<const TodoTask> records, std::vector<TaskDates> dates)
{
    if (dates.size() != records.size()) {
        invalidate(part);
        return;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Entries numbered already are kept as they are, so their numbers must have come from this
        // table's listNumbers().
        if (dates[i].listSlot == TaskDates::unnumbered && records[i].list_id)
            dates[i] = numbered(records[i], dates[i]);
    }
    Range& r = range(part);
    r.dates = std::move(dates);
    r.first = records.data();
    r.count = records.size();
    r.valid = true;
}

void TaskDateTable::takeOpen(TaskDateTable&& made)
{
    // A number has meaning only beside the hash that gave it, so dates and hash are taken together
    // or not at all.
    if (!m_slots.isEmpty())
        return;
    m_slots = std::move(made.m_slots);
    range(Part::open) = std::move(made.range(Part::open));
    // Moving a range copies its address, count and valid mark; left standing, they would let
    // find() index a vector whose entries are gone.
    made.invalidate(Part::open);
}

std::span<const TaskDates> TaskDateTable::held(Part part, std::span<const TodoTask> records) const
{
    const Range& r = m_ranges[std::size_t(part)];
    if (!r.valid || r.first != records.data() || r.count != records.size() || r.dates.size() != r.count)
        return {};
    return r.dates;
}

void TaskDateTable::sync(Part part, std::span<const TodoTask> records)
{
    Range& r = range(part);
    // A change in place leaves address and length alike and passes this test unseen, so refresh()
    // or invalidate() must have reported it before.
    if (r.valid && r.first == records.data() && r.count == records.size())
        return;
    r.dates.clear();
    r.dates.reserve(records.size());
    for (const TodoTask& task : records)
        r.dates.push_back(read(task));
    r.first = records.data();
    r.count = records.size();
    r.valid = true;
}

} // namespace velto

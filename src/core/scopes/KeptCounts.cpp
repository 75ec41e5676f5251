/*
 * Turns each open to-do into an Entry, a record of the tallies it went into, and keeps those
 * entries beside the running sums. recount() builds both from nothing; apply() takes a to-do's old
 * entry out of the sums and adds one made from its present record; counts() only reads the sums.
 * Entries made under another person, Today rule or day cannot be mixed with new ones, so follows()
 * has to hold before apply().
 */
#include "core/scopes/KeptCounts.h"

#include <algorithm>
#include <bit>

namespace velto::ScopeRules {

// Not const: a list met for the first time gets its slot in m_perList here, so that add() can use
// the index without a check.
KeptCounts::Entry KeptCounts::entryOf(const TodoTask& task, const ScopeContext& context)
{
    // The same reading as openCounts(): the dates from the store's table where it holds them.
    const TaskDates dates = context.datesOf(task);
    Entry entry;
    // The bits are independent, so one to-do can count in several smart scopes at once, besides
    // its list or the inbox.
    if (dates.has(TaskDates::inMyDay) ||
        (context.showDueInToday && bucketOf(dates, context.day()) == TaskBucket::today))
        entry.bits |= today;
    if (dates.has(TaskDates::important))
        entry.bits |= important;
    if (dates.hasDue() || dates.hasReminder())
        entry.bits |= planned;
    if (dates.has(TaskDates::fromEmail))
        entry.bits |= fromEmail;
    if (context.me && dates.has(TaskDates::assigned) && task.assigned_to && task.assigned_to->value == *context.me)
        entry.bits |= assigned;
    if (task.list_id) {
        const QString& id = task.list_id->value;
        auto at = m_listIndex.constFind(id);
        if (at == m_listIndex.cend()) {
            // The size is read before the push, so it is the new slot's index: with two lists
            // known, the third gets 2.
            at = m_listIndex.insert(id, qint32(m_perList.size()));
            m_perList.push_back(0);
        }
        entry.list = at.value();
    }
    return entry;
}

// `sign` is 1 to count an entry and -1 to take the same entry out again.
void KeptCounts::add(const Entry& entry, qsizetype sign)
{
    m_total += sign;
    for (int bit = 0; bit < 5; ++bit) {
        // Bit n of the entry belongs to m_bits[n]: fromEmail is 8, so it moves m_bits[3]. A new
        // Bit needs a larger bound here and a larger array.
        if (entry.bits & (1 << bit))
            m_bits[bit] += sign;
    }
    if (entry.list >= 0)
        m_perList[std::size_t(entry.list)] += sign;
    else
        m_inbox += sign;
}

void KeptCounts::clear()
{
    m_valid = false;
    m_of.clear();
    m_listIndex.clear();
    m_perList.clear();
    m_total = m_inbox = 0;
    std::fill(std::begin(m_bits), std::end(m_bits), 0);
}

void KeptCounts::recount(TaskRefSpan active, const ScopeContext& context)
{
    clear();
    m_me = context.me;
    m_showDueInToday = context.showDueInToday;
    m_dayStart = context.day().startOfTodayMsecs;
    m_dayEnd = context.day().startOfTomorrowMsecs;
    m_of.reserve(qsizetype(active.size()));
    for (const TodoTask* task : active) {
        const Entry entry = entryOf(*task, context);
        add(entry, 1);
            m_of.insert(task->id.value, entry);
    }
    // An id twice among the open to-dos is counted twice, as openCounts() does, but only one
    // entry is kept for it: such counts cannot follow a change by difference.
    m_valid = m_of.size() == qsizetype(active.size());
}

bool KeptCounts::follows(const ScopeContext& context) const
{
    // The day's boundaries are compared, not the moment, so counts survive the passing hours but
    // not midnight or a calendar change that shifts them.
    return m_valid && m_me == context.me && m_showDueInToday == context.showDueInToday &&
           m_dayStart == context.day().startOfTodayMsecs && m_dayEnd == context.day().startOfTomorrowMsecs;
}

void KeptCounts::apply(const QStringList& ids, const std::function<const TodoTask*(const QString&)>& activeRecord,
                       const ScopeContext& context)
{
    for (const QString& id : ids) {
        if (const auto was = m_of.constFind(id); was != m_of.cend()) {
            // The kept entry is subtracted, not one made from the new record, because the to-do
            // may have left the scopes it was counted in.
            add(was.value(), -1);
            m_of.erase(was);
        }
        // A null record means the to-do is no longer counted, so its removal above is all that is
        // needed.
        if (const TodoTask* now = activeRecord(id)) {
            const Entry entry = entryOf(*now, context);
            add(entry, 1);
            m_of.insert(id, entry);
        }
    }
}

std::vector<qsizetype> KeptCounts::counts(std::span<const ListScope> scopes, qsizetype completedCount) const
{
    std::vector<qsizetype> out;
    out.reserve(scopes.size());
    // Turns a Bit back into its index by its trailing zeros: assigned is 16, so index 4.
    const auto bitCount = [this](Bit bit) { return m_bits[std::countr_zero(unsigned(bit))]; };
    for (const ListScope& scope : scopes) {
        switch (scope.kind()) {
        case ListScope::Kind::today:
            out.push_back(bitCount(today));
            break;
        case ListScope::Kind::important:
            out.push_back(bitCount(important));
            break;
        case ListScope::Kind::planned:
            out.push_back(bitCount(planned));
            break;
        case ListScope::Kind::all:
            out.push_back(m_total);
            break;
        case ListScope::Kind::completed:
            out.push_back(completedCount);
            break;
        case ListScope::Kind::fromEmail:
            out.push_back(bitCount(fromEmail));
            break;
        case ListScope::Kind::assigned:
            out.push_back(bitCount(assigned));
            break;
        case ListScope::Kind::inbox:
            out.push_back(m_inbox);
            break;
        case ListScope::Kind::list: {
            const auto at = m_listIndex.constFind(scope.listID().value_or(QString()));
            // A list that no counted to-do has named has no slot and counts 0.
            out.push_back(at == m_listIndex.cend() ? 0 : m_perList[std::size_t(at.value())]);
            break;
        }
        }
    }
    return out;
}

} // namespace velto::ScopeRules

#pragma once

#include "core/dates/TaskBucket.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ScopeContext.h"
#include "core/scopes/TaskRefs.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace velto::ScopeRules {

/// The sidebar counts kept between changes of the store and moved by difference: a to-do that
/// came, went or changed leaves the counts of the scopes it was in and joins those it is in now,
/// so one edit costs the edited to-dos, not the whole account. Every count is the one
/// ScopeRules::openCounts() gives for the same to-dos.
///
/// What each counted to-do was counted in is kept by its id. The counts hold for the context they
/// were taken in: another `me`, another Today rule or another day (a date's bucket moves at
/// midnight) asks for a recount (follows() says so).
class KeptCounts {
public:
    /// Counts every to-do of `active` afresh.
    void recount(TaskRefSpan active, const ScopeContext& context);
    /// Whether counts were taken and still hold in `context`: the same `me`, Today rule and day.
    bool follows(const ScopeContext& context) const;
    /// The to-dos with these ids changed, came or went: `activeRecord(id)` is the to-do as it is
    /// now when it is among the counted (active) ones, else null. Call only when follows().
    void apply(const QStringList& ids, const std::function<const TodoTask*(const QString&)>& activeRecord,
               const ScopeContext& context);
    /// The counts of `scopes` in their order, completed as `completedCount`.
    std::vector<qsizetype> counts(std::span<const ListScope> scopes, qsizetype completedCount) const;
    /// Forgets the counts: the next read recounts.
    void clear();

private:
    enum Bit : quint8 {
        today = 1,
        important = 2,
        planned = 4,
        fromEmail = 8,
        assigned = 16,
    };
    /// What one to-do was counted in: the built-in scopes as bits and its list (an index into
    /// m_lists), or -1 for the inbox.
    struct Entry {
        quint8 bits = 0;
        qint32 list = -1;
    };
    Entry entryOf(const TodoTask& task, const ScopeContext& context);
    void add(const Entry& entry, qsizetype sign);

    bool m_valid = false;
    std::optional<QString> m_me;
    bool m_showDueInToday = true;
    qint64 m_dayStart = 0, m_dayEnd = 0;
    QHash<QString, Entry> m_of;
    QHash<QString, qint32> m_listIndex;
    std::vector<qsizetype> m_perList;
    qsizetype m_total = 0, m_inbox = 0;
    qsizetype m_bits[5] = {0, 0, 0, 0, 0};
};

} // namespace velto::ScopeRules

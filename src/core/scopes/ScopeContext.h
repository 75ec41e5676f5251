#pragma once

#include "core/dates/TaskBucket.h"
#include "core/dates/TaskDates.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ListSort.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace velto {

/// Everything the scope rules read besides the to-dos themselves: who the person is, the
/// service's feature names, the settings that shape membership and order, and the moment and
/// calendar that decide what "today" is.
///
/// The store fills one for each read (from its `me` and `features`, AppSettings and the current
/// moment) and hands it to the rules. The day boundaries are taken once, when the moment is set,
/// so bucketing many to-dos costs no day arithmetic per to-do.
class ScopeContext {
public:
    /// The signed-in person's id; while unknown, nothing is assigned to the person.
    std::optional<QString> me;
    /// The service's feature names ("reorder" lets positions decide the manual order).
    QSet<QString> features;
    /// To-dos due today count as Today (the "show_due_in_today" setting).
    bool showDueInToday = true;
    /// In the manual order, newer to-dos come first where positions do not decide.
    bool addOnTop = true;
    /// Important to-dos lead every page order except by importance and the service's manual order.
    bool importantOnTop = true;
    /// The sort of a page; when empty every page is in the manual order, ascending.
    std::function<ListSort(const ListScope&)> sortFor;
    /// The dates of the store's records, read once per change of a record; the rules read a
    /// to-do's text themselves when it is not there (or when there is no table).
    const TaskDateTable* dates = nullptr;

    /// A context for the moment `now` in `calendar`.
    explicit ScopeContext(const QDateTime& now = QDateTime::currentDateTime(),
                          const Calendar& calendar = Calendar::current());

    const QDateTime& now() const { return m_now; }
    const Calendar& calendar() const { return m_calendar; }
    /// Where today begins and ends for now() in calendar().
    const DayBoundaries& day() const { return m_day; }
    /// The dates of `task`: from the table when it holds them, else read now.
    TaskDates datesOf(const TodoTask& task) const { return datesIn(dates, task); }
    /// Moves the context to another moment or calendar, taking the day boundaries again.
    void setMoment(const QDateTime& now, const Calendar& calendar);

    /// Whether the service's feature names hold "reorder".
    bool canReorder() const;
    /// The page sort of `scope` (manual ascending when no sortFor is set).
    ListSort sort(const ListScope& scope) const;

private:
    QDateTime m_now;
    Calendar m_calendar;
    DayBoundaries m_day;
};

} // namespace velto

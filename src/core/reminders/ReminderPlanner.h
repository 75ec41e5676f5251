#pragma once

#include "core/dates/TaskDates.h"
#include "core/model/Promise.h"
#include "core/model/TodoTask.h"
#include "core/scopes/TaskRefs.h"
#include "core/settings/AppSettings.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace velto {

class Calendar;

/// One notification to schedule, as the planner decided it.
struct PlannedReminder {
    /// The request id; the same to-do, promise or day gives the same id on every run.
    QString id;
    QDateTime fireDate;
    QString title;
    /// May hold several lines joined by a line feed.
    QString body;
    /// One of the category ids below.
    QString category;
    /// May break through a focus mode.
    bool timeSensitive = false;
    /// "kind" ("task", "promise" or "plan") and, for to-dos and promises, "id".
    QMap<QString, QString> userInfo;

    friend bool operator==(const PlannedReminder&, const PlannedReminder&) = default;
};

/// Which notifications the application keeps scheduled, and the number on its badge. Pure: every
/// input comes in through the arguments (no clock, no settings), so the same input always gives
/// the same answer.
namespace ReminderPlanner {

inline const QString taskCategory = QStringLiteral("VELTO_TASK");
inline const QString promiseCategory = QStringLiteral("VELTO_PROMISE");
inline const QString planCategory = QStringLiteral("VELTO_PLAN");

/// The most notifications one plan holds.
inline constexpr int maxReminders = 50;
/// How many days ahead daily plans are made, today included.
inline constexpr int planDays = 7;
/// How long before a deadline its warning ("Due in 2 hours") fires, in seconds.
inline constexpr qint64 earlyWarningSeconds = 7200;

/// The plan for the open `tasks` and `promises` at `now`: each to-do's reminder, the warning two
/// hours before its due time and the due time; each promise's due time; one daily plan per day
/// for the coming seven days at planHour:planMinute. Sorted by fire time (stable: ties keep the
/// order of generation) and cut to the earliest maxReminders. Days and wall-clock times are those
/// of `calendar`.
///
/// The earliest entries are kept as they come (a bounded heap), so a large account costs one pass
/// over its to-dos: only the kept entries are written out, texts and all.
std::vector<PlannedReminder> plan(TaskRefSpan tasks, const std::vector<Promise>& promises,
                                  const QDateTime& now, int planHour, int planMinute,
                                  const Calendar& calendar);
/// The same with the to-dos' dates read already: `dates[i]` holds those of `tasks[i]` (a store's
/// TaskDateTable, copied alongside its records), its reminder, due date and My Day flag read
/// instead of the record's fields, so no date text is read again and the records of to-dos whose
/// dates add nothing to the plan are not read at all. `dates` of another length than `tasks` is
/// not used: the dates are read from the records then.
std::vector<PlannedReminder> plan(TaskRefSpan tasks, std::span<const TaskDates> dates,
                                  const std::vector<Promise>& promises, const QDateTime& now, int planHour,
                                  int planMinute, const Calendar& calendar);
/// Whether the planner plans anything for `task` at all: open, not suggested, with a title that is
/// not blank.
bool isCandidate(const TodoTask& task);

/// isCandidate() of each to-do of the lists handed over one after the other, kept from one list
/// to the next: a record the previous list held as well (the same shared copy) keeps its answer,
/// so after an edit only the records it changed are read. Records are immutable, and the previous
/// list is held until the next one comes, so an address kept is never that of another record.
class Candidates {
public:
    /// Brings the answers in step with `tasks` (never null): flags()[i] for (*tasks)[i].
    void update(std::shared_ptr<const SharedTaskList> tasks);
    /// 1 for a candidate, 0 for any other to-do, aligned with the last list.
    std::span<const std::uint8_t> flags() const { return m_flags; }
    /// How many records the last update() read; the others kept their answer.
    std::size_t lastRead() const { return m_read; }

private:
    std::shared_ptr<const SharedTaskList> m_tasks;
    std::vector<std::uint8_t> m_flags;
    std::size_t m_read = 0;
};

/// The same with whether each to-do is a candidate known as well (`candidates[i]` for `tasks[i]`,
/// Candidates::flags()): then only the records of the kept entries and the days' named to-dos
/// are read. `candidates` of another length than `tasks` is not used.
std::vector<PlannedReminder> plan(TaskRefSpan tasks, std::span<const TaskDates> dates,
                                  std::span<const std::uint8_t> candidates,
                                  const std::vector<Promise>& promises, const QDateTime& now, int planHour,
                                  int planMinute, const Calendar& calendar);
/// The same reading the dates of the to-dos `table` holds (those at its records' addresses) from
/// it, and those of any other from the record.
std::vector<PlannedReminder> plan(TaskRefSpan tasks, const TaskDateTable& table,
                                  const std::vector<Promise>& promises, const QDateTime& now, int planHour,
                                  int planMinute, const Calendar& calendar);
inline std::vector<PlannedReminder> plan(const std::vector<TodoTask>& tasks, const std::vector<Promise>& promises,
                                         const QDateTime& now, int planHour, int planMinute,
                                         const Calendar& calendar)
{
    return plan(TaskRefSpan(refsOf(tasks)), promises, now, planHour, planMinute, calendar);
}

/// The number the badge shows in `mode`, with the days of `calendar`.
int badgeCount(TaskRefSpan tasks, const std::vector<Promise>& promises, const QDateTime& now,
               BadgeMode mode, const Calendar& calendar);
/// The same with the to-dos' dates read already, as plan() takes them.
int badgeCount(TaskRefSpan tasks, std::span<const TaskDates> dates, const std::vector<Promise>& promises,
               const QDateTime& now, BadgeMode mode, const Calendar& calendar);
inline int badgeCount(const std::vector<TodoTask>& tasks, const std::vector<Promise>& promises,
                      const QDateTime& now, BadgeMode mode, const Calendar& calendar)
{
    return badgeCount(TaskRefSpan(refsOf(tasks)), promises, now, mode, calendar);
}
/// As above, in the current calendar.
int badgeCount(const std::vector<TodoTask>& tasks, const std::vector<Promise>& promises, const QDateTime& now,
               BadgeMode mode);

} // namespace ReminderPlanner
} // namespace velto

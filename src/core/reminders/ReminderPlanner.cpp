#include "core/reminders/ReminderPlanner.h"

#include "core/dates/ServerDate.h"
#include "core/dates/TaskBucket.h"
#include "platform/Calendar.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace velto::ReminderPlanner {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ReminderPlanner", text);
}

QString trimmed(const std::optional<QString>& text)
{
    return text ? text->trimmed() : QString();
}

bool isCandidate(const TodoTask& task)
{
    return !task.completed_at && !task.suggested.value_or(false) && !trimmed(task.title).isEmpty();
}

/// A candidate with its dates read once: the day passes below look at them again and again, as
/// milliseconds since the epoch (comparing QDateTime values of different zones converts each time).
struct Candidate {
    const TodoTask* task;
    QString title;
    std::optional<QDateTime> reminder;
    std::optional<QDateTime> due;
    std::optional<qint64> reminderMs;
    std::optional<qint64> dueMs;
};

std::optional<qint64> msecs(const std::optional<QDateTime>& date)
{
    return date ? std::optional(date->toMSecsSinceEpoch()) : std::nullopt;
}

bool within(const std::optional<qint64>& date, qint64 start, qint64 end)
{
    return date && *date >= start && *date < end;
}

PlannedReminder taskReminder(const Candidate& c, const char* suffix, const QDateTime& fire,
                             const QString& body, bool timeSensitive)
{
    const QString id = c.task->id.value;
    return PlannedReminder{QStringLiteral("task-") + id + QLatin1String(suffix),
                           fire,
                           c.title,
                           body,
                           taskCategory,
                           timeSensitive,
                           {{QStringLiteral("kind"), QStringLiteral("task")}, {QStringLiteral("id"), id}}};
}

} // namespace

std::vector<PlannedReminder> plan(TaskRefSpan tasks, const std::vector<Promise>& promises,
                                  const QDateTime& now, int planHour, int planMinute,
                                  const Calendar& calendar)
{
    std::vector<PlannedReminder> out;
    const qint64 nowMs = now.toMSecsSinceEpoch();

    // 1. Candidates, in the store's order.
    std::vector<Candidate> candidates;
    candidates.reserve(tasks.size());
    for (const TodoTask* held : tasks) {
        const TodoTask& task = *held;
        if (!isCandidate(task))
            continue;
        Candidate c{&task,
                    trimmed(task.title),
                    parseServerDate(task.reminder_at),
                    parseServerDate(task.due_at),
                    std::nullopt,
                    std::nullopt};
        c.reminderMs = msecs(c.reminder);
        c.dueMs = msecs(c.due);
        candidates.push_back(std::move(c));
    }

    // 2. Each candidate's own notifications: reminder, warning, deadline.
    for (const Candidate& c : candidates) {
        if (c.reminderMs && *c.reminderMs > nowMs) {
            const QTime at = calendar.timeOf(*c.reminder);
            // A reminder at the plan time is told by that day's plan instead.
            if (at.hour() != planHour || at.minute() != planMinute)
                out.push_back(taskReminder(c, "-do", *c.reminder, tr("Planned for now"), false));
        }
        if (c.due) {
            const QDateTime early = c.due->addSecs(-earlyWarningSeconds);
            if (early.toMSecsSinceEpoch() > nowMs)
                out.push_back(taskReminder(c, "-early", early, tr("Due in 2 hours"), true));
            if (*c.dueMs > nowMs)
                out.push_back(taskReminder(c, "-due", *c.due, tr("Due now"), true));
        }
    }

    // 3. Promises.
    std::vector<std::optional<qint64>> promiseDue;
    promiseDue.reserve(promises.size());
    for (const Promise& p : promises) {
        const std::optional<QDateTime> due = parseServerDate(p.due_at);
        promiseDue.push_back(msecs(due));
        const QString text = trimmed(p.commitment_text);
        if (text.isEmpty() || !due || *due <= now)
            continue;
        const QString who = p.who();
        const QString title =
            who.isEmpty() ? tr("A promise is due")
                          : QCoreApplication::translate("ReminderPlanner", "You promised %1").arg(who);
        const QString id = p.id.value;
        out.push_back(PlannedReminder{
            QStringLiteral("promise-") + id + QStringLiteral("-due"),
            *due,
            title,
            text,
            promiseCategory,
            true,
            {{QStringLiteral("kind"), QStringLiteral("promise")}, {QStringLiteral("id"), id}}});
    }

    // 4. Daily plans for today and the six days after it.
    const QDate today = calendar.dateOf(now);
    const qint64 todayStart = calendar.startOfDay(today).toMSecsSinceEpoch();
    bool overdueTold = false;
    for (int offset = 0; offset < planDays && today.isValid(); ++offset) {
        const QDate day = today.addDays(offset);
        const QDateTime dayStart = calendar.startOfDay(day);
        const QDateTime nextDay = calendar.startOfDay(day.addDays(1));
        if (!dayStart.isValid() || !nextDay.isValid())
            continue;
        const qint64 start = dayStart.toMSecsSinceEpoch();
        const qint64 end = nextDay.toMSecsSinceEpoch();
        const QDateTime fire = calendar.atTime(day, QTime(planHour, planMinute, 0));
        if (!fire.isValid() || fire <= now)
            continue;

        QStringList titles;
        int taskCount = 0;
        for (const Candidate& c : candidates) {
            const bool counts = within(c.reminderMs, start, end) || within(c.dueMs, start, end) ||
                                (offset == 0 && c.task->in_my_day.value_or(false));
            if (!counts)
                continue;
            if (taskCount < 3)
                titles << c.title;
            ++taskCount;
        }
        int promiseCount = 0;
        for (const std::optional<qint64>& due : promiseDue) {
            if (within(due, start, end))
                ++promiseCount;
        }
        int overdue = 0;
        if (!overdueTold) {
            for (const Candidate& c : candidates) {
                if (c.dueMs && *c.dueMs < todayStart)
                    ++overdue;
            }
        }
        if (taskCount + promiseCount + overdue < 1)
            continue;

        QStringList lines = titles;
        if (taskCount >= 4)
            lines << QCoreApplication::translate("ReminderPlanner", "+%1 more").arg(taskCount - 3);
        if (promiseCount > 0)
            lines << QCoreApplication::translate("ReminderPlanner", "Promises due: %1").arg(promiseCount);
        if (overdue != 0)
            lines << QCoreApplication::translate("ReminderPlanner", "Needs a new date: %1").arg(overdue);

        const int n = taskCount + promiseCount;
        const QString title =
            n == 0 ? tr("Today") : QCoreApplication::translate("ReminderPlanner", "Today: %1 to do").arg(n);
        // The day's local midnight written as a UTC date: east of UTC that is the date before.
        const QString id =
            QStringLiteral("plan-") + dayStart.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
        out.push_back(PlannedReminder{id,
                                      fire,
                                      title,
                                      lines.join(QLatin1Char('\n')),
                                      planCategory,
                                      false,
                                      {{QStringLiteral("kind"), QStringLiteral("plan")}}});
        overdueTold = true;
    }

    // 5. Earliest first; ties keep the order of generation. Then the cap.
    std::stable_sort(out.begin(), out.end(), [](const PlannedReminder& a, const PlannedReminder& b) {
        return a.fireDate < b.fireDate;
    });
    if (out.size() > std::size_t(maxReminders))
        out.resize(maxReminders);
    return out;
}

int badgeCount(TaskRefSpan tasks, const std::vector<Promise>& promises, const QDateTime& now,
               BadgeMode mode, const Calendar& calendar)
{
    if (mode == BadgeMode::off)
        return 0;
    const DayBoundaries day = DayBoundaries::of(now, calendar);
    int count = 0;
    for (const TodoTask* held : tasks) {
        const TodoTask& task = *held;
        if (task.completed_at || task.suggested.value_or(false))
            continue;
        if (mode == BadgeMode::dueAndOverdue) {
            const std::optional<QDateTime> due = parseServerDate(task.due_at);
            if (due && *due < day.startOfTomorrow)
                ++count;
            continue;
        }
        if (task.in_my_day.value_or(false) || bucketOf(task, day) == TaskBucket::today)
            ++count;
    }
    if (mode == BadgeMode::today) {
        for (const Promise& p : promises) {
            const std::optional<QDateTime> due = parseServerDate(p.due_at);
            if (due && *due < day.startOfTomorrow)
                ++count;
        }
    }
    return count;
}

int badgeCount(const std::vector<TodoTask>& tasks, const std::vector<Promise>& promises, const QDateTime& now,
               BadgeMode mode)
{
    return badgeCount(tasks, promises, now, mode, Calendar::current());
}

} // namespace velto::ReminderPlanner

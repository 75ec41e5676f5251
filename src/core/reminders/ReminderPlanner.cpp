#include "core/reminders/ReminderPlanner.h"

#include "core/dates/ServerDate.h"
#include "core/dates/TaskBucket.h"
#include "platform/Calendar.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace velto::ReminderPlanner {

namespace {

template <typename Text>
QString trimmed(const Text& text)
{
    return text ? text->trimmed() : QString();
}

/// Whether trimming `text` would leave anything, without making the trimmed copy: QString::trimmed()
/// takes away what QChar::isSpace() calls white space, the same test as here.
template <typename Text>
bool hasVisibleText(const Text& text)
{
    if (!text)
        return false;
    return std::any_of(text->cbegin(), text->cend(), [](QChar c) { return !c.isSpace(); });
}

bool candidate(const TodoTask& task)
{
    return !task.completed_at && !task.suggested.value_or(false) && hasVisibleText(task.title);
}

/// How many to-dos ahead the loops ask for the records they will read. The records of a large
/// account lie far apart in memory, and reading them one after the other waits for each in turn;
/// asked for ahead, they arrive together.
///
/// The helpers that ask are inlined where they are used: GCC counts a function that only asks for
/// memory as one without effects and drops calls to it (and to a function that only calls it).
constexpr std::size_t readAhead = 16;

/// Asks for the parts of `task` that candidate() reads (a hint: nothing is read now).
[[gnu::always_inline]] inline void askForCandidate(const TodoTask* task)
{
    __builtin_prefetch(&task->title);
    __builtin_prefetch(&task->completed_at);
    __builtin_prefetch(&task->completed_at + 1);
    __builtin_prefetch(&task->suggested);
}

/// Asks for the characters of `text` (an optional text), whose record was asked for earlier.
template <typename Text>
[[gnu::always_inline]] inline void askForText(const Text& text)
{
    if (text)
        __builtin_prefetch(text->constData());
}

/// Asks for the characters of the title of `task`.
[[gnu::always_inline]] inline void askForTitle(const TodoTask* task)
{
    askForText(task->title);
}

/// Asks for the parts of `task` that momentsOf() reads in the record itself.
[[gnu::always_inline]] inline void askForDateFields(const TodoTask* task)
{
    __builtin_prefetch(&task->due_at);
    __builtin_prefetch(&task->reminder_at + 1);
    __builtin_prefetch(&task->in_my_day);
}

/// Asks for the characters of the date texts of `task`.
[[gnu::always_inline]] inline void askForDateTexts(const TodoTask* task)
{
    askForText(task->due_at);
    askForText(task->reminder_at);
}

/// What the planner reads of a to-do's dates, read from its texts: the reminder, the due date and
/// whether it is in My Day (the rest stay none).
TaskDates momentsOf(const TodoTask& task)
{
    TaskDates dates;
    dates.reminder = serverDateMsecs(task.reminder_at).value_or(TaskDates::none);
    dates.due = serverDateMsecs(task.due_at).value_or(TaskDates::none);
    if (task.in_my_day.value_or(false))
        dates.flags |= TaskDates::inMyDay;
    return dates;
}

bool within(qint64 date, qint64 start, qint64 end)
{
    return date != TaskDates::none && date >= start && date < end;
}

/// A moment as the server's dates read: in UTC.
QDateTime utc(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

/// What a kept entry will be written out as, once the plan is cut: which of the to-do's, promise's
/// or day's notifications, and the index of that to-do, promise or day.
enum class Kind : quint8 { taskReminder, taskWarning, taskDue, promiseDue, dayPlan };

struct Slot {
    qint64 at;
    /// The order of generation, which breaks ties of `at`.
    std::uint32_t order;
    Kind kind;
    std::uint32_t index;
};

/// A function object, not a function: the heap's steps take it in as their own code.
constexpr auto earlier = [](const Slot& a, const Slot& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
};

/// The earliest maxReminders entries offered so far, as a heap whose top is the latest of them.
/// Entries are offered in the order of generation, so a newcomer at the same moment as the top
/// comes after it and is not kept: the same entries as a stable sort cut to the cap.
class Earliest {
public:
    Earliest() { m_heap.reserve(maxReminders); }

    /// Whether an entry at `at`, offered now, would be kept (for now).
    bool admits(qint64 at) const
    {
        return m_heap.size() < std::size_t(maxReminders) || at < m_heap.front().at;
    }
    void offer(Kind kind, qint64 at, std::size_t index)
    {
        const Slot slot{at, m_order++, kind, std::uint32_t(index)};
        if (!admits(at))
            return;
        if (m_heap.size() == std::size_t(maxReminders)) {
            std::pop_heap(m_heap.begin(), m_heap.end(), earlier);
            m_heap.back() = slot;
        } else {
            m_heap.push_back(slot);
        }
        std::push_heap(m_heap.begin(), m_heap.end(), earlier);
    }
    /// The kept entries, earliest first.
    std::vector<Slot> take()
    {
        std::sort_heap(m_heap.begin(), m_heap.end(), earlier);
        return std::move(m_heap);
    }

private:
    std::vector<Slot> m_heap;
    std::uint32_t m_order = 0;
};

/// One of the coming days that gets a plan if anything is on it.
struct Day {
    bool open = false; ///< the day exists and its plan time lies ahead
    qint64 start = 0;
    qint64 end = 0;
    QDateTime fire;
    QString planID;
    int taskCount = 0;
    int promiseCount = 0;
    int overdue = 0;
    /// The first three to-dos on the day, in the store's order: the plan names them.
    std::array<const TodoTask*, 3> named{};
};

/// The moments of the coming days that the plans rest on, in a calendar's zone: they change once a
/// day, so a re-plan after an edit takes them from the plan before it.
struct Week {
    struct Times {
        bool known = false; ///< the day's start and the next day's start exist
        qint64 start = 0;
        qint64 end = 0;
        QDateTime fire; ///< the plan time; invalid when it does not exist
        /// The id of the day's plan: its local midnight written as a UTC date.
        QString planID;
    };
    /// How many days from today on a reminder's wall-clock time is read from the days' starts.
    static constexpr int startsKnown = 35;

    QTimeZone zone;
    QDate today;
    int planHour = -1;
    int planMinute = -1;
    qint64 todayStart = 0;
    std::array<Times, planDays> days;
    /// The starts of today and the days after it (startsKnown + 1 of them, the last one ending the
    /// range); empty when one of them does not exist.
    std::vector<qint64> starts;

    /// The days from `today` on at planHour:planMinute in `calendar`, worked out anew only when one
    /// of those changed since the last plan made on this thread.
    static const Week& of(const Calendar& calendar, QDate today, int planHour, int planMinute)
    {
        thread_local Week last;
        if (last.today.isValid() && last.today == today && last.planHour == planHour &&
            last.planMinute == planMinute && last.zone == calendar.timeZone())
            return last;
        last = Week();
        last.zone = calendar.timeZone();
        last.today = today;
        last.planHour = planHour;
        last.planMinute = planMinute;
        last.todayStart = calendar.startOfDay(today).toMSecsSinceEpoch();
        if (!today.isValid())
            return last;
        // Each day's end is the next one's start: every start is worked out once.
        std::vector<QDateTime> starts;
        starts.reserve(startsKnown + 1);
        for (int offset = 0; offset <= startsKnown; ++offset)
            starts.push_back(calendar.startOfDay(today.addDays(offset)));
        for (int offset = 0; offset < planDays; ++offset) {
            Times& day = last.days[std::size_t(offset)];
            const QDateTime& dayStart = starts[std::size_t(offset)];
            const QDateTime& nextDay = starts[std::size_t(offset) + 1];
            if (!dayStart.isValid() || !nextDay.isValid())
                continue;
            day.known = true;
            day.start = dayStart.toMSecsSinceEpoch();
            day.end = nextDay.toMSecsSinceEpoch();
            day.fire = calendar.atTime(today.addDays(offset), QTime(planHour, planMinute, 0));
            // East of UTC the local midnight lies on the date before.
            day.planID = QStringLiteral("plan-") +
                         dayStart.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
        }
        const auto exists = [](const QDateTime& start) { return start.isValid(); };
        if (std::all_of(starts.begin(), starts.end(), exists)) {
            for (const QDateTime& start : starts)
                last.starts.push_back(start.toMSecsSinceEpoch());
        }
        return last;
    }

    /// Whether the wall-clock time of `at` is the plan time, hour and minute: from the days' starts
    /// when it falls on one of them of 24 hours (whose clocks do not change: no zone changes its
    /// offset twice within two days), else from a zone look-up.
    bool atPlanTime(qint64 at, const Calendar& calendar) const
    {
        constexpr qint64 msecsPerDay = 24 * 3600 * 1000;
        if (!starts.empty() && at >= starts.front() && at < starts.back()) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), at);
            const qint64 start = *(next - 1);
            if (*next - start == msecsPerDay)
                return (at - start) / 60000 == planHour * 60 + planMinute;
        }
        const QTime time = calendar.timeOf(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC));
        return time.hour() == planHour && time.minute() == planMinute;
    }
};

PlannedReminder taskReminder(const TodoTask& task, const char* suffix, qint64 at, const QString& body,
                             bool timeSensitive)
{
    const QString& id = task.id.value;
    // The request id made in one piece: one allocation per entry of the plan.
    const QLatin1String tail(suffix);
    QString requestID;
    requestID.reserve(5 + id.size() + tail.size());
    requestID.append(QLatin1String("task-")).append(id).append(tail);
    return PlannedReminder{std::move(requestID),
                           utc(at),
                           trimmed(task.title),
                           body,
                           taskCategory,
                           timeSensitive,
                           {{QStringLiteral("kind"), QStringLiteral("task")}, {QStringLiteral("id"), id}}};
}

PlannedReminder promiseReminder(const Promise& p, qint64 at)
{
    const QString who = p.who();
    const QString title = who.isEmpty()
                              ? QCoreApplication::translate("ReminderPlanner", "A promise is due")
                              : QCoreApplication::translate("ReminderPlanner", "You promised %1").arg(who);
    const QString id = p.id.value;
    return PlannedReminder{QStringLiteral("promise-") + id + QStringLiteral("-due"),
                           utc(at),
                           title,
                           trimmed(p.commitment_text),
                           promiseCategory,
                           true,
                           {{QStringLiteral("kind"), QStringLiteral("promise")}, {QStringLiteral("id"), id}}};
}

PlannedReminder dayPlan(const Day& day)
{
    QStringList lines;
    for (int i = 0; i < std::min(day.taskCount, 3); ++i)
        lines << trimmed(day.named[std::size_t(i)]->title);
    if (day.taskCount >= 4)
        lines << QCoreApplication::translate("ReminderPlanner", "+%1 more").arg(day.taskCount - 3);
    if (day.promiseCount > 0)
        lines << QCoreApplication::translate("ReminderPlanner", "Promises due: %1").arg(day.promiseCount);
    if (day.overdue != 0)
        lines << QCoreApplication::translate("ReminderPlanner", "Needs a new date: %1").arg(day.overdue);

    const int n = day.taskCount + day.promiseCount;
    const QString title = n == 0
                              ? QCoreApplication::translate("ReminderPlanner", "Today")
                              : QCoreApplication::translate("ReminderPlanner", "Today: %1 to do").arg(n);
    return PlannedReminder{day.planID,
                           day.fire,
                           title,
                           lines.join(QLatin1Char('\n')),
                           planCategory,
                           false,
                           {{QStringLiteral("kind"), QStringLiteral("plan")}}};
}

/// The to-dos' dates read from their texts, each a few to-dos ahead of its turn. The records of a
/// large account lie far apart in memory, and so do their date texts: each to-do's are asked for
/// in stages (the record's date fields, then the texts they point to, then, once its dates are
/// read, the parts candidate() reads if it may add something, then its title), so that its
/// memory has arrived by its turn and the loop does not wait for one record after the other.
class DatesFromTexts {
public:
    explicit DatesFromTexts(TaskRefSpan tasks)
        : m_tasks(tasks)
    {
    }

    /// Called with i = 0, 1, 2, … in turn, each before dates(i); `mayAdd(dates)` tells whether a
    /// to-do with those dates may add anything to the plan.
    template <typename MayAdd>
    void ahead(std::size_t i, const MayAdd& mayAdd)
    {
        const std::size_t n = m_tasks.size();
        if (i == 0) {
            // The to-dos the stages below never reach ahead of them go through each stage now.
            for (std::size_t j = 0; j < std::min(n, fieldsAhead); ++j)
                askForDateFields(m_tasks[j]);
            for (std::size_t j = 0; j < std::min(n, textsAhead); ++j)
                askForDateTexts(m_tasks[j]);
            for (std::size_t j = 0; j < std::min(n, datesAhead); ++j)
                read(j, mayAdd);
            for (std::size_t j = 0; j < std::min(n, titleAhead); ++j)
                askForTitleIf(j, mayAdd);
        }
        if (const std::size_t j = i + fieldsAhead; j < n)
            askForDateFields(m_tasks[j]);
        if (const std::size_t j = i + textsAhead; j < n)
            askForDateTexts(m_tasks[j]);
        if (const std::size_t j = i + datesAhead; j < n)
            read(j, mayAdd);
        if (const std::size_t j = i + titleAhead; j < n)
            askForTitleIf(j, mayAdd);
    }

    /// The dates of `tasks[i]`, read by ahead().
    const TaskDates& dates(std::size_t i) const { return m_read[i % ring]; }
    bool considers(std::size_t, const TodoTask& task) const { return candidate(task); }

private:
    static constexpr std::size_t titleAhead = readAhead / 4;
    static constexpr std::size_t datesAhead = readAhead / 2;
    static constexpr std::size_t textsAhead = readAhead;
    static constexpr std::size_t fieldsAhead = readAhead * 3 / 2;
    /// The dates read and not used yet: those of the to-do in turn up to datesAhead places on.
    static constexpr std::size_t ring = readAhead;
    static_assert(ring > datesAhead && datesAhead > titleAhead);

    template <typename MayAdd>
    void read(std::size_t j, const MayAdd& mayAdd)
    {
        TaskDates& dates = m_read[j % ring];
        dates = momentsOf(*m_tasks[j]);
        if (mayAdd(dates))
            askForCandidate(m_tasks[j]);
    }
    template <typename MayAdd>
    void askForTitleIf(std::size_t j, const MayAdd& mayAdd)
    {
        if (mayAdd(m_read[j % ring]))
            askForTitle(m_tasks[j]);
    }

    TaskRefSpan m_tasks;
    std::array<TaskDates, ring> m_read{};
};

/// The to-dos' dates read already (a store's table, aligned with the to-dos): only the records of
/// to-dos whose dates may add something are asked for ahead, the others are never read.
class DatesHeld {
public:
    DatesHeld(TaskRefSpan tasks, std::span<const TaskDates> dates)
        : m_tasks(tasks)
        , m_dates(dates)
    {
    }

    template <typename MayAdd>
    [[gnu::always_inline]] void ahead(std::size_t i, const MayAdd& mayAdd) const
    {
        if (const std::size_t far = i + readAhead; far < m_tasks.size() && mayAdd(m_dates[far]))
            askForCandidate(m_tasks[far]);
        if (const std::size_t near = i + readAhead / 2; near < m_tasks.size() && mayAdd(m_dates[near]))
            askForTitle(m_tasks[near]);
    }
    const TaskDates& dates(std::size_t i) const { return m_dates[i]; }
    bool considers(std::size_t, const TodoTask& task) const { return candidate(task); }

private:
    TaskRefSpan m_tasks;
    std::span<const TaskDates> m_dates;
};

/// The to-dos' dates and whether each is a candidate, both known already: no record is read but
/// those of the entries written out and of the to-dos a day's plan names. Nothing to ask ahead.
class DatesAndCandidatesHeld {
public:
    DatesAndCandidatesHeld(std::span<const TaskDates> dates, std::span<const std::uint8_t> candidates)
        : m_dates(dates)
        , m_candidates(candidates)
    {
    }

    template <typename MayAdd>
    void ahead(std::size_t, const MayAdd&) const
    {
    }
    const TaskDates& dates(std::size_t i) const { return m_dates[i]; }
    bool considers(std::size_t i, const TodoTask&) const { return m_candidates[i] != 0; }

private:
    std::span<const TaskDates> m_dates;
    std::span<const std::uint8_t> m_candidates;
};

/// The dates a table holds for the to-dos at its records' addresses, read from the texts for any
/// other to-do. Nothing is asked for ahead: a look-up already reads the record's address.
class DatesLookedUp {
public:
    DatesLookedUp(TaskRefSpan tasks, const TaskDateTable& table)
        : m_tasks(tasks)
        , m_table(table)
    {
    }

    template <typename MayAdd>
    void ahead(std::size_t, const MayAdd&) const
    {
    }
    TaskDates dates(std::size_t i) const
    {
        const TaskDates* held = m_table.find(m_tasks[i]);
        return held ? *held : momentsOf(*m_tasks[i]);
    }
    bool considers(std::size_t, const TodoTask& task) const { return candidate(task); }

private:
    TaskRefSpan m_tasks;
    const TaskDateTable& m_table;
};

/// The plan, with `source` giving the dates of the to-dos and whether each is a candidate
/// (DatesFromTexts, DatesHeld, DatesAndCandidatesHeld or DatesLookedUp).
template <typename Source>
std::vector<PlannedReminder> planWith(TaskRefSpan tasks, Source& source, const std::vector<Promise>& promises,
                                      const QDateTime& now, int planHour, int planMinute,
                                      const Calendar& calendar)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();

    // Today and the six days after it: which get a plan if anything is on them.
    std::array<Day, planDays> days;
    const QDate today = calendar.dateOf(now);
    const Week& week = Week::of(calendar, today, planHour, planMinute);
    const qint64 todayStart = week.todayStart;
    qint64 firstStart = std::numeric_limits<qint64>::max();
    qint64 lastEnd = std::numeric_limits<qint64>::min();
    for (int offset = 0; offset < planDays && today.isValid(); ++offset) {
        const Week::Times& times = week.days[std::size_t(offset)];
        if (!times.known || !times.fire.isValid() || times.fire <= now)
            continue;
        Day& day = days[std::size_t(offset)];
        day.open = true;
        day.start = times.start;
        day.end = times.end;
        day.fire = times.fire;
        day.planID = times.planID;
        firstStart = std::min(firstStart, day.start);
        lastEnd = std::max(lastEnd, day.end);
    }

    Earliest earliest;

    // Each candidate's own notifications (reminder, warning, deadline), in the store's order, and
    // what it adds to the days' plans. Whether a to-do could add anything is read from its dates
    // first: with dates read already, the records of the many that add nothing (undated, a date
    // long past or beyond the kept ones) are not read at all.
    int overdue = 0;
    // Whether a to-do with these dates adds anything: to a day (My Day, a date within the week),
    // to the overdue, or an entry the plan would keep now. The sources ask ahead of its turn for
    // the record of a to-do that adds something then: the kept entries only get earlier, so one
    // that adds nothing then adds nothing in its turn either.
    const auto mayAdd = [&](const TaskDates& dates) {
        return dates.has(TaskDates::inMyDay) || within(dates.reminder, firstStart, lastEnd) ||
               within(dates.due, firstStart, lastEnd) ||
               (dates.hasReminder() && dates.reminder > nowMs && earliest.admits(dates.reminder)) ||
               (dates.hasDue() &&
                (dates.due < todayStart ||
                 (dates.due > nowMs && earliest.admits(dates.due - earlyWarningSeconds * 1000))));
    };
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        source.ahead(i, mayAdd);
        const TodoTask& task = *tasks[i];
        const TaskDates dates = source.dates(i);
        const bool myDay = dates.has(TaskDates::inMyDay);
        if (!mayAdd(dates) || !source.considers(i, task))
            continue;
        if (dates.hasReminder() && dates.reminder > nowMs && earliest.admits(dates.reminder)) {
            // A reminder at the plan time is told by that day's plan instead. Only asked of an
            // entry that would be kept: beyond the coming days it costs a zone look-up.
            if (!week.atPlanTime(dates.reminder, calendar))
                earliest.offer(Kind::taskReminder, dates.reminder, i);
        }
        if (dates.hasDue()) {
            const qint64 early = dates.due - earlyWarningSeconds * 1000;
            if (early > nowMs)
                earliest.offer(Kind::taskWarning, early, i);
            if (dates.due > nowMs)
                earliest.offer(Kind::taskDue, dates.due, i);
            if (dates.due < todayStart)
                ++overdue;
        }
        if (!myDay && !within(dates.reminder, firstStart, lastEnd) && !within(dates.due, firstStart, lastEnd))
            continue;
        for (std::size_t offset = 0; offset < days.size(); ++offset) {
            Day& day = days[offset];
            if (!day.open)
                continue;
            if (within(dates.reminder, day.start, day.end) || within(dates.due, day.start, day.end) ||
                (offset == 0 && myDay)) {
                if (day.taskCount < 3)
                    day.named[std::size_t(day.taskCount)] = &task;
                ++day.taskCount;
            }
        }
    }

    // Promises: each one's due time, and the number due on each day.
    for (std::size_t i = 0; i < promises.size(); ++i) {
        if (const std::size_t near = i + readAhead / 2; near < promises.size())
            askForText(promises[near].due_at);
        const Promise& p = promises[i];
        const std::optional<qint64> due = serverDateMsecs(p.due_at);
        if (!due)
            continue;
        for (Day& day : days) {
            if (day.open && within(*due, day.start, day.end))
                ++day.promiseCount;
        }
        if (*due > nowMs && earliest.admits(*due) && hasVisibleText(p.commitment_text))
            earliest.offer(Kind::promiseDue, *due, i);
    }

    // Daily plans for today and the six days after it; the first one made tells the overdue.
    bool overdueTold = false;
    for (std::size_t offset = 0; offset < days.size(); ++offset) {
        Day& day = days[offset];
        if (!day.open)
            continue;
        day.overdue = overdueTold ? 0 : overdue;
        if (day.taskCount + day.promiseCount + day.overdue < 1)
            continue;
        earliest.offer(Kind::dayPlan, day.fire.toMSecsSinceEpoch(), offset);
        overdueTold = true;
    }

    // Earliest first, cut to the cap already: only the kept entries are written out, their bodies
    // translated once and shared.
    const std::vector<Slot> kept = earliest.take();
    std::vector<PlannedReminder> out;
    out.reserve(kept.size());
    const bool any = !kept.empty();
    // Under the planner's one context, the one its other texts are listed under for translators.
    const auto text = [any](const char* source) {
        return any ? QCoreApplication::translate("ReminderPlanner", source) : QString();
    };
    const QString plannedForNow = text(QT_TRANSLATE_NOOP("ReminderPlanner", "Planned for now"));
    const QString dueSoon = text(QT_TRANSLATE_NOOP("ReminderPlanner", "Due in 2 hours"));
    const QString dueNow = text(QT_TRANSLATE_NOOP("ReminderPlanner", "Due now"));
    for (const Slot& slot : kept) {
        switch (slot.kind) {
        case Kind::taskReminder:
            out.push_back(taskReminder(*tasks[slot.index], "-do", slot.at, plannedForNow, false));
            break;
        case Kind::taskWarning:
            out.push_back(taskReminder(*tasks[slot.index], "-early", slot.at, dueSoon, true));
            break;
        case Kind::taskDue:
            out.push_back(taskReminder(*tasks[slot.index], "-due", slot.at, dueNow, true));
            break;
        case Kind::promiseDue:
            out.push_back(promiseReminder(promises[slot.index], slot.at));
            break;
        case Kind::dayPlan:
            out.push_back(dayPlan(days[slot.index]));
            break;
        }
    }
    return out;
}

/// The badge, with `datesOf(i, task)` giving the dates of `tasks[i]`.
template <typename DatesOf>
int badgeWith(TaskRefSpan tasks, DatesOf datesOf, const std::vector<Promise>& promises, const QDateTime& now,
              BadgeMode mode, const Calendar& calendar)
{
    if (mode == BadgeMode::off)
        return 0;
    const DayBoundaries day = DayBoundaries::of(now, calendar);
    int count = 0;
    // The dates first: only the record of a to-do they count is read.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const TodoTask& task = *tasks[i];
        const TaskDates dates = datesOf(i, task);
        const bool counts = mode == BadgeMode::dueAndOverdue
                                ? dates.hasDue() && dates.due < day.startOfTomorrowMsecs
                                : dates.has(TaskDates::inMyDay) || bucketOf(dates, day) == TaskBucket::today;
        if (counts && !task.completed_at && !task.suggested.value_or(false))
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

/// Reads each to-do's dates from its texts.
const auto fromTexts = [](std::size_t, const TodoTask& task) { return momentsOf(task); };

/// `dates` when it is aligned with `tasks`: one entry per to-do.
bool aligned(TaskRefSpan tasks, std::span<const TaskDates> dates)
{
    return dates.size() == tasks.size();
}

} // namespace

std::vector<PlannedReminder> plan(TaskRefSpan tasks, const std::vector<Promise>& promises,
                                  const QDateTime& now, int planHour, int planMinute,
                                  const Calendar& calendar)
{
    DatesFromTexts source(tasks);
    return planWith(tasks, source, promises, now, planHour, planMinute, calendar);
}

std::vector<PlannedReminder> plan(TaskRefSpan tasks, std::span<const TaskDates> dates,
                                  const std::vector<Promise>& promises, const QDateTime& now, int planHour,
                                  int planMinute, const Calendar& calendar)
{
    if (!aligned(tasks, dates))
        return plan(tasks, promises, now, planHour, planMinute, calendar);
    DatesHeld source(tasks, dates);
    return planWith(tasks, source, promises, now, planHour, planMinute, calendar);
}

std::vector<PlannedReminder> plan(TaskRefSpan tasks, std::span<const TaskDates> dates,
                                  std::span<const std::uint8_t> candidates,
                                  const std::vector<Promise>& promises, const QDateTime& now, int planHour,
                                  int planMinute, const Calendar& calendar)
{
    if (!aligned(tasks, dates))
        return plan(tasks, promises, now, planHour, planMinute, calendar);
    if (candidates.size() != tasks.size())
        return plan(tasks, dates, promises, now, planHour, planMinute, calendar);
    DatesAndCandidatesHeld source(dates, candidates);
    return planWith(tasks, source, promises, now, planHour, planMinute, calendar);
}

std::vector<PlannedReminder> plan(TaskRefSpan tasks, const TaskDateTable& table,
                                  const std::vector<Promise>& promises, const QDateTime& now, int planHour,
                                  int planMinute, const Calendar& calendar)
{
    DatesLookedUp source(tasks, table);
    return planWith(tasks, source, promises, now, planHour, planMinute, calendar);
}

bool isCandidate(const TodoTask& task)
{
    return candidate(task);
}

void Candidates::update(std::shared_ptr<const SharedTaskList> tasks)
{
    static const SharedTaskList none;
    const SharedTaskList& now = *tasks;
    const SharedTaskList& before = m_tasks ? *m_tasks : none;
    std::vector<std::uint8_t> flags;
    flags.reserve(now.size());
    m_read = 0;
    // The two lists side by side: an edit replaces, takes out or puts in a record here and there,
    // and the records around it follow in the same order.
    std::size_t j = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const TodoTask* record = now[i].get();
        if (j < before.size() && before[j].get() == record) {
            flags.push_back(m_flags[j++]);
            continue;
        }
        if (j + 1 < before.size() && before[j + 1].get() == record) { // one taken out
            flags.push_back(m_flags[j + 1]);
            j += 2;
            continue;
        }
        flags.push_back(record && candidate(*record) ? 1 : 0);
        ++m_read;
        // Put in when the previous list goes on with the next record; else it replaced one.
        const bool putIn = j < before.size() && i + 1 < now.size() && now[i + 1].get() == before[j].get();
        if (!putIn)
            ++j;
    }
    m_tasks = std::move(tasks);
    m_flags = std::move(flags);
}

int badgeCount(TaskRefSpan tasks, std::span<const TaskDates> dates, const std::vector<Promise>& promises,
               const QDateTime& now, BadgeMode mode, const Calendar& calendar)
{
    if (!aligned(tasks, dates))
        return badgeCount(tasks, promises, now, mode, calendar);
    return badgeWith(
        tasks, [dates](std::size_t i, const TodoTask&) { return dates[i]; }, promises, now, mode, calendar);
}

int badgeCount(TaskRefSpan tasks, const std::vector<Promise>& promises, const QDateTime& now, BadgeMode mode,
               const Calendar& calendar)
{
    return badgeWith(tasks, fromTexts, promises, now, mode, calendar);
}

int badgeCount(const std::vector<TodoTask>& tasks, const std::vector<Promise>& promises, const QDateTime& now,
               BadgeMode mode)
{
    return badgeCount(tasks, promises, now, mode, Calendar::current());
}

} // namespace velto::ReminderPlanner

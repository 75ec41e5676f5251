// The reminder planner over generated accounts of 1k to 100k open to-dos with a tenth as many
// promises, each figure next to its baseline, one stable sort by date of the same candidates (the
// open to-dos and the dated promises), run interleaved with it (baseline, planner, baseline,
// planner, …) so both see the same machine:
//   - the planner reading each to-do's date texts, against the sort reading them as well;
//   - the planner as the engine runs it, with the dates a store's table read already and which
//     to-dos are candidates kept from the previous plan, against the sort of the table's dates;
//     and with the dates alone (every record that may add something read).
// Promises have no table: their dates are read from the texts everywhere, baselines included.
// Medians with quartiles, the ratio of the medians, and how the plan's time grows from 10k to 100k
// (linear: ×10). Last, the reminder engine at 50k: the window thread's time per hand-over of the
// open to-dos, for the hand-over itself and for the re-plan that follows it, with the longest
// stretch the thread spent without returning to its event loop (a timer ticking every millisecond
// marks its turns).
// Usage: bench_ReminderPlanner [repetitions]   (BENCH_PLANNER_SIZES=10000,100000 to choose the sizes;
// BENCH_PLANNER_SIZES=0 leaves out all but the engine)

#include "BenchAccount.h"
#include "core/dates/TaskDates.h"
#include "core/reminders/ReminderPlanner.h"
#include "platform/Calendar.h"
#include "platform/FakeClock.h"
#include "platform/FakeNotificationCenter.h"
#include "stores/ReminderEngine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <ctime>
#include <map>

using namespace velto;
using namespace velto::bench;

namespace {

std::vector<Promise> promisesFor(int count, const QDateTime& now)
{
    QRandomGenerator random(20240613);
    std::vector<Promise> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        Promise p;
        p.id = FlexibleID(QString::number(900000 + i));
        p.commitment_text = sentence(random, 5);
        if (i % 3 != 0)
            p.recipient_name = sentence(random, 1);
        p.recipient_email = QStringLiteral("someone%1@example.com").arg(i);
        if (i % 2 == 0)
            p.due_at = stamp(now, random.bounded(-14 * 24 * 60, 21 * 24 * 60));
        out.push_back(p);
    }
    return out;
}

/// Runs the named pieces of work one after the other, `repetitions` rounds: every piece sees the
/// same moments of a busy machine. The samples by name.
std::map<QString, std::vector<double>>
interleaved(int repetitions, const std::vector<std::pair<QString, std::function<std::size_t()>>>& work)
{
    std::map<QString, std::vector<double>> samples;
    for (int round = 0; round < repetitions; ++round) {
        for (const auto& [name, piece] : work)
            samples[name].push_back(wallMilliseconds([&piece] { sink = sink + piece(); }));
    }
    return samples;
}

void printRow(const char* what, const Spread& s, const Spread& baseline)
{
    std::printf("  %-30s %9.2f ms  [%8.2f – %8.2f]   x%5.2f of its baseline\n", what, s.median, s.low, s.high,
                s.median / baseline.median);
}

void printBaseline(const char* what, const Spread& s)
{
    std::printf("  %-30s %9.2f ms  [%8.2f – %8.2f]\n", what, s.median, s.low, s.high);
}

/// The engine at 50k: each round hands over the open to-dos as the store does after an edit (the
/// same shared records but one) and lets the debounced re-plan run to its end.
void benchEngine(int repetitions, const QDateTime& now)
{
    const int count = 50000;
    const Account account = generate(count, now);
    const ReminderEngine::SharedTasks first = ReminderEngine::share(account.tasks);
    // The second list: one to-do re-dated, every other record the same shared copy.
    auto edited = std::make_shared<SharedTaskList>(*first);
    TodoTask changed = *(*edited)[count / 2];
    changed.due_at = stamp(now, 90);
    (*edited)[count / 2] = std::make_shared<const TodoTask>(std::move(changed));
    const ReminderEngine::SharedTasks second = edited;

    FakeClock clock(Clock::Duration{0}, now);
    FakeNotificationCenter center;
    center.setPermission(NotificationPermission::authorized);
    ReminderEngine engine(&clock, &center);
    engine.setPromises(promisesFor(count / 10, now));

    std::vector<double> handOver;
    std::vector<double> replanCpu;
    std::vector<double> replanWall;
    std::vector<double> stall;
    for (int round = 0; round < repetitions + 1; ++round) {
        int applied = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&engine, &ReminderEngine::applied, [&applied] { ++applied; });
        const double cpuBefore = threadMilliseconds();
        engine.setTasks(round % 2 ? second : first);
        const double handOverMs = threadMilliseconds() - cpuBefore;

        QElapsedTimer wall;
        wall.start();
        const double cpuStart = threadMilliseconds();
        clock.advance(ReminderEngine::resyncDelay);
        // A tick every millisecond: the longest gap between two ticks is the longest the thread
        // went without returning to its event loop (less up to a millisecond of waiting).
        QEventLoop loop;
        QTimer tick;
        QElapsedTimer sinceTick;
        sinceTick.start();
        double longest = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
            if (applied > 0)
                loop.quit();
        });
        tick.start(1);
        loop.exec();
        const double cpu = threadMilliseconds() - cpuStart;
        QObject::disconnect(counting);
        if (round == 0)
            continue; // the first plan warms the caches
        handOver.push_back(handOverMs);
        replanCpu.push_back(cpu);
        replanWall.push_back(double(wall.nsecsElapsed()) / 1e6);
        stall.push_back(longest);
    }
    const Spread h = spread(handOver);
    const Spread c = spread(replanCpu);
    const Spread w = spread(replanWall);
    const Spread s = spread(stall);
    std::printf("\n== the reminder engine, %d open to-dos, %d promises, per hand-over (window thread)\n",
                count, count / 10);
    std::printf("  %-30s %9.3f ms  [%8.3f – %8.3f]\n", "setTasks() itself (CPU)", h.median, h.low, h.high);
    std::printf("  %-30s %9.2f ms  [%8.2f – %8.2f]\n", "its re-plan (CPU)", c.median, c.low, c.high);
    std::printf("  %-30s %9.2f ms  [%8.2f – %8.2f]\n", "longest gap between turns", s.median, s.low, s.high);
    std::printf("  %-30s %9.2f ms  [%8.2f – %8.2f]\n", "re-plan to its end (wall)", w.median, w.low, w.high);
}

} // namespace

int main(int argc, char* argv[])
{
    ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const int repetitions = repetitionsFrom(argc, argv, 9);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Calendar calendar = Calendar::current();

    std::map<int, double> fromTexts;
    std::map<int, double> fromTable;
    std::map<int, double> fromDates;
    std::vector<int> sizes{1000, 5000, 10000, 50000, 100000};
    if (const QString chosen = qEnvironmentVariable("BENCH_PLANNER_SIZES"); !chosen.isEmpty()) {
        sizes.clear();
        for (const QString& size : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (const int n = size.trimmed().toInt(); n > 0)
                sizes.push_back(n);
        }
    }
    for (const int count : sizes) {
        const Account account = generate(count, now);
        const std::vector<Promise> promises = promisesFor(count / 10, now);
        const TaskRefs refs = refsOf(account.tasks);
        // The dates as a store's table holds them, aligned with its records.
        TaskDateTable table;
        table.sync(TaskDateTable::Part::open, account.tasks);
        std::vector<TaskDates> dates;
        dates.reserve(account.tasks.size());
        for (const TodoTask& t : account.tasks)
            dates.push_back(*table.find(&t));

        // Which to-dos are candidates, as the engine keeps them from one plan to the next: the
        // records as they are (shared copies that own nothing), read once here as the table is.
        auto shared = std::make_shared<SharedTaskList>();
        shared->reserve(account.tasks.size());
        for (const TodoTask& t : account.tasks)
            shared->push_back(std::shared_ptr<const TodoTask>(std::shared_ptr<const void>(), &t));
        ReminderPlanner::Candidates candidates;
        candidates.update(shared);

        // The baselines: one stable sort of the same candidates by their date (the reminder, else
        // the due date), read from the texts or taken from the table, the dated promises with them.
        struct Dated {
            const void* item;
            QDateTime at;
        };
        const auto sortFromTexts = [&] {
            std::vector<Dated> dated;
            dated.reserve(account.tasks.size() + promises.size());
            for (const TodoTask& t : account.tasks) {
                if (t.completed_at || t.suggested.value_or(false))
                    continue;
                std::optional<QDateTime> at = parseServerDate(t.reminder_at);
                if (!at)
                    at = parseServerDate(t.due_at);
                dated.push_back(Dated{&t, at.value_or(QDateTime())});
            }
            for (const Promise& p : promises) {
                if (const std::optional<QDateTime> at = parseServerDate(p.due_at))
                    dated.push_back(Dated{&p, *at});
            }
            std::stable_sort(dated.begin(), dated.end(),
                             [](const Dated& a, const Dated& b) { return a.at < b.at; });
            return dated.size();
        };
        struct Keyed {
            const void* item;
            qint64 at;
        };
        const auto sortFromTable = [&] {
            std::vector<Keyed> keyed;
            keyed.reserve(account.tasks.size() + promises.size());
            for (std::size_t i = 0; i < account.tasks.size(); ++i) {
                const TodoTask& t = account.tasks[i];
                if (t.completed_at || t.suggested.value_or(false))
                    continue;
                keyed.push_back(Keyed{&t, dates[i].date()});
            }
            for (const Promise& p : promises) {
                if (const std::optional<qint64> at = serverDateMsecs(p.due_at))
                    keyed.push_back(Keyed{&p, *at});
            }
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const Keyed& a, const Keyed& b) { return a.at < b.at; });
            return keyed.size();
        };

        auto samples = interleaved(
            repetitions,
            {{"sort, texts", sortFromTexts},
             {"plan, texts",
              [&] { return ReminderPlanner::plan(TaskRefSpan(refs), promises, now, 8, 0, calendar).size(); }},
             {"badge, texts",
              [&] {
                  return std::size_t(ReminderPlanner::badgeCount(TaskRefSpan(refs), promises, now,
                                                                 BadgeMode::today, calendar));
              }},
             {"sort, table", sortFromTable},
             {"plan, table",
              [&] {
                  return ReminderPlanner::plan(TaskRefSpan(refs), std::span<const TaskDates>(dates),
                                               candidates.flags(), promises, now, 8, 0, calendar)
                      .size();
              }},
             {"plan, dates only",
              [&] {
                  return ReminderPlanner::plan(TaskRefSpan(refs), std::span<const TaskDates>(dates), promises,
                                               now, 8, 0, calendar)
                      .size();
              }},
             {"badge, table", [&] {
                  return std::size_t(ReminderPlanner::badgeCount(TaskRefSpan(refs),
                                                                 std::span<const TaskDates>(dates), promises,
                                                                 now, BadgeMode::today, calendar));
              }}});
        const Spread sortTexts = spread(samples["sort, texts"]);
        const Spread sortTable = spread(samples["sort, table"]);
        const Spread planTexts = spread(samples["plan, texts"]);
        const Spread planTable = spread(samples["plan, table"]);
        const Spread planDates = spread(samples["plan, dates only"]);
        std::printf("\n== %d open to-dos, %zu promises (%d rounds; median [quartiles])\n", count,
                    promises.size(), repetitions);
        std::printf(" dates read from the texts\n");
        printBaseline("baseline: one stable sort", sortTexts);
        printRow("plan", planTexts, sortTexts);
        printRow("badge count (today)", spread(samples["badge, texts"]), sortTexts);
        std::printf(" dates from the store's table\n");
        printBaseline("baseline: one stable sort", sortTable);
        printRow("plan (kept candidates)", planTable, sortTable);
        printRow("plan (dates only)", planDates, sortTable);
        printRow("badge count (today)", spread(samples["badge, table"]), sortTable);
        fromTexts[count] = planTexts.median;
        fromTable[count] = planTable.median;
        fromDates[count] = planDates.median;
    }
    if (fromTexts.count(10000) && fromTexts.count(100000))
        std::printf(
            "\ngrowth of the plan from 10k to 100k (ten times the to-dos): x%.1f from the texts, x%.1f "
            "from the table with kept candidates, x%.1f from the dates only\n",
            fromTexts[100000] / fromTexts[10000], fromTable[100000] / fromTable[10000],
            fromDates[100000] / fromDates[10000]);

    benchEngine(repetitions, now);
    return 0;
}

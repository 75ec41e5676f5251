#pragma once

// Generated accounts and a timer shared by the benchmarks. Every figure is the median of several
// runs, printed next to a baseline measured in the same run, so the ratio holds on a busy machine.

#include "core/cache/DiskCache.h"
#include "core/dates/ServerDate.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"
#include "stores/TodoStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <vector>
#include <ctime>

namespace velto::bench {

inline const char* const words[] = {"Buy",      "milk",    "call",   "Anna",    "about", "the",     "report",
                                    "book",     "flights", "review", "budget",  "send",  "invoice", "fix",
                                    "bike",     "plan",    "trip",   "café",    "water", "plants",  "renew",
                                    "passport", "prepare", "slides", "Meeting", "notes"};

inline QString sentence(QRandomGenerator& random, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(QString::fromUtf8(words[random.bounded(int(std::size(words)))]));
    return parts.join(QLatin1Char(' '));
}

inline QString stamp(const QDateTime& now, qint64 offsetMinutes)
{
    return isoFractional(now.addSecs(offsetMinutes * 60));
}

struct Account {
    std::vector<TodoTask> tasks;
    std::vector<TodoTask> completed;
    std::vector<TaskList> lists;
    std::vector<TaskCategory> categories;
};

// A to-do mix like a busy account: a third dated around now, some reminders, a few in Today or
// important, most in one of 50 lists, some from e-mail, positions for most.
inline Account generate(int count, const QDateTime& now)
{
    QRandomGenerator random(20240612);
    Account account;
    for (int i = 0; i < 50; ++i) {
        TaskList list;
        list.id = FlexibleID(QString::number(i + 1));
        list.name = sentence(random, 2);
        if (i % 5 == 0)
            list.mailbox_id = FlexibleID(QStringLiteral("mb2"));
        account.lists.push_back(list);
    }
    for (int i = 0; i < 12; ++i)
        account.categories.push_back({FlexibleID(QString::number(i + 1)), sentence(random, 2), std::nullopt});

    // Every field the service sends is present on some to-dos, in the proportions of a busy
    // account: e-mail to-dos carry their source and the assistant's fields, shared ones their
    // people, some have steps, files, categories, a repeat or a calendar entry.
    const auto make = [&](int i) {
        TodoTask task;
        task.id = FlexibleID(QString::number(100000 + i));
        task.title = sentence(random, 2 + random.bounded(5));
        if (random.bounded(3) == 0)
            task.notes = sentence(random, 10 + random.bounded(30));
        task.created_at = stamp(now, -random.bounded(60 * 24 * 400));
        if (random.bounded(3) == 0) {
            task.due_at = stamp(now, random.bounded(-60 * 24 * 30, 60 * 24 * 30));
            if (random.bounded(4) == 0)
                task.deadline_inferred = true;
        }
        if (random.bounded(5) == 0)
            task.reminder_at = stamp(now, random.bounded(-60 * 24 * 10, 60 * 24 * 20));
        if (random.bounded(12) == 0)
            task.repeat = random.bounded(2) ? QStringLiteral("daily") : QStringLiteral("weekly:2,4");
        if (random.bounded(10) == 0) {
            task.in_my_day = true;
            task.my_day_added_at = stamp(now, -random.bounded(60 * 24 * 3));
        }
        if (random.bounded(7) == 0)
            task.important = true;
        if (random.bounded(10) != 0)
            task.list_id = FlexibleID(QString::number(1 + random.bounded(50)));
        if (random.bounded(8) == 0) {
            task.source_message_id = QStringLiteral("msg-") + QString::number(i);
            task.source_thread_id = QStringLiteral("thr-") + QString::number(i / 3);
            task.source_from = QStringLiteral("anna.berg@example.com");
            task.mailbox_id = FlexibleID(random.bounded(2) ? QStringLiteral("mb1") : QStringLiteral("mb2"));
            task.auto_source = QStringLiteral("email");
            task.auto_evidence = sentence(random, 8);
            task.auto_summary = sentence(random, 12);
            task.auto_asked_of = QStringLiteral("me");
            task.auto_asked_name = QStringLiteral("Anna Berg");
            task.auto_position = QStringLiteral("top");
            if (random.bounded(4) == 0) {
                task.auto_event = true;
                task.auto_event_at = stamp(now, random.bounded(60 * 24 * 14));
                task.auto_event_all_day = random.bounded(2) == 0;
            }
            if (random.bounded(6) == 0) {
                task.auto_done_reason = QStringLiteral("reply_promised");
                task.auto_done_evidence = sentence(random, 6);
            }
        }
        if (random.bounded(20) == 0)
            task.suggested = true;
        if (random.bounded(5) != 0)
            task.position = random.bounded(count);
        if (random.bounded(6) == 0) {
            std::vector<TaskStep> steps;
            for (int s = 0, n = 1 + random.bounded(4); s < n; ++s) {
                TaskStep step;
                step.id = FlexibleID(QStringLiteral("s%1-%2").arg(i).arg(s));
                step.title = sentence(random, 3);
                if (random.bounded(3) == 0)
                    step.completed_at = stamp(now, -random.bounded(60 * 24 * 5));
                step.position = s;
                steps.push_back(step);
            }
            task.steps = steps;
        }
        if (random.bounded(10) == 0)
            task.file_count = 1 + random.bounded(3);
        if (random.bounded(4) == 0)
            task.category_ids = std::vector<FlexibleID>{FlexibleID(QString::number(1 + random.bounded(12)))};
        if (random.bounded(15) == 0) {
            task.owner_id = FlexibleID(QStringLiteral("7"));
            task.assigned_to = FlexibleID(QStringLiteral("5"));
            task.assigned_by = FlexibleID(QStringLiteral("7"));
            task.created_by = FlexibleID(QStringLiteral("7"));
        } else {
            task.owner_id = FlexibleID(QStringLiteral("5"));
            task.created_by = FlexibleID(QStringLiteral("5"));
        }
        if (random.bounded(40) == 0)
            task.calendar_added_at = stamp(now, -random.bounded(60 * 24 * 5));
        return task;
    };
    account.tasks.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        account.tasks.push_back(make(i));
    for (int i = 0; i < count / 5; ++i) {
        TodoTask task = make(count + i);
        task.completed_at = stamp(now, -random.bounded(60 * 24 * 30));
        task.completed_by = task.owner_id;
        account.completed.push_back(task);
    }
    return account;
}

// Writes the account's cache files as the store writes them after a load (open to-dos, own lists,
// shared lists and people), into the process's cache location: point XDG_CACHE_HOME at a
// throw-away folder first.
inline void writeStoreCache(const Account& account)
{
    DiskCache::write(QStringLiteral("tasks"), account.tasks);
    DiskCache::write(QStringLiteral("lists"), account.lists);
    TaskList shared;
    shared.id = FlexibleID(QStringLiteral("900"));
    shared.name = QStringLiteral("Team");
    shared.owner_id = FlexibleID(QStringLiteral("7"));
    const std::vector<Person> people{{FlexibleID(QStringLiteral("7")), QStringLiteral("Anna Berg"),
                                      QStringLiteral("anna.berg@example.com"), true}};
    DiskCache::write(QStringLiteral("sharing"), TodoStore::Sharing{{shared}, people, QStringLiteral("5")});
}

inline volatile std::size_t sink = 0;

// The cache and settings files of a benchmark go to a throw-away folder, never the person's own;
// made before the application object, which reads the variables.
class ThrowAwayHome {
public:
    ThrowAwayHome()
    {
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    }

private:
    QTemporaryDir m_dir;
};

// The number of runs asked for on the command line (the first argument), else `fallback`.
inline int repetitionsFrom(int argc, char* argv[], int fallback = 5)
{
    return argc > 1 ? std::max(1, atoi(argv[1])) : fallback;
}

// The median of `repetitions` runs, in milliseconds (the mean of the middle two for an even count):
// one slow run on a busy machine does not move it, nor does one lucky run.
inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

// A figure's spread: the median with the first and third quartiles (nearest rank), so a reader
// sees how far a busy machine scattered the runs.
struct Spread {
    double low = 0, median = 0, high = 0;
};

inline Spread spread(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::size_t(q * double(samples.size() - 1) + 0.5)]; };
    return {at(0.25), median(samples), at(0.75)};
}

// The calling thread's CPU time in milliseconds: what an operation keeps the window's thread busy
// with, apart from the work it waits for on other threads; steadier than wall time on a busy machine.
/// The wall-clock time `work` takes.
inline double wallMilliseconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double measure(int repetitions, const std::function<std::size_t()>& work)
{
    std::vector<double> samples;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        sink = sink + work();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(std::move(samples));
}

} // namespace velto::bench

// The scope rules and derived views over generated accounts of 10k and 50k to-dos. Each figure is
// printed next to the time of a plain copy of the same to-dos, measured in the same run, so the
// ratio holds on a busy machine. Usage: bench_Scopes [repetitions]

#include "core/dates/ServerDate.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ScopeRules.h"
#include "core/scopes/Suggestions.h"
#include "core/scopes/TaskViews.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velto;

namespace {

const char* const words[] = {"Buy",      "milk",    "call",   "Anna",    "about", "the",     "report",
                             "book",     "flights", "review", "budget",  "send",  "invoice", "fix",
                             "bike",     "plan",    "trip",   "café",    "water", "plants",  "renew",
                             "passport", "prepare", "slides", "Meeting", "notes"};

QString sentence(QRandomGenerator& random, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(QString::fromUtf8(words[random.bounded(int(std::size(words)))]));
    return parts.join(QLatin1Char(' '));
}

QString stamp(const QDateTime& now, qint64 offsetMinutes)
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
Account generate(int count, const QDateTime& now)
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

    const auto make = [&](int i) {
        TodoTask task;
        task.id = FlexibleID(QString::number(100000 + i));
        task.title = sentence(random, 2 + random.bounded(5));
        if (random.bounded(3) == 0)
            task.notes = sentence(random, 10 + random.bounded(30));
        task.created_at = stamp(now, -random.bounded(60 * 24 * 400));
        if (random.bounded(3) == 0)
            task.due_at = stamp(now, random.bounded(-60 * 24 * 30, 60 * 24 * 30));
        if (random.bounded(5) == 0)
            task.reminder_at = stamp(now, random.bounded(-60 * 24 * 10, 60 * 24 * 20));
        if (random.bounded(10) == 0) {
            task.in_my_day = true;
            task.my_day_added_at = stamp(now, -random.bounded(60 * 24 * 3));
        }
        if (random.bounded(7) == 0)
            task.important = true;
        if (random.bounded(10) != 0)
            task.list_id = FlexibleID(QString::number(1 + random.bounded(50)));
        if (random.bounded(8) == 0)
            task.source_message_id = QStringLiteral("msg-") + QString::number(i);
        if (random.bounded(20) == 0)
            task.suggested = true;
        if (random.bounded(5) != 0)
            task.position = random.bounded(count);
        if (random.bounded(4) == 0)
            task.category_ids = std::vector<FlexibleID>{FlexibleID(QString::number(1 + random.bounded(12)))};
        if (random.bounded(15) == 0)
            task.assigned_to = FlexibleID(QStringLiteral("me"));
        return task;
    };
    account.tasks.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        account.tasks.push_back(make(i));
    for (int i = 0; i < count / 5; ++i) {
        TodoTask task = make(count + i);
        task.completed_at = stamp(now, -random.bounded(60 * 24 * 30));
        account.completed.push_back(task);
    }
    return account;
}

volatile std::size_t sink = 0;

// The best of `repetitions` runs, in milliseconds.
double measure(int repetitions, const std::function<std::size_t()>& work)
{
    double best = 1e300;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        sink = sink + work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QDateTime now = QDateTime::currentDateTimeUtc();

    for (const int count : {10000, 50000}) {
        const Account account = generate(count, now);
        const double baseline = measure(repetitions, [&] {
            const std::vector<TodoTask> copy = account.tasks;
            return copy.size();
        });
        std::printf("\n== %d to-dos (+%zu completed); baseline: plain copy of the open to-dos %.2f ms\n",
                    count, account.completed.size(), baseline);
        const auto report = [&](const char* name, const std::function<std::size_t()>& work) {
            const double ms = measure(repetitions, work);
            std::printf("%-40s %9.2f ms   copy %7.2f ms   x%5.1f\n", name, ms, baseline, ms / baseline);
        };

        Mailbox primary;
        primary.id = FlexibleID(QStringLiteral("mb1"));
        primary.email = QStringLiteral("me@example.com");
        primary.isPrimary = true;
        const MailboxFilter filter(primary, QStringLiteral("me"), account.lists, {});
        ScopeContext context(now, Calendar::current());
        context.me = QStringLiteral("me");
        context.features = {QStringLiteral("reorder")};

        report("active (mailbox filter)", [&] { return TaskViews::active(account.tasks, filter).size(); });
        const std::vector<TodoTask> active = TaskViews::active(account.tasks, filter);
        const std::vector<TodoTask> shownCompleted = TaskViews::shownCompleted(account.completed, filter);

        report("every scope, open, manual order", [&] {
            std::size_t n = 0;
            for (const ListScope& scope : ListScope::builtIn())
                n += ScopeRules::openIn(scope, active, context).size();
            return n + ScopeRules::openIn(ListScope::list(QStringLiteral("7")), active, context).size();
        });
        report("every scope, counts (sidebar)", [&] {
            qsizetype n = 0;
            for (const ListScope& scope : ListScope::builtIn())
                n += ScopeRules::openCountIn(scope, active, shownCompleted, context);
            return std::size_t(n);
        });
        report("every scope, done", [&] {
            std::size_t n = 0;
            for (const ListScope& scope : ListScope::builtIn())
                n += ScopeRules::doneIn(scope, shownCompleted, context).size();
            return n;
        });
        for (const ListSort::Key key : ListSort::allKeys()) {
            const QByteArray name = "all, sorted by " + ListSort::rawValue(key).toUtf8();
            report(name.constData(), [&] {
                return ScopeRules::sorted(active, ListSort{key, true}, context).size();
            });
        }
        report("today", [&] { return TaskViews::today(active, context).size(); });
        report("upcoming", [&] { return TaskViews::upcoming(active, context).size(); });
        report("stale + anytime", [&] {
            return TaskViews::stale(active, context).size() + TaskViews::anytime(active, context).size();
        });
        report("suggestions for Today", [&] {
            const Suggestions groups = Suggestions::forToday(active, context);
            return groups.earlier.size() + groups.comingUp.size() + groups.recent.size();
        });
        ScopeRules::SearchSources sources;
        sources.categories = account.categories;
        report("search \"milk\", completed included", [&] {
            return ScopeRules::search(QStringLiteral("milk"), true, active, shownCompleted, sources).size();
        });
        report("search \"Café\" (accented)", [&] {
            return ScopeRules::search(QStringLiteral("Café"), false, active, shownCompleted, sources).size();
        });
    }
    return 0;
}

// The scope rules and derived views over generated accounts of 10k and 50k to-dos. Each figure is
// printed next to the time of a plain copy of the same to-dos, measured in the same run, so the
// ratio holds on a busy machine. Usage: bench_Scopes [repetitions]

#include "BenchAccount.h"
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
using namespace velto::bench;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int repetitions = repetitionsFrom(argc, argv);
    std::printf("every figure: the median of %d runs\n", repetitions);
    // One instant serves both the generated accounts and the scope context below, so the dates in
    // the data and the day the rules compare them with cannot drift apart during a long run.
    const QDateTime now = QDateTime::currentDateTimeUtc();

    for (const int count : {10000, 50000}) {
        const Account account = generate(count, now);
        // Copies the open to-dos only. Rows that also read completed ones are still divided by
        // this figure, so their ratio is not a cost per record read.
        const double baseline = measure(repetitions, [&] {
            const std::vector<TodoTask> copy = account.tasks;
            return copy.size();
        });
        std::printf("\n== %d to-dos (+%zu completed); baseline: plain copy of the open to-dos %.2f ms\n",
                    count, account.completed.size(), baseline);
        // Each call measures and prints one row, dividing by the baseline of the current count:
        // work of 6 ms against a copy of 2 ms prints x 3.0. The work returns a size, so every
        // lambda below has to sum or cast its result to std::size_t.
        const auto report = [&](const char* name, const std::function<std::size_t()>& work) {
            const double ms = measure(repetitions, work);
            std::printf("%-40s %9.2f ms   copy %7.2f ms   x%5.1f\n", name, ms, baseline, ms / baseline);
        };

        // front() needs at least one mailbox in the generated account.
        const Mailbox primary = account.mailboxes.front();
        const MailboxFilter filter(primary, account.me, account.lists, {});
        ScopeContext context(now, Calendar::current());
        context.me = account.me;
        context.features = {QStringLiteral("reorder")};

        report("active (mailbox filter)", [&] { return TaskViews::active(account.tasks, filter).size(); });
        // Filtered again outside the timing: the rows from here on start from these two lists and
        // leave the filter's cost out, while the baseline still copies the unfiltered open to-dos.
        const std::vector<TodoTask> active = TaskViews::active(account.tasks, filter);
        const std::vector<TodoTask> shownCompleted = TaskViews::shownCompleted(account.completed, filter);

        // One figure for all the built-in scopes plus the list with id 7, not a time per scope.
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
            // The name stays in a local because report() takes a bare pointer, which must remain
            // valid until the row is printed.
            const QByteArray name = "all, sorted by " + ListSort::rawValue(key).toUtf8();
            report(name.constData(), [&] {
                return ScopeRules::sorted(active, ListSort{key, true}, context).size();
            });
        }
        report("today", [&] { return TaskViews::today(active, context).size(); });
        report("upcoming", [&] { return TaskViews::upcoming(active, context).size(); });
        // Both views run in each repetition, so the row is their combined time.
        report("stale + anytime", [&] {
            return TaskViews::stale(active, context).size() + TaskViews::anytime(active, context).size();
        });
        report("suggestions for Today", [&] {
            const Suggestions groups = Suggestions::forToday(active, context);
            return groups.earlier.size() + groups.comingUp.size() + groups.recent.size();
        });
        // Only the categories are filled in; any other source stays as default-constructed.
        ScopeRules::SearchSources sources;
        sources.categories = account.categories;
        report("search \"milk\", completed included", [&] {
            return ScopeRules::search(QStringLiteral("milk"), true, active, shownCompleted, sources).size();
        });
        // Differs from the row above in the completed flag as well as the word, so the gap between
        // the two is not the price of the accent alone.
        report("search \"Café\" (accented)", [&] {
            return ScopeRules::search(QStringLiteral("Café"), false, active, shownCompleted, sources).size();
        });
    }
    return 0;
}

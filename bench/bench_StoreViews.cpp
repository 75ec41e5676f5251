// The to-do store's views as the pages call them, at 1k, 10k, 50k and 100k to-dos: every scope's
// open to-dos, today(), upcoming(), one search keystroke and the sidebar's counts, each in the
// form the pages read (by address) and, for comparison, in the copying form. One frame is 16 ms;
// each figure is the median of several runs, printed next to a baseline from the same run (a
// plain copy of the store's open to-dos), then the growth from size to size: work linear in the
// to-dos grows about as much as the count (10x, 5x, 2x).
// Usage: bench_StoreViews [repetitions]

#include "BenchAccount.h"
#include "core/cache/DiskCache.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>

#include <map>
#include <numeric>
#include <string>

using namespace velto;
using namespace velto::bench;

int main(int argc, char* argv[])
{
    const ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const int repetitions = repetitionsFrom(argc, argv);
    std::printf("every figure: the median of %d runs; one frame is 16 ms\n", repetitions);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    const std::vector<int> counts{1000, 10000, 50000, 100000};
    std::vector<std::string> order;
    std::map<std::string, std::map<int, double>> figures;

    for (const int count : counts) {
        const Account account = generate(count, now);
        DiskCache::write(QStringLiteral("tasks"), account.tasks);
        DiskCache::write(QStringLiteral("lists"), account.lists);
        TodoStore store;

        const double baseline = measure(repetitions, [&] {
            const std::vector<TodoTask> copy = store.tasks();
            return copy.size();
        });
        std::printf("\n== %d to-dos; baseline: plain copy of the open to-dos %.2f ms\n", count, baseline);
        const auto report = [&](const char* name, const std::function<std::size_t()>& work) {
            const double ms = measure(repetitions, work);
            if (figures.find(name) == figures.end())
                order.emplace_back(name);
            figures[name][count] = ms;
            std::printf("%-46s %9.2f ms  %6.2fx %s\n", name, ms, ms / baseline, ms > 16 ? " > 1 frame" : "");
        };

        std::vector<ListScope> scopes = ListScope::builtIn();
        for (const TaskList& list : account.lists)
            scopes.push_back(ListScope::list(list.id.value));

        // active() is taken once per revision of the store; the figures below read a warm revision.
        report("every scope, open (by address)", [&] {
            std::size_t n = 0;
            for (const ListScope& scope : ListScope::builtIn())
                n += store.openRefs(scope).size();
            return n + store.openRefs(ListScope::list(QStringLiteral("7"))).size();
        });
        report("one scope, open: All (by address)", [&] { return store.openRefs(ListScope::all()).size(); });
        report("one scope, open: All (copies)", [&] { return store.open(ListScope::all()).size(); });
        report("today() (by address)", [&] { return store.todayRefs().size(); });
        report("upcoming() (by address)", [&] { return store.upcomingRefs().size(); });
        report("search one keystroke \"mi\" (by address)",
               [&] { return store.searchRefs(QStringLiteral("mi"), false).size(); });
        report("sidebar counts, every scope and list, one pass", [&] {
            const auto all = store.openCounts(scopes);
            return std::size_t(std::accumulate(all.begin(), all.end(), qsizetype(0)));
        });
        report("sidebar counts, one openCount per scope", [&] {
            qsizetype n = 0;
            for (const ListScope& scope : scopes)
                n += store.openCount(scope);
            return std::size_t(n);
        });
    }

    std::printf("\n== growth (linear: about 10x from 1k to 10k, 5x from 10k to 50k, 2x from 50k to 100k)\n");
    for (const std::string& name : order) {
        const auto& f = figures[name];
        const auto ratio = [&](int a, int b) { return f.at(b) / std::max(f.at(a), 1e-6); };
        std::printf("%-46s %6.1fx %6.1fx %6.1fx\n", name.c_str(), ratio(1000, 10000), ratio(10000, 50000),
                    ratio(50000, 100000));
    }
    return 0;
}

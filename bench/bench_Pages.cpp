// What the pages ask of the row models at 1k, 10k and 50k to-dos: the list page composing the All
// page, switching a page from Inbox to All, recomposing the All page after a change that leaves
// its rows as they are, one to-do's row read anew, one to-do edited through the store (with the
// rows the page changed for it), Today and Upcoming composing their rows, one search keystroke,
// and one backspace (a query that does not narrow), and the sidebar composing its rows. Each figure
// is the median of several runs, printed next to a baseline from the same run (copying the
// store's open to-dos of the All page, which every composition starts from), then the growth from
// 1k to 10k and from 10k to 50k: work linear in the to-dos grows about 10x and 5x.
// Usage: bench_Pages [repetitions] [counts, comma-separated; 1000,10000,50000 by default]; with
// BENCH_PAGES_ONLY set, of the figures after the list page's only those whose names contain its
// text are measured (for a profile of one of them).

#include "BenchAccount.h"
#include "core/cache/DiskCache.h"
#include "core/settings/AppSettings.h"
#include "features/lists/ListPageModel.h"
#include "features/today/TodayModel.h"
#include "features/upcoming/UpcomingModel.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"
#include "window/SearchResultsModel.h"
#include "window/SidebarModel.h"

#include <QGuiApplication>

#include <map>
#include <string>

using namespace velto;
using namespace velto::bench;

namespace {

/// The median of `repetitions` runs of `work`, in milliseconds; `prepare` runs untimed before each.
double medianOf(int repetitions, const std::function<void()>& prepare,
                const std::function<std::size_t()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        sink = sink + work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(std::move(times));
}

} // namespace

int main(int argc, char* argv[])
{
    const ThrowAwayHome home;
    QGuiApplication app(argc, argv);
    const int repetitions = repetitionsFrom(argc, argv);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto nothing = [] {};

    std::vector<int> counts{1000, 10000, 50000};
    if (argc > 2) {
        // Some sizes alone (a profile of the largest); the growth table needs all three.
        counts.clear();
        for (const QString& piece :
             QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','), Qt::SkipEmptyParts))
            counts.push_back(std::max(1, piece.toInt()));
    }
    std::vector<std::string> order;
    std::map<std::string, std::map<int, double>> figures;
    const QString only = qEnvironmentVariable("BENCH_PAGES_ONLY");
    const auto measured = [&](const char* name) {
        return only.isEmpty() || QString::fromUtf8(name).contains(only);
    };

    for (const int count : counts) {
        const Account account = generate(count, now);
        DiskCache::write(QStringLiteral("tasks"), account.tasks);
        DiskCache::write(QStringLiteral("lists"), account.lists);
        TodoStore store;
        AppSettings& settings = AppSettings::shared();
        const ListScope all = ListScope::all();

        const double baseline = medianOf(repetitions, nothing, [&] { return store.open(all).size(); });
        std::printf("\n== %d to-dos; baseline: copy the All page's open to-dos %.2f ms\n", count, baseline);
        const auto report = [&](const char* name, double ms) {
            if (figures.find(name) == figures.end())
                order.emplace_back(name);
            figures[name][count] = ms;
            std::printf("%-48s %9.2f ms  %6.2fx\n", name, ms, ms / baseline);
        };

        std::unique_ptr<ListPageModel> page;
        report("list page: compose the All page",
               medianOf(
                   repetitions, [&] { page.reset(); },
                   [&] {
                       page = std::make_unique<ListPageModel>(store, settings, Clock::system(), all);
                       return std::size_t(page->rowCount());
                   }));

        report("list page: switch Inbox -> All",
               medianOf(
                   repetitions, [&] { page->setScopeKey(QStringLiteral("inbox")); },
                   [&] {
                       page->setScopeKey(QStringLiteral("all"));
                       return std::size_t(page->rowCount());
                   }));

        // Folding the completed part recomposes the whole page; with nothing completed loaded the
        // rows stay as they are, as after most changes of the store.
        report("list page: recompose, rows unchanged", medianOf(repetitions, nothing, [&] {
                   page->toggleDoneExpanded();
                   return std::size_t(page->rowCount());
               }));

        const QString someId = store.tasks()[store.tasks().size() / 2].id.value;
        report("list page: one to-do's row read anew", medianOf(repetitions, nothing, [&] {
                   page->updateTasks({someId});
                   const int row = page->rowOf(someId);
                   return std::size_t(page->rowValue(row, QStringLiteral("meta")).toList().size());
               }));

        report("list page: read the 30 rows on screen",
               medianOf(
                   repetitions, [&] { page->updateTasks({}); },
                   [&] {
                       std::size_t n = 0;
                       const auto roles = page->roleNames();
                       for (int row = 0; row < 30 && row < page->rowCount(); ++row)
                           for (auto it = roles.begin(); it != roles.end(); ++it)
                               n += page->data(page->index(row), it.key()).isValid() ? 1 : 0;
                       return n;
                   }));

        // One to-do edited through the store: the store applies it, writes its cache (in the
        // background) and announces the one id; the page re-reads that row and leaves the rest.
        // Its notes leave the row in place; its star moves it (important to-dos go on top) and
        // back. The request waits for an event loop this program never runs: no service is asked.
        {
            const QString editedId = store.activeRefs()[store.activeRefs().size() / 2]->id.value;
            int resets = 0, inserted = 0, removed = 0, moved = 0, changed = 0;
            QObject::connect(page.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
            QObject::connect(page.get(), &QAbstractItemModel::rowsInserted,
                             [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
            QObject::connect(page.get(), &QAbstractItemModel::rowsRemoved,
                             [&](const QModelIndex&, int first, int last) { removed += last - first + 1; });
            QObject::connect(page.get(), &QAbstractItemModel::rowsMoved,
                             [&](const QModelIndex&, int first, int last) { moved += last - first + 1; });
            QObject::connect(
                page.get(), &QAbstractItemModel::dataChanged,
                [&](const QModelIndex& a, const QModelIndex& b) { changed += b.row() - a.row() + 1; });
            const auto edited = [&] {
                TodoTask probe;
                probe.id = FlexibleID(editedId);
                return store.current(probe);
            };
            const auto tally = [&](const char* what, int edits) {
                std::printf(
                    "    per edit (%s): %.1f row signals changed, %.1f moved, %.1f inserted, %.1f removed, "
                    "%.1f resets (of %d rows)\n",
                    what, double(changed) / edits, double(moved) / edits, double(inserted) / edits,
                    double(removed) / edits, double(resets) / edits, page->rowCount());
                resets = inserted = removed = moved = changed = 0;
            };
            // The page's own part of each edit: from the store naming the edited to-do (just
            // before it announces the change) to the end of the announcement, which the page
            // handles first (it connected before this program did).
            std::vector<double> pageParts;
            QElapsedTimer pageTimer;
            const auto started =
                QObject::connect(&store, &TodoStore::tasksEdited, [&] { pageTimer.start(); });
            const auto ended = QObject::connect(&store, &TodoStore::changed, [&] {
                if (pageTimer.isValid())
                    pageParts.push_back(double(pageTimer.nsecsElapsed()) / 1e6);
                pageTimer.invalidate();
            });
            const auto pagePart = [&](const char* name) {
                report(name, median(std::move(pageParts)));
                pageParts.clear();
            };
            int edits = 0;
            report("store + list page: one to-do's notes edited", medianOf(repetitions, nothing, [&] {
                       ++edits;
                       store.setNotes(edited(), QStringLiteral("Bring the keys, take %1").arg(edits));
                       return std::size_t(page->rowCount());
                   }));
            tally("notes", edits);
            pagePart("  the list page's part of it");
            edits = 0;
            report("store + list page: one to-do starred and back", medianOf(repetitions, nothing, [&] {
                       ++edits;
                       store.setImportant(edited(), !edited().important.value_or(false));
                       return std::size_t(page->rowCount());
                   }));
            tally("star", edits);
            pagePart("  the list page's part of it (star)");
            QObject::disconnect(started);
            QObject::disconnect(ended);
            QObject::disconnect(page.get(), nullptr, nullptr, nullptr);
        }

        if (measured("Today: compose the rows"))
            report("Today: compose the rows", medianOf(repetitions, nothing, [&] {
                       TodayModel today;
                       today.setStore(&store);
                       return std::size_t(today.rows()->rowCount());
                   }));

        if (measured("Upcoming: compose the rows"))
            report("Upcoming: compose the rows", medianOf(repetitions, nothing, [&] {
                       UpcomingModel upcoming;
                       upcoming.setStore(&store);
                       return std::size_t(upcoming.rows()->rowCount());
                   }));

        SearchResultsModel search;
        search.setTodo(&store);
        search.setQuery(QStringLiteral("pla"));
        // The query goes from `from` to `to` in each measured run.
        const auto keystroke = [&](const char* name, const QString& from, const QString& to) {
            if (measured(name))
                report(name, medianOf(
                                 repetitions, [&] { search.setQuery(from); },
                                 [&] {
                                     search.setQuery(to);
                                     return std::size_t(search.rowCount());
                                 }));
        };
        keystroke("search: one keystroke (\"plan\")", QStringLiteral("pla"), QStringLiteral("plan"));
        // A backspace widens the query: the previous results cannot be narrowed down, and every
        // open to-do is looked at again.
        keystroke("search: one backspace (\"plan\" -> \"pla\")", QStringLiteral("plan"),
                  QStringLiteral("pla"));

        std::unique_ptr<SidebarModel> sidebar;
        if (measured("sidebar: compose the rows"))
            report("sidebar: compose the rows",
                   medianOf(
                       repetitions, [&] { sidebar = std::make_unique<SidebarModel>(); },
                       [&] {
                           sidebar->setTodo(&store);
                           return std::size_t(sidebar->rowCount());
                       }));
    }

    if (counts != std::vector<int>{1000, 10000, 50000})
        return 0;
    std::printf("\n== growth (linear: about 10x from 1k to 10k, 5x from 10k to 50k)\n");
    for (const std::string& name : order) {
        const auto& f = figures[name];
        if (f.size() < counts.size())
            continue;
        std::printf("%-48s 1k->10k %6.1fx   10k->50k %6.1fx\n", name.c_str(),
                    f.at(10000) / std::max(f.at(1000), 1e-6), f.at(50000) / std::max(f.at(10000), 1e-6));
    }
    return 0;
}

// Loading a generated account of 1k to 100k to-dos into the to-do store, each figure next to a
// plain JSON parse of the same bytes measured in the same run, so the ratio shows what the store
// adds to reading the reply at all.
//
// - a store load: the reply's bytes decoded as the service backend decodes them, the to-dos
//   published, the cache file handed to its writer (the load returns then: that is the GUI
//   thread's share), and the same until the file is on disk;
// - a reload that brings the same to-dos (nothing to publish, no file to write);
// - a start from the cache: reading, decoding and publishing the "tasks" file when the store is
//   made, before the window shows;
// - the reply decoded through a whole document first, the way every reply was read before, for
//   comparison;
// - the edits a click makes (complete, undo, star, remove, add) and the timed refresh (a reload
//   bringing the same to-dos, one where every to-do changed): the window thread's CPU time of each,
//   run alternately with a baseline (copying the open to-dos' addresses), as medians with
//   quartiles and as ratios to the baseline. The store's own listeners take part (its views, the
//   reminder engine, the cache's writer); the pages do not.
// - the cache write one edit causes, until the file is on disk, beside the list encoded whole and
//   written (and the file's bytes alone written).
// Usage: bench_TodoStore [repetitions [to-dos]] (every size when no count is given)

#include "BenchAccount.h"
#include "OfflineBackend.h"
#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/api/Wrapped.h"
#include "core/cache/DiskCache.h"
#include "core/json/Json.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <QCoro/QCoroTask>
#include <ctime>

using namespace velto;
using namespace velto::bench;

namespace {

// Lets the requests an edit queued reach the (instant) service, the reminder engine's re-plan (after
// its debounce) run and the cache's writer finish, outside the time measured: each is measured by
// its own bench.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(ReminderEngine::resyncDelay) + std::chrono::milliseconds(60), &loop,
                       &QEventLoop::quit);
    loop.exec();
    DiskCache::waitForWrites();
}

void removeCaches()
{
    for (const char* name : {"tasks", "lists", "sharing"})
        DiskCache::remove(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char* argv[])
{
    const ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const int repetitions = repetitionsFrom(argc, argv);
    std::printf("every figure: the median of %d runs; target: a store load of 50k <= 1.5x the parse\n",
                repetitions);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Mailboxes mailboxes;
    ReminderEngine reminders;
    const TodoStore::Services services{nullptr, &reminders, &mailboxes};

    std::vector<int> counts{1000, 10000, 50000, 100000};
    if (argc > 2)
        counts = {std::max(1, atoi(argv[2]))};
    for (const int count : counts) {
        const Account account = generate(count, now);
        Json reply = Json::object();
        reply["tasks"] = encodeJson(account.tasks);
        const QByteArray replyBytes = jsonBytes(reply);
        TodoAPI::Lists lists;
        lists.lists = account.lists;
        ReplyBackend backend(replyBytes, lists);
        TodoAPI::PickBackend pick(backend);

        const double baseline = measure(repetitions, [&] {
            return Json::parse(replyBytes.constData(), replyBytes.constData() + replyBytes.size()).size();
        });
        std::printf("\n== %d to-dos, reply %.1f MB; baseline: a plain JSON parse of the reply %.2f ms\n",
                    count, double(replyBytes.size()) / 1e6, baseline);
        const auto print = [&](const char* name, double ms) {
            std::printf("%-52s %9.2f ms  %6.2fx\n", name, ms, ms / baseline);
        };
        const auto report = [&](const char* name, const std::function<std::size_t()>& work) {
            print(name, measure(repetitions, work));
        };

        // A load into a store that starts without a cache: everything is new.
        std::vector<double> loaded, onDisk, ownThread;
        for (int i = 0; i < repetitions; ++i) {
            removeCaches();
            TodoStore store(services);
            QElapsedTimer timer;
            timer.start();
            const double busyBefore = threadMilliseconds();
            QCoro::waitFor(store.load());
            ownThread.push_back(threadMilliseconds() - busyBefore);
            loaded.push_back(double(timer.nsecsElapsed()) / 1e6);
            DiskCache::waitForWrites();
            onDisk.push_back(double(timer.nsecsElapsed()) / 1e6);
            sink = sink + store.tasks().size();
        }
        print("store load: decode, publish, hand the cache over", median(loaded));
        print("store load until the cache file is on disk", median(onDisk));
        print("store load: of it on the window's thread (CPU)", median(ownThread));

        {
            TodoStore store(services);
            QCoro::waitFor(store.load());
            report("reload bringing the same to-dos", [&] {
                QCoro::waitFor(store.load());
                DiskCache::waitForWrites();
                return store.tasks().size();
            });
            // The timed refresh: what it keeps the window's thread busy with.
            std::vector<double> reloadOwn;
            for (int i = 0; i < repetitions; ++i) {
                const double busyBefore = threadMilliseconds();
                QCoro::waitFor(store.load());
                reloadOwn.push_back(threadMilliseconds() - busyBefore);
                DiskCache::waitForWrites();
            }
            print("reload: of it on the window's thread (CPU)", median(reloadOwn));
        }
        DiskCache::waitForWrites();

        {
            // The edits, each run alternately with the baseline; window-thread CPU time.
            Json changedReply = Json::object();
            std::vector<TodoTask> retitled = account.tasks;
            for (TodoTask& task : retitled)
                task.title = task.title.value_or(QString()) + QStringLiteral(" (changed)");
            changedReply["tasks"] = encodeJson(retitled);
            const QByteArray changedBytes = jsonBytes(changedReply);
            backend.setCompleted(account.completed);
            TodoStore store(services);
            QCoro::waitFor(store.load());
            QCoro::waitFor(store.loadCompleted(true));
            settle();
            const int runs = std::max(repetitions, 9);
            // Each operation's samples and those of the baseline run just before each of them.
            struct Samples {
                std::vector<double> op, base;
            };
            const auto copyAddresses = [&] {
                const double start = threadMilliseconds();
                const TaskRefs refs = refsOf(std::span<const TodoTask>(store.tasks()));
                sink = sink + refs.size();
                return threadMilliseconds() - start;
            };
            std::printf("%-34s %27s %27s %7s\n", "window thread, CPU ms", "operation q1/median/q3",
                        "baseline q1/median/q3", "ratio");
            const auto row = [&](const char* name, const Samples& samples) {
                const Spread op = spread(samples.op), b = spread(samples.base);
                std::printf("%-34s %8.3f %8.3f %8.3f  %8.3f %8.3f %8.3f %7.1fx\n", name, op.low, op.median, op.high,
                            b.low, b.median, b.high, op.median / std::max(b.median, 1e-6));
            };
            // A to-do in the middle of the list, not repeating (a repeating one reloads).
            const auto plainAt = [&](std::size_t from) {
                for (std::size_t i = from; i < store.tasks().size(); ++i) {
                    if (!store.tasks()[i].repeat)
                        return store.tasks()[i];
                }
                return store.tasks().front();
            };
            const auto timed = [&](Samples& samples, const std::function<void()>& work) {
                samples.base.push_back(copyAddresses());
                const double start = threadMilliseconds();
                work();
                samples.op.push_back(threadMilliseconds() - start);
                settle();
            };
            Samples complete, undo, star, remove, add, reloadSame, reloadChanged;
            for (int i = 0; i < runs; ++i) {
                const TodoTask task = plainAt(store.tasks().size() / 2 + std::size_t(i));
                timed(complete, [&] { store.complete(task); });
                timed(undo, [&] { store.undoLastCompletion(); });
            }
            row("complete a to-do", complete);
            row("undo the completion", undo);
            for (int i = 0; i < runs; ++i) {
                const TodoTask task = plainAt(store.tasks().size() / 3 + std::size_t(i));
                timed(star, [&] { store.setImportant(task, task.important != true); });
            }
            row("star / un-star", star);

            // The cache's writer after one edit, until the file is on disk (wall time), beside the
            // same list encoded whole and written, as every write was before the writer kept each
            // record's bytes; and the file's bytes alone written, the floor of any write.
            {
                Samples written;
                std::vector<double> floor;
                const auto wall = [](QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; };
                for (int i = 0; i < runs; ++i) {
                    const TodoTask task = plainAt(store.tasks().size() / 5 + std::size_t(i));
                    DiskCache::waitForWrites();
                    const auto held = ReminderEngine::share(store.tasks());
                    QElapsedTimer timer;
                    timer.start();
                    DiskCache::writeLater(QStringLiteral("bench-whole"), held);
                    DiskCache::waitForWrites();
                    written.base.push_back(wall(timer));
                    const QByteArray bytes = *DiskCache::encodeFile(QStringLiteral("bench-whole"), held);
                    timer.restart();
                    DiskCache::writeBytes(QStringLiteral("bench-floor"), bytes);
                    floor.push_back(wall(timer));
                    timer.restart();
                    store.setImportant(task, task.important != true);
                    DiskCache::waitForWrites();
                    written.op.push_back(wall(timer));
                    settle();
                }
                row("star: its cache write, on disk (wall)", written);
                const Spread f = spread(floor);
                std::printf("%-34s %8.3f %8.3f %8.3f  (the file's bytes alone written, wall)\n", "", f.low,
                            f.median, f.high);
                DiskCache::remove(QStringLiteral("bench-whole"));
                DiskCache::remove(QStringLiteral("bench-floor"));
            }
            for (int i = 0; i < runs; ++i) {
                const TodoTask task = plainAt(store.tasks().size() / 4 + std::size_t(i));
                timed(remove, [&] { store.remove(task); });
                timed(add, [&] {
                    TodoAPI::Draft draft;
                    draft.title = QStringLiteral("Water the plants");
                    QCoro::waitFor(store.add(std::move(draft)));
                });
            }
            row("delete a to-do", remove);
            row("add a to-do", add);
            backend.setTasks(replyBytes);
            QCoro::waitFor(store.load());
            settle();
            for (int i = 0; i < runs; ++i)
                timed(reloadSame, [&] { QCoro::waitFor(store.load()); });
            row("reload, the same to-dos", reloadSame);
            for (int i = 0; i < runs; ++i) {
                backend.setTasks(i % 2 ? replyBytes : changedBytes);
                timed(reloadChanged, [&] { QCoro::waitFor(store.load()); });
            }
            row("reload, every to-do changed", reloadChanged);
            backend.setTasks(replyBytes);
        }
        DiskCache::waitForWrites();
        report("start a store from the cache (read, decode, publish)", [&] {
            TodoStore store(services);
            return store.tasks().size();
        });
        report("for comparison: decode the reply through a document", [&] {
            const Json parsed = parseJson(replyBytes);
            return decodeJson<TasksReply>(parsed).value.size();
        });
        std::printf("(cache file %.1f MB)\n",
                    double(QFile(*DiskCache::url(QStringLiteral("tasks"))).size()) / 1e6);
        removeCaches();
    }
    return 0;
}

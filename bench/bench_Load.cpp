// Reading a large account into the store's records, next to a plain JSON parse of the same bytes,
// run interleaved (A B A B …) so a busy machine slows both alike:
//
// - the cache: the "tasks" file's bytes decoded and prepared for the store (its date table and id
//   map) as a start from the cache does, and each of the two steps alone;
// - a reply: `{"tasks": […]}` decoded as the service's client decodes it, and a whole store load
//   of it (decode on a worker, publish, the cache handed to its writer).
//
// Each row prints the median with its quartiles and the ratio of the medians to the parse of the
// same bytes, and the heap the decoded records hold (glibc's count of bytes in use).
// Usage: bench_Load [repetitions] [to-dos …]
//        (VELTO_BENCH_ONLY=text: only the rows whose name holds the text, and the baselines, for a
//        profiler)

#include "BenchAccount.h"
#include "OfflineBackend.h"
#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/api/Wrapped.h"
#include "core/json/Json.h"
#include "core/model/TodoTaskStream.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoRecords.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <QCoro/QCoroTask>

#include <malloc.h>

using namespace velto;
using namespace velto::bench;

namespace {

// The heap in use: the small blocks and the large ones glibc maps on their own.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Row {
    const char* name;
    // The parse it is read against: 0 the cache's bytes, 1 the reply's.
    int baseline;
    std::function<void()> work;
    /// Made ready before each run, untimed.
    std::function<void()> setup = {};
    /// Waited for after each run, untimed: nothing of a run may go on beside the next.
    std::function<void()> settle = {};
    std::vector<double> samples = {};
};

} // namespace

int main(int argc, char* argv[])
{
    const ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const int repetitions = repetitionsFrom(argc, argv, 9);
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(1, atoi(argv[i])));
    if (counts.empty())
        counts = {10000, 50000, 100000};
    std::printf("every figure: median [quartiles] of %d interleaved runs; ratio: of the medians, to the "
                "plain parse of the same bytes; target <= 1.5x\n",
                repetitions);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Mailboxes mailboxes;
    ReminderEngine reminders;
    const TodoStore::Services services{nullptr, &reminders, &mailboxes};

    for (const int count : counts) {
        const Account account = generate(count, now);
        const QByteArray cache = jsonBytes(encodeJson(account.tasks));
        Json wrapped = Json::object();
        wrapped["tasks"] = encodeJson(account.tasks);
        const QByteArray reply = jsonBytes(wrapped);
        wrapped = Json();
        ReplyBackend backend(reply);
        TodoAPI::PickBackend pick(backend);

        const auto parse = [](const QByteArray& bytes) {
            sink = sink + Json::parse(bytes.constData(), bytes.constData() + bytes.size()).size();
        };
        std::vector<Row> rows;
        rows.push_back({"plain JSON parse of the cache (baseline)", 0, [&] { parse(cache); }});
        rows.push_back({"cache: decode and prepare (a start's read)", 0, [&] {
                            auto prepared =
                                TodoRecords::prepare(decodeJsonBytes<std::vector<TodoTask>>(cache));
                            sink = sink + prepared.tasks.size();
                        }});
        rows.push_back({"  decode, in parts side by side", 0,
                        [&] { sink = sink + decodeJsonBytes<std::vector<TodoTask>>(cache).size(); }});
        rows.push_back({"  decode, as one", 0, [&] { sink = sink + readTodoTasks(cache)->size(); }});
        std::optional<std::vector<TodoTask>> decoded;
        rows.push_back({"  prepare (date table, id map)", 0,
                        [&] {
                            auto prepared = TodoRecords::prepare(std::move(*decoded));
                            sink = sink + prepared.tasks.size();
                        },
                        [&] { decoded = readTodoTasks(cache); }});
        rows.push_back({"plain JSON parse of the reply (baseline)", 1, [&] { parse(reply); }});
        rows.push_back({"reply: decode as the client does", 1,
                        [&] { sink = sink + decodeJsonBytes<TasksReply>(reply).value.size(); }});
        // A store made afresh each time, without a cache file: everything is new.
        std::optional<TodoStore> store;
        rows.push_back({"reply: a store load (decode, publish, cache handed over)", 1,
                        [&] { QCoro::waitFor(store->load()); },
                        [&] {
                            store.reset();
                            DiskCache::remove(QStringLiteral("tasks"));
                            store.emplace(services);
                        },
                        [&] { DiskCache::waitForWrites(); }});

        const QByteArray only = qgetenv("VELTO_BENCH_ONLY");
        for (int i = -1; i < repetitions; ++i) { // the first round warms up, not counted
            for (Row& row : rows) {
                if (!only.isEmpty() && !QByteArray(row.name).contains(only) &&
                    !QByteArray(row.name).contains("baseline"))
                    continue;
                if (row.setup)
                    row.setup();
                const double ms = wallMilliseconds(row.work);
                if (row.settle)
                    row.settle();
                if (i >= 0)
                    row.samples.push_back(ms);
            }
        }
        store.reset();
        DiskCache::waitForWrites();
        DiskCache::remove(QStringLiteral("tasks"));

        // What the records hold on the heap once read, against the bytes they came from.
        malloc_trim(0);
        const std::size_t before = heapInUse();
        std::size_t held = 0;
        {
            // Read as one: glibc counts only the main thread's heap.
            auto prepared = TodoRecords::prepare(std::move(*readTodoTasks(cache)));
            held = heapInUse() - before;
            sink = sink + prepared.tasks.size();
        }

        std::printf("\n== %d to-dos: cache %.1f MB, reply %.1f MB; the prepared records hold %.1f MiB "
                    "(%.0f bytes a to-do)\n",
                    count, double(cache.size()) / 1e6, double(reply.size()) / 1e6, double(held) / 1048576.0,
                    double(held) / count);
        const double base[2] = {spread(rows[0].samples).median, spread(rows[5].samples).median};
        for (const Row& row : rows) {
            if (row.samples.empty())
                continue;
            const Spread s = spread(row.samples);
            std::printf("%-58s %8.2f ms [%8.2f, %8.2f]  %5.2fx\n", row.name, s.median, s.low, s.high,
                        s.median / base[row.baseline]);
        }
    }
    std::printf("\nmachine: %d threads\n", QThread::idealThreadCount());
    return 0;
}

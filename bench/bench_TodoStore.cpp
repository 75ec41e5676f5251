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
//   comparison.
// Usage: bench_TodoStore [repetitions]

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

#include <QCoro/QCoroTask>
#include <ctime>

using namespace velto;
using namespace velto::bench;

namespace {

using TasksReply = Wrapped<std::vector<TodoTask>, "tasks">;

// The service with its replies prepared as bytes: each load decodes them as the service's client
// does once a reply has arrived (a large one on a worker).
class ReplyBackend final : public OfflineBackend {
public:
    ReplyBackend(QByteArray tasks, TodoAPI::Lists lists)
        : OfflineBackend(User{FlexibleID(QStringLiteral("5")), QStringLiteral("me@example.com"), {}, {}, {}})
        , m_tasks(std::move(tasks))
        , m_lists(std::move(lists))
    {
    }

    QCoro::Task<std::vector<TodoTask>> openTasks() override
    {
        co_return (co_await decodeReplyOf<TasksReply>(m_tasks)).value;
    }
    QCoro::Task<TodoAPI::Lists> lists() override { co_return m_lists; }

private:
    QByteArray m_tasks;
    TodoAPI::Lists m_lists;
};

// The calling thread's CPU time: what a load keeps the window's thread busy with, apart from the
// work it waits for on other threads.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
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

    for (const int count : {1000, 10000, 50000, 100000}) {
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

// Loading a generated account of 10k and 50k to-dos into the to-do store: decoding the service's
// reply, writing the "tasks" cache file, and starting a store from that cache (read, decode and
// publish before the window shows). Each figure is printed next to the time to merely parse the
// same bytes as JSON, measured in the same run, so the ratio shows what the store adds.
// Usage: bench_TodoStore [repetitions]

#include "BenchAccount.h"
#include "core/cache/DiskCache.h"
#include "core/json/Json.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace velto;
using namespace velto::bench;

int main(int argc, char* argv[])
{
    // The cache files go to a throw-away folder, never the person's own cache.
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::printf("every figure: the median of %d runs\n", repetitions);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    for (const int count : {10000, 50000}) {
        const Account account = generate(count, now);
        Json reply = Json::object();
        reply["tasks"] = encodeJson(account.tasks);
        const QByteArray replyBytes = jsonBytes(reply);
        const QByteArray cacheBytes = jsonBytes(encodeJson(account.tasks));

        const double baseline = measure(repetitions, [&] { return parseJson(replyBytes).size(); });
        std::printf("\n== %d to-dos, reply %.1f MB; baseline: parse the reply as JSON %.2f ms\n", count,
                    double(replyBytes.size()) / 1e6, baseline);
        const auto report = [&](const char* name, const std::function<std::size_t()>& work) {
            const double ms = measure(repetitions, work);
            std::printf("%-44s %9.2f ms  %6.2fx\n", name, ms, ms / baseline);
        };

        report("decode the reply into to-dos", [&] {
            const Json parsed = parseJson(replyBytes);
            return decodeJson<std::vector<TodoTask>>(parsed["tasks"]).size();
        });
        report("write the tasks cache file", [&] {
            DiskCache::write(QStringLiteral("tasks"), account.tasks);
            return std::size_t(1);
        });
        report("start a store from the cache (read+publish)", [&] {
            TodoStore store;
            return store.tasks().size();
        });
        std::printf("(cache file %.1f MB)\n", double(cacheBytes.size()) / 1e6);
    }
    return 0;
}

// Start-up from the cache: the time from starting the program to its first painted main window
// with the to-dos, and its peak resident memory (VmHWM), next to a bare ApplicationWindow of the
// same size started the same way (same program type, same platform plugin, same Quick style), at
// 0, 10k and 50k to-dos. The three kinds of run alternate (A B C A B C …); each figure is the
// median with its quartiles, and the ratio of the medians to the bare window.
//
// A second baseline draws the main window's first screen (FirstScreenFloor.qml) in plain items
// from fixed texts: no store, no cache, no models. It is the lower bound of any window that shows
// that screen, so the application's ratio can be read against it.
//
// The application starts as the program does (src/main.cpp): its arguments parsed, the one link
// server listening, the service's own client with the cookie jar read from the keyring (or the
// file that stands in for one), the same Application object. The service is a local stand-in
// (tests/support/FakeService, on 127.0.0.1) that answers the session check with the person, the
// to-dos and the lists with what the cache holds (a second later, as a service's list of that
// size over a network comes after a start from the cache draws: what is timed is that start, and
// the reload has benches of its own), and everything else as not found. The program's own binary
// cannot be used: its service address is fixed when it is built.
//
// The person has used the program before: the first-run prompts (reminders, e-mail) were answered
// then. Each run is a fresh process; the application quits at the first frame of the main screen
// once the cached to-dos are in (VELTO_QUIT_AFTER_FIRST_FRAME=1) and reports when that was, when
// it reached each stage of the start and its resident memory there, and its peak. The window
// appears after the process is spawned, so loading the libraries counts too.
// Usage: bench_Startup [repetitions] [to-dos …]
//        (VELTO_BENCH_HOME=folder: only write the cache of the first count there and print the
//        stand-in's variables, so a profiler can start "bench_Startup --child app" against it;
//        VELTO_BENCH_SMAPS=file: a child writes its memory mappings there at the first frame;
//        VELTO_BENCH_OBJECTS=file: a child writes there how many objects of each class its windows
//        hold at the first frame;
//        VELTO_BENCH_OTHER=program: another build of this bench whose application runs as a fourth
//        kind of run, interleaved with the others, to compare two builds of the program on the
//        same machine at the same moment;
//        VELTO_BENCH_SETTLE=seconds: a fourth kind of run, the application left running until that
//        long after the stand-in's to-dos were loaded — the reload compared, the published list,
//        the cache written, the search's texts folded — for its peak over that life and what it
//        holds at the end)

#include "BenchAccount.h"
#include "app/Application.h"
#include "app/RootModel.h"
#include "core/api/APIClient.h"
#include "core/api/PersistentCookieJar.h"
#include "core/api/ServiceBackend.h"
#include "core/api/TodoAPI.h"
#include "core/settings/AppSettings.h"
#include "intents/ShortcutCommand.h"
#include "platform/LinkServer.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"
#include "support/FakeService.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <span>
#include <time.h>

#include <malloc.h>

using namespace velto;
using namespace velto::bench;

namespace {

// The stand-in's address, handed to the application's run.
constexpr const char* serviceVariable = "VELTO_BENCH_SERVICE";

qint64 monotonicNanoseconds()
{
    // CLOCK_MONOTONIC: the same clock in every process, so the parent can compare.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKiB(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

// One stage of a start: its resident memory and when it was reached, reported to the parent, and
// the allocator's heap: the bytes in use and the bytes it holds free (freed, not given back).
void reportStage(const char* stage)
{
    std::printf("rss %s %lld %lld\n", stage, qlonglong(statusKiB("VmRSS")), qlonglong(monotonicNanoseconds()));
    const struct mallinfo2 heap = mallinfo2();
    std::printf("heap %s %lld %lld\n", stage, qlonglong((heap.uordblks + heap.hblkhd) / 1024),
                qlonglong(heap.fordblks / 1024));
    std::fflush(stdout);
}

// CPU time in nanoseconds: of the calling thread, or of the whole process.
qint64 cpuNanoseconds(clockid_t clock)
{
    timespec at{};
    clock_gettime(clock, &at);
    return qint64(at.tv_sec) * 1000000000 + at.tv_nsec;
}

// Every object the windows hold, by class: their items (a visual child need not be an object
// child) and the objects under those.
void writeObjectCounts(const QString& to)
{
    std::set<const QObject*> seen;
    std::map<QByteArray, int> counts;
    std::vector<const QObject*> open;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        open.push_back(window);
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            open.push_back(quick->contentItem());
    }
    while (!open.empty()) {
        const QObject* object = open.back();
        open.pop_back();
        if (!object || !seen.insert(object).second)
            continue;
        ++counts[object->metaObject()->className()];
        for (const QObject* child : object->children())
            open.push_back(child);
        if (auto* item = qobject_cast<const QQuickItem*>(object)) {
            for (const QQuickItem* child : item->childItems())
                open.push_back(child);
        }
    }
    std::vector<std::pair<int, QByteArray>> sorted;
    for (const auto& [name, count] : counts)
        sorted.emplace_back(count, name);
    std::sort(sorted.rbegin(), sorted.rend());
    QFile file(to);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(QByteArray::number(qsizetype(seen.size())) + " objects\n");
    for (const auto& [count, name] : sorted)
        file.write(QByteArray::number(count).rightJustified(6) + ' ' + name + '\n');
}

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("velto-todo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velto"));
}

// Reports the first frame (the moment the program quits) and the peak memory to the parent.
void reportAtQuit()
{
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        reportStage("first frame");
        // VELTO_BENCH_SMAPS=file: the process's mappings at the first frame, to see where the
        // resident memory lies (libraries, heap, the script engine's pages, the scene's buffers).
        if (const QString to = qEnvironmentVariable("VELTO_BENCH_SMAPS"); !to.isEmpty()) {
            QFile from(QStringLiteral("/proc/self/smaps")), copy(to);
            if (from.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
                copy.write(from.readAll());
        }
        if (const QString to = qEnvironmentVariable("VELTO_BENCH_OBJECTS"); !to.isEmpty())
            writeObjectCounts(to);
        std::printf("frame %lld\nvmhwm %lld\ncpu %lld %lld\n", qlonglong(monotonicNanoseconds()),
                    qlonglong(statusKiB("VmHWM")), qlonglong(cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID)),
                    qlonglong(cpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID)));
        std::fflush(stdout);
    });
}

// The application as src/main.cpp starts it, with the service's client on the stand-in.
int runApplication(int argc, char* argv[])
{
    reportStage("libraries loaded");
    // The program is started without arguments: only its name is parsed.
    const QStringList arguments{QString::fromLocal8Bit(argv[0])};
    const std::optional<ShortcutCommand> command = ShortcutCommand::parse(arguments);
    if (command)
        return 2;
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velto To Do"));
    QApplication::setDesktopFileName(QStringLiteral("velto-todo"));
    nameTheApplication();
    UserDefaults::standard().setArguments(arguments, ShortcutCommand::settings());
    LinkServer links;
    if (!links.listen()) {
        std::fprintf(stderr, "another process receives the links\n");
        return 3;
    }
    // The program's client and cookie jar, but for the stand-in's address.
    PersistentCookieJar& jar = PersistentCookieJar::shared();
    jar.startLoading();
    APIClient client(QUrl(qEnvironmentVariable(serviceVariable)), &jar);
    ServiceBackend service(client);
    TodoAPI::PickBackend pick(service);
    // Settled: the run ends a while after the stand-in's to-dos were loaded, not at the first frame.
    const double settle = qEnvironmentVariable("VELTO_BENCH_SETTLE").toDouble();
    if (settle <= 0)
        reportAtQuit();
    reportStage("application object");
    Application application;
    application.receiveLinks(links);
    if (!application.start())
        return 1;
    reportStage("window description read");
    // Connected after the window's own bindings: the mark comes once the main screen is built.
    if (RootModel* root = application.root()) {
        QObject::connect(root, &RootModel::screenChanged, root, [root] {
            if (root->screen() == QLatin1String("main"))
                reportStage("signed in, main window built");
        });
    }
    if (TodoStore* store = application.todo()) {
        QObject::connect(store, &TodoStore::restoringChanged, store, [store] {
            if (!store->restoring())
                reportStage("cache decoded and taken");
        });
        if (settle > 0) {
            QObject::connect(store, &TodoStore::loadedChanged, store, [store, settle] {
                if (!store->loaded())
                    return;
                reportStage("loaded from the service");
                QTimer::singleShot(int(settle * 1000), store, [] {
                    reportStage("settled");
                    std::printf("frame %lld\nvmhwm %lld\n", qlonglong(monotonicNanoseconds()),
                                qlonglong(statusKiB("VmHWM")));
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
            });
        }
    }
    return QApplication::exec();
}

// The bare window, or with `floor` the first screen in plain items.
int runWindow(int argc, char* argv[], bool floor)
{
    QApplication app(argc, argv);
    nameTheApplication();
    reportAtQuit();
    Application::chooseQuickStyle();
    QQmlApplicationEngine engine;
    if (floor)
        engine.load(QUrl(QStringLiteral("qrc:/VeltoBenchFloor/FirstScreenFloor.qml")));
    else
        engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                        "ApplicationWindow { width: 1120; height: 760; visible: true }");
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().front());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return QApplication::exec();
}

struct Stage {
    QByteArray name;
    double mib = 0; // resident memory
    double ms = 0;  // since the process was spawned
    double heapMib = 0; // the allocator's bytes in use
    double freeMib = 0; // the allocator's free bytes, not given back to the system
};

struct Run {
    double ms = 0;
    double mib = 0;
    double threadCpuMs = 0; // the window's thread's CPU time until the first frame
    double processCpuMs = 0; // every thread's
    std::vector<Stage> stages; // in order
};

// With `serve`, the stand-in answers while the run lasts (this thread's event loop turns); else
// it is not asked before the first frame, and this thread only waits.
std::optional<Run> spawn(const QString& program, const QString& mode, const QProcessEnvironment& environment,
                         bool serve = false)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = monotonicNanoseconds();
    process.start(program, {QStringLiteral("--child"), mode});
    bool finished = false;
    if (serve) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        finished = process.state() == QProcess::NotRunning;
    } else {
        finished = process.waitForFinished(120000);
    }
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s run failed: %s\n", qPrintable(mode),
                     process.readAllStandardError().right(2000).constData());
        return std::nullopt;
    }
    Run run;
    bool framed = false;
    const QByteArray output = process.readAllStandardOutput();
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("frame ")) {
            run.ms = double(line.mid(6).toLongLong() - started) / 1e6;
            framed = true;
        } else if (line.startsWith("cpu ")) {
            const QList<QByteArray> times = line.mid(4).split(' ');
            run.threadCpuMs = double(times.value(0).toLongLong()) / 1e6;
            run.processCpuMs = double(times.value(1).toLongLong()) / 1e6;
        } else if (line.startsWith("vmhwm ")) {
            run.mib = double(line.mid(6).toLongLong()) / 1024.0;
        } else if (line.startsWith("rss ")) {
            // "rss <stage name> <KiB> <ns>"
            const qsizetype at = line.lastIndexOf(' ');
            const qsizetype kib = line.lastIndexOf(' ', at - 1);
            run.stages.push_back({line.mid(4, kib - 4), double(line.mid(kib + 1, at - kib - 1).toLongLong()) / 1024.0,
                                  double(line.mid(at + 1).toLongLong() - started) / 1e6});
        } else if (line.startsWith("heap ")) {
            // "heap <stage name> <KiB in use> <KiB free>", after the stage's "rss" line
            const qsizetype at = line.lastIndexOf(' ');
            const qsizetype kib = line.lastIndexOf(' ', at - 1);
            const QByteArray name = line.mid(5, kib - 5);
            for (Stage& stage : run.stages) {
                if (stage.name == name) {
                    stage.heapMib = double(line.mid(kib + 1, at - kib - 1).toLongLong()) / 1024.0;
                    stage.freeMib = double(line.mid(at + 1).toLongLong()) / 1024.0;
                }
            }
        }
    }
    if (!framed) {
        std::fprintf(stderr, "%s run ended without its frame: %s\n", qPrintable(mode), output.right(2000).constData());
        return std::nullopt;
    }
    return run;
}

// The stand-in's answers: the person, and the account the cache holds.
void script(test::FakeService& service, const Account& account)
{
    service.on(QStringLiteral("GET"), QStringLiteral("/api/me"),
               test::FakeReply::json(
                   200, R"({"id":"5","email":"me@example.com","displayName":"Me","hasMailbox":true})"));
    // On the loopback the lists would come within milliseconds, in the middle of the start.
    constexpr std::chrono::milliseconds serviceDelay{1000};
    test::FakeReply tasks = test::FakeReply::json(200, tasksReply(account.tasks));
    tasks.delay = serviceDelay;
    service.on(QStringLiteral("GET"), QStringLiteral("/api/tasks"), tasks);
    test::FakeReply lists = test::FakeReply::json(200, listsReply(account));
    lists.delay = serviceDelay;
    service.on(QStringLiteral("GET"), QStringLiteral("/api/tasks/lists"), lists);
    // The rest of the account, as its service holds it.
    for (const auto& [path, body] : {std::pair{QStringLiteral("/api/tasks/categories"), categoriesReply(account)},
                                     std::pair{QStringLiteral("/api/commitments"), promisesReply(account.promises)},
                                     std::pair{QStringLiteral("/api/accounts"), mailboxesReply(account)}}) {
        test::FakeReply reply = test::FakeReply::json(200, body);
        reply.delay = serviceDelay;
        service.on(QStringLiteral("GET"), path, reply);
    }
}

// One home per count: the cache, the settings and the data folders.
void prepareHome(const QDir& home, const Account& account)
{
    prepareHomeFolders(home, account);
    UserDefaults::standard().sync();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "app") == 0)
            return runApplication(argc, argv);
        return runWindow(argc, argv, qstrcmp(argv[2], "floor") == 0);
    }

    const int repetitions = repetitionsFrom(argc, argv, 9);
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(0, atoi(argv[i])));
    if (counts.empty())
        counts = {0, 10000, 50000};

    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VELTO_BENCH_HOME");
    QCoreApplication app(argc, argv);
    nameTheApplication();
    const QString program = QCoreApplication::applicationFilePath();
    test::FakeService service;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTO_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QString::fromLatin1(serviceVariable), service.baseUrl().toString());

    if (!kept.isEmpty()) {
        const Account account = generate(counts.front(), QDateTime::currentDateTimeUtc());
        prepareHome(QDir(kept), account);
        script(service, account);
        std::printf("cache of %d to-dos written under %s; the stand-in answers until this ends (Enter):\n"
                    "  %s=%s XDG_*_HOME=%s/XDG_*_HOME %s --child app\n",
                    counts.front(), qPrintable(kept), serviceVariable,
                    qPrintable(service.baseUrl().toString()), qPrintable(kept), qPrintable(program));
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        return 0;
    }

    std::printf("start-up to the first painted main window with the cached to-dos; platform %s; every figure "
                "the median [quartiles] of %d interleaved runs\n",
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"))), repetitions);
    // The kinds of run: the bare window, the floor, the application; with another build to compare,
    // its application (3); with a time to settle, the application left running that long (4).
    const QString other = qEnvironmentVariable("VELTO_BENCH_OTHER");
    const QString settle = qEnvironmentVariable("VELTO_BENCH_SETTLE");
    // The two builds' runs are kept apart by a window's run, as the stand-in may still be sending
    // the last run's to-dos (it quits at its first frame, before they came).
    std::vector<int> order = other.isEmpty() ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 2, 1, 3};
    if (settle.toDouble() > 0)
        order.push_back(4);
    std::vector<int> shown = order;
    std::sort(shown.begin(), shown.end());
    const QString modes[] = {QStringLiteral("bare"), QStringLiteral("floor"), QStringLiteral("app"),
                             QStringLiteral("app"), QStringLiteral("app")};
    const char* labels[] = {"bare ApplicationWindow (baseline)", "the first screen in plain items, no data",
                            "the application, from the cache", "the other build's application",
                            "the application, settled"};
    // Only the settled runs read the variable; they quit on their own, not at the first frame.
    environment.remove(QStringLiteral("VELTO_BENCH_SETTLE"));
    QProcessEnvironment settledEnvironment = environment;
    settledEnvironment.remove(QStringLiteral("VELTO_QUIT_AFTER_FIRST_FRAME"));
    settledEnvironment.insert(QStringLiteral("VELTO_BENCH_SETTLE"), settle);
    for (const int count : counts) {
        const QDir home(temporary.filePath(QString::number(count)));
        const Account account = generate(count, QDateTime::currentDateTimeUtc());
        prepareHome(home, account);
        script(service, account);
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            environment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
            settledEnvironment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
        }
        // A runtime folder of its own: the link server listens there, and a program (or another
        // bench) running meanwhile under the same user would otherwise hold the links.
        const QString runtime = home.filePath(QStringLiteral("XDG_RUNTIME_DIR"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        settledEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        const auto programOf = [&](int kind) { return kind == 3 ? other : program; };

        // One run of each to warm the file cache, not counted; then the kinds alternate.
        for (const int m : order) {
            if (m != 4)
                (void)spawn(programOf(m), modes[m], environment);
        }
        std::vector<double> ms[5], mib[5], threadCpu[5], processCpu[5];
        std::vector<double> settledMib, settledHeap, settledFree, loadedMs;
        std::vector<QByteArray> stageNames;
        std::map<QByteArray, std::vector<double>> stages, stageTimes, stageHeaps, stageFrees;
        for (int i = 0; i < repetitions; ++i) {
            for (const int m : order) {
                const auto run = spawn(programOf(m), modes[m], m == 4 ? settledEnvironment : environment, m == 4);
                if (!run)
                    return 1;
                ms[m].push_back(run->ms);
                mib[m].push_back(run->mib);
                threadCpu[m].push_back(run->threadCpuMs);
                processCpu[m].push_back(run->processCpuMs);
                if (m == 4) {
                    for (const Stage& stage : run->stages) {
                        if (stage.name == "settled") {
                            settledMib.push_back(stage.mib);
                            settledHeap.push_back(stage.heapMib);
                            settledFree.push_back(stage.freeMib);
                        } else if (stage.name == "loaded from the service") {
                            loadedMs.push_back(stage.ms);
                        }
                    }
                    continue;
                }
                if (m == 2) {
                    for (const Stage& stage : run->stages) {
                        if (!stages.count(stage.name))
                            stageNames.push_back(stage.name);
                        stages[stage.name].push_back(stage.mib);
                        stageTimes[stage.name].push_back(stage.ms);
                        stageHeaps[stage.name].push_back(stage.heapMib);
                        stageFrees[stage.name].push_back(stage.freeMib);
                    }
                }
            }
        }
        std::printf("\n== %d to-dos (cache %.1f MB)\n", count,
                    double(QFile(*DiskCache::url(QStringLiteral("tasks"))).size()) / 1e6);
        Spread time[5], memory[5];
        for (const int m : shown) {
            time[m] = spread(ms[m]);
            memory[m] = spread(mib[m]);
            if (m == 4) {
                std::printf("%-42s %6.1f s after loading              peak %6.1f MiB [%6.1f, %6.1f] %5.2fx\n"
                            "%-42s %6.1f MiB resident at its end, heap %6.1f, free %5.1f; loaded at %.0f ms\n",
                            labels[m], settle.toDouble(), memory[m].median, memory[m].low, memory[m].high,
                            memory[m].median / memory[0].median, "", spread(settledMib).median,
                            spread(settledHeap).median, spread(settledFree).median, spread(loadedMs).median);
                continue;
            }
            std::printf("%-42s %7.1f ms [%7.1f, %7.1f] %5.2fx   peak %6.1f MiB [%6.1f, %6.1f] %5.2fx\n",
                        labels[m], time[m].median, time[m].low, time[m].high, time[m].median / time[0].median,
                        memory[m].median, memory[m].low, memory[m].high, memory[m].median / memory[0].median);
        }
        // CPU time is steadier than wall time on a busy machine: the window's thread's, and every
        // thread's, until the first frame.
        std::printf("  CPU until the first frame, window's thread / all threads (ms), medians [quartiles]\n");
        for (const int m : shown) {
            if (m == 4)
                continue;
            const Spread thread = spread(threadCpu[m]), process = spread(processCpu[m]);
            std::printf("    %-40s %7.1f [%7.1f, %7.1f] %5.2fx   %7.1f [%7.1f, %7.1f] %5.2fx\n", labels[m],
                        thread.median, thread.low, thread.high, thread.median / spread(threadCpu[0]).median,
                        process.median, process.low, process.high, process.median / spread(processCpu[0]).median);
        }
        // Stages that race (the cache read, the service's answer) are listed in their median order.
        std::stable_sort(stageNames.begin(), stageNames.end(), [&stageTimes](const QByteArray& a, const QByteArray& b) {
            return spread(stageTimes[a]).median < spread(stageTimes[b]).median;
        });
        std::printf("  the application by stage: time since spawned (ms), resident memory (MiB), the heap in use "
                    "and held free (MiB), medians\n");
        for (const QByteArray& name : stageNames) {
            const Spread at = spread(stageTimes[name]);
            std::printf("    %-28s %7.1f ms [%7.1f, %7.1f]  %6.1f MiB  heap %6.1f, free %5.1f\n", name.constData(),
                        at.median, at.low, at.high, spread(stages[name]).median, spread(stageHeaps[name]).median,
                        spread(stageFrees[name]).median);
        }
    }
    std::printf("\ntargets: start <= 2x the bare window at 10k; peak memory <= 1.6x at 10k, <= 3x at 50k\n");
    return 0;
}

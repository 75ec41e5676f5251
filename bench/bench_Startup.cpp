// Start-up with 10k to-dos in the cache: the time from starting the program to its first painted
// main window, and its peak resident memory, next to a bare ApplicationWindow of the same size
// started the same way (same program type, same platform plugin, same Quick style).
//
// The program starts signed in from the cache, as after a restart without a network: the session
// check is answered at once (the person is signed in), every other request fails as the network
// would, and the window shows what the cache holds. The person has used the program before: the
// first-run prompts (reminders, e-mail) were answered then. Each run is a fresh process; the program
// quits at the first frame of the main screen (VELTO_QUIT_AFTER_FIRST_FRAME=1) and reports when
// that was and its peak resident memory (VmHWM). The window appears after the process is spawned,
// so loading the libraries counts too.
// Usage: bench_Startup [repetitions] [to-dos]   (VELTO_BENCH_HOME=folder: only write the cache there)

#include "BenchAccount.h"
#include "OfflineBackend.h"
#include "app/Application.h"
#include "core/api/TodoAPI.h"
#include "core/settings/AppSettings.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <chrono>

using namespace velto;
using namespace velto::bench;

namespace {

qint64 monotonicNanoseconds()
{
    // CLOCK_MONOTONIC: the same clock in every process, so the parent can compare.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return -1;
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
        std::printf("frame %lld\nvmhwm %lld\n", qlonglong(monotonicNanoseconds()),
                    qlonglong(peakResidentKiB()));
        std::fflush(stdout);
    });
}

int runApplication(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velto To Do"));
    nameTheApplication();
    UserDefaults::standard().setArguments(QStringList{QCoreApplication::arguments().front()});
    OfflineBackend backend(User{FlexibleID(QStringLiteral("5")), QStringLiteral("me@example.com"),
                                QStringLiteral("Me"), std::nullopt, true});
    TodoAPI::PickBackend pick(backend);
    reportAtQuit();
    Application application;
    if (!application.start())
        return 1;
    return QApplication::exec();
}

int runBareWindow(int argc, char* argv[])
{
    QApplication app(argc, argv);
    nameTheApplication();
    reportAtQuit();
    Application::chooseQuickStyle();
    QQmlApplicationEngine engine;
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

struct Run {
    double ms = 0;
    double mib = 0;
};

std::optional<Run> spawn(const QString& program, const QString& mode, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = monotonicNanoseconds();
    process.start(program, {QStringLiteral("--child"), mode});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s run failed: %s\n", qPrintable(mode),
                     process.readAllStandardError().right(2000).constData());
        return std::nullopt;
    }
    Run run;
    bool framed = false;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("frame ")) {
            run.ms = double(line.mid(6).toLongLong() - started) / 1e6;
            framed = true;
        } else if (line.startsWith("vmhwm ")) {
            run.mib = double(line.mid(6).toLongLong()) / 1024.0;
        }
    }
    if (!framed)
        return std::nullopt;
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return qstrcmp(argv[2], "app") == 0 ? runApplication(argc, argv) : runBareWindow(argc, argv);

    const int repetitions = repetitionsFrom(argc, argv);
    const int count = argc > 2 ? std::max(1, atoi(argv[2])) : 10000;

    // A throw-away home for the runs: the cache, the settings and the data folders. With
    // VELTO_BENCH_HOME set, that folder is the home and is kept, and only the cache is written:
    // a profiler can then start the child ("--child app") against it with the same variables.
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VELTO_BENCH_HOME");
    const QDir home(kept.isEmpty() ? temporary.path() : kept);
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.filePath(QString::fromLatin1(name)).toUtf8());
    QCoreApplication app(argc, argv);
    nameTheApplication();
    const Account account = generate(count, QDateTime::currentDateTimeUtc());
    writeStoreCache(account);
    AppSettings::shared().setAskedForReminders(true);
    AppSettings::shared().setAskedForEmailScan(true);
    UserDefaults::standard().sync();
    if (!kept.isEmpty()) {
        std::printf("cache of %d to-dos written under %s\n", count, qPrintable(kept));
        return 0;
    }
    std::printf("start-up to the first painted main window, %d to-dos cached (%.1f MB); platform %s; "
                "every figure: the median of %d runs\n",
                count, double(QFile(*DiskCache::url(QStringLiteral("tasks"))).size()) / 1e6,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"))), repetitions);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTO_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    const QString program = QCoreApplication::applicationFilePath();
    // One run of each to warm the file cache, not counted; then the two alternate.
    (void)spawn(program, QStringLiteral("bare"), environment);
    (void)spawn(program, QStringLiteral("app"), environment);
    std::vector<double> appMs, bareMs, appMiB, bareMiB;
    for (int i = 0; i < repetitions; ++i) {
        const auto bare = spawn(program, QStringLiteral("bare"), environment);
        const auto started = spawn(program, QStringLiteral("app"), environment);
        if (!bare || !started)
            return 1;
        bareMs.push_back(bare->ms);
        bareMiB.push_back(bare->mib);
        appMs.push_back(started->ms);
        appMiB.push_back(started->mib);
    }
    const double bareTime = median(bareMs), appTime = median(appMs);
    const double bareMemory = median(bareMiB), appMemory = median(appMiB);
    std::printf("%-44s %9.1f ms  %7.1f MiB\n", "bare ApplicationWindow (baseline)", bareTime, bareMemory);
    std::printf("%-44s %9.1f ms  %7.1f MiB\n", "the application, signed in from the cache", appTime,
                appMemory);
    std::printf("ratio: start %.2fx (target <= 1.5x), resident memory %.2fx (target <= 2x)\n",
                appTime / bareTime, appMemory / bareMemory);
    return 0;
}

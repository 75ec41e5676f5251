// Start-up with 10k to-dos in the cache: the time from starting the program to its first painted
// main window, and its peak resident memory, next to a bare ApplicationWindow of the same size
// started the same way (same program type, same platform plugin, same Quick style).
//
// A third run draws the main window's first screen with 10k to-dos (FirstScreenFloor.qml) in plain
// items from fixed texts: no store, no cache, no models. It is the lower bound of any window that
// shows that screen, so the application's ratio can be read against it.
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
    UserDefaults::standard().setArguments(QStringList{QCoreApplication::arguments().front()}, {});
    OfflineBackend backend(User{FlexibleID(QStringLiteral("5")), QStringLiteral("me@example.com"),
                                QStringLiteral("Me"), std::nullopt, true});
    TodoAPI::PickBackend pick(backend);
    reportAtQuit();
    Application application;
    if (!application.start())
        return 1;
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
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "app") == 0)
            return runApplication(argc, argv);
        return runWindow(argc, argv, qstrcmp(argv[2], "floor") == 0);
    }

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
    // One run of each to warm the file cache, not counted; then the three alternate.
    const QString modes[] = {QStringLiteral("bare"), QStringLiteral("floor"), QStringLiteral("app")};
    for (const QString& mode : modes)
        (void)spawn(program, mode, environment);
    std::vector<double> ms[3], mib[3];
    for (int i = 0; i < repetitions; ++i) {
        for (int m = 0; m < 3; ++m) {
            const auto run = spawn(program, modes[m], environment);
            if (!run)
                return 1;
            ms[m].push_back(run->ms);
            mib[m].push_back(run->mib);
        }
    }
    double time[3], memory[3];
    for (int m = 0; m < 3; ++m) {
        time[m] = median(ms[m]);
        memory[m] = median(mib[m]);
    }
    const char* labels[] = {"bare ApplicationWindow (baseline)", "the first screen in plain items, no data",
                            "the application, signed in from the cache"};
    for (int m = 0; m < 3; ++m)
        std::printf("%-44s %9.1f ms  %7.1f MiB\n", labels[m], time[m], memory[m]);
    std::printf("ratio: start %.2fx (target <= 1.5x; the plain first screen %.2fx), resident memory "
                "%.2fx (target <= 2x)\n",
                time[2] / time[0], time[1] / time[0], memory[2] / memory[0]);
    return 0;
}

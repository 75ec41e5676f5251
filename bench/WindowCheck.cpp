// The window bench's check against the real program: the release build of velto-todo, started as
// a person starts it on a display (run this under Xvfb with a session bus of its own:
// scripts/window-check), with its own service client talking HTTPS to a stand-in service
// (ServiceStandIn.h) that holds the same generated account as bench_Window, from the cache and
// settings that account gives. The program is driven from outside as a person drives it: clicks
// and keys through xdotool on the rows and sidebar entries a probe in the program (WindowProbe.cpp,
// loaded with LD_PRELOAD) locates. The probe watches the window's thread as bench_Window does, so
// the figures are the same figures: each operation in pairs with an empty frame just before it,
// the longest stall from the action until its frame is drawn and a moment after.
//
// What a person cannot reach is left out: the store's own completion (bench_Window times it beside
// the click) and the listener counts. The All page's sort order is a setting, so the program is
// started once per order; Today's figures come from the first start.
// Usage: velto-window-check <velto-todo> <probe library> <certificate.pem> <key.pem> [repetitions]
//        (BENCH_WINDOW_SIZES, BENCH_WINDOW_SORTS and BENCH_WINDOW_ONLY as for bench_Window;
//        VELTO_CHECK_KEEP=1 keeps the program's home, with its log, and says where)

#include "BenchAccount.h"
#include "ServiceStandIn.h"
#include "WindowFigures.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ListSort.h"
#include "core/settings/AppSettings.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPoint>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <map>
#include <optional>
#include <string>

using namespace velto;
using namespace velto::bench;

namespace {

constexpr int followMs = 250;
constexpr int followReloadMs = 400;

void pause(int ms)
{
    QThread::msleep(ms);
}

// The program under test with its probe.
class Program {
public:
    Program(QLocalServer& server, QProcess& process)
        : m_server(server)
        , m_process(process)
    {
    }

    bool connect(int ms)
    {
        if (!m_server.waitForNewConnection(ms))
            return false;
        m_socket = m_server.nextPendingConnection();
        return m_socket != nullptr;
    }

    // One command to the probe and its answer (empty when none came in time).
    QByteArray ask(const QByteArray& command, int ms = 60000)
    {
        m_socket->write(command + '\n');
        m_socket->flush();
        QElapsedTimer waited;
        waited.start();
        while (!m_socket->canReadLine()) {
            if (waited.elapsed() > ms || m_process.state() == QProcess::NotRunning)
                return {};
            m_socket->waitForReadyRead(50);
        }
        return m_socket->readLine().trimmed();
    }

    // "at x y" as the point, or none.
    static std::optional<QPoint> pointOf(const QByteArray& answer)
    {
        const QList<QByteArray> words = answer.split(' ');
        if (words.size() != 3 || words[0] != "at")
            return std::nullopt;
        return QPoint(words[1].toInt(), words[2].toInt());
    }

    int refreshes() { return ask("refreshes").split(' ').value(1).toInt(); }

    QList<QByteArray> rows()
    {
        QList<QByteArray> ids = ask("rows").split(' ');
        ids.removeFirst();
        return ids;
    }

private:
    QLocalServer& m_server;
    QProcess& m_process;
    QLocalSocket* m_socket = nullptr;
};

void xdotool(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

void clickAt(const QPoint& at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

// One start of the program for one sort order of the All page, with the figures it gives.
class Run {
public:
    Run(Program& program, ServiceStandIn& service, int repetitions, std::map<std::string, Pairs>& figures,
        std::vector<std::string>& order)
        : m_program(program)
        , m_service(service)
        , m_repetitions(repetitions)
        , m_figures(figures)
        , m_order(order)
        , m_only(qEnvironmentVariable("BENCH_WINDOW_ONLY"))
    {
    }

    // Clicks the sidebar's entry of a page, when it is on screen.
    bool show(const QByteArray& paneKey, int settleMs = 150)
    {
        const auto at = Program::pointOf(m_program.ask("pane " + paneKey));
        if (!at)
            return false;
        clickAt(*at);
        pause(settleMs);
        return true;
    }

    // A person's way round the window between two sets of edits, as in bench_Window (the entries
    // the sidebar shows on screen).
    void wander()
    {
        for (const char* key : {"scope:list-2", "promises", "upcoming", "scope:list-4", "today", "scope:inbox"})
            show(key);
        pause(200);
    }

    // One figure: pairs of an empty frame and the action, each after `before`. `effect` waits for
    // what the action does (false: it did not happen, and the figure ends); a pair during which
    // the program reloaded on its own is taken again.
    void figure(const std::string& name, const std::function<bool()>& before, const std::function<void()>& action,
                const std::function<bool()>& effect, bool reload = false)
    {
        if (!m_only.isEmpty() && !QString::fromStdString(name).contains(m_only))
            return;
        Pairs& pairs = m_figures[name];
        if (pairs.stall.empty())
            m_order.push_back(name);
        int retakes = 0;
        for (int i = 0; i < m_repetitions; ++i) {
            // A row to click may still be building on a page just shown: asked again a while.
            int tries = 0;
            while (before && !before()) {
                if (++tries > 30) {
                    std::fprintf(stderr, "%s: nothing to act on\n", name.c_str());
                    return;
                }
                pause(100);
            }
            pause(200);
            const int loadsBefore = m_service.count("GET", "/api/tasks");
            const Turn empty = turn(nullptr, nullptr, followMs);
            const Turn done = turn(action, effect, reload ? followReloadMs : followMs);
            if (!done.happened) {
                std::fprintf(stderr, "%s: the action had no effect\n", name.c_str());
                return;
            }
            const bool unplanned = !reload && m_service.count("GET", "/api/tasks") != loadsBefore;
            if (unplanned && retakes < m_repetitions) {
                ++retakes;
                --i;
                continue;
            }
            pairs.add(done.stall, empty.stall, done.work, done.frame);
            pause(60);
        }
    }

    void allPage(const std::string& where, bool withToday);

private:
    struct Turn {
        double stall = 0, work = 0, frame = 0;
        bool happened = true;
    };

    Turn turn(const std::function<void()>& action, const std::function<bool()>& effect, int follow)
    {
        Turn t;
        m_program.ask("watch");
        if (action)
            action();
        if (effect)
            t.happened = effect();
        // The frame that shows it: "drawn <ms since the watch began> <processor ms of the thread>".
        const QList<QByteArray> drawn = m_program.ask("update").split(' ');
        t.frame = drawn.value(1).toDouble();
        t.work = drawn.value(2).toDouble();
        pause(follow);
        t.stall = m_program.ask("stall").split(' ').value(1).toDouble();
        return t;
    }

    Program& m_program;
    ServiceStandIn& m_service;
    const int m_repetitions;
    std::map<std::string, Pairs>& m_figures;
    std::vector<std::string>& m_order;
    const QString m_only;
};

void Run::allPage(const std::string& where, bool withToday)
{
    wander();
    const auto clickPane = [this](const char* key) {
        return [this, key] {
            const auto at = Program::pointOf(m_program.ask(QByteArray("pane ") + key));
            if (at)
                clickAt(*at);
        };
    };
    // A switch is done when the new page is shown; what it builds after that falls in the watch.
    const auto shownIs = [this](const char* key) {
        return [this, key] {
            QElapsedTimer waited;
            waited.start();
            while (m_program.ask("shown") != QByteArray("shown ") + key) {
                if (waited.elapsed() > 10000)
                    return false;
                pause(5);
            }
            return true;
        };
    };
    figure("switch Inbox -> All" + where, [this] { return show("scope:inbox"); }, clickPane("scope:all"),
           shownIs("scope:all"));
    show("scope:all", 300);

    // A click on a row's star or circle: done when the service hears of it.
    QByteArray id;
    std::optional<QPoint> target;
    const auto pickRow = [&](int index, const char* part, bool forGood) {
        return [&, index, part, forGood] {
            const QList<QByteArray> rows = m_program.rows();
            const std::vector<TodoTask> open = m_service.openTasks();
            for (int i = std::min<int>(index, int(rows.size()) - 1); i < rows.size() && i >= 0; ++i) {
                const auto task = std::find_if(open.begin(), open.end(),
                                               [&](const TodoTask& t) { return t.id.value.toUtf8() == rows[i]; });
                const bool own = task != open.end() && task->owner_id && task->owner_id->value == QLatin1String("5");
                if (forGood && (!own || task->repeat))
                    continue;
                id = rows[i];
                target = Program::pointOf(m_program.ask("row " + id + ' ' + part));
                if (target)
                    return true;
            }
            return false;
        };
    };
    int patchesBefore = 0;
    const auto click = [&] {
        patchesBefore = m_service.count("PATCH", "/api/tasks/" + id);
        clickAt(*target);
    };
    const auto heard = [&] {
        QElapsedTimer waited;
        waited.start();
        while (m_service.count("PATCH", "/api/tasks/" + id) == patchesBefore) {
            if (waited.elapsed() > 10000)
                return false;
            pause(2);
        }
        return true;
    };
    figure("star / un-star, click" + where, pickRow(3, "star", false), click, heard);
    figure("complete, click" + where, pickRow(0, "circle", true), click, heard);

    // Ctrl+R, the menu's Refresh: done when the window says its refresh ended.
    int refreshesBefore = 0;
    const auto refresh = [&] {
        refreshesBefore = m_program.refreshes();
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+r")});
    };
    const auto refreshed = [&] {
        QElapsedTimer waited;
        waited.start();
        while (m_program.refreshes() == refreshesBefore) {
            if (waited.elapsed() > 60000)
                return false;
            pause(10);
        }
        return true;
    };
    const auto reloads = [&](const std::string& at) {
        figure("reload, same records" + at, [] { return true; }, refresh, refreshed, true);
        figure("reload, every record changed" + at,
               [this] {
                   m_service.changeEveryTitle();
                   return true;
               },
               refresh, refreshed, true);
    };
    reloads(where);
    figure("switch All -> Today" + where, [this] { return show("scope:all"); }, clickPane("today"), shownIs("today"));

    if (!withToday)
        return;
    wander();
    show("today", 300);
    figure("complete, click (Today)", pickRow(0, "circle", true), click, heard);
    figure("star / un-star, click (Today)", pickRow(0, "star", false), click, heard);
    reloads(" (Today)");
}

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("velto-todo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velto"));
}

// The program's home for one size: the caches and settings the account gives, a runtime folder.
void prepareHome(const QDir& home, const Account& account)
{
    prepareHomeFolders(home, account);
    applyPersonSettings(account);
    UserDefaults::standard().sync();
    const QString runtime = home.filePath(QStringLiteral("XDG_RUNTIME_DIR"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Starts the program for `sort` on the All page and takes its figures; false when it did not come
// up or ended early.
bool runOnce(const QString& programPath, const QString& probePath, const QString& certificatePath, const QDir& home,
             ServiceStandIn& service, const ListSort& sort, bool withToday, int repetitions,
             std::map<std::string, Pairs>& figures, std::vector<std::string>& order)
{
    AppSettings::shared().setSort(sort, ListScope::all().key());
    UserDefaults::standard().sync();
    const QString socketPath = home.filePath(QStringLiteral("probe.sock"));
    QLocalServer::removeServer(socketPath);
    QLocalServer server;
    if (!server.listen(socketPath)) {
        std::fprintf(stderr, "the probe's socket could not be opened\n");
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    environment.insert(QStringLiteral("LD_PRELOAD"), probePath);
    environment.insert(QStringLiteral("VELTO_PROBE_SOCKET"), socketPath);
    environment.insert(QStringLiteral("VELTO_PROBE_PROXY"), QStringLiteral("127.0.0.1:%1").arg(service.serverPort()));
    environment.insert(QStringLiteral("VELTO_PROBE_CA"), certificatePath);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(home.filePath(QStringLiteral("program.log")), QIODevice::Append);
    process.setStandardErrorFile(home.filePath(QStringLiteral("program.log")), QIODevice::Append);
    process.start(programPath, {});
    Program program(server, process);
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s (the program's log: %s)\n", what, qPrintable(home.filePath(QStringLiteral("program.log"))));
        process.kill();
        process.waitForFinished(5000);
        return false;
    };
    if (!program.connect(60000))
        return fail("the program's probe did not call");
    // Signed in, the account shown and the window's first refresh from the service ended.
    QElapsedTimer waited;
    waited.start();
    while (program.refreshes() < 1 || program.rows().isEmpty()) {
        if (waited.elapsed() > 240000 || process.state() == QProcess::NotRunning)
            return fail("the program did not show the account");
        pause(100);
    }
    pause(1500);
    Run run(program, service, repetitions, figures, order);
    const std::string where =
        " (All, " + ListSort::rawValue(sort.key).toStdString() + (sort.ascending ? "" : " desc") + ")";
    run.allPage(where, withToday);
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <velto-todo> <probe library> <certificate.pem> <key.pem> [repetitions]\n",
                     argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    nameTheApplication();
    const QString programPath = QString::fromLocal8Bit(argv[1]);
    const QString probePath = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString certificatePath = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificatePath);
    QFile keyFile(QString::fromLocal8Bit(argv[4]));
    if (certificates.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the certificate or its key could not be read\n");
        return 2;
    }
    const QSslKey key(keyFile.readAll(), QSsl::Rsa);
    const int repetitions = argc > 5 ? std::max(1, atoi(argv[5])) : 7;

    std::vector<int> sizes;
    for (const QString& piece : qEnvironmentVariable("BENCH_WINDOW_SIZES", QStringLiteral("10000"))
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.push_back(std::max(1, piece.toInt()));
    std::vector<ListSort> sorts;
    const QString asked = qEnvironmentVariable("BENCH_WINDOW_SORTS");
    for (const ListSort::Key sortKey : ListSort::allKeys()) {
        if (asked.isEmpty() || asked.split(QLatin1Char(',')).contains(ListSort::rawValue(sortKey)))
            sorts.push_back(ListSort{sortKey, sortKey != ListSort::Key::importance && sortKey != ListSort::Key::created});
    }

    std::printf("the real program (%s) on display %s, its own service client against a stand-in service, driven "
                "by clicks and keys; per operation the window thread's longest stall until its frame is drawn and "
                "a moment after, in %d pairs with an empty frame taken just before; \"work\": the thread's "
                "processor time until that frame (median); \"to frame\": the median time until it, the check's "
                "own waits (xdotool, the probe's questions) included\n",
                qPrintable(programPath), qPrintable(qEnvironmentVariable("DISPLAY")), repetitions);
    for (const int count : sizes) {
        QTemporaryDir temporary;
        temporary.setAutoRemove(qEnvironmentVariable("VELTO_CHECK_KEEP") != QLatin1String("1"));
        const QDir home(temporary.path());
        const Account account = generate(count, QDateTime::currentDateTimeUtc());
        prepareHome(home, account);
        // The service on a thread of its own: the check waits on the program in this one.
        QThread serviceThread;
        auto* service = new ServiceStandIn(account, certificates.front(), key);
        service->moveToThread(&serviceThread);
        serviceThread.start();
        bool listening = false;
        QMetaObject::invokeMethod(
            service, [&] { listening = service->listen(QHostAddress::LocalHost); }, Qt::BlockingQueuedConnection);
        if (!listening) {
            std::fprintf(stderr, "the stand-in service could not listen\n");
            return 1;
        }
        std::map<std::string, Pairs> figures;
        std::vector<std::string> order;
        bool ok = true;
        for (std::size_t i = 0; i < sorts.size() && ok; ++i)
            ok = runOnce(programPath, probePath, certificatePath, home, *service, sorts[i], i == 0, repetitions,
                         figures, order);
        // What the program asked of the service, so a run that never reached it shows.
        std::map<QByteArray, int> asked;
        for (const ServiceStandIn::Request& request : service->requests()) {
            const QList<QByteArray> parts = request.path.split('/');
            ++asked[request.method + ' ' + parts.mid(0, 4).join('/')];
        }
        QMetaObject::invokeMethod(service, &QObject::deleteLater);
        serviceThread.quit();
        serviceThread.wait();
        if (!ok)
            return 1;
        std::printf("\n== %d open to-dos (%d completed, %d promises, %d lists)\n", count, completedCount(count),
                    promiseCount(count), ownListCount + sharedListCount);
        printFigureHeader();
        for (const std::string& name : order)
            printFigure(name, figures[name]);
        std::printf("the stand-in service answered:");
        for (const auto& [what, n] : asked)
            std::printf(" %s %d;", what.constData(), n);
        std::printf("\n");
        if (!temporary.autoRemove())
            std::printf("the program's home and log: %s\n", qPrintable(home.path()));
        std::fflush(stdout);
    }
    return 0;
}

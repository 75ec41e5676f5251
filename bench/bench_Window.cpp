// The real main window with every model the application makes, driven through the operations a
// click makes, at 1k, 10k, 50k and 100k to-dos: complete and undo (All and Today), star, rename,
// re-date, move, delete and add on the All page, the page switches Inbox -> All and All -> Today,
// the first two search keys, and a reload that brings the same records and one that changes every
// record (on All and on Today).
//
// Each figure is the window thread's work from the operation until the event loop is idle again
// with the frame it asked for drawn (the thread's processor time: the store, every listener, QML's
// bindings, its share of the frame), the longest single stretch without a return to the event loop
// (the operation's own call or one event delivered: the longest stall a person feels), and the
// time until the frame that shows it (waits included: the render thread, a coroutine's next turn). The baseline, run interleaved with every operation
// (A B A B), is one pass over the open to-dos (their addresses copied, each title read): the least
// that work linear in the account costs. Figures are medians with quartiles, then the growth from
// 10k to 100k (work linear in the to-dos grows about 10x).
//
// The program starts signed in from the cache without a network, as the start-up bench does;
// the service is a stand-in that accepts every write at once and answers a reload with records
// the bench prepares, so no failure reloads behind a figure.
// Usage: bench_Window [repetitions]   (BENCH_WINDOW_SIZES=1000,10000 to choose the sizes;
// BENCH_WINDOW_ONLY=text to measure only the operations whose names contain it)

#include "BenchAccount.h"
#include "OfflineBackend.h"
#include "app/Application.h"
#include "app/RootModel.h"
#include "core/api/TodoAPI.h"
#include "core/async/Launch.h"
#include "core/dates/ServerDate.h"
#include "core/scopes/ListScope.h"
#include "core/settings/AppSettings.h"
#include "features/lists/ListPageModel.h"
#include "features/today/TodayModel.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"

#include <QAbstractEventDispatcher>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <map>
#include <string>

using namespace velto;
using namespace velto::bench;

namespace {

// The service as a stand-in: writes succeed at once, a new to-do gets the next id, a reload answers
// with `open`.
class StandInBackend : public OfflineBackend {
public:
    using OfflineBackend::OfflineBackend;

    std::vector<TodoTask> open;

    // A copy, made on a worker: a real reply of this size is decoded off the window's thread, so
    // the copy is no work of the window's (the coroutine's promise moves what it is given).
    QCoro::Task<std::vector<TodoTask>> openTasks() override
    {
        auto reply = std::make_shared<std::vector<TodoTask>>();
        auto promise = std::make_shared<QPromise<void>>();
        QFuture<void> ready = promise->future();
        promise->start();
        QThreadPool::globalInstance()->start([promise, reply, source = &open] {
            *reply = *source;
            promise->finish();
        });
        co_await ready;
        co_return std::move(*reply);
    }
    QCoro::Task<std::optional<TodoTask>> patch(QString, Json) override { co_return std::nullopt; }
    QCoro::Task<> deleteTask(QString) override { co_return; }
    QCoro::Task<> reorder(QStringList) override { co_return; }
    QCoro::Task<TodoTask> create(TodoAPI::Draft draft) override
    {
        TodoTask task;
        task.id = FlexibleID(QString::number(900000000 + ++m_created));
        task.title = draft.title;
        task.list_id = draft.listID ? std::optional(FlexibleID(*draft.listID)) : std::nullopt;
        task.owner_id = FlexibleID(QStringLiteral("5"));
        task.created_by = task.owner_id;
        task.created_at = isoFractional(QDateTime::currentDateTimeUtc());
        co_return task;
    }

private:
    int m_created = 0;
};

struct Sample {
    double busy = 0;  // ms the thread worked until idle with the frame drawn
    double stall = 0; // ms of the longest stretch without a wait
    double frame = 0; // ms from the operation to its frame on screen (waits included)
};

// The application with every event it delivers timed: the longest one delivered from the event
// loop (not from within another) is the longest stretch the window's thread did not come back to
// the loop.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool timing = false;
    qint64 longest = 0;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!timing || m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer clock;
        clock.start();
        const bool handled = QApplication::notify(receiver, event);
        longest = std::max(longest, clock.nsecsElapsed());
        --m_depth;
        return handled;
    }

private:
    int m_depth = 0;
};

qint64 threadCpuNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Times one turn: `operation`, then the event loop until `finished` (when given) says the
// operation is done, its frame is drawn and no event is left. The work is the window thread's
// processor time meanwhile (its waits for events cost none); the longest stall is the longest of
// the operation's own call and each event delivered.
class TurnTimer : public QObject {
public:
    TurnTimer(TimedApplication& app, QQuickWindow* window)
        : m_app(app)
        , m_window(window)
    {
        // The render loop may draw on a thread of its own.
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                if (m_running)
                    m_framedAt.store(m_clock.nsecsElapsed());
            },
            Qt::DirectConnection);
    }

    Sample turn(const std::function<void()>& operation, const std::function<bool()>& finished = {})
    {
        m_framedAt.store(-1);
        m_app.longest = 0;
        m_app.timing = true;
        m_running = true;
        const qint64 cpu = threadCpuNanoseconds();
        m_clock.start();
        operation();
        qint64 stall = m_clock.nsecsElapsed();
        QElapsedTimer limit;
        limit.start();
        if (finished) {
            while (!finished() && limit.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // The frame that shows the result: asked for now, so a change that asked for none is
        // still drawn once.
        m_framedAt.store(-1);
        m_window->update();
        while (m_framedAt.load() < 0 && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // What the frame left queued (a deferred binding, a posted call) is part of the reaction.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 work = threadCpuNanoseconds() - cpu;
        m_running = false;
        m_app.timing = false;
        stall = std::max(stall, m_app.longest);
        return {double(work) / 1e6, double(stall) / 1e6, double(m_framedAt.load()) / 1e6};
    }

private:
    TimedApplication& m_app;
    QQuickWindow* m_window;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_framedAt{-1};
    bool m_running = false;
};

// Runs the event loop for `ms` without timing it: timers an operation started (a cache write
// coalesced, a deferred re-plan) fire here rather than inside the next figure.
void rest(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Quartiles {
    double q1, median, q3;
};

Quartiles quartiles(std::vector<double> v)
{
    if (v.empty())
        return {0, 0, 0};
    std::sort(v.begin(), v.end());
    const auto at = [&](double p) {
        const double pos = p * double(v.size() - 1);
        const auto lo = std::size_t(pos);
        const std::size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
    };
    return {at(0.25), at(0.5), at(0.75)};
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

// One size, in a process of its own (the application object is made once per process): prints
// one line per operation, "op<TAB>name<TAB>work<TAB>stall<TAB>to frame<TAB>baseline" (samples).
int runSize(int argc, char* argv[], int count, int repetitions)
{
    const QString only = qEnvironmentVariable("BENCH_WINDOW_ONLY");
    const ThrowAwayHome home;
    TimedApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velto To Do"));
    nameTheApplication();
    UserDefaults::standard().setArguments(QStringList{QCoreApplication::arguments().front()}, {});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Account account = generate(count, now);
    writeStoreCache(account);
    AppSettings::shared().setAskedForReminders(true);
    AppSettings::shared().setAskedForEmailScan(true);
    UserDefaults::standard().sync();

    StandInBackend backend(User{FlexibleID(QStringLiteral("5")), QStringLiteral("me@example.com"),
                                QStringLiteral("Me"), std::nullopt, true});
    backend.open = account.tasks;
    TodoAPI::PickBackend pick(backend);
    Application application;
    if (!application.start())
        return 1;
    QQuickWindow* window = application.window();
    TodoStore& store = *application.todo();
    QElapsedTimer waited;
    waited.start();
    while (!(application.root()->screen() == QLatin1String("main") && store.loaded() &&
             !store.restoring() && store.tasks().size() >= std::size_t(count)) &&
           waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (store.tasks().size() < std::size_t(count)) {
        std::fprintf(stderr, "the window did not show the account (%zu to-dos)\n", store.tasks().size());
        return 1;
    }
    auto* windowModel = window->findChild<MainWindowModel*>(QStringLiteral("mainWindowModel"));
    if (!windowModel) {
        std::fprintf(stderr, "no main window model\n");
        return 1;
    }
    rest(300);
    if (store.openRefs(ListScope::all()).empty()) {
        std::fprintf(stderr, "the All page is empty (%zu to-dos, %zu active, screen %s, loaded %d)\n",
                     store.tasks().size(), store.activeRefs().size(), qPrintable(application.root()->screen()),
                     int(store.loaded()));
        return 1;
    }
    TurnTimer timer(app, window);
    // The baseline: one pass over the open to-dos, copying their addresses and reading each title,
    // the least any work linear in the account does. Timed on its own, between the operations.
    const auto baseline = [&] {
        QElapsedTimer clock;
        clock.start();
        const TaskRefs copy = store.activeRefs();
        std::size_t n = 0;
        for (const TodoTask* task : copy)
            n += std::size_t(task->title ? task->title->size() : 0);
        sink = sink + n;
        return double(clock.nsecsElapsed()) / 1e6;
    };

    const auto run = [&](const char* name, int reps, const std::function<void()>& before,
                         const std::function<void()>& operation, const std::function<bool()>& finished = {}) {
        if (!only.isEmpty() && !QString::fromUtf8(name).contains(only))
            return;
        std::vector<double> busy, stall, frame, base;
        for (int i = 0; i < reps; ++i) {
            base.push_back(baseline());
            if (before) {
                before();
                rest(60);
            }
            const Sample s = timer.turn(operation, finished);
            busy.push_back(s.busy);
            stall.push_back(s.stall);
            frame.push_back(s.frame);
            rest(60);
        }
        const auto join = [](const std::vector<double>& v) {
            QStringList parts;
            for (double d : v)
                parts << QString::number(d, 'f', 3);
            return parts.join(QLatin1Char(','));
        };
        std::printf("op\t%s\t%s\t%s\t%s\t%s\n", name, qPrintable(join(busy)), qPrintable(join(stall)),
                    qPrintable(join(frame)), qPrintable(join(base)));
        std::fflush(stdout);
    };
    // Operations that end in a coroutine (a load, an add) say when they are done.
    bool done = true;
    const auto isDone = [&] { return done; };
    const auto showPane = [&](const QString& key) {
        windowModel->setPaneKey(key);
        rest(100);
    };

    // ---- on the All page --------------------------------------------------------------------
    showPane(QStringLiteral("scope:all"));
    const ListScope all = ListScope::all();
    const auto middleOfAll = [&]() -> TodoTask {
        const TaskRefs refs = store.openRefs(all);
        for (std::size_t i = refs.size() / 2; i < refs.size(); ++i) {
            if (store.canDelete(*refs[i]) && !refs[i]->repeat)
                return *refs[i];
        }
        return *refs[refs.size() / 2];
    };

    TodoTask completing;
    run("complete (All)", repetitions, [&] { completing = middleOfAll(); }, [&] { store.complete(completing); });
    // The last completion's undo window is still open: each undo reopens the one before it.
    run("undo the completion (All)", repetitions, [&] { store.complete(middleOfAll()); },
        [&] { store.undoLastCompletion(); });

    const TodoTask starred = middleOfAll();
    run("star / un-star (All)", repetitions, nullptr, [&] {
        const TodoTask current = store.current(starred);
        store.setImportant(current, current.important != true);
    });
    int renames = 0;
    run("rename (All)", repetitions, nullptr, [&] {
        store.rename(store.current(starred), QStringLiteral("Renamed to-do %1").arg(++renames));
    });
    int redates = 0;
    run("re-date (All)", repetitions, nullptr, [&] {
        store.setDeadline(store.current(starred), now.addDays(1 + (++redates % 20)));
    });
    int moves = 0;
    run("move to another list (All)", repetitions, nullptr, [&] {
        store.move(store.current(starred), QString::number(1 + (++moves % 50)));
    });
    TodoTask doomed;
    run("delete (All)", repetitions, [&] { doomed = middleOfAll(); }, [&] { store.remove(doomed); });
    int adds = 0;
    run("add (All)", repetitions, nullptr, [&] {
        TodoAPI::Draft draft;
        draft.title = QStringLiteral("Added to-do %1").arg(++adds);
        done = false;
        launch([&store, &done, draft = std::move(draft)]() mutable -> QCoro::Task<> {
            co_await store.add(std::move(draft));
            done = true;
        });
    }, isDone);

    // ---- page switches ------------------------------------------------------------------------
    run("switch Inbox -> All", repetitions, [&] { windowModel->setPaneKey(QStringLiteral("scope:inbox")); },
        [&] { windowModel->setPaneKey(QStringLiteral("scope:all")); });
    run("switch All -> Today", repetitions, [&] { windowModel->setPaneKey(QStringLiteral("scope:all")); },
        [&] { windowModel->setPaneKey(QStringLiteral("today")); });

    // ---- search keys --------------------------------------------------------------------------
    // The first search of a run builds the search page, which is kept from then on: once per run.
    run("search: first key, the page built", 1, [&] { windowModel->setQuery(QString()); },
        [&] { windowModel->setQuery(QStringLiteral("b")); });
    run("search: first key", repetitions, [&] { windowModel->setQuery(QString()); },
        [&] { windowModel->setQuery(QStringLiteral("b")); });
    // The same page with no row to build: what the rows cost is the difference.
    run("search: first key, nothing found", repetitions, [&] { windowModel->setQuery(QString()); },
        [&] { windowModel->setQuery(QStringLiteral("§")); });
    // The first key of a search other than the last one: few of the kept rows stay.
    run("search: first key, another search before", repetitions,
        [&] {
            windowModel->setQuery(QStringLiteral("pl"));
            rest(60);
            windowModel->setQuery(QString());
        },
        [&] { windowModel->setQuery(QStringLiteral("b")); });
    run("search: second key", repetitions, [&] { windowModel->setQuery(QStringLiteral("b")); },
        [&] { windowModel->setQuery(QStringLiteral("bu")); });
    // A query typed over another: few of the rows shown stay.
    run("search: another query", repetitions, [&] { windowModel->setQuery(QStringLiteral("bu")); },
        [&] { windowModel->setQuery(QStringLiteral("pl")); });
    // A result ticked off on the search page: its row goes, the others stay where they are.
    windowModel->setQuery(QStringLiteral("b"));
    rest(100);
    run("complete (search)", repetitions, [&] { completing = *store.searchRefs(QStringLiteral("b"), false).front(); },
        [&] { store.complete(completing); });
    // A result starred, and renamed out of the results and back: its row changes or goes and comes.
    TodoTask result;
    run("star / un-star (search)", repetitions, [&] { result = *store.searchRefs(QStringLiteral("b"), false)[5]; },
        [&] { store.setImportant(store.current(result), result.important != true); });
    const TodoTask renamed = *store.searchRefs(QStringLiteral("b"), false)[5];
    int searchRenames = 0;
    run("rename (search)", repetitions, nullptr, [&] {
        ++searchRenames;
        store.rename(store.current(renamed), searchRenames % 2 == 1 ? QStringLiteral("Renamed %1").arg(searchRenames)
                                                                    : QStringLiteral("Bread %1").arg(searchRenames));
    });
    windowModel->setQuery(QString());
    rest(100);

    // ---- reloads, on All and on Today -----------------------------------------------------------
    int reloads = 0;
    // The store's own load, as a refresh runs it (the window's refresh also asks the other stores,
    // which this stand-in cannot answer).
    const auto reload = [&] {
        done = false;
        launch([&store, &done]() -> QCoro::Task<> {
            co_await store.load();
            done = true;
        });
    };
    // The pages a reload must reach, found before each turn (a search of the window's objects per
    // event would weigh on the turn it times).
    std::vector<const ListPageModel*> listPages;
    std::vector<const TodayModel*> todayPages;
    const auto findPages = [&] {
        listPages.clear();
        for (const ListPageModel* page : window->findChildren<ListPageModel*>())
            listPages.push_back(page);
        todayPages.clear();
        for (const TodayModel* page : window->findChildren<TodayModel*>())
            todayPages.push_back(page);
    };
    const auto sameRecords = [&] {
        findPages();
        backend.open = store.tasks();
    };
    QString mark;
    const auto everyRecordChanged = [&] {
        findPages();
        backend.open = store.tasks();
        mark = QStringLiteral(" #%1").arg(++reloads);
        for (TodoTask& t : backend.open)
            t.title = t.title.value_or(QString()).section(QStringLiteral(" #"), 0, 0) + mark;
    };
    // A large page composes a change that names no to-do aside: the reload is done when every
    // list page shows the store's records, not only when the store took them.
    const auto pagesShowStore = [&] {
        for (const ListPageModel* page : listPages) {
            for (const PageRow& row : page->rows()) {
                if (!row.task)
                    continue;
                if (row.task != store.sharedTask(row.task->id.value))
                    return false;
                break;
            }
        }
        // The Today page reads such a change aside too: its first to-do shows the reload's title.
        for (const TodayModel* page : todayPages) {
            for (const PageRow& row : page->rows()->rows()) {
                if (!row.key.startsWith(QLatin1String("task-")))
                    continue;
                if (!mark.isEmpty() && !row.values.value(QStringLiteral("title")).toString().endsWith(mark))
                    return false;
                break;
            }
        }
        return true;
    };
    const auto reloadShown = [&] { return done && pagesShowStore(); };
    for (const char* pane : {"scope:all", "today"}) {
        showPane(QString::fromLatin1(pane));
        const std::string where = std::string(pane) == "today" ? " (Today)" : " (All)";
        run(("reload, same records" + where).c_str(), repetitions, sameRecords, reload, reloadShown);
        run(("reload, every record changed" + where).c_str(), repetitions, everyRecordChanged, reload,
            reloadShown);
    }

    // ---- on the Today page ----------------------------------------------------------------------
    const auto inToday = [&]() -> TodoTask {
        const TaskRefs refs = store.todayRefs();
        for (const TodoTask* t : refs) {
            if (!t->repeat)
                return *t;
        }
        return refs.empty() ? middleOfAll() : *refs.front();
    };
    run("complete (Today)", repetitions, [&] { completing = inToday(); }, [&] { store.complete(completing); });
    const TodoTask starredToday = inToday();
    run("star / un-star (Today)", repetitions, nullptr, [&] {
        const TodoTask current = store.current(starredToday);
        store.setImportant(current, current.important != true);
    });

    std::printf("vmhwm\t%lld\n", qlonglong(peakResidentKiB()));
    return 0;
}

std::vector<int> sizesAsked()
{
    std::vector<int> sizes;
    const QString asked = qEnvironmentVariable("BENCH_WINDOW_SIZES", QStringLiteral("1000,10000,50000,100000"));
    for (const QString& piece : asked.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.push_back(std::max(1, piece.toInt()));
    return sizes;
}

std::vector<double> numbers(const QByteArray& text)
{
    std::vector<double> out;
    for (const QByteArray& piece : text.split(','))
        if (!piece.isEmpty())
            out.push_back(piece.toDouble());
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return runSize(argc, argv, std::max(1, atoi(argv[2])), std::max(1, atoi(argv[3])));

    QCoreApplication app(argc, argv);
    const int repetitions = repetitionsFrom(argc, argv, 7);
    const std::vector<int> sizes = sizesAsked();
    std::printf("the main window, offscreen, the whole window listening; the window thread's work per "
                "operation until idle with its frame drawn, and its longest stall; medians [quartiles] "
                "of %d runs; \"to frame\": the median time until the frame showing it (waits included); baseline: a "
                "pass over the open to-dos, interleaved\n",
                repetitions);

    std::vector<std::string> order;
    std::map<std::string, std::map<int, double>> busyBySize;
    std::map<int, double> baseBySize;
    for (const int count : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(count), QString::number(repetitions)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "the run at %d to-dos failed\n", count);
            return 1;
        }
        std::printf("\n== %d to-dos\n%-38s %24s %24s %10s %8s\n", count, "operation", "work ms (q1-q3)",
                    "longest stall (q1-q3)", "to frame", "x base");
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() == 2 && f[0] == "vmhwm") {
                std::printf("peak resident memory %.0f MiB\n", f[1].toDouble() / 1024.0);
                continue;
            }
            if (f.size() != 6 || f[0] != "op")
                continue;
            const std::string name = f[1].toStdString();
            const Quartiles work = quartiles(numbers(f[2]));
            const Quartiles stall = quartiles(numbers(f[3]));
            const Quartiles frame = quartiles(numbers(f[4]));
            const Quartiles base = quartiles(numbers(f[5]));
            if (busyBySize.find(name) == busyBySize.end())
                order.push_back(name);
            busyBySize[name][count] = work.median;
            if (baseBySize.find(count) == baseBySize.end())
                baseBySize[count] = base.median;
            std::printf("%-38s %7.2f (%6.2f-%6.2f) %7.2f (%6.2f-%6.2f) %10.2f %7.1fx\n", name.c_str(), work.median,
                        work.q1, work.q3, stall.median, stall.q1, stall.q3, frame.median,
                        base.median > 0 ? work.median / base.median : 0.0);
        }
        if (baseBySize.count(count))
            std::printf("baseline (a pass over the open to-dos): %.3f ms\n", baseBySize[count]);
        std::fflush(stdout);
    }

    const bool growth = std::find(sizes.begin(), sizes.end(), 10000) != sizes.end() &&
                        std::find(sizes.begin(), sizes.end(), 100000) != sizes.end();
    if (growth) {
        std::printf("\ngrowth of the work from 10k to 100k to-dos (linear: about 10x)\n");
        for (const std::string& name : order) {
            const auto& by = busyBySize[name];
            if (by.count(10000) && by.count(100000) && by.at(10000) > 0)
                std::printf("%-40s %7.1fx\n", name.c_str(), by.at(100000) / by.at(10000));
        }
    }
    return 0;
}

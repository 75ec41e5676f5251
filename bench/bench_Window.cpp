// The real main window with every model the application makes, driven as a person uses it, at 10k
// and 50k open to-dos of an account generated like the service's (BenchAccount.h: promises, steps,
// files, shared lists, categories, completed to-dos, and the person's settings: done to-dos shown
// on some lists, every sort order on some).
//
// The driver is a coroutine on the application's own event loop: between two steps it returns to
// the loop, so the pages a switch leaves are deleted as they are in the program (a driver that
// waits inside one callback never lets their deferred deletion run, and they stay listening). It
// walks through the pages before and between its edits, and prints how many listeners the stores
// have each time it is back on the same page: that number must not grow.
//
// Each figure is taken in pairs: an empty frame (the window asked to draw, nothing changed) and,
// just after it, the operation. The figure is the window thread's longest stall (tests/support/StallWatch.h)
// from the operation until the frame that shows it is drawn, the loop is idle, and a little after (a re-plan
// or a worker's result the operation started comes then). Per figure: the stall in ms (min, quartiles, max),
// the empty frame's median, the ratio of each pair, the window thread's processor time in the operation's
// turn and the time until its frame.
//
// The figures: on the All page, for every sort order, a page switch Inbox -> All, star / un-star
// (a click on the row's star), complete (the store's call, and a click on the row's circle, which
// completes after the check delay), a reload (the window's refresh) with the same records and with
// every record changed, and the switch All -> Today; on Today, complete and star by click and the
// two reloads; then once, in the manual order, the other edits of the All page and the search keys.
//
// The program starts signed in from the cache; the service is a stand-in in the process that
// answers every request of the account at once with the service's bytes, decoded as the client
// decodes a reply that has arrived, so no failure reloads behind a figure. A refresh the window starts on
// its own (every two minutes) during a pair makes the pair be taken again.
// Usage: bench_Window [repetitions]   (BENCH_WINDOW_SIZES=10000,50000 to choose the sizes;
// BENCH_WINDOW_SORTS=manual,dueDate,... the All page's sort orders (all six by default);
// BENCH_WINDOW_ONLY=text to measure only the operations whose names contain it)

#include "BenchAccount.h"
#include "ItemSearch.h"
#include "OfflineBackend.h"
#include "StallMarks.h"
#include "WindowFigures.h"
#include "app/Application.h"
#include "app/RootModel.h"
#include "core/api/TodoAPI.h"
#include "core/async/Launch.h"
#include "core/dates/ServerDate.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ListSort.h"
#include "core/settings/AppSettings.h"
#include "features/lists/ListPageModel.h"
#include "features/today/TodayModel.h"
#include "platform/UserDefaults.h"
#include "stores/PromisesStore.h"
#include "stores/TodoStore.h"
#include "support/StallWatch.h"
#include "window/MainWindowModel.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>

using namespace velto;
using namespace velto::bench;
using namespace std::chrono_literals;

namespace {

const QString todayKey = QStringLiteral("today");
const QString allKey = QStringLiteral("scope:all");
const QString inboxKey = QStringLiteral("scope:inbox");

using CompletedReply = Wrapped<std::vector<TodoTask>, "tasks">;
using PromisesReply = Wrapped<std::vector<Promise>, "commitments">;
using CategoriesReply = Wrapped<std::vector<TaskCategory>, "categories">;
using MailboxesReply = Wrapped<std::vector<Mailbox>, "accounts">;

// The service as a stand-in for the generated account. Its replies are the service's bytes,
// decoded as the service's client decodes a reply that has arrived (a large one on a worker, a
// small one on the window's thread, APIClient::decodeAsideFromBytes); every write succeeds at
// once, a new to-do gets the next id, a reload answers with the open to-dos given last.
class StandInBackend : public OfflineBackend {
public:
    explicit StandInBackend(const Account& account)
        : OfflineBackend(User{FlexibleID(account.me), QStringLiteral("me@example.com"), QStringLiteral("Me"),
                              std::nullopt, true})
        , m_account(account)
        , m_open(tasksReply(account.tasks))
        , m_completed(tasksReply(account.completed))
        , m_promises(promisesReply(account.promises))
        , m_categories(categoriesReply(account))
        , m_mailboxes(mailboxesReply(account))
    {
    }

    /// The open to-dos the next reload brings.
    void setOpen(const std::vector<TodoTask>& open) { m_open = tasksReply(open); }
    /// How many times the open to-dos were asked for: a reload each.
    int openRequests() const { return m_openRequests; }

    QCoro::Task<std::vector<TodoTask>> openTasks() override
    {
        ++m_openRequests;
        co_return (co_await decodeReplyOf<TasksReply>(m_open)).value;
    }
    QCoro::Task<std::vector<TodoTask>> completedTasks() override
    {
        co_return (co_await decodeReplyOf<CompletedReply>(m_completed)).value;
    }
    QCoro::Task<std::vector<Promise>> openPromises() override
    {
        co_return (co_await decodeReplyOf<PromisesReply>(m_promises)).value;
    }
    QCoro::Task<std::vector<TaskCategory>> categories() override
    {
        co_return (co_await decodeReplyOf<CategoriesReply>(m_categories)).value;
    }
    QCoro::Task<std::vector<Mailbox>> mailboxes() override
    {
        co_return (co_await decodeReplyOf<MailboxesReply>(m_mailboxes)).value;
    }
    QCoro::Task<TodoAPI::Lists> lists() override
    {
        TodoAPI::Lists lists;
        lists.lists = m_account.lists;
        lists.shared = m_account.sharedLists;
        lists.people = m_account.people;
        lists.me = m_account.me;
        for (const QString& name : m_account.features)
            lists.features.insert(name);
        co_return lists;
    }
    QCoro::Task<EmailScanSettings> emailScan() override { co_return EmailScanSettings{true, true, false}; }
    QCoro::Task<TodoAPI::Team> team() override
    {
        TodoAPI::Team team;
        for (const Person& person : m_account.people) {
            if (person.connected == true)
                team.members.push_back(person);
        }
        co_return team;
    }
    QCoro::Task<std::vector<TaskStep>> steps(QString) override { co_return std::vector<TaskStep>{}; }
    QCoro::Task<std::vector<TaskFile>> files(QString) override { co_return std::vector<TaskFile>{}; }
    QCoro::Task<std::optional<TodoTask>> patch(QString, Json) override { co_return std::nullopt; }
    QCoro::Task<> deleteTask(QString) override { co_return; }
    QCoro::Task<> reorder(QStringList) override { co_return; }
    QCoro::Task<> fulfillPromise(QString) override { co_return; }
    QCoro::Task<> dismissPromise(QString) override { co_return; }
    QCoro::Task<> promiseInCalendar(QString) override { co_return; }
    QCoro::Task<TodoTask> create(TodoAPI::Draft draft) override
    {
        TodoTask task;
        task.id = FlexibleID(QString::number(900000000 + ++m_created));
        task.title = draft.title;
        task.list_id = draft.listID ? std::optional(FlexibleID(*draft.listID)) : std::nullopt;
        task.owner_id = FlexibleID(m_account.me);
        task.created_by = task.owner_id;
        task.created_at = isoFractional(QDateTime::currentDateTimeUtc());
        co_return task;
    }

private:
    const Account& m_account;
    QByteArray m_open;
    QByteArray m_completed;
    QByteArray m_promises;
    QByteArray m_categories;
    QByteArray m_mailboxes;
    int m_openRequests = 0;
    int m_created = 0;
};

qint64 threadCpuNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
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

// How many connections a signal of `object` has: QObject::receivers is protected, and a pointer
// to it taken through a class of our own may be called on any object.
struct Listeners : QObject {
    static int of(const QObject* object, const char* signal)
    {
        int (QObject::*receivers)(const char*) const = &Listeners::receivers;
        return object ? (object->*receivers)(signal) : -1;
    }
};

// The item of `qmlType` under `root` (itself included), or none.
QQuickItem* firstOf(QQuickItem* root, const char* qmlType)
{
    QList<QQuickItem*> found;
    collect(root, qmlType, found);
    return found.isEmpty() ? nullptr : found.front();
}

// A press and a release at the item's centre, handed to the window as the platform hands over a
// click (QTest goes through the same entry as the platform's own events), within the turn timed.
void clickOn(QQuickWindow* window, QQuickItem* item)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

// What a turn measured.
struct Sample {
    double stall = 0; // ms, the longest stall of the window's thread
    double work = 0;  // ms of its processor time until idle with the frame drawn
    double frame = 0; // ms until the frame that shows it
    bool timedOut = false;
};

class Driver {
public:
    Driver(Application& application, StandInBackend& backend, const Account& account, int repetitions)
        : m_app(application)
        , m_backend(backend)
        , m_account(account)
        , m_repetitions(repetitions)
        , m_window(application.window())
        , m_store(*application.todo())
        , m_only(qEnvironmentVariable("BENCH_WINDOW_ONLY"))
    {
        // The render loop may draw on a thread of its own.
        QObject::connect(
            m_window, &QQuickWindow::frameSwapped, m_window,
            [this] {
                m_framedAt.store(m_clock.nsecsElapsed());
                ++m_frames;
            },
            Qt::DirectConnection);
        m_clock.start();
    }

    QCoro::Task<int> run();

private:
    using Step = std::function<void()>;
    using Check = std::function<bool()>;

    // ---- waiting on the event loop ----------------------------------------------------------

    static QCoro::Task<> rest(int ms) { co_await QCoro::sleepFor(std::chrono::milliseconds(ms)); }

    // Returns to the event loop until `done` holds (true) or `ms` passed (false).
    static QCoro::Task<bool> until(Check done, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > ms)
                co_return false;
            co_await QCoro::sleepFor(1ms);
        }
        co_return true;
    }

    // The page shown now: the main window's page loader's item.
    QQuickItem* page() const
    {
        auto* loader = m_window->findChild<QQuickItem*>(QStringLiteral("detailPage"));
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }

    MainWindowModel* windowModel() const
    {
        return m_window->findChild<MainWindowModel*>(QStringLiteral("mainWindowModel"));
    }

    // Shows a page as the sidebar does, and lets it build and the one it leaves go.
    QCoro::Task<> show(QString paneKey)
    {
        windowModel()->setPaneKey(paneKey);
        co_await rest(150);
    }

    // ---- one turn -------------------------------------------------------------------------------

    // `operation`, then the event loop until `finished` (when given), the frame that shows it and
    // an idle loop; the stall is watched on until `followMs` after.
    QCoro::Task<Sample> turn(Step operation, Check finished, int followMs)
    {
        Sample sample;
        const qint64 cpu = threadCpuNanoseconds();
        const qint64 start = m_clock.nsecsElapsed();
        m_watch.restart();
        if (m_stallMarks)
            m_stallMarks->watch();
        operation();
        if (finished) {
            const bool done = co_await until(finished, 120000);
            sample.timedOut = !done;
        }
        // The frame that shows the result: asked for now, so a change that asked for none is
        // still drawn once.
        const int framesBefore = m_frames.load();
        m_window->update();
        Check framed = [this, framesBefore] { return m_frames.load() > framesBefore; };
        const bool drawn = co_await until(framed, 60000);
        sample.timedOut = sample.timedOut || !drawn;
        sample.frame = double(m_framedAt.load() - start) / 1e6;
        // What the frame left queued (a deferred binding, a posted call) is part of the reaction.
        co_await nextTurn();
        sample.work = double(threadCpuNanoseconds() - cpu) / 1e6;
        co_await rest(followMs);
        sample.stall = m_watch.stallMs();
        co_return sample;
    }

    // One figure: `repetitions` pairs of an empty frame and the operation, each after `before`
    // (which prepares the operation, untimed). A pair during which the window reloaded on its
    // own (`reloads` is how many reloads the operation itself makes) is taken again.
    QCoro::Task<> figure(std::string name, int repetitions, Step before, Step operation, Check finished,
                         int reloads = 0)
    {
        if (!m_only.isEmpty() && !QString::fromStdString(name).contains(m_only))
            co_return;
        Pairs pairs;
        int retakes = 0;
        for (int i = 0; i < repetitions; ++i) {
            if (before) {
                // A row to click may still be building on a page just shown: asked again a while.
                for (int tries = 0;; ++tries) {
                    m_nothingToActOn = false;
                    before();
                    co_await rest(tries == 0 ? 200 : 100);
                    if (!m_nothingToActOn)
                        break;
                    if (tries == 30) {
                        std::fprintf(stderr, "%s: nothing to act on\n", name.c_str());
                        co_return;
                    }
                }
            }
            const int requestsBefore = m_backend.openRequests();
            const Step nothing = [] {};
            const Check& none = m_none;
            const int follow = reloads > 0 ? followReloadMs : followMs;
            const Sample empty = co_await turn(nothing, none, followMs);
            const Sample done = co_await turn(operation, finished, follow);
            const bool ownReloadsOnly = m_backend.openRequests() - requestsBefore == reloads;
            if (done.timedOut) {
                std::fprintf(stderr, "%s: the operation did not end\n", name.c_str());
                co_return;
            }
            if (!ownReloadsOnly && retakes < repetitions) {
                ++retakes;
                --i;
                co_await rest(100);
                continue;
            }
            pairs.add(done.stall, empty.stall, done.work, done.frame);
            co_await rest(60);
        }
        std::fputs(figureLine(name, pairs).constData(), stdout);
        std::fflush(stdout);
    }

    // The stores' listeners, printed where the walk comes back to the same page.
    void countListeners(const char* where)
    {
        const PromisesStore* promises = m_app.promises();
        std::printf("listeners\t%s\t%d\t%d\t%d\t%d\n", where, Listeners::of(&m_store, SIGNAL(changed())),
                    Listeners::of(&m_store, SIGNAL(tasksEdited(QStringList))),
                    Listeners::of(promises, SIGNAL(changed())),
                    int(m_window->findChildren<ListPageModel*>().size() +
                        m_window->findChildren<TodayModel*>().size()));
        std::fflush(stdout);
    }

    // A person's way round the window between two sets of edits: a few lists (one in a sort of
    // its own, one with its done to-dos shown), the promises, Upcoming, and back to the Inbox.
    QCoro::Task<> wander()
    {
        static const QStringList way{QStringLiteral("scope:list-2"), QStringLiteral("promises"),
                                     QStringLiteral("upcoming"),     QStringLiteral("scope:list-4"),
                                     QStringLiteral("today"),        inboxKey};
        for (const QString& key : way)
            co_await show(key);
        co_await rest(200);
    }

    // ---- what the figures act on ----------------------------------------------------------------

    // The rows of the shown page that are on screen and show an open to-do, top to bottom: whole,
    // and clear of the bar at the page's foot.
    QList<QQuickItem*> rowsOnScreen() const
    {
        QList<QQuickItem*> rows;
        collect(page(), "TodoRow", rows);
        QList<QQuickItem*> shown;
        const QRectF screen(0, 0, m_window->width(), m_window->height() - clearOfFoot);
        for (QQuickItem* row : rows) {
            const QRectF at = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            if (!row->isVisible() || row->opacity() <= 0 || !screen.contains(at))
                continue;
            const QString id = row->property("taskId").toString();
            const auto task = m_store.sharedTask(id);
            if (task && !task->completed_at && !row->property("completed").toBool())
                shown << row;
        }
        std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return shown;
    }

    // A row on screen whose to-do can be ticked off for good (no repeat brings it back).
    QQuickItem* rowToComplete() const
    {
        for (QQuickItem* row : rowsOnScreen()) {
            const auto task = m_store.sharedTask(row->property("taskId").toString());
            if (task && !task->repeat && m_store.canDelete(*task) && firstOf(row, "CheckCircle"))
                return row;
        }
        return nullptr;
    }

    // Clicks the `qmlType` item of the row on screen that shows to-do `id`. The row is looked up
    // at the click, as the view may have made its item anew since it was picked; the click may
    // move rows (the importance order puts starred ones first) and delete the other rows' items,
    // so none is looked at after it.
    void clickInRow(const QString& id, const char* qmlType)
    {
        for (QQuickItem* row : rowsOnScreen()) {
            if (row->property("taskId").toString() == id) {
                if (QQuickItem* part = firstOf(row, qmlType))
                    clickOn(m_window, part);
                return;
            }
        }
    }

    bool isOpen(const QString& id) const
    {
        const auto task = m_store.sharedTask(id);
        return task && !task->completed_at;
    }

    // The next reload brings the held records again, so a refresh the window makes on its own
    // brings back nothing the bench changed (encoded again only when the store changed).
    void serveHeld()
    {
        if (m_servedRevision == m_store.revision())
            return;
        m_backend.setOpen(m_store.tasks());
        m_servedRevision = m_store.revision();
    }

    // Shows the page, as the sidebar does.
    Step showing(QString paneKey);
    QCoro::Task<> allPageFigures(ListSort sort, bool withOtherEdits);
    QCoro::Task<> todayFigures();
    QCoro::Task<> reloadFigures(std::string where);
    QCoro::Task<> starFigure(std::string name, int index);
    QCoro::Task<> tickFigure(std::string name);
    QCoro::Task<> otherAllPageEdits();
    QCoro::Task<> searchFigures();

    static constexpr int followMs = 250;
    static constexpr int clearOfFoot = 100; // px at the window's foot a row to click stays above
    static constexpr int followReloadMs = 400;

    Application& m_app;
    StandInBackend& m_backend;
    const Account& m_account;
    const int m_repetitions;
    QQuickWindow* m_window;
    TodoStore& m_store;
    const QString m_only;
    velto::test::StallWatch m_watch{1};
    std::unique_ptr<StallMarks> m_stallMarks = StallMarks::fromEnvironment();
    QElapsedTimer m_clock;
    std::atomic<qint64> m_framedAt{-1};
    std::atomic<int> m_frames{0};
    bool m_done = true;
    int m_marks = 0;
    int m_refreshes = 0;                     // refreshes the window finished
    const Check m_none;                      // an operation done when its call returns
    bool m_nothingToActOn = false;           // set by a figure's preparation that found no row to click
    std::optional<quint64> m_servedRevision; // the store's revision the stand-in's open to-dos are of
};

QCoro::Task<> Driver::reloadFigures(std::string where)
{
    // The reload is the window's own refresh: the to-dos, lists, mailboxes, categories, the done
    // to-dos a page shows, the promises and the mail-reading state, as the menu or the timer runs
    // it. It is done when the window says so and every page shows the store's records.
    MainWindowModel* model = windowModel();
    std::vector<const ListPageModel*> listPages;
    std::vector<const TodayModel*> todayPages;
    QString mark;
    int awaited = 0;
    const auto findPages = [&] {
        listPages.clear();
        for (const ListPageModel* p : m_window->findChildren<ListPageModel*>())
            listPages.push_back(p);
        todayPages.clear();
        for (const TodayModel* p : m_window->findChildren<TodayModel*>())
            todayPages.push_back(p);
    };
    const Step sameRecords = [&] {
        findPages();
        mark.clear();
        serveHeld();
    };
    const Step everyRecordChanged = [&] {
        findPages();
        std::vector<TodoTask> open = m_store.tasks();
        mark = QStringLiteral(" #%1").arg(++m_marks);
        for (TodoTask& t : open)
            t.title = t.title.value_or(QString()).section(QStringLiteral(" #"), 0, 0) + mark;
        m_backend.setOpen(open);
        m_servedRevision.reset();
    };
    const Step reload = [&] {
        awaited = m_refreshes + 1;
        model->startRefresh();
    };
    // A large page composes a change that names no to-do aside: the reload is done when every
    // list page shows the store's records, not only when the store took them.
    const Check shown = [&] {
        if (m_refreshes < awaited)
            return false;
        for (const ListPageModel* p : listPages) {
            for (const PageRow& row : p->rows()) {
                if (!row.task)
                    continue;
                if (row.task != m_store.sharedTask(row.task->id.value))
                    return false;
                break;
            }
        }
        // The Today page reads such a change aside too: its first to-do shows the reload's title.
        for (const TodayModel* p : todayPages) {
            for (const PageRow& row : p->rows()->rows()) {
                if (!row.key.startsWith(QLatin1String("task-")))
                    continue;
                if (!mark.isEmpty() && !row.values.value(QStringLiteral("title")).toString().endsWith(mark))
                    return false;
                break;
            }
        }
        return true;
    };
    const std::string same = "reload, same records" + where;
    const std::string changed = "reload, every record changed" + where;
    co_await figure(same, m_repetitions, sameRecords, reload, shown, 1);
    co_await figure(changed, m_repetitions, everyRecordChanged, reload, shown, 1);
    serveHeld();
}

Driver::Step Driver::showing(QString paneKey)
{
    return [this, paneKey] { windowModel()->setPaneKey(paneKey); };
}

// A click on the star of a row on screen (the `index`th, or the last when fewer), lighting it up or
// putting it out; in the importance order the row moves.
QCoro::Task<> Driver::starFigure(std::string name, int index)
{
    QString starred;
    bool wanted = false;
    const Step pick = [&] {
        serveHeld();
        const QList<QQuickItem*> rows = rowsOnScreen();
        QQuickItem* row = rows.isEmpty() ? nullptr : rows.value(std::min<qsizetype>(index, rows.size() - 1));
        starred = row ? row->property("taskId").toString() : QString();
        m_nothingToActOn = starred.isEmpty();
        const auto task = m_store.sharedTask(starred);
        wanted = !(task && task->important == true);
    };
    const Step click = [&] { clickInRow(starred, "StarButton"); };
    const Check lit = [&] {
        const auto task = m_store.sharedTask(starred);
        return starred.isEmpty() || (task && (task->important == true) == wanted);
    };
    co_await figure(name, m_repetitions, pick, click, lit);
}

// A click on the circle of a row on screen: the circle fills at once, the to-do is completed after
// the check delay and its row goes.
QCoro::Task<> Driver::tickFigure(std::string name)
{
    QString ticked;
    const Step pick = [&] {
        serveHeld();
        QQuickItem* row = rowToComplete();
        ticked = row ? row->property("taskId").toString() : QString();
        m_nothingToActOn = ticked.isEmpty();
    };
    const Step click = [&] { clickInRow(ticked, "CheckCircle"); };
    const Check gone = [&] { return ticked.isEmpty() || !isOpen(ticked); };
    co_await figure(name, m_repetitions, pick, click, gone);
}

QCoro::Task<> Driver::allPageFigures(ListSort sort, bool withOtherEdits)
{
    const std::string where =
        " (All, " + ListSort::rawValue(sort.key).toStdString() + (sort.ascending ? "" : " desc") + ")";
    AppSettings::shared().setSort(sort, ListScope::all().key());
    co_await wander();
    const std::string switchIn = "switch Inbox -> All" + where;
    const Step toInbox = showing(inboxKey);
    const Step toAll = showing(allKey);
    co_await figure(switchIn, m_repetitions, toInbox, toAll, m_none);
    co_await show(allKey);
    co_await rest(300);

    const std::string star = "star / un-star, click" + where;
    co_await starFigure(star, 3);

    // The store's completion, of a to-do anywhere on the page.
    TodoTask completing;
    const Step pickAny = [&] {
        serveHeld();
        const TaskRefs refs = m_store.openRefs(ListScope::all());
        for (std::size_t i = refs.size() / 2; i < refs.size(); ++i) {
            if (m_store.canDelete(*refs[i]) && !refs[i]->repeat) {
                completing = *refs[i];
                return;
            }
        }
    };
    const Step complete = [&] { m_store.complete(completing); };
    const std::string byStore = "complete, store" + where;
    co_await figure(byStore, m_repetitions, pickAny, complete, m_none);
    const std::string byClick = "complete, click" + where;
    co_await tickFigure(byClick);

    co_await reloadFigures(where);
    if (withOtherEdits)
        co_await otherAllPageEdits();

    const std::string switchOut = "switch All -> Today" + where;
    const Step backToAll = showing(allKey);
    const Step toToday = showing(todayKey);
    co_await figure(switchOut, m_repetitions, backToAll, toToday, m_none);
}

QCoro::Task<> Driver::todayFigures()
{
    co_await wander();
    co_await show(todayKey);
    co_await rest(300);
    const std::string tick = "complete, click (Today)";
    co_await tickFigure(tick);
    const std::string star = "star / un-star, click (Today)";
    co_await starFigure(star, 0);
    const std::string where = " (Today)";
    co_await reloadFigures(where);
}

QCoro::Task<> Driver::otherAllPageEdits()
{
    co_await show(allKey);
    const ListScope all = ListScope::all();
    const auto middleOfAll = [this, all]() -> TodoTask {
        const TaskRefs refs = m_store.openRefs(all);
        for (std::size_t i = refs.size() / 2; i < refs.size(); ++i) {
            if (m_store.canDelete(*refs[i]) && !refs[i]->repeat)
                return *refs[i];
        }
        return *refs[refs.size() / 2];
    };
    // The last completion's undo window is still open: each undo reopens the one before it.
    const Step completeOne = [&] {
        serveHeld();
        m_store.complete(middleOfAll());
    };
    const Step undo = [&] { m_store.undoLastCompletion(); };
    co_await figure("undo the completion (All)", m_repetitions, completeOne, undo, m_none);

    const TodoTask edited = middleOfAll();
    const Step hold = [&] { serveHeld(); };
    int renames = 0;
    const Step rename = [&] {
        m_store.rename(m_store.current(edited), QStringLiteral("Renamed to-do %1").arg(++renames));
    };
    co_await figure("rename (All)", m_repetitions, hold, rename, m_none);
    int redates = 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Step redate = [&] {
        m_store.setDeadline(m_store.current(edited), now.addDays(1 + (++redates % 20)));
    };
    co_await figure("re-date (All)", m_repetitions, hold, redate, m_none);
    int moves = 0;
    const Step move = [&] {
        m_store.move(m_store.current(edited), QString::number(1 + (++moves % ownListCount)));
    };
    co_await figure("move to another list (All)", m_repetitions, hold, move, m_none);
    TodoTask doomed;
    const Step pickDoomed = [&] {
        serveHeld();
        doomed = middleOfAll();
    };
    const Step remove = [&] { m_store.remove(doomed); };
    co_await figure("delete (All)", m_repetitions, pickDoomed, remove, m_none);
    int adds = 0;
    const Step add = [&] {
        TodoAPI::Draft draft;
        draft.title = QStringLiteral("Added to-do %1").arg(++adds);
        m_done = false;
        launch([this, draft = std::move(draft)]() mutable -> QCoro::Task<> {
            co_await m_store.add(std::move(draft));
            m_done = true;
        });
    };
    const Check added = [this] { return m_done; };
    co_await figure("add (All)", m_repetitions, hold, add, added);
    co_await searchFigures();
}

QCoro::Task<> Driver::searchFigures()
{
    MainWindowModel* model = windowModel();
    const auto query = [model](QString text) { return Step([model, text] { model->setQuery(text); }); };
    const Step none = query(QString());
    const Step b = query(QStringLiteral("b"));
    const Step bu = query(QStringLiteral("bu"));
    const Step pl = query(QStringLiteral("pl"));
    const Step nothingFound = query(QString::fromUtf8("§"));
    // The first search of a run builds the search page, which is kept from then on: once per run.
    co_await figure("search: first key, the page built", 1, none, b, m_none);
    co_await figure("search: first key", m_repetitions, none, b, m_none);
    // The same page with no row to build: what the rows cost is the difference.
    co_await figure("search: first key, nothing found", m_repetitions, none, nothingFound, m_none);
    co_await figure("search: second key", m_repetitions, b, bu, m_none);
    // A query typed over another: few of the rows shown stay.
    co_await figure("search: another query", m_repetitions, bu, pl, m_none);
    // A result ticked off on the search page: its row goes, the others stay where they are.
    b();
    co_await rest(100);
    TodoTask result;
    const Step pickResult = [&] {
        serveHeld();
        result = *m_store.searchRefs(QStringLiteral("b"), false).front();
    };
    const Step complete = [&] { m_store.complete(result); };
    co_await figure("complete (search)", m_repetitions, pickResult, complete, m_none);
    none();
    co_await rest(100);
}

QCoro::Task<int> Driver::run()
{
    // The window shows the cached account, then the window's first refresh brings the service's.
    const Check shown = [this] {
        return m_app.root()->screen() == QLatin1String("main") && windowModel() && m_store.loaded() &&
               !m_store.restoring() && m_store.tasks().size() >= m_account.tasks.size();
    };
    const bool ready = co_await until(shown, 180000);
    if (!ready) {
        std::fprintf(stderr, "the window did not show the account (%zu to-dos)\n", m_store.tasks().size());
        co_return 1;
    }
    QObject::connect(windowModel(), &MainWindowModel::refreshed, m_window, [this] { ++m_refreshes; });
    const Check refreshed = [this] { return m_backend.openRequests() > 0 && m_refreshes > 0; };
    const bool loaded = co_await until(refreshed, 120000);
    if (!loaded)
        std::fprintf(stderr, "the window's first refresh was not seen to end\n");
    co_await rest(1500);

    std::vector<ListSort> sorts;
    const QString asked = qEnvironmentVariable("BENCH_WINDOW_SORTS");
    for (const ListSort::Key key : ListSort::allKeys()) {
        if (asked.isEmpty() || asked.split(QLatin1Char(',')).contains(ListSort::rawValue(key)))
            sorts.push_back(ListSort{key, key != ListSort::Key::importance && key != ListSort::Key::created});
    }
    countListeners("at the start, on Today");
    co_await wander();
    countListeners("on the Inbox, before the edits");
    for (std::size_t i = 0; i < sorts.size(); ++i) {
        co_await allPageFigures(sorts[i], i == 0);
        co_await wander();
        countListeners(qPrintable(QStringLiteral("on the Inbox, after the All page in ") +
                                  ListSort::rawValue(sorts[i].key)));
    }
    co_await todayFigures();
    co_await wander();
    countListeners("on the Inbox, after Today");
    std::printf("vmhwm\t%lld\n", qlonglong(peakResidentKiB()));
    co_return 0;
}

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("velto-todo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velto"));
}

// One size, in a process of its own (the application object is made once per process): prints
// one line per figure (WindowFigures.h) and the listener counts.
int runSize(int argc, char* argv[], int count, int repetitions)
{
    const ThrowAwayHome home;
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velto To Do"));
    nameTheApplication();
    UserDefaults::standard().setArguments(QStringList{QCoreApplication::arguments().front()}, {});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Account account = generate(count, now);
    writeStoreCache(account);
    AppSettings::shared().setAskedForReminders(true);
    AppSettings::shared().setAskedForEmailScan(true);
    applyPersonSettings(account);
    UserDefaults::standard().sync();

    StandInBackend backend(account);
    TodoAPI::PickBackend pick(backend);
    Application application;
    if (!application.start())
        return 1;
    std::printf("platform\t%s\n", qPrintable(QGuiApplication::platformName()));
    Driver driver(application, backend, account, repetitions);
    int result = 1;
    launch([&]() -> QCoro::Task<> {
        result = co_await driver.run();
        QCoreApplication::exit(result);
    });
    QApplication::exec();
    return result;
}

std::vector<int> sizesAsked()
{
    std::vector<int> sizes;
    const QString asked = qEnvironmentVariable("BENCH_WINDOW_SIZES", QStringLiteral("10000,50000"));
    for (const QString& piece : asked.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.push_back(std::max(1, piece.toInt()));
    return sizes;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return runSize(argc, argv, std::max(1, atoi(argv[2])), std::max(1, atoi(argv[3])));

    QCoreApplication app(argc, argv);
    const int repetitions = repetitionsFrom(argc, argv, 7);
    const std::vector<int> sizes = sizesAsked();
    std::printf(
        "the main window, driven as a person uses it; per operation the window thread's longest stall "
        "until its frame is drawn and a moment after, in %d pairs with an empty frame taken just before; "
        "\"work\": the thread's processor time in the operation's turn (median); \"to frame\": the "
        "median time until the frame showing it\n",
        repetitions);

    std::vector<std::string> order;
    std::map<std::string, std::map<int, double>> stallBySize;
    for (const int count : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(count), QString::number(repetitions)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            std::fprintf(stderr, "the run at %d to-dos failed\n", count);
            return 1;
        }
        std::printf("\n== %d open to-dos (%d completed, %d promises, %d lists)\n", count,
                    completedCount(count), promiseCount(count), ownListCount + sharedListCount);
        printFigureHeader();
        // The figures first, then what the run says of itself.
        std::vector<std::vector<int>> listenerCounts;
        QStringList notes;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() == 2 && f[0] == "platform") {
                notes << QStringLiteral("platform %1").arg(QString::fromUtf8(f[1]));
                continue;
            }
            if (f.size() == 2 && f[0] == "vmhwm") {
                notes
                    << QStringLiteral("peak resident memory %1 MiB").arg(f[1].toDouble() / 1024.0, 0, 'f', 0);
                continue;
            }
            if (f.size() == 6 && f[0] == "listeners") {
                notes << QStringLiteral(
                             "listeners %1: the store's changed %2, tasksEdited %3; the promises' changed "
                             "%4; list and Today pages alive %5")
                             .arg(QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), QString::fromUtf8(f[3]),
                                  QString::fromUtf8(f[4]), QString::fromUtf8(f[5]));
                // Compared where the walk comes back to: the Inbox after each set of edits.
                if (f[1].startsWith("on the Inbox"))
                    listenerCounts.push_back({f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()});
                continue;
            }
            std::string name;
            Pairs pairs;
            if (!readFigureLine(line, name, pairs))
                continue;
            if (stallBySize.find(name) == stallBySize.end())
                order.push_back(name);
            stallBySize[name][count] = fiveNumbers(pairs.stall).median;
            printFigure(name, pairs);
        }
        for (const QString& note : notes)
            std::printf("%s\n", qPrintable(note));
        if (listenerCounts.size() > 1) {
            bool grew = false;
            for (std::size_t i = 0; i < listenerCounts.front().size(); ++i)
                grew = grew || listenerCounts.back()[i] > listenerCounts.front()[i];
            std::printf("the listeners and pages %s\n", grew ? "GREW" : "did not grow");
        }
        std::fflush(stdout);
    }

    if (std::find(sizes.begin(), sizes.end(), 10000) != sizes.end() &&
        std::find(sizes.begin(), sizes.end(), 50000) != sizes.end()) {
        std::printf("\ngrowth of the median stall from 10k to 50k to-dos (linear: about 5x)\n");
        for (const std::string& name : order) {
            const auto& by = stallBySize[name];
            if (by.count(10000) && by.count(50000) && by.at(10000) > 0)
                std::printf("%-46s %7.1fx\n", name.c_str(), by.at(50000) / by.at(10000));
        }
    }
    return 0;
}

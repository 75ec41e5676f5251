#include "support/TestEnv.h"

#include "platform/Clock.h"
#include "platform/FakeClock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

// The hooks Qt keeps for tools that follow its objects (made and destroyed).
extern Q_CORE_EXPORT quintptr qtHookData[];

using namespace velto;
using namespace std::chrono_literals;

namespace {

// How many objects live now beyond those when it was made, counted through Qt's hooks: one
// counter at a time, in the main thread.
class LiveObjects {
public:
    LiveObjects() {
        s_count = 0;
        m_add = std::exchange(qtHookData[AddQObject], reinterpret_cast<quintptr>(&added));
        m_remove = std::exchange(qtHookData[RemoveQObject], reinterpret_cast<quintptr>(&removed));
    }
    ~LiveObjects() {
        qtHookData[AddQObject] = m_add;
        qtHookData[RemoveQObject] = m_remove;
    }
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;
    int count() const { return s_count; }

private:
    enum { AddQObject = 3, RemoveQObject = 4 };
    static void added(QObject*) { ++s_count; }
    static void removed(QObject*) { --s_count; }
    static inline int s_count = 0;
    quintptr m_add = 0;
    quintptr m_remove = 0;
};

// What became of one sleep: not yet resumed, resumed elapsed, or resumed cancelled, and when.
struct Outcome {
    int resumes = 0;
    bool elapsed = false;
    Clock::Duration at{-1};
};

// Starts a sleep right away (tasks start eagerly) and records how it ends.
QCoro::Task<> sleepAndRecord(Clock& clock, Clock::Duration duration, CancelToken token, Outcome& out) {
    const bool elapsed = co_await clock.sleepFor(duration, std::move(token));
    ++out.resumes;
    out.elapsed = elapsed;
    out.at = clock.now();
}

// The debounce pattern: every input cancels the pending wait and starts a new one; only a wait
// that runs its full length acts.
class Debouncer {
public:
    explicit Debouncer(Clock& clock)
        : m_clock(clock) {}

    void input(int value) {
        m_token.cancel();
        m_token = CancelToken();
        m_task = run(value, m_token);
    }

    std::vector<std::pair<int, Clock::Duration>> fired;
    int cancelled = 0;

private:
    QCoro::Task<> run(int value, CancelToken token) {
        const bool elapsed = co_await m_clock.sleepFor(300ms, token);
        if (!elapsed) {
            ++cancelled;
            co_return;
        }
        fired.emplace_back(value, m_clock.now());
    }

    Clock& m_clock;
    CancelToken m_token;
    QCoro::Task<> m_task;
};

} // namespace

class tst_Clock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sleepsWakeInDeadlineOrder() {
        FakeClock clock(1000ms);
        std::vector<char> order;
        auto sleeper = [&](Clock::Duration d, char name) -> QCoro::Task<> {
            // Awaited into a local: g++ 12 miscompiles a task awaited inside an if/while condition.
            const bool elapsed = co_await clock.sleepFor(d);
            if (elapsed)
                order.push_back(name);
        };
        auto a = sleeper(300ms, 'a');
        auto b = sleeper(100ms, 'b');
        auto c = sleeper(100ms, 'c'); // same deadline as b, began later
        auto d = sleeper(200ms, 'd');
        QCOMPARE(clock.pendingSleeps(), 4);
        QCOMPARE(clock.nextDeadline(), 1100ms);

        clock.advance(99ms);
        QVERIFY(order.empty());
        clock.advance(150ms); // to 1249: b, c, d are due
        QCOMPARE(order, (std::vector<char>{'b', 'c', 'd'}));
        QCOMPARE(clock.now(), 1249ms);
        clock.advance(10s);
        QCOMPARE(order, (std::vector<char>{'b', 'c', 'd', 'a'}));
        QCOMPARE(clock.pendingSleeps(), 0);
    }

    void eachSleepWakesAtItsOwnDeadline() {
        FakeClock clock;
        Outcome first, second;
        auto chain = [&]() -> QCoro::Task<> {
            co_await sleepAndRecord(clock, 100ms, {}, first);
            // Begun by a woken coroutine, due within the same advance: wakes in it too.
            co_await sleepAndRecord(clock, 100ms, {}, second);
        };
        auto task = chain();
        clock.advance(250ms);
        QCOMPARE(first.at, 100ms);
        QCOMPARE(second.at, 200ms);
        QVERIFY(first.elapsed && second.elapsed);
        QCOMPARE(clock.now(), 250ms);
    }

    void cancelledSleepNeverResumesAsElapsed() {
        FakeClock clock;
        CancelToken token;
        Outcome out;
        auto task = sleepAndRecord(clock, 300ms, token, out);
        clock.advance(100ms);
        QCOMPARE(out.resumes, 0);

        token.cancel();
        // Observed at once, not at the deadline.
        QCOMPARE(out.resumes, 1);
        QCOMPARE(out.elapsed, false);
        QCOMPARE(out.at, 100ms);
        QCOMPARE(clock.pendingSleeps(), 0);

        clock.advance(1s);
        token.cancel();
        QCOMPARE(out.resumes, 1);
        QCOMPARE(out.elapsed, false);
    }

    void sleepWithCancelledTokenEndsAtOnce() {
        FakeClock clock;
        CancelToken token;
        token.cancel();
        Outcome out;
        auto task = sleepAndRecord(clock, 300ms, token, out);
        QCOMPARE(out.resumes, 1);
        QCOMPARE(out.elapsed, false);
        QCOMPARE(clock.pendingSleeps(), 0);
    }

    void zeroSleepElapsesAtOnce() {
        FakeClock clock;
        Outcome out;
        auto task = sleepAndRecord(clock, 0ms, {}, out);
        QCOMPARE(out.resumes, 1);
        QVERIFY(out.elapsed);
    }

    void debounceActsOnlyOnTheLastInput() {
        FakeClock clock;
        Debouncer debouncer(clock);
        debouncer.input(1);
        clock.advance(100ms);
        debouncer.input(2);
        clock.advance(299ms);
        debouncer.input(3);
        QCOMPARE(debouncer.cancelled, 2);
        QVERIFY(debouncer.fired.empty());

        clock.advance(299ms);
        QVERIFY(debouncer.fired.empty());
        clock.advance(1ms);
        QCOMPARE(debouncer.fired.size(), size_t(1));
        QCOMPARE(debouncer.fired.front().first, 3);
        QCOMPARE(debouncer.fired.front().second, 699ms);

        clock.advance(10s);
        QCOMPARE(debouncer.fired.size(), size_t(1));
        QCOMPARE(debouncer.cancelled, 2);
    }

    void destroyedClockResumesWaitersAsNotElapsed() {
        Outcome out;
        QCoro::Task<> task;
        {
            FakeClock clock;
            task = sleepAndRecord(clock, 1s, {}, out);
        }
        QCOMPARE(out.resumes, 1);
        QCOMPARE(out.elapsed, false);
    }

    void cancelTokenCallbacks() {
        CancelToken token;
        const CancelToken copy = token;
        QVERIFY(token == copy);
        QVERIFY(!(token == CancelToken()));
        std::vector<int> ran;
        token.onCancel([&] { ran.push_back(1); });
        const auto removed = token.onCancel([&] { ran.push_back(2); });
        token.onCancel([&] { ran.push_back(3); });
        token.removeCallback(removed);

        copy.cancel();
        QVERIFY(token.isCancelled());
        QCOMPARE(ran, (std::vector<int>{1, 3}));
        copy.cancel();
        QCOMPARE(ran.size(), size_t(2));
        // Registering on a cancelled token runs the callback at once.
        QCOMPARE(token.onCancel([&] { ran.push_back(4); }), std::uint64_t(0));
        QCOMPARE(ran.back(), 4);
    }

    void fakeWallClockMovesWithTime() {
        const QDateTime start(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC);
        FakeClock clock(0ms, start);
        clock.advance(90min);
        QCOMPARE(clock.currentDateTime(), start.addSecs(90 * 60));
        const QDateTime jumped(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);
        clock.setCurrentDateTime(jumped);
        QCOMPARE(clock.now(), 90min); // a wall-clock change leaves monotonic time alone
        clock.advance(1s);
        QCOMPARE(clock.currentDateTime(), jumped.addSecs(1));
    }

    void systemClockSleepsAndCancels() {
        Clock& clock = Clock::system();
        QElapsedTimer elapsed;
        elapsed.start();
        const auto started = clock.now();
        Outcome slept;
        auto a = sleepAndRecord(clock, 30ms, {}, slept);
        QCOMPARE(slept.resumes, 0);
        QTRY_COMPARE_WITH_TIMEOUT(slept.resumes, 1, 2000);
        QVERIFY(slept.elapsed);
        QVERIFY(slept.at - started >= 30ms);
        QVERIFY(elapsed.elapsed() >= 30);

        // A long sleep cancelled shortly after it began ends then, as cancelled.
        CancelToken token;
        Outcome cancelled;
        auto b = sleepAndRecord(clock, 60s, token, cancelled);
        QTimer::singleShot(20, [token] { token.cancel(); });
        QTRY_COMPARE_WITH_TIMEOUT(cancelled.resumes, 1, 2000);
        QCOMPARE(cancelled.elapsed, false);
    }

    // A sleep cancelled where no event loop turns again (a command's last step, the end of a
    // thread's work) leaves no timer behind: a deletion left to a later turn would never run.
    void systemClockCancelledSleepLeavesNoTimer() {
        LiveObjects live;
        CancelToken token;
        Outcome cancelled;
        auto task = sleepAndRecord(Clock::system(), 60s, token, cancelled);
        QCOMPARE(live.count(), 1); // the sleep's timer
        token.cancel();
        QCOMPARE(cancelled.resumes, 1);
        QCOMPARE(cancelled.elapsed, false);
        QCOMPARE(live.count(), 0);

        // One that elapsed is deleted by the event loop that woke it.
        Outcome slept;
        auto other = sleepAndRecord(Clock::system(), 10ms, {}, slept);
        QCOMPARE(live.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(slept.resumes, 1, 2000);
        QVERIFY(slept.elapsed);
        QTRY_COMPARE(live.count(), 0);
    }
};

VELTO_TEST_MAIN(tst_Clock)
#include "tst_Clock.moc"

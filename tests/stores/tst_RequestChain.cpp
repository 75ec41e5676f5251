#include "core/async/Launch.h"
#include "platform/FakeClock.h"
#include "stores/RequestChain.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <QtTest>

#include <memory>

using namespace velto;
using namespace std::chrono_literals;

namespace {

/// A request that logs its start and end and takes `duration` on the fake clock; it fails when
/// `fail` is set.
QCoro::Task<> timedRequest(FakeClock& clock, QStringList& log, QString name, Clock::Duration duration,
                           bool fail = false)
{
    log << QStringLiteral("start ") + name;
    co_await clock.sleepFor(duration);
    log << QStringLiteral("end ") + name;
    if (fail)
        throw std::runtime_error("refused");
}

} // namespace

class tst_RequestChain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfOneRecordGoOneAfterTheOther()
    {
        // The log outlives the clock: a clock going away wakes its sleepers, which still log.
        QStringList log;
        FakeClock clock;
        RequestChain chain;
        // The first is slow, the second quick: without the line the second would end first.
        chain.send(RequestChain::taskKey("1"), [&] { return timedRequest(clock, log, "a", 300ms); });
        chain.send(RequestChain::taskKey("1"), [&] { return timedRequest(clock, log, "b", 10ms); });
        QCOMPARE(chain.pending(RequestChain::taskKey("1")), 2);

        QTRY_COMPARE(log, QStringList({"start a"}));
        clock.advance(100ms);
        QTest::qWait(20);
        QCOMPARE(log, QStringList({"start a"}));
        clock.advance(200ms);
        QTRY_COMPARE(log, QStringList({"start a", "end a", "start b"}));
        clock.advance(10ms);
        QTRY_COMPARE(log, QStringList({"start a", "end a", "start b", "end b"}));
        QTRY_COMPARE(chain.pending(RequestChain::taskKey("1")), 0);
    }

    void aFailedRequestStillLetsTheNextGo()
    {
        // The log outlives the clock: a clock going away wakes its sleepers, which still log.
        QStringList log;
        FakeClock clock;
        QList<bool> outcomes;
        RequestChain chain;
        const auto record = [&](bool ok) -> QCoro::Task<> {
            outcomes << ok;
            co_return;
        };
        chain.send(
            "task/1", [&] { return timedRequest(clock, log, "a", 50ms, true); }, record);
        chain.send(
            "task/1", [&] { return timedRequest(clock, log, "b", 50ms); }, record);
        QTRY_COMPARE(log.size(), 1);
        clock.advance(50ms);
        QTRY_COMPARE(log.size(), 3);
        clock.advance(50ms);
        QTRY_COMPARE(outcomes, QList<bool>({false, true}));
    }

    void differentRecordsRunSideBySide()
    {
        // The log outlives the clock: a clock going away wakes its sleepers, which still log.
        QStringList log;
        FakeClock clock;
        RequestChain chain;
        chain.send(RequestChain::taskKey("1"), [&] { return timedRequest(clock, log, "one", 300ms); });
        chain.send(RequestChain::taskKey("2"), [&] { return timedRequest(clock, log, "two", 300ms); });
        // A list and a to-do with the same id are different records.
        chain.send(RequestChain::listKey("1"), [&] { return timedRequest(clock, log, "list", 300ms); });
        QTRY_COMPARE(log, QStringList({"start one", "start two", "start list"}));
        clock.advance(300ms);
        QTRY_COMPARE(log.size(), 6);
    }

    void theFollowUpDoesNotHoldUpTheLine()
    {
        // A reload after a failure runs out of line: the next request goes while it runs.
        // The log outlives the clock: a clock going away wakes its sleepers, which still log.
        QStringList log;
        FakeClock clock;
        RequestChain chain;
        chain.send(
            "task/1", [&] { return timedRequest(clock, log, "a", 10ms, true); },
            [&](bool) { return timedRequest(clock, log, "reload", 500ms); });
        chain.send("task/1", [&] { return timedRequest(clock, log, "b", 10ms); });
        QTRY_COMPARE(log.size(), 1);
        clock.advance(10ms);
        QTRY_COMPARE(log, QStringList({"start a", "end a", "start reload", "start b"}));
        clock.advance(500ms);
        QTRY_COMPARE(log.size(), 6);
    }

    void droppedRequestsAreNeverSent()
    {
        // The log outlives the clock: a clock going away wakes its sleepers, which still log.
        QStringList log;
        FakeClock clock;
        RequestChain chain;
        QList<bool> outcomes;
        const auto record = [&](bool ok) -> QCoro::Task<> {
            outcomes << ok;
            co_return;
        };
        chain.send(
            "task/1", [&] { return timedRequest(clock, log, "under way", 50ms); }, record);
        QTRY_COMPARE(log.size(), 1);
        // One waits behind the request under way; the other has not had its turn of the event loop.
        chain.send(
            "task/1", [&] { return timedRequest(clock, log, "waiting", 0ms); }, record);
        chain.send(
            "task/2", [&] { return timedRequest(clock, log, "not started", 0ms); }, record);
        chain.dropWaiting();
        clock.advance(50ms);
        QTRY_COMPARE(log, QStringList({"start under way", "end under way"}));
        QTRY_COMPARE(outcomes, QList<bool>({true}));
        QTRY_COMPARE(chain.pending("task/1"), 0);
        QCOMPARE(chain.pending("task/2"), 0);

        // Requests made afterwards go as usual.
        chain.send(
            "task/1", [&] { return timedRequest(clock, log, "later", 0ms); }, record);
        QTRY_COMPARE(outcomes, QList<bool>({true, true}));
    }

    void idleWaitsForEveryRequestOfTheLine()
    {
        // The log outlives the clock: a clock going away wakes its sleepers, which still log.
        QStringList log;
        FakeClock clock;
        RequestChain chain;
        int idle = 0;
        const auto waitIdle = [&]() -> QCoro::Task<> {
            co_await chain.idle("task/1");
            log << QStringLiteral("idle");
            ++idle;
        };
        chain.send("task/1", [&] { return timedRequest(clock, log, "a", 10ms); });
        // Two wait at once (two failed writes of one record): neither holds up the other.
        launch(waitIdle);
        launch(waitIdle);
        // Joins the line after the waits began: it is waited for too.
        QTRY_COMPARE(log.size(), 1);
        chain.send("task/1", [&] { return timedRequest(clock, log, "b", 10ms); });
        chain.send("task/2", [&] { return timedRequest(clock, log, "other", 1000ms); });
        clock.advance(10ms);
        QTRY_VERIFY(log.contains("start b"));
        QCOMPARE(idle, 0);
        clock.advance(10ms);
        QTRY_COMPARE(idle, 2);
        QCOMPARE(log.filter(QRegularExpression("^(start|end) [ab]$|^idle$")),
                 QStringList({"start a", "end a", "start b", "end b", "idle", "idle"}));
        QCOMPARE(chain.pending("task/1"), 0);

        // An empty line is idle at once.
        bool empty = false;
        launch([&]() -> QCoro::Task<> {
            co_await chain.idle("task/3");
            empty = true;
        }());
        QVERIFY(empty);
    }

    // What a process about to end waits for: every line, those that begin while it waits too.
    void allIdleWaitsForEveryLine()
    {
        QStringList log;
        FakeClock clock;
        RequestChain chain;
        QVERIFY(chain.isIdle());
        bool idle = false;
        chain.send("task/1", [&] { return timedRequest(clock, log, "a", 10ms); });
        chain.send("list/1", [&] { return timedRequest(clock, log, "b", 30ms); });
        QVERIFY(!chain.isIdle());
        launch([&]() -> QCoro::Task<> {
            co_await chain.allIdle();
            idle = true;
        });
        QTRY_COMPARE(log.filter(QRegularExpression("^start")).size(), 2);
        clock.advance(10ms);
        QTRY_VERIFY(log.contains("end a"));
        // Joins a line that had emptied, while the wait is on.
        chain.send("task/1", [&] { return timedRequest(clock, log, "c", 40ms); });
        QTRY_VERIFY(log.contains("start c"));
        clock.advance(20ms);
        QTRY_VERIFY(log.contains("end b"));
        QTest::qWait(20);
        QVERIFY(!idle);
        clock.advance(20ms);
        QTRY_VERIFY(idle);
        QVERIFY(log.contains("end c"));
        QVERIFY(chain.isIdle());
    }

    void anAbandonedTurnDoesNotBlockItsLine()
    {
        RequestChain chain;
        auto first = std::make_unique<RequestChain::Turn>(chain.enter("task/1"));
        const RequestChain::Turn second = chain.enter("task/1");
        QVERIFY(first->isReady());
        QVERIFY(!second.isReady());
        first.reset(); // dropped without ever running
        QVERIFY(second.isReady());
        second.finish();
        QCOMPARE(chain.pending("task/1"), 0);
    }

    void waitingTurnsGoOnWhenTheChainIsGone()
    {
        // The log outlives the clock: a clock going away wakes its sleepers, which still log.
        QStringList log;
        FakeClock clock;
        {
            RequestChain chain;
            chain.send("task/1", [&] { return timedRequest(clock, log, "a", 100ms); });
            chain.send("task/1", [&] { return timedRequest(clock, log, "b", 0ms); });
            QTRY_COMPARE(log.size(), 1);
        }
        QTRY_COMPARE(log, QStringList({"start a", "start b", "end b"}));
        clock.advance(100ms);
        QTRY_COMPARE(log.size(), 4);
    }
};

VELTO_TEST_MAIN(tst_RequestChain)
#include "tst_RequestChain.moc"

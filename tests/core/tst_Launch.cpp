/*
 * Starts coroutines with launch(), which nobody awaits, lets the event loop turn and then looks at
 * what their bodies left behind. syncAwait(turns(n)) holds the test until n turns have passed.
 * Bodies report through references to the test's locals, so a test must wait for more turns than
 * its bodies take.
 */
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/async/Launch.h"

#include <QStringList>

#include <string>

using namespace velto;
using namespace velto::test;

namespace {

// Resolves once the event loop has gone round `turns` times.
QCoro::Task<> turns(int count)
{
    for (int i = 0; i < count; ++i)
        co_await nextTurn();
}

} // namespace

class tst_Launch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void callerReturnsBeforeTheBodyBegins()
    {
        QStringList order;
        launch([&order]() -> QCoro::Task<> {
            order << QStringLiteral("body");
            co_return;
        });
        order << QStringLiteral("caller");
        QCOMPARE(order, QStringList{QStringLiteral("caller")});
        syncAwait(turns(2));
        QCOMPARE(order, (QStringList{QStringLiteral("caller"), QStringLiteral("body")}));
    }

    void capturesOutliveTheCall()
    {
        std::string seen;
        {
            std::string text(64, 'x'); // longer than any small-string buffer
            // A coroutine lambda's captures live in the lambda object, not in the coroutine frame,
            // so that object has to be kept until the body ends.
            launch([text, &seen]() -> QCoro::Task<> {
                co_await nextTurn();
                co_await nextTurn();
                seen = text;
            });
        }
        syncAwait(turns(4));
        QCOMPARE(seen, std::string(64, 'x'));
    }

    void escapingExceptionsAreDropped()
    {
        bool after = false;
        launch([]() -> QCoro::Task<> {
            co_await nextTurn();
            throw std::runtime_error("background failure");
        });
        launch([]() -> QCoro::Task<> {
            // The co_return below is not reached, but it makes this lambda a coroutine, so the
            // exception goes into the task.
            throw std::runtime_error("fails at once");
            co_return;
        });
        // Called on the spot, so launch() receives a task here and not a callable.
        launch([]() -> QCoro::Task<> {
            co_await nextTurn();
            throw 42; // not even a std::exception
        }());
        launch([&after]() -> QCoro::Task<> {
            co_await nextTurn();
            co_await nextTurn();
            after = true;
        });
        syncAwait(turns(4));
        QVERIFY(after);
    }
};

VELTO_TEST_MAIN(tst_Launch)
#include "tst_Launch.moc"

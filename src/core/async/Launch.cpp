#include "core/async/Launch.h"

#include "core/api/FailureLog.h"

#include <QLoggingCategory>
#include <QTimer>

namespace velto::async_detail {

namespace {
Q_LOGGING_CATEGORY(lcAsync, "velto.async", QtInfoMsg)
}

void logDropped()
{
    qCInfo(lcAsync) << "A launched task failed:" << currentFailure();
}

void NextTurn::await_suspend(std::coroutine_handle<> handle)
{
    // A zero timer on the current thread's event dispatcher: it fires once control is back in the
    // event loop, never inside the caller.
    QTimer::singleShot(0, [handle] { handle.resume(); });
}

QCoro::Task<> awaitLaunched(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
        // Dropped on purpose: see launch().
        logDropped();
    }
}

} // namespace velto::async_detail

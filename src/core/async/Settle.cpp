/*
 * Wraps the work in a coroutine that sets a shared flag and quits a local event loop, then runs
 * that loop until the quit or the timer.
 */
#include "core/async/Settle.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace velto {

bool settleWithin(std::chrono::milliseconds bound, QCoro::Task<> work)
{
    QEventLoop loop;
    auto settled = std::make_shared<bool>(false);
    auto wait = [](QCoro::Task<> work, QPointer<QEventLoop> loop, std::shared_ptr<bool> settled) -> QCoro::Task<> {
        try {
            co_await std::move(work);
        } catch (...) {
            // Ended all the same; the work reports its own failures.
        }
        *settled = true;
        if (loop)
            loop->quit();
    };
    const QCoro::Task<> waiting = wait(std::move(work), &loop, settled);
    // Work that ended without suspending called quit() before exec(), which would not stop the
    // loop started below.
    if (*settled)
        return true;
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    loop.exec();
    return *settled;
}

} // namespace velto

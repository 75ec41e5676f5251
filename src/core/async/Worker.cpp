/*
 * Turns a pool job into a future; QPromise cannot be copied, so the job holds it through a shared
 * pointer that outlives the call.
 */
#include "core/async/Worker.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace velto {

QFuture<void> runOnWorker(std::function<void()> work)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
    return future;
}

} // namespace velto

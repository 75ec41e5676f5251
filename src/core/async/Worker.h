#pragma once

// Work a model hands to a worker thread and takes back on its own thread when it is done.

#include <QFuture>
#include <QThreadPool>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velto {

/// Runs `work` on the global thread pool; the future finishes when it has run. `work` must not
/// throw (it reports a failure in what it fills), since nothing on the pool would catch it.
/// A model watches the future (`QFutureWatcher`) to take the result on its own thread.
QFuture<void> runOnWorker(std::function<void()> work);

/// Lets go of `doomed` on a worker of the global pool: when the caller held the last reference,
/// what it holds is freed there, not on the caller's thread.
template <typename T>
void dropAside(std::shared_ptr<T> doomed)
{
    if (!doomed)
        return;
    // The pool's copy of the work holds the reference, so it ends on the pool's thread.
    QThreadPool::globalInstance()->start([doomed = std::move(doomed)]() mutable { doomed.reset(); });
}

/// Below this many records a list is freed where it is dropped: not worth the hop.
inline constexpr std::size_t freeAsideFrom = 256;

/// Frees `records` on a worker of the global pool instead of the caller's thread. A refresh that
/// brought the records held leaves its own copies to be freed: a large account's are thousands
/// of records whose strings were made on the decoding thread, and freeing them on the window's
/// thread took most of a refresh's time there. A short list is freed in place.
template <typename T>
void freeAside(std::vector<T> records)
{
    if (records.size() < freeAsideFrom)
        return;
    dropAside(std::make_shared<std::vector<T>>(std::move(records)));
}

/// The same for a shared list the caller lets go of: whoever holds it last frees it, the worker
/// when that is the caller.
template <typename T>
void freeAside(std::shared_ptr<const std::vector<T>> records)
{
    if (!records || records->size() < freeAsideFrom)
        return;
    dropAside(std::move(records));
}

} // namespace velto

#pragma once

// Work a model hands to a worker thread and takes back on its own thread when it is done.

#include <QFuture>

#include <functional>

namespace velto {

/// Runs `work` on the global thread pool; the future finishes when it has run. `work` must not
/// throw (it reports a failure in what it fills), since nothing on the pool would catch it.
/// A model watches the future (`QFutureWatcher`) to take the result on its own thread.
QFuture<void> runOnWorker(std::function<void()> work);

} // namespace velto

#pragma once

// Driving coroutines from tests. QCoro::waitFor never returns when the task throws, so tests use
// syncAwait(): it runs a local event loop until the task ends, then returns its value or rethrows
// its exception. A task that does not end within the limit fails the test instead of hanging it.

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velto::test {

/// Thrown by syncAwait() when the task outlives its limit (after the test has been failed).
class SyncAwaitTimeout : public std::runtime_error {
public:
    SyncAwaitTimeout()
        : std::runtime_error("syncAwait: the task did not finish in time")
    {
    }
};

inline constexpr std::chrono::milliseconds syncAwaitLimit{30'000};

namespace sync_detail {

template <typename T>
struct State {
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    QEventLoop* loop = nullptr;
};

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            state->value.emplace(true);
        } else {
            state->value.emplace(co_await task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace sync_detail

/// Runs the event loop until `task` ends; returns its value or rethrows its exception.
template <typename T>
T syncAwait(QCoro::Task<T> task, std::chrono::milliseconds limit = syncAwaitLimit)
{
    auto state = std::make_shared<sync_detail::State<T>>();
    // The driver keeps `state` alive on its own, so a task that outlives the limit finishes harmlessly.
    auto driver = sync_detail::drive<T>(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(limit, &loop, [&loop] { loop.exit(1); });
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done) {
        QTest::qFail("syncAwait: the task did not finish in time", __FILE__, __LINE__);
        throw SyncAwaitTimeout();
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

/// Runs `task` to its end and returns the exception of type E it failed with. Fails the test when
/// it succeeds; any other exception propagates.
template <typename E, typename T>
E syncAwaitError(QCoro::Task<T> task, std::chrono::milliseconds limit = syncAwaitLimit)
{
    try {
        syncAwait(std::move(task), limit);
    } catch (const E& e) {
        return e;
    }
    QTest::qFail("syncAwaitError: the task succeeded", __FILE__, __LINE__);
    throw std::logic_error("syncAwaitError: the task succeeded");
}

} // namespace velto::test

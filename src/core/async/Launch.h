#pragma once

// Starting asynchronous work from synchronous code.
//
// QCoro tasks start eagerly: calling a coroutine runs its body up to the first suspension inside
// the caller. Work started from an operation that must return at once (an optimistic edit, a
// button) goes through launch(), which begins the body on the next turn of the event loop, keeps
// the callable (and so a lambda's captures) alive until the task ends, and drops any exception
// that escapes it: background work reports through state, never by throwing into the event loop.

#include <QCoro/QCoroTask>

#include <concepts>
#include <coroutine>
#include <functional>
#include <type_traits>
#include <utility>

namespace velto {

namespace async_detail {

/// Suspends the awaiting coroutine and resumes it from the event loop of the current thread.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept {}
};

/// Logs the failure being handled as one a launched task dropped.
void logDropped();

template <typename F>
QCoro::Task<> runLaunched(F body)
{
    co_await NextTurn{};
    try {
        co_await std::invoke(body);
    } catch (...) {
        // Dropped on purpose (see above), but never silently.
        logDropped();
    }
}

QCoro::Task<> awaitLaunched(QCoro::Task<> task);

} // namespace async_detail

/// Suspends until the next turn of the event loop.
inline async_detail::NextTurn nextTurn()
{
    return {};
}

/// Calls `body` (a callable returning QCoro::Task<>) on the next event-loop turn and lets it run to
/// its end; the caller returns first. Capture what the body needs by value, and guard `this` with a
/// QPointer checked after every co_await.
template <typename F>
requires std::invocable < std::decay_t<F>
& > &&std::same_as<std::invoke_result_t<std::decay_t<F>&>, QCoro::Task<>> void launch(F&& body)
{
    (void)async_detail::runLaunched(std::decay_t<F>(std::forward<F>(body)));
}

/// Keeps an already started task running to its end and drops its exception. The task's body has
/// already run up to its first suspension; prefer the callable form where that matters.
inline void launch(QCoro::Task<> task)
{
    (void)async_detail::awaitLaunched(std::move(task));
}

} // namespace velto

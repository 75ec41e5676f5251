#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace velto {

/// A cancellation flag shared by its copies: whoever holds a copy can cancel, and every waiter
/// given a copy learns of it at once. A fresh token is not cancelled; a cancelled token stays
/// cancelled (start a new one for the next round, as a debounce does).
class CancelToken {
public:
    CancelToken();

    /// Cancels the token and runs the registered callbacks, in registration order. Later calls
    /// do nothing.
    void cancel() const;
    bool isCancelled() const;

    /// Runs `callback` once when the token is cancelled, at once when it already is. Returns an
    /// id for `removeCallback` (0 when the callback already ran).
    std::uint64_t onCancel(std::function<void()> callback) const;
    void removeCallback(std::uint64_t id) const;

    friend bool operator==(const CancelToken& a, const CancelToken& b) { return a.m_state == b.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/// A monotonic clock with sleeps that can be cancelled. Code that waits (delays, debounces,
/// undo windows) takes a `Clock&` so tests drive time with `FakeClock` instead of waiting.
/// Everything runs on the thread that owns the clock (the GUI thread).
///
///     const bool elapsed = co_await clock.sleepFor(300ms, token);
///     if (!elapsed)
///         co_return; // cancelled: a newer input took over
///
/// Await into a local as above: g++ 12 miscompiles a task awaited inside an if or while
/// condition (the awaiting coroutine crashes when resumed).
class Clock {
public:
    using Duration = std::chrono::milliseconds;

    virtual ~Clock();

    /// Monotonic time in milliseconds from an arbitrary origin; never goes back and does not
    /// follow changes of the wall clock.
    virtual Duration now() const = 0;

    /// The wall-clock time, for rules that speak of dates.
    virtual QDateTime currentDateTime() const = 0;

    /// Resumes with true once `duration` has passed, or with false as soon as `token` is
    /// cancelled (also when it already was). A cancelled sleep never resumes as elapsed, and a
    /// sleep never resumes before its time. A zero or negative duration completes at once.
    QCoro::Task<bool> sleepFor(Duration duration, CancelToken token = {});

    /// As `sleepFor`, up to the monotonic time `deadline`.
    QCoro::Task<bool> sleepUntil(Duration deadline, CancelToken token = {});

    /// The real clock (QTimer and the steady clock).
    static Clock& system();

protected:
    /// Arranges for `wake(true)` to be called once `now()` has reached `deadline`, which is in the
    /// future. Returns a function that withdraws the arrangement; after it ran, `wake` is never
    /// called. `wake` may also be called with false when the clock goes away first.
    virtual std::function<void()> arm(Duration deadline, std::function<void(bool elapsed)> wake) = 0;
};

} // namespace velto

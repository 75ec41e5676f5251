#include "platform/Clock.h"

#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <limits>
#include <memory>
#include <vector>

namespace velto {

// ---- CancelToken -------------------------------------------------------------------------------

struct CancelToken::State {
    bool cancelled = false;
    std::uint64_t nextId = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};

CancelToken::CancelToken()
    : m_state(std::make_shared<State>()) {}

void CancelToken::cancel() const {
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    // A callback may resume a coroutine that drops the last other copy of this token, or
    // registers and removes callbacks: work on a detached list and keep the state alive.
    const auto keep = m_state;
    auto callbacks = std::move(keep->callbacks);
    keep->callbacks.clear();
    for (auto& entry : callbacks)
        entry.second();
}

bool CancelToken::isCancelled() const {
    return m_state->cancelled;
}

std::uint64_t CancelToken::onCancel(std::function<void()> callback) const {
    if (m_state->cancelled) {
        callback();
        return 0;
    }
    const std::uint64_t id = ++m_state->nextId;
    m_state->callbacks.emplace_back(id, std::move(callback));
    return id;
}

void CancelToken::removeCallback(std::uint64_t id) const {
    auto& list = m_state->callbacks;
    std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

// ---- sleeping ----------------------------------------------------------------------------------

namespace {

// What one suspended sleep waits for: whichever of its deadline and its token comes first
// settles it, withdraws the other and resumes the coroutine.
struct SleepState {
    std::coroutine_handle<> handle;
    bool settled = false;
    bool elapsed = false;
    std::function<void()> disarm;
    CancelToken token;
    std::uint64_t cancelId = 0;

    void settle(bool hasElapsed) {
        if (settled)
            return;
        settled = true;
        elapsed = hasElapsed;
        if (disarm)
            std::exchange(disarm, {})();
        token.removeCallback(cancelId);
        if (const auto h = std::exchange(handle, {}))
            h.resume();
    }
};

} // namespace

class SleepAwaiter {
public:
    SleepAwaiter(Clock::Duration deadline, CancelToken token,
                 std::function<std::function<void()>(Clock::Duration, std::function<void(bool)>)> arm,
                 Clock::Duration now)
        : m_deadline(deadline)
        , m_now(now)
        , m_arm(std::move(arm))
        , m_state(std::make_shared<SleepState>()) {
        m_state->token = std::move(token);
    }

    bool await_ready() {
        if (m_state->token.isCancelled()) {
            m_state->elapsed = false;
            return true;
        }
        if (m_now >= m_deadline) {
            m_state->elapsed = true;
            return true;
        }
        return false;
    }

    void await_suspend(std::coroutine_handle<> handle) {
        m_state->handle = handle;
        const auto state = m_state;
        m_state->disarm = m_arm(m_deadline, [state](bool elapsed) { state->settle(elapsed); });
        // Registered after arming, so a cancellation finds the timer to withdraw. The token was
        // checked in await_ready and nothing ran since, so this does not fire at once.
        m_state->cancelId = m_state->token.onCancel([state] { state->settle(false); });
    }

    bool await_resume() const { return m_state->elapsed; }

private:
    Clock::Duration m_deadline;
    Clock::Duration m_now;
    std::function<std::function<void()>(Clock::Duration, std::function<void(bool)>)> m_arm;
    std::shared_ptr<SleepState> m_state;
};

Clock::~Clock() = default;

QCoro::Task<bool> Clock::sleepFor(Duration duration, CancelToken token) {
    const Duration start = now();
    const Duration deadline = duration > Duration::max() - start ? Duration::max() : start + duration;
    co_return co_await sleepUntil(deadline, std::move(token));
}

QCoro::Task<bool> Clock::sleepUntil(Duration deadline, CancelToken token) {
    co_return co_await SleepAwaiter(
        deadline, std::move(token),
        [this](Duration d, std::function<void(bool)> wake) { return arm(d, std::move(wake)); }, now());
}

// ---- the real clock ----------------------------------------------------------------------------

namespace {

class SystemClock final : public Clock {
public:
    Duration now() const override {
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    }

    QDateTime currentDateTime() const override { return QDateTime::currentDateTime(); }

protected:
    std::function<void()> arm(Duration deadline, std::function<void(bool)> wake) override {
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // Whether the timer's own slot runs: the wake it calls disarms the timer there.
        const auto firing = std::make_shared<bool>(false);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, deadline, firing, wake = std::move(wake)] {
            // A timer may fire a little early, and long waits exceed what one QTimer interval
            // holds: sleep again for what is left.
            if (now() < deadline) {
                timer->start(interval(deadline));
                return;
            }
            *firing = true;
            wake(true);
        });
        timer->start(interval(deadline));
        return [guard = QPointer<QTimer>(timer), firing] {
            if (!guard)
                return;
            guard->stop();
            // Inside its own slot the timer must outlive the call, and the event loop that
            // called it runs the deletion; anywhere else (a cancelled sleep) it goes at once,
            // since no event loop may turn again to delete it later.
            if (*firing)
                guard->deleteLater();
            else
                delete guard.data();
        };
    }

private:
    int interval(Duration deadline) const {
        const auto left = (deadline - now()).count();
        return int(std::clamp<Duration::rep>(left, 0, std::numeric_limits<int>::max()));
    }
};

} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

} // namespace velto

#include "stores/RequestChain.h"

#include "core/async/Launch.h"
#include "stores/StoreLog.h"

#include <QTimer>

#include <coroutine>
#include <deque>
#include <map>
#include <vector>

namespace velto {

namespace {

/// Resumes `handle` from the event loop, never inside the call that woke it.
void resumeLater(std::coroutine_handle<> handle)
{
    QTimer::singleShot(0, [handle] { handle.resume(); });
}

} // namespace

struct RequestChain::Turn::State {
    std::weak_ptr<Lines> lines;
    QString key;
    quint64 generation = 0;
    bool ready = true;
    bool finished = false;
    std::coroutine_handle<> waiter;

    ~State() { finish(); }

    void makeReady()
    {
        ready = true;
        if (waiter) {
            // Resumed from the event loop, never inside the call that ended the turn before.
            resumeLater(std::exchange(waiter, {}));
        }
    }

    void finish();
};

struct RequestChain::Lines {
    std::map<QString, std::deque<Turn::State*>> lines;
    /// Who waits for a line to become empty (idle()); they hold no place in it.
    std::map<QString, std::vector<std::coroutine_handle<>>> idleWaiters;
    /// Grows with each dropWaiting(): a turn entered under an older value is not sent.
    quint64 generation = 0;
    /// The turns of all lines.
    int count = 0;
    /// Told of every change of `count`.
    std::function<void()> countChanged;

    ~Lines()
    {
        // The chain is gone: nobody orders the waiting turns any more, so they all go on.
        for (auto& [key, line] : lines) {
            for (Turn::State* state : line)
                state->makeReady();
        }
        for (auto& [key, waiters] : idleWaiters) {
            for (const auto handle : waiters)
                resumeLater(handle);
        }
    }

    void countBy(int step)
    {
        count += step;
        // A copy: the watcher may replace itself.
        if (const auto changed = countChanged)
            changed();
    }

    void lineEmptied(const QString& key)
    {
        const auto it = idleWaiters.find(key);
        if (it == idleWaiters.end())
            return;
        const auto waiters = std::move(it->second);
        idleWaiters.erase(it);
        for (const auto handle : waiters)
            resumeLater(handle);
    }
};

void RequestChain::Turn::State::finish()
{
    if (finished)
        return;
    finished = true;
    const auto owner = lines.lock();
    if (owner) {
        auto it = owner->lines.find(key);
        if (it != owner->lines.end()) {
            auto& line = it->second;
            const bool wasFirst = !line.empty() && line.front() == this;
            const bool left = std::erase(line, this) > 0;
            if (line.empty()) {
                owner->lines.erase(it);
                owner->lineEmptied(key);
            } else if (wasFirst)
                line.front()->makeReady();
            if (left)
                owner->countBy(-1);
        }
    }
    // A turn ended before its time (abandoned) must not leave its own waiter hanging.
    makeReady();
}

namespace {

// Holds a plain pointer on purpose: g++ 12 may destroy a temporary awaiter twice, so an awaiter
// with a non-trivial destructor (a shared_ptr) would release its share twice. The caller keeps
// the state alive.
struct TurnAwaiter {
    RequestChain::Turn::State* state;
    bool await_ready() const noexcept { return state->ready; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
    void await_resume() const noexcept {}
};

// Plain pointers for the same reason; the waiting coroutine keeps both alive.
struct IdleAwaiter {
    std::map<QString, std::vector<std::coroutine_handle<>>>* waiters;
    const QString* key;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { (*waiters)[*key].push_back(handle); }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<> RequestChain::Turn::ready() const
{
    const auto state = m_state;
    if (!state || state->ready)
        co_return;
    co_await TurnAwaiter{state.get()};
}

void RequestChain::Turn::finish() const
{
    if (m_state)
        m_state->finish();
}

bool RequestChain::Turn::isReady() const
{
    return !m_state || m_state->ready;
}

RequestChain::RequestChain()
    : m_lines(std::make_shared<Lines>())
{
}

RequestChain::~RequestChain() = default;

RequestChain::Turn RequestChain::enter(const QString& key)
{
    return enterLine(m_lines, key);
}

RequestChain::Turn RequestChain::enterLine(const std::shared_ptr<Lines>& lines, const QString& key)
{
    Turn turn;
    turn.m_state = std::make_shared<Turn::State>();
    turn.m_state->lines = lines;
    turn.m_state->key = key;
    turn.m_state->generation = lines->generation;
    auto& line = lines->lines[key];
    line.push_back(turn.m_state.get());
    turn.m_state->ready = line.size() == 1;
    lines->countBy(1);
    return turn;
}

QCoro::Task<> RequestChain::runInTurn(std::weak_ptr<Lines> lines, Turn turn,
                                      std::function<QCoro::Task<>()> request,
                                      std::function<QCoro::Task<>(bool)> then)
{
    // Never inside the caller: it returns before anything is sent.
    co_await nextTurn();
    co_await turn.ready();
    // Dropped while it waited: nothing is sent and nobody hears of it. (A chain that went away
    // drops nothing: its waiting turns go on.)
    bool dropped = false;
    if (const auto owner = lines.lock())
        dropped = owner->generation != turn.m_state->generation;
    if (dropped) {
        turn.finish();
        co_return;
    }
    bool ok = true;
    try {
        co_await request();
    } catch (...) {
        qCInfo(lcStore) << "A write failed:" << currentFailure();
        ok = false;
    }
    turn.finish();
    if (then)
        co_await then(ok);
}

void RequestChain::send(const QString& key, std::function<QCoro::Task<>()> request,
                        std::function<QCoro::Task<>(bool ok)> then)
{
    launch(runInTurn(m_lines, enter(key), std::move(request), std::move(then)));
}

QCoro::Task<> RequestChain::waitIdle(std::weak_ptr<Lines> lines, QString key)
{
    for (;;) {
        std::map<QString, std::vector<std::coroutine_handle<>>>* waiters = nullptr;
        {
            const auto owner = lines.lock();
            if (!owner || !owner->lines.contains(key))
                co_return;
            waiters = &owner->idleWaiters;
        }
        // Woken once the line emptied (or the chain went away); a request that joined the line
        // before this coroutine resumed is waited for on the next round.
        co_await IdleAwaiter{waiters, &key};
    }
}

QCoro::Task<> RequestChain::idle(const QString& key) const
{
    return waitIdle(m_lines, key);
}

bool RequestChain::isIdle() const
{
    return m_lines->lines.empty();
}

QCoro::Task<> RequestChain::waitAllIdle(std::weak_ptr<Lines> lines)
{
    for (;;) {
        QString key;
        {
            const auto owner = lines.lock();
            if (!owner || owner->lines.empty())
                co_return;
            key = owner->lines.begin()->first;
        }
        co_await waitIdle(lines, key);
    }
}

QCoro::Task<> RequestChain::allIdle() const
{
    return waitAllIdle(m_lines);
}

void RequestChain::dropWaiting()
{
    ++m_lines->generation;
}

int RequestChain::pendingCount() const
{
    return m_lines->count;
}

void RequestChain::onPendingChanged(std::function<void()> changed)
{
    m_lines->countChanged = std::move(changed);
}

int RequestChain::pending(const QString& key) const
{
    const auto it = m_lines->lines.find(key);
    return it == m_lines->lines.end() ? 0 : int(it->second.size());
}

} // namespace velto

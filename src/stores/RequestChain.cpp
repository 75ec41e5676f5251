#include "stores/RequestChain.h"

#include "core/async/Launch.h"

#include <QTimer>

#include <coroutine>
#include <deque>
#include <map>

namespace velto {

struct RequestChain::Turn::State {
    std::weak_ptr<Lines> lines;
    QString key;
    bool ready = true;
    bool finished = false;
    std::coroutine_handle<> waiter;

    ~State() { finish(); }

    void makeReady()
    {
        ready = true;
        if (waiter) {
            // Resumed from the event loop, never inside the call that ended the turn before.
            const auto handle = std::exchange(waiter, {});
            QTimer::singleShot(0, [handle] { handle.resume(); });
        }
    }

    void finish();
};

struct RequestChain::Lines {
    std::map<QString, std::deque<Turn::State*>> lines;

    ~Lines()
    {
        // The chain is gone: nobody orders the waiting turns any more, so they all go on.
        for (auto& [key, line] : lines) {
            for (Turn::State* state : line)
                state->makeReady();
        }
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
            std::erase(line, this);
            if (line.empty())
                owner->lines.erase(it);
            else if (wasFirst)
                line.front()->makeReady();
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
    Turn turn;
    turn.m_state = std::make_shared<Turn::State>();
    turn.m_state->lines = m_lines;
    turn.m_state->key = key;
    auto& line = m_lines->lines[key];
    line.push_back(turn.m_state.get());
    turn.m_state->ready = line.size() == 1;
    return turn;
}

namespace {

QCoro::Task<> runInTurn(RequestChain::Turn turn, std::function<QCoro::Task<>()> request,
                        std::function<QCoro::Task<>(bool)> then)
{
    // Never inside the caller: it returns before anything is sent.
    co_await nextTurn();
    co_await turn.ready();
    bool ok = true;
    try {
        co_await request();
    } catch (...) {
        ok = false;
    }
    turn.finish();
    if (then)
        co_await then(ok);
}

} // namespace

void RequestChain::send(const QString& key, std::function<QCoro::Task<>()> request,
                        std::function<QCoro::Task<>(bool ok)> then)
{
    launch(runInTurn(enter(key), std::move(request), std::move(then)));
}

int RequestChain::pending(const QString& key) const
{
    const auto it = m_lines->lines.find(key);
    return it == m_lines->lines.end() ? 0 : int(it->second.size());
}

} // namespace velto

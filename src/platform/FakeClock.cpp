#include "platform/FakeClock.h"

namespace velto {

FakeClock::FakeClock(Duration start, QDateTime wallStart)
    : m_start(start)
    , m_now(start)
    , m_wallStart(std::move(wallStart)) {}

FakeClock::~FakeClock() {
    // Resume what still waits, so no coroutine is left suspended on a clock that is gone (and
    // no withdrawal reaches this object later). A coroutine that sleeps again on this clock is
    // resumed the same way.
    while (!m_sleepers.empty()) {
        auto first = m_sleepers.begin();
        auto wake = std::move(first->second.wake);
        m_sleepers.erase(first);
        wake(false);
    }
}

void FakeClock::advance(Duration step) {
    if (step <= Duration::zero())
        return;
    const Duration target = step > Duration::max() - m_now ? Duration::max() : m_now + step;
    while (!m_sleepers.empty() && m_sleepers.begin()->first <= target) {
        auto first = m_sleepers.begin();
        const Duration deadline = first->first;
        auto wake = std::move(first->second.wake);
        m_sleepers.erase(first);
        m_now = std::max(m_now, deadline);
        wake(true);
    }
    m_now = target;
}

void FakeClock::setCurrentDateTime(const QDateTime& wallNow) {
    m_wallStart = wallNow.addMSecs(-(m_now - m_start).count());
}

Clock::Duration FakeClock::nextDeadline() const {
    return m_sleepers.empty() ? Duration{-1} : m_sleepers.begin()->first;
}

std::function<void()> FakeClock::arm(Duration deadline, std::function<void(bool)> wake) {
    const std::uint64_t id = ++m_nextId;
    m_sleepers.emplace(deadline, Sleeper{id, std::move(wake)});
    return [this, id] {
        for (auto it = m_sleepers.begin(); it != m_sleepers.end(); ++it) {
            if (it->second.id == id) {
                m_sleepers.erase(it);
                return;
            }
        }
    };
}

} // namespace velto

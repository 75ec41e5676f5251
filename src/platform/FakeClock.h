#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <map>

namespace velto {

/// A clock that moves only when told: `advance` wakes the sleeps that fall due, in deadline order
/// (sleeps with the same deadline in the order they began), each at its own deadline, before it
/// returns. Sleeps begun by a woken coroutine that fall due within the same advance wake too.
/// Sleeps still pending when the clock is destroyed resume as not elapsed (false).
class FakeClock : public Clock {
public:
    explicit FakeClock(Duration start = Duration{0},
                       QDateTime wallStart = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC));
    ~FakeClock() override;

    Duration now() const override { return m_now; }
    QDateTime currentDateTime() const override { return m_wallStart.addMSecs((m_now - m_start).count()); }

    /// Moves time forward by `step` (a negative step does nothing: the clock is monotonic).
    void advance(Duration step);
    /// Sets the wall-clock time without moving the monotonic time (a clock change).
    void setCurrentDateTime(const QDateTime& wallNow);

    /// How many sleeps are waiting.
    int pendingSleeps() const { return int(m_sleepers.size()); }
    /// The earliest deadline among the waiting sleeps, or -1 ms when none waits.
    Duration nextDeadline() const;

protected:
    std::function<void()> arm(Duration deadline, std::function<void(bool)> wake) override;

private:
    struct Sleeper {
        std::uint64_t id;
        std::function<void(bool)> wake;
    };
    Duration m_start;
    Duration m_now;
    QDateTime m_wallStart;
    std::multimap<Duration, Sleeper> m_sleepers;
    std::uint64_t m_nextId = 0;
};

} // namespace velto

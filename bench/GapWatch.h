#pragma once

// The longest stall of the window's thread as a person feels it: a timer asks to run every
// millisecond on that thread, and the longest time between two of its turns is the longest time
// the thread did not come back to its event loop (its own work, a batch of events delivered back to
// back, or a wait for the render thread within one of them). The window bench and the probe the
// real-program check loads into the program watch the same way, so their figures compare.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace velto::bench {

class GapWatch : public QObject {
public:
    explicit GapWatch(QObject* parent = nullptr)
        : QObject(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }

    /// Starts a new watch from now: what came before is forgotten. Called from an event, what that
    /// event does after the call counts.
    void restart()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
    }

    /// The longest stall since restart(), in milliseconds, counting the one under way.
    double longestMs()
    {
        tick();
        return double(m_longest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace velto::bench

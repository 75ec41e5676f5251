#pragma once

// The longest time the window's thread did not come back to its event loop, for tests of texts
// that must never hold the window, and the long texts they try.

#include "support/Instrumented.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>

namespace velto::test {

/// A generous bound for a debug build on a machine shared with other work: a few frames (scaled in
/// an instrumented build). A text laid out whole held the thread for seconds (a title of 300,000
/// characters) to most of a minute (a million), far longer still when instrumented.
inline constexpr qint64 stallBound = 500 * instrumentedSlowdown;

/// `word` repeated to `length` UTF-16 units: a long text that wraps as prose does.
inline QString wordsOf(qsizetype length, const QString& word)
{
    QString text;
    text.reserve(length + word.size());
    while (text.size() < length)
        text += word;
    text.truncate(length);
    return text;
}

/// The longest stall of the thread it lives on as a person feels it: a timer asks to run every
/// `intervalMs`, and the longest time between two of its turns is the longest time the thread did
/// not come back to its event loop (its own work, a batch of events delivered back to back, or a
/// wait for the render thread within one of them). What a test itself runs between two turns counts
/// too. The tests watch for texts that must never hold the window; the window bench, and the probe
/// its check loads into the real program, measure with it, so their figures compare.
class StallWatch : public QObject {
public:
    explicit StallWatch(int intervalMs = 5, QObject* parent = nullptr)
        : QObject(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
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
    double stallMs()
    {
        tick();
        return double(m_longest) / 1e6;
    }

    /// The longest stall since the last call, in whole milliseconds.
    qint64 longestMs()
    {
        tick();
        const qint64 longest = m_longest / 1'000'000;
        m_longest = 0;
        return longest;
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

} // namespace velto::test

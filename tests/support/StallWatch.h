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

/// What a timer that asks to run every few milliseconds sees of the thread it lives on: the
/// longest time between two of its turns, working or waiting for the render thread to take a
/// frame. What the test itself runs between two turns counts too.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }

    /// The longest stall since the last call.
    qint64 longestMs()
    {
        tick();
        const qint64 longest = m_longest;
        m_longest = 0;
        return longest;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace velto::test

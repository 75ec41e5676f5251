#pragma once

// For profiling the window bench and its check against the real program: when VELTO_PROBE_MARKS
// names a file, every stall of the window's thread over 8 ms is appended to it as "stall <start>
// <end>", and every watch the figures begin as "watch <time>", in nanoseconds of CLOCK_MONOTONIC,
// the clock `perf record -k CLOCK_MONOTONIC` stamps its samples with; bench/stall-profile.py then
// keeps the samples of the stalls alone (docs/architecture.md, "Profiling a stall").

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <ctime>
#include <memory>

namespace velto::bench {

class StallMarks : public QObject {
public:
    explicit StallMarks(const QString& path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = monotonicNanoseconds();
            if (now - m_last > 8'000'000)
                write("stall " + QByteArray::number(m_last) + ' ' + QByteArray::number(now));
            m_last = now;
        });
        m_last = monotonicNanoseconds();
        m_timer.start();
    }

    /// The marks VELTO_PROBE_MARKS asks for; none when it is not set.
    static std::unique_ptr<StallMarks> fromEnvironment()
    {
        const QString path = qEnvironmentVariable("VELTO_PROBE_MARKS");
        return path.isEmpty() ? nullptr : std::make_unique<StallMarks>(path);
    }

    /// A figure's watch begins now.
    void watch() { write("watch " + QByteArray::number(monotonicNanoseconds())); }

private:
    static qint64 monotonicNanoseconds()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    void write(const QByteArray& line)
    {
        if (m_file.isOpen())
            m_file.write(line + '\n');
    }

    QFile m_file;
    QTimer m_timer;
    qint64 m_last = 0;
};

} // namespace velto::bench

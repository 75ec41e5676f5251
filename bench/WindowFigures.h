#pragma once

// The figures of the window bench and of its real-program check, kept and printed the same way:
// each operation is timed in pairs, an empty frame first and the operation just after it, so a
// busy machine weighs on both alike. A figure is the window thread's longest stall (tests/support/StallWatch.h)
// over the operation's turn and what follows it; it is printed as absolute milliseconds (min, q1,
// median, q3, max), with the empty frame's median and the ratio of each pair.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace velto::bench {

/// The five numbers of a sample: its least, quartiles (linear between ranks) and greatest.
struct Five {
    double min = 0, q1 = 0, median = 0, q3 = 0, max = 0;
};

inline Five fiveNumbers(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const auto at = [&](double p) {
        const double pos = p * double(v.size() - 1);
        const auto lo = std::size_t(pos);
        const std::size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
    };
    return {v.front(), at(0.25), at(0.5), at(0.75), v.back()};
}

/// The pairs of one figure, in the order they were taken.
struct Pairs {
    std::vector<double> stall; // ms, the operation's longest stall
    std::vector<double> empty; // ms, the empty frame's just before it
    std::vector<double> work;  // ms of the window thread's processor time in the operation's turn
    std::vector<double> frame; // ms from the operation to the frame that shows it

    void add(double stallMs, double emptyMs, double workMs, double frameMs)
    {
        stall.push_back(stallMs);
        empty.push_back(emptyMs);
        work.push_back(workMs);
        frame.push_back(frameMs);
    }

    std::vector<double> ratios() const
    {
        std::vector<double> out;
        for (std::size_t i = 0; i < stall.size() && i < empty.size(); ++i)
            out.push_back(empty[i] > 0 ? stall[i] / empty[i] : 0);
        return out;
    }
};

/// The bound a figure is held to, by its name: a page switch 100 ms, a reload that changed every
/// record 50 ms, a reload of the same records and every edit 16 ms (one frame).
inline double targetMs(const std::string& name)
{
    if (name.rfind("switch", 0) == 0)
        return 100;
    if (name.find("every record changed") != std::string::npos)
        return 50;
    return 16;
}

inline QByteArray joined(const std::vector<double>& v)
{
    QStringList parts;
    for (double d : v)
        parts << QString::number(d, 'f', 3);
    return parts.join(QLatin1Char(',')).toUtf8();
}

inline std::vector<double> numbersOf(const QByteArray& text)
{
    std::vector<double> out;
    for (const QByteArray& piece : text.split(','))
        if (!piece.isEmpty())
            out.push_back(piece.toDouble());
    return out;
}

/// One figure as a line for the process that prints the table.
inline QByteArray figureLine(const std::string& name, const Pairs& p)
{
    return "op\t" + QByteArray::fromStdString(name) + '\t' + joined(p.stall) + '\t' + joined(p.empty) + '\t' +
           joined(p.work) + '\t' + joined(p.frame) + '\n';
}

/// Reads a line of figureLine(); false for any other line.
inline bool readFigureLine(const QByteArray& line, std::string& name, Pairs& p)
{
    const QList<QByteArray> f = line.split('\t');
    if (f.size() != 6 || f[0] != "op")
        return false;
    name = f[1].toStdString();
    p.stall = numbersOf(f[2]);
    p.empty = numbersOf(f[3]);
    p.work = numbersOf(f[4]);
    p.frame = numbersOf(f[5]);
    return true;
}

inline void printFigureHeader()
{
    std::printf("%-52s %34s %7s %20s %7s %8s %9s\n", "operation", "longest stall ms: min  q1  med  q3  max",
                "empty", "x empty med (q1-q3)", "work", "to frame", "target");
}

inline void printFigure(const std::string& name, const Pairs& p)
{
    const Five s = fiveNumbers(p.stall);
    const Five e = fiveNumbers(p.empty);
    const Five r = fiveNumbers(p.ratios());
    const double target = targetMs(name);
    std::printf("%-52s %6.1f %6.1f %6.1f %6.1f %6.1f %7.1f %7.1fx (%4.1f-%5.1f) %7.1f %8.1f %4.0f %s\n", name.c_str(),
                s.min, s.q1, s.median, s.q3, s.max, e.median, r.median, r.q1, r.q3, fiveNumbers(p.work).median,
                fiveNumbers(p.frame).median, target, s.median <= target ? "ok" : "OVER");
}

} // namespace velto::bench

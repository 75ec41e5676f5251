// Date recognition as the quick-add sheet runs it: once per keystroke, over the whole title typed
// so far. Typical titles are typed character by character; each figure is the time for every
// keystroke of every title, printed next to two baselines over the same prefixes measured in the
// same run (a lower-case copy, and one scan with a one-token expression), so the ratios hold on a
// busy machine. Usage: bench_DateRecognizer [repetitions]

#include "core/quickadd/AddTaskSheetState.h"
#include "core/dates/DateRecognizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velto;

namespace {

const char* const titles[] = {
    "Buy milk",
    "Call Ann tomorrow at 5pm",
    "Dentist May 3 at 10am",
    "Send the invoice to Bob by Friday",
    "Review the budget for Q3 with the team next Thursday 9:30",
    "Pick up 3 parcels from the post office",
    "Book room 12 for the offsite",
    "Renew passport before 5/3/2025",
    "Water plants in 2 days",
    "Ping Sam in 10 minutes about version 2.10.1",
    "Prepare slides for the quarterly review meeting, print the handouts and send the agenda to everyone "
    "on the list, then book the large room and order lunch for twelve people at noon on the 15th of April",
    "🎉 Party tonight at 9 with cake",
};

volatile std::size_t sink = 0;

// The median of `repetitions` runs, in milliseconds (the mean of the middle two for an even count).
double measure(int repetitions, const std::function<std::size_t()>& work)
{
    std::vector<double> samples;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        sink = sink + work();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    std::printf("every figure: the median of %d runs\n", repetitions);
    const Calendar calendar(QTimeZone("Europe/Berlin"), QLocale(QStringLiteral("en_US")));
    const QDateTime now(QDate(2024, 12, 12), QTime(10, 15, 42), QTimeZone("Europe/Berlin"));

    // Every prefix of every title: what the title field holds after each keystroke.
    std::vector<QString> keystrokes;
    for (const char* title : titles) {
        const QString text = QString::fromUtf8(title);
        for (qsizetype n = 1; n <= text.size(); ++n)
            keystrokes.push_back(text.left(n));
    }

    const DateRecognizer recognizer(calendar);
    (void)recognizer.matches(u"tomorrow", now); // compiles the expression outside the timings

    const double lowerCopy = measure(repetitions, [&] {
        std::size_t n = 0;
        for (const QString& text : keystrokes)
            n += size_t(text.toLower().size());
        return n;
    });
    static const QRegularExpression oneToken(QStringLiteral("[0-9]+"));
    oneToken.optimize();
    const double simpleScan = measure(repetitions, [&] {
        std::size_t n = 0;
        for (const QString& text : keystrokes) {
            QRegularExpressionMatchIterator it = oneToken.globalMatch(text);
            while (it.hasNext()) {
                it.next();
                ++n;
            }
        }
        return n;
    });

    std::printf("%zu keystrokes over %zu titles\n", keystrokes.size(), std::size(titles));
    std::printf("%-36s %9.3f ms\n", "baseline: lower-case copy", lowerCopy);
    std::printf("%-36s %9.3f ms\n", "baseline: scan for [0-9]+", simpleScan);
    const auto report = [&](const char* name, const std::function<std::size_t()>& work) {
        const double ms = measure(repetitions, work);
        std::printf("%-36s %9.3f ms   %6.2f us/keystroke   x%5.1f copy   x%5.1f scan\n", name, ms,
                    ms * 1000.0 / double(keystrokes.size()), ms / lowerCopy, ms / simpleScan);
    };

    report("recogniser, every match", [&] {
        std::size_t n = 0;
        for (const QString& text : keystrokes)
            n += recognizer.matches(text, now).size();
        return n;
    });
    report("quick-add sheet, title changes", [&] {
        AddTaskSheetState sheet(WhenChoice::today, std::nullopt, std::nullopt, now, calendar);
        const AddTaskSettings settings;
        std::size_t n = 0;
        for (const QString& text : keystrokes) {
            sheet.setTitle(text, now, settings);
            n += sheet.detected() ? 1 : 0;
        }
        return n;
    });
    return 0;
}

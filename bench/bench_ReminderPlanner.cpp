// The reminder planner over generated accounts of 5k and 50k open to-dos with a tenth as many
// promises. Each figure is printed next to the time of one stable sort by date of the same
// candidates, measured in the same run, so the ratio holds on a busy machine; last, how much the
// plan's time grows from 5k to 50k. Usage: bench_ReminderPlanner [repetitions]

#include "BenchAccount.h"
#include "core/reminders/ReminderPlanner.h"
#include "platform/Calendar.h"

#include <QCoreApplication>

using namespace velto;
using namespace velto::bench;

namespace {

std::vector<Promise> promisesFor(int count, const QDateTime& now)
{
    QRandomGenerator random(20240613);
    std::vector<Promise> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        Promise p;
        p.id = FlexibleID(QString::number(900000 + i));
        p.commitment_text = sentence(random, 5);
        if (i % 3 != 0)
            p.recipient_name = sentence(random, 1);
        p.recipient_email = QStringLiteral("someone%1@example.com").arg(i);
        if (i % 2 == 0)
            p.due_at = stamp(now, random.bounded(-14 * 24 * 60, 21 * 24 * 60));
        out.push_back(p);
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int repetitions = repetitionsFrom(argc, argv);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Calendar calendar = Calendar::current();

    double planAt5k = 0;
    for (const int count : {5000, 50000}) {
        const Account account = generate(count, now);
        const std::vector<Promise> promises = promisesFor(count / 10, now);

        // The baseline: one stable sort of the same candidates by their parsed date.
        struct Dated {
            const TodoTask* task;
            QDateTime at;
        };
        const double baseline = measure(repetitions, [&] {
            std::vector<Dated> dated;
            dated.reserve(account.tasks.size());
            for (const TodoTask& t : account.tasks) {
                if (t.completed_at || t.suggested.value_or(false))
                    continue;
                std::optional<QDateTime> at = parseServerDate(t.reminder_at);
                if (!at)
                    at = parseServerDate(t.due_at);
                dated.push_back(Dated{&t, at.value_or(QDateTime())});
            }
            std::stable_sort(dated.begin(), dated.end(),
                             [](const Dated& a, const Dated& b) { return a.at < b.at; });
            return dated.size();
        });
        const double planMs = measure(repetitions, [&] {
            return ReminderPlanner::plan(account.tasks, promises, now, 8, 0, calendar).size();
        });
        const double badgeMs = measure(repetitions, [&] {
            return std::size_t(
                ReminderPlanner::badgeCount(account.tasks, promises, now, BadgeMode::today, calendar));
        });
        std::printf(
            "\n== %d open to-dos, %zu promises; baseline: one stable sort of the candidates %.2f ms\n", count,
            promises.size(), baseline);
        std::printf("%-24s %9.2f ms   sort %7.2f ms   x%5.1f\n", "plan", planMs, baseline, planMs / baseline);
        std::printf("%-24s %9.2f ms   sort %7.2f ms   x%5.1f\n", "badge count (today)", badgeMs, baseline,
                    badgeMs / baseline);
        if (count == 5000)
            planAt5k = planMs;
        else
            std::printf("growth of the plan from 5k to 50k: x%.1f (ten times the to-dos)\n",
                        planMs / planAt5k);
    }
    return 0;
}

/*
 * Turns a "When" choice into its translated chip text and into a reminder moment. The date is
 * worked out from the caller's `now`, calendar and plan time; the shorter overload fetches the
 * stored plan time and passes it on. No state is kept here between calls.
 */
#include "core/quickadd/WhenChoice.h"

#include <QCoreApplication>

namespace velto {

QString label(WhenChoice choice)
{
    switch (choice) {
    case WhenChoice::today:
        return QCoreApplication::translate("WhenChoice", "Today");
    case WhenChoice::tomorrow:
        return QCoreApplication::translate("WhenChoice", "Tomorrow");
    case WhenChoice::nextWeek:
        return QCoreApplication::translate("WhenChoice", "Next week");
    // Leaves the switch for the shared return below, which also gives a value outside the enum a
    // text.
    case WhenChoice::none:
        break;
    }
    return QCoreApplication::translate("WhenChoice", "No date");
}

std::optional<QDateTime> date(WhenChoice choice, const QDateTime& now, const Calendar& calendar,
                              AppSettings::PlanTime planTime)
{
    const QTime time(planTime.hour, planTime.minute, 0);
    const auto dayAtPlanTime = [&](int days) -> std::optional<QDateTime> {
        // When the day cannot be worked out, `now` stands in for it, so this lambda still gives a
        // date.
        QDateTime day = calendar.addDays(calendar.startOfDay(now), days);
        if (!day.isValid())
            day = now;
        const QDateTime at = calendar.atTime(day, time);
        return at.isValid() ? at : day;
    };
    switch (choice) {
    case WhenChoice::today:
        return dayAtPlanTime(0);
    case WhenChoice::tomorrow:
        return dayAtPlanTime(1);
    case WhenChoice::nextWeek: {
        const QDate today = calendar.dateOf(now);
        // Adding 7 keeps the remainder from going negative: first weekday 2 and today 5 give (2 -
        // 5 + 7) % 7 = 4 days ahead.
        int ahead = (calendar.firstWeekday() - Calendar::weekday(today) + 7) % 7;
        if (ahead == 0)
            ahead = 7;
        QDateTime start = calendar.startOfDay(today.addDays(ahead));
        if (!start.isValid())
            start = now;
        const QDateTime at = calendar.atTime(start, time);
        if (!at.isValid())
            return std::nullopt;
        return at;
    }
    case WhenChoice::none:
        break;
    }
    return std::nullopt;
}

std::optional<QDateTime> date(WhenChoice choice, const QDateTime& now, const Calendar& calendar)
{
    return date(choice, now, calendar, AppSettings::storedPlanTime());
}

} // namespace velto

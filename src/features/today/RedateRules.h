#pragma once

#include "core/model/TodoTask.h"
#include "core/settings/AppSettings.h"
#include "platform/Calendar.h"

#include <QDateTime>

#include <optional>

namespace velto {

/// The new dates of a to-do moved to a later day, as Today's "Tomorrow" and the re-date sheet
/// give them. A day is planned by its reminder at the daily plan time and a due time of 17:00 on
/// the same day; wall-clock times that a clock change skips become the next existing time, and
/// a repeated time is taken at its first occurrence (Calendar::atTime).
namespace RedateRules {

/// The reminder and due date a move sends.
struct Dates {
    QDateTime doDate;
    std::optional<QDateTime> deadline;

    friend bool operator==(const Dates&, const Dates&) = default;
};

/// The hour of the due time a move gives.
inline constexpr int dueHour = 17;

/// The start of the day `days` calendar days after the day of `now`; `now` itself when the
/// calendar gives no such day.
QDateTime targetDay(const QDateTime& now, const Calendar& calendar, int days);

/// `day` (a start of day) at `time`; `day` itself when that time cannot be set.
QDateTime atTimeOrDay(const QDateTime& day, QTime time, const Calendar& calendar);

/// The re-date sheet's choice for `days` days after today: the reminder at the plan time and the
/// due date at 17:00, both on that day. Both dates are taken on the one target day, so a choice
/// made just before midnight cannot split them over two days.
Dates redate(const QDateTime& now, const Calendar& calendar, AppSettings::PlanTime planTime, int days);

/// Today's "Tomorrow" for `task`: the reminder tomorrow at the plan time; the due date kept when
/// it is not earlier than that reminder, moved to tomorrow at 17:00 when it is, and none when the
/// to-do has no readable due date.
Dates tomorrow(const TodoTask& task, const QDateTime& now, const Calendar& calendar,
               AppSettings::PlanTime planTime);

} // namespace RedateRules

} // namespace velto

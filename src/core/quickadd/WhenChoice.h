#pragma once

#include "core/settings/AppSettings.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace velto {

/// The "When" chips of the quick-add sheet: the reminder a new to-do starts with. A choice is
/// never stored or sent, only the date it gives.
enum class WhenChoice {
    today,
    tomorrow,
    nextWeek,
    none,
};

/// Every choice, in the order of the chips.
inline constexpr std::array<WhenChoice, 4> allWhenChoices{WhenChoice::today, WhenChoice::tomorrow,
                                                          WhenChoice::nextWeek, WhenChoice::none};

/// The localised chip text: "Today", "Tomorrow", "Next week", "No date".
QString label(WhenChoice choice);

/// The reminder date of `choice` at `now`, with the plan time `planTime`:
/// - today and tomorrow: that day at the plan time, also when it has passed; the start of the day
///   when the plan time cannot be set on it;
/// - next week: the plan time on the next day after today that is the calendar's first day of the
///   week (seven days ahead when today is one); none when the plan time cannot be set;
/// - none: none.
std::optional<QDateTime> date(WhenChoice choice, const QDateTime& now, const Calendar& calendar,
                              AppSettings::PlanTime planTime);

/// As above, with the plan time read from the user defaults at the call.
std::optional<QDateTime> date(WhenChoice choice, const QDateTime& now, const Calendar& calendar);

} // namespace velto

#pragma once

#include "platform/Calendar.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace velto {

/// The simple repeats, stored in a to-do's `repeat` as their raw values.
enum class RepeatRule { daily, weekdays, weekly, monthly, yearly };

/// Every simple rule, in the order the pickers list them.
inline constexpr std::array<RepeatRule, 5> allRepeatRules{
    RepeatRule::daily, RepeatRule::weekdays, RepeatRule::weekly, RepeatRule::monthly, RepeatRule::yearly};

/// The stored text: "daily", "weekdays", "weekly", "monthly", "yearly".
QString rawValue(RepeatRule rule);
/// The rule whose raw value is exactly `raw` (case-sensitive); nothing otherwise.
std::optional<RepeatRule> repeatRuleFromRawValue(const QString& raw);
/// The localised name: "Daily", "Weekdays", "Weekly", "Monthly", "Yearly".
QString label(RepeatRule rule);

/// A repeat as the editor works with it: a simple rule, or a custom rule (every so many days,
/// weeks, months or years, optionally on chosen weekdays).
///
/// Stored forms: a simple rule's raw value, or "every:<count>:<unit>" followed, when weekdays are
/// chosen, by ":" and their two-letter codes joined by "," (every:2:week:mo,we).
struct RepeatSpec {
    enum class Unit { day, week, month, year };
    static constexpr std::array<Unit, 4> allUnits{Unit::day, Unit::week, Unit::month, Unit::year};

    /// The two-letter weekday codes; weekday number n (1 = Sunday) has code dayCodes()[n - 1].
    static const QStringList& dayCodes();

    /// The simple rule; present exactly for a simple repeat.
    std::optional<RepeatRule> simple;
    /// The interval of a custom rule, in units.
    qint64 every = 1;
    Unit unit = Unit::week;
    /// For a custom rule, the chosen weekdays, 1 = Sunday … 7 = Saturday.
    std::vector<int> weekdays;

    friend bool operator==(const RepeatSpec&, const RepeatSpec&) = default;

    /// A simple repeat: the rule, every 1 week, no weekdays (what reading a rule's name gives).
    static RepeatSpec simpleRule(RepeatRule rule);

    /// Reads a stored `repeat` text; nothing for an absent, empty or malformed text. Comparisons
    /// are exact and case-sensitive, nothing is trimmed. Custom rules: empty pieces between colons
    /// are dropped; the count is an optional sign and ASCII digits, above 0, within 64 bits; unknown
    /// day codes are skipped, the days sorted (repeats kept); pieces after the days are ignored.
    static std::optional<RepeatSpec> fromStored(const std::optional<QString>& stored);

    /// The custom repeat the custom-repeat sheet chose: `every` brought into 1 to 999; for weeks the
    /// weekdays without duplicates, sorted; for other units no weekdays.
    static RepeatSpec custom(qint64 every, Unit unit, const std::vector<int>& weekdays);

    /// The text written into a to-do's `repeat`. Weekday numbers outside 1 to 7 are left out.
    QString stored() const;

    /// The text the editor shows: the rule's name, "Every week", "Every 3 weeks", followed for
    /// chosen weekdays by ": " and their short names in `calendar` ("Every week: Mon, Thu").
    QString label(const Calendar& calendar = Calendar::current()) const;
};

/// The stored text of a unit: "day", "week", "month", "year".
QString rawValue(RepeatSpec::Unit unit);
/// The unit whose raw value is exactly `raw`; nothing otherwise.
std::optional<RepeatSpec::Unit> repeatUnitFromRawValue(const QString& raw);
/// The localised unit word for `count`: singular for exactly 1, plural for every other count
/// (0 and negative ones too).
QString label(RepeatSpec::Unit unit, qint64 count);

} // namespace velto

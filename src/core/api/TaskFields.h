#pragma once

// Ids travel in request bodies as JSON integers, but the application holds every id as text. The
// integer id rule decides which texts are integers; an id that is not one is left out of a body
// without error (the service would refuse it anyway, and the rest of the request still counts).

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace velto {

/// The integer id rule: an optional "+" or "-" followed by one or more ASCII digits and nothing
/// else, whose value fits a signed 64-bit integer. Leading zeros are allowed and vanish in the
/// number. Anything else (empty text, white space, a decimal point, a letter, other scripts'
/// digits, a value out of range) is no integer.
std::optional<std::int64_t> integerID(QStringView text);

/// The ids that are integers by the rule, as a JSON array of integers in the given order,
/// duplicates kept; the others are left out. Always an array, empty when none is left.
Json integerIDs(const QStringList& ids);

/// Builders of the JSON values that callers put into field dictionaries of to-do changes.
/// A caller clears a date, takes a to-do out of every list or unassigns it by sending null.
namespace TaskFields {

/// "due_at", "reminder_at": the date's isoFractional text; null when absent (or not a valid date).
Json date(const std::optional<QDateTime>& date);
/// "list_id": the id as a JSON integer when it is one by the integer id rule; null when absent,
/// empty or no integer.
Json list(const std::optional<QString>& id);
/// "assigned_to": as list().
Json person(const std::optional<QString>& id);

} // namespace TaskFields

} // namespace velto

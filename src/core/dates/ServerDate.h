#pragma once

#include "core/json/CompactOptional.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace velto {

/// Reads a server timestamp: an internet date-time (RFC 3339) and nothing else.
///
/// Accepted: `YYYY-MM-DDThh:mm:ss`, an optional fraction of the second (one or more digits, kept to
/// the millisecond, further digits cut), then the zone: `Z` or `+hh:mm` / `-hh:mm`. The letters
/// `T` and `Z` are upper case only, as the service writes them. Years run from 0001 to 9999, the
/// day must exist in its month, hours 00–23, minutes and seconds 00–59 (no leap second), offsets
/// up to ±23:59.
///
/// Everything else gives no date: an absent or empty text, a date alone, a time without a zone, a
/// space instead of `T`, an offset without its colon, surrounding white space, any field out of
/// range, and a moment whose UTC year falls outside 0001–9999 once its offset is applied. The
/// result is in UTC.
std::optional<QDateTime> parseServerDate(const std::optional<QString>& text);
/// The same for a record's field, read where it lies (no copy of the text per call).
std::optional<QDateTime> parseServerDate(const OptionalText& text);
std::optional<QDateTime> parseServerDate(const QString& text);

/// parseServerDate() as milliseconds since the epoch: the same texts read, to the same moments,
/// without making a QDateTime (the rules read the dates of every to-do).
std::optional<qint64> serverDateMsecs(const std::optional<QString>& text);
std::optional<qint64> serverDateMsecs(const OptionalText& text);
std::optional<qint64> serverDateMsecs(QStringView text);
std::optional<qint64> serverDateMsecs(const QString& text);

/// The one text form of every date the application writes or sends: UTC with milliseconds,
/// `yyyy-MM-ddTHH:mm:ss.zzzZ` (for example 2024-03-31T00:59:59.123Z). Empty for an invalid date.
QString isoFractional(const QDateTime& date);

} // namespace velto

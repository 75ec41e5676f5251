/*
 * Turns the application's text ids and optional dates into JSON values for request bodies.
 * integerID() parses by hand and is the single gate for ids: integerIDs() drops what it refuses,
 * while the TaskFields builders turn a refusal into null.
 */
#include "core/api/TaskFields.h"

#include "core/dates/ServerDate.h"

#include <limits>

namespace velto {

std::optional<std::int64_t> integerID(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;

    // Accumulated towards the sign's side, so INT64_MIN, whose magnitude has no positive
    // counterpart, still fits.
    std::int64_t value = 0;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = int(c - u'0');
        if (negative) {
            // Checked before multiplying, because signed overflow is undefined. Division truncates
            // towards zero, which gives the exact limit: at value -922337203685477580 the digit 8
            // passes and yields INT64_MIN, while 9 moves the limit to -922337203685477579 and is
            // refused.
            if (value < (min + digit) / 10)
                return std::nullopt;
            value = value * 10 - digit;
        } else {
            // The mirrored check: at value 922337203685477580 the digit 7 still fits, 8 does not.
            if (value > (max - digit) / 10)
                return std::nullopt;
            value = value * 10 + digit;
        }
    }
    return value;
}

Json integerIDs(const QStringList& ids)
{
    Json out = Json::array();
    for (const QString& id : ids) {
        if (const auto n = integerID(id))
            out.push_back(*n);
    }
    return out;
}

namespace TaskFields {

Json date(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return nullptr;
    return isoFractional(*date).toStdString();
}

Json list(const std::optional<QString>& id)
{
    if (!id)
        return nullptr;
    if (const auto n = integerID(*id))
        return *n;
    return nullptr;
}

Json person(const std::optional<QString>& id)
{
    return list(id);
}

} // namespace TaskFields

} // namespace velto

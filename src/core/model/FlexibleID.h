#pragma once

#include "core/json/Json.h"

#include <QHash>
#include <QString>

#include <functional>

namespace velto {

/// An identifier the service may send as a JSON string or integer, always held, compared and
/// written back as text. The integer 42 and the string "42" are the same id; "042" is another.
struct FlexibleID {
    QString value;

    FlexibleID() = default;
    explicit FlexibleID(QString v)
        : value(std::move(v))
    {
    }

    /// The text form used for paths, dictionary keys and comparisons.
    const QString& description() const { return value; }

    friend bool operator==(const FlexibleID&, const FlexibleID&) = default;
    friend bool operator<(const FlexibleID& a, const FlexibleID& b) { return a.value < b.value; }
};

// An absent id reads as a null text; a given one never does.
template <>
struct AbsentState<FlexibleID> {
    static FlexibleID absent() noexcept { return {}; }
    static FlexibleID present(FlexibleID id)
    {
        id.value = AbsentState<QString>::present(std::move(id.value));
        return id;
    }
};

/// An optional id of a record, one pointer wide.
using OptionalID = CompactOptional<FlexibleID>;

inline size_t qHash(const FlexibleID& id, size_t seed = 0) noexcept
{
    return qHash(id.value, seed);
}

template <>
struct Codec<FlexibleID> {
    /// A JSON string (even empty) or an integer fitting a signed 64-bit value; anything else fails
    /// with "id is neither String nor Int".
    static FlexibleID decode(const Json& j, const CodingPath& path);
    static Json encode(const FlexibleID& id) { return id.value.toStdString(); }
};

/// Reads the required id of a record. A missing key fails with the reader's key-not-found error;
/// a present value, null included, must be a string or an integer ("id is neither String nor Int").
FlexibleID readID(const ObjectReader& reader, std::string_view key = "id");

inline void from_json(const Json& j, FlexibleID& v) { v = Codec<FlexibleID>::decode(j, {}); }
inline void to_json(Json& j, const FlexibleID& v) { j = Codec<FlexibleID>::encode(v); }

} // namespace velto

template <>
struct std::hash<velto::FlexibleID> {
    size_t operator()(const velto::FlexibleID& id) const noexcept { return qHash(id.value); }
};

#pragma once

// Hashing of records over all their fields, so that records that compare equal hash alike.

#include "core/model/FlexibleID.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velto::recordhash {

inline size_t combine(size_t seed, size_t h) noexcept {
    return seed ^ (h + size_t(0x9e3779b97f4a7c15ULL) + (seed << 6) + (seed >> 2));
}

inline size_t of(const QString& s, size_t seed) noexcept {
    return ::qHash(s, seed);
}
inline size_t of(const FlexibleID& id, size_t seed) noexcept {
    return velto::qHash(id, seed);
}
inline size_t of(bool b, size_t seed) noexcept {
    return ::qHash(b, seed);
}
inline size_t of(std::int64_t v, size_t seed) noexcept {
    return ::qHash(qint64(v), seed);
}

template <typename T>
size_t of(const std::vector<T>& values, size_t seed) noexcept;

template <typename T>
size_t of(const std::optional<T>& value, size_t seed) noexcept {
    // Absent and present hash differently, so an absent text and an empty one stay apart.
    return value ? combine(1, of(*value, seed)) : combine(0, seed);
}

template <typename T>
size_t of(const std::vector<T>& values, size_t seed) noexcept {
    size_t h = combine(seed, values.size());
    for (const auto& v : values)
        h = combine(h, of(v, seed)); // order counts, as it does for equality
    return h;
}

/// Hash of several fields in order.
template <typename... Fields>
size_t fields(size_t seed, const Fields&... values) noexcept {
    size_t h = seed;
    ((h = combine(h, of(values, seed))), ...);
    return h;
}

} // namespace velto::recordhash

/*
 * Defines the category record together with its JSON conversion and its hashes, so that it can be
 * decoded, compared and used as a key in Qt and standard hash containers.
 */
#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <QString>

#include <functional>
#include <optional>

namespace velto {

/// A category that to-dos can carry (listed in a to-do's `category_ids`).
struct TaskCategory {
    FlexibleID id;
    QString name;
    /// Six hexadecimal digits, optionally after "#".
    std::optional<QString> color;

    // Compares every field, so two categories with the same id but different names are unequal.
    friend bool operator==(const TaskCategory&, const TaskCategory&) = default;
};

size_t qHash(const TaskCategory& category, size_t seed = 0) noexcept;

template <>
struct Codec<TaskCategory> {
    static TaskCategory decode(const Json& j, const CodingPath& path);
    static Json encode(const TaskCategory& category);
};

inline void from_json(const Json& j, TaskCategory& v) {
    v = Codec<TaskCategory>::decode(j, {});
}
inline void to_json(Json& j, const TaskCategory& v) {
    j = Codec<TaskCategory>::encode(v);
}

} // namespace velto

// Forwards to `qHash` with seed 0, which keeps both kinds of container on one definition.
template <>
struct std::hash<velto::TaskCategory> {
    size_t operator()(const velto::TaskCategory& v) const noexcept { return velto::qHash(v); }
};

/*
 * Declares the record of a step and its codec, with the free functions through which the JSON
 * library reaches that codec.
 */
#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velto {

/// One step of a to-do.
struct TaskStep {
    FlexibleID id;
    QString title;
    OptionalText completed_at;
    std::optional<std::int64_t> position;

    friend bool operator==(const TaskStep&, const TaskStep&) = default;
};

template <>
struct Codec<TaskStep> {
    static TaskStep decode(const Json& j, const CodingPath& path);
    static Json encode(const TaskStep& step);
};

// The coding path starts empty, so it counts from the step itself.
inline void from_json(const Json& j, TaskStep& v) { v = Codec<TaskStep>::decode(j, {}); }
inline void to_json(Json& j, const TaskStep& v) { j = Codec<TaskStep>::encode(v); }

} // namespace velto

#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velto {

/// A file attached to a to-do; its bytes are fetched or deleted by `id`.
struct TaskFile {
    FlexibleID id;
    QString name;
    /// The media type.
    std::optional<QString> mime;
    /// The size in bytes.
    std::optional<std::int64_t> size;

    friend bool operator==(const TaskFile&, const TaskFile&) = default;
};

template <>
struct Codec<TaskFile> {
    static TaskFile decode(const Json& j, const CodingPath& path);
    static Json encode(const TaskFile& file);
};

inline void from_json(const Json& j, TaskFile& v) {
    v = Codec<TaskFile>::decode(j, {});
}
inline void to_json(Json& j, const TaskFile& v) {
    j = Codec<TaskFile>::encode(v);
}

} // namespace velto

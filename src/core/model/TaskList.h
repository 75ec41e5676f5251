#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velto {

/// A list of to-dos, the person's own or shared with the person. Field names are the wire keys.
struct TaskList {
    FlexibleID id;
    /// The name as typed, possibly starting with an emoji icon.
    QString name;
    std::optional<QString> color;
    std::optional<QString> group_name;
    std::optional<std::int64_t> position;
    std::optional<std::int64_t> open_count;
    std::optional<QString> background;
    std::optional<FlexibleID> owner_id;
    std::optional<std::vector<FlexibleID>> member_ids;
    std::optional<FlexibleID> mailbox_id;

    friend bool operator==(const TaskList&, const TaskList&) = default;

    /// The name without its leading emoji icon, trimmed of spaces and tabs; the name unchanged
    /// (untrimmed) when it does not start with an icon.
    QString plainName() const;
    /// The leading emoji icon of the name, when it has one.
    std::optional<QString> emoji() const;
    /// `group_name` trimmed of spaces and tabs; absent when nothing is left.
    std::optional<QString> group() const;
    /// The text form of each entry of `member_ids`, in order.
    QStringList memberIDs() const;
};

size_t qHash(const TaskList& list, size_t seed = 0) noexcept;

template <>
struct Codec<TaskList> {
    static TaskList decode(const Json& j, const CodingPath& path);
    static Json encode(const TaskList& list);
};

inline void from_json(const Json& j, TaskList& v) {
    v = Codec<TaskList>::decode(j, {});
}
inline void to_json(Json& j, const TaskList& v) {
    j = Codec<TaskList>::encode(v);
}

} // namespace velto

template <>
struct std::hash<velto::TaskList> {
    size_t operator()(const velto::TaskList& v) const noexcept { return velto::qHash(v); }
};

#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <QString>

#include <functional>
#include <optional>

namespace velto {

/// Someone the person works with; `id` is the id used in `owner_id`, `assigned_to`, `member_ids`.
struct Person {
    FlexibleID id;
    QString name;
    std::optional<QString> email;
    /// True for a member of the person's own team.
    std::optional<bool> connected;

    friend bool operator==(const Person&, const Person&) = default;

    /// The first word of `name` (split at single spaces, empty pieces dropped); the whole name
    /// unchanged when it has no word.
    QString shortName() const;
};

size_t qHash(const Person& person, size_t seed = 0) noexcept;

template <>
struct Codec<Person> {
    static Person decode(const Json& j, const CodingPath& path);
    static Json encode(const Person& person);
};

inline void from_json(const Json& j, Person& v) {
    v = Codec<Person>::decode(j, {});
}
inline void to_json(Json& j, const Person& v) {
    j = Codec<Person>::encode(v);
}

} // namespace velto

template <>
struct std::hash<velto::Person> {
    size_t operator()(const velto::Person& v) const noexcept { return velto::qHash(v); }
};

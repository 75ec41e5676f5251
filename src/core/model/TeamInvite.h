#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <QString>

#include <optional>

namespace velto {

/// An invitation link of the person's team that nobody has used yet; withdrawn by `id`.
struct TeamInvite {
    FlexibleID id;
    std::optional<QString> created_at;
    std::optional<QString> expires_at;

    friend bool operator==(const TeamInvite&, const TeamInvite&) = default;
};

template <>
struct Codec<TeamInvite> {
    static TeamInvite decode(const Json& j, const CodingPath& path);
    static Json encode(const TeamInvite& invite);
};

inline void from_json(const Json& j, TeamInvite& v) {
    v = Codec<TeamInvite>::decode(j, {});
}
inline void to_json(Json& j, const TeamInvite& v) {
    j = Codec<TeamInvite>::encode(v);
}

} // namespace velto

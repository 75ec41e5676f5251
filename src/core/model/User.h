#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <QString>

#include <optional>

namespace velto {

/// The signed-in account as the service describes it. Only ever read, never written: its codec
/// has no encode. The keys are camelCase.
struct User {
    FlexibleID id;
    QString email;
    std::optional<QString> displayName;
    /// The plan that applies to the account, as the service names it.
    std::optional<QString> effectivePlan;
    std::optional<bool> hasMailbox;

    friend bool operator==(const User&, const User&) = default;
};

template <>
struct Codec<User> {
    static User decode(const Json& j, const CodingPath& path);
};

inline void from_json(const Json& j, User& v) {
    v = Codec<User>::decode(j, {});
}

} // namespace velto

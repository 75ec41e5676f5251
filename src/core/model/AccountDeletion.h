#pragma once

#include "core/json/Json.h"

#include <optional>

namespace velto {

/// The reply of the account deletion: "deleted", when the service says.
struct AccountDeletion {
    std::optional<bool> deleted;

    friend bool operator==(const AccountDeletion&, const AccountDeletion&) = default;
};

template <>
struct Codec<AccountDeletion> {
    static AccountDeletion decode(const Json& j, const CodingPath& path);
};

} // namespace velto

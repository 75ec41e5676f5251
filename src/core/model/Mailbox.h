#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <QString>

#include <optional>

namespace velto {

/// A mailbox the person has connected (an "account" on the wire). The keys are camelCase.
struct Mailbox {
    FlexibleID id;
    QString email;
    std::optional<QString> displayName;
    /// The mailbox the person signed in with; it cannot be removed.
    std::optional<bool> isPrimary;
    /// The service lost access; the person must connect it again.
    std::optional<bool> needsReconnect;

    friend bool operator==(const Mailbox&, const Mailbox&) = default;
};

template <>
struct Codec<Mailbox> {
    static Mailbox decode(const Json& j, const CodingPath& path);
    static Json encode(const Mailbox& mailbox);
};

inline void from_json(const Json& j, Mailbox& v) {
    v = Codec<Mailbox>::decode(j, {});
}
inline void to_json(Json& j, const Mailbox& v) {
    j = Codec<Mailbox>::encode(v);
}

} // namespace velto

#pragma once

#include "core/json/Json.h"

#include <optional>

namespace velto {

/// The reply of the endpoints that only acknowledge. Nobody reads `ok`, but the reply is decoded,
/// so it must still be a JSON object.
struct OkResponse {
    std::optional<bool> ok;

    friend bool operator==(const OkResponse&, const OkResponse&) = default;
};

template <>
struct Codec<OkResponse> {
    static OkResponse decode(const Json& j, const CodingPath& path);
    static Json encode(const OkResponse& reply);
};

} // namespace velto

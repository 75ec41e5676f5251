#pragma once

// Reply records the endpoints decode and then drop, shared by the endpoint files. Not for callers.
//
// The endpoint files build each Path in a statement of its own before the co_await that sends it:
// g++ 12 rejects a braced Path{...} inside a co_await expression ("array used as initializer").

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <optional>

namespace velto::TodoAPI::detail {

/// The reply to a change of a list, a category or a step: the changed item's id, if the service
/// sends it. Decoded only to check the reply's shape.
struct IdEcho {
    std::optional<FlexibleID> id;
};
using ListEcho = IdEcho;
using StepEcho = IdEcho;

/// A field dictionary as sent: a null value (a dictionary never filled) is an empty object.
inline Json fieldsBody(Json fields)
{
    return fields.is_null() ? Json::object() : std::move(fields);
}

} // namespace velto::TodoAPI::detail

namespace velto {

template <>
struct Codec<TodoAPI::detail::IdEcho> {
    static TodoAPI::detail::IdEcho decode(const Json& j, const CodingPath& path)
    {
        const ObjectReader r(j, path);
        TodoAPI::detail::IdEcho echo;
        r.read("id", echo.id);
        return echo;
    }
};

} // namespace velto

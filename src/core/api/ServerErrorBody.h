#pragma once

#include "core/json/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velto {

/// The JSON body of a failed reply, read only by the request pipeline.
struct ServerErrorBody {
    std::optional<QString> error;
    std::optional<QString> message;

    /// Reads a failed reply's body. A body that is not a JSON object, or whose `error` or `message`
    /// is present with a value other than text (or null), counts as no error body at all.
    static ServerErrorBody fromReply(const QByteArray& body);

    friend bool operator==(const ServerErrorBody&, const ServerErrorBody&) = default;
};

template <>
struct Codec<ServerErrorBody> {
    static ServerErrorBody decode(const Json& j, const CodingPath& path);
    static Json encode(const ServerErrorBody& body);
};

} // namespace velto

/*
 * Extracts the code and message from a failed reply. fromReply() swallows a decoding error and
 * returns both fields unset, so an unreadable body does not replace the original failure with
 * another one.
 */
#include "core/api/ServerErrorBody.h"

namespace velto {

ServerErrorBody ServerErrorBody::fromReply(const QByteArray& body)
{
    try {
        return decodeJsonBytes<ServerErrorBody>(body);
    } catch (const DecodingError&) {
        return {};
    }
}

ServerErrorBody Codec<ServerErrorBody>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    ServerErrorBody b;
    r.read("error", b.error);
    r.read("message", b.message);
    return b;
}

Json Codec<ServerErrorBody>::encode(const ServerErrorBody& b)
{
    ObjectWriter w;
    w.put("error", b.error).put("message", b.message);
    return w.take();
}

} // namespace velto

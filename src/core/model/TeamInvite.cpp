/*
 * Maps a team invitation between JSON and its record, under the same three keys both ways.
 */
#include "core/model/TeamInvite.h"

namespace velto {

TeamInvite Codec<TeamInvite>::decode(const Json& j, const CodingPath& path) {
    const ObjectReader r(j, path);
    TeamInvite i;
    i.id = readID(r);
    // Both times stay text; nothing parses them here.
    r.read("created_at", i.created_at);
    r.read("expires_at", i.expires_at);
    return i;
}

Json Codec<TeamInvite>::encode(const TeamInvite& i) {
    ObjectWriter w;
    w.put("id", i.id).put("created_at", i.created_at).put("expires_at", i.expires_at);
    return w.take();
}

} // namespace velto

/*
 * Builds an account from a JSON object, treating the email as required and handing the three
 * optional fields to `read` to fill in place.
 */
#include "core/model/User.h"

namespace velto {

User Codec<User>::decode(const Json& j, const CodingPath& path) {
    const ObjectReader r(j, path);
    User u;
    u.id = readID(r);
    u.email = r.required<QString>("email");
    r.read("displayName", u.displayName);
    r.read("effectivePlan", u.effectivePlan);
    r.read("hasMailbox", u.hasMailbox);
    return u;
}

} // namespace velto

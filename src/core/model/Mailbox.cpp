/*
 * Converts a mailbox from and to JSON; both directions spell the same keys, so they must change
 * together.
 */
#include "core/model/Mailbox.h"

namespace velto {

Mailbox Codec<Mailbox>::decode(const Json& j, const CodingPath& path) {
    const ObjectReader r(j, path);
    Mailbox m;
    // The id may come as 7 or "7"; both are held as text and written back as "7".
    m.id = readID(r);
    m.email = r.required<QString>("email");
    r.read("displayName", m.displayName);
    r.read("isPrimary", m.isPrimary);
    r.read("needsReconnect", m.needsReconnect);
    return m;
}

Json Codec<Mailbox>::encode(const Mailbox& m) {
    ObjectWriter w;
    w.put("id", m.id)
        .put("email", m.email)
        .put("displayName", m.displayName)
        .put("isPrimary", m.isPrimary)
        .put("needsReconnect", m.needsReconnect);
    return w.take();
}

} // namespace velto

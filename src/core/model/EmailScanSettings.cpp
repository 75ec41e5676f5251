/*
 * Decodes the mail reading settings; a reply without `enabled` or `available` fails, while
 * `needsMailbox` may be missing.
 */
#include "core/model/EmailScanSettings.h"

namespace velto {

EmailScanSettings Codec<EmailScanSettings>::decode(const Json& j, const CodingPath& path) {
    const ObjectReader r(j, path);
    EmailScanSettings s;
    s.enabled = r.required<bool>("enabled");
    s.available = r.required<bool>("available");
    r.read("needsMailbox", s.needsMailbox);
    return s;
}

} // namespace velto

/*
 * Converts the acknowledgement reply to and from JSON, carrying its one optional flag in both
 * directions.
 */
#include "core/api/OkResponse.h"

namespace velto {

OkResponse Codec<OkResponse>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    OkResponse o;
    r.read("ok", o.ok);
    return o;
}

Json Codec<OkResponse>::encode(const OkResponse& o)
{
    ObjectWriter w;
    w.put("ok", o.ok);
    return w.take();
}

} // namespace velto

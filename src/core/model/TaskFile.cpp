/*
 * Converts the description of an attached file from and to JSON; id and name must be present,
 * media type and size may be missing.
 */
#include "core/model/TaskFile.h"

namespace velto {

TaskFile Codec<TaskFile>::decode(const Json& j, const CodingPath& path) {
    const ObjectReader r(j, path);
    TaskFile f;
    f.id = readID(r);
    f.name = r.required<QString>("name");
    r.read("mime", f.mime);
    r.read("size", f.size);
    return f;
}

Json Codec<TaskFile>::encode(const TaskFile& f) {
    ObjectWriter w;
    w.put("id", f.id).put("name", f.name).put("mime", f.mime).put("size", f.size);
    return w.take();
}

} // namespace velto

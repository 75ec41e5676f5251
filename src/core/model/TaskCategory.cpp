/*
 * Converts a category from and to JSON and hashes it over the fields that equality compares.
 */
#include "core/model/TaskCategory.h"

#include "core/model/RecordHash.h"

namespace velto {

TaskCategory Codec<TaskCategory>::decode(const Json& j, const CodingPath& path) {
    const ObjectReader r(j, path);
    TaskCategory c;
    c.id = readID(r);
    c.name = r.required<QString>("name");
    r.read("color", c.color);
    return c;
}

Json Codec<TaskCategory>::encode(const TaskCategory& c) {
    ObjectWriter w;
    w.put("id", c.id).put("name", c.name).put("color", c.color);
    return w.take();
}

size_t qHash(const TaskCategory& c, size_t seed) noexcept {
    // An absent color and an empty one hash differently, just as they compare unequal.
    return recordhash::fields(seed, c.id, c.name, c.color);
}

} // namespace velto

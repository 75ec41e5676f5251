/*
 * Turns one step of a to-do into JSON and back, with the same four keys in both directions.
 */
#include "core/model/TaskStep.h"

namespace velto {

TaskStep Codec<TaskStep>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    TaskStep s;
    s.id = readID(r);
    // A missing or null title fails the decode.
    s.title = r.required<QString>("title");
    r.read("completed_at", s.completed_at);
    r.read("position", s.position);
    return s;
}

Json Codec<TaskStep>::encode(const TaskStep& s)
{
    ObjectWriter w;
    w.put("id", s.id).put("title", s.title).put("completed_at", s.completed_at).put("position", s.position);
    return w.take();
}

} // namespace velto

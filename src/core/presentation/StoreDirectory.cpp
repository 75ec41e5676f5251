/*
 * Searches the directory's spans from front to back; the pointers handed out lead into the viewed
 * collections, so they hold only while those collections stay unchanged.
 */
#include "core/presentation/StoreDirectory.h"

namespace velto {

const TaskList* StoreDirectory::list(const std::optional<FlexibleID>& id) const
{
    if (!id)
        return nullptr;
    return list(id->value);
}

const TaskList* StoreDirectory::list(const QString& id) const
{
    // Copying a span copies no lists, so the address returned below outlives the loop.
    for (const auto group : {lists, sharedLists}) {
        for (const TaskList& each : group) {
            if (each.id.value == id)
                return &each;
        }
    }
    return nullptr;
}

const Person* StoreDirectory::person(const std::optional<FlexibleID>& id) const
{
    if (!id)
        return nullptr;
    for (const Person& each : people) {
        if (each.id == *id)
            return &each;
    }
    return nullptr;
}

} // namespace velto

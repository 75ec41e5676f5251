#pragma once

#include "core/model/FlexibleID.h"
#include "core/model/Person.h"
#include "core/model/TaskList.h"

#include <QString>

#include <optional>
#include <span>

namespace velto {

/// The store's lists and people as the list screens look them up: a list by id among the
/// person's own lists, then the lists shared with the person; a person by id among the people.
/// Ids are compared as exact text; the first match wins. Holds views of the store's collections,
/// so it lives no longer than the read it is made for.
struct StoreDirectory {
    std::span<const TaskList> lists;
    std::span<const TaskList> sharedLists;
    std::span<const Person> people;

    /// The own list with `id`, else the shared one; nothing for no id or no match.
    const TaskList* list(const std::optional<FlexibleID>& id) const;
    const TaskList* list(const QString& id) const;
    /// The first person with `id`; nothing for no id or no match.
    const Person* person(const std::optional<FlexibleID>& id) const;
};

} // namespace velto

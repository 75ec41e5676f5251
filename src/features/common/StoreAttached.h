#pragma once

#include "stores/TodoStore.h"

#include <memory>
#include <unordered_map>

namespace velto {

/// The one `T` kept for `store`: made on first use and dropped with the store. For what every
/// page of a store may share and a page made anew should find (row keys, folded search texts).
template <typename T>
T& attachedTo(const TodoStore& store)
{
    // Never destroyed: a store that outlives the program's statics still finds it when it goes.
    static auto* const kept = new std::unordered_map<const TodoStore*, std::unique_ptr<T>>();
    std::unique_ptr<T>& held = (*kept)[&store];
    if (!held) {
        held = std::make_unique<T>();
        QObject::connect(&store, &QObject::destroyed, [gone = &store] { kept->erase(gone); });
    }
    return *held;
}

} // namespace velto

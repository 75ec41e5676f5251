#pragma once

#include "core/model/TodoTask.h"

#include <QString>

#include <span>
#include <utility>
#include <vector>

namespace velto {

/// Values kept per to-do by the to-do's place in a vector of records, carried over to the records'
/// new places after the vector changed: both are walked in order and each record takes the value
/// of its id found at the same place or a little further on (the records after a removed one
/// moved up). `holds(kept, id)` tells whether a kept value belongs to `id` (and is worth keeping);
/// a record whose value is not found gets a value made anew.
template <typename Kept, typename Holds>
std::vector<Kept> carriedToRecords(std::span<const TodoTask> records, std::vector<Kept>& kept, Holds holds)
{
    constexpr std::size_t lookAhead = 8;
    // Mostly the same records in the same order (a refresh of the same or edited to-dos): every
    // value stays in its place, and the vector is handed back as it is. A new one of a large
    // account's size costs its allocation and a page fault for every few values.
    std::size_t same = 0;
    while (same < records.size() && same < kept.size() && holds(kept[same], records[same].id.value))
        ++same;
    if (same == records.size()) {
        kept.resize(same);
        return std::move(kept);
    }
    std::vector<Kept> carried(records.size());
    std::move(kept.begin(), kept.begin() + std::ptrdiff_t(same), carried.begin());
    std::size_t next = same;
    for (std::size_t i = same; i < records.size() && next < kept.size(); ++i) {
        const QString& id = records[i].id.value;
        for (std::size_t ahead = next; ahead < kept.size() && ahead <= next + lookAhead; ++ahead) {
            if (holds(kept[ahead], id)) {
                carried[i] = std::move(kept[ahead]);
                next = ahead + 1;
                break;
            }
        }
    }
    return carried;
}

} // namespace velto

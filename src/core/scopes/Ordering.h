#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace velto {

/// An optional flag of a record counts as set only when present and true.
inline bool isSet(const std::optional<bool>& flag) noexcept
{
    return flag.value_or(false);
}

/// Compares two texts by Unicode code point (not by UTF-16 unit, which puts U+E000…U+FFFF after
/// every supplementary character): negative, zero or positive.
int compareCodePoints(QStringView a, QStringView b) noexcept;

/// `a` before `b` in code-point order.
inline bool codePointLess(const QString& a, const QString& b) noexcept
{
    return compareCodePoints(a, b) < 0;
}

/// Stand-ins for the platform's most distant past and future: every readable date lies between.
constexpr std::int64_t distantPast = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t distantFuture = std::numeric_limits<std::int64_t>::max();

/// Sorts the indices 0 … count-1 stably by `less` (a merge sort) and gives them in sorted order.
///
/// Any `less` is safe, also one that is not a strict weak ordering (the manual order of a list
/// page is not: positions decide some pairs and creation stamps others, which can form a cycle).
/// Such an order gives some permutation, never a crash or a lost element; the standard sorts
/// promise nothing for it.
template <typename Less>
std::vector<std::size_t> stableOrder(std::size_t count, Less less)
{
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    if (count < 2)
        return order;
    std::vector<std::size_t> buffer(count);
    // Bottom-up: short runs by insertion, then merge runs of doubling width.
    constexpr std::size_t run = 16;
    for (std::size_t start = 0; start < count; start += run) {
        const std::size_t end = std::min(start + run, count);
        for (std::size_t i = start + 1; i < end; ++i) {
            const std::size_t value = order[i];
            std::size_t j = i;
            while (j > start && less(value, order[j - 1])) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = value;
        }
    }
    for (std::size_t width = run; width < count; width *= 2) {
        for (std::size_t left = 0; left < count; left += 2 * width) {
            const std::size_t mid = std::min(left + width, count);
            const std::size_t right = std::min(left + 2 * width, count);
            std::size_t a = left, b = mid, out = left;
            // Take from the right run only when it is strictly before: equal elements keep their order.
            while (a < mid && b < right)
                buffer[out++] = less(order[b], order[a]) ? order[b++] : order[a++];
            while (a < mid)
                buffer[out++] = order[a++];
            while (b < right)
                buffer[out++] = order[b++];
        }
        order.swap(buffer);
    }
    return order;
}

} // namespace velto

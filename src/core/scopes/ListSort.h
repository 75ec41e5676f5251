#pragma once

#include <QString>

#include <array>
#include <optional>

namespace velto {

/// The sort chosen for one list page: a key and a direction. Kept in the settings as its stored
/// text, the key's raw value, ":" and "asc" or "desc" ("manual:asc", "dueDate:desc").
struct ListSort {
    /// What a list page is sorted by. The order of the cases is the order of the sort menu.
    enum class Key {
        manual,
        importance,
        dueDate,
        addedToToday,
        alphabetical,
        created,
    };

    Key key = Key::manual;
    bool ascending = true;

    /// Reads a stored text: split at every ":" with empty pieces dropped; the first piece names
    /// the key (`manual` when it names none or is missing); the direction is descending exactly
    /// when the second piece is "desc" (capitals matter); further pieces are ignored.
    static ListSort fromStored(const std::optional<QString>& stored);
    /// The stored text: the key's raw value, ":", then "asc" or "desc".
    QString stored() const;

    /// Every key, in menu order.
    static const std::array<Key, 6>& allKeys();
    /// The raw value of a key, equal to the case name ("dueDate").
    static QString rawValue(Key key);
    /// The key whose raw value equals `raw` exactly; nothing for any other text.
    static std::optional<Key> keyFromRawValue(const QString& raw);
    /// The localised menu label of a key ("My order", "Due date", ...).
    static QString label(Key key);

    friend bool operator==(const ListSort&, const ListSort&) = default;
};

inline size_t qHash(ListSort::Key key, size_t seed = 0) noexcept
{
    return size_t(key) ^ seed;
}

} // namespace velto

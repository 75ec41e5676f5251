#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velto {

/// Something the person told someone in a sent e-mail that they would do, as the service found it
/// (a "commitment" on the wire). Field names are the wire keys.
struct Promise {
    FlexibleID id;
    std::optional<QString> recipient_email;
    std::optional<QString> recipient_name;
    std::optional<QString> commitment_text;
    /// The e-mail's own words for when it is due.
    std::optional<QString> due_text;
    std::optional<QString> due_at;
    std::optional<QString> reply_received_at;
    std::optional<QString> source_message_id;
    std::optional<bool> is_event;
    std::optional<QString> event_at;
    std::optional<bool> event_all_day;
    std::optional<QString> calendar_added_at;
    std::optional<FlexibleID> mailbox_id;

    friend bool operator==(const Promise&, const Promise&) = default;

    /// How the other person is named: a non-empty `recipient_name`, else `recipient_email` (even
    /// empty), else empty text. Nothing is trimmed.
    QString who() const;
};

/// The open promises as one immutable list that the promises store, the cache's writer and the
/// reminder engine share without copying it. A change makes a new list.
using SharedPromises = std::shared_ptr<const std::vector<Promise>>;

template <>
struct Codec<Promise> {
    static Promise decode(const Json& j, const CodingPath& path);
    static Json encode(const Promise& promise);
};

inline void from_json(const Json& j, Promise& v) {
    v = Codec<Promise>::decode(j, {});
}
inline void to_json(Json& j, const Promise& v) {
    j = Codec<Promise>::encode(v);
}

} // namespace velto

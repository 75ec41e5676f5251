/*
 * Converts a promise from and to JSON and picks the text that names its recipient. Decoding
 * insists on the id alone, so a promise with nothing else known still loads, and code that uses
 * the other fields must cope with their absence.
 */
#include "core/model/Promise.h"

namespace velto {

Promise Codec<Promise>::decode(const Json& j, const CodingPath& path) {
    const ObjectReader r(j, path);
    Promise p;
    p.id = readID(r);
    r.read("recipient_email", p.recipient_email);
    r.read("recipient_name", p.recipient_name);
    r.read("commitment_text", p.commitment_text);
    r.read("due_text", p.due_text);
    r.read("due_at", p.due_at);
    r.read("reply_received_at", p.reply_received_at);
    r.read("source_message_id", p.source_message_id);
    r.read("is_event", p.is_event);
    r.read("event_at", p.event_at);
    r.read("event_all_day", p.event_all_day);
    r.read("calendar_added_at", p.calendar_added_at);
    r.read("mailbox_id", p.mailbox_id);
    return p;
}

Json Codec<Promise>::encode(const Promise& p) {
    ObjectWriter w;
    // These keys repeat those of `decode`; a field added to one side alone would be lost on a
    // round trip.
    w.put("id", p.id)
        .put("recipient_email", p.recipient_email)
        .put("recipient_name", p.recipient_name)
        .put("commitment_text", p.commitment_text)
        .put("due_text", p.due_text)
        .put("due_at", p.due_at)
        .put("reply_received_at", p.reply_received_at)
        .put("source_message_id", p.source_message_id)
        .put("is_event", p.is_event)
        .put("event_at", p.event_at)
        .put("event_all_day", p.event_all_day)
        .put("calendar_added_at", p.calendar_added_at)
        .put("mailbox_id", p.mailbox_id);
    return w.take();
}

QString Promise::who() const {
    // An empty name counts as no name: "" with the address "a@b" gives "a@b", and a name of one
    // space is kept.
    if (recipient_name && !recipient_name->isEmpty())
        return *recipient_name;
    if (recipient_email)
        return *recipient_email;
    return QString();
}

} // namespace velto

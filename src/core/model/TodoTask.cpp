/*
 * Converts a whole to-do between its JSON object and the record, and derives a few readings from
 * the stored fields. Decoding and encoding use the same keys, so a field added to one belongs in
 * the other too, or its value is lost on a round trip. The derived readings are worked out again
 * at each call and cache nothing, so they follow any change of the record.
 */
#include "core/model/TodoTask.h"

#include "core/model/TextTrim.h"

#include <QCoreApplication>

namespace velto {

TodoTask Codec<TodoTask>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    TodoTask t;
    t.id = readID(r);
    r.read("title", t.title);
    r.read("notes", t.notes);
    r.read("due_at", t.due_at);
    r.read("reminder_at", t.reminder_at);
    r.read("important", t.important);
    r.read("completed_at", t.completed_at);
    r.read("source_message_id", t.source_message_id);
    r.read("source_thread_id", t.source_thread_id);
    r.read("created_at", t.created_at);
    r.read("suggested", t.suggested);
    r.read("source_from", t.source_from);
    r.read("deadline_inferred", t.deadline_inferred);
    r.read("auto_evidence", t.auto_evidence);
    r.read("list_id", t.list_id);
    r.read("repeat", t.repeat);
    r.read("in_my_day", t.in_my_day);
    r.read("my_day_added_at", t.my_day_added_at);
    r.read("position", t.position);
    r.read("steps", t.steps);
    r.read("file_count", t.file_count);
    r.read("category_ids", t.category_ids);
    r.read("auto_source", t.auto_source);
    r.read("auto_asked_of", t.auto_asked_of);
    r.read("auto_asked_name", t.auto_asked_name);
    r.read("auto_summary", t.auto_summary);
    r.read("auto_position", t.auto_position);
    r.read("auto_done_reason", t.auto_done_reason);
    r.read("auto_done_evidence", t.auto_done_evidence);
    r.read("auto_event", t.auto_event);
    r.read("auto_event_at", t.auto_event_at);
    r.read("auto_event_all_day", t.auto_event_all_day);
    r.read("calendar_added_at", t.calendar_added_at);
    r.read("owner_id", t.owner_id);
    r.read("assigned_to", t.assigned_to);
    r.read("assigned_by", t.assigned_by);
    r.read("created_by", t.created_by);
    r.read("completed_by", t.completed_by);
    r.read("mailbox_id", t.mailbox_id);
    return t;
}

Json Codec<TodoTask>::encode(const TodoTask& t)
{
    ObjectWriter w;
    w.put("id", t.id);
    w.put("title", t.title);
    w.put("notes", t.notes);
    w.put("due_at", t.due_at);
    w.put("reminder_at", t.reminder_at);
    w.put("important", t.important);
    w.put("completed_at", t.completed_at);
    w.put("source_message_id", t.source_message_id);
    w.put("source_thread_id", t.source_thread_id);
    w.put("created_at", t.created_at);
    w.put("suggested", t.suggested);
    w.put("source_from", t.source_from);
    w.put("deadline_inferred", t.deadline_inferred);
    w.put("auto_evidence", t.auto_evidence);
    w.put("list_id", t.list_id);
    w.put("repeat", t.repeat);
    w.put("in_my_day", t.in_my_day);
    w.put("my_day_added_at", t.my_day_added_at);
    w.put("position", t.position);
    w.put("steps", t.steps);
    w.put("file_count", t.file_count);
    w.put("category_ids", t.category_ids);
    w.put("auto_source", t.auto_source);
    w.put("auto_asked_of", t.auto_asked_of);
    w.put("auto_asked_name", t.auto_asked_name);
    w.put("auto_summary", t.auto_summary);
    w.put("auto_position", t.auto_position);
    w.put("auto_done_reason", t.auto_done_reason);
    w.put("auto_done_evidence", t.auto_done_evidence);
    w.put("auto_event", t.auto_event);
    w.put("auto_event_at", t.auto_event_at);
    w.put("auto_event_all_day", t.auto_event_all_day);
    w.put("calendar_added_at", t.calendar_added_at);
    w.put("owner_id", t.owner_id);
    w.put("assigned_to", t.assigned_to);
    w.put("assigned_by", t.assigned_by);
    w.put("created_by", t.created_by);
    w.put("completed_by", t.completed_by);
    w.put("mailbox_id", t.mailbox_id);
    return w.take();
}

std::optional<QString> TodoTask::summaryText() const
{
    if (!auto_summary)
        return std::nullopt;
    // A summary of two spaces and a line feed trims to nothing and counts as absent, so a caller
    // that gets a value has text to show.
    QString s = trimmedWhitespaceAndNewlines(*auto_summary);
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

bool TodoTask::hasNotes() const
{
    // The first test guards the dereference; notes made only of blank lines answer false as well.
    return notes && !trimmedWhitespaceAndNewlines(*notes).isEmpty();
}

std::optional<QString> TodoTask::tickedByReply() const
{
    // Comparing an optional with a plain string is false when the optional is empty, so an absent
    // reason falls through without a check of its own.
    if (auto_done_reason == QStringLiteral("reply_done"))
        return QCoreApplication::translate("TodoTask", "Ticked off from your reply");
    if (auto_done_reason == QStringLiteral("reply_promised"))
        return QCoreApplication::translate("TodoTask", "Ticked off: you promised it in your reply");
    // A reason not matched above gives no text, so each new one needs its own case.
    return std::nullopt;
}

QStringList TodoTask::categoryIDs() const
{
    // An absent list and an empty one both come out empty here; only category_ids itself tells
    // them apart. Duplicates are kept.
    QStringList out;
    if (category_ids) {
        out.reserve(qsizetype(category_ids->size()));
        for (const auto& id : *category_ids)
            out.append(id.value);
    }
    return out;
}

} // namespace velto

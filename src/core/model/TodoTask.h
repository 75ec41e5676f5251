#pragma once

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"
#include "core/model/TaskStep.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QDateTime;

namespace velto {

class Calendar;
enum class TaskBucket;

/// One to-do exactly as the service sends it. Field names are the wire keys; every field but `id`
/// is optional (absent when the key is missing or null). Dates stay ISO 8601 text, read where used
/// with parseServerDate(); `repeat` stays text, read with RepeatSpec.
struct TodoTask {
    FlexibleID id;
    std::optional<QString> title;
    std::optional<QString> notes;
    std::optional<QString> due_at;
    std::optional<QString> reminder_at;
    std::optional<bool> important;
    std::optional<QString> completed_at;
    std::optional<QString> source_message_id;
    std::optional<QString> source_thread_id;
    std::optional<QString> created_at;
    std::optional<bool> suggested;
    std::optional<QString> source_from;
    std::optional<bool> deadline_inferred;
    std::optional<QString> auto_evidence;
    std::optional<FlexibleID> list_id;
    std::optional<QString> repeat;
    std::optional<bool> in_my_day;
    std::optional<QString> my_day_added_at;
    std::optional<std::int64_t> position;
    std::optional<std::vector<TaskStep>> steps;
    std::optional<std::int64_t> file_count;
    std::optional<std::vector<FlexibleID>> category_ids;
    std::optional<QString> auto_source;
    std::optional<QString> auto_asked_of;
    std::optional<QString> auto_asked_name;
    std::optional<QString> auto_summary;
    std::optional<QString> auto_position;
    std::optional<QString> auto_done_reason;
    std::optional<QString> auto_done_evidence;
    std::optional<bool> auto_event;
    std::optional<QString> auto_event_at;
    std::optional<bool> auto_event_all_day;
    std::optional<QString> calendar_added_at;
    std::optional<FlexibleID> owner_id;
    std::optional<FlexibleID> assigned_to;
    std::optional<FlexibleID> assigned_by;
    std::optional<FlexibleID> created_by;
    std::optional<FlexibleID> completed_by;
    std::optional<FlexibleID> mailbox_id;

    friend bool operator==(const TodoTask&, const TodoTask&) = default;

    // Derived readings shared by several screens.

    /// `auto_summary` trimmed of white space and line breaks; absent when nothing is left.
    std::optional<QString> summaryText() const;
    /// True when `notes`, trimmed, is not empty.
    bool hasNotes() const;
    /// The localised text for a to-do the service ticked off from the person's reply.
    std::optional<QString> tickedByReply() const;
    /// The text form of each entry of `category_ids`, in order.
    QStringList categoryIDs() const;
    /// The day bucket of this to-do at the moment `now` in `calendar` (core/dates/TaskBucket.h).
    TaskBucket bucket(const QDateTime& now, const Calendar& calendar) const;
};

template <>
struct Codec<TodoTask> {
    static TodoTask decode(const Json& j, const CodingPath& path);
    static Json encode(const TodoTask& task);
};

/// A list of to-dos read straight from the bytes (TodoTaskStream.cpp), without building the
/// document: a large account's reply and its cache file are read this way. It gives exactly what
/// the document path gives, errors included.
template <>
struct BytesCodec<std::vector<TodoTask>> {
    /// A JSON array of to-dos.
    static std::vector<TodoTask> decode(const QByteArray& bytes);
    /// A JSON object whose member `key` is an array of to-dos (a missing key or null fails, as
    /// `ObjectReader::required` does); its other members are skipped.
    static std::vector<TodoTask> decodeMember(const QByteArray& bytes, std::string_view key);
};

inline void from_json(const Json& j, TodoTask& v) { v = Codec<TodoTask>::decode(j, {}); }
inline void to_json(Json& j, const TodoTask& v) { j = Codec<TodoTask>::encode(v); }

} // namespace velto

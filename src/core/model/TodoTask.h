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
    OptionalText title;
    OptionalText notes;
    OptionalText due_at;
    OptionalText reminder_at;
    OptionalText completed_at;
    OptionalText source_message_id;
    OptionalText source_thread_id;
    OptionalText created_at;
    OptionalText source_from;
    OptionalText auto_evidence;
    OptionalID list_id;
    OptionalText repeat;
    OptionalText my_day_added_at;
    std::optional<std::vector<TaskStep>> steps;
    std::optional<std::vector<FlexibleID>> category_ids;
    OptionalText auto_source;
    OptionalText auto_asked_of;
    OptionalText auto_asked_name;
    OptionalText auto_summary;
    OptionalText auto_position;
    OptionalText auto_done_reason;
    OptionalText auto_done_evidence;
    OptionalText auto_event_at;
    OptionalText calendar_added_at;
    OptionalID owner_id;
    OptionalID assigned_to;
    OptionalID assigned_by;
    OptionalID created_by;
    OptionalID completed_by;
    OptionalID mailbox_id;
    // The small fields last and together, so their padding is paid once, not once each.
    std::optional<std::int64_t> position;
    std::optional<std::int64_t> file_count;
    std::optional<bool> important;
    std::optional<bool> suggested;
    std::optional<bool> deadline_inferred;
    std::optional<bool> in_my_day;
    std::optional<bool> auto_event;
    std::optional<bool> auto_event_all_day;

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

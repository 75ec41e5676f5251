#include "core/scopes/Placement.h"

namespace velto::Placement {

bool same(const TodoTask& a, const TodoTask& b)
{
    // `b` with what only the row shows taken from `a`: equal to `a` when the rest is. A field not
    // named here counts as read by the rules, so a new field errs on the side of placing anew.
    TodoTask placed = b;
    placed.notes = a.notes;
    placed.steps = a.steps;
    placed.file_count = a.file_count;
    placed.category_ids = a.category_ids;
    placed.repeat = a.repeat;
    placed.calendar_added_at = a.calendar_added_at;
    placed.deadline_inferred = a.deadline_inferred;
    placed.source_thread_id = a.source_thread_id;
    placed.source_from = a.source_from;
    placed.auto_evidence = a.auto_evidence;
    placed.auto_source = a.auto_source;
    placed.auto_asked_of = a.auto_asked_of;
    placed.auto_asked_name = a.auto_asked_name;
    placed.auto_summary = a.auto_summary;
    placed.auto_position = a.auto_position;
    placed.auto_done_reason = a.auto_done_reason;
    placed.auto_done_evidence = a.auto_done_evidence;
    placed.auto_event = a.auto_event;
    placed.auto_event_at = a.auto_event_at;
    placed.auto_event_all_day = a.auto_event_all_day;
    placed.assigned_by = a.assigned_by;
    placed.created_by = a.created_by;
    placed.completed_by = a.completed_by;
    return placed == a;
}

} // namespace velto::Placement

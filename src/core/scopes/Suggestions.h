#pragma once

#include "core/model/TodoTask.h"
#include "core/scopes/ScopeContext.h"
#include "core/scopes/TaskRefs.h"

#include <span>
#include <vector>

namespace velto {

/// The candidates the Today page offers to pull into Today, in three groups; a to-do is in at
/// most one. Made anew on every read.
struct Suggestions {
    /// "From earlier": dated before the start of today; latest first (by the reminder, else the
    /// due date).
    std::vector<TodoTask> earlier;
    /// "Coming up": dated from the start of today up to, not including, the start of the fourth
    /// day after today; earliest first (by the reminder, else the due date).
    std::vector<TodoTask> comingUp;
    /// "Recently added": undated, created since the start of the third day before today; newest
    /// creation stamp first.
    std::vector<TodoTask> recent;

    bool isEmpty() const { return earlier.empty() && comingUp.empty() && recent.empty(); }

    /// The groups of `active` (open to-dos of the shown mailbox, no e-mail suggestions). Skipped:
    /// to-dos put into Today, and while showDueInToday those whose day bucket is today. A to-do is
    /// grouped by its `due_at`, else its `reminder_at`; an undated one by its `created_at`. Day
    /// boundaries come from the context's moment and calendar, taken once.
    static Suggestions forToday(std::span<const TodoTask> active, const ScopeContext& context);
    /// forToday of to-dos by address.
    static Suggestions forToday(TaskRefSpan active, const ScopeContext& context);

    /// The e-mail suggestions asked of the person (copied or not), of everyone or of no one known:
    /// every audience but someone else; in the order of `suggested`.
    static std::vector<TodoTask> forMe(std::span<const TodoTask> suggested);
    /// The e-mail suggestions that asked someone else while the person was copied in.
    static std::vector<TodoTask> copiedIn(std::span<const TodoTask> suggested);

private:
    template <typename Range>
    static Suggestions forTodayOf(const Range& active, const ScopeContext& context);
};

} // namespace velto

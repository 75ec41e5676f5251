#pragma once

#include "core/model/Mailbox.h"
#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ScopeContext.h"
#include "core/scopes/TaskRefs.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace velto {

/// The mailbox rule: which to-dos show while the person looks at one of several mailboxes.
///
/// To-dos and lists without a mailbox belong to the primary mailbox, a to-do in one of the
/// person's lists follows its list's mailbox, and to-dos of shared lists and of other owners show
/// under every mailbox. The lists are looked up once, when the filter is made.
class MailboxFilter {
public:
    /// No mailbox shown: every to-do shows.
    MailboxFilter() = default;
    /// `shown` is the mailbox picked for display (absent unless the person has two or more and
    /// picked one); `me` the signed-in person's id; `lists` and `sharedLists` the store's.
    MailboxFilter(const std::optional<Mailbox>& shown, const std::optional<QString>& me,
                  std::span<const TaskList> lists, std::span<const TaskList> sharedLists);

    bool shows(const TodoTask& task) const;

private:
    bool belongsToShown(const std::optional<FlexibleID>& mailboxID) const;

    bool m_filtering = false;
    QString m_shownID;
    bool m_shownIsPrimary = false;
    std::optional<QString> m_me;
    QHash<QString, bool> m_ownListShows; // own list id -> whether its to-dos show (first list wins)
    QSet<QString> m_sharedListIDs;
};

/// The lists the pages read, derived anew on every read from the store's flat lists in their
/// order. Each keeps the order of the list it filters unless it names a sort; the sorts are
/// stable. Day buckets are taken with the context's moment and calendar, its day boundaries
/// computed once.
namespace TaskViews {

/// The open to-dos that are not e-mail suggestions.
std::vector<TodoTask> everyActive(std::span<const TodoTask> tasks);
/// everyActive filtered by the mailbox rule.
std::vector<TodoTask> active(std::span<const TodoTask> tasks, const MailboxFilter& filter);
/// The completed to-dos filtered by the mailbox rule.
std::vector<TodoTask> shownCompleted(std::span<const TodoTask> completed, const MailboxFilter& filter);
/// active and shownCompleted by address (into `tasks` and `completed`).
TaskRefs activeRefs(std::span<const TodoTask> tasks, const MailboxFilter& filter);
TaskRefs shownCompletedRefs(std::span<const TodoTask> completed, const MailboxFilter& filter);
/// The open e-mail suggestions that the mailbox rule shows.
std::vector<TodoTask> suggested(std::span<const TodoTask> tasks, const MailboxFilter& filter);

/// Today: the to-dos of `active` put into Today, and (while showDueInToday) those whose day
/// bucket is today; in the Today order.
std::vector<TodoTask> today(std::span<const TodoTask> active, const ScopeContext& context);
/// today and upcoming by address.
TaskRefs todayRefs(TaskRefSpan active, const ScopeContext& context);
TaskRefs upcomingRefs(TaskRefSpan active, const ScopeContext& context);
/// The overdue to-dos of `active` not put into Today, in `active`'s order: what the re-date sheet
/// offers to move.
std::vector<TodoTask> stale(std::span<const TodoTask> active, const ScopeContext& context);
/// Upcoming: the to-dos of `active` not put into Today whose bucket is later (or today while
/// showDueInToday is off); in the Upcoming order.
std::vector<TodoTask> upcoming(std::span<const TodoTask> active, const ScopeContext& context);
/// The undated to-dos of `active` not put into Today ("No date" of Upcoming), in `active`'s order.
std::vector<TodoTask> anytime(std::span<const TodoTask> active, const ScopeContext& context);

/// The Today order: important first; then the earlier `due_at` (unreadable or missing is the
/// distant future; the reminder plays no part); then the smaller `created_at` text (code points;
/// missing is empty). True when `a` comes before `b`.
bool todayOrder(const TodoTask& a, const TodoTask& b);
/// `tasks` sorted stably by todayOrder (the order of Today and of the widget snapshot).
std::vector<TodoTask> sortedForToday(std::span<const TodoTask> tasks);

/// The Upcoming order: by `reminder_at`, else `due_at`, else the distant future, earlier first;
/// nothing else decides.
bool upcomingOrder(const TodoTask& a, const TodoTask& b);
/// `tasks` sorted stably by upcomingOrder.
std::vector<TodoTask> sortedForUpcoming(std::span<const TodoTask> tasks);

} // namespace TaskViews

} // namespace velto

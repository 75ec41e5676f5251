#pragma once

#include "core/model/FlexibleID.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskStep.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ListSort.h"
#include "core/scopes/ScopeContext.h"
#include "core/scopes/SearchTexts.h"
#include "core/scopes/TaskRefs.h"

#include <QCollator>
#include <QSet>

#include <QString>
#include <optional>

#include <functional>
#include <span>
#include <vector>

namespace velto {

/// The rules of the list pages: which to-dos belong to a scope, in which order a page shows them,
/// what a page lists as open and as done, and which to-dos match a search. Pure functions of the
/// to-dos handed in and a ScopeContext; nothing is cached, so every read reflects the latest
/// state. The store hands in its mailbox-filtered lists (TaskViews::active, shownCompleted).
namespace ScopeRules {

/// Whether `task` belongs to `scope`:
/// - today: `in_my_day`, or showDueInToday and its day bucket is today;
/// - important: `important`; planned: `due_at` or `reminder_at` reads as a date;
/// - all, completed: always (completed is asked of completed to-dos only);
/// - fromEmail: a non-empty `source_message_id`;
/// - assigned: `me` is known and `assigned_to` equals it;
/// - inbox: no `list_id`; list: `list_id` equals the list's id (exact text).
bool belongs(const TodoTask& task, const ListScope& scope, const ScopeContext& context);

/// `tasks` in the page order of `sort`, as a new list (a stable sort: ties keep their order).
///
/// manual: with "reorder", two different positions decide (smaller first); otherwise the
/// creation stamps, newer first when addOnTop, older first when not; the direction plays no part.
/// importance, dueDate (due, else reminder; undated last in both directions), addedToToday,
/// alphabetical (trimmed titles, the locale's case-insensitive order) and created follow the
/// direction. Then, with importantOnTop, important to-dos are moved before the rest (both parts
/// keep their order), except when sorting by importance or in the service's manual order
/// (manual with "reorder").
///
/// The manual order can be cyclic (positions decide some pairs, creation stamps others); the
/// result is then some order of the same to-dos, never a crash.
std::vector<TodoTask> sorted(std::span<const TodoTask> tasks, const ListSort& sort,
                             const ScopeContext& context);
/// As above with the page sort of `scope` (ScopeContext::sort).
std::vector<TodoTask> sorted(std::span<const TodoTask> tasks, const ListScope& scope,
                             const ScopeContext& context);

/// The open to-dos of a page in its order: nothing for completed; otherwise those of `active`
/// that belong to `scope`, sorted.
std::vector<TodoTask> openIn(const ListScope& scope, std::span<const TodoTask> active,
                             const ScopeContext& context);

/// openIn by address: the pages' form, which copies no record.
TaskRefs openRefsIn(const ListScope& scope, TaskRefSpan active, const ScopeContext& context);
/// sorted by address.
TaskRefs sortedRefs(TaskRefSpan tasks, const ListSort& sort, const ScopeContext& context);

/// The order sortedRefs() puts to-dos in, asked of one pair: lets a page that keeps its sorted
/// to-dos place one changed to-do by binary search instead of sorting them all again. sortedRefs()
/// is stable, so two to-dos neither of which is before() the other stay in the order they came in.
class RefOrder {
public:
    RefOrder(const ListSort& sort, const ScopeContext& context);
    /// Whether before() is a strict weak order, the condition of a binary search (the manual
    /// order of a reorderable page is not one).
    bool strict() const;
    bool before(const TodoTask& a, const TodoTask& b) const;
    /// Whether the order reads the same of `a` and `b`: a to-do that changed from one to the other
    /// compares with every other to-do as it did, so it keeps its place in sortedRefs() (strict
    /// order or not).
    bool sameKeys(const TodoTask& a, const TodoTask& b) const;

private:
    ListSort m_sort;
    ScopeContext m_context;
    bool m_importantFirst = false;
    /// For the alphabetical order: the titles' collator, and whether the locale compares plain.
    std::optional<QCollator> m_collator;
    bool m_plainTitles = false;
};

/// The done to-dos of a page, in the order of `shownCompleted`: for today, those completed since
/// the start of today (a `completed_at` that does not read fails) that were in Today or carry a
/// date; for every other scope, those that belong to it.
std::vector<TodoTask> doneIn(const ListScope& scope, std::span<const TodoTask> shownCompleted,
                             const ScopeContext& context);

/// The sidebar count of a page: for completed, the number of `shownCompleted`; otherwise the
/// number of `active` to-dos that belong to `scope`.
qsizetype openCountIn(const ListScope& scope, std::span<const TodoTask> active,
                      std::span<const TodoTask> shownCompleted, const ScopeContext& context);
/// doneIn by address.
TaskRefs doneRefsIn(const ListScope& scope, TaskRefSpan shownCompleted, const ScopeContext& context);
/// The sidebar counts of several pages at once (each as openCountIn would give it, completed as
/// `completedCount`), in the order of `scopes`, reading each to-do once.
std::vector<qsizetype> openCounts(std::span<const ListScope> scopes, TaskRefSpan active,
                                  qsizetype completedCount, const ScopeContext& context);

/// What a search looks at besides the to-dos: the person's categories and the steps the store
/// holds for a to-do.
struct SearchSources {
    /// The store's categories; a to-do's are those whose id is in its `category_ids`.
    std::span<const TaskCategory> categories;
    /// The steps the store holds under a to-do's id; null (or no function) for none.
    std::function<const std::vector<TaskStep>*(const FlexibleID& taskID)> stepsOf;
    /// The to-dos' texts folded once and kept (the store's open to-dos, followed by the caller);
    /// none: every to-do's texts are folded as it is tested.
    SearchTexts* texts = nullptr;
};

/// The search test for one query. The query is trimmed of white space and line breaks; a to-do
/// matches when its trimmed title, its notes, the name of one of its categories or the title of
/// one of its steps contains the query, ignoring letter case (accents count; texts are compared
/// in one Unicode normal form, so a composed and a decomposed "é" are the same letter).
class TaskMatcher {
public:
    TaskMatcher(const QString& query, const SearchSources& sources);

    /// Whether nothing is left of the query after trimming: it matches nothing.
    bool isEmpty() const { return m_query.isEmpty(); }
    bool matches(const TodoTask& task) const;

private:
    bool contains(const QString& text) const;
    bool matchesCategory(const TodoTask& task) const;

    QString m_query;
    std::function<const std::vector<TaskStep>*(const FlexibleID&)> m_stepsOf;
    /// The kept folded texts and the query folded the same way (UTF-8); none when the query holds
    /// the character that ends each kept text or is not well-formed.
    SearchTexts* m_texts = nullptr;
    QByteArray m_folded;
    QSet<QString> m_matchingCategoryIDs;
};

/// The search: the to-dos of `active` that match, in their order, then, with `includeDone`, those
/// of `shownCompleted` that match. Nothing for a query of white space; nothing is sorted or cut.
std::vector<TodoTask> search(const QString& query, bool includeDone, std::span<const TodoTask> active,
                             std::span<const TodoTask> shownCompleted, const SearchSources& sources);
/// search by address.
TaskRefs searchRefs(const QString& query, bool includeDone, TaskRefSpan active, TaskRefSpan shownCompleted,
                    const SearchSources& sources);
/// Whether every to-do that matches `query` also matches `previous`: what is left of `previous`
/// after trimming is not empty and lies within the trimmed `query`, ignoring letter case, in the
/// normal form the search compares in. A search that narrows may then look only among the
/// previous results.
bool narrows(const QString& query, const QString& previous);

} // namespace ScopeRules

} // namespace velto

#pragma once

#include "core/model/Promise.h"
#include "core/model/TodoTask.h"
#include "core/presentation/TaskMeta.h"
#include "core/scopes/TaskRefs.h"
#include "features/common/PageRowsModel.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace velto {

/// The rows of the Today page, in their fixed order, from what the stores hold and what the page
/// shows expanded.
///
/// Row kinds and their values:
/// - "date" {text}: the long date of today;
/// - "replan" {count, text}: "Needs a new date: n", only with overdue to-dos outside Today;
/// - "title" {text}: a section title ("Suggested from your email", "Promised");
/// - "suggestion" {group: "forMe" | "copiedIn", …card values}: one suggested to-do;
/// - "more" {text, target: "suggested" | "day"}: the button that lists the rest or fewer;
/// - "copiedIn" {text, expanded}: the header of the suggestions the person was copied in on;
/// - "empty" {symbol, title, subtitle}: "Clear for today";
/// - "task" {…card values, leadingActions, trailingActions}: one to-do of the day; its swipe
///   actions are maps {id, text, icon, tint}: "tomorrow" on the trailing edge, "notToday" on the
///   leading edge only for a to-do put into Today;
/// - "promise" {promiseId, …card values}: one due promise, as the promise card shows it.
/// Keys: "date", "replan", "suggested-title", "suggested-<id>", "suggested-more", "copied",
/// "copied-<id>", "empty", "task-<id>", "day-more", "promised-title", "promise-<id>".
namespace TodayLayout {

/// What the stores hold for the page.
struct Inputs {
    /// The long date of the header.
    QString dateText;
    /// How many to-dos need a new date (the store's stale to-dos).
    qsizetype staleCount = 0;
    /// The e-mail suggestions asked of the person and those the person was copied in on, in the
    /// store's order, by address (the store's, read while composing).
    TaskRefs suggestedForMe;
    TaskRefs copiedIn;
    /// The day's to-dos in Today's order, by address (the store's, read while composing).
    TaskRefs today;
    std::vector<Promise> duePromises;
    /// The rows of the due promises made ahead (promisedRows()), instead of `duePromises`: a page
    /// keeps them while its promises and their labels stay as they are.
    const std::vector<PageRow>* promisedRows = nullptr;
    bool loaded = false;
    /// The card values of a to-do with the meta line's flags (TaskCards::describe): suggestion
    /// rows show the Today piece, day rows do not; neither names the list.
    std::function<QVariantMap(const TodoTask&, TaskMeta::Flags)> describe;
    /// The card values of a due promise (PromiseCards::card).
    std::function<QVariantMap(const Promise&)> describePromise;
};

/// The page's own state: the limits it was built with and what the person expanded.
struct View {
    /// Suggestions listed before the "more" button (not negative).
    int suggestedLimit = 3;
    /// Day to-dos listed before the "more" button (not negative).
    int visibleLimit = 5;
    bool showAll = false;
    bool showAllSuggested = false;
    bool showCopiedIn = false;
};

std::vector<PageRow> rows(const Inputs& inputs, const View& view);

/// The title of the due promises, "Promised".
PageRow promisedTitle();
/// The row of one due promise with its card's values (PromiseCards::card).
PageRow promiseRow(const Promise& promise, QVariantMap values);

/// The swipe action "Tomorrow" ({id "tomorrow", text, icon, tint}).
QVariantMap tomorrowAction();
/// The swipe action "Not today" ({id "notToday", text, icon, tint}).
QVariantMap notTodayAction();

/// "+n more suggestions" for the suggestions not listed, or "Show fewer" while all are.
QString suggestedMoreText(qsizetype hidden, bool showingAll);
/// "+n more" for the day's to-dos not listed, or "Show fewer" while all are.
QString dayMoreText(qsizetype hidden, bool showingAll);
/// "Needs a new date: n".
QString replanText(qsizetype count);
/// "You were copied in: n".
QString copiedInText(qsizetype count);

} // namespace TodayLayout

} // namespace velto

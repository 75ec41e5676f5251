#pragma once

#include "core/presentation/StoreDirectory.h"
#include "core/model/FlexibleID.h"
#include "core/model/TaskFile.h"
#include "core/model/TaskStep.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ListScope.h"
#include "core/settings/AppSettings.h"
#include "core/theme/ThemeColor.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

/// One piece of the meta line under a to-do's title: a symbol, usually a text, in one palette
/// colour.
struct MetaPiece {
    /// The kinds of piece, in the order they appear on a line; at most one of each per line.
    enum class Kind {
        list,     // the to-do's list
        assigned, // to whom it is assigned, or who gave it to the person
        doneBy,   // who else ticked it off
        today,    // it is in Today
        steps,    // done and total steps, "1/3"
        due,      // the due date
        remind,   // the coming reminder
        repeat,   // it repeats (symbol only)
        note,     // it has a note (symbol only)
        file,     // it has files (symbol only)
        reply,    // the person's reply ticked it off
        cc,       // the person was only copied on the e-mail
        mail,     // the e-mail it came from
    };

    Kind kind = Kind::list;
    /// The visible text; empty for the pieces that show only their symbol.
    QString text;
    /// The symbol's name in the icon set.
    QString icon;
    /// The colour of symbol and text.
    ThemeColor color = ThemeColor::navySoft;
    /// The accessibility label of a piece without text; empty for pieces with text.
    QString spoken;

    /// The kind's identifier: "list", "assigned", "doneby", "today", "steps", "due", "remind",
    /// "repeat", "note", "file", "reply", "cc", "mail".
    QString id() const;

    friend bool operator==(const MetaPiece&, const MetaPiece&) = default;
};

/// What the meta line reads besides the to-do: the moment and calendar that decide "today", the
/// signed-in person, the store's lists, people, steps and files, and the daily plan time.
struct MetaContext {
    QDateTime now = QDateTime::currentDateTime();
    Calendar calendar = Calendar::current();
    /// The signed-in person's id; missing until the lists have loaded.
    std::optional<QString> me;
    /// The store's own lists, shared lists and people.
    StoreDirectory directory;
    /// The steps the store holds under a to-do's id; null (or no function) when it holds none.
    std::function<const std::vector<TaskStep>*(const FlexibleID& taskID)> stepsOf;
    /// The files the store holds under a to-do's id; null (or no function) when it holds none.
    std::function<const std::vector<TaskFile>*(const FlexibleID& taskID)> filesOf;
    /// The daily plan time (AppSettings::storedPlanTime()); a reminder at it gets no piece.
    AppSettings::PlanTime planTime;
};

/// The meta line of a to-do: the ordered pieces that say what else is known about it. Computed
/// anew for every read from the to-do and the context; nothing is kept.
namespace TaskMeta {

/// Which optional pieces a page lets its rows show.
struct Flags {
    /// The line may name the to-do's list.
    bool showList = false;
    /// The line may say that the to-do is in Today.
    bool showToday = false;

    friend bool operator==(const Flags&, const Flags&) = default;
};

/// The flags of the rows of a list page: the list is named on Today, Important, Planned, From
/// email and Assigned to me (not on All, Completed, Tasks or a single list); Today is marked
/// everywhere but on Today itself.
Flags flagsFor(const ListScope& pageScope);

/// The pieces in their fixed order (MetaPiece::Kind), each only when its rule holds:
/// - list: with showList; the list's name as stored, or "Tasks" when the directory does not know
///   the list and the to-do is the person's own (no owner, me missing, or owner is me); none for
///   someone else's to-do in a list the person cannot see;
/// - assigned: with `assigned_to`; to the person (me known and equal): "From <short name>" when
///   another known person gave it, else "Assigned to you", "person.fill" in goldDark; to someone
///   else (or me missing): their short name or "Assigned", "person" in navySoft;
/// - doneBy: completed by a known person other than me;
/// - today: open, with showToday, in Today;
/// - steps: the store holds a non-empty list of steps: "done/total";
/// - due: `due_at` reads as a date: its short time alone when it is today, else day and time;
///   red while open and past, goldDark otherwise; "clock.badge.questionmark" for a guessed date;
/// - remind: open, `reminder_at` reads as a date later than now and not at the plan time;
/// - repeat: `repeat` is a simple rule (spoken: its name); custom rules get none;
/// - note: the notes hold more than white space;
/// - file: the store's files for the to-do when it holds an entry (even empty), else
///   `file_count`; one or more;
/// - reply: completed and ticked off by the person's reply;
/// - cc: the e-mail asked someone else and the to-do is not a suggestion;
/// - mail: a non-empty `source_message_id`: the sender, or "From email"; "envelope.badge" when
///   the e-mail was starred.
std::vector<MetaPiece> pieces(const TodoTask& task, Flags flags, const MetaContext& context);

/// Whether the hour and minute of `date` in `calendar` are the plan time (seconds play no part).
bool isPlanTime(const QDateTime& date, AppSettings::PlanTime planTime, const Calendar& calendar);

} // namespace TaskMeta

} // namespace velto

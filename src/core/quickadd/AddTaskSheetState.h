#pragma once

#include "core/quickadd/WhenChoice.h"
#include "core/api/TodoAPIDraft.h"
#include "core/dates/DateRecognizer.h"
#include "core/dates/Repeat.h"
#include "core/model/TaskList.h"
#include "core/scopes/ListScope.h"
#include "core/settings/AppSettings.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <span>

namespace velto {

/// What the quick-add rules read from the settings, taken afresh for each rule.
struct AddTaskSettings {
    /// Recognise dates in the typed title ("recognize_dates").
    bool recognizeDates = true;
    /// Remove the recognised phrase from the saved title ("strip_recognized_date").
    bool stripRecognizedDate = false;
    /// The daily plan time, the time of the "When" reminders.
    AppSettings::PlanTime planTime;

    /// The settings' switches, with the plan time as the user defaults hold it now.
    static AddTaskSettings from(const AppSettings& settings);
};

/// The dates and title that Add saves.
struct AddTaskSaveDates {
    std::optional<QDateTime> reminder;
    std::optional<QDateTime> deadline;
    /// The deadline is the date recognised in the title.
    bool usingDetected = false;
    QString title;

    friend bool operator==(const AddTaskSaveDates&, const AddTaskSaveDates&) = default;
};

/// The state of the quick-add sheet, with one operation per control and the rules that turn it
/// into a new to-do: the "When" choice, the deadline (explicit, or recognised in the title while
/// the person types, and dismissable), the list, repeat, mailbox and importance, and the draft that
/// Add hands to the to-do store. Nothing here reaches the store; the sheet's view model does that.
///
/// Dates are worked out in the calendar given at creation (the system's current calendar), at
/// the moment each operation is given.
class AddTaskSheetState {
public:
    /// Which of its three forms the Deadline section shows.
    enum class DeadlineSection {
        /// The recognised date as a chip, with a button that dismisses it.
        detected,
        /// A date picker for the explicit deadline, with a button that removes it.
        explicitDeadline,
        /// The "Add deadline" chip.
        addDeadline,
    };

    /// The sheet opened with `initialWhen` for `scope` (none outside a list page), at `now`.
    /// `shownMailboxID` is the id of the mailbox shown in the window, if any; the sheet starts on
    /// it. The opener's presets apply at once: a list scope chooses its list, Today and Planned
    /// choose Today over the preset, Important turns Important on.
    AddTaskSheetState(WhenChoice initialWhen, const std::optional<ListScope>& scope,
                      std::optional<QString> shownMailboxID, const QDateTime& now, const Calendar& calendar);

    const Calendar& calendar() const { return m_calendar; }
    const std::optional<ListScope>& scope() const { return m_scope; }

    // ---- title and recognition -----------------------------------------------------------------

    const QString& title() const { return m_title; }
    /// The title field changed: keeps the text and recognises a date in it (detectDate()).
    void setTitle(const QString& title, const QDateTime& now, const AddTaskSettings& settings);

    /// Recognises the last date in `text`. With recognition off, or when the text holds no date or
    /// only one that is not after `now`, there is no recognised date (the phrase and a dismissal
    /// stay). A phrase with no digit, or with digits but a time of exactly 12:00 and no "12" in
    /// it, names no time: its date moves to 17:00 of its day. A date different from the one
    /// recognised before ends a dismissal.
    void detectDate(const QString& text, const QDateTime& now, bool recognizeDates);

    /// The date recognised in the current title, always later than the moment it was recognised.
    const std::optional<QDateTime>& detected() const { return m_detected; }
    /// The text the recognised date was read from; kept after the date goes.
    const std::optional<QString>& detectedPhrase() const { return m_detectedPhrase; }
    /// The person dismissed the recognised date.
    bool ignoreDetected() const { return m_ignoreDetected; }
    /// The remove button beside the recognised date.
    void dismissDetected() { m_ignoreDetected = true; }

    // ---- controls ------------------------------------------------------------------------------

    WhenChoice when() const { return m_when; }
    void chooseWhen(WhenChoice when) { m_when = when; }

    /// An explicit deadline was added; it takes precedence over a recognised one.
    bool hasDeadline() const { return m_hasDeadline; }
    void addDeadline() { m_hasDeadline = true; }
    /// Removes the explicit deadline; its date is kept for the next "Add deadline".
    void removeDeadline() { m_hasDeadline = false; }
    /// The explicit deadline's date: today at 17:00 at first, then the last date picked.
    const QDateTime& deadline() const { return m_deadline; }
    void setDeadline(const QDateTime& deadline);

    DeadlineSection deadlineSection() const;

    /// The chosen list; none is "Tasks", the to-dos without a list.
    const std::optional<QString>& listID() const { return m_listID; }
    void chooseList(std::optional<QString> listID) { m_listID = std::move(listID); }

    const std::optional<RepeatRule>& repeatRule() const { return m_repeatRule; }
    /// A rule, or none ("Never").
    void chooseRepeat(std::optional<RepeatRule> rule) { m_repeatRule = rule; }

    /// The mailbox of the new to-do; none is "No email". Starts as the mailbox shown in the window.
    const std::optional<QString>& mailboxID() const { return m_mailboxID; }
    /// The person picked a mailbox (or "No email") in the mailbox menu.
    void chooseMailbox(std::optional<QString> mailboxID);
    /// Whether the person picked the mailbox, rather than it being the window's preset.
    bool mailboxPicked() const { return m_mailboxPicked; }
    /// The mailbox the new to-do gets: the chosen one, except that a preset the person never
    /// picked is dropped when the chosen list is one of `sharedLists`; to-dos in a list shared
    /// with the person take no mailbox.
    std::optional<QString> mailboxForSave(std::span<const TaskList> sharedLists) const;

    bool urgent() const { return m_urgent; }
    void setUrgent(bool urgent) { m_urgent = urgent; }

    // ---- deadline, title and dates at save -----------------------------------------------------

    /// The deadline Add would save: the explicit one when added, else the recognised one unless
    /// dismissed, else none.
    std::optional<QDateTime> chosenDeadline() const;

    /// The title to save. The title unchanged unless `usingDetected` (the recognised date is the
    /// deadline being saved), `strip` and a phrase are all there; then the first occurrence of the
    /// phrase (exact, case-sensitive) is removed, double spaces become single in one pass and the
    /// ends are trimmed; when that leaves nothing, or the phrase is not in the title, the title
    /// unchanged.
    QString cleanTitle(bool usingDetected, bool strip) const;

    /// The reminder, deadline and title Add saves at `now`: the chosen deadline; the reminder of
    /// the "When" choice, dropped when the deadline lies before it; the cleaned title; and, with a
    /// repeat but no deadline, today at 17:00 as the deadline.
    AddTaskSaveDates datesAtSave(const QDateTime& now, const AddTaskSettings& settings) const;

    /// The new to-do as Add hands it to the store: the dates and title of datesAtSave(), the list,
    /// importance, repeat and mailboxForSave() (marked as chosen, so the store keeps it as it is);
    /// never in Today, no notes or categories.
    TodoAPI::Draft draft(const QDateTime& now, const AddTaskSettings& settings,
                         std::span<const TaskList> sharedLists) const;

    // ---- saving --------------------------------------------------------------------------------

    /// Add is enabled: the title holds more than white space and no save is under way.
    bool canAdd() const;
    bool saving() const { return m_saving; }
    /// The failure text shown under the title.
    const std::optional<QString>& problem() const { return m_problem; }

    /// Add: starts a save when Add is enabled and gives the draft to hand to the store; none (and
    /// no change) otherwise.
    std::optional<TodoAPI::Draft> beginSave(const QDateTime& now, const AddTaskSettings& settings,
                                            std::span<const TaskList> sharedLists);
    /// The store answered: `created` closes the sheet (true is returned); otherwise the problem
    /// line shows and every choice stays for another Add.
    bool finishSave(bool created);

    /// "The to-do could not be saved. Check your connection and try again."
    static QString saveProblemText();

private:
    Calendar m_calendar;
    DateRecognizer m_recognizer;
    std::optional<ListScope> m_scope;

    QString m_title;
    WhenChoice m_when = WhenChoice::today;
    std::optional<QString> m_listID;
    std::optional<QString> m_mailboxID;
    bool m_mailboxPicked = false;
    std::optional<RepeatRule> m_repeatRule;
    bool m_hasDeadline = false;
    QDateTime m_deadline;
    std::optional<QDateTime> m_detected;
    std::optional<QString> m_detectedPhrase;
    bool m_ignoreDetected = false;
    bool m_urgent = false;
    bool m_saving = false;
    std::optional<QString> m_problem;
};

} // namespace velto

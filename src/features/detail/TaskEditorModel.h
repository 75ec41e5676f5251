#pragma once

#include "core/calendar/CalendarFile.h"
#include "core/calendar/CalendarHandOver.h"
#include "core/dates/Repeat.h"
#include "core/model/TaskStep.h"
#include "core/model/TodoTask.h"
#include "features/detail/EditorRows.h"
#include "features/detail/TaskEditorDates.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class AppSettings;
class TodoStore;

/// The calendar row of the plan section: whether it shows, whether the to-do was handed to the
/// calendar before, and its symbol, texts and the palette names of their colours.
struct CalendarRow {
    bool shown = false;
    bool added = false;
    QString icon;
    QString title;
    /// "Click to add it again" once added; empty otherwise.
    QString hint;
    QString iconColor;
    QString textColor;

    friend bool operator==(const CalendarRow&, const CalendarRow&) = default;
    QVariantMap toMap() const;
};

/// The editor of one to-do, shown in the main window's inspector or as a sheet (TaskEditor.qml).
///
/// It never edits a copy of its own: the to-do it was opened for is only a snapshot, and every
/// value it shows and every action it takes reads the store's live to-do afresh
/// (TodoStore::current). Each control sends exactly one store operation, and so one request; the
/// only exception is choosing a repeat for a to-do without a due date, which first gives it a due
/// date today at 17:00 and then the repeat.
///
/// The title and notes are saved when the keyboard focus moves, when the editor goes away and
/// before a completion from its check circle, and only when the person changed them: a field the
/// person did not edit is never written back, so it cannot overwrite a newer value that reached
/// the store meanwhile (such a value is shown in the field instead). Once the to-do has left the
/// person's view (completed, deleted or handed back) nothing more is saved.
///
/// A field edits a text of bounded length, so that laying it out never holds the window: the
/// title up to TitleLength::maxLength characters, the notes up to maxNotesLength. A change that
/// would make a text longer is not taken (the field goes back to the text before it) and the
/// field's hint says why. A text the service holds that is already longer is shown bounded
/// (DisplayText) and cannot be edited here, with a hint that says so; it is never written back,
/// so nothing of it is lost.
class TaskEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(QString taskID READ taskID WRITE setTaskID NOTIFY taskIDChanged)
    Q_PROPERTY(bool inPane READ inPane WRITE setInPane NOTIFY inPaneChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(QString listName READ listName NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(bool titleEditable READ titleEditable NOTIFY titleChanged)
    Q_PROPERTY(QString titleHint READ titleHint NOTIFY titleChanged)
    Q_PROPERTY(bool notesEditable READ notesEditable NOTIFY notesChanged)
    Q_PROPERTY(QString notesHint READ notesHint NOTIFY notesChanged)
    Q_PROPERTY(QString newStep READ newStep WRITE setNewStep NOTIFY newStepChanged)
    /// Why the add-step field's last change was not taken; empty when it was.
    Q_PROPERTY(QString newStepHint READ newStepHint NOTIFY newStepChanged)
    Q_PROPERTY(bool gone READ gone NOTIFY goneChanged)
    Q_PROPERTY(bool completing READ completing NOTIFY completingChanged)
    // Title and steps
    Q_PROPERTY(bool completed READ completed NOTIFY changed)
    Q_PROPERTY(bool important READ important NOTIFY changed)
    Q_PROPERTY(QVariantList steps READ stepRows NOTIFY changed)
    Q_PROPERTY(QString addStepPlaceholder READ addStepPlaceholder NOTIFY changed)
    Q_PROPERTY(QString renamingStepID READ renamingStepID NOTIFY renamingChanged)
    Q_PROPERTY(QString stepName READ stepName WRITE setStepName NOTIFY renamingChanged)
    /// The renamed step's title is short enough to edit here.
    Q_PROPERTY(bool stepNameEditable READ stepNameEditable NOTIFY renamingChanged)
    /// Why the rename field is read-only, or why its last change was not taken; empty otherwise.
    Q_PROPERTY(QString stepNameHint READ stepNameHint NOTIFY renamingChanged)
    // Plan
    Q_PROPERTY(QVariantMap todayRow READ todayRowMap NOTIFY changed)
    Q_PROPERTY(QVariantMap reminderRow READ reminderRowMap NOTIFY changed)
    Q_PROPERTY(QVariantMap dueRow READ dueRowMap NOTIFY changed)
    Q_PROPERTY(QVariantList dueItems READ dueItemList NOTIFY changed)
    Q_PROPERTY(QVariantMap calendarRow READ calendarRowMap NOTIFY changed)
    Q_PROPERTY(QString calendarProblem READ calendarProblem NOTIFY calendarProblemChanged)
    Q_PROPERTY(QVariantMap repeatRow READ repeatRowMap NOTIFY changed)
    Q_PROPERTY(QVariantList repeatItems READ repeatItemList NOTIFY changed)
    Q_PROPERTY(QString repeatStored READ repeatStored NOTIFY changed)
    Q_PROPERTY(QVariantMap assignRow READ assignRowMap NOTIFY changed)
    Q_PROPERTY(QVariantList assignItems READ assignItemList NOTIFY changed)
    Q_PROPERTY(bool mine READ mine NOTIFY changed)
    Q_PROPERTY(QVariantMap listRow READ listRowMap NOTIFY changed)
    Q_PROPERTY(QVariantList listItems READ listItemList NOTIFY changed)
    Q_PROPERTY(bool showsMailboxRow READ showsMailboxRow NOTIFY changed)
    Q_PROPERTY(QVariantMap mailboxRow READ mailboxRowMap NOTIFY changed)
    Q_PROPERTY(QVariantList mailboxItems READ mailboxItemList NOTIFY changed)
    Q_PROPERTY(QVariantMap ownerRow READ ownerRowMap NOTIFY changed)
    Q_PROPERTY(bool showsCategoriesRow READ showsCategoriesRow NOTIFY changed)
    Q_PROPERTY(bool hasCategories READ hasCategories NOTIFY changed)
    Q_PROPERTY(QVariantList categoryChips READ categoryChipsList NOTIFY changed)
    // Other sections
    Q_PROPERTY(bool showsFiles READ showsFiles NOTIFY changed)
    Q_PROPERTY(bool showsEmail READ showsEmail NOTIFY changed)
    /// The e-mail facts of the live copy, block by block (EmailFactsModel).
    Q_PROPERTY(QVariantList emailFacts READ emailFacts NOTIFY changed)
    Q_PROPERTY(bool showsDuplicate READ showsDuplicate NOTIFY changed)
    Q_PROPERTY(bool showsDelete READ showsDelete NOTIFY changed)
    Q_PROPERTY(QString footerLine READ footerLine NOTIFY changed)

public:
    /// The longest notes the editor edits, in characters (code points). A note field of this
    /// length still lays out within a frame; the service's notes are rarely a tenth of it.
    static constexpr qsizetype maxNotesLength = 20'000;

    /// The delay between a tap on the check circle and the completion (the circle fills first).
    static constexpr Clock::Duration completionDelay{350};

    /// Hands a calendar event to the calendar application.
    using CalendarHandOver = std::function<CalendarFile::Outcome(const CalendarDraft&)>;

    /// What the editor works with besides the store. Null or empty members take the process's
    /// own: Clock::system(), AppSettings::shared(), CalendarFile::hand.
    struct Services {
        Clock* clock = nullptr;
        AppSettings* settings = nullptr;
        CalendarHandOver calendar;
    };

    explicit TaskEditorModel(QObject* parent = nullptr);
    TaskEditorModel(TodoStore* store, const QString& taskID, const Services& services,
                    QObject* parent = nullptr);
    /// Saves what the person changed, as leaving the screen does; a completion waiting for its
    /// delay happens at once.
    ~TaskEditorModel() override;

    void setServices(const Services& services);

    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    void setStore(TodoStore* store);
    QString taskID() const { return m_taskID; }
    /// Opens the editor on another to-do: what the person changed in the previous one is saved
    /// first, then the state starts afresh.
    void setTaskID(const QString& id);
    bool inPane() const { return m_inPane; }
    void setInPane(bool inPane);

    /// The store knows the to-do (or knew it when the editor was opened).
    bool valid() const { return m_snapshot.has_value(); }
    /// The live to-do: the store's copy, else the snapshot. Only meaningful when valid().
    TodoTask live() const;

    /// The editor's title: the list's plain name, the owner's name for someone else's to-do in no
    /// list of the person's, else "Tasks".
    QString listName() const;

    /// The title as the field shows it: bounded when it cannot be edited here.
    QString title() const { return m_title.shown(); }
    /// Takes the person's change of the title, unless it would make the title too long.
    void setTitle(const QString& title);
    QString notes() const { return m_notes.shown(); }
    void setNotes(const QString& notes);
    /// The to-do's title is not longer than the editor edits.
    bool titleEditable() const { return !m_title.locked; }
    /// Why the title field does not take what was typed, or is read-only; empty otherwise.
    QString titleHint() const;
    bool notesEditable() const { return !m_notes.locked; }
    QString notesHint() const;
    QString newStep() const { return m_newStep.text; }
    /// The add-step field changed. A step is a title: a text longer than TitleLength::maxLength is
    /// not taken (the field reads the kept text back) and the hint says why.
    void setNewStep(const QString& text);
    QString newStepHint() const;
    /// The person changed the field since it was filled or last saved.
    bool titleEdited() const { return m_title.edited(); }
    bool notesEdited() const { return m_notes.edited(); }
    bool gone() const { return m_gone; }
    bool completing() const { return m_completing; }

    // ---- title and steps ----
    bool completed() const;
    bool important() const;
    std::vector<TaskStep> steps() const;
    /// {id, title, done} per step.
    QVariantList stepRows() const;
    /// "Add step" without steps, "Next step" with.
    QString addStepPlaceholder() const;
    QString renamingStepID() const { return m_renaming ? m_renaming->id.value : QString(); }
    /// The rename field's text; bounded when the step's title is too long to edit here.
    QString stepName() const { return m_stepName.shown(); }
    /// The rename field changed: taken up to TitleLength::maxLength characters, as a new step.
    /// A step whose title is already longer is shown bounded, read-only, and never renamed.
    void setStepName(const QString& name);
    bool stepNameEditable() const { return !m_stepName.locked; }
    QString stepNameHint() const;

    // ---- plan: Today, reminder, due date ----
    EditorRow todayRow() const;
    EditorRow reminderRow() const;
    /// The reminder menu at `now`; the "Later today" offer it shows is the one choosing it sets.
    std::vector<MenuEntry> reminderItems();
    EditorRow dueRow() const;
    std::vector<MenuEntry> dueItems() const;
    /// The date a pick sheet for `field` starts from: the to-do's reminder or due date.
    std::optional<QDateTime> initialDate(DateField field) const;

    // ---- plan: calendar and repeat ----
    CalendarRow calendarRow() const;
    QString calendarProblem() const { return m_calendarProblem; }
    EditorRow repeatRow() const;
    std::vector<MenuEntry> repeatItems() const;
    /// The stored repeat text of the live to-do (what the custom repeat sheet starts from).
    QString repeatStored() const;

    // ---- plan: assignment, list, mailbox, categories ----
    /// The to-do is the person's own: no owner, the person unknown, or the person owns it.
    bool mine() const;
    /// "Assigned to …"; none when the to-do is assigned to nobody.
    std::optional<QString> assigneeText() const;
    /// The hand-back form: the person sees the to-do only because it was assigned to them.
    bool handBackForm() const;
    /// The assignment row: hidden when nobody is assignable and nobody is assigned.
    EditorRow assignRow() const;
    std::vector<MenuEntry> assignItems() const;
    EditorRow listRow() const;
    std::vector<MenuEntry> listItems() const;
    bool showsMailboxRow() const;
    EditorRow mailboxRow() const;
    std::vector<MenuEntry> mailboxItems() const;
    /// The owner line of someone else's to-do ("Groceries, shared by Ana", "From Ana").
    QString ownerLine() const;
    EditorRow ownerRow() const;
    bool showsCategoriesRow() const;
    bool hasCategories() const;

    // ---- other sections ----
    bool showsFiles() const;
    bool showsEmail() const;
    bool showsDuplicate() const;
    bool showsDelete() const;
    /// "Created Today", "Added Yesterday by Ana", "Completed Monday"; empty when no date reads.
    QString footerLine() const;

    // QML forms of the above.
    QVariantMap todayRowMap() const { return todayRow().toMap(); }
    QVariantMap reminderRowMap() const { return reminderRow().toMap(); }
    QVariantMap dueRowMap() const { return dueRow().toMap(); }
    QVariantList dueItemList() const { return MenuEntry::toList(dueItems()); }
    QVariantMap calendarRowMap() const { return calendarRow().toMap(); }
    QVariantMap repeatRowMap() const { return repeatRow().toMap(); }
    QVariantList repeatItemList() const { return MenuEntry::toList(repeatItems()); }
    QVariantMap assignRowMap() const;
    QVariantList assignItemList() const { return MenuEntry::toList(assignItems()); }
    QVariantMap listRowMap() const { return listRow().toMap(); }
    QVariantList listItemList() const { return MenuEntry::toList(listItems()); }
    QVariantMap mailboxRowMap() const { return mailboxRow().toMap(); }
    QVariantList mailboxItemList() const { return MenuEntry::toList(mailboxItems()); }
    QVariantMap ownerRowMap() const { return ownerRow().toMap(); }
    QVariantList categoryChipsList() const;
    QVariantList emailFacts() const;

    // ---- the frame ----
    /// The form came on screen: fills the title and notes from the live to-do and loads its steps.
    Q_INVOKABLE void appear();
    /// The form went away: saves what the person changed.
    Q_INVOKABLE void disappear();
    /// The keyboard focus moved between the editor's fields (or left them): saves.
    Q_INVOKABLE void focusChanged() { commitText(); }
    /// Saves the title and the notes the person changed (nothing once the to-do has gone).
    Q_INVOKABLE void commitText();
    /// Asks the presenter to close the editor (the pane's Close, the sheet's Done).
    Q_INVOKABLE void close();

    // ---- title and steps ----
    /// A tap on the check circle: the circle fills, and after the delay the typed text is saved,
    /// the to-do completed and the editor closed.
    Q_INVOKABLE void tapCheckCircle();
    /// The done circle of a completed to-do: reopens it; the editor stays.
    Q_INVOKABLE void reopen();
    Q_INVOKABLE void toggleImportant();
    Q_INVOKABLE void toggleStep(const QString& stepID);
    /// Opens the rename alert for the step.
    Q_INVOKABLE void startRenameStep(const QString& stepID);
    Q_INVOKABLE void saveStepName();
    Q_INVOKABLE void cancelRenameStep();
    Q_INVOKABLE void promoteStep(const QString& stepID);
    Q_INVOKABLE void deleteStep(const QString& stepID);
    /// Submits the add-step field: empties it at once and adds its text as a step.
    Q_INVOKABLE void addStep();

    // ---- plan ----
    Q_INVOKABLE void toggleToday();
    Q_INVOKABLE void clearToday();
    /// The reminder menu as the view opens it (QML form of reminderItems()).
    Q_INVOKABLE QVariantList reminderMenu() { return MenuEntry::toList(reminderItems()); }
    /// A reminder menu entry by key: "later", "tomorrow", "nextWeek" ("pick" is the view's).
    Q_INVOKABLE void chooseReminder(const QString& key);
    Q_INVOKABLE void clearReminder();
    /// A due menu entry by key: "today", "tomorrow", "nextWeek" ("pick" is the view's).
    Q_INVOKABLE void chooseDue(const QString& key);
    Q_INVOKABLE void clearDue();
    /// Writes a picked date (none removes it) into the field.
    void apply(const std::optional<QDateTime>& date, DateField field);
    /// The quick due date: the day `dayOffset` days from today at 17:00.
    void setDue(int dayOffset);
    /// Sets the repeat; a to-do without a due date first gets one today at 17:00.
    void setRepeat(const RepeatSpec& spec);
    /// A repeat menu entry by key: a simple rule's raw value, or "custom" (customRepeatRequested).
    Q_INVOKABLE void chooseRepeat(const QString& key);
    Q_INVOKABLE void clearRepeat();
    /// Hands the to-do to the calendar; marks it only when a calendar application took it.
    Q_INVOKABLE void addToCalendar();
    /// An assignment menu entry: a person's id, or "handBack" in the hand-back form.
    Q_INVOKABLE void chooseAssignee(const QString& key);
    Q_INVOKABLE void clearAssignee();
    /// Hands an assigned to-do back: it leaves the person's view and the editor closes.
    Q_INVOKABLE void handBack();
    /// A list menu entry: a list's id, or empty for "Tasks".
    Q_INVOKABLE void chooseList(const QString& listID);
    Q_INVOKABLE void chooseMailbox(const QString& mailboxID);

    // ---- footer ----
    Q_INVOKABLE void duplicate();
    /// "Delete": asks first (confirmDeleteRequested) when the setting says so, else deletes.
    Q_INVOKABLE void requestDelete();
    /// Deletes the to-do (when the person may) and closes the editor; nothing is saved afterwards.
    Q_INVOKABLE void deleteNow();

Q_SIGNALS:
    void storeChanged();
    void taskIDChanged();
    void inPaneChanged();
    /// The live to-do, the store, the mailboxes or the settings changed: every derived value may have.
    void changed();
    void titleChanged();
    void notesChanged();
    void newStepChanged();
    void goneChanged();
    void completingChanged();
    void renamingChanged();
    void calendarProblemChanged();
    /// The editor wants to close (the presenter empties the pane or dismisses the sheet).
    void closeRequested();
    /// "Delete" needs the confirmation dialog.
    void confirmDeleteRequested();
    /// "Custom" was chosen in the repeat menu.
    void customRepeatRequested();
    /// A step was added: the add-step field takes the focus again.
    void stepFocusRequested();

private:
    QDateTime now() const;
    AppSettings& settings() const;
    void resolveSnapshot();
    void storeUpdated();
    void fillText();
    void setGone();
    void completeNow(bool closeAfter);
    std::optional<TaskStep> step(const QString& id) const;

    QPointer<TodoStore> m_store;
    QList<QMetaObject::Connection> m_watches;
    Clock* m_clock = nullptr;
    AppSettings* m_settings = nullptr;
    CalendarHandOver m_calendar;
    // Where "Add to calendar" stores its draft; marks the to-do when the event reached the calendar.
    velto::CalendarHandOver m_handOver;

    QString m_taskID;
    bool m_inPane = true;
    std::optional<TodoTask> m_snapshot;
    bool m_appeared = false;

    /// A text of the editor: what the field holds, what it was filled with (the store's), and,
    /// for a stored text too long to edit, its bounded form.
    struct Field {
        QString text;
        QString base;
        /// The stored text is longer than the field edits: `text` is the stored one, unchanged.
        bool locked = false;
        /// The person's last change was not taken: it made the text too long.
        bool refused = false;
        QString bounded;

        bool edited() const { return text != base; }
        const QString& shown() const { return locked ? bounded : text; }
        /// Fills the field with the store's text.
        void fill(const QString& stored, bool fits);
    };
    /// Takes the person's change of `field`; false when there is nothing to announce.
    static bool change(Field& field, const QString& text, bool fits);

    Field m_title;
    Field m_notes;
    /// The add-step field; never locked.
    Field m_newStep;
    bool m_gone = false;
    bool m_completing = false;
    CancelToken m_completionWait;
    std::optional<TaskStep> m_renaming;
    /// The rename field of the step being renamed.
    Field m_stepName;
    std::optional<QDateTime> m_laterOffer;
    QString m_calendarProblem;
};

} // namespace velto

/*
 * Drives the editor of one to-do. The to-do is found in the store by its id and kept as a
 * snapshot; live() asks the store for the present state of that snapshot, and the row and menu
 * getters are built from it. Choices are written straight to the store, whose changed signal comes
 * back through storeUpdated(). Title and notes are different: they are held as typed text and sent
 * by commitText() when the editor leaves the to-do. Writers check valid() first, and m_gone stops
 * further saving once the to-do was completed, deleted or handed back.
 */
#include "features/detail/TaskEditorModel.h"

#include "core/api/Features.h"
#include "core/async/Launch.h"
#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/model/Audience.h"
#include "core/model/TextTrim.h"
#include "core/model/TitleLength.h"
#include "core/settings/AppSettings.h"
#include "features/common/CategoryChips.h"
#include "features/common/EmailFactsModel.h"
#include "platform/DisplayText.h"
#include "stores/Mailboxes.h"
#include "stores/TodoStore.h"

#include <QLocale>
#include <QQmlEngine>

namespace velto {

namespace {

std::optional<QString> idText(const std::optional<FlexibleID>& id)
{
    return id ? std::optional<QString>(id->value) : std::nullopt;
}

bool sameID(const std::optional<FlexibleID>& id, const QString& text)
{
    // A missing id equals nothing, not even an empty text.
    return id && id->value == text;
}

/// Whether notes have at most TaskEditorModel::maxNotesLength code points.
bool notesFit(const QString& notes)
{
    // A code point takes one or two UTF-16 units, so a text with no more units than the limit fits
    // without counting.
    if (notes.size() <= TaskEditorModel::maxNotesLength)
        return true;
    // For the same reason more than twice the limit in units cannot fit, which spares the scan of
    // a very long text.
    if (notes.size() > 2 * TaskEditorModel::maxNotesLength)
        return false;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // The second half of a surrogate pair is not counted, so an emoji stored as two units
        // counts once. A surrogate without its partner counts as one character.
        if (!(notes.at(i).isLowSurrogate() && i > 0 && notes.at(i - 1).isHighSurrogate()))
            ++characters;
    }
    return characters <= TaskEditorModel::maxNotesLength;
}

} // namespace

QVariantMap CalendarRow::toMap() const
{
    return {{QStringLiteral("shown"), shown},        {QStringLiteral("added"), added},
            {QStringLiteral("icon"), icon},          {QStringLiteral("title"), title},
            {QStringLiteral("hint"), hint},          {QStringLiteral("iconColor"), iconColor},
            {QStringLiteral("textColor"), textColor}};
}

TaskEditorModel::TaskEditorModel(QObject* parent)
    : QObject(parent)
{
    connect(&m_handOver, &velto::CalendarHandOver::finished, this,
            [this](const CalendarDraft&, CalendarFile::Outcome outcome) {
                // Replaces the text an earlier hand-over left, and is announced only when it
                // differs.
                const QString problem = CalendarFile::problemText(outcome);
                if (problem != m_calendarProblem) {
                    m_calendarProblem = problem;
                    Q_EMIT calendarProblemChanged();
                }
            });
    // The to-do carried in the draft is the copy taken when the row was clicked.
    connect(&m_handOver, &velto::CalendarHandOver::saved, this, [this](const CalendarDraft& draft) {
        // Marks the to-do from the draft and not live(), because the editor may show another to-do
        // by the time the answer comes. A draft without a to-do marks nothing.
        if (const TodoTask* source = draft.task(); source && m_store)
            m_store->setInCalendar(*source);
    });
}

TaskEditorModel::TaskEditorModel(TodoStore* store, const QString& taskID, const Services& services,
                                 QObject* parent)
    : TaskEditorModel(parent)
{
    // Services come first: setStore() connects to the signals of whatever settings() returns at
    // that moment, and setServices() makes no connections itself.
    setServices(services);
    setStore(store);
    setTaskID(taskID);
}

TaskEditorModel::~TaskEditorModel()
{
    // Leaving the screen saves; a tap on the check circle still completes the to-do.
    if (m_completing && !m_gone) {
        // The pending wait is cancelled because the completion is done here at once. No close is
        // requested, since the editor is already going away.
        m_completionWait.cancel();
        completeNow(false);
    } else {
        // Does nothing when m_gone is set, so a deleted or handed back to-do gets no late text.
        commitText();
    }
}

void TaskEditorModel::setServices(const Services& services)
{
    m_clock = services.clock;
    m_calendar = services.calendar;
    m_handOver.setOpener(m_calendar);
    if (m_settings != services.settings) {
        m_settings = services.settings;
        Q_EMIT changed();
    }
}

QDateTime TaskEditorModel::now() const
{
    return (m_clock ? m_clock : &Clock::system())->currentDateTime();
}

AppSettings& TaskEditorModel::settings() const
{
    return m_settings ? *m_settings : AppSettings::shared();
}

QObject* TaskEditorModel::storeObject() const
{
    return m_store.data();
}

void TaskEditorModel::setStoreObject(QObject* store)
{
    setStore(qobject_cast<TodoStore*>(store));
}

void TaskEditorModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    // The list holds the connections to the settings as well as to the store. Both kinds are made
    // again below, so one left connected would run its slot twice for each signal.
    for (const auto& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_store = store;
    if (store)
        m_watches << connect(store, &TodoStore::changed, this, &TaskEditorModel::storeUpdated);
    AppSettings* s = &settings();
    // The plan time, the week start and the delete confirmation feed the menus and the delete
    // step, so a change of these settings is passed on as a change of the editor.
    m_watches << connect(s, &AppSettings::confirmDeleteChanged, this, &TaskEditorModel::changed)
              << connect(s, &AppSettings::planHourChanged, this, &TaskEditorModel::changed)
              << connect(s, &AppSettings::planMinuteChanged, this, &TaskEditorModel::changed)
              << connect(s, &AppSettings::weekStartChanged, this, &TaskEditorModel::changed);
    Q_EMIT storeChanged();
    // The store can be set after the editor came on screen. When it is what makes the to-do known,
    // appear() runs again to fill the fields and load the steps.
    const bool wasValid = valid();
    resolveSnapshot();
    if (!wasValid && valid() && m_appeared)
        appear();
    Q_EMIT changed();
}

void TaskEditorModel::setTaskID(const QString& id)
{
    if (m_taskID == id)
        return;
    // The previous to-do keeps what the person typed for it.
    if (m_completing && !m_gone) {
        m_completionWait.cancel();
        // Has to run before the id and the snapshot are replaced, because it saves through live(),
        // which still means the previous to-do here. The same holds for commitText() in the other
        // branch.
        completeNow(false);
    } else {
        commitText();
    }
    m_taskID = id;
    // A snapshot left in place would make resolveSnapshot() return early and keep the editor on
    // the previous to-do.
    m_snapshot.reset();
    m_gone = false;
    m_completing = false;
    // A new token, because the old one may have been cancelled just above.
    m_completionWait = CancelToken();
    m_renaming.reset();
    m_stepName = Field();
    m_newStep = Field();
    // Otherwise choosing "later" could use the time offered in the menu of the previous to-do.
    m_laterOffer.reset();
    m_calendarProblem.clear();
    m_title = Field();
    m_notes = Field();
    resolveSnapshot();
    if (m_appeared)
        appear();
    // These signals follow once all the state is replaced, so a slot that reads several properties
    // does not mix the two to-dos.
    Q_EMIT titleChanged();
    Q_EMIT notesChanged();
    Q_EMIT taskIDChanged();
    Q_EMIT goneChanged();
    Q_EMIT completingChanged();
    Q_EMIT renamingChanged();
    Q_EMIT newStepChanged();
    Q_EMIT calendarProblemChanged();
    Q_EMIT changed();
}

void TaskEditorModel::setInPane(bool inPane)
{
    if (m_inPane == inPane)
        return;
    m_inPane = inPane;
    Q_EMIT inPaneChanged();
}

void TaskEditorModel::resolveSnapshot()
{
    // Once found, the snapshot is kept until the id changes, even when the to-do leaves both
    // lists. It serves as the handle live() passes to the store, not as the present state.
    if (m_snapshot || !m_store || m_taskID.isEmpty())
        return;
    for (const auto* tasks : {&m_store->tasks(), &m_store->completed()})
        for (const TodoTask& t : *tasks)
            if (t.id.value == m_taskID) {
                m_snapshot = t;
                return;
            }
}

void TaskEditorModel::storeUpdated()
{
    // Validity is compared before and after the search, so that appear() runs only on the change
    // from unknown to known and not at each store change, which would overwrite typed text.
    const bool wasValid = valid();
    resolveSnapshot();
    if (!wasValid && valid() && m_appeared) {
        // The to-do arrived after the editor came on screen (the store was still loading).
        appear();
    } else if (wasValid && m_appeared) {
        // A field the person has not changed follows the store, so it shows (and would save) the
        // newest value rather than the one it was filled with.
        const TodoTask t = live();
        // Trimmed as in fillText(). Compared untrimmed, a stored title with outer spaces would
        // look new at each store change.
        const QString title = trimmedWhitespaceAndNewlines(t.title.value_or(QString()));
        if (!titleEdited() && title != m_title.text) {
            m_title.fill(title, TitleLength::fits(title));
            Q_EMIT titleChanged();
        }
        const QString notes = t.notes.value_or(QString());
        if (!notesEdited() && notes != m_notes.text) {
            m_notes.fill(notes, notesFit(notes));
            Q_EMIT notesChanged();
        }
    }
    Q_EMIT changed();
}

TodoTask TaskEditorModel::live() const
{
    // Without a store the snapshot itself is the best known state.
    if (m_snapshot)
        return m_store ? m_store->current(*m_snapshot) : *m_snapshot;
    // An unknown to-do gives an empty one that carries only the id, so the getters need no check
    // of their own. Writers must still check valid(), or they would send this placeholder to the
    // store.
    TodoTask task;
    task.id = FlexibleID(m_taskID);
    return task;
}

QString TaskEditorModel::listName() const
{
    const TodoTask t = live();
    if (!m_store)
        return tr("Tasks");
    if (const auto list = m_store->list(idText(t.list_id)))
        return DisplayText::bounded(list->plainName());
    const auto& me = m_store->me();
    // Reached only when no list was found: a to-do owned by someone else then goes under that
    // person's name. When the own id or the owner is not known, the plain "Tasks" is used.
    if (t.owner_id && me && t.owner_id->value != *me)
        if (const auto owner = m_store->person(t.owner_id->value))
            return DisplayText::bounded(owner->name);
    return tr("Tasks");
}

void TaskEditorModel::Field::fill(const QString& stored, bool fits)
{
    // With text and base equal the field starts out as not edited. A value that does not fit locks
    // the field: text keeps the whole stored value, and bounded holds a shortened copy for
    // display.
    text = base = stored;
    locked = !fits;
    refused = false;
    bounded = locked ? DisplayText::bounded(stored) : QString();
}

// Returns whether the change signal is due, not whether the text was taken. A refused text gives
// true while field.text keeps the last accepted one.
bool TaskEditorModel::change(Field& field, const QString& text, bool fits)
{
    // A read-only field hands back its bounded text: nothing of the stored one is taken from it.
    if (field.locked || text == field.text)
        return false;
    if (!fits) {
        // Announced even when it was refused before: the field holds the longer text until it
        // reads the kept one again.
        field.refused = true;
        return true;
    }
    field.text = text;
    field.refused = false;
    return true;
}

void TaskEditorModel::setTitle(const QString& title)
{
    if (change(m_title, title, TitleLength::fits(title)))
        Q_EMIT titleChanged();
}

void TaskEditorModel::setNotes(const QString& notes)
{
    if (change(m_notes, notes, notesFit(notes)))
        Q_EMIT notesChanged();
}

QString TaskEditorModel::titleHint() const
{
    if (m_title.locked)
        return tr("This title is too long to edit here.");
    return m_title.refused ? TitleLength::tooLongText() : QString();
}

QString TaskEditorModel::notesHint() const
{
    if (m_notes.locked)
        return tr("These notes are too long to edit here.");
    // The English locale fixes how the number is written, so it matches the wording around it and
    // not the system's number format.
    return m_notes.refused ? tr("Notes can have at most %1 characters here.")
                                 .arg(QLocale(QLocale::English).toString(maxNotesLength))
                           : QString();
}

namespace {

QString stepTooLongText()
{
    return TaskEditorModel::tr("A step can have at most %1 characters.")
        .arg(QLocale(QLocale::English).toString(TitleLength::maxLength));
}

} // namespace

void TaskEditorModel::setNewStep(const QString& text)
{
    if (change(m_newStep, text, TitleLength::fits(text)))
        Q_EMIT newStepChanged();
}

QString TaskEditorModel::newStepHint() const
{
    return m_newStep.refused ? stepTooLongText() : QString();
}

void TaskEditorModel::setStepName(const QString& name)
{
    if (change(m_stepName, name, TitleLength::fits(name)))
        Q_EMIT renamingChanged();
}

QString TaskEditorModel::stepNameHint() const
{
    if (m_stepName.locked)
        return tr("This step is too long to edit here.");
    return m_stepName.refused ? stepTooLongText() : QString();
}

// ---- the frame ----------------------------------------------------------------------------

void TaskEditorModel::fillText()
{
    // Overwrites both fields, edited or not. That is why only appear() calls it; later store
    // changes go through storeUpdated(), which spares a field with edits.
    const TodoTask t = live();
    const QString title = trimmedWhitespaceAndNewlines(t.title.value_or(QString()));
    const QString notes = t.notes.value_or(QString());
    m_title.fill(title, TitleLength::fits(title));
    m_notes.fill(notes, notesFit(notes));
    Q_EMIT titleChanged();
    Q_EMIT notesChanged();
}

void TaskEditorModel::appear()
{
    // Set before the check, so that an editor shown ahead of its to-do is remembered and appear()
    // runs again when the to-do is found.
    m_appeared = true;
    if (!valid())
        return;
    fillText();
    if (!m_store)
        return;
    // The coroutine holds copies and not the editor, so the editor may be destroyed while the
    // steps load. The QPointer covers a store destroyed before the load starts.
    QPointer<TodoStore> store = m_store;
    const TodoTask snapshot = *m_snapshot;
    launch([store, snapshot]() -> QCoro::Task<> {
        if (store)
            co_await store->loadSteps(snapshot);
    });
}

void TaskEditorModel::disappear()
{
    commitText();
    // From here on store changes leave the fields alone until appear() fills them again.
    m_appeared = false;
}

void TaskEditorModel::commitText()
{
    // Makes repeated calls harmless to a finished to-do: leaving the screen and destroying the
    // editor both end up here.
    if (m_gone || !m_store || !valid())
        return;
    if (titleEdited()) {
        m_store->rename(live(), m_title.text);
        // An empty title is never saved: the field keeps it, and it stays an edit of the person's.
        if (!trimmedWhitespaceAndNewlines(m_title.text).isEmpty())
            m_title.base = m_title.text;
    }
    // Unlike the title, emptied notes are sent and become the new base. Moving the base ends the
    // edit, so the next commit does not send the same text again.
    if (notesEdited()) {
        m_store->setNotes(live(), m_notes.text);
        m_notes.base = m_notes.text;
    }
}

void TaskEditorModel::close()
{
    Q_EMIT closeRequested();
}

void TaskEditorModel::setGone()
{
    if (m_gone)
        return;
    // Stays set until setTaskID() moves to another to-do. While it is set, commitText(),
    // completeNow() and tapCheckCircle() return at once.
    m_gone = true;
    Q_EMIT goneChanged();
}

// ---- title and steps ----------------------------------------------------------------------

bool TaskEditorModel::completed() const
{
    return live().completed_at.has_value();
}

bool TaskEditorModel::important() const
{
    return live().important.value_or(false);
}

void TaskEditorModel::tapCheckCircle()
{
    // A second tap during the wait is ignored, so one to-do never has two waits running.
    if (m_completing || m_gone || !valid() || completed())
        return;
    m_completing = true;
    Q_EMIT completingChanged();
    m_completionWait = CancelToken();
    QPointer<TaskEditorModel> self(this);
    // Captured as a bare pointer, so the clock has to outlive the wait.
    Clock* clock = m_clock ? m_clock : &Clock::system();
    const CancelToken token = m_completionWait;
    launch([self, clock, token]() -> QCoro::Task<> {
        // Only a wait that ran to its end completes here. The destructor and setTaskID() cancel
        // the token and complete the to-do themselves, and the QPointer covers an editor destroyed
        // meanwhile.
        const bool elapsed = co_await clock->sleepFor(completionDelay, token);
        if (elapsed && self)
            self->completeNow(true);
    });
}

void TaskEditorModel::completeNow(bool closeAfter)
{
    if (m_gone || !m_store || !valid())
        return;
    // The typed text has to be saved before setGone(), because commitText() does nothing once
    // m_gone is set.
    commitText();
    setGone();
    m_store->complete(live());
    // Only the elapsed wait asks to close; in the other two cases the editor is being destroyed or
    // is moving to another to-do.
    if (closeAfter)
        close();
}

void TaskEditorModel::reopen()
{
    if (m_store && valid())
        m_store->reopen(live());
}

void TaskEditorModel::toggleImportant()
{
    if (m_store && valid())
        m_store->setImportant(live(), !important());
}

std::vector<TaskStep> TaskEditorModel::steps() const
{
    if (!m_store)
        return {};
    const auto it = m_store->steps().find(m_taskID);
    // A copy, so a caller looping over it is not disturbed when the store replaces its steps. A
    // to-do whose steps are not loaded looks the same as one without steps.
    return it == m_store->steps().end() ? std::vector<TaskStep>{} : it->second;
}

std::optional<TaskStep> TaskEditorModel::step(const QString& id) const
{
    for (const TaskStep& s : steps())
        if (s.id.value == id)
            return s;
    return std::nullopt;
}

QVariantList TaskEditorModel::stepRows() const
{
    QVariantList rows;
    for (const TaskStep& s : steps())
        rows << QVariantMap{{QStringLiteral("id"), s.id.value},
                            {QStringLiteral("title"), DisplayText::bounded(s.title)},
                            {QStringLiteral("done"), s.completed_at.has_value()}};
    return rows;
}

QString TaskEditorModel::addStepPlaceholder() const
{
    return steps().empty() ? tr("Add step") : tr("Next step");
}

void TaskEditorModel::toggleStep(const QString& stepID)
{
    // The new state is the opposite of what the store holds now, not of what the row showed. An id
    // that is no longer among the steps does nothing.
    if (const auto s = step(stepID); s && m_store)
        m_store->setStepDone(*s, live(), !s->completed_at.has_value());
}

void TaskEditorModel::startRenameStep(const QString& stepID)
{
    const auto s = step(stepID);
    if (!s)
        return;
    m_stepName.fill(s->title, TitleLength::fits(s->title));
    // A copy of the step, so the name is saved to this one even when the list is reordered or
    // reloaded during the renaming.
    m_renaming = s;
    Q_EMIT renamingChanged();
}

void TaskEditorModel::saveStepName()
{
    // A title too long to edit here was never in the field: nothing is sent.
    if (m_renaming && m_store && !m_stepName.locked)
        m_store->renameStep(*m_renaming, live(), m_stepName.text);
    // Ends the renaming in each case, also when nothing was sent.
    cancelRenameStep();
}

void TaskEditorModel::cancelRenameStep()
{
    if (!m_renaming)
        return;
    m_renaming.reset();
    Q_EMIT renamingChanged();
}

void TaskEditorModel::promoteStep(const QString& stepID)
{
    const auto s = step(stepID);
    if (!s || !m_store || !valid())
        return;
    QPointer<TodoStore> store = m_store;
    const TodoTask snapshot = *m_snapshot;
    const TaskStep promoted = *s;
    // Runs to its end even when the editor closes meanwhile; the to-do is read when it starts.
    launch([store, snapshot, promoted]() -> QCoro::Task<> {
        if (store)
            co_await store->promoteStep(promoted, store->current(snapshot));
    });
}

void TaskEditorModel::deleteStep(const QString& stepID)
{
    if (const auto s = step(stepID); s && m_store)
        m_store->deleteStep(*s, live());
}

void TaskEditorModel::addStep()
{
    // Taken out before the field is cleared. Clearing at once lets the next step be typed while
    // this one is still being added.
    const QString text = m_newStep.text;
    setNewStep(QString());
    // A text of only spaces and tabs adds nothing, yet the field has been emptied.
    if (trimmedSpacesAndTabs(text).isEmpty() || !m_store || !valid())
        return;
    QPointer<TodoStore> store = m_store;
    QPointer<TaskEditorModel> self(this);
    const TodoTask snapshot = *m_snapshot;
    launch([store, self, snapshot, text]() -> QCoro::Task<> {
        if (!store)
            co_return;
        // The to-do is read from the store when the coroutine runs, so a change made since the
        // snapshot is taken into account.
        co_await store->addStep(store->current(snapshot), text);
        // The editor can be destroyed during the wait above, so it is checked again before it
        // emits.
        if (self)
            Q_EMIT self->stepFocusRequested();
    });
}

// ---- plan: Today, reminder, due date --------------------------------------------------------

EditorRow TaskEditorModel::todayRow() const
{
    const TodoTask t = live();
    EditorRow row;
    row.shown = !t.completed_at.has_value();
    row.icon = QStringLiteral("sun.max");
    row.on = t.in_my_day.value_or(false);
    row.text = row.on ? tr("Added to Today") : tr("Add to Today");
    row.clearable = row.on;
    return row;
}

void TaskEditorModel::toggleToday()
{
    if (m_store && valid())
        m_store->setInToday(live(), !live().in_my_day.value_or(false));
}

void TaskEditorModel::clearToday()
{
    if (m_store && valid())
        m_store->setInToday(live(), false);
}

EditorRow TaskEditorModel::reminderRow() const
{
    // When parseServerDate() gives no date the row looks the same as for a to-do without a
    // reminder.
    const std::optional<QDateTime> reminder = parseServerDate(live().reminder_at);
    EditorRow row;
    row.icon = QStringLiteral("bell");
    row.on = reminder.has_value();
    row.text = reminder ? tr("Remind me %1").arg(Labels::dayAndTime(*reminder, now(), Calendar::current()))
                        : tr("Remind me");
    row.clearable = row.on;
    return row;
}

std::vector<MenuEntry> TaskEditorModel::reminderItems()
{
    const QDateTime at = now();
    const Calendar calendar = Calendar::current();
    std::vector<MenuEntry> items;
    // Kept for chooseReminder(): a menu opened at 14:50 offers 17:00, and choosing it at 15:05
    // still sets 17:00 where a new calculation would give 18:00. An offer from an earlier menu is
    // overwritten even when there is none now.
    m_laterOffer = TaskEditorDates::laterToday(at, calendar);
    if (m_laterOffer)
        items.push_back({QStringLiteral("later"),
                         tr("Later today, %1").arg(TaskEditorDates::shortTime(*m_laterOffer, calendar)),
                         QStringLiteral("clock")});
    // The same plan time and calendar are used in chooseReminder(); the two must stay alike, or
    // the menu would show another time than the one set.
    const QDateTime tomorrow =
        TaskEditorDates::planMoment(1, settings().planHour(), settings().planMinute(), at, calendar);
    items.push_back({QStringLiteral("tomorrow"),
                     tr("Tomorrow, %1").arg(TaskEditorDates::shortTime(tomorrow, calendar)),
                     QStringLiteral("sunrise")});
    items.push_back({QStringLiteral("nextWeek"), tr("Next week"), QStringLiteral("calendar")});
    items.push_back(
        {QStringLiteral("pick"), tr("Pick a date and time"), QStringLiteral("calendar.badge.clock")});
    return items;
}

void TaskEditorModel::chooseReminder(const QString& key)
{
    if (!m_store || !valid())
        return;
    const QDateTime at = now();
    // Serves the choices that only count days. Next week takes the settings' calendar instead,
    // because it depends on the person's first day of the week.
    const Calendar calendar = Calendar::current();
    std::optional<QDateTime> date;
    if (key == QLatin1String("later"))
        // The time the menu showed, not one worked out again.
        date = m_laterOffer ? m_laterOffer : TaskEditorDates::laterToday(at, calendar);
    else if (key == QLatin1String("tomorrow"))
        date = TaskEditorDates::planMoment(1, settings().planHour(), settings().planMinute(), at, calendar);
    else if (key == QLatin1String("nextWeek"))
        date = TaskEditorDates::nextWeek(settings().planHour(), settings().planMinute(), at,
                                         settings().calendar());
    // A key without a date, such as "pick", leaves this empty. It must not reach the store, where
    // an empty date clears the reminder.
    if (date)
        m_store->setReminder(live(), date);
}

void TaskEditorModel::clearReminder()
{
    if (m_store && valid())
        m_store->setReminder(live(), std::nullopt);
}

EditorRow TaskEditorModel::dueRow() const
{
    const TodoTask t = live();
    const std::optional<QDateTime> due = parseServerDate(t.due_at);
    EditorRow row;
    // The question mark tells a due date flagged as inferred from other ones.
    row.icon = t.deadline_inferred.value_or(false) ? QStringLiteral("clock.badge.questionmark")
                                                   : QStringLiteral("clock");
    row.on = due.has_value();
    row.text =
        due ? tr("Due %1").arg(Labels::dayAndTime(*due, now(), Calendar::current())) : tr("Add due date");
    row.clearable = row.on;
    // Compares moments and not days, so a quick due date of today at 17:00 turns late as soon as
    // 17:00 has passed. A completed to-do is never late.
    row.late = due && !t.completed_at && *due < now();
    return row;
}

std::vector<MenuEntry> TaskEditorModel::dueItems() const
{
    return {
        {QStringLiteral("today"), tr("Today"), QStringLiteral("calendar")},
        {QStringLiteral("tomorrow"), tr("Tomorrow"), QStringLiteral("sunrise")},
        {QStringLiteral("nextWeek"), tr("Next week"), QStringLiteral("calendar.badge.plus")},
        {QStringLiteral("pick"), tr("Pick a date and time"), QStringLiteral("calendar.badge.clock")},
    };
}

void TaskEditorModel::chooseDue(const QString& key)
{
    // The key "pick" matches no branch below and changes nothing; a date picked by hand comes in
    // through apply().
    if (!m_store || !valid())
        return;
    if (key == QLatin1String("today"))
        setDue(0);
    else if (key == QLatin1String("tomorrow"))
        setDue(1);
    else if (key == QLatin1String("nextWeek"))
        m_store->setDeadline(live(), TaskEditorDates::nextWeek(17, 0, now(), settings().calendar()));
}

void TaskEditorModel::clearDue()
{
    if (m_store && valid())
        m_store->setDeadline(live(), std::nullopt);
}

void TaskEditorModel::setDue(int dayOffset)
{
    if (m_store && valid())
        m_store->setDeadline(live(), TaskEditorDates::dueDay(dayOffset, now(), Calendar::current()));
}

std::optional<QDateTime> TaskEditorModel::initialDate(DateField field) const
{
    const TodoTask t = live();
    // Empty when the date is not set, the case for which TaskEditorDates::pickStart() has its own
    // defaults.
    return parseServerDate(field == DateField::reminder ? t.reminder_at : t.due_at);
}

void TaskEditorModel::apply(const std::optional<QDateTime>& date, DateField field)
{
    if (!m_store || !valid())
        return;
    // An empty date is passed on as it is and clears the field, as the clear methods do.
    if (field == DateField::reminder)
        m_store->setReminder(live(), date);
    else
        m_store->setDeadline(live(), date);
}

// ---- plan: calendar and repeat --------------------------------------------------------------

CalendarRow TaskEditorModel::calendarRow() const
{
    const TodoTask t = live();
    CalendarRow row;
    row.shown = !t.completed_at.has_value();
    row.added = t.calendar_added_at.has_value();
    row.icon = row.added ? QStringLiteral("calendar.badge.checkmark") : QStringLiteral("calendar.badge.plus");
    row.title = row.added ? tr("In your calendar") : tr("Add to calendar");
    if (row.added)
        row.hint = tr("Click to add it again");
    // Having been added wins over auto_event, so a to-do with both is shown in green.
    if (row.added) {
        row.iconColor = row.textColor = QStringLiteral("green");
    } else if (t.auto_event.value_or(false)) {
        // A to-do flagged auto_event and not yet added stands out from the plain offer in the last
        // branch.
        row.iconColor = QStringLiteral("goldDark");
        row.textColor = QStringLiteral("navy");
    } else {
        row.iconColor = row.textColor = QStringLiteral("navySoft");
    }
    return row;
}

void TaskEditorModel::addToCalendar()
{
    if (!m_store || !valid())
        return;
    // The draft carries a copy of the to-do as it is now. The result comes back through the
    // connections made in the constructor, and the to-do is marked as in the calendar only when
    // saved arrives.
    m_handOver.setEvent(CalendarDraft::fromTask(live(), now(), Calendar::current()));
}

EditorRow TaskEditorModel::repeatRow() const
{
    const std::optional<RepeatSpec> spec = RepeatSpec::fromStored(live().repeat);
    EditorRow row;
    row.icon = QStringLiteral("repeat");
    row.on = spec.has_value();
    row.text = spec ? tr("Repeats: %1").arg(spec->label(Calendar::current())) : tr("Repeat");
    row.clearable = row.on;
    return row;
}

std::vector<MenuEntry> TaskEditorModel::repeatItems() const
{
    // A stored repeat that is not one of the simple rules gives nothing here, so none of the
    // entries is checked.
    const std::optional<RepeatRule> current = repeatRuleFromRawValue(live().repeat.value_or(QString()));
    std::vector<MenuEntry> items;
    for (const RepeatRule rule : allRepeatRules)
        items.push_back({rawValue(rule), label(rule), QString(), current == rule});
    // Offered only when the store's feature list includes custom repeats.
    if (m_store && Features::has(m_store->features(), Features::customRepeat))
        items.push_back({QStringLiteral("custom"), tr("Custom"), QStringLiteral("slider.horizontal.3")});
    return items;
}

QString TaskEditorModel::repeatStored() const
{
    return live().repeat.value_or(QString());
}

void TaskEditorModel::chooseRepeat(const QString& key)
{
    if (key == QLatin1String("custom")) {
        // Nothing is changed yet: the custom sheet calls setRepeat() when the person confirms it.
        Q_EMIT customRepeatRequested();
        return;
    }
    // A key that names no rule is ignored and does not clear the repeat.
    if (const std::optional<RepeatRule> rule = repeatRuleFromRawValue(key))
        setRepeat(RepeatSpec::simpleRule(*rule));
}

void TaskEditorModel::setRepeat(const RepeatSpec& spec)
{
    if (!m_store || !valid())
        return;
    // A repeat counts from a due date: one without gets today's first, as a change of its own.
    if (!parseServerDate(live().due_at))
        setDue(0);
    // Asks live() again, because a copy taken before setDue() would still be without the due date.
    m_store->setRepeat(live(), spec);
}

void TaskEditorModel::clearRepeat()
{
    if (m_store && valid())
        m_store->setRepeat(live(), std::nullopt);
}

// ---- plan: assignment, list, mailbox, categories ---------------------------------------------

bool TaskEditorModel::mine() const
{
    const TodoTask t = live();
    const std::optional<QString> me = m_store ? m_store->me() : std::nullopt;
    // A to-do without an owner, or one seen while the own id is not known, counts as the person's
    // own. The list, mailbox, owner and category rows follow this answer.
    return !t.owner_id || !me || t.owner_id->value == *me;
}

std::optional<QString> TaskEditorModel::assigneeText() const
{
    const TodoTask t = live();
    if (!t.assigned_to || !m_store)
        return std::nullopt;
    const std::optional<QString>& me = m_store->me();
    // While the own id is not known, an assignment is worded as one to somebody else.
    if (!me || t.assigned_to->value != *me) {
        const auto person = m_store->person(t.assigned_to->value);
        return tr("Assigned to %1").arg(person ? person->name : tr("someone"));
    }
    // An assignment made by the person, or by nobody on record, names no one. An assigner the
    // store does not know ends in the same short text below.
    if (!t.assigned_by || t.assigned_by->value == *me)
        return tr("Assigned to you");
    if (const auto by = m_store->person(t.assigned_by->value))
        return tr("Assigned to you by %1").arg(by->name);
    return tr("Assigned to you");
}

bool TaskEditorModel::handBackForm() const
{
    // Decides the form of the whole assignment row. The row, its menu, the choice and the clear
    // step all ask it, so they have to agree on the answer.
    return m_store && valid() && m_store->isOnlyAssigned(live());
}

EditorRow TaskEditorModel::assignRow() const
{
    EditorRow row;
    if (!m_store || !valid()) {
        row.shown = false;
        return row;
    }
    const TodoTask t = live();
    if (handBackForm()) {
        row.icon = QStringLiteral("person.fill");
        row.on = true;
        row.text = assigneeText().value_or(tr("Assigned to you"));
        return row;
    }
    // With nobody to choose and nobody assigned the row would be of no use. An existing assignment
    // keeps it visible, so it can still be cleared.
    if (!t.assigned_to && m_store->assignable(t).empty()) {
        row.shown = false;
        return row;
    }
    if (t.assigned_to) {
        row.icon = QStringLiteral("person.fill");
        row.on = true;
        row.text = assigneeText().value_or(QString());
        row.clearable = true;
    } else {
        row.icon = QStringLiteral("person.badge.plus");
        row.text = tr("Assign to");
    }
    return row;
}

QVariantMap TaskEditorModel::assignRowMap() const
{
    QVariantMap map = assignRow().toMap();
    map.insert(QStringLiteral("handBack"), handBackForm());
    return map;
}

std::vector<MenuEntry> TaskEditorModel::assignItems() const
{
    if (!m_store || !valid())
        return {};
    if (handBackForm())
        return {{QStringLiteral("handBack"), tr("Hand it back"), QStringLiteral("arrow.uturn.backward")}};
    const TodoTask t = live();
    const std::optional<QString>& me = m_store->me();
    std::vector<MenuEntry> items;
    // The person's id is the key of the entry, and chooseAssignee() passes it to the store
    // unchanged.
    for (const Person& p : m_store->assignable(t))
        items.push_back({p.id.value, me && *me == p.id.value ? tr("Me") : p.name, QString(),
                         sameID(t.assigned_to, p.id.value)});
    return items;
}

void TaskEditorModel::chooseAssignee(const QString& key)
{
    if (!m_store || !valid())
        return;
    if (handBackForm()) {
        // Any other key is dropped, so an entry from a menu built before the form changed cannot
        // assign the to-do.
        if (key == QLatin1String("handBack"))
            handBack();
        return;
    }
    m_store->assign(live(), key);
}

void TaskEditorModel::clearAssignee()
{
    // The hand-back form has no clear button: handing back also closes the editor.
    if (m_store && valid() && !handBackForm())
        m_store->assign(live(), std::nullopt);
}

void TaskEditorModel::handBack()
{
    if (!m_store || !valid())
        return;
    // Set before the assignment is removed, so that closing the editor afterwards writes no text
    // to a to-do that was given back. Text not yet saved is dropped.
    setGone();
    m_store->assign(live(), std::nullopt);
    close();
}

EditorRow TaskEditorModel::listRow() const
{
    EditorRow row;
    row.shown = mine();
    row.icon = QStringLiteral("list.bullet");
    const auto list = m_store ? m_store->list(idText(live().list_id)) : std::nullopt;
    row.text = list ? list->name : tr("Tasks");
    return row;
}

std::vector<MenuEntry> TaskEditorModel::listItems() const
{
    const TodoTask t = live();
    // The empty key stands for no list; chooseList() turns it back into an absent id.
    std::vector<MenuEntry> items{{QString(), tr("Tasks"), QString(), !t.list_id.has_value()}};
    if (m_store)
        for (const TaskList& l : m_store->shownLists())
            items.push_back({l.id.value, l.name, QString(), sameID(t.list_id, l.id.value)});
    return items;
}

void TaskEditorModel::chooseList(const QString& listID)
{
    if (m_store && valid())
        m_store->move(live(), listID.isEmpty() ? std::nullopt : std::optional<QString>(listID));
}

bool TaskEditorModel::showsMailboxRow() const
{
    // With fewer than two mailboxes there is nothing to choose between.
    return m_store && mine() && m_store->mailboxes().all().size() >= 2;
}

EditorRow TaskEditorModel::mailboxRow() const
{
    EditorRow row;
    row.shown = showsMailboxRow();
    row.icon = QStringLiteral("tray");
    const auto mailbox = m_store ? m_store->mailboxes().mailbox(live().mailbox_id) : std::nullopt;
    row.text = mailbox ? mailbox->email : tr("No email");
    return row;
}

std::vector<MenuEntry> TaskEditorModel::mailboxItems() const
{
    std::vector<MenuEntry> items;
    if (!m_store)
        return items;
    const TodoTask t = live();
    for (const Mailbox& m : m_store->mailboxes().all())
        items.push_back({m.id.value, m.email, QString(), sameID(t.mailbox_id, m.id.value)});
    return items;
}

void TaskEditorModel::chooseMailbox(const QString& mailboxID)
{
    if (!m_store || !valid())
        return;
    // The store takes the mailbox itself and not its id, so it is looked up again. An id that is
    // no longer there changes nothing.
    for (const Mailbox& m : m_store->mailboxes().all())
        if (m.id.value == mailboxID) {
            m_store->move(live(), m);
            return;
        }
}

QString TaskEditorModel::ownerLine() const
{
    if (!m_store)
        return {};
    const TodoTask t = live();
    const auto owner = m_store->person(idText(t.owner_id));
    const QString ownerName = owner ? owner->name : tr("someone else");
    if (const auto list = m_store->list(idText(t.list_id)))
        return tr("%1, shared by %2").arg(list->plainName(), ownerName);
    return tr("From %1").arg(ownerName);
}

EditorRow TaskEditorModel::ownerRow() const
{
    EditorRow row;
    row.shown = !mine();
    row.icon = QStringLiteral("person.2");
    // Filled only for somebody else's to-do, because the wording of ownerLine() always speaks of
    // another person.
    if (row.shown)
        row.text = ownerLine();
    return row;
}

bool TaskEditorModel::showsCategoriesRow() const
{
    return m_store && mine() && Features::has(m_store->features(), Features::categories);
}

bool TaskEditorModel::hasCategories() const
{
    return m_store && !m_store->categoriesOf(live()).empty();
}

QVariantList TaskEditorModel::categoryChipsList() const
{
    return CategoryChips::make(m_store ? m_store->categoriesOf(live()) : std::vector<TaskCategory>{})
        .toList();
}

// ---- other sections ---------------------------------------------------------------------------

bool TaskEditorModel::showsFiles() const
{
    return m_store && Features::has(m_store->features(), Features::files);
}

bool TaskEditorModel::showsEmail() const
{
    const TodoTask t = live();
    // An empty message id counts as none. A to-do ticked off by a reply shows the section even
    // without a source message.
    return (t.source_message_id && !t.source_message_id->isEmpty()) || t.tickedByReply().has_value();
}

QVariantList TaskEditorModel::emailFacts() const
{
    return EmailFactsModel::variant(live());
}

bool TaskEditorModel::showsDuplicate() const
{
    return !live().completed_at.has_value();
}

bool TaskEditorModel::showsDelete() const
{
    return m_store && valid() && m_store->canDelete(live());
}

QString TaskEditorModel::footerLine() const
{
    if (!m_store)
        return {};
    const TodoTask t = live();
    const std::optional<QString>& me = m_store->me();
    // Someone else the store knows; the person's own actions carry no " by ".
    const auto author = [&](const std::optional<FlexibleID>& id) -> std::optional<QString> {
        if (!id || (me && *me == id->value))
            return std::nullopt;
        const auto person = m_store->person(id->value);
        return person ? std::optional<QString>(person->name) : std::nullopt;
    };
    const QDateTime at = now();
    // Completion takes precedence over creation. Without a name to give, the wording changes from
    // "Added ... by" to "Created"; with neither date readable the line is empty.
    if (const auto done = parseServerDate(t.completed_at)) {
        const QString day = Labels::day(*done, at, Calendar::current());
        if (const auto who = author(t.completed_by))
            return tr("Completed %1 by %2").arg(day, *who);
        return tr("Completed %1").arg(day);
    }
    if (const auto created = parseServerDate(t.created_at)) {
        const QString day = Labels::day(*created, at, Calendar::current());
        if (const auto who = author(t.created_by))
            return tr("Added %1 by %2").arg(day, *who);
        return tr("Created %1").arg(day);
    }
    return {};
}

void TaskEditorModel::duplicate()
{
    if (!m_store || !valid())
        return;
    QPointer<TodoStore> store = m_store;
    // Taken at the click and carried by value, so the copy is made from this state even when the
    // editor closes or moves to another to-do.
    const TodoTask task = live();
    launch([store, task]() -> QCoro::Task<> {
        if (store)
            co_await store->duplicate(task, std::nullopt, true);
    });
}

void TaskEditorModel::requestDelete()
{
    // When a confirmation is wanted nothing is deleted here; deleteNow() has to be called once the
    // person agrees.
    if (settings().confirmDelete())
        Q_EMIT confirmDeleteRequested();
    else
        deleteNow();
}

void TaskEditorModel::deleteNow()
{
    if (!m_store || !valid())
        return;
    // Set first so that closing saves no text to the deleted to-do. A check circle wait still
    // running then ends in completeNow(), which returns at once.
    setGone();
    m_store->remove(live());
    close();
}

} // namespace velto

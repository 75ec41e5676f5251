/*
 * Runs one showing of the sheet, from start() to a single answer. start() clears the answered
 * flag, reads the editor's date for the field and places the picker; set() and remove() then both
 * go through pick(), which hands a moment or no date to the editor and emits finished(). The
 * editor and the field must be in place before start(), because changing either one later reloads
 * neither the date nor the picker.
 */
#include "features/detail/DatePickSheetModel.h"

#include "features/detail/TaskEditorModel.h"
#include "platform/Clock.h"

namespace velto {

DatePickSheetModel::DatePickSheetModel(QObject* parent)
    : DatePickSheetModel(Calendar::current(), nullptr, parent)
{
}

DatePickSheetModel::DatePickSheetModel(const Calendar& calendar, Clock* clock, QObject* parent)
    : QObject(parent)
    , m_picker(calendar, clock)
    , m_calendar(calendar)
    , m_clock(clock ? clock : &Clock::system())
{
}

DatePickSheetModel::~DatePickSheetModel() = default;

QObject* DatePickSheetModel::editorObject() const
{
    return m_editor.data();
}

void DatePickSheetModel::setEditorObject(QObject* editor)
{
    setEditor(qobject_cast<TaskEditorModel*>(editor));
}

void DatePickSheetModel::setEditor(TaskEditorModel* editor)
{
    if (m_editor == editor)
        return;
    m_editor = editor;
    Q_EMIT editorChanged();
}

void DatePickSheetModel::setField(DateField field)
{
    if (m_field == field)
        return;
    m_field = field;
    Q_EMIT fieldChanged();
}

void DatePickSheetModel::setFieldText(const QString& field)
{
    if (const std::optional<DateField> f = dateFieldFromRawValue(field))
        setField(*f);
}

QString DatePickSheetModel::title() const
{
    return m_field == DateField::reminder ? tr("Reminder") : tr("Due date");
}

QString DatePickSheetModel::removeText() const
{
    return m_field == DateField::reminder ? tr("Remove reminder") : tr("Remove due date");
}

void DatePickSheetModel::start()
{
    m_picked = false;
    // Kept for the whole showing: showsRemove() and remove() go by this value, not by what the
    // editor holds later. Without an editor it is empty, so there is nothing to remove.
    m_initial = m_editor ? m_editor->initialDate(m_field) : std::nullopt;
    m_picker.setDate(TaskEditorDates::pickStart(m_field, m_initial, m_clock->currentDateTime(), m_calendar));
    Q_EMIT startedChanged();
}

void DatePickSheetModel::pick(const std::optional<QDateTime>& date)
{
    // One answer per showing, whatever the view sends.
    if (m_picked)
        return;
    m_picked = true;
    // The QPointer turns null if the editor is destroyed while the sheet is open; the sheet then
    // still finishes, with nothing written.
    if (m_editor)
        m_editor->apply(date, m_field);
    Q_EMIT finished();
}

void DatePickSheetModel::set()
{
    pick(m_picker.date());
}

void DatePickSheetModel::remove()
{
    if (m_initial)
        pick(std::nullopt);
}

} // namespace velto

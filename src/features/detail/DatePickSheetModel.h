#pragma once

#include "features/detail/DateTimePickerModel.h"
#include "features/detail/TaskEditorDates.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velto {

class Clock;
class TaskEditorModel;

/// The date pick sheet of the editor: a date and time for the to-do's reminder or due date, with
/// "Set", the remove button (only when the to-do has that date) and "Cancel". It writes nothing
/// itself: "Set" and the remove button hand the result to the editor, once per showing.
class DatePickSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* editor READ editorObject WRITE setEditorObject NOTIFY editorChanged)
    Q_PROPERTY(QString field READ fieldText WRITE setFieldText NOTIFY fieldChanged)
    Q_PROPERTY(QString title READ title NOTIFY fieldChanged)
    Q_PROPERTY(QString removeText READ removeText NOTIFY fieldChanged)
    Q_PROPERTY(bool showsRemove READ showsRemove NOTIFY startedChanged)
    Q_PROPERTY(velto::DateTimePickerModel* picker READ picker CONSTANT)

public:
    explicit DatePickSheetModel(QObject* parent = nullptr);
    /// For tests: a calendar and clock of their own.
    DatePickSheetModel(const Calendar& calendar, Clock* clock, QObject* parent = nullptr);
    ~DatePickSheetModel() override;

    QObject* editorObject() const;
    void setEditorObject(QObject* editor);
    void setEditor(TaskEditorModel* editor);

    DateField field() const { return m_field; }
    void setField(DateField field);
    QString fieldText() const { return rawValue(m_field); }
    /// "reminder" or "deadline"; anything else is ignored.
    void setFieldText(const QString& field);

    /// "Reminder" or "Due date".
    QString title() const;
    /// "Remove reminder" or "Remove due date".
    QString removeText() const;
    /// The to-do had the date when the sheet came on screen.
    bool showsRemove() const { return m_initial.has_value(); }
    DateTimePickerModel* picker() { return &m_picker; }

    /// The sheet came on screen: takes the to-do's date of the field and sets the picker to where
    /// it starts (TaskEditorDates::pickStart).
    Q_INVOKABLE void start();
    /// "Set": writes the picked date.
    Q_INVOKABLE void set();
    /// The remove button: removes the date.
    Q_INVOKABLE void remove();

Q_SIGNALS:
    void editorChanged();
    void fieldChanged();
    void startedChanged();
    /// The sheet's work is done: it closes.
    void finished();

private:
    void pick(const std::optional<QDateTime>& date);

    DateTimePickerModel m_picker;
    Calendar m_calendar;
    Clock* m_clock;
    QPointer<TaskEditorModel> m_editor;
    DateField m_field = DateField::reminder;
    std::optional<QDateTime> m_initial;
    bool m_picked = false;
};

} // namespace velto

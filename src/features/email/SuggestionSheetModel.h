#pragma once

#include "core/calendar/CalendarFile.h"
#include "core/calendar/CalendarHandOver.h"
#include "core/model/TodoTask.h"
#include "platform/Calendar.h"
#include "stores/TodoStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velto {

class Clock;

/// The rules of the suggestion sheet: one to-do the service suggested from mail, shown in full
/// (title, due row, steps, what the e-mail said) with its three decisions.
///
/// The sheet is opened with the copy of the to-do the store holds at that moment and shows the
/// store's live copy by id from then on, falling back to its own copy. "Add to my list" accepts
/// the suggestion (the service receives only {"suggested": false}) and closes. The calendar row,
/// only for a to-do the mail describes as an event, hands its event to the calendar; the sheet
/// stays open. "Not for me" deletes the suggestion and closes once the service has deleted it;
/// when the service refuses, the sheet stays open with a message and the suggestion stays. A
/// suggestion the person may not delete is left in place and the sheet closes.
class SuggestionSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::TodoStore* store READ store WRITE setStore NOTIFY storeChanged)
    /// The id of the to-do shown; setting it takes the store's copy as the sheet's own.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// The due row {text, symbol}; an empty map when there is none.
    Q_PROPERTY(QVariantMap dueRow READ dueRow NOTIFY changed)
    /// The heading section's footer; empty when there is none.
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    /// The titles of the steps the store holds for the to-do, in its order.
    Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
    Q_PROPERTY(QVariantList emailFacts READ emailFacts NOTIFY changed)
    /// The calendar row {text, symbol, color}; an empty map when there is none.
    Q_PROPERTY(QVariantMap calendarRow READ calendarRow NOTIFY changed)
    /// Why the last decision or hand-over did not happen; empty when nothing failed.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    /// "Not for me" is waiting for the service.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SuggestionSheetModel(QObject* parent = nullptr);
    ~SuggestionSheetModel() override;

    TodoStore* store() const { return m_store; }
    void setStore(TodoStore* store);
    QString taskId() const;
    void setTaskId(const QString& id);
    /// Opens the sheet on `task` as it was handed in.
    void setTask(const TodoTask& task);

    /// The clock of "now" (Clock::system() when null); must outlive the model.
    void setClock(Clock* clock);
    void setCalendar(std::optional<Calendar> calendar);
    /// Writes and opens a calendar file (CalendarFile::hand when empty).
    void setCalendarOpener(CalendarHandOver::Opener opener);

    /// The store's copy of the to-do, else the sheet's own; none before a to-do was set.
    std::optional<TodoTask> live() const;

    QString title() const;
    QVariantMap dueRow() const;
    QString footer() const;
    QStringList steps() const;
    QVariantList emailFacts() const;
    QVariantMap calendarRow() const;
    const QString& problem() const { return m_problem; }
    bool busy() const { return m_busy; }

    /// The sheet is shown: reads the to-do's steps once.
    Q_INVOKABLE void appear();
    /// "Add to my list".
    Q_INVOKABLE void accept();
    /// The calendar row.
    Q_INVOKABLE void addToCalendar();
    /// "Not for me".
    Q_INVOKABLE void decline();

Q_SIGNALS:
    void storeChanged();
    void changed();
    void problemChanged();
    void busyChanged();
    /// The sheet closes itself.
    void closeRequested();

private:
    QDateTime now() const;
    Calendar calendar() const;
    void setProblem(const QString& problem);
    void setBusy(bool busy);

    QPointer<TodoStore> m_store;
    std::optional<TodoTask> m_task;
    Clock* m_clock;
    std::optional<Calendar> m_calendar;
    CalendarHandOver m_handOver;
    QString m_problem;
    bool m_busy = false;
    QMetaObject::Connection m_storeChanged;
};

} // namespace velto

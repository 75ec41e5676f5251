#pragma once

#include "features/today/PageRowsModel.h"
#include "platform/Calendar.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velto {

class Clock;
class TodoStore;

/// The view model of the Upcoming page: one header per day in date order with the to-dos planned
/// on it (UpcomingDays), then "No date" with the undated to-dos outside Today; the hint "Nothing
/// ahead yet" once the store has loaded and both are empty. Recomposed on every change of the
/// store (the shown mailbox included).
///
/// Rows: "empty" {symbol, title, subtitle}, "title" {text} and "task" {…card values, the Today
/// piece shown, the list not named}. Keys: "empty", "day-<yyyy-MM-dd>", "no-date", "task-<id>".
class UpcomingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The to-do store (a TodoStore); anything else counts as none.
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(velto::PageRowsModel* rows READ rows CONSTANT)

public:
    explicit UpcomingModel(QObject* parent = nullptr);
    ~UpcomingModel() override;

    TodoStore* store() const;
    void setStore(TodoStore* store);
    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    /// The clock for the present moment (Clock::system() by default); must outlive the model.
    void setClock(Clock* clock);
    /// The calendar of the days; the system's current calendar while none is set.
    void setCalendar(std::optional<Calendar> calendar);

    PageRowsModel* rows() const { return m_rows; }

    /// The check circle of a row.
    Q_INVOKABLE void complete(const QString& taskId);
    Q_INVOKABLE void recompose();

Q_SIGNALS:
    void storeChanged();

private:
    QPointer<TodoStore> m_store;
    QMetaObject::Connection m_storeWatch;
    Clock* m_clock;
    std::optional<Calendar> m_calendar;
    PageRowsModel* m_rows;
};

} // namespace velto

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

/// The view model of the "Suggestions" sheet: the store's candidates for Today in the groups
/// "From earlier", "Coming up" and "Recently added", each with every to-do and no limit; a group
/// without to-dos shows nothing, not even its title; with none at all, the hint "No suggestions".
///
/// Rows: "empty" {symbol, title, subtitle}, "title" {text} and "card" {…card values with the list
/// named and no Today piece}. Keys: "empty", "title-<group>", "card-<id>" (a to-do is in one group
/// at most).
///
/// The plus of a card puts the to-do into Today; it then leaves the sheet, which stays open.
class SuggestionsSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The to-do store (a TodoStore); anything else counts as none.
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(velto::PageRowsModel* rows READ rows CONSTANT)

public:
    explicit SuggestionsSheetModel(QObject* parent = nullptr);
    ~SuggestionsSheetModel() override;

    TodoStore* store() const;
    void setStore(TodoStore* store);
    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    /// The clock for the meta line's "now" (Clock::system() by default); must outlive the model.
    void setClock(Clock* clock);
    void setCalendar(std::optional<Calendar> calendar);

    PageRowsModel* rows() const { return m_rows; }

    /// "Add to Today".
    Q_INVOKABLE void add(const QString& taskId);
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

#pragma once

#include "core/model/TodoTask.h"
#include "features/common/PageRowsModel.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace velto {

class Clock;
class TodoStore;

/// The common ground of the card pages' and sheets' view models: the to-do store they read, the
/// clock and calendar of "now", and the rows composed from them, recomposed on every change the
/// store announces (compose() says what they are).
class StoreRowsModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    /// The to-do store (a TodoStore); anything else counts as none.
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(velto::PageRowsModel* rows READ rows CONSTANT)

public:
    explicit StoreRowsModel(QObject* parent = nullptr);
    ~StoreRowsModel() override;

    TodoStore* store() const;
    void setStore(TodoStore* store);
    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    /// The clock of the present moment (Clock::system() by default); must outlive the model.
    void setClock(Clock* clock);
    Clock& clock() const { return *m_clock; }
    /// The calendar of the day arithmetic; the system's current calendar while none is set.
    void setCalendar(std::optional<Calendar> calendar);
    Calendar calendar() const;
    QDateTime now() const;

    PageRowsModel* rows() const { return m_rows; }

    /// Composes the rows again (also done on every change of the store).
    Q_INVOKABLE void recompose();

Q_SIGNALS:
    void storeChanged();

protected:
    /// The rows of this moment; called with or without a store.
    virtual std::vector<PageRow> compose();
    /// After the store or the clock was replaced, before the rows are composed again.
    virtual void sourcesReplaced();
    /// After the rows were composed.
    virtual void composed();
    /// On every change the store announces (`changed`, its lastChange() readable): composes the
    /// rows again. A model that keeps what it read from the store follows the change instead.
    virtual void followStore();

    /// The store's live copy of the to-do with `taskId` (open, else completed).
    std::optional<TodoTask> live(const QString& taskId) const;

private:
    QPointer<TodoStore> m_store;
    QMetaObject::Connection m_storeWatch;
    Clock* m_clock;
    std::optional<Calendar> m_calendar;
    PageRowsModel* m_rows;
};

} // namespace velto

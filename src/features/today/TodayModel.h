#pragma once

#include "core/model/Promise.h"
#include "core/model/TodoTask.h"
#include "features/today/PageRowsModel.h"
#include "platform/Calendar.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace velto {

class Clock;
class TodoStore;

/// The view model of the Today page: its rows (TodayLayout) recomposed on every change of the
/// store, the page's own expand flags, and one operation per row action. Each action re-reads the
/// live to-do by id and goes through one store operation.
///
/// The due promises come from whoever holds the promises (setDuePromises()); keeping one is
/// handed on through `promiseKept`.
class TodayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The to-do store (a TodoStore); anything else counts as none.
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(int suggestedLimit READ suggestedLimit WRITE setSuggestedLimit NOTIFY viewChanged)
    Q_PROPERTY(int visibleLimit READ visibleLimit WRITE setVisibleLimit NOTIFY viewChanged)
    Q_PROPERTY(bool showAll READ showAll NOTIFY viewChanged)
    Q_PROPERTY(bool showAllSuggested READ showAllSuggested NOTIFY viewChanged)
    Q_PROPERTY(bool showCopiedIn READ showCopiedIn NOTIFY viewChanged)
    Q_PROPERTY(velto::PageRowsModel* rows READ rows CONSTANT)

public:
    explicit TodayModel(QObject* parent = nullptr);
    ~TodayModel() override;

    TodoStore* store() const;
    void setStore(TodoStore* store);
    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    /// The clock for the present moment (Clock::system() by default); must outlive the model.
    void setClock(Clock* clock);
    /// The calendar of the day arithmetic; the system's current calendar while none is set.
    void setCalendar(std::optional<Calendar> calendar);
    /// The open promises due before tomorrow, in their order.
    void setDuePromises(std::vector<Promise> promises);

    int suggestedLimit() const { return m_suggestedLimit; }
    void setSuggestedLimit(int limit);
    int visibleLimit() const { return m_visibleLimit; }
    void setVisibleLimit(int limit);
    bool showAll() const { return m_showAll; }
    bool showAllSuggested() const { return m_showAllSuggested; }
    bool showCopiedIn() const { return m_showCopiedIn; }
    PageRowsModel* rows() const { return m_rows; }

    /// The "more" button of the day's to-dos ("day") or of the suggestions ("suggested").
    Q_INVOKABLE void toggleMore(const QString& target);
    /// The header of the copied-in suggestions.
    Q_INVOKABLE void toggleCopiedIn();

    /// The check circle of a day row.
    Q_INVOKABLE void complete(const QString& taskId);
    /// "Tomorrow": out of Today when it was put there (one request), then the reminder tomorrow at
    /// the plan time and a due date that is not before it (a second request).
    Q_INVOKABLE void moveToTomorrow(const QString& taskId);
    /// "Not today": out of Today.
    Q_INVOKABLE void notToday(const QString& taskId);
    /// The plus of a suggestion: it becomes an ordinary to-do.
    Q_INVOKABLE void accept(const QString& taskId);
    /// The xmark of a suggestion: deleted, when the person may delete it.
    Q_INVOKABLE void dismiss(const QString& taskId);
    /// "Mark as kept" of a due promise.
    Q_INVOKABLE void keepPromise(const QString& promiseId);

    /// Composes the rows again from the store (also done on every change the store announces).
    Q_INVOKABLE void recompose();

    QDateTime now() const;
    Calendar calendar() const;

Q_SIGNALS:
    void storeChanged();
    void viewChanged();
    void promiseKept(const QString& promiseId);

private:
    std::optional<TodoTask> live(const QString& taskId) const;

    QPointer<TodoStore> m_store;
    QMetaObject::Connection m_storeWatch;
    Clock* m_clock;
    std::optional<Calendar> m_calendar;
    std::vector<Promise> m_duePromises;
    int m_suggestedLimit = 3;
    int m_visibleLimit = 5;
    bool m_showAll = false;
    bool m_showAllSuggested = false;
    bool m_showCopiedIn = false;
    PageRowsModel* m_rows;
};

} // namespace velto

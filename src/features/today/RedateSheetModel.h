#pragma once

#include "features/common/StoreRowsModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velto {

/// The view model of the re-date sheet "Needs a new date": one card per overdue to-do outside
/// Today (the store's stale to-dos) with the quick decisions "Tomorrow", "Next week" and, where
/// the person may delete it, "Let it go"; "Move all to tomorrow" from two to-dos on.
///
/// Rows: "card" {taskId, title, wasDue (empty when the due date does not read), canDelete} and
/// "moveAll" {text}. Keys: "card-<id>", "move-all".
///
/// Each move reads the plan time afresh and sends the reminder at the plan time and the due date
/// at 17:00 of the target day (RedateRules::redate). When the list of overdue to-dos becomes empty
/// the sheet is asked to close (`closeRequested`); a sheet opened over an empty list stays.
class RedateSheetModel : public StoreRowsModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit RedateSheetModel(QObject* parent = nullptr);
    ~RedateSheetModel() override;

    /// How many to-dos need a new date.
    int count() const { return m_count; }

    /// "Tomorrow": the reminder tomorrow at the plan time, due tomorrow at 17:00.
    Q_INVOKABLE void tomorrow(const QString& taskId);
    /// "Next week": the same seven days after today.
    Q_INVOKABLE void nextWeek(const QString& taskId);
    /// "Let it go": deletes the to-do when the person may.
    Q_INVOKABLE void letGo(const QString& taskId);
    /// "Move all to tomorrow": every to-do that needs a new date at this moment, in order.
    Q_INVOKABLE void moveAllToTomorrow();

    /// Re-dates one to-do to `days` days after today.
    void move(const TodoTask& task, int days);

Q_SIGNALS:
    void countChanged();
    /// The last to-do left the list: the sheet closes itself.
    void closeRequested();

protected:
    std::vector<PageRow> compose() override;
    void sourcesReplaced() override;
    void composed() override;

private:
    void moveByID(const QString& taskId, int days);

    /// -1 until the first rows after a store was given: the list a sheet opens with closes nothing.
    int m_count = -1;
};

} // namespace velto

#pragma once

#include "core/model/TodoTask.h"
#include "features/common/StoreRowsModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace velto {

/// The view model of the "Move to" sheet: the destinations "Tasks" (no list) and the person's own
/// lists of the shown mailbox (lists shared with the person are not offered), and the move of the
/// to-dos handed over into the chosen one.
///
/// Rows: "destination" {listId (empty for Tasks), title, symbol, emoji (empty when none),
/// tintLight, tintDark (colours), checked}, also as the list `destinations` that MoveSheet.qml
/// shows. Keys: "inbox", "list-<id>". The checkmark is shown only for one to-do, on the row of
/// its live copy's list.
///
/// Choosing a row moves every to-do through the store (which leaves alone those already in that
/// list and those owned by someone else), then asks the sheet to close and the presenter to
/// follow up (`moved`, once). Cancel moves nothing and emits nothing.
class MoveSheetModel : public StoreRowsModel {
    Q_OBJECT
    QML_ELEMENT
    /// The ids of the to-dos to move, as the presenter hands them over; the store's copies of
    /// that moment are kept.
    Q_PROPERTY(QStringList taskIds READ taskIds WRITE setTaskIds NOTIFY tasksChanged)
    /// The rows' values as a list, for MoveSheet.qml's `destinations`.
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY destinationsChanged)

public:
    explicit MoveSheetModel(QObject* parent = nullptr);
    ~MoveSheetModel() override;

    QStringList taskIds() const;
    /// Takes the store's copies of these to-dos (ids it does not hold are dropped).
    void setTaskIds(const QStringList& ids);
    /// The to-dos to move, as handed over.
    void setTasks(std::vector<TodoTask> tasks);
    const std::vector<TodoTask>& tasks() const { return m_tasks; }

    QVariantList destinations() const;

    /// The destinations for moving `moving`: "Tasks" (no list), then the person's shown lists;
    /// with exactly one to-do, its live list carries the checkmark. Shared with the list page.
    static std::vector<PageRow> destinationRows(const TodoStore& store, const std::vector<TodoTask>& moving);
    static QVariantList destinationsFor(const TodoStore& store, const std::vector<TodoTask>& moving);

    /// Moves the to-dos into the list with `listId`, or out of every list for an empty id.
    Q_INVOKABLE void choose(const QString& listId);

Q_SIGNALS:
    void tasksChanged();
    void destinationsChanged();
    /// A destination was chosen and the moves were handed to the store: the sheet closes, then
    /// the presenter's follow-up runs.
    void moved();

protected:
    std::vector<PageRow> compose() override;
    void sourcesReplaced() override;
    void composed() override;

private:
    std::vector<TodoTask> m_tasks;
    QStringList m_pendingIDs;
};

} // namespace velto

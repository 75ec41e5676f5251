#pragma once

#include "core/quickadd/WhenChoice.h"
#include "core/scopes/ListScope.h"
#include "features/common/AddTaskSheetModel.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace velto {

/// The quick-add sheet of a page: a fresh AddTaskSheetModel for each opening, closed when its
/// to-do was created or the person cancelled. The last model stays until the next opening replaces
/// it (or the host goes), so a closing sheet never reads a vanished model; a save under way when
/// the sheet closed or was replaced still finishes.
class QuickAddHost : public QObject {
    Q_OBJECT

public:
    explicit QuickAddHost(QObject* parent = nullptr);
    ~QuickAddHost() override;

    /// The model of the sheet last opened; null before the first.
    AddTaskSheetModel* sheet() const { return m_sheet.data(); }
    bool shown() const { return m_shown; }

    /// Opens a sheet over `sources`, starting with `when` and `scope`. Nothing while one is shown.
    void open(WhenChoice when, std::optional<ListScope> scope, AddTaskSheetModel::Sources sources);
    /// Closes the sheet; a save under way still finishes.
    void close();

Q_SIGNALS:
    /// The sheet opened, closed or was replaced.
    void changed();

private:
    QPointer<AddTaskSheetModel> m_sheet;
    bool m_shown = false;
};

} // namespace velto

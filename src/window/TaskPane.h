#pragma once

#include "core/model/TodoTask.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace velto {

class MainWindowModel;

/// How a row or the editor opens a to-do in the main window's inspector, or closes it, without
/// knowing the window. The application keeps one, reachable from every view as `Shell.taskPane`; it is
/// available only while a main window is shown. Where it is not available, rows fall back to
/// their own way of opening a to-do.
class TaskPane : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)

public:
    explicit TaskPane(QObject* parent = nullptr);
    ~TaskPane() override;

    bool available() const { return !m_window.isNull(); }

    /// The window whose inspector this pane drives; null when no main window is shown.
    MainWindowModel* window() const;
    void setWindow(MainWindowModel* window);

    /// Shows `task` in the inspector; nothing without a window.
    void open(const TodoTask& task);
    /// Shows the to-do with that id (open, else completed) in the inspector; nothing when the
    /// store holds no such to-do or no window is shown.
    Q_INVOKABLE void open(const QString& taskID);
    /// Closes the inspector.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void availableChanged();

private:
    QPointer<MainWindowModel> m_window;
};

} // namespace velto

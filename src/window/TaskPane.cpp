/*
 * Forwards requests to open or close a to-do to the current main window, dropping them while there
 * is none.
 */
#include "window/TaskPane.h"

#include "window/MainWindowModel.h"

namespace velto {

TaskPane::TaskPane(QObject* parent)
    : QObject(parent)
{
}

TaskPane::~TaskPane() = default;

MainWindowModel* TaskPane::window() const
{
    return m_window;
}

void TaskPane::setWindow(MainWindowModel* window)
{
    if (window == m_window)
        return;
    // Without this, the replaced window's later destruction would still emit availableChanged.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    // The QPointer is already null when destroyed fires, so listeners read available as false.
    if (window)
        connect(window, &QObject::destroyed, this, &TaskPane::availableChanged);
    Q_EMIT availableChanged();
}

void TaskPane::open(const TodoTask& task)
{
    if (m_window)
        m_window->inspect(task);
}

void TaskPane::open(const QString& taskID)
{
    if (m_window)
        m_window->inspect(taskID);
}

void TaskPane::close()
{
    if (m_window)
        m_window->closeInspector();
}

} // namespace velto

/*
 * Restores, raises and activates each visible ordinary window or dialog, passing over popups, tool
 * tips and hidden windows.
 */
#include "platform/AppActivation.h"

#include <QGuiApplication>
#include <QWindow>

namespace velto::AppActivation {

void bringToFront()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || (window->type() != Qt::Window && window->type() != Qt::Dialog))
            continue;
        // Clears only the minimized flag, so a maximized window stays maximized.
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->raise();
        window->requestActivate();
    }
}

} // namespace velto::AppActivation

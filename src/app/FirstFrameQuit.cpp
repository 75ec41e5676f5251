#include "app/FirstFrameQuit.h"

#include "app/RootModel.h"

#include <QCoreApplication>
#include <QQuickWindow>

#include <atomic>
#include <memory>

namespace velto {

void quitAfterFirstMainFrameIfAsked(QQuickWindow* window, RootModel* root)
{
    if (!window || !root || qEnvironmentVariable("VELTO_QUIT_AFTER_FIRST_FRAME") != QLatin1String("1"))
        return;
    // The scene graph may render on its own thread, and a frame synchronised before the main
    // screen came may still be swapped after it: only a frame synchronised after the screen
    // changed counts. Synchronising happens while the GUI thread waits, so a flag set there and
    // read when the frame is swapped tells the frames apart.
    auto mainShown = std::make_shared<std::atomic_bool>(false);
    auto synced = std::make_shared<std::atomic_bool>(false);
    auto quitting = std::make_shared<std::atomic_bool>(false);
    const auto follow = [root, mainShown] {
        mainShown->store(root->screen() == QLatin1String("main") && !root->splash());
    };
    follow();
    QObject::connect(root, &RootModel::screenChanged, window, follow);
    QObject::connect(root, &RootModel::splashChanged, window, follow);
    QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [mainShown, synced] {
            if (mainShown->load())
                synced->store(true);
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [synced, quitting] {
            if (synced->load() && !quitting->exchange(true))
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                          Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace velto

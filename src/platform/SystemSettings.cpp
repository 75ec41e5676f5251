/*
 * Picks the first installed desktop settings program that has a notifications page and starts it
 * as a separate process, doing nothing when none is found.
 */
#include "platform/SystemSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace velto::SystemSettings {

std::optional<Command> notificationsCommand(const std::function<QString(const QString&)>& findExecutable)
{
    const Command candidates[] = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
    };
    // Order decides: with both programs installed, the first entry wins. The returned command
    // carries the path found, not the bare name.
    for (const Command& candidate : candidates) {
        const QString path = findExecutable(candidate.program);
        if (!path.isEmpty())
            return Command{path, candidate.arguments};
    }
    return std::nullopt;
}

void openNotifications()
{
    const auto command =
        notificationsCommand([](const QString& name) { return QStandardPaths::findExecutable(name); });
    if (command)
        QProcess::startDetached(command->program, command->arguments);
}

} // namespace velto::SystemSettings

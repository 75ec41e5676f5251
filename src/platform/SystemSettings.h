#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velto {

/// Sending the person to the desktop's own settings.
namespace SystemSettings {

/// A program with its arguments.
struct Command {
    QString program;
    QStringList arguments;
    friend bool operator==(const Command&, const Command&) = default;
};

/// The command that opens the desktop's notification settings: the first of GNOME's and KDE's
/// settings programs that `findExecutable` finds (it gives the full path, or empty). None when
/// neither is installed. Fixed programs and arguments only.
std::optional<Command> notificationsCommand(const std::function<QString(const QString&)>& findExecutable);

/// Opens the desktop's notification settings, when the desktop has a known settings program;
/// otherwise nothing. Never fails.
void openNotifications();

} // namespace SystemSettings

} // namespace velto

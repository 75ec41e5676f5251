#pragma once

// Calling the application's shortcuts on the session bus as another program does: from a
// connection of its own, waiting for the answer while the application under test keeps running.

#include "intents/ShortcutsBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTest>
#include <QVariantList>

namespace velto::test {

inline QDBusMessage shortcutMessage(const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(ShortcutsBus::serviceName), QString::fromLatin1(ShortcutsBus::objectPath),
        QString::fromLatin1(ShortcutsBus::interfaceName), method);
    message.setArguments(arguments);
    return message;
}

inline QDBusConnection shortcutCaller()
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
}

/// Calls a shortcut and waits (up to 30 s) for its answer.
inline QDBusMessage callShortcutAndWait(const QString& method, const QVariantList& arguments = {})
{
    QDBusPendingCallWatcher watcher(shortcutCaller().asyncCall(shortcutMessage(method, arguments), 30'000));
    (void)QTest::qWaitFor([&] { return watcher.isFinished(); }, 30'000);
    return watcher.reply();
}

/// Calls a shortcut without waiting for its answer.
inline void callShortcut(const QString& method, const QVariantList& arguments = {})
{
    shortcutCaller().asyncCall(shortcutMessage(method, arguments));
}

} // namespace velto::test

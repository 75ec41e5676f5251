#include "platform/NotificationText.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace velto {

QString NotificationText::body(const QString& text, const QStringList& capabilities)
{
    return capabilities.contains(QStringLiteral("body-markup")) ? text.toHtmlEscaped() : text;
}

QString NotificationText::bodyFor(const QString& text, const QDBusConnection& bus, int timeoutMs)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
    const QDBusReply<QStringList> capabilities = bus.call(call, QDBus::Block, timeoutMs);
    return body(text, capabilities.isValid() ? capabilities.value() : QStringList());
}

} // namespace velto

/*
 * Cuts a notice's summary and body to length and escapes the body for servers that read markup,
 * asking the server for its capabilities when the caller has none.
 */
#include "platform/NotificationText.h"

#include "platform/DisplayText.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace velto {

QString NotificationText::bounded(const QString& text, qsizetype maxLength)
{
    return DisplayText::bounded(text, maxLength);
}

QString NotificationText::summary(const QString& text)
{
    return bounded(text, maxSummaryLength);
}

QString NotificationText::body(const QString& text, const QStringList& capabilities)
{
    // The cut comes before escaping, which turns "&" into the five characters "&amp;"; a later cut
    // could split them.
    const QString shown = bounded(text, maxBodyLength);
    return capabilities.contains(QStringLiteral("body-markup")) ? shown.toHtmlEscaped() : shown;
}

QString NotificationText::bodyFor(const QString& text, const QDBusConnection& bus, int timeoutMs)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
    // Blocks the calling thread until the reply, an error or the time-out.
    const QDBusReply<QStringList> capabilities = bus.call(call, QDBus::Block, timeoutMs);
    return body(text, capabilities.isValid() ? capabilities.value() : QStringList());
}

} // namespace velto

#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

namespace velto {

/// What a desktop notification server (org.freedesktop.Notifications) is sent as text. The summary
/// is plain text on every server: it is sent as it is (a server that reads markup in the body
/// escapes the summary itself, so escaping it here would show "&amp;"). The body is markup only on
/// a server that announces "body-markup"; titles and bodies carry other people's mail, so there it
/// is escaped.
namespace NotificationText {

/// The summary as sent: `text` unchanged.
inline QString summary(const QString& text)
{
    return text;
}

/// The body as sent to a server with `capabilities`: escaped when it reads body markup.
QString body(const QString& text, const QStringList& capabilities);

/// body() for the notification server on `bus`, whose capabilities are asked for here (waiting at
/// most `timeoutMs`). A server that does not answer gets the text unchanged.
QString bodyFor(const QString& text, const QDBusConnection& bus, int timeoutMs = 5'000);

} // namespace NotificationText

} // namespace velto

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
///
/// Both are bounded first: a notice shows a few lines, and a title of a million characters would
/// otherwise go out whole, to be laid out by the server. A longer text is cut after its first
/// characters as the person sees them (extended grapheme clusters: an emoji with its modifiers, a
/// flag, a letter with its accents stay whole) and ends in "…".
namespace NotificationText {

/// The most characters (grapheme clusters) of a summary, the ellipsis included.
inline constexpr qsizetype maxSummaryLength = 200;
/// The most characters (grapheme clusters) of a body, the ellipsis included, before escaping.
inline constexpr qsizetype maxBodyLength = 1'000;

/// `text` when it has at most `maxLength` grapheme clusters; else its first `maxLength - 1`
/// clusters and "…" (DisplayText::bounded, which also bounds the UTF-16 units).
QString bounded(const QString& text, qsizetype maxLength);

/// The summary as sent: `text` bounded to maxSummaryLength, otherwise unchanged.
QString summary(const QString& text);

/// The body as sent to a server with `capabilities`: bounded to maxBodyLength, then escaped when
/// the server reads body markup.
QString body(const QString& text, const QStringList& capabilities);

/// body() for the notification server on `bus`, whose capabilities are asked for here (waiting at
/// most `timeoutMs`). A server that does not answer gets the text bounded, not escaped.
QString bodyFor(const QString& text, const QDBusConnection& bus, int timeoutMs = 5'000);

} // namespace NotificationText

} // namespace velto

#include "platform/NotificationText.h"

#include <QDBusMessage>
#include <QDBusReply>

#include <unicode/ubrk.h>

#include <memory>

namespace velto {

QString NotificationText::bounded(const QString& text, qsizetype maxLength)
{
    // A cluster is at least one UTF-16 unit: a text no longer than that in units fits.
    if (maxLength < 1 || text.size() <= maxLength)
        return maxLength < 1 ? QString() : text;
    // ICU's rules, not Qt 6.4's finder, which splits a flag in two. The iterator walks the text
    // lazily: only the clusters up to the cut are looked at.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> clusters(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()),
                  &status),
        &ubrk_close);
    qsizetype cut = 0;
    qsizetype count = 0;
    if (U_SUCCESS(status) && clusters && text.size() <= qsizetype(INT32_MAX)) {
        for (int32_t end = ubrk_next(clusters.get()); end != UBRK_DONE; end = ubrk_next(clusters.get())) {
            ++count;
            if (count == maxLength - 1)
                cut = end;
            if (count > maxLength)
                break;
        }
    } else {
        // Without ICU, at least never cut a surrogate pair.
        for (qsizetype i = 0; i < text.size() && count <= maxLength; ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            ++count;
            if (count == maxLength - 1)
                cut = i + 1;
        }
    }
    if (count <= maxLength)
        return text;
    return text.left(cut) + QChar(0x2026);
}

QString NotificationText::summary(const QString& text)
{
    return bounded(text, maxSummaryLength);
}

QString NotificationText::body(const QString& text, const QStringList& capabilities)
{
    const QString shown = bounded(text, maxBodyLength);
    return capabilities.contains(QStringLiteral("body-markup")) ? shown.toHtmlEscaped() : shown;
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

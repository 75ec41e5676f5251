#pragma once

// Fixed moments for tests that reason in a named time zone.

#include <QDateTime>
#include <QTimeZone>

namespace velto::test {

inline const QTimeZone& berlinZone()
{
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

/// A wall-clock time in Berlin written "2024-12-13 17:00".
inline QDateTime berlin(const char* text)
{
    const QDateTime local = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(local.date(), local.time(), berlinZone());
}

/// A UTC moment written in ISO form, "2024-12-13T16:00:00".
inline QDateTime utc(const char* text)
{
    QDateTime d = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    d.setTimeSpec(Qt::UTC);
    return d;
}

} // namespace velto::test

#pragma once

// The people of the sample account, one name per role, used wherever the role appears (as a
// person, as the sender of a mail, as the person asked, as the recipient of a promise), and the
// date rule every sample date follows. Internal to demo mode.

#include "core/dates/ServerDate.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>
#include <QTime>

namespace velto::Demo::sample {

// The signed-in person.
inline QString ownerName()
{
    return QStringLiteral("Alex Morgan");
}
inline QString ownerFirstAddress()
{
    return QStringLiteral("alex.morgan@example.com");
}
inline QString ownerSecondAddress()
{
    return QStringLiteral("alex.morgan@example.org");
}

// Connected people "301" and "302".
inline QString firstColleagueName()
{
    return QStringLiteral("Priya Shah");
}
inline QString firstColleagueAddress()
{
    return QStringLiteral("priya.shah@example.com");
}
inline QString secondColleagueName()
{
    return QStringLiteral("Tom Becker");
}
inline QString secondColleagueAddress()
{
    return QStringLiteral("tom.becker@example.com");
}

// "303": invites the person and joins when an invitation is accepted.
inline QString newcomerName()
{
    return QStringLiteral("Lena Fischer");
}
inline QString newcomerAddress()
{
    return QStringLiteral("lena.fischer@example.net");
}

// People who write to the person.
inline QString correspondentAName()
{
    return QStringLiteral("James Whitfield");
}
inline QString correspondentBFirstName()
{
    return QStringLiteral("Sophie");
}
inline QString correspondentBName()
{
    return QStringLiteral("Sophie Laurent");
}
inline QString correspondentCFirstName()
{
    return QStringLiteral("Maria");
}
inline QString correspondentCName()
{
    return QStringLiteral("Maria Costa");
}

/// Whose mail belongs to the second sample mailbox (exact text equality).
inline bool isSecondSender(const QString& name)
{
    return name == correspondentBName() || name == QLatin1String("Chamber of Commerce") ||
           name == correspondentCName() || name == newcomerName();
}

/// The sample date "+days at hour": the start of today in `calendar` moved by `days` days, at
/// hour:00:00 (the next existing time in a clock-change gap, the first of a repeated time). When
/// the calendar cannot move the day, the moment `now` stands in; when it cannot set the hour, the
/// moved day is kept as it is.
inline QString sampleDate(int days, int hour, const QDateTime& now, const Calendar& calendar)
{
    QDateTime day = calendar.addDays(calendar.startOfDay(now), days);
    if (!day.isValid())
        day = now;
    QDateTime at = calendar.atTime(day, QTime(hour, 0, 0));
    if (!at.isValid())
        at = day;
    return isoFractional(at);
}

} // namespace velto::Demo::sample

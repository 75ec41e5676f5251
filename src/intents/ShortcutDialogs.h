#pragma once

#include "core/model/TodoTask.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace velto {

/// What the shortcuts read out, and how they say it. Pure.
namespace ShortcutDialogs {

/// How many titles a read-out names; the Today answer counts the rest.
inline constexpr int namedTitles = 6;

/// The titles of the open to-dos that are on for today, in the service's order: no completed_at,
/// not suggested, and in Today or due (or reminding) today by their bucket at `now`. The
/// "show_due_in_today" setting is not consulted. Titles are trimmed; a to-do without one gives "".
QStringList todayTitles(const std::vector<TodoTask>& tasks, const QDateTime& now, const Calendar& calendar);
/// The titles of the open, not suggested, important to-dos, in the service's order, trimmed.
QStringList importantTitles(const std::vector<TodoTask>& tasks);

/// "Today: " with the first six titles joined by ", ", ".", and " And <n> more." when there are
/// more; "Nothing is planned or due today." without titles.
QString today(const QStringList& titles);
/// "Important: " with the first six titles joined by ", " and "."; never a count of the rest.
/// "Nothing is marked important." without titles.
QString important(const QStringList& titles);
/// "Added: " with the title trimmed.
QString added(const QString& title);

} // namespace ShortcutDialogs

} // namespace velto

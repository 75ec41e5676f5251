#pragma once

#include "core/model/TitleLength.h"
#include "core/model/TodoTask.h"
#include "platform/Calendar.h"
#include "platform/NotificationText.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace velto {

/// What the shortcuts read out, and how they say it. Pure.
namespace ShortcutDialogs {

/// How many titles a read-out names; the Today answer counts the rest.
inline constexpr int namedTitles = 6;

/// The most characters (grapheme clusters, the ellipsis included) of a title the shortcuts give
/// out, on the bus and on a terminal: as many as a notice's summary shows. A title from the service
/// or someone's mail may be millions of characters long.
inline constexpr qsizetype maxTitleLength = NotificationText::maxSummaryLength;
/// The most characters of a list's name they give out: every name the application takes shows
/// whole.
inline constexpr qsizetype maxListNameLength = ListNameLength::maxLength;

/// `title` trimmed, then cut as a notice's summary is (its first characters and "…").
QString shownTitle(const QString& title);
/// A list's name cut the same way to maxListNameLength.
QString shownListName(const QString& name);

/// The titles of the open to-dos that are on for today, in the service's order: no completed_at,
/// not suggested, and in Today or due (or reminding) today by their bucket at `now`. The
/// "show_due_in_today" setting is not consulted. Titles are shownTitle(); a to-do without one
/// gives "".
QStringList todayTitles(const std::vector<TodoTask>& tasks, const QDateTime& now, const Calendar& calendar);
/// The titles of the open, not suggested, important to-dos, in the service's order, as
/// shownTitle().
QStringList importantTitles(const std::vector<TodoTask>& tasks);

/// "Today: " with the first six titles joined by ", ", ".", and " And <n> more." when there are
/// more; "Nothing is planned or due today." without titles.
QString today(const QStringList& titles);
/// "Important: " with the first six titles joined by ", " and "."; never a count of the rest.
/// "Nothing is marked important." without titles.
QString important(const QStringList& titles);
/// "Added: " with shownTitle() of the title.
QString added(const QString& title);

} // namespace ShortcutDialogs

} // namespace velto

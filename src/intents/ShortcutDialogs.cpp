/*
 * Turns fetched to-dos into the titles and sentences the shortcuts give out. todayTitles() and
 * importantTitles() filter a task vector into shortened titles, and today() and important() put
 * the start of such a list into a translated sentence. No state is kept between calls: the caller
 * supplies the clock and the calendar.
 */
#include "intents/ShortcutDialogs.h"

#include "core/dates/TaskBucket.h"
#include "core/model/TextTrim.h"

#include <QCoreApplication>

namespace velto::ShortcutDialogs {

namespace {

bool isOpen(const TodoTask& task)
{
    // A missing `suggested` counts as false, so a to-do without that field still passes as open.
    return !task.completed_at && !task.suggested.value_or(false);
}

QString titleOf(const TodoTask& task)
{
    return shownTitle(task.title.value_or(QString()));
}

QString joinedFirst(const QStringList& titles)
{
    // mid() takes what there is when the list is shorter, so two titles simply give "a, b".
    return titles.mid(0, namedTitles).join(QStringLiteral(", "));
}

} // namespace

QString shownTitle(const QString& title)
{
    // Trimming comes first, so leading blanks do not use up the length limit.
    return NotificationText::bounded(trimmedWhitespaceAndNewlines(title), maxTitleLength);
}

QString shownListName(const QString& name)
{
    return NotificationText::bounded(name, maxListNameLength);
}

QStringList todayTitles(const std::vector<TodoTask>& tasks, const QDateTime& now, const Calendar& calendar)
{
    QStringList titles;
    for (const TodoTask& task : tasks) {
        if (!isOpen(task))
            continue;
        // Either reason is enough, and a to-do that meets both is still listed once.
        if (task.in_my_day.value_or(false) || task.bucket(now, calendar) == TaskBucket::today)
            titles << titleOf(task);
    }
    return titles;
}

QStringList importantTitles(const std::vector<TodoTask>& tasks)
{
    QStringList titles;
    for (const TodoTask& task : tasks) {
        if (isOpen(task) && task.important.value_or(false))
            titles << titleOf(task);
    }
    return titles;
}

QString today(const QStringList& titles)
{
    if (titles.isEmpty())
        return QCoreApplication::translate("ShortcutDialogs", "Nothing is planned or due today.");
    // The tail is not translated: it is read out after the translated sentence.
    QString tail;
    // Eight titles give " And 2 more."; exactly six leave the tail empty.
    if (titles.size() > namedTitles)
        tail =
            QStringLiteral(" And ") + QString::number(titles.size() - namedTitles) + QStringLiteral(" more.");
    // Both parts go in at once, so a "%1" inside a title is never replaced again.
    return QCoreApplication::translate("ShortcutDialogs", "Today: %1.%2").arg(joinedFirst(titles), tail);
}

QString important(const QStringList& titles)
{
    if (titles.isEmpty())
        return QCoreApplication::translate("ShortcutDialogs", "Nothing is marked important.");
    return QCoreApplication::translate("ShortcutDialogs", "Important: %1.").arg(joinedFirst(titles));
}

QString added(const QString& title)
{
    return QCoreApplication::translate("ShortcutDialogs", "Added: %1").arg(shownTitle(title));
}

} // namespace velto::ShortcutDialogs

/*
 * Writes a list as a plain-text checklist by collecting lines and joining them at the end, so no
 * stray line break follows the last one. Open and done to-dos go through the same `add`, differing
 * only in the mark.
 */
#include "core/presentation/ListExport.h"

#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"

#include <QStringList>

namespace velto::ListExport {

namespace {

const QString indent = QStringLiteral("      ");

void add(QStringList& lines, const TodoTask& task, const QString& mark, const Sources& sources)
{
    // A to-do without a title still gets a line, with the mark and a space.
    QString line = mark + u' ' + trimmedWhitespaceAndNewlines(task.title.value_or(QString()));
    if (const auto due = parseServerDate(task.due_at))
        line += QStringLiteral("  (") + Labels::dayAndTime(*due, sources.now, sources.calendar) + u')';
    lines.append(line);

    // Calling an empty std::function throws, so the function itself is tested before the pointer
    // it returns.
    if (sources.stepsOf) {
        if (const std::vector<TaskStep>* steps = sources.stepsOf(task.id)) {
            for (const TaskStep& step : *steps) {
                lines.append(indent + (step.completed_at ? QStringLiteral("[x]") : QStringLiteral("[ ]")) +
                             u' ' + step.title);
            }
        }
    }

    if (task.hasNotes())
        lines.append(indent + *task.notes);
}

} // namespace

QString text(const QString& title, std::span<const TodoTask> open, std::span<const TodoTask> done,
             bool includeDone, const Sources& sources)
{
    QStringList lines{title, QString()};
    for (const TodoTask& task : open)
        add(lines, task, QStringLiteral("[ ]"), sources);
    // Without done to-dos the separating empty line is left out too.
    if (includeDone && !done.empty()) {
        lines.append(QString());
        for (const TodoTask& task : done)
            add(lines, task, QStringLiteral("[x]"), sources);
    }
    return lines.join(u'\n');
}

} // namespace velto::ListExport

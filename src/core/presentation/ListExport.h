#pragma once

#include "core/model/FlexibleID.h"
#include "core/model/TaskStep.h"
#include "core/model/TodoTask.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace velto {

/// A list as plain text, for "Send a copy" and "Print list": a checklist any text application
/// can read.
namespace ListExport {

/// What the text reads besides the to-dos.
struct Sources {
    /// The steps the store holds under a to-do's id; null (or no function) when it holds none.
    std::function<const std::vector<TaskStep>*(const FlexibleID& taskID)> stepsOf;
    QDateTime now = QDateTime::currentDateTime();
    Calendar calendar = Calendar::current();
};

/// The text: `title` (the scope's title), an empty line, then each of `open` with the mark
/// "[ ]"; when `includeDone` and `done` is not empty, an empty line and each of `done` with the
/// mark "[x]". Lines are joined with "\n", with none after the last.
///
/// A to-do's lines: the mark, a space and its title trimmed of white space and line breaks, and
/// when its `due_at` reads as a date, two spaces and the day and time in parentheses
/// ("  (Today 3:30 PM)"); then one line per step the store holds for it, six spaces, "[x]" or
/// "[ ]", a space and the step's title as stored; then, when it has notes, six spaces and the
/// notes as stored (their later lines are not indented).
///
/// `open` and `done` are the page's open and done to-dos in page order (TodoStore.open(in:) and
/// done(in:)).
QString text(const QString& title, std::span<const TodoTask> open, std::span<const TodoTask> done,
             bool includeDone, const Sources& sources);

} // namespace ListExport

} // namespace velto

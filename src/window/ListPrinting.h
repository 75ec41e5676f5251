#pragma once

#include "core/scopes/ListScope.h"

#include <QString>

class QPrinter;

namespace velto {

class TodoStore;

/// Printing a text, used to print a list: the print dialog, then the text in the system font at
/// 12 points with margins of 48 points, over as many pages as it needs. Every job starts from the
/// printer's defaults, so one job's settings never leak into the next. GUI thread only.
namespace ListPrinting {

inline constexpr double marginPoints = 48;
inline constexpr double fontPoints = 12;

/// Shows the print dialog and prints `text` with `title` as the job's name when the person
/// confirms. Returns when the dialog and the job have ended; never fails.
void print(const QString& text, const QString& title);

/// Prints `text` on `printer` without a dialog: sets the job's name and the margins, then lays
/// the text out over as many pages as it needs (one empty page for empty text).
void printTo(QPrinter& printer, const QString& text, const QString& title);

/// The page of `scope` as plain text (the list export), with the scope's name as its title.
QString scopeText(const TodoStore& store, const ListScope& scope, bool includeDone);
/// The scope's display name, the job's name.
QString scopeTitle(const TodoStore& store, const ListScope& scope);

/// print() of scopeText() under scopeTitle().
void printScope(const TodoStore& store, const ListScope& scope, bool includeDone);

} // namespace ListPrinting

} // namespace velto

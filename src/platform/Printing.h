#pragma once

#include <QString>

class QPrinter;

namespace velto {

/// Printing a plain text, such as a list: the system font at 12 points on pages with 48-point
/// margins, as many pages as the text needs.
namespace Printing {

/// Lays the text out on `printer` with the job title `title`. The printer's page margins are set
/// on this printer only; nothing shared changes.
void render(QPrinter& printer, const QString& text, const QString& title);

/// Shows the print dialog and prints when the person confirms; returns when the dialog is done.
/// Never fails; a cancelled dialog prints nothing.
void print(const QString& text, const QString& title);

/// Prints to a PDF file at `filePath`; false when the file could not be written.
bool printToPdf(const QString& text, const QString& title, const QString& filePath);

} // namespace Printing

} // namespace velto

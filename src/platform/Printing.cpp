#include "platform/Printing.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace velto::Printing {

namespace {

constexpr qreal marginPoints = 48;
constexpr qreal fontPoints = 12;

} // namespace

void render(QPrinter& printer, const QString& text, const QString& title)
{
    printer.setDocName(title);
    printer.setPageMargins(QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints), QPageLayout::Point);

    QTextDocument document;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(fontPoints);
    document.setDefaultFont(font);
    // Plain text: whatever the list holds is printed as written, never read as markup.
    document.setPlainText(text);
    document.setDocumentMargin(0);
    // QTextDocument::print() breaks the text over as many pages as it needs; an empty text
    // still gives one (blank) page.
    document.print(&printer);
}

void print(const QString& text, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return;
    render(printer, text, title);
}

bool printToPdf(const QString& text, const QString& title, const QString& filePath)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(filePath);
    render(printer, text, title);
    const QFileInfo written(filePath);
    return written.exists() && written.size() > 0;
}

} // namespace velto::Printing

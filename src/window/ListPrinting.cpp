/*
 * Turns the to-dos of a list scope into plain text and puts that text on paper through a printer
 * chosen in a dialog. Printing a scope first builds the text and the title from the store, then
 * shows the dialog, and lays the text out only once the dialog was accepted. Nothing is kept
 * between calls.
 */
#include "window/ListPrinting.h"

#include "core/lists/ListExport.h"
#include "core/lists/ScopeStyle.h"
#include "core/lists/StoreDirectory.h"
#include "stores/TodoStore.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace velto::ListPrinting {

void print(const QString& text, const QString& title)
{
    // A fresh printer per job: the margins set below never reach another job.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QCoreApplication::translate("ListPrinting", "Print"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer, text, title);
}

void printTo(QPrinter& printer, const QString& text, const QString& title)
{
    // Set here as well as before the dialog, because a caller may come straight here with a
    // printer of its own.
    printer.setDocName(title);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints),
                           QPageLayout::Point);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(fontPoints);

    QTextDocument document;
    // The layout measures the font at the printer's resolution, the same unit as the page size set
    // below. Without it the two would not match.
    document.documentLayout()->setPaintDevice(&printer);
    document.setDefaultFont(font);
    // The printer's margins already leave the border; the document's own default margin would be
    // added to them.
    document.setDocumentMargin(0);
    document.setPlainText(text);
    // The page is the printable area inside the margins; the text breaks across as many pages as
    // it needs.
    document.setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
    document.print(&printer);
}

QString scopeTitle(const TodoStore& store, const ListScope& scope)
{
    const StoreDirectory directory{store.lists(), store.sharedLists(), store.people()};
    return ScopeStyle::title(scope, directory);
}

QString scopeText(const TodoStore& store, const ListScope& scope, bool includeDone)
{
    const std::vector<TodoTask> open = store.open(scope);
    const std::vector<TodoTask> done = store.done(scope);
    ListExport::Sources sources;
    const TaskStepsByID& steps = store.steps();
    // Holds the steps by reference, so the sources must not outlive this call. Null stands for a
    // to-do without an entry.
    sources.stepsOf = [&steps](const FlexibleID& taskID) -> const std::vector<TaskStep>* {
        const auto it = steps.find(taskID.value);
        return it == steps.end() ? nullptr : &it->second;
    };
    return ListExport::text(scopeTitle(store, scope), open, done, includeDone, sources);
}

void printScope(const TodoStore& store, const ListScope& scope, bool includeDone)
{
    print(scopeText(store, scope, includeDone), scopeTitle(store, scope));
}

} // namespace velto::ListPrinting

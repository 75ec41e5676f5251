/*
 * Prints small texts to PDF files in a temporary folder and judges the printing by what comes out:
 * the number of pages in the file, the job name and margins left on the printer, and the return
 * value when the file cannot be written. The page count comes from searching the raw PDF for its
 * page objects, so no PDF library is needed.
 */
#include "support/TestEnv.h"

#include "platform/Printing.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace velto;

namespace {

/// The number of pages of a PDF that QPrinter wrote (its page objects).
int pageCount(const QString& path)
{
    QFile file(path);
    // No expectation accepts -1, neither "more than one" nor "exactly one", so a missing file
    // fails the test.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so the binary streams in the PDF cannot upset the
    // decoding.
    const QString pdf = QString::fromLatin1(file.readAll());
    // The last class keeps out "/Type /Pages", the node of the page tree, which would otherwise
    // count as one page more.
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

class tst_Printing : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void aTextIsPrintedOverAsManyPagesAsItNeeds_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("severalPages");
        QTest::newRow("empty text: one blank page") << 0 << false;
        QTest::newRow("a short list") << 5 << false;
        QTest::newRow("a long list") << 300 << true;
    }
    void aTextIsPrintedOverAsManyPagesAsItNeeds()
    {
        QFETCH(int, lines);
        QFETCH(bool, severalPages);
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("[ ] To-do number %1").arg(i);
        // The number of lines is in the name, so no row can count the pages of another row's file.
        const QString path = m_dir.filePath(QStringLiteral("list-%1.pdf").arg(lines));
        QVERIFY(Printing::printToPdf(text.join(QLatin1Char('\n')), QStringLiteral("Groceries"), path));
        const int pages = pageCount(path);
        if (severalPages)
            QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
        else
            QCOMPARE(pages, 1);
    }

    void theJobIsNamedAndTheMarginsSet()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("named.pdf")));
        // render() gets a printer whose output is already set up, and puts the name and the
        // margins on it itself.
        Printing::render(printer, QStringLiteral("[ ] Milk"), QStringLiteral("Groceries"));
        QCOMPARE(printer.docName(), QStringLiteral("Groceries"));
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Point);
        // In points, 72 to the inch, so 48 is two thirds of an inch on each side.
        QCOMPARE(margins, QMarginsF(48, 48, 48, 48));
    }

    void anUnwritableFileIsReported()
    {
        // Has to stand before the call. It also makes the test fail if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!Printing::printToPdf(QStringLiteral("x"), QStringLiteral("x"),
                                      m_dir.filePath(QStringLiteral("no/such/folder/list.pdf"))));
    }
};

VELTO_TEST_MAIN(tst_Printing)
#include "tst_Printing.moc"

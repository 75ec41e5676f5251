// ctest-labels: unit
#include "support/TestEnv.h"

#include "platform/TerminalText.h"

#include <QtTest>

// Texts on their way to a terminal: every control character gives way to a visible stand-in,
// everything else is kept; and the log passes through the same function.

using namespace velto;

namespace {

// Stands outside the test class because a Qt message handler is a plain function pointer and
// cannot carry an object along.
QStringList logged;

void keep(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged << message;
}

} // namespace

class tst_TerminalText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        const QString r(TerminalText::standIn);
        QTest::newRow("plain") << "Buy milk"
                               << "Buy milk";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("other scripts") << "Grüße, 東京, مرحبا"
                                       << "Grüße, 東京, مرحبا";
        // The joiner inside the first emoji is invisible but is no control character; without it
        // the picture would fall apart into two.
        QTest::newRow("emoji with modifiers and a flag") << "👩🏽‍💻 🇩🇪 🥕"
                                                         << "👩🏽‍💻 🇩🇪 🥕";
        QTest::newRow("clear screen, CSI with ESC") << "\x1b[2J\x1b[H" << r + "[2J" + r + "[H";
        QTest::newRow("window title, OSC ended by BEL") << "\x1b]0;owned\x07" << r + "]0;owned" + r;
        // ST is ESC followed by a backslash, so the ESC gives way and the backslash is kept.
        QTest::newRow("clipboard, OSC 52 ended by ST")
            << "\x1b]52;c;ZXZpbA==\x1b\\" << r + "]52;c;ZXZpbA==" + r + "\\";
        // U+009B does the work of ESC and [ in one character, so no bracket is left in the result.
        QTest::newRow("CSI as the C1 character") << QStringLiteral("\u009B2J") << r + "2J";
        QTest::newRow("the last of C1") << QStringLiteral("a\u009Fb") << "a" + r + "b";
        // U+00A0 comes directly after U+009F, the last C1 character in the row above; together the
        // rows fix the upper end of that range.
        QTest::newRow("no-break space is no control")
            << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b");
        QTest::newRow("DEL") << "a\x7f"
                             << "a" + r;
        QTest::newRow("BEL alone") << "\x07" << r;
        QTest::newRow("tab, line feed, carriage return") << "a\tb\nc\rd"
                                                         << "a" + r + "b" + r + "c" + r + "d";
        // Built from a QChar because a plain C string would end at the NUL.
        QTest::newRow("NUL") << QString(QChar(0)) + "x" << r + "x";
        QTest::newRow("backspace over a word") << "paid\b\b\b\bdue"
                                               << "paid" + r + r + r + r + "due";
        // A right-to-left override would show the fields printed after the title reversed.
        QTest::newRow("right-to-left override") << QStringLiteral("invoice \u202Efdp.exe")
                                                << "invoice " + r + "fdp.exe";
        QTest::newRow("embeddings and their end")
            << QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd") << r + "a" + r + "b" + r + "c" + r + "d";
        QTest::newRow("isolates") << QStringLiteral("\u2066a\u2067b\u2068c\u2069")
                                  << r + "a" + r + "b" + r + "c" + r;
        // The marks open nothing: a right-to-left title keeps the ones it needs.
        QTest::newRow("direction marks are kept")
            << QStringLiteral("\u05E9\u05DC\u05DD 12\u200F! a\u200Eb \u061C") << QStringLiteral("\u05E9\u05DC\u05DD 12\u200F! a\u200Eb \u061C");
        // These three lie just outside the replaced ranges U+202A to U+202E and U+2066 to U+2069,
        // so a range one too wide fails here.
        QTest::newRow("next to the bidi controls") << QStringLiteral("\u2065\u202F\u206A")
                                                   << QStringLiteral("\u2065\u202F\u206A");
    }
    void printable()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QCOMPARE(TerminalText::printable(text), printed);
    }

    void theLogIsPrintable()
    {
        // The collecting handler has to be in place first: the printable log passes its cleaned
        // messages on to the handler it finds.
        qInstallMessageHandler(&keep);
        TerminalText::installPrintableLog();
        // Installing again changes nothing: no message is passed on twice.
        TerminalText::installPrintableLog();
        qInfo().noquote() << "title:"
                          << "\x1b]0;owned\x07";
        // Without noquote() QDebug would put the QString in quotes and escape the control
        // character itself, before the handler saw it.
        qWarning().noquote() << QStringLiteral("\u009B2J");
        // Compares the whole list, so a message passed on twice would show as an extra entry. The
        // space after "title:" is the one QDebug puts between two streamed items.
        QCOMPARE(logged,
                 (QStringList{QStringLiteral("title: \uFFFD]0;owned\uFFFD"), QStringLiteral("\uFFFD2J")}));
    }
};

VELTO_TEST_MAIN(tst_TerminalText)
#include "tst_TerminalText.moc"

// ctest-labels: unit
#include "support/TestEnv.h"

#include "platform/DisplayText.h"

#include <QtTest>

// What of a text a view is given: the text itself when it is short, else its start cut after a
// whole character as the person sees it, with an ellipsis, in a bounded number of units.

using namespace velto;

class tst_DisplayText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("shown");
        const QString e(QChar(0x2026));
        QTest::newRow("shorter") << "Call Ann" << 20 << "Call Ann";
        QTest::newRow("exactly the bound") << "Call Ann" << 8 << "Call Ann";
        QTest::newRow("one beyond") << "Call Anna" << 8 << "Call An" + e;
        QTest::newRow("empty") << "" << 3 << "";
        QTest::newRow("a bound of one") << "Call" << 1 << e;
        QTest::newRow("no bound") << "Call" << 0 << "";
        // Characters as the person sees them, not units or code points.
        const QString family = QStringLiteral("👨‍👩‍👧");
        QTest::newRow("emoji sequences count as one each") << family.repeated(5) << 5 << family.repeated(5);
        QTest::newRow("an emoji sequence is never split")
            << family.repeated(6) << 5 << family.repeated(4) + e;
        QTest::newRow("a flag is never split") << QStringLiteral("🇩🇪🇫🇷🇮🇹") << 2 << QStringLiteral("🇩🇪") + e;
        QTest::newRow("a letter keeps its accents")
            << QStringLiteral("e\u0301e\u0301e\u0301") << 2 << QStringLiteral("e\u0301") + e;
        QTest::newRow("line breaks are characters")
            << QStringLiteral("a\nb\nc\n") << 4 << QStringLiteral("a\nb") + e;
        // Few characters in many units: the units bound the text too, at a whole character.
        const QString heavy = QStringLiteral("e") + QString(30, QChar(0x0301));
        QTest::newRow("characters of many accents, cut at the units") << heavy.repeated(4) << 3 << heavy + e;
        // One character longer than the units is cut between code points, never in a pair.
        const QString stacked = QStringLiteral("a") + QString(100, QChar(0x0301));
        QTest::newRow("one character longer than the units")
            << stacked << 5 << stacked.left(DisplayText::maxUnits(5)) + e;
        const QString pairs = QStringLiteral("a") + QStringLiteral("\U000E0100").repeated(60);
        QTest::newRow("a pair at the end of the units stays whole")
            << pairs << 4 << pairs.left(DisplayText::maxUnits(4) - 1) + e;
    }
    void bounded()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QString, shown);
        QCOMPARE(DisplayText::bounded(text, maxLength), shown);
        QCOMPARE(DisplayText::exceeds(text, maxLength), shown != text);
    }

    // The views' bound: a huge title is given by its start and an ellipsis, whatever it is made of.
    void aHugeTitleIsShownByItsStart_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("letters") << QString(20'000'000, u'x');
        QTest::newRow("one letter with every accent")
            << QStringLiteral("x") + QString(20'000'000, QChar(0x0301));
        QTest::newRow("line breaks") << QStringLiteral("x\n").repeated(5'000'000);
    }
    void aHugeTitleIsShownByItsStart()
    {
        QFETCH(QString, title);
        const QString shown = DisplayText::bounded(title);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(title.startsWith(shown.chopped(1)));
        QVERIFY(shown.size() <= DisplayText::maxUnits(DisplayText::maxShownLength) + 1);
        QVERIFY(shown.size() >= DisplayText::maxShownLength / 2);
    }
};

VELTO_TEST_MAIN(tst_DisplayText)
#include "tst_DisplayText.moc"

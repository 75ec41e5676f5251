// When a longer query may look only among the previous query's results: every to-do that matches
// it must match the previous one.
#include "support/TestEnv.h"

#include "core/scopes/ScopeRules.h"

using namespace velto;

// Runs ScopeRules::narrows(query, previous) over a table of pairs. A true row means the previous
// text, trimmed and compared without regard to case, occurs anywhere in the query, so a smaller
// result set may be searched again.
class tst_SearchNarrowing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void narrows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<bool>("narrows");
        QTest::newRow("one more letter") << "plan"
                                         << "pla" << true;
        QTest::newRow("one letter less") << "pla"
                                         << "plan" << false;
        QTest::newRow("the same") << "plan"
                                  << "plan" << true;
        // Containment decides, not a common start: "plan" sits at index 2 of "explanation", and a
        // text holding the longer word holds the shorter one too.
        QTest::newRow("within, not at the start") << "explanation"
                                                  << "plan" << true;
        QTest::newRow("another text") << "plot"
                                      << "plan" << false;
        QTest::newRow("letter case") << "PLAN"
                                     << "pla" << true;
        // Needs trimming on both sides: as typed, " pla  " does not occur in "  plan ", but "pla"
        // occurs in "plan".
        QTest::newRow("spaces around both") << "  plan "
                                            << " pla  " << true;
        QTest::newRow("a space inside") << "plan b"
                                        << "plan " << true;
        // An empty previous query never narrows, although every string contains the empty one.
        QTest::newRow("nothing before") << "plan"
                                        << "" << false;
        QTest::newRow("only spaces before") << "plan"
                                            << "  \n"
                                            << false;
        // The two spellings of the accented letter differ in code units, so this holds only if
        // both texts are normalised before they are compared.
        QTest::newRow("a composed and a decomposed letter")
            << QStringLiteral("caf\u00e9s") << QStringLiteral("cafe\u0301") << true;
    }

    void narrows()
    {
        QFETCH(QString, query);
        QFETCH(QString, previous);
        QFETCH(bool, narrows);
        QCOMPARE(ScopeRules::narrows(query, previous), narrows);
    }
};

VELTO_TEST_MAIN(tst_SearchNarrowing)
#include "tst_SearchNarrowing.moc"

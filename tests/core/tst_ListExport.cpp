// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "ListFixtures.h"

#include "core/presentation/ListExport.h"

using namespace velto;
using namespace velto::test;

namespace {

// Formats the expected time with the calendar's own locale, so the expected texts do not depend on
// how the installed locale data writes it.
QString clock(int hour, int minute)
{
    return berlin().locale().toString(QTime(hour, minute), QLocale::ShortFormat);
}

} // namespace

// Compares the exported text character by character, blank lines and trailing spaces included. The
// to-dos and steps are filled once in initTestCase() and just read after that.
class tst_ListExport : public QObject {
    Q_OBJECT

    FakeStore m_store;
    Tasks m_open;
    Tasks m_done;

    // Fixes `now`, which keeps words such as Tomorrow in the expected texts true. Each call gives
    // a new object, so withoutStepLookup() can change its own.
    ListExport::Sources sources() const
    {
        ListExport::Sources s;
        s.stepsOf = m_store.stepsOf();
        s.now = noon();
        s.calendar = berlin();
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Steps are found by to-do id. `untitled` has an empty entry and `later` has none; neither
        // prints a step line.
        m_store.steps.insert(QStringLiteral("milk"), {step("s1", "Whole", true), step("s2", "  oat", false)});
        m_store.steps.insert(QStringLiteral("paid"), {step("s3", "Receipt", true)});
        m_store.steps.insert(QStringLiteral("untitled"), {});
        m_open = {
            Task("milk").title("  Buy milk \n").due("2024-06-13T15:00:00Z").notes("Call first\nthen go"),
            Task("untitled"), Task("unreadable").title("Plan").due("2024-06-13").notes(" \n "),
            Task("later").title("Later today").due("2024-06-12T12:30:00.250Z")};
        m_done = {Task("paid").title("Pay rent").completed().due("2024-06-11T08:00:00Z").notes(" keep ")};
    }

    void text_data()
    {
        QTest::addColumn<bool>("withOpen");
        QTest::addColumn<bool>("withDone");
        QTest::addColumn<bool>("includeDone");
        QTest::addColumn<QString>("expected");

        // 15:00 UTC is 17:00 in Berlin in June. Titles are trimmed, but the step `  oat` keeps its
        // spaces after the indent. Notes are indented on their first line alone, so `then go`
        // starts at the margin, and notes of white space vanish. A missing title still leaves `[ ]
        // `, and a due date without a time gives no label.
        const QString openLines = QStringLiteral("[ ] Buy milk  (Tomorrow %1)\n"
                                                 "      [x] Whole\n"
                                                 "      [ ]   oat\n"
                                                 "      Call first\nthen go\n"
                                                 "[ ] \n"
                                                 "[ ] Plan\n"
                                                 "[ ] Later today  (Today %2)")
                                      .arg(clock(17, 0), clock(14, 30));
        // Seven spaces stand before `keep`: six of indent and one from the notes themselves.
        const QString doneLines = QStringLiteral("[x] Pay rent  (Yesterday %1)\n"
                                                 "      [x] Receipt\n"
                                                 "       keep ")
                                      .arg(clock(10, 0));

        QTest::newRow("open only") << true << true << false << "Home\n\n" + openLines;
        QTest::newRow("open and done") << true << true << true << "Home\n\n" + openLines + "\n\n" + doneLines;
        QTest::newRow("nothing open, done left out") << false << true << false << "Home\n";
        // `Home` and its newline are followed by the blank-line separator, which makes three
        // newlines in a row.
        QTest::newRow("nothing open, done included") << false << true << true << "Home\n\n\n" + doneLines;
        // With no done to-dos the separator is left out too, so the text equals that of the first
        // row.
        QTest::newRow("done asked for but none") << true << false << true << "Home\n\n" + openLines;
        QTest::newRow("empty list") << false << false << true << "Home\n";
    }

    void text()
    {
        QFETCH(bool, withOpen);
        QFETCH(bool, withDone);
        QFETCH(bool, includeDone);
        QFETCH(QString, expected);
        const Tasks none;
        QCOMPARE(ListExport::text(QStringLiteral("Home"), withOpen ? m_open : none, withDone ? m_done : none,
                                  includeDone, sources()),
                 expected);
    }

    void withoutStepLookup()
    {
        ListExport::Sources s = sources();
        // With no lookup the step lines go, although the store has two for this to-do; title, date
        // and notes stay.
        s.stepsOf = nullptr;
        QCOMPARE(
            ListExport::text(QStringLiteral("X"), Tasks{m_open.front()}, {}, false, s),
            QStringLiteral("X\n\n[ ] Buy milk  (Tomorrow %1)\n      Call first\nthen go").arg(clock(17, 0)));
    }
};

VELTO_TEST_MAIN(tst_ListExport)
#include "tst_ListExport.moc"

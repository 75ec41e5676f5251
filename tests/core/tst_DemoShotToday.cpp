#include "support/TestEnv.h"

#include "core/demo/Demo.h"
#include "platform/UserDefaults.h"

// A run for the screenshot of Today in an account without a mailbox to read. The switches are
// read when each value is first made, so they are set before any use.

using namespace velto;

class tst_DemoShotToday : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        auto& defaults = UserDefaults::standard();
        defaults.set(QStringLiteral("velto_demo_shot"), QStringLiteral("today"));
        defaults.set(QStringLiteral("velto_demo_no_mailbox"), true);
        // Without a mailbox this one has no say.
        defaults.set(QStringLiteral("velto_demo_email_scan_off"), false);
    }

    void noMailboxMeansNoMailReading()
    {
        QCOMPARE(Demo::emailScan(), (EmailScanSettings{false, false, true}));
        // Switching it on afterwards is the service's answer in demo mode: available, no mailbox needed.
        Demo::setEmailScan(EmailScanSettings{true, true, std::nullopt});
        QCOMPARE(Demo::emailScan(), (EmailScanSettings{true, true, std::nullopt}));
    }

    void todayShotLeavesOutOverdueAndSuggestions()
    {
        const DemoState s = Demo::withState([](DemoState& st) { return st; });
        QStringList order;
        for (const TodoTask& t : s.tasks)
            order << t.id.value;
        QCOMPARE(order, QStringList({"1",  "2",  "3",  "4",  "5",  "6",  "9",  "10", "11", "12",
                                     "26", "15", "16", "17", "18", "19", "20", "21", "22", "23",
                                     "24", "27", "28", "29", "31", "32", "33", "30"}));
        // The steps of a to-do left out stay in the account.
        QCOMPARE(s.stepsOf(QStringLiteral("13")).size(), std::size_t(3));
    }

    void otherShotTextsLeaveEverything_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::newRow("other") << "promises";
        QTest::newRow("case differs") << "Today";
        QTest::newRow("empty") << "";
    }
    void otherShotTextsLeaveEverything()
    {
        // A fresh account reads the switch again when it is built.
        QFETCH(QString, shot);
        UserDefaults::standard().set(QStringLiteral("velto_demo_shot"), shot);
        QCOMPARE(DemoState::init().tasks.size(), std::size_t(33));
        UserDefaults::standard().set(QStringLiteral("velto_demo_shot"), QStringLiteral("today"));
    }
};

VELTO_TEST_MAIN(tst_DemoShotToday)
#include "tst_DemoShotToday.moc"

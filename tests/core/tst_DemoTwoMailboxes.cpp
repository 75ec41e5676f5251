/*
 * Checks which of two sample mailboxes, 901 or 902, each demo to-do, list and promise is filed
 * under, and how that filing changes when a to-do is patched or a mailbox is removed. initTestCase
 * stores the switches first. After that, tests read the shared demo state through copies, or build
 * a state of their own with DemoState::init when they need to edit it. Qt Test runs the slots in
 * the order they are declared and removingMailboxes changes the shared state, so a new test that
 * reads that state belongs before it.
 */
#include "support/TestEnv.h"

#include "core/dates/ServerDate.h"
#include "core/demo/Demo.h"
#include "core/demo/SamplePeople.h"
#include "platform/UserDefaults.h"

#include <algorithm>

// A run with two sample mailboxes, mail reading switched off and the screenshot of the e-mail
// screen. The switches are read when each value is first made, so they are set before any use.

using namespace velto;
namespace sample = velto::Demo::sample;

namespace {

// The result points into s.tasks, so it holds only while that state lives and its list of tasks is
// unchanged. Callers therefore keep the snapshot in a named variable. Gives null when no to-do has
// the id.
const TodoTask* taskWithID(const DemoState& s, const QString& id)
{
    const auto it =
        std::find_if(s.tasks.begin(), s.tasks.end(), [&](const TodoTask& t) { return t.id.value == id; });
    return it == s.tasks.end() ? nullptr : &*it;
}

// Stands in "-" for a missing id, so that "filed nowhere" can be written as plain text in the data
// tables and shows up readably in a failed comparison.
QString idText(const std::optional<FlexibleID>& id)
{
    return id ? id->value : QStringLiteral("-");
}

// The lambda returns by value although it takes a reference, so the caller gets a copy.
// removingMailboxes depends on this: its first snapshot must still show the filing from before the
// removals.
DemoState snapshot()
{
    return Demo::withState([](DemoState& s) { return s; });
}

} // namespace

class tst_DemoTwoMailboxes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        auto& defaults = UserDefaults::standard();
        defaults.set(QStringLiteral("velto_demo_two_mailboxes"), true);
        defaults.set(QStringLiteral("velto_demo_email_scan_off"), true);
        defaults.set(QStringLiteral("velto_demo_shot"), QStringLiteral("email"));
    }

    // Whole records are compared, in order. 901 comes first and carries the true flag; it is also
    // the one that removingMailboxes finds still there after asking for its removal.
    void twoMailboxes()
    {
        const std::vector<Mailbox> boxes = Demo::mailboxes();
        QCOMPARE(boxes.size(), std::size_t(2));
        QCOMPARE(boxes[0], (Mailbox{FlexibleID("901"), sample::ownerFirstAddress(), sample::ownerName(), true,
                                    std::nullopt}));
        QCOMPARE(boxes[1], (Mailbox{FlexibleID("902"), sample::ownerSecondAddress(), sample::ownerName(),
                                    false, std::nullopt}));
    }

    void mailReadingStartsOff()
    {
        QCOMPARE(Demo::emailScan(), (EmailScanSettings{false, true, std::nullopt}));
    }

    void emailShotLeavesOutTheOverdue()
    {
        const DemoState s = snapshot();
        // Pins the size of the whole sample set under these switches, so adding or dropping a
        // sample to-do means changing this number too.
        QCOMPARE(s.tasks.size(), std::size_t(31));
        QVERIFY(!taskWithID(s, "7"));
        QVERIFY(!taskWithID(s, "8"));
        QVERIFY(taskWithID(s, "13")); // suggestions stay
        // Midnight at the start of the local day, not the present moment. A to-do due at 09:00
        // today still passes at 15:00, while one due at 23:59 yesterday fails.
        const QDateTime startOfToday(QDate::currentDate(), QTime(0, 0), Qt::LocalTime);
        for (const TodoTask& t : s.openTasks()) {
            // A to-do whose due date gives no value passes, since it cannot be overdue.
            const auto due = parseServerDate(t.due_at);
            QVERIFY2(!due || *due >= startOfToday, qPrintable(t.id.value));
        }
    }

    // Each row names a to-do and the mailbox it should be in. To-dos 2 and 26 from correspondent B
    // both belong to 902, as do 6 and 25 from C, so a sender's mail stays together. Being
    // completed (23) does not prevent filing, but lacking a sender (3, 27) or belonging to someone
    // else (30) does.
    void filing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("mailbox");
        QTest::newRow("correspondent A") << "1"
                                         << "901";
        QTest::newRow("correspondent B") << "2"
                                         << "902";
        QTest::newRow("an insurer") << "4"
                                    << "901";
        QTest::newRow("correspondent C") << "6"
                                         << "902";
        QTest::newRow("an events firm") << "13"
                                        << "901";
        QTest::newRow("the chamber") << "14"
                                     << "902";
        QTest::newRow("correspondent C asking B") << "25"
                                                  << "902";
        QTest::newRow("correspondent B, event") << "26"
                                                << "902";
        QTest::newRow("board office, completed") << "23"
                                                 << "901";
        QTest::newRow("no sender") << "3"
                                   << "-";
        QTest::newRow("no sender, shared list") << "27"
                                                << "-";
        QTest::newRow("someone else's") << "30"
                                        << "-";
    }
    void filing()
    {
        QFETCH(QString, id);
        QFETCH(QString, mailbox);
        const DemoState s = snapshot();
        const TodoTask* t = taskWithID(s, id);
        // A failed QVERIFY returns from the test, so the null pointer is not followed on the next
        // line.
        QVERIFY(t);
        QCOMPARE(idText(t->mailbox_id), mailbox);
    }

    void fileByMailboxSkipsWhatIsNotTheirsOrNotMail()
    {
        // A state of its own, so the edits below stay out of the shared one. Unedited, to-dos 1
        // and 4 go to 901, and 2 and 6 to 902, as filing_data lists. Each "-" expected below is
        // therefore due to one edit alone, and 6 shows that clearing the owner does not stop the
        // filing.
        DemoState s = DemoState::init();
        for (TodoTask& t : s.tasks) {
            if (t.id.value == "2")
                t.owner_id = FlexibleID("301"); // someone else's
            if (t.id.value == "6")
                t.owner_id.reset(); // no owner counts as the person's
            if (t.id.value == "1")
                t.source_message_id = QString(); // no message
            if (t.id.value == "4")
                t.source_from.reset(); // a message without a sender
        }
        s.fileByMailbox();
        QCOMPARE(idText(taskWithID(s, "2")->mailbox_id), QStringLiteral("-"));
        QCOMPARE(idText(taskWithID(s, "6")->mailbox_id), QStringLiteral("902"));
        QCOMPARE(idText(taskWithID(s, "1")->mailbox_id), QStringLiteral("-"));
        QCOMPARE(idText(taskWithID(s, "4")->mailbox_id), QStringLiteral("-"));
    }

    void hiringIsFiled()
    {
        // List 104 is the single one with a mailbox. Any other list that gains one fails here.
        const DemoState s = snapshot();
        for (const TaskList& l : s.lists)
            QCOMPARE(idText(l.mailbox_id), l.id.value == "104" ? QStringLiteral("902") : QStringLiteral("-"));
    }

    void promisesFiledByRecipient()
    {
        // Joined into text so that one comparison covers the number of promises, their order and
        // their mailboxes.
        QStringList filed;
        for (const Promise& p : Demo::promises())
            filed << p.id.value + "=" + idText(p.mailbox_id);
        QCOMPARE(filed, QStringList({"p1=902", "p2=901", "p3=902", "p4=902"}));
    }

    void patchMailboxRefiles_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("mailbox");
        // Null does not leave the to-do unfiled: the mailbox is worked out again from the mail,
        // which gives 902 for to-do 2.
        QTest::newRow("null files B's mail again") << "2"
                                                   << R"({"mailbox_id":null})"
                                                   << "902";
        // A mailbox id given as text is not taken as a value but acts like null. The patch asks
        // for "902", yet to-do 1 goes back to 901.
        QTest::newRow("text files A's mail again") << "1"
                                                   << R"({"mailbox_id":"902"})"
                                                   << "901";
        // Only a JSON integer is taken as given, even against the filing rule: to-do 2 would go to
        // 902 by itself.
        QTest::newRow("integer sets it") << "2"
                                         << R"({"mailbox_id":901})"
                                         << "901";
        // To-do 3 has nothing to be filed by, so null simply clears the mailbox.
        QTest::newRow("null without a message") << "3"
                                                << R"({"mailbox_id":null})"
                                                << "-";
        // The filing by patch does not ask whose to-do it is.
        QTest::newRow("null on a shared to-do") << "27"
                                                << R"({"mailbox_id":null})"
                                                << "-";
    }
    void patchMailboxRefiles()
    {
        QFETCH(QString, id);
        QFETCH(QString, fields);
        QFETCH(QString, mailbox);
        DemoState s = DemoState::init();
        s.fileByMailbox();
        // 777 is neither of the two mailboxes, so a patch that had no effect would show up as 777
        // instead of passing for a correct filing.
        s.patch(id, Json{{"mailbox_id", 777}}); // moved elsewhere first
        const auto result = s.patch(id, parseJson(fields.toUtf8()));
        // Stops here if the patch gave no to-do back, before the result is read.
        QVERIFY(result);
        QCOMPARE(idText(result->mailbox_id), mailbox);
    }

    // Runs last: it changes the mailboxes and the account.
    void removingMailboxes()
    {
        // Taken before either removal, as the measure for both steps below.
        const DemoState before = snapshot();

        // The mailbox itself stays in the list, but the to-dos filed under it lose their filing.
        // To-do 1 goes from 901 to "-", while to-do 2 keeps 902.
        Demo::removeMailbox(QStringLiteral("901"));
        QCOMPARE(Demo::mailboxes().size(), std::size_t(2)); // the primary one stays
        DemoState s = snapshot();
        for (const TodoTask& t : s.tasks) {
            const TodoTask* old = taskWithID(before, t.id.value);
            const bool had901 = idText(old->mailbox_id) == "901";
            QCOMPARE(idText(t.mailbox_id), had901 ? QStringLiteral("-") : idText(old->mailbox_id));
        }

        Demo::removeMailbox(QStringLiteral("902"));
        const std::vector<Mailbox> left = Demo::mailboxes();
        QCOMPARE(left.size(), std::size_t(1));
        QCOMPARE(left[0].id.value, QStringLiteral("901"));
        s = snapshot();
        // The first removal cleared the to-dos under 901 and this one those under 902, so none may
        // have a mailbox left, not even of 901, which still exists.
        for (const TodoTask& t : s.tasks)
            QVERIFY2(!t.mailbox_id, qPrintable(t.id.value));
        for (const Promise& p : Demo::promises())
            QVERIFY(!p.mailbox_id);
        // Lists keep theirs.
        QCOMPARE(idText(s.lists[3].mailbox_id), QStringLiteral("902"));
        // Compares every list with its state before both removals, so no other field may have
        // changed either.
        QCOMPARE(s.lists, before.lists);
    }
};

// The .moc include below has to come after the class, because a Q_OBJECT class defined in a source
// file needs its generated code in the same file.
VELTO_TEST_MAIN(tst_DemoTwoMailboxes)
#include "tst_DemoTwoMailboxes.moc"

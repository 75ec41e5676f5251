// The calendar hand-over of a view: it hands a draft over once per change of the draft's id,
// empties itself first, and reports `saved` only when the event reached the calendar.

#include "support/TestEnv.h"

#include "core/calendar/CalendarHandOver.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QSignalSpy>

using namespace velto;

// Feeds drafts to CalendarHandOver and checks what reaches its opener, what its signals carry and
// what it still holds afterwards. Three of the tests swap the calendar file for a recorder that
// notes each draft's id and answers with a chosen outcome; the last one runs the real file code in
// demo mode. The recorder looks back at the hand-over that calls it, so each test sets the pointer
// it reads before the first setEvent(). The metatype declaration lets a draft be read back out of
// the arguments a signal spy has stored.
Q_DECLARE_METATYPE(velto::CalendarDraft)

namespace {

// Two calls with the same task id still give drafts with different ids, and it is the draft's id
// that the hand-over compares.
CalendarDraft draftOf(const QString& id)
{
    TodoTask task;
    task.id = FlexibleID(id);
    task.title = QStringLiteral("Call");
    return CalendarDraft::fromTask(task, QDateTime::currentDateTime(), Calendar::current());
}

} // namespace

class tst_CalendarHandOver : public QObject {
    Q_OBJECT

    QList<QUuid> m_handed;
    CalendarFile::Outcome m_answer = CalendarFile::Outcome::handedOver;
    // Whether the hand-over was already empty when the file was opened.
    QList<bool> m_emptyWhileOpening;

    // The opener has to exist before the hand-over it inspects, so it takes the caller's pointer
    // by reference and reads it only when called. That pointer must therefore outlive the
    // hand-over.
    CalendarHandOver::Opener recorder(CalendarHandOver*& self)
    {
        return [this, &self](const CalendarDraft& draft) {
            m_handed << draft.id;
            m_emptyWhileOpening << !self->event().has_value();
            return m_answer;
        };
    }

private Q_SLOTS:
    void init()
    {
        m_handed.clear();
        m_emptyWhileOpening.clear();
        // Runs before every data row too, so a failing answer set by one row does not carry over
        // into the next test.
        m_answer = CalendarFile::Outcome::handedOver;
    }

    void handsOverOncePerNewDraft()
    {
        CalendarHandOver* self = nullptr;
        CalendarHandOver handOver(std::nullopt, recorder(self));
        self = &handOver;
        QSignalSpy saved(&handOver, &CalendarHandOver::saved);

        const CalendarDraft draft = draftOf("1");
        handOver.setEvent(draft);
        QCOMPARE(m_handed, QList<QUuid>{draft.id});
        QCOMPARE(m_emptyWhileOpening, QList<bool>{true});
        QVERIFY(!handOver.event());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).at(0).value<CalendarDraft>().id, draft.id);

        // Emptying changes nothing; the same draft stored again is handed over again.
        handOver.setEvent(std::nullopt);
        QCOMPARE(m_handed.size(), 1);
        handOver.setEvent(draft);
        QCOMPARE(m_handed, (QList<QUuid>{draft.id, draft.id}));
        QCOMPARE(saved.size(), 2);
    }

    void theFirstDraftWaitsForAChange()
    {
        CalendarHandOver* self = nullptr;
        const CalendarDraft first = draftOf("1");
        // A draft given to the constructor is only held: the recorder stays empty until an id
        // other than first.id arrives.
        CalendarHandOver handOver(first, recorder(self));
        self = &handOver;

        handOver.setEvent(first); // the same id: no change
        QVERIFY(m_handed.isEmpty());
        QCOMPARE(handOver.event()->id, first.id);

        const CalendarDraft second = draftOf("1");
        // Same task "1" but a new draft id, so this counts as a change; only the second draft is
        // handed over, and the first is dropped.
        handOver.setEvent(second);
        QCOMPARE(m_handed, QList<QUuid>{second.id});
        QVERIFY(!handOver.event());
    }

    void savedOnlyWhenHandedOver_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        using O = CalendarFile::Outcome;
        // Outcomes travel through the table as plain ints and are cast back in the test.
        QTest::newRow("handed over") << int(O::handedOver) << true;
        QTest::newRow("no calendar app") << int(O::noCalendarApp) << false;
        QTest::newRow("not written") << int(O::notWritten) << false;
        QTest::newRow("refused") << int(O::refused) << false;
    }
    void savedOnlyWhenHandedOver()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        m_answer = CalendarFile::Outcome(answer);
        CalendarHandOver* self = nullptr;
        CalendarHandOver handOver(std::nullopt, recorder(self));
        self = &handOver;
        QSignalSpy savedSpy(&handOver, &CalendarHandOver::saved);
        QSignalSpy finished(&handOver, &CalendarHandOver::finished);

        handOver.setEvent(draftOf("1"));
        QCOMPARE(savedSpy.size(), saved ? 1 : 0);
        // Unlike saved, finished comes once for every outcome, with the outcome as its second
        // argument.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(1).value<CalendarFile::Outcome>(), m_answer);
        QVERIFY(!handOver.event()); // emptied, failure or not: no retry
    }

    void demoModeWritesAndSaves()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        QList<QUrl> opened;
        // Would report success if called, so the empty list below proves that demo mode saves
        // without opening anything.
        Workspace::setOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        CalendarHandOver handOver; // the real calendar file
        QSignalSpy saved(&handOver, &CalendarHandOver::saved);
        const CalendarDraft draft = draftOf("1");
        handOver.setEvent(draft);
        handOver.setEvent(std::nullopt);
        handOver.setEvent(draft);

        QCOMPARE(saved.size(), 2);
        QVERIFY(opened.isEmpty());
        // The same draft rewrote its one file.
        QCOMPARE(QDir(CalendarFile::folder()).entryList(QDir::Files),
                 QStringList{"event-" + draft.id.toString(QUuid::WithoutBraces).toUpper() + ".ics"});
        // The opener holds a reference to the local list, so it is taken out before that list goes
        // away.
        Workspace::setOpener({});
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        CalendarFile::removeAll();
    }
};

VELTO_TEST_MAIN(tst_CalendarHandOver)
#include "tst_CalendarHandOver.moc"

// ctest-labels: net
// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The suggestion sheet: its rows over the store's live copy, and what each decision sends. A
// "Not for me" the service refuses keeps the sheet open with a message and the suggestion in place.
#include "../stores/StoreOpsHarness.h"
#include "core/calendar/CalendarDraft.h"
#include "features/email/SuggestionSheetModel.h"
#include "support/TestEnv.h"
#include "support/TestTime.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using test::json;

namespace {

// Four suggestions seen from the fixed now of 6 March 2024, 12:00 in Berlin, one hour ahead of
// UTC. 41 is due at 08:00Z, which is 9:00 the next day, and its title has spaces and a newline
// that the sheet must strip. 42 carries an inferred date and an event. 43 has an owner other than
// the signed-in person. 44 has a due_at that is no date and is already marked as being in the
// calendar.
const char* accountTasks = R"({"tasks": [
    {"id": 41, "title": "  Review the contract \n", "suggested": true, "due_at": "2024-03-07T08:00:00Z",
     "source_from": "Ann", "auto_asked_of": "you", "auto_summary": "Wants a review.",
     "steps": [{"id": 1, "title": "Read it"}, {"id": 2, "title": "Mark it up", "completed_at": "x"}]},
    {"id": 42, "title": "Team dinner", "suggested": true, "deadline_inferred": true,
     "due_at": "2024-03-08T17:00:00Z", "auto_event": true, "auto_event_at": "2024-03-08T17:00:00Z"},
    {"id": 43, "title": "Their to-do", "suggested": true, "owner_id": 7, "list_id": 70},
    {"id": 44, "title": "No date", "suggested": true, "deadline_inferred": true, "due_at": "soon",
     "auto_event": true, "calendar_added_at": "2024-03-01T10:00:00Z"}]})";
// The signed-in person is 1, so 43 with owner_id 7 is someone else's to-do, and its list 70 is in
// no list of the account.
const char* accountLists = R"({"lists": [], "me": 1})";

// One suggestion opened in the sheet. Members are destroyed in reverse order, so the model goes
// before the rig whose clock and store it was given.
struct Sheet {
    test::FakeBackend backend;
    test::StoreRig rig;
    SuggestionSheetModel model;
    CalendarFile::Outcome answer = CalendarFile::Outcome::handedOver;
    // Counts the events handed over, whatever the answer was.
    int handed = 0;

    // The account is served before load() so that the store holds the to-dos when the model gets
    // it. The id is set last, with clock, calendar, opener and store in place, and the tests read
    // rows straight after this.
    explicit Sheet(const char* id)
    {
        backend.serveAccount(json(accountTasks), json(accountLists));
        rig.clock.setCurrentDateTime(test::berlin("2024-03-06 12:00"));
        rig.load();
        model.setClock(&rig.clock);
        model.setCalendar(Calendar(test::berlinZone(), QLocale(QStringLiteral("en_US"))));
        // The lambda keeps this, so the Sheet has to stay where it was built for as long as the
        // model lives.
        model.setCalendarOpener([this](const CalendarDraft&) {
            ++handed;
            return answer;
        });
        model.setStore(rig.store.get());
        model.setTaskId(QString::fromLatin1(id));
    }
};

} // namespace

// Each test builds its own Sheet for one id, calls the model as the sheet's buttons would, and
// then looks at three places: the model's rows and messages, the to-do in the store, and the
// requests the fake service recorded. Checks made right after a call prove that something happens
// at once; the QTRY ones wait for the service's answer.
class tst_SuggestionSheetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("dueSymbol");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("calendar");
        // Expected for both rows with deadline_inferred, whether or not the date itself can be
        // read.
        const QString noDeadline =
            QStringLiteral("The email names no deadline. This date is only a reminder to look at it.");
        QTest::newRow("a due date") << "41"
                                    << "Review the contract"
                                    << "Due Tomorrow 9:00 AM"
                                    << "clock" << QString() << QString();
        // 17:00Z on 8 March is 18:00 in Berlin. The inferred flag changes the wording, the symbol
        // and the footer, while auto_event brings the calendar row.
        QTest::newRow("an inferred date, an event")
            << "42"
            << "Team dinner"
            << "Suggested date: Friday 6:00 PM"
            << "clock.badge.questionmark" << noDeadline << "Add to calendar|calendar.badge.plus|navy";
        // "soon" cannot be read as a date, so text and symbol of the due row are both empty. The
        // footer hangs on the inferred flag alone and stays.
        QTest::newRow("inferred, unreadable date: the footer alone; already in the calendar")
            << "44"
            << "No date" << QString() << QString() << noDeadline
            << "In your calendar. Add it again|calendar.badge.checkmark|green";
    }
    void rows()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, due);
        QFETCH(QString, dueSymbol);
        QFETCH(QString, footer);
        QFETCH(QString, calendar);
        Sheet s(id.toLatin1().constData());
        QCOMPARE(s.model.title(), title);
        QCOMPARE(s.model.dueRow().value("text").toString(), due);
        QCOMPARE(s.model.dueRow().value("symbol").toString(), dueSymbol);
        QCOMPARE(s.model.footer(), footer);
        const QVariantMap row = s.model.calendarRow();
        // The row is folded into text|symbol|color so that one column can hold it. A hidden row is
        // an empty map and must not become "||".
        QCOMPARE(row.isEmpty() ? QString()
                               : row.value("text").toString() + "|" + row.value("symbol").toString() + "|" +
                                     row.value("color").toString(),
                 calendar);
    }

    void stepsAndFactsFollowTheStore()
    {
        Sheet s("41");
        // The steps came with the to-dos; a completed step is listed like any other.
        QCOMPARE(s.model.steps(), (QStringList{"Read it", "Mark it up"}));
        QCOMPARE(s.model.emailFacts().size(), 3);
        // The reply has to be in place before appear(), which makes the model ask for the steps
        // again. The fetched list replaces the two steps that came with the to-do.
        s.backend.on("GET", "/api/tasks/41/steps", 200, json(R"({"steps": [{"id": 3, "title": "Sign"}]})"));
        s.model.appear();
        QTRY_COMPARE(s.model.steps(), QStringList{"Sign"});
        // An edit elsewhere shows at once.
        QSignalSpy changed(&s.model, &SuggestionSheetModel::changed);
        s.backend.accept("PATCH", "/api/tasks/41");
        // The star is set through the store and not through the model, as another page would do
        // it. The signal is counted before the request has been waited for, so the sheet follows
        // the local change and not the service's answer.
        s.rig->setImportant(*s.rig.task("41"), true);
        QVERIFY(changed.count() > 0);
        QTRY_COMPARE(s.backend.count("PATCH", "/api/tasks/41"), 1);
        test::FakeBackend::settle();
    }

    // Accepting does not wait: the close request and the cleared flag are checked before the PATCH
    // has been seen. The body is compared whole, so sending the title or the date along would
    // fail.
    void addToMyListSendsOnlyTheFlag()
    {
        Sheet s("41");
        s.backend.accept("PATCH", "/api/tasks/41");
        QSignalSpy closed(&s.model, &SuggestionSheetModel::closeRequested);
        s.model.accept();
        QCOMPARE(closed.count(), 1);
        // An absent flag counts as not suggested, the same as false.
        QVERIFY(!s.rig.task("41")->suggested.value_or(false));
        QTRY_COMPARE(s.backend.count("PATCH", "/api/tasks/41"), 1);
        QCOMPARE(test::bodyOf(s.backend.requests("PATCH", "/api/tasks/41").front()),
                 json(R"({"suggested": false})"));
    }

    void theCalendarRow()
    {
        Sheet s("42");
        s.backend.accept("PATCH", "/api/tasks/42");
        QSignalSpy closed(&s.model, &SuggestionSheetModel::closeRequested);
        // A refused hand-over still reaches the opener and counts, but must leave the to-do
        // unmarked and show a message.
        s.answer = CalendarFile::Outcome::refused;
        s.model.addToCalendar();
        QCOMPARE(s.handed, 1);
        QVERIFY(!s.rig.task("42")->calendar_added_at);
        QVERIFY(!s.model.problem().isEmpty());
        s.answer = CalendarFile::Outcome::handedOver;
        s.model.addToCalendar();
        QCOMPARE(s.handed, 2);
        // The mark is in the store as soon as the call returns, which is what turns the row's text
        // into the one for adding again. The success also clears the earlier message.
        QVERIFY(s.rig.task("42")->calendar_added_at);
        QCOMPARE(s.model.calendarRow().value("text").toString(),
                 QStringLiteral("In your calendar. Add it again"));
        QCOMPARE(s.model.problem(), QString());
        // Pressing it again hands the event over again; the sheet stays open throughout.
        s.model.addToCalendar();
        QCOMPARE(s.handed, 3);
        QCOMPARE(closed.count(), 0);
        // Two presses were taken, so more than one PATCH may have arrived by now. The first one is
        // enough to check the body.
        QTRY_VERIFY(s.backend.count("PATCH", "/api/tasks/42") >= 1);
        QCOMPARE(test::bodyOf(s.backend.requests("PATCH", "/api/tasks/42").front()),
                 json(R"({"calendar_added": true})"));
    }

    void noCalendarRowWithoutAnEvent()
    {
        Sheet s("41");
        // 41 has no auto_event, so calling the action directly must not reach the opener even
        // though no row is there to press.
        s.model.addToCalendar();
        QCOMPARE(s.handed, 0);
    }

    // Unlike accepting, declining waits for the service: the model is busy first, and the close
    // request comes once the DELETE was accepted. By then the to-do has left the store.
    void notForMe()
    {
        Sheet s("41");
        s.backend.accept("DELETE", "/api/tasks/41");
        QSignalSpy closed(&s.model, &SuggestionSheetModel::closeRequested);
        s.model.decline();
        QVERIFY(s.model.busy());
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!s.rig.task("41"));
        QCOMPARE(s.backend.count("DELETE", "/api/tasks/41"), 1);
        QCOMPARE(s.model.problem(), QString());
    }

    void notForMeRefusedKeepsTheSheetAndTheSuggestion()
    {
        Sheet s("41");
        s.backend.refuse("DELETE", "/api/tasks/41");
        QSignalSpy closed(&s.model, &SuggestionSheetModel::closeRequested);
        s.model.decline();
        // Busy ends on a failure too, otherwise the person could not try again as the message
        // asks.
        QTRY_VERIFY(!s.model.busy());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(s.model.problem(),
                 QStringLiteral("The suggestion could not be removed. Check your connection and try again."));
        QVERIFY(s.rig.task("41"));
        QCOMPARE(s.model.title(), QStringLiteral("Review the contract"));
        // Checked a second time after things have settled, so that a late answer cannot take the
        // suggestion away or close the sheet.
        test::FakeBackend::settle();
        QVERIFY(s.rig.task("41"));
        QCOMPARE(closed.count(), 0);
    }

    // 43 belongs to person 7 and the signed-in person is 1. With no request to wait for, the sheet
    // closes at once, and the to-do stays in the store because nothing was deleted.
    void notForMeOnAToDoThePersonMayNotDelete()
    {
        Sheet s("43");
        QSignalSpy closed(&s.model, &SuggestionSheetModel::closeRequested);
        s.model.decline();
        QCOMPARE(closed.count(), 1);
        test::FakeBackend::settle();
        QVERIFY(s.rig.task("43"));
        QCOMPARE(s.backend.count("DELETE", "/api/tasks/43"), 0);
    }
};

VELTO_TEST_MAIN(tst_SuggestionSheetModel)
#include "tst_SuggestionSheetModel.moc"

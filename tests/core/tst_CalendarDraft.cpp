// ctest-env: LANG=en_US.UTF-8
// The calendar event made from a to-do or a promise: which date it starts at, whether it is
// all-day, its title and notes, and the next full hour in the calendar's own hours.

#include "support/TestEnv.h"
#include "support/TestTime.h"

#include "core/calendar/CalendarDraft.h"
#include "core/dates/ServerDate.h"

using namespace velto;
using namespace velto::test;

namespace {

// Zone and locale are fixed here, so the expected times hold on a machine set to another zone or
// language.
Calendar berlinCalendar()
{
    return Calendar(berlinZone(), QLocale(QLocale::English, QLocale::UnitedStates));
}

// Now: Wednesday 2025-06-11, 09:20 in Berlin.
QDateTime now()
{
    // Two limits in the tables follow from this moment. The next full hour is 10:00, and today
    // begins at 2025-06-11 00:00, so 23:59 the evening before already counts as yesterday.
    return berlin("2025-06-11 09:20");
}

// Turns a Berlin wall time into the text form that a record's date fields hold. The expected
// column uses berlin() directly, so a row also checks that the text is read back to the same
// moment.
QString at(const char* text)
{
    return isoFractional(berlin(text));
}

// Tells a null string from an empty one: null becomes an absent field, while "" becomes a field
// that is present and empty. Rows rely on this to test both, and so do the comparisons of expected
// notes.
std::optional<QString> opt(const QString& text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// Qt Test runs a slot X once for each row that X_data adds, so a rule about drafts is one named
// row here. The slots build a record from the row, make the draft with a given moment and
// calendar, and compare the fields the row is about.
class tst_CalendarDraft : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows pin an order of choice: the event time, then a due date that was not inferred, then
    // the reminder, then the next full hour. A date before the start of today is skipped and the
    // next one is tried.
    void taskStart_data()
    {
        QTest::addColumn<QString>("eventAt");
        QTest::addColumn<bool>("eventAllDay");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("inferred");
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("allDay");

        const QString none;
        QTest::newRow("no dates: the next full hour")
            << none << false << none << false << none << berlin("2025-06-11 10:00") << false;
        // The event is the latest of the three dates, so picking the earliest one would fail this
        // row as well as picking the due date.
        QTest::newRow("the e-mail's event time comes first")
            << at("2025-06-13 09:00") << false << at("2025-06-12 17:00") << false << at("2025-06-11 08:00")
            << berlin("2025-06-13 09:00") << false;
        // 08:00 is already past at 09:20 but still lies in today. The start is not moved to
        // midnight either, although the draft is all-day.
        QTest::newRow("an all-day event earlier today keeps its moment")
            << at("2025-06-11 08:00") << true << none << false << none << berlin("2025-06-11 08:00") << true;
        // The flag belongs to the event time. Once that time is skipped, the due date on the 12th
        // at 17:00 gives an ordinary event of one hour.
        QTest::newRow("an event yesterday is passed over, and its all-day flag with it")
            << at("2025-06-10 09:00") << true << at("2025-06-12 17:00") << false << none
            << berlin("2025-06-12 17:00") << false;
        QTest::newRow("all-day without an event time is not all-day")
            << none << true << at("2025-06-12 17:00") << false << none << berlin("2025-06-12 17:00") << false;
        QTest::newRow("an inferred due date is passed over")
            << none << false << at("2025-06-12 17:00") << true << none << berlin("2025-06-11 10:00") << false;
        QTest::newRow("an inferred due date gives way to the reminder")
            << none << false << at("2025-06-12 17:00") << true << at("2025-06-12 08:00")
            << berlin("2025-06-12 08:00") << false;
        // The limit is the day, not the moment: 08:00 is 80 minutes before now and still wins over
        // tomorrow's reminder.
        QTest::newRow("a due time earlier today still counts")
            << none << false << at("2025-06-11 08:00") << false << at("2025-06-12 08:00")
            << berlin("2025-06-11 08:00") << false;
        // The limit is inclusive. Midnight today equals the start of the day and is kept, while
        // 23:59 in the next row, one minute earlier, is not.
        QTest::newRow("due at the very start of today counts")
            << none << false << at("2025-06-11 00:00") << false << none << berlin("2025-06-11 00:00")
            << false;
        QTest::newRow("due yesterday: the reminder")
            << none << false << at("2025-06-10 23:59") << false << at("2025-06-12 08:00")
            << berlin("2025-06-12 08:00") << false;
        QTest::newRow("a reminder yesterday: the next full hour")
            << none << false << none << false << at("2025-06-10 18:00") << berlin("2025-06-11 10:00")
            << false;
        // Three texts that give no moment: a word, a bare date without a time, and an empty
        // string, which opt() passes on as present. The all-day flag falls away together with the
        // unreadable event time.
        QTest::newRow("unreadable texts count as no date")
            << "tomorrow" << true << "2025-06-12" << false << "" << berlin("2025-06-11 10:00") << false;
    }
    void taskStart()
    {
        QFETCH(QString, eventAt);
        QFETCH(bool, eventAllDay);
        QFETCH(QString, due);
        QFETCH(bool, inferred);
        QFETCH(QString, reminder);
        QFETCH(QDateTime, start);
        QFETCH(bool, allDay);

        // The title and the notes stay unset, since the start depends on these five fields, the
        // moment and the calendar.
        TodoTask task;
        task.id = FlexibleID(QStringLiteral("7"));
        task.auto_event_at = opt(eventAt);
        task.auto_event_all_day = eventAllDay;
        task.due_at = opt(due);
        task.deadline_inferred = inferred;
        task.reminder_at = opt(reminder);

        const CalendarDraft draft = CalendarDraft::fromTask(task, now(), berlinCalendar());
        QCOMPARE(draft.start, start);
        QCOMPARE(draft.allDay, allDay);
        // An all-day draft ends at the moment it starts and leaves its length to the flag. A timed
        // one lasts 3600 seconds, so a start at 10:00 ends at 11:00.
        QCOMPARE(draft.end, allDay ? start : start.addSecs(3600));
    }

    // A promise follows the same order as a to-do but has no inferred flag and no reminder here:
    // the event time, the due date, then the next full hour.
    void promiseStart_data()
    {
        QTest::addColumn<QString>("eventAt");
        // Unlike the to-do's plain bool, this flag can be absent, and absent reads as not all-day.
        QTest::addColumn<std::optional<bool>>("eventAllDay");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("allDay");

        const QString none;
        QTest::newRow("no dates: the next full hour")
            << none << std::optional<bool>() << none << berlin("2025-06-11 10:00") << false;
        // The event wins over the later due date, and an all-day event keeps its 14:00 start.
        QTest::newRow("an all-day event tomorrow")
            << at("2025-06-12 14:00") << std::optional<bool>(true) << at("2025-06-13 09:00")
            << berlin("2025-06-12 14:00") << true;
        QTest::newRow("an event tomorrow without the flag lasts an hour")
            << at("2025-06-12 14:00") << std::optional<bool>() << none << berlin("2025-06-12 14:00") << false;
        QTest::newRow("an event yesterday: the due date, not all-day")
            << at("2025-06-10 14:00") << std::optional<bool>(true) << at("2025-06-13 09:00")
            << berlin("2025-06-13 09:00") << false;
        QTest::newRow("a due date yesterday: the next full hour")
            << none << std::optional<bool>() << at("2025-06-10 09:00") << berlin("2025-06-11 10:00") << false;
    }
    void promiseStart()
    {
        QFETCH(QString, eventAt);
        QFETCH(std::optional<bool>, eventAllDay);
        QFETCH(QString, due);
        QFETCH(QDateTime, start);
        QFETCH(bool, allDay);

        Promise promise;
        promise.id = FlexibleID(QStringLiteral("p1"));
        // The rows with an event tomorrow still expect the draft to start at it, although this
        // flag says false.
        promise.is_event = false; // not consulted
        promise.event_at = opt(eventAt);
        promise.event_all_day = eventAllDay;
        promise.due_at = opt(due);

        const CalendarDraft draft = CalendarDraft::fromPromise(promise, now(), berlinCalendar());
        QCOMPARE(draft.start, start);
        QCOMPARE(draft.allDay, allDay);
        QCOMPARE(draft.end, allDay ? start : start.addSecs(3600));
        // A draft carries the whole record it came from, and the accessor for the other kind gives
        // nothing. The check has to come before the next line, which dereferences the result.
        QVERIFY(draft.promise());
        QCOMPARE(*draft.promise(), promise);
        QVERIFY(!draft.task());
    }

    void nextFullHour_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("next");

        // The result lies strictly after the moment, so 14:00 gives 15:00 and not 14:00 itself.
        QTest::newRow("on the hour: the next one")
            << berlin("2025-06-11 14:00") << QByteArray("Europe/Berlin") << berlin("2025-06-11 15:00");
        // 14:59:59.999 still gives 15:00: seconds and milliseconds are cut away and do not push
        // the result an hour further.
        QTest::newRow("a second before the hour")
            << berlin("2025-06-11 14:00").addSecs(59 * 60 + 59).addMSecs(999) << QByteArray("Europe/Berlin")
            << berlin("2025-06-11 15:00");
        QTest::newRow("across midnight")
            << berlin("2025-06-11 23:20") << QByteArray("Europe/Berlin") << berlin("2025-06-12 00:00");
        // 10:20 in Kolkata is 04:50 UTC: UTC's next hour would be 10:30 there.
        const QTimeZone kolkata("Asia/Kolkata");
        // Rounding in local time gives 11:00, which is 05:30 UTC, so the result is a full hour in
        // the calendar's zone only.
        QTest::newRow("the calendar's hours, not UTC's")
            << QDateTime(QDate(2025, 6, 11), QTime(10, 20), kolkata) << QByteArray("Asia/Kolkata")
            << QDateTime(QDate(2025, 6, 11), QTime(11, 0), kolkata);
        // On this night Berlin's clocks go from 02:00 straight to 03:00. The hour after 01:30
        // therefore starts at 03:00, just 30 minutes later in elapsed time.
        QTest::newRow("the hour the clocks skip")
            << berlin("2025-03-30 01:30") << QByteArray("Europe/Berlin") << berlin("2025-03-30 03:00");
    }
    void nextFullHour()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, next);
        const Calendar calendar(QTimeZone(zone), QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(CalendarDraft::nextFullHour(moment, calendar), next);
        // Here the local and the UTC hour differ, so this row can also show that fromTask passes
        // its calendar on when a to-do has no dates.
        if (zone == "Asia/Kolkata") {
            TodoTask task;
            task.id = FlexibleID(QStringLiteral("1"));
            QCOMPARE(CalendarDraft::fromTask(task, moment, calendar).start, next);
        }
    }

    void taskTitleAndNotes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("eventTitle");
        QTest::addColumn<QString>("eventNotes"); // null: absent

        const QString none;
        // Title and summary are trimmed at both ends, a blank line separates the summary from the
        // sender's line, and the to-do's own notes do not appear because a summary exists.
        QTest::newRow("summary, notes and sender: the notes are left out")
            << " Pay rent\n"
            << "  Landlord asks for June's rent.\n"
            << "my own notes"
            << "Ana <ana@example.com>"
            << "Pay rent"
            << "Landlord asks for June's rent.\n\nFrom an email from Ana <ana@example.com>.";
        QTest::newRow("the to-do's notes, trimmed") << "Call" << none << "\n  Bring the keys \n"
                                                    << none << "Call"
                                                    << "Bring the keys";
        // A summary is judged after trimming, so one made of white space counts as missing.
        QTest::newRow("a blank summary gives way to the notes") << "Call"
                                                                << " \n "
                                                                << "Bring the keys" << none << "Call"
                                                                << "Bring the keys";
        QTest::newRow("only spaces and no sender: no notes")
            << "Call" << none << "   " << none << "Call" << none;
        // The sender is not trimmed, which leaves two spaces after "from" and one before the full
        // stop.
        QTest::newRow("the sender is taken as it is") << "Call" << none << none << " ana@example.com "
                                                      << "Call"
                                                      << "From an email from  ana@example.com .";
        QTest::newRow("an empty sender is no sender") << "Call" << none << none << ""
                                                      << "Call" << none;
        // A draft's title is a plain string, so a missing title turns into an empty one, whereas
        // missing notes stay absent.
        QTest::newRow("no title: an empty one") << none << none << none << none << "" << none;
        QTest::newRow("a blank title: an empty one") << " \t\n" << none << none << none << "" << none;
    }
    void taskTitleAndNotes()
    {
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(QString, notes);
        QFETCH(QString, sender);
        QFETCH(QString, eventTitle);
        QFETCH(QString, eventNotes);

        TodoTask task;
        task.id = FlexibleID(QStringLiteral("7"));
        task.title = opt(title);
        task.auto_summary = opt(summary);
        task.notes = opt(notes);
        task.source_from = opt(sender);
        const CalendarDraft draft = CalendarDraft::fromTask(task, now(), berlinCalendar());
        QCOMPARE(draft.title, eventTitle);
        // Both sides are optionals, so notes that are present but empty would fail where the row
        // expects none.
        QCOMPARE(draft.notes, opt(eventNotes));
        QVERIFY(draft.task());
        // Trimming applies to the draft's own title and notes; the record it carries must still
        // equal the one passed in.
        QCOMPARE(*draft.task(), task);
    }

    void promiseTitleAndNotes_data()
    {
        QTest::addColumn<QString>("commitment");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("eventTitle");
        QTest::addColumn<QString>("eventNotes");

        const QString none;
        QTest::newRow("the name") << "  Send the slides\n"
                                  << "Ana"
                                  << "ana@example.com"
                                  << "Send the slides"
                                  << "You promised this to Ana.";
        // The recipient's address stands in when the name is empty. With both empty, as in the
        // next row, there is nobody to mention and the notes are absent.
        QTest::newRow("an empty name: the address") << "Send the slides"
                                                    << ""
                                                    << "ana@example.com"
                                                    << "Send the slides"
                                                    << "You promised this to ana@example.com.";
        QTest::newRow("nobody: no notes") << "Send the slides"
                                          << ""
                                          << ""
                                          << "Send the slides" << none;
        QTest::newRow("nothing at all") << none << none << none << "" << none;
    }
    void promiseTitleAndNotes()
    {
        QFETCH(QString, commitment);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, eventTitle);
        QFETCH(QString, eventNotes);

        Promise promise;
        promise.id = FlexibleID(QStringLiteral("p1"));
        promise.commitment_text = opt(commitment);
        promise.recipient_name = opt(name);
        promise.recipient_email = opt(email);
        const CalendarDraft draft = CalendarDraft::fromPromise(promise, now(), berlinCalendar());
        QCOMPARE(draft.title, eventTitle);
        QCOMPARE(draft.notes, opt(eventNotes));
    }

    // A draft's id belongs to the draft and not to its record: two drafts of one to-do differ, and
    // a to-do and a promise that share the id "7" do not collide.
    void everyDraftIsNew()
    {
        TodoTask task;
        task.id = FlexibleID(QStringLiteral("7"));
        Promise promise;
        promise.id = FlexibleID(QStringLiteral("7"));
        const QList<QUuid> ids{CalendarDraft::fromTask(task, now(), berlinCalendar()).id,
                               CalendarDraft::fromTask(task, now(), berlinCalendar()).id,
                               CalendarDraft::fromPromise(promise, now(), berlinCalendar()).id,
                               CalendarDraft::fromPromise(promise, now(), berlinCalendar()).id};
        for (qsizetype i = 0; i < ids.size(); ++i) {
            QVERIFY(!ids[i].isNull());
            // Starting at i + 1 compares each pair once, which makes six comparisons for four ids.
            for (qsizetype j = i + 1; j < ids.size(); ++j)
                QVERIFY(ids[i] != ids[j]);
        }
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file;
// without it the class's meta-object code would not be linked.
VELTO_TEST_MAIN(tst_CalendarDraft)
#include "tst_CalendarDraft.moc"

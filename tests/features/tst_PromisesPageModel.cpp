// ctest-labels: net
// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The promises page: the due label, what a card shows, when the empty hint shows, and what each
// action sends, with the calendar hand-over marking a promise only when the calendar took it.
#include "../stores/MailFixture.h"
#include "core/calendar/CalendarDraft.h"
#include "core/json/Json.h"
#include "features/email/PromisesPageModel.h"
#include "stores/PromisesStore.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"
#include "support/TestTime.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <chrono>

using namespace velto;
using namespace std::chrono_literals;
using test::FakeReply;

namespace {

// Wednesday 6 March 2024, 12:00 in Berlin (11:00 UTC).
const char* nowText = "2024-03-06 12:00";

// Fixes the zone and the language, so that "Today", "Tomorrow" and "4:00 PM" come out the same on
// any machine.
Calendar berlinCalendar()
{
    return Calendar(test::berlinZone(), QLocale(QStringLiteral("en_US")));
}

// Three promises that differ on purpose: the first has blanks round its text and a due date, the
// second has only an e-mail address and an event date, and the third has no recipient, no date and
// a calendar mark already set. Several tests act on id 2 because it is the event not yet added.
const QByteArray promisesJson = R"({"commitments":[
    {"id":1,"recipient_name":"Ann","commitment_text":"  Send the deck\n","due_at":"2024-03-07T08:00:00Z"},
    {"id":2,"recipient_email":"sam@x.example","commitment_text":"Book the room","is_event":true,
     "event_at":"2024-03-06T15:00:00Z","reply_received_at":"2024-03-05T10:00:00Z"},
    {"id":3,"commitment_text":"Call back","due_text":"soon","calendar_added_at":"2024-03-01T10:00:00Z",
     "is_event":true}]})";

// A promises page over a fake service and a clock that moves only when told to. The store is given
// the addresses of the clock, engine and mailboxes, so these are declared or inherited ahead of
// it. The model comes after the store and is destroyed before it.
struct Page : test::MailFixture {
    Mailboxes mailboxes;
    PromisesStore store{PromisesStore::Services{&clock, &engine, &mailboxes}};
    PromisesPageModel model;
    // Read at the moment of a hand-over, so a test can change it after the page is built.
    CalendarFile::Outcome answer = CalendarFile::Outcome::handedOver;
    std::vector<CalendarDraft> handed;

    // The clock, calendar and opener are in place before the promises arrive, so the first rows
    // are already made with the fixed time. The opener captures this, so a Page must stay where it
    // was built.
    Page()
    {
        clock.setCurrentDateTime(test::berlin(nowText));
        model.setClock(&clock);
        model.setCalendar(berlinCalendar());
        model.setCalendarOpener([this](const CalendarDraft& draft) {
            handed.push_back(draft);
            return answer;
        });
        model.setPromises(&store);
    }

    // Returns once the store has taken the answer. Calling it again with other JSON plays a
    // refresh in which promises may have gone.
    void load(const QByteArray& json = promisesJson)
    {
        service.on("GET", "/api/commitments", FakeReply::json(200, json));
        test::syncAwait(store.load());
    }

    QStringList keys() const
    {
        QStringList out;
        for (const PageRow& row : model.rows()->rows())
            out << row.key;
        return out;
    }

    // Reads the values afresh from the model on each call. A missing card gives an empty map,
    // whose entries read as false or empty, so a check that something is not set also passes when
    // there is no card.
    QVariantMap card(const QString& id) const
    {
        const int index = model.rows()->indexOf(QStringLiteral("promise-") + id);
        return index < 0 ? QVariantMap() : model.rows()->values(*model.rows()->rowAt(index));
    }

    // Null when the store no longer has the promise. The result points into the store's list, so
    // use it before the store changes. Ids are compared as text, although the JSON writes them as
    // numbers.
    const Promise* held(const QString& id) const
    {
        for (const Promise& p : store.items())
            if (p.id.value == id)
                return &p;
        return nullptr;
    }
};

} // namespace

class tst_PromisesPageModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before every test function and again for each data row. The promise cache
    // and the picked mailbox are kept outside the fixture, so what one test left there would
    // otherwise show up in the next one's page.
    void init()
    {
        DiskCache::remove(QStringLiteral("promises"));
        UserDefaults::standard().remove(QStringLiteral("mailbox_picked"));
    }

    // The time is noon on 6 March in Berlin, one hour ahead of the UTC times in the JSON. An empty
    // text column stands for no label at all.
    void dueLabel_data()
    {
        QTest::addColumn<QByteArray>("promise");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("color");

        // 15:00 UTC is 16:00 in Berlin, four hours ahead of now, so the label is not red yet.
        QTest::newRow("timed event later today: day and time, dark gold")
            << QByteArray(R"({"id":1,"is_event":true,"event_at":"2024-03-06T15:00:00Z"})") << "Today 4:00 PM"
            << "calendar"
            << "goldDark";
        QTest::newRow("timed event earlier today: red")
            << QByteArray(R"({"id":1,"is_event":true,"event_at":"2024-03-06T08:00:00Z"})") << "Today 9:00 AM"
            << "calendar"
            << "red";
        // 23:00 UTC on the 5th is midnight in Berlin, so the event belongs to the 6th although its
        // UTC date is the day before. Its start lies twelve hours back at noon, which makes it
        // red.
        QTest::newRow("all-day event from the start of today: the day only, red once begun")
            << QByteArray(
                   R"({"id":1,"is_event":true,"event_all_day":true,"event_at":"2024-03-05T23:00:00Z"})")
            << "Today"
            << "calendar"
            << "red";
        // The symbol tells which date was used: a calendar for the event, a clock for the due
        // date. Here "soon" can't be read as a date, so the label comes from due_at.
        QTest::newRow("event with an unreadable date falls back to the due date")
            << QByteArray(R"({"id":1,"is_event":true,"event_at":"soon","due_at":"2024-03-07T08:00:00Z"})")
            << "Tomorrow"
            << "clock"
            << "goldDark";
        QTest::newRow("event date of a promise that is no event is ignored")
            << QByteArray(R"({"id":1,"event_at":"2024-03-06T15:00:00Z","due_at":"2024-03-07T08:00:00Z"})")
            << "Tomorrow"
            << "clock"
            << "goldDark";
        QTest::newRow("due tomorrow at nine: the day without the time")
            << QByteArray(R"({"id":1,"due_at":"2024-03-07T08:00:00Z"})") << "Tomorrow"
            << "clock"
            << "goldDark";
        QTest::newRow("due earlier today: red")
            << QByteArray(R"({"id":1,"due_at":"2024-03-06T07:00:00Z"})") << "Today"
            << "clock"
            << "red";
        QTest::newRow("overdue") << QByteArray(R"({"id":1,"due_at":"2024-03-05T07:00:00Z"})") << "Yesterday"
                                 << "clock"
                                 << "red";
        // The markup must come through unchanged. With no date to compare with the clock, the
        // label has no way to turn red.
        QTest::newRow("only the service's text, verbatim")
            << QByteArray(R"({"id":1,"due_text":"by <i>Friday</i>"})") << "by <i>Friday</i>"
            << "clock"
            << "goldDark";
        QTest::newRow("unreadable date and a text")
            << QByteArray(R"({"id":1,"due_at":"next week","due_text":"next week"})") << "next week"
            << "clock"
            << "goldDark";
        // An empty text counts the same as none, so no label with a blank text is made.
        QTest::newRow("nothing: no label") << QByteArray(R"({"id":1,"due_text":""})") << ""
                                           << ""
                                           << "";
    }
    void dueLabel()
    {
        QFETCH(QByteArray, promise);
        QFETCH(QString, text);
        QFETCH(QString, symbol);
        QFETCH(QString, color);
        // The label depends only on the promise, the time and the calendar passed in, so no page
        // or store is needed here.
        const auto label =
            PromiseCards::dueLabel(decodeJsonBytes<Promise>(promise), test::berlin(nowText), berlinCalendar());
        // The return matters: the checks below look inside the label, which does not exist in this
        // case.
        if (text.isEmpty()) {
            QVERIFY(!label);
            return;
        }
        QVERIFY(label);
        QCOMPARE(label->text, text);
        QCOMPARE(label->symbol, symbol);
        QCOMPARE(label->color, color);
    }

    // What a screen reader says after the promise: whom, then the due label; a date shown only in
    // red is said to be overdue.
    void spokenDescription_data()
    {
        QTest::addColumn<QByteArray>("promise");
        QTest::addColumn<QString>("description");

        QTest::newRow("overdue: said, not only red")
            << QByteArray(R"({"id":1,"recipient_name":"Ann","due_at":"2024-03-05T07:00:00Z"})")
            << "To Ann, Overdue: Yesterday";
        // Without a recipient the description starts at the due label, with no "To" and no leading
        // comma. 07:00 UTC is 08:00 in Berlin, four hours before now.
        QTest::newRow("due earlier today: red, so overdue")
            << QByteArray(R"({"id":1,"due_at":"2024-03-06T07:00:00Z"})") << "Overdue: Today";
        QTest::newRow("due tomorrow: the day alone")
            << QByteArray(R"({"id":1,"recipient_email":"sam@x.example","due_at":"2024-03-07T08:00:00Z"})")
            << "To sam@x.example, Tomorrow";
        QTest::newRow("the service's own text is never overdue")
            << QByteArray(R"({"id":1,"due_text":"soon"})") << "soon";
        QTest::newRow("nothing to say") << QByteArray(R"({"id":1})") << "";
    }
    void spokenDescription()
    {
        QFETCH(QByteArray, promise);
        QFETCH(QString, description);
        // These are the values a card is filled from, made here straight from one decoded promise.
        const QVariantMap values =
            PromiseCards::values(decodeJsonBytes<Promise>(promise), test::berlin(nowText), berlinCalendar());
        QCOMPARE(values.value("description").toString(), description);
    }

    void cards()
    {
        Page p;
        // Promise 2 has an event today but no due date, so it comes after promise 1, which is due
        // tomorrow.
        p.load();
        // In due order (by the due date, not the event date), undated last in the service's order.
        QCOMPARE(p.keys(), (QStringList{"promise-1", "promise-2", "promise-3"}));

        const QVariantMap ann = p.card("1");
        QCOMPARE(ann.value("who").toString(), QStringLiteral("To Ann"));
        // The two leading blanks and the line break at the end of the service's text are gone.
        QCOMPARE(ann.value("text").toString(), QStringLiteral("Send the deck"));
        QCOMPARE(ann.value("due").toMap().value("text").toString(), QStringLiteral("Tomorrow"));
        QVERIFY(!ann.value("replied").toBool());
        // Promise 1 is not an event, and so it offers no calendar line.
        QVERIFY(!ann.value("showsCalendarLine").toBool());

        const QVariantMap sam = p.card("2");
        QCOMPARE(sam.value("who").toString(), QStringLiteral("To sam@x.example"));
        QVERIFY(sam.value("replied").toBool());
        QVERIFY(sam.value("showsCalendarLine").toBool());
        QVERIFY(!sam.value("calendarAdded").toBool());

        const QVariantMap call = p.card("3");
        // With neither a name nor an address the recipient line is empty, not a bare "To".
        QCOMPARE(call.value("who").toString(), QString());
        QCOMPARE(call.value("due").toMap().value("text").toString(), QStringLiteral("soon"));
        // The mark comes from the service's calendar_added_at, with nothing handed over in this
        // test.
        QVERIFY(call.value("calendarAdded").toBool());
        QVERIFY(!call.value("filled").toBool());
    }

    void emptyHint()
    {
        Page p;
        // Not loaded yet and nothing held: nothing at all.
        QVERIFY(p.keys().isEmpty());
        p.load(R"({"commitments":[]})");
        // The hint is a row of its own, shown only after a load has confirmed that there are no
        // promises. Before that the list stays blank.
        QCOMPARE(p.keys(), QStringList{"empty"});
        const QVariantMap hint = p.model.rows()->values(*p.model.rows()->rowAt(0));
        QCOMPARE(hint.value("symbol").toString(), QStringLiteral("hand.thumbsup"));
        QCOMPARE(hint.value("title").toString(), QStringLiteral("No open promises"));
    }

    void emptyHintWhenOnlyAnotherMailboxHasPromises()
    {
        Page p;
        p.mailboxes.setAll(test::mailboxesFrom(
            R"([{"id":901,"email":"a@x.example","isPrimary":true},{"id":902,"email":"a@y.example"}])"));
        // No mailbox is picked at first, so the promise shows whichever mailbox it belongs to.
        p.load(R"({"commitments":[{"id":1,"commitment_text":"Elsewhere","mailbox_id":901}]})");
        QCOMPARE(p.keys(), QStringList{"promise-1"});
        // Picking the other mailbox rebuilds the rows without a reload. The hint follows what the
        // page shows, so it appears although promises were loaded for mailbox 901.
        p.mailboxes.setPicked(QStringLiteral("902"));
        QCOMPARE(p.keys(), QStringList{"empty"});
    }

    void theCircleKeepsThePromiseAfterItsDelay()
    {
        Page p;
        p.load();
        p.service.on("POST", "/api/commitments/1/fulfill", FakeReply::json(200, "{}"));
        p.model.cards()->check(QStringLiteral("1"));
        // The circle fills at the click, while the promise itself is let go only after the delay.
        QVERIFY(p.card("1").value("filled").toBool());
        // A second click on the filled circle does nothing more.
        p.model.cards()->check(QStringLiteral("1"));
        // Gives the event loop a turn, so that whatever the click queued has run before the clock
        // moves.
        QTest::qWait(10);
        // The delay is 350 ms. At 349 the promise must still be held, and the one millisecond
        // added below completes it.
        p.clock.advance(349ms);
        QTest::qWait(10);
        QVERIFY(p.held("1"));
        p.clock.advance(1ms);
        QTRY_VERIFY(!p.held("1"));
        // Both clicks together lead to one request.
        QTRY_COMPARE(p.count("POST", "/api/commitments/1/fulfill"), 1);
        QVERIFY(!p.keys().contains("promise-1"));
    }

    // A full swipe and the menu's dismiss entry must end in the same request.
    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("request");
        QTest::newRow("mark as kept") << "keep"
                                      << "/api/commitments/2/fulfill";
        QTest::newRow("dismiss") << "dismiss"
                                 << "/api/commitments/2/dismiss";
        QTest::newRow("full swipe") << "swipe"
                                    << "/api/commitments/2/dismiss";
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(QString, request);
        Page p;
        p.load();
        p.service.on("POST", request, FakeReply::json(200, "{}"));
        // A swipe does not go through the menu: the page model gets the release offset and the
        // card's width and decides for itself.
        if (action == QLatin1String("swipe")) {
            // Short of a full swipe only shows the buttons.
            QCOMPARE(p.model.swipeReleased(QStringLiteral("2"), -100, 400), QString());
            QVERIFY(p.held("2"));
            // 300 of 400 to the left counts as a full swipe, where 100 did not. The call dismisses
            // the promise itself as well as returning the action's name, since nothing else runs
            // before the check below.
            QCOMPARE(p.model.swipeReleased(QStringLiteral("2"), -300, 400), QStringLiteral("dismiss"));
        } else {
            p.model.cards()->menuChosen(action, QStringLiteral("2"));
        }
        // The card leaves at once, before the service answers.
        QVERIFY(!p.held("2"));
        // The request goes out after the card has left, so it is awaited and not read at once.
        QTRY_COMPARE(p.count("POST", request), 1);
    }

    // The outcome travels as an int, which needs no metatype declaration, and is cast back in the
    // test.
    void calendar_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("marked");
        QTest::newRow("the calendar took it") << int(CalendarFile::Outcome::handedOver) << true;
        QTest::newRow("refused") << int(CalendarFile::Outcome::refused) << false;
        QTest::newRow("not written") << int(CalendarFile::Outcome::notWritten) << false;
    }
    void calendar()
    {
        QFETCH(int, answer);
        QFETCH(bool, marked);
        Page p;
        p.load();
        p.service.on("PATCH", "/api/commitments/2", FakeReply::json(200, "{}"));
        p.answer = CalendarFile::Outcome(answer);
        p.model.cards()->addToCalendar(QStringLiteral("2"));
        QCOMPARE(p.handed.size(), std::size_t(1));
        QVERIFY(p.handed.front().promise());
        QCOMPARE(p.handed.front().promise()->id.value, QStringLiteral("2"));
        // The mark is set by the time addToCalendar returns, ahead of the service's answer.
        // Reading through held is fine here because a hand-over does not remove the promise.
        QCOMPARE(p.held("2")->calendar_added_at.has_value(), marked);
        QCOMPARE(p.card("2").value("calendarAdded").toBool(), marked);
        // The problem shown is the text of the very outcome the opener returned, so a refusal and
        // a failed write can be told apart by their texts.
        QCOMPARE(p.model.cards()->calendarProblem(), CalendarFile::problemText(CalendarFile::Outcome(answer)));
        if (marked)
            QTRY_COMPARE(p.count("PATCH", "/api/commitments/2"), 1);
        // Asking again is a new hand-over.
        p.model.cards()->addToCalendar(QStringLiteral("2"));
        // A promise already marked is handed over again too, and so is one that was refused.
        QCOMPARE(p.handed.size(), std::size_t(2));
    }

    void aPromiseTheStoreLetGoIsHandedOverUnmarked()
    {
        Page p;
        p.load();
        p.service.on("PATCH", "/api/commitments/2", FakeReply::json(200, "{}"));
        // A refresh drops the promise while its menu is still open.
        p.load(R"({"commitments":[{"id":1,"commitment_text":"Send the deck"}]})");
        QVERIFY(!p.held("2"));
        // The card's menu can outlive the promise in the store, so the hand-over works from what
        // the page showed before the refresh. The title checked below can come from nowhere else,
        // because the second answer lacks promise 2.
        p.model.cards()->menuChosen(QStringLiteral("calendar"), QStringLiteral("2"));
        QCOMPARE(p.handed.size(), std::size_t(1));
        QVERIFY(p.handed.front().promise());
        QCOMPARE(p.handed.front().promise()->id.value, QStringLiteral("2"));
        QCOMPARE(p.handed.front().title, QStringLiteral("Book the room"));
        QCOMPARE(p.model.cards()->calendarProblem(), QString());
        // Nothing to mark: the store holds no such promise and the service is not told.
        QVERIFY(!p.held("2"));
        // A request that must not come can't be awaited, so the test leaves time for one to arrive
        // before it counts.
        QTest::qWait(50);
        QCOMPARE(p.count("PATCH", "/api/commitments/2"), 0);

        // An id no card ever showed hands nothing over.
        p.model.cards()->addToCalendar(QStringLiteral("77"));
        QCOMPARE(p.handed.size(), std::size_t(1));
    }

    // The rows start at noon on 6 March. The advance is one minute past the moment that matters
    // where a time has to go by, and exactly twelve hours where midnight does.
    void labelsFollowTheClock_data()
    {
        QTest::addColumn<QByteArray>("promise");
        QTest::addColumn<qint64>("advance"); // minutes
        QTest::addColumn<QString>("jumpTo"); // the wall clock set without the steady clock moving
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        // Due at 13:00 UTC, which is 14:00 in Berlin: 121 minutes take the clock to 14:01.
        QTest::newRow("a due time passes")
            << QByteArray(R"({"id":1,"due_at":"2024-03-06T13:00:00Z"})") << qint64(2 * 60 + 1) << QString()
            << "Today goldDark"
            << "Today red";
        QTest::newRow("a timed event passes")
            << QByteArray(R"({"id":1,"is_event":true,"event_at":"2024-03-06T15:00:00Z"})") << qint64(4 * 60 + 1)
            << QString() << "Today 4:00 PM goldDark"
            << "Today 4:00 PM red";
        // The clock reaches 00:00 on the 7th and the due time is 09:00 that day, so the word
        // changes while the colour stays.
        QTest::newRow("midnight") << QByteArray(R"({"id":1,"due_at":"2024-03-07T08:00:00Z"})") << qint64(12 * 60)
                                  << QString() << "Tomorrow goldDark"
                                  << "Today goldDark";
        QTest::newRow("a week's weekday becomes tomorrow at midnight")
            << QByteArray(R"({"id":1,"due_at":"2024-03-08T08:00:00Z"})") << qint64(12 * 60) << QString()
            << "Friday goldDark"
            << "Tomorrow goldDark";
        // The wall clock is set to 10:00 the next day, an hour past the due time, and then only
        // one minute goes by. The labels must catch up although no twelve hours of waiting have
        // passed.
        QTest::newRow("the clock jumped ahead (a resume)")
            << QByteArray(R"({"id":1,"due_at":"2024-03-07T08:00:00Z"})") << qint64(1) << "2024-03-07 10:00"
            << "Tomorrow goldDark"
            << "Today red";
    }
    void labelsFollowTheClock()
    {
        QFETCH(QByteArray, promise);
        QFETCH(qint64, advance);
        QFETCH(QString, jumpTo);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Page p;
        p.load("{\"commitments\":[" + promise + "]}");
        // Joins the text and the colour, so that one comparison covers a change in either.
        const auto label = [&] {
            const QVariantMap due = p.card("1").value("due").toMap();
            return due.value("text").toString() + u' ' + due.value("color").toString();
        };
        QCOMPARE(label(), before);
        // A view reads a card again only when its row is announced as changed.
        QSignalSpy announced(p.model.rows(), &QAbstractItemModel::dataChanged);
        if (!jumpTo.isEmpty())
            p.clock.setCurrentDateTime(test::berlin(jumpTo.toLatin1().constData()));
        // No reload: the same promises, only the time moves on.
        p.clock.advance(std::chrono::minutes(advance));
        // This reads the model directly and would pass even if no view had been told, which is why
        // the signals are checked as well.
        QCOMPARE(label(), after);
        const int row = p.model.rows()->indexOf(QStringLiteral("promise-1"));
        // dataChanged carries the first and last changed index, so a signal over rows 0 to 2
        // covers row 1 too. One signal that spans the card's row is enough.
        QVERIFY(std::any_of(announced.cbegin(), announced.cend(), [&](const QList<QVariant>& signal) {
            return signal.at(0).toModelIndex().row() <= row && row <= signal.at(1).toModelIndex().row();
        }));
        // The single request is the load at the start: the labels changed without asking the
        // service again.
        QCOMPARE(p.count("GET", "/api/commitments"), 1);
    }

    void menuEntries()
    {
        PromisesPageModel model;
        QStringList ids;
        // An exclamation mark is put after the id of a destructive entry, so the order, the ids
        // and that flag are checked in one comparison. The ids are the names that menuChosen
        // takes.
        for (const QVariant& e : model.cards()->menuEntries())
            ids << e.toMap().value("id").toString() + (e.toMap().value("destructive").toBool() ? "!" : "");
        QCOMPARE(ids, (QStringList{"calendar", "keep", "dismiss!"}));
    }
};

VELTO_TEST_MAIN(tst_PromisesPageModel)
#include "tst_PromisesPageModel.moc"

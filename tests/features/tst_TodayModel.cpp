// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The Today page's view model on a store fed by the fake service: the rows it composes from the
// store, and the requests each row action sends.
#include "support/TestEnv.h"

#include "features/common/AddTaskSheetModel.h"
#include "features/today/TodayModel.h"
#include "core/cache/DiskCache.h"
#include "stores/PromisesStore.h"
#include "stores/StoreOpsHarness.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <ctime>
#include <map>

using namespace velto;
using namespace velto::test;

namespace {

// Tuesday 10 June 2025, 14:00 in Berlin (UTC+2).
QDateTime now()
{
    return QDateTime(QDate(2025, 6, 10), QTime(14, 0), QTimeZone("Europe/Berlin"));
}

// Six to-dos in Today (d1 … d6; d1 added to Today, due today; d2 only due today; in Today's
// order by due date, then creation: d1, d2, d4, d3, d5, d6), four
// suggestions asked of the person, two on which the person was copied in, one overdue to-do.
const char* account = R"({"tasks": [
    {"id": 1, "title": "d1", "in_my_day": true, "due_at": "2025-06-10T15:00:00.000Z", "created_at": "2025-06-01T08:00:00.000Z"},
    {"id": 2, "title": "d2", "due_at": "2025-06-10T16:00:00.000Z", "created_at": "2025-06-01T08:00:01.000Z"},
    {"id": 3, "title": "d3", "in_my_day": true, "created_at": "2025-06-01T08:00:02.000Z"},
    {"id": 4, "title": "d4", "in_my_day": true, "due_at": "2025-06-17T15:00:00.000Z", "created_at": "2025-06-01T08:00:03.000Z"},
    {"id": 5, "title": "d5", "in_my_day": true, "created_at": "2025-06-01T08:00:04.000Z"},
    {"id": 6, "title": "d6", "in_my_day": true, "created_at": "2025-06-01T08:00:05.000Z"},
    {"id": 21, "title": "s1", "suggested": true, "auto_asked_of": "you"},
    {"id": 22, "title": "s2", "suggested": true},
    {"id": 23, "title": "s3", "suggested": true, "auto_asked_of": "everyone"},
    {"id": 24, "title": "s4", "suggested": true, "auto_asked_of": "you", "auto_position": "cc"},
    {"id": 31, "title": "c1", "suggested": true, "auto_asked_of": "others", "auto_asked_name": "Ann"},
    {"id": 32, "title": "c2", "suggested": true, "auto_asked_of": "others"},
    {"id": 41, "title": "overdue", "due_at": "2025-06-01T10:00:00.000Z"}
]})";

const char* lists = R"({"lists": [], "me": 0})";

QStringList keys(const PageRowsModel& rows)
{
    QStringList out;
    for (const PageRow& r : rows.rows())
        out << r.key;
    return out;
}

QVariantMap values(const PageRowsModel& rows, const QString& key)
{
    const int at = rows.indexOf(key);
    return at < 0 ? QVariantMap{} : rows.rows()[size_t(at)].values;
}

struct Page {
    FakeBackend backend;
    StoreRig rig;
    TodayModel model;

    explicit Page(const char* tasks = account)
        : Page(json(tasks))
    {
    }
    explicit Page(const Json& tasks)
    {
        backend.serveAccount(tasks, json(lists));
        rig.clock.setCurrentDateTime(now());
        rig.load();
        model.setClock(&rig.clock);
        model.setStore(rig.store.get());
    }
    const PageRowsModel& rows() const { return *model.rows(); }
    // The service takes the change and answers with its copy of the to-do.
    void acceptPatch(const QString& id)
    {
        backend.on("PATCH", "/api/tasks/" + id, 200, Json{{"id", id.toStdString()}});
    }
};

} // namespace

class tst_TodayModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { UserDefaults::standard().remove(QStringLiteral("plan_hour")); }

    void composesThePageFromTheStore();
    void moreButtonsWidenAndNarrow();
    void aFullSwipeRunsTheFirstActionOfItsEdge_data();
    void aFullSwipeRunsTheFirstActionOfItsEdge();
    void moveToTomorrowSendsItsChanges_data();
    void moveToTomorrowSendsItsChanges();
    void notTodayOnlyForToDosPutIntoToday();
    void acceptingAndDismissingSuggestions();
    void keepingTheLastPromiseShowsTheHint();
    void duePromisesComeFromThePromisesStore();
    void promisedRowsFollowTheClock();
    void promiseCardsChangeOnlyWithTheirPromises();
    void promiseLabelsFollowAChangeOfTimeZone();
    void beforeTheFirstLoadOnlyTheDate();
    void swipeActionsOfDayRows();
    void rowMenusOfferWhatSwipesAndButtonsDo_data();
    void rowMenusOfferWhatSwipesAndButtonsDo();
    void aRowMenuEntrySendsItsChange_data();
    void aRowMenuEntrySendsItsChange();
    void anEventsRowMenuHandsItToTheCalendar();
    void checkCompletesAfterTheDelayAndOffersUndo();
    void quickAddStartsToday();
    void keptGroupsFollowEveryEdit_data();
    void keptGroupsFollowEveryEdit();
    void aLargeReloadEndsAsAFreshPage();
    void aLargeReloadOfAFewOtherToDosIsReadAside();
    void aLargeCacheShowsOnceItIsTaken();
};

void tst_TodayModel::composesThePageFromTheStore()
{
    Page page;
    QCOMPARE(keys(page.rows()), (QStringList{"date", "replan", "suggested-title", "suggested-21",
                                             "suggested-22", "suggested-23", "suggested-more", "copied",
                                             "task-1", "task-2", "task-4", "task-3", "task-5", "day-more"}));
    QCOMPARE(values(page.rows(), "date").value("text").toString(), QStringLiteral("Tuesday, June 10"));
    QCOMPARE(values(page.rows(), "replan").value("text").toString(), QStringLiteral("Needs a new date: 1"));
    QCOMPARE(values(page.rows(), "suggested-more").value("text").toString(),
             QStringLiteral("+1 more suggestions"));
    QCOMPARE(values(page.rows(), "copied").value("text").toString(), QStringLiteral("You were copied in: 2"));
    QCOMPARE(values(page.rows(), "day-more").value("text").toString(), QStringLiteral("+1 more"));

    const QVariantMap first = values(page.rows(), "task-1");
    QCOMPARE(first.value("title").toString(), QStringLiteral("d1"));
    QCOMPARE(first.value("inToday").toBool(), true);
    QCOMPARE(values(page.rows(), "task-2").value("inToday").toBool(), false);
    // A day row's meta line carries no Today piece; a suggestion's would.
    for (const QVariant& piece : first.value("meta").toList())
        QVERIFY(piece.toMap().value("id").toString() != QLatin1String("today"));
}

void tst_TodayModel::moreButtonsWidenAndNarrow()
{
    Page page;
    page.model.toggleMore(QStringLiteral("day"));
    QVERIFY(page.model.showAll());
    QVERIFY(page.rows().indexOf("task-6") >= 0);
    QCOMPARE(values(page.rows(), "day-more").value("text").toString(), QStringLiteral("Show fewer"));
    page.model.toggleMore(QStringLiteral("day"));
    QCOMPARE(page.rows().indexOf("task-6"), -1);

    page.model.toggleMore(QStringLiteral("suggested"));
    QVERIFY(page.rows().indexOf("suggested-24") >= 0);
    QCOMPARE(values(page.rows(), "suggested-more").value("text").toString(), QStringLiteral("Show fewer"));

    page.model.toggleCopiedIn();
    QCOMPARE(page.rows().indexOf("copied-31"), page.rows().indexOf("copied") + 1);
    QVERIFY(values(page.rows(), "copied").value("expanded").toBool());
    page.model.toggleCopiedIn();
    QCOMPARE(page.rows().indexOf("copied-31"), -1);

    // The limits the window hands in.
    page.model.setVisibleLimit(6);
    QCOMPARE(page.rows().indexOf("day-more"), -1);
    QVERIFY(page.rows().indexOf("task-6") >= 0);
}

void tst_TodayModel::moveToTomorrowSendsItsChanges_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("planHour"); // -1: not stored
    QTest::addColumn<QStringList>("bodies");

    QTest::newRow("added to Today, due today: out of Today first, then the dates")
        << "1" << -1
        << QStringList{R"({"in_my_day":false})",
                       R"({"due_at":"2025-06-11T15:00:00.000Z","reminder_at":"2025-06-11T06:00:00.000Z"})"};
    QTest::newRow("in Today by its date only: the dates alone")
        << "2" << -1
        << QStringList{R"({"due_at":"2025-06-11T15:00:00.000Z","reminder_at":"2025-06-11T06:00:00.000Z"})"};
    QTest::newRow("no due date: due_at null")
        << "3" << -1
        << QStringList{R"({"in_my_day":false})",
                       R"({"due_at":null,"reminder_at":"2025-06-11T06:00:00.000Z"})"};
    QTest::newRow("due next week: sent again unchanged")
        << "4" << -1
        << QStringList{R"({"in_my_day":false})",
                       R"({"due_at":"2025-06-17T15:00:00.000Z","reminder_at":"2025-06-11T06:00:00.000Z"})"};
    QTest::newRow("plan time 18:00")
        << "2" << 18
        << QStringList{R"({"due_at":"2025-06-11T15:00:00.000Z","reminder_at":"2025-06-11T16:00:00.000Z"})"};
}

void tst_TodayModel::moveToTomorrowSendsItsChanges()
{
    QFETCH(QString, id);
    QFETCH(int, planHour);
    QFETCH(QStringList, bodies);

    if (planHour >= 0)
        UserDefaults::standard().set(QStringLiteral("plan_hour"), planHour);
    Page page;
    page.acceptPatch(id);
    page.model.moveToTomorrow(id);

    // The row leaves Today at once.
    QCOMPARE(page.rows().indexOf("task-" + id), -1);
    QTRY_COMPARE(page.backend.writes().size(), bodies.size());
    for (int i = 0; i < bodies.size(); ++i) {
        QCOMPARE(page.backend.writes().at(i).rawPath, "/api/tasks/" + id);
        QCOMPARE(bodyOf(page.backend.writes().at(i)), Json::parse(bodies.at(i).toStdString()));
    }
    FakeBackend::settle();
    QCOMPARE(page.backend.loads(), 1); // accepted: no reload
}

void tst_TodayModel::notTodayOnlyForToDosPutIntoToday()
{
    Page page;
    page.acceptPatch("3");
    page.model.notToday(QStringLiteral("3"));
    QCOMPARE(page.rows().indexOf("task-3"), -1);
    QTRY_COMPARE(page.backend.writes().size(), 1);
    QCOMPARE(bodyOf(page.backend.writes().first()), json(R"({"in_my_day": false})"));
}

void tst_TodayModel::acceptingAndDismissingSuggestions()
{
    Page page;
    page.acceptPatch("21");
    page.backend.accept("DELETE", "/api/tasks/22");

    page.model.accept(QStringLiteral("21"));
    QCOMPARE(page.rows().indexOf("suggested-21"), -1);
    // The fourth suggestion moves up; three left, so no more button.
    QVERIFY(page.rows().indexOf("suggested-24") >= 0);
    QCOMPARE(page.rows().indexOf("suggested-more"), -1);
    page.model.dismiss(QStringLiteral("22"));
    QCOMPARE(page.rows().indexOf("suggested-22"), -1);

    // Two to-dos, two request lines: either may arrive first.
    QTRY_COMPARE(page.backend.writes().size(), 2);
    QCOMPARE(page.backend.requests("PATCH", "/api/tasks/21").size(), 1);
    QCOMPARE(bodyOf(page.backend.requests("PATCH", "/api/tasks/21").first()),
             json(R"({"suggested": false})"));
    QCOMPARE(page.backend.requests("DELETE", "/api/tasks/22").size(), 1);

    // The last ones go: the group goes with its title.
    page.acceptPatch("23");
    page.acceptPatch("24");
    page.model.accept(QStringLiteral("23"));
    page.model.accept(QStringLiteral("24"));
    QCOMPARE(page.rows().indexOf("suggested-title"), -1);
    QTRY_COMPARE(page.backend.writes().size(), 4);
}

void tst_TodayModel::keepingTheLastPromiseShowsTheHint()
{
    Page page(R"({"tasks": []})");
    page.backend.on("GET", "/api/commitments", 200, json(R"({"commitments": [
        {"id": "p1", "commitment_text": "Send the deck", "due_at": "2025-06-10T18:00:00.000Z"}]})"));
    page.backend.accept("POST", "/api/commitments/p1/fulfill");
    PromisesStore promises(PromisesStore::Services{&page.rig.clock, &page.rig.engine, &page.rig.mailboxes});
    syncAwait(promises.load());
    page.model.setPromises(&promises);
    QCOMPARE(keys(page.rows()), (QStringList{"date", "promised-title", "promise-p1"}));

    // "Mark as kept" in the row's menu keeps it at once.
    page.model.promiseCards()->menuChosen(QStringLiteral("keep"), QStringLiteral("p1"));
    QCOMPARE(keys(page.rows()), (QStringList{"date", "empty"}));
    QTRY_COMPARE(page.backend.requests("POST", "/api/commitments/p1/fulfill").size(), 1);
}

void tst_TodayModel::duePromisesComeFromThePromisesStore()
{
    Page page(R"({"tasks": []})");
    // Due this evening, tomorrow, undated, and long overdue.
    page.backend.on("GET", "/api/commitments", 200, json(R"({"commitments": [
        {"id": "p1", "commitment_text": " Send the deck ", "recipient_name": "Ann",
         "due_at": "2025-06-10T18:00:00.000Z", "reply_received_at": "2025-06-09T08:00:00.000Z",
         "is_event": true},
        {"id": "p2", "commitment_text": "Call back", "due_at": "2025-06-11T09:00:00.000Z"},
        {"id": "p3", "commitment_text": "Someday"},
        {"id": "p4", "commitment_text": "Old", "due_at": "2025-01-02T09:00:00.000Z"}]})"));
    page.backend.accept("POST", "/api/commitments/p1/fulfill");
    PromisesStore promises(PromisesStore::Services{&page.rig.clock, &page.rig.engine, &page.rig.mailboxes});
    page.model.setPromises(&promises);
    QCOMPARE(keys(page.rows()), (QStringList{"date", "empty"}));
    syncAwait(promises.load());
    QCOMPARE(keys(page.rows()), (QStringList{"date", "promised-title", "promise-p4", "promise-p1"}));

    // Each row is the promise card: recipient, text, due label, "They replied", calendar line.
    const QVariantMap card = values(page.rows(), "promise-p1");
    QCOMPARE(card.value("promiseId").toString(), QStringLiteral("p1"));
    QCOMPARE(card.value("who").toString(), QStringLiteral("To Ann"));
    QCOMPARE(card.value("text").toString(), QStringLiteral("Send the deck"));
    QCOMPARE(card.value("due").toMap().value("text").toString(), QStringLiteral("Today"));
    QCOMPARE(card.value("due").toMap().value("color").toString(), QStringLiteral("goldDark"));
    QVERIFY(card.value("replied").toBool());
    QVERIFY(card.value("showsCalendarLine").toBool());
    QVERIFY(!card.value("calendarAdded").toBool());
    QCOMPARE(values(page.rows(), "promise-p4").value("due").toMap().value("color").toString(),
             QStringLiteral("red"));

    // Its circle fills at once and keeps the promise a moment later, through the store.
    page.model.promiseCards()->check(QStringLiteral("p1"));
    QVERIFY(values(page.rows(), "promise-p1").value("filled").toBool());
    QTest::qWait(10);
    page.rig.clock.advance(PromiseCards::keepDelay);
    QTRY_COMPARE(keys(page.rows()), (QStringList{"date", "promised-title", "promise-p4"}));
    QCOMPARE(promises.items().size(), 3u);
    QTRY_COMPARE(page.backend.requests("POST", "/api/commitments/p1/fulfill").size(), 1);
}

void tst_TodayModel::promisedRowsFollowTheClock()
{
    Page page(R"({"tasks": []})");
    // Due at 18:00 today (Berlin, 20:00), and tomorrow morning.
    page.backend.on("GET", "/api/commitments", 200, json(R"({"commitments": [
        {"id": "p1", "commitment_text": "Send the deck", "due_at": "2025-06-10T18:00:00.000Z"},
        {"id": "p2", "commitment_text": "Call back", "due_at": "2025-06-11T07:00:00.000Z"}]})"));
    PromisesStore promises(PromisesStore::Services{&page.rig.clock, &page.rig.engine, &page.rig.mailboxes});
    page.model.setPromises(&promises);
    syncAwait(promises.load());
    const auto due = [&](const char* key) { return values(page.rows(), key).value("due").toMap(); };
    QCOMPARE(keys(page.rows()), (QStringList{"date", "promised-title", "promise-p1"}));
    QCOMPARE(due("promise-p1").value("color").toString(), QStringLiteral("goldDark"));

    // 20:01: the due time passed, the label turns red without a reload.
    page.rig.clock.advance(std::chrono::hours(6) + std::chrono::minutes(1));
    QCOMPARE(due("promise-p1").value("color").toString(), QStringLiteral("red"));
    QCOMPARE(due("promise-p1").value("text").toString(), QStringLiteral("Today"));

    // Midnight: yesterday's promise says so, and the one due this morning is due now.
    page.rig.clock.advance(std::chrono::hours(3) + std::chrono::minutes(59));
    QCOMPARE(keys(page.rows()), (QStringList{"date", "promised-title", "promise-p1", "promise-p2"}));
    QCOMPARE(due("promise-p1").value("text").toString(), QStringLiteral("Yesterday"));
    QCOMPARE(due("promise-p2").value("text").toString(), QStringLiteral("Today"));
    QCOMPARE(promises.items().size(), 2u);
    QCOMPARE(page.backend.requests("GET", "/api/commitments").size(), 1);
}

// The "Promised" rows depend on the promises: an edit of a to-do makes no card again, an edit of
// a promise makes its own card again and no other.
void tst_TodayModel::promiseCardsChangeOnlyWithTheirPromises()
{
    Page page;
    page.backend.on("GET", "/api/commitments", 200, json(R"({"commitments": [
        {"id": "p1", "commitment_text": "Send the deck", "due_at": "2025-06-10T18:00:00.000Z", "is_event": true},
        {"id": "p2", "commitment_text": "Call back", "due_at": "2025-06-09T07:00:00.000Z"},
        {"id": "p3", "commitment_text": "Book the room", "due_at": "2025-06-10T08:00:00.000Z"}]})"));
    page.backend.accept("PATCH", "/api/commitments/p1");
    PromisesStore promises(PromisesStore::Services{&page.rig.clock, &page.rig.engine, &page.rig.mailboxes});
    page.model.setPromises(&promises);
    syncAwait(promises.load());
    const auto cards = [&] {
        std::map<QString, QVariantMap> out;
        for (const PageRow& row : page.rows().rows()) {
            if (row.kind == QLatin1String("promise"))
                out.emplace(row.key, row.values);
        }
        return out;
    };
    const std::map<QString, QVariantMap> before = cards();
    QCOMPARE(before.size(), 3u);
    const quint64 made = page.model.cardsMade();

    // A to-do starred and renamed: its row shows it, and no card is made again.
    page.acceptPatch("3");
    page.rig.store->setImportant(*page.rig.store->record("3"), true);
    page.rig.store->rename(*page.rig.store->record("3"), QStringLiteral("d3 renamed"));
    QCOMPARE(values(page.rows(), "task-3").value("title").toString(), QStringLiteral("d3 renamed"));
    QCOMPARE(page.model.cardsMade(), made);
    QVERIFY(cards() == before);

    // A promise handed to the calendar: its card, and only its card, is made again and shows it.
    promises.setInCalendar(promises.items().front());
    QCOMPARE(page.model.cardsMade(), made + 1);
    const std::map<QString, QVariantMap> afterPromise = cards();
    QVERIFY(afterPromise.at("promise-p1").value("calendarAdded").toBool());
    for (const char* other : {"promise-p2", "promise-p3"})
        QCOMPARE(afterPromise.at(other), before.at(other));
}

// The due labels are counted in the system's time zone, read once and again when it changes: a
// change of zone shows at the page's next composition, or within a minute on the clock alone.
void tst_TodayModel::promiseLabelsFollowAChangeOfTimeZone()
{
    struct ZoneBack {
        QByteArray zone = qgetenv("TZ");
        ~ZoneBack()
        {
            qputenv("TZ", zone);
            tzset();
        }
    } zoneBack;
    Page page;
    // 12:00 UTC: 14:00 in Berlin, 21:00 in Tokyo. Due at 20:00 UTC: 22:00 tonight in Berlin, 05:00
    // tomorrow morning in Tokyo.
    page.backend.on("GET", "/api/commitments", 200, json(R"({"commitments": [
        {"id": "p1", "commitment_text": "Send the deck", "due_at": "2025-06-10T20:00:00.000Z"}]})"));
    PromisesStore promises(PromisesStore::Services{&page.rig.clock, &page.rig.engine, &page.rig.mailboxes});
    page.model.setPromises(&promises);
    syncAwait(promises.load());
    const auto label = [&] {
        return values(page.rows(), "promise-p1").value("due").toMap().value("text").toString();
    };
    QCOMPARE(label(), QStringLiteral("Today"));

    // Another zone, then a change of the to-dos: the page composes, and its label is read anew.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    page.acceptPatch("3");
    page.rig.store->setImportant(*page.rig.store->record("3"), true);
    QCOMPARE(label(), QStringLiteral("Tomorrow"));

    // Back, and nothing but the clock: within the minute the cards follow it.
    qputenv("TZ", zoneBack.zone);
    tzset();
    QCOMPARE(label(), QStringLiteral("Tomorrow"));
    page.rig.clock.advance(PromiseCards::longestWait);
    QTRY_COMPARE(label(), QStringLiteral("Today"));
}

void tst_TodayModel::beforeTheFirstLoadOnlyTheDate()
{
    FakeBackend backend;
    StoreRig rig;
    rig.clock.setCurrentDateTime(now());
    TodayModel model;
    model.setClock(&rig.clock);
    model.setStore(rig.store.get());
    QCOMPARE(keys(*model.rows()), QStringList{"date"});
}

void tst_TodayModel::swipeActionsOfDayRows()
{
    Page page;
    const auto actionIds = [&](const QString& key, const char* edge) {
        QStringList ids;
        for (const QVariant& a : values(page.rows(), key).value(QLatin1String(edge)).toList())
            ids << a.toMap().value("id").toString();
        return ids;
    };
    // Put into Today: both; in Today by its date only: no "Not today".
    QCOMPARE(actionIds("task-1", "leadingActions"), QStringList{"notToday"});
    QCOMPARE(actionIds("task-1", "trailingActions"), QStringList{"tomorrow"});
    QCOMPARE(actionIds("task-2", "leadingActions"), QStringList{});
    QCOMPARE(actionIds("task-2", "trailingActions"), QStringList{"tomorrow"});
    const QVariantMap tomorrow =
        values(page.rows(), "task-2").value("trailingActions").toList().first().toMap();
    QCOMPARE(tomorrow.value("text").toString(), QStringLiteral("Tomorrow"));
    QCOMPARE(tomorrow.value("icon").toString(), QStringLiteral("arrow.turn.up.right"));
    QCOMPARE(tomorrow.value("tint").toString(), QStringLiteral("gold"));

    // The shared row hands its swipes to rowAction.
    page.acceptPatch("5");
    page.acceptPatch("6");
    page.model.rowAction(QStringLiteral("5"), QStringLiteral("notToday"));
    page.model.rowAction(QStringLiteral("6"), QStringLiteral("tomorrow"));
    QTRY_COMPARE(page.backend.writes().size(), 3);
    QCOMPARE(bodyOf(page.backend.requests("PATCH", "/api/tasks/5").first()), json(R"({"in_my_day": false})"));
    QCOMPARE(page.backend.requests("PATCH", "/api/tasks/6").size(), 2);
}

void tst_TodayModel::rowMenusOfferWhatSwipesAndButtonsDo_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("put into Today") << "1" << QStringList{"tomorrow", "notToday"}
                                    << QStringList{"Tomorrow", "Not today"};
    QTest::newRow("in Today by its date") << "2" << QStringList{"tomorrow"} << QStringList{"Tomorrow"};
    QTest::newRow("suggestion") << "21" << QStringList{"accept", "dismiss"}
                                << QStringList{"Add to my list", "Dismiss"};
    QTest::newRow("copied-in suggestion, folded away") << "31" << QStringList{} << QStringList{};
    QTest::newRow("day to-do past the more button") << "6" << QStringList{} << QStringList{};
    QTest::newRow("overdue, not listed") << "41" << QStringList{} << QStringList{};
    QTest::newRow("unknown to-do") << "999" << QStringList{} << QStringList{};
}

void tst_TodayModel::rowMenusOfferWhatSwipesAndButtonsDo()
{
    QFETCH(QString, id);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, texts);

    Page page;
    QStringList ids;
    QStringList shown;
    for (const QVariant& e : page.model.contextMenu(id)) {
        ids << e.toMap().value("id").toString();
        shown << e.toMap().value("text").toString();
        QVERIFY(!e.toMap().value("icon").toString().isEmpty());
    }
    QCOMPARE(ids, entries);
    QCOMPARE(shown, texts);
}

void tst_TodayModel::aRowMenuEntrySendsItsChange_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("requests");

    QTest::newRow("not today") << "3" << "notToday" << "PATCH" << QByteArray(R"({"in_my_day": false})") << 1;
    // Out of Today, then the new dates.
    QTest::newRow("tomorrow") << "1" << "tomorrow" << "PATCH" << QByteArray(R"({"in_my_day": false})") << 2;
    QTest::newRow("accept") << "21" << "accept" << "PATCH" << QByteArray(R"({"suggested": false})") << 1;
    QTest::newRow("dismiss") << "21" << "dismiss" << "DELETE" << QByteArray() << 1;
}

void tst_TodayModel::aRowMenuEntrySendsItsChange()
{
    QFETCH(QString, id);
    QFETCH(QString, entry);
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    QFETCH(int, requests);

    Page page;
    page.acceptPatch(id);
    page.backend.accept("DELETE", "/api/tasks/" + id);
    page.model.rowAction(id, entry);
    QTRY_COMPARE(page.backend.requests(method, "/api/tasks/" + id).size(), requests);
    if (!body.isEmpty())
        QCOMPARE(bodyOf(page.backend.requests(method, "/api/tasks/" + id).first()), json(body.constData()));
    // The row leaves the page at once.
    QCOMPARE(page.model.contextMenu(id), QVariantList{});
}

void tst_TodayModel::anEventsRowMenuHandsItToTheCalendar()
{
    Page page(R"({"tasks": [
        {"id": 1, "title": "Dinner", "in_my_day": true, "auto_event": true}]})");
    QStringList ids;
    for (const QVariant& e : page.model.contextMenu(QStringLiteral("1")))
        ids << e.toMap().value("id").toString();
    QCOMPARE(ids, (QStringList{"tomorrow", "notToday", "calendar"}));

    QSignalSpy handedOver(&page.model, &CardPageModel::calendarRequested);
    page.model.rowAction(QStringLiteral("1"), QStringLiteral("calendar"));
    QCOMPARE(handedOver.size(), 1);
    QCOMPARE(handedOver.first().first().toString(), QStringLiteral("1"));
    QCOMPARE(page.backend.writes().size(), 0);
}

void tst_TodayModel::aFullSwipeRunsTheFirstActionOfItsEdge_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<double>("distance");
    QTest::addColumn<QString>("ran");
    QTest::addColumn<int>("patches");

    // Rows are 400 wide; a drag counts as full from 60 % of that on.
    QTest::newRow("full leading: not today") << "1" << 300.0 << "notToday" << 1;
    QTest::newRow("full trailing: tomorrow") << "1" << -300.0 << "tomorrow" << 2;
    QTest::newRow("just full") << "5" << 240.0 << "notToday" << 1;
    QTest::newRow("short drag only shows the buttons") << "1" << 200.0 << "" << 0;
    QTest::newRow("short trailing drag") << "1" << -60.0 << "" << 0;
    QTest::newRow("in Today by its date: no leading action") << "2" << 300.0 << "" << 0;
    QTest::newRow("suggestion rows do not swipe") << "21" << 300.0 << "" << 0;
    QTest::newRow("unknown to-do") << "999" << -300.0 << "" << 0;
}

void tst_TodayModel::aFullSwipeRunsTheFirstActionOfItsEdge()
{
    QFETCH(QString, id);
    QFETCH(double, distance);
    QFETCH(QString, ran);
    QFETCH(int, patches);

    Page page;
    page.acceptPatch(id);
    QCOMPARE(page.model.swipeReleased(id, distance, 400.0), ran);
    QTRY_COMPARE(page.backend.requests("PATCH", "/api/tasks/" + id).size(), patches);
    QTest::qWait(10);
    QCOMPARE(page.backend.requests("PATCH", "/api/tasks/" + id).size(), patches);
}

void tst_TodayModel::checkCompletesAfterTheDelayAndOffersUndo()
{
    Page page;
    page.acceptPatch("1");
    QSignalSpy undo(&page.model, &TodayModel::undoOfferedChanged);
    page.model.check(QStringLiteral("1"));
    // The circle fills at once; the to-do stays until the delay is over.
    QCOMPARE(values(page.rows(), "task-1").value("checking").toBool(), true);
    QCOMPARE(values(page.rows(), "task-2").value("checking").toBool(), false);
    QVERIFY(!page.model.undoOffered());
    // A second click on the filled circle completes nothing twice.
    page.model.check(QStringLiteral("1"));

    QTest::qWait(20); // the delay starts on the next turn of the event loop
    page.rig.clock.advance(std::chrono::milliseconds(350));
    QTRY_COMPARE(page.rows().indexOf("task-1"), -1);
    QVERIFY(page.model.undoOffered());
    QVERIFY(undo.count() >= 1);
    QTRY_COMPARE(page.backend.writes().size(), 1);
    QCOMPARE(bodyOf(page.backend.writes().first()), json(R"({"completed": true})"));

    // Undo brings it back with an empty circle.
    page.model.undo();
    QVERIFY(!page.model.undoOffered());
    QVERIFY(page.rows().indexOf("task-1") >= 0);
    QCOMPARE(values(page.rows(), "task-1").value("checking").toBool(), false);
    QTRY_COMPARE(page.backend.writes().size(), 2);
}

void tst_TodayModel::quickAddStartsToday()
{
    Page page;
    page.model.openAddSheet();
    QVERIFY(page.model.addSheetShown());
    QCOMPARE(page.model.addSheet()->state().when(), WhenChoice::today);
    QVERIFY(!page.model.addSheet()->listChipOn());
}

// Ties in Today's order (the same due date and creation, the same creation without a date), to-dos
// that may join or leave Today and the overdue ones, and suggestions of both groups.
const char* editedAccount = R"({"tasks": [
    {"id": 1, "title": "d1", "in_my_day": true, "important": true, "created_at": "2025-06-01T08:00:00.000Z"},
    {"id": 2, "title": "d2", "due_at": "2025-06-10T16:00:00.000Z", "created_at": "2025-06-01T08:00:01.000Z"},
    {"id": 3, "title": "d3", "due_at": "2025-06-10T16:00:00.000Z", "created_at": "2025-06-01T08:00:01.000Z"},
    {"id": 4, "title": "d4", "in_my_day": true, "created_at": "2025-06-01T08:00:02.000Z"},
    {"id": 5, "title": "d5", "in_my_day": true, "created_at": "2025-06-01T08:00:02.000Z"},
    {"id": 6, "title": "o6", "due_at": "2025-06-01T10:00:00.000Z", "created_at": "2025-06-01T08:00:03.000Z"},
    {"id": 7, "title": "o7", "due_at": "2025-06-03T10:00:00.000Z", "created_at": "2025-06-01T08:00:04.000Z"},
    {"id": 8, "title": "u8", "created_at": "2025-06-01T08:00:05.000Z"},
    {"id": 9, "title": "t9", "due_at": "2025-06-11T10:00:00.000Z", "created_at": "2025-06-01T08:00:06.000Z"},
    {"id": 10, "title": "d10", "in_my_day": true, "important": true, "created_at": "2025-06-01T08:00:00.000Z"},
    {"id": 21, "title": "s1", "suggested": true, "auto_asked_of": "you"},
    {"id": 22, "title": "s2", "suggested": true},
    {"id": 23, "title": "s3", "suggested": true, "auto_asked_of": "everyone"},
    {"id": 24, "title": "s4", "suggested": true, "auto_asked_of": "you"},
    {"id": 31, "title": "c1", "suggested": true, "auto_asked_of": "others", "auto_asked_name": "Ann"},
    {"id": 32, "title": "c2", "suggested": true, "auto_asked_of": "others"}
]})";

void tst_TodayModel::keptGroupsFollowEveryEdit_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::newRow("within the limits") << false;
    QTest::newRow("every group listed") << true;
}

// The page keeps what it read of the store and follows each change by difference: after every
// step its rows must be those of a page that read the store afresh.
void tst_TodayModel::keptGroupsFollowEveryEdit()
{
    QFETCH(bool, expanded);
    Page page(editedAccount);
    for (const char* id : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "21", "22", "23", "24", "31", "32"})
        page.acceptPatch(QString::fromLatin1(id));
    page.backend.accept("DELETE", "/api/tasks/7");
    page.backend.accept("DELETE", "/api/tasks/31");
    page.backend.on("POST", "/api/tasks", 200,
                    json(R"({"id": 50, "title": "added", "created_at": "2025-06-01T08:00:02.000Z"})"));
    const auto expand = [&](TodayModel& model) {
        if (!expanded)
            return;
        model.toggleMore(QStringLiteral("day"));
        model.toggleMore(QStringLiteral("suggested"));
        model.toggleCopiedIn();
    };
    expand(page.model);
    TodoStore& store = *page.rig.store;
    const auto task = [&](const char* id) { return *page.rig.task(QString::fromLatin1(id)); };
    const QDateTime today = now().addSecs(3600);
    const QDateTime overdue = now().addDays(-3);

    const auto same = [&](const char* step) {
        TodayModel fresh;
        fresh.setClock(&page.rig.clock);
        fresh.setStore(&store);
        expand(fresh);
        const std::vector<PageRow>& kept = page.rows().rows();
        const std::vector<PageRow>& read = fresh.rows()->rows();
        if (kept.size() == read.size() &&
            std::equal(kept.begin(), kept.end(), read.begin(), [](const PageRow& a, const PageRow& b) {
                return a.key == b.key && a.kind == b.kind && a.values == b.values;
            }))
            return true;
        qWarning() << step << keys(page.rows()) << keys(*fresh.rows());
        return false;
    };
    QVERIFY(same("read"));

    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"starred a tie", [&] { store.setImportant(task("3"), true); }},
        {"unstarred the first", [&] { store.setImportant(task("1"), false); }},
        {"renamed", [&] { store.rename(task("2"), QStringLiteral("renamed")); }},
        {"dated today", [&] { store.setDeadline(task("8"), today); }},
        {"dated overdue", [&] { store.setDeadline(task("9"), overdue); }},
        {"undated", [&] { store.setDeadline(task("6"), std::nullopt); }},
        {"into Today", [&] { store.setInToday(task("7"), true); }},
        {"out of Today", [&] { store.setInToday(task("4"), false); }},
        {"completed", [&] { store.complete(task("2")); }},
        {"completion undone", [&] { store.undoLastCompletion(); }},
        {"first completed", [&] { store.complete(task("1")); }},
        {"overdue completed", [&] { store.complete(task("9")); }},
        {"deleted", [&] { store.remove(task("7")); }},
        {"suggestion accepted", [&] { page.model.accept(QStringLiteral("21")); }},
        {"suggestion dismissed", [&] { page.model.dismiss(QStringLiteral("31")); }},
        {"added",
         [&] {
             TodoAPI::Draft draft;
             draft.title = QStringLiteral("added");
             QVERIFY(syncAwait(store.add(draft)));
         }},
        {"added into Today", [&] { store.setInToday(task("50"), true); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        QVERIFY2(same(name), name);
    }
    QTRY_VERIFY(page.backend.writes().size() >= 16);
    page.rig.load();
    QVERIFY(same("reloaded"));
}

// More open to-dos than the page reads in place; `round` changes every record (its title) and
// which to-dos are in Today, due today, overdue or suggestions.
Json largeAccount(int round)
{
    Json tasks = Json::array();
    for (int i = 0; i < 4300; ++i) {
        const int k = i + round;
        Json t{{"id", i + 1},
               {"title", QStringLiteral("t%1 r%2").arg(i).arg(round).toStdString()},
               // Many share a creation time: ties in Today's order keep the store's order.
               {"created_at", QStringLiteral("2025-06-01T08:%1:00.000Z").arg(i % 3, 2, 10, QLatin1Char('0')).toStdString()}};
        if (k % 7 == 0)
            t["in_my_day"] = true;
        if (k % 11 == 0)
            t["due_at"] = "2025-06-10T15:00:00.000Z";
        else if (k % 13 == 0)
            t["due_at"] = "2025-06-01T10:00:00.000Z";
        if (k % 17 == 0) {
            t["suggested"] = true;
            t["auto_asked_of"] = k % 2 ? "you" : "others";
        }
        if (k % 5 == 0)
            t["important"] = true;
        tasks.push_back(t);
    }
    return Json{{"tasks", tasks}};
}

// A reload that changes every record of a large account is read on a worker: the page shows its
// old rows until it shows exactly what a page made afresh shows. An edit made while the worker
// runs shows at once, and what the worker read for the store before it is never taken.
void tst_TodayModel::aLargeReloadEndsAsAFreshPage()
{
    Page page(largeAccount(0));
    TodoStore& store = *page.rig.store;
    QVERIFY(store.tasks().size() == 4300);
    for (const char* id : {"1", "2", "3", "4", "5", "6", "8", "9", "10"})
        page.acceptPatch(QString::fromLatin1(id));
    const auto expandAll = [](TodayModel& model) {
        model.toggleMore(QStringLiteral("day"));
        model.toggleMore(QStringLiteral("suggested"));
        model.toggleCopiedIn();
    };
    expandAll(page.model);
    const auto fresh = [&] {
        TodayModel model;
        model.setClock(&page.rig.clock);
        model.setStore(&store);
        expandAll(model);
        return model.rows()->rows();
    };
    const auto equal = [](const std::vector<PageRow>& a, const std::vector<PageRow>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const PageRow& x, const PageRow& y) {
                   return x.key == y.key && x.kind == y.kind && x.values == y.values;
               });
    };
    const auto same = [&] { return equal(page.rows().rows(), fresh()); };
    const auto task = [&](const char* id) { return *page.rig.task(QString::fromLatin1(id)); };
    QVERIFY(same());

    // At each announcement of the store: the page shows the rows it showed before the reload or
    // those of a fresh page, never a mix; once the store holds the new records, the old rows.
    std::vector<PageRow> before;
    bool neverAMix = true;
    bool keptOldRows = false;
    std::function<void()> meanwhile;
    connect(&store, &TodoStore::changed, &page.model, [&] {
        // The edit is queued as the second reload's records come, before the worker can end.
        if (meanwhile && store.tasks().front().title == QStringLiteral("t0 r2"))
            QMetaObject::invokeMethod(&page.model, std::exchange(meanwhile, {}), Qt::QueuedConnection);
        const std::vector<PageRow> now = fresh();
        const bool old = equal(page.rows().rows(), before);
        neverAMix = neverAMix && (old || equal(page.rows().rows(), now));
        keptOldRows = keptOldRows || (old && !equal(now, before));
    });

    // Every record changed: the old rows, then the fresh ones.
    before = page.rows().rows();
    page.backend.serveAccount(largeAccount(1), json(lists));
    page.rig.load();
    QTRY_VERIFY_WITH_TIMEOUT(same(), 10000);
    QVERIFY(neverAMix);
    QVERIFY(keptOldRows);
    QVERIFY(!equal(page.rows().rows(), before));
    // What came from the worker serves the next edit, followed by difference.
    store.setInToday(task("2"), true);
    QVERIFY(same());
    store.rename(task("1"), QStringLiteral("renamed"));
    QVERIFY(same());

    // Every record changed again, and an edit comes before the worker ends: it shows at once, and
    // what the worker read for the records before the edit never replaces it.
    before = page.rows().rows();
    keptOldRows = false;
    bool editMade = false;
    bool editShown = false;
    meanwhile = [&] {
        store.setInToday(task("4"), !task("4").in_my_day.value_or(false));
        editMade = true;
        editShown = same();
    };
    page.backend.serveAccount(largeAccount(2), json(lists));
    page.rig.load();
    QTRY_VERIFY_WITH_TIMEOUT(editMade, 10000);
    QVERIFY(editShown);
    QVERIFY(keptOldRows);
    QTest::qWait(300);
    QVERIFY(same());
    QVERIFY(!equal(page.rows().rows(), before));
    store.setImportant(task("8"), true);
    QVERIFY(same());
}

// A reload of a large account that brings a few other to-dos names them, but the records are
// replaced: the page cannot follow it by difference, and reads it on a worker, its old rows shown
// meanwhile, until it shows what a page made afresh shows.
void tst_TodayModel::aLargeReloadOfAFewOtherToDosIsReadAside()
{
    Page page(largeAccount(0));
    TodoStore& store = *page.rig.store;
    page.model.toggleMore(QStringLiteral("day"));
    const auto fresh = [&] {
        TodayModel model;
        model.setClock(&page.rig.clock);
        model.setStore(&store);
        model.toggleMore(QStringLiteral("day"));
        return model.rows()->rows();
    };
    const auto keysOf = [](const std::vector<PageRow>& rows) {
        QStringList out;
        for (const PageRow& row : rows)
            out << row.key;
        return out;
    };
    const QStringList before = keysOf(page.rows().rows());
    QVERIFY(before.contains(QStringLiteral("task-8")));
    bool named = false;
    bool keptOldRows = false;
    connect(&store, &TodoStore::changed, &page.model, [&] {
        if (!store.changedTaskIDs() || store.changedTaskIDs()->isEmpty())
            return;
        named = true;
        keptOldRows = keysOf(page.rows().rows()) == before && keysOf(fresh()) != before;
    });

    // To-do 8 is gone, a new one is put into Today.
    Json account = largeAccount(0);
    account["tasks"].erase(account["tasks"].begin() + 7);
    account["tasks"].push_back(Json{{"id", 9999}, {"title", "new in Today"}, {"in_my_day", true},
                                    {"created_at", "2025-06-01T07:00:00.000Z"}});
    page.backend.serveAccount(account, json(lists));
    page.rig.load();
    QVERIFY(named);
    QVERIFY(keptOldRows);
    QTRY_VERIFY_WITH_TIMEOUT(keysOf(page.rows().rows()) == keysOf(fresh()), 10000);
    QVERIFY(page.rows().indexOf(QStringLiteral("task-9999")) >= 0);
    QCOMPARE(page.rows().indexOf(QStringLiteral("task-8")), -1);
}

// A start from a large cache: the window waits while the last run's to-dos are read, and the page
// made meanwhile shows them as soon as they are taken, not its rows of the empty store while a
// worker reads them.
void tst_TodayModel::aLargeCacheShowsOnceItIsTaken()
{
    StoreRig rig;
    rig.clock.setCurrentDateTime(now());
    DiskCache::writeBytes(QStringLiteral("tasks"), QByteArray::fromStdString(largeAccount(0)["tasks"].dump()));
    TodoStore::Services services{&rig.clock, &rig.engine, &rig.mailboxes};
    services.restoreInBackground = true;
    rig.store = std::make_unique<TodoStore>(services);
    QVERIFY(rig.store->restoring());

    // A read on a worker would wait behind a job that holds the pool's one thread.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    auto letGo = std::make_shared<QSemaphore>();
    pool.start([letGo] { letGo->tryAcquire(1, 20000); });
    TodayModel model;
    model.setClock(&rig.clock);
    model.setStore(rig.store.get());
    const QStringList empty = keys(*model.rows());
    QTRY_VERIFY(!rig.store->restoring());
    QCOMPARE(rig.store->tasks().size(), std::size_t(4300));
    const QStringList taken = keys(*model.rows());
    letGo->release();
    pool.setMaxThreadCount(threads);
    DiskCache::remove(QStringLiteral("tasks"));

    TodayModel fresh;
    fresh.setClock(&rig.clock);
    fresh.setStore(rig.store.get());
    QVERIFY(keys(*fresh.rows()) != empty);
    QCOMPARE(taken, keys(*fresh.rows()));
}

VELTO_TEST_MAIN(tst_TodayModel)
#include "tst_TodayModel.moc"

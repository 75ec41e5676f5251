// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "features/common/AddTaskSheetModel.h"
#include "features/common/TaskCards.h"
#include "features/upcoming/UpcomingModel.h"

#include <QSignalSpy>

#include "SheetFixture.h"

using namespace velto;
using namespace velto::test;

namespace {

// An account without any lists, served next to each test's own to-dos.
const char* lists = R"({"lists": [], "me": 0})";

// A loaded store with an Upcoming page on it. The page is a member of the derived struct, so it is
// destroyed before the base that holds the store and the clock it points to.
struct UpcomingRig : SheetStore {
    UpcomingModel page;
    explicit UpcomingRig(const char* tasks)
        : SheetStore(tasks, lists)
    {
        // The clock goes in before the store, so that rows composed from the store take their days
        // from the test's clock rather than the real one.
        page.setClock(&rig.clock);
        page.setStore(store());
    }

    // The page's rows, keys and values, are those a page made now shows.
    void expectSameAsFresh()
    {
        UpcomingModel fresh;
        fresh.setClock(&rig.clock);
        fresh.setStore(store());
        // The keys are compared first because the values are then looked up by key. A failing
        // QCOMPARE only returns from this helper: a caller that must stop has to ask
        // QTest::currentTestFailed().
        QCOMPARE(rowKeys(*page.rows()), rowKeys(*fresh.rows()));
        for (const QString& key : rowKeys(*fresh.rows()))
            QCOMPARE(rowValues(*page.rows(), key), rowValues(*fresh.rows(), key));
    }
};

} // namespace

// Every test builds its own store and page, so edits and clock steps in one can't reach another.
class tst_UpcomingModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void daysThenNoDate();
    void onlyAnEventsRowHasAMenu_data();
    void onlyAnEventsRowHasAMenu();
    void emptyHintOnlyOnceLoaded();
    void completingTheLastOfADayRemovesItsHeader();
    void quickAddStartsTomorrowWithoutAList();
    void anEditedToDoShowsOnItsRow();
    void rowsReadFollowTheClock();
    void aRedatedToDoMovesToItsDay();
    void rowKeysFollowTheRecordsOfAReload();
};

// The ids refer to the four to-dos the test below loads. "4" is an event too, but it belongs to
// Today, so this page has no row for it and must offer no entries.
void tst_UpcomingModel::onlyAnEventsRowHasAMenu_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("an event: its calendar line") << "1" << QStringList{"calendar"};
    QTest::newRow("not an event: no menu") << "2" << QStringList{};
    QTest::newRow("an event added before: the line stays") << "3" << QStringList{"calendar"};
    QTest::newRow("not on the page") << "4" << QStringList{};
}

// The menu is how the keyboard reaches the calendar line; the rows have no other menu.
void tst_UpcomingModel::onlyAnEventsRowHasAMenu()
{
    QFETCH(QString, id);
    QFETCH(QStringList, entries);

    UpcomingRig u(R"({"tasks": [
        {"id": 1, "title": "Dinner", "due_at": "2025-06-13T18:00:00.000Z", "auto_event": true},
        {"id": 2, "title": "Call", "due_at": "2025-06-13T08:00:00.000Z"},
        {"id": 3, "title": "Lunch", "due_at": "2025-06-14T10:00:00.000Z", "auto_event": true,
         "calendar_added_at": "2025-06-01T08:00:00.000Z"},
        {"id": 4, "title": "In Today", "in_my_day": true, "auto_event": true}
    ]})");
    QStringList ids;
    // Only the entry ids are compared, not their wording.
    for (const QVariant& e : u.page.contextMenu(id))
        ids << e.toMap().value("id").toString();
    QCOMPARE(ids, entries);

    // Each entry offered is also triggered, and each must emit the signal once. For "2" and "4"
    // the loop does nothing and the expected count is zero.
    QSignalSpy handedOver(&u.page, &CardPageModel::calendarRequested);
    for (const QString& entry : ids)
        u.page.rowAction(id, entry);
    QCOMPARE(handedOver.size(), ids.size());
    // The guard is needed because first() must not be called on an empty spy.
    if (!ids.isEmpty())
        QCOMPARE(handedOver.first().first().toString(), id);
}

void tst_UpcomingModel::daysThenNoDate()
{
    // Now: Tuesday 10 June 2025, 14:00 Berlin.
    UpcomingRig u(R"({"tasks": [
        {"id": 1, "title": "Friday", "due_at": "2025-06-13T08:00:00.000Z"},
        {"id": 2, "title": "Tomorrow late", "reminder_at": "2025-06-11T18:00:00.000Z"},
        {"id": 3, "title": "Tomorrow early", "reminder_at": "2025-06-11T06:00:00.000Z", "due_at": "2025-06-20T08:00:00.000Z"},
        {"id": 4, "title": "Far", "due_at": "2025-06-30T08:00:00.000Z"},
        {"id": 5, "title": "Someday"},
        {"id": 6, "title": "In Today", "in_my_day": true},
        {"id": 7, "title": "Today", "due_at": "2025-06-10T15:00:00.000Z"}
    ]})");
    // To-do 3 stands under the 11th because its reminder wins over its due date of the 20th, and
    // it precedes 2 because 06:00 UTC is before 18:00. To-do 6 is in Today and 7 is due today, so
    // neither has a row. The dateless one follows all the days.
    QCOMPARE(rowKeys(*u.page.rows()),
             (QStringList{"day-2025-06-11", "task-3", "task-2", "day-2025-06-13", "task-1", "day-2025-06-30",
                          "task-4", "no-date", "task-5"}));
    QCOMPARE(rowValues(*u.page.rows(), "day-2025-06-11").value("text").toString(),
             QStringLiteral("Tomorrow  Jun 11"));
    QCOMPARE(rowValues(*u.page.rows(), "day-2025-06-13").value("text").toString(),
             QStringLiteral("Friday  Jun 13"));
    // The 30th is twenty days ahead, too far for a weekday name.
    QCOMPARE(rowValues(*u.page.rows(), "day-2025-06-30").value("text").toString(), QStringLiteral("Jun 30"));
    QCOMPARE(rowValues(*u.page.rows(), "no-date").value("text").toString(), QStringLiteral("No date"));
    // Rows have no swipe actions.
    QVERIFY(!rowValues(*u.page.rows(), "task-1").contains("trailingActions"));
}

void tst_UpcomingModel::emptyHintOnlyOnceLoaded()
{
    {
        // The store is loaded, but its one to-do belongs to Today, so the page has nothing of its
        // own to list and shows the hint as its single row.
        UpcomingRig u(R"({"tasks": [{"id": 6, "title": "In Today", "in_my_day": true}]})");
        QCOMPARE(rowKeys(*u.page.rows()), QStringList{"empty"});
        const QVariantMap hint = rowValues(*u.page.rows(), "empty");
        QCOMPARE(hint.value("symbol").toString(), QStringLiteral("calendar"));
        QCOMPARE(hint.value("title").toString(), QStringLiteral("Nothing ahead yet"));
        QCOMPARE(hint.value("subtitle").toString(), QStringLiteral("To-dos with a later date appear here."));
    }
    // Before the first load: nothing at all.
    FakeBackend backend;
    StoreRig rig;
    UpcomingModel page;
    page.setStore(rig.store.get());
    // No rows and the hint row mean different things: not loaded yet, and loaded with nothing
    // ahead. Showing the hint here would claim the second before it is known.
    QCOMPARE(page.rows()->count(), 0);
}

void tst_UpcomingModel::completingTheLastOfADayRemovesItsHeader()
{
    UpcomingRig u(R"({"tasks": [
        {"id": 1, "title": "Friday", "due_at": "2025-06-13T08:00:00.000Z"},
        {"id": 5, "title": "Someday"}
    ]})");
    // The backend's answer is arranged before the action that causes the write, here and in the
    // tests below.
    u.acceptPatch("1");
    u.page.check(QStringLiteral("1"));
    // The checked row doesn't vanish at once: it first stays in place and reports that it is being
    // checked.
    QCOMPARE(rowValues(*u.page.rows(), "task-1").value("checking").toBool(), true);
    QTest::qWait(20);
    // The row's removal is awaited after this step of the test's clock. The short real wait before
    // it lets the event loop run first.
    u.rig.clock.advance(std::chrono::milliseconds(350));
    // The header of the 13th goes together with its only to-do, while the "No date" section is
    // untouched.
    QTRY_COMPARE(rowKeys(*u.page.rows()), (QStringList{"no-date", "task-5"}));
    QVERIFY(u.page.undoOffered());
    QTRY_COMPARE(u.backend.writes().size(), 1);
}

void tst_UpcomingModel::quickAddStartsTomorrowWithoutAList()
{
    UpcomingRig u(R"({"tasks": []})");
    QVERIFY(!u.page.addSheetShown());
    u.page.openAddSheet();
    QVERIFY(u.page.addSheetShown());
    // The pointer is checked before the lines below follow it; a failed QVERIFY returns.
    QVERIFY(u.page.addSheet());
    // A to-do for today would not appear on this page, so the sheet starts on the nearest day that
    // does.
    QCOMPARE(u.page.addSheet()->state().when(), WhenChoice::tomorrow);
    QVERIFY(!u.page.addSheet()->listChipOn());
    u.page.closeAddSheet();
    QVERIFY(!u.page.addSheetShown());
}

void tst_UpcomingModel::anEditedToDoShowsOnItsRow()
{
    // A row's values are described when read and kept: an edit of its to-do must reach it.
    UpcomingRig u(R"({"tasks": [
        {"id": 1, "title": "Friday", "due_at": "2025-06-13T08:00:00.000Z"},
        {"id": 5, "title": "Someday"}
    ]})");
    // These reads matter beyond their checks: they make the page keep the values. Without them,
    // the reads after the edits would be the first ones and could not reveal a stale row.
    QCOMPARE(rowValues(*u.page.rows(), "task-1").value("title").toString(), QStringLiteral("Friday"));
    QCOMPARE(rowValues(*u.page.rows(), "task-5").value("important").toBool(), false);
    QSignalSpy changes(u.page.rows(), &QAbstractItemModel::dataChanged);
    // Turns the recorded signals into row keys. A signal covers a range with both ends included,
    // so a change of rows 1 to 3 counts for three keys. The keys are looked up at the time of the
    // call, so the rows must not have moved since the signal.
    const auto changedRows = [&] {
        QStringList keys;
        for (const QList<QVariant>& change : changes) {
            const int first = change.at(0).toModelIndex().row();
            const int last = change.at(1).toModelIndex().row();
            for (int row = first; row <= last; ++row)
                keys << u.page.rows()->rows()[size_t(row)].key;
        }
        return keys;
    };

    u.acceptPatch("1");
    u.store()->rename(*TaskCards::find(*u.store(), QStringLiteral("1")), QStringLiteral("Friday, early"));
    QCOMPARE(rowValues(*u.page.rows(), "task-1").value("title").toString(), QStringLiteral("Friday, early"));
    QVERIFY(changedRows().contains(QStringLiteral("task-1")));

    // Without clearing, a signal from the first edit that also covered to-do 5 would satisfy the
    // second check.
    changes.clear();
    u.acceptPatch("5");
    // This edit goes through the page, the one before it directly through the store; both must
    // reach the row.
    u.page.toggleImportant(QStringLiteral("5"));
    QCOMPARE(rowValues(*u.page.rows(), "task-5").value("important").toBool(), true);
    QVERIFY(changedRows().contains(QStringLiteral("task-5")));
    QTRY_COMPARE(u.backend.writes().size(), 2);
}

void tst_UpcomingModel::rowsReadFollowTheClock()
{
    // Friday's row is read on Tuesday; on Friday an edit of another to-do recomposes the page, and
    // Friday's row says what a page made on Friday says.
    UpcomingRig u(R"({"tasks": [
        {"id": 1, "title": "Friday", "due_at": "2025-06-13T16:00:00.000Z"},
        {"id": 2, "title": "Saturday", "due_at": "2025-06-14T08:00:00.000Z"},
        {"id": 5, "title": "Someday"}
    ]})");
    const QVariantList tuesday = rowValues(*u.page.rows(), "task-1").value("meta").toList();
    // The result is dropped on purpose: the read only makes the page keep Tuesday's values for
    // this row too.
    rowValues(*u.page.rows(), "task-2");

    // Lands on Friday at 14:00, four hours before to-do 1 is due at 18:00 Berlin time (16:00 UTC).
    u.rig.clock.advance(std::chrono::hours(3 * 24));
    u.acceptPatch("5");
    u.store()->rename(*TaskCards::find(*u.store(), QStringLiteral("5")), QStringLiteral("Some day"));
    QTRY_COMPARE(u.backend.writes().size(), 1);

    u.expectSameAsFresh();
    if (QTest::currentTestFailed())
        return;
    // Guards against an empty success: if the row's meta were the same on both days, matching a
    // fresh page would prove nothing about the clock.
    QVERIFY(rowValues(*u.page.rows(), "task-1").value("meta").toList() != tuesday);
}

void tst_UpcomingModel::aRedatedToDoMovesToItsDay()
{
    // The page reads the dates kept beside the store's records and keeps each to-do's row key: a
    // new date must move the row under its day, a date taken away under "No date", and the row
    // must say what a page made now says.
    UpcomingRig u(R"({"tasks": [
        {"id": 1, "title": "Friday", "due_at": "2025-06-13T08:00:00.000Z"},
        {"id": 2, "title": "Saturday", "due_at": "2025-06-14T08:00:00.000Z"},
        {"id": 5, "title": "Someday"}
    ]})");
    const QVariantList friday = rowValues(*u.page.rows(), "task-1").value("meta").toList();
    const auto berlin = [](int day, int hour) {
        return QDateTime(QDate(2025, 6, day), QTime(hour, 0), QTimeZone("Europe/Berlin"));
    };
    // Passing no date takes the deadline away. The to-do is looked up by id for each edit, and the
    // id must exist because the result of find() is dereferenced.
    const auto redate = [&](const char* id, std::optional<QDateTime> due) {
        u.acceptPatch(QString::fromLatin1(id));
        u.store()->setDeadline(*TaskCards::find(*u.store(), QString::fromLatin1(id)), due);
    };

    // 18:00 in Berlin is 16:00 UTC, later than to-do 2 at 08:00 UTC, so the moved row lands below
    // it. The 13th is left empty and loses its header.
    redate("1", berlin(14, 18));
    QCOMPARE(rowKeys(*u.page.rows()),
             (QStringList{"day-2025-06-14", "task-2", "task-1", "no-date", "task-5"}));
    QVERIFY(rowValues(*u.page.rows(), "task-1").value("meta").toList() != friday);
    u.expectSameAsFresh();

    // The edits build on each other. This one takes the last to-do out of "No date", so that
    // header goes and a new day opens at the front.
    redate("5", berlin(11, 9));
    QCOMPARE(rowKeys(*u.page.rows()),
             (QStringList{"day-2025-06-11", "task-5", "day-2025-06-14", "task-2", "task-1"}));
    u.expectSameAsFresh();

    // The reverse way: "No date" comes back for to-do 2, while the 14th stays because to-do 1 is
    // still there.
    redate("2", std::nullopt);
    QCOMPARE(rowKeys(*u.page.rows()),
             (QStringList{"day-2025-06-11", "task-5", "day-2025-06-14", "task-1", "no-date", "task-2"}));
    u.expectSameAsFresh();
    QTRY_COMPARE(u.backend.writes().size(), 3);
}

void tst_UpcomingModel::rowKeysFollowTheRecordsOfAReload()
{
    // Row keys are kept per place among the store's records, for every page of the store. A reload
    // that puts other to-dos in those places (here the same length of id) must give their keys.
    UpcomingRig u(R"({"tasks": [
        {"id": 1, "title": "Friday", "due_at": "2025-06-13T08:00:00.000Z"},
        {"id": 5, "title": "Someday"}
    ]})");
    // Reading the keys before the reload makes sure there are kept ones that could go stale.
    QCOMPARE(rowKeys(*u.page.rows()), (QStringList{"day-2025-06-13", "task-1", "no-date", "task-5"}));

    // The first place changes from id 1 to 9 and the second from 5 to 1. Keys kept by place alone
    // would still read task-1 and task-5, and id 1 now has to be found in another place and
    // without a date.
    u.backend.serveAccount(json(R"({"tasks": [
        {"id": 9, "title": "Friday again", "due_at": "2025-06-13T09:00:00.000Z"},
        {"id": 1, "title": "Someday now"}
    ]})"),
                           json(lists));
    u.rig.load();
    QCOMPARE(rowKeys(*u.page.rows()), (QStringList{"day-2025-06-13", "task-9", "no-date", "task-1"}));
    QCOMPARE(rowValues(*u.page.rows(), "task-9").value("title").toString(), QStringLiteral("Friday again"));
    QCOMPARE(rowValues(*u.page.rows(), "task-1").value("title").toString(), QStringLiteral("Someday now"));

    // A second page on the same store must get the new keys as well, since the kept ones are
    // shared between pages.
    UpcomingModel fresh;
    fresh.setClock(&u.rig.clock);
    fresh.setStore(u.store());
    QCOMPARE(rowKeys(*fresh.rows()), (QStringList{"day-2025-06-13", "task-9", "no-date", "task-1"}));
}

VELTO_TEST_MAIN(tst_UpcomingModel)
#include "tst_UpcomingModel.moc"

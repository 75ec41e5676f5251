// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "features/today/RedateSheetModel.h"

#include "SheetFixture.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::test;

namespace {

// Three overdue to-dos outside Today (one owned by someone else, not deletable), one overdue in
// Today (not offered), one due later.
const char* tasks = R"({"tasks": [
    {"id": 1, "title": "  Call the bank\n", "due_at": "2025-06-09T08:00:00.000Z"},
    {"id": 2, "title": "Theirs", "due_at": "2025-06-01T08:00:00Z", "owner_id": 301, "list_id": 9},
    {"id": 3, "due_at": "2025-05-30T08:00:00.000Z"},
    {"id": 4, "title": "In Today", "due_at": "2025-06-02T08:00:00.000Z", "in_my_day": true},
    {"id": 5, "title": "Later", "due_at": "2025-06-20T08:00:00.000Z"}
]})";
// List 9 is the shared list that to-do 2 points to, with the same owner 301. "me" is 0, which
// makes that to-do someone else's.
const char* lists =
    R"({"lists": [], "shared_lists": [{"id": 9, "name": "Office", "owner_id": 301}], "me": 0})";

// 17:00 and 08:00 Berlin summer time on 11 June, the day after the fixture's today. It holds for
// the plan time used when no plan_hour is stored.
const char* tomorrowBody =
    R"({"due_at":"2025-06-11T15:00:00.000Z","reminder_at":"2025-06-11T06:00:00.000Z"})";

} // namespace

// Each test builds its own SheetStore and sheet, and hands over the clock before the store.
// Choices are checked twice: in the rows right after the call, and in the requests that reach the
// fake backend later.
class tst_RedateSheetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before each test function and each data row. Without it, the plan_hour of 18
    // stored by one row would stay set and shift the reminders expected later from 06:00Z to
    // 16:00Z.
    void init() { UserDefaults::standard().remove(QStringLiteral("plan_hour")); }

    void listsTheOverdueToDos();
    void choicesSendTheNewDates_data();
    void choicesSendTheNewDates();
    void letItGoDeletes();
    void closesWhenTheLastOneLeaves();
    void moveAllToTomorrow();
    void openedOverNothingStaysOpen();
};

void tst_RedateSheetModel::listsTheOverdueToDos()
{
    SheetStore s(tasks, lists);
    RedateSheetModel sheet;
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    const PageRowsModel& rows = *sheet.rows();
    // The due dates run 9 June, 1 June, 30 May, so the cards do not come oldest first. The
    // move-all row is last.
    QCOMPARE(rowKeys(rows), (QStringList{"card-1", "card-2", "card-3", "move-all"}));
    // The count covers to-dos only: three, although there are four rows.
    QCOMPARE(sheet.count(), 3);

    // The stored title has leading spaces and a trailing newline, which the row trims. 9 June is
    // the day before the fixture's today and reads "Yesterday"; the older 1 June is shown as a
    // date.
    const QVariantMap first = rowValues(rows, "card-1");
    QCOMPARE(first.value("title").toString(), QStringLiteral("Call the bank"));
    QCOMPARE(first.value("wasDue").toString(), QStringLiteral("Was due Yesterday"));
    QCOMPARE(first.value("canDelete").toBool(), true);
    QCOMPARE(rowValues(rows, "card-2").value("wasDue").toString(), QStringLiteral("Was due Jun 1"));
    QCOMPARE(rowValues(rows, "card-2").value("canDelete").toBool(), false);
    // A to-do without a title gives an empty string, not a placeholder text.
    QCOMPARE(rowValues(rows, "card-3").value("title").toString(), QString());
    QCOMPARE(rowValues(rows, "move-all").value("text").toString(), QStringLiteral("Move all to tomorrow"));
}

void tst_RedateSheetModel::choicesSendTheNewDates_data()
{
    QTest::addColumn<bool>("nextWeek");
    QTest::addColumn<int>("planHour"); // -1: not stored
    QTest::addColumn<QString>("body");

    QTest::newRow("tomorrow") << false << -1 << tomorrowBody;
    QTest::newRow("next week")
        << true << -1 << R"({"due_at":"2025-06-17T15:00:00.000Z","reminder_at":"2025-06-17T06:00:00.000Z"})";
    // 18:00 Berlin is 16:00Z, an hour after the due time of 15:00Z. The plan time moves only
    // reminder_at, so due_at matches the plain "tomorrow" row.
    QTest::newRow("tomorrow with the plan time 18:00")
        << false << 18 << R"({"due_at":"2025-06-11T15:00:00.000Z","reminder_at":"2025-06-11T16:00:00.000Z"})";
}

void tst_RedateSheetModel::choicesSendTheNewDates()
{
    QFETCH(bool, nextWeek);
    QFETCH(int, planHour);
    QFETCH(QString, body);
    if (planHour >= 0)
        UserDefaults::standard().set(QStringLiteral("plan_hour"), planHour);

    SheetStore s(tasks, lists);
    s.acceptPatch("1");
    RedateSheetModel sheet;
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    if (nextWeek)
        sheet.nextWeek(QStringLiteral("1"));
    else
        sheet.tomorrow(QStringLiteral("1"));
    // The row leaves at once; two remain, so the move-all row stays.
    QCOMPARE(rowKeys(*sheet.rows()), (QStringList{"card-2", "card-3", "move-all"}));
    // The row change above is checked without waiting, but the request goes out asynchronously and
    // has to be awaited. Both dates travel in this one write.
    QTRY_COMPARE(s.backend.writes().size(), 1);
    QCOMPARE(s.backend.writes().first().rawPath, QStringLiteral("/api/tasks/1"));
    // Both sides are compared as parsed JSON, so spacing in the expected text does not matter.
    QCOMPARE(bodyOf(s.backend.writes().first()), Json::parse(body.toStdString()));
}

void tst_RedateSheetModel::letItGoDeletes()
{
    SheetStore s(tasks, lists);
    s.backend.accept("DELETE", "/api/tasks/1");
    RedateSheetModel sheet;
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    sheet.letGo(QStringLiteral("1"));
    // Someone else's to-do the person may not delete stays.
    sheet.letGo(QStringLiteral("2"));
    // Card 1 leaves at once. Card 2 has canDelete false, so letGo() ignores it and only one DELETE
    // is expected below.
    QCOMPARE(rowKeys(*sheet.rows()), (QStringList{"card-2", "card-3", "move-all"}));
    QTRY_COMPARE(s.backend.writes().size(), 1);
    QCOMPARE(s.backend.writes().first().method, QStringLiteral("DELETE"));
    QCOMPARE(s.backend.writes().first().rawPath, QStringLiteral("/api/tasks/1"));
}

void tst_RedateSheetModel::closesWhenTheLastOneLeaves()
{
    SheetStore s(tasks, lists);
    // All three ids need an accepted PATCH, because the writes are still sent after the sheet has
    // asked to close.
    for (const char* id : {"1", "2", "3"})
        s.acceptPatch(id);
    RedateSheetModel sheet;
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    // The spy is attached before the first choice, so an early close request would be counted too.
    QSignalSpy close(&sheet, &RedateSheetModel::closeRequested);

    sheet.tomorrow(QStringLiteral("1"));
    // Mixing the two choices shows that either one counts as leaving the sheet.
    sheet.nextWeek(QStringLiteral("2"));
    QCOMPARE(close.count(), 0);
    // One left: no move-all row.
    QCOMPARE(rowKeys(*sheet.rows()), QStringList{"card-3"});
    sheet.tomorrow(QStringLiteral("3"));
    // The request comes during the call that removes the last card, before any write is awaited.
    QCOMPARE(close.count(), 1);
    QCOMPARE(sheet.rows()->count(), 0);
    // Let the writes reach this test's service before it goes.
    QTRY_COMPARE(s.backend.writes().size(), 3);
}

void tst_RedateSheetModel::moveAllToTomorrow()
{
    SheetStore s(tasks, lists);
    for (const char* id : {"1", "2", "3"})
        s.acceptPatch(id);
    RedateSheetModel sheet;
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    QSignalSpy close(&sheet, &RedateSheetModel::closeRequested);

    sheet.moveAllToTomorrow();
    // The whole batch gives one close request, not one per card.
    QCOMPARE(close.count(), 1);
    QTRY_COMPARE(s.backend.writes().size(), 3);
    // To-do 2 is included: someone else's to-do cannot be deleted here, but it can be given new
    // dates.
    for (const char* id : {"1", "2", "3"}) {
        const auto sent = s.backend.requests("PATCH", QStringLiteral("/api/tasks/") + id);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(bodyOf(sent.first()), json(tomorrowBody));
    }
    // The one in Today was not offered and stays overdue.
    QCOMPARE(s.rig.task("4")->due_at, QStringLiteral("2025-06-02T08:00:00.000Z"));
}

// Closing is tied to the last card leaving, not to the list being empty. The spy exists before
// setStore(), so a close request during opening would be caught, and load() checks that refreshing
// the store with nothing overdue does not close it either.
void tst_RedateSheetModel::openedOverNothingStaysOpen()
{
    SheetStore s(R"({"tasks": [{"id": 5, "title": "Later", "due_at": "2025-06-20T08:00:00.000Z"}]})", lists);
    RedateSheetModel sheet;
    QSignalSpy close(&sheet, &RedateSheetModel::closeRequested);
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    QCOMPARE(sheet.rows()->count(), 0);
    s.rig.load();
    QCOMPARE(close.count(), 0);
}

VELTO_TEST_MAIN(tst_RedateSheetModel)
#include "tst_RedateSheetModel.moc"

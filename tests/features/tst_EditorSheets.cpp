// ctest-labels: net
// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The editor's sheets: the date and time picker, the date pick sheet and the custom repeat sheet.

#include "support/TestEnv.h"

#include "core/dates/ServerDate.h"
#include "core/settings/AppSettings.h"
#include "features/detail/DatePickSheetModel.h"
#include "features/detail/DateTimePickerModel.h"
#include "features/detail/RepeatCustomSheetModel.h"
#include "features/detail/TaskEditorModel.h"
#include "stores/StoreOpsHarness.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::test;

namespace {

// A moment on Berlin's clock. The zone is named here, so the value does not depend on the zone the
// process runs in.
QDateTime berlin(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin"));
}

// Weekdays count from 1 for Sunday to 7 for Saturday. The default 0 names no day; the date sheet
// tests use it because none of their checks depends on the grid's first column.
Calendar calendar(int firstWeekday = 0)
{
    return Calendar(QTimeZone("Europe/Berlin"), QLocale(QLocale::English, QLocale::UnitedStates),
                    firstWeekday);
}

/// One to-do on the fake service, loaded into a store, with an editor on it.
struct SheetRig {
    // The order of the members matters: the editor is built on the store and clock inside rig, so
    // it is declared last and destroyed first.
    FakeBackend backend;
    StoreRig rig;
    std::unique_ptr<TaskEditorModel> editor;

    // Takes extra members of the task as raw JSON without a leading comma. For example, "repeat":
    // "every:4:year" is added after the title of task 5. Empty input leaves a task with only id
    // and title, so no due date, reminder or repeat.
    explicit SheetRig(const QByteArray& fields = {})
    {
        // Fixes "now" at Wednesday evening, 19:30, before anything loads. The start times expected
        // from the date sheet are worked out from this moment.
        rig.clock.setCurrentDateTime(berlin(2025, 3, 12, 19, 30));
        QByteArray task = R"({"id": 5, "title": "Pay rent")";
        if (!fields.isEmpty())
            task += ", " + fields;
        task += "}";
        // The account has to be in place before rig.load() asks for it, and the editor is made
        // only after that, when the store can hold task 5.
        backend.serveAccount(Json::parse(("{\"tasks\": [" + task + "]}").toStdString()),
                             json(R"({"lists": [], "me": 0, "features": ["custom_repeat"]})"));
        // The answer to a PATCH is fixed and does not repeat the fields that were sent. Tests
        // therefore check the recorded request bodies, not the answer.
        backend.on("PATCH", "/api/tasks/5", 200, json(R"({"id": 5, "title": "Pay rent"})"));
        rig.load();
        TaskEditorModel::Services services;
        services.clock = &rig.clock;
        editor = std::make_unique<TaskEditorModel>(rig.store.get(), QStringLiteral("5"), services);
    }
    // Bodies of the recorded writes, in the backend's order, so a test can check what was sent and
    // what went first.
    QList<Json> patches() const
    {
        QList<Json> out;
        for (const RecordedRequest& r : backend.writes())
            out << bodyOf(r);
        return out;
    }
};

// One value from each cell of the month grid, as text. Booleans become "true" or "false", which is
// why callers look for the string "true", and the index found is the cell's index in the grid.
QStringList dayCells(const DateTimePickerModel& picker, const char* key)
{
    QStringList out;
    for (const QVariant& cell : picker.days())
        out << cell.toMap().value(QLatin1String(key)).toString();
    return out;
}

} // namespace

// Covers three sheet models. The picker is tested alone with a fake clock; the date sheet and
// parts of the repeat sheet work on a SheetRig, where a choice travels from the sheet through the
// editor and store to a PATCH on the fake backend. For those, start() comes after the editor is
// set and stands for one showing of the sheet.
class tst_EditorSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The week start is kept in the shared settings and dayOrderFollowsTheWeekStart changes it, so
    // it is reset before each test.
    void init() { AppSettings::shared().setWeekStart(0); }

    // ---- the date and time picker ---------------------------------------------------------------

    void monthGridStartsOnTheFirstWeekday_data()
    {
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QString>("gridStart");
        QTest::addColumn<QString>("firstName");
        // March 2025 begins on a Saturday.
        QTest::newRow("Sunday first") << 1 << "2025-02-23"
                                      << "S";
        // The grid goes back from the 1st to the nearest first weekday: from Saturday 1 March that
        // is five days to Monday 24 February, or six to Sunday 23 February.
        QTest::newRow("Monday first") << 2 << "2025-02-24"
                                      << "M";
        // With no days to go back, the grid starts on the 1st itself and no extra week is put
        // before it.
        QTest::newRow("Saturday first: the 1st itself") << 7 << "2025-03-01"
                                                        << "S";
    }
    void monthGridStartsOnTheFirstWeekday()
    {
        QFETCH(int, firstWeekday);
        QFETCH(QString, gridStart);
        QFETCH(QString, firstName);
        FakeClock clock(FakeClock::Duration{0}, berlin(2025, 3, 12, 10, 0));
        DateTimePickerModel picker(calendar(firstWeekday), &clock);
        QCOMPARE(picker.gridStart(), QDate::fromString(gridStart, Qt::ISODate));
        QCOMPARE(picker.weekdayNames().size(), 7);
        QCOMPARE(picker.weekdayNames().front(), firstName);
        // Six full weeks, even where fewer would do: with Saturday first, March fits into 35 cells
        // but the grid still has 42.
        QCOMPARE(picker.days().size(), 42);
        QCOMPARE(picker.monthTitle(), QStringLiteral("March 2025"));
        const QStringList selected = dayCells(picker, "selected");
        const QStringList today = dayCells(picker, "today");
        const QStringList dates = dayCells(picker, "date");
        // No date was set, so the picker starts on the clock's day and the selected cell is also
        // today's.
        QCOMPARE(dates.at(selected.indexOf("true")), QStringLiteral("2025-03-12"));
        QCOMPARE(dates.at(today.indexOf("true")), QStringLiteral("2025-03-12"));
    }

    void pickingKeepsTheTimeAndTheTimeKeepsTheDay()
    {
        FakeClock clock(FakeClock::Duration{0}, berlin(2025, 3, 12, 10, 0));
        DateTimePickerModel picker(calendar(2), &clock);
        picker.setDate(berlin(2025, 3, 12, 17, 45));
        QSignalSpy changed(&picker, &DateTimePickerModel::dateChanged);

        // Cell 0 of the Monday grid is 24 February: the month follows to February.
        picker.pickDay(0);
        // Only the day changes; 17:45 is carried over from the earlier date.
        QCOMPARE(picker.date(), berlin(2025, 2, 24, 17, 45));
        QCOMPARE(picker.monthTitle(), QStringLiteral("February 2025"));
        picker.setHour(9);
        picker.setMinute(5);
        QCOMPARE(picker.date(), berlin(2025, 2, 24, 9, 5));
        // One signal each for the day, the hour and the minute. The setDate() above came before
        // the spy and is not counted.
        QCOMPARE(changed.count(), 3);
        // Values outside 0 to 23 and 0 to 59 are ignored, not clamped or carried over: 24 does not
        // become 23, nor midnight of the next day.
        picker.setHour(24);
        picker.setMinute(-1);
        QCOMPARE(picker.date(), berlin(2025, 2, 24, 9, 5));

        // Browsing starts from February, the month the picked day moved to, so two steps lead to
        // April.
        picker.showNextMonth();
        picker.showNextMonth();
        QCOMPARE(picker.monthTitle(), QStringLiteral("April 2025"));
        QCOMPARE(picker.date(), berlin(2025, 2, 24, 9, 5)); // browsing changes no date

        // A time the spring change skips becomes the next existing one.
        picker.setDate(berlin(2025, 3, 30, 12, 0));
        // On 30 March 2025 Berlin's clocks go from 02:00 straight to 03:00, so 02:00 does not
        // exist that day.
        picker.setHour(2);
        QCOMPARE(picker.date(), berlin(2025, 3, 30, 3, 0));
    }

    // ---- the date pick sheet -------------------------------------------------------------------

    void sheetStartsWhereTheRulesSay_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("removeText");
        // 07:15 UTC is 09:15 in Berlin on 2 April, when summer time (UTC+2) applies. The stored
        // moment is used as it is, and the remove button shows because there is something to
        // remove.
        QTest::newRow("a reminder opens on itself")
            << QByteArray(R"("reminder_at": "2025-04-02T07:15:00.000Z")") << "reminder"
            << berlin(2025, 4, 2, 9, 15) << true << "Reminder"
            << "Remove reminder";
        QTest::newRow("no reminder at 19:30: 22:00")
            << QByteArray() << "reminder" << berlin(2025, 3, 12, 22, 0) << false << "Reminder"
            << "Remove reminder";
        // 17:00 has already passed on the rig's clock (19:30), yet the start stays on today: the
        // suggested due date is not moved into the future.
        QTest::newRow("no due date: today 17:00")
            << QByteArray() << "deadline" << berlin(2025, 3, 12, 17, 0) << false << "Due date"
            << "Remove due date";
        // Text that is not a date affects both results: the sheet starts at the default time and
        // offers no removal, just as if the field were absent.
        QTest::newRow("an unreadable due date counts as none")
            << QByteArray(R"("due_at": "tomorrow")") << "deadline" << berlin(2025, 3, 12, 17, 0) << false
            << "Due date"
            << "Remove due date";
    }
    void sheetStartsWhereTheRulesSay()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, field);
        QFETCH(QDateTime, start);
        QFETCH(bool, removable);
        QFETCH(QString, title);
        QFETCH(QString, removeText);
        SheetRig world(fields);
        DatePickSheetModel sheet(calendar(), &world.rig.clock);
        sheet.setEditor(world.editor.get());
        sheet.setFieldText(field);
        // start() works out the picker's date from the field and the editor's task, so both must
        // be set before it.
        sheet.start();
        QCOMPARE(sheet.picker()->date(), start);
        QCOMPARE(sheet.showsRemove(), removable);
        QCOMPARE(sheet.title(), title);
        QCOMPARE(sheet.removeText(), removeText);
    }

    void setRemoveAndCancel()
    {
        SheetRig world(R"("due_at": "2025-03-14T16:00:00.000Z")");
        DatePickSheetModel sheet(calendar(), &world.rig.clock);
        sheet.setEditor(world.editor.get());
        sheet.setField(DateField::deadline);
        QSignalSpy finished(&sheet, &DatePickSheetModel::finished);

        // Cancel: the view closes without calling the model; moving the picker sends nothing.
        sheet.start();
        sheet.picker()->setHour(9);
        // Lets a request that was wrongly started reach the backend, so that the empty list below
        // means something.
        FakeBackend::settle();
        QVERIFY(world.backend.writes().isEmpty());

        // Set: the picked moment, once per showing.
        sheet.start();
        // start() opened a new showing, so the hour changed in the cancelled one plays no part.
        sheet.picker()->setDate(berlin(2025, 3, 20, 8, 30));
        sheet.set();
        // The first set() ends this showing. The second set() and the remove() after it are
        // ignored, so a double click gives one signal and one write.
        sheet.set();
        sheet.remove();
        QCOMPARE(finished.count(), 1);
        QTRY_COMPARE(world.backend.writes().size(), 1);

        // Remove: clears it, without asking.
        sheet.start();
        sheet.remove();
        QCOMPARE(finished.count(), 2);
        QTRY_COMPARE(world.backend.writes().size(), 2);
        // The wait above ends as soon as two writes are there; settling gives an unwanted third
        // one time to appear before the lists are compared.
        FakeBackend::settle();
        // Removing sends due_at as an explicit null. A body without the field would not say that
        // the date is to be cleared.
        const QList<Json> expected{Json{{"due_at", isoFractional(berlin(2025, 3, 20, 8, 30)).toStdString()}},
                                   json(R"({"due_at": null})")};
        QCOMPARE(world.patches(), expected);

        // Without a date there is no remove button, and the call does nothing.
        sheet.start();
        // The removal above already shows in the editor, so this new showing finds no due date.
        QVERIFY(!sheet.showsRemove());
        sheet.remove();
        QCOMPARE(finished.count(), 2);
    }

    // ---- the custom repeat sheet ---------------------------------------------------------------

    void seeding_data()
    {
        // The unit is an index: 0 day, 1 week, 2 month, 3 year. Chosen weekdays use 1 for Sunday
        // to 7 for Saturday.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("days");
        QTest::addColumn<QList<int>>("chosen");
        QTest::newRow("no repeat") << ""
                                   << "Every 1 week" << 1 << true << QList<int>{};
        // A simple rule is not turned into a custom one; the sheet opens as it does with no
        // repeat.
        QTest::newRow("a simple rule") << "weekly"
                                       << "Every 1 week" << 1 << true << QList<int>{};
        // The count "x" is not a number, so the sheet falls back to one week with no days chosen.
        QTest::newRow("unreadable") << "every:x:week"
                                    << "Every 1 week" << 1 << true << QList<int>{};
        // The day buttons belong to the week unit alone, so they are hidden here.
        QTest::newRow("every 3 months") << "every:3:month"
                                        << "Every 3 months" << 2 << false << QList<int>{};
        // "mo" and "th" become 2 and 5, because Sunday is 1.
        QTest::newRow("every 2 weeks on Monday and Thursday")
            << "every:2:week:mo,th"
            << "Every 2 weeks" << 1 << true << QList<int>{2, 5};
        QTest::newRow("every day") << "every:1:day"
                                   << "Every 1 day" << 0 << false << QList<int>{};
    }
    void seeding()
    {
        QFETCH(QString, stored);
        QFETCH(QString, label);
        QFETCH(int, unit);
        QFETCH(bool, days);
        QFETCH(QList<int>, chosen);
        RepeatCustomSheetModel sheet;
        // An empty cell in the table stands for a task with no stored repeat, so it is passed as
        // nullopt and not as an empty string.
        sheet.seed(RepeatSpec::fromStored(stored.isEmpty() ? std::nullopt : std::optional<QString>(stored)));
        QCOMPARE(sheet.everyLabel(), label);
        QCOMPARE(sheet.unitIndex(), unit);
        QCOMPARE(sheet.showsDays(), days);
        QList<int> selected;
        for (const QVariant& row : sheet.dayRows())
            if (row.toMap().value("selected").toBool())
                selected << row.toMap().value("weekday").toInt();
        // dayRows() follows the week start, so sorting keeps this comparison independent of the
        // display order.
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, chosen);
    }

    void dayOrderFollowsTheWeekStart_data()
    {
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QString>("firstName");
        // The seven days are rotated, not sorted: the list begins at the week start and goes on
        // from 7 to 1.
        QTest::newRow("Monday") << 2 << QList<int>{2, 3, 4, 5, 6, 7, 1} << "Monday";
        QTest::newRow("Sunday") << 1 << QList<int>{1, 2, 3, 4, 5, 6, 7} << "Sunday";
        QTest::newRow("Saturday") << 7 << QList<int>{7, 1, 2, 3, 4, 5, 6} << "Saturday";
    }
    void dayOrderFollowsTheWeekStart()
    {
        QFETCH(int, weekStart);
        QFETCH(QList<int>, order);
        QFETCH(QString, firstName);
        // Set before the sheet is made, so the sheet has the new week start from the beginning.
        AppSettings::shared().setWeekStart(weekStart);
        RepeatCustomSheetModel sheet;
        const std::vector<int> days = sheet.orderedDays();
        QCOMPARE(QList<int>(days.begin(), days.end()), order);
        QCOMPARE(sheet.dayRows().front().toMap().value("fullName").toString(), firstName);
        QCOMPARE(sheet.dayRows().front().toMap().value("shortName").toString(), firstName.left(1));
    }

    void stepperAndUnits()
    {
        RepeatCustomSheetModel sheet;
        // The count is clamped to 1 to 99, unlike the picker's hour, where a bad value is ignored:
        // 0 becomes 1 and 150 becomes 99.
        sheet.setEvery(0);
        QCOMPARE(sheet.every(), 1);
        sheet.setEvery(150);
        QCOMPARE(sheet.every(), 99);
        sheet.setEvery(1);
        QCOMPARE(sheet.everyLabel(), QStringLiteral("Every 1 week"));
        sheet.setEvery(3);
        sheet.setUnitIndex(0);
        // The label's unit follows the count: "week" for 1, "days" for 3.
        QCOMPARE(sheet.everyLabel(), QStringLiteral("Every 3 days"));
        QCOMPARE(sheet.unitLabels(), QStringList({"days", "weeks", "months", "years"}));
        // There are four units, so index 7 is out of range and the earlier choice, 0, stays.
        sheet.setUnitIndex(7);
        QCOMPARE(sheet.unitIndex(), 0);
    }

    void setBuildsTheRepeat()
    {
        SheetRig world; // no due date
        RepeatCustomSheetModel sheet;
        sheet.setEditor(world.editor.get());
        QSignalSpy finished(&sheet, &RepeatCustomSheetModel::finished);
        sheet.start();
        sheet.setEvery(2);
        sheet.toggleDay(6); // Friday
        sheet.toggleDay(2); // Monday
        sheet.toggleDay(4);
        sheet.toggleDay(4); // off again
        // Friday was chosen before Monday, but the stored text lists the days in week order, so
        // the order of the clicks does not change the rule.
        QCOMPARE(sheet.spec().stored(), QStringLiteral("every:2:week:mo,fr"));

        // Days stay while the unit changes, and are dropped unless it is week.
        sheet.setUnitIndex(2);
        QVERIFY(!sheet.showsDays());
        QCOMPARE(sheet.spec().stored(), QStringLiteral("every:2:month"));
        sheet.setUnitIndex(1);
        QCOMPARE(sheet.spec().stored(), QStringLiteral("every:2:week:mo,fr"));

        sheet.set();
        QCOMPARE(finished.count(), 1);
        // A single set() leads to two requests here, because this task has no due date.
        QTRY_COMPARE(world.backend.writes().size(), 2);
        FakeBackend::settle();
        const QList<Json> patches = world.patches();
        QCOMPARE(patches.size(), 2);
        QVERIFY(patches[0].contains("due_at")); // a to-do without a due date gets one first
        // Compared as a whole, so the second request must carry the repeat and nothing else.
        QCOMPARE(patches[1], json(R"({"repeat": "every:2:week:mo,fr"})"));
    }

    void theSheetStartsFromTheLiveRepeat()
    {
        SheetRig world(R"("repeat": "every:4:year", "due_at": "2025-03-14T16:00:00.000Z")");
        RepeatCustomSheetModel sheet;
        sheet.setEditor(world.editor.get());
        sheet.start();
        // Both parts come from the editor's task: the count 4 and the unit year, which also takes
        // the plural.
        QCOMPARE(sheet.everyLabel(), QStringLiteral("Every 4 years"));
        // "Custom" in the repeat menu asks the view for the sheet.
        QSignalSpy asks(world.editor.get(), &TaskEditorModel::customRepeatRequested);
        // Choosing "custom" only emits the request for the sheet. No repeat is known yet, so
        // nothing may be written before the sheet's own set().
        world.editor->chooseRepeat(QStringLiteral("custom"));
        QCOMPARE(asks.count(), 1);
        FakeBackend::settle();
        QVERIFY(world.backend.writes().isEmpty());
    }
};

VELTO_TEST_MAIN(tst_EditorSheets)
#include "tst_EditorSheets.moc"

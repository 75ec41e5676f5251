// ctest-env: TZ=Europe/Berlin
// A to-do's dates read once: the same moments parseServerDate() gives, and a table that finds
// them only while they still belong to the records they were read from.

#include "support/TestEnv.h"

#include "core/dates/ServerDate.h"
#include "core/dates/TaskDates.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ScopeContext.h"

using namespace velto;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

qint64 expectedMsecs(const std::optional<QString>& text)
{
    const auto date = parseServerDate(text);
    return date ? date->toMSecsSinceEpoch() : TaskDates::none;
}

TodoTask taskDue(const QString& id, const QString& due)
{
    TodoTask task;
    task.id = FlexibleID(id);
    task.due_at = due;
    return task;
}

} // namespace

class tst_TaskDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsEachDateAsTheServerDate_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::newRow("absent") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
        QTest::newRow("UTC") << std::optional<QString>(QStringLiteral("2024-03-31T00:59:59Z"));
        QTest::newRow("offset") << std::optional<QString>(QStringLiteral("2024-03-31T03:30:00+02:00"));
        QTest::newRow("fraction and offset")
            << std::optional<QString>(QStringLiteral("2024-10-27T02:30:00.987654-01:30"));
        QTest::newRow("no zone: unreadable") << std::optional<QString>(QStringLiteral("2024-03-31T10:00:00"));
        QTest::newRow("date alone: unreadable") << std::optional<QString>(QStringLiteral("2024-03-31"));
        QTest::newRow("before the epoch")
            << std::optional<QString>(QStringLiteral("1969-12-31T23:59:59.999Z"));
    }
    void readsEachDateAsTheServerDate()
    {
        QFETCH(std::optional<QString>, text);
        TodoTask task;
        task.due_at = text;
        task.reminder_at = text;
        task.created_at = text;
        task.completed_at = text;
        const TaskDates dates = TaskDates::of(task);
        const qint64 expected = expectedMsecs(text);
        QCOMPARE(dates.due, expected);
        QCOMPARE(dates.reminder, expected);
        QCOMPARE(dates.created, expected);
        QCOMPARE(dates.completed, expected);
        QCOMPARE(dates.hasDue(), expected != TaskDates::none);
    }

    void placingDateIsTheReminderElseTheDueDate()
    {
        TodoTask task = taskDue(QStringLiteral("1"), QStringLiteral("2024-06-12T10:00:00Z"));
        QCOMPARE(TaskDates::of(task).date(), expectedMsecs(task.due_at));
        task.reminder_at = QStringLiteral("2024-06-11T10:00:00Z");
        QCOMPARE(TaskDates::of(task).date(), expectedMsecs(task.reminder_at));
        task.reminder_at = QStringLiteral("tomorrow"); // unreadable: the due date places it
        QCOMPARE(TaskDates::of(task).date(), expectedMsecs(task.due_at));
    }

    void tableFindsOnlyTheRecordsItWasSyncedWith()
    {
        std::vector<TodoTask> open{taskDue(QStringLiteral("1"), QStringLiteral("2024-06-12T10:00:00Z")),
                                   taskDue(QStringLiteral("2"), QStringLiteral("2024-06-13T10:00:00Z"))};
        std::vector<TodoTask> completed{taskDue(QStringLiteral("3"), QStringLiteral("2024-06-14T10:00:00Z"))};
        const TodoTask elsewhere = open[0];
        TaskDateTable table;
        QCOMPARE(table.find(&open[0]), nullptr);

        table.sync(TaskDateTable::Part::open, open);
        table.sync(TaskDateTable::Part::completed, completed);
        QVERIFY(table.find(&open[1]));
        QCOMPARE(table.find(&open[1])->due, expectedMsecs(open[1].due_at));
        QCOMPARE(table.find(&completed[0])->due, expectedMsecs(completed[0].due_at));
        QCOMPARE(table.find(&elsewhere), nullptr); // a copy is not one of the records

        // A record changed in place is read again when the owner says so.
        open[1].due_at = QStringLiteral("2024-07-01T00:00:00+02:00");
        table.refresh(TaskDateTable::Part::open, open, 1);
        QCOMPARE(table.find(&open[1])->due, expectedMsecs(open[1].due_at));
        QCOMPARE(table.find(&open[0])->due, expectedMsecs(open[0].due_at));

        // An appended record, wherever the vector moved to.
        open.push_back(taskDue(QStringLiteral("4"), QStringLiteral("2024-08-01T00:00:00Z")));
        table.refresh(TaskDateTable::Part::open, open, 2);
        for (const TodoTask& task : open) {
            QVERIFY(table.find(&task));
            QCOMPARE(table.find(&task)->due, expectedMsecs(task.due_at));
        }

        // A replaced vector: nothing is found until the next sync, which reads it whole.
        table.invalidate(TaskDateTable::Part::open);
        QCOMPARE(table.find(&open[0]), nullptr);
        QVERIFY(table.find(&completed[0]));
        open.erase(open.begin());
        open[0].due_at = QStringLiteral("2025-01-01T00:00:00Z");
        table.sync(TaskDateTable::Part::open, open);
        QCOMPARE(table.find(&open[0])->due, expectedMsecs(open[0].due_at));
        QCOMPARE(table.find(&open[1])->due, expectedMsecs(open[1].due_at));

        // A change the owner describes wrongly (not in place, not an append) drops the part.
        table.refresh(TaskDateTable::Part::open, open, 5);
        QCOMPARE(table.find(&open[0]), nullptr);

        // A record inserted at the front of a vector that grew into a new block: the others keep
        // their dates, and the part is not read again.
        completed.shrink_to_fit();
        const TodoTask* before = completed.data();
        completed.insert(completed.begin(),
                         taskDue(QStringLiteral("5"), QStringLiteral("2024-09-01T00:00:00Z")));
        QVERIFY(completed.data() != before);
        table.insert(TaskDateTable::Part::completed, completed, 0);
        QCOMPARE(table.held(TaskDateTable::Part::completed, completed).size(), completed.size());
        for (const TodoTask& task : completed) {
            QVERIFY(table.find(&task));
            QCOMPARE(table.find(&task)->due, expectedMsecs(task.due_at));
        }
        // One more than the part held is no insertion: read whole on the next sync.
        completed.push_back(taskDue(QStringLiteral("6"), QStringLiteral("2024-09-02T00:00:00Z")));
        completed.push_back(taskDue(QStringLiteral("7"), QStringLiteral("2024-09-03T00:00:00Z")));
        table.insert(TaskDateTable::Part::completed, completed, 0);
        QVERIFY(table.held(TaskDateTable::Part::completed, completed).empty());
    }

    // Dates read beside the records elsewhere (the background decode) and handed over with them:
    // taken while the receiving table numbered no list; otherwise read again with its numbers.
    void aTableMadeElsewhereIsTakenWithItsRecords()
    {
        const auto inList = [](const QString& id, const QString& list) {
            TodoTask task = taskDue(id, QStringLiteral("2024-06-12T10:00:00Z"));
            task.list_id = FlexibleID(list);
            return task;
        };
        std::vector<TodoTask> decoded{inList(QStringLiteral("1"), QStringLiteral("a")),
                                      inList(QStringLiteral("2"), QStringLiteral("b"))};
        TaskDateTable made;
        made.sync(TaskDateTable::Part::open, decoded);

        TaskDateTable fresh;
        std::vector<TodoTask> records = std::move(decoded); // the block moves with the vector
        fresh.takeOpen(std::move(made));
        QVERIFY(fresh.find(&records[1]));
        QCOMPARE(fresh.find(&records[1])->listSlot, fresh.listSlot(QStringLiteral("b")));
        fresh.sync(TaskDateTable::Part::open, records);
        QCOMPARE(fresh.find(&records[0])->listSlot, fresh.listSlot(QStringLiteral("a")));

        // A table that numbered lists already keeps its numbers and reads the records itself.
        std::vector<TodoTask> completed{inList(QStringLiteral("3"), QStringLiteral("b"))};
        std::vector<TodoTask> later{inList(QStringLiteral("4"), QStringLiteral("a")),
                                    inList(QStringLiteral("5"), QStringLiteral("b"))};
        TaskDateTable other;
        other.sync(TaskDateTable::Part::open, later);
        TaskDateTable numbered;
        numbered.sync(TaskDateTable::Part::completed, completed);
        numbered.takeOpen(std::move(other));
        QCOMPARE(numbered.find(&later[0]), nullptr);
        numbered.sync(TaskDateTable::Part::open, later);
        QCOMPARE(numbered.find(&later[0])->listSlot, numbered.listSlot(QStringLiteral("a")));
        QCOMPARE(numbered.find(&later[1])->listSlot, numbered.find(&completed[0])->listSlot);
    }

    // Dates read of a changed record elsewhere (where a reload was compared) are taken for it with
    // this table's number of its list, as if read here.
    void datesReadElsewhereTakeThisTablesListNumbers()
    {
        std::vector<TodoTask> open{taskDue(QStringLiteral("1"), QStringLiteral("2024-06-12T10:00:00Z")),
                                   taskDue(QStringLiteral("2"), QStringLiteral("2024-06-13T10:00:00Z"))};
        open[0].list_id = FlexibleID(QStringLiteral("a"));
        TaskDateTable table;
        table.sync(TaskDateTable::Part::open, open);
        open[1].list_id = FlexibleID(QStringLiteral("a"));
        open[1].due_at = QStringLiteral("2024-07-01T00:00:00Z");
        table.refresh(TaskDateTable::Part::open, open, 1, TaskDates::of(open[1]));
        QVERIFY(table.find(&open[1]));
        QCOMPARE(*table.find(&open[1]), TaskDates::of(open[1]));
        QCOMPARE(table.find(&open[1])->listSlot, table.find(&open[0])->listSlot);
        open[0].list_id = FlexibleID(QStringLiteral("b"));
        table.refresh(TaskDateTable::Part::open, open, 0, TaskDates::of(open[0]));
        QCOMPARE(table.find(&open[0])->listSlot, table.listSlot(QStringLiteral("b")));
        QVERIFY(table.listSlot(QStringLiteral("b")) != table.listSlot(QStringLiteral("a")));

        // Not in place: the part is read whole on the next sync.
        table.refresh(TaskDateTable::Part::open, open, 5, TaskDates::of(open[0]));
        QCOMPARE(table.find(&open[0]), nullptr);
    }

    void contextReadsWhatTheTableDoesNotHold()
    {
        std::vector<TodoTask> open{taskDue(QStringLiteral("1"), QStringLiteral("2024-06-12T10:00:00Z"))};
        TaskDateTable table;
        table.sync(TaskDateTable::Part::open, open);
        ScopeContext context;
        context.dates = &table;
        QCOMPARE(context.datesOf(open[0]).due, expectedMsecs(open[0].due_at));
        const TodoTask copy = taskDue(QStringLiteral("2"), QStringLiteral("2024-06-20T10:00:00Z"));
        QCOMPARE(context.datesOf(copy).due, expectedMsecs(copy.due_at));
        context.dates = nullptr;
        QCOMPARE(context.datesOf(open[0]).due, expectedMsecs(open[0].due_at));
    }
};

VELTO_TEST_MAIN(tst_TaskDates)
#include "tst_TaskDates.moc"

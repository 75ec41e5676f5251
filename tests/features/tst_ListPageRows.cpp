// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The list page's rows hold the store's shared records: a row whose to-do changed shows the change
// (a new record), the other rows keep theirs, a star with important to-dos on top moves one row,
// a load keeps the rows of equal records, and a page set up by QML composes its rows once.

#include "support/StoreOnClock.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/demo/Demo.h"
#include "core/settings/AppSettings.h"
#include "features/lists/ListPageModel.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <functional>
#include <map>

using namespace velto;

namespace {

struct Fixture : test::StoreOnClock {
    AppSettings& settings = AppSettings::shared();

    Fixture() { test::syncAwait(store.load()); }

    TodoTask task(const QString& id) const
    {
        TodoTask probe;
        probe.id = FlexibleID(id);
        return store.current(probe);
    }
};

/// Every row's signals while a step runs.
struct Signals {
    QSignalSpy reset, inserted, removed, moved, changed;
    explicit Signals(QAbstractItemModel& model)
        : reset(&model, &QAbstractItemModel::modelReset)
        , inserted(&model, &QAbstractItemModel::rowsInserted)
        , removed(&model, &QAbstractItemModel::rowsRemoved)
        , moved(&model, &QAbstractItemModel::rowsMoved)
        , changed(&model, &QAbstractItemModel::dataChanged)
    {
    }
    /// The rows the dataChanged signals covered.
    QSet<int> changedRows() const
    {
        QSet<int> rows;
        for (const auto& args : changed) {
            for (int r = args.at(0).value<QModelIndex>().row(); r <= args.at(1).value<QModelIndex>().row();
                 ++r)
                rows.insert(r);
        }
        return rows;
    }
};

/// The record each to-do row holds, by row key (held here, so an old record can still be read).
using Records = std::map<QString, std::shared_ptr<const TodoTask>>;
Records records(const ListPageModel& page)
{
    Records out;
    for (const PageRow& row : page.rows()) {
        if (row.task)
            out[row.key] = row.task;
    }
    return out;
}

QStringList taskIDs(const ListPageModel& page)
{
    QStringList out;
    for (const PageRow& row : page.rows()) {
        if (row.task)
            out << row.task->id.value;
    }
    return out;
}

QStringList ids(const TaskRefs& refs)
{
    QStringList out;
    for (const TodoTask* task : refs)
        out << task->id.value;
    return out;
}

/// An open to-do on the page that does not repeat, from the middle of the rows.
QString middleTaskID(const ListPageModel& page)
{
    const QStringList shown = taskIDs(page);
    return shown.isEmpty() ? QString() : shown.at(shown.size() / 2);
}

/// Only the row of `key` holds another record; every other row holds the one it held.
void onlyRowChanged(const Records& before, const Records& after, const QString& key)
{
    QCOMPARE(after.size(), before.size());
    for (const auto& [rowKey, record] : before) {
        QVERIFY2(after.count(rowKey), qPrintable(rowKey));
        if (rowKey == key)
            QVERIFY2(after.at(rowKey) != record, qPrintable(rowKey));
        else
            QVERIFY2(after.at(rowKey) == record, qPrintable(rowKey));
    }
}

using Edit = std::function<void(TodoStore&, const TodoTask&)>;
/// Whether the record `after` shows the edit made to `before`.
using Check = std::function<bool(const TodoTask& before, const TodoTask& after)>;

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Check)

class tst_ListPageRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true); }

    void init()
    {
        Demo::withState([](DemoState& state) { state = DemoState::init(); });
        auto& defaults = UserDefaults::standard();
        for (const char* key : {"list_sorts", "hide_completed", "important_on_top"})
            defaults.remove(QString::fromLatin1(key));
        AppSettings::shared().setImportantOnTop(false);
    }

    void cleanup() { QTest::qWait(20); }

    void editedRowShowsTheChange_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariant>("shown");
        const QString notes = QStringLiteral("Bring the keys");
        QTest::newRow("notes: the row stays")
            << Edit([notes](TodoStore& s, const TodoTask& t) { s.setNotes(t, notes); })
            << Check([notes](const TodoTask&, const TodoTask& t) { return t.notes == notes; }) << QString()
            << QVariant();
        QTest::newRow("title") << Edit([](TodoStore& s, const TodoTask& t) {
            s.rename(t, QStringLiteral("Renamed"));
        }) << Check([](const TodoTask&, const TodoTask& t) { return t.title == QStringLiteral("Renamed"); })
                               << QStringLiteral("title") << QVariant(QStringLiteral("Renamed"));
        QTest::newRow("star") << Edit([](TodoStore& s, const TodoTask& t) {
            s.setImportant(t, t.important != true);
        }) << Check([](const TodoTask& b, const TodoTask& a) {
            return (a.important == true) != (b.important == true);
        }) << QString() << QVariant();
        QTest::newRow("calendar hand-off")
            << Edit([](TodoStore& s, const TodoTask& t) { s.setInCalendar(t); })
            << Check([](const TodoTask&, const TodoTask& t) { return t.calendar_added_at.has_value(); })
            << QStringLiteral("calendarAdded") << QVariant(true);
    }

    void editedRowShowsTheChange()
    {
        QFETCH(Edit, edit);
        QFETCH(Check, check);
        QFETCH(QString, role);
        QFETCH(QVariant, shown);
        Fixture f;
        ListPageModel page(f.store, f.settings, f.clock, ListScope::all());
        QAbstractItemModelTester tester(&page, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString id = middleTaskID(page);
        QVERIFY(!id.isEmpty());
        const QString key = QStringLiteral("open:") + id;
        const QStringList order = taskIDs(page);
        const auto before = records(page);
        QVERIFY(!check(*before.at(key), *before.at(key)));

        Signals sig(page);
        edit(f.store, f.task(id));
        const auto after = records(page);
        onlyRowChanged(before, after, key);
        QVERIFY(check(*before.at(key), *after.at(key)));
        QCOMPARE(taskIDs(page), order);
        QCOMPARE(sig.reset.count(), 0);
        QCOMPARE(sig.moved.count() + sig.inserted.count() + sig.removed.count(), 0);
        QCOMPARE(sig.changedRows(), QSet<int>{page.rowOf(id)});
        if (!role.isEmpty())
            QCOMPARE(page.rowValue(page.rowOf(id), role), shown);
        // The row holds the store's record, not a copy of its own.
        QCOMPARE(after.at(key).get(), f.store.sharedTask(id).get());
    }

    void starWithImportantOnTopMovesOneRow()
    {
        Fixture f;
        f.settings.setImportantOnTop(true);
        f.settings.setSort(ListSort{ListSort::Key::alphabetical, true}, ListScope::all());
        ListPageModel page(f.store, f.settings, f.clock, ListScope::all());
        QAbstractItemModelTester tester(&page, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The last to-do that is not important: starring it moves it past the others.
        QString id;
        for (const QString& shown : taskIDs(page)) {
            if (f.task(shown).important != true)
                id = shown;
        }
        QVERIFY(!id.isEmpty());
        const int from = page.rowOf(id);
        const auto before = records(page);

        Signals sig(page);
        f.store.setImportant(f.task(id), true);
        QCOMPARE(sig.reset.count(), 0);
        QCOMPARE(sig.inserted.count() + sig.removed.count(), 0);
        QCOMPARE(sig.moved.count(), 1);
        QCOMPARE(sig.moved.at(0).at(1).toInt(), from);
        QCOMPARE(sig.moved.at(0).at(2).toInt(), from);
        QVERIFY(page.rowOf(id) < from);
        QCOMPARE(taskIDs(page), ids(f.store.openRefs(ListScope::all())));
        QVERIFY(page.rowValue(page.rowOf(id), QStringLiteral("important")).toBool());
        onlyRowChanged(before, records(page), QStringLiteral("open:") + id);

        f.store.setImportant(f.task(id), false);
        QCOMPARE(sig.reset.count(), 0);
        QCOMPARE(sig.moved.count(), 2);
        QCOMPARE(page.rowOf(id), from);
        QCOMPARE(taskIDs(page), ids(f.store.openRefs(ListScope::all())));
        QVERIFY(!page.rowValue(from, QStringLiteral("important")).toBool());
    }

    void loadKeepsEqualRecordsAndTakesChangedOnes()
    {
        Fixture f;
        ListPageModel page(f.store, f.settings, f.clock, ListScope::all());
        QAbstractItemModelTester tester(&page, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto before = records(page);
        QVERIFY(before.size() > 2);

        // The service answers with the same to-dos: every row keeps its record.
        {
            Signals sig(page);
            test::syncAwait(f.store.load());
            QVERIFY(records(page) == before);
            QCOMPARE(sig.reset.count(), 0);
            QCOMPARE(sig.moved.count() + sig.inserted.count() + sig.removed.count(), 0);
        }

        // Then with one title changed elsewhere: that row alone takes the new record.
        const QString id = middleTaskID(page);
        Demo::withState([&](DemoState& state) {
            for (TodoTask& t : state.tasks) {
                if (t.id.value == id)
                    t.title = QStringLiteral("Changed on another device");
            }
        });
        Signals sig(page);
        test::syncAwait(f.store.load());
        onlyRowChanged(before, records(page), QStringLiteral("open:") + id);
        QCOMPARE(page.rowValue(page.rowOf(id), QStringLiteral("title")).toString(),
                 QStringLiteral("Changed on another device"));
        QCOMPARE(sig.reset.count(), 0);
    }

    void pageSetUpByQmlComposesOnce()
    {
        Fixture f;
        ListPageModel page;
        Signals sig(page);
        page.classBegin();
        page.setStoreObject(&f.store);
        page.setSettingsObject(&f.settings);
        page.setScopeKey(QStringLiteral("inbox"));
        QCOMPARE(page.rowCount(), 0);
        page.componentComplete();
        QCOMPARE(sig.reset.count() + sig.inserted.count(), 1);
        QCOMPARE(taskIDs(page), ids(f.store.openRefs(ListScope::inbox())));
    }

    void editOffThePageStillPlacesTheToDo()
    {
        // The Inbox holds no row of a to-do in a list: moving it into the Inbox brings its row.
        Fixture f;
        ListPageModel page(f.store, f.settings, f.clock, ListScope::inbox());
        QString id;
        for (const TodoTask* task : f.store.activeRefs()) {
            if (task->list_id && !f.store.isOwnedBySomeoneElse(*task))
                id = task->id.value;
        }
        QVERIFY(!id.isEmpty());
        QCOMPARE(page.rowOf(id), -1);
        f.store.move(f.task(id), std::nullopt);
        QVERIFY(page.rowOf(id) >= 0);
        QCOMPARE(taskIDs(page), ids(f.store.openRefs(ListScope::inbox())));
    }
};

VELTO_TEST_MAIN(tst_ListPageRows)
#include "tst_ListPageRows.moc"

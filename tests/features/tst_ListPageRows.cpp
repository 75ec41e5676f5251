// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The list page's rows hold the store's shared records: a row whose to-do changed shows the change
// (a new record), the other rows keep theirs, a star with important to-dos on top moves one row,
// a load keeps the rows of equal records, and a page set up by QML composes its rows once. On a
// large account a change that names no to-do composes the page aside: the page shows its old rows
// until it shows exactly what a page made afresh shows, edits made meanwhile included.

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

/// The rows a page of `scope` made now shows.
std::vector<PageRow> freshRows(Fixture& f, const ListScope& scope)
{
    ListPageModel fresh(f.store, f.settings, f.clock, scope);
    return fresh.rows();
}

/// An account larger than a page composes in place: the sample account's open to-dos, then many
/// more like them spread over its lists.
void growDemoAccount(int extra)
{
    Demo::withState([extra](DemoState& state) {
        TodoTask model;
        for (const TodoTask& t : state.tasks) {
            if (!t.completed_at && !t.repeat) {
                model = t;
                break;
            }
        }
        for (int i = 0; i < extra; ++i) {
            TodoTask t = model;
            t.id = FlexibleID(QStringLiteral("many-%1").arg(i));
            t.title = QStringLiteral("To-do %1").arg((i * 7919) % extra);
            t.important = i % 5 == 0;
            t.position = std::nullopt;
            t.created_at = QStringLiteral("2024-01-01T00:00:%1Z").arg(i % 60, 2, 10, QLatin1Char('0'));
            if (!state.lists.empty() && i % 4 != 0)
                t.list_id = state.lists[std::size_t(i) % state.lists.size()].id;
            else
                t.list_id = std::nullopt;
            state.tasks.push_back(std::move(t));
        }
    });
}

using Edit = std::function<void(TodoStore&, const TodoTask&)>;
/// Whether the record `after` shows the edit made to `before`.
using Check = std::function<bool(const TodoTask& before, const TodoTask& after)>;

} // namespace

using Step = std::function<void(Fixture&)>;

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(std::function<void(Fixture&, std::unique_ptr<ListPageModel>&)>)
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

    void largeChangeEndsAsAFreshPage_data()
    {
        QTest::addColumn<Step>("change");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("byList");
        // Whether the change runs no event loop of its own.
        QTest::addColumn<bool>("inPlace");
        // Every open to-do comes back from the service changed: the reload names none of them.
        const Step reload = [](Fixture& f) {
            Demo::withState([](DemoState& state) {
                for (TodoTask& t : state.tasks) {
                    if (!t.completed_at)
                        t.title = t.title.value_or(QString()) + QStringLiteral(" (changed)");
                }
            });
            test::syncAwait(f.store.load());
        };
        // The list of the page's last section, which the page shows by its name.
        const Step renameList = [](Fixture& f) {
            std::optional<TaskList> shown;
            for (const TaskList& list : f.store.shownLists())
                shown = list;
            QVERIFY(shown);
            f.store.renameList(*shown, QStringLiteral("Renamed list"));
        };
        const Edit none;
        const Edit star = [](TodoStore& s, const TodoTask& t) { s.setImportant(t, t.important != true); };
        const Edit complete = [](TodoStore& s, const TodoTask& t) { s.complete(t); };
        const Edit rename = [](TodoStore& s, const TodoTask& t) { s.rename(t, QStringLiteral("Aaa renamed")); };
        for (const bool byList : {true, false}) {
            const char* order = byList ? "by list" : "alphabetical";
            QTest::addRow("reload, %s", order) << reload << none << byList << false;
            QTest::addRow("list renamed, %s", order) << renameList << none << byList << true;
            QTest::addRow("reload, then a star, %s", order) << reload << star << byList << false;
            QTest::addRow("list renamed, then a completion, %s", order) << renameList << complete << byList << true;
            QTest::addRow("list renamed, then a title, %s", order) << renameList << rename << byList << true;
        }
    }

    void largeChangeEndsAsAFreshPage()
    {
        QFETCH(Step, change);
        QFETCH(Edit, edit);
        QFETCH(bool, byList);
        QFETCH(bool, inPlace);
        growDemoAccount(4200);
        if (!byList) {
            AppSettings::shared().setImportantOnTop(true);
            AppSettings::shared().setSort(ListSort{ListSort::Key::alphabetical, true}, ListScope::all());
        }
        Fixture f;
        QVERIFY(f.store.tasks().size() > 4200);
        ListPageModel page(f.store, f.settings, f.clock, ListScope::all());
        QAbstractItemModelTester tester(&page, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const std::vector<PageRow> before = page.rows();
        QCOMPARE(before, freshRows(f, ListScope::all()));
        const QString id = middleTaskID(page);
        QVERIFY(!id.isEmpty());

        change(f);
        if (!edit) {
            // The rows are the old ones until the page is composed (a change that ran no event
            // loop: still the old ones), then the new ones: never some of each.
            const std::vector<PageRow> now = page.rows();
            if (inPlace)
                QVERIFY(now == before && (!byList || now != freshRows(f, ListScope::all())));
            else
                QVERIFY(now == before || now == freshRows(f, ListScope::all()));
        } else {
            edit(f.store, f.task(id));
        }
        QTRY_VERIFY_WITH_TIMEOUT(page.rows() == freshRows(f, ListScope::all()), 10000);

        // The sections taken from aside serve the next edit, which places its one to-do.
        const QString other = taskIDs(page).front();
        f.store.setImportant(f.task(other), f.task(other).important != true);
        QCOMPARE(page.rows(), freshRows(f, ListScope::all()));
        f.store.rename(f.task(other), QStringLiteral("Zzz last"));
        QCOMPARE(page.rows(), freshRows(f, ListScope::all()));
    }

    // While a large change is composed aside the page goes, shows another scope or another
    // order: what comes back is of no use, and the page shows what a fresh page shows.
    void pageChangedWhileComposingAside_data()
    {
        using PageStep = std::function<void(Fixture&, std::unique_ptr<ListPageModel>&)>;
        QTest::addColumn<PageStep>("step");
        QTest::addColumn<QString>("scope");
        QTest::newRow("the page goes") << PageStep([](Fixture&, std::unique_ptr<ListPageModel>& page) {
            page.reset();
        }) << QString();
        QTest::newRow("another scope") << PageStep([](Fixture&, std::unique_ptr<ListPageModel>& page) {
            page->setScopeKey(QStringLiteral("important"));
        }) << QStringLiteral("important");
        QTest::newRow("another order") << PageStep([](Fixture& f, std::unique_ptr<ListPageModel>&) {
            f.settings.setSort(ListSort{ListSort::Key::alphabetical, false}, ListScope::all());
        }) << QStringLiteral("all");
        QTest::newRow("the completed to-dos folded") << PageStep([](Fixture&, std::unique_ptr<ListPageModel>& page) {
            page->toggleDoneExpanded();
        }) << QStringLiteral("all");
    }

    void pageChangedWhileComposingAside()
    {
        using PageStep = std::function<void(Fixture&, std::unique_ptr<ListPageModel>&)>;
        QFETCH(PageStep, step);
        QFETCH(QString, scope);
        growDemoAccount(2500);
        Fixture f;
        auto page = std::make_unique<ListPageModel>(f.store, f.settings, f.clock, ListScope::all());
        const std::vector<PageRow> before = page->rows();
        std::optional<TaskList> shown;
        for (const TaskList& list : f.store.shownLists())
            shown = list;
        QVERIFY(shown);
        f.store.renameList(*shown, QStringLiteral("Renamed list"));
        QCOMPARE(page->rows(), before);

        step(f, page);
        if (!page) {
            // Whatever comes back finds no page.
            QTest::qWait(300);
            return;
        }
        const ListScope expected = *ListScope::fromKey(scope);
        QCOMPARE(page->rows(), freshRows(f, expected));
        // What was composed aside for the page as it was never replaces these rows.
        QTest::qWait(300);
        QCOMPARE(page->rows(), freshRows(f, expected));
    }

    // In the service's manual order positions decide some pairs and creation stamps others: on a
    // page whose to-dos have both, an edit that leaves what the order reads alone keeps its row
    // where it is, but no search can place a to-do that comes, and the page is sorted again; on a
    // large account on a worker, the rows kept meanwhile.
    void aToDoTheOrderCannotPlaceIsSortedAgain_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("aside");
        QTest::newRow("small account, in place") << 40 << false;
        QTest::newRow("large account, on a worker") << 2500 << true;
    }
    void aToDoTheOrderCannotPlaceIsSortedAgain()
    {
        QFETCH(int, extra);
        QFETCH(bool, aside);
        // The sample's to-dos have positions, the ones added here none.
        growDemoAccount(extra);
        Fixture f;
        QVERIFY(f.store.features().contains(QStringLiteral("reorder")));
        ListPageModel page(f.store, f.settings, f.clock, ListScope::all());
        QAbstractItemModelTester tester(&page, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ListRows::Counts before = page.listRows().counts();

        const QString id = middleTaskID(page);
        f.store.setImportant(f.task(id), f.task(id).important != true);
        QCOMPARE(page.rows(), freshRows(f, ListScope::all()));
        QCOMPARE(page.listRows().counts().composed, before.composed);
        QCOMPARE(page.listRows().counts().followed, before.followed + 1);

        before = page.listRows().counts();
        TodoAPI::Draft draft;
        draft.title = QStringLiteral("Added with a position");
        QVERIFY(test::syncAwait(f.store.add(draft)));
        QTRY_VERIFY_WITH_TIMEOUT(page.rows() == freshRows(f, ListScope::all()), 10000);
        const ListRows::Counts after = page.listRows().counts();
        QCOMPARE(after.followed, before.followed);
        // Sorted again, on the window's thread only on a small account.
        QCOMPARE(after.aside, before.aside + (aside ? 1 : 0));
        QCOMPARE(after.sorted, before.sorted + (aside ? 0 : 1));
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

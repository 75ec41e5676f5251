// What the to-do store's announcements say about each change (lastChange()): which to-dos came, went
// or changed in which part, the shift of the records behind one that came or went, and that a
// listener following the shift keeps addresses that still name the same records. A reload names
// only the to-dos that differ.

#include "core/api/TodoAPIDraft.h"
#include "core/dates/ServerDate.h"
#include "stores/TaskChange.h"
#include "stores/TodoStore.h"
#include "support/StoreOnClock.h"
#include "support/TestEnv.h"

#include "StoreOpsHarness.h"

#include <QtTest>

#include <map>

using namespace velto;
using namespace velto::test;

namespace {

using Part = TaskChange::Part;
using Kind = TaskChange::Kind;

/// Every announcement while it lasts: its change and the address revision it came with.
struct Announcements {
    struct Seen {
        TaskChange change;
        quint64 addresses = 0;
    };
    std::vector<Seen> seen;
    /// With `ofOpenToDos`, only the announcements of a change of the open to-dos.
    explicit Announcements(TodoStore& store, bool ofOpenToDos = false)
    {
        if (ofOpenToDos)
            QObject::connect(&store, &TodoStore::tasksChanged, &store, [this] { m_open = true; });
        QObject::connect(&store, &TodoStore::changed, &store, [this, &store, ofOpenToDos] {
            if (!ofOpenToDos || m_open)
                seen.push_back({store.lastChange(), store.addressRevision()});
            m_open = false;
        });
    }
    /// What the announcements said about `id`, in order, as "part kind".
    QStringList about(const QString& id) const
    {
        QStringList out;
        for (const Seen& s : seen) {
            for (const TaskChange::Record& r : s.change.records) {
                if (r.id == id)
                    out << QStringLiteral("%1 %2").arg(r.part == Part::open ? "open" : "completed",
                                                       r.kind == Kind::added     ? "added"
                                                       : r.kind == Kind::removed ? "removed"
                                                                                 : "edited");
            }
        }
        return out;
    }

private:
    bool m_open = false;
};

TodoTask firstPlain(const TodoStore& store, std::size_t from = 0)
{
    for (std::size_t i = from; i < store.tasks().size(); ++i) {
        if (!store.tasks()[i].repeat)
            return store.tasks()[i];
    }
    return {};
}

QString ids(const std::vector<TodoTask>& tasks)
{
    QStringList out;
    for (const TodoTask& t : tasks)
        out << t.id.value;
    return out.join(QLatin1Char(','));
}

QString ids(const TaskRefs& refs)
{
    QStringList out;
    for (const TodoTask* t : refs)
        out << t->id.value;
    return out.join(QLatin1Char(','));
}

/// An account of `count` open to-dos "1" … in one list; `retitled` of them (from the first) with
/// another title, and one more at the end with `extra`.
Json account(int count, int retitled = 0, bool extra = false)
{
    Json tasks = Json::array();
    for (int i = 1; i <= count + (extra ? 1 : 0); ++i) {
        Json task = {{"id", i}, {"title", "To-do " + std::to_string(i) + (i <= retitled ? " (new)" : "")}};
        tasks.push_back(task);
    }
    return Json{{"tasks", tasks}};
}

} // namespace

class tst_TaskChange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { setDemoMode(true); }

    void eachEditNamesWhatItDidToTheToDo_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("complete") << "complete" << QStringList{"open removed", "completed added"};
        QTest::newRow("undo") << "undo" << QStringList{"completed removed", "open added"};
        QTest::newRow("reopen") << "reopen" << QStringList{"completed removed", "open added"};
        QTest::newRow("remove") << "remove" << QStringList{"open removed"};
        QTest::newRow("star") << "star" << QStringList{"open edited"};
        QTest::newRow("rename") << "rename" << QStringList{"open edited"};
        QTest::newRow("move to a list") << "move" << QStringList{"open edited"};
    }

    void eachEditNamesWhatItDidToTheToDo()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, said);
        DemoStoreOnClock f;
        syncAwait(f.store.loadCompleted(true));
        TodoTask task = firstPlain(f.store);
        QVERIFY(!task.id.value.isEmpty());
        if (edit == "undo") {
            f.store.complete(task);
        } else if (edit == "reopen") {
            QVERIFY(!f.store.completed().empty());
            task = f.store.completed().front();
        }
        Announcements log(f.store);
        if (edit == "complete")
            f.store.complete(task);
        else if (edit == "undo")
            f.store.undoLastCompletion();
        else if (edit == "reopen")
            f.store.reopen(task);
        else if (edit == "remove")
            f.store.remove(task);
        else if (edit == "star")
            f.store.setImportant(task, task.important != true);
        else if (edit == "rename")
            f.store.rename(task, QStringLiteral("Renamed at once"));
        else if (edit == "move") {
            const auto other = std::find_if(f.store.lists().begin(), f.store.lists().end(), [&](const TaskList& l) {
                return !task.list_id || l.id.value != task.list_id->value;
            });
            QVERIFY(other != f.store.lists().end());
            f.store.move(task, std::optional<QString>(other->id.value));
        }
        QCOMPARE(log.about(task.id.value), said);
        for (const auto& s : log.seen) {
            // A record that came or went moves the address revision; an edit in place does not.
            const bool moves = std::any_of(s.change.records.begin(), s.change.records.end(),
                                           [](const auto& r) { return r.kind != Kind::edited; });
            QVERIFY(!moves || s.change.known());
        }
        // The views the store keeps follow each change as if taken anew.
        QCOMPARE(ids(f.store.activeRefs()), ids(f.store.active()));
        QCOMPARE(ids(f.store.shownCompletedRefs()), ids(f.store.shownCompleted()));
        QVERIFY(!f.store.lastChange().known());
    }

    void followingTheShiftKeepsEveryAddressOnItsRecord_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("complete") << "complete";
        QTest::newRow("remove") << "remove";
        QTest::newRow("add") << "add";
        QTest::newRow("undo") << "undo";
    }

    void followingTheShiftKeepsEveryAddressOnItsRecord()
    {
        QFETCH(QString, edit);
        DemoStoreOnClock f;
        syncAwait(f.store.loadCompleted(true));
        // Room is made by the first change of each part; the second stays in its block.
        const TodoTask warmUp = firstPlain(f.store);
        f.store.complete(warmUp);
        f.store.undoLastCompletion();
        if (edit == "undo")
            f.store.complete(firstPlain(f.store, 1));

        // A listener keeping addresses of both parts with their ids.
        std::map<const TodoTask*, QString> kept;
        const auto keepAll = [&] {
            kept.clear();
            for (const TodoTask& t : f.store.tasks())
                kept[&t] = t.id.value;
            for (const TodoTask& t : f.store.completed())
                kept[&t] = t.id.value;
        };
        keepAll();
        quint64 addresses = f.store.addressRevision();
        int followed = 0;
        QObject::connect(&f.store, &TodoStore::changed, &f.store, [&] {
            if (f.store.addressRevision() == addresses)
                return;
            const TaskChange& change = f.store.lastChange();
            if (f.store.addressRevision() != addresses + 1 || !change.known()) {
                keepAll();
                addresses = f.store.addressRevision();
                return;
            }
            std::map<const TodoTask*, QString> moved;
            for (const auto& [task, id] : kept) {
                const bool open = !f.store.tasks().empty() && std::less_equal<>()(f.store.tasks().data(), task)
                                  && std::less<>()(task, f.store.tasks().data() + f.store.tasks().capacity());
                const Part part = open ? Part::open : Part::completed;
                if (change.kindOf(id, part) == Kind::removed)
                    continue;
                const auto& shift = change.shiftOf(part);
                QVERIFY2(shift || !std::any_of(change.records.begin(), change.records.end(),
                                               [&](const auto& r) { return r.part == part; }),
                         "a part whose records came or went moved without a shift");
                const TodoTask* base = open ? f.store.tasks().data() : f.store.completed().data();
                moved[shift ? shift->apply(task, base) : task] = id;
            }
            kept = std::move(moved);
            addresses = f.store.addressRevision();
            ++followed;
        });

        const TodoTask task = firstPlain(f.store, f.store.tasks().size() / 2);
        if (edit == "complete") {
            f.store.complete(task);
        } else if (edit == "remove") {
            f.store.remove(task);
        } else if (edit == "undo") {
            f.store.undoLastCompletion();
        } else {
            TodoAPI::Draft draft;
            draft.title = QStringLiteral("Water the plants");
            QVERIFY(syncAwait(f.store.add(std::move(draft))));
        }
        QVERIFY(followed > 0);
        // Every address followed names the record it named before; together they are what the
        // store holds.
        std::size_t held = 0;
        for (const auto& [task, id] : kept) {
            if (task->id.value == id)
                ++held;
        }
        QCOMPARE(held, kept.size());
        // Only the record that came is not among them (a removal brings none).
        QCOMPARE(kept.size(), f.store.tasks().size() + f.store.completed().size() - (edit == "remove" ? 0 : 1));
    }

    void theRecordsAroundOneThatCameOrWentKeepTheirValues_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("complete") << "complete";
        QTest::newRow("remove") << "remove";
        QTest::newRow("undo") << "undo";
    }

    void theRecordsAroundOneThatCameOrWentKeepTheirValues()
    {
        // The records behind one that came or went move within their block: each must arrive whole
        // (texts, steps, categories), and nothing of the one that went may be left behind.
        QFETCH(QString, edit);
        DemoStoreOnClock f;
        syncAwait(f.store.loadCompleted(true));
        const TodoTask warmUp = firstPlain(f.store);
        f.store.complete(warmUp);
        f.store.undoLastCompletion();
        const TodoTask task = firstPlain(f.store, f.store.tasks().size() / 2);
        QVERIFY(!task.id.value.isEmpty());
        if (edit == "undo")
            f.store.complete(task);
        std::vector<TodoTask> open = f.store.tasks();
        std::vector<TodoTask> completed = f.store.completed();

        const auto without = [&](std::vector<TodoTask>& records) {
            std::erase_if(records, [&](const TodoTask& t) { return t.id.value == task.id.value; });
        };
        if (edit == "complete") {
            f.store.complete(task);
            without(open);
            QCOMPARE(f.store.completed().front().id.value, task.id.value);
            completed.insert(completed.begin(), f.store.completed().front());
        } else if (edit == "remove") {
            f.store.remove(task);
            without(open);
        } else {
            f.store.undoLastCompletion();
            without(completed);
            QCOMPARE(f.store.tasks().back().id.value, task.id.value);
            open.push_back(f.store.tasks().back());
        }
        QVERIFY(f.store.tasks() == open);
        QVERIFY(f.store.completed() == completed);
    }

    void aReloadNamesOnlyWhatDiffers_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("retitled");
        QTest::addColumn<bool>("extra");
        QTest::addColumn<int>("named"); // -1: anything may have changed; -2: no announcement
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("nothing") << 5 << 0 << false << -2 << true;
        QTest::newRow("one") << 5 << 1 << false << 1 << true;
        QTest::newRow("every one of a few") << 5 << 5 << false << 5 << true;
        QTest::newRow("nothing, compared aside") << 3000 << 0 << false << -2 << true;
        QTest::newRow("one, compared aside") << 3000 << 1 << false << 1 << true;
        QTest::newRow("one more") << 3000 << 0 << true << 1 << false;
        // Taken as a block made aside: the records move to the reply's.
        QTest::newRow("too many to name") << 5000 << 5000 << false << -1 << false;
    }

    void aReloadNamesOnlyWhatDiffers()
    {
        QFETCH(int, count);
        QFETCH(int, retitled);
        QFETCH(bool, extra);
        QFETCH(int, named);
        QFETCH(bool, inPlace);
        FakeBackend backend;
        backend.serveAccount(account(count), json(R"({"lists": []})"));
        StoreRig rig;
        Announcements first(*rig.store, true);
        rig.load();
        QVERIFY(!first.seen.empty());
        // The first load names nothing.
        QVERIFY(std::none_of(first.seen.begin(), first.seen.end(),
                             [](const auto& s) { return s.change.known() && !s.change.records.empty(); }));
        const TodoTask* last = &rig->tasks().back();
        const quint64 addresses = rig->addressRevision();

        backend.serveAccount(account(count, retitled, extra), json(R"({"lists": []})"));
        Announcements log(*rig.store, true);
        rig.load();
        QCOMPARE(rig->tasks().size(), std::size_t(count + (extra ? 1 : 0)));
        if (named == -2) {
            QVERIFY(log.seen.empty());
        } else {
            QCOMPARE(log.seen.size(), std::size_t(1));
            const TaskChange& change = log.seen.front().change;
            if (named == -1) {
                QVERIFY(!change.known());
            } else {
                QVERIFY(change.known());
                QCOMPARE(change.ids->size(), named);
                QCOMPARE(qsizetype(change.records.size()), qsizetype(named));
                const Kind kind = extra ? Kind::added : Kind::edited;
                QVERIFY(std::all_of(change.records.begin(), change.records.end(),
                                    [&](const auto& r) { return r.kind == kind && r.part == Part::open; }));
            }
        }
        // Records the service sent again in their order keep their addresses.
        QCOMPARE(rig->addressRevision() == addresses, inPlace);
        if (inPlace)
            QCOMPARE(&rig->tasks().back(), last);
        for (int i = 0; i < count; ++i) {
            const QString title = QStringLiteral("To-do %1%2").arg(i + 1).arg(i < retitled ? " (new)" : "");
            QCOMPARE(rig->tasks()[std::size_t(i)].title.value_or(QString()), title);
        }
    }

    // A reload that changes records in place, large enough to be compared on a worker, leaves the
    // store's views and counts (which read the date table) as those records say, each row
    // changing another field: the dates, the flags the counts read, the list.
    void aLargeReloadInPlaceReadsTheChangedRecordsDates_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("compared here") << 40 << true;
        QTest::newRow("compared aside") << 3000 << true;
        // Taken as the block made aside, its dates read there.
        QTest::newRow("too many to name, compared aside") << 5000 << false;
    }
    void aLargeReloadInPlaceReadsTheChangedRecordsDates()
    {
        QFETCH(int, count);
        QFETCH(bool, inPlace);
        FakeBackend backend;
        StoreRig rig;
        const QString inTwoDays = isoFractional(rig.clock.currentDateTime().addDays(2));
        // Before: plain to-dos; after: to-dos 1 to 3 important, 4 due in two days, 5 in list 99,
        // 6 in Today, and from the eighth on, when there are more than the store names, every
        // to-do's title changed.
        const auto reply = [&](bool changed) {
            Json tasks = Json::array();
            for (int i = 1; i <= count; ++i) {
                Json t = {{"id", i}, {"title", QStringLiteral("To-do %1").arg(i).toStdString()},
                          {"created_at", "2024-01-01T10:00:00.000Z"}};
                if (changed) {
                    if (i <= 3)
                        t["important"] = true;
                    if (i == 4)
                        t["due_at"] = inTwoDays.toStdString();
                    if (i == 5)
                        t["list_id"] = 99;
                    if (i == 6)
                        t["in_my_day"] = true;
                    if (i >= 8 && count > 4096)
                        t["title"] = QStringLiteral("Again %1").arg(i).toStdString();
                }
                tasks.push_back(t);
            }
            return Json{{"tasks", tasks}};
        };
        backend.serveAccount(reply(false), json(R"({"lists": []})"));
        rig.load();
        const TodoTask* first = &rig->tasks().front();
        // Counted once before the reload, so the table holds every record's dates.
        const std::vector<ListScope> scopes{ListScope::important(), ListScope::planned(), ListScope::list("99"),
                                            ListScope::today(), ListScope::inbox()};
        QCOMPARE(rig->openCounts(scopes), (std::vector<qsizetype>{0, 0, 0, 0, count}));

        backend.serveAccount(reply(true), json(R"({"lists": []})"));
        rig.load();
        QCOMPARE(&rig->tasks().front() == first, inPlace);
        const auto ids = [&](const ListScope& scope) {
            QStringList out;
            for (const TodoTask* t : rig->openRefs(scope))
                out << t->id.value;
            out.sort();
            return out;
        };
        QCOMPARE(ids(ListScope::important()), QStringList({"1", "2", "3"}));
        QCOMPARE(ids(ListScope::planned()), QStringList({"4"}));
        QCOMPARE(ids(ListScope::list("99")), QStringList({"5"}));
        QCOMPARE(ids(ListScope::today()), QStringList({"6"}));
        QCOMPARE(rig->openCounts(scopes), (std::vector<qsizetype>{3, 1, 1, 1, count - 1}));
    }

    // A reload that changes more records than a change names is taken as the block made aside:
    // every shared copy is its record's, the copies of records that came back equal stay the same
    // pointers, the list handed on is the one the copies make, and the next edit of one record
    // changes that record alone, in place.
    void aReloadTooLargeToNameTakesTheBlockMadeAside()
    {
        const int count = 5000;
        const int retitled = 4500;
        FakeBackend backend;
        backend.serveAccount(account(count), json(R"({"lists": []})"));
        StoreRig rig;
        rig.load();
        std::vector<std::shared_ptr<const TodoTask>> before;
        for (const TodoTask& task : rig->tasks())
            before.push_back(rig->sharedTask(&task));

        backend.serveAccount(account(count, retitled), json(R"({"lists": []})"));
        Announcements log(*rig.store, true);
        rig.load();
        QCOMPARE(log.seen.size(), std::size_t(1));
        QVERIFY(!log.seen.front().change.known());
        QCOMPARE(rig->tasks().size(), std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const TodoTask& task = rig->tasks()[std::size_t(i)];
            const std::shared_ptr<const TodoTask> copy = rig->sharedTask(&task);
            QVERIFY(copy);
            QCOMPARE(*copy, task);
            QCOMPARE(copy == before[std::size_t(i)], i >= retitled);
            QCOMPARE(rig->sharedTask(task.id.value), copy);
        }
        // The views and the id look-ups follow the new block.
        QCOMPARE(ids(rig->activeRefs()), ids(rig->tasks()));
        QCOMPARE(rig->record(QStringLiteral("4999")), &rig->tasks()[4998]);

        // One edit afterwards names its record and leaves the others where they are.
        const TodoTask* last = &rig->tasks().back();
        Announcements edit(*rig.store, true);
        rig->rename(rig->tasks()[10], QStringLiteral("Once more"));
        QCOMPARE(edit.about(QStringLiteral("11")), QStringList{"open edited"});
        QCOMPARE(&rig->tasks().back(), last);
        QCOMPARE(rig->sharedTask(&rig->tasks()[10])->title.value_or(QString()), QStringLiteral("Once more"));
    }
};

VELTO_TEST_MAIN(tst_TaskChange)
#include "tst_TaskChange.moc"

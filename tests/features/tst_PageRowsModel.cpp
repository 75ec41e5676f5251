/*
 * Takes PageRowsModel from one list of rows to the next and checks both the rows it ends with and
 * the signals it sends on the way. Rows are matched by key: the helpers derive a row's value from
 * its key, so a row that stays is equal to its old self unless a test changes it on purpose.
 * Signal spies are attached after the first setRows(), so they count only the step under test. The
 * random and the last test also hold the model to Qt's own model tester; the last one compares
 * rows apart from the model and hands the result in later.
 */
#include "support/TestEnv.h"

#include "features/common/PageRowsModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>

using namespace velto;

namespace {

// One row for each key, with a value made of key and version: "a" with version "1" holds "a1".
// Another version changes the values but not the keys, so the rows stay the same rows with new
// content.
std::vector<PageRow> rowsOf(const QStringList& keys, const QString& version = QString())
{
    std::vector<PageRow> rows;
    for (const QString& key : keys)
        rows.push_back(PageRow{key, QStringLiteral("task"), {{QStringLiteral("v"), key + version}}});
    return rows;
}

// Reads through data() and the key role, as a view does, and not from the stored rows.
QStringList keysOf(const PageRowsModel& model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.data(model.index(i), PageRowsModel::KeyRole).toString();
    return out;
}

} // namespace

class tst_PageRowsModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsFollowTheNewOrder_data();
    void stepsFollowTheNewOrder();
    void rowsThatStayAreNotReset();
    void changedValuesAreAnnounced();
    void duplicateKeysKeepTheFirst();
    void largeStepsTakeFewSignals_data();
    void largeStepsTakeFewSignals();
    void updateAnnouncesOnlyTheNamedRows();
    void rowsCompareTheirToDosByPointerFirst();
    void randomSequencesStayConsistent_data();
    void randomSequencesStayConsistent();
    void rowsComparedAsideAreTakenWhileTheRowsCompareHold_data();
    void rowsComparedAsideAreTakenWhileTheRowsCompareHold();
};

void tst_PageRowsModel::stepsFollowTheNewOrder_data()
{
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");

    QTest::newRow("fill") << QStringList{} << QStringList{"a", "b", "c"};
    QTest::newRow("empty out") << QStringList{"a", "b"} << QStringList{};
    QTest::newRow("remove middle") << QStringList{"a", "b", "c"} << QStringList{"a", "c"};
    QTest::newRow("insert middle") << QStringList{"a", "c"} << QStringList{"a", "b", "c"};
    QTest::newRow("reverse") << QStringList{"a", "b", "c", "d"} << QStringList{"d", "c", "b", "a"};
    // Everything at once: c and d go, x and y come, and a and e change ends around b.
    QTest::newRow("mixed") << QStringList{"a", "b", "c", "d", "e"} << QStringList{"e", "x", "b", "y", "a"};
}

void tst_PageRowsModel::stepsFollowTheNewOrder()
{
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    PageRowsModel model;
    // Attached while the model is still empty, so the first fill is checked as well as the step.
    // In this mode a wrong announcement fails the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rowsOf(from));
    model.setRows(rowsOf(to));
    QCOMPARE(keysOf(model), to);
    QCOMPARE(model.count(), to.size());
}

void tst_PageRowsModel::rowsThatStayAreNotReset()
{
    PageRowsModel model;
    model.setRows(rowsOf({"a", "b", "c"}));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // One row goes: exactly one removal, nothing else.
    model.setRows(rowsOf({"a", "c"}));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 1);
    // The arguments of rowsRemoved are parent, first and last, so this is the first row removed: b
    // at 1.
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.count(), 0);
    // c moved up from 2 to 1, but its values are the same, so it is not announced as changed.
    QCOMPARE(changed.count(), 0);
}

void tst_PageRowsModel::changedValuesAreAnnounced()
{
    PageRowsModel model;
    model.setRows(rowsOf({"a", "b"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Built anew with equal values, so only the one edited below differs from what the model
    // holds.
    auto rows = rowsOf({"a", "b"});
    rows[1].values[QStringLiteral("v")] = QStringLiteral("new");
    model.setRows(rows);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    QCOMPARE(model.get(1).value(QStringLiteral("values")).toMap().value(QStringLiteral("v")).toString(),
             QStringLiteral("new"));
    QCOMPARE(model.indexOf(QStringLiteral("b")), 1);
    QCOMPARE(model.indexOf(QStringLiteral("zz")), -1);
    // A row past the end gives an empty map, and an unknown key gives -1; neither is an error for
    // the caller.
    QVERIFY(model.get(5).isEmpty());
}

void tst_PageRowsModel::duplicateKeysKeepTheFirst()
{
    PageRowsModel model;
    auto rows = rowsOf({"a", "b"});
    // Same key but another kind, so the kind read below tells which of the two was kept.
    rows.push_back(PageRow{QStringLiteral("a"), QStringLiteral("other"), {}});
    model.setRows(rows);
    QCOMPARE(keysOf(model), (QStringList{"a", "b"}));
    QCOMPARE(model.get(0).value(QStringLiteral("kind")).toString(), QStringLiteral("task"));
}

namespace {

// `to` is left out: numbered(0, 3) gives "0", "1", "2". Neighbouring ranges such as (0, 400) and
// (400, 1000) join without a gap or a repeat.
QStringList numbered(int from, int to)
{
    QStringList keys;
    for (int i = from; i < to; ++i)
        keys << QString::number(i);
    return keys;
}

} // namespace

void tst_PageRowsModel::largeStepsTakeFewSignals_data()
{
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<int>("resets");
    QTest::addColumn<int>("insertions");
    QTest::addColumn<int>("removals");
    QTest::addColumn<int>("moves");

    const QStringList thousand = numbered(0, 1000);
    QTest::newRow("a page fills at once") << QStringList{} << thousand << 0 << 1 << 0 << 0;
    // Rows 400 to 599 are missing before the step; all 200 must come in one insertion.
    QTest::newRow("a block comes in the middle")
        << (numbered(0, 400) + numbered(600, 1000)) << thousand << 0 << 1 << 0 << 0;
    // 800 of the 1000 rows go, yet as they are one block this is a single removal and not a reset.
    QTest::newRow("a block goes") << thousand << (numbered(0, 100) + numbered(900, 1000)) << 0 << 0 << 1 << 0;
    // Every other row changes its index by one, but only the row that really moved may be
    // announced.
    QTest::newRow("one row goes to the top")
        << thousand << (QStringList{"999"} + numbered(0, 999)) << 0 << 0 << 0 << 1;
    QTest::newRow("one row goes to the bottom")
        << thousand << (numbered(1, 1000) + QStringList{"0"}) << 0 << 0 << 0 << 1;
    // Row 300 ends up behind 699: the range (301, 700) stops at 699, then comes 300, then 700 goes
    // on. The next case is the reverse, with 699 placed before 300.
    QTest::newRow("one row moves down in the middle")
        << thousand << (numbered(0, 300) + numbered(301, 700) + QStringList{"300"} + numbered(700, 1000)) << 0
        << 0 << 0 << 1;
    QTest::newRow("one row moves up in the middle")
        << thousand << (numbered(0, 300) + QStringList{"699"} + numbered(300, 699) + numbered(700, 1000)) << 0
        << 0 << 0 << 1;
    // The two lists have no key in common, so nothing can be kept.
    QTest::newRow("another page: other rows") << thousand << numbered(5000, 6000) << 1 << 0 << 0 << 0;
    // 500 separate gaps of one row each would need 500 removals; one reset replaces them.
    QTest::newRow("every other row goes") << thousand << [] {
        QStringList keys;
        for (int i = 0; i < 1000; i += 2)
            keys << QString::number(i);
        return keys;
    }() << 1 << 0 << 0 << 0;
    // All keys stay, but keeping them would take a long series of single moves.
    QTest::newRow("reversed") << thousand << [] {
        QStringList keys = numbered(0, 1000);
        std::reverse(keys.begin(), keys.end());
        return keys;
    }() << 1 << 0 << 0 << 0;
}

void tst_PageRowsModel::largeStepsTakeFewSignals()
{
    // A step between long lists is a few range signals, or one reset when most rows change: never
    // one signal per row.
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    QFETCH(int, resets);
    QFETCH(int, insertions);
    QFETCH(int, removals);
    QFETCH(int, moves);
    PageRowsModel model;
    // The starting rows are set before the spies exist, so filling the model is not counted.
    model.setRows(rowsOf(from));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRows(rowsOf(to));
    QCOMPARE(keysOf(model), to);
    QCOMPARE(reset.count(), resets);
    QCOMPARE(inserted.count(), insertions);
    QCOMPARE(removed.count(), removals);
    QCOMPARE(moved.count(), moves);
    // Equal keys have equal values in both lists, so a changed row would be announced for nothing.
    QCOMPARE(changed.count(), 0);
    // A sample of the positions, 0, 97, 194 up to 970 in a list of 1000, to show that the lookup
    // by key was renewed along with the rows.
    for (int i = 0; i < to.size(); i += 97)
        QCOMPARE(model.indexOf(to[i]), i);
}

void tst_PageRowsModel::updateAnnouncesOnlyTheNamedRows()
{
    PageRowsModel model;
    model.setRows(rowsOf({"a", "b", "c"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The key "gone" is not held and is passed over silently. No new values are given: update()
    // only tells views to read the named rows again.
    model.update({QStringLiteral("c"), QStringLiteral("gone")}, {PageRowsModel::ValuesRole});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 2);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 2);
    // The roles are handed on as given, so views need not read the others again.
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{PageRowsModel::ValuesRole});
}

void tst_PageRowsModel::rowsCompareTheirToDosByPointerFirst()
{
    // A row whose to-do is another pointer with the same values stays quiet and takes the pointer;
    // another to-do under the same key is announced.
    const auto record = [](const QString& title) {
        TodoTask task;
        task.id = FlexibleID(QStringLiteral("1"));
        task.title = title;
        return std::make_shared<const TodoTask>(task);
    };
    // The row in front has no to-do, so null pointers are compared too, and the to-do's row is at
    // 1.
    const auto rows = [](std::shared_ptr<const TodoTask> task) {
        return std::vector<PageRow>{
            PageRow{QStringLiteral("head"), QStringLiteral("sort"), {}, nullptr},
            PageRow{QStringLiteral("open:1"), QStringLiteral("task"), {}, std::move(task)}};
    };
    PageRowsModel model;
    model.setRows(rows(record(QStringLiteral("a"))));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    const auto equal = record(QStringLiteral("a"));
    model.setRows(rows(equal));
    QCOMPARE(changed.count(), 0);
    // The new pointer is taken although nothing was announced; otherwise the model would keep the
    // older object alive.
    QCOMPARE(model.rowAt(1)->task.get(), equal.get());

    const auto other = record(QStringLiteral("b"));
    model.setRows(rows(other));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    QCOMPARE(model.rowAt(1)->task.get(), other.get());

    // Swaps the to-do of one row without a signal: the title goes from "b" back to "a", and the
    // count below is still 1. A caller that wants views to notice must announce the row itself. An
    // unknown key changes nothing and gives false.
    QVERIFY(model.setRowTask(QStringLiteral("open:1"), equal));
    QCOMPARE(model.rowAt(1)->task.get(), equal.get());
    QVERIFY(!model.setRowTask(QStringLiteral("open:2"), equal));
    QCOMPARE(changed.count(), 1);
}

void tst_PageRowsModel::randomSequencesStayConsistent_data()
{
    // Keys are the numbers below keyCount. A small range makes keys that go and come back
    // frequent, a large one makes the steps long.
    QTest::addColumn<int>("keyCount");
    QTest::addColumn<int>("rounds");
    QTest::newRow("short lists: single steps") << 12 << 200;
    QTest::newRow("long lists: range steps and resets") << 300 << 60;
    QTest::newRow("many single rows removed and inserted") << 40 << 600;
}

void tst_PageRowsModel::randomSequencesStayConsistent()
{
    // Whatever the step, the model ends equal to the rows given (less a later row of a key given
    // twice), finds every row by its key, and the model tester sees every step announced correctly;
    // also when the caller places, removes or inserts a row itself.
    QFETCH(int, keyCount);
    QFETCH(int, rounds);
    PageRowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A fixed seed, so each run takes the same steps and a failure can be repeated.
    QRandomGenerator random(8);
    // What the model should hold. The cases below change this list, and either setRows() brings
    // the model after it or the case changes the model by the same step itself.
    QStringList keys;
    for (int round = 0; round < rounds; ++round) {
        switch (random.bounded(7)) {
        case 0: // a fresh draw
            keys.clear();
            // Leaves out about one key in three, so two draws in a row share many keys but not
            // all.
            for (int k = 0; k < keyCount; ++k)
                if (random.bounded(3) != 0)
                    keys << QString::number(k);
            std::shuffle(keys.begin(), keys.end(), random);
            break;
        case 1: // a few rows go and come
            for (int n = 0; n < 3 && !keys.isEmpty(); ++n)
                keys.removeAt(int(random.bounded(keys.size())));
            for (int n = 0; n < 3; ++n) {
                // The key drawn may be in the list already; then it is skipped, because `keys`
                // must not hold a key twice. The position may equal the size, which puts the key
                // at the end.
                const QString key = QString::number(random.bounded(keyCount));
                if (!keys.contains(key))
                    keys.insert(int(random.bounded(keys.size() + 1)), key);
            }
            break;
        case 2: // one row moves
            if (keys.size() > 1)
                keys.move(int(random.bounded(keys.size())), int(random.bounded(keys.size())));
            break;
        case 3: // a few rows move
            for (int n = 0; n < 3 && keys.size() > 1; ++n)
                keys.move(int(random.bounded(keys.size())), int(random.bounded(keys.size())));
            break;
        case 4: // one row goes or one comes, the others keep their order
            if (!keys.isEmpty() && random.bounded(2) == 0) {
                keys.removeAt(int(random.bounded(keys.size())));
            } else {
                const QString key = QString::number(random.bounded(keyCount));
                if (!keys.contains(key))
                    keys.insert(int(random.bounded(keys.size() + 1)), key);
            }
            break;
        case 5: // the caller removes one row itself
            if (!keys.isEmpty() && model.count() == keys.size()) {
                const int at = int(random.bounded(keys.size()));
                QVERIFY(model.removeRowAt(at));
                // takeAt() removes the key from the expected list and returns it, so list and
                // model are level again when the lookup is checked.
                QCOMPARE(model.indexOf(keys.takeAt(at)), -1);
                // The model now has keys.size() rows, so this index lies past the end and must be
                // refused without any change.
                QVERIFY(!model.removeRowAt(int(keys.size()) + 1));
                // Rows behind the removed one moved up by one, so their places by key must have
                // followed.
                for (int i = 0; i < keys.size(); ++i)
                    QCOMPARE(model.indexOf(keys[i]), i);
                // Leaves out setRows(), so the next round starts from a model the caller changed
                // itself.
                continue;
            }
            break;
        case 6: // the caller inserts one row itself; a key held already is refused
            if (model.count() == keys.size()) {
                // The letter keeps it apart from the numeric keys, and the round's number from
                // keys inserted in earlier rounds.
                const QString key = QStringLiteral("n") + QString::number(round);
                const int at = int(random.bounded(keys.size() + 1));
                QVERIFY(model.insertRowAt(at, rowsOf({key}).front()));
                keys.insert(at, key);
                // Refused although the position is a valid one; the loop below shows that no row
                // was shifted by the attempt.
                QVERIFY(!model.insertRowAt(0, rowsOf({key}).front()));
                for (int i = 0; i < keys.size(); ++i)
                    QCOMPARE(model.indexOf(keys[i]), i);
                continue;
            }
            break;
        default: // the caller moves one row itself
            if (keys.size() > 1 && model.count() == keys.size()) {
                const int from = int(random.bounded(keys.size()));
                const int to = int(random.bounded(keys.size()));
                QVERIFY(model.placeRow(from, to, model.rows()[std::size_t(from)]));
                keys.move(from, to);
                for (int i = 0; i < keys.size(); ++i)
                    QCOMPARE(model.indexOf(keys[i]), i);
                continue;
            }
            break;
        }
        // One version for all rows, 0 or 1, so a step may change every value, none, or only those
        // of rows that came in between.
        const auto rows = rowsOf(keys, QString::number(random.bounded(2)));
        auto given = rows;
        if (!keys.isEmpty() && random.bounded(4) == 0) {
            const int first = int(random.bounded(keys.size()));
            // Always behind the first one: with 5 keys and first = 2 the place is 3 to 5, where 5
            // is the end. Were it in front, the extra row would be the one to keep.
            const int again = first + 1 + int(random.bounded(keys.size() - first));
            given.insert(given.begin() + again, PageRow{keys[first], QStringLiteral("again"), {}});
        }
        model.setRows(given);
        // Compared with the rows without the extra one. Its kind is "again" and it has no values,
        // so keeping the wrong one of the two would show.
        QCOMPARE(model.rows(), rows);
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(model.indexOf(keys[i]), i);
    }
}


void tst_PageRowsModel::rowsComparedAsideAreTakenWhileTheRowsCompareHold_data()
{
    // The rows held: a bar, the to-dos a … f, a spacer. Compared aside: new values for b, c and e.
    // `meanwhile` happens between the copy and the taking: nothing, the caller changes a row
    // compared as equal, or the new rows have another bar above (the rows compared sit lower).
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("announced"); // signals; -1: any
    // b and c are neighbours and share one signal, and e has its own, which makes 2.
    QTest::newRow("nothing") << "" << 2;
    QTest::newRow("a row changed") << "change d" << -1;
    QTest::newRow("a row went") << "remove a" << -1;
    QTest::newRow("another bar above") << "bar" << -1;
    // The new rows have x in the place of c, so the comparison was made between different rows.
    QTest::newRow("other keys") << "keys" << -1;
}

void tst_PageRowsModel::rowsComparedAsideAreTakenWhileTheRowsCompareHold()
{
    // Whatever happened meanwhile, the model ends holding the rows given, and what a view shows
    // (its rows re-read at every signal) is those rows.
    QFETCH(QString, meanwhile);
    QFETCH(int, announced);
    const QStringList middle{"a", "b", "c", "d", "e", "f"};
    // Builds the whole page: an optional bar, the sort row, the to-dos and the spacer. Without the
    // bar a is at 1 and d at 4; with it each sits one lower. A to-do's value is its key and "1",
    // or "2" when it is among the changed.
    const auto rows = [&](const QStringList& keys, const QSet<QString>& changed, bool bar) {
        std::vector<PageRow> out;
        if (bar)
            out.push_back(PageRow{QStringLiteral("shared"), QStringLiteral("shared"), {}, nullptr});
        out.push_back(PageRow{QStringLiteral("sort"), QStringLiteral("sort"), {}, nullptr});
        for (const QString& key : keys)
            out.push_back(PageRow{key, QStringLiteral("task"),
                                  {{QStringLiteral("v"), key + (changed.contains(key) ? "2" : "1")}}});
        out.push_back(PageRow{QStringLiteral("spacer"), QStringLiteral("spacer"), {}, nullptr});
        return out;
    };
    PageRowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rows(middle, {}, false));
    // What a view shows: each row's values, read again when a signal names it.
    QStringList shown;
    const auto readAll = [&] {
        shown.clear();
        for (int i = 0; i < model.count(); ++i)
            shown << model.values(*model.rowAt(i)).value(QStringLiteral("v")).toString();
    };
    // The model was filled before the signals were connected, so the first reading is done by
    // hand.
    readAll();
    int changes = 0;
    // Only the rows named by the signal are read again, so a range that is too short leaves old
    // text behind.
    connect(&model, &QAbstractItemModel::dataChanged, &model, [&](const QModelIndex& from, const QModelIndex& to) {
        ++changes;
        for (int i = from.row(); i <= to.row(); ++i)
            shown[i] = model.values(*model.rowAt(i)).value(QStringLiteral("v")).toString();
    });
    connect(&model, &QAbstractItemModel::rowsInserted, &model, readAll);
    connect(&model, &QAbstractItemModel::rowsRemoved, &model, readAll);
    connect(&model, &QAbstractItemModel::rowsMoved, &model, readAll);
    connect(&model, &QAbstractItemModel::modelReset, &model, readAll);

    // Aside: the section rows composed and compared with the rows held, shared with the model.
    const std::shared_ptr<const std::vector<PageRow>> held = model.sharedRows();
    // A copy of the rows, made to find out later whether the shared ones were touched.
    const std::vector<PageRow> heldThen = *held;
    // Read together with the rows, before anything happens meanwhile, so that it belongs to
    // exactly the rows compared.
    const quint64 generation = model.generation();
    const QSet<QString> changed{"b", "c", "e"};
    QStringList keys = meanwhile == "keys" ? QStringList{"a", "b", "x", "d", "e", "f"} : middle;
    std::vector<PageRow> composed = rows(keys, changed, false);
    // Sort row and spacer are taken off: only the to-dos are compared, and the 1 given to
    // compare() is where they begin in the rows held.
    composed.erase(composed.begin());
    composed.pop_back();
    PageRowsModel::Comparison comparison = PageRowsModel::compare(*held, 1, composed);
    // Gets the number read with the rows and not the model's present one, which tells setRows()
    // what state the comparison was made from.
    comparison.generation = generation;
    QCOMPARE(comparison.sameKeys, meanwhile != "keys");

    if (meanwhile == "change d") {
        // Row 4 is d, which was compared as equal: "d1" on both sides. Trusting that comparison
        // now would leave "d meanwhile" in place. Source and target are the same, so placeRow()
        // replaces the row where it is.
        PageRow row = model.rows()[4];
        row.values = {{QStringLiteral("v"), QStringLiteral("d meanwhile")}};
        QVERIFY(model.placeRow(4, 4, row));
    } else if (meanwhile == "remove a") {
        // Takes out a, so every to-do now sits one row higher than when it was compared. The rows
        // wanted still contain a, so it also has to come back.
        QVERIFY(model.removeRowAt(1));
    }
    // A change meanwhile leaves the rows shared as they were: the comparison read those.
    QCOMPARE(*held, heldThen);
    std::vector<PageRow> wanted = rows(keys, changed, meanwhile == "bar");
    // The change made meanwhile may have been announced too; only the signals of the last
    // setRows() count.
    changes = 0;
    model.setRows(wanted, comparison);

    QCOMPARE(model.rows(), wanted);
    for (std::size_t i = 0; i < wanted.size(); ++i)
        QCOMPARE(model.indexOf(wanted[i].key), int(i));
    QStringList expected;
    // Rows without a value, such as the sort row, give an empty text here as they do in `shown`,
    // so the two lists stay level.
    for (const PageRow& row : wanted)
        expected << row.values.value(QStringLiteral("v")).toString();
    QCOMPARE(shown, expected);
    // The number of signals is fixed only when nothing happened meanwhile. In the other cases the
    // model may choose its own steps, as long as rows and view end up right.
    if (announced >= 0)
        QCOMPARE(changes, announced);
}

VELTO_TEST_MAIN(tst_PageRowsModel)
#include "tst_PageRowsModel.moc"

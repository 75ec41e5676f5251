// The store's categories: a to-do's categories, creating, renaming and re-colouring, deleting,
// and setting the categories of a to-do, with the reload when the service refuses.

#include "support/TestEnv.h"

#include "StoreOpsHarness.h"

using namespace velto;
using namespace velto::test;

namespace {

// Drives a store against a scripted backend and checks both what it shows at once and what it
// sends afterwards. The account's answers are registered before the rig loads, because the load
// reads them. Renaming, deleting and setting categories change the local state first, so the tests
// compare that state directly and then wait for the write to arrive. Creating is awaited instead,
// since the new entry comes from the reply. A load count of 1 means an accepted change caused no
// reload, while a refused rename or deletion brings a second load.
const char* categoryAccountTasks = R"({"tasks": [
    {"id": 7, "title": "Tagged", "category_ids": [3, 1, 99, 3]},
    {"id": 8, "title": "Untagged"}
]})";

// To-do 9 is completed and carries category 3, which lets the deletion test tell completed records
// from open ones.
const char* categoryAccountCompleted = R"({"tasks": [
    {"id": 9, "title": "Done", "category_ids": [3], "completed_at": "2024-05-01T10:00:00.000Z"}
]})";

const char* categoryAccountLists = R"({"lists": [], "me": 0, "features": ["categories"]})";

// Tests address these by position: index 1 is Family (id 2) and index 2 is Waiting (id 3). The
// order is not alphabetical, so a sorted result would show up as a failure.
const char* serviceCategories = R"({"categories": [
    {"id": 1, "name": "Work", "color": "3B6FB6"},
    {"id": 2, "name": "Family", "color": "2D6A36"},
    {"id": 3, "name": "Waiting", "color": "D9662B"}
]})";

QStringList names(const std::vector<TaskCategory>& categories)
{
    QStringList out;
    for (const TaskCategory& c : categories)
        out << c.name;
    return out;
}

} // namespace

class tst_TodoStoreCategories : public QObject {
    Q_OBJECT

    static void serve(FakeBackend& backend)
    {
        backend.serveAccount(json(categoryAccountTasks), json(categoryAccountLists));
        backend.on("GET", "/api/tasks/categories", 200, json(serviceCategories));
    }

private Q_SLOTS:
    void theCategoriesOfAToDoFollowTheStoresOrder()
    {
        FakeBackend backend;
        serve(backend);
        StoreRig rig;
        rig.load();
        QCOMPARE(names(rig->categories()), QStringList({"Work", "Family", "Waiting"}));
        // To-do 7 carries 3, 1, 99, 3. The result follows the store's list, so Work (1) comes
        // before Waiting (3), the repeated 3 gives one name, and 99, which the store does not
        // hold, gives none.
        QCOMPARE(names(rig->categoriesOf(*rig.task("7"))), QStringList({"Work", "Waiting"}));
        QCOMPARE(names(rig->categoriesOf(*rig.task("8"))), QStringList());
    }

    void creatingACategory()
    {
        FakeBackend backend;
        serve(backend);
        StoreRig rig;
        rig.load();

        // Trimming leaves nothing of this name, so the answer is empty. The call is awaited, which
        // is why the count of writes can be checked right after it.
        QCOMPARE(syncAwait(rig->createCategory("  \n", "B28E44")), std::nullopt);
        QCOMPARE(backend.writes().size(), 0);

        backend.on("POST", "/api/tasks/categories", 200, json(R"({"id": 4, "name": "Errands", "color": "B28E44"})"));
        const auto created = syncAwait(rig->createCategory(" Errands ", "B28E44"));
        QVERIFY(created);
        // The surrounding spaces are gone from the name before it is sent; the colour goes out as
        // given.
        QCOMPARE(bodyOf(backend.writes().last()), json(R"({"name": "Errands", "color": "B28E44"})"));
        QCOMPARE(names(rig->categories()), QStringList({"Work", "Family", "Waiting", "Errands"}));

        // A reply naming a category the store holds already adds no second entry.
        backend.on("POST", "/api/tasks/categories", 200, json(R"({"id": 2, "name": "Family", "color": "2D6A36"})"));
        const auto again = syncAwait(rig->createCategory("Family", "2D6A36"));
        QVERIFY(again);
        QCOMPARE(again->id, FlexibleID("2"));
        QCOMPARE(rig->categories().size(), std::size_t(4));

        backend.refuse("POST", "/api/tasks/categories");
        QCOMPARE(syncAwait(rig->createCategory("Refused", "000000")), std::nullopt);
        QCOMPARE(rig->categories().size(), std::size_t(4));
    }

    void updatingACategory_data()
    {
        QTest::addColumn<QString>("categoryID");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sent"); // empty: nothing is sent
        QTest::newRow("new name, trimmed, colour sent along") << "2" << " Home \n" << R"({"name": "Home", "color": "123456"})";
        // The call also passes a new colour, but a name that trims to nothing drops the whole
        // update, colour included.
        QTest::newRow("name of spaces") << "2" << "   " << "";
        QTest::newRow("category the store does not hold") << "42" << "Home" << "";
    }
    void updatingACategory()
    {
        QFETCH(QString, categoryID);
        QFETCH(QString, name);
        QFETCH(QString, sent);
        FakeBackend backend;
        serve(backend);
        backend.accept("PATCH", "/api/tasks/categories/" + categoryID);
        StoreRig rig;
        rig.load();
        // This is a copy, so it still holds the old state if the store changes its own list in
        // place.
        const auto before = rig->categories();

        rig->updateCategory(TaskCategory{FlexibleID(categoryID), QStringLiteral("Family"), QStringLiteral("2D6A36")},
                            name, QStringLiteral("123456"));
        if (sent.isEmpty()) {
            QCOMPARE(rig->categories(), before);
            // Without this pause a request sent late would arrive after the count of zero had
            // already been checked.
            FakeBackend::settle();
            QCOMPARE(backend.writes().size(), 0);
            return;
        }
        // No waiting here: the edit shows as soon as the call returns, and the category keeps its
        // place in the list.
        QCOMPARE(rig->categories()[1].name, name.trimmed());
        QCOMPARE(rig->categories()[1].color, std::optional<QString>("123456"));
        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().method, QStringLiteral("PATCH"));
        QCOMPARE(bodyOf(backend.writes().first()), json(sent.toUtf8().constData()));
        FakeBackend::settle();
        QCOMPARE(backend.loads(), 1);
    }

    void aRefusedRenameReloadsEverything()
    {
        FakeBackend backend;
        serve(backend);
        backend.refuse("PATCH", "/api/tasks/categories/2");
        StoreRig rig;
        rig.load();
        rig->updateCategory(rig->categories()[1], "Home", "123456");
        // The new name is visible until the refusal arrives; only the reload puts the old one
        // back.
        QCOMPARE(rig->categories()[1].name, QStringLiteral("Home"));
        QTRY_COMPARE(backend.loads(), 2);
        // The second load may be counted before the store has taken in its answer, so the name
        // needs its own wait.
        QTRY_COMPARE(rig->categories()[1].name, QStringLiteral("Family"));
    }

    void deletingACategoryTakesItOffTheOpenToDos()
    {
        FakeBackend backend;
        serve(backend);
        backend.accept("DELETE", "/api/tasks/categories/3");
        StoreRig rig;
        backend.loadWithCompleted(rig, json(categoryAccountTasks), json(categoryAccountCompleted));

        rig->deleteCategory(rig->categories()[2]);
        QCOMPARE(names(rig->categories()), QStringList({"Work", "Family"}));
        // Both occurrences of 3 go, turning 3, 1, 99, 3 into 1, 99. The unknown 99 stays, because
        // only the deleted id is removed.
        QCOMPARE(rig.task("7")->categoryIDs(), QStringList({"1", "99"}));
        // A to-do that had no category field keeps none; it does not gain an empty list.
        QCOMPARE(rig.task("8")->category_ids, std::nullopt);
        // The completed to-do still names the deleted category: the removal covers the open to-dos
        // only.
        QCOMPARE(rig.completedTask("9")->categoryIDs(), QStringList({"3"}));
        // The reminder engine and the disk cache must hold the same edited records as the store,
        // or they would go on carrying the deleted id.
        QCOMPARE(rig.engine.tasks(), rig->tasks());
        QCOMPARE(*DiskCache::read<std::vector<TodoTask>>("tasks"), rig->tasks());

        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().method, QStringLiteral("DELETE"));
        QCOMPARE(backend.writes().first().rawPath, QStringLiteral("/api/tasks/categories/3"));
        FakeBackend::settle();
        QCOMPARE(backend.loads(), 1);
    }

    void aRefusedDeletionReloadsEverything()
    {
        FakeBackend backend;
        serve(backend);
        backend.refuse("DELETE", "/api/tasks/categories/3");
        StoreRig rig;
        rig.load();
        rig->deleteCategory(rig->categories()[2]);
        QCOMPARE(rig->categories().size(), std::size_t(2));
        QTRY_COMPARE(backend.loads(), 2);
        QTRY_COMPARE(rig->categories().size(), std::size_t(3));
        // The reload restores the ids exactly as served, with their order, the duplicate and the
        // unknown 99.
        QTRY_COMPARE(rig.task("7")->categoryIDs(), QStringList({"3", "1", "99", "3"}));
    }

    void settingTheCategoriesOfAToDo()
    {
        FakeBackend backend;
        serve(backend);
        backend.on("PATCH", "/api/tasks/8", 200, json(R"({"id": 8, "title": "Untagged"})"));
        StoreRig rig;
        rig.load();
        rig->setCategories(*rig.task("8"), {"3", "x", "5"});
        // The local record takes the ids as given, including "x", which is not a number.
        QCOMPARE(rig.task("8")->categoryIDs(), QStringList({"3", "x", "5"}));
        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().rawPath, QStringLiteral("/api/tasks/8"));
        // The request carries ids as numbers, so "x" is left out. Id 5 is sent although the store
        // holds no such category.
        QCOMPARE(bodyOf(backend.writes().first()), json(R"({"category_ids": [3, 5]})"));

        rig->setCategories(*rig.task("8"), {"x"});
        QTRY_COMPARE(backend.writes().size(), 2);
        // With no numeric id left the request still goes out, carrying an empty array.
        QCOMPARE(bodyOf(backend.writes().last()), json(R"({"category_ids": []})"));
        FakeBackend::settle();
        QCOMPARE(backend.loads(), 1);
    }
};

VELTO_TEST_MAIN(tst_TodoStoreCategories)
#include "tst_TodoStoreCategories.moc"

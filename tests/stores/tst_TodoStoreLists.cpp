// The store's lists and groups and its sharing operations: readings, optimistic list edits with
// their write-back, creating, deleting and duplicating lists, members and leaving.

#include "core/demo/Demo.h"
#include "core/settings/AppSettings.h"
#include "support/TestEnv.h"

#include "StoreOpsHarness.h"

using namespace velto;
using namespace velto::test;

namespace {

// Lists of the account the edit tests run on: two own lists and one shared by someone else.
const char* editAccountLists = R"({
    "lists": [
        {"id": 1, "name": "Home", "color": "2D6A36"},
        {"id": 2, "name": "Work plan", "group_name": "Work"}
    ],
    "shared_lists": [{"id": 9, "name": "Office move", "owner_id": 301, "member_ids": [0]}],
    "me": 0
})";

// Trimmed, lists 1, 2, 5 and 6 share the group "Work", list 3 is in "work" and the blank group of
// list 4 counts as none. List 6 alone names a mailbox, so picking 901 or 902 splits the group into
// 1, 2, 5 and 6.
const char* groupAccountLists = R"({
    "lists": [
        {"id": 1, "name": "A", "group_name": " Work"},
        {"id": 2, "name": "B", "group_name": "Work"},
        {"id": 3, "name": "C", "group_name": "work"},
        {"id": 4, "name": "D", "group_name": "   "},
        {"id": 5, "name": "E", "group_name": "Work  "},
        {"id": 6, "name": "F", "group_name": "Work", "mailbox_id": 902}
    ],
    "me": 0
})";

// List 7 comes under "lists" but has another owner_id than "me". It is therefore shown among the
// own lists, while moving it must do nothing.
const char* mailboxAccountLists = R"({
    "lists": [
        {"id": 1, "name": "No mailbox"},
        {"id": 2, "name": "First", "mailbox_id": 901},
        {"id": 3, "name": "Second", "mailbox_id": 902},
        {"id": 7, "name": "Theirs", "owner_id": 301}
    ],
    "me": 0
})";

// None of these to-dos has a mailbox_id, so an empty one after a move proves the to-do was left
// alone. To-dos 11 and 13 have no owner_id, and the move test expects 11 to count as the person's
// own.
const char* mailboxAccountTasks = R"({"tasks": [
    {"id": 11, "title": "Mine", "list_id": 1},
    {"id": 12, "title": "Theirs", "list_id": 1, "owner_id": 301},
    {"id": 13, "title": "Elsewhere", "list_id": 2}
]})";

// A completed to-do of list 1: moving the list must leave it as it is, deleting the list must
// clear its list_id.
const char* mailboxAccountCompleted = R"({"tasks": [
    {"id": 14, "title": "Done", "list_id": 1, "completed_at": "2024-05-01T10:00:00.000Z"}
]})";

// The four people cover the cases of "connected": true for 301 and 304, absent for 302, false for
// 303. Ben is also a member of list 9, which does not make him part of the team.
const char* sharingAccountLists = R"({
    "lists": [{"id": 1, "name": "Home", "owner_id": 0}],
    "shared_lists": [{"id": 9, "name": "Office move", "owner_id": 301, "member_ids": [0, 302]}],
    "people": [
        {"id": 301, "name": "Ana", "connected": true},
        {"id": 302, "name": "Ben"},
        {"id": 303, "name": "Cleo", "connected": false},
        {"id": 304, "name": "Dev", "connected": true}
    ],
    "me": 0
})";

// To-dos 21 and 22 differ in owner within the shared list 9, and 23 lies outside it, so leaving
// list 9 must remove exactly 21.
const char* sharingAccountTasks = R"({"tasks": [
    {"id": 21, "title": "Theirs", "list_id": 9, "owner_id": 301},
    {"id": 22, "title": "Mine in theirs", "list_id": 9, "owner_id": 0},
    {"id": 23, "title": "Home", "list_id": 1}
]})";

// The same split by owner for completed to-dos: leaving list 9 drops 24 and keeps 25.
const char* sharingAccountCompleted = R"({"tasks": [
    {"id": 24, "title": "Theirs done", "list_id": 9, "owner_id": 301, "completed_at": "2024-05-01T10:00:00.000Z"},
    {"id": 25, "title": "Mine done", "list_id": 9, "owner_id": 0, "completed_at": "2024-05-01T10:00:00.000Z"}
]})";

// Tests pick from this by index as well as by id, so the order matters: [0] is 901, which the
// tests expect to act as the primary mailbox, and [1] is 902.
std::vector<Mailbox> twoMailboxes()
{
    Mailbox first{FlexibleID("901"), "me@example.com", std::nullopt, true, std::nullopt};
    Mailbox second{FlexibleID("902"), "work@example.com", std::nullopt, std::nullopt, std::nullopt};
    return {first, second};
}

// Keeps the order of the lists, so comparing the result checks the order as well as the
// membership.
QStringList ids(const std::vector<TaskList>& lists)
{
    QStringList out;
    for (const TaskList& l : lists)
        out << l.id.value;
    return out;
}

// Goes through the JSON encoding so that one table can check different fields by key. An absent
// key and an explicit null both come back as null and cannot be told apart here.
Json field(const TaskList& list, const char* key)
{
    const Json encoded = encodeJson(list);
    return encoded.contains(key) ? encoded.at(key) : Json(nullptr);
}

// Tells singleListEdits() which store method a table row calls.
enum class ListEdit { rename, color, background, group };

} // namespace

// Lets QTest carry the enum in a data column. The macro specializes a Qt template and so has to
// stand at global scope, before the first addColumn<ListEdit>().
Q_DECLARE_METATYPE(ListEdit)

class tst_TodoStoreLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A list without a mailbox is treated as belonging to the primary one: lists 1 and 7 appear
    // under 901 beside list 2, but not under 902, where list 3 is left.
    void shownListsFollowTheShownMailbox_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no mailbox shown: every own list") << QString() << QStringList{"1", "2", "3", "7"};
        QTest::newRow("primary shown: its lists and those without mailbox") << "901" << QStringList{"1", "2", "7"};
        QTest::newRow("other mailbox shown: only its lists") << "902" << QStringList{"3"};
    }
    // The mailboxes are set and picked after the load, so the shown lists have to follow a later
    // change of mailbox without a new load.
    void shownListsFollowTheShownMailbox()
    {
        QFETCH(QString, picked);
        QFETCH(QStringList, shown);
        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(mailboxAccountLists));
        StoreRig rig;
        rig.load();
        rig.mailboxes.setAll(twoMailboxes());
        // The table column is a plain QString, so an empty string stands for "no mailbox picked"
        // and is turned into nullopt here.
        rig.mailboxes.setPicked(picked.isEmpty() ? std::nullopt : std::optional<QString>(picked));
        QCOMPARE(ids(rig->shownLists()), shown);
    }

    // With no mailbox picked, all six lists take part. The spellings " Work", "Work" and "Work  "
    // fall into one group, "work" stays a second one, and the spaces of list 4 make it ungrouped.
    void groupsCompareTrimmedNamesCaseSensitively()
    {
        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(groupAccountLists));
        StoreRig rig;
        rig.load();
        QCOMPARE(rig->groupNames(), QStringList({"Work", "work"}));
        QCOMPARE(ids(rig->ungroupedLists()), QStringList({"4"}));
        QCOMPARE(ids(rig->listsInGroup("Work")), QStringList({"1", "2", "5", "6"}));
        QCOMPARE(ids(rig->listsInGroup(" Work")), QStringList()); // the name passed in is not trimmed

        // Under the second mailbox only its own list of the group is shown.
        rig.mailboxes.setAll(twoMailboxes());
        // Lists 1 to 5 have no mailbox and so belong to the primary one, 901. Under 902 that
        // leaves list 6, and the group "work" vanishes with list 3.
        rig.mailboxes.setPicked(QStringLiteral("902"));
        QCOMPARE(rig->groupNames(), QStringList({"Work"}));
        QCOMPARE(ids(rig->listsInGroup("Work")), QStringList({"6"}));
    }

    // Each row gives one edit, the JSON value expected in the request and the JSON value expected
    // locally. In "sent", an empty string means no request, while the text null means a request
    // that carries an explicit JSON null.
    void singleListEdits_data()
    {
        QTest::addColumn<QString>("listID");
        QTest::addColumn<ListEdit>("edit");
        QTest::addColumn<std::optional<QString>>("argument");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sent");  // JSON of the value sent; empty: nothing is sent
        QTest::addColumn<QString>("local"); // JSON of the field afterwards (null: absent)
        // Fixes the type of each value before it is streamed. QTest checks a value against its
        // column's type, and a bare literal would arrive as a QString, which does not fit the
        // std::optional<QString> column.
        const auto row = [](const char* name, const char* id, ListEdit edit, std::optional<QString> arg,
                            const char* key, const char* sent, const char* local) {
            QTest::newRow(name) << QString(id) << edit << arg << QString(key) << QString(sent) << QString(local);
        };
        row("rename trims", "1", ListEdit::rename, " Home base \n", "name", R"("Home base")", R"("Home base")");
        // The comparison with the present name happens after trimming: "  Home " becomes "Home",
        // which the list already has, so no request goes out.
        row("rename to own name with spaces", "1", ListEdit::rename, "  Home ", "name", "", R"("Home")");
        row("rename to spaces", "1", ListEdit::rename, "   ", "name", "", R"("Home")");
        row("new colour", "1", ListEdit::color, "123456", "color", R"("123456")", R"("123456")");
        row("same colour", "1", ListEdit::color, "2D6A36", "color", "", R"("2D6A36")");
        // List 2 has no colour, and an empty string counts as the same state, so nothing is sent
        // and the field stays absent.
        row("empty colour on a list without one", "2", ListEdit::color, "", "color", "", "null");
        row("background set", "1", ListEdit::background, "ocean", "background", R"("ocean")", R"("ocean")");
        // Clearing must send null rather than leave the key out, since the body would otherwise
        // name no field to change.
        row("background cleared", "1", ListEdit::background, std::nullopt, "background", "null", "null");
        row("group of spaces is no group", "2", ListEdit::group, "   ", "group_name", "null", "null");
        // Unlike a name or a colour, a group is not compared with the present value first, so
        // setting "Work" on a list already in "Work" still costs one request.
        row("unchanged group is sent again", "2", ListEdit::group, "Work", "group_name", R"("Work")", R"("Work")");
        row("group trimmed", "1", ListEdit::group, " Errands \n", "group_name", R"("Errands")", R"("Errands")");
        row("no group", "2", ListEdit::group, std::nullopt, "group_name", "null", "null");
        // List 9 comes from "shared_lists" and is owned by 301. The three edits tried on it leave
        // it unchanged locally and send nothing.
        row("shared list is not renamed", "9", ListEdit::rename, "Mine now", "name", "", R"("Office move")");
        row("shared list is not recoloured", "9", ListEdit::color, "123456", "color", "", "null");
        row("shared list is not grouped", "9", ListEdit::group, "Work", "group_name", "", "null");
    }
    // Runs one table row in two halves: the local state right after the call, then the request and
    // the cache, or the proof that no request was made.
    void singleListEdits()
    {
        QFETCH(QString, listID);
        QFETCH(ListEdit, edit);
        QFETCH(std::optional<QString>, argument);
        QFETCH(QString, key);
        QFETCH(QString, sent);
        QFETCH(QString, local);

        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(editAccountLists));
        // Every list a row can name gets an accepting answer. A refusal would trigger a reload and
        // upset the check at the end that one load took place.
        for (const char* id : {"1", "2", "9"})
            backend.accept("PATCH", QStringLiteral("/api/tasks/lists/") + id);
        StoreRig rig;
        rig.load();
        const auto target = rig->list(listID);
        QVERIFY(target);

        // renameList() and setColor() take a plain string, so their rows must supply an argument,
        // because dereferencing an empty optional is undefined. setBackground() and setGroup()
        // take the optional itself, with nullopt meaning "clear".
        switch (edit) {
        case ListEdit::rename:
            rig->renameList(*target, *argument);
            break;
        case ListEdit::color:
            rig->setColor(*target, *argument);
            break;
        case ListEdit::background:
            rig->setBackground(*target, argument);
            break;
        case ListEdit::group:
            rig->setGroup(*target, argument);
            break;
        }

        // The local change is there before any request is answered.
        const auto after = rig->list(listID);
        QVERIFY(after);
        // An expected "null" parses to JSON null, which is also what field() returns for an absent
        // key.
        QCOMPARE(field(*after, key.toLatin1().constData()), Json::parse(local.toStdString()));

        // Requests go out asynchronously, so a count of zero means something only after settle()
        // has given a stray one time to arrive.
        if (sent.isEmpty()) {
            FakeBackend::settle();
            QCOMPARE(backend.writes().size(), 0);
            return;
        }
        QTRY_COMPARE(backend.writes().size(), 1);
        const RecordedRequest request = backend.writes().first();
        QCOMPARE(request.method, QStringLiteral("PATCH"));
        QCOMPARE(request.rawPath, QStringLiteral("/api/tasks/lists/") + listID);
        // The whole body is compared, not just the one key, so an edit that sent further fields
        // would fail. For the first row the body must be exactly {"name": "Home base"}.
        Json expected = Json::object();
        expected[key.toStdString()] = Json::parse(sent.toStdString());
        QCOMPARE(bodyOf(request), expected);

        // The "lists" cache holds the edit; an accepted edit does not reload.
        const auto cached = DiskCache::read<std::vector<TaskList>>("lists");
        QVERIFY(cached);
        QCOMPARE(*cached, rig->lists());
        FakeBackend::settle();
        QCOMPARE(backend.loads(), 1);
    }

    // The stubbed service goes on answering with its original lists, so the reload after the
    // refusal is what replaces "Renamed" with "Home".
    void aRefusedListEditReloadsEverything()
    {
        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(editAccountLists));
        backend.refuse("PATCH", "/api/tasks/lists/1");
        StoreRig rig;
        rig.load();
        rig->renameList(*rig->list("1"), "Renamed");
        QCOMPARE(rig->list("1")->name, QStringLiteral("Renamed")); // until the service answers
        // The first load comes from rig.load(), the second from the refusal. The name is awaited
        // separately because a counted load need not have been applied to the store yet.
        QTRY_COMPARE(backend.loads(), 2);
        QTRY_COMPARE(rig->list("1")->name, QStringLiteral("Home")); // the service's state wins
    }

    // Group edits act on the lists shown under the picked mailbox. With 901 picked the group
    // "Work" is lists 1, 2 and 5, although list 6 carries the same group name.
    void renamingAndUngroupingAGroupSendsOneRequestPerShownList()
    {
        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(groupAccountLists));
        // List 6 is given an accepting answer too, so that a wrong request for it would show up as
        // an extra write and not as a refusal.
        for (int id = 1; id <= 6; ++id)
            backend.accept("PATCH", QStringLiteral("/api/tasks/lists/%1").arg(id));
        StoreRig rig;
        rig.load();
        rig.mailboxes.setAll(twoMailboxes());
        rig.mailboxes.setPicked(QStringLiteral("901"));

        // Nothing for the same name with spaces around it, nor for an empty name.
        rig->renameGroup("Work", "  Work ");
        rig->renameGroup("Work", " \n");
        FakeBackend::settle();
        QCOMPARE(backend.writes().size(), 0);

        rig->renameGroup("Work", " Home ");
        // The new name is trimmed like that of a single list, and the change is visible locally
        // before the requests are awaited.
        QCOMPARE(ids(rig->listsInGroup("Home")), QStringList({"1", "2", "5"}));
        QTRY_COMPARE(backend.writes().size(), 3);
        QStringList paths;
        for (const RecordedRequest& r : backend.writes()) {
            paths << r.rawPath;
            QCOMPARE(bodyOf(r), json(R"({"group_name": "Home"})"));
        }
        // Sorted because the test does not rely on the order in which the separate requests
        // arrive.
        paths.sort();
        QCOMPARE(paths, QStringList({"/api/tasks/lists/1", "/api/tasks/lists/2", "/api/tasks/lists/5"}));
        // The list of the group under the other mailbox keeps its group.
        QCOMPARE(rig.ownList("6")->group_name, std::optional<QString>("Work"));

        // writes() keeps the earlier requests: three from the rename and three from the ungrouping
        // make six, and mid(3) below skips the first three.
        rig->ungroup("Home");
        QTRY_COMPARE(backend.writes().size(), 6);
        for (const RecordedRequest& r : backend.writes().mid(3))
            QCOMPARE(bodyOf(r), json(R"({"group_name": null})"));
        // List 4 was ungrouped from the start. List 6 is missing because it is not shown under
        // 901.
        QCOMPARE(ids(rig->ungroupedLists()), QStringList({"1", "2", "4", "5"}));
        FakeBackend::settle();
        QCOMPARE(backend.loads(), 1);
    }

    // No mailbox is picked here, so the group has four lists and four requests go out. Lists 2 and
    // 5 are refused, and each refusal reloads: one initial load plus two makes three.
    void aRefusedGroupRenameReloadsOncePerFailure()
    {
        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(groupAccountLists));
        backend.accept("PATCH", "/api/tasks/lists/1");
        backend.refuse("PATCH", "/api/tasks/lists/2");
        backend.refuse("PATCH", "/api/tasks/lists/5");
        backend.accept("PATCH", "/api/tasks/lists/6");
        StoreRig rig;
        rig.load();
        rig->renameGroup("Work", "Home");
        QTRY_COMPARE(backend.writes().size(), 4);
        QTRY_COMPARE(backend.loads(), 3);
    }

    // A move changes the list and the person's own open to-dos in it at once, but sends a single
    // request for the list. To-dos of others, of other lists and completed ones keep their
    // mailbox.
    void movingAListMovesItsOpenToDosThePersonOwns()
    {
        FakeBackend backend;
        backend.serveAccount(json(mailboxAccountTasks), json(mailboxAccountLists));
        backend.accept("PATCH", "/api/tasks/lists/1");
        StoreRig rig;
        rig.mailboxes.setAll(twoMailboxes());
        // Loads the completed to-dos as well, since the check on to-do 14 below needs it in the
        // store.
        backend.loadWithCompleted(rig, json(mailboxAccountTasks), json(mailboxAccountCompleted));
        const Mailbox second = twoMailboxes()[1];

        rig->move(*rig->list("1"), second);
        QCOMPARE(rig.ownList("1")->mailbox_id, std::optional<FlexibleID>(FlexibleID("902")));
        QCOMPARE(rig.task("11")->mailbox_id, std::optional<FlexibleID>(FlexibleID("902")));
        QCOMPARE(rig.task("12")->mailbox_id, std::nullopt); // someone else's
        QCOMPARE(rig.task("13")->mailbox_id, std::nullopt); // another list
        QCOMPARE(rig.completedTask("14")->mailbox_id, std::nullopt);
        // The engine holds its own set of to-dos, which has to match the store's after the
        // optimistic change, as does the "tasks" cache read next.
        QCOMPARE(rig.engine.tasks(), rig->tasks());
        const auto cachedTasks = DiskCache::read<std::vector<TodoTask>>("tasks");
        QVERIFY(cachedTasks);
        QCOMPARE(*cachedTasks, rig->tasks());

        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().rawPath, QStringLiteral("/api/tasks/lists/1"));
        // The id is kept as text in FlexibleID but sent as a JSON number, 902 and not "902".
        QCOMPARE(bodyOf(backend.writes().first()), json(R"({"mailbox_id": 902})"));
    }

    // In the first row list 1 has no mailbox and the target is the primary one, so the effective
    // mailbox stays the same and not even an explicit 901 is written.
    void movingAListDoesNothingWhenItStays_data()
    {
        QTest::addColumn<QString>("listID");
        QTest::addColumn<QString>("target");
        QTest::newRow("no mailbox counts as the primary one") << "1" << "901";
        QTest::newRow("already in that mailbox") << "3" << "902";
        QTest::newRow("owned by someone else") << "7" << "902";
    }
    void movingAListDoesNothingWhenItStays()
    {
        QFETCH(QString, listID);
        QFETCH(QString, target);
        FakeBackend backend;
        backend.serveAccount(json(mailboxAccountTasks), json(mailboxAccountLists));
        StoreRig rig;
        rig.mailboxes.setAll(twoMailboxes());
        rig.load();
        const auto before = rig->tasks();
        Mailbox mailbox = twoMailboxes()[target == "901" ? 0 : 1];
        rig->move(*rig->list(listID), mailbox);
        QCOMPARE(rig->tasks(), before);
        FakeBackend::settle();
        QCOMPARE(backend.writes().size(), 0);
    }

    // The store keeps the id "box-a" as given, but the request carries mailbox ids as integers, so
    // one that does not parse goes out as null. The mailbox is passed to move() directly and need
    // not be among the known ones.
    void aMailboxIdThatIsNoIntegerIsSentAsNull()
    {
        FakeBackend backend;
        backend.serveAccount(json(mailboxAccountTasks), json(mailboxAccountLists));
        backend.accept("PATCH", "/api/tasks/lists/2");
        StoreRig rig;
        rig.load();
        Mailbox odd{FlexibleID("box-a"), "odd@example.com", std::nullopt, std::nullopt, std::nullopt};
        rig->move(*rig->list("2"), odd);
        QCOMPARE(rig.ownList("2")->mailbox_id, std::optional<FlexibleID>(FlexibleID("box-a")));
        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(bodyOf(backend.writes().first()), json(R"({"mailbox_id": null})"));
    }

    void creatingAList()
    {
        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(mailboxAccountLists));
        // The reply leaves out the mailbox on purpose, so that the test can see the store fill it
        // in from the picked one.
        backend.on("POST", "/api/tasks/lists", 200, json(R"({"id": 40, "name": "Errands", "color": "B28E44"})"));
        StoreRig rig;
        rig.load();
        rig.mailboxes.setAll(twoMailboxes());
        rig.mailboxes.setPicked(QStringLiteral("902"));

        // A name of nothing but whitespace ends the call before any request. syncAwait() returns
        // once the operation is finished, so the count can be checked without settling.
        QCOMPARE(syncAwait(rig->createList(" \t\n", std::nullopt, std::nullopt)), std::nullopt);
        QCOMPARE(backend.writes().size(), 0);

        const auto created = syncAwait(rig->createList("  Errands ", QStringLiteral("B28E44"), QStringLiteral(" Home ")));
        QVERIFY(created);
        // The name is trimmed but the group is sent as given, " Home " with its spaces, unlike in
        // setGroup().
        QCOMPARE(bodyOf(backend.writes().first()),
                 json(R"({"name": "Errands", "color": "B28E44", "group_name": " Home ", "mailbox_id": 902})"));
        // The reply had no mailbox: the list belongs to the shown one, which is not the primary.
        QCOMPARE(created->mailbox_id, std::optional<FlexibleID>(FlexibleID("902")));
        // The new list is appended at the end, in the same form as the one returned to the caller.
        QCOMPARE(rig->lists().back(), *created);
        QCOMPARE(*DiskCache::read<std::vector<TaskList>>("lists"), rig->lists());

        // A refusal answers none and changes nothing.
        backend.refuse("POST", "/api/tasks/lists");
        const auto listsBefore = rig->lists();
        QCOMPARE(syncAwait(rig->createList("Another", std::nullopt, std::nullopt)), std::nullopt);
        QCOMPARE(rig->lists(), listsBefore);
    }

    // Deleting detaches to-dos regardless of owner or completion: 11, 12 and 14 lose their
    // list_id, while 13 in list 2 keeps its own. None is removed, so the three open ones remain.
    void deletingAListKeepsItsToDosWithoutAList()
    {
        FakeBackend backend;
        backend.serveAccount(json(mailboxAccountTasks), json(mailboxAccountLists));
        backend.accept("DELETE", "/api/tasks/lists/1");
        StoreRig rig;
        backend.loadWithCompleted(rig, json(mailboxAccountTasks), json(mailboxAccountCompleted));

        rig->deleteList(*rig->list("1"));
        QVERIFY(!rig->list("1"));
        QCOMPARE(rig.task("11")->list_id, std::nullopt);
        QCOMPARE(rig.task("12")->list_id, std::nullopt);
        QCOMPARE(rig.task("13")->list_id, std::optional<FlexibleID>(FlexibleID("2")));
        QCOMPARE(rig.completedTask("14")->list_id, std::nullopt);
        QCOMPARE(rig->tasks().size(), std::size_t(3));
        QCOMPARE(*DiskCache::read<std::vector<TaskList>>("lists"), rig->lists());
        QCOMPARE(*DiskCache::read<std::vector<TodoTask>>("tasks"), rig->tasks());
        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().method, QStringLiteral("DELETE"));
        FakeBackend::settle();
        QCOMPARE(backend.loads(), 1); // an accepted deletion does not reload
    }

    // The list disappears at once and returns with the reload that follows the refusal. That
    // reload also restores the list_id the deletion had cleared on to-do 11.
    void aRefusedDeletionBringsTheListBack()
    {
        FakeBackend backend;
        backend.serveAccount(json(mailboxAccountTasks), json(mailboxAccountLists));
        backend.refuse("DELETE", "/api/tasks/lists/1");
        StoreRig rig;
        rig.load();
        rig->deleteList(*rig->list("1"));
        QVERIFY(!rig->list("1"));
        QTRY_VERIFY(rig->list("1"));
        QTRY_COMPARE(rig.task("11")->list_id, std::optional<FlexibleID>(FlexibleID("1")));
    }

    // Copies go through adding, which puts each new to-do on top or at the bottom by "add_on_top";
    // the copy must show the to-dos in the source page's order with either setting.
    void duplicatingAListKeepsThePageOrder_data()
    {
        QTest::addColumn<bool>("addOnTop");
        QTest::newRow("new to-dos on top") << true;
        QTest::newRow("new to-dos at the bottom") << false;
    }
    // Runs in demo mode, so lists, to-dos and steps live in the demo state and no FakeBackend is
    // needed. Demo mode and AppSettings are shared beyond this test, which is why both are set
    // back at the end.
    void duplicatingAListKeepsThePageOrder()
    {
        QFETCH(bool, addOnTop);
        setDemoMode(true);
        AppSettings::shared().setAddOnTop(addOnTop);
        StoreRig rig;
        rig.load();

        const auto source = syncAwait(rig->createList("Groceries", QStringLiteral("B28E44"), QStringLiteral("Errands")));
        QVERIFY(source);
        for (const char* title : {"Apples", "Bread", "Cheese"}) {
            TodoAPI::Draft draft;
            draft.title = QString::fromLatin1(title);
            draft.listID = source->id.value;
            // Each add is awaited before the next, so the order on the page is settled by the
            // setting and not by timing.
            QVERIFY(syncAwait(rig->add(draft)));
        }
        const auto sourceScope = ListScope::list(source->id.value);
        // Read from the page because it depends on the setting. On top gives Cheese, Bread,
        // Apples. Copying in that order with the same setting would reverse it to Apples, Bread,
        // Cheese, so the copy has to allow for the setting.
        const QStringList sourceOrder = StoreRig::titles(rig->open(sourceScope));
        QCOMPARE(sourceOrder.size(), 3);
        // One step on the middle to-do of the page.
        const TodoTask middle = rig->open(sourceScope).at(1);
        // Bread is the middle to-do with either setting, so the step sits at index 1 in the source
        // and must be found at index 1 of the copy.
        syncAwait(rig->addStep(middle, "Check the date"));
        const std::size_t listsBefore = rig->lists().size();

        syncAwait(rig->duplicateList(*source));

        QCOMPARE(rig->lists().size(), listsBefore + 1);
        const TaskList copy = rig->lists().back();
        QCOMPARE(copy.name, QStringLiteral("Groceries copy"));
        QCOMPARE(copy.color, std::optional<QString>("B28E44"));
        QCOMPARE(copy.group(), std::optional<QString>("Errands"));
        const auto copies = rig->open(ListScope::list(copy.id.value));
        QCOMPARE(StoreRig::titles(copies), sourceOrder);
        // The source is untouched, and the step came along with its to-do.
        QCOMPARE(StoreRig::titles(rig->open(sourceScope)), sourceOrder);
        const TodoTask middleCopy = copies.at(1);
        // Steps are looked up in the demo state under the id of the copied to-do, which shows that
        // the step was really stored for the copy.
        const auto steps = Demo::withState([&](DemoState& s) { return s.stepsOf(middleCopy.id.value); });
        QCOMPARE(steps.size(), std::size_t(1));
        QCOMPARE(steps.front().title, QStringLiteral("Check the date"));

        AppSettings::shared().setAddOnTop(true);
        setDemoMode(false);
    }

    // The default set below makes saves fail in demo mode, so creating the copy fails first.
    // Duplicating must then stop before any to-do is added, and lists and to-dos stay as they
    // were.
    void duplicatingAListThatCannotBeCreatedCopiesNothing()
    {
        setDemoMode(true);
        UserDefaults::standard().set(QStringLiteral("velto_demo_fail_saves"), true);
        StoreRig rig;
        rig.load();
        const TaskList source = rig->lists().front();
        const auto tasksBefore = rig->tasks();
        const auto listsBefore = rig->lists();
        syncAwait(rig->duplicateList(source));
        QCOMPARE(rig->lists(), listsBefore);
        QCOMPARE(rig->tasks(), tasksBefore);
        // Defaults are shared across the test run, so the switch is turned off again for the tests
        // that follow.
        UserDefaults::standard().set(QStringLiteral("velto_demo_fail_saves"), false);
        setDemoMode(false);
    }

    // ---- sharing ----

    void teamAndPeople()
    {
        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(sharingAccountLists));
        StoreRig rig;
        rig.load();
        QStringList team;
        for (const Person& p : rig->team())
            team << p.name;
        QCOMPARE(team, QStringList({"Ana", "Dev"}));
        QCOMPARE(rig->person(QStringLiteral("302"))->name, QStringLiteral("Ben"));
        QCOMPARE(rig->person(std::nullopt), std::nullopt);
        QCOMPARE(rig->person(QStringLiteral("999")), std::nullopt);
    }

    // Locally the members are kept as given, "x" included. The request carries integers, so "x" is
    // dropped and 302, 301 go out in the given order. An empty choice sends an empty array, not
    // null.
    void settingMembersStoresThemAndAlwaysReloads_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("sent");
        QTest::newRow("accepted") << QStringList{"302", "x", "301"} << true << R"({"member_ids": [302, 301]})";
        QTest::newRow("nobody, refused") << QStringList{} << false << R"({"member_ids": []})";
    }
    void settingMembersStoresThemAndAlwaysReloads()
    {
        QFETCH(QStringList, members);
        QFETCH(bool, accepted);
        QFETCH(QString, sent);
        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(sharingAccountLists));
        // The refused row registers no accepting answer for the PUT.
        if (accepted)
            backend.accept("PUT", "/api/tasks/lists/1/members");
        StoreRig rig;
        rig.load();

        rig->setMembers(*rig->list("1"), members);
        const auto list = rig.ownList("1");
        QVERIFY(list->member_ids); // present, also when empty
        QCOMPARE(list->memberIDs(), members);
        QCOMPARE(*DiskCache::read<std::vector<TaskList>>("lists"), rig->lists());
        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().method, QStringLiteral("PUT"));
        QCOMPARE(bodyOf(backend.writes().first()), json(sent.toUtf8().constData()));
        // The second load is expected in both rows: unlike the other list edits, setting members
        // reloads after success too.
        QTRY_COMPARE(backend.loads(), 2);
    }

    // List 9 belongs to someone else, so its members may not be changed from here: no local
    // change, no request and no reload.
    void settingMembersOfASharedListDoesNothing()
    {
        FakeBackend backend;
        backend.serveAccount(json(R"({"tasks": []})"), json(sharingAccountLists));
        StoreRig rig;
        rig.load();
        const auto shared = rig->sharedLists();
        rig->setMembers(*rig->list("9"), {"304"});
        QCOMPARE(rig->sharedLists(), shared);
        FakeBackend::settle();
        QCOMPARE(backend.writes().size(), 0);
        QCOMPARE(backend.loads(), 1);
    }

    void leavingASharedList_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    // Leaving takes away the shared list and the to-dos in it owned by others, open and completed
    // alike. The person's own to-dos in that list stay, and those of other lists are not touched.
    void leavingASharedList()
    {
        QFETCH(bool, accepted);
        FakeBackend backend;
        backend.serveAccount(json(sharingAccountTasks), json(sharingAccountLists));
        if (accepted)
            backend.accept("DELETE", "/api/tasks/lists/9/members/me");
        StoreRig rig;
        backend.loadWithCompleted(rig, json(sharingAccountTasks), json(sharingAccountCompleted));
        // Taken after loading, so the final check does not depend on how many loads
        // loadWithCompleted() needs.
        const int loadsBefore = backend.loads();

        rig->leave(*rig->list("9"));
        QVERIFY(rig->sharedLists().empty());
        QVERIFY(!rig.task("21"));
        QVERIFY(rig.task("22")); // the person's own to-do stays
        QVERIFY(rig.task("23"));
        QVERIFY(!rig.completedTask("24"));
        QVERIFY(rig.completedTask("25"));
        QCOMPARE(rig.engine.tasks(), rig->tasks());
        QCOMPARE(*DiskCache::read<std::vector<TodoTask>>("tasks"), rig->tasks());

        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().method, QStringLiteral("DELETE"));
        QCOMPARE(backend.writes().first().rawPath, QStringLiteral("/api/tasks/lists/9/members/me"));
        // One more load follows whether the service accepted or refused, so the store ends up with
        // the service's state in either case.
        QTRY_COMPARE(backend.loads(), loadsBefore + 1);
    }

    // The answer has no "me", so own and foreign to-dos cannot be told apart. The list still goes,
    // but all three open to-dos are kept, even 21 owned by 301, rather than risk dropping one of
    // the person's own.
    void leavingWithoutKnowingMeRemovesNoToDo()
    {
        FakeBackend backend;
        const char* lists = R"({"lists": [], "shared_lists": [{"id": 9, "name": "Office move", "owner_id": 301}]})";
        backend.serveAccount(json(sharingAccountTasks), json(lists));
        StoreRig rig;
        rig.load();
        QCOMPARE(rig->me(), std::nullopt);
        rig->leave(*rig->list("9"));
        QVERIFY(rig->sharedLists().empty());
        QCOMPARE(rig->tasks().size(), std::size_t(3));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its .moc included after the class, as done on the
// next line; without it the meta-object code would be missing at link time.
VELTO_TEST_MAIN(tst_TodoStoreLists)
#include "tst_TodoStoreLists.moc"

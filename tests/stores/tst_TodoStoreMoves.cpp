// Moving, assigning, renaming and copying one to-do: what is sent and changed locally, what is
// refused, who can be assigned, the order of requests about one to-do, and the copy.

#include "core/dates/ServerDate.h"
#include "core/demo/Demo.h"
#include "support/TestEnv.h"

#include "StoreOpsHarness.h"

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

// List 1 is the person's own, shared with Ben; list 2 their own, not shared; list 9 is shared
// with them by Ana. To-do 34 the person sees only because Ben assigned it to them.
const char* moveAccountLists = R"({
    "lists": [
        {"id": 1, "name": "Team", "owner_id": 0, "member_ids": [302]},
        {"id": 2, "name": "Home", "owner_id": 0}
    ],
    "shared_lists": [{"id": 9, "name": "Office move", "owner_id": 301, "member_ids": [0, 302]}],
    "people": [
        {"id": 304, "name": "Dev", "connected": true},
        {"id": 301, "name": "Ana", "connected": true},
        {"id": 302, "name": "Ben", "connected": true},
        {"id": 303, "name": "Cleo", "connected": false}
    ],
    "me": 0,
    "features": ["team"]
})";

// To-do 32 has neither list nor notes, so it serves the cases where null stays null. To-do 33
// belongs to person 301 and 37 to the person themselves, though both are in Ana's list 9. To-do 34
// names list 77, which moveAccountLists does not contain; isOnlyAssigned() rests on that.
const char* moveAccountTasks = R"({"tasks": [
    {"id": 31, "title": "Mine", "list_id": 2, "notes": "Bring cake"},
    {"id": 32, "title": "No list"},
    {"id": 33, "title": "Theirs in shared", "list_id": 9, "owner_id": 301},
    {"id": 34, "title": "Only assigned", "list_id": 77, "owner_id": 302, "assigned_to": 0, "assigned_by": 302},
    {"id": 35, "title": "In my shared list", "list_id": 1},
    {"id": 37, "title": "Mine in theirs", "list_id": 9, "owner_id": 0}
]})";

// To-do 34 appears here as well as among the open ones, so taking its assignment back has two
// places to clear. To-do 36 is the one that must survive that.
const char* moveAccountCompleted = R"({"tasks": [
    {"id": 34, "title": "Only assigned", "owner_id": 302, "completed_at": "2024-05-01T10:00:00.000Z"},
    {"id": 36, "title": "Done", "completed_at": "2024-05-01T10:00:00.000Z"}
]})";

// One answer for every patched to-do. Its id 1 matches none of them, which does not matter here:
// the tests look at the bodies sent and at the store's own copy.
const char* echo = R"({"id": 1})";

// Chooses which store method edits() calls for a row. A new value needs a branch in the switch
// there, or its rows would change nothing.
enum class Edit { moveToList, moveToMailbox, assign, rename, notes };

QStringList personNames(const std::vector<Person>& people)
{
    QStringList out;
    for (const Person& p : people)
        out << p.name;
    return out;
}

// Reads a field by way of the to-do's JSON, so that a data row can name any field as text. A key
// missing from the JSON comes back as null, so a row expecting "null" accepts both an absent field
// and an explicit null.
Json encodedField(const TodoTask& task, const char* key)
{
    const Json encoded = encodeJson(task);
    return encoded.contains(key) ? encoded.at(key) : Json(nullptr);
}

} // namespace

// Lets Edit travel through a QTest data column. The macro has to stand outside every namespace and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(Edit)

class tst_TodoStoreMoves : public QObject {
    Q_OBJECT

    static void serve(FakeBackend& backend)
    {
        backend.serveAccount(json(moveAccountTasks), json(moveAccountLists));
        // Id 404 is in no reply of the account; it is answered here so that an edit of an unknown
        // to-do is accepted and causes no reload.
        for (const char* id : {"31", "32", "33", "34", "35", "37", "404"})
            backend.on("PATCH", QStringLiteral("/api/tasks/") + id, 200, json(echo));
    }

private Q_SLOTS:
    void edits_data()
    {
        QTest::addColumn<QString>("taskID");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QString>("sent");      // JSON body; empty: nothing is sent
        QTest::addColumn<QStringList>("local"); // key, then the JSON of its value afterwards
        // QTest checks that each streamed value has exactly its column's type, so the plain C
        // strings are turned into QString here, once for all rows.
        const auto row = [](const char* name, const char* id, Edit edit, std::optional<QString> value,
                            const char* sent, QStringList local) {
            QTest::newRow(name) << QString(id) << edit << value << QString(sent) << local;
        };
        // The id is text in the local copy but a number in the request: "1" is kept and 1 is sent.
        row("move to another list", "31", Edit::moveToList, "1", R"({"list_id": 1})", {"list_id", R"("1")"});
        row("move out of every list", "31", Edit::moveToList, std::nullopt, R"({"list_id": null})",
            {"list_id", "null"});
        row("move to the list it is in", "31", Edit::moveToList, "2", "", {"list_id", R"("2")"});
        row("no list to no list", "32", Edit::moveToList, std::nullopt, "", {"list_id", "null"});
        // Person 301 owns to-do 33, so the move is dropped before anything changes: the list stays
        // 9 and no request goes out. The mailbox row below shows that this limit holds for lists
        // only.
        row("someone else's to-do stays in its list", "33", Edit::moveToList, "2", "", {"list_id", R"("9")"});
        // Text that cannot be read as an integer goes to the service as null, while the local copy
        // keeps the text as given. The mailbox row "box" follows the same rule.
        row("a list id that is no integer", "31", Edit::moveToList, "abc", R"({"list_id": null})",
            {"list_id", R"("abc")"});
        row("someone else's to-do changes mailbox", "33", Edit::moveToMailbox, "902",
            R"({"mailbox_id": 902})", {"mailbox_id", R"("902")"});
        row("a mailbox id that is no integer", "31", Edit::moveToMailbox, "box", R"({"mailbox_id": null})",
            {"mailbox_id", R"("box")"});
        // The local column checks who assigned it, the person's own id 0; edits() compares
        // assigned_to separately.
        row("assign", "31", Edit::assign, "301", R"({"assigned_to": 301})", {"assigned_by", R"("0")"});
        row("take an assignment back", "35", Edit::assign, std::nullopt, R"({"assigned_to": null})",
            {"assigned_by", "null"});
        row("rename trims", "31", Edit::rename, "  Buy cake \n", R"({"title": "Buy cake"})",
            {"title", R"("Buy cake")"});
        // Comparison happens after trimming: "  Mine " becomes "Mine", the title already held, so
        // there is nothing to send.
        row("rename to the title with spaces", "31", Edit::rename, "  Mine ", "", {"title", R"("Mine")"});
        // A title cannot be emptied: white space alone leaves "Mine" in place. Notes differ, since
        // the same input clears them and sends null.
        row("rename to spaces", "31", Edit::rename, "   ", "", {"title", R"("Mine")"});
        row("notes trimmed", "31", Edit::notes, " Bring pie\n", R"({"notes": "Bring pie"})",
            {"notes", R"("Bring pie")"});
        row("notes of spaces clear them", "31", Edit::notes, "  ", R"({"notes": null})", {"notes", "null"});
        row("same notes with spaces", "31", Edit::notes, "Bring cake  ", "", {"notes", R"("Bring cake")"});
        // Empty text counts as no notes, and to-do 32 has none, so this is no change.
        row("no notes to empty notes", "32", Edit::notes, "", "", {"notes", "null"});
    }
    // Runs one edit per row and checks it in two stages: first the store's copy and its cache,
    // straight after the call, then the request once it has arrived. Rows with an empty "sent" end
    // after showing that no request came.
    void edits()
    {
        QFETCH(QString, taskID);
        QFETCH(Edit, edit);
        QFETCH(std::optional<QString>, value);
        QFETCH(QString, sent);
        QFETCH(QStringList, local);
        FakeBackend backend;
        serve(backend);
        StoreRig rig;
        rig.load();
        // For to-do 35 this copy is taken before the assignment below, so it still says unassigned
        // when the assignment is taken back. The request must go out all the same.
        const TodoTask task = *rig.task(taskID);
        if (taskID == "35") // assigned first, so that taking it back has something to clear
            rig->assign(task, QStringLiteral("302"));
        // The preparing assignment has to arrive before the count is taken, or it would later pass
        // for the request of the edit under test.
        QTRY_COMPARE(int(backend.writes().size()), taskID == "35" ? 1 : 0);
        const int writesBefore = int(backend.writes().size());

        switch (edit) {
        case Edit::moveToList:
            rig->move(task, value);
            break;
        case Edit::moveToMailbox:
            // A mailbox, a title and notes are read with *value, so rows for these edits must give
            // a value; only list moves and assignments may pass none.
            rig->move(task,
                      Mailbox{FlexibleID(*value), "x@example.com", std::nullopt, std::nullopt, std::nullopt});
            break;
        case Edit::assign:
            rig->assign(task, value);
            break;
        case Edit::rename:
            rig->rename(task, *value);
            break;
        case Edit::notes:
            rig->setNotes(task, *value);
            break;
        }

        const TodoTask after = *rig.task(taskID);
        // No event loop has run since the edit, so this shows the change is made at once and not
        // when the service answers.
        QCOMPARE(encodedField(after, local[0].toLatin1().constData()), Json::parse(local[1].toStdString()));
        if (edit == Edit::assign) {
            QCOMPARE(after.assigned_to, value ? std::optional<FlexibleID>(FlexibleID(*value)) : std::nullopt);
        }
        if (sent.isEmpty()) {
            // A request sent by mistake would arrive a little later, so the count is compared only
            // after giving it time.
            FakeBackend::settle();
            QCOMPARE(int(backend.writes().size()), writesBefore);
            return;
        }
        QCOMPARE(*DiskCache::read<std::vector<TodoTask>>("tasks"), rig->tasks());
        QTRY_COMPARE(int(backend.writes().size()), writesBefore + 1);
        QCOMPARE(backend.writes().last().rawPath, QStringLiteral("/api/tasks/") + taskID);
        QCOMPARE(bodyOf(backend.writes().last()), json(sent.toUtf8().constData()));
        FakeBackend::settle();
        // Only the first load is counted: an accepted edit must not fetch the account again.
        QCOMPARE(backend.loads(), 1);
    }

    void anEditOfAToDoTheStoreDoesNotHoldIsStillSent()
    {
        FakeBackend backend;
        serve(backend);
        StoreRig rig;
        rig.load();
        const auto before = rig->tasks();
        TodoTask stranger;
        stranger.id = FlexibleID("404");
        rig->rename(stranger, "Found");
        // The unknown to-do must not be added to the store; only its request is made, with the
        // title it was given.
        QCOMPARE(rig->tasks(), before);
        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(bodyOf(backend.writes().first()), json(R"({"title": "Found"})"));
    }

    void aRefusedMoveReloadsEverything()
    {
        FakeBackend backend;
        serve(backend);
        // This has to follow serve(), which sets an accepting answer for the same path.
        backend.refuse("PATCH", "/api/tasks/31");
        StoreRig rig;
        rig.load();
        rig->move(*rig.task("31"), QStringLiteral("1"));
        // The moved to-do shows list 1 until the refusal is known. The second load then brings
        // back list 2, as moveAccountTasks has it.
        QCOMPARE(rig.task("31")->list_id, std::optional<FlexibleID>(FlexibleID("1")));
        QTRY_COMPARE(backend.loads(), 2);
        QTRY_COMPARE(rig.task("31")->list_id, std::optional<FlexibleID>(FlexibleID("2")));
    }

    void editsOfOneToDoReachTheServiceInTheOrderMade()
    {
        FakeBackend backend;
        serve(backend);
        // A slow service: without the to-do's request line the later edits would overtake.
        backend.service.on("PATCH", "/api/tasks/31", FakeReply::json(200, echo).after(400ms));
        StoreRig rig;
        rig.load();
        // Every edit starts from a freshly read copy, so the last move sees list 1 from the first
        // one and clearing the list is a real change. With the original copy in list 2 the test
        // would not follow the edits as a person makes them.
        rig->move(*rig.task("31"), QStringLiteral("1"));
        rig->assign(*rig.task("31"), QStringLiteral("302"));
        rig->move(*rig.task("31"), std::nullopt);
        // One at a time: the next request goes only once the one before it was answered.
        QTRY_COMPARE(backend.writes().size(), 1);
        // 150 ms is well inside the 400 ms the first answer takes, so a second request that did
        // not wait would show up in the count.
        QTest::qWait(150);
        QCOMPARE(backend.writes().size(), 1);
        QTRY_COMPARE(backend.writes().size(), 3);
        QList<Json> bodies;
        for (const RecordedRequest& r : backend.writes())
            bodies << bodyOf(r);
        QCOMPARE(bodies, QList<Json>({json(R"({"list_id": 1})"), json(R"({"assigned_to": 302})"),
                                      json(R"({"list_id": null})")}));
    }

    void seenOnlyByAssignment()
    {
        FakeBackend backend;
        serve(backend);
        StoreRig rig;
        rig.load();
        QVERIFY(rig->isOnlyAssigned(*rig.task("34")));
        QVERIFY(!rig->isOnlyAssigned(*rig.task("33"))); // its list is known
        QVERIFY(!rig->isOnlyAssigned(*rig.task("31")));
        // Without any list the to-do still belongs to person 302, so it still counts as seen only
        // by assignment. To-do 33 is someone else's too, but its list 9 is among the shared ones,
        // which makes the answer no.
        TodoTask noList = *rig.task("34");
        noList.list_id.reset();
        QVERIFY(rig->isOnlyAssigned(noList));

        // While the person's id is unknown nothing counts as someone else's.
        FakeBackend unknown;
        unknown.serveAccount(json(moveAccountTasks), json(R"({"lists": []})"));
        StoreRig anonymous;
        anonymous.load();
        QVERIFY(!anonymous->isOnlyAssigned(*anonymous.task("34")));
    }

    // Once the assignment is gone the person has no other way to see to-do 34, so the store drops
    // it from the open and the completed to-dos at once. The reminder engine and the cache must
    // agree with the store before the service has answered.
    void takingBackAnAssignmentSeenOnlyByAssignmentRemovesTheToDo()
    {
        FakeBackend backend;
        serve(backend);
        StoreRig rig;
        backend.loadWithCompleted(rig, json(moveAccountTasks), json(moveAccountCompleted));
        QVERIFY(rig.completedTask("34"));

        rig->assign(*rig.task("34"), std::nullopt);
        QVERIFY(!rig.task("34"));
        QVERIFY(!rig.completedTask("34"));
        QVERIFY(rig.completedTask("36"));
        QCOMPARE(rig.engine.tasks(), rig->tasks());
        QCOMPARE(*DiskCache::read<std::vector<TodoTask>>("tasks"), rig->tasks());
        QTRY_COMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().rawPath, QStringLiteral("/api/tasks/34"));
        QCOMPARE(bodyOf(backend.writes().first()), json(R"({"assigned_to": null})"));
        FakeBackend::settle();
        QCOMPARE(backend.loads(), 1);
    }

    // The order is part of the result: the people of the to-do's list come first, then the rest of
    // the team in the account's order, with no one twice. Cleo is never offered because she is not
    // connected, nor is the person themselves. For to-do 35, list 1 gives Ben, and the team adds
    // Dev and Ana.
    void whoCanBeAssigned_data()
    {
        QTest::addColumn<QString>("taskID");
        QTest::addColumn<QStringList>("people");
        QTest::newRow("own list shared: its owner and members, then the team")
            << "35" << QStringList{"Ben", "Dev", "Ana"};
        QTest::newRow("own list, not shared: the team") << "31" << QStringList{"Dev", "Ana", "Ben"};
        // Dev is in the team but not in list 9. For a to-do of Ana's he is left out, while the
        // person's own to-do 37 in the same list may go to him.
        QTest::newRow("someone else's to-do in a shared list: its people only")
            << "33" << QStringList{"Ana", "Ben"};
        QTest::newRow("own to-do in a list shared by someone else")
            << "37" << QStringList{"Ana", "Ben", "Dev"};
        QTest::newRow("seen only by assignment: nobody") << "34" << QStringList{};
    }
    void whoCanBeAssigned()
    {
        QFETCH(QString, taskID);
        QFETCH(QStringList, people);
        FakeBackend backend;
        serve(backend);
        StoreRig rig;
        rig.load();
        QCOMPARE(personNames(rig->assignable(*rig.task(taskID))), people);
    }

    void nobodyCanBeAssignedWithoutTheTeamFeature()
    {
        FakeBackend backend;
        Json lists = json(moveAccountLists);
        lists["features"] = Json::array();
        backend.serveAccount(json(moveAccountTasks), lists);
        StoreRig rig;
        rig.load();
        // The team is still known, so the empty answer below comes from the missing feature and
        // not from a lack of people.
        QVERIFY(!rig->team().empty());
        QVERIFY(rig->assignable(*rig.task("31")).empty());
    }

    // ---- copies (against the sample account) ----

    void aCopyKeepsWhatTheToDoSaysButNotItsState()
    {
        // The mode is set before the store is built, so that the whole test runs against the
        // sample account and needs no fake service.
        setDemoMode(true);
        StoreRig rig;
        rig.load();
        const auto list = syncAwait(rig->createList("Copies", std::nullopt, std::nullopt));
        const auto other = syncAwait(rig->createList("Elsewhere", std::nullopt, std::nullopt));
        QVERIFY(list && other);

        TodoAPI::Draft draft;
        draft.title = QStringLiteral("Water the plants");
        draft.listID = list->id.value;
        draft.notes = QStringLiteral("The ones on the balcony");
        draft.remindAt = QDateTime(QDate(2030, 5, 2), QTime(7, 30), Qt::UTC);
        draft.deadline = QDateTime(QDate(2030, 5, 3), QTime(18, 0), Qt::UTC);
        draft.important = true;
        draft.inToday = true;
        draft.repeatRaw = QStringLiteral("weekly");
        draft.categoryIDs = {QStringLiteral("201"), QStringLiteral("203")};
        const auto source = syncAwait(rig->add(draft));
        QVERIFY(source);
        // Makes sure the source really is in today; otherwise the later check that the copy is not
        // would prove nothing.
        QCOMPARE(source->in_my_day, std::optional<bool>(true));
        syncAwait(rig->addStep(*source, "Fill the can"));
        syncAwait(rig->addStep(*source, "Check the soil"));
        // One step is ticked so that the check for unfinished steps in the copy has something to
        // tell apart.
        rig->setStepDone(rig->steps().at(source->id.value).front(), *source, true);

        // Finds the copy by its title and by an id other than the source's. The source's own list
        // holds both, so the title alone would not do.
        const auto copyIn = [&](const QString& listID) -> std::optional<TodoTask> {
            for (const TodoTask& t : rig->open(ListScope::list(listID)))
                if (t.id != source->id && t.title == source->title)
                    return t;
            return std::nullopt;
        };

        // With no list given, the copy lands in the source's own list, where copyIn() looks for
        // it.
        syncAwait(rig->duplicate(*source, std::nullopt, true));
        const auto copy = copyIn(list->id.value);
        QVERIFY(copy);
        QCOMPARE(copy->notes, source->notes);
        QCOMPARE(copy->reminder_at, source->reminder_at);
        QCOMPARE(copy->due_at, source->due_at);
        QCOMPARE(copy->important, std::optional<bool>(true));
        QCOMPARE(copy->repeat, std::optional<QString>("weekly"));
        QCOMPARE(copy->categoryIDs(), QStringList({"201", "203"}));
        // Absent and false are both accepted; only true would mean that the copy joined today.
        QVERIFY(copy->in_my_day != std::optional<bool>(true));
        const auto steps = Demo::withState([&](DemoState& s) { return s.stepsOf(copy->id.value); });
        QCOMPARE(steps.size(), std::size_t(2));
        QCOMPARE(steps[0].title, QStringLiteral("Fill the can"));
        QCOMPARE(steps[1].title, QStringLiteral("Check the soil"));
        QVERIFY(!steps[0].completed_at && !steps[1].completed_at);

        // Into another list, as duplicating a list does.
        syncAwait(rig->duplicate(*source, other->id.value, false));
        QVERIFY(copyIn(other->id.value));
        setDemoMode(false);
    }

    void aCopyOfAToDoWithoutTitleCreatesNothing()
    {
        setDemoMode(true);
        StoreRig rig;
        rig.load();
        // A real to-do with only its id and title changed, so the blank title is the one reason
        // left for refusing the copy.
        TodoTask blank = rig->tasks().front();
        blank.id = FlexibleID("blank");
        blank.title = QStringLiteral("  \n ");
        const auto before = rig->tasks();
        syncAwait(rig->duplicate(blank, std::nullopt, true));
        QCOMPARE(rig->tasks(), before);
        setDemoMode(false);
    }
};

VELTO_TEST_MAIN(tst_TodoStoreMoves)
#include "tst_TodoStoreMoves.moc"

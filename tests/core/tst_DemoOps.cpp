/*
 * Runs DemoState's operations on to-dos, lists, categories, files, steps, people and invitations,
 * and checks both what they return and what they leave behind in the state. A fresh state and a
 * start time are set up ahead of every test function and data row, so tests may change m_s freely
 * and don't depend on each other's order. Stamps can't be known in advance, so they are checked to
 * lie between that start time and a second reading taken after the call. The patch tests encode
 * values to JSON and compare key by key, which lets a table row state both field input and outcome
 * as text. Many expected numbers rest on the sample data (33 to-dos, five own lists, one shared
 * list 106 owned by 301, new ids from 501), so changing the sample means changing them here too.
 */
#include "support/TestEnv.h"

#include "core/BuildConfig.h"
#include "core/dates/ServerDate.h"
#include "core/demo/Demo.h"

#include <algorithm>

// The operations of the sample account, each on a fresh account as a run starts (one mailbox).

using namespace velto;

namespace {

// Gives a pointer into s.tasks, or null when no to-do has the id. The pointer goes stale once an
// operation adds or removes to-dos, so tests look the to-do up again after a change instead of
// keeping it.
const TodoTask* taskWithID(const DemoState& s, const QString& id)
{
    const auto it =
        std::find_if(s.tasks.begin(), s.tasks.end(), [&](const TodoTask& t) { return t.id.value == id; });
    return it == s.tasks.end() ? nullptr : &*it;
}

// Keeps the stored order, so comparing two of these lists also shows that the surviving to-dos
// were not rearranged.
QStringList taskIDs(const DemoState& s)
{
    QStringList out;
    for (const TodoTask& t : s.tasks)
        out << t.id.value;
    return out;
}

// Takes its list by value and drops every occurrence of each id in gone, leaving the order of the
// rest. Ids that the list doesn't hold have no effect.
QStringList without(QStringList list, const QStringList& gone)
{
    for (const QString& g : gone)
        list.removeAll(g);
    return list;
}

// Fails when the text yields no date, so a passing check also proves that the stamp is present and
// readable. Both ends are inclusive, with one millisecond of slack: for a start of 10:00:00.500, a
// stamp of 10:00:00.499 still passes.
bool stampedBetween(const std::optional<QString>& text, const QDateTime& from, const QDateTime& to)
{
    const auto date = parseServerDate(text);
    // The stamp keeps milliseconds, so compare at that precision.
    return date && *date >= from.addMSecs(-1) && *date <= to.addMSecs(1);
}

// Takes the vector rather than the state, so the caller decides which lists are searched. Null
// means no match, and several callers dereference the result at once, so they must pass an id that
// is known to be there.
const TaskList* listWithID(const std::vector<TaskList>& lists, const QString& id)
{
    const auto it =
        std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == id; });
    return it == lists.end() ? nullptr : &*it;
}

// Kept outside the test class: moc mistakes a raw string holding a quote before "#" inside a
// Q_OBJECT class body.
void addPatchListRows()
{
    // Each row names an own list, the fields to patch and the keys that should differ afterwards.
    // patchList() lays the expected keys over the list's earlier JSON, so a row also demands that
    // the keys it doesn't name stay as they were.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("expect"); // the list's JSON keys; null for absent
    // clang-format off
    QTest::newRow("name") << "101" << R"({"name":"Home"})" << R"({"name":"Home"})";
    // A name can't be cleared: null leaves the old one standing, whereas the same null in the next
    // row removes the color.
    QTest::newRow("name null leaves") << "101" << R"({"name":null})" << R"({"name":"🏠 Home"})";
    QTest::newRow("color null clears") << "101" << R"({"color":null})" << R"({"color":null})";
    QTest::newRow("color text") << "101" << R"({"color":"#000000"})" << R"({"color":"#000000"})";
    // For the optional text fields a value of the wrong type counts as null, so the number 3
    // clears the group instead of being turned into the text "3".
    QTest::newRow("group number clears") << "103" << R"({"group_name":3})" << R"({"group_name":null})";
    QTest::newRow("group text") << "101" << R"({"group_name":"House"})" << R"({"group_name":"House"})";
    QTest::newRow("background") << "102" << R"({"background":"waves"})" << R"({"background":"waves"})";
    // The mailbox id must arrive as a JSON integer and is then held as text, so 902 becomes "902".
    // The next row sends "902" as text, which is the wrong type and clears the field.
    QTest::newRow("mailbox integer") << "103" << R"({"mailbox_id":902})" << R"({"mailbox_id":"902"})";
    QTest::newRow("mailbox text clears") << "103" << R"({"mailbox_id":"902"})" << R"({"mailbox_id":null})";
    // clang-format on
}

} // namespace

// Qt Test finds the tests through the private slots and pairs a slot with its table by name, so
// patch() takes its rows from patch_data(). Renaming one without the other separates them.
class tst_DemoOps : public QObject {
    Q_OBJECT

    DemoState m_s;
    // Lower bound for the stamps made during a test. The upper bound is read in the test itself,
    // right after the operation.
    QDateTime m_before;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each row of a table, so a row
    // never sees what an earlier row changed.
    void init()
    {
        m_s = DemoState::init();
        m_s.fileByMailbox();
        m_before = QDateTime::currentDateTimeUtc();
    }

    // ---- one counter ----

    void oneCounterServesEveryKind()
    {
        // Six kinds of object draw from one sequence, so the numbers run on from 501 to 506 across
        // them. A step takes its number from the same sequence but puts an "s" in front.
        QCOMPARE(m_s.create(TodoAPI::Draft{.title = "a"}).id.value, QStringLiteral("501"));
        QCOMPARE(m_s.createCategory("c", "#000000").id.value, QStringLiteral("502"));
        QCOMPARE(m_s.addFile("1", "f.txt", "text/plain", "x").id.value, QStringLiteral("503"));
        QCOMPARE(m_s.addStep("1", "step").id.value, QStringLiteral("s504"));
        QCOMPARE(m_s.createInvite().invite.id.value, QStringLiteral("505"));
        QCOMPARE(m_s.createList("L", std::nullopt, std::nullopt, std::nullopt).id.value,
                 QStringLiteral("506"));
        // After 506 has been handed out the counter reads 506, so nextID holds the last number
        // used and is raised before it is given out.
        QCOMPARE(m_s.nextID, std::int64_t(506));
    }

    // The "s" belongs to the id alone: the position is the bare number 501. The third value, the
    // completion time, starts out absent.
    void firstStepIsS501()
    {
        const TaskStep st = m_s.addStep("1", "Call back");
        QCOMPARE(st, (TaskStep{FlexibleID("s501"), "Call back", std::nullopt, 501}));
    }

    // ---- create ----

    void createPlain()
    {
        // Taken before the call, so the test can show that exactly one to-do was added and, with
        // the check on back(), that it went to the end.
        const std::size_t count = m_s.tasks.size();
        // mailboxChosen is set without a mailboxID, and the new to-do still ends up with no
        // mailbox; the comparison at the end of the test covers this.
        const TodoTask t = m_s.create(TodoAPI::Draft{.title = "Buy stamps", .mailboxChosen = true});
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QCOMPARE(m_s.tasks.size(), count + 1);
        QCOMPARE(m_s.tasks.back(), t);
        QCOMPARE(t.id.value, QStringLiteral("501"));
        QCOMPARE(t.title, std::optional<QString>("Buy stamps"));
        // Without atTop the position is the number of the new id, here 501, which puts the to-do
        // after those with lower positions.
        QCOMPARE(t.position, std::optional<std::int64_t>(501));
        QCOMPARE(t.important, std::optional<bool>(false));
        QCOMPARE(t.in_my_day, std::optional<bool>(false));
        QVERIFY(!t.my_day_added_at);
        QVERIFY(stampedBetween(t.created_at, m_before, after));
        // The categories are an empty list that is present, which is not equal to an absent one.
        // The expected value below needs emplace() for the same reason.
        QCOMPARE(t.category_ids, std::optional<std::vector<FlexibleID>>(std::vector<FlexibleID>{}));
        // "0" is the id the sample uses for the person whose account this is; it comes back below
        // as owner, creator, assigner and completer.
        QCOMPARE(t.owner_id, std::optional<FlexibleID>(FlexibleID("0")));
        // Nothing else: no list, sender, suggestion, steps, assignment, completion or mailbox.
        TodoTask expected;
        // The id and the creation time are copied from the result because they were checked on
        // their own above. What the comparison adds is the fields left at their defaults: any
        // extra one that create() filled in would make it fail.
        expected.id = t.id;
        expected.title = t.title;
        expected.important = false;
        expected.in_my_day = false;
        expected.created_at = t.created_at;
        expected.position = 501;
        expected.category_ids.emplace();
        expected.owner_id = FlexibleID("0");
        QCOMPARE(t, expected);
    }

    void createCarriesTheDraft()
    {
        // Both times are built in UTC with whole seconds, so their text form is fixed: 07:30 on 2
        // May 2024 has to come out as 2024-05-02T07:30:00.000Z, milliseconds and Z included.
        const QDateTime remind(QDate(2024, 5, 2), QTime(7, 30), Qt::UTC);
        const QDateTime due(QDate(2024, 5, 3), QTime(17, 0), Qt::UTC);
        const TodoTask t = m_s.create(TodoAPI::Draft{.title = "T",
                                                     .listID = "not-a-number",
                                                     .notes = "",
                                                     .remindAt = remind,
                                                     .deadline = due,
                                                     .important = true,
                                                     .inToday = true,
                                                     .repeatRaw = "every:2:week:mo,fr",
                                                     .categoryIDs = {"203", "201"},
                                                     .mailboxID = "902"});
        const QDateTime after = QDateTime::currentDateTimeUtc();
        // create() stores the list id as given, even when it is no number and matches no list.
        // patch() is stricter and takes a list id only as a JSON integer.
        QCOMPARE(t.list_id, std::optional<FlexibleID>(FlexibleID("not-a-number")));
        // Empty notes are kept as empty text and not turned into an absent value.
        QCOMPARE(t.notes, std::optional<QString>(""));
        QCOMPARE(t.reminder_at, std::optional<QString>("2024-05-02T07:30:00.000Z"));
        QCOMPARE(t.due_at, std::optional<QString>("2024-05-03T17:00:00.000Z"));
        QCOMPARE(t.important, std::optional<bool>(true));
        QCOMPARE(t.in_my_day, std::optional<bool>(true));
        // Choosing today sets two fields, the flag and the moment it was added. The plain to-do
        // above has the flag false and no such moment.
        QVERIFY(stampedBetween(t.my_day_added_at, m_before, after));
        QCOMPARE(t.repeat, std::optional<QString>("every:2:week:mo,fr"));
        // The category order of the draft is kept, 203 before 201, and not sorted.
        QCOMPARE(t.categoryIDs(), QStringList({"203", "201"}));
        QCOMPARE(t.mailbox_id, std::optional<FlexibleID>(FlexibleID("902")));
        QVERIFY(!t.source_message_id && !t.suggested && !t.assigned_to && !t.completed_at && !t.created_by);
    }

    void createAtTop()
    {
        // The lowest sample position is 1.
        QCOMPARE(m_s.create(TodoAPI::Draft{.title = "a", .atTop = true}).position,
                 std::optional<std::int64_t>(0));
        // Each to-do placed at the top goes one below the lowest position so far: 1 gives 0, then
        // 0 gives -1. Positions may therefore be zero or negative.
        QCOMPARE(m_s.create(TodoAPI::Draft{.title = "b", .atTop = true}).position,
                 std::optional<std::int64_t>(-1));
        // The two to-dos before it used up 501 and 502 as ids although their positions came from
        // elsewhere, so this one gets 503.
        QCOMPARE(m_s.create(TodoAPI::Draft{.title = "c"}).position, std::optional<std::int64_t>(503));
    }

    void createAtTopWithoutAnyPosition()
    {
        // With no position anywhere there is no lowest one to go below. The result of -1 shows
        // that the search then starts from 0.
        for (TodoTask& t : m_s.tasks)
            t.position.reset();
        QCOMPARE(m_s.create(TodoAPI::Draft{.title = "a", .atTop = true}).position,
                 std::optional<std::int64_t>(-1));
    }

    // A to-do made in somebody else's shared list belongs to the owner of that list, and the
    // person is noted as its creator. In the other rows the person is the owner and no creator is
    // recorded. An empty createdBy column expects the field to be absent.
    void createOwnership_data()
    {
        QTest::addColumn<QString>("listID");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("createdBy");
        QTest::newRow("shared list") << "106"
                                     << "301"
                                     << "0";
        // List 103 is shared too, but by the person, so it counts as an own list and its to-dos
        // get no separate creator.
        QTest::newRow("own shared-out list") << "103"
                                             << "0"
                                             << "";
        QTest::newRow("no such list") << "999"
                                      << "0"
                                      << "";
        QTest::newRow("no list") << ""
                                 << "0"
                                 << "";
    }
    void createOwnership()
    {
        QFETCH(QString, listID);
        QFETCH(QString, owner);
        QFETCH(QString, createdBy);
        TodoAPI::Draft d{.title = "x"};
        // The draft's list id stays unset for the row without a list, so that row tests an absent
        // id and not an empty one.
        if (!listID.isEmpty())
            d.listID = listID;
        const TodoTask t = m_s.create(d);
        QCOMPARE(t.owner_id, std::optional<FlexibleID>(FlexibleID(owner)));
        QCOMPARE(t.created_by,
                 createdBy.isEmpty() ? std::nullopt : std::optional<FlexibleID>(FlexibleID(createdBy)));
    }

    void createInSharedListWithoutOwner()
    {
        // With no owner on the shared list there is nobody to hand the to-do to. Ownership falls
        // back to the person, and the creator is left out just as for an own list.
        m_s.sharedLists[0].owner_id.reset();
        const TodoTask t = m_s.create(TodoAPI::Draft{.title = "x", .listID = "106"});
        QCOMPARE(t.owner_id, std::optional<FlexibleID>(FlexibleID("0")));
        QVERIFY(!t.created_by);
    }

    // ---- patch ----

    // Each row: the to-do, the fields as the endpoint sends them, and what the changed to-do must
    // show, as its JSON keys: a value to equal, null for absent, "$now" for a stamp of this moment,
    // "$kept" for the value it had before.
    void patch_data()
    {
        // The last column says whether the to-do is still in the account afterwards. Dropping an
        // assignment can take it out, yet patch() still returns the changed to-do in that case, so
        // expect is checked for those rows as well.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("expect");
        QTest::addColumn<bool>("stays");

        // clang-format off
        QTest::newRow("title text") << "2" << R"({"title":"New"})" << R"({"title":"New"})" << true;
        // Empty text is a value and is stored. Clearing a text field takes null or a value of
        // another type, as the next rows show.
        QTest::newRow("title empty text stays") << "2" << R"({"title":""})" << R"({"title":""})" << true;
        QTest::newRow("notes null clears") << "3" << R"({"notes":null})" << R"({"notes":null})" << true;
        QTest::newRow("due_at number clears") << "2" << R"({"due_at":5})" << R"({"due_at":null})" << true;
        QTest::newRow("reminder_at text") << "2" << R"({"reminder_at":"2024-01-01T08:00:00.000Z"})"
                                          << R"({"reminder_at":"2024-01-01T08:00:00.000Z"})" << true;
        QTest::newRow("repeat false clears") << "15" << R"({"repeat":false})" << R"({"repeat":null})" << true;
        QTest::newRow("important true") << "2" << R"({"important":true})" << R"({"important":true})" << true;
        // The yes-or-no fields treat a wrong type differently from the text fields: text or null
        // leaves the flag as it was instead of clearing it.
        QTest::newRow("important text leaves") << "1" << R"({"important":"no"})" << R"({"important":true})" << true;
        QTest::newRow("important null leaves") << "1" << R"({"important":null})" << R"({"important":true})" << true;
        QTest::newRow("suggested false") << "13" << R"({"suggested":false})" << R"({"suggested":false})" << true;
        // The flag and its stamp move together: true stamps, false removes the stamp, and a value
        // that is neither leaves both alone.
        QTest::newRow("in_my_day true stamps") << "2" << R"({"in_my_day":true})"
                                               << R"({"in_my_day":true,"my_day_added_at":"$now"})" << true;
        QTest::newRow("in_my_day false clears") << "3" << R"({"in_my_day":false})"
                                                << R"({"in_my_day":false,"my_day_added_at":null})" << true;
        QTest::newRow("in_my_day text leaves") << "3" << R"({"in_my_day":"yes"})"
                                               << R"({"in_my_day":true,"my_day_added_at":"$kept"})" << true;
        // Ids are read from JSON integers and stored as text, so 105 becomes "105". The same id
        // sent as text doesn't count as an id and clears the field.
        QTest::newRow("list_id integer") << "2" << R"({"list_id":105})" << R"({"list_id":"105"})" << true;
        QTest::newRow("list_id text clears") << "2" << R"({"list_id":"105"})" << R"({"list_id":null})" << true;
        QTest::newRow("list_id null clears") << "2" << R"({"list_id":null})" << R"({"list_id":null})" << true;
        QTest::newRow("mailbox_id integer") << "2" << R"({"mailbox_id":902})" << R"({"mailbox_id":"902"})" << true;
        QTest::newRow("mailbox_id null, one mailbox") << "2" << R"({"mailbox_id":null})" << R"({"mailbox_id":null})" << true;
        QTest::newRow("mailbox_id text, no message") << "3" << R"({"mailbox_id":"902"})" << R"({"mailbox_id":null})" << true;
        QTest::newRow("completed true") << "2" << R"({"completed":true})"
                                        << R"({"completed_at":"$now","completed_by":"0"})" << true;
        QTest::newRow("completed false") << "22" << R"({"completed":false})"
                                         << R"({"completed_at":null,"completed_by":null})" << true;
        // A completed value that is not true or false keeps the state as it stands: to-do 22 stays
        // completed with its old time, and the open to-do 2 in the next row stays open.
        QTest::newRow("completed text on completed") << "22" << R"({"completed":"yes"})"
                                                     << R"({"completed_at":"$kept","completed_by":"0"})" << true;
        QTest::newRow("completed text on open") << "2" << R"({"completed":1})"
                                                << R"({"completed_at":null,"completed_by":null})" << true;
        // Completing a repeating to-do stamps it like any other. It keeps its repeat rule and
        // gains no due date.
        QTest::newRow("repeating only completes") << "15" << R"({"completed":true})"
                                                  << R"({"completed_at":"$now","repeat":"weekly","due_at":null})" << true;
        QTest::newRow("calendar_added true") << "2" << R"({"calendar_added":true})" << R"({"calendar_added_at":"$now"})" << true;
        QTest::newRow("calendar_added false") << "2" << R"({"calendar_added":false})" << R"({"calendar_added_at":null})" << true;
        QTest::newRow("category_ids integers") << "9" << R"({"category_ids":[203,202]})"
                                               << R"({"category_ids":["203","202"]})" << true;
        QTest::newRow("category_ids empty") << "9" << R"({"category_ids":[]})" << R"({"category_ids":[]})" << true;
        // One element of the wrong type spoils the whole array: 202 alone would be valid, but with
        // the text "203" beside it nothing is taken over and the old category stays. An empty
        // array is valid and does empty the list.
        QTest::newRow("category_ids mixed leaves") << "9" << R"({"category_ids":[202,"203"]})"
                                                   << R"({"category_ids":["201"]})" << true;
        QTest::newRow("category_ids null leaves") << "9" << R"({"category_ids":null})"
                                                  << R"({"category_ids":["201"]})" << true;
        QTest::newRow("assign") << "2" << R"({"assigned_to":302})" << R"({"assigned_to":"302","assigned_by":"0"})" << true;
        QTest::newRow("unassign own") << "9" << R"({"assigned_to":null})" << R"({"assigned_to":null,"assigned_by":null})" << true;
        // To-do 27 belongs to 301 but lies in shared list 106, so the person can still see it once
        // the assignment is gone, and it stays.
        QTest::newRow("unassign in shared list") << "27" << R"({"assigned_to":null})"
                                                 << R"({"assigned_to":null,"assigned_by":null,"owner_id":"301"})" << true;
        // To-do 30 belongs to 302 and was here through its assignment. Without that nothing ties
        // it to the person, so it leaves the account.
        QTest::newRow("unassign someone else's") << "30" << R"({"assigned_to":null})"
                                                 << R"({"assigned_to":null,"assigned_by":null,"owner_id":"302"})" << false;
        QTest::newRow("unassign someone else's, text") << "30" << R"({"assigned_to":"0"})"
                                                       << R"({"assigned_to":null,"assigned_by":null})" << false;
        // The list change counts before the decision on leaving is made: the to-do is already in
        // shared list 106 when its assignment is dropped, so it stays.
        QTest::newRow("unassign after moving into the shared list") << "30" << R"({"list_id":106,"assigned_to":null})"
                                                 << R"({"list_id":"106","assigned_to":null})" << true;
        // The completion time is set, but completed_by is not, because the to-do leaves the
        // account in the same call. An ordinary completion, as in "completed true", records both.
        QTest::newRow("leaving skips the completion stamp") << "30" << R"({"completed":true,"assigned_to":null})"
                                                 << R"({"completed_at":"$now","completed_by":null,"assigned_to":null})" << false;
        // The id isn't a field that can be patched: 99 is passed over like the unknown key, and
        // the to-do remains "2".
        QTest::newRow("unknown keys ignored") << "2" << R"({"colour":"red","id":99})" << R"({"id":"2"})" << true;
        // clang-format on
    }
    void patch()
    {
        QFETCH(QString, id);
        QFETCH(QString, fields);
        QFETCH(QString, expect);
        QFETCH(bool, stays);

        // The pointer is good only up to the patch, which may remove elements from the vector. The
        // old JSON and the index are therefore taken from it first, and it isn't used afterwards.
        const TodoTask* original = taskWithID(m_s, id);
        QVERIFY(original);
        const Json before = encodeJson(*original);
        const auto index = original - m_s.tasks.data();
        const std::size_t count = m_s.tasks.size();

        const std::optional<TodoTask> result = m_s.patch(id, parseJson(fields.toUtf8()));
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QVERIFY(result);
        const Json got = encodeJson(*result);

        const Json expected = parseJson(expect.toUtf8());
        for (const auto& [key, value] : expected.items()) {
            const QString k = QString::fromStdString(key);
            // An absent field has no key at all in the encoded JSON, so null in a row is tested as
            // a missing key and not as a null value.
            if (value.is_null()) {
                QVERIFY2(!got.contains(key), qPrintable(k));
            } else if (value == "$now") {
                QVERIFY2(got.contains(key), qPrintable(k));
                QVERIFY2(stampedBetween(got[key].get<QString>(), m_before, after), qPrintable(k));
            } else if (value == "$kept") {
                QVERIFY2(before.contains(key), qPrintable(k));
                QCOMPARE(got[key], before[key]);
            } else {
                QVERIFY2(got.contains(key), qPrintable(k));
                // Both sides are turned into text so that a failing QCOMPARE can print them. The
                // quotes survive in the dump, which keeps "105" apart from 105.
                QCOMPARE(QString::fromStdString(got[key].dump()), QString::fromStdString(value.dump()));
            }
        }
        // Keys neither named nor changed along with them keep their value.
        Json restBefore = before;
        Json restGot = got;
        for (const auto& [key, value] : expected.items()) {
            restBefore.erase(key);
            restGot.erase(key);
        }
        // These four can change as a side effect of another field, as when "repeating only
        // completes" also sets completed_by. They are left out of the remainder for every row, so
        // a row that cares about one of them has to name it in expect.
        for (const char* k : {"my_day_added_at", "completed_by", "assigned_by", "completed_at"}) {
            restBefore.erase(k);
            restGot.erase(k);
        }
        QCOMPARE(QString::fromStdString(restGot.dump()), QString::fromStdString(restBefore.dump()));

        if (stays) {
            QCOMPARE(m_s.tasks.size(), count);
            // The same index is read again, which shows that the to-do was changed in place and
            // not removed and added at the end.
            QCOMPARE(m_s.tasks[index], *result); // in its place
        } else {
            QCOMPARE(m_s.tasks.size(), count - 1);
            QVERIFY(!taskWithID(m_s, id));
        }
    }

    void patchUnknownChangesNothing()
    {
        // A copy of the whole vector, so the check covers every to-do. An unknown id and an empty
        // one both give an empty result instead of creating something.
        const std::vector<TodoTask> before = m_s.tasks;
        QVERIFY(!m_s.patch("999", Json{{"title", "x"}}));
        QVERIFY(!m_s.patch("", Json{{"completed", true}}));
        QCOMPARE(m_s.tasks, before);
    }

    void patchCompletingARepeatMakesNoNextOccurrence()
    {
        const std::size_t count = m_s.tasks.size();
        // To-do 21 repeats monthly. Completing it must not add a following one, so the total stays
        // the same and the completed to-do keeps its rule.
        QVERIFY(m_s.patch("21", Json{{"completed", true}}));
        QCOMPARE(m_s.tasks.size(), count);
        QVERIFY(taskWithID(m_s, "21")->completed_at);
        QCOMPARE(taskWithID(m_s, "21")->repeat, std::optional<QString>("monthly"));
        // Of the 33 to-dos three are completed in the sample, which leaves 30 open, and completing
        // this one makes it 29.
        QCOMPARE(m_s.openTasks().size(), std::size_t(29));
    }

    // ---- reorder ----

    void reorder_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("expect"); // id=position for the named ones
        // The new position is the place in the given list, counted from 1: 3 stands first and gets
        // 1, then 1 gets 2.
        QTest::newRow("two") << QStringList{"3", "1"} << QStringList{"3=1", "1=2"};
        // An id that matches nothing still uses up its place, so 2 gets position 2 and not 1.
        QTest::newRow("unknown skipped") << QStringList{"x", "2"} << QStringList{"2=2"};
        // The last mention wins: 5 first gets 1, then 3 from its second place, while 6 keeps 2.
        QTest::newRow("named twice") << QStringList{"5", "6", "5"} << QStringList{"5=3", "6=2"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void reorder()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, expect);
        // Starts from the current to-dos and changes the named positions alone. Comparing whole
        // vectors then shows that the other to-dos are untouched and that the stored order stays,
        // since reordering changes numbers and doesn't move elements.
        std::vector<TodoTask> expected = m_s.tasks;
        for (const QString& e : expect) {
            const QStringList kv = e.split('=');
            for (TodoTask& t : expected) {
                if (t.id.value == kv[0])
                    t.position = kv[1].toLongLong();
            }
        }
        m_s.reorder(ids);
        QCOMPARE(m_s.tasks, expected);
    }

    // ---- categories ----

    void categories()
    {
        const TaskCategory made = m_s.createCategory("Errands", "#123456");
        QCOMPARE(made, (TaskCategory{FlexibleID("501"), "Errands", QStringLiteral("#123456")}));
        QCOMPARE(m_s.categories.back(), made);

        // An update changes name and color where the category stands, which is why it is found
        // again at index 1. An unknown id changes nothing and adds no category.
        m_s.updateCategory("202", "Home", "#654321");
        QCOMPARE(m_s.categories[1], (TaskCategory{FlexibleID("202"), "Home", QStringLiteral("#654321")}));
        const auto before = m_s.categories;
        m_s.updateCategory("999", "x", "y");
        QCOMPARE(m_s.categories, before);
    }

    void deleteCategory()
    {
        // 201 is listed twice on purpose: deleting the category has to remove both mentions and
        // leave 202 between them.
        m_s.patch("5", Json{{"category_ids", {201, 202, 201}}});
        m_s.deleteCategory("201");
        QCOMPARE(m_s.categories.size(), std::size_t(2));
        QVERIFY(std::none_of(m_s.categories.begin(), m_s.categories.end(),
                             [](const TaskCategory& c) { return c.id.value == "201"; }));
        QCOMPARE(taskWithID(m_s, "9")->categoryIDs(), QStringList{});
        QVERIFY(taskWithID(m_s, "9")->category_ids); // an empty list, not absent
        QCOMPARE(taskWithID(m_s, "5")->categoryIDs(), QStringList{"202"});

        // Deleting an id no category has still takes it off the to-dos.
        m_s.deleteCategory("202");
        // Emptying the categories by hand leaves 777 known to the to-do alone, so the deletion
        // that follows has no category to find and still has to clean the to-do.
        m_s.categories.clear();
        m_s.patch("5", Json{{"category_ids", {777}}});
        m_s.deleteCategory("777");
        QCOMPARE(taskWithID(m_s, "5")->categoryIDs(), QStringList{});
    }

    // ---- files ----

    void files()
    {
        // The length is given because the data holds a zero byte after 14 characters. Without it
        // the text would end there, and the test couldn't show that all 24 bytes are kept.
        const QByteArray bytes("%PDF-1.7 bytes\0with zero", 24);
        // No to-do 999 exists, and the file is stored all the same: files are filed under the id
        // given and nobody checks for a to-do behind it.
        const TaskFile f = m_s.addFile("999", "a.pdf", "application/pdf", bytes);
        QCOMPARE(f, (TaskFile{FlexibleID("501"), "a.pdf", QStringLiteral("application/pdf"), 24}));
        const TaskFile g = m_s.addFile("999", "b.txt", "text/plain", QByteArray());
        // An empty file has a size of 0, which is different from having no size.
        QCOMPARE(g.size, std::optional<std::int64_t>(0));
        QCOMPARE(m_s.filesOf("999"), (std::vector<TaskFile>{f, g}));
        QCOMPARE(m_s.fileData("999", "501"), bytes);
        QCOMPARE(m_s.fileData("999", "404"), QByteArray());
        // File ids are looked up within their to-do. File 501 exists under 999, so asking for it
        // under 1 gives empty data, just as an unknown file id does.
        QCOMPARE(m_s.fileData("1", "501"), QByteArray());
        QVERIFY(m_s.filesOf("1").empty());

        // The to-do's own count is not touched.
        m_s.addFile("1", "c.txt", "text/plain", "c");
        QVERIFY(!taskWithID(m_s, "1")->file_count);

        m_s.deleteFile("999", "501");
        QCOMPARE(m_s.filesOf("999"), std::vector<TaskFile>{g});
        // File 502 exists, but not under this to-do, so the deletion has to miss it.
        m_s.deleteFile("nothing", "502");
        QCOMPARE(m_s.filesOf("999"), std::vector<TaskFile>{g});
    }

    // ---- steps ----

    void addStepUnderAnyTodo()
    {
        // To-do 3 has three steps in the sample, and the new one is added behind them as the
        // fourth.
        const TaskStep a = m_s.addStep("3", "Pack");
        QCOMPARE(m_s.stepsOf("3").size(), std::size_t(4));
        QCOMPARE(m_s.stepsOf("3").back(), a);
        // As with files, a step can be filed under an id that no to-do has, and it can be read
        // back from there.
        const TaskStep b = m_s.addStep("nope", "Orphan");
        QCOMPARE(b.position, std::optional<std::int64_t>(502));
        QCOMPARE(m_s.stepsOf("nope"), std::vector<TaskStep>{b});
    }

    void patchStep_data()
    {
        // An empty title marks a row in which nothing may change at all, so its completed column
        // isn't looked at. In the other rows that column says whether the completion time is new,
        // unchanged or absent.
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("title");     // expected title
        QTest::addColumn<QString>("completed"); // "now", "kept", "absent"
        // clang-format off
        QTest::newRow("complete") << "3" << "s2" << R"({"completed":true})" << "Ask who needs a visa" << "now";
        QTest::newRow("reopen") << "3" << "s1" << R"({"completed":false})" << "Compare two airlines" << "absent";
        QTest::newRow("completed text leaves") << "3" << "s1" << R"({"completed":"no"})" << "Compare two airlines" << "kept";
        QTest::newRow("rename") << "9" << "s5" << R"({"title":"Outline"})" << "Outline" << "absent";
        QTest::newRow("rename null leaves") << "9" << "s5" << R"({"title":null})" << "Draft the outline" << "absent";
        // Step s5 exists, but under to-do 9. Both ids have to match, so addressing it through 3
        // changes nothing.
        QTest::newRow("step of another to-do") << "3" << "s5" << R"({"title":"X"})" << "" << "";
        QTest::newRow("to-do without steps") << "1" << "s1" << R"({"completed":true})" << "" << "";
        // clang-format on
    }
    void patchStep()
    {
        QFETCH(QString, task);
        QFETCH(QString, step);
        QFETCH(QString, fields);
        QFETCH(QString, title);
        QFETCH(QString, completed);

        // Copies of the steps and of the to-dos are kept because a change to a step must not reach
        // the to-do it belongs to.
        const auto stepsBefore = m_s.steps;
        const auto tasksBefore = m_s.tasks;
        m_s.patchStep(task, step, parseJson(fields.toUtf8()));
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QCOMPARE(m_s.tasks, tasksBefore); // the to-do itself is unchanged

        if (title.isEmpty()) {
            QCOMPARE(m_s.steps, stepsBefore);
            return;
        }
        const auto list = m_s.stepsOf(task);
        // Reached only by rows with an expected title, whose to-dos have steps in the sample, so
        // the lookup finds an entry.
        const auto old = stepsBefore.at(task);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Steps other than the patched one must equal their old selves at the same index,
            // which also shows that patching doesn't reorder them.
            if (list[i].id.value != step) {
                QCOMPARE(list[i], old[i]);
                continue;
            }
            QCOMPARE(list[i].title, title);
            QCOMPARE(list[i].position, old[i].position);
            if (completed == QLatin1String("now"))
                QVERIFY(stampedBetween(list[i].completed_at, m_before, after));
            else if (completed == QLatin1String("kept"))
                QCOMPARE(list[i].completed_at, old[i].completed_at);
            else
                QVERIFY(!list[i].completed_at);
        }
    }

    void deleteStep()
    {
        m_s.deleteStep("3", "s2");
        QStringList left;
        for (const TaskStep& st : m_s.stepsOf("3"))
            left << st.id.value;
        QCOMPARE(left, QStringList({"s1", "s3"}));
        // Two misses follow: a to-do without that step, and a step id that to-do 3 doesn't have.
        // Comparing the steps of all to-dos would also reveal an empty entry left behind by the
        // lookup.
        const auto before = m_s.steps;
        m_s.deleteStep("1", "s1");
        m_s.deleteStep("3", "s9");
        QCOMPARE(m_s.steps, before);
    }

    void deleteTaskKeepsStepsAndFiles()
    {
        // Adds a file first so that both kinds of attachment are there when the to-do goes.
        // Deleting it removes the to-do alone: its three steps and this file can still be read
        // under the id "3".
        m_s.addFile("3", "f", "text/plain", "x");
        m_s.deleteTask("3");
        QVERIFY(!taskWithID(m_s, "3"));
        QCOMPARE(m_s.stepsOf("3").size(), std::size_t(3));
        QCOMPARE(m_s.filesOf("3").size(), std::size_t(1));
        const auto before = m_s.tasks;
        // Deleting the same id again finds nothing and must leave the other to-dos as they are.
        m_s.deleteTask("3");
        QCOMPARE(m_s.tasks, before);
    }

    void completedNewestFirstKeepingTies()
    {
        for (TodoTask& t : m_s.tasks) {
            if (t.id.value == "4")
                t.completed_at = "2024-05-01T18:00:00.000Z";
            // To-dos 1 and 2 get the same time, so only a sort that keeps equal elements in their
            // stored order puts 1 before 2 reliably. To-do 4 is a day earlier and has to come
            // last.
            if (t.id.value == "1" || t.id.value == "2")
                t.completed_at = "2024-05-02T09:00:00.000Z";
        }
        QStringList order;
        for (const TodoTask& t : m_s.completedTasks())
            order << t.id.value;
        QCOMPARE(order, QStringList({"24", "22", "23", "1", "2", "4"}));
        // The three completed here join the three that the sample has already, which leaves 27 of
        // the 33 open.
        QCOMPARE(m_s.openTasks().size(), std::size_t(27));
    }

    // ---- lists ----

    void createList()
    {
        // Color, group and mailbox id are stored as passed, even "x9", which is no number.
        // Patching an existing list takes a mailbox id only as a JSON integer.
        const TaskList a = m_s.createList("Errands", QStringLiteral("#111111"), QStringLiteral("Home"),
                                          QStringLiteral("x9"));
        const TaskList b = m_s.createList("Reading", std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(a.id.value, QStringLiteral("501"));
        QCOMPARE(a.position, std::optional<std::int64_t>(501));
        // A new list has an open count of 0 and not an absent one, while background, owner and
        // members stay absent until something sets them.
        QCOMPARE(a.open_count, std::optional<std::int64_t>(0));
        QCOMPARE(a.color, std::optional<QString>("#111111"));
        QCOMPARE(a.group_name, std::optional<QString>("Home"));
        QCOMPARE(a.mailbox_id, std::optional<FlexibleID>(FlexibleID("x9")));
        QVERIFY(!a.background && !a.owner_id && !a.member_ids);
        QCOMPARE(b.id.value, QStringLiteral("502"));
        QVERIFY(!b.color && !b.group_name && !b.mailbox_id);
        // The sample's five own lists plus these two, added at the end in the order they were
        // made.
        QCOMPARE(m_s.lists.size(), std::size_t(7));
        QCOMPARE(m_s.lists[5], a);
        QCOMPARE(m_s.lists[6], b);
    }

    void patchList_data() { addPatchListRows(); }
    void patchList()
    {
        QFETCH(QString, id);
        QFETCH(QString, fields);
        QFETCH(QString, expect);
        const Json f = parseJson(fields.toUtf8());
        // The lookup is dereferenced without a check, so the rows may only name own lists that
        // exist.
        const Json before = encodeJson(*listWithID(m_s.lists, id));
        m_s.patchList(id, f);
        const Json got = encodeJson(*listWithID(m_s.lists, id));
        // Starts from the old JSON and applies the row's keys, removing those that are null.
        // Comparing the result as a whole also catches a change to a key that the row doesn't
        // mention.
        Json want = before;
        const Json expected = parseJson(expect.toUtf8());
        for (const auto& [key, value] : expected.items()) {
            if (value.is_null())
                want.erase(key);
            else
                want[key] = value;
        }
        QCOMPARE(QString::fromStdString(got.dump()), QString::fromStdString(want.dump()));
    }

    void patchListMailboxReachesItsTodos()
    {
        const QStringList in103 = {"2", "7", "9", "23", "26"};
        // A mailbox set on a list is passed on to the to-dos in it. In this sample no to-do has a
        // mailbox beforehand, so afterwards exactly the five in list 103 have one.
        m_s.patchList("103", Json{{"mailbox_id", 902}});
        for (const TodoTask& t : m_s.tasks) {
            const bool inList = in103.contains(t.id.value);
            QCOMPARE(t.mailbox_id.has_value(), inList);
            if (inList)
                QCOMPARE(t.mailbox_id->value, QStringLiteral("902"));
        }
        // Clearing the list's mailbox clears it on the to-dos as well, so null is passed on just
        // like a value.
        m_s.patchList("103", Json{{"mailbox_id", nullptr}});
        for (const TodoTask& t : m_s.tasks)
            QVERIFY(!t.mailbox_id);

        // Without the key the to-dos keep theirs.
        m_s.patchList("103", Json{{"mailbox_id", 901}});
        m_s.patchList("103", Json{{"name", "Board"}});
        QCOMPARE(taskWithID(m_s, "2")->mailbox_id, std::optional<FlexibleID>(FlexibleID("901")));
    }

    void listOperationsLeaveSharedListsAlone()
    {
        // The whole state is copied because the calls below could go wrong in three places: the
        // own lists, the shared ones, or the to-dos of list 106, which the mailbox would reach if
        // the patch were applied.
        const DemoState before = m_s;
        m_s.patchList("106", Json{{"name", "Mine now"}, {"mailbox_id", 902}});
        m_s.setListMembers("106", {"302"});
        m_s.patchList("999", Json{{"name", "x"}});
        m_s.setListMembers("999", {"302"});
        QCOMPARE(m_s.lists, before.lists);
        QCOMPARE(m_s.sharedLists, before.sharedLists);
        QCOMPARE(m_s.tasks, before.tasks);
    }

    void deleteList()
    {
        const QStringList in103 = {"2", "7", "9", "23", "26"};
        m_s.deleteList("103");
        QVERIFY(!listWithID(m_s.lists, "103"));
        QCOMPARE(m_s.lists.size(), std::size_t(4));
        // Deleting a list keeps its to-dos: there are still 33, and the five that were in it have
        // no list now.
        QCOMPARE(m_s.tasks.size(), std::size_t(33));
        for (const QString& id : in103)
            QVERIFY(!taskWithID(m_s, id)->list_id);
    }

    void deleteSharedListOnlyUnfilesItsTodos()
    {
        // A shared list isn't removed this way: both collections of lists keep their size. Its
        // to-dos lose their list id even so, and remain in the account.
        m_s.deleteList("106");
        QCOMPARE(m_s.sharedLists.size(), std::size_t(1));
        QCOMPARE(m_s.lists.size(), std::size_t(5));
        for (const char* id : {"27", "28", "29", "31", "32", "33"})
            QVERIFY(!taskWithID(m_s, id)->list_id);
    }

    void setListMembers()
    {
        // The members are stored as given, in the same order and with 302 twice. Setting them also
        // makes the person, "0", the recorded owner of the list.
        m_s.setListMembers("101", {"302", "301", "302"});
        const TaskList* l = listWithID(m_s.lists, "101");
        QCOMPARE(l->memberIDs(), QStringList({"302", "301", "302"}));
        QCOMPARE(l->owner_id, std::optional<FlexibleID>(FlexibleID("0")));
        m_s.setListMembers("103", {});
        // With no members the list holds an empty member list, not an absent one.
        QVERIFY(listWithID(m_s.lists, "103")->member_ids);
        QCOMPARE(listWithID(m_s.lists, "103")->memberIDs(), QStringList{});
    }

    void leaveList()
    {
        // One of the person's own to-dos in the shared list stays, with the list id of the list gone.
        m_s.patch("5", Json{{"list_id", 106}});
        // Taken after the patch, so that to-do 5 counts as part of shared list 106 while the
        // expected remainder is worked out.
        const QStringList before = taskIDs(m_s);
        m_s.leaveList("106");
        QVERIFY(m_s.sharedLists.empty());
        QCOMPARE(taskIDs(m_s), without(before, {"27", "28", "29", "31", "32", "33"}));
        QCOMPARE(taskWithID(m_s, "5")->list_id, std::optional<FlexibleID>(FlexibleID("106")));
    }

    void leaveListRemovesOwnerlessTodos()
    {
        // Unlike to-do 5 above, this one has no owner when the list is left. A missing owner
        // doesn't count as the person, so the to-do goes with the list.
        m_s.patch("10", Json{{"list_id", 106}});
        for (TodoTask& t : m_s.tasks) {
            if (t.id.value == "10")
                t.owner_id.reset();
        }
        m_s.leaveList("106");
        QVERIFY(!taskWithID(m_s, "10"));
    }

    void leaveUnknownListStillSweeps()
    {
        const DemoState before = m_s;
        m_s.leaveList("103"); // an own list: not among the shared lists, and its to-dos are the person's own
        QCOMPARE(m_s.tasks, before.tasks);
        QCOMPARE(m_s.lists, before.lists);
    }

    // ---- people and invitations ----

    void removeMember_data()
    {
        // goneTasks lists the to-dos that disappear with the member and unassigned those that stay
        // but lose their assignment. sharedLeft counts the shared lists that remain, and
        // members103 holds the members of own list 103 joined by commas.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("goneTasks");
        QTest::addColumn<QStringList>("unassigned");
        QTest::addColumn<int>("sharedLeft");
        QTest::addColumn<QString>("members103");
        // 301 owns shared list 106, so the list goes and its six to-dos with it. To-do 9 is in the
        // person's own list 103 and stays, without its assignment.
        QTest::newRow("first colleague")
            << "301" << QStringList{"27", "28", "29", "31", "32", "33"} << QStringList{"9"} << 0 << "";
        // 302 owns to-do 30, which goes. To-dos 28 and 32 are in the list of 301, so they stay and
        // lose just their assignment.
        QTest::newRow("second colleague")
            << "302" << QStringList{"30"} << QStringList{"28", "32"} << 1 << "301";
        QTest::newRow("nobody") << "999" << QStringList{} << QStringList{} << 1 << "301";
    }
    void removeMember()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, goneTasks);
        QFETCH(QStringList, unassigned);
        QFETCH(int, sharedLeft);
        QFETCH(QString, members103);

        // The old state has to be a full copy, since each remaining to-do is compared with its
        // former self.
        const DemoState before = m_s;
        m_s.removeMember(id);
        QVERIFY(std::none_of(m_s.people.begin(), m_s.people.end(),
                             [&](const Person& p) { return p.id.value == id; }));
        QCOMPARE(int(m_s.sharedLists.size()), sharedLeft);
        QCOMPARE(listWithID(m_s.lists, "103")->memberIDs().join(','), members103);
        QCOMPARE(taskIDs(m_s), without(taskIDs(before), goneTasks));
        for (const TodoTask& t : m_s.tasks) {
            const TodoTask* old = taskWithID(before, t.id.value);
            if (unassigned.contains(t.id.value)) {
                // Both fields go together: a to-do that nobody is assigned to must not still name
                // who assigned it.
                QVERIFY(!t.assigned_to && !t.assigned_by);
            } else {
                // Assignments the person made, and to-dos the person created, stay.
                QCOMPARE(t, *old);
            }
        }
    }

    void createInvite()
    {
        const auto link = m_s.createInvite();
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QCOMPARE(link.invite.id.value, QStringLiteral("501"));
        QVERIFY(stampedBetween(link.invite.created_at, m_before, after));
        QVERIFY(parseServerDate(link.invite.expires_at));
        // Takes one trailing slash off the configured base, because the path added below starts
        // with one and the address would otherwise contain two in a row.
        QString base = QString::fromUtf8(build::baseUrl);
        if (base.endsWith('/'))
            base.chop(1);
        QCOMPARE(link.url, QUrl(base + "/todo/invite#demo-invitation-code"));
        // The code is in the fragment, the part after "#", which browsers don't send to the server
        // when they open the address.
        QCOMPARE(link.url.fragment(), QStringLiteral("demo-invitation-code"));
        QCOMPARE(link.url.path(), QStringLiteral("/todo/invite"));
        QCOMPARE(m_s.invites, std::vector<TeamInvite>{link.invite});

        const auto second = m_s.createInvite();
        QCOMPARE(second.invite.id.value, QStringLiteral("502"));
        // The link is the same for every invitation of the sample account. Only the id tells the
        // two stored invitations apart here.
        QCOMPARE(second.url, link.url);
        QCOMPARE(m_s.invites.size(), std::size_t(2));
    }

    void revokeInvite()
    {
        const auto a = m_s.createInvite().invite;
        const auto b = m_s.createInvite().invite;
        // Revoking has to remove every entry with the id, not just the first: of a, b and a again,
        // only b may remain.
        m_s.invites.push_back(a); // held twice
        m_s.revokeInvite("404");
        QCOMPARE(m_s.invites.size(), std::size_t(3));
        m_s.revokeInvite(a.id.value);
        QCOMPARE(m_s.invites, std::vector<TeamInvite>{b});
    }

    void acceptInviteTwice()
    {
        // Accepting returns the same newcomer both times and puts that person at the front of the
        // people, not at the end.
        const Person first = m_s.acceptInvite();
        const Person second = m_s.acceptInvite();
        QCOMPARE(first, m_s.newcomer);
        QCOMPARE(second, m_s.newcomer);
        QCOMPARE(m_s.people.size(), std::size_t(4));
        QCOMPARE(m_s.people.front(), m_s.newcomer);
        // This is one fewer than the four entries in people, so connectedPeople() isn't a plain
        // copy of that vector and the two counts need separate checks.
        QCOMPARE(m_s.connectedPeople().size(), std::size_t(3));
    }
};

// The generated moc file is included after the class because the class is defined in this source
// file and the generated code needs its full definition.
VELTO_TEST_MAIN(tst_DemoOps)
#include "tst_DemoOps.moc"

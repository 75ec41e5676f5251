// ctest-labels: net
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/BuildConfig.h"
#include "core/api/APIClient.h"
#include "core/api/Features.h"
#include "core/api/TodoAPI.h"
#include "core/demo/Demo.h"
#include "platform/UserDefaults.h"

#include <algorithm>

// The endpoints in demo mode: each answers from the sample account, and none but the import start
// sends anything. The endpoints are pointed at a fake service that must stay silent.
//
// The sample account lives for the whole process, so each test compares with the account as it
// finds it rather than with its first contents.

using namespace velto;
using namespace velto::test;

namespace {

// Returns a copy of the whole sample state, taken inside withState. A copy taken before a change
// therefore keeps the old contents, which is what the before-and-after comparisons below rely on.
DemoState snapshot()
{
    return Demo::withState([](DemoState& s) { return s; });
}

// The result points into the vector passed in and is null when no id matches. Where a test passes
// a temporary such as snapshot().tasks, the pointer is good only until the end of that statement,
// so it must be read or tested there and not stored.
const TodoTask* findTask(const std::vector<TodoTask>& tasks, const QString& id)
{
    const auto it =
        std::find_if(tasks.begin(), tasks.end(), [&](const TodoTask& t) { return t.id.value == id; });
    return it == tasks.end() ? nullptr : &*it;
}

// Keeps the order and any duplicates of the items, so tests can compare sequences, ask whether an
// id is present, or count how often it occurs.
template <typename T>
QStringList ids(const std::vector<T>& items)
{
    QStringList out;
    for (const T& item : items)
        out << item.id.description();
    return out;
}

// moc misreads some texts inside the test class (a quote before a number sign, "//" inside a raw
// string), so they are kept out here.
QByteArray importReply()
{
    // The address in this reply must stay the same as the one importStartAlwaysSends expects to
    // get back.
    return QByteArray(R"({"url":"https://login.example.com/consent"})");
}
QString colorA()
{
    return QStringLiteral("#112233");
}
QString colorB()
{
    return QStringLiteral("#00aa00");
}
// Begins with a slash because the invitation test appends it straight to the base address.
QString demoInvitePath()
{
    return QStringLiteral("/todo/invite#demo-invitation-code");
}

// Writes to the process-wide defaults, so a value set here stays in force for later tests until it
// is set again.
void setSwitch(const char* key, bool on)
{
    UserDefaults::standard().set(QString::fromLatin1(key), on);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and the sample account carries over from
// one to the next. Some changes are final: to-do 1 stays completed, shared list 106 is left and
// person 302 is removed. A new test that needs one of these must come before the slot that uses it
// up, or make its own item.
class tst_TodoAPIDemo : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    // Built from the address of m_service, and itself passed to m_pick, so the three are created
    // in that order and released in reverse.
    std::unique_ptr<APIClient> m_client;
    std::unique_ptr<PickService> m_pick;
    // How many requests the running test should have caused. init() sets it to zero, and a test
    // that really sends something raises it before it returns.
    int m_expectedRequests = 0;

    FakeService& service() { return *m_service; }

private Q_SLOTS:
    // Runs once before the first test. Later tests find demo mode on because cleanup() turns it on
    // again.
    void initTestCase() { setSwitch("velto_demo_mode", true); }
    void init()
    {
        // A fresh service for each test starts with no requests counted, so the check in cleanup()
        // concerns one test alone.
        m_service = std::make_unique<FakeService>();
        m_client = std::make_unique<APIClient>(m_service->baseUrl());
        m_pick = std::make_unique<PickService>(*m_client, TodoAPI::bySwitch);
        m_expectedRequests = 0;
    }
    // Runs after each test. The request count is read first, since the service that holds it is
    // released at the end.
    void cleanup()
    {
        // Nothing reached the network unless the test said so.
        QCOMPARE(service().requestCount(), m_expectedRequests);
        setSwitch("velto_demo_mode", true);
        // A failed check returns from its test at once, so failingSavesRefuseCreationOnly can end
        // with this switch still on. Left on, it would make creations in later tests fail as well.
        setSwitch("velto_demo_fail_saves", false);
        m_pick.reset();
        m_client.reset();
        m_service.reset();
    }

    // ---- reads ------------------------------------------------------------------------------

    void readsAnswerFromTheSampleAccount()
    {
        // One snapshot serves the whole test, because the calls below only read.
        const DemoState s = snapshot();

        const auto open = syncAwait(TodoAPI::openTasks());
        // The expected value comes from the state's own openTasks(), so this shows only that the
        // endpoint passes it on. The checks that follow look at the contents independently.
        QCOMPARE(open, s.openTasks());
        QVERIFY(!open.empty());
        QVERIFY(std::none_of(open.begin(), open.end(),
                             [](const TodoTask& t) { return t.completed_at.has_value(); }));

        const auto done = syncAwait(TodoAPI::completedTasks());
        QCOMPARE(done, s.completedTasks());
        QVERIFY(!done.empty());
        // Together the two lists must account for the whole sample: a to-do missing from both
        // would make the sum too small.
        QCOMPARE(open.size() + done.size(), s.tasks.size());
        // Comparing neighbours is enough to prove the order, latest completion first, with equal
        // times allowed. Starting at 1 keeps i - 1 within range.
        for (std::size_t i = 1; i < done.size(); ++i)
            QVERIFY(*done[i - 1].completed_at >= *done[i].completed_at);

        const TodoAPI::Lists lists = syncAwait(TodoAPI::lists());
        QCOMPARE(lists.lists, s.lists);
        QCOMPARE(lists.shared, s.sharedLists);
        QCOMPARE(lists.people, s.people);
        // The account's own person has the id 0 in demo mode.
        QCOMPARE(lists.me, std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(lists.features, Features::all());

        QCOMPARE(syncAwait(TodoAPI::categories()), s.categories);

        const TodoAPI::Team team = syncAwait(TodoAPI::team());
        QCOMPARE(team.members, s.connectedPeople());
        QVERIFY(!team.members.empty());
        QVERIFY(std::all_of(team.members.begin(), team.members.end(),
                            [](const Person& p) { return p.connected.value_or(false); }));
        QVERIFY(team.members.size() < s.people.size()); // the person and the unconnected are left out
        QCOMPARE(team.invites, s.invites);
        QCOMPARE(team.invite_days, std::optional<std::int64_t>(14));

        // The last id belongs to no to-do. Asking for its steps or files gives an empty list
        // rather than an error.
        for (const QString& id : {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("no-such")}) {
            QCOMPARE(syncAwait(TodoAPI::steps(id)), s.stepsOf(id));
            QCOMPARE(syncAwait(TodoAPI::files(id)), s.filesOf(id));
        }
        QVERIFY(!syncAwait(TodoAPI::steps(QStringLiteral("3"))).empty());
        QVERIFY(syncAwait(TodoAPI::files(QStringLiteral("no-such"))).empty());

        QCOMPARE(syncAwait(TodoAPI::mailboxes()), Demo::mailboxes());
        QCOMPARE(syncAwait(TodoAPI::emailScan()), Demo::emailScan());
        // Promises are compared by id only, unlike the mailboxes above, which are compared whole.
        QCOMPARE(ids(syncAwait(TodoAPI::openPromises())), ids(Demo::promises()));
    }

    void invitePreviewIsTheSameForAnyCode()
    {
        const Person newcomer = snapshot().newcomer;
        // An empty code, a plain one and one that looks like a relative path all give the same
        // preview, so the code plays no part in the answer.
        for (const QString& code : {QString(), QStringLiteral("abc"), QStringLiteral("../x")}) {
            const TodoAPI::InvitePreview p = syncAwait(TodoAPI::previewInvite(code));
            QCOMPARE(p.inviter, newcomer);
            QVERIFY(!p.own);
            QVERIFY(!p.already);
        }
    }

    // ---- to-dos -----------------------------------------------------------------------------

    void createAddsToTheSampleAccount()
    {
        const DemoState before = snapshot();
        TodoAPI::Draft draft{
            .title = QStringLiteral("Water the plants"), .listID = QStringLiteral("103"), .inToday = true};
        const TodoTask made = syncAwait(TodoAPI::create(draft));
        const DemoState after = snapshot();
        // Despite its name, nextID holds the last number handed out, and a new item gets the one
        // after it. With nextID at 500, the new to-do is 501.
        QCOMPARE(made.id.description(), QString::number(before.nextID + 1));
        QCOMPARE(made.title, draft.title);
        QCOMPARE(after.tasks.size(), before.tasks.size() + 1);
        // A new to-do goes to the end of the stored vector, and the returned value equals the
        // stored one.
        QCOMPARE(after.tasks.back(), made);
    }

    void failingSavesRefuseCreationOnly()
    {
        const DemoState before = snapshot();
        setSwitch("velto_demo_fail_saves", true);

        const APIError offline(0, QStringLiteral("offline"), QStringLiteral("offline"));
        QCOMPARE(syncAwaitError<APIError>(TodoAPI::create({.title = QStringLiteral("x")})), offline);
        QCOMPARE(syncAwaitError<APIError>(TodoAPI::createList(QStringLiteral("y"))), offline);
        {
            const DemoState s = snapshot();
            // A refused creation must not use up a number, nor leave a half-made item behind.
            QCOMPARE(s.nextID, before.nextID);
            QCOMPARE(s.tasks, before.tasks);
            QCOMPARE(s.lists, before.lists);
        }
        // Other changes still succeed.
        const TaskStep step = syncAwait(TodoAPI::addStep(QStringLiteral("1"), QStringLiteral("still fine")));
        // Steps draw on the same counter as to-dos and lists, with an s in front. If nextID was
        // 500, this step is s501 and the list created below is 502. Had the two refused creations
        // counted, the step would have been s503.
        QCOMPARE(step.id.description(), QStringLiteral("s%1").arg(before.nextID + 1));

        // With the switch off again the next creation takes the next number, as if the refused
        // ones had never happened.
        setSwitch("velto_demo_fail_saves", false);
        const TaskList list = syncAwait(TodoAPI::createList(QStringLiteral("y")));
        QCOMPARE(list.id.description(), QString::number(before.nextID + 2));
    }

    void patchChangesTheSampleToDo()
    {
        // patch() returns an optional result, dereferenced here because to-do 1 exists. The last
        // check of this test shows that an unknown id gives an empty one.
        const TodoTask patched = *syncAwait(TodoAPI::patch(QStringLiteral("1"), Json{{"important", true}}));
        QCOMPARE(patched.important, std::optional<bool>(true));
        QCOMPARE(*findTask(snapshot().tasks, QStringLiteral("1")), patched);

        // Setting completed fills in completed_at, and that moves the to-do from the open list to
        // the completed one.
        const TodoTask done = *syncAwait(TodoAPI::patch(QStringLiteral("1"), Json{{"completed", true}}));
        QVERIFY(done.completed_at);
        QVERIFY(!findTask(syncAwait(TodoAPI::openTasks()), QStringLiteral("1")));
        QVERIFY(findTask(syncAwait(TodoAPI::completedTasks()), QStringLiteral("1")));

        // A dictionary never filled changes nothing.
        QCOMPARE(*syncAwait(TodoAPI::patch(QStringLiteral("1"), Json())), done);
        QVERIFY(!syncAwait(TodoAPI::patch(QStringLiteral("no-such"), Json{{"important", true}})));
    }

    void deleteAndReorder()
    {
        // Deletes a to-do made for the purpose, so the sample ones stay available to later tests.
        const TodoTask made = syncAwait(TodoAPI::create({.title = QStringLiteral("Temporary")}));
        syncAwait(TodoAPI::deleteTask(made.id.description()));
        QVERIFY(!findTask(snapshot().tasks, made.id.description()));

        const std::size_t count = snapshot().tasks.size();
        // Deleting an unknown id is accepted quietly and removes nothing.
        syncAwait(TodoAPI::deleteTask(QStringLiteral("no-such")));
        QCOMPARE(snapshot().tasks.size(), count);

        // Positions are numbered from 1 in the order the ids are given, so 3 gets position 1 and 2
        // gets position 2, whatever their ids suggest.
        syncAwait(TodoAPI::reorder({QStringLiteral("3"), QStringLiteral("2")}));
        const DemoState s = snapshot();
        QCOMPARE(findTask(s.tasks, QStringLiteral("3"))->position, std::optional<std::int64_t>(1));
        QCOMPARE(findTask(s.tasks, QStringLiteral("2"))->position, std::optional<std::int64_t>(2));
    }

    // ---- steps and files --------------------------------------------------------------------

    void steps()
    {
        const QString task = QStringLiteral("3");
        const TaskStep step = syncAwait(TodoAPI::addStep(task, QStringLiteral(" Call ")));
        QVERIFY(step.id.description().startsWith(QLatin1Char('s')));
        // The title is stored with its outer spaces; nothing trims it on the way.
        QCOMPARE(step.title, QStringLiteral(" Call "));
        QCOMPARE(syncAwait(TodoAPI::steps(task)).back(), step);

        // A step is completed the same way as a to-do: the patch names completed, and the stored
        // step gains a completed_at time.
        syncAwait(TodoAPI::patchStep(task, step.id.description(), Json{{"completed", true}}));
        QVERIFY(syncAwait(TodoAPI::steps(task)).back().completed_at);

        syncAwait(TodoAPI::deleteStep(task, step.id.description()));
        QVERIFY(!ids(syncAwait(TodoAPI::steps(task))).contains(step.id.description()));
        // An unknown to-do is no error here either; the call simply returns.
        syncAwait(TodoAPI::deleteStep(QStringLiteral("no-such"), QStringLiteral("s1")));
    }

    void files()
    {
        const QString task = QStringLiteral("2");
        // The length is passed explicitly because the data starts with a zero byte. Without it,
        // QByteArray would take that byte as the end and hold nothing.
        const QByteArray bytes("\0\x01binary\xff", 9);
        // The name contains a space and an ampersand, which would need escaping in a web address.
        // It must come back unchanged.
        const TaskFile file = syncAwait(TodoAPI::addFile(task, QStringLiteral("a b&c.bin"),
                                                         QStringLiteral("application/octet-stream"), bytes));
        QCOMPARE(file.name, QStringLiteral("a b&c.bin"));
        QCOMPARE(file.size, std::optional<std::int64_t>(bytes.size()));
        QCOMPARE(syncAwait(TodoAPI::files(task)).back(), file);
        QCOMPARE(syncAwait(TodoAPI::fileData(task, file.id.description())), bytes);
        // An unknown file id gives empty bytes rather than an error, so a caller can't tell it
        // from an empty file by the data alone.
        QCOMPARE(syncAwait(TodoAPI::fileData(task, QStringLiteral("no-such"))), QByteArray());

        syncAwait(TodoAPI::deleteFile(task, file.id.description()));
        QVERIFY(!ids(syncAwait(TodoAPI::files(task))).contains(file.id.description()));
        // Deleting removes the contents along with the entry in the file list.
        QCOMPARE(syncAwait(TodoAPI::fileData(task, file.id.description())), QByteArray());
    }

    // ---- lists and categories ---------------------------------------------------------------

    void createdListsCountUp()
    {
        const DemoState before = snapshot();
        const TaskList a = syncAwait(TodoAPI::createList(QStringLiteral("A"), colorA()));
        const TaskList b = syncAwait(TodoAPI::createList(QStringLiteral("B"), std::nullopt,
                                                         QStringLiteral("G"), QStringLiteral("abc")));
        QCOMPARE(a.id.description(), QString::number(before.nextID + 1));
        QCOMPARE(b.id.description(), QString::number(before.nextID + 2));
        // A new list takes its number as its position too, so lists created later have higher
        // positions.
        QCOMPARE(a.position, std::optional<std::int64_t>(before.nextID + 1));
        // The count is present and zero, not absent.
        QCOMPARE(b.open_count, std::optional<std::int64_t>(0));
        QCOMPARE(a.color, std::optional<QString>(colorA()));
        QCOMPARE(b.group_name, std::optional<QString>(QStringLiteral("G")));
        // In demo mode the mailbox id is kept as given, without the integer test.
        QCOMPARE(b.mailbox_id, std::optional<FlexibleID>(FlexibleID(QStringLiteral("abc"))));
        const auto lists = syncAwait(TodoAPI::lists()).lists;
        QCOMPARE(lists.size(), before.lists.size() + 2);
        // New lists are appended in order of creation, so the last two entries are the two made
        // here.
        QCOMPARE(lists[lists.size() - 2], a);
        QCOMPARE(lists.back(), b);
    }

    void listChanges()
    {
        const TaskList list = syncAwait(TodoAPI::createList(QStringLiteral("Errands")));
        const QString id = list.id.description();

        // The results of these two calls are not used, so the outcome is read back through
        // lists(). The new list is the last one, which is why back() finds it.
        syncAwait(TodoAPI::updateList(id, Json{{"name", "Shopping"}}));
        syncAwait(TodoAPI::setListMembers(id, {QStringLiteral("301")}));
        TaskList changed = syncAwait(TodoAPI::lists()).lists.back();
        QCOMPARE(changed.name, QStringLiteral("Shopping"));
        QCOMPARE(changed.memberIDs(), QStringList{QStringLiteral("301")});

        syncAwait(TodoAPI::deleteList(id));
        QVERIFY(!ids(syncAwait(TodoAPI::lists()).lists).contains(id));

        const QStringList shared = ids(snapshot().sharedLists);
        // Confirms that the list is there first; otherwise the check after leaving it would pass
        // without proving anything.
        QVERIFY(shared.contains(QStringLiteral("106")));
        syncAwait(TodoAPI::leaveList(QStringLiteral("106")));
        QVERIFY(!ids(syncAwait(TodoAPI::lists()).shared).contains(QStringLiteral("106")));
    }

    void categories()
    {
        const TaskCategory made = syncAwait(TodoAPI::createCategory(QStringLiteral("Garden"), QString()));
        QCOMPARE(syncAwait(TodoAPI::categories()).back(), made);
        // The update changes name and colour in place, so the category is still the last one when
        // read back.
        syncAwait(TodoAPI::updateCategory(made.id.description(), QStringLiteral("Yard"), colorB()));
        const TaskCategory changed = syncAwait(TodoAPI::categories()).back();
        QCOMPARE(changed.name, QStringLiteral("Yard"));
        QCOMPARE(changed.color, std::optional<QString>(colorB()));
        syncAwait(TodoAPI::deleteCategory(made.id.description()));
        QVERIFY(!ids(syncAwait(TodoAPI::categories())).contains(made.id.description()));
    }

    // ---- team -------------------------------------------------------------------------------

    void invitations()
    {
        const TodoAPI::NewInvite made = syncAwait(TodoAPI::createInvite());
        QCOMPARE(made.url.toString(), QString::fromUtf8(build::baseUrl) + demoInvitePath());
        QCOMPARE(syncAwait(TodoAPI::team()).invites.back(), made.invite);

        const std::size_t count = syncAwait(TodoAPI::team()).invites.size();
        // Revoking an unknown invitation leaves the number of invitations as it was.
        syncAwait(TodoAPI::revokeInvite(QStringLiteral("no-such")));
        QCOMPARE(syncAwait(TodoAPI::team()).invites.size(), count);
        syncAwait(TodoAPI::revokeInvite(made.invite.id.description()));
        QVERIFY(!ids(syncAwait(TodoAPI::team()).invites).contains(made.invite.id.description()));

        // Any code is accepted and brings in the same newcomer. Accepting again returns that
        // person once more without adding a second entry, as the count of 1 below shows. The
        // newcomer stands first among the people, not last.
        const Person first = syncAwait(TodoAPI::acceptInvite(QStringLiteral("any")));
        const Person second = syncAwait(TodoAPI::acceptInvite(QString()));
        QCOMPARE(first, snapshot().newcomer);
        QCOMPARE(second, first);
        const QStringList people = ids(syncAwait(TodoAPI::lists()).people);
        QCOMPARE(people.first(), first.id.description());
        QCOMPARE(people.count(first.id.description()), 1);
    }

    void removeMember()
    {
        QVERIFY(ids(syncAwait(TodoAPI::team()).members).contains(QStringLiteral("302")));
        // Removal takes the person out of both the team members and the wider list of people,
        // hence the two checks below.
        syncAwait(TodoAPI::removeMember(QStringLiteral("302")));
        QVERIFY(!ids(syncAwait(TodoAPI::team()).members).contains(QStringLiteral("302")));
        QVERIFY(!ids(syncAwait(TodoAPI::lists()).people).contains(QStringLiteral("302")));
    }

    // ---- promises, mailboxes, mail reading --------------------------------------------------

    void promisesComeBack()
    {
        const QStringList before = ids(syncAwait(TodoAPI::openPromises()));
        // The calls below index the first three entries, so the size is checked before they are
        // used.
        QCOMPARE(before.size(), 4);
        syncAwait(TodoAPI::fulfillPromise(before[0]));
        syncAwait(TodoAPI::dismissPromise(before[1]));
        syncAwait(TodoAPI::promiseInCalendar(before[2]));
        // The three calls above succeed but store nothing: the same promises come back in the same
        // order, and the third has no calendar time.
        QCOMPARE(ids(syncAwait(TodoAPI::openPromises())), before);
        QVERIFY(!syncAwait(TodoAPI::openPromises())[2].calendar_added_at);
    }

    void primaryMailboxStays()
    {
        const auto before = syncAwait(TodoAPI::mailboxes());
        QVERIFY(!before.empty());
        QCOMPARE(before.front().isPrimary, std::optional<bool>(true));
        // The request to remove the primary mailbox raises no error, yet the list must be
        // unchanged afterwards.
        syncAwait(TodoAPI::removeMailbox(before.front().id.description()));
        QCOMPARE(syncAwait(TodoAPI::mailboxes()), before);
    }

    void mailReadingSwitch()
    {
        const EmailScanSettings on = syncAwait(TodoAPI::setEmailScan(true));
        // Only the first field follows the argument; the second stays true and the third stays
        // empty. The extra parentheses keep the macro from splitting the braced list at its
        // commas.
        QCOMPARE(on, (EmailScanSettings{true, true, std::nullopt}));
        QCOMPARE(syncAwait(TodoAPI::emailScan()), on);
        const EmailScanSettings off = syncAwait(TodoAPI::setEmailScan(false));
        QCOMPARE(off, (EmailScanSettings{false, true, std::nullopt}));
        QCOMPARE(syncAwait(TodoAPI::emailScan()), off);
    }

    // ---- what still reaches the network ----------------------------------------------------

    void importStartAlwaysSends()
    {
        // Demo mode is on here, yet this call goes out, so the fake service needs its reply
        // registered beforehand.
        service().on("POST", "/api/tasks/import/microsoft/start", FakeReply::json(200, importReply()));
        QCOMPARE(syncAwait(TodoAPI::importStart(true, true)),
                 QUrl(QStringLiteral("https://login.example.com/consent")));
        // Tells cleanup() to expect exactly the one request made above.
        m_expectedRequests = 1;
    }

    void demoSwitchIsReadAtEveryCall()
    {
        service().on("GET", "/api/accounts", FakeReply::json(200, QByteArray(R"({"accounts":[]})")));
        // With the switch off, the same endpoint asks the fake service and gets its empty list.
        // Turning it on again brings the sample mailboxes back without rebuilding the client. The
        // single expected request proves that the second call stayed local.
        setSwitch("velto_demo_mode", false);
        QVERIFY(syncAwait(TodoAPI::mailboxes()).empty());
        setSwitch("velto_demo_mode", true);
        QCOMPARE(syncAwait(TodoAPI::mailboxes()), Demo::mailboxes());
        m_expectedRequests = 1;
    }
};

// Supplies the program's entry point. The moc output is included after it because the Q_OBJECT
// class is defined in a source file and not in a header.
VELTO_TEST_MAIN(tst_TodoAPIDemo)
#include "tst_TodoAPIDemo.moc"

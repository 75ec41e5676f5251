// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "ListFixtures.h"

#include "core/presentation/TaskMeta.h"

using namespace velto;
using namespace velto::test;

// Makes the flags usable as a test column. The optional text below needs the same for the "who"
// column.
Q_DECLARE_METATYPE(velto::TaskMeta::Flags)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Now is Wednesday 12 June 2024, 12:00 in Berlin (UTC+2).
QString clock(int hour, int minute)
{
    // Takes the time in Berlin, not in UTC, and formats it with the calendar's own locale. A row
    // due at 12:30Z thus expects clock(14, 30), whatever the short time pattern looks like.
    return berlin().locale().toString(QTime(hour, minute), QLocale::ShortFormat);
}

// A piece as one text: id|text|icon|colour|spoken.
QString describe(const MetaPiece& piece)
{
    // Empty parts keep their bars. "note||note.text|navySoft|Has a note" is a piece with an icon
    // and spoken words but no visible text.
    return QStringList{piece.id(), piece.text, piece.icon, name(piece.color), piece.spoken}.join(u'|');
}

// Keeps the order of the pieces, so each comparison also checks the order and that nothing extra
// appears.
QStringList describe(const std::vector<MetaPiece>& pieces)
{
    QStringList out;
    for (const MetaPiece& piece : pieces)
        out.append(describe(piece));
    return out;
}

// The first flag shows the list piece, the second the Today piece.
const TaskMeta::Flags both{true, true};
// Turning both off leaves a row with just the piece it is about.
const TaskMeta::Flags neither{false, false};
// The person's own id. The second value stands for the time before that id is known.
const std::optional<QString> me = QStringLiteral("me");
const std::optional<QString> unknownMe;

} // namespace

class tst_TaskMeta : public QObject {
    Q_OBJECT

    FakeStore m_store;

    // Builds a fresh context for each call, so a test may change its copy without touching the
    // others.
    MetaContext context(const std::optional<QString>& who) const
    {
        MetaContext c;
        // A fixed time keeps "Yesterday", "Tomorrow" and the overdue colour independent of the day
        // the tests run.
        c.now = noon();
        c.calendar = berlin();
        c.me = who;
        c.directory = m_store.directory();
        c.stepsOf = m_store.stepsOf();
        c.filesOf = m_store.filesOf();
        return c;
    }

private Q_SLOTS:
    // Qt Test runs this once before the other tests. The keys are task ids: Task("three-steps")
    // finds its steps here, while Task("t") has no entry at all.
    void initTestCase()
    {
        m_store.steps.insert(QStringLiteral("three-steps"),
                             {step("s1", "a", true), step("s2", "b", false), step("s3", "c", false)});
        // An entry that is empty is not the same as no entry. For files it overrides the task's
        // own count, as a later row shows.
        m_store.steps.insert(QStringLiteral("no-steps"), {});
        m_store.files.insert(QStringLiteral("no-files"), {});
        m_store.files.insert(QStringLiteral("one-file"),
                             {TaskFile{fid("f1"), QStringLiteral("a.pdf"), {}, {}}});
    }

    void pieces_data()
    {
        QTest::addColumn<TodoTask>("task");
        QTest::addColumn<TaskMeta::Flags>("flags");
        QTest::addColumn<std::optional<QString>>("who");
        QTest::addColumn<QStringList>("expected");

        // The typed parameters let rows pass braced lists and Task builders, which are converted
        // here before they are streamed into the columns.
        auto row = [](const char* name, const TodoTask& task, TaskMeta::Flags flags,
                      const std::optional<QString>& who, const QStringList& expected) {
            QTest::newRow(name) << task << flags << who << expected;
        };

        // A to-do without a list still gets a list piece, with the fallback name Tasks.
        row("nothing to tell", Task("t"), both, me, {"list|Tasks|list.bullet|navySoft|"});
        row("nothing at all without the list", Task("t"), neither, me, {});

        // The list piece.
        row("own list by its stored name, emoji kept", Task("t").list("L1"), both, me,
            {"list|🏠 Home|list.bullet|navySoft|"});
        row("no list piece without showList", Task("t").list("L1"), neither, me, {});
        row("shared list", Task("t").list("S1").owner("p2"), both, me, {"list|Team|list.bullet|navySoft|"});
        // When the list cannot be found, the owner decides. One's own to-do falls back to Tasks,
        // and someone else's shows no list piece.
        row("own to-do of a deleted list reads Tasks", Task("t").list("gone").owner("me"), both, me,
            {"list|Tasks|list.bullet|navySoft|"});
        row("someone else's to-do of an unseen list: no list piece", Task("t").list("gone").owner("p2"), both,
            me, {});
        // Without a known own id nobody can be told apart as "someone else", so the piece stays.
        row("owner test waits for me", Task("t").list("gone").owner("p2"), both, unknownMe,
            {"list|Tasks|list.bullet|navySoft|"});

        // Assignment.
        row("assigned to me by a known person", Task("t").assignedTo("me").assignedBy("p1"), neither, me,
            {"assigned|From Ada|person.fill|goldDark|"});
        // "From" needs an assigner who is known and is not the person. In this row and the two
        // after it one of these is missing, so the general wording is used.
        row("assigned to me by myself", Task("t").assignedTo("me").assignedBy("me"), neither, me,
            {"assigned|Assigned to you|person.fill|goldDark|"});
        row("assigned to me by someone unknown", Task("t").assignedTo("me").assignedBy("p9"), neither, me,
            {"assigned|Assigned to you|person.fill|goldDark|"});
        row("assigned to me without assigner", Task("t").assignedTo("me"), neither, me,
            {"assigned|Assigned to you|person.fill|goldDark|"});
        // With the own id unknown, "me" is looked up like any other id and gives the name Max,
        // with the icon and colour used for other people.
        row("before the lists loaded, assigned to me reads as someone's", Task("t").assignedTo("me"), neither,
            unknownMe, {"assigned|Max|person|navySoft|"});
        row("assigned to a known person", Task("t").assignedTo("p1").assignedBy("me"), neither, me,
            {"assigned|Ada|person|navySoft|"});
        // An id missing from the directory still gives a piece, with a general word in place of
        // the name.
        row("assigned to an unknown id", Task("t").assignedTo("p9"), neither, me,
            {"assigned|Assigned|person|navySoft|"});

        // Completed by.
        row("completed by a connected person", Task("t").completed().completedBy("p2"), neither, me,
            {"doneby|Grace|checkmark.circle|green|"});
        row("completed by me: nothing", Task("t").completed().completedBy("me"), neither, me, {});
        // Unlike an assignment, a completion by an unknown person has no general wording and is
        // dropped.
        row("completed by someone unknown: nothing", Task("t").completed().completedBy("p9"), neither, me,
            {});
        row("completed by, me unknown", Task("t").completed().completedBy("me"), neither, unknownMe,
            {"doneby|Max|checkmark.circle|green|"});
        // The name of who completed it counts only while the to-do is completed.
        row("completed by on an open to-do: nothing", Task("t").completedBy("p2"), neither, me, {});

        // Today.
        row("in Today", Task("t").inMyDay(), TaskMeta::Flags{false, true}, me,
            {"today|Today|sun.max|navySoft|"});
        row("in Today, not shown on the Today page", Task("t").inMyDay(), neither, me, {});
        // The flag allows the piece, but completing the to-do removes it all the same.
        row("completed, still in Today", Task("t").inMyDay().completed(), TaskMeta::Flags{false, true}, me,
            {});

        // Steps: only the store's entry counts.
        row("one of three steps done", Task("three-steps"), neither, me, {"steps|1/3|checklist|navySoft|"});
        row("an empty entry shows nothing", Task("no-steps"), neither, me, {});
        // Steps carried by the task itself are ignored when the store has no entry for it.
        row("the to-do's own steps are not read", Task("t").ownSteps({step("s", "x", true)}), neither, me,
            {});

        // Due dates: time alone today, red only while open and past.
        row("due later today: only the time", Task("t").due("2024-06-12T12:30:00Z"), neither, me,
            {"due|" + clock(14, 30) + "|clock|goldDark|"});
        // 07:00Z is 09:00 in Berlin, three hours before the fixed noon, so it is red. As it is
        // still today, no day is named.
        row("due earlier today: time in red", Task("t").due("2024-06-12T07:00:00Z"), neither, me,
            {"due|" + clock(9, 0) + "|clock|red|"});
        row("overdue since yesterday", Task("t").due("2024-06-11T12:30:00Z"), neither, me,
            {"due|Yesterday " + clock(14, 30) + "|clock|red|"});
        // Completing changes the colour alone; the day and time stay.
        row("overdue but completed: never red", Task("t").due("2024-06-11T12:30:00Z").completed(), neither,
            me, {"due|Yesterday " + clock(14, 30) + "|clock|goldDark|"});
        // Times are read with milliseconds as well as without, as in the next row.
        row("due tomorrow", Task("t").due("2024-06-13T15:00:00.000Z"), neither, me,
            {"due|Tomorrow " + clock(17, 0) + "|clock|goldDark|"});
        // A guessed date differs only in its icon.
        row("guessed due date", Task("t").due("2024-06-13T15:00:00Z").inferred(), neither, me,
            {"due|Tomorrow " + clock(17, 0) + "|clock.badge.questionmark|goldDark|"});
        // A space in place of the T and no zone: the text is not read as a time, and the piece is
        // left out without an error.
        row("unreadable due date", Task("t").due("2024-06-13 15:00"), neither, me, {});

        // Reminders.
        row("reminder at the plan time: no bell", Task("t").reminder("2024-06-13T06:00:00Z"), neither, me,
            {});
        // 06:00:59Z is 08:00:59 in Berlin. Only hour and minute are compared with the plan time of
        // 08:00, so it still counts as equal.
        row("plan time ignores seconds", Task("t").reminder("2024-06-13T06:00:59Z"), neither, me, {});
        row("reminder five minutes after the plan time", Task("t").reminder("2024-06-13T06:05:00Z"), neither,
            me, {"remind|Tomorrow " + clock(8, 5) + "|bell|navySoft|"});
        // 09:00Z is 11:00 in Berlin, an hour before now.
        row("reminder that has passed", Task("t").reminder("2024-06-12T09:00:00Z"), neither, me, {});
        row("reminder of a completed to-do", Task("t").reminder("2024-06-13T06:05:00Z").completed(), neither,
            me, {});

        // Repeat, note, files.
        row("weekly repeat", Task("t").repeat("weekly"), neither, me, {"repeat||repeat|navySoft|Weekly"});
        row("custom repeat: no symbol", Task("t").repeat("every:2:week:mo"), neither, me, {});
        // Repeat words are matched with their case: "weekly" gives a piece and "Weekly" does not.
        row("unknown repeat text", Task("t").repeat("Weekly"), neither, me, {});
        row("note", Task("t").notes("Call first"), neither, me, {"note||note.text|navySoft|Has a note"});
        // A note of nothing but white space counts as no note.
        row("blank note", Task("t").notes(" \n\t "), neither, me, {});
        // The store's entry wins even when it is empty, so the count of 4 is not used.
        row("empty store entry beats the file count", Task("no-files").fileCount(4), neither, me, {});
        row("store entry with a file", Task("one-file"), neither, me, {"file||paperclip|navySoft|Has files"});
        row("file count without a store entry", Task("t").fileCount(4), neither, me,
            {"file||paperclip|navySoft|Has files"});
        row("file count zero", Task("t").fileCount(0), neither, me, {});

        // E-mail.
        row("ticked off by the person's reply", Task("t").completed().doneReason("reply_promised"), neither,
            me, {"reply|From your reply|arrowshape.turn.up.left|green|"});
        // The reason is ignored while the to-do is open.
        row("reply reason on an open to-do", Task("t").doneReason("reply_done"), neither, me, {});
        row("copied in", Task("t").askedOf("others"), neither, me, {"cc|Copied in|person.2|navySoft|"});
        row("a suggestion is never copied in", Task("t").askedOf("others").suggested(), neither, me, {});
        row("asked of the person", Task("t").askedOf("you"), neither, me, {});
        row("from e-mail with sender", Task("t").message("m1").from("Ada <ada@example.com>"), neither, me,
            {"mail|Ada <ada@example.com>|envelope|navySoft|"});
        // An empty sender falls back to the general text instead of giving a piece without words.
        row("from e-mail, empty sender", Task("t").message("m1").from(""), neither, me,
            {"mail|From email|envelope|navySoft|"});
        // The starred source changes the icon and nothing else.
        row("from a starred e-mail", Task("t").message("m1").source("starred"), neither, me,
            {"mail|From email|envelope.badge|navySoft|"});
        // The message id decides whether there is a mail piece. A sender alone is not enough.
        row("empty message id", Task("t").message("").from("Ada"), neither, me, {});

        // Everything at once keeps the fixed order.
        row("open: every piece in order",
            Task("three-steps")
                .list("L2")
                .assignedTo("p1")
                .inMyDay()
                .due("2024-06-13T15:00:00Z")
                .reminder("2024-06-13T10:00:00Z")
                .repeat("daily")
                .notes("n")
                .fileCount(1)
                .askedOf("others")
                .message("m"),
            both, me,
            {"list|Errands|list.bullet|navySoft|", "assigned|Ada|person|navySoft|",
             "today|Today|sun.max|navySoft|", "steps|1/3|checklist|navySoft|",
             "due|Tomorrow " + clock(17, 0) + "|clock|goldDark|",
             "remind|Tomorrow " + clock(12, 0) + "|bell|navySoft|", "repeat||repeat|navySoft|Daily",
             "note||note.text|navySoft|Has a note", "file||paperclip|navySoft|Has files",
             "cc|Copied in|person.2|navySoft|", "mail|From email|envelope|navySoft|"});
        // This task is in Today and has a reminder still to come, yet neither piece is expected,
        // because it is completed. Its due date is past and stays gold for the same reason.
        row("completed: every piece in order",
            Task("three-steps")
                .list("L2")
                .assignedTo("me")
                .completed()
                .completedBy("p1")
                .inMyDay()
                .due("2024-06-11T15:00:00Z")
                .reminder("2024-06-13T10:00:00Z")
                .repeat("daily")
                .doneReason("reply_done")
                .message("m")
                .from("Ada"),
            both, me,
            {"list|Errands|list.bullet|navySoft|", "assigned|Assigned to you|person.fill|goldDark|",
             "doneby|Ada|checkmark.circle|green|", "steps|1/3|checklist|navySoft|",
             "due|Yesterday " + clock(17, 0) + "|clock|goldDark|", "repeat||repeat|navySoft|Daily",
             "reply|From your reply|arrowshape.turn.up.left|green|", "mail|Ada|envelope|navySoft|"});
    }

    void pieces()
    {
        QFETCH(TodoTask, task);
        QFETCH(TaskMeta::Flags, flags);
        QFETCH(std::optional<QString>, who);
        QFETCH(QStringList, expected);
        // Both sides are lists of text, so a failure shows the first piece that differs in
        // readable form.
        QCOMPARE(describe(TaskMeta::pieces(task, flags, context(who))), expected);
    }

    void planTimeFollowsTheSetting()
    {
        MetaContext c = context(me);
        // Moves the plan time from 08:00 to 09:30, so the two reminders below change places:
        // 07:30Z is 09:30 in Berlin and loses its bell, while 06:00Z is 08:00 and now gets one.
        c.planTime = {9, 30};
        const TodoTask atNewPlanTime = Task("t").reminder("2024-06-13T07:30:00Z");
        const TodoTask atOldPlanTime = Task("t").reminder("2024-06-13T06:00:00Z");
        QVERIFY(TaskMeta::pieces(atNewPlanTime, neither, c).empty());
        QCOMPARE(describe(TaskMeta::pieces(atOldPlanTime, neither, c)),
                 QStringList{"remind|Tomorrow " + clock(8, 0) + "|bell|navySoft|"});
    }

    void withoutStoreMaps()
    {
        // A context without step and file lookups reads the to-do's file count alone.
        MetaContext c = context(me);
        // Null lookups must be checked before they are called. The store does hold steps for this
        // id, but without the lookup no steps piece may appear.
        c.stepsOf = nullptr;
        c.filesOf = nullptr;
        QCOMPARE(describe(TaskMeta::pieces(Task("three-steps").fileCount(2), neither, c)),
                 QStringList{"file||paperclip|navySoft|Has files"});
    }

    void flagsOfListPages_data()
    {
        QTest::addColumn<QString>("scopeKey");
        QTest::addColumn<bool>("showList");
        QTest::addColumn<bool>("showToday");
        // The Today page is the one scope here that hides the Today piece, where every row would
        // carry it.
        QTest::newRow("today") << "today" << true << false;
        QTest::newRow("important") << "important" << true << true;
        QTest::newRow("planned") << "planned" << true << true;
        QTest::newRow("from email") << "from-email" << true << true;
        QTest::newRow("assigned") << "assigned" << true << true;
        // From here on the list piece is off, while Today stays on.
        QTest::newRow("all") << "all" << false << true;
        QTest::newRow("completed") << "completed" << false << true;
        QTest::newRow("inbox") << "inbox" << false << true;
        // The key of a single list is the prefix "list-" followed by the list's id.
        QTest::newRow("a list") << "list-L1" << false << true;
    }

    void flagsOfListPages()
    {
        QFETCH(QString, scopeKey);
        QFETCH(bool, showList);
        QFETCH(bool, showToday);
        const auto scope = ListScope::fromKey(scopeKey);
        // An unknown key gives no scope. This check ends the test before the next line would
        // dereference an empty result.
        QVERIFY(scope);
        QCOMPARE(TaskMeta::flagsFor(*scope), (TaskMeta::Flags{showList, showToday}));
    }
};

// The moc output comes after the class because it refers to the class's full definition.
VELTO_TEST_MAIN(tst_TaskMeta)
#include "tst_TaskMeta.moc"

/*
 * Checks the demo account field by field against expected tables, then checks that its accessors
 * keep working when many threads use them at once. The reading tests copy the account out through
 * Demo::withState and compare the copy, while the mailboxes, promises, mail reading setting and
 * user come from their own Demo calls. Missing optional values are turned into "-" so that plain
 * text tables can express them. The demo values and UserDefaults are shared by the whole process,
 * so a test that sets a switch or a setting puts it back before the next one runs.
 */
#include "support/TestEnv.h"

#include "core/demo/Demo.h"
#include "core/demo/SamplePeople.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <latch>
#include <set>
#include <thread>

// The sample account as a run starts with no shaping switch set: one mailbox, mail reading on,
// every sample to-do present. The one account is made once per process, so the tests that read its
// initial shape run before the ones that change it.

using namespace velto;
namespace sample = velto::Demo::sample;

namespace {

// The lambda returns by value, so the caller gets its own copy and can read it after withState has
// returned, whatever other threads do to the account.
DemoState snapshot()
{
    return Demo::withState([](DemoState& s) { return s; });
}

// Returns a pointer into the given state, or null when no to-do has the id. The state must outlive
// the pointer, so callers keep the snapshot in a named variable; passing a temporary would leave
// the pointer dangling.
const TodoTask* taskWithID(const DemoState& s, const QString& id)
{
    const auto it =
        std::find_if(s.tasks.begin(), s.tasks.end(), [&](const TodoTask& t) { return t.id.value == id; });
    return it == s.tasks.end() ? nullptr : &*it;
}

// A missing id becomes "-", which keeps it apart from "0", the real id of the account's owner.
QString idText(const std::optional<FlexibleID>& id)
{
    return id ? id->value : QStringLiteral("-");
}

// Keeps a missing list apart from an empty one: no list gives "-", an empty list gives "", and the
// ids 0 and 302 give "0,302".
QString ids(const std::optional<std::vector<FlexibleID>>& list)
{
    if (!list)
        return QStringLiteral("-");
    QStringList out;
    for (const FlexibleID& id : *list)
        out << id.value;
    return out.join(QLatin1Char(','));
}

// Lets one text column hold both cases: absent reads as "-", while a present but empty text stays
// "" and so fails against "-".
QString textOr(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("-");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. Moving a slot can therefore change what state
// it finds.
class tst_DemoState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Has to be the first slot: once any other test has touched the account, the threads would
    // find it already made and the race for its creation would go untested.
    void firstUseFromManyThreadsMakesOneAccount()
    {
        constexpr int threads = 8;
        // Holds each thread until all eight have arrived, so that their first calls to withState
        // overlap instead of running one after another.
        std::latch start(threads);
        // Both vectors get their full size up front and each thread writes only its own element,
        // so the writes need no lock.
        std::vector<const DemoState*> seen(threads);
        std::vector<std::size_t> counts(threads);
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) {
            // The index is captured by value because the loop goes on changing i while the thread
            // runs; the rest is captured by reference and outlives the threads through the joins
            // below.
            pool.emplace_back([&, i] {
                start.arrive_and_wait();
                Demo::withState([&](DemoState& s) {
                    // The address is what identifies the account. Two threads that each built one
                    // would record different addresses even if the contents were equal.
                    seen[i] = &s;
                    counts[i] = s.tasks.size();
                });
            });
        }
        // Joining comes before any check: it makes the threads' writes visible here, and a failed
        // QCOMPARE returns from the test, which must not happen while threads are still joinable.
        for (auto& t : pool)
            t.join();
        for (int i = 0; i < threads; ++i) {
            QCOMPARE(seen[i], seen[0]);
            QCOMPARE(counts[i], std::size_t(33));
        }
    }

    // Each key needs its own branch in the read lambda of the test; a key without one would fall
    // through to signedOut.
    void switchesAreReadAtEveryCall_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("mode") << "velto_demo_mode";
        QTest::newRow("fail saves") << "velto_demo_fail_saves";
        QTest::newRow("signed out") << "velto_demo_signed_out";
    }
    // Takes one key through missing, true, false, text and removed, calling the accessor after
    // every change. A value cached at the first call would fail at the second check.
    void switchesAreReadAtEveryCall()
    {
        QFETCH(QString, key);
        const auto read = [&] {
            if (key == QLatin1String("velto_demo_mode"))
                return Demo::isOn();
            if (key == QLatin1String("velto_demo_fail_saves"))
                return Demo::failSaves();
            return Demo::signedOut();
        };
        auto& defaults = UserDefaults::standard();
        QVERIFY(!read()); // missing reads false
        defaults.set(key, true);
        QVERIFY(read());
        defaults.set(key, false);
        QVERIFY(!read());
        // A switch may also be stored as text: "YES" has to read as true, just like the boolean.
        defaults.set(key, QStringLiteral("YES"));
        QVERIFY(read());
        // Removing the key checks the way back to false and also leaves the defaults as the next
        // row and the later tests expect them.
        defaults.remove(key);
        QVERIFY(!read());
    }

    // Pins the stored order, which is not numeric: 25 and 26 stand between 14 and 15, and 30 comes
    // last. The position field follows the id instead, so sorting by it would give another order.
    void todosInOrder()
    {
        const DemoState s = snapshot();
        QStringList order;
        for (const TodoTask& t : s.tasks)
            order << t.id.value;
        QCOMPARE(order, QStringList({"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                     "12", "13", "14", "25", "26", "15", "16", "17", "18", "19", "20",
                                     "21", "22", "23", "24", "27", "28", "29", "31", "32", "33", "30"}));
    }

    // One row per sample to-do, with "-" for an absent value. The categories column uses ""
    // because the list is expected to be present and empty.
    void todoFacts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("assigned"); // "to/by"
        QTest::addColumn<QString>("createdBy");
        QTest::addColumn<bool>("important");
        QTest::addColumn<bool>("inToday");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("categories");
        QTest::addColumn<bool>("fromMail");

        // clang-format off
        const auto row = [](const char* id, const char* title, const char* list, const char* owner,
                            const char* assigned, const char* createdBy, bool important, bool today,
                            const char* repeat, const char* categories, bool mail) {
            // The id serves as row name and as first column. Values must be streamed in the order
            // and with the types of the columns above; Qt Test stores a const char* as a QString,
            // which is why the plain literals fit the text columns.
            QTest::newRow(id) << id << QString::fromUtf8(title) << list << owner << assigned << createdBy
                              << important << today << repeat << categories << mail;
        };
        row("1", "Send the signed lease to the agent", "-", "0", "-/-", "-", true, false, "-", "", true);
        row("2", "Review the Q4 budget draft", "103", "0", "-/-", "-", false, false, "-", "", true);
        row("3", "Book flights for the Lisbon offsite", "105", "0", "-/-", "-", false, true, "-", "", false);
        row("4", "Reply to the insurance renewal quote", "-", "0", "-/-", "-", false, false, "-", "", true);
        row("5", "Call the accountant about the VAT return", "-", "0", "-/-", "-", false, true, "-", "", false);
        row("6", "Approve the new brochure artwork", "-", "0", "-/-", "-", false, false, "-", "", true);
        row("7", "Confirm attendance for the board dinner", "103", "0", "-/-", "-", false, false, "-", "", true);
        row("8", "Upload the passport copy", "105", "0", "-/-", "-", false, false, "-", "", false);
        // The one sample with a category. "301/0" means assigned to person 301 by person 0, the
        // owner of the account.
        row("9", "Prepare slides for the partner call", "103", "0", "301/0", "-", true, false, "-", "201", false);
        row("10", "Renew the domain registration", "-", "0", "-/-", "-", false, false, "-", "", false);
        row("11", "Draft the hiring plan for next year", "104", "0", "-/-", "-", false, false, "-", "", false);
        row("12", "Read the market report #reading", "-", "0", "-/-", "-", false, false, "-", "", false);
        row("13", "Send the venue contract back with comments", "-", "0", "-/-", "-", false, false, "-", "", true);
        row("14", "Register for the tax webinar", "-", "0", "-/-", "-", false, false, "-", "", true);
        row("25", "Apply the wording corrections to the brochure", "-", "0", "-/-", "-", false, false, "-", "", true);
        row("26", "Join the supplier review meeting", "103", "0", "-/-", "-", false, false, "-", "", true);
        row("15", "Water the plants", "101", "0", "-/-", "-", false, false, "weekly", "", false);
        row("16", "Replace the hallway light", "101", "0", "-/-", "-", false, false, "-", "", false);
        row("17", "Milk", "102", "0", "-/-", "-", false, false, "-", "", false);
        row("18", "Coffee beans", "102", "0", "-/-", "-", false, false, "-", "", false);
        row("19", "Olive oil", "102", "0", "-/-", "-", false, false, "-", "", false);
        row("20", "Shortlist three candidates", "104", "0", "-/-", "-", false, false, "-", "", false);
        row("21", "Pay the electricity bill", "101", "0", "-/-", "-", false, false, "monthly", "", false);
        row("22", "Book the hotel in Lisbon", "105", "0", "-/-", "-", false, false, "-", "", false);
        row("23", "Send the agenda to the board", "103", "0", "-/-", "-", false, false, "-", "", true);
        row("24", "Bread", "102", "0", "-/-", "-", false, false, "-", "", false);
        // From here to 33 the to-dos belong to person 301 and sit in list 106, the shared one.
        // Here 301 has assigned the work to the account's owner.
        row("27", "Get three quotes from movers", "106", "301", "0/301", "-", false, false, "-", "", false);
        row("28", "Label the server rack cables", "106", "301", "302/301", "-", false, false, "-", "", false);
        // Owned by 301 but created by 0, so owner and creator differ; this is the only row with a
        // creator set.
        row("29", "Order packing boxes", "106", "301", "-/-", "0", false, false, "-", "", false);
        // Person 301 is on both sides here, so an assignment to oneself is still recorded as an
        // assignment and not left empty.
        row("31", "Book the moving van", "106", "301", "301/301", "-", false, false, "-", "", false);
        // Assigned by 0 although 301 owns it: the one who assigns need not be the owner.
        row("32", "Send the new address to suppliers", "106", "301", "302/0", "-", false, false, "-", "", false);
        row("33", "Plan the seating on the second floor", "106", "301", "-/-", "-", false, false, "-", "", false);
        // Owned by 302 and in no list at all; it is connected to this account only through the
        // assignment to 0.
        row("30", "Check the visitor parking permits", "-", "302", "0/302", "-", false, false, "-", "", false);
        // clang-format on
    }
    // Compares one row with the to-do of that id. Whatever is tied to mail is checked here only as
    // present or absent; mailTodoFacts compares the contents.
    void todoFacts()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, list);
        QFETCH(QString, owner);
        QFETCH(QString, assigned);
        QFETCH(QString, createdBy);
        QFETCH(bool, important);
        QFETCH(bool, inToday);
        QFETCH(QString, repeat);
        QFETCH(QString, categories);
        QFETCH(bool, fromMail);

        const DemoState s = snapshot();
        const TodoTask* t = taskWithID(s, id);
        // Stops the test on an unknown id, since every line below dereferences the pointer.
        QVERIFY(t);
        QCOMPARE(t->title, title);
        QCOMPARE(idText(t->list_id), list);
        QCOMPARE(idText(t->owner_id), owner);
        // Joins both ids into the form of the table: to-do 9 gives "301/0", and one without an
        // assignment gives "-/-".
        QCOMPARE(idText(t->assigned_to) + QLatin1Char('/') + idText(t->assigned_by), assigned);
        QCOMPARE(idText(t->created_by), createdBy);
        // Comparing with a filled optional demands a stored false. A flag that was left out would
        // not equal it, so "not important" and "unknown" stay distinct.
        QCOMPARE(t->important, std::optional<bool>(important));
        QCOMPARE(t->in_my_day, std::optional<bool>(inToday));
        // The time of adding goes with the flag: it is set for to-dos 3 and 5, which are in Today,
        // and absent for the others.
        QCOMPARE(t->my_day_added_at.has_value(), inToday);
        QCOMPARE(textOr(t->repeat), repeat);
        QCOMPARE(ids(t->category_ids), categories); // always present, empty when none
        QCOMPARE(t->position, std::optional<std::int64_t>(id.toLongLong()));
        QCOMPARE(t->notes.has_value(), id == QLatin1String("3"));
        if (id == QLatin1String("3"))
            QCOMPARE(*t->notes,
                     QStringLiteral("Morning flight out, evening flight back. Check the group rate first."));

        // What only a to-do from e-mail carries.
        QCOMPARE(t->source_message_id,
                 fromMail ? std::optional<QString>(QStringLiteral("msg-") + id) : std::nullopt);
        // The source is named only for mail to-dos. For to-do 1 it goes with the message id
        // "msg-1"; a to-do typed by hand has neither.
        QCOMPARE(t->auto_source, fromMail ? std::optional<QString>(QStringLiteral("email")) : std::nullopt);
        QCOMPARE(t->source_from.has_value(), fromMail);
        // Present on every mail to-do, even when its value is false, and absent on the others, so
        // absence means that the question never arose.
        QCOMPARE(t->auto_event.has_value(), fromMail);
        // Unlike the event flag, these two are filled in for to-dos typed by hand as well.
        QVERIFY(t->suggested.has_value());
        QVERIFY(t->deadline_inferred.has_value());

        // Left open for every sample to-do (one mailbox: nothing is filed).
        QVERIFY(!t->steps);
        QVERIFY(!t->file_count);
        QVERIFY(!t->source_thread_id);
        QVERIFY(!t->calendar_added_at);
        QVERIFY(!t->completed_by);
        QVERIFY(!t->mailbox_id);
    }

    void mailTodoFacts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("suggested");
        QTest::addColumn<bool>("inferred");
        QTest::addColumn<QString>("evidence");
        QTest::addColumn<QString>("askedOf");
        QTest::addColumn<QString>("askedName");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("event");

        // The names come from the same functions as in SamplePeople.h, so the expected senders and
        // sentences follow a renamed sample person.
        const QString a = sample::correspondentAName();
        const QString b = sample::correspondentBName();
        const QString c = sample::correspondentCName();
        const QString bFirst = sample::correspondentBFirstName();
        const QString cFirst = sample::correspondentCFirstName();
        QTest::newRow("1") << "1" << a << false << false
                           << "Could you send the signed lease to the agent before 3 pm today?"
                           << "-"
                           << "-"
                           << "-"
                           << "-" << false;
        QTest::newRow("2") << "2" << b << false << false << "-"
                           << "-"
                           << "-"
                           << "-"
                           << "-" << false;
        QTest::newRow("4") << "4"
                           << "Meridian Insurance" << false << false << "-"
                           << "-"
                           << "-"
                           << "-"
                           << "-" << false;
        QTest::newRow("6") << "6" << c << false << false << "-"
                           << "-"
                           << "-"
                           << "-"
                           << "-" << false;
        QTest::newRow("7") << "7"
                           << "Board Office" << false << false << "-"
                           << "-"
                           << "-"
                           << "-"
                           << "-" << false;
        // A suggested to-do with a deadline stated in the mail, hence not inferred. The request is
        // addressed to the reader, which shows as "you" together with the position "to".
        QTest::newRow("13")
            << "13"
            << "Riverside Events" << true << false
            << "Please send the contract back with your comments by Saturday."
            << "you"
            << "-"
            << "to"
            << "Riverside Events sent the venue contract for the spring dinner and asks you to "
               "return it with your comments by Saturday, so they can hold the room."
            << false;
        // The mail names no closing date, as the summary says, so the deadline is marked as
        // inferred. It asks everyone, and the reader's position is "none".
        QTest::newRow("14")
            << "14"
            << "Chamber of Commerce" << true << true << "Members are invited to register for the tax webinar."
            << "everyone"
            << "-"
            << "none"
            << "The Chamber of Commerce invites all members to register for its webinar on the "
               "new tax rules. No closing date is given."
            << false;
        // The request is meant for somebody else and the reader is only copied in. This is the
        // only row with an asked name: that column holds the full name, while the evidence and the
        // summary use the first name.
        QTest::newRow("25")
            << "25" << c << true << true
            << bFirst + ", could you apply the wording corrections to the brochure?"
            << "others" << b << "cc"
            << cFirst + " asks " + bFirst +
                   " to apply the wording corrections from her list to the brochure before it "
                   "goes to print. You are copied in so you can see the final text."
            << false;
        // The only row that is an event, so it alone exercises the event time and the all-day flag
        // in the test.
        QTest::newRow("26") << "26" << b << false << false
                            << "Can you join the supplier review tomorrow at 2 pm?"
                            << "you"
                            << "-"
                            << "to"
                            << bFirst +
                                   " asks you to join the supplier review meeting tomorrow at 2 pm in the "
                                   "large meeting room, and to bring the price comparison."
                            << true;
        QTest::newRow("23") << "23"
                            << "Board Office" << false << false << "-"
                            << "-"
                            << "-"
                            << "-"
                            << "-" << false;
    }
    // Run once for each mail row; textOr turns absent texts into the "-" that the table uses.
    void mailTodoFacts()
    {
        QFETCH(QString, id);
        QFETCH(QString, sender);
        QFETCH(bool, suggested);
        QFETCH(bool, inferred);
        QFETCH(QString, evidence);
        QFETCH(QString, askedOf);
        QFETCH(QString, askedName);
        QFETCH(QString, position);
        QFETCH(QString, summary);
        QFETCH(bool, event);

        const DemoState s = snapshot();
        const TodoTask* t = taskWithID(s, id);
        QVERIFY(t);
        QCOMPARE(t->source_from, std::optional<QString>(sender));
        QCOMPARE(t->suggested, std::optional<bool>(suggested));
        QCOMPARE(t->deadline_inferred, std::optional<bool>(inferred));
        QCOMPARE(textOr(t->auto_evidence), evidence);
        QCOMPARE(textOr(t->auto_asked_of), askedOf);
        QCOMPARE(textOr(t->auto_asked_name), askedName);
        QCOMPARE(textOr(t->auto_position), position);
        QCOMPARE(textOr(t->auto_summary), summary);
        QCOMPARE(t->auto_event, std::optional<bool>(event));
        // An event carries an explicit "not all day", while for other mail to-dos the flag is
        // absent and not false.
        QCOMPARE(t->auto_event_all_day, event ? std::optional<bool>(false) : std::nullopt);
        QCOMPARE(t->auto_event_at.has_value(), event);
        // The event and the deadline share one moment. Comparing them with each other avoids a
        // fixed date in the table.
        if (event)
            QCOMPARE(t->auto_event_at, t->due_at);
        // To-do 23 is the one completed through a reply, so it must hold both the reason and the
        // quoted sentence, and the other rows must hold neither.
        const bool tickedOff = id == QLatin1String("23");
        QCOMPARE(t->auto_done_reason,
                 tickedOff ? std::optional<QString>(QStringLiteral("reply_done")) : std::nullopt);
        QCOMPARE(t->auto_done_evidence,
                 tickedOff
                     ? std::optional<QString>(QStringLiteral("The agenda is attached, see you Thursday."))
                     : std::nullopt);
    }

    // The 30 open and 3 completed to-dos add up to the 33 in the account, so none is missing from
    // both views or counted twice.
    void openAndCompleted()
    {
        const DemoState s = snapshot();
        QCOMPARE(s.openTasks().size(), std::size_t(30));
        QStringList done;
        for (const TodoTask& t : s.completedTasks())
            done << t.id.value;
        // The three are stored as 22, 23, 24, so completedTasks must bring the latest completion
        // to the front and not just filter.
        QCOMPARE(done, QStringList({"24", "22", "23"})); // today, yesterday, two days ago
    }

    // Checks the account's own lists by index, so their order counts too, and then the list shared
    // by someone else, which is kept in a separate vector.
    void lists()
    {
        const DemoState s = snapshot();
        struct Row {
            const char* id;
            const char* name;
            const char* color;
            const char* group;
            std::int64_t position;
            const char* owner;
            const char* members;
        };
        const Row rows[] = {
            {"101", "🏠 Home", "#2D6A36", "-", 0, "-", "-"},
            {"102", "🛒 Groceries", "#B28E44", "-", 1, "-", "-"},
            {"103", "Board meeting", "#3B6FB6", "Work", 2, "0", "301"},
            {"104", "Hiring", "#8E5BB5", "Work", 3, "-", "-"},
            {"105", "✈️ Lisbon trip", "#D9662B", "-", 4, "-", "-"},
        };
        // The size is compared first because the loop indexes s.lists by the length of the table.
        QCOMPARE(s.lists.size(), std::size(rows));
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const TaskList& l = s.lists[i];
            QCOMPARE(l.id.value, QString::fromLatin1(rows[i].id));
            // Names are decoded as UTF-8 because of their emoji; the other columns hold plain
            // ASCII, for which fromLatin1 is enough.
            QCOMPARE(l.name, QString::fromUtf8(rows[i].name));
            QCOMPARE(l.color, std::optional<QString>(QString::fromLatin1(rows[i].color)));
            QCOMPARE(textOr(l.group_name), QString::fromLatin1(rows[i].group));
            QCOMPARE(l.position, std::optional<std::int64_t>(rows[i].position));
            QCOMPARE(idText(l.owner_id), QString::fromLatin1(rows[i].owner));
            QCOMPARE(ids(l.member_ids), QString::fromLatin1(rows[i].members));
            QVERIFY(!l.open_count);
            QVERIFY(!l.background);
            QVERIFY(!l.mailbox_id); // "Hiring" is filed only with two mailboxes
        }

        QCOMPARE(s.sharedLists.size(), std::size_t(1));
        const TaskList& shared = s.sharedLists[0];
        QCOMPARE(shared.id.value, QStringLiteral("106"));
        QCOMPARE(shared.name, QStringLiteral("📦 Office move"));
        QCOMPARE(shared.color, std::optional<QString>(QStringLiteral("#1F8A8A")));
        // Positions start again at 0 here, so they order lists only within their own vector: list
        // 101 has position 0 as well.
        QCOMPARE(shared.position, std::optional<std::int64_t>(0));
        QCOMPARE(idText(shared.owner_id), QStringLiteral("301"));
        // The members include the account's owner, 0, but not the list's owner, 301. List 103
        // follows the same pattern the other way round, with owner 0 and member 301.
        QCOMPARE(ids(shared.member_ids), QStringLiteral("0,302"));
        QVERIFY(!shared.group_name && !shared.open_count && !shared.background && !shared.mailbox_id);
    }

    void peopleCategoriesAndCounter()
    {
        const DemoState s = snapshot();
        QCOMPARE(s.people.size(), std::size_t(3));
        QCOMPARE(s.people[0], (Person{FlexibleID("301"), sample::firstColleagueName(),
                                      sample::firstColleagueAddress(), true}));
        QCOMPARE(s.people[1], (Person{FlexibleID("302"), sample::secondColleagueName(),
                                      sample::secondColleagueAddress(), true}));
        QCOMPARE(s.people[2],
                 (Person{FlexibleID("0"), sample::ownerName(), sample::ownerFirstAddress(), false}));
        // The team reply keeps only connected people, so the owner is left out.
        QCOMPARE(s.connectedPeople().size(), std::size_t(2));
        // Kept outside the people vector, which holds just 301, 302 and 0, so the newcomer is not
        // part of the team yet.
        QCOMPARE(s.newcomer,
                 (Person{FlexibleID("303"), sample::newcomerName(), sample::newcomerAddress(), true}));

        QCOMPARE(s.categories.size(), std::size_t(3));
        QCOMPARE(s.categories[0], (TaskCategory{FlexibleID("201"), "Work", QStringLiteral("#3B6FB6")}));
        QCOMPARE(s.categories[1], (TaskCategory{FlexibleID("202"), "Family", QStringLiteral("#2D6A36")}));
        QCOMPARE(s.categories[2],
                 (TaskCategory{FlexibleID("203"), "Waiting on someone", QStringLiteral("#D9662B")}));

        // Creating a to-do advances this counter, so the check holds only before the first create.
        // 500 lies above the ids of the to-dos, lists, categories and people in the sample.
        QCOMPARE(s.nextID, std::int64_t(500));
        QVERIFY(s.files.empty());
        QVERIFY(s.invites.empty());
    }

    void steps()
    {
        const DemoState s = snapshot();
        // Counts the to-dos that have steps, not the steps themselves: 3, 13 and 9 hold 3 + 3 + 2
        // = 8 steps.
        QCOMPARE(s.steps.size(), std::size_t(3));
        // Writes each step as id, title and position, with a "+" when it is completed, as in
        // "s1:Compare two airlines:0+". A missing position would show as -1 and fail.
        const auto titles = [&](const char* task) {
            QStringList out;
            for (const TaskStep& st : s.stepsOf(QString::fromLatin1(task)))
                out << st.id.value + QLatin1Char(':') + st.title + QLatin1Char(':') +
                           QString::number(st.position.value_or(-1)) + (st.completed_at ? "+" : "");
            return out;
        };
        QCOMPARE(titles("3"), QStringList({"s1:Compare two airlines:0+", "s2:Ask who needs a visa:1",
                                           "s3:Book and send confirmations:2"}));
        QCOMPARE(titles("13"),
                 QStringList({"s6:Check the cancellation terms:0", "s7:Add your comments to the contract:1",
                              "s8:Send it back by Saturday:2"}));
        QCOMPARE(titles("9"), QStringList({"s4:Collect last quarter's numbers:0", "s5:Draft the outline:1"}));
        // A to-do without steps yields an empty list, so callers need no check beforehand.
        QVERIFY(titles("1").isEmpty());
    }

    // Mail reading is a value of its own beside the account: it is made once, changed through
    // setEmailScan and then read back as set.
    void emailScanIsMadeOnceAndCanBeSet()
    {
        const EmailScanSettings first = Demo::emailScan();
        QCOMPARE(first, (EmailScanSettings{true, true, std::nullopt}));
        // The switches shape the value only when it is first made.
        UserDefaults::standard().set(QStringLiteral("velto_demo_no_mailbox"), true);
        // A getter that read the switch again would now report the settings of an account without
        // a mailbox.
        QCOMPARE(Demo::emailScan(), first);
        UserDefaults::standard().remove(QStringLiteral("velto_demo_no_mailbox"));

        const EmailScanSettings off{false, true, std::nullopt};
        Demo::setEmailScan(off);
        QCOMPARE(Demo::emailScan(), off);
        // Restores the first value because the setting lasts for the whole process.
        Demo::setEmailScan(first);
    }

    void oneMailbox()
    {
        const std::vector<Mailbox> boxes = Demo::mailboxes();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0], (Mailbox{FlexibleID("901"), sample::ownerFirstAddress(), sample::ownerName(), true,
                                    std::nullopt}));
        // The primary mailbox cannot be removed.
        Demo::removeMailbox(QStringLiteral("901"));
        // Compares the whole vector with the earlier copy, so a changed field would show as well
        // as a lost mailbox.
        QCOMPARE(Demo::mailboxes(), boxes);
    }

    // The rows are matched by index, so the order of the promises is part of the check.
    void promisesWithOneMailbox()
    {
        const std::vector<Promise> promises = Demo::promises();
        QCOMPARE(promises.size(), std::size_t(4));
        struct Row {
            const char* id;
            QString recipient;
            const char* text;
            bool event;
            bool replied;
        };
        const Row rows[] = {
            {"p1", sample::correspondentBName(), "Send the revised proposal", false, false},
            {"p2", sample::correspondentAName(), "Share the meeting notes", false, true},
            {"p3", sample::correspondentCName(), "Introduce her to the design agency", false, false},
            {"p4", sample::newcomerName(), "Be available for the budget call", true, false},
        };
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const Promise& p = promises[i];
            QCOMPARE(p.id.value, QString::fromLatin1(rows[i].id));
            QCOMPARE(p.recipient_name, std::optional<QString>(rows[i].recipient));
            QCOMPARE(p.commitment_text, std::optional<QString>(QString::fromLatin1(rows[i].text)));
            // The message id is built from the promise's id: p1 points to "sent-p1".
            QCOMPARE(p.source_message_id, std::optional<QString>(QStringLiteral("sent-") + rows[i].id));
            QCOMPARE(p.is_event, std::optional<bool>(rows[i].event));
            // Set to false on every promise, event or not. This differs from mail to-dos, where
            // the all-day flag is absent unless there is an event.
            QCOMPARE(p.event_all_day, std::optional<bool>(false));
            // Only p4 is an event, and its time equals its due time; the others must have no event
            // time although they do have a due time.
            QCOMPARE(p.event_at, rows[i].event ? p.due_at : std::nullopt);
            QCOMPARE(p.reply_received_at.has_value(), rows[i].replied);
            QVERIFY(p.due_at);
            QVERIFY(!p.recipient_email && !p.due_text && !p.calendar_added_at);
            QVERIFY(!p.mailbox_id);
        }
    }

    // With this switch set before the first use, the account is built without to-dos 7, 8, 13, 14
    // and 25. Set this late it must have no effect, so two of those five are looked up.
    void shotSetAfterFirstUseChangesNothing()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_shot"), QStringLiteral("today"));
        const DemoState s = snapshot();
        QVERIFY(taskWithID(s, QStringLiteral("7")));
        QVERIFY(taskWithID(s, QStringLiteral("13")));
        UserDefaults::standard().remove(QStringLiteral("velto_demo_shot"));
    }

    void sampleUser()
    {
        const User user = Demo::sampleUser();
        // The same id "0" appears as owner of the to-dos and in the people vector, which is how
        // the account recognises its own user.
        QCOMPARE(user.id.value, QStringLiteral("0"));
        QCOMPARE(user.email, sample::ownerFirstAddress());
        QCOMPARE(user.displayName, std::optional<QString>(sample::ownerName()));
        QCOMPARE(user.effectivePlan, std::optional<QString>(QStringLiteral("pro")));
    }

    // Runs last: it changes the account.
    void concurrentChangesLoseNothing()
    {
        // The growth is measured from this copy and not from fixed totals, so the test does not
        // depend on what earlier slots left behind.
        const DemoState before = snapshot();
        constexpr int threads = 8;
        constexpr int rounds = 250;
        std::latch start(threads);
        // One vector per thread, so recording the ids needs no lock and keeps the order in which
        // that thread received them.
        std::vector<std::vector<QString>> made(threads);
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) {
            pool.emplace_back([&, i] {
                start.arrive_and_wait();
                for (int r = 0; r < rounds; ++r) {
                    // Creates the to-do in one withState call and returns a copy, so its id can be
                    // used after the call has ended and while other threads add to the list.
                    const TodoTask t = Demo::withState([&](DemoState& s) {
                        return s.create(TodoAPI::Draft{.title = QStringLiteral("t%1-%2").arg(i).arg(r)});
                    });
                    made[i].push_back(t.id.value);
                    // The other demo values and the two-step removal run alongside without deadlock.
                    if (r % 50 == 0) {
                        (void)Demo::mailboxes();
                        (void)Demo::promises();
                        // An id that no mailbox has runs the removal path while leaving the
                        // mailboxes as they are. With 250 rounds the block is entered at 0, 50,
                        // 100, 150 and 200, five times per thread.
                        Demo::removeMailbox(QStringLiteral("no-such-mailbox"));
                        // Finds the to-do again by id in a fresh call, because the list may have
                        // grown since the create.
                        Demo::withState([&](DemoState& s) {
                            (void)s.patch(t.id.value, Json{{"important", true}});
                        });
                    }
                }
            });
        }
        for (auto& t : pool)
            t.join();

        // Two threads that were given the same number would collapse into one entry, leaving the
        // set short of 8 * 250 = 2000.
        std::set<QString> unique;
        for (const auto& list : made)
            unique.insert(list.begin(), list.end());
        QCOMPARE(unique.size(), std::size_t(threads * rounds));

        const DemoState after = snapshot();
        // A lost update of the counter would leave it short. Starting from 500 it has to end at
        // 2500, and the 33 to-dos have to become 2033.
        QCOMPARE(after.nextID, before.nextID + threads * rounds);
        QCOMPARE(after.tasks.size(), before.tasks.size() + threads * rounds);
        for (int i = 0; i < threads; ++i) {
            // Each thread's to-dos are there, carrying the numbers it was given, in its order.
            const TodoTask* last = taskWithID(after, made[i].back());
            QVERIFY(last);
            // The title ties the id to its maker: for thread 3 the last to-do must read "t3-249",
            // so a thread that was handed another one's to-do is caught.
            QCOMPARE(*last->title, QStringLiteral("t%1-%2").arg(i).arg(rounds - 1));
            // The ids are compared as numbers because text order would put "1000" before "999".
            // Equal neighbours would pass here, but the set above has already ruled them out.
            QVERIFY(std::is_sorted(made[i].begin(), made[i].end(), [](const QString& a, const QString& b) {
                return a.toLongLong() < b.toLongLong();
            }));
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after it
// for the meta-object code to be built.
VELTO_TEST_MAIN(tst_DemoState)
#include "tst_DemoState.moc"

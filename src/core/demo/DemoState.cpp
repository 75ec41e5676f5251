/*
 * Builds the sample account in memory and carries out the changes made to it during a run. init()
 * turns a table of samples into to-dos dated relative to now, and fileByMailbox() then gives those
 * from e-mail a mailbox by sender. Later edits arrive as typed arguments or as JSON fields, read
 * by small helpers that each have their own rule for a missing key or a wrong type. To-dos, lists,
 * people, steps and files refer to one another by text ids, where "0" is the signed-in person.
 * Nothing here locks the account: callers need the exclusive access that Demo::withState gives.
 */
#include "core/demo/DemoState.h"

#include "core/BuildConfig.h"
#include "core/demo/Demo.h"
#include "core/demo/SamplePeople.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace velto {

namespace {

using namespace Demo::sample;

// One text form for the stamps made during the run; completedTasks() later orders such texts by
// plain comparison.
QString nowText()
{
    return isoFractional(QDateTime::currentDateTimeUtc());
}

FlexibleID fid(const QString& text)
{
    return FlexibleID(text);
}

// An unset id matches nothing, so callers need not test the optional first.
bool isID(const std::optional<FlexibleID>& id, const QString& text)
{
    return id && id->value == text;
}

// The value must hold a text: get_ref throws on any other type, so callers check is_string()
// beforehand.
QString jsonText(const Json& value)
{
    return QString::fromStdString(value.get_ref<const std::string&>());
}

// The decimal text of a JSON integer, signed or unsigned, as the service would keep it.
QString integerText(const Json& value)
{
    // An integer is dumped as bare digits, so 103 becomes the same text that the sample list "103"
    // has as its id. A text value would keep its quotes.
    return QString::fromStdString(value.dump());
}

// Null means the key is absent. A key that is present with a JSON null still gives a pointer, and
// that difference lets the readers below clear a field on null yet leave it alone when the key is
// missing. The pointer leads into `fields` and is good only while that object lives unchanged.
const Json* find(const Json& fields, const char* key)
{
    // An array or a plain value counts as having no keys, so such a patch changes nothing.
    if (!fields.is_object())
        return nullptr;
    const auto it = fields.find(key);
    return it == fields.end() ? nullptr : &*it;
}

// A text key: a text value becomes the field, any other value clears it.
template <typename Field>
void readText(const Json& fields, const char* key, Field& field)
{
    // An empty text is still a text: {"notes": ""} stores an empty note, while {"notes": null} and
    // {"notes": 5} both remove it.
    if (const Json* v = find(fields, key))
        field = v->is_string() ? std::optional<QString>(jsonText(*v)) : std::nullopt;
}

// A Boolean key: only a Boolean value changes the field.
void readBool(const Json& fields, const char* key, std::optional<bool>& field)
{
    // A null leaves the flag as it was, unlike in readText, where it clears the field.
    if (const Json* v = find(fields, key); v && v->is_boolean())
        field = v->get<bool>();
}

// A stamp key: true stamps now, false clears, anything else leaves the field.
void readStamp(const Json& fields, const char* key, OptionalText& field)
{
    // Sending true for a field that is already stamped replaces the old time with the present one.
    if (const Json* v = find(fields, key); v && v->is_boolean()) {
        if (v->get<bool>())
            field = nowText();
        else
            field.reset();
    }
}

// An id key: an integer value becomes the id as decimal text, any other value (text included)
// clears it.
template <typename Field>
void readIntegerID(const Json& fields, const char* key, Field& field)
{
    // So {"list_id": 103} files under list 103, while {"list_id": "103"} and {"list_id": null}
    // both take the to-do out of its list.
    if (const Json* v = find(fields, key))
        field = v->is_number_integer() ? std::optional<FlexibleID>(fid(integerText(*v))) : std::nullopt;
}

// The mailbox a sample to-do from e-mail belongs to, by its sender.
std::optional<FlexibleID> mailboxBySender(const std::optional<QString>& sender)
{
    // With fewer than two mailboxes there is nothing to tell apart, so no id is given. The
    // mailboxes have a lock of their own, which may be taken while the account's lock is held.
    if (Demo::mailboxes().size() < 2 || !sender)
        return std::nullopt;
    // Any sender that isSecondSender does not pick falls to the primary mailbox, 901.
    return fid(isSecondSender(*sender) ? QStringLiteral("902") : QStringLiteral("901"));
}

// Tells whether a to-do came from e-mail and may therefore be filed by its sender; an empty
// message id counts as none.
bool hasMessage(const TodoTask& task)
{
    return task.source_message_id && !task.source_message_id->isEmpty();
}

// One sample to-do, as the table of the sample account gives it. Designated initialisers keep
// the table readable; everything not named is left at its default.
struct Sample {
    QString id;
    QString title;
    // A day offset from today: 0 is today, -3 is three days ago, unset means no reminder. The hour
    // below matters only when the offset is set; `due` and `dueHour` work the same way.
    std::optional<int> remind;
    int remindHour = 8;
    std::optional<int> due;
    int dueHour = 17;
    bool important = false;
    // The sender. Setting it also makes buildTask() give the to-do a message id, the source
    // "email" and a definite event flag.
    std::optional<QString> from;
    bool suggested = false;
    bool inferred = false;
    std::optional<QString> quote;
    std::optional<QString> repeatRule;
    std::optional<QString> list;
    bool today = false;
    std::optional<QString> notes;
    // The day offset of completion: 0 is done today, -2 two days ago, unset leaves the to-do open.
    std::optional<int> done;
    QStringList categories;
    std::optional<QString> askedOf;
    std::optional<QString> askedName;
    std::optional<QString> position;
    std::optional<QString> summary;
    std::optional<QString> doneReason;
    std::optional<QString> doneWords;
    // The event's time is taken from `due` and `dueHour`, so a row marked as an event without
    // `due` gets no event time.
    bool event = false;
    // Unset means the signed-in person, "0".
    std::optional<QString> owner;
    std::optional<QString> assignedTo;
    std::optional<QString> assignedBy;
    std::optional<QString> createdBy;
};

// Turns one row of the table into a to-do and derives what the row does not spell out: message id,
// creation date, position and event time. The mailbox stays unset until fileByMailbox() runs.
TodoTask buildTask(const Sample& s, const QDateTime& now, const Calendar& calendar)
{
    const auto date = [&](int days, int hour) { return sampleDate(days, hour, now, calendar); };
    const auto optionalID = [](const std::optional<QString>& text) {
        return text ? std::optional<FlexibleID>(fid(*text)) : std::nullopt;
    };

    // Creation date and position come from the numeric id. An id that is not a decimal number
    // counts as 1 for the date and gets no position.
    bool isNumber = false;
    const qint64 parsed = s.id.toLongLong(&isNumber, 10);
    const qint64 number = isNumber ? parsed : 1;

    TodoTask t;
    t.id = fid(s.id);
    t.title = s.title;
    t.notes = s.notes;
    if (s.due)
        t.due_at = date(*s.due, s.dueHour);
    if (s.remind)
        t.reminder_at = date(*s.remind, s.remindHour);
    t.important = s.important;
    if (s.done)
        t.completed_at = date(*s.done, 11);
    if (s.from)
        t.source_message_id = QStringLiteral("msg-") + s.id;
    // Spreads creation over nine days by id: 13 % 9 is 4, so to-do 13 was made four days ago at 9,
    // while 9, 18 and 27 give 0 and were made today.
    t.created_at = date(-int(number % 9), 9);
    t.suggested = s.suggested;
    t.deadline_inferred = s.inferred;
    t.source_from = s.from;
    t.auto_evidence = s.quote;
    t.list_id = optionalID(s.list);
    t.repeat = s.repeatRule;
    t.in_my_day = s.today;
    if (s.today)
        t.my_day_added_at = isoFractional(now);
    // The id, not the row's place in the table, sets the position: to-do 25 stands right after 14
    // in the table but gets position 25.
    if (isNumber)
        t.position = parsed;
    // Filled even when the row names no category, so the to-do has an empty list rather than none
    // and push_back has a vector to work on.
    t.category_ids.emplace();
    for (const QString& c : s.categories)
        t.category_ids->push_back(fid(c));
    if (s.from)
        t.auto_source = QStringLiteral("email");
    t.auto_asked_of = s.askedOf;
    t.auto_asked_name = s.askedName;
    t.auto_summary = s.summary;
    t.auto_position = s.position;
    t.auto_done_reason = s.doneReason;
    t.auto_done_evidence = s.doneWords;
    // Stays unset without a sender, which keeps "not from mail" apart from "mail without an
    // event".
    if (s.from)
        t.auto_event = s.event;
    // To-do 26 has due 1 and hour 14, so both its deadline and its event fall tomorrow at 14.
    if (s.event && s.due)
        t.auto_event_at = date(*s.due, s.dueHour);
    if (s.event)
        t.auto_event_all_day = false;
    t.owner_id = fid(s.owner.value_or(QStringLiteral("0")));
    t.assigned_to = optionalID(s.assignedTo);
    t.assigned_by = optionalID(s.assignedBy);
    t.created_by = optionalID(s.createdBy);
    return t;
}

// The rows of the sample account, with unique ids from 1 to 33. They refer to lists 101 to 106,
// category 201 and people 301 and 302, all set up in init(). That function in turn names rows 3,
// 7, 8, 9 and 13 by id for its steps and its screenshot filter, so renumbering a row means
// changing both places.
std::vector<Sample> sampleTasks()
{
    const QString a = correspondentAName();
    const QString b = correspondentBName();
    const QString c = correspondentCName();
    const QString board = QStringLiteral("Board Office");
    // Designated initialisers must follow the order in which Sample declares its fields; moving a
    // field there forces the rows here to be rearranged.
    return {
        {.id = "1",
         .title = "Send the signed lease to the agent",
         .remind = 0,
         .due = 0,
         .dueHour = 15,
         .important = true,
         .from = a,
         .quote = "Could you send the signed lease to the agent before 3 pm today?"},
        {.id = "2", .title = "Review the Q4 budget draft", .remind = 0, .due = 1, .from = b, .list = "103"},
        {.id = "3",
         .title = "Book flights for the Lisbon offsite",
         .remind = 1,
         .remindHour = 9,
         .due = 3,
         .list = "105",
         .today = true,
         .notes = "Morning flight out, evening flight back. Check the group rate first."},
        {.id = "4",
         .title = "Reply to the insurance renewal quote",
         .remind = 0,
         .due = 2,
         .from = "Meridian Insurance"},
        {.id = "5", .title = "Call the accountant about the VAT return", .today = true},
        {.id = "6", .title = "Approve the new brochure artwork", .remind = 0, .due = 3, .from = c},
        {.id = "7",
         .title = "Confirm attendance for the board dinner",
         .remind = -3,
         .due = -2,
         .from = board,
         .list = "103"},
        {.id = "8", .title = "Upload the passport copy", .remind = -5, .due = -4, .list = "105"},
        {.id = "9",
         .title = "Prepare slides for the partner call",
         .remind = 1,
         .due = 2,
         .dueHour = 10,
         .important = true,
         .list = "103",
         .categories = {"201"},
         .assignedTo = "301",
         .assignedBy = "0"},
        {.id = "10", .title = "Renew the domain registration", .remind = 3, .due = 5},
        {.id = "11", .title = "Draft the hiring plan for next year", .remind = 6, .list = "104"},
        {.id = "12", .title = "Read the market report #reading"},
        {.id = "13",
         .title = "Send the venue contract back with comments",
         .due = 2,
         .from = "Riverside Events",
         .suggested = true,
         .quote = "Please send the contract back with your comments by Saturday.",
         .askedOf = "you",
         .position = "to",
         .summary =
             "Riverside Events sent the venue contract for the spring dinner and asks you to return it "
             "with your comments by Saturday, so they can hold the room."},
        {.id = "14",
         .title = "Register for the tax webinar",
         .due = 4,
         .from = "Chamber of Commerce",
         .suggested = true,
         .inferred = true,
         .quote = "Members are invited to register for the tax webinar.",
         .askedOf = "everyone",
         .position = "none",
         .summary = "The Chamber of Commerce invites all members to register for its webinar on the new tax "
                    "rules. No closing date is given."},
        {.id = "25",
         .title = "Apply the wording corrections to the brochure",
         .due = 3,
         .from = c,
         .suggested = true,
         .inferred = true,
         .quote = correspondentBFirstName() + ", could you apply the wording corrections to the brochure?",
         .askedOf = "others",
         .askedName = b,
         .position = "cc",
         .summary =
             correspondentCFirstName() + " asks " + correspondentBFirstName() +
             " to apply the wording corrections from her list to the brochure before it goes to print. "
             "You are copied in so you can see the final text."},
        {.id = "26",
         .title = "Join the supplier review meeting",
         .remind = 0,
         .due = 1,
         .dueHour = 14,
         .from = b,
         .quote = "Can you join the supplier review tomorrow at 2 pm?",
         .list = "103",
         .askedOf = "you",
         .position = "to",
         .summary = correspondentBFirstName() +
                    " asks you to join the supplier review meeting tomorrow at 2 pm in the large meeting "
                    "room, and to bring the price comparison.",
         .event = true},
        {.id = "15", .title = "Water the plants", .remind = 0, .repeatRule = "weekly", .list = "101"},
        {.id = "16", .title = "Replace the hallway light", .list = "101"},
        {.id = "17", .title = "Milk", .list = "102"},
        {.id = "18", .title = "Coffee beans", .list = "102"},
        {.id = "19", .title = "Olive oil", .list = "102"},
        {.id = "20", .title = "Shortlist three candidates", .due = 6, .list = "104"},
        {.id = "21", .title = "Pay the electricity bill", .due = 1, .repeatRule = "monthly", .list = "101"},
        {.id = "22", .title = "Book the hotel in Lisbon", .list = "105", .done = -1},
        {.id = "23",
         .title = "Send the agenda to the board",
         .from = board,
         .list = "103",
         .done = -2,
         .doneReason = "reply_done",
         .doneWords = "The agenda is attached, see you Thursday."},
        {.id = "24", .title = "Bread", .list = "102", .done = 0},
        {.id = "27",
         .title = "Get three quotes from movers",
         .due = 2,
         .list = "106",
         .owner = "301",
         .assignedTo = "0",
         .assignedBy = "301"},
        {.id = "28",
         .title = "Label the server rack cables",
         .list = "106",
         .owner = "301",
         .assignedTo = "302",
         .assignedBy = "301"},
        {.id = "29", .title = "Order packing boxes", .list = "106", .owner = "301", .createdBy = "0"},
        {.id = "31",
         .title = "Book the moving van",
         .due = 4,
         .dueHour = 9,
         .list = "106",
         .owner = "301",
         .assignedTo = "301",
         .assignedBy = "301"},
        {.id = "32",
         .title = "Send the new address to suppliers",
         .due = 6,
         .list = "106",
         .owner = "301",
         .assignedTo = "302",
         .assignedBy = "0"},
        {.id = "33", .title = "Plan the seating on the second floor", .list = "106", .owner = "301"},
        {.id = "30",
         .title = "Check the visitor parking permits",
         .due = 1,
         .owner = "302",
         .assignedTo = "0",
         .assignedBy = "302"},
    };
}

// Makes a list without owner or members. The name is read as UTF-8 because several names hold
// emoji, which Latin-1 would garble; ids and colours are plain ASCII.
TaskList list(const char* id, const char* name, const char* color, std::optional<QString> group,
              std::int64_t position)
{
    TaskList l;
    l.id = fid(QString::fromLatin1(id));
    l.name = QString::fromUtf8(name);
    l.color = QString::fromLatin1(color);
    l.group_name = std::move(group);
    l.position = position;
    return l;
}

// The third field is the completion stamp, so a step made here starts as not done.
TaskStep step(const char* id, const char* title, std::int64_t position)
{
    return TaskStep{fid(QString::fromLatin1(id)), QString::fromUtf8(title), std::nullopt, position};
}

} // namespace

// ---- building ----

DemoState DemoState::init()
{
    // One instant and one calendar serve all the rows, so their relative dates count from the same
    // day even if midnight passes during the build.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Calendar calendar = Calendar::current();

    DemoState s;
    s.categories = {
        {fid(QStringLiteral("201")), QStringLiteral("Work"), QStringLiteral("#3B6FB6")},
        {fid(QStringLiteral("202")), QStringLiteral("Family"), QStringLiteral("#2D6A36")},
        {fid(QStringLiteral("203")), QStringLiteral("Waiting on someone"), QStringLiteral("#D9662B")},
    };
    // takeNextID() adds one before returning, so the first new id is 501, above the fixed ids of
    // to-dos, lists, categories and people.
    s.nextID = 500;
    // The last field is the connected flag. It is off for "0", which keeps the signed-in person
    // out of connectedPeople() while still being listed here.
    s.people = {
        {fid(QStringLiteral("301")), firstColleagueName(), firstColleagueAddress(), true},
        {fid(QStringLiteral("302")), secondColleagueName(), secondColleagueAddress(), true},
        {fid(QStringLiteral("0")), ownerName(), ownerFirstAddress(), false},
    };
    // Belongs to person 301 and is kept in sharedLists. patchList() and setListMembers() look only
    // in `lists`, so they leave it alone.
    TaskList shared = list("106", "📦 Office move", "#1F8A8A", std::nullopt, 0);
    shared.owner_id = fid(QStringLiteral("301"));
    shared.member_ids = std::vector<FlexibleID>{fid(QStringLiteral("0")), fid(QStringLiteral("302"))};
    s.sharedLists = {shared};
    // Held apart from `people` until acceptInvite() puts the newcomer in.
    s.newcomer = Person{fid(QStringLiteral("303")), newcomerName(), newcomerAddress(), true};

    const QString work = QStringLiteral("Work");
    s.lists = {
        list("101", "🏠 Home", "#2D6A36", std::nullopt, 0),
        list("102", "🛒 Groceries", "#B28E44", std::nullopt, 1),
        list("103", "Board meeting", "#3B6FB6", work, 2),
        list("104", "Hiring", "#8E5BB5", work, 3),
        list("105", "✈️ Lisbon trip", "#D9662B", std::nullopt, 4),
    };
    // Index 2 is list 103 and index 3, below, is list 104; a list inserted above them would shift
    // both. Owner "0" with a member makes 103 the person's own list, shared with 301.
    s.lists[2].owner_id = fid(QStringLiteral("0"));
    s.lists[2].member_ids = std::vector<FlexibleID>{fid(QStringLiteral("301"))};
    if (Demo::mailboxes().size() >= 2)
        s.lists[3].mailbox_id = fid(QStringLiteral("902"));

    for (const Sample& sample : sampleTasks())
        s.tasks.push_back(buildTask(sample, now, calendar));

    // A screenshot of one screen leaves out what would crowd it.
    const std::optional<QString> shot = UserDefaults::standard().string(QStringLiteral("velto_demo_shot"));
    // An unset setting compares unequal to any text, so without it both flags are false and no
    // to-do is dropped.
    const bool email = shot == QStringLiteral("email");
    const bool today = shot == QStringLiteral("today");
    if (email || today) {
        // Rows 7 and 8 are the open ones with a deadline in the past, at -2 and -4 days. The
        // "today" screen also loses the suggestions 13, 14 and 25; an unset `suggested` does not
        // count as one.
        std::erase_if(s.tasks, [&](const TodoTask& t) {
            return t.id.value == QLatin1String("7") || t.id.value == QLatin1String("8") ||
                   (today && t.suggested == true);
        });
    }

    // Steps are kept beside the to-dos, in a map keyed by the to-do's id.
    s.steps[QStringLiteral("3")] = {step("s1", "Compare two airlines", 0),
                                    step("s2", "Ask who needs a visa", 1),
                                    step("s3", "Book and send confirmations", 2)};
    // The first of the three steps is shown as already done.
    s.steps[QStringLiteral("3")][0].completed_at = isoFractional(now);
    s.steps[QStringLiteral("13")] = {step("s6", "Check the cancellation terms", 0),
                                     step("s7", "Add your comments to the contract", 1),
                                     step("s8", "Send it back by Saturday", 2)};
    s.steps[QStringLiteral("9")] = {step("s4", "Collect last quarter's numbers", 0),
                                    step("s5", "Draft the outline", 1)};
    return s;
}

// Needs the finished to-do table. Each to-do it handles has its mailbox overwritten, and with
// fewer than two mailboxes that means cleared.
void DemoState::fileByMailbox()
{
    for (TodoTask& task : tasks) {
        if (!hasMessage(task))
            continue;
        // Other people's to-dos keep the mailbox they have; a to-do without an owner is treated as
        // the person's own.
        if (task.owner_id && task.owner_id->value != QLatin1String("0"))
            continue;
        task.mailbox_id = mailboxBySender(task.source_from);
    }
}

// One counter serves to-dos, lists, categories, steps, files and invitations, so a number is not
// given out twice even across kinds. The increment is not atomic and relies on the caller holding
// the account's lock.
std::int64_t DemoState::takeNextID()
{
    return ++nextID;
}

// ---- to-dos ----

TodoTask DemoState::create(const TodoAPI::Draft& draft)
{
    // The number is both the id and, unless the draft asks for the top, the position.
    const std::int64_t n = takeNextID();
    // Read once, so a to-do created into today has identical creation and added-to-today stamps.
    const QString now = nowText();

    TodoTask t;
    t.id = fid(QString::number(n));
    t.title = draft.title;
    t.notes = draft.notes;
    if (draft.listID)
        t.list_id = fid(*draft.listID);
    t.repeat = draft.repeatRaw;
    if (draft.mailboxID)
        t.mailbox_id = fid(*draft.mailboxID);
    if (draft.deadline)
        t.due_at = isoFractional(*draft.deadline);
    if (draft.remindAt)
        t.reminder_at = isoFractional(*draft.remindAt);
    t.important = draft.important;
    t.in_my_day = draft.inToday;
    if (draft.inToday)
        t.my_day_added_at = now;
    t.created_at = now;
    t.category_ids.emplace();
    for (const QString& c : draft.categoryIDs)
        t.category_ids->push_back(fid(c));

    // The top is one below the lowest position in use. The samples start at 1, so a first such
    // to-do gets 0 and the next gets -1; if no to-do has a position, the result is -1.
    if (draft.atTop) {
        std::optional<std::int64_t> lowest;
        for (const TodoTask& other : tasks) {
            if (other.position && (!lowest || *other.position < *lowest))
                lowest = other.position;
        }
        t.position = lowest ? *lowest - 1 : -1;
    } else {
        // The first new number, 501, lies beyond the sample positions 1 to 33, so the to-do goes
        // to the end.
        t.position = n;
    }

    // The list id is tested inside the predicate, so a draft without a list matches no shared
    // list.
    const auto shared = std::find_if(sharedLists.begin(), sharedLists.end(), [&](const TaskList& l) {
        return draft.listID && l.id.value == *draft.listID;
    });
    // A to-do put into someone else's list belongs to that list's owner, and the person is
    // recorded as its creator: list 106 gives owner 301 and created_by "0".
    if (shared != sharedLists.end() && shared->owner_id) {
        t.owner_id = shared->owner_id;
        t.created_by = fid(QStringLiteral("0"));
    } else {
        t.owner_id = fid(QStringLiteral("0"));
    }

    tasks.push_back(t);
    return t;
}

// Applies each key on its own terms; a key that is absent leaves its field alone, and an unknown
// id changes nothing.
std::optional<TodoTask> DemoState::patch(const QString& id, const Json& fields)
{
    const auto it =
        std::find_if(tasks.begin(), tasks.end(), [&](const TodoTask& t) { return t.id.value == id; });
    if (it == tasks.end())
        return std::nullopt;
    // The edits go to a copy. The iterator stays valid because the vector is not touched before
    // the erase or the final write-back.
    TodoTask t = *it;

    readText(fields, "title", t.title);
    readText(fields, "notes", t.notes);
    readText(fields, "due_at", t.due_at);
    readText(fields, "reminder_at", t.reminder_at);
    readText(fields, "repeat", t.repeat);
    readBool(fields, "important", t.important);
    readBool(fields, "suggested", t.suggested);
    if (const Json* v = find(fields, "in_my_day"); v && v->is_boolean()) {
        t.in_my_day = v->get<bool>();
        if (*t.in_my_day)
            t.my_day_added_at = nowText();
        else
            t.my_day_added_at.reset();
    }
    readIntegerID(fields, "list_id", t.list_id);
    // A number files the to-do under that mailbox. Any other value undoes the choice: a to-do from
    // e-mail returns to its sender's mailbox, another one ends up without a mailbox.
    if (const Json* v = find(fields, "mailbox_id")) {
        if (v->is_number_integer())
            t.mailbox_id = fid(integerText(*v));
        else if (hasMessage(t))
            t.mailbox_id = mailboxBySender(t.source_from);
        else
            t.mailbox_id.reset();
    }
    readStamp(fields, "completed", t.completed_at);
    readStamp(fields, "calendar_added", t.calendar_added_at);
    // All or nothing: [201, "x"] leaves the categories as they were, while [] passes the test and
    // empties them.
    if (const Json* v = find(fields, "category_ids"); v && v->is_array()) {
        const bool integers =
            std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_number_integer(); });
        if (integers) {
            t.category_ids.emplace();
            for (const Json& e : *v)
                t.category_ids->push_back(fid(integerText(e)));
        }
    }
    // A number assigns the to-do, with "0" recorded as the one who assigned it; any other value
    // takes the assignment away.
    if (const Json* v = find(fields, "assigned_to")) {
        if (v->is_number_integer()) {
            t.assigned_to = fid(integerText(*v));
            t.assigned_by = fid(QStringLiteral("0"));
        } else {
            t.assigned_to.reset();
            t.assigned_by.reset();
            const bool mine = isID(t.owner_id, QStringLiteral("0"));
            // Looks at the copy, so a list_id changed by this same patch already counts.
            const bool inSharedList =
                t.list_id && std::any_of(sharedLists.begin(), sharedLists.end(),
                                         [&](const TaskList& l) { return l.id == *t.list_id; });
            // To-do 30 belongs to 302 and is in no list, so clearing its assignment removes it.
            // To-do 27 belongs to 301 but stays, because shared list 106 still shows it.
            if (!mine && !inSharedList) {
                // Someone else's to-do that reached the person only by the assignment leaves with it.
                tasks.erase(it);
                // Returns before the write-back below, since the erase has made the iterator
                // invalid.
                return t;
            }
        }
    }
    // Decided by the stamp as it stands after readStamp, not by the value sent, so after such a
    // patch completed_at and completed_by are either both set or both empty.
    if (find(fields, "completed")) {
        if (t.completed_at)
            t.completed_by = fid(QStringLiteral("0"));
        else
            t.completed_by.reset();
    }

    *it = t;
    return t;
}

// Positions count from 1 in the order given: "5", "2" puts to-do 5 at 1 and to-do 2 at 2. An
// unknown id is skipped but still uses up its number, a repeated id ends at its last place, and
// to-dos not named keep their old positions.
void DemoState::reorder(const QStringList& ids)
{
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto it =
            std::find_if(tasks.begin(), tasks.end(), [&](const TodoTask& t) { return t.id.value == ids[i]; });
        if (it != tasks.end())
            it->position = std::int64_t(i) + 1;
    }
}

void DemoState::deleteTask(const QString& id)
{
    std::erase_if(tasks, [&](const TodoTask& t) { return t.id.value == id; });
}

// Keeps the stored order and does not sort by position; suggestions are included.
std::vector<TodoTask> DemoState::openTasks() const
{
    std::vector<TodoTask> out;
    std::copy_if(tasks.begin(), tasks.end(), std::back_inserter(out),
                 [](const TodoTask& t) { return !t.completed_at; });
    return out;
}

std::vector<TodoTask> DemoState::completedTasks() const
{
    std::vector<TodoTask> out;
    std::copy_if(tasks.begin(), tasks.end(), std::back_inserter(out),
                 [](const TodoTask& t) { return t.completed_at.has_value(); });
    // Newest first, by comparing the stamp texts; equal stamps keep their stored order. Both
    // dereferences are valid because the filter above let only stamped to-dos through.
    std::stable_sort(out.begin(), out.end(),
                     [](const TodoTask& a, const TodoTask& b) { return *a.completed_at > *b.completed_at; });
    return out;
}

// ---- categories ----

TaskCategory DemoState::createCategory(const QString& name, const QString& color)
{
    TaskCategory category{fid(QString::number(takeNextID())), name, color};
    categories.push_back(category);
    return category;
}

// To-dos refer to a category by id, so a new name or colour needs no change in them.
void DemoState::updateCategory(const QString& id, const QString& name, const QString& color)
{
    const auto it = std::find_if(categories.begin(), categories.end(),
                                 [&](const TaskCategory& c) { return c.id.value == id; });
    if (it == categories.end())
        return;
    it->name = name;
    it->color = color;
}

void DemoState::deleteCategory(const QString& id)
{
    std::erase_if(categories, [&](const TaskCategory& c) { return c.id.value == id; });
    // Takes the id off the to-dos as well, so none of them points to a category that is gone.
    for (TodoTask& t : tasks) {
        if (t.category_ids)
            std::erase_if(*t.category_ids, [&](const FlexibleID& c) { return c.value == id; });
    }
}

// ---- steps ----

TaskStep DemoState::addStep(const QString& taskID, const QString& title)
{
    // The id gets the same "s" prefix as the sample steps, for example "s501". The bare number is
    // the position, which puts the step after the samples at 0 to 2.
    const std::int64_t n = takeNextID();
    TaskStep s{fid(QStringLiteral("s") + QString::number(n)), title, std::nullopt, n};
    // The lookup creates the entry when this is the to-do's first step.
    steps[taskID].push_back(s);
    return s;
}

void DemoState::patchStep(const QString& taskID, const QString& stepID, const Json& fields)
{
    const auto entry = steps.find(taskID);
    if (entry == steps.end())
        return;
    // A reference, so the edits below reach the stored step and not a copy.
    auto& list = entry->second;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const TaskStep& s) { return s.id.value == stepID; });
    if (it == list.end())
        return;
    // Only a text replaces the title. A null is ignored here, so a step's title cannot be cleared
    // as readText would do.
    if (const Json* v = find(fields, "title"); v && v->is_string())
        it->title = jsonText(*v);
    readStamp(fields, "completed", it->completed_at);
}

// A to-do without an entry simply has no steps; looking it up adds nothing to the map.
std::vector<TaskStep> DemoState::stepsOf(const QString& taskID) const
{
    const auto entry = steps.find(taskID);
    return entry == steps.end() ? std::vector<TaskStep>{} : entry->second;
}

void DemoState::deleteStep(const QString& taskID, const QString& stepID)
{
    const auto entry = steps.find(taskID);
    if (entry != steps.end())
        std::erase_if(entry->second, [&](const TaskStep& s) { return s.id.value == stepID; });
}

// ---- files ----

TaskFile DemoState::addFile(const QString& taskID, const QString& name, const QString& mime,
                            const QByteArray& data)
{
    // The size is measured from the bytes themselves, so the description and the stored content
    // agree.
    TaskFile meta{fid(QString::number(takeNextID())), name, mime, std::int64_t(data.size())};
    files[taskID].push_back(StoredFile{meta, data});
    return meta;
}

// Copies the descriptions only, leaving the stored bytes where they are.
std::vector<TaskFile> DemoState::filesOf(const QString& taskID) const
{
    std::vector<TaskFile> out;
    if (const auto entry = files.find(taskID); entry != files.end()) {
        for (const StoredFile& f : entry->second)
            out.push_back(f.meta);
    }
    return out;
}

// An empty result stands for an unknown file as well as for one stored with no bytes; filesOf()
// tells the two apart.
QByteArray DemoState::fileData(const QString& taskID, const QString& fileID) const
{
    if (const auto entry = files.find(taskID); entry != files.end()) {
        for (const StoredFile& f : entry->second) {
            if (f.meta.id.value == fileID)
                return f.data;
        }
    }
    return {};
}

void DemoState::deleteFile(const QString& taskID, const QString& fileID)
{
    const auto entry = files.find(taskID);
    if (entry != files.end())
        std::erase_if(entry->second, [&](const StoredFile& f) { return f.meta.id.value == fileID; });
}

// ---- lists ----

TaskList DemoState::createList(const QString& name, const std::optional<QString>& color,
                               const std::optional<QString>& group, const std::optional<QString>& mailboxID)
{
    // The number is both id and position, which places the new list after the sample lists at 0 to
    // 4.
    const std::int64_t n = takeNextID();
    TaskList l;
    l.id = fid(QString::number(n));
    l.name = name;
    l.color = color;
    l.group_name = group;
    l.position = n;
    l.open_count = 0;
    if (mailboxID)
        l.mailbox_id = fid(*mailboxID);
    lists.push_back(l);
    return l;
}

void DemoState::patchList(const QString& id, const Json& fields)
{
    const auto it =
        std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == id; });
    if (it == lists.end())
        return;
    if (const Json* v = find(fields, "name"); v && v->is_string())
        it->name = jsonText(*v);
    readText(fields, "color", it->color);
    readText(fields, "group_name", it->group_name);
    readText(fields, "background", it->background);
    // The key's presence is tested, not its type, because a value that is not an integer clears
    // the mailbox. Either way the list's to-dos follow it, replacing the mailbox they had.
    if (find(fields, "mailbox_id")) {
        readIntegerID(fields, "mailbox_id", it->mailbox_id);
        for (TodoTask& t : tasks) {
            // Comparing two optionals lets a to-do without a list count as different instead of
            // needing a separate test.
            if (t.list_id == std::optional<FlexibleID>(it->id))
                t.mailbox_id = it->mailbox_id;
        }
    }
}

// The to-dos outlive their list: they only lose the reference to it.
void DemoState::deleteList(const QString& id)
{
    std::erase_if(lists, [&](const TaskList& l) { return l.id.value == id; });
    for (TodoTask& t : tasks) {
        if (isID(t.list_id, id))
            t.list_id.reset();
    }
}

void DemoState::setListMembers(const QString& listID, const QStringList& memberIDs)
{
    const auto it =
        std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == listID; });
    if (it == lists.end())
        return;
    std::vector<FlexibleID> members;
    for (const QString& m : memberIDs)
        members.push_back(fid(m));
    // The whole membership is replaced, not extended. No ids at all gives an empty member list,
    // not an unset one, and the person becomes the owner in that case too.
    it->member_ids = std::move(members);
    it->owner_id = fid(QStringLiteral("0"));
}

// Other people's to-dos in the list go with it, while the person's own stay. In the sample account
// the to-dos of list 106 all belong to 301, so all of them go.
void DemoState::leaveList(const QString& id)
{
    std::erase_if(sharedLists, [&](const TaskList& l) { return l.id.value == id; });
    std::erase_if(tasks, [&](const TodoTask& t) {
        return isID(t.list_id, id) && !isID(t.owner_id, QStringLiteral("0"));
    });
}

// ---- people and invitations ----

std::vector<Person> DemoState::connectedPeople() const
{
    std::vector<Person> out;
    // Comparing with true makes an unset flag count as not connected.
    std::copy_if(people.begin(), people.end(), std::back_inserter(out),
                 [](const Person& p) { return p.connected == true; });
    return out;
}

DemoState::InviteLink DemoState::createInvite()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TeamInvite invite;
    invite.id = fid(QString::number(takeNextID()));
    invite.created_at = isoFractional(now);
    // Counted from the same instant as created_at: 14 days ahead, at hour 12.
    invite.expires_at = sampleDate(Demo::inviteDays, 12, now, Calendar::current());
    invites.push_back(invite);

    QString base = QString::fromUtf8(build::baseUrl);
    // Removes every trailing slash, since the path added below begins with one and would otherwise
    // give a doubled slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Each invitation gets the same link; only its id tells it from the others, and revokeInvite()
    // goes by that id.
    return InviteLink{invite, QUrl(base + QStringLiteral("/todo/invite#demo-invitation-code"))};
}

void DemoState::revokeInvite(const QString& id)
{
    std::erase_if(invites, [&](const TeamInvite& i) { return i.id.value == id; });
}

Person DemoState::acceptInvite()
{
    // Matched by id, so repeated acceptances leave a single entry; the first one puts the newcomer
    // ahead of everyone else.
    const bool known =
        std::any_of(people.begin(), people.end(), [&](const Person& p) { return p.id == newcomer.id; });
    if (!known)
        people.insert(people.begin(), newcomer);
    return newcomer;
}

// Undoes what ties a person to the account: membership in the person's own lists, shared lists
// they own, to-dos they own and to-dos assigned to them. Removing 301 therefore also removes
// shared list 106 and its to-dos.
void DemoState::removeMember(const QString& id)
{
    std::erase_if(people, [&](const Person& p) { return p.id.value == id; });
    for (TaskList& l : lists) {
        if (l.member_ids)
            std::erase_if(*l.member_ids, [&](const FlexibleID& m) { return m.value == id; });
    }
    std::erase_if(sharedLists, [&](const TaskList& l) { return isID(l.owner_id, id); });
    std::erase_if(tasks, [&](const TodoTask& t) { return isID(t.owner_id, id); });
    // Runs after the erase, so only to-dos that remain are looked at. To-do 9 belongs to "0" and
    // was assigned to 301: it stays and merely becomes unassigned.
    for (TodoTask& t : tasks) {
        if (isID(t.assigned_to, id)) {
            t.assigned_to.reset();
            t.assigned_by.reset();
        }
    }
}

} // namespace velto

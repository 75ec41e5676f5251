/*
 * Checks how the service's JSON records are read, written to the caches, compared and hashed. A
 * test column can hold the name of a record but not its type, so two tables lead from the name to
 * typed code: writers for the seven records that are written back, and the readers in decodeReply
 * for these and the two that are only read. The wire text of a row is parsed, sent through the
 * function found there, and the result is compared as text or as the path of the error. The slots
 * after that decode single records and check the values they derive, such as a short name.
 */
#include "support/TestEnv.h"

#include "core/json/Json.h"
#include "core/model/EmailScanSettings.h"
#include "core/model/Mailbox.h"
#include "core/model/Person.h"
#include "core/model/Promise.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskFile.h"
#include "core/model/TaskStep.h"
#include "core/model/TeamInvite.h"
#include "core/model/User.h"

#include <QSet>

#include <functional>
#include <map>
#include <unordered_set>

using namespace velto;

namespace {

// Stands for "no value" in a text column. A null QString compares equal to an empty one, so it
// could not tell the two cases apart.
const QString absent = QStringLiteral("<absent>");

// Turns a table cell into an optional: the marker becomes nullopt, while an empty text stays a
// value.
std::optional<QString> opt(const QString& s) {
    if (s == absent)
        return std::nullopt;
    return s;
}

// True when a call to Codec<T>::encode with a const value would compile. The call is not run and
// its result type is not looked at.
template <typename T>
concept Writable = requires(const T& value) {
    Codec<T>::encode(value);
};

// The records that are written back (to the caches): decode, encode, and decode the result again.
template <typename T>
Json roundTrip(const Json& wire) {
    // The wire form and the written form may differ, for example in id 3 and "3", so the two
    // values are compared here and the written text is left to the caller.
    const T value = decodeJson<T>(wire);
    const Json written = encodeJson(value);
    // Throws because the QtTest check macros return without a value, which a function that returns
    // Json cannot do. Negating == means a record needs no other operator.
    if (!(decodeJson<T>(written) == value))
        throw std::logic_error("the written record reads back differently");
    return written;
}

// Filling this table needs an encoder for each type in it, so User and EmailScanSettings cannot be
// listed.
const std::map<QString, std::function<Json(const Json&)>> writers = {
    {QStringLiteral("TaskStep"), roundTrip<TaskStep>},
    {QStringLiteral("TaskCategory"), roundTrip<TaskCategory>},
    {QStringLiteral("TaskFile"), roundTrip<TaskFile>},
    {QStringLiteral("Person"), roundTrip<Person>},
    {QStringLiteral("TeamInvite"), roundTrip<TeamInvite>},
    {QStringLiteral("Promise"), roundTrip<Promise>},
    {QStringLiteral("Mailbox"), roundTrip<Mailbox>},
};

// Decodes a reply array of the record named `kind`.
void decodeReply(const QString& kind, const Json& reply) {
    // Built once, at the first call. The readers drop the decoded value, since what counts is
    // whether decoding throws. They read a vector, as a reply does, so that an error path begins
    // with the index of the element.
    static const std::map<QString, std::function<void(const Json&)>> readers = {
        {QStringLiteral("TaskStep"), [](const Json& j) { (void)decodeJson<std::vector<TaskStep>>(j); }},
        {QStringLiteral("TaskCategory"),
         [](const Json& j) { (void)decodeJson<std::vector<TaskCategory>>(j); }},
        {QStringLiteral("TaskFile"), [](const Json& j) { (void)decodeJson<std::vector<TaskFile>>(j); }},
        {QStringLiteral("Person"), [](const Json& j) { (void)decodeJson<std::vector<Person>>(j); }},
        {QStringLiteral("TeamInvite"), [](const Json& j) { (void)decodeJson<std::vector<TeamInvite>>(j); }},
        {QStringLiteral("Promise"), [](const Json& j) { (void)decodeJson<std::vector<Promise>>(j); }},
        {QStringLiteral("Mailbox"), [](const Json& j) { (void)decodeJson<std::vector<Mailbox>>(j); }},
        {QStringLiteral("User"), [](const Json& j) { (void)decodeJson<std::vector<User>>(j); }},
        {QStringLiteral("EmailScanSettings"),
         [](const Json& j) { (void)decodeJson<std::vector<EmailScanSettings>>(j); }},
    };
    // With at() a misspelt record name throws std::out_of_range, so it cannot be mistaken for a
    // decoding error.
    readers.at(kind)(reply);
}

// A valid object of each record, to stand beside the one under test in a reply.
Json validRecord(const QString& kind) {
    // Each branch gives just the keys the record cannot do without. When a record gains a required
    // key, it must be added here, or the valid neighbour in readingFails would be the one that
    // fails.
    if (kind == u"TaskStep")
        return Json{{"id", 1}, {"title", "Step"}};
    if (kind == u"TaskCategory" || kind == u"TaskFile" || kind == u"Person")
        return Json{{"id", 1}, {"name", "Name"}};
    if (kind == u"Mailbox" || kind == u"User")
        return Json{{"id", 1}, {"email", "a@example.com"}};
    if (kind == u"EmailScanSettings")
        return Json{{"enabled", true}, {"available", true}};
    // Reached by TeamInvite and Promise, which need nothing but an id.
    return Json{{"id", 1}};
}

} // namespace

// Adding an encoder for User stops the build here, so the rule does not depend on a test being
// run.
static_assert(!Writable<User>, "the account is only ever read");
static_assert(!Writable<EmailScanSettings>, "the mail-reading state is only ever read");
static_assert(Writable<Mailbox> && Writable<Promise>, "mailboxes and promises are cached");

class tst_Records : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows share a few rules. Ids are written as text even when they came as numbers, unknown
    // keys are dropped, and an optional value that is null or missing is left out, not written as
    // null.
    void roundTrip_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QByteArray>("written");
        // The position 0 has to be written, since zero is a value and not a missing one. The
        // unknown key "x" disappears.
        QTest::newRow("step, full")
            << "TaskStep"
            << QByteArray(
                   R"({"id":3,"title":"Call","completed_at":"2024-05-01T10:00:00Z","position":0,"x":1})")
            << QByteArray(R"({"id":"3","title":"Call","completed_at":"2024-05-01T10:00:00Z","position":0})");
        // The empty title stays because the title is required; the null completion time is left
        // out.
        QTest::newRow("step, minimal")
            << "TaskStep" << QByteArray(R"({"id":"3","title":"","completed_at":null})")
            << QByteArray(R"({"id":"3","title":""})");
        QTest::newRow("category, full")
            << "TaskCategory" << QByteArray(R"({"id":8,"name":"Work","color":"FF8800"})")
            << QByteArray(R"({"id":"8","name":"Work","color":"FF8800"})");
        QTest::newRow("category, null colour")
            << "TaskCategory" << QByteArray(R"({"id":8,"name":"Work","color":null})")
            << QByteArray(R"({"id":"8","name":"Work"})");
        // The size is 2^53 + 1, the first whole number a double cannot hold. If it passed through
        // a double anywhere, it would come back as 9007199254740992.
        QTest::newRow("file, full")
            << "TaskFile"
            << QByteArray(R"({"id":"f1","name":"a.pdf","mime":"application/pdf","size":9007199254740993})")
            << QByteArray(R"({"id":"f1","name":"a.pdf","mime":"application/pdf","size":9007199254740993})");
        // A false flag is written out, so it stays apart from a flag that was not stated.
        QTest::newRow("person, full")
            << "Person"
            << QByteArray(R"({"id":2,"name":"Ada Lovelace","email":"ada@example.com","connected":false})")
            << QByteArray(R"({"id":"2","name":"Ada Lovelace","email":"ada@example.com","connected":false})");
        // The code is not part of the record, so it is not written to the cache.
        QTest::newRow("invite, full")
            << "TeamInvite"
            << QByteArray(
                   R"({"id":5,"created_at":"2024-05-01T10:00:00Z","expires_at":"2024-05-08T10:00:00Z","code":"abc"})")
            << QByteArray(
                   R"({"id":"5","created_at":"2024-05-01T10:00:00Z","expires_at":"2024-05-08T10:00:00Z"})");
        QTest::newRow("invite, id only")
            << "TeamInvite" << QByteArray(R"({"id":5})") << QByteArray(R"({"id":"5"})");
        // The raw string pieces are joined by the compiler into one JSON text. Times are kept as
        // the text that came, so the ".000" in due_at survives, and the mailbox id turns into text
        // like the record's own id.
        QTest::newRow("promise, full")
            << "Promise"
            << QByteArray(
                   R"({"id":11,"recipient_email":"ben@example.com","recipient_name":"Ben","commitment_text":"Send the deck",)"
                   R"("due_text":"by Friday","due_at":"2024-05-03T17:00:00.000Z","reply_received_at":"2024-05-02T09:00:00Z",)"
                   R"("source_message_id":"m1","is_event":true,"event_at":"2024-05-06T12:00:00Z","event_all_day":false,)"
                   R"("calendar_added_at":"2024-05-02T10:00:00Z","mailbox_id":901})")
            << QByteArray(
                   R"({"id":"11","recipient_email":"ben@example.com","recipient_name":"Ben","commitment_text":"Send the deck",)"
                   R"("due_text":"by Friday","due_at":"2024-05-03T17:00:00.000Z","reply_received_at":"2024-05-02T09:00:00Z",)"
                   R"("source_message_id":"m1","is_event":true,"event_at":"2024-05-06T12:00:00Z","event_all_day":false,)"
                   R"("calendar_added_at":"2024-05-02T10:00:00Z","mailbox_id":"901"})");
        QTest::newRow("promise, two keys")
            << "Promise" << QByteArray(R"({"id":11,"commitment_text":"Send it","due_at":null})")
            << QByteArray(R"({"id":"11","commitment_text":"Send it"})");
        // This record uses snake_case keys. The camelCase ones count as unknown and are skipped
        // without an error, which leaves just the id.
        QTest::newRow("promise, camelCase keys ignored")
            << "Promise" << QByteArray(R"({"id":11,"recipientName":"Ben","isEvent":true})")
            << QByteArray(R"({"id":"11"})");
        QTest::newRow("mailbox, full")
            << "Mailbox"
            << QByteArray(
                   R"({"id":901,"email":"me@example.com","displayName":"Me","isPrimary":true,"needsReconnect":false})")
            << QByteArray(
                   R"({"id":"901","email":"me@example.com","displayName":"Me","isPrimary":true,"needsReconnect":false})");
        // Here it is the other way round: a mailbox has camelCase keys, so display_name is
        // skipped. The empty address is accepted, while a null one is refused in
        // readingFails_data.
        QTest::newRow("mailbox, nulls and snake_case")
            << "Mailbox" << QByteArray(R"({"id":901,"email":"","isPrimary":null,"display_name":"Me"})")
            << QByteArray(R"({"id":"901","email":""})");
    }
    void roundTrip() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, wire);
        QFETCH(QByteArray, written);
        // The expected text is parsed and printed by the same functions as the result, so spacing
        // in the rows does not matter. Inside the class the name roundTrip means this slot and
        // hides the template, which is reached through the table.
        QCOMPARE(QString::fromUtf8(jsonBytes(writers.at(kind)(parseJson(wire)))),
                 QString::fromUtf8(jsonBytes(parseJson(written))));
    }

    // A missing or mistyped value fails the record, and the one record fails the reply holding it.
    void readingFails_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path"); // inside the record
        // A missing key is reported at the record itself, so the path inside it is empty. A value
        // of the wrong type is reported at its key, as in the next row.
        QTest::newRow("step without title") << "TaskStep" << QByteArray(R"({"id":1})") << QString();
        // A bool does not pass for a number, although C++ itself would convert it.
        QTest::newRow("step, bool position")
            << "TaskStep" << QByteArray(R"({"id":1,"title":"a","position":true})")
            << QStringLiteral("position");
        QTest::newRow("category without name")
            << "TaskCategory" << QByteArray(R"({"id":1,"color":"ffffff"})") << QString();
        QTest::newRow("category, number colour")
            << "TaskCategory" << QByteArray(R"({"id":1,"name":"a","color":255})") << QStringLiteral("color");
        // A required key that is present but null fails at that key, unlike a missing one, which
        // fails at the record.
        QTest::newRow("file, null name")
            << "TaskFile" << QByteArray(R"({"id":1,"name":null})") << QStringLiteral("name");
        // Digits in quotes are not turned into a number.
        QTest::newRow("file, string size")
            << "TaskFile" << QByteArray(R"({"id":1,"name":"a","size":"12"})") << QStringLiteral("size");
        // A fraction is refused rather than cut down to 1.
        QTest::newRow("file, fraction size")
            << "TaskFile" << QByteArray(R"({"id":1,"name":"a","size":1.5})") << QStringLiteral("size");
        QTest::newRow("person, number name")
            << "Person" << QByteArray(R"({"id":1,"name":7})") << QStringLiteral("name");
        QTest::newRow("person, string connected")
            << "Person" << QByteArray(R"({"id":1,"name":"a","connected":"yes"})")
            << QStringLiteral("connected");
        // Times are read as text, so a number in their place is an error and is not converted.
        QTest::newRow("invite, number date")
            << "TeamInvite" << QByteArray(R"({"id":1,"expires_at":1714550400})")
            << QStringLiteral("expires_at");
        QTest::newRow("promise, string is_event")
            << "Promise" << QByteArray(R"({"id":1,"is_event":"true"})") << QStringLiteral("is_event");
        // An id may come as a whole number or as text, but a number with a fraction is neither.
        QTest::newRow("promise, fraction mailbox")
            << "Promise" << QByteArray(R"({"id":1,"mailbox_id":1.5})") << QStringLiteral("mailbox_id");
        QTest::newRow("mailbox without email")
            << "Mailbox" << QByteArray(R"({"id":1,"displayName":"Me"})") << QString();
        QTest::newRow("mailbox, null email")
            << "Mailbox" << QByteArray(R"({"id":1,"email":null})") << QStringLiteral("email");
        QTest::newRow("mailbox, number name")
            << "Mailbox" << QByteArray(R"({"id":1,"email":"a","displayName":3})")
            << QStringLiteral("displayName");
        QTest::newRow("user without email")
            << "User" << QByteArray(R"({"id":1,"displayName":"Me"})") << QString();
        QTest::newRow("user, string hasMailbox")
            << "User" << QByteArray(R"({"id":1,"email":"a","hasMailbox":"no"})")
            << QStringLiteral("hasMailbox");
        // Both enabled and available are required, as this row and the next show; needsMailbox may
        // be missing.
        QTest::newRow("scan without available")
            << "EmailScanSettings" << QByteArray(R"({"enabled":true})") << QString();
        QTest::newRow("scan without enabled")
            << "EmailScanSettings" << QByteArray(R"({"available":true})") << QString();
        QTest::newRow("scan, null enabled")
            << "EmailScanSettings" << QByteArray(R"({"enabled":null,"available":true})")
            << QStringLiteral("enabled");
        // Zero does not count as false.
        QTest::newRow("scan, number needsMailbox")
            << "EmailScanSettings" << QByteArray(R"({"enabled":true,"available":true,"needsMailbox":0})")
            << QStringLiteral("needsMailbox");
        // The raw string holds a JSON text with its quotes. The element as a whole has the wrong
        // type, so the error points to the element and not to a key.
        QTest::newRow("not an object") << "Person" << QByteArray(R"("Ada")") << QString();
    }
    void readingFails() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        // The faulty record comes second, so the path must start with index 1. At index 0 an error
        // that did not count the elements could go unnoticed.
        const Json reply = Json::array({validRecord(kind), parseJson(json)});
        try {
            decodeReply(kind, reply);
            // Reached when decoding did not throw, which would mean that the faulty record had
            // been skipped or accepted.
            QFAIL("the whole reply must fail");
        } catch (const DecodingError& e) {
            // For the path "position" the expected text is "[1].position"; with an empty path it
            // is "[1]", without the dot.
            QCOMPARE(e.codingPathText(),
                     path.isEmpty() ? QStringLiteral("[1]") : QStringLiteral("[1].") + path);
        }
        // The valid record alone reads.
        decodeReply(kind, Json::array({validRecord(kind)}));
    }

    void user() {
        const User u = decodeJsonBytes<User>(
            R"({"id":42,"email":"me@example.com","displayName":"Me","effectivePlan":"pro","display_name":"x"})");
        // The last member is nullopt because the JSON does not mention hasMailbox. The display
        // name is "Me", so the snake_case key was not used.
        QCOMPARE(u, (User{FlexibleID(QStringLiteral("42")), QStringLiteral("me@example.com"),
                          QStringLiteral("Me"), QStringLiteral("pro"), std::nullopt}));
        const User bare = decodeJsonBytes<User>(R"({"id":"42","email":"me@example.com","hasMailbox":null})");
        // Tests whether the optional holds a value, not whether the value is false. A null in the
        // JSON must read as absent.
        QVERIFY(!bare.hasMailbox);
        QVERIFY(!bare.displayName);
        QVERIFY(bare != u);
        // A stated false must arrive as a value, or it could not be told from the null above.
        QCOMPARE(
            decodeJsonBytes<User>(R"({"id":"42","email":"me@example.com","hasMailbox":false})").hasMailbox,
            std::optional(false));
    }

    void emailScanSettings_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("needsMailbox"); // -1 absent
        QTest::newRow("all") << QByteArray(R"({"enabled":false,"available":true,"needsMailbox":true})")
                             << false << true << 1;
        QTest::newRow("no needsMailbox")
            << QByteArray(R"({"enabled":true,"available":false})") << true << false << -1;
        QTest::newRow("null needsMailbox")
            << QByteArray(R"({"enabled":true,"available":true,"needsMailbox":null})") << true << true << -1;
        // The key is needsMailbox; the snake_case spelling is skipped and leaves the value absent.
        QTest::newRow("snake_case ignored")
            << QByteArray(R"({"enabled":true,"available":true,"needs_mailbox":true})") << true << true << -1;
    }
    void emailScanSettings() {
        QFETCH(QByteArray, json);
        QFETCH(bool, enabled);
        QFETCH(bool, available);
        QFETCH(int, needsMailbox);
        const auto s = decodeJsonBytes<EmailScanSettings>(json);
        // Maps the column back to an optional: -1 gives nullopt, 1 gives true and 0 would give
        // false.
        const std::optional<bool> needs = needsMailbox < 0 ? std::nullopt : std::optional(needsMailbox == 1);
        QVERIFY(s == (EmailScanSettings{enabled, available, needs}));
    }

    // The short name is the first word, counted from the first character that is not a space and
    // ending at the next space.
    void shortName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("two words") << QStringLiteral("Ada Lovelace") << QStringLiteral("Ada");
        QTest::newRow("two spaces between") << QStringLiteral("Ada  Lovelace") << QStringLiteral("Ada");
        QTest::newRow("leading space") << QStringLiteral("  Ada Lovelace") << QStringLiteral("Ada");
        QTest::newRow("one word") << QStringLiteral("Ada") << QStringLiteral("Ada");
        // A tab is no separator, so the whole name is one word. PeopleRules::initials treats tabs
        // the same way.
        QTest::newRow("tab does not split")
            << QStringLiteral("Ada\tLovelace") << QStringLiteral("Ada\tLovelace");
        // There is no word to take, so the name comes back as it is and not as an empty text.
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("   ");
        QTest::newRow("empty") << QString("") << QString("");
    }
    void shortName() {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        QCOMPARE((Person{FlexibleID(QStringLiteral("1")), name, std::nullopt, std::nullopt}).shortName(),
                 shortName);
    }

    // The name is used unless it is missing or empty, then the address, and with neither of them
    // the result is an empty text.
    void promiseWho_data() {
        QTest::addColumn<QString>("recipientName");
        QTest::addColumn<QString>("recipientEmail");
        QTest::addColumn<QString>("who");
        QTest::newRow("name") << "Ben"
                              << "ben@example.com"
                              << "Ben";
        // An empty name counts as no name, so the address takes its place.
        QTest::newRow("empty name") << ""
                                    << "ben@example.com"
                                    << "ben@example.com";
        QTest::newRow("no name") << absent << "ben@example.com"
                                 << "ben@example.com";
        QTest::newRow("empty name and address") << ""
                                                << ""
                                                << "";
        QTest::newRow("nothing") << absent << absent << "";
        // One space is not empty. The name is not trimmed before the test, so it wins over the
        // address.
        QTest::newRow("name of one space") << " "
                                           << "ben@example.com"
                                           << " ";
        // The spaces around the name are kept in the result.
        QTest::newRow("name, no address") << " Ben " << absent << " Ben ";
    }
    void promiseWho() {
        QFETCH(QString, recipientName);
        QFETCH(QString, recipientEmail);
        QFETCH(QString, who);
        Promise p;
        p.id = FlexibleID(QStringLiteral("1"));
        // The marker becomes nullopt here, so "no name" and "empty name" reach who() as different
        // values.
        p.recipient_name = opt(recipientName);
        p.recipient_email = opt(recipientEmail);
        QCOMPARE(p.who(), who);
    }

    // Checks that equality and both hash functions agree, since the records are used in Qt sets
    // and in standard ones.
    void hashing() {
        const auto category = [](const char* json) { return decodeJsonBytes<TaskCategory>(json); };
        const TaskCategory a = category(R"({"id":3,"name":"Work","color":"ffffff"})");
        // The id comes as text here and as a number in the line above. Both are read as the same
        // id, so the two categories must be equal.
        const TaskCategory same = category(R"({"id":"3","name":"Work","color":"ffffff"})");
        const TaskCategory noColor = category(R"({"id":3,"name":"Work"})");
        // An empty colour is a value of its own and differs from a missing one.
        const TaskCategory emptyColor = category(R"({"id":3,"name":"Work","color":""})");
        QCOMPARE(same, a);
        QCOMPARE(qHash(same), qHash(a));
        // Four categories go in, and just the first two are equal, so three stay.
        QCOMPARE(QSet<TaskCategory>({a, same, noColor, emptyColor}).size(), 3);
        // QSet hashes with qHash and unordered_set with std::hash, so each container tests another
        // function.
        QCOMPARE((std::unordered_set<TaskCategory>{a, same, noColor, emptyColor}).size(), std::size_t(3));

        const auto person = [](const char* json) { return decodeJsonBytes<Person>(json); };
        const Person ada = person(R"({"id":1,"name":"Ada","connected":true})");
        // The id as text and the null address change nothing: a null optional reads like a missing
        // one.
        const Person adaAgain = person(R"({"id":"1","name":"Ada","connected":true,"email":null})");
        const Person notConnected = person(R"({"id":1,"name":"Ada","connected":false})");
        // Connected, not connected and not stated are three different values, so this person
        // equals neither of the other two kinds.
        const Person unstated = person(R"({"id":1,"name":"Ada"})");
        QCOMPARE(adaAgain, ada);
        // Equal values must have equal hashes, or the sets below could keep Ada twice.
        QCOMPARE(std::hash<Person>()(adaAgain), std::hash<Person>()(ada));
        QCOMPARE(QSet<Person>({ada, adaAgain, notConnected, unstated}).size(), 3);
        QCOMPARE((std::unordered_set<Person>{ada, adaAgain, notConnected, unstated}).size(), std::size_t(3));
    }
};

VELTO_TEST_MAIN(tst_Records)
#include "tst_Records.moc"

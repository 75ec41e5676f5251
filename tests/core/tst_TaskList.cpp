/*
 * Checks how a task list is read from and written to JSON, and what is derived from its name and
 * group. Wire tests go through the decoder, while name and group tests fill a list directly so
 * that odd spacing reaches the code unchanged. Ids may arrive as numbers or strings but are held
 * and written as text, and equality and hashing rest on that. Throughout, an absent value and an
 * empty one are different things.
 */
#include "support/TestEnv.h"

#include "core/json/Json.h"
#include "core/model/Character.h"
#include "core/model/TaskList.h"

#include <QSet>

#include <unordered_set>

using namespace velto;

namespace {

// A QString column cannot hold "no value", and the empty string is a real result in some rows, so
// this text marks absence. opt() turns it into nullopt.
const QString absent = QStringLiteral("<absent>");

std::optional<QString> opt(const QString& s) {
    if (s == absent)
        return std::nullopt;
    return s;
}

// Builds a list without the decoder. Everything but id and name keeps its default.
TaskList named(const QString& name) {
    TaskList l;
    l.id = FlexibleID(QStringLiteral("1"));
    l.name = name;
    return l;
}

// Bad JSON or a wrong field type throws, which fails the calling test.
TaskList list(const char* json) {
    return decodeJson<TaskList>(Json::parse(json));
}

// Every key of a list, and one the record does not name.
const char* fullList = R"({"id": 4, "name": "🏡 Home", "color": "#3366FF", "group_name": " Family ",
    "position": 2, "open_count": 0, "background": "ocean", "owner_id": 7, "member_ids": [8, "9"],
    "mailbox_id": "901", "shared": true})";

} // namespace

class tst_TaskList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip() {
        const Json wire = Json::parse(fullList);
        const TaskList l = decodeJson<TaskList>(wire);
        // A count of 0 must arrive as a value that is present, not be mistaken for a missing one.
        QCOMPARE(l.open_count, std::optional<std::int64_t>(0));
        // One member came as a number and one as a string; both read back as text.
        QCOMPARE(l.memberIDs(), (QStringList{"8", "9"}));
        // What comes out is the input less the unknown key, with numeric ids turned into strings.
        // Position and count stay numbers, and the spaces around the group name survive, since
        // only group() trims them.
        Json expected = wire;
        expected.erase("shared");
        expected["id"] = "4";
        expected["owner_id"] = "7";
        // Two plain strings in braces make a JSON array. An object would need each element to be a
        // pair itself.
        expected["member_ids"] = Json{"8", "9"};
        QCOMPARE(encodeJson(l), expected);
        QCOMPARE(decodeJson<TaskList>(encodeJson(l)), l);

        // Absent and null fields are left out when written.
        QCOMPARE(encodeJson(list(R"({"id": 1, "name": "", "color": null, "member_ids": null})")),
                 Json::parse(R"({"id": "1", "name": ""})"));
    }

    // The path column is relative to the broken list. An empty path means the error is reported at
    // the list itself.
    void readingFails_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        // A missing key is reported at the object that lacks it, while a null one in the next row
        // is reported at the key.
        QTest::newRow("no name") << QByteArray(R"({"id":1})") << QString();
        QTest::newRow("null name") << QByteArray(R"({"id":1,"name":null})") << QStringLiteral("name");
        QTest::newRow("number for name") << QByteArray(R"({"id":1,"name":5})") << QStringLiteral("name");
        QTest::newRow("bool for position")
            << QByteArray(R"({"id":1,"name":"a","position":true})") << QStringLiteral("position");
        // The leniency between numbers and strings is for ids; a count in quotes is an error.
        QTest::newRow("string for count")
            << QByteArray(R"({"id":1,"name":"a","open_count":"3"})") << QStringLiteral("open_count");
        // Indexes in a path start at 0, so the second member is member_ids[1].
        QTest::newRow("null member") << QByteArray(R"({"id":1,"name":"a","member_ids":[1,null]})")
                                     << QStringLiteral("member_ids[1]");
        QTest::newRow("bool member") << QByteArray(R"({"id":1,"name":"a","member_ids":[false]})")
                                     << QStringLiteral("member_ids[0]");
        QTest::newRow("object owner")
            << QByteArray(R"({"id":1,"name":"a","owner_id":{}})") << QStringLiteral("owner_id");
    }
    // Puts the broken list second in an array, after a good one. The paths therefore start with
    // [1], as in [1].member_ids[1], and one bad list has to fail the whole array.
    void readingFails() {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        try {
            (void)decodeJsonBytes<std::vector<TaskList>>("[{\"id\":0,\"name\":\"ok\"}," + json + "]");
            // Reached only when decoding did not throw. QFAIL then records the failure and leaves
            // the test.
            QFAIL("the whole reply must fail");
        } catch (const DecodingError& e) {
            QCOMPARE(e.codingPathText(),
                     path.isEmpty() ? QStringLiteral("[1]") : QStringLiteral("[1].") + path);
        }
    }

    void isEmojiIcon_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<bool>("icon");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("letter") << QStringLiteral("A") << false;
        // Unicode gives digits and # the Emoji property too, so testing that property alone would
        // turn plain names into icons.
        QTest::newRow("digit") << QStringLiteral("7") << false;
        QTest::newRow("hash") << QStringLiteral("#") << false;
        QTest::newRow("emoji presentation") << QStringLiteral("😀") << true;
        // This heart is drawn as text by default. The variation selector U+FE0F, VS16, asks for
        // the emoji form and makes the difference in the next row.
        QTest::newRow("heart alone") << QStringLiteral("\u2764") << false;
        QTest::newRow("heart with VS16") << QStringLiteral("\u2764\uFE0F") << true;
        QTest::newRow("keycap digit") << QStringLiteral("1\uFE0F\u20E3") << true;
        // The enclosing keycap U+20E3 is enough by itself, even without VS16.
        QTest::newRow("keycap without VS16") << QStringLiteral("#\u20E3") << true;
        QTest::newRow("copyright with VS16") << QStringLiteral("\u00A9\uFE0F") << true;
        // Being made of several code points does not make a character an emoji.
        QTest::newRow("accented letter") << QStringLiteral("e\u0301") << false;
        // A flag is a pair of regional indicator letters that count as one character.
        QTest::newRow("flag") << QStringLiteral("🇩🇪") << true;
    }
    void isEmojiIcon() {
        QFETCH(QString, character);
        QFETCH(bool, icon);
        QCOMPARE(Character::isEmojiIcon(character), icon);
    }

    void emojiAndPlainName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("plainName");
        // The selector belongs to the emoji. Cutting off just the first code unit would leave it
        // at the start of the plain name.
        QTest::newRow("heart with VS16") << QStringLiteral("\u2764\uFE0F Home")
                                         << QStringLiteral("\u2764\uFE0F") << QStringLiteral("Home");
        QTest::newRow("heart without VS16")
            << QStringLiteral("\u2764 Home") << absent << QStringLiteral("\u2764 Home");
        QTest::newRow("keycap digit") << QStringLiteral("1\uFE0F\u20E3 Top")
                                      << QStringLiteral("1\uFE0F\u20E3") << QStringLiteral("Top");
        QTest::newRow("digit and space") << QStringLiteral("1 Home") << absent << QStringLiteral("1 Home");
        QTest::newRow("hash word") << QStringLiteral("#work") << absent << QStringLiteral("#work");
        // The plain name may be empty; it does not fall back to the full name.
        QTest::newRow("emoji only") << QStringLiteral("🏡") << QStringLiteral("🏡") << QString("");
        QTest::newRow("emoji and spaces only")
            << QStringLiteral("🏡 \t ") << QStringLiteral("🏡") << QString("");
        QTest::newRow("no space after emoji")
            << QStringLiteral("🛒Groceries") << QStringLiteral("🛒") << QStringLiteral("Groceries");
        // Spaces and tabs after the emoji go, but a line break at the end stays.
        QTest::newRow("padding trimmed, line break kept")
            << QStringLiteral("🛒\t Shop\n") << QStringLiteral("🛒") << QStringLiteral("Shop\n");
        // Without a leading emoji the name comes back untouched, padding included.
        QTest::newRow("leading spaces kept")
            << QStringLiteral("  Work  ") << absent << QStringLiteral("  Work  ");
        // The emoji must be the very first character. Leading spaces are not skipped to find it.
        QTest::newRow("space before emoji")
            << QStringLiteral(" 🏡 Home") << absent << QStringLiteral(" 🏡 Home");
        QTest::newRow("emoji at the end") << QStringLiteral("Home 🏡") << absent << QStringLiteral("Home 🏡");
        // Zero-width joiners (U+200D) tie three people into one character, which must not be
        // split.
        QTest::newRow("family sequence") << QStringLiteral("👨\u200D👩\u200D👧 Family")
                                         << QStringLiteral("👨\u200D👩\u200D👧") << QStringLiteral("Family");
        QTest::newRow("skin tone") << QStringLiteral("👍🏽 Done") << QStringLiteral("👍🏽")
                                   << QStringLiteral("Done");
        QTest::newRow("flag") << QStringLiteral("🇩🇪 Berlin") << QStringLiteral("🇩🇪")
                              << QStringLiteral("Berlin");
        // One emoji is taken at most; the second stays in the plain name.
        QTest::newRow("two emoji") << QStringLiteral("🏡🌳 Garden") << QStringLiteral("🏡")
                                   << QStringLiteral("🌳 Garden");
        QTest::newRow("empty") << QString("") << absent << QString("");
    }
    void emojiAndPlainName() {
        QFETCH(QString, name);
        QFETCH(QString, emoji);
        QFETCH(QString, plainName);
        const TaskList l = named(name);
        QCOMPARE(l.emoji(), opt(emoji));
        QCOMPARE(l.plainName(), plainName);
    }

    void group_data() {
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<QString>("group");
        QTest::newRow("absent") << absent << absent;
        QTest::newRow("empty") << QString("") << absent;
        QTest::newRow("spaces only") << QStringLiteral("  \t ") << absent;
        QTest::newRow("padded") << QStringLiteral("\t Family  ") << QStringLiteral("Family");
        // Trimming covers the no-break space but not the line breaks in the rows below.
        // QString::trimmed() would remove those too, so it would break them.
        QTest::newRow("no-break space trimmed") << QStringLiteral("\u00A0Family") << QStringLiteral("Family");
        QTest::newRow("line break kept") << QStringLiteral("Family\n") << QStringLiteral("Family\n");
        // A lone line break is not blank under this rule and so names a group.
        QTest::newRow("line break only") << QStringLiteral("\n") << QStringLiteral("\n");
    }
    void group() {
        QFETCH(QString, groupName);
        QFETCH(QString, group);
        TaskList l = named(QStringLiteral("List"));
        l.group_name = opt(groupName);
        QCOMPARE(l.group(), opt(group));
    }

    // Equal lists must have equal hashes, or the sets at the end would keep duplicates. Both qHash
    // and std::hash are checked, as QSet uses the first and std::unordered_set the second.
    void equalityAndHashing() {
        const TaskList a = list(R"({"id": 7, "name": "A", "member_ids": [1, 2]})");
        // The same ids in the other spelling, number against string, must give an equal list.
        const TaskList same = list(R"({"id": "7", "name": "A", "member_ids": ["1", 2]})");
        const TaskList reordered = list(R"({"id": 7, "name": "A", "member_ids": [2, 1]})");
        const TaskList emptyColor = list(R"({"id": 7, "name": "A", "member_ids": [1, 2], "color": ""})");
        const TaskList noMembers = list(R"({"id": 7, "name": "A", "member_ids": []})");
        QCOMPARE(same, a);
        QCOMPARE(qHash(same), qHash(a));
        QCOMPARE(std::hash<TaskList>()(same), std::hash<TaskList>()(a));
        // Member order counts, so [2,1] is another list than [1,2].
        QVERIFY(reordered != a);
        QVERIFY(emptyColor != a);
        // An empty member array is not the same as no member field.
        QVERIFY(noMembers != list(R"({"id": 7, "name": "A"})"));
        // Five lists go in and "same" merges with "a", which leaves four.
        QCOMPARE(QSet<TaskList>({a, same, reordered, emptyColor, noMembers}).size(), 4);
        QCOMPARE((std::unordered_set<TaskList>{a, same, reordered, emptyColor, noMembers}).size(),
                 std::size_t(4));
    }
};

// The moc output has to follow the class, as it needs the full definition.
VELTO_TEST_MAIN(tst_TaskList)
#include "tst_TaskList.moc"

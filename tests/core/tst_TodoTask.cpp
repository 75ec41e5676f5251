#include "support/TestEnv.h"

#include "core/json/Json.h"
#include "core/model/Audience.h"
#include "core/model/TodoTask.h"

// The table column and QFETCH need Audience as a metatype. The macro has to stand outside the
// namespace, hence the qualified name.
Q_DECLARE_METATYPE(velto::Audience)

namespace velto {
// Lets QCOMPARE print an audience when it differs.
char* toString(const Audience& a) {
    // Indexed by the number of the kind, so the order must match the enum's. A kind added there
    // needs a text here, or the lookup reads past the array.
    static const char* const kinds[] = {"you", "someoneElse", "everyone", "unknown"};
    // All three values go into one arg() call, which replaces the placeholders in a single pass. A
    // name such as "%1 %2" from the audience table is therefore printed as it is.
    const QString text = QStringLiteral("%1(copied: %2, name: %3)")
                             .arg(QLatin1String(kinds[int(a.kind)]), a.copied ? u"true" : u"false",
                                  a.name ? u'"' + *a.name + u'"' : QStringLiteral("absent"));
    // Qt Test releases the returned text with delete[], so it must be a copy of its own from
    // qstrdup(), not a pointer into the temporary byte array.
    return qstrdup(text.toUtf8().constData());
}
} // namespace velto

using namespace velto;

namespace {

// Marks an absent optional text in a data table.
const QString absent = QStringLiteral("<absent>");

// Only the marker becomes nullopt. An empty string passes through as a present value, which the
// "empty" row of summaryAndNotes_data() depends on.
std::optional<QString> opt(const QString& s) {
    if (s == absent)
        return std::nullopt;
    return s;
}

// Takes the route through a parsed document. wrongTypeFails() and categoryIDs() decode from bytes
// instead.
TodoTask task(const char* json) {
    return decodeJson<TodoTask>(Json::parse(json));
}

// Every key of the record, with ids in both forms the service uses.
const char* fullTask = R"({
    "id": 101, "title": "Send the offer", "notes": "Line one\nLine two",
    "due_at": "2024-05-03T17:00:00.000Z", "reminder_at": "2024-05-03T08:00:00Z", "important": true,
    "completed_at": "2024-05-04T09:00:00.000Z", "source_message_id": "msg-1", "source_thread_id": "thr-1",
    "created_at": "2024-05-01T10:00:00.000Z", "suggested": false, "source_from": "Ada <ada@example.com>",
    "deadline_inferred": true, "auto_evidence": "by Friday", "list_id": 3, "repeat": "every:2:week:mo,fr",
    "in_my_day": true, "my_day_added_at": "2024-05-03T06:00:00.000Z", "position": -4,
    "steps": [{"id": 9, "title": "Draft"}, {"id": "s-2", "title": "Check", "completed_at": "2024-05-02T00:00:00Z", "position": 2}],
    "file_count": 2, "category_ids": [12, "ab", "07"], "auto_source": "starred", "auto_asked_of": "others",
    "auto_asked_name": "Ben", "auto_summary": "Ada wants the offer", "auto_position": "cc",
    "auto_done_reason": "reply_done", "auto_done_evidence": "Done, sent it", "auto_event": true,
    "auto_event_at": "2024-05-06T12:00:00.000Z", "auto_event_all_day": false,
    "calendar_added_at": "2024-05-02T11:00:00.000Z", "owner_id": 1, "assigned_to": "2", "assigned_by": 1,
    "created_by": 1, "completed_by": 9223372036854775807, "mailbox_id": 901
})";

} // namespace

class tst_TodoTask : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFieldRoundTrips() {
        Json wire = Json::parse(fullTask);
        // Guards the sample itself: when a key is added to fullTask or taken out, this count has
        // to change with it.
        QCOMPARE(wire.size(), std::size_t(39));
        const TodoTask t = decodeJson<TodoTask>(wire);
        QCOMPARE(t.id.value, QStringLiteral("101"));
        QCOMPARE(t.position, std::optional<std::int64_t>(-4));
        QCOMPARE(t.list_id, std::optional(FlexibleID(QStringLiteral("3"))));
        // The largest 64-bit signed number must come through digit for digit. Passing through a
        // double would round it to 9223372036854775808.
        QCOMPARE(t.completed_by, std::optional(FlexibleID(QStringLiteral("9223372036854775807"))));
        QCOMPARE(t.steps->size(), std::size_t(2));
        QCOMPARE(t.steps->at(1).completed_at, std::optional(QStringLiteral("2024-05-02T00:00:00Z")));
        QCOMPARE(t.suggested, std::optional(false)); // false is a value, not absent
        // Dates stay exactly as sent.
        QCOMPARE(t.reminder_at, std::optional(QStringLiteral("2024-05-03T08:00:00Z")));

        // Written back: the same object, every id as a string.
        Json expected = wire;
        // These ids are numbers in the sample and become text, for example 901 becomes "901". The
        // key assigned_to is not listed because it is already the text "2".
        for (const char* key :
             {"id", "list_id", "owner_id", "assigned_by", "created_by", "completed_by", "mailbox_id"})
            expected[key] = expected[key].is_string()
                                ? expected[key]
                                : Json(std::to_string(expected[key].get<std::int64_t>()));
        // Only 12 changes its form. "07" has to keep its leading zero, so ids are handled as text
        // and not as numbers.
        expected["category_ids"] = Json{"12", "ab", "07"};
        // The second step already has the text id "s-2", so only the first needs changing.
        expected["steps"][0]["id"] = "9";
        QCOMPARE(QString::fromUtf8(jsonBytes(encodeJson(t))), QString::fromUtf8(jsonBytes(expected)));
        // The second decode reads text ids where the first read numbers. Equality therefore also
        // shows that the form of an id on the wire leaves no trace in the record.
        QCOMPARE(decodeJson<TodoTask>(encodeJson(t)), t);
    }

    void nullAndMissingReadAsAbsent() {
        // Four fields are sent as null and notes is not sent at all; both must end up the same.
        // The id is the one field given a value.
        const TodoTask t =
            task(R"({"id": "x1", "title": null, "important": null, "steps": null, "list_id": null})");
        QVERIFY(!t.title);
        QVERIFY(!t.important);
        QVERIFY(!t.steps);
        QVERIFY(!t.list_id);
        QVERIFY(!t.notes);
        // Absent fields are left out, never written as null.
        QCOMPARE(encodeJson(t), Json::parse(R"({"id": "x1"})"));
    }

    // Decoding keeps nothing of a key it does not know, whatever is nested in it, so writing a
    // decoded to-do back loses such keys.
    void unknownKeysAreDropped() {
        const TodoTask t = task(R"({"id": 5, "title": "A", "colour": "red", "extra": {"deep": [1, null]}})");
        QCOMPARE(t.title, std::optional(QStringLiteral("A")));
        QCOMPARE(encodeJson(t), Json::parse(R"({"id": "5", "title": "A"})"));
    }

    // The path column is where the error must point. Positions in arrays count from zero, so the
    // second category id is "category_ids[1]".
    void wrongTypeFails_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::newRow("string for bool")
            << QByteArray(R"({"id":1,"important":"true"})") << QStringLiteral("important");
        QTest::newRow("fraction for position")
            << QByteArray(R"({"id":1,"position":1.5})") << QStringLiteral("position");
        // 2.0 has a whole value but is written as a fraction, and that form alone must make it
        // fail for an integer field.
        QTest::newRow("zero fraction for count")
            << QByteArray(R"({"id":1,"file_count":2.0})") << QStringLiteral("file_count");
        QTest::newRow("object for notes") << QByteArray(R"({"id":1,"notes":{}})") << QStringLiteral("notes");
        QTest::newRow("number for date")
            << QByteArray(R"({"id":1,"due_at":1714550400})") << QStringLiteral("due_at");
        QTest::newRow("bool for list id")
            << QByteArray(R"({"id":1,"list_id":true})") << QStringLiteral("list_id");
        // A missing key is reported at the object that lacks it, so the path ends at "steps[0]"
        // and does not name the title.
        QTest::newRow("step without title")
            << QByteArray(R"({"id":1,"steps":[{"id":2}]})") << QStringLiteral("steps[0]");
        QTest::newRow("step without id")
            << QByteArray(R"({"id":1,"steps":[{"title":"x"}]})") << QStringLiteral("steps[0]");
        QTest::newRow("steps not an array")
            << QByteArray(R"({"id":1,"steps":{"id":2,"title":"x"}})") << QStringLiteral("steps");
        // Null means absent for an optional field, but an element of the id list has no absent
        // state, so here it is an error.
        QTest::newRow("null category id")
            << QByteArray(R"({"id":1,"category_ids":[1,null]})") << QStringLiteral("category_ids[1]");
        QTest::newRow("bool category id")
            << QByteArray(R"({"id":1,"category_ids":[true]})") << QStringLiteral("category_ids[0]");
        // The outermost value itself has the wrong type, so no key or position has been entered
        // and the path is empty.
        QTest::newRow("not an object") << QByteArray(R"([{"id":1}])") << QString();
    }
    void wrongTypeFails() {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        // Reaching QFAIL means the bad value was accepted. The catch takes DecodingError alone, so
        // failing with another exception does not pass either.
        try {
            (void)decodeJsonBytes<TodoTask>(json);
            QFAIL("must fail");
        } catch (const DecodingError& e) {
            QCOMPARE(e.codingPathText(), path);
        }
        // Inside a reply the one bad to-do fails the whole array, with its place in the path.
        try {
            (void)decodeJsonBytes<std::vector<TodoTask>>("[{\"id\":0}," + json + "]");
            QFAIL("the reply must fail");
        } catch (const DecodingError& e) {
            // The good to-do before it has position 0, so the bad one is at [1]. Only the start is
            // compared, as the rest of the path was checked above; for "not an object" nothing
            // needs to follow.
            QVERIFY2(e.codingPathText().startsWith(QStringLiteral("[1]")), qPrintable(e.codingPathText()));
        }
    }

    // The ids must keep their order and exact text, including the sign of -3 and the zero of "07".
    // An empty, absent or null list gives an empty list, so callers of categoryIDs() cannot tell
    // these apart.
    void categoryIDs_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("mixed forms") << QByteArray(R"({"id":1,"category_ids":[12,"ab",-3,"07"]})")
                                     << QStringList{"12", "ab", "-3", "07"};
        QTest::newRow("empty") << QByteArray(R"({"id":1,"category_ids":[]})") << QStringList();
        QTest::newRow("absent") << QByteArray(R"({"id":1})") << QStringList();
        QTest::newRow("null") << QByteArray(R"({"id":1,"category_ids":null})") << QStringList();
    }
    void categoryIDs() {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, ids);
        QCOMPARE(decodeJsonBytes<TodoTask>(json).categoryIDs(), ids);
    }

    // One text serves as both the summary and the notes. Blank text must count as nothing in both:
    // summaryText() gives no value and hasNotes() gives false.
    void summaryAndNotes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("hasNotes");
        QTest::newRow("absent") << absent << absent << false;
        // A present but empty text, not the marker, so opt() leaves it as a value and the code
        // under test has to treat it as nothing.
        QTest::newRow("empty") << QString("") << absent << false;
        QTest::newRow("space and tab") << QStringLiteral(" \t") << absent << false;
        QTest::newRow("spaces and line breaks") << QStringLiteral("  \n\r\n ") << absent << false;
        // White space here goes beyond ASCII: a no-break space and a line separator alone also
        // count as blank.
        QTest::newRow("no-break and line separator") << QStringLiteral("\u00a0\u2028") << absent << false;
        // Only the ends are trimmed. The tab between "Ada" and "back" stays, while the line breaks
        // and spaces around the text go.
        QTest::newRow("padded") << QStringLiteral("\n  Call Ada\tback \n") << QStringLiteral("Call Ada\tback")
                                << true;
        QTest::newRow("inner line break kept") << QStringLiteral("a\nb") << QStringLiteral("a\nb") << true;
    }
    void summaryAndNotes() {
        QFETCH(QString, text);
        QFETCH(QString, summary);
        QFETCH(bool, hasNotes);
        TodoTask t;
        t.auto_summary = opt(text);
        t.notes = opt(text);
        QCOMPARE(t.summaryText(), opt(summary));
        QCOMPARE(t.hasNotes(), hasNotes);
    }

    // The reason is matched exactly. A capital letter or one trailing space is enough to get no
    // text, the same as for a word that is not known.
    void tickedByReply_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("text");
        QTest::newRow("done") << QStringLiteral("reply_done") << QStringLiteral("Ticked off from your reply");
        QTest::newRow("promised") << QStringLiteral("reply_promised")
                                  << QStringLiteral("Ticked off: you promised it in your reply");
        QTest::newRow("other capitals") << QStringLiteral("Reply_Done") << absent;
        QTest::newRow("padded") << QStringLiteral("reply_done ") << absent;
        QTest::newRow("other word") << QStringLiteral("manual") << absent;
        QTest::newRow("absent") << absent << absent;
    }
    void tickedByReply() {
        QFETCH(QString, reason);
        QFETCH(QString, text);
        TodoTask t;
        t.auto_done_reason = opt(reason);
        QCOMPARE(t.tickedByReply(), opt(text));
    }

    void equality() {
        const TodoTask a =
            task(R"({"id":1,"category_ids":[1,2],"steps":[{"id":1,"title":"a"},{"id":2,"title":"b"}]})");
        // The ids 1 and "1" are equal once decoded, in the to-do, its categories and its steps
        // alike.
        QCOMPARE(
            task(
                R"({"id":"1","category_ids":["1",2],"steps":[{"id":"1","title":"a"},{"id":2,"title":"b"}]})"),
            a);
        // Order counts: the same category ids the other way round make a different to-do, and so
        // do the same steps below.
        QVERIFY(
            task(R"({"id":1,"category_ids":[2,1],"steps":[{"id":1,"title":"a"},{"id":2,"title":"b"}]})") !=
            a);
        QVERIFY(
            task(R"({"id":1,"category_ids":[1,2],"steps":[{"id":2,"title":"b"},{"id":1,"title":"a"}]})") !=
            a);
        // An empty text is a value and differs from an absent one.
        QVERIFY(task(R"({"id":1,"notes":""})") != task(R"({"id":1})"));
    }

    // Each row gives the three raw texts, then the audience and the label expected from them. An
    // unknown audience has no label, so its last column is the marker.
    void audience_data() {
        QTest::addColumn<QString>("askedOf");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("position");
        QTest::addColumn<Audience>("audience");
        QTest::addColumn<QString>("label");
        const QString toYou = QStringLiteral("Asked of you");
        const QString copiedOn = QStringLiteral("Asked of you, in an email you are copied on");
        const QString someone = QStringLiteral("Asked of someone else, you are copied in");
        // A plain literal streamed into a row is stored as a QString, so it fits these columns
        // without a wrapper.
        QTest::newRow("you, to") << "you" << absent << "to" << Audience::you(false) << toYou;
        QTest::newRow("you, no position") << "you" << absent << absent << Audience::you(false) << toYou;
        QTest::newRow("you, cc") << "you" << absent << "cc" << Audience::you(true) << copiedOn;
        QTest::newRow("you, bcc") << "you"
                                  << "Ben"
                                  << "bcc" << Audience::you(true) << copiedOn;
        // An unrecognised position does not make the audience unknown; it just does not count as
        // copied. Only lower-case "cc" and "bcc" do in these rows.
        QTest::newRow("you, CC in capitals") << "you" << absent << "CC" << Audience::you(false) << toYou;
        // Spaces and tabs around the name are removed, so " \tBen Ode  " becomes "Ben Ode" in both
        // the audience and the label.
        QTest::newRow("others, padded name")
            << "others"
            << " \tBen Ode  " << absent << Audience::someoneElse(QStringLiteral("Ben Ode"))
            << QStringLiteral("Asked of Ben Ode, you are copied in");
        // Trimming a name is narrower than trimming a summary: the leading space goes but the line
        // break stays, whereas summaryText() removes line breaks at the ends too.
        QTest::newRow("others, line break kept") << "others"
                                                 << " Ben\n"
                                                 << "cc" << Audience::someoneElse(QStringLiteral("Ben\n"))
                                                 << QStringLiteral("Asked of Ben\n, you are copied in");
        // The name must reach the label unchanged. Were it used as a pattern for a further
        // replacement, its own "%1" would be filled in.
        QTest::newRow("others, name with placeholder")
            << "others"
            << "%1 %2" << absent << Audience::someoneElse(QStringLiteral("%1 %2"))
            << QStringLiteral("Asked of %1 %2, you are copied in");
        // A name that is blank after trimming becomes no name at all, not an empty one.
        // audienceEquality() holds those two to be different.
        QTest::newRow("others, spaces only")
            << "others"
            << "   " << absent << Audience::someoneElse(std::nullopt) << someone;
        QTest::newRow("others, no name")
            << "others" << absent << absent << Audience::someoneElse(std::nullopt) << someone;
        // The name and position are given on purpose: for "everyone" they must have no influence
        // on the result.
        QTest::newRow("everyone") << "everyone"
                                  << "Ben"
                                  << "to" << Audience::everyone() << QStringLiteral("Sent to several people");
        // Unlike the position, the word for who was asked decides the kind, so a form that does
        // not match exactly gives unknown.
        QTest::newRow("You in capitals") << "You" << absent << absent << Audience::unknown() << absent;
        QTest::newRow("other word") << "team" << absent << absent << Audience::unknown() << absent;
        QTest::newRow("absent") << absent << "Ben"
                                << "cc" << Audience::unknown() << absent;
    }
    void audience() {
        QFETCH(QString, askedOf);
        QFETCH(QString, name);
        QFETCH(QString, position);
        QFETCH(Audience, audience);
        QFETCH(QString, label);
        TodoTask t;
        t.auto_asked_of = opt(askedOf);
        t.auto_asked_name = opt(name);
        t.auto_position = opt(position);
        const Audience got = Audience::of(t);
        // Both ways in, from a whole to-do and from the three texts, must agree before the result
        // is compared with the table.
        QCOMPARE(got, Audience::from(opt(askedOf), opt(name), opt(position)));
        QCOMPARE(got, audience);
        QCOMPARE(got.label(), opt(label));
    }

    // Compares the audiences directly, since the table only checks equal pairs. The copied flag
    // and the letter case of the name both count, and a present empty name differs from an absent
    // one.
    void audienceEquality() {
        QVERIFY(Audience::you(true) != Audience::you(false));
        QVERIFY(Audience::someoneElse(QStringLiteral("Ben")) != Audience::someoneElse(QStringLiteral("ben")));
        QVERIFY(Audience::someoneElse(std::nullopt) != Audience::someoneElse(QString()));
        QVERIFY(Audience::someoneElse(std::nullopt) == Audience::someoneElse(std::nullopt));
        QVERIFY(Audience::everyone() != Audience::unknown());
        QVERIFY(Audience::you(false) != Audience::unknown());
    }
};

VELTO_TEST_MAIN(tst_TodoTask)
#include "tst_TodoTask.moc"

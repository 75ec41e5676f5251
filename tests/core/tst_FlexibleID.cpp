/*
 * Pins down how ids are read from JSON: integers and strings both become text, and everything else
 * fails with one fixed message and the path to the value. The rule is tested on a bare id first,
 * then for equality and hashing, and last through ten record types. Those tests pick the type by
 * name at run time, using a table of decoders, a builder of minimal objects and a list of kinds
 * that share the same strings. A new record type has to be added to the table and the list, and to
 * the builder if it requires fields besides its id.
 */
#include "support/TestEnv.h"

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"
#include "core/model/Mailbox.h"
#include "core/model/Person.h"
#include "core/model/Promise.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskFile.h"
#include "core/model/TaskList.h"
#include "core/model/TaskStep.h"
#include "core/model/TeamInvite.h"
#include "core/model/TodoTask.h"
#include "core/model/User.h"

#include <QSet>

#include <functional>
#include <map>
#include <unordered_set>

using namespace velto;

namespace {

// Decodes the record named `kind` from `j` and gives back its id.
FlexibleID decodeRecordID(const QString& kind, const Json& j) {
    // The record type is a template argument and must be known at compile time, while a data row
    // only carries a name. This table bridges the two; it is built once, on first use.
    static const std::map<QString, std::function<FlexibleID(const Json&)>> decoders = {
        {QStringLiteral("TodoTask"), [](const Json& v) { return decodeJson<TodoTask>(v).id; }},
        {QStringLiteral("TaskStep"), [](const Json& v) { return decodeJson<TaskStep>(v).id; }},
        {QStringLiteral("TaskList"), [](const Json& v) { return decodeJson<TaskList>(v).id; }},
        {QStringLiteral("TaskCategory"), [](const Json& v) { return decodeJson<TaskCategory>(v).id; }},
        {QStringLiteral("TaskFile"), [](const Json& v) { return decodeJson<TaskFile>(v).id; }},
        {QStringLiteral("Person"), [](const Json& v) { return decodeJson<Person>(v).id; }},
        {QStringLiteral("TeamInvite"), [](const Json& v) { return decodeJson<TeamInvite>(v).id; }},
        {QStringLiteral("Promise"), [](const Json& v) { return decodeJson<Promise>(v).id; }},
        {QStringLiteral("Mailbox"), [](const Json& v) { return decodeJson<Mailbox>(v).id; }},
        {QStringLiteral("User"), [](const Json& v) { return decodeJson<User>(v).id; }},
    };
    // A name missing from the table throws std::out_of_range. That is no DecodingError, so
    // recordIDs does not mistake it for an expected failure.
    return decoders.at(kind)(j);
}

// The smallest valid object of each record, without its id.
Json minimalRecord(const QString& kind) {
    // Fields the record requires are filled in, so that the id is the only thing left that can
    // make decoding fail.
    if (kind == u"TaskStep")
        return Json{{"title", "Step"}};
    if (kind == u"TaskList" || kind == u"TaskCategory" || kind == u"TaskFile" || kind == u"Person")
        return Json{{"name", "Name"}};
    if (kind == u"Mailbox" || kind == u"User")
        return Json{{"email", "a@example.com"}};
    return Json::object();
}

// recordIDs_data makes its rows from this list, so a record type left out here goes untested even
// if it has a decoder.
const QStringList recordKinds = {
    QStringLiteral("TodoTask"),     QStringLiteral("TaskStep"), QStringLiteral("TaskList"),
    QStringLiteral("TaskCategory"), QStringLiteral("TaskFile"), QStringLiteral("Person"),
    QStringLiteral("TeamInvite"),   QStringLiteral("Promise"),  QStringLiteral("Mailbox"),
    QStringLiteral("User"),
};

} // namespace

class tst_FlexibleID : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forms_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("value");
        QTest::newRow("integer") << QByteArray("7") << true << QStringLiteral("7");
        QTest::newRow("string") << QByteArray("\"7\"") << true << QStringLiteral("7");
        // Strings are not read as numbers, so the zero survives and "07" is a different id from 7.
        QTest::newRow("string with leading zero") << QByteArray("\"07\"") << true << QStringLiteral("07");
        QTest::newRow("empty string") << QByteArray("\"\"") << true << QString();
        QTest::newRow("string kept exactly") << QByteArray("\" Ab-7 \"") << true << QStringLiteral(" Ab-7 ");
        QTest::newRow("negative integer") << QByteArray("-12") << true << QStringLiteral("-12");
        QTest::newRow("zero") << QByteArray("0") << true << QStringLiteral("0");
        // This row and the next are the limits of a signed 64-bit integer, and both must come
        // through digit for digit. A detour through a double would round the larger one up to
        // 9223372036854775808.
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << true
                                   << QStringLiteral("9223372036854775807");
        QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << true
                                   << QStringLiteral("-9223372036854775808");
        // One more than the largest signed 64-bit value. It must be refused rather than wrap
        // around to a negative id.
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << false << QString();
        QTest::newRow("null") << QByteArray("null") << false << QString();
        QTest::newRow("bool") << QByteArray("true") << false << QString();
        QTest::newRow("fraction") << QByteArray("7.5") << false << QString();
        // The written form decides, not the value: 7.0 and 7e2 equal the whole numbers 7 and 700,
        // but JSON parses them as floating point, so they are refused like 7.5.
        QTest::newRow("zero fraction") << QByteArray("7.0") << false << QString();
        QTest::newRow("exponent") << QByteArray("7e2") << false << QString();
        QTest::newRow("array") << QByteArray("[7]") << false << QString();
        QTest::newRow("object") << QByteArray("{\"id\":7}") << false << QString();
    }
    void forms() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, value);
        // Pretends that the id is the list_id of the fourth entry in "tasks". The middle key has
        // an index instead of a name, which is why the error path reads tasks[3].list_id.
        const CodingPath path = {CodingKey{"tasks", std::nullopt}, CodingKey{{}, 3},
                                 CodingKey{"list_id", std::nullopt}};
        try {
            const FlexibleID id = decodeJson<FlexibleID>(parseJson(json), path);
            // Getting this far means that decoding succeeded, so a row that expects an error must
            // fail here.
            QVERIFY2(ok, "must fail");
            QCOMPARE(id.value, value);
            // Written back as a string, whatever form it arrived in.
            QCOMPARE(encodeJson(id), Json(value.toStdString()));
        } catch (const DecodingError& e) {
            QVERIFY2(!ok, qPrintable(e.description()));
            // Null and the too large integer are reported as mismatches too, with the same message
            // as a boolean.
            QCOMPARE(e.kind(), DecodingError::Kind::TypeMismatch);
            QCOMPARE(e.description(), QStringLiteral("id is neither String nor Int"));
            QCOMPARE(e.codingPathText(), QStringLiteral("tasks[3].list_id"));
        }
    }

    void integerAndStringAreTheSameId() {
        const auto fromInt = decodeJsonBytes<FlexibleID>("7");
        const auto fromString = decodeJsonBytes<FlexibleID>("\"7\"");
        const auto padded = decodeJsonBytes<FlexibleID>("\"07\"");
        QCOMPARE(fromInt, fromString);
        // Equal ids must have equal hashes, or a set would keep 7 and "7" as two entries. Qt's
        // containers use qHash and the standard ones std::hash, so both are checked.
        QCOMPARE(qHash(fromInt), qHash(fromString));
        QCOMPARE(std::hash<FlexibleID>()(fromInt), std::hash<FlexibleID>()(fromString));
        QVERIFY(fromInt != padded);
        // Three ids go in and two remain: the integer and the string 7 fall together, while "07"
        // stays apart.
        QCOMPARE(QSet<FlexibleID>({fromInt, fromString, padded}).size(), 2);
        QCOMPARE((std::unordered_set<FlexibleID>{fromInt, fromString, padded}).size(), std::size_t(2));
        // Case counts.
        QVERIFY(FlexibleID(QStringLiteral("ab")) != FlexibleID(QStringLiteral("AB")));
    }

    // Every record reads its id by the same rules: the key must be there, and a null or mistyped
    // value fails with the id's own message, not a generic "found null".
    void recordIDs_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("id"); // empty: key missing
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("errorKind"); // -1: no error
        const int none = -1;
        // Error kinds are carried as int, so that the column can also hold -1 for rows without an
        // error.
        const int missing = int(DecodingError::Kind::KeyNotFound);
        const int mismatch = int(DecodingError::Kind::TypeMismatch);
        for (const QString& kind : recordKinds) {
            const QByteArray k = kind.toUtf8();
            QTest::newRow(k + " integer") << kind << QByteArray("42") << QStringLiteral("42") << none;
            QTest::newRow(k + " string") << kind << QByteArray("\"042\"") << QStringLiteral("042") << none;
            QTest::newRow(k + " missing") << kind << QByteArray() << QString() << missing;
            QTest::newRow(k + " null") << kind << QByteArray("null") << QString() << mismatch;
            QTest::newRow(k + " bool") << kind << QByteArray("false") << QString() << mismatch;
            QTest::newRow(k + " fraction") << kind << QByteArray("4.2") << QString() << mismatch;
        }
    }
    void recordIDs() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, id);
        QFETCH(QString, expected);
        QFETCH(int, errorKind);
        Json j = minimalRecord(kind);
        // Leaving the key out and setting it to null are different cases. An empty column adds no
        // key and should give KeyNotFound, while the text null adds a key and should give
        // TypeMismatch.
        if (!id.isEmpty())
            j["id"] = parseJson(id);
        try {
            const FlexibleID got = decodeRecordID(kind, j);
            QVERIFY2(errorKind == -1, "must fail");
            QCOMPARE(got.value, expected);
        } catch (const DecodingError& e) {
            QVERIFY2(errorKind != -1, qPrintable(e.description()));
            QCOMPARE(int(e.kind()), errorKind);
            if (e.kind() == DecodingError::Kind::TypeMismatch) {
                QCOMPARE(e.description(), QStringLiteral("id is neither String nor Int"));
                // The record is decoded at the root here, so the path consists of the key alone.
                QCOMPARE(e.codingPathText(), QStringLiteral("id"));
            } else {
                // For a missing key only the mention of its quoted name is required; the rest of
                // the wording is free.
                QVERIFY(e.description().contains(QStringLiteral("\"id\"")));
            }
        }
    }
};

VELTO_TEST_MAIN(tst_FlexibleID)
#include "tst_FlexibleID.moc"

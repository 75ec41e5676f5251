// The to-do lists read straight from the bytes must give exactly what the document path gives: the
// same records for every well-formed list, and the same error (kind, coding path, description)
// for every other input, whether the list is a cache file (a bare array) or a reply (an object
// with the list under "tasks").

#include "core/api/APIClient.h"
#include "core/api/Wrapped.h"
#include "core/model/TodoTaskStream.h"
#include "support/TestEnv.h"

#include <QtTest>

using namespace velto;

namespace {

using TasksReply = Wrapped<std::vector<TodoTask>, "tasks">;

// The outcome of one way of decoding: the records, or the error as text.
struct Outcome {
    std::optional<std::vector<TodoTask>> tasks;
    QString error;
};

template <typename F>
Outcome outcome(F decode)
{
    try {
        return {decode(), {}};
    } catch (const DecodingError& e) {
        return {std::nullopt,
                QStringLiteral("%1 at '%2': %3").arg(int(e.kind())).arg(e.codingPathText(), e.description())};
    }
}

// Every field the service sends, with each kind of value: text, flags, whole numbers, ids as text
// and as numbers, steps and category ids.
const char* const everyField =
    R"({"id":17,"title":"Call Anna","notes":"about the report","due_at":"2024-03-06T10:00:00.000Z",
 "reminder_at":"2024-03-06T09:00:00Z","important":true,"completed_at":null,"source_message_id":"m1",
 "source_thread_id":"t1","created_at":"2024-03-01T08:00:00.000Z","suggested":false,"source_from":"ann@example.com",
 "deadline_inferred":true,"auto_evidence":"she asked","list_id":10,"repeat":"weekly:2,4","in_my_day":true,
 "my_day_added_at":"2024-03-05T08:00:00.000Z","position":-3,"steps":[{"id":"s1","title":"Find the number",
 "completed_at":null,"position":1},{"id":2,"title":"Dial"}],"file_count":2,"category_ids":[1,"2"],
 "auto_source":"email","auto_asked_of":"me","auto_asked_name":"Ann","auto_summary":" Call ",
 "auto_position":"top","auto_done_reason":"reply_done","auto_done_evidence":"done!","auto_event":true,
 "auto_event_at":"2024-03-07T10:00:00Z","auto_event_all_day":false,"calendar_added_at":"2024-03-05T08:00:00Z",
 "owner_id":"7","assigned_to":5,"assigned_by":"7","created_by":7,"completed_by":null,"mailbox_id":"mb2",
 "unknown":{"nested":[1,2,{"deep":[null,true,1.5,"x"]}]},"other":18446744073709551615})";

QByteArray deeper(int levels)
{
    return "[{\"id\":1,\"extra\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + "}]";
}

// 41 to-dos with every field and ids of their own; with `bad` >= 0, that one's flag is text.
QByteArray manyWithEveryField(int bad)
{
    QByteArray list = "[";
    for (int i = 0; i < 41; ++i) {
        QByteArray task =
            QByteArray(everyField).replace("{\"id\":17,", "{\"id\":" + QByteArray::number(100 + i) + ",");
        if (i == bad)
            task.replace("\"important\":true", "\"important\":\"yes\"");
        list += (i ? ",\n " : "") + task;
    }
    return list + " ]";
}

struct ListRow {
    const char* name;
    QByteArray (*bytes)();
    bool fast; // whether the list takes the fast path
};

const ListRow listRows[] = {
    {"every field", [] { return QByteArray("[") + everyField + "]"; }, true},
    {"empty", [] { return QByteArray("[]"); }, true},
    {"white space and a BOM", [] { return QByteArray("\xEF\xBB\xBF [ {\"id\" : \"a\"} ] \n"); }, true},
    {"nulls read as absent",
     [] { return QByteArray(R"([{"id":"1","title":null,"steps":null,"list_id":null}])"); }, true},
    {"largest id", [] { return QByteArray(R"([{"id":9223372036854775807},{"id":-9223372036854775808}])"); },
     true},
    {"repeated key, last wins", [] { return QByteArray(R"([{"id":1,"title":"a","title":"b","id":"2"}])"); },
     true},
    {"repeated key, null last", [] { return QByteArray(R"([{"id":1,"title":"a","title":null}])"); }, true},
    {"repeated key mends a bad value", [] { return QByteArray(R"([{"id":1,"position":1.5,"position":2}])"); },
     false},
    {"deep unknown value within bound", [] { return deeper(62); }, true},
    // Values the reader keeps one string of: numbers and texts for the same id, a value past the
    // length it keeps, and more distinct values than it keeps.
    {"repeated values, past what is shared",
     [] {
         QByteArray list = "[";
         const QByteArray longSender(200, 's');
         for (int i = 0; i < 5000; ++i) {
             if (i > 0)
                 list += ',';
             list += "{\"id\":" + QByteArray::number(i) + ",\"list_id\":" +
                     (i % 2 ? QByteArray::number(i % 7) : "\"" + QByteArray::number(i % 7) + "\"") +
                     ",\"owner_id\":" + QByteArray::number(i) + ",\"repeat\":\"daily\",\"source_from\":\"" +
                     (i % 3 ? longSender : "a" + QByteArray::number(i)) + "\"}";
         }
         return list + "]";
     },
     true},
    // Enough to-dos to be read in parts, with every field; then the same with one bad value far
    // into the list, and with a list cut after a comma.
    {"many with every field", [] { return manyWithEveryField(-1); }, true},
    {"many, one bad value late", [] { return manyWithEveryField(37); }, false},
    {"many, trailing comma",
     [] {
         QByteArray list = manyWithEveryField(-1);
         list.insert(list.lastIndexOf(']'), ",");
         return list;
     },
     false},
    // An object closed by a bracket, a quoted bracket before: read in parts, the scan must not
    // take the bracket for the object's end and leave the object out.
    {"many, one closed by a bracket",
     [] {
         return QByteArray(
             R"([{"id":1},{"id":2,"title":"a\"]{"],{"id":3},{"id":4},{"id":5},{"id":6},{"id":7}])");
     },
     false},
    {"not JSON", [] { return QByteArray("{{{"); }, false},
    {"empty bytes", [] { return QByteArray(); }, false},
    {"cut short", [] { return QByteArray(R"([{"id":1,"title":"Ca)"); }, false},
    {"trailing text", [] { return QByteArray(R"([{"id":1}] x)"); }, false},
    {"bad UTF-8", [] { return QByteArray("[{\"id\":1,\"title\":\"\xC3\x28\"}]"); }, false},
    {"object, not a list", [] { return QByteArray(R"({"id":"1"})"); }, false},
    {"bare value", [] { return QByteArray("7"); }, false},
    {"null element", [] { return QByteArray(R"([{"id":1},null])"); }, false},
    {"list element", [] { return QByteArray(R"([[{"id":1}]])"); }, false},
    {"missing id", [] { return QByteArray(R"([{"id":1},{"title":"x"}])"); }, false},
    {"null id", [] { return QByteArray(R"([{"id":null}])"); }, false},
    {"fractional id", [] { return QByteArray(R"([{"id":7.0}])"); }, false},
    {"id beyond Int64", [] { return QByteArray(R"([{"id":9223372036854775808}])"); }, false},
    {"boolean id", [] { return QByteArray(R"([{"id":true}])"); }, false},
    {"number title", [] { return QByteArray(R"([{"id":1,"title":5}])"); }, false},
    {"text flag", [] { return QByteArray(R"([{"id":1,"important":"yes"}])"); }, false},
    {"fractional position", [] { return QByteArray(R"([{"id":1,"position":7.5}])"); }, false},
    {"position beyond Int64", [] { return QByteArray(R"([{"id":1,"file_count":9223372036854775808}])"); },
     false},
    {"object list id", [] { return QByteArray(R"([{"id":1,"list_id":{"id":2}}])"); }, false},
    {"steps not a list", [] { return QByteArray(R"([{"id":1,"steps":{"id":"s"}}])"); }, false},
    {"step without title", [] { return QByteArray(R"([{"id":1,"steps":[{"id":"s"}]}])"); }, false},
    {"category id null", [] { return QByteArray(R"([{"id":1,"category_ids":[1,null]}])"); }, false},
    {"title a list", [] { return QByteArray(R"([{"id":1,"title":["a"]}])"); }, false},
    {"too deep", [] { return deeper(63); }, false},
    {"far too deep", [] { return deeper(100000); }, false},
};

const char* const replyRows[][2] = {
    {"no tasks key", R"({"lists":[]})"},
    {"tasks null", R"({"tasks":null})"},
    {"tasks an object", R"({"tasks":{"id":1}})"},
    {"tasks text", R"({"tasks":"[]"})"},
    {"a bare list", R"([{"id":1}])"},
    {"tasks twice, null last", R"({"tasks":[{"id":1}],"tasks":null})"},
    {"tasks twice, list last", R"({"tasks":[{"id":1}],"tasks":[{"id":2}]})"},
    {"tasks inside another key", R"({"x":{"tasks":[{"id":1}]},"tasks":[]})"},
};

} // namespace

class tst_TodoTaskStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsTheDocumentPath_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("fast");
        for (const auto& row : listRows)
            QTest::newRow(row.name) << row.bytes() << row.fast;
    }
    void sameAsTheDocumentPath()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, fast);

        const auto viaDocument = outcome([&] { return decodeJson<std::vector<TodoTask>>(parseJson(list)); });
        const auto direct = outcome([&] { return decodeJsonBytes<std::vector<TodoTask>>(list); });
        QCOMPARE(direct.error, viaDocument.error);
        QCOMPARE(direct.tasks, viaDocument.tasks);
        QCOMPARE(readTodoTasks(list).has_value(), fast);
        if (fast)
            QCOMPARE(readTodoTasks(list), viaDocument.tasks);
        // Read in parts side by side, whatever the split, the answer is the same; a clean list
        // long enough is really read in those parts.
        for (int parts : {2, 3, 7}) {
            int split = 0;
            QCOMPARE(readTodoTasksInParts(list, parts, &split), readTodoTasks(list));
            const auto count = readTodoTasks(list) ? readTodoTasks(list)->size() : 0;
            QCOMPARE(split, fast && count >= std::size_t(parts) * 2 ? parts : 1);
        }

        // The same list as a reply of the service.
        const QByteArray reply =
            list.isEmpty() ? QByteArray() : "{\"more\":[1,{}],\"tasks\":" + list + ",\"x\":null}";
        const auto replyViaDocument = outcome([&] { return decodeJson<TasksReply>(parseJson(reply)).value; });
        const auto replyDirect = outcome([&] { return decodeReply<TasksReply>(reply).value; });
        QCOMPARE(replyDirect.error, replyViaDocument.error);
        QCOMPARE(replyDirect.tasks, replyViaDocument.tasks);
        if (fast)
            QCOMPARE(readTodoTasks(reply, "tasks"), replyViaDocument.tasks);
    }

    void everyFieldIsRead()
    {
        const auto tasks = readTodoTasks(QByteArray("[") + everyField + "]");
        QVERIFY(tasks);
        QCOMPARE(tasks->size(), std::size_t(1));
        const TodoTask& t = tasks->front();
        // Spot checks of each kind; the comparison with the document path covers the rest.
        QCOMPARE(t.id.value, QStringLiteral("17"));
        QCOMPARE(t.important, std::optional<bool>(true));
        QCOMPARE(t.position, std::optional<std::int64_t>(-3));
        QCOMPARE(t.list_id, std::optional<FlexibleID>(FlexibleID(QStringLiteral("10"))));
        QCOMPARE(t.steps->size(), std::size_t(2));
        QCOMPARE(t.steps->at(1).id.value, QStringLiteral("2"));
        QCOMPARE(t.categoryIDs(), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        QVERIFY(!t.completed_by);
        QCOMPARE(t.mailbox_id->value, QStringLiteral("mb2"));
    }

    void replyShapes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        for (const auto& row : replyRows)
            QTest::newRow(row[0]) << QByteArray(row[1]);
    }
    void replyShapes()
    {
        QFETCH(QByteArray, reply);
        const auto viaDocument = outcome([&] { return decodeJson<TasksReply>(parseJson(reply)).value; });
        const auto direct = outcome([&] { return decodeReply<TasksReply>(reply).value; });
        QCOMPARE(direct.error, viaDocument.error);
        QCOMPARE(direct.tasks, viaDocument.tasks);
    }
};

VELTO_TEST_MAIN(tst_TodoTaskStream)
#include "tst_TodoTaskStream.moc"

// The records' optional texts and ids keep "absent" in the value's own state (a null string)
// instead of a flag. They must behave exactly as std::optional did: an empty text that was given
// is still there after a null-looking assignment, a decode and an encode, and comparisons order
// and match as before.

#include "core/json/CompactOptional.h"
#include "core/model/TodoTask.h"
#include "core/model/TodoTaskStream.h"

#include <QtTest>

#include <thread>

using namespace velto;

namespace {

// The four states that matter: absent, given but empty, and two different texts.
std::optional<QString> state(int i)
{
    switch (i) {
    case 0:
        return std::nullopt;
    case 1:
        return QString(); // a null string, given: must read back as an empty text, not absent
    case 2:
        return QStringLiteral("a");
    default:
        return QStringLiteral("b");
    }
}

// std::optional's own answer for the same state (a given null string is an empty text there).
std::optional<QString> reference(int i)
{
    std::optional<QString> v = state(i);
    if (v && v->isNull())
        v = QStringLiteral("");
    return v;
}

} // namespace

class tst_CompactOptional : public QObject {
    Q_OBJECT

private slots:
    void behavesAsStdOptional()
    {
        for (int i = 0; i < 4; ++i) {
            const OptionalText a = state(i);
            QCOMPARE(a.has_value(), reference(i).has_value());
            QCOMPARE(std::optional<QString>(a), reference(i));
            QCOMPARE(a.value_or(QStringLiteral("none")), reference(i).value_or(QStringLiteral("none")));
            for (int j = 0; j < 4; ++j) {
                const OptionalText b = state(j);
                QCOMPARE(a == b, reference(i) == reference(j));
                QCOMPARE(a < b, reference(i) < reference(j));
                QCOMPARE(a == reference(j), reference(i) == reference(j));
            }
        }
    }

    // Each optional owns its value: a copy, an assignment or a move between any two states gives
    // the source's value, and a later change of one leaves the other as it was.
    void copiesAndMovesOwnTheirValue_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        for (int from = 0; from < 4; ++from) {
            for (int to = 0; to < 4; ++to)
                QTest::addRow("%d onto %d", from, to) << from << to;
        }
    }
    void copiesAndMovesOwnTheirValue()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const auto read = [](const OptionalText& v) { return std::optional<QString>(v); };

        OptionalText source = state(from);
        const OptionalText copied(source);
        OptionalText assigned = state(to);
        assigned = source;
        QCOMPARE(read(copied), reference(from));
        QCOMPARE(read(assigned), reference(from));
        source = QStringLiteral("changed");
        QCOMPARE(read(copied), reference(from));
        QCOMPARE(read(assigned), reference(from));
        source.reset();
        QCOMPARE(read(assigned), reference(from));

        OptionalText moved = state(to);
        OptionalText from2 = assigned;
        moved = std::move(from2);
        QCOMPARE(read(moved), reference(from));
        QVERIFY(!from2.has_value()); // a moved-from one is absent
        OptionalText constructed(std::move(moved));
        QCOMPARE(read(constructed), reference(from));

        OptionalText& self = assigned;
        assigned = self;
        QCOMPARE(read(assigned), reference(from));

        OptionalText emplaced = state(to);
        if (const std::optional<QString> value = reference(from))
            QCOMPARE(emplaced.emplace(*value), *value);
        else
            emplaced.reset();
        QCOMPARE(read(emplaced), reference(from));

        // Records copy their fields the same way.
        TodoTask task;
        task.title = state(from);
        task.list_id = reference(from) ? std::optional(FlexibleID(*reference(from))) : std::nullopt;
        const TodoTask copy = task;
        task.title = QStringLiteral("changed");
        task.list_id.reset();
        QCOMPARE(read(copy.title), reference(from));
        QCOMPARE(copy.list_id.has_value(), reference(from).has_value());
    }

    // Copies share one counted block: a copy reads the very value, and writing through one of them
    // (emplace, assignment, reset) gives that one its own block and leaves every other copy as it was,
    // also when the copies are made and dropped on several threads at once.
    void copiesShareTheirBlockUntilOneIsWritten()
    {
        OptionalText source = QStringLiteral("shared");
        OptionalText copy = source;
        QCOMPARE(&*copy, &*source);
        const QString* before = &*source;
        source.emplace(QStringLiteral("written"));
        QCOMPARE(*copy, QStringLiteral("shared"));
        QCOMPARE(*source, QStringLiteral("written"));
        QCOMPARE(&*copy, before);
        // Alone again, it writes in place.
        const QString* alone = &*source;
        source.emplace(QStringLiteral("again"));
        QCOMPARE(&*source, alone);

        OptionalText third = copy;
        copy.reset();
        QCOMPARE(*third, QStringLiteral("shared"));
        copy = third;
        third = QStringLiteral("other");
        QCOMPARE(*copy, QStringLiteral("shared"));

        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&copy] {
                for (int i = 0; i < 20000; ++i) {
                    OptionalText mine = copy;
                    OptionalText other;
                    other = mine;
                    if (*other != QStringLiteral("shared"))
                        std::abort();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(*copy, QStringLiteral("shared"));
        copy.emplace(QStringLiteral("alone")); // the count came back to one: writes in place
        QCOMPARE(&*copy, before);
    }

    // A value many records repeat is kept once: every optional of it reads the one value, and
    // changing or dropping one of them leaves the others and the kept value as they were.
    void lastingValuesAreSharedAndNeverChanged()
    {
        const QString list = QStringLiteral("list-lasting-1");
        const OptionalText a = LastingValues<QString>::of(list, list.size());
        OptionalText b = LastingValues<QString>::of(QString(list), list.size());
        QCOMPARE(std::optional<QString>(a), std::optional(list));
        QCOMPARE(&*a, &*b);
        OptionalText copy = b;
        QCOMPARE(&*copy, &*a);
        copy = QStringLiteral("changed");
        b.emplace(QStringLiteral("changed too"));
        QCOMPARE(*a, list);
        QCOMPARE(*LastingValues<QString>::of(list, list.size()), list);
        {
            OptionalText dropped = a;
            dropped.reset();
        }
        OptionalText assigned = QStringLiteral("own");
        assigned = a;
        QCOMPARE(&*assigned, &*a);
        assigned = std::move(copy);
        QCOMPARE(*assigned, QStringLiteral("changed"));
        QCOMPARE(*a, list);

        // Given empty, it stays given.
        const OptionalText empty = LastingValues<QString>::of(QString(), 0);
        QVERIFY(empty.has_value() && empty->isEmpty());

        // Long values are not kept: each optional has its own.
        const QString longText(200, u'x');
        const OptionalText long1 = LastingValues<QString>::of(longText, longText.size());
        const OptionalText long2 = LastingValues<QString>::of(longText, longText.size());
        QCOMPARE(*long1, longText);
        QVERIFY(&*long1 != &*long2);
    }

    // The reader of to-do lists gives the references and texts that repeat as lasting values, in
    // every part of a list read side by side; a change of one record touches no other.
    void readRecordsShareTheirRepeatedValues()
    {
        QByteArray list = "[";
        for (int i = 0; i < 400; ++i) {
            list += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) +
                    R"(,"list_id":"L7","owner_id":5,"repeat":"daily","title":"t"})";
        }
        list += "]";
        int parts = 0;
        auto tasks = readTodoTasksInParts(list, 4, &parts);
        QVERIFY(tasks);
        QCOMPARE(parts, 4);
        std::vector<TodoTask>& read = *tasks;
        QCOMPARE(read.size(), std::size_t(400));
        QCOMPARE(read.front().list_id->value, QStringLiteral("L7"));
        QCOMPARE(read.back().owner_id->value, QStringLiteral("5"));
        QCOMPARE(&*read.front().list_id, &*read.back().list_id);
        QCOMPARE(&*read.front().owner_id, &*read.back().owner_id);
        QCOMPARE(&*read.front().repeat, &*read.back().repeat);
        read.front().list_id = FlexibleID(QStringLiteral("L8"));
        read.front().repeat.reset();
        QCOMPARE(read.back().list_id->value, QStringLiteral("L7"));
        QCOMPARE(*read.back().repeat, QStringLiteral("daily"));
        const TodoTask copy = read[1];
        QCOMPARE(&*copy.list_id, &*read.back().list_id);
    }

    void givenEmptyValuesStayGiven()
    {
        OptionalText text;
        QVERIFY(!text && text == std::nullopt);
        QVERIFY(text->isNull()); // an absent text reads as a null one, never as garbage
        QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, (void)text.value());
        text = QString();
        QVERIFY(text.has_value());
        QVERIFY(text->isEmpty());
        text.emplace();
        QVERIFY(text.has_value());
        text.reset();
        QVERIFY(!text.has_value());
        text = std::optional<QString>(QString());
        QVERIFY(text.has_value());
        text = std::nullopt;
        QVERIFY(!text.has_value());

        OptionalID id = FlexibleID(QString());
        QVERIFY(id.has_value());
        QCOMPARE(id->value, QStringLiteral(""));
        QVERIFY(id != OptionalID());
    }

    // An empty text, a missing key and a null read through both decoders and written back.
    void emptyMissingAndNullThroughTheCodec_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("keyWritten");
        QTest::newRow("empty text") << QByteArray(R"({"id":1,"title":"","list_id":""})") << true << true;
        QTest::newRow("missing") << QByteArray(R"({"id":1})") << false << false;
        QTest::newRow("null") << QByteArray(R"({"id":1,"title":null,"list_id":null})") << false << false;
        QTest::newRow("text") << QByteArray(R"({"id":1,"title":"x","list_id":"7"})") << true << true;
    }
    void emptyMissingAndNullThroughTheCodec()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, present);
        QFETCH(bool, keyWritten);
        const TodoTask fromDocument = Json::parse(record.toStdString()).get<TodoTask>();
        const std::vector<TodoTask> fromBytes = BytesCodec<std::vector<TodoTask>>::decode("[" + record + "]");
        QCOMPARE(fromBytes.size(), std::size_t(1));
        for (const TodoTask& t : {fromDocument, fromBytes.front()}) {
            QCOMPARE(t.title.has_value(), present);
            QCOMPARE(t.list_id.has_value(), present);
            const Json written = Codec<TodoTask>::encode(t);
            QCOMPARE(written.contains("title"), keyWritten);
            QCOMPARE(written.contains("list_id"), keyWritten);
            if (keyWritten)
                QCOMPARE(Json::parse(record.toStdString())["title"], written["title"]);
        }
        QCOMPARE(fromBytes.front(), fromDocument);
    }
};

QTEST_GUILESS_MAIN(tst_CompactOptional)
#include "tst_CompactOptional.moc"

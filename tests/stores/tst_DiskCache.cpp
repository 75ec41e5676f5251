#include "core/cache/DiskCache.h"
#include "core/cache/EncodedList.h"
#include "core/model/TodoTask.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"
#include "support/HostileFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QStandardPaths>
#include <QtTest>

using namespace velto;

namespace {

TodoTask task(const QString& id, const QString& title)
{
    TodoTask t;
    t.id = FlexibleID(id);
    t.title = title;
    return t;
}

// A value whose encoding waits until the test lets it go, so a test can act while a write is
// under way on the cache's thread.
struct Gate {
    static inline QSemaphore entered{0};
    static inline QSemaphore proceed{0};
};

void setDemo(bool on)
{
    UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), on);
}

} // namespace

template <>
struct velto::Codec<Gate> {
    static Json encode(const Gate&)
    {
        Gate::entered.release();
        Gate::proceed.acquire();
        return Json::array();
    }
};

class tst_DiskCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        setDemo(false);
        for (const char* name : {"tasks", "lists", "sharing"})
            DiskCache::remove(QString::fromLatin1(name));
    }

    void filesAreNamedAfterTheCacheInTheCacheLocation()
    {
        const auto path = DiskCache::url(QStringLiteral("tasks"));
        QVERIFY(path);
        QCOMPARE(QFileInfo(*path).fileName(), QStringLiteral("velto-todo-tasks.json"));
        QCOMPARE(QFileInfo(*path).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
        // A name can never leave the cache folder.
        QCOMPARE(QFileInfo(*DiskCache::url(QStringLiteral("../x"))).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    }

    void writtenFilesAreCompactJsonForTheOwnerOnly()
    {
        TodoTask withoutNotes = task(QStringLiteral("7"), QStringLiteral("Call"));
        DiskCache::write(QStringLiteral("tasks"), std::vector<TodoTask>{withoutNotes});
        QFile file(*DiskCache::url(QStringLiteral("tasks")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Ids as strings, absent fields left out, no pretty printing.
        QCOMPARE(file.readAll(), QByteArray(R"([{"id":"7","title":"Call"}])"));
        QCOMPARE(file.permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(file.permissions() & QFile::ReadOwner);

        const auto back = DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks"));
        QVERIFY(back);
        QCOMPARE(*back, std::vector<TodoTask>{withoutNotes});
        QVERIFY(!back->front().notes);
    }

    void unreadableFilesReadAsNone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("{{{");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("wrong shape") << QByteArray(R"({"id":"1"})");
        QTest::newRow("record without id") << QByteArray(R"([{"title":"x"}])");
        QTest::newRow("cut short") << QByteArray("[{\"id\":\"1\",\"title\":\"Call the ba");
        QTest::newRow("cut after a record") << QByteArray(R"([{"id":"1"},)");
        QTest::newRow("trailing bytes") << QByteArray(R"([{"id":"1"}]])");
        QTest::newRow("null record") << QByteArray(R"([{"id":"1"},null])");
        QTest::newRow("null id") << QByteArray(R"([{"id":null}])");
        QTest::newRow("fractional id") << QByteArray(R"([{"id":1.5}])");
        QTest::newRow("wrong type deep in a record") << QByteArray(R"([{"id":"1","steps":[{"id":"s","title":7}]}])");
        QTest::newRow("bare string") << QByteArray(R"("tasks")");
        QTest::newRow("NUL bytes") << QByteArray("[\0\0]", 5);
        QTest::newRow("bad UTF-8") << QByteArray("[{\"id\":\"\xFF\"}]");
        QTest::newRow("nested too deep") << QByteArray(70, '[') + QByteArray(70, ']');
    }
    void unreadableFilesReadAsNone()
    {
        QFETCH(QByteArray, bytes);
        QFile file(*DiskCache::url(QStringLiteral("tasks")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(!DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks")));
        QVERIFY(!DiskCache::read<std::vector<TodoTask>>(QStringLiteral("never-written")));
    }

    // A store started over a broken "tasks" file starts empty and not loaded; the file is left
    // for the next load to replace.
    void brokenTasksFileStartsAnEmptyStore_data() { unreadableFilesReadAsNone_data(); }
    void brokenTasksFileStartsAnEmptyStore()
    {
        QFETCH(QByteArray, bytes);
        QFile file(*DiskCache::url(QStringLiteral("tasks")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        TodoStore store;
        QVERIFY(store.tasks().empty());
        QVERIFY(!store.loaded());
    }

    // A file is read up to the cap, whatever it holds; one over it is none, the store opens as
    // without a cache, and the log names the cache, its size and the cap (never its content).
    void filesAreReadUpToTheCap_data()
    {
        QTest::addColumn<qint64>("below");
        QTest::newRow("under the cap") << qint64(1);
        QTest::newRow("at the cap") << qint64(0);
        QTest::newRow("over the cap") << qint64(-1);
    }
    void filesAreReadUpToTheCap()
    {
        QFETCH(qint64, below);
        const qint64 capBytes = 64 * 1024;
        const DiskCache::ReadCap cap(capBytes);
        QCOMPARE(DiskCache::readCap(), capBytes);
        // A to-do whose notes fill the file to the size wanted.
        const QByteArray head = "[{\"id\":\"1\",\"title\":\"Pay the rent\",\"notes\":\"", tail = "\"}]";
        const qint64 size = capBytes - below;
        QFile file(*DiskCache::url(QStringLiteral("tasks")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(head + QByteArray(qsizetype(size) - head.size() - tail.size(), 'n') + tail);
        file.close();
        QCOMPARE(file.size(), size);

        const bool over = size > capBytes;
        if (over)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("cache file \"tasks\" is %1 bytes, "
                                                                   "over the cap of %2 bytes")
                                                        .arg(size)
                                                        .arg(capBytes)));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Pay the rent|nnnn")));
        const auto read = DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks"));
        QCOMPARE(read.has_value(), !over);
        if (read)
            QCOMPARE(read->front().title, QStringLiteral("Pay the rent"));

        if (over)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cache file \"tasks\" is")));
        TodoStore store;
        QCOMPARE(store.tasks().size(), over ? std::size_t(0) : std::size_t(1));
        QCOMPARE(store.loaded(), !over);
    }

    // The cap is made for the largest account at its largest records: a to-do with every field
    // present and long texts stays within the bytes the cap allows each.
    void theCapHoldsTheLargestAccount()
    {
        const QString text = QString(QLatin1Char('w')).repeated(180);
        const QString date = QStringLiteral("2026-12-17T09:30:00.123456+00:00");
        const FlexibleID id(QStringLiteral("7f3c2a9e-4b1d-4c8e-9a6f-1d2e3f4a5b6c"));
        TodoTask t;
        t.id = id;
        t.title = text;
        t.notes = text + text + text;
        for (OptionalText TodoTask::*d :
             {&TodoTask::due_at, &TodoTask::reminder_at, &TodoTask::created_at, &TodoTask::my_day_added_at,
              &TodoTask::auto_event_at, &TodoTask::calendar_added_at})
            t.*d = date;
        for (OptionalText TodoTask::*m :
             {&TodoTask::source_message_id, &TodoTask::source_thread_id, &TodoTask::source_from,
              &TodoTask::auto_source, &TodoTask::auto_asked_of, &TodoTask::auto_asked_name,
              &TodoTask::auto_position, &TodoTask::auto_done_reason, &TodoTask::repeat})
            t.*m = QStringLiteral("someone.with.a.long.name@example.com");
        t.auto_evidence = text;
        t.auto_summary = text;
        t.auto_done_evidence = text;
        for (OptionalID TodoTask::*r : {&TodoTask::list_id, &TodoTask::owner_id, &TodoTask::assigned_to,
                                        &TodoTask::assigned_by, &TodoTask::created_by, &TodoTask::mailbox_id})
            t.*r = id;
        t.steps = std::vector<TaskStep>(3, TaskStep{id, QStringLiteral("A step of some length"), date, 3});
        t.category_ids = std::vector<FlexibleID>(3, id);
        t.position = 99999;
        t.file_count = 3;
        t.important = t.suggested = t.deadline_inferred = t.in_my_day = t.auto_event = t.auto_event_all_day =
            true;
        const qint64 bytes = jsonBytes(encodeJson(std::vector<TodoTask>{t})).size();
        QVERIFY2(bytes <= DiskCache::largestRecordBytes, qPrintable(QString::number(bytes)));
        QVERIFY(DiskCache::largestAccount * bytes < DiskCache::maxFileBytes);
        QCOMPARE(DiskCache::readCap(), DiskCache::maxFileBytes);
    }

    // ---- writes on the cache's own thread ----

    void laterWritesLandAndReadsWaitForThem()
    {
        const std::vector<TodoTask> first{task("1", "first")};
        const std::vector<TodoTask> last{task("2", "last")};
        DiskCache::writeLater(QStringLiteral("tasks"), first);
        DiskCache::writeLater(QStringLiteral("tasks"), last);
        // No wait: the read itself waits for the writes of its name, and the last one wins.
        QCOMPARE(DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks")), last);
        QFile file(*DiskCache::url(QStringLiteral("tasks")));
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        // A plain write after a later one still waiting wins as well.
        DiskCache::writeLater(QStringLiteral("tasks"), first);
        DiskCache::write(QStringLiteral("tasks"), last);
        DiskCache::waitForWrites();
        QCOMPARE(DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks")), last);
    }

    // Sign-out removes the files while a write of a large account may still be encoding: the
    // file must stay gone.
    void aRemovalWinsOverAWriteUnderWay()
    {
        Gate::entered.tryAcquire(Gate::entered.available());
        DiskCache::writeLater(QStringLiteral("tasks"), Gate{});
        QVERIFY(Gate::entered.tryAcquire(1, 5000)); // the write is encoding now
        DiskCache::remove(QStringLiteral("tasks"));
        Gate::proceed.release();
        DiskCache::waitForWrites();
        QVERIFY(!QFile::exists(*DiskCache::url(QStringLiteral("tasks"))));

        // A write begun after the removal lands as usual.
        DiskCache::writeLater(QStringLiteral("tasks"), std::vector<TodoTask>{task("3", "next account")});
        DiskCache::waitForWrites();
        QVERIFY(QFile::exists(*DiskCache::url(QStringLiteral("tasks"))));
    }

    // Sign-out empties the whole folder while writes of several names may still be queued behind
    // one that is encoding: none of them may land afterwards, and none counts as on disk.
    void removingEverythingDropsQueuedWrites()
    {
        Gate::entered.tryAcquire(Gate::entered.available());
        DiskCache::writeLater(QStringLiteral("tasks"), Gate{});
        QVERIFY(Gate::entered.tryAcquire(1, 5000));
        const std::vector<TodoTask> queued{task("4", "queued")};
        DiskCache::writeLater(QStringLiteral("lists"), queued);
        DiskCache::removeAll();
        Gate::proceed.release();
        DiskCache::waitForWrites();
        QVERIFY(!QFile::exists(*DiskCache::url(QStringLiteral("tasks"))));
        QVERIFY(!QFile::exists(*DiskCache::url(QStringLiteral("lists"))));
        QVERIFY(!DiskCache::holdsLatest(QStringLiteral("lists")));

        // The next account writes the same value again: nothing of it is on disk.
        DiskCache::writeLater(QStringLiteral("lists"), queued, /*changed=*/false);
        QCOMPARE(DiskCache::read<std::vector<TodoTask>>(QStringLiteral("lists")), queued);
        DiskCache::remove(QStringLiteral("lists"));
    }

    void anUnchangedValueIsNotRewritten()
    {
        const std::vector<TodoTask> cached{task("1", "cached")};
        DiskCache::write(QStringLiteral("tasks"), cached);
        (void)DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks"));
        const QString path = *DiskCache::url(QStringLiteral("tasks"));
        const QDateTime written = QFileInfo(path).lastModified();
        QTest::qWait(20);
        DiskCache::writeLater(QStringLiteral("tasks"), cached, /*changed=*/false);
        DiskCache::waitForWrites();
        QCOMPARE(QFileInfo(path).lastModified(), written);

        // After a removal the file holds nothing of ours: the same value is written again.
        DiskCache::remove(QStringLiteral("tasks"));
        DiskCache::writeLater(QStringLiteral("tasks"), cached, /*changed=*/false);
        QCOMPARE(DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks")), cached);
    }

    void demoModeWritesNothingLater()
    {
        setDemo(true);
        DiskCache::writeLater(QStringLiteral("tasks"), std::vector<TodoTask>{task("2", "demo")});
        DiskCache::waitForWrites();
        setDemo(false);
        QVERIFY(!QFile::exists(*DiskCache::url(QStringLiteral("tasks"))));
    }

    // Read at start-up on the GUI thread: whatever is planted at the path reads as no cache at
    // once, and the next write puts a plain file there without touching what a link led to.
    void hostileFileIsNoCacheAndIsReplaced_data() { test::addHostileRows(); }
    void hostileFileIsNoCacheAndIsReplaced()
    {
        QFETCH(int, kind);
        const QString path = *DiskCache::url(QStringLiteral("tasks"));
        QFile::remove(test::victimOf(path));
        // Both decode as tasks but for their size or depth.
        const QByteArray deep = test::deeplyNestedJson(100'000, "[{\"id\":\"1\",\"title\":\"x\",\"extra\":", "}]");
        // The cap lowered: the file over it need not be hundreds of megabytes.
        const DiskCache::ReadCap cap(1024 * 1024);
        const QByteArray bulky =
            test::bulkyJson(DiskCache::readCap() + 1, "[{\"id\":\"1\",\"title\":\"x\",\"notes\":\"", "\"}]");
        if (test::Hostile(kind) == test::Hostile::OverCap)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("over the cap")));
        QVERIFY(test::plant(test::Hostile(kind), path, deep, bulky));

        QVERIFY(!DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks")));

        const std::vector<TodoTask> tasks{task("7", "Call")};
        DiskCache::write(QStringLiteral("tasks"), tasks);
        if (test::Hostile(kind) == test::Hostile::Folder) {
            QVERIFY(QFileInfo(path).isDir()); // not ours to remove; the cache stays off
        } else {
            QVERIFY(test::isPlainFile(path));
            QCOMPARE(DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks")), tasks);
        }
        QFile victim(test::victimOf(path));
        if (victim.open(QIODevice::ReadOnly))
            QCOMPARE(victim.readAll(), test::victimBytes());
        QDir().rmdir(path);
    }

    void demoModeNeitherReadsNorWritesButRemoves()
    {
        DiskCache::write(QStringLiteral("tasks"), std::vector<TodoTask>{task("1", "real")});
        setDemo(true);
        DiskCache::write(QStringLiteral("tasks"), std::vector<TodoTask>{task("2", "demo")});
        DiskCache::write(QStringLiteral("lists"), std::vector<TaskList>{});
        QVERIFY(!DiskCache::read<std::vector<TodoTask>>(QStringLiteral("tasks")));
        QVERIFY(!QFile::exists(*DiskCache::url(QStringLiteral("lists"))));
        DiskCache::remove(QStringLiteral("tasks"));
        QVERIFY(!QFile::exists(*DiskCache::url(QStringLiteral("tasks"))));
        setDemo(false);
    }

    void sharingRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<int>("lists");
        QTest::addColumn<QString>("me");
        QTest::newRow("me as a number")
            << QByteArray(R"({"lists":[{"id":3,"name":"Home"}],"people":[],"me":5})") << false << 0
            << QString();
        QTest::newRow("me as text") << QByteArray(
                                           R"({"lists":[{"id":3,"name":"Home"}],"people":[],"me":"5"})")
                                    << true << 1 << QStringLiteral("5");
        QTest::newRow("without me") << QByteArray(R"({"lists":[],"people":[{"id":"2","name":"Ann"}]})")
                                    << true << 0 << QString();
        QTest::newRow("without people") << QByteArray(R"({"lists":[],"me":"5"})") << false << 0 << QString();
        QTest::newRow("unknown keys ignored")
            << QByteArray(R"({"lists":[],"people":[],"extra":1})") << true << 0 << QString();
    }
    void sharingRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(int, lists);
        QFETCH(QString, me);
        try {
            const auto sharing = decodeJsonBytes<TodoStore::Sharing>(json);
            QVERIFY(decodes);
            QCOMPARE(int(sharing.lists.size()), lists);
            QCOMPARE(sharing.me.value_or(QString()), me);
            // Written back, an absent id stays absent.
            QCOMPARE(decodeJsonBytes<TodoStore::Sharing>(jsonBytes(encodeJson(sharing))), sharing);
            QCOMPARE(encodeJson(sharing).contains("me"), sharing.me.has_value());
        } catch (const DecodingError&) {
            QVERIFY(!decodes);
        }
    }

    // A list of shared records encoded step by step keeps the bytes of the records it held before:
    // after every step the bytes must be those of the list encoded whole, whatever moved, went or
    // came. Steps: "edit:i" (a new copy with another title), "remove:i", "append", "front" (a new
    // record first), "reverse", "renew" (every record a new, equal copy), "twice:i" (the record at
    // i again at the end, the same copy), "empty".
    void aListEncodedByRecordIsTheListEncodedWhole_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("one edited in place") << QStringList{"edit:3", "edit:3", "edit:0", "edit:9"};
        QTest::newRow("one completed from the middle") << QStringList{"remove:4", "remove:4", "remove:0"};
        QTest::newRow("the last one removed, then one added")
            << QStringList{"remove:9", "append", "append", "remove:9"};
        QTest::newRow("edits beside a removal") << QStringList{"edit:2", "remove:3", "edit:3", "remove:2"};
        QTest::newRow("a new one first") << QStringList{"front", "edit:1", "front"};
        QTest::newRow("another order") << QStringList{"reverse", "edit:5", "reverse"};
        QTest::newRow("equal copies of every record") << QStringList{"renew", "edit:7"};
        QTest::newRow("one record twice") << QStringList{"twice:2", "edit:2", "remove:0"};
        QTest::newRow("emptied and filled") << QStringList{"empty", "append", "append"};
    }

    void aListEncodedByRecordIsTheListEncodedWhole()
    {
        QFETCH(QStringList, steps);
        using List = std::vector<std::shared_ptr<const TodoTask>>;
        List list;
        int made = 0;
        const auto fresh = [&] {
            ++made;
            auto t = task(QString::number(made), QStringLiteral("To-do ") + QString::number(made));
            if (made % 3 == 0)
                t.notes = QStringLiteral("Notes with \"quotes\" and a line\nbreak, ü");
            if (made % 4 == 0)
                t.steps = std::vector<TaskStep>{TaskStep{FlexibleID(QStringLiteral("s")), QStringLiteral("Step")}};
            return std::make_shared<const TodoTask>(std::move(t));
        };
        for (int i = 0; i < 10; ++i)
            list.push_back(fresh());

        EncodedList<TodoTask> encoded;
        const auto expectWhole = [&](const QString& after) {
            const std::optional<QByteArray> bytes = encoded.encode(std::make_shared<const List>(list));
            QVERIFY(bytes.has_value());
            QVERIFY2(*bytes == jsonBytes(encodeJson(list)), qPrintable(QStringLiteral("after ") + after));
        };
        expectWhole(QStringLiteral("the first encoding"));
        for (const QString& step : steps) {
            const QStringList parts = step.split(':');
            const std::size_t at = parts.size() > 1 ? std::size_t(parts[1].toInt()) : 0;
            if (parts[0] == "edit") {
                TodoTask copy = *list.at(at);
                copy.title = copy.title.value_or(QString()) + QStringLiteral(" (edited)");
                list.at(at) = std::make_shared<const TodoTask>(std::move(copy));
            } else if (parts[0] == "remove") {
                list.erase(list.begin() + qsizetype(at));
            } else if (parts[0] == "append") {
                list.push_back(fresh());
            } else if (parts[0] == "front") {
                list.insert(list.begin(), fresh());
            } else if (parts[0] == "reverse") {
                std::reverse(list.begin(), list.end());
            } else if (parts[0] == "renew") {
                for (auto& record : list)
                    record = std::make_shared<const TodoTask>(*record);
            } else if (parts[0] == "twice") {
                list.push_back(list.at(at));
            } else if (parts[0] == "empty") {
                list.clear();
            }
            expectWhole(step);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

VELTO_TEST_MAIN(tst_DiskCache)
#include "tst_DiskCache.moc"

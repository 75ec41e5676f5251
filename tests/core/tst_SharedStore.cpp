/*
 * Checks how the shared records turn into JSON and back, and how the two queues read, write and
 * remove their entries. Records pass through encodeJson and decodeJson, mostly fed by data tables.
 * The queue tests first build a MemoryGroupDefaults and install it with UseGroupDefaults, because
 * without an installed store the queue functions neither keep nor return anything. Completions are
 * stored as a list of texts and pending adds as JSON bytes; a stored value of the wrong shape
 * reads as an empty queue.
 */
#include "support/TestEnv.h"

#include "core/bridge/SharedStore.h"

// The app-group records as the group's JSON writes them, and the two queues over a group store of
// the test's own.

using namespace velto;
using namespace velto::SharedStore;

namespace {

// The zone is fixed to UTC and the time defaults to midnight, so the second counts expected below
// hold whatever zone the machine is in.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

// Lets the data tables carry Item values through QVariant. It stands outside the namespaces
// because the macro specialises a Qt template, hence the full name.
Q_DECLARE_METATYPE(velto::SharedStore::Item)

class tst_SharedStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemWritesOnlyItsKeys_data()
    {
        QTest::addColumn<Item>("item");
        QTest::addColumn<QByteArray>("json");
        // An absent due date or list leaves its key out; no null is written in its place.
        QTest::newRow("no due date, no list: three keys")
            << Item{"7", "Call Anna", std::nullopt, false, std::nullopt}
            << QByteArray(R"({"id":"7","important":false,"title":"Call Anna"})");
        // Dates are written as seconds since the start of 2001 in UTC, so 01:00 on that first day
        // gives 3600.
        QTest::newRow("due one hour after the reference date")
            << Item{"7", "Call", utc(2001, 1, 1, 1), true, std::nullopt}
            << QByteArray(R"({"due":3600,"id":"7","important":true,"title":"Call"})");
        // Half a second before the reference date gives -0.5. The empty title is still written,
        // since only absent values lose their key.
        QTest::newRow("due before the reference date, with a fraction")
            << Item{"7", "", utc(2000, 12, 31, 23, 59, 59, 500), false, QStringLiteral("Home")}
            << QByteArray(R"({"due":-0.5,"id":"7","important":false,"list":"Home","title":""})");
        // 31 March 2024 is 8490 days after the reference date: 8490 x 86400, plus 43200 for noon,
        // is 733579200.
        QTest::newRow("a recent date")
            << Item{"x", "t", utc(2024, 3, 31, 12), false, std::nullopt}
            << QByteArray(R"({"due":733579200,"id":"x","important":false,"title":"t"})");
    }
    void itemWritesOnlyItsKeys()
    {
        QFETCH(Item, item);
        QFETCH(QByteArray, json);
        // Comparing bytes instead of parsed values also pins the order of the keys and would
        // reveal an extra one.
        QCOMPARE(jsonBytes(encodeJson(item)), json);
        QCOMPARE(decodeJson<Item>(parseJson(json)), item);
    }

    void recordsDecodeOnlyWhole_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("snapshot without updated")
            << "Snapshot" << QByteArray(R"({"signedIn":true,"today":[],"lists":[]})") << false;
        QTest::newRow("snapshot with updated as text")
            << "Snapshot"
            << QByteArray(R"({"signedIn":true,"today":[],"lists":[],"updated":"2024-01-01T00:00:00Z"})")
            << false;
        QTest::newRow("snapshot without lists")
            << "Snapshot" << QByteArray(R"({"signedIn":false,"today":[],"updated":0})") << false;
        // The fault sits one level down: a bad item makes the whole snapshot fail instead of being
        // left out of today.
        QTest::newRow("snapshot whose one item lacks important")
            << "Snapshot"
            << QByteArray(R"({"signedIn":true,"today":[{"id":"1","title":"a"}],"lists":[],"updated":0})")
            << false;
        QTest::newRow("snapshot, all four keys, empty arrays")
            << "Snapshot" << QByteArray(R"({"signedIn":false,"today":[],"lists":[],"updated":12.25})")
            << true;
        // 1e300 is a proper JSON number, so checking the type is not enough; the decoder must also
        // refuse seconds that no date can hold.
        QTest::newRow("item with a due date far outside the calendar")
            << "Item" << QByteArray(R"({"id":"1","title":"a","important":false,"due":1e300})") << false;
        QTest::newRow("item with an id as a number")
            << "Item" << QByteArray(R"({"id":1,"title":"a","important":false})") << false;
        QTest::newRow("list name without name") << "ListName" << QByteArray(R"({"id":"1"})") << false;
        QTest::newRow("pending add with only a title")
            << "PendingAdd" << QByteArray(R"({"title":"a"})") << true;
        QTest::newRow("pending add without title") << "PendingAdd" << QByteArray(R"({"notes":"a"})") << false;
    }
    void recordsDecodeOnlyWhole()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        // Parsed outside the try block, so that only the step from JSON to record can count as a
        // refusal.
        const Json j = parseJson(json);
        bool decoded = true;
        // A name other than the first three falls through to PendingAdd, so a new kind of record
        // needs its own branch.
        try {
            if (record == QLatin1String("Snapshot"))
                (void)decodeJson<Snapshot>(j);
            else if (record == QLatin1String("Item"))
                (void)decodeJson<Item>(j);
            else if (record == QLatin1String("ListName"))
                (void)decodeJson<ListName>(j);
            else
                (void)decodeJson<PendingAdd>(j);
        } catch (const DecodingError&) {
            decoded = false;
        }
        QCOMPARE(decoded, decodes);
    }

    void snapshotRoundTrip()
    {
        Snapshot snapshot;
        snapshot.signedIn = true;
        // One item has both optional values and the other has neither, so both forms go through
        // the round trip.
        snapshot.today = {{"1", "Report", utc(2024, 5, 2, 9, 30), true, QStringLiteral("Work")},
                          {"2", "Milk", std::nullopt, false, std::nullopt}};
        snapshot.lists = {{"10", "💼 Work"}};
        snapshot.updated = utc(2024, 5, 2, 8, 0, 0, 125);
        const Json written = encodeJson(snapshot);
        // 8522 days and 8 hours make 8522 x 86400 + 28800 = 736329600 seconds. The 125 ms become
        // .125, which a double holds exactly, so no tolerance is needed.
        QCOMPARE(written["updated"], Json(736329600.125));
        QCOMPARE(written["lists"][0].size(), std::size_t(2));
        QCOMPARE(decodeJson<Snapshot>(written), snapshot);
    }

    // No UseGroupDefaults is made here, so defaults() is null. The setters must accept that
    // quietly, and the reads after them must find nothing.
    void noContainerMeansNothingIsReadOrWritten()
    {
        QVERIFY(!available());
        QCOMPARE(defaults(), nullptr);
        setPendingCompletions({"1"});
        queueCompletion(QStringLiteral("2"));
        setPendingAdds({{"a", std::nullopt, std::nullopt}});
        QVERIFY(pendingCompletions().isEmpty());
        QVERIFY(pendingAdds().empty());

        // Whatever the group's store holds, without the container nobody sees it.
        MemoryGroupDefaults store;
        // This store is filled but not installed, so the queue functions have no way to reach it.
        store.setValue(pendingCompletionsKey, QStringList{"9"});
        QVERIFY(pendingCompletions().isEmpty());
    }

    void completionsQueue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("missing") << QVariant() << QStringList();
        QTest::newRow("texts in order, repeats kept")
            << QVariant(QStringList{"3", "1", "3"}) << QStringList{"3", "1", "3"};
        QTest::newRow("a list of texts from another writer")
            << QVariant(QVariantList{QStringLiteral("4"), QStringLiteral("5")}) << QStringList{"4", "5"};
        // The number is neither skipped nor turned into text: one element of another type empties
        // the whole result.
        QTest::newRow("a list with a number in it")
            << QVariant(QVariantList{QStringLiteral("4"), 5}) << QStringList();
        QTest::newRow("one text, not a list") << QVariant(QStringLiteral("4")) << QStringList();
        // JSON bytes are the stored form of the add queue; the completion queue does not parse
        // them.
        QTest::newRow("data") << QVariant(QByteArray("[\"4\"]")) << QStringList();
    }
    void completionsQueue()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, read);
        MemoryGroupDefaults store;
        // Holds a pointer to the store, so it is declared after it and destroyed before it.
        UseGroupDefaults use(&store);
        store.setValue(pendingCompletionsKey, stored);
        QCOMPARE(pendingCompletions(), read);
    }

    void removingACompletionRemovesEveryCopy()
    {
        MemoryGroupDefaults store;
        UseGroupDefaults use(&store);
        queueCompletion(QStringLiteral("7"));
        queueCompletion(QStringLiteral("8"));
        queueCompletion(QStringLiteral("7"));
        QCOMPARE(pendingCompletions(), (QStringList{"7", "8", "7"}));
        removeCompletion(QStringLiteral("7"));
        QCOMPARE(pendingCompletions(), QStringList{"8"});
    }

    void pendingAddsRead_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("count");
        QTest::newRow("missing") << QVariant() << 0;
        QTest::newRow("an array with one object of only a title")
            << QVariant(QByteArray(R"([{"title":"Milk"}])")) << 1;
        QTest::newRow("that object, not in an array") << QVariant(QByteArray(R"({"title":"Milk"})")) << 0;
        // The good first element is not rescued: the array decodes whole or not at all.
        QTest::newRow("one bad element spoils the array")
            << QVariant(QByteArray(R"([{"title":"Milk"},{"notes":"x"}])")) << 0;
        QTest::newRow("not JSON") << QVariant(QByteArray("[{")) << 0;
        QTest::newRow("text, not data") << QVariant(QStringLiteral(R"([{"title":"Milk"}])")) << 0;
    }
    void pendingAddsRead()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, count);
        MemoryGroupDefaults store;
        UseGroupDefaults use(&store);
        store.setValue(pendingAddsKey, stored);
        const auto adds = pendingAdds();
        QCOMPARE(int(adds.size()), count);
        if (count == 1)
            QCOMPARE(adds.front(), (PendingAdd{"Milk", std::nullopt, std::nullopt}));
        // Reading never rewrites what is there, decodable or not.
        QCOMPARE(store.value(pendingAddsKey), stored);
        // The one write is the setValue above, so this also catches a read that writes back an
        // identical value.
        QCOMPARE(store.writes(), 1);
    }

    void removingAnAddRemovesEveryEqualEntry()
    {
        MemoryGroupDefaults store;
        UseGroupDefaults use(&store);
        const PendingAdd milk{"Milk", QStringLiteral("3"), std::nullopt};
        const PendingAdd milkElsewhere{"Milk", QStringLiteral("4"), std::nullopt};
        // Empty notes are not the same as absent notes, so this entry differs from milk and must
        // survive its removal.
        const PendingAdd milkWithNotes{"Milk", QStringLiteral("3"), QStringLiteral("")};
        setPendingAdds({milk, milkElsewhere, milk, milkWithNotes});
        QCOMPARE(store.value(pendingAddsKey).typeId(), QMetaType::QByteArray);
        // The empty notes keep their key here while the absent ones have none, which is how the
        // two stay apart in the store.
        QCOMPARE(store.value(pendingAddsKey).toByteArray(),
                 QByteArray(R"([{"listID":"3","title":"Milk"},{"listID":"4","title":"Milk"},)"
                            R"({"listID":"3","title":"Milk"},{"listID":"3","notes":"","title":"Milk"}])"));
        // Both copies of milk go; the entries differing only in list or notes stay, in their old
        // order.
        removePendingAdd(milk);
        QCOMPARE(pendingAdds(), (std::vector<PendingAdd>{milkElsewhere, milkWithNotes}));
    }
};

VELTO_TEST_MAIN(tst_SharedStore)
#include "tst_SharedStore.moc"

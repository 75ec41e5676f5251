// ctest-labels: net
#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "platform/UserDefaults.h"
#include "stores/EmailScanStore.h"
#include "stores/Mailboxes.h"
#include "stores/PromisesStore.h"
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using test::FakeReply;

namespace {

struct Fixture {
    test::FakeService service;
    APIClient client{service.baseUrl()};
    test::PickService pick{client};
    Mailboxes mailboxes;

    Fixture()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }

    void promises(QByteArray json)
    {
        service.on("GET", "/api/commitments", FakeReply::json(200, std::move(json)));
    }
};

QStringList ids(const std::vector<Promise>& promises)
{
    QStringList out;
    for (const auto& p : promises)
        out << p.id.value;
    return out;
}

const QByteArray promisesJson = R"({"commitments":[
    {"id":1,"commitment_text":"Undated"},
    {"id":2,"commitment_text":"Late","due_at":"2024-03-09T10:00:00.000Z","mailbox_id":902},
    {"id":3,"commitment_text":"Soon","due_at":"2024-03-06T10:00:00Z"},
    {"id":4,"commitment_text":"Unreadable date","due_at":"next week"},
    {"id":5,"commitment_text":"Soon too","due_at":"2024-03-06T10:00:00.000Z","mailbox_id":901}]})";

} // namespace

class tst_PromisesStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        DiskCache::remove(QStringLiteral("promises"));
        UserDefaults::standard().remove(QStringLiteral("mailbox_picked"));
    }

    void sortedByDueDateUndatedLast()
    {
        Fixture f;
        f.promises(promisesJson);
        PromisesStore store(&f.mailboxes);
        QVERIFY(!store.loaded());
        test::syncAwait(store.load());
        QVERIFY(store.loaded());
        // Equal dates keep the service's order; a date that does not read counts as none.
        QCOMPARE(ids(store.sorted()), (QStringList{"3", "5", "2", "1", "4"}));
        QCOMPARE(store.count(), 5);
    }

    void theShownMailboxNarrowsThem()
    {
        Fixture f;
        f.promises(promisesJson);
        f.mailboxes.setAll(decodeJsonBytes<std::vector<Mailbox>>(
            R"([{"id":901,"email":"a@x","isPrimary":true},{"id":902,"email":"b@x"}])"));
        PromisesStore store(&f.mailboxes);
        test::syncAwait(store.load());
        QSignalSpy changed(&store, &PromisesStore::changed);
        f.mailboxes.setPicked(QStringLiteral("902"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ids(store.sorted()), QStringList{"2"});
        // Promises without a mailbox belong to the primary one.
        f.mailboxes.setPicked(QStringLiteral("901"));
        QCOMPARE(ids(store.sorted()), (QStringList{"3", "5", "1", "4"}));
    }

    void aFailedLoadKeepsWhatWasThere()
    {
        Fixture f;
        f.promises(promisesJson);
        PromisesStore store(&f.mailboxes);
        test::syncAwait(store.load());
        f.service.on("GET", "/api/commitments", FakeReply::json(500, "{}"));
        test::syncAwait(store.load());
        QCOMPARE(store.items().size(), 5u);
    }

    void theCacheCarriesThemToTheNextStartUntilCleared()
    {
        Fixture f;
        f.promises(promisesJson);
        {
            PromisesStore store(&f.mailboxes);
            test::syncAwait(store.load());
        }
        PromisesStore restored(&f.mailboxes);
        QCOMPARE(restored.items().size(), 5u);
        QVERIFY(!restored.loaded());
        restored.clear();
        QVERIFY(restored.items().empty());
        PromisesStore afterSignOut(&f.mailboxes);
        QVERIFY(afterSignOut.items().empty());
    }

    void mailReadingState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("needsMailbox");
        const int unknown = int(EmailScanStore::State::unknown);
        const int ready = int(EmailScanStore::State::ready);
        const int unsupported = int(EmailScanStore::State::unsupported);
        QTest::newRow("on") << 200 << QByteArray(R"({"enabled":true,"available":true})") << ready << true
                            << false;
        QTest::newRow("a mailbox is needed")
            << 200 << QByteArray(R"({"enabled":false,"available":false,"needsMailbox":true})") << ready
            << false << true;
        QTest::newRow("not offered") << 404 << QByteArray("{}") << unsupported << false << false;
        QTest::newRow("a failure") << 500 << QByteArray("{}") << unknown << false << false;
        QTest::newRow("an unreadable reply") << 200 << QByteArray("[]") << unknown << false << false;
    }
    void mailReadingState()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(bool, needsMailbox);
        Fixture f;
        f.service.on("GET", "/api/me/todo-engine", FakeReply::json(status, body));
        EmailScanStore scan;
        test::syncAwait(scan.load());
        QCOMPARE(int(scan.state()), state);
        QCOMPARE(scan.enabled(), enabled);
        QCOMPARE(scan.needsMailbox(), needsMailbox);
        scan.reset();
        QCOMPARE(scan.state(), EmailScanStore::State::unknown);
    }
};

VELTO_TEST_MAIN(tst_PromisesStore)
#include "tst_PromisesStore.moc"

// ctest-labels: net
#include "MailFixture.h"
#include "core/async/Launch.h"
#include "core/calendar/CalendarDraft.h"
#include "core/dates/ServerDate.h"
#include "stores/PromisesStore.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"
#include "support/TestTime.h"

#include <QFile>
#include <QNetworkReply>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <chrono>

using namespace velto;
using namespace std::chrono_literals;
using test::FakeReply;
using test::idsOf;

namespace {

// The cache entry the store reads when it is built and writes after a load. It has to match the
// name the store uses, or init() would clear nothing and cached() would read an entry nobody
// writes.
const QString cacheName = QStringLiteral("promises");

// services() hands out pointers into this object, so a fixture has to outlive the stores built on
// it. The tests declare the fixture first, and the stores are then destroyed before it.
struct Fixture : test::MailFixture {
    Mailboxes mailboxes;

    PromisesStore::Services services() { return {&clock, &engine, &mailboxes}; }

    // A second call replaces the reply for later requests, which is how a test gives the next load
    // another list. A delay keeps the request open long enough for the test to act before the
    // reply comes.
    void promises(QByteArray json, std::chrono::milliseconds delay = 0ms)
    {
        service.on("GET", "/api/commitments", FakeReply::json(200, std::move(json)).after(delay));
    }
};

// Promises 3 and 5 are due at the same instant, written without and with milliseconds, so their
// order shows that dates are compared as times. Promises 1 and 4 stand for a missing date and an
// unreadable one. 1, 3 and 4 name no mailbox.
const QByteArray promisesJson = R"({"commitments":[
    {"id":1,"commitment_text":"Undated"},
    {"id":2,"commitment_text":"Late","due_at":"2024-03-09T10:00:00.000Z","mailbox_id":902},
    {"id":3,"commitment_text":"Soon","due_at":"2024-03-06T10:00:00Z"},
    {"id":4,"commitment_text":"Unreadable date","due_at":"next week"},
    {"id":5,"commitment_text":"Soon too","due_at":"2024-03-06T10:00:00.000Z","mailbox_id":901}]})";

// Two copies of promise 2, as a service may send after a hiccup.
const QByteArray withDuplicateJson = R"({"commitments":[
    {"id":1,"commitment_text":"One"},{"id":2,"commitment_text":"Two"},
    {"id":3,"commitment_text":"Three"},{"id":2,"commitment_text":"Two again"}]})";

/// `count` promises, the last one's text `last` when given.
QByteArray manyJson(int count, const QString& last = {})
{
    QByteArray json = R"({"commitments":[)";
    for (int n = 1; n <= count; ++n) {
        // manyJson(5) and manyJson(5, "Reworded") thus differ in promise 5 alone. The text goes
        // into the JSON unescaped, so it must hold no quote, backslash or percent marker.
        const QString text = n == count && !last.isEmpty() ? last : QStringLiteral("Promise %1").arg(n);
        // The day runs from 10 to 27, so it has two digits and exists in March: n = 1 gives 11, n
        // = 17 gives 27 and n = 18 gives 10 again.
        json += QStringLiteral(R"({"id":%1,"commitment_text":"%2","due_at":"2024-03-%3T10:00:00Z"})")
                    .arg(n)
                    .arg(text)
                    .arg(10 + n % 18)
                    .toUtf8();
        json += n == count ? "" : ",";
    }
    return json + "]}";
}

std::vector<Promise> cached()
{
    // A read that yields nothing becomes an empty list, so a test that must know whether the file
    // exists asks cacheFileExists() instead.
    return DiskCache::read<std::vector<Promise>>(cacheName).value_or(std::vector<Promise>{});
}

// Only the id is set. That is enough for the store, which finds its promises by id: passing id 2
// removes both "Two" and "Two again".
Promise promiseWithId(const QString& id)
{
    Promise p;
    p.id = FlexibleID(id);
    return p;
}

} // namespace

// After a step the tests compare the three places a promise lives in: the store's list, the cache
// file and the reminder engine. A change shows in all three at once, before the service answers.
// requestSettled marks the point where the answer has been dealt with, so checks of the final
// state wait for it.
class tst_PromisesStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The cache entry goes because
    // a store reads it in its constructor: a list left by an earlier test would make the next
    // store start out loaded. Demo mode is switched off because a row of cacheAtStart() turns it
    // on.
    void init()
    {
        DiskCache::remove(cacheName);
        UserDefaults::standard().remove(QStringLiteral("mailbox_picked"));
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }

    void sortedByDueDateUndatedLast()
    {
        Fixture f;
        f.promises(promisesJson);
        PromisesStore store(f.services());
        QVERIFY(!store.loaded());
        test::syncAwait(store.load());
        QVERIFY(store.loaded());
        // Equal dates keep the service's order; a date that does not read counts as none.
        QCOMPARE(idsOf(store.sorted()), (QStringList{"3", "5", "2", "1", "4"}));
        QCOMPARE(store.count(), 5);
    }

    void theShownMailboxNarrowsThem()
    {
        Fixture f;
        f.promises(promisesJson);
        f.mailboxes.setAll(
            test::mailboxesFrom(R"([{"id":901,"email":"a@x","isPrimary":true},{"id":902,"email":"b@x"}])"));
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        QSignalSpy changed(&store, &PromisesStore::changed);
        f.mailboxes.setPicked(QStringLiteral("902"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(idsOf(store.sorted()), QStringList{"2"});
        // Promises without a mailbox belong to the primary one.
        f.mailboxes.setPicked(QStringLiteral("901"));
        // Promise 5 names 901 and promises 1, 3 and 4 name no mailbox; 2 belongs to 902 and drops
        // out. The dated 3 and 5 lead, the undated 1 and 4 follow.
        QCOMPARE(idsOf(store.sorted()), (QStringList{"3", "5", "1", "4"}));
        // A stale pick shows everything.
        f.mailboxes.setPicked(QStringLiteral("999"));
        QCOMPARE(store.count(), 5);
    }

    // A promise is due when its time lies before the start of tomorrow in the calendar's zone,
    // that instant itself excluded. There is no lower limit, so a promise a year old still counts.
    void dueNow_data()
    {
        QTest::addColumn<QString>("dueAt");
        QTest::addColumn<bool>("due");
        // Now is 6 March 2024, 15:00 in Berlin; tomorrow starts at 23:00 UTC.
        QTest::newRow("exactly the start of tomorrow") << "2024-03-06T23:00:00Z" << false;
        QTest::newRow("a second earlier") << "2024-03-06T22:59:59Z" << true;
        QTest::newRow("later today, fractional") << "2024-03-06T20:00:00.250Z" << true;
        QTest::newRow("a year ago") << "2023-03-06T09:00:00Z" << true;
        QTest::newRow("next week") << "2024-03-13T09:00:00Z" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a date") << "tomorrow" << false;
        // 6 March is today, yet a date without a time is not read as a due time.
        QTest::newRow("a date alone") << "2024-03-06" << false;
    }
    void dueNow()
    {
        QFETCH(QString, dueAt);
        QFETCH(bool, due);
        Fixture f;
        f.promises(QByteArray(R"({"commitments":[{"id":1},{"id":2,"due_at":")") + dueAt.toUtf8() + "\"}]}");
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        const Calendar berlin(test::berlinZone(), QLocale::c());
        QCOMPARE(idsOf(store.dueNow(test::berlin("2024-03-06 15:00"), berlin)),
                 due ? QStringList{"2"} : QStringList{});
    }

    void dueNowFollowsTheShownMailboxAndTheSortedOrder()
    {
        Fixture f;
        f.promises(R"({"commitments":[
            {"id":1,"due_at":"2024-03-06T12:00:00Z","mailbox_id":902},
            {"id":2,"due_at":"2024-03-01T12:00:00Z"},
            {"id":3,"due_at":"2024-03-05T12:00:00Z","mailbox_id":901},
            {"id":4,"due_at":"2024-03-06T12:00:00Z"}]})");
        f.mailboxes.setAll(
            test::mailboxesFrom(R"([{"id":901,"email":"a@x","isPrimary":true},{"id":902,"email":"b@x"}])"));
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        const Calendar berlin(test::berlinZone(), QLocale::c());
        const QDateTime now = test::berlin("2024-03-06 15:00");
        // The due dates run 1 March, 5 March, then 6 March twice, where 1 stays ahead of 4 as the
        // service sent them. With no mailbox picked, both mailboxes count.
        QCOMPARE(idsOf(store.dueNow(now, berlin)), (QStringList{"2", "3", "1", "4"}));
        f.mailboxes.setPicked(QStringLiteral("901"));
        // Promise 1 belongs to 902 and drops out; 2 and 4 name no mailbox and go with the primary
        // one, 901.
        QCOMPARE(idsOf(store.dueNow(now, berlin)), (QStringList{"2", "3", "4"}));
    }

    void everyLoadIsCachedAndHandedToTheEngine()
    {
        Fixture f;
        f.promises(promisesJson);
        PromisesStore store(f.services());
        QSignalSpy replanned(&f.engine, &ReminderEngine::replanned);
        test::syncAwait(store.load());
        // The engine gets the list in the service's order, not in that of sorted().
        QCOMPARE(idsOf(f.engine.promises()), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(cached(), store.items());

        // The same reply again is still written and handed on.
        DiskCache::remove(cacheName);
        // Lets the re-plan of the first load run, so that `before` includes it and the one counted
        // below comes from the second load.
        f.clock.advance(ReminderEngine::resyncDelay);
        const int before = replanned.count();
        test::syncAwait(store.load());
        // The promises did not change, but their file was gone, so it is written again. A file
        // still in place is left alone, as onlyAChangeOfThePromisesIsWritten() shows.
        QCOMPARE(cached(), store.items());
        f.clock.advance(ReminderEngine::resyncDelay);
        QCOMPARE(replanned.count(), before + 1);

        // A failed load keeps everything as it was.
        f.service.on("GET", "/api/commitments", FakeReply::json(500, "{}"));
        test::syncAwait(store.load());
        QCOMPARE(store.items().size(), 5u);
        QVERIFY(store.loaded());
    }

    // `settled` is the list once the answer has been dealt with, `reloads` the number of list
    // requests beyond the first. An accepted request needs no reload, as the promise has left
    // already. After a refusal, 404 included, the store asks for the list again and takes what
    // comes.
    void keepAndDismiss_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("settled");
        QTest::addColumn<int>("reloads");
        QTest::newRow("kept") << "fulfill" << 200 << QStringList{"1", "3"} << 0;
        QTest::newRow("dismissed") << "dismiss" << 200 << QStringList{"1", "3"} << 0;
        QTest::newRow("keeping refused: the service's list wins")
            << "fulfill" << 500 << QStringList{"1", "2", "3", "2"} << 1;
        QTest::newRow("dismissing refused with 404")
            << "dismiss" << 404 << QStringList{"1", "2", "3", "2"} << 1;
    }
    void keepAndDismiss()
    {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QStringList, settled);
        QFETCH(int, reloads);
        Fixture f;
        f.promises(withDuplicateJson);
        f.service.on("POST", "/api/commitments/2/" + op, FakeReply::json(status, "{}"));
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        QSignalSpy done(&store, &PromisesStore::requestSettled);

        if (op == QLatin1String("fulfill"))
            store.fulfill(promiseWithId(QStringLiteral("2")));
        else
            store.dismiss(promiseWithId(QStringLiteral("2")));
        // Every copy leaves at once, from the cache and the engine too.
        QCOMPARE(idsOf(store.items()), (QStringList{"1", "3"}));
        QCOMPARE(idsOf(cached()), (QStringList{"1", "3"}));
        QCOMPARE(idsOf(f.engine.promises()), (QStringList{"1", "3"}));

        QVERIFY(done.wait());
        QCOMPARE(f.count("POST", "/api/commitments/2/" + op), 1);
        QCOMPARE(f.count("GET", "/api/commitments"), 1 + reloads);
        // In the refused rows 1, 2, 3, 2 shrinks to 1, 3 at once, and the reload brings both
        // copies of 2 back.
        QCOMPARE(idsOf(store.items()), settled);
    }

    // The count of list requests tells the story: the first load is number 1, and the reload after
    // the refused keep is number 2 and fails, so the store still owes a reload. The next accepted
    // request pays for it with number 3, and the one after that needs none.
    void aRefusedKeepWhoseReloadFailsComesBack()
    {
        Fixture f;
        f.promises(withDuplicateJson);
        f.service.on("POST", "/api/commitments/1/fulfill", FakeReply::json(500, "{}"));
        f.service.on("POST", "/api/commitments/3/dismiss", FakeReply::json(200, "{}"));
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        f.service.on("GET", "/api/commitments", FakeReply::json(503, "{}"));
        QSignalSpy done(&store, &PromisesStore::requestSettled);
        store.fulfill(promiseWithId(QStringLiteral("1")));
        QCOMPARE(idsOf(store.items()), (QStringList{"2", "3", "2"}));
        QVERIFY(done.wait());
        QCOMPARE(f.count("GET", "/api/commitments"), 2);
        // Neither the refusal nor the service's list came back: the promise is shown, cached and
        // planned as the service last had it, where it stood.
        QCOMPARE(idsOf(store.items()), (QStringList{"1", "2", "3", "2"}));
        QCOMPARE(idsOf(cached()), (QStringList{"1", "2", "3", "2"}));
        QCOMPARE(idsOf(f.engine.promises()), (QStringList{"1", "2", "3", "2"}));

        // The next request the service accepts brings its list.
        f.promises(R"({"commitments":[{"id":1,"commitment_text":"One"}]})");
        store.dismiss(promiseWithId(QStringLiteral("3")));
        QVERIFY(done.wait());
        QCOMPARE(f.count("GET", "/api/commitments"), 3);
        QCOMPARE(idsOf(store.items()), (QStringList{"1"}));
        // Only once.
        f.service.on("POST", "/api/commitments/1/dismiss", FakeReply::json(200, "{}"));
        store.dismiss(promiseWithId(QStringLiteral("1")));
        QVERIFY(done.wait());
        QCOMPARE(f.count("GET", "/api/commitments"), 3);
    }

    void calendarMark_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("marked");
        QTest::newRow("taken") << 200 << true;
        QTest::newRow("refused: not shown as done") << 500 << false;
    }
    void calendarMark()
    {
        QFETCH(int, status);
        QFETCH(bool, marked);
        Fixture f;
        f.clock.setCurrentDateTime(test::utc("2024-03-06T14:00:00"));
        f.promises(withDuplicateJson);
        f.service.on("PATCH", "/api/commitments/3", FakeReply::json(status, "{}"));
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        QSignalSpy done(&store, &PromisesStore::requestSettled);

        store.setInCalendar(promiseWithId(QStringLiteral("3")));
        const std::optional<QString> mark = isoFractional(test::utc("2024-03-06T14:00:00"));
        // Index 2 is promise 3, as the list stays in the service's order 1, 2, 3, 2. The mark is
        // there before any answer.
        QCOMPARE(store.items()[2].calendar_added_at, mark);
        QCOMPARE(cached()[2].calendar_added_at, mark);
        QCOMPARE(f.engine.promises()[2].calendar_added_at, mark);

        QVERIFY(done.wait());
        QCOMPARE(f.service.lastRequest().method, QStringLiteral("PATCH"));
        QCOMPARE(Json::parse(f.service.lastRequest().body.toStdString()),
                 Json::parse(R"({"calendar_added":true})"));
        // After a refusal the mark is taken back in the list, the file and the engine alike.
        const std::optional<QString> expected = marked ? mark : std::nullopt;
        QCOMPARE(store.items()[2].calendar_added_at, expected);
        QCOMPARE(cached()[2].calendar_added_at, expected);
        QCOMPARE(f.engine.promises()[2].calendar_added_at, expected);
        // No reload either way.
        QCOMPARE(f.count("GET", "/api/commitments"), 1);
    }

    void aCalendarMarkForAPromiseNoLongerHeldSendsNothing()
    {
        Fixture f;
        f.promises(withDuplicateJson);
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        const auto before = store.items();
        store.setInCalendar(promiseWithId(QStringLiteral("9")));
        // That nothing is sent can be seen only after the event loop has had time to send it; the
        // one request counted below is the load.
        QTest::qWait(50);
        QCOMPARE(store.items(), before);
        QCOMPARE(f.service.requestCount(), 1);
    }

    // The to-do and the promise share the id 3, so the store has to go by the kind of record the
    // draft was made from, not by the id alone. The single PATCH at the end also shows that the
    // to-do's draft sent none.
    void aSavedCalendarEventMarksOnlyItsPromise()
    {
        Fixture f;
        f.promises(withDuplicateJson);
        f.service.on("PATCH", "/api/commitments/3", FakeReply::json(200, "{}"));
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        const Calendar calendar(test::berlinZone(), QLocale::c());
        const QDateTime now = test::berlin("2024-03-06 15:00");
        TodoTask task;
        task.id = FlexibleID(QStringLiteral("3"));
        store.calendarSaved(CalendarDraft::fromTask(task, now, calendar));
        QVERIFY(!store.items()[2].calendar_added_at);
        store.calendarSaved(CalendarDraft::fromPromise(store.items()[2], now, calendar));
        QVERIFY(store.items()[2].calendar_added_at);
        QTRY_COMPARE(f.count("PATCH", "/api/commitments/3"), 1);
    }

    // A refresh that brings the promises held changes nothing: the store keeps the very list it
    // holds (the engine holds it too, uncopied), announces nothing, and the file is left as it is
    // (here bytes put there behind the cache's back stay); the reminders are planned again all the
    // same. One that changes them replaces the list everywhere and writes it. Many promises are
    // compared on a worker, a few in place.
    void onlyAChangeOfThePromisesIsWritten_data()
    {
        // The rows must stay on either side of the size at which the store moves the comparison to
        // a worker, or one of the two ways goes untested.
        QTest::addColumn<int>("count");
        QTest::newRow("a few") << 5;
        QTest::newRow("many") << 1500;
    }
    void onlyAChangeOfThePromisesIsWritten()
    {
        QFETCH(int, count);
        Fixture f;
        f.promises(manyJson(count));
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        QCOMPARE(int(store.items().size()), count);
        QCOMPARE(cached(), store.items());
        // Shared pointers compare by address, so the checks against `held` ask for the very same
        // list, not for one with equal contents.
        const SharedPromises held = store.sharedItems();
        QCOMPARE(f.engine.sharedPromises(), held);
        const QString path = *DiskCache::url(cacheName);
        const QByteArray marker = "left as it was";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(marker);
        }
        f.clock.advance(ReminderEngine::resyncDelay);
        QSignalSpy itemsChanged(&store, &PromisesStore::itemsChanged);
        QSignalSpy changed(&store, &PromisesStore::changed);
        QSignalSpy engineChanged(&f.engine, &ReminderEngine::promisesChanged);
        QSignalSpy replanned(&f.engine, &ReminderEngine::replanned);

        test::syncAwait(store.load());
        QCOMPARE(store.sharedItems(), held);
        QCOMPARE(f.engine.sharedPromises(), held);
        QCOMPARE(itemsChanged.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(engineChanged.count(), 0);
        // A write may still be under way; reading without this wait could find the marker just
        // before it is overwritten.
        DiskCache::waitForWrites();
        QFile same(path);
        QVERIFY(same.open(QIODevice::ReadOnly));
        QCOMPARE(same.readAll(), marker);
        f.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(replanned.count(), 1);

        // The last promise reworded: as many, one differs.
        f.promises(manyJson(count, QStringLiteral("Reworded")));
        test::syncAwait(store.load());
        QVERIFY(store.sharedItems() != held);
        QCOMPARE(store.items().back().commitment_text, QStringLiteral("Reworded"));
        QCOMPARE(f.engine.sharedPromises(), store.sharedItems());
        QCOMPARE(itemsChanged.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(engineChanged.count(), 1);
        QCOMPARE(cached(), store.items());
        f.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(replanned.count(), 2);
    }

    // A keep while many promises are compared on a worker makes another list than the one the
    // reply was compared with: the reply is then judged against the promises held now, as one
    // that arrived after the keep would be (the service's list wins), never taken as "no change".
    void aChangeWhileTheReplyIsComparedIsComparedWith()
    {
        Fixture f;
        f.promises(manyJson(1500));
        f.service.on("POST", "/api/commitments/7/fulfill", FakeReply::json(200, "{}"));
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        const SharedPromises held = store.sharedItems();

        // The comparison waits behind a job that holds the pool's one thread until let go.
        QThreadPool& pool = *QThreadPool::globalInstance();
        const int threads = pool.maxThreadCount();
        // With a single thread the comparison queues behind the job below and cannot run until the
        // test lets go.
        pool.setMaxThreadCount(1);
        // The job shares ownership of the semaphore because a failed check returns from the test
        // while the job may still be waiting on it. The job's own wait ends after 20 seconds at
        // the latest, so such a return does not block the pool for good.
        auto letGo = std::make_shared<QSemaphore>();
        pool.start([letGo] { letGo->tryAcquire(1, 20000); });
        bool loaded = false;
        launch([&]() -> QCoro::Task<> {
            co_await store.load();
            loaded = true;
        });
        QTRY_COMPARE(f.count("GET", "/api/commitments"), 2);
        // The service has seen the second request; this waits until its reply object is gone, and
        // the short wait after it lets the store go on to the comparison.
        QTRY_VERIFY(f.client.session().findChildren<QNetworkReply*>().isEmpty());
        QTest::qWait(20);
        QSignalSpy done(&store, &PromisesStore::requestSettled);
        store.fulfill(promiseWithId(QStringLiteral("7")));
        QCOMPARE(store.items().size(), 1499u);
        // If the load had ended by now, the test would prove nothing. The value is noted before
        // the release but checked after it, so that a failure does not leave the pool with one
        // thread.
        const bool underWay = !loaded;
        letGo->release();
        pool.setMaxThreadCount(threads);
        QTRY_VERIFY(loaded);
        QVERIFY(underWay);

        // Judged against the 1500 promises it was first compared with, the reply would be no
        // change and 1499 would stay. Judged against the 1499 held now it differs, so promise 7
        // comes back.
        QCOMPARE(store.items(), *held);
        QCOMPARE(cached(), *held);
        QCOMPARE(f.engine.sharedPromises(), store.sharedItems());
        QTRY_COMPARE(done.count(), 1);
    }

    void theCacheCarriesThemToTheNextStartUntilCleared()
    {
        Fixture f;
        f.promises(promisesJson);
        {
            PromisesStore store(f.services());
            test::syncAwait(store.load());
        }
        PromisesStore restored(f.services());
        QCOMPARE(restored.items().size(), 5u);
        QVERIFY(restored.loaded());
        // The engine learns of them at the first load or change, not from the cache.
        f.engine.setPromises(std::vector<Promise>{});
        PromisesStore again(f.services());
        QVERIFY(f.engine.promises().empty());

        // This removes the file too, or a store built after sign-out would come up with the old
        // promises.
        restored.clear();
        QVERIFY(restored.items().empty());
        QVERIFY(!restored.loaded());
        PromisesStore afterSignOut(f.services());
        QVERIFY(afterSignOut.items().empty());
        QVERIFY(!afterSignOut.loaded());
    }

    void cacheAtStart_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("loaded");
        // loaded() tells a list known to be empty from no list at all.
        QTest::newRow("an empty array counts as loaded") << QByteArray("[]") << false << 0 << true;
        QTest::newRow("unreadable") << QByteArray("[{\"id\":true}]") << false << 0 << false;
        QTest::newRow("demo mode reads no cache") << QByteArray(R"([{"id":1}])") << true << 0 << false;
    }
    void cacheAtStart()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, demo);
        QFETCH(int, items);
        QFETCH(bool, loaded);
        Fixture f;
        // File and mode are set before the store is built, since the cache is read in its
        // constructor.
        DiskCache::writeBytes(cacheName, file);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), demo);
        PromisesStore store(f.services());
        QCOMPARE(int(store.items().size()), items);
        QCOMPARE(store.loaded(), loaded);
    }

    void aReplyAfterSignOutChangesNothing()
    {
        Fixture f;
        f.promises(promisesJson, 300ms);
        PromisesStore store(f.services());
        // The coroutine runs up to its first wait as soon as it is called, so the request goes out
        // although nothing awaits the task yet. Its reply then reaches a store that has been
        // cleared, and must be neither held nor written.
        auto load = store.load();
        QTRY_COMPARE(f.service.requestCount(), 1);
        store.clear();
        test::syncAwait(std::move(load));
        QVERIFY(store.items().empty());
        QVERIFY(!store.loaded());
        QVERIFY(!test::cacheFileExists(cacheName));
    }

    void aRefusedKeepAfterSignOutReloadsNothing()
    {
        Fixture f;
        f.promises(promisesJson);
        f.service.on("POST", "/api/commitments/3/fulfill", FakeReply::json(500, "{}").after(200ms));
        PromisesStore store(f.services());
        test::syncAwait(store.load());
        QSignalSpy done(&store, &PromisesStore::requestSettled);
        // The refusal comes 200 ms later, after clear(). requestSettled still fires, but the
        // reload that normally follows a refusal is left out, as it would fill the cleared store
        // again.
        store.fulfill(promiseWithId(QStringLiteral("3")));
        store.clear();
        QVERIFY(done.wait());
        QCOMPARE(f.count("GET", "/api/commitments"), 1);
        QVERIFY(store.items().empty());
    }
};

VELTO_TEST_MAIN(tst_PromisesStore)
#include "tst_PromisesStore.moc"

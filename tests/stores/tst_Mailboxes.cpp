// ctest-labels: net
#include "MailFixture.h"
#include "platform/AppEvents.h"
#include "stores/TodoStore.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>

using namespace velto;
using namespace std::chrono_literals;
using test::FakeReply;

namespace {

// The defaults key that holds the picked mailbox's id; the tests go to it directly to see what was
// really stored.
const QString pickedKey = QStringLiteral("mailbox_picked");

// A bare array, the form in which the cache file holds the list. The service's reply wraps the
// same array in an object under "accounts", so the load tests add that around it.
const char* twoBoxes = R"([{"id":901,"email":"me@example.com","isPrimary":true},
                           {"id":902,"email":"work@corp.example"}])";

// Ids count up from 1 in the order of the addresses, so the second address gets the id "2"; the
// rows of shown_data() rely on that.
std::vector<Mailbox> boxesWithEmails(const QStringList& emails)
{
    std::vector<Mailbox> out;
    int id = 1;
    for (const QString& email : emails)
        out.push_back(
            Mailbox{FlexibleID(QString::number(id++)), email, std::nullopt, std::nullopt, std::nullopt});
    return out;
}

} // namespace

// Every test makes its own Mailboxes, but the defaults and the disk cache are shared by all of
// them. What a new Mailboxes starts with comes from these two, so a test that needs a stored state
// must write it before constructing the object.
class tst_Mailboxes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Clears what an earlier test left behind: a cached list or pick would show up in the next
    // Mailboxes constructed. Demo mode is switched off as well, because with it on the cache is
    // not read.
    void init()
    {
        DiskCache::remove(QStringLiteral("mailboxes"));
        UserDefaults::standard().remove(pickedKey);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }

    // The name is the shortest part that tells a mailbox from the others: its domain if no other
    // has it, else the part before the @, else the whole address. Comparison ignores case, but the
    // result keeps the mailbox's own spelling.
    void shortName_data()
    {
        QTest::addColumn<QStringList>("all");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("different domains")
            << QStringList{"ann@home.example", "ann@work.example"} << 1 << "work.example";
        QTest::newRow("same domain, other case")
            << QStringList{"ann@Example.com", "bob@example.COM"} << 0 << "ann";
        // Domain and local part both match the other mailbox once case is ignored, so only the
        // whole address is left, spelled as this mailbox has it.
        QTest::newRow("same address but for case")
            << QStringList{"Ann@example.com", "ann@EXAMPLE.com"} << 1 << "ann@EXAMPLE.com";
        QTest::newRow("third on its own domain")
            << QStringList{"ann@example.com", "bob@example.com", "cat@other.example"} << 2 << "other.example";
        // The domain is judged per mailbox: bob shares example.com with ann and gets the local
        // part, while cat in the row before keeps the domain.
        QTest::newRow("two on a shared domain")
            << QStringList{"ann@example.com", "bob@example.com", "cat@other.example"} << 1 << "bob";
        QTest::newRow("no @ is its own name")
            << QStringList{"postmaster", "ann@example.com"} << 0 << "postmaster";
        QTest::newRow("only mailbox") << QStringList{"ann@example.com"} << 0 << "example.com";
        // With nothing after the @ there is no domain to show, so even a single mailbox falls back
        // to the whole address.
        QTest::newRow("only mailbox without domain") << QStringList{"ann@"} << 0 << "ann@";
        // An @ in first place does not end the local part. The address divides into "ann" and
        // "example.com", and as bob has that domain too, "ann" is the name.
        QTest::newRow("leading @ splits at the next")
            << QStringList{"@ann@example.com", "bob@example.com"} << 0 << "ann";
        QTest::newRow("second @ stays in the domain")
            << QStringList{"ann@b@example.com", "bob@example.com"} << 0 << "b@example.com";
        QTest::newRow("nothing after @: local part is the whole address")
            << QStringList{"ann@", "ann@example.com"} << 0 << "ann@";
    }
    void shortName()
    {
        QFETCH(QStringList, all);
        QFETCH(int, index);
        QFETCH(QString, expected);
        Mailboxes boxes;
        boxes.setAll(boxesWithEmails(all));
        QCOMPARE(boxes.shortName(boxes.all()[std::size_t(index)]), expected);
    }

    // The mailbox asked about need not be in the list. Its domain is already taken by ann, so it
    // is named by its local part, just as if it were listed.
    void aMailboxOutsideTheListIsNamedAgainstAllOfThem()
    {
        Mailboxes boxes;
        boxes.setAll(boxesWithEmails({"ann@example.com"}));
        const Mailbox stranger{
            FlexibleID(QStringLiteral("77")), QStringLiteral("bob@example.com"), {}, {}, {}};
        QCOMPARE(boxes.shortName(stranger), QStringLiteral("bob"));
    }

    // An empty "expected" means that shown() returns no mailbox. A pick counts only if there are
    // at least two mailboxes and one of them has exactly the picked id.
    void shown_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("expected");
        // The pick matches the only mailbox's id, yet nothing is shown.
        QTest::newRow("one mailbox, picked") << 1 << "1"
                                             << "";
        QTest::newRow("two, none picked") << 2 << ""
                                          << "";
        QTest::newRow("two, stale pick") << 2 << "9"
                                         << "";
        QTest::newRow("two, second picked") << 2 << "2"
                                            << "2";
        QTest::newRow("ids compare exactly") << 2 << " 2"
                                             << "";
    }
    void shown()
    {
        QFETCH(int, count);
        QFETCH(QString, picked);
        QFETCH(QString, expected);
        Mailboxes boxes;
        QStringList emails;
        for (int i = 0; i < count; ++i)
            emails << QStringLiteral("m%1@example.com").arg(i);
        boxes.setAll(boxesWithEmails(emails));
        // An empty column means no pick at all, so setPicked() is left out instead of being given
        // an empty id.
        if (!picked.isEmpty())
            boxes.setPicked(picked);
        const auto shownBox = boxes.shown();
        QCOMPARE(shownBox ? shownBox->id.value : QString(), expected);
    }

    void thePickIsStoredAtEveryAssignmentAndReadAtStart()
    {
        {
            Mailboxes boxes;
            boxes.setPicked(QStringLiteral("902"));
            QCOMPARE(UserDefaults::standard().string(pickedKey),
                     std::optional<QString>(QStringLiteral("902")));
        }
        // A second object, made after the first is gone, can know the pick only from the defaults.
        // Clearing it must remove the stored value too, or the next start would bring it back.
        Mailboxes restored;
        QCOMPARE(restored.picked(), std::optional<QString>(QStringLiteral("902")));
        restored.setPicked(std::nullopt);
        QVERIFY(!UserDefaults::standard().string(pickedKey));
    }

    void theCacheIsReadAtStartOutsideDemoMode_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("expected");
        QTest::newRow("two cached") << QByteArray(twoBoxes) << false << 2;
        QTest::newRow("broken file") << QByteArray("[{\"id\":") << false << 0;
        QTest::newRow("not an array") << QByteArray("{}") << false << 0;
        QTest::newRow("demo mode reads no cache") << QByteArray(twoBoxes) << true << 0;
    }
    void theCacheIsReadAtStartOutsideDemoMode()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, demo);
        QFETCH(int, expected);
        // The file, the pick and the mode are all written before the constructor runs, since that
        // is when they are read.
        DiskCache::writeBytes(QStringLiteral("mailboxes"), file);
        UserDefaults::standard().set(pickedKey, QStringLiteral("902"));
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), demo);
        Mailboxes boxes;
        QCOMPARE(int(boxes.all().size()), expected);
        // The pick is read in every mode.
        QCOMPARE(boxes.picked(), std::optional<QString>(QStringLiteral("902")));
    }

    void loadReplacesOnlyWhatChanged()
    {
        test::MailFixture f;
        f.service.on("GET", "/api/accounts",
                     FakeReply::json(200, QByteArray(R"({"accounts":)") + twoBoxes + "}"));
        Mailboxes boxes;
        test::syncAwait(boxes.load());
        QCOMPARE(test::idsOf(boxes.all()), (QStringList{"901", "902"}));
        QVERIFY(test::cacheFileExists(QStringLiteral("mailboxes")));

        // The same list again: nothing is published and no cache is written.
        DiskCache::remove(QStringLiteral("mailboxes"));
        // The spy starts after the first load, so it counts only the later ones: 0 after the same
        // list, 1 after the changed one.
        QSignalSpy changed(&boxes, &Mailboxes::changed);
        test::syncAwait(boxes.load());
        QCOMPARE(changed.count(), 0);
        QVERIFY(!test::cacheFileExists(QStringLiteral("mailboxes")));

        // One field of one mailbox differs: the list and the cache are replaced.
        f.service.on(
            "GET", "/api/accounts",
            FakeReply::json(200, R"({"accounts":[{"id":901,"email":"me@example.com","isPrimary":true},
                                        {"id":902,"email":"work@corp.example","needsReconnect":true}]})"));
        test::syncAwait(boxes.load());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(boxes.all()[1].needsReconnect, std::optional<bool>(true));
        // Reading the file back and comparing whole mailboxes shows that the changed field reached
        // the cache too.
        QCOMPARE(DiskCache::read<std::vector<Mailbox>>(QStringLiteral("mailboxes")), boxes.all());

        // A failure keeps the last known list.
        f.service.on("GET", "/api/accounts", FakeReply::json(500, "{}"));
        test::syncAwait(boxes.load());
        QCOMPARE(boxes.all().size(), 2u);
    }

    // The "requests" column tells a local refusal from one by the service: the primary mailbox is
    // kept with 0 requests although the service would answer 200, while the 500 row costs one
    // request.
    void remove_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("pickedAfter");
        // The picked mailbox is 902 in every row.
        QTest::newRow("primary is refused without a request")
            << 0 << 200 << false << 0 << QStringList{"901", "902", "903"} << "902";
        QTest::newRow("a refusal changes nothing")
            << 1 << 500 << false << 1 << QStringList{"901", "902", "903"} << "902";
        QTest::newRow("the picked one: pick cleared")
            << 1 << 200 << true << 1 << QStringList{"901", "903"} << "";
        QTest::newRow("another one: pick kept")
            << 2 << 200 << true << 1 << QStringList{"901", "902"} << "902";
    }
    void remove()
    {
        QFETCH(int, index);
        QFETCH(int, status);
        QFETCH(bool, removed);
        QFETCH(int, requests);
        QFETCH(QStringList, left);
        QFETCH(QString, pickedAfter);
        test::MailFixture f;
        for (const char* id : {"901", "902", "903"})
            f.service.on("DELETE", QStringLiteral("/api/accounts/") + id, FakeReply::json(status, "{}"));
        Mailboxes boxes;
        boxes.setAll(test::mailboxesFrom(R"([{"id":901,"email":"a@x.example","isPrimary":true},
                                             {"id":902,"email":"b@y.example"},{"id":903,"email":"c@z.example"}])"));
        boxes.setPicked(QStringLiteral("902"));
        QSignalSpy dataChanged(&AppEvents::shared(), &AppEvents::veltoDataChanged);

        // A copy, because a successful removal takes the element out of the list it was read from.
        const Mailbox target = boxes.all()[std::size_t(index)];
        QCOMPARE(test::syncAwait(boxes.remove(target)), removed);
        QCOMPARE(f.service.requestCount(), requests);
        QCOMPARE(test::idsOf(boxes.all()), left);
        QCOMPARE(boxes.picked().value_or(QString()), pickedAfter);
        QCOMPARE(UserDefaults::standard().string(pickedKey).value_or(QString()), pickedAfter);
        QCOMPARE(dataChanged.count(), removed ? 1 : 0);
        if (removed)
            QCOMPARE(test::idsOf(*DiskCache::read<std::vector<Mailbox>>(QStringLiteral("mailboxes"))), left);
    }

    // Sign-out falls between the request and its reply, which is held back for 300 ms. The late
    // reply must bring back neither the list nor the cache file.
    void aReplyAfterSignOutChangesNothing()
    {
        test::MailFixture f;
        f.service.on("GET", "/api/accounts",
                     FakeReply::json(200, QByteArray(R"({"accounts":)") + twoBoxes + "}").after(300ms));
        Mailboxes boxes;
        // The store is given the same mailboxes, so that its sign-out reaches the object whose
        // load is under way.
        TodoStore store(TodoStore::Services{&f.clock, &f.engine, &boxes});
        auto load = boxes.load();
        // Waits until the request has arrived at the service; otherwise the sign-out could come
        // before there is a reply to ignore.
        QTRY_COMPARE(f.service.requestCount(), 1);
        store.signedOut();
        // The load is awaited to its end, so the checks below run after the reply has been dealt
        // with and not merely before it came.
        test::syncAwait(std::move(load));
        QVERIFY(boxes.all().empty());
        QVERIFY(!test::cacheFileExists(QStringLiteral("mailboxes")));
        QVERIFY(!UserDefaults::standard().string(pickedKey));
    }
};

VELTO_TEST_MAIN(tst_Mailboxes)
#include "tst_Mailboxes.moc"

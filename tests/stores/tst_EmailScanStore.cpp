// ctest-labels: net
#include "MailFixture.h"
#include "stores/EmailScanStore.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>

using namespace velto;
using namespace std::chrono_literals;
using test::FakeReply;

namespace {

// GET loads the setting and PATCH switches it at this one path, so replies are registered and
// requests counted by method and path together.
const QString path = QStringLiteral("/api/me/todo-engine");
// The states are held as int because the data tables carry them in int columns, which the tests
// compare with the store's state cast to int.
constexpr int unknown = int(EmailScanStore::State::unknown);
constexpr int ready = int(EmailScanStore::State::ready);
constexpr int unsupported = int(EmailScanStore::State::unsupported);

} // namespace

// Runs the store against a fake service that answers GET and PATCH with canned replies, and checks
// the state and flags it ends up with. Most tests are driven by a table: a row gives the reply,
// the test registers it, waits for the store's task to finish and compares. Replies are registered
// before the call that meets them, and a delayed reply holds a request open while the test acts in
// between. Each test builds its own fixture and store, so nothing carries over between rows.
class tst_EmailScanStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void load_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("needsMailbox");
        QTest::newRow("on") << 200 << QByteArray(R"({"enabled":true,"available":true})") << ready << true
                            << false;
        QTest::newRow("a mailbox is needed")
            << 200 << QByteArray(R"({"enabled":false,"available":false,"needsMailbox":true})") << ready
            << false << true;
        QTest::newRow("not offered") << 404 << QByteArray("{}") << unsupported << false << false;
        // Unlike the 404 above, a 500 says nothing about whether the feature is offered, so a
        // first load stays unknown.
        QTest::newRow("a failure") << 500 << QByteArray("{}") << unknown << false << false;
        // Valid JSON but an array instead of an object, so status 200 alone does not make the
        // store ready.
        QTest::newRow("an unreadable reply") << 200 << QByteArray("[]") << unknown << false << false;
    }
    void load()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(bool, needsMailbox);
        test::MailFixture f;
        f.service.on("GET", path, FakeReply::json(status, body));
        EmailScanStore scan;
        test::syncAwait(scan.load());
        QCOMPARE(int(scan.state()), state);
        QCOMPARE(scan.enabled(), enabled);
        QCOMPARE(scan.needsMailbox(), needsMailbox);
        // Checked in every row, so a reset has to lead back to unknown from ready and unsupported
        // alike.
        scan.reset();
        QCOMPARE(scan.state(), EmailScanStore::State::unknown);
    }

    void aLaterLoad_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("needsMailbox");
        // Before each row: ready, enabled, a mailbox needed.
        QTest::newRow("500 keeps the earlier state") << 500 << QByteArray("{}") << ready << true;
        QTest::newRow("404 turns it unsupported, keeping needsMailbox")
            << 404 << QByteArray("{}") << unsupported << true;
        // The flag was true before this load, so a missing key has to count as false, not as "no
        // change".
        QTest::newRow("an answer without needsMailbox clears it")
            << 200 << QByteArray(R"({"enabled":true,"available":true})") << ready << false;
    }
    void aLaterLoad()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, state);
        QFETCH(bool, needsMailbox);
        test::MailFixture f;
        f.service.on("GET", path,
                     FakeReply::json(200, R"({"enabled":true,"available":true,"needsMailbox":true})"));
        EmailScanStore scan;
        test::syncAwait(scan.load());
        // Takes the place of the first GET reply, so the second load meets the row's answer.
        f.service.on("GET", path, FakeReply::json(status, body));
        test::syncAwait(scan.load());
        QCOMPARE(int(scan.state()), state);
        QCOMPARE(scan.needsMailbox(), needsMailbox);
    }

    void setIsGuarded_data()
    {
        QTest::addColumn<int>("loadStatus");
        QTest::addColumn<QByteArray>("loadBody");
        QTest::addColumn<bool>("wanted");
        // Status 0 stands for no load at all: the test skips the GET and the store keeps its
        // initial state.
        QTest::newRow("unknown before any load") << 0 << QByteArray() << true;
        QTest::newRow("unsupported") << 404 << QByteArray("{}") << true;
        QTest::newRow("already on") << 200 << QByteArray(R"({"enabled":true,"available":true})") << true;
        QTest::newRow("already off") << 200 << QByteArray(R"({"enabled":false,"available":true})") << false;
    }
    void setIsGuarded()
    {
        QFETCH(int, loadStatus);
        QFETCH(QByteArray, loadBody);
        QFETCH(bool, wanted);
        test::MailFixture f;
        // A PATCH that slipped past the guard would be answered with success, not fail for want of
        // a reply; the request count below shows that none was sent.
        f.service.on("PATCH", path, FakeReply::json(200, R"({"enabled":true,"available":true})"));
        EmailScanStore scan;
        if (loadStatus) {
            f.service.on("GET", path, FakeReply::json(loadStatus, loadBody));
            test::syncAwait(scan.load());
        }
        const int stateBefore = int(scan.state());
        const bool enabledBefore = scan.enabled();
        // Attached after the load, so that only signals caused by the switch are counted.
        QSignalSpy changed(&scan, &EmailScanStore::changed);
        test::syncAwait(scan.set(wanted));
        QCOMPARE(f.count("PATCH", path), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(int(scan.state()), stateBefore);
        QCOMPARE(scan.enabled(), enabledBefore);
    }

    void setIsOptimisticAndTheAnswerWins_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("available");
        // Before each row: ready, enabled, available; the switch asks for off.
        QTest::newRow("done") << 200 << QByteArray(R"({"enabled":false,"available":true})") << false << true;
        QTest::newRow("the service kept it on")
            << 200 << QByteArray(R"({"enabled":true,"available":true})") << true << true;
        QTest::newRow("the service withdrew it")
            << 200 << QByteArray(R"({"enabled":false,"available":false})") << false << false;
        QTest::newRow("refused: restored") << 500 << QByteArray("{}") << true << true;
        // A 200 whose body cannot be decoded is handled like a refusal: the switch goes back to
        // on, its value before the request.
        QTest::newRow("unreadable answer: restored") << 200 << QByteArray("[]") << true << true;
    }
    void setIsOptimisticAndTheAnswerWins()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, enabled);
        QFETCH(bool, available);
        test::MailFixture f;
        f.service.on("GET", path, FakeReply::json(200, R"({"enabled":true,"available":true})"));
        // The delay keeps the PATCH open long enough for the checks made between starting the
        // switch and awaiting it.
        f.service.on("PATCH", path, FakeReply::json(status, answer).after(100ms));
        EmailScanStore scan;
        test::syncAwait(scan.load());

        // The task is kept, not awaited, since the store has to be inspected while the request is
        // still under way.
        auto switching = scan.set(false);
        // Shown at once, before the service answers; a second switch meanwhile is dropped.
        QVERIFY(scan.busy());
        QVERIFY(!scan.enabled());
        // The switch now shows off, so asking for on is a real change: it is being busy that drops
        // it, not the check for an equal value. The PATCH count of 1 below confirms it.
        test::syncAwait(scan.set(true));
        QVERIFY(!scan.enabled());

        test::syncAwait(std::move(switching));
        QVERIFY(!scan.busy());
        QCOMPARE(scan.state(), EmailScanStore::State::ready);
        QCOMPARE(scan.enabled(), enabled);
        QCOMPARE(scan.available(), available);
        QCOMPARE(f.count("PATCH", path), 1);
        // Compared as parsed JSON, so spacing in the body does not matter.
        QCOMPARE(Json::parse(f.service.lastRequest().body.toStdString()),
                 Json::parse(R"({"enabled":false})"));
    }

    void repliesAfterSignOutChangeNothing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("load") << "GET";
        QTest::newRow("switch") << "PATCH";
    }
    void repliesAfterSignOutChangeNothing()
    {
        QFETCH(QString, method);
        test::MailFixture f;
        EmailScanStore scan;
        f.service.on("GET", path, FakeReply::json(200, R"({"enabled":false,"available":true})"));
        // A switch from the unknown state would send nothing, so this row first loads a ready
        // store that is off; asking for on then does send a PATCH.
        if (method == QLatin1String("PATCH"))
            test::syncAwait(scan.load());
        // Every flag differs from its value after a reset, so a late reply that was still applied
        // would show in the checks.
        f.service.on(
            method, path,
            FakeReply::json(200, R"({"enabled":true,"available":true,"needsMailbox":true})").after(300ms));
        // Counted after the optional load: the GET row waits for request 1, the PATCH row for
        // request 2.
        const int before = f.service.requestCount();
        auto request = method == QLatin1String("GET") ? scan.load() : scan.set(true);
        // The reset has to come after the request has reached the service and before its delayed
        // reply.
        QTRY_COMPARE(f.service.requestCount(), before + 1);
        scan.reset();
        // Runs the abandoned request to its end, so the checks below are made after its reply has
        // had the chance to do harm.
        test::syncAwait(std::move(request));
        QCOMPARE(scan.state(), EmailScanStore::State::unknown);
        QVERIFY(!scan.enabled());
        QVERIFY(!scan.needsMailbox());
        QVERIFY(!scan.busy());
    }
};

VELTO_TEST_MAIN(tst_EmailScanStore)
#include "tst_EmailScanStore.moc"

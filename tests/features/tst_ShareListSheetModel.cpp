// ctest-labels: unit net
#include "support/TestEnv.h"

#include "core/router/AppRouter.h"
#include "features/people/ShareListSheetModel.h"
#include "platform/DisplayText.h"
#include "stores/StoreOpsHarness.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::test;

namespace {

// Connected: A, B, C (in that order); X is known but not connected. The person is 5.
// Own lists: 10 shared with C and X, 11 with nobody, 12 owned by 5; shared with the person: 20
// (owner A), 21 (owner unknown 99).
const char* listsJson = R"({
    "lists": [{"id": 10, "name": "🏡 Home", "member_ids": ["C", "X"]},
              {"id": 11, "name": "Solo"},
              {"id": 12, "name": "Mine", "owner_id": 5, "member_ids": ["A"]}],
    "shared_lists": [{"id": 20, "name": "Team", "owner_id": "A", "member_ids": ["B", 5, "Z", "X"]},
                     {"id": 21, "name": "Far", "owner_id": 99, "member_ids": [5]},
                     {"id": 22, "name": "Loose", "member_ids": ["A"]}],
    "people": [{"id": "A", "name": "Ann Lee", "connected": true},
               {"id": "B", "name": "Bo Gray", "connected": true},
               {"id": "X", "name": "Xia Old"},
               {"id": "C", "name": "Cy Moss", "connected": true}],
    "me": 5
})";

// The sheet's model on a loaded store, with a fake clock and a router. The model is declared last
// because it points at the clock, the store and the router and so has to be destroyed before them.
struct Share {
    FakeBackend backend;
    StoreRig rig;
    FakeClock clock;
    AppRouter router;
    ShareListSheetModel model{nullptr, &clock};

    explicit Share(const char* lists = listsJson)
    {
        // The account must be served before load() asks for it, and the store loaded before the
        // model gets it.
        backend.serveAccount(json(R"({"tasks": []})"), json(lists));
        rig.load();
        model.setStore(rig.store.get());
        model.setRouter(&router);
    }
    // Collects the bodies of all writes under one list's path, in the order they were sent. The
    // match is by prefix, so "1" would also catch list 10; the fixture's ids are all two digits
    // long, so none is the start of another.
    QList<Json> sentMembers(const QString& listID) const
    {
        QList<Json> out;
        for (const RecordedRequest& r : backend.writes())
            if (r.rawPath.startsWith("/api/tasks/lists/" + listID))
                out << bodyOf(r);
        return out;
    }
    // Reads one field of every row as text: a bool becomes "true" or "false", and a missing field
    // becomes an empty string.
    static QStringList column(const QVariantList& rows, const char* key)
    {
        QStringList out;
        for (const QVariant& row : rows)
            out << row.toMap().value(QString::fromLatin1(key)).toString();
        return out;
    }
};

} // namespace

class tst_ShareListSheetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A list counts as someone else's only when it names an owner other than the person. List 22
    // arrives among the shared lists, but it has no owner and so gets the owner's view.
    void ownerView_data()
    {
        QTest::addColumn<QString>("listID");
        QTest::addColumn<bool>("own");
        QTest::newRow("no owner") << "10" << true;
        QTest::newRow("owned by the person") << "12" << true;
        QTest::newRow("owned by someone else") << "20" << false;
        QTest::newRow("shared without owner") << "22" << true;
    }
    void ownerView()
    {
        QFETCH(QString, listID);
        QFETCH(bool, own);
        Share share;
        share.model.open(listID);
        QCOMPARE(share.model.own(), own);
    }

    // The reply has no "me", so owner "A" cannot be told apart from the person, and the sheet
    // falls back to the owner's view.
    void ownerViewWhileTheOwnIdIsUnknown()
    {
        Share share(R"({"lists": [], "shared_lists": [{"id": 20, "name": "Team", "owner_id": "A"}]})");
        share.model.open(QStringLiteral("20"));
        QVERIFY(share.model.own());
    }

    // Members go from C, X to A, C, X and finally to X alone. A takes its place from the team
    // order and not from the time it was switched on. X is not connected and has no switch, yet
    // must stay through every change, since each write carries the whole list.
    void switchesSendTeamOrderAndKeepOutsiders()
    {
        Share share;
        share.backend.accept("PUT", "/api/tasks/lists/10/members");
        share.model.open(QStringLiteral("10"));
        QCOMPARE(share.model.title(), QStringLiteral("Home"));
        const QVariantList rows = share.model.switchRows();
        QCOMPARE(Share::column(rows, "id"), (QStringList{"A", "B", "C"}));
        QCOMPARE(Share::column(rows, "on"), (QStringList{"false", "false", "true"}));
        QCOMPARE(Share::column(rows, "initials"), (QStringList{"AL", "BG", "CM"}));

        share.model.setShared(QStringLiteral("A"), true);
        QCOMPARE(share.rig.ownList("10")->memberIDs(), (QStringList{"A", "C", "X"}));
        share.model.setShared(QStringLiteral("C"), false);
        share.model.setShared(QStringLiteral("A"), false);
        QCOMPARE(share.rig.ownList("10")->memberIDs(), QStringList{"X"});
        // The store changes at once and the requests follow, so only the writes are waited for.
        // Each of the three switches sends its own.
        QTRY_COMPARE(share.sentMembers("10").size(), 3);
    }

    void lastSwitchOffSendsNobody()
    {
        Share share;
        share.model.open(QStringLiteral("12"));
        share.model.setShared(QStringLiteral("A"), false);
        QCOMPARE(share.rig.ownList("12")->memberIDs(), QStringList{});
        // Removing the last member leaves an empty list, and that still has to be sent; otherwise
        // the server would keep A as a member.
        QTRY_COMPARE(share.sentMembers("12").size(), 1);
    }

    void switchOnAListThatIsNotOwnSendsNothing()
    {
        Share share;
        share.model.open(QStringLiteral("22"));
        share.model.setShared(QStringLiteral("B"), true);
        // A was a member already, C stays off, and B's switch moves on the sheet even though
        // nothing is sent for it.
        QCOMPARE(Share::column(share.model.switchRows(), "on"), (QStringList{"true", "true", "false"}));
        // An empty list of writes proves something only once queued requests have had their chance
        // to go out.
        FakeBackend::settle();
        QVERIFY(share.backend.writes().isEmpty());
    }

    void memberViewListsWhoIsIn()
    {
        Share share;
        share.model.open(QStringLiteral("20"));
        const QVariantList rows = share.model.peopleRows();
        // Owner first; then B; then the person by their own name... who is missing from the
        // store's people here, so "You"; Z is unknown; X is known.
        QCOMPARE(Share::column(rows, "name"), (QStringList{"Ann Lee", "Bo Gray", "You", "Xia Old"}));
        QCOMPARE(Share::column(rows, "note"), (QStringList{"Owner", "", "You", ""}));

        // Opening another list on the same model replaces the earlier rows. Owner 99 is not among
        // the known people, so there is no owner row and only the person is left.
        share.model.open(QStringLiteral("21"));
        QCOMPARE(Share::column(share.model.peopleRows(), "name"), QStringList{"You"});
    }

    // A person's name is their own text, of any length: the switches and the members' rows get a
    // bounded part of it.
    void longNamesAreShownBounded_data()
    {
        // The three rows bring the same long name in by different ways: as a switch, as the
        // owner's row, and as an ordinary member's row. In list 21 the owner is unknown, so member
        // A comes first.
        QTest::addColumn<QString>("listID");
        QTest::addColumn<bool>("switches");
        QTest::newRow("owner's switches") << "10" << true;
        QTest::newRow("owner of a shared list") << "20" << false;
        QTest::newRow("member of a shared list") << "21" << false;
    }
    void longNamesAreShownBounded()
    {
        QFETCH(QString, listID);
        QFETCH(bool, switches);
        const std::string name(200'000, 'N');
        const Json lists{
            {"lists", Json::array({Json{{"id", 10}, {"name", "Home"}}})},
            {"shared_lists", Json::array({Json{{"id", 20}, {"name", "Team"}, {"owner_id", "A"}, {"member_ids", {5}}},
                                          Json{{"id", 21}, {"name", "Far"}, {"owner_id", 99}, {"member_ids", {"A", 5}}}})},
            {"people", Json::array({Json{{"id", "A"}, {"name", name}, {"connected", true}}})},
            {"me", 5}};
        // The dumped text is a temporary that lives only until the end of this statement. That is
        // enough because the constructor has served and loaded it before returning.
        Share share(lists.dump().c_str());
        share.model.open(listID);
        const QStringList names =
            Share::column(switches ? share.model.switchRows() : share.model.peopleRows(), "name");
        QVERIFY(!names.isEmpty());
        const QString shown = names.front();
        // The extra 1 is for the ellipsis that marks the cut. The next check makes sure the name
        // was shortened and not replaced by some other text.
        QVERIFY2(shown.size() <= DisplayText::maxUnits(DisplayText::maxShownLength) + 1,
                 qPrintable(QString::number(shown.size())));
        QVERIFY(shown.endsWith(QStringLiteral("NNN…")));
    }

    // Both signals, the closed confirmation and the removal from the store are there as soon as
    // leave() returns. Only the DELETE is waited for, so the sheet does not depend on the server's
    // answer.
    void leavingLeavesThenTellsThePresenter()
    {
        Share share;
        share.backend.accept("DELETE", "/api/tasks/lists/20/members/me");
        share.model.open(QStringLiteral("20"));
        share.model.setConfirmLeave(true);
        QSignalSpy left(&share.model, &ShareListSheetModel::left);
        QSignalSpy close(&share.model, &ShareListSheetModel::closeRequested);
        share.model.leave();
        QCOMPARE(left.size(), 1);
        QCOMPARE(close.size(), 1);
        QVERIFY(!share.model.confirmLeave());
        QVERIFY(!share.rig->list(QStringLiteral("20")));
        QTRY_VERIFY(!share.backend.writes().isEmpty());
        QVERIFY(share.backend.writes().front().rawPath.contains("/20"));
    }

    void inviteSomeoneAsksForThePeopleSheetHalfASecondLater()
    {
        Share share(R"({"lists": [{"id": 11, "name": "Solo"}], "people": [], "me": 5})");
        share.model.open(QStringLiteral("11"));
        QVERIFY(share.model.switchRows().isEmpty());
        QSignalSpy close(&share.model, &ShareListSheetModel::closeRequested);
        share.model.inviteSomeone();
        QCOMPARE(close.size(), 1);
        // The same pattern as for the people row in settings: queued work runs in real time first,
        // then the fake clock goes to 499 ms, where nothing may be pending, and on to 500 ms.
        QTest::qWait(20);
        share.clock.advance(std::chrono::milliseconds(499));
        QVERIFY(!share.router.hasPending());
        share.clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(share.router.hasPending());
        QCOMPARE(*share.router.pending(), AppRouter::Request::people());
    }
};

VELTO_TEST_MAIN(tst_ShareListSheetModel)
#include "tst_ShareListSheetModel.moc"

// ctest-labels: unit net
// ctest-env: LANG=en_US.UTF-8 TZ=Europe/Berlin
#include "support/TestEnv.h"

#include "core/api/APIError.h"
#include "features/people/PeopleSheetModel.h"
#include "platform/DisplayText.h"
#include "platform/Workspace.h"
#include "stores/StoreOpsHarness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace velto;
using namespace velto::test;

namespace {

// The default answer for the team. The two members share a name and differ only by id, so a
// removal that went by name would show. Invitation 31 has a readable expiry and 32 does not, and
// the period of 7 days differs from the 14 the model starts with.
const char* teamJson = R"({
    "members": [{"id": 7, "name": "Ann Lee", "email": "ann@example.com", "connected": true},
                {"id": 8, "name": "Ann Lee"}],
    "invites": [{"id": 31, "expires_at": "2025-06-24T10:00:00Z"}, {"id": 32, "expires_at": "soon"}],
    "invite_days": 7
})";

// The store's people: one connected, one not.
const char* listsJson = R"({"lists": [], "people": [
    {"id": 7, "name": "Ann Lee", "connected": true}, {"id": 9, "name": "Bo Gray"}], "me": 5})";

// Twenty characters with an underscore and digits among them. The rows below wrap it in spaces, a
// fragment or a query, and expect exactly this text to be sent.
const QString code = QStringLiteral("abcdefghijklmnop_123");

// The start of a reply whose connection broke off.
const char* brokenInviteReply = R"({"id": 40, "url": "https://todo.example.com/i#c)";
// Ends inside a key, after the member's id has already arrived: the text never parses as JSON,
// although its beginning looks like a success.
const char* brokenAcceptReply = "{\"member\": {\"id\": 9, \"na";
// The team once the invitation was accepted.
const char* teamAfterAcceptJson =
    R"({"members": [{"id": 7, "name": "Ann Lee"}, {"id": 9, "name": "Bo Gray"}], "invites": []})";

// A model wired to a loaded store on a fake backend, one for each test run. The members are
// destroyed in reverse order, so the model goes first, while the store it points to and the
// backend still exist.
struct Sheet {
    FakeBackend backend;
    StoreRig rig;
    PeopleSheetModel model;

    // Leaves the store loaded but the model not: a test decides itself whether to wait with
    // load(), to let start() run in the background, or to use the model before any team reply.
    explicit Sheet(const char* lists = listsJson)
    {
        // The account's answers have to be registered before the rig loads, since that load is
        // what puts the people of `lists` into the store.
        backend.serveAccount(json(R"({"tasks": []})"), json(lists));
        rig.load();
        // A test that needs another answer registers the same route again; the later registration
        // replaces this one for the requests that follow.
        backend.on("GET", "/api/team", 200, json(teamJson));
        model.setStore(rig.store.get());
    }
    // Returns only when the load has ended, so a test can check the model on the next line without
    // polling.
    void load() { syncAwait(model.load()); }
    // Keeps the model's order, so a comparison with a list of ids checks the order of the rows as
    // well as who is in them.
    QStringList memberIDs() const
    {
        QStringList out;
        for (const Person& p : model.members())
            out << p.id.value;
        return out;
    }
    // The codes the model asked the service about, one for each preview request. An empty list
    // means that no request was sent, which is how the tests prove that a text was turned down
    // locally.
    QStringList previewCodes() const
    {
        QStringList out;
        for (const RecordedRequest& r : backend.requests("POST", "/api/team/invites/preview"))
            out << QString::fromStdString(bodyOf(r)["code"].get<std::string>());
        return out;
    }
};

} // namespace

// Each test builds its own Sheet, so no model or backend state passes from one to the next; only
// the clipboard and the Workspace opener reach beyond it. A slot ending in _data fills a table,
// and Qt Test runs the slot of the same name once for each row. Checks straight after a call cover
// what the model does at once, QTRY_ checks wait for replies, and settle() comes before a check
// that something did not happen.
class tst_PeopleSheetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsPeopleAndInvitations()
    {
        Sheet sheet;
        QCOMPARE(sheet.model.membersNote(), QStringLiteral("Loading"));
        // The period before any reply. The first load replaces it with the 7 from invite_days.
        QCOMPARE(sheet.model.validDays(), 14);
        sheet.load();
        QCOMPARE(sheet.memberIDs(), (QStringList{"7", "8"}));
        QCOMPARE(sheet.model.membersNote(), QString());
        QCOMPARE(sheet.model.validDays(), 7);
        const QVariantList invites = sheet.model.inviteRows();
        QCOMPARE(invites.size(), 2);
        // 10:00 UTC is 12:00 in Berlin in June, so the day is the 24th in both zones. The wording
        // relies on the language and time zone set at the top of the file.
        QCOMPARE(invites[0].toMap()["validUntil"].toString(), QStringLiteral("Valid until Jun 24"));
        // "soon" cannot be read as a date: the invitation keeps its row, but the line about its
        // validity stays empty.
        QCOMPARE(invites[1].toMap()["validUntil"].toString(), QString());
        const QVariantMap ann = sheet.model.memberRows()[0].toMap();
        QCOMPARE(ann["initials"].toString(), QStringLiteral("AL"));
        QCOMPARE(ann["menuLabel"].toString(), QStringLiteral("Options for Ann Lee"));

        // A later reply without a period keeps the last one.
        sheet.backend.on("GET", "/api/team", 200, json(R"({"members": [], "invites": []})"));
        // The second load runs on the same model, so what it held before is still there to be kept
        // or replaced.
        sheet.load();
        QCOMPARE(sheet.model.validDays(), 7);
        // An empty list after a load has its own note. Only a model that has not loaded yet says
        // "Loading".
        QCOMPARE(sheet.model.membersNote(), QStringLiteral("Nobody yet."));
    }

    // The store knows 7 as connected and 9 as not, while the team reply would have given 7 and 8.
    // A list of just 7 therefore comes from the store, filtered by the connection. A failed load
    // still counts as loaded, with no invitations and the period left at 14.
    void failedLoadFallsBackToTheStoresConnectedPeople()
    {
        Sheet sheet;
        sheet.backend.refuse("GET", "/api/team");
        sheet.load();
        QVERIFY(sheet.model.loaded());
        QCOMPARE(sheet.memberIDs(), QStringList{"7"});
        QVERIFY(sheet.model.invites().empty());
        QCOMPARE(sheet.model.validDays(), 14);
    }

    void replyAfterSignOutChangesNothing()
    {
        Sheet sheet;
        FakeReply slow = FakeReply::json(200, QByteArray(teamJson));
        // Long enough for the sign-out after 50 ms to fall between the request and its reply.
        slow.delay = std::chrono::milliseconds(300);
        sheet.backend.service.on("GET", "/api/team", slow);
        // start() returns while the request is under way; load() through syncAwait would wait for
        // the reply and leave no moment to sign out in.
        sheet.model.start();
        QTest::qWait(50);
        sheet.rig->signedOut();
        // The reply is due some 250 ms after the sign-out. Waiting 600 ms lets it arrive, so the
        // empty model shows a reply that was dropped and not one still to come.
        QTest::qWait(600);
        QVERIFY(!sheet.model.loaded());
        QVERIFY(sheet.model.members().empty());
    }

    // Follows one removal from the question to the refusal: askRemove() only remembers the person,
    // confirmRemove() takes the row away and sends the request, and the reload afterwards decides
    // what the list holds.
    void removalIsOptimisticAndTheServiceWins()
    {
        Sheet sheet;
        sheet.load();
        sheet.model.askRemove(QStringLiteral("8"));
        QVERIFY(sheet.model.removingShown());
        QCOMPARE(sheet.model.removeTitle(), QStringLiteral("Remove Ann Lee?"));
        // Dismissing the dialog forgets the person.
        sheet.model.setRemovingShown(false);
        QVERIFY(!sheet.model.removingShown());
        // With the person forgotten there is nothing to confirm, so both rows stay.
        sheet.model.confirmRemove();
        QCOMPARE(sheet.memberIDs(), (QStringList{"7", "8"}));

        // Two people with one name: only the chosen id goes, at once.
        sheet.backend.refuse("DELETE", "/api/team/members/8");
        // Counted before the removal, as the store has loaded already; the check below looks at
        // the difference.
        const int storeLoads = sheet.backend.loads();
        sheet.model.askRemove(QStringLiteral("8"));
        sheet.model.confirmRemove();
        QVERIFY(!sheet.model.removingShown());
        // No event loop has run since confirmRemove(), so the row went without waiting for the
        // service.
        QCOMPARE(sheet.memberIDs(), QStringList{"7"});
        // Refused: the reload brings the row back, and the store reloads too.
        QTRY_COMPARE(sheet.memberIDs(), (QStringList{"7", "8"}));
        // The team answer still lists 8, which is why the reload restores the row. The store's
        // load is a separate request and may end later, hence its own wait.
        QTRY_COMPARE(sheet.backend.loads(), storeLoads + 1);
        QCOMPARE(sheet.backend.count("DELETE", "/api/team/members/8"), 1);
    }

    // Pairs a reply with the sentence it leads to. Only the code too_many_invites gets its own
    // advice; another code or none gets the general sentence. The last two rows answer 200,
    // because a success status does not help when the body holds no usable link.
    void inviteProblems_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("problem");
        const QString many =
            QStringLiteral("There are many unanswered invitations already. Withdraw one first.");
        const QString again = QStringLiteral("The link could not be made. Try again.");
        QTest::newRow("too many") << 409 << QByteArray(R"({"error": "too_many_invites"})") << many;
        QTest::newRow("another code") << 400 << QByteArray(R"({"error": "nope"})") << again;
        QTest::newRow("no code") << 500 << QByteArray("{}") << again;
        QTest::newRow("link not https")
            << 200 << QByteArray("{\"id\": 40, \"url\": \"http://x.example/i#c\"}") << again;
        QTest::newRow("reply not an object") << 200 << QByteArray("[]") << again;
    }
    void inviteProblems()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, problem);
        Sheet sheet;
        sheet.load();
        // Goes to the service directly with raw bytes, so that the body reaches the model just as
        // the row spells it.
        sheet.backend.service.on("POST", "/api/team/invites", FakeReply::json(status, body));
        sheet.model.makeInvite();
        // Set before makeInvite() returns, so the wait on the next line cannot pass before the
        // attempt has begun.
        QVERIFY(sheet.model.making());
        QTRY_VERIFY(!sheet.model.making());
        QCOMPARE(sheet.model.problem(), problem);
        QCOMPARE(sheet.model.link(), QString());
        // A new attempt clears the text when it starts.
        sheet.model.makeInvite();
        // Checked before any reply can arrive: the old text goes at the start of the attempt, not
        // at its end.
        QCOMPARE(sheet.model.problem(), QString());
        // Lets the second attempt finish while the model exists; a model destroyed during a
        // request takes another path, tested further down.
        QTRY_VERIFY(!sheet.model.making());
    }

    // The service made the invitation, then the connection broke before its reply was whole: the
    // sheet says the link could not be made, and lists the invitation the service holds.
    void aFailedInvitationIsFollowedByAReload()
    {
        Sheet sheet;
        sheet.load();
        // The status is 200 and the id 40 has arrived, but the body ends inside the url. The model
        // must not take such a reply for a made link.
        sheet.backend.service.on("POST", "/api/team/invites",
                                 FakeReply::json(200, brokenInviteReply).cutOff(400));
        // Registered after the first load, which had two invitations. Number 40 can reach the
        // sheet only through another GET.
        sheet.backend.on("GET", "/api/team", 200,
                         json(R"({"members": [], "invites": [{"id": 31}, {"id": 32}, {"id": 40}]})"));
        const int loads = sheet.backend.count("GET", "/api/team");
        sheet.model.makeInvite();
        QTRY_VERIFY(!sheet.model.making());
        QCOMPARE(sheet.model.problem(), QStringLiteral("The link could not be made. Try again."));
        QCOMPARE(sheet.model.link(), QString());
        // Exactly one more GET: the failure triggers a single reload, and that is where the third
        // row comes from.
        QCOMPARE(sheet.backend.count("GET", "/api/team"), loads + 1);
        QCOMPARE(sheet.model.inviteRows().size(), 3);
    }

    // The service's own guard aside, the sheet never shows, copies or sends a link that is not https.
    void linkThatIsNotHttpsIsNeverShown()
    {
        Sheet sheet;
        // Replaces the whole request, so the http link reaches the model without passing the code
        // that reads replies; what is tested is the model's own check. The lambda captures
        // nothing, so the coroutine has no closure whose lifetime it would depend on.
        sheet.model.setInviteMaker([]() -> QCoro::Task<TodoAPI::NewInvite> {
            co_return TodoAPI::NewInvite{TeamInvite{}, QUrl(QStringLiteral("http://evil.example/invite#c"))};
        });
        sheet.model.makeInvite();
        QTRY_VERIFY(!sheet.model.making());
        QCOMPARE(sheet.model.link(), QString());
        QCOMPARE(sheet.model.problem(), QStringLiteral("The link could not be made. Try again."));
        // Without a link there is nothing to mail, and the false result says that no mail was
        // opened.
        QVERIFY(!sheet.model.mailLink());
    }

    // One link from its making to its end. The order matters: the repeated presses need the link
    // first absent and then shown, copying and mailing need it shown, and the withdrawal comes
    // last because it hides it.
    void madeLinkIsShownCopiedSentAndHiddenByAWithdrawal()
    {
        Sheet sheet;
        sheet.load();
        // The ?, & and # are there on purpose: put into a mailto address unencoded, the & would
        // end the body early and the # would start a fragment.
        const QString url = QStringLiteral("https://todo.example.com/invite?x=1&y=2#code-1");
        sheet.backend.on("POST", "/api/team/invites", 200, Json{{"id", 40}, {"url", url.toStdString()}});
        sheet.backend.on("GET", "/api/team", 200,
                         json(R"({"members": [], "invites": [{"id": 31}, {"id": 40}]})"));
        // `making` holds until the reload after the new link has brought the new invitation.
        int invitesWhenDone = -1;
        // Keeps the count from the first signal at which the link is shown and `making` is over.
        // The -1 stands for "not seen yet", since 0 would be a possible count.
        connect(&sheet.model, &PeopleSheetModel::linkChanged, this, [&] {
            if (!sheet.model.making() && invitesWhenDone < 0 && !sheet.model.link().isEmpty())
                invitesWhenDone = int(sheet.model.invites().size());
        });
        sheet.model.makeInvite();
        // A second press while the first is under way makes nothing.
        sheet.model.makeInvite();
        QTRY_VERIFY(!sheet.model.making());
        QCOMPARE(invitesWhenDone, 2);
        QCOMPARE(sheet.model.link(), url);
        // Nor one while the link shows: one press, one invitation.
        sheet.model.makeInvite();
        QVERIFY(!sheet.model.making());
        // Gives a request wrongly sent by the second or third press time to reach the backend
        // before the POSTs are counted.
        FakeBackend::settle();
        QCOMPARE(sheet.backend.count("POST", "/api/team/invites"), 1);
        QCOMPARE(sheet.model.link(), url);
        // The 7 comes from the first load. The reply after the new link names no period, so the
        // earlier one still holds. Only the start of the footer is compared.
        QVERIFY(sheet.model.inviteFooter().startsWith(
            QStringLiteral("The link works once and stays valid for 7 days.")));

        sheet.model.copyLink();
        QVERIFY(sheet.model.copied());
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(copied->text(), url);
        // Plain text is the only format offered, so a program that prefers rich text or links also
        // pastes the bare address.
        QCOMPARE(copied->formats(), QStringList{"text/plain"});

        QUrl opened;
        // Catches the address instead of starting a mail program; returning true reports it as
        // opened, which mailLink() passes on.
        const Workspace::Opener previous = Workspace::setOpener([&](const QUrl& u) {
            opened = u;
            return true;
        });
        QVERIFY(sheet.model.mailLink());
        // Put back right after use, because the opener is shared by the process and the lambda
        // refers to the local `opened`.
        Workspace::setOpener(previous);
        QCOMPARE(opened.scheme(), QStringLiteral("mailto"));
        // The body is the message, an empty line and the link. Full decoding undoes the escapes,
        // so the link must come out whole, with its & and #.
        QCOMPARE(QUrlQuery(opened).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 PeopleSheetModel::shareMessage() + QStringLiteral("\n\n") + url);

        // Withdrawing any invitation hides the link; the row goes at once.
        sheet.backend.accept("DELETE", "/api/team/invites/31");
        // Invitation 31 is not the one the link belongs to, which is 40, and yet the link goes.
        sheet.model.withdraw(QStringLiteral("31"));
        QCOMPARE(sheet.model.link(), QString());
        // Of 31 and 40 one is left, before the service has been asked; the DELETE is awaited two
        // lines further down.
        QCOMPARE(sheet.model.invites().size(), size_t(1));
        QVERIFY(sheet.model.copied());
        QTRY_COMPARE(sheet.backend.count("DELETE", "/api/team/invites/31"), 1);
    }

    // A link is shown only in the sheet that made it: one that arrives after its sheet closed is
    // never seen, so its invitation is withdrawn instead of waiting unanswered; after a sign-out
    // it belongs to another account and is left alone.
    void aLinkMadeAfterTheSheetClosedIsWithdrawn_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("the sheet closed") << false;
        QTest::newRow("the sheet closed and the account signed out") << true;
    }
    // A model of its own is destroyed between the request and the reply, because closing the sheet
    // means the end of its model. The work left over must therefore finish without that model,
    // through the store, and look there whether the account is still signed in.
    void aLinkMadeAfterTheSheetClosedIsWithdrawn()
    {
        QFETCH(bool, signOut);
        Sheet sheet;
        FakeReply slow = FakeReply::json(200, "{\"id\": 40, \"url\": \"https://todo.example.com/i#c\"}");
        // Leaves 200 ms to destroy the model, and in the second row to sign out, before the link
        // arrives.
        slow.delay = std::chrono::milliseconds(200);
        sheet.backend.service.on("POST", "/api/team/invites", slow);
        sheet.backend.accept("DELETE", "/api/team/invites/40");
        auto closing = std::make_unique<PeopleSheetModel>();
        closing->setStore(sheet.rig.store.get());
        closing->makeInvite();
        // The request has to be with the backend before the model goes; otherwise the test could
        // close a sheet that never asked for a link.
        QTRY_COMPARE(sheet.backend.count("POST", "/api/team/invites"), 1);
        closing.reset();
        if (signOut)
            sheet.rig->signedOut();
        QTest::qWait(400);
        FakeBackend::settle();
        // One withdrawal if the account is still signed in, none after the sign-out. The 400 ms
        // above outlast the 200 ms of the reply, so the 0 does not come from checking too early.
        QCOMPARE(sheet.backend.count("DELETE", "/api/team/invites/40"), signOut ? 0 : 1);
    }

    // The counterpart to the test above: the same reply reaches a model that still exists, so the
    // link is shown and no withdrawal follows.
    void aLinkShownInItsSheetIsKept()
    {
        Sheet sheet;
        sheet.backend.on("POST", "/api/team/invites", 200,
                         json("{\"id\": 40, \"url\": \"https://todo.example.com/i#c\"}"));
        sheet.model.makeInvite();
        QTRY_VERIFY(!sheet.model.making());
        QCOMPARE(sheet.model.link(), QStringLiteral("https://todo.example.com/i#c"));
        FakeBackend::settle();
        QCOMPARE(sheet.backend.count("DELETE", "/api/team/invites/40"), 0);
    }

    // The state of an opened invitation, from a paste or a deep link. A pasted text without a
    // code is said by the paste field, where the person looks, not at the top of the sheet.
    void incoming_data()
    {
        // `sent` lists the codes the service is asked about, and `fieldSays` is the notice beside
        // the paste field. In these rows a text without a code fills only the notice and leaves
        // the state at "none"; a text with a code leaves the notice empty.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QByteArray>("preview");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("fieldSays");
        const QByteArray offer = R"({"inviter": {"id": 9, "name": "Bo Gray", "email": "bo@example.com"},
                                    "own": false, "already": false})";
        const QString failed = QStringLiteral("This invitation does not work any more. Ask for a new link.");
        QTest::newRow("garbage") << QStringLiteral("hello there") << offer << "none" << QString() << QStringList{}
                                 << failed;
        QTest::newRow("too short") << QStringLiteral("abc") << offer << "none" << QString() << QStringList{}
                                   << failed;
        // The spaces and the line break around the code must not be sent along.
        QTest::newRow("bare code") << "  " + code + "\n"
                                   << offer << "offer"
                                   << QStringLiteral("Bo Gray invites you to work together.")
                                   << QStringList{code} << QString();
        QTest::newRow("link with fragment")
            << "https://todo.example.com/invite#" + code << offer << "offer"
            << QStringLiteral("Bo Gray invites you to work together.") << QStringList{code} << QString();
        // Here the code is in the query and not in the fragment, and it has to end at the &,
        // without "from=mail".
        QTest::newRow("link with query")
            << "veltotodo://invite?code=" + code + "&from=mail" << offer << "offer"
            << QStringLiteral("Bo Gray invites you to work together.") << QStringList{code} << QString();
        QTest::newRow("own")
            << code << QByteArray(R"({"inviter": {"id": 5, "name": "Me"}, "own": true, "already": false})")
            << "own"
            << QStringLiteral("This is your own invitation. Send the link to the person you want to invite.")
            << QStringList{code} << QString();
        QTest::newRow("already")
            << code
            << QByteArray(R"({"inviter": {"id": 7, "name": "Ann Lee"}, "own": false, "already": true})")
            << "already" << QStringLiteral("You and Ann Lee are connected already.") << QStringList{code} << QString();
        // An empty preview is the sign for incoming() to answer with 404. The code was readable,
        // so the failure is told as the state of the invitation and not by the field.
        QTest::newRow("refused") << code << QByteArray() << "failed" << failed << QStringList{code} << QString();
    }
    void incoming()
    {
        QFETCH(QString, pasted);
        QFETCH(QByteArray, preview);
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(QStringList, sent);
        QFETCH(QString, fieldSays);
        Sheet sheet;
        sheet.load();
        if (preview.isEmpty())
            sheet.backend.on("POST", "/api/team/invites/preview", 404, json(R"({"error": "not_found"})"));
        else
            sheet.backend.service.on("POST", "/api/team/invites/preview", FakeReply::json(200, preview));
        sheet.model.setPasted(pasted);
        // True for the rows without a code too: text that is not blank can be opened, and whether
        // it holds a code comes out only then.
        QVERIFY(sheet.model.canOpenPasted());
        sheet.model.openPasted();
        // The field is emptied whatever the text was, so the notice checked below belongs to an
        // empty field.
        QCOMPARE(sheet.model.pasted(), QString());
        QTRY_COMPARE(sheet.model.incomingKey(), state);
        FakeBackend::settle();
        // For the "none" rows the wait above passes at once, as that is also the state at the
        // start. Checking again after settle() rules out a change that comes late.
        QCOMPARE(sheet.model.incomingKey(), state);
        QCOMPARE(sheet.model.incomingText(), text);
        QCOMPARE(sheet.previewCodes(), sent);
        QCOMPARE(sheet.model.pasteProblem(), fieldSays);
        // Only an offer asks for a decision, so only then are the footer and the inviter's address
        // shown.
        const bool offer = state == QLatin1String("offer");
        QCOMPARE(sheet.model.incomingFooter().isEmpty(), !offer);
        QCOMPARE(sheet.model.incomingEmail(), offer ? QStringLiteral("bo@example.com") : QString());
    }

    // The field's notice of a text without a code leaves an invitation shown above as it is, and
    // goes as soon as the field changes.
    void theFieldsNoticeLastsUntilTheFieldChanges()
    {
        Sheet sheet;
        sheet.load();
        sheet.backend.service.on("POST", "/api/team/invites/preview",
                                 FakeReply::json(200, R"({"inviter": {"id": 9, "name": "Bo Gray"},
                                                          "own": false, "already": false})"));
        sheet.model.setPasted(code);
        sheet.model.openPasted();
        QTRY_COMPARE(sheet.model.incomingKey(), QStringLiteral("offer"));

        // Created after the first invitation was opened, so it records only the changes made by
        // the second text.
        QSignalSpy changed(&sheet.model, &PeopleSheetModel::pastedChanged);
        sheet.model.setPasted(QStringLiteral("see you tomorrow"));
        sheet.model.openPasted();
        QVERIFY(!changed.isEmpty());
        QCOMPARE(sheet.model.pasteProblem(), PeopleSheetModel::failedText());
        FakeBackend::settle();
        // The second text replaced nothing: the offer from Bo Gray is still there to be accepted.
        QCOMPARE(sheet.model.incomingKey(), QStringLiteral("offer"));

        // A single character is enough; the notice goes on the change itself, without the new text
        // being opened.
        sheet.model.setPasted(QStringLiteral("h"));
        QCOMPARE(sheet.model.pasteProblem(), QString());
        QCOMPARE(sheet.model.pasted(), QStringLiteral("h"));
    }

    // Names and addresses are other people's text, of any length: each place the sheet shows one
    // gets a bounded part of it, the sentences that name a person a shorter one.
    void longNamesAreShownBounded_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<qsizetype>("bound");
        // Two limits: the longer one for a text that fills a line by itself, the shorter one for a
        // name inside a sentence or a menu label.
        const qsizetype row = DisplayText::maxShownLength;
        const qsizetype quoted = DisplayText::maxQuotedLength;
        QTest::newRow("member's name") << "name" << row;
        QTest::newRow("member's address") << "email" << row;
        QTest::newRow("member's menu") << "menuLabel" << quoted;
        QTest::newRow("removal question") << "removeTitle" << quoted;
        QTest::newRow("invitation sentence") << "incomingText" << quoted;
        QTest::newRow("inviter's address") << "incomingEmail" << row;
    }
    // Takes the same oversized name and address to each place by its own route: the removal
    // question, an opened invitation or a member's row. `what` chooses the route, and for the rows
    // it is also the key to read.
    void longNamesAreShownBounded()
    {
        QFETCH(QString, what);
        QFETCH(qsizetype, bound);
        const std::string name(200'000, 'N');
        const std::string email = std::string(200'000, 'e') + "@example.com";
        Sheet sheet;
        sheet.backend.on("GET", "/api/team", 200,
                         Json{{"members", Json::array({Json{{"id", 7}, {"name", name}, {"email", email}}})},
                              {"invites", Json::array()}});
        sheet.load();
        QString shown;
        if (what == QLatin1String("removeTitle")) {
            sheet.model.askRemove(QStringLiteral("7"));
            shown = sheet.model.removeTitle();
        } else if (what.startsWith(QLatin1String("incoming"))) {
            sheet.backend.on("POST", "/api/team/invites/preview", 200,
                             Json{{"inviter", Json{{"id", 9}, {"name", name}, {"email", email}}},
                                  {"own", false},
                                  {"already", false}});
            sheet.model.setPasted(code);
            sheet.model.openPasted();
            QTRY_COMPARE(sheet.model.incomingKey(), QStringLiteral("offer"));
            shown = what == QLatin1String("incomingText") ? sheet.model.incomingText()
                                                          : sheet.model.incomingEmail();
        } else {
            // value(0) gives an empty value if there is no row, so the test then fails at the last
            // check instead of reading past the end.
            shown = sheet.model.memberRows().value(0).toMap().value(what).toString();
        }
        // The bounded start of the text, and at most a short sentence around it.
        QVERIFY2(shown.size() <= DisplayText::maxUnits(bound) + 40,
                 qPrintable(QString::number(shown.size())));
        // An empty text would pass the length check as well. The ellipsis right after the repeated
        // letters shows that the start of the text is there and that it was cut.
        QVERIFY(shown.contains(QStringLiteral("NNN…")) || shown.contains(QStringLiteral("eee…")));
    }

    // A pasted text longer than any invitation link is refused before it is read for a code: the
    // field goes back to what it held, a line says why, and nothing is sent.
    void aPasteBeyondTheBoundIsNotTaken_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("sent");
        const QString start = QStringLiteral("https://todo.example.com/invite?from=");
        const QString end = "#" + code;
        // Pads the query so that the link has exactly `length` characters. The start has 37 and
        // the end 21, so 2,048 takes 1,990 times x. The code stands at the very end, where a
        // reader that merely cut the text would lose it.
        const auto linkOf = [&](qsizetype length) {
            return start + QString(length - start.size() - end.size(), QLatin1Char('x')) + end;
        };
        // 2,048 emoji are 4,096 units in a QString. That this text is taken shows that the limit
        // counts characters and not units.
        QString emoji;
        for (int i = 0; i < 2'048; ++i)
            emoji += QStringLiteral("🔗");
        QTest::newRow("a link of 2,048 characters") << linkOf(2'048) << true << QStringList{code};
        QTest::newRow("2,048 emoji (two units each)") << emoji << true << QStringList{};
        QTest::newRow("a link of 2,049 characters") << linkOf(2'049) << false << QStringList{};
        QTest::newRow("a pasted page of a million characters ending in a code")
            << linkOf(1'000'000) << false << QStringList{};
    }
    void aPasteBeyondTheBoundIsNotTaken()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, taken);
        QFETCH(QStringList, sent);
        Sheet sheet;
        sheet.load();
        sheet.backend.on("POST", "/api/team/invites/preview", 404, json(R"({"error": "not_found"})"));
        const QString sentence = QStringLiteral("An invitation link can have at most 2,048 characters.");
        QSignalSpy changed(&sheet.model, &PeopleSheetModel::pastedChanged);
        // Set by property name, the way a bound text field does it, so the test also covers the
        // declaration of the property.
        sheet.model.setProperty("pasted", pasted);
        // The signal comes for a refused text as well: the field still shows the paste and has to
        // be told to go back to the model's value.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(sheet.model.pasted(), taken ? pasted : QString());
        QCOMPARE(sheet.model.property("pasteProblem").toString(), taken ? QString() : sentence);
        QCOMPARE(sheet.model.canOpenPasted(), taken);
        // After a refusal the model holds no text, so this call does nothing. The taken link leads
        // to a request answered with 404, and the taken emoji to no request at all.
        sheet.model.openPasted();
        // A code read out of the text is asked for (and refused); none is said by the field.
        QTRY_COMPARE(sheet.model.incomingKey(), sent.isEmpty() ? QStringLiteral("none") : QStringLiteral("failed"));
        FakeBackend::settle();
        QCOMPARE(sheet.previewCodes(), sent);
        // The next paste that fits is taken, and the line goes.
        if (!taken) {
            sheet.model.setPasted(QStringLiteral("abc"));
            QCOMPARE(sheet.model.pasted(), QStringLiteral("abc"));
            QCOMPARE(sheet.model.property("pasteProblem").toString(), QString());
        }
    }

    // Spaces, line breaks and tabs count as nothing. openPasted() is called all the same, to show
    // that it keeps this rule itself and does not rely on a disabled button.
    void blankPasteCannotBeOpened()
    {
        Sheet sheet;
        sheet.model.setPasted(QStringLiteral(" \n\t "));
        QVERIFY(!sheet.model.canOpenPasted());
        sheet.model.openPasted();
        QCOMPARE(sheet.model.incomingKey(), QStringLiteral("none"));
    }

    void deepLinkedCodeOpensAfterTheFirstLoad()
    {
        Sheet sheet;
        sheet.backend.service.on(
            "POST", "/api/team/invites/preview",
            FakeReply::json(200, R"({"inviter": {"id": 9, "name": "Bo"}, "own": false, "already": false})"));
        QStringList seen;
        // Notes at every signal whether the model had loaded by then, so the list shows the order
        // of events and not just the last state.
        connect(&sheet.model, &PeopleSheetModel::incomingChanged, this,
                [&] { seen << sheet.model.incomingKey() + (sheet.model.loaded() ? "+loaded" : ""); });
        // Given before start(), when nothing has loaded: the model has to keep the code until the
        // team reply is in.
        sheet.model.setInvite(code);
        sheet.model.start();
        QTRY_COMPARE(sheet.model.incomingKey(), QStringLiteral("offer"));
        // Both entries carry "+loaded", so even the "loading" state began only after the load. The
        // exact list also rules out a further signal in between.
        QCOMPARE(seen, (QStringList{"loading+loaded", "offer+loaded"}));
    }

    void acceptingConnectsAndReloads_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("accepted") << "accepted";
        QTest::newRow("refused") << "refused";
        // The service connected the two, then the connection broke before its reply was whole.
        QTest::newRow("carried out, reply lost") << "broken";
    }
    // Accepts one offer under three outcomes. Each time the team and the store are loaded again
    // once, and the list follows the new team reply, whereas the text follows the reply to the
    // accept request.
    void acceptingConnectsAndReloads()
    {
        QFETCH(QString, reply);
        Sheet sheet;
        sheet.load();
        sheet.backend.service.on(
            "POST", "/api/team/invites/preview",
            FakeReply::json(200,
                            R"({"inviter": {"id": 9, "name": "Bo Gray"}, "own": false, "already": false})"));
        if (reply == "accepted")
            sheet.backend.on("POST", "/api/team/invites/accept", 200,
                             json(R"({"member": {"id": 9, "name": "Bo Gray", "connected": true}})"));
        else if (reply == "refused")
            sheet.backend.on("POST", "/api/team/invites/accept", 410, json(R"({"error": "used"})"));
        else
            sheet.backend.service.on("POST", "/api/team/invites/accept",
                                     FakeReply::json(200, brokenAcceptReply).cutOff(400));
        // Waits until the offer is in place, because accept() takes no code and uses the one
        // opened here.
        syncAwait(sheet.model.open(code));
        // What the service holds afterwards.
        if (reply != "refused")
            sheet.backend.on("GET", "/api/team", 200, json(teamAfterAcceptJson));
        // Counted after the offer has opened and just before accepting, so that only the reloads
        // caused by accept() make the difference.
        const int teamLoads = sheet.backend.count("GET", "/api/team");
        const int storeLoads = sheet.backend.loads();
        sheet.model.accept();
        // The offer gives way to "loading" before accept() returns, so there is nothing left to
        // accept a second time while the reply is pending.
        QCOMPARE(sheet.model.incomingKey(), QStringLiteral("loading"));
        QCOMPARE(sheet.model.incomingText(), QStringLiteral("Opening the invitation"));
        // Whatever the reply, the sheet and the store show what the service holds.
        QTRY_COMPARE(sheet.backend.loads(), storeLoads + 1);
        // The store's load ends before the sheet and the store do.
        FakeBackend::settle();
        QCOMPARE(sheet.backend.count("GET", "/api/team"), teamLoads + 1);
        if (reply == "accepted") {
            QCOMPARE(sheet.model.incomingText(), QStringLiteral("You and Bo Gray are now connected."));
        } else {
            // Also the outcome when the reply was lost: the text reports a failure although the
            // list below already shows 9, since only the reload can tell that the service did
            // connect the two.
            QCOMPARE(sheet.model.incomingKey(), QStringLiteral("failed"));
        }
        // After a refusal the team answer is unchanged, with 7 and 8. In the other two cases 9 can
        // only come from the reload, as the first load did not have it.
        const QStringList members = reply == "refused" ? QStringList{"7", "8"} : QStringList{"7", "9"};
        QCOMPARE(sheet.memberIDs(), members);
        QCOMPARE(bodyOf(sheet.backend.requests("POST", "/api/team/invites/accept").front())["code"],
                 Json(code.toStdString()));
    }

    // Setting an offer aside happens in the sheet alone: the state returns to "none" at once, the
    // members stay as they were and the service gets no accept request.
    void notNowSetsTheOfferAside()
    {
        Sheet sheet;
        sheet.load();
        sheet.backend.service.on(
            "POST", "/api/team/invites/preview",
            FakeReply::json(200, R"({"inviter": {"id": 9, "name": "Bo"}, "own": false, "already": false})"));
        syncAwait(sheet.model.open(code));
        sheet.model.notNow();
        QCOMPARE(sheet.model.incomingKey(), QStringLiteral("none"));
        QCOMPARE(sheet.memberIDs(), (QStringList{"7", "8"}));
        FakeBackend::settle();
        QCOMPARE(sheet.backend.count("POST", "/api/team/invites/accept"), 0);
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output is included below it;
// without that the slots would have no meta-object and the program would not link.
VELTO_TEST_MAIN(tst_PeopleSheetModel)
#include "tst_PeopleSheetModel.moc"

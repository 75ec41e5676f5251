// ctest-labels: net
// The import flow on the fake clock against the fake service (starting, the consent page, the
// follow-up of the status every 1.5 s, at most 600 polls, failed polls dropped, the end of an
// import, cancelling, the demo run) and the import sheet's texts and its close button.
#include "support/ComponentView.h"
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "core/api/APIClient.h"
#include "core/importing/ImportFlow.h"
#include "features/settings/ImportSheetModel.h"
#include "platform/AppEvents.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using test::FakeReply;

namespace {

const QString startPath = QStringLiteral("/api/tasks/import/microsoft/start");
const QString statusPath = QStringLiteral("/api/tasks/import/status");

/// Runs the event loop until `done` holds (at most a few seconds).
template <typename F>
bool spinUntil(F done)
{
    // The condition is tested before the time limit, so one that already holds returns true
    // without running any events. Each round handles events for up to 2 ms. After 5 s of real time
    // the result is false, which callers turn into a failure with QVERIFY.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

// Member order matters here. The client takes its address from the service, and the flow holds
// pointers to the clock and the events, so these must be built first. Destruction runs in reverse,
// which ends the flow while what it points to still exists.
struct Rig {
    test::FakeService service;
    APIClient client{service.baseUrl()};
    test::PickService pick{client};
    FakeClock clock;
    AppEvents events;
    ImportFlow flow{&clock, &events};
    QSignalSpy dataChanged{&events, &AppEvents::veltoDataChanged};
    // Filled by the opener set in the constructor, so a test can tell which pages were sent to the
    // browser and that none was.
    QList<QUrl> opened;

    Rig()
    {
        // The defaults are shared by the whole process. A test that stops early in demo mode would
        // leave the flag on, so every new rig turns it off first.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        // Returning true tells the flow that the browser took the page. The function captures this
        // rig, so it must not stay installed after the rig is gone.
        Workspace::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    // Removes the opener that points into this rig, also when a test has put its own in place.
    ~Rig() { Workspace::setOpener({}); }

    // Counts over the whole life of the service, not since the last change of its reply. Tests
    // therefore compare with running totals, such as 601 after 600 polls and one more.
    int statusRequests() const
    {
        int n = 0;
        for (const test::RecordedRequest& r : service.requests())
            n += r.rawPath == statusPath ? 1 : 0;
        return n;
    }
    /// The poll is asleep, waiting for its next turn.
    bool pollWaiting() const { return clock.pendingSleeps() == 1; }
    /// Lets one poll happen: waits until it sleeps, moves the clock on, waits for its request and
    /// for the flow to take its answer (it sleeps again, or it ended).
    void onePoll()
    {
        // The flow must be asleep before the clock moves: time that passes before the sleep is
        // registered would not wake it. A failing check leaves this helper, not the test that
        // called it.
        QVERIFY(spinUntil([&] { return pollWaiting(); }));
        // Taken before the clock moves, so the wait below asks for one request more than there
        // was.
        const int before = statusRequests();
        clock.advance(ImportFlow::pollInterval);
        QVERIFY(spinUntil([&] { return statusRequests() == before + 1; }));
        // The service records a request before the flow has read the answer. Without this second
        // wait a test could look at the phase too early and still see the previous one.
        QVERIFY(spinUntil([&] { return pollWaiting() || !flow.following(); }));
    }
    void startWith(FakeReply reply)
    {
        // The reply must be in place before start sends its request.
        service.on("POST", startPath, std::move(reply));
        // Returns when start has finished. Following the status goes on in the background after
        // that, driven by the clock and the event loop. The argument false is what the service
        // receives as include_completed.
        test::syncAwait(flow.start(false));
    }
};

ImportFlow::Phase running(const char* status, std::optional<std::int64_t> tasks)
{
    // Phases are compared with their whole status, so this fits replies that carry a status and at
    // most a task count. A reply with lists or steps too would not compare equal to it.
    return ImportFlow::Phase::running(ImportStatus{QString::fromLatin1(status), std::nullopt, tasks,
                                                   std::nullopt, std::nullopt, std::nullopt, std::nullopt});
}

} // namespace

class tst_ImportSheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void alreadyRunningPollsFirstAfterOneAndAHalfSeconds()
    {
        // Covers the timing of the first poll from both sides: one tick short of the interval
        // nothing may be sent, and the last tick must send it.
        Rig rig;
        // This refusal is no failure for the flow: an import is under way, so it goes to running
        // without a status and follows that import. No consent page is needed.
        rig.startWith(FakeReply::json(409, R"({"error":"already_running","message":"Busy"})"));
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::running(std::nullopt));
        QVERIFY(rig.opened.isEmpty());
        // Setting the status reply after the start is early enough, because the first poll waits a
        // full interval.
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"running","tasks":4})"));

        // Nothing is asked before 1.5 s have passed.
        QVERIFY(spinUntil([&] { return rig.pollWaiting(); }));
        // Duration(1) is the clock's smallest step, so this stops right before the poll is due.
        rig.clock.advance(ImportFlow::pollInterval - Clock::Duration(1));
        // Real time, not the fake clock: a request sent too early needs the event loop to reach
        // the service, and without this pause the count of zero would prove nothing.
        QTest::qWait(30);
        QCOMPARE(rig.statusRequests(), 0);
        rig.clock.advance(Clock::Duration(1));
        QVERIFY(spinUntil([&] { return rig.statusRequests() == 1; }));
        // Retried, because the request is counted before its answer has changed the phase.
        QTRY_COMPARE(rig.flow.phase(), running("running", 4));
        const test::RecordedRequest request = rig.service.lastRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    }

    void theConsentPageOpensAndTheFirstStatusMovesOn()
    {
        Rig rig;
        rig.startWith(FakeReply::json(200, "{\"url\":\"https://login.example/consent?x=1\"}"));
        QCOMPARE(rig.opened, QList<QUrl>{QUrl(QStringLiteral("https://login.example/consent?x=1"))});
        // The last request is still the start request here, since no poll has been due yet.
        const QJsonObject body = QJsonDocument::fromJson(rig.service.lastRequest().body).object();
        // The default of true makes a missing key fail the check. The next line does the same with
        // the default of false: both keys have to be sent with these values.
        QCOMPARE(body.value(QStringLiteral("include_completed")).toBool(true), false);
        QCOMPARE(body.value(QStringLiteral("tab")).toBool(), true);
        // Following in the background while the person is at Microsoft.
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::consent());
        // Polling is already on during consent, which is how the flow learns that the import has
        // begun without the browser reporting back.
        QVERIFY(rig.flow.following());

        // Nothing yet: the phase waits.
        rig.service.on("GET", statusPath, FakeReply::json(404, R"({"error":"not_found"})"));
        rig.onePoll();
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::consent());

        // With no status seen before, the first one moves the flow from consent to running.
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"running","tasks":1})"));
        rig.onePoll();
        QCOMPARE(rig.flow.phase(), running("running", 1));

        rig.service.on(
            "GET", statusPath,
            FakeReply::json(200, R"({"status":"done","lists":2,"tasks":7,"steps":1,"with_files":3})"));
        rig.onePoll();
        // The done phase keeps the whole last status. The counts are lists 2, tasks 7, steps 1 and
        // files 3; the field between steps and files was not in the reply and stays empty.
        const ImportFlow::Phase done = ImportFlow::Phase::done(
            ImportStatus{QStringLiteral("done"), 2, 7, 1, std::nullopt, 3, std::nullopt});
        QCOMPARE(rig.flow.phase(), done);
        // Posted at the end of the import, not for each of the three polls.
        QCOMPARE(rig.dataChanged.count(), 1);
        QVERIFY(!rig.flow.following());
        // A sleep left over would mean that the polling loop is still alive after the end.
        QCOMPARE(rig.clock.pendingSleeps(), 0);
    }

    // The service keeps the status of its last import; the status read while waiting for consent
    // is that one's until it changes, and must not end this import.
    void anEarlierImportDoesNotEndThisOne_data()
    {
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<QByteArray>("ours");
        QTest::addColumn<QString>("phase");
        // Both texts are identical here, so comparing them cannot tell the two imports apart. Only
        // the running status that the test puts between them makes the second one count.
        QTest::newRow("an earlier import done, ours done alike after running")
            << QByteArray(R"({"status":"done","lists":2,"tasks":34})")
            << QByteArray(R"({"status":"done","lists":2,"tasks":34})") << "done";
        // Here the error differs, busy before and declined now. That change is enough to end this
        // import, so no running status is sent in between.
        QTest::newRow("an earlier import failed, ours declined")
            << QByteArray(R"({"status":"failed","error":"busy"})")
            << QByteArray(R"({"status":"failed","error":"declined"})") << "failed";
    }
    void anEarlierImportDoesNotEndThisOne()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, ours);
        QFETCH(QString, phase);
        Rig rig;
        // In place before the start, so the first status the flow can read belongs to the earlier
        // import.
        rig.service.on("GET", statusPath, FakeReply::json(200, earlier));
        rig.startWith(FakeReply::json(200, "{\"url\":\"https://login.example/c\"}"));
        // Three polls, because a repeated old status must not count as news either: the flow stays
        // in consent through all of them.
        rig.onePoll();
        rig.onePoll();
        rig.onePoll();
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::consent());
        QCOMPARE(rig.dataChanged.count(), 0);
        QVERIFY(rig.flow.following());

        if (phase == QLatin1String("done")) {
            // Ours starts: from running on, every status is ours, also one like the earlier.
            rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"running","tasks":3})"));
            rig.onePoll();
            QCOMPARE(rig.flow.phase(), running("running", 3));
        }
        // For the done row this is the same text as the earlier status, and now it has to end the
        // import.
        rig.service.on("GET", statusPath, FakeReply::json(200, ours));
        rig.onePoll();
        QCOMPARE(rig.flow.phaseKey(), phase);
        // A failed phase carries a code and no status, while a done phase carries the decoded
        // reply.
        QCOMPARE(rig.flow.phase().status, phase == QLatin1String("done")
                                              ? std::optional(decodeJsonBytes<ImportStatus>(ours))
                                              : std::nullopt);
        // A failed end is announced as well as a successful one, and either is announced once.
        QCOMPARE(rig.dataChanged.count(), 1);
        QVERIFY(!rig.flow.following());
    }

    // The status carries no mark of its import by itself; one the service adds tells them apart.
    void aStatusMarkedAsAnotherImportCounts()
    {
        Rig rig;
        // The two replies of this test agree in status and task count and differ in started_at
        // alone, so comparing the counts would not be enough to notice the new import.
        rig.service.on("GET", statusPath,
                       FakeReply::json(200, R"({"status":"done","tasks":5,"started_at":"2024-01-01T09:00:00Z"})"));
        rig.startWith(FakeReply::json(200, "{\"url\":\"https://login.example/c\"}"));
        // Polled twice with the same mark, which keeps the flow waiting for consent.
        rig.onePoll();
        rig.onePoll();
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::consent());
        rig.service.on("GET", statusPath,
                       FakeReply::json(200, R"({"status":"done","tasks":5,"started_at":"2024-01-02T09:00:00Z"})"));
        // The new started_at makes this done count at once, with no running status seen before it.
        rig.onePoll();
        QCOMPARE(rig.flow.phaseKey(), QStringLiteral("done"));
    }

    // A service that has no import yet answers 404: then the first status is ours, even a quick end.
    void withoutAnEarlierImportTheFirstStatusCounts()
    {
        Rig rig;
        // This answer settles that there is no earlier import whose status could be mistaken for
        // this one's.
        rig.service.on("GET", statusPath, FakeReply::json(404, R"({"error":"not_found"})"));
        rig.startWith(FakeReply::json(200, "{\"url\":\"https://login.example/c\"}"));
        rig.onePoll();
        // A failed read says nothing about an earlier import.
        rig.service.on("GET", statusPath, FakeReply::json(500, R"({"error":"server"})"));
        rig.onePoll();
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::consent());
        // Done is the first status read, as for an import that finishes between two polls. Had the
        // flow taken it for an older import, it would wait in consent.
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"done","tasks":2})"));
        rig.onePoll();
        QCOMPARE(rig.flow.phaseKey(), QStringLiteral("done"));
        QCOMPARE(rig.dataChanged.count(), 1);
    }

    void aConsentPageTheBrowserDidNotTakeIsReported()
    {
        Rig rig;
        // Replaces the opener of the rig with one that reports failure but still records the
        // address, so the test can tell a refused page from one that was not tried.
        Workspace::setOpener([&](const QUrl& url) {
            rig.opened << url;
            return false;
        });
        rig.startWith(FakeReply::json(200, "{\"url\":\"https://login.example/c\"}"));
        QCOMPARE(rig.opened.size(), 1);
        // Without the page nobody can give consent, so the flow fails here instead of polling for
        // an import that cannot begin.
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::failed(QStringLiteral("not_opened")));
        QVERIFY(!rig.flow.following());
        QCOMPARE(ImportFlow::message(QStringLiteral("not_opened")),
                 QStringLiteral("The page at Microsoft could not be opened in your browser, so nothing was "
                                "copied. Start again to try once more."));
        // Declared after the rig, so the model is destroyed before the flow it was given.
        ImportSheetModel sheet;
        sheet.setFlow(&rig.flow);
        QCOMPARE(sheet.phase(), QStringLiteral("failed"));
        QCOMPARE(sheet.failureText(), ImportFlow::message(QStringLiteral("not_opened")));
        sheet.startAgain();
        // Starting again leads back to the idle phase and does not send a new start by itself: a
        // start would have set the phase to consent at once.
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::idle());
    }

    // Leaving the account leaves nothing of its import to the next one: no phase, no polling, and
    // a demo run under way ends too.
    void signingOutForgetsTheImport()
    {
        Rig rig;
        rig.startWith(FakeReply::json(409, R"({"error":"already_running"})"));
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"running","tasks":4})"));
        // One poll takes place before signing out, which is the single request counted further
        // down.
        rig.onePoll();
        QCOMPARE(rig.flow.phase(), running("running", 4));
        rig.flow.signedOut();
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::idle());
        QVERIFY(!rig.flow.following());
        // Three intervals would wake a loop that had survived signing out, and the real pause
        // gives its request time to arrive.
        rig.clock.advance(ImportFlow::pollInterval * 3);
        QTest::qWait(30);
        // Still the one request from before signing out.
        QCOMPARE(rig.statusRequests(), 1);
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::idle());

        // The same flow is used again for the demo, so this part also shows that signing out does
        // not keep it from starting anew.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        bool finished = false;
        // The lambda captures nothing and gets pointers instead. A coroutine copies its parameters
        // into its own frame, while captures would stay in the lambda object and be lost with it.
        auto run = [](ImportFlow* flow, bool* done) -> QCoro::Task<> {
            co_await flow->start(true);
            *done = true;
        };
        QCoro::Task<> task = run(&rig.flow, &finished);
        rig.clock.advance(ImportFlow::demoConsentDelay);
        QCOMPARE(rig.flow.phaseKey(), QStringLiteral("running"));
        rig.flow.signedOut();
        // The demo's second delay still passes, so the coroutine wakes up and has its chance to
        // set a phase.
        rig.clock.advance(ImportFlow::demoRunDelay);
        // The awaiting task must still complete after signing out, or whoever waits for start
        // would hang.
        QTRY_VERIFY(finished);
        // Idle, not done. This is where signing out differs from cancel, after which the demo run
        // still ends done.
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::idle());
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }

    void startFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        // The one status in this table with a code of its own. The error text in the body does not
        // become the code.
        QTest::newRow("404") << 404 << QByteArray(R"({"error":"nope"})") << "not_available";
        QTest::newRow("500") << 500 << QByteArray(R"({"error":"server"})") << "failed";
        // The reply is a success with an address, but its scheme is http, so the page must not be
        // opened.
        QTest::newRow("a consent page that is not https")
            << 200 << QByteArray("{\"url\":\"http://login.example/consent\"}") << "failed";
        // A successful reply without the url key is handled as a failed start, not as consent.
        QTest::newRow("no address") << 200 << QByteArray(R"({"other":1})") << "failed";
    }
    void startFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        Rig rig;
        rig.startWith(FakeReply::json(status, body));
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::failed(code));
        // None of these failures may reach the browser, leave a poll running or announce new data,
        // since no import has begun.
        QVERIFY(rig.opened.isEmpty());
        QVERIFY(!rig.flow.following());
        QCOMPARE(rig.dataChanged.count(), 0);
    }

    void failedPollsKeepThePhase_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"server"})");
        // Even a refused sign-in only skips this poll. Ending the import after signing out is the
        // job of signedOut, not of the poll.
        QTest::newRow("signed out") << 401 << QByteArray(R"({"error":"auth"})");
        // A reply of 200 is not enough: without a status its task count is dropped too, so the
        // phase keeps 5 and does not show 3.
        QTest::newRow("no status in the reply") << 200 << QByteArray(R"({"tasks":3})");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>");
        // The number in place of the text must be rejected as a whole reply, not turned into the
        // text 2.
        QTest::newRow("a status that is no text") << 200 << QByteArray(R"({"status":2,"tasks":3})");
    }
    void failedPollsKeepThePhase()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Rig rig;
        rig.startWith(FakeReply::json(409, R"({"error":"already_running"})"));
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"running","tasks":5})"));
        // One good poll first, so that there is a status with 5 tasks for the failures to leave
        // alone.
        rig.onePoll();
        QCOMPARE(rig.flow.phase(), running("running", 5));

        rig.service.on("GET", statusPath, FakeReply::json(status, body));
        // Polled twice to show that the loop goes on to its next turn after a failure, not just
        // that one failure is survived.
        rig.onePoll();
        rig.onePoll();
        QCOMPARE(rig.flow.phase(), running("running", 5));
        QVERIFY(rig.flow.following());

        // The connection is back: polling picks the status up again.
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"copying","tasks":6})"));
        rig.onePoll();
        // A status text other than done or failed keeps the import running, and the phase holds
        // that text as it came.
        QCOMPARE(rig.flow.phase(), running("copying", 6));
        // Neither the failures nor the progress count as new data.
        QCOMPARE(rig.dataChanged.count(), 0);
    }

    void aFailedImport_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sentence");
        const QString generic = QStringLiteral(
            "The import did not finish. What was copied so far is kept; you can run it again.");
        QTest::newRow("busy")
            << QByteArray(R"({"status":"failed","error":"busy"})") << "busy"
            << "Microsoft is busy right now. What was copied so far is kept; try again in a "
               "little while.";
        // A missing error and an empty one both become the code failed, so the phase has a code to
        // look up in either case.
        QTest::newRow("without a code") << QByteArray(R"({"status":"failed"})") << "failed" << generic;
        QTest::newRow("with an empty code")
            << QByteArray(R"({"status":"failed","error":""})") << "failed" << generic;
        // An unknown code stays in the phase as received, while its sentence falls back to the
        // general one.
        QTest::newRow("an unknown code")
            << QByteArray(R"({"status":"failed","error":"gone"})") << "gone" << generic;
    }
    void aFailedImport()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, sentence);
        Rig rig;
        // Following an import that is already running means its first status counts at once, so a
        // single poll is enough to end it.
        rig.startWith(FakeReply::json(409, R"({"error":"already_running"})"));
        rig.service.on("GET", statusPath, FakeReply::json(200, body));
        rig.onePoll();
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::failed(code));
        QCOMPARE(ImportFlow::message(rig.flow.phase().code), sentence);
        // Announced for a failure too, because what was copied before it is kept and has to show
        // up.
        QCOMPARE(rig.dataChanged.count(), 1);
        QVERIFY(!rig.flow.following());
    }

    void messages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("declined") << "declined"
                                  << "You did not allow it at Microsoft, so nothing was copied.";
        QTest::newRow("not_allowed") << "not_allowed"
                                     << "Microsoft did not allow reading your tasks. With a work or school "
                                        "account, your organization may have to approve this first.";
        QTest::newRow("grant_invalid")
            << "grant_invalid"
            << "This sign-in can no longer be used. Start the import again from this "
               "device.";
        QTest::newRow("not_available") << "not_available"
                                       << "Importing is not available at the moment.";
        QTest::newRow("stopped")
            << "stopped"
            << "The import stopped before it was finished. What was copied so far is kept; "
               "run it again to get the rest.";
        // The general sentence is also the answer for an empty code, so the sheet has something to
        // show.
        QTest::newRow("empty") << ""
                               << "The import did not finish. What was copied so far is kept; you can run it "
                                  "again.";
        // Codes are matched with their exact capitals: Busy is not busy and gets the general
        // sentence.
        QTest::newRow("capitals differ")
            << "Busy"
            << "The import did not finish. What was copied so far is kept; you can "
               "run it again.";
    }
    void messages()
    {
        QFETCH(QString, code);
        QFETCH(QString, sentence);
        QCOMPARE(ImportFlow::message(code), sentence);
    }

    void sixHundredPollsThenAWayOut()
    {
        Rig rig;
        rig.startWith(FakeReply::json(409, R"({"error":"already_running"})"));
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"running","tasks":2})"));
        // Each turn moves the fake clock by 1.5 s, so 600 turns stand for 900 s, or 15 minutes,
        // without waiting that long.
        for (int i = 0; i < ImportFlow::maxPolls; ++i)
            rig.onePoll();
        // Written as a number and not as maxPolls, so a change of that constant fails here.
        QCOMPARE(rig.statusRequests(), 600);
        QCOMPARE(rig.flow.polls(), 600);
        // Over without a word: still running with the last status, nothing posted, nothing waits.
        QCOMPARE(rig.flow.phase(), running("running", 2));
        QVERIFY(!rig.flow.following());
        // Tells running out of polls apart from an import that has ended: following is false in
        // both cases, but here the phase is still running.
        QVERIFY(rig.flow.pollsOver());
        QCOMPARE(rig.dataChanged.count(), 0);
        QCOMPARE(rig.clock.pendingSleeps(), 0);
        // Ten more intervals pass to show that no further poll is due once the limit is reached.
        rig.clock.advance(ImportFlow::pollInterval * 10);
        QTest::qWait(30);
        QCOMPARE(rig.statusRequests(), 600);

        // The sheet says so instead of spinning, and offers to check again, which follows the
        // import anew.
        test::ComponentView shown;
        // The sheet opens itself when made: it is made once the host is in the window.
        QQuickItem* host = shown.show("import QtQuick\n"
                                      "Item {\n"
                                      "    width: 520; height: 640\n"
                                      "    property alias active: loader.active\n"
                                      "    Loader { id: loader; active: false; sourceComponent: ImportSheet {} }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/settings/ImportSheetHost.qml"),
                                      QSize(520, 640));
        QVERIFY2(host, qPrintable(shown.error));
        // Creates the sheet, and with it the model that is looked up next. A lookup before this
        // line would find nothing.
        host->setProperty("active", true);
        auto* sheetModel = host->findChild<ImportSheetModel*>(QStringLiteral("importSheetModel"));
        QVERIFY(sheetModel);
        // Hands the sheet the flow that has used up its polls, so the views below show this state
        // and not that of a fresh flow.
        sheetModel->setFlow(&rig.flow);
        const ImportSheetModel& sheet = *sheetModel;
        QVERIFY(sheet.stoppedFollowing());
        QCOMPARE(sheet.closeTitle(), QStringLiteral("Close"));
        // Looks the item up anew on each call, since it may not exist yet on the first tries. The
        // result is null until then, which the retried check allows for.
        const auto item = [&](const char* name) {
            return host->findChild<QQuickItem*>(QString::fromLatin1(name));
        };
        QTRY_VERIFY(item("importCheckAgain") && item("importCheckAgain")->isVisible());
        QVERIFY(item("importStoppedNote")->isVisible());
        QVERIFY(!item("importSpinner")->isVisible());
        // Hidden is not enough: a spinner that still runs would keep animating out of sight.
        QVERIFY(!item("importSpinner")->property("running").toBool());
        test::shoot(&shown.view, QStringLiteral("import-stopped-checking"));
        QQuickItem* again = item("importCheckAgain");
        // The click needs window coordinates, so the middle of the button is mapped from its own
        // space to the scene.
        QTest::mouseClick(&shown.view, Qt::LeftButton, {},
                          again->mapToScene(QPointF(again->width() / 2, again->height() / 2)).toPoint());
        QTRY_VERIFY(rig.flow.following());
        QVERIFY(!sheet.stoppedFollowing());
        QVERIFY(item("importSpinner")->isVisible());
        QVERIFY(!item("importStoppedNote")->isVisible());
        QVERIFY(!item("importCheckAgain")->isVisible());
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join(QLatin1Char('\n'))));
        // Checking again keeps the last known status on screen until a new one arrives.
        QCOMPARE(rig.flow.phase(), running("running", 2));
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"done","tasks":9})"));
        rig.onePoll();
        // The 600 polls from before and the first of the new round. Its done status ends the
        // import in the usual way.
        QCOMPARE(rig.statusRequests(), 601);
        QCOMPARE(rig.flow.phaseKey(), QStringLiteral("done"));
        QCOMPARE(rig.dataChanged.count(), 1);
    }

    // Closing the sheet after the polls ran out lets the flow go; the service is told nothing.
    void closingAfterThePollsRanOutResets()
    {
        Rig rig;
        rig.startWith(FakeReply::json(409, R"({"error":"already_running"})"));
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"running","tasks":2})"));
        // Uses up all polls, which leaves the phase at running with nobody following. Closing in
        // that state must behave differently from closing while polls go on.
        for (int i = 0; i < ImportFlow::maxPolls; ++i)
            rig.onePoll();
        QVERIFY(rig.flow.pollsOver());
        ImportSheetModel sheet;
        sheet.setFlow(&rig.flow);
        // Counts requests of every kind, so a cancel message to the service would be noticed as
        // well as a poll.
        const int sent = rig.service.requestCount();
        sheet.close();
        // Without this reset the flow would stay at running although nothing follows the import
        // any more.
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::idle());
        QCOMPARE(rig.service.requestCount(), sent);
    }

    void closingWhileFollowingKeepsFollowing()
    {
        Rig rig;
        rig.startWith(FakeReply::json(409, R"({"error":"already_running"})"));
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"running","tasks":3})"));
        rig.onePoll();
        ImportSheetModel sheet;
        sheet.setFlow(&rig.flow);
        QVERIFY(!sheet.stoppedFollowing());
        // The model only asks to be dismissed; the signal is what a view has to react to.
        QSignalSpy dismissed(&sheet, &ImportSheetModel::dismissRequested);
        sheet.close();
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(rig.flow.phase(), running("running", 3));
        // Closing takes the sheet away and leaves the import alone: same phase, same polling.
        QVERIFY(rig.flow.following());
        rig.onePoll();
        // One poll before closing and one after it.
        QCOMPARE(rig.statusRequests(), 2);
    }

    void cancelStopsPolling()
    {
        Rig rig;
        rig.startWith(FakeReply::json(409, R"({"error":"already_running"})"));
        // The reply is done on purpose. If a poll got through after the cancel, it would change
        // the phase and announce new data, and the checks below would fail.
        rig.service.on("GET", statusPath, FakeReply::json(200, R"({"status":"done","tasks":3})"));
        // Cancels in the middle of a sleep, the state in which the loop spends nearly all of its
        // time.
        QVERIFY(spinUntil([&] { return rig.pollWaiting(); }));
        rig.flow.cancel();
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::idle());
        // Enough for two more polls after the one that was due, had the loop survived.
        rig.clock.advance(ImportFlow::pollInterval * 3);
        QTest::qWait(50);
        QCOMPARE(rig.statusRequests(), 0);
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::idle());
        QCOMPARE(rig.dataChanged.count(), 0);
    }

    void aCancelWhileStartingOpensNothing()
    {
        Rig rig;
        // The reply takes 100 ms of real time, which leaves the start request under way when the
        // cancel comes.
        rig.service.on("POST", startPath,
                       FakeReply::json(200, "{\"url\":\"https://login.example/c\"}")
                           .after(std::chrono::milliseconds(100)));
        // Start sets the consent phase before it first waits, so the phase can be checked as soon
        // as the call returns. The task is kept and awaited below.
        auto starting = rig.flow.start(false);
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::consent());
        rig.flow.cancel();
        // Lets the late reply arrive. The flow must notice the cancel after waiting, drop the
        // address and keep the phase idle.
        test::syncAwait(std::move(starting));
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::idle());
        QVERIFY(rig.opened.isEmpty());
        QVERIFY(!rig.flow.following());
    }

    void theDemoRun()
    {
        Rig rig;
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        bool finished = false;
        auto run = [](ImportFlow* flow, bool* done) -> QCoro::Task<> {
            co_await flow->start(true);
            *done = true;
        };
        // Started eagerly: the phase is consent before this returns.
        QCoro::Task<> task = run(&rig.flow, &finished);
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::consent());
        // One tick before the delay is over, to pin the moment at which consent turns into
        // running.
        rig.clock.advance(ImportFlow::demoConsentDelay - Clock::Duration(1));
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::consent());
        rig.clock.advance(Clock::Duration(1));
        // Checked without running the event loop: moving the fake clock resumes the waiting demo
        // directly. The demo shows 1 list, 12 tasks and 3 steps at this point.
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::running(ImportStatus{QStringLiteral("running"), 1, 12,
                                                                           3, 0, 0, std::nullopt}));
        // Cancelling does not stop the demo: it still ends done.
        rig.flow.cancel();
        QCOMPARE(rig.flow.phase(), ImportFlow::Phase::idle());
        // The demo sleeps through the cancel and sets its last phase when this delay is over,
        // which replaces the idle phase above.
        rig.clock.advance(ImportFlow::demoRunDelay);
        QTRY_VERIFY(finished);
        QCOMPARE(rig.flow.phase(),
                 ImportFlow::Phase::done(ImportStatus{QStringLiteral("done"), 2, 34, 9, 0, 1, std::nullopt}));
        // The demo runs without the service, the browser or an announcement of new data, since
        // nothing has been imported.
        QCOMPARE(rig.service.requestCount(), 0);
        QVERIFY(rig.opened.isEmpty());
        QCOMPARE(rig.dataChanged.count(), 0);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }

    void progressTexts_data()
    {
        QTest::addColumn<std::optional<std::int64_t>>("tasks");
        QTest::addColumn<QString>("text");
        QTest::newRow("no count") << std::optional<std::int64_t>() << "";
        // Zero gives no text, just like a missing count, so the sheet does not say that 0 to-dos
        // have come so far.
        QTest::newRow("0") << std::optional<std::int64_t>(0) << "";
        // One has its own singular form; 7 in the next row takes the plural.
        QTest::newRow("1") << std::optional<std::int64_t>(1) << "1 to-do so far";
        QTest::newRow("7") << std::optional<std::int64_t>(7) << "7 to-dos so far";
    }
    void progressTexts()
    {
        QFETCH(std::optional<std::int64_t>, tasks);
        QFETCH(QString, text);
        QCOMPARE(ImportSheetModel::progressText(tasks), text);
    }

    void results_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("facts");
        QTest::newRow("nothing counted")
            << QByteArray(R"({"status":"done"})") << "Nothing new to bring over" << QStringList{};
        // Rows come in the order lists, steps, skipped, files. A count of zero gets no row, so
        // skipped is left out here. The task count goes into the headline and not into a row.
        QTest::newRow("singular forms, no skipped row")
            << QByteArray(R"({"status":"done","tasks":1,"lists":2,"steps":1,"skipped":0,"with_files":3})")
            << "1 to-do came over"
            << QStringList{"list.bullet navySoft 2 new lists", "checklist navySoft 1 step",
                           "paperclip goldDark 3 to-dos have files at Microsoft. Files are not copied."};
        // The counts for lists and files are 1 here and 2 and 3 above, so the two rows together
        // cover both forms of each sentence.
        QTest::newRow("plural forms")
            << QByteArray(R"({"status":"done","tasks":34,"lists":1,"steps":9,"skipped":5,"with_files":1})")
            << "34 to-dos came over"
            << QStringList{
                   "list.bullet navySoft 1 new list", "checklist navySoft 9 steps",
                   "arrow.triangle.2.circlepath navySoft 5 were here already and were left as they are",
                   "paperclip goldDark 1 to-do has files at Microsoft. Files are not copied."};
        // Counts below zero, fractions, texts and numbers past 64 bits are treated as absent.
        QTest::newRow("odd counts")
            << QByteArray(R"({"status":"done","tasks":-7,"lists":2.5,"steps":"3","skipped":-1,)"
                          R"("with_files":18446744073709551615})")
            << "Nothing new to bring over" << QStringList{};
        // Bad counts are dropped one by one: lists of -2 and steps of 1.0 vanish, as a number
        // written with a fraction is not a whole count, while the 3 tasks stay.
        QTest::newRow("one odd count among good ones")
            << QByteArray(R"({"status":"done","tasks":3,"lists":-2,"steps":1.0})")
            << "3 to-dos came over" << QStringList{};
        // With no tasks the headline says that nothing is new, yet the skipped row is still shown
        // and explains why.
        QTest::newRow("one skipped") << QByteArray(R"({"status":"done","tasks":0,"skipped":1})")
                                     << "Nothing new to bring over"
                                     << QStringList{
                                            "arrow.triangle.2.circlepath navySoft 1 was here already and "
                                            "was left as it is"};
    }
    void results()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, result);
        QFETCH(QStringList, facts);
        // Starts from the raw reply, so decoding and wording are tested together. Odd counts must
        // not make the decoding fail.
        const ImportStatus s = decodeJsonBytes<ImportStatus>(status);
        QCOMPARE(ImportSheetModel::resultText(s.tasks), result);
        QStringList shown;
        // Each row becomes one line of symbol, tint and text, so a single comparison covers the
        // content, the number and the order of the rows.
        for (const QVariant& row : ImportSheetModel::resultFacts(s)) {
            const QVariantMap m = row.toMap();
            shown << m.value(QStringLiteral("symbol")).toString() + QLatin1Char(' ') +
                         m.value(QStringLiteral("tint")).toString() + QLatin1Char(' ') +
                         m.value(QStringLiteral("text")).toString();
        }
        QCOMPARE(shown, facts);
    }

    void closeByPhase_data()
    {
        QTest::addColumn<QByteArray>("startReply");
        QTest::addColumn<int>("startStatus");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("after");
        // The flow is waiting for consent and polling, so closing has to stop the polls too.
        QTest::newRow("consent: cancelled")
            << QByteArray("{\"url\":\"https://login.example/c\"}") << 200 << "Close"
            << "idle";
        // There is nothing to stop after a failed start. Closing clears the failure, so the next
        // opening does not begin with it.
        QTest::newRow("failed: reset") << QByteArray(R"({"error":"x"})") << 500 << "Close"
                                       << "idle";
    }
    void closeByPhase()
    {
        QFETCH(QByteArray, startReply);
        QFETCH(int, startStatus);
        QFETCH(QString, title);
        QFETCH(QString, after);
        Rig rig;
        rig.startWith(FakeReply::json(startStatus, startReply));
        ImportSheetModel sheet;
        sheet.setFlow(&rig.flow);
        // Read before closing, because the title belongs to the phase that closing is about to
        // leave.
        QCOMPARE(sheet.closeTitle(), title);
        sheet.close();
        QCOMPARE(rig.flow.phaseKey(), after);
        QVERIFY(!rig.flow.following());
    }
};

VELTO_TEST_MAIN(tst_ImportSheet)
#include "tst_ImportSheet.moc"

// ctest-labels: net
// ctest-env: TZ=Europe/Berlin
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"
#include "support/TestTime.h"

#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/async/Launch.h"
#include "core/dates/ServerDate.h"
#include "platform/AppEvents.h"
#include "platform/FakeClock.h"
#include "platform/FakeNotificationCenter.h"
#include "platform/UserDefaults.h"
#include "stores/NotificationActions.h"
#include "stores/ReminderEngine.h"

#include <QSignalSpy>

// What a response to a notification sends to the (fake) service, and the background re-sync that
// follows it. The wall clock stands at Tuesday 5 March 2024, 14:20:05 in Berlin (13:20:05 UTC).

using namespace velto;
using namespace velto::test;

namespace {

// An empty argument leaves due_at out of the reply altogether, which is how a to-do without a due
// date is given.
QByteArray tasksReply(const QString& dueOf7)
{
    Json task{{"id", 7}, {"title", "Call Ann"}};
    if (!dueOf7.isEmpty())
        task["due_at"] = dueOf7.toStdString();
    return QByteArray::fromStdString(Json{{"tasks", Json::array({task})}}.dump());
}

// Due on 6 March at 11:00 in Berlin, which is after the rig's clock, so a re-sync that has read
// this reply has a notice to schedule for promise 9.
const QByteArray promisesReply =
    R"({"commitments": [{"id": 9, "commitment_text": "Send the slides", "due_at": "2024-03-06T10:00:00Z"}]})";

/// "METHOD /path body" of every request, bodies as compact JSON; the re-sync's reads included.
QStringList sent(const FakeService& service)
{
    QStringList out;
    for (const RecordedRequest& r : service.requests()) {
        QString line = r.method + QLatin1Char(' ') + r.rawPath;
        // Parsing and dumping again removes differences in spacing, so a body can be compared as
        // text. A request without a body ends after its path, with no trailing space.
        if (!r.body.isEmpty())
            line += QLatin1Char(' ') + QString::fromStdString(Json::parse(r.body.toStdString()).dump());
        out << line;
    }
    return out;
}

// A service, a client, a clock and a notification center around one engine. The order of the
// members matters: the client needs the service's address and the engine holds pointers to the
// clock and the center, so these are built before it and destroyed after it.
struct Rig {
    FakeService service;
    APIClient client{service.baseUrl()};
    FakeClock clock{Clock::Duration{0}, berlin("2024-03-05 14:20").addSecs(5)};
    FakeNotificationCenter center;
    ReminderEngine engine{&clock, &center};
    test::PickService pick{client};

    // Sets up answers under which every action succeeds. GET /api/tasks has none here: each test
    // registers its own, as the to-do's due date is what varies.
    Rig()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        client.setTimeouts(std::chrono::seconds(10), std::chrono::seconds(10));
        center.setPermission(NotificationPermission::authorized);
        ok("PATCH", "/api/tasks/7");
        ok("POST", "/api/commitments/9/fulfill");
        service.on("GET", "/api/commitments", FakeReply::json(200, promisesReply));
    }

    void ok(const char* method, const char* path)
    {
        service.on(QString::fromLatin1(method), QString::fromLatin1(path), FakeReply::json(200, "{}"));
    }

    // The ids keep the center's order, and resync() compares that order too.
    QStringList pending() const
    {
        QStringList ids;
        for (const NotificationRequest& r : center.pending())
            ids << r.id;
        return ids;
    }
};

} // namespace

class tst_NotificationActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows of actions() store a plan hour in the shared defaults; without this it would still
    // be set in the tests that follow.
    void init()
    {
        UserDefaults::standard().remove(QStringLiteral("plan_hour"));
        UserDefaults::standard().remove(QStringLiteral("plan_minute"));
    }

    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("dueOf7"); // the open to-do's due_at; empty: none
        QTest::addColumn<int>("planHour");
        QTest::addColumn<QStringList>("expected"); // what precedes the re-sync's reads

        const QString done = QStringLiteral("VELTO_DONE");
        const QString hour = QStringLiteral("VELTO_IN_1H");
        const QString tomorrow = QStringLiteral("VELTO_TOMORROW");
        const QString task = QStringLiteral("task");
        const QString sevenId = QStringLiteral("7");
        // The reminder is set for the plan hour on the next day, local time: 08:00 in Berlin on 6
        // March is 07:00 UTC, as winter time is one hour ahead.
        const QString reminderOnly = R"(PATCH /api/tasks/7 {"reminder_at":"2024-03-06T07:00:00.000Z"})";
        // A due date that would fall before the new reminder moves along to 17:00 in Berlin on the
        // same day, which is 16:00 UTC.
        const QString reminderAndDue =
            R"(PATCH /api/tasks/7 {"due_at":"2024-03-06T16:00:00.000Z","reminder_at":"2024-03-06T07:00:00.000Z"})";

        QTest::newRow("Done on a to-do") << done << task << sevenId << QString() << 8
                                         << QStringList{R"(PATCH /api/tasks/7 {"completed":true})"};
        QTest::newRow("Done on a promise")
            << done << "promise"
            << "9" << QString() << 8 << QStringList{"POST /api/commitments/9/fulfill"};
        // Without an id there is nothing to address a request to, so only the re-sync follows.
        QTest::newRow("Done without an id (the daily plan)")
            << done << "plan" << QString() << QString() << 8 << QStringList{};
        // Counted from the clock to the second: 13:20:05 UTC becomes 14:20:05. The due date plays
        // no part, so no to-dos are read beforehand.
        QTest::newRow("In 1 hour") << hour << task << sevenId << QString() << 8
                                   << QStringList{
                                          R"(PATCH /api/tasks/7 {"reminder_at":"2024-03-05T14:20:05.000Z"})"};
        QTest::newRow("In 1 hour on a promise sends nothing") << hour << "promise"
                                                              << "9" << QString() << 8 << QStringList{};
        // The notification does not carry the due date, so the to-dos are read first. Here it is 4
        // March, before the reminder on 6 March, and both dates are sent.
        QTest::newRow("Tomorrow morning, due yesterday")
            << tomorrow << task << sevenId << "2024-03-04T16:00:00Z" << 8
            << QStringList{"GET /api/tasks", reminderAndDue};
        QTest::newRow("Tomorrow morning, due the day after tomorrow")
            << tomorrow << task << sevenId << "2024-03-07T16:00:00Z" << 8
            << QStringList{"GET /api/tasks", reminderOnly};
        // 06:00 UTC is 07:00 in Berlin, one hour before the reminder at 08:00, so the due date
        // moves even though it is on the right day.
        QTest::newRow("Tomorrow morning, due tomorrow at 07:00")
            << tomorrow << task << sevenId << "2024-03-06T06:00:00Z" << 8
            << QStringList{"GET /api/tasks", reminderAndDue};
        // The boundary: a due time equal to the reminder is not before it, so it stays and only
        // the reminder is sent.
        QTest::newRow("Tomorrow morning, due tomorrow at 08:00")
            << tomorrow << task << sevenId << "2024-03-06T07:00:00Z" << 8
            << QStringList{"GET /api/tasks", reminderOnly};
        // A to-do without a due date is not given one.
        QTest::newRow("Tomorrow morning, no due date")
            << tomorrow << task << sevenId << QString() << 8 << QStringList{"GET /api/tasks", reminderOnly};
        // A plan hour of 18 puts the reminder at 17:00 UTC. The usual due time of 17:00 in Berlin
        // would be an hour earlier, so the due date takes the reminder's own time.
        QTest::newRow("Tomorrow morning with the plan at 18:00: due never before the reminder")
            << tomorrow << task << sevenId << "2024-03-04T16:00:00Z" << 18
            << QStringList{
                   "GET /api/tasks",
                   R"(PATCH /api/tasks/7 {"due_at":"2024-03-06T17:00:00.000Z","reminder_at":"2024-03-06T17:00:00.000Z"})"};
        QTest::newRow("Tomorrow morning on a promise sends nothing")
            << tomorrow << "promise"
            << "9" << QString() << 8 << QStringList{};
        QTest::newRow("a click on the notice sends nothing")
            << QStringLiteral("default") << task << sevenId << QString() << 8 << QStringList{};
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QString, dueOf7);
        QFETCH(int, planHour);
        QFETCH(QStringList, expected);

        Rig rig;
        UserDefaults::standard().set(QStringLiteral("plan_hour"), planHour);
        rig.service.on("GET", "/api/tasks", FakeReply::json(200, tasksReply(dueOf7)));
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::veltoDataChanged);

        QMap<QString, QString> info{{"kind", kind}};
        // For the daily plan the key is absent, not present with an empty value.
        if (!id.isEmpty())
            info.insert(QStringLiteral("id"), id);
        // Returns only when both the action and the re-sync are finished, which is why the reads
        // can be checked straight away.
        syncAwait(NotificationActions::handle(rig.engine, {QStringLiteral("r"), action, info}));

        // The re-sync's two reads follow in every row, even when the action itself sent nothing.
        // "Tomorrow morning" thus reads the to-dos twice: once for the due date, once here.
        expected << QStringLiteral("GET /api/tasks") << QStringLiteral("GET /api/commitments");
        QCOMPARE(sent(rig.service), expected);
        QCOMPARE(changed.count(), 1);
        // The re-sync planned from what the service answered.
        QVERIFY(rig.pending().contains(QStringLiteral("promise-9-due")));
    }

    // Goes the whole way from the center through the engine, where actions() calls the handler
    // directly. Nothing here can be awaited, so the engine's signal marks the end.
    void aResponseFromTheCentreIsCarriedOut()
    {
        Rig rig;
        rig.service.on("GET", "/api/tasks", FakeReply::json(200, tasksReply({})));
        rig.engine.configure();
        QSignalSpy handled(&rig.engine, &ReminderEngine::responseHandled);
        rig.center.respond(QStringLiteral("task-7-due"), QStringLiteral("VELTO_DONE"),
                           {{"kind", "task"}, {"id", "7"}});
        QTRY_COMPARE(handled.count(), 1);
        // value(0) gives an empty string if nothing was sent, so the comparison fails instead of
        // the test crashing.
        QCOMPARE(sent(rig.service).value(0), QStringLiteral(R"(PATCH /api/tasks/7 {"completed":true})"));
    }

    void theHandledNoticeIsWithdrawn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status"); // the service's answer to the action
        QTest::addColumn<bool>("withdrawn");

        QTest::newRow("Done") << "VELTO_DONE"
                              << "task" << 200 << true;
        QTest::newRow("In 1 hour") << "VELTO_IN_1H"
                                   << "task" << 200 << true;
        QTest::newRow("Tomorrow morning") << "VELTO_TOMORROW"
                                          << "task" << 200 << true;
        QTest::newRow("Done on a promise") << "VELTO_DONE"
                                           << "promise" << 200 << true;
        // A click has nothing to save and so cannot fail; the notice goes in any case.
        QTest::newRow("a click on the notice") << "default"
                                               << "task" << 200 << true;
        // Not saved: the notice stays, so the person can try again.
        QTest::newRow("Done, refused") << "VELTO_DONE"
                                       << "task" << 500 << false;
        QTest::newRow("In 1 hour, refused") << "VELTO_IN_1H"
                                            << "task" << 500 << false;
        QTest::newRow("Done on a promise, refused") << "VELTO_DONE"
                                                    << "promise" << 500 << false;
    }
    void theHandledNoticeIsWithdrawn()
    {
        QFETCH(QString, action);
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(bool, withdrawn);

        Rig rig;
        // Replaces the rig's answer, so that the status of the row decides whether the action was
        // saved.
        rig.service.on("PATCH", "/api/tasks/7",
                       FakeReply::json(status, status == 200 ? R"({"id": 7, "title": "Call Ann"})" : "{}"));
        rig.service.on("POST", "/api/commitments/9/fulfill", FakeReply::json(status, "{}"));
        // The service still lists the to-do and the promise: only the action decides.
        rig.service.on("GET", "/api/tasks", FakeReply::json(200, tasksReply("2024-03-05T17:00:00Z")));
        const QString id = kind == QLatin1String("promise") ? QStringLiteral("9") : QStringLiteral("7");
        const QMap<QString, QString> info{{"kind", kind}, {"id", id}};
        NotificationContent shown;
        shown.userInfo = info;
        // Without a trigger a notice is delivered at once, which puts both where a handled one
        // would be withdrawn from.
        syncAwait(rig.center.add({QStringLiteral("acted"), shown, std::nullopt}));
        // Carries the same kind and id as the first one. It must stay, which shows that the notice
        // is withdrawn by its own identifier and not by the to-do it is about.
        syncAwait(rig.center.add({QStringLiteral("other"), shown, std::nullopt}));

        syncAwait(NotificationActions::handle(rig.engine, {QStringLiteral("acted"), action, info}));
        QCOMPARE(rig.center.delivered().contains(QStringLiteral("acted")), !withdrawn);
        QVERIFY(rig.center.delivered().contains(QStringLiteral("other")));
    }

    // Each row starts with one pending request, "old", and one promise already known to the
    // engine, number 5. What is pending afterwards tells which of them the re-sync replaced.
    void resync_data()
    {
        QTest::addColumn<int>("tasksStatus");
        QTest::addColumn<int>("promisesStatus");
        QTest::addColumn<bool>("assigned");
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("pending");

        // When the to-dos cannot be read the re-sync stops there: the promises are not asked for
        // and "old" stays pending.
        QTest::newRow("the service unreachable: nothing changes")
            << 500 << 200 << false << QStringList{"GET /api/tasks"} << QStringList{"old"};
        // The to-dos are new but the promises are those the engine had: number 5 is scheduled and
        // number 9, which the service never delivered, is not.
        QTest::newRow("the promises fail: the last known ones are kept")
            << 200 << 500 << false << QStringList{"GET /api/tasks", "GET /api/commitments"}
            << QStringList{"promise-5-due", "task-7-early", "task-7-due"};
        QTest::newRow("no assigner: no lists request")
            << 200 << 200 << false << QStringList{"GET /api/tasks", "GET /api/commitments"}
            << QStringList{"task-7-early", "task-7-due", "plan-2024-03-05", "promise-9-due"};
        // One to-do with an assigner is enough for a third read. The schedule comes out the same
        // as without it.
        QTest::newRow("an assigner: the lists are read")
            << 200 << 200 << true
            << QStringList{"GET /api/tasks", "GET /api/commitments", "GET /api/tasks/lists"}
            << QStringList{"task-7-early", "task-7-due", "plan-2024-03-05", "promise-9-due"};
    }
    void resync()
    {
        QFETCH(int, tasksStatus);
        QFETCH(int, promisesStatus);
        QFETCH(bool, assigned);
        QFETCH(QStringList, reads);
        QFETCH(QStringList, pending);

        Rig rig;
        Json task{{"id", 7}, {"title", "Call Ann"}, {"due_at", "2024-03-05T17:00:00Z"}};
        if (assigned)
            task["assigned_by"] = 3;
        rig.service.on("GET", "/api/tasks",
                       FakeReply::json(tasksStatus, QByteArray::fromStdString(
                                                        Json{{"tasks", Json::array({task})}}.dump())));
        if (promisesStatus != 200)
            rig.service.on("GET", "/api/commitments", FakeReply::json(promisesStatus, "{}"));
        rig.service.on("GET", "/api/tasks/lists", FakeReply::json(200, R"({"lists": [], "me": 5})"));
        // Set for 9 March, four days after the clock, so it can leave the pending list only by
        // being replaced, not by coming due.
        syncAwait(
            rig.center.add({QStringLiteral("old"), {}, CalendarTrigger{QDate(2024, 3, 9), QTime(9, 0)}}));
        Promise known;
        known.id = FlexibleID(QStringLiteral("5"));
        known.commitment_text = QStringLiteral("Book the room");
        // 15:00 in Berlin, 40 minutes after the clock, so this promise can still be scheduled.
        known.due_at = QStringLiteral("2024-03-05T14:00:00Z");
        rig.engine.setPromises({known});

        syncAwait(BackgroundRefresh::syncAndReschedule(rig.engine, rig.engine.generation()));
        QCOMPARE(sent(rig.service), reads);
        QCOMPARE(rig.pending(), pending);
    }

    // The engine is cleared while the re-sync waits for the to-dos, held back for 300 ms. The
    // reply contains one due the next day, which would be scheduled if the re-sync carried on.
    void signOutDuringTheResyncSchedulesNothing()
    {
        Rig rig;
        rig.service.on(
            "GET", "/api/tasks",
            FakeReply::json(200, tasksReply("2024-03-06T16:00:00Z")).after(std::chrono::milliseconds(300)));
        bool done = false;
        // The default action with no user info sends nothing itself, so the first request to
        // arrive is the re-sync's read.
        const NotificationResponse click{QStringLiteral("r"), NotificationCenter::defaultActionID, {}};
        // Launched and not awaited, because the sign-out has to happen before the handler ends.
        launch([&]() -> QCoro::Task<> {
            co_await NotificationActions::handle(rig.engine, click);
            done = true;
        });
        QTRY_COMPARE(rig.service.requestCount(), 1);
        syncAwait(rig.engine.clearAll());
        // The checks mean something only once the handler has finished; before that nothing would
        // be pending in any case.
        QTRY_VERIFY(done);
        QVERIFY(rig.center.pending().empty());
        QCOMPARE(rig.center.badge(), std::optional(0));
        QCOMPARE(rig.engine.scheduledCount(), 0);
    }
};

VELTO_TEST_MAIN(tst_NotificationActions)
#include "tst_NotificationActions.moc"

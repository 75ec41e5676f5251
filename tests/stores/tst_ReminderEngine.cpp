// ctest-env: TZ=Europe/Berlin
#include "support/SyncAwait.h"
#include "support/TestEnv.h"
#include "support/TestTime.h"

#include "core/async/Launch.h"
#include "core/dates/ServerDate.h"
#include "platform/FakeClock.h"
#include "platform/FakeNotificationCenter.h"
#include "platform/UserDefaults.h"
#include "stores/ReminderEngine.h"

#include <QSignalSpy>
#include <QTranslator>

// The engine on the fake clock and the fake notification centre: the debounce, what an apply does
// with and without permission, the notices of assigned to-dos, and clearing at sign-out, also
// while an apply is under way.

using namespace velto;
using namespace std::chrono_literals;

namespace {

// Dates go in as text, in the form isoFractional() writes, because the record holds text; a date
// not given leaves its field unset. The tests use that to choose which requests a to-do gets: a
// due date gives "-early" and "-due", a reminder gives "-do".
TodoTask todo(const QString& id, const QString& title, std::optional<QDateTime> due = {},
              std::optional<QDateTime> reminder = {})
{
    TodoTask t;
    t.id = FlexibleID(id);
    t.title = title;
    if (due)
        t.due_at = isoFractional(*due);
    if (reminder)
        t.reminder_at = isoFractional(*reminder);
    return t;
}

// Keeps the order in which the centre lists its requests, so a comparison with these ids checks
// the order of the plan as well as its contents.
QStringList pendingIDs(const FakeNotificationCenter& center)
{
    QStringList ids;
    for (const NotificationRequest& r : center.pending())
        ids << r.id;
    return ids;
}

/// Translates the engine's texts, and only those of its class's context, by marking them.
class EngineTranslator : public QTranslator {
public:
    // A null string tells Qt that this translator has no text for the source, and the source text
    // is used unmarked. A text looked up under another class's context therefore shows without the
    // mark and fails the comparison.
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (qstrcmp(context, "velto::ReminderEngine") != 0)
            return {};
        return QStringLiteral("» ") + QString::fromUtf8(sourceText);
    }
    // The base class reports a translator with no loaded file as empty, and installTranslator()
    // returns false for an empty one.
    bool isEmpty() const override { return false; }
};

// A promise here has just a due date. It gives one request, "promise-<id>-due", with no warning
// ahead of it as a to-do has.
Promise promise(const QString& id, const QString& text, const QDateTime& due)
{
    Promise p;
    p.id = FlexibleID(id);
    p.commitment_text = text;
    p.due_at = isoFractional(due);
    return p;
}

// The order of the members matters: the engine takes the addresses of the clock and the centre,
// and the spy that of the engine. They are built from top to bottom and destroyed the other way
// round, so nothing outlives what it points to. Time starts at 10:00 in Berlin on 5 March 2024 and
// moves only when a test advances the clock.
struct Rig {
    FakeClock clock{Clock::Duration{0}, test::berlin("2024-03-05 10:00")};
    FakeNotificationCenter center;
    ReminderEngine engine{&clock, &center};
    QSignalSpy applied{&engine, &ReminderEngine::applied};

    explicit Rig(NotificationPermission permission = NotificationPermission::authorized)
    {
        center.setPermission(permission);
    }

    // Goes past the debounce and waits for the apply to end, so a test can check the centre right
    // after it. The time of the daily plan is passed in, not taken from the stored settings as it
    // is after setTasks().
    void applyNow(std::vector<TodoTask> tasks, std::vector<Promise> promises = {})
    {
        test::syncAwait(engine.apply(std::move(tasks), std::move(promises), 8, 0));
    }
};

} // namespace

class tst_ReminderEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The settings outlive a test. thePlanNoticeHasNoThread() stores an hour of 18, which would
    // otherwise carry over into the plans of the tests that come after it and go through
    // setTasks().
    void init()
    {
        UserDefaults::standard().remove(QStringLiteral("plan_hour"));
        UserDefaults::standard().remove(QStringLiteral("plan_minute"));
        UserDefaults::standard().remove(QStringLiteral("badge_mode"));
    }

    // The lists come at 0, 100 and 200 ms, and the loop ends at 300 ms. Each hand-over starts the
    // delay anew: counted from the first one, the apply would have come at 250 ms, inside the
    // loop. It comes at 450 ms instead, 250 ms after the last.
    void aBurstOfHandOversAppliesOnce()
    {
        Rig rig;
        for (int i = 0; i < 3; ++i) {
            rig.engine.setTasks(
                {todo(QString::number(i), QStringLiteral("T"), test::berlin("2024-03-05 15:00"))});
            rig.clock.advance(100ms);
        }
        // Real time passes here, not the clock's, so that work already queued can run. Without it
        // a count of 0 would say nothing about an apply that was started too early.
        QTest::qWait(10);
        QCOMPARE(rig.applied.count(), 0);
        rig.clock.advance(149ms);
        QTest::qWait(10);
        QCOMPARE(rig.applied.count(), 0);
        rig.clock.advance(1ms);
        QTRY_COMPARE(rig.applied.count(), 1);
        // Planned from the lists as they were at the end of the burst.
        QCOMPARE(pendingIDs(rig.center), (QStringList{"task-2-early", "task-2-due"}));
        // Gives a second apply the chance to show itself before the count is checked again.
        QTest::qWait(20);
        QCOMPARE(rig.applied.count(), 1);
    }

    // `replaces` tells whether the apply may touch the centre's pending requests. Provisional
    // permission is enough for that; ephemeral is treated like no permission.
    void apply_data()
    {
        QTest::addColumn<int>("permission");
        QTest::addColumn<bool>("replaces");
        QTest::newRow("not determined") << int(NotificationPermission::notDetermined) << false;
        QTest::newRow("denied") << int(NotificationPermission::denied) << false;
        QTest::newRow("ephemeral") << int(NotificationPermission::ephemeral) << false;
        QTest::newRow("authorised") << int(NotificationPermission::authorized) << true;
        QTest::newRow("provisional") << int(NotificationPermission::provisional) << true;
    }
    void apply()
    {
        QFETCH(int, permission);
        QFETCH(bool, replaces);
        Rig rig{NotificationPermission(permission)};
        // A request from before the apply tells the two outcomes apart: with permission it is
        // swept away by the new plan, without permission it stays and nothing is added.
        test::syncAwait(
            rig.center.add({QStringLiteral("old"), {}, CalendarTrigger{QDate(2024, 3, 9), QTime(9, 0)}}));

        TodoTask due =
            todo(QStringLiteral("1"), QStringLiteral("Call Ann"), test::berlin("2024-03-05 15:00"));
        due.in_my_day = true;
        // The to-do has a due date and no reminder, so the plan holds two requests, the warning
        // and the deadline. The count and the next reminder come from that plan, not from what the
        // centre took.
        rig.applyNow({due});

        // Published and counted whatever the permission.
        QCOMPARE(rig.engine.scheduledCount(), 2);
        QVERIFY(rig.engine.nextReminder());
        QCOMPARE(rig.engine.nextReminder()->id, QStringLiteral("task-1-early"));
        QCOMPARE(rig.center.badge(), std::optional(1));
        if (!replaces) {
            QCOMPARE(pendingIDs(rig.center), QStringList{"old"});
            return;
        }
        QCOMPARE(pendingIDs(rig.center), (QStringList{"task-1-early", "task-1-due"}));
        // The requests stand in order of time, so the last one is the deadline.
        const NotificationRequest deadline = rig.center.pending().back();
        // The trigger holds a date and a time of day without a zone. The due date therefore has to
        // be turned into local time first, and 15:00 comes out because the test runs with Berlin
        // as its local zone.
        QCOMPARE(deadline.trigger, std::optional(CalendarTrigger{QDate(2024, 3, 5), QTime(15, 0)}));
        QCOMPARE(deadline.content.level, InterruptionLevel::timeSensitive);
        QCOMPARE(deadline.content.threadID, QStringLiteral("task-1"));
        QCOMPARE(deadline.content.categoryID, QStringLiteral("VELTO_TASK"));
        QCOMPARE(deadline.content.title, QStringLiteral("Call Ann"));
        QCOMPARE(deadline.content.body, QStringLiteral("Due now"));
        // The id in the user info leads back from a notice to its to-do; announceAssigned() fills
        // it in the same way.
        QCOMPARE(deadline.content.userInfo.value("id"), QStringLiteral("1"));

        // An empty plan removes everything pending and publishes nothing next.
        rig.applyNow({});
        QVERIFY(rig.center.pending().empty());
        QCOMPARE(rig.engine.scheduledCount(), 0);
        QVERIFY(!rig.engine.nextReminder());
        QCOMPARE(rig.center.badge(), std::optional(0));
    }

    // The to-do has no due date and no reminder, so the plan notice is the only request. The hour
    // is set to 18 because the clock stands at 10:00 and the time has to lie ahead. The lists go
    // through setTasks() because that way uses the stored hour, while applyNow() passes its own.
    void thePlanNoticeHasNoThread()
    {
        Rig rig;
        TodoTask t = todo(QStringLiteral("1"), QStringLiteral("A"));
        t.in_my_day = true;
        UserDefaults::standard().set(QStringLiteral("plan_hour"), 18);
        rig.engine.setTasks({t});
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 1);
        QCOMPARE(pendingIDs(rig.center), QStringList{"plan-2024-03-04"});
        const NotificationContent plan = rig.center.pending().front().content;
        QCOMPARE(plan.level, InterruptionLevel::active);
        QVERIFY(plan.threadID.isEmpty());
        QCOMPARE(plan.categoryID, QStringLiteral("VELTO_PLAN"));
    }

    // The engine goes by its plan: both requests count as scheduled and `applied` is still emitted
    // although the centre fails. An error that got out would end the apply before that signal.
    void failuresOfTheCentreAreIgnored()
    {
        Rig rig;
        rig.center.setFailing(true);
        rig.applyNow({todo(QStringLiteral("1"), QStringLiteral("A"), test::berlin("2024-03-05 15:00"))});
        QCOMPARE(rig.engine.scheduledCount(), 2);
        QCOMPARE(rig.applied.count(), 1);
    }

    // A null name stands for an assigner who is not known and becomes std::nullopt in the test. An
    // empty body marks the rows in which the missing permission keeps the notice back.
    void announceAssigned_data()
    {
        QTest::addColumn<int>("permission");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("body"); // empty: nothing posted
        QTest::newRow("no name") << int(NotificationPermission::authorized) << QString()
                                 << "This was assigned to you.";
        QTest::newRow("with the assigner's name") << int(NotificationPermission::authorized) << "Ann"
                                                  << "Ann assigned this to you.";
        QTest::newRow("permission not determined")
            << int(NotificationPermission::notDetermined) << "Ann" << QString();
        QTest::newRow("denied") << int(NotificationPermission::denied) << QString() << QString();
    }
    // The notice goes out at once: it has no trigger, waits for no debounce and needs no list
    // handed over before. Its title is trimmed, so "  Plan the trip\n" shows as "Plan the trip",
    // and it shares the thread "task-4" with the other notices of that to-do.
    void announceAssigned()
    {
        QFETCH(int, permission);
        QFETCH(QString, by);
        QFETCH(QString, body);
        Rig rig{NotificationPermission(permission)};
        test::syncAwait(
            rig.engine.announceAssigned(todo(QStringLiteral("4"), QStringLiteral("  Plan the trip\n")),
                                        by.isNull() ? std::nullopt : std::optional(by)));
        if (body.isEmpty()) {
            QVERIFY(rig.center.immediate().empty());
            return;
        }
        QCOMPARE(rig.center.immediate().size(), std::size_t(1));
        const NotificationRequest notice = rig.center.immediate().front();
        QCOMPARE(notice.id, QStringLiteral("assigned-4"));
        QVERIFY(!notice.trigger);
        QCOMPARE(notice.content.title, QStringLiteral("Plan the trip"));
        QCOMPARE(notice.content.body, body);
        QCOMPARE(notice.content.categoryID, QStringLiteral("VELTO_TASK"));
        QCOMPARE(notice.content.threadID, QStringLiteral("task-4"));
        QCOMPARE(notice.content.userInfo, (QMap<QString, QString>{{"kind", "task"}, {"id", "4"}}));
    }

    void clearAllLeavesNothing()
    {
        Rig rig;
        rig.engine.setTasks(
            {todo(QStringLiteral("1"), QStringLiteral("A"), test::berlin("2024-03-05 15:00"))});
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 1);
        test::syncAwait(
            rig.engine.announceAssigned(todo(QStringLiteral("2"), QStringLiteral("B")), std::nullopt));
        // Makes sure there is something to clear: by now the centre holds pending requests as well
        // as a delivered notice.
        QVERIFY(!rig.center.delivered().isEmpty());

        test::syncAwait(rig.engine.clearAll());
        QVERIFY(rig.center.pending().empty());
        QVERIFY(rig.center.delivered().isEmpty());
        QCOMPARE(rig.center.badge(), std::optional(0));
        QVERIFY(!rig.engine.nextReminder());
        QCOMPARE(rig.engine.scheduledCount(), 0);
        QVERIFY(rig.engine.tasks().empty());
        // Clearing schedules no re-plan.
        rig.clock.advance(1s);
        // The clock has moved a full second, four times the debounce, so a re-plan started by
        // clearAll() would have been applied by now.
        QTest::qWait(10);
        QCOMPARE(rig.applied.count(), 1);
    }

    // `passes` is the number of calls to the centre let through before the next one is held. An
    // apply reads the permission, sets the badge and then adds its requests: 0 holds it at the
    // permission, 1 at the badge, and 3 lets the first addition through and holds the second.
    void signOutDuringAnApplyLeavesNothing_data()
    {
        QTest::addColumn<int>("passes");
        QTest::newRow("while the permission is read") << 0;
        QTest::newRow("while the badge is set") << 1;
        QTest::newRow("between two additions") << 3;
    }
    void signOutDuringAnApplyLeavesNothing()
    {
        QFETCH(int, passes);
        Rig rig;
        rig.center.holdAfter(passes);
        bool done = false;
        // The reminder at 11:00 adds a third request to the warning and the deadline, so there are
        // several additions to be caught between.
        const std::vector<TodoTask> tasks{todo(QStringLiteral("1"), QStringLiteral("A"),
                                               test::berlin("2024-03-05 15:00"),
                                               test::berlin("2024-03-05 11:00"))};
        // The coroutine works on locals of the test by reference, so the test has to stay until it
        // has ended; the wait for `done && cleared` below sees to that.
        launch([&]() -> QCoro::Task<> {
            co_await rig.engine.apply(tasks, {}, 8, 0);
            done = true;
        });
        QTRY_COMPARE(rig.center.waiting(), 1);
        bool cleared = false;
        launch([&]() -> QCoro::Task<> {
            co_await rig.engine.clearAll();
            cleared = true;
        });
        // Lets clearAll() get as far as it can while the apply is still held. Released before
        // that, the apply might simply finish first and the overlap would not be tested.
        QTest::qWait(10);
        rig.center.release();
        QTRY_VERIFY(done && cleared);
        // The apply goes on after the sign-out was asked for. What it added or published before
        // the hold has to be gone, and what it had left to do must not appear afterwards.
        QVERIFY(rig.center.pending().empty());
        QCOMPARE(rig.center.badge(), std::optional(0));
        QVERIFY(!rig.engine.nextReminder());
        QCOMPARE(rig.engine.scheduledCount(), 0);
    }

    void overlappingAppliesLeaveTheLatestPlanOnly()
    {
        Rig rig;
        rig.center.holdAfter(3); // the first apply stops after its first addition
        bool firstDone = false;
        bool secondDone = false;
        const std::vector<TodoTask> first{todo(QStringLiteral("1"), QStringLiteral("A"),
                                               test::berlin("2024-03-05 15:00"),
                                               test::berlin("2024-03-05 11:00"))};
        const std::vector<TodoTask> second{
            todo(QStringLiteral("2"), QStringLiteral("B"), test::berlin("2024-03-06 15:00"))};
        launch([&]() -> QCoro::Task<> {
            co_await rig.engine.apply(first, {}, 8, 0);
            firstDone = true;
        });
        // From here the first apply is known to be suspended with one of its requests already in
        // the centre. That request is the one the second apply has to get rid of.
        QTRY_COMPARE(rig.center.waiting(), 1);
        launch([&]() -> QCoro::Task<> {
            co_await rig.engine.apply(second, {}, 8, 0);
            secondDone = true;
        });
        QTest::qWait(10);
        rig.center.release();
        QTRY_VERIFY(firstDone && secondDone);
        // The request the first apply got in is gone, and its remaining ones were not added. The
        // second to-do is due on 6 March, and that day's plan notice comes ahead of its warning.
        QCOMPARE(pendingIDs(rig.center), (QStringList{"plan-2024-03-05", "task-2-early", "task-2-due"}));
        QCOMPARE(rig.engine.nextReminder()->id, QStringLiteral("plan-2024-03-05"));
    }

    void anApplyWaitingItsTurnEndsWhenTheEngineGoes()
    {
        FakeClock clock{Clock::Duration{0}, test::berlin("2024-03-05 10:00")};
        FakeNotificationCenter center;
        center.setPermission(NotificationPermission::authorized);
        // Held by pointer so that the test can destroy the engine halfway. The clock and the
        // centre are declared before it and stay alive, as the held call still has to return
        // through the centre.
        auto engine = std::make_unique<ReminderEngine>(&clock, &center);
        center.holdAfter(3);
        bool firstDone = false;
        bool secondDone = false;
        const std::vector<TodoTask> tasks{todo(QStringLiteral("1"), QStringLiteral("A"),
                                               test::berlin("2024-03-05 15:00"),
                                               test::berlin("2024-03-05 11:00"))};
        launch([&]() -> QCoro::Task<> {
            co_await engine->apply(tasks, {}, 8, 0);
            firstDone = true;
        });
        QTRY_COMPARE(center.waiting(), 1);
        launch([&]() -> QCoro::Task<> {
            co_await engine->apply(tasks, {}, 8, 0);
            secondDone = true;
        });
        QTest::qWait(10);
        // Both coroutines have already made their call on the engine, so they do not use the
        // pointer again: once resumed, they just set their flags.
        engine.reset();
        center.release();
        // The second waited for the first; neither may stay suspended once the engine is gone.
        QTRY_VERIFY(firstDone);
        QTRY_VERIFY(secondDone);
    }

    // In the last row the answer would be yes, but the request itself fails. The failure counts
    // for more: nothing is granted and the status stays undetermined rather than denied.
    void requestPermission_data()
    {
        QTest::addColumn<bool>("grant");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("status");
        QTest::newRow("granted") << true << false << "authorized";
        QTest::newRow("refused") << false << false << "denied";
        QTest::newRow("the request fails") << true << true << "notDetermined";
    }
    void requestPermission()
    {
        QFETCH(bool, grant);
        QFETCH(bool, fails);
        QFETCH(QString, status);
        Rig rig(NotificationPermission::notDetermined);
        rig.center.setAnswer(grant, fails);
        rig.engine.setTasks(
            {todo(QStringLiteral("1"), QStringLiteral("A"), test::berlin("2024-03-05 15:00"))});
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 1);
        // The plan was made without permission, so nothing reached the centre. What is pending at
        // the end can then come only from the grant.
        QVERIFY(rig.center.pending().empty());

        const bool granted = test::syncAwait(rig.engine.requestPermission());
        QCOMPARE(granted, grant && !fails);
        QCOMPARE(rig.engine.statusKey(), status);
        // A grant starts the debounce, so the clock has to move once more before the plan is
        // applied. After a refusal the same step shows that no re-plan was started.
        rig.clock.advance(ReminderEngine::resyncDelay);
        if (!granted) {
            QTest::qWait(20);
            QCOMPARE(rig.applied.count(), 1);
            return;
        }
        // Granting schedules the current plan without any further hand-over.
        QTRY_COMPARE(rig.applied.count(), 2);
        QCOMPARE(pendingIDs(rig.center), (QStringList{"task-1-early", "task-1-due"}));
    }

    void allTextsAreInTheEnginesContext()
    {
        EngineTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // The guard also runs when a failed check leaves the test early, so the marked texts do
        // not spill over into other tests.
        const auto removeTranslator = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        // The categories are asked for after the translator is in place, because their titles are
        // translated when the list is built.
        const QList<NotificationCategory> categories = ReminderEngine::categories();
        QCOMPARE(categories[0].actions.value(0).title, QStringLiteral("» Done"));
        QCOMPARE(categories[0].actions.value(1).title, QStringLiteral("» In 1 hour"));
        QCOMPARE(categories[1].actions.value(1).title, QStringLiteral("» Tomorrow morning"));

        Rig rig;
        test::syncAwait(
            rig.engine.announceAssigned(todo(QStringLiteral("4"), QStringLiteral("A")), std::nullopt));
        test::syncAwait(rig.engine.announceAssigned(todo(QStringLiteral("5"), QStringLiteral("B")),
                                                    QStringLiteral("Ann")));
        QCOMPARE(rig.center.immediate().size(), std::size_t(2));
        QCOMPARE(rig.center.immediate()[0].content.body, QStringLiteral("» This was assigned to you."));
        QCOMPARE(rig.center.immediate()[1].content.body, QStringLiteral("» Ann assigned this to you."));
    }

    // A notice goes when what it announced no longer holds. A deadline or warning hangs on the due
    // date, a reminder on the reminder date, and an assignment just on the to-do still being open.
    // A new title or a change to another record leaves it alone. A to-do counts as settled both
    // when it is missing from the list and when it is handed over with a completion date.
    void settledNoticesAreWithdrawn_data()
    {
        QTest::addColumn<QString>("shown"); // the notice delivered before the change
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("withdrawn");

        QTest::newRow("deadline, to-do completed (gone from the open ones)") << "task-1-due"
                                                                             << "gone" << true;
        QTest::newRow("deadline, to-do completed (still handed over)") << "task-1-due"
                                                                       << "completed" << true;
        QTest::newRow("deadline, to-do re-dated") << "task-1-due"
                                                  << "new due" << true;
        QTest::newRow("warning, to-do re-dated") << "task-1-early"
                                                 << "new due" << true;
        QTest::newRow("deadline, due date taken away") << "task-1-due"
                                                       << "no due" << true;
        QTest::newRow("deadline, only the title edited") << "task-1-due"
                                                         << "title" << false;
        QTest::newRow("deadline, a new reminder set") << "task-1-due"
                                                      << "new reminder" << false;
        QTest::newRow("reminder, moved") << "task-1-do"
                                         << "new reminder" << true;
        QTest::newRow("deadline, another to-do completed") << "task-1-due"
                                                           << "other gone" << false;
        QTest::newRow("deadline, nothing changed") << "task-1-due"
                                                   << "none" << false;
        QTest::newRow("promise, kept") << "promise-3-due"
                                       << "promise gone" << true;
        QTest::newRow("promise, re-dated") << "promise-3-due"
                                           << "promise new due" << true;
        QTest::newRow("promise, a to-do completed") << "promise-3-due"
                                                    << "gone" << false;
        QTest::newRow("assignment, to-do completed") << "assigned-1"
                                                     << "gone" << true;
        QTest::newRow("assignment, to-do re-dated") << "assigned-1"
                                                    << "new due" << false;
    }
    void settledNoticesAreWithdrawn()
    {
        QFETCH(QString, shown);
        QFETCH(QString, change);
        QFETCH(bool, withdrawn);

        Rig rig;
        // With a due date and a reminder, this to-do has a warning, a deadline and a reminder
        // notice, so the rows can change one date and look at the notice of the other.
        const TodoTask first = todo(QStringLiteral("1"), QStringLiteral("Call Ann"),
                                    test::berlin("2024-03-05 15:00"), test::berlin("2024-03-05 11:00"));
        const TodoTask second =
            todo(QStringLiteral("2"), QStringLiteral("B"), test::berlin("2024-03-06 15:00"));
        const Promise kept =
            promise(QStringLiteral("3"), QStringLiteral("Send the slides"), test::berlin("2024-03-05 16:00"));
        // The first apply gives the engine the dates its notices were planned with; the second one
        // is judged against them.
        rig.applyNow({first, second}, {kept});
        if (shown == QLatin1String("assigned-1"))
            test::syncAwait(rig.engine.announceAssigned(first, std::nullopt));
        else
            rig.center.deliver(shown);
        // One notice is on screen before the change, so an empty list afterwards means that it was
        // withdrawn and not that it was missing from the start.
        QCOMPARE(rig.center.delivered(), QList<QString>{shown});

        std::vector<TodoTask> tasks{first, second};
        std::vector<Promise> promises{kept};
        if (change == QLatin1String("gone"))
            tasks.erase(tasks.begin());
        else if (change == QLatin1String("completed"))
            tasks[0].completed_at = isoFractional(test::berlin("2024-03-05 10:00"));
        else if (change == QLatin1String("new due"))
            tasks[0].due_at = isoFractional(test::berlin("2024-03-05 17:00"));
        else if (change == QLatin1String("no due"))
            tasks[0].due_at.reset();
        else if (change == QLatin1String("title"))
            tasks[0].title = QStringLiteral("Call Ann back");
        else if (change == QLatin1String("new reminder"))
            tasks[0].reminder_at = isoFractional(test::berlin("2024-03-05 12:00"));
        else if (change == QLatin1String("other gone"))
            tasks.pop_back();
        else if (change == QLatin1String("promise gone"))
            promises.clear();
        else if (change == QLatin1String("promise new due"))
            promises[0].due_at = isoFractional(test::berlin("2024-03-06 16:00"));
        // The store hands its lists over; the engine plans after its debounce.
        rig.engine.setTasks(tasks);
        // Both lists come within one debounce and lead to a single apply, which makes two in all
        // with the one above.
        rig.engine.setPromises(promises);
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 2);
        QCOMPARE(rig.center.delivered().isEmpty(), withdrawn);
        // The centre also records what it was told to withdraw, so this catches a notice withdrawn
        // needlessly besides the one shown.
        QCOMPARE(rig.center.withdrawn(), withdrawn ? QList<QString>{shown} : QList<QString>{});

        // A date written another way is the same date: nothing more is withdrawn.
        if (!withdrawn && change == QLatin1String("none")) {
            // 14:00 UTC is the 15:00 in Berlin of the first list, now with a Z and no
            // milliseconds. Compared as text the two would differ, and the notice would be
            // withdrawn for nothing.
            tasks[0].due_at = QStringLiteral("2024-03-05T14:00:00Z");
            rig.applyNow(tasks, promises);
            QCOMPARE(rig.center.delivered(), QList<QString>{shown});
        }
    }

    void aNoticeShownAgainIsJudgedByItsOwnDate()
    {
        // The deadline notice showed; the to-do got a later due date, so the same request is
        // planned again. The notice on screen announced the old time and goes.
        Rig rig;
        TodoTask t = todo(QStringLiteral("1"), QStringLiteral("A"), test::berlin("2024-03-05 15:00"));
        rig.applyNow({t});
        rig.center.deliver(QStringLiteral("task-1-due"));
        // The request keeps its id "task-1-due" when the date moves from 15:00 to 18:00, so the id
        // alone cannot tell the notice on screen from the one now planned.
        t.due_at = isoFractional(test::berlin("2024-03-05 18:00"));
        rig.applyNow({t});
        QVERIFY(rig.center.delivered().isEmpty());
        QVERIFY(pendingIDs(rig.center).contains(QStringLiteral("task-1-due")));
        // Delivered at its new time, it stays while nothing changes.
        rig.center.deliver(QStringLiteral("task-1-due"));
        // The notice now stands for 18:00, the date the to-do still has. Had the engine kept 15:00
        // for this id, it would withdraw the notice here.
        rig.applyNow({t});
        QCOMPARE(rig.center.delivered(), QList<QString>{"task-1-due"});
    }

    // An engine that has just started did not plan these notices and has no date for them. It can
    // judge them only by whether their record is still open, and not before the list of that kind
    // has been handed over.
    void noticesOfAnEarlierRunAreJudgedOnceTheListsCame_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("to-do still open") << "task" << true << false;
        QTest::newRow("to-do done meanwhile") << "task" << false << true;
        QTest::newRow("promise still open") << "promise" << true << false;
        QTest::newRow("promise kept meanwhile") << "promise" << false << true;
    }
    void noticesOfAnEarlierRunAreJudgedOnceTheListsCame()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stillOpen);
        QFETCH(bool, withdrawn);
        Rig rig;
        rig.engine.configure();
        // The centre showed a notice of the last run again, before the store's lists came.
        NotificationContent content;
        content.title = QStringLiteral("Call Ann");
        // Kind and id tie the notice to its record; in this run nothing else connects the two.
        content.userInfo = {{QStringLiteral("kind"), kind}, {QStringLiteral("id"), QStringLiteral("1")}};
        const QString id = kind + QStringLiteral("-1-due");
        test::syncAwait(rig.center.add(NotificationRequest{id, content, std::nullopt}));
        Q_EMIT rig.center.reposted(NotificationRequest{id, content, std::nullopt});

        // A plan before the lists came (the permission came first) judges nothing.
        rig.clock.advance(ReminderEngine::resyncDelay);
        // No list was handed over up to here, so this apply plans from nothing. Taking "no list
        // yet" for "no open records" would withdraw the notice at once.
        QTRY_COMPARE(rig.applied.count(), 1);
        QCOMPARE(rig.center.delivered(), QList<QString>{id});

        const TodoTask open = todo(QStringLiteral("1"), QStringLiteral("Call Ann"), test::berlin("2024-03-05 15:00"));
        const Promise kept = promise(QStringLiteral("1"), QStringLiteral("Call Ann"), test::berlin("2024-03-05 16:00"));
        // For a to-do done meanwhile an empty list is handed over, which unlike no list at all
        // says that nothing is open. In the promise rows the to-dos are empty too, and the
        // promise's notice must not be judged by that.
        rig.engine.setTasks(kind == QLatin1String("task") && stillOpen ? std::vector<TodoTask>{open}
                                                                       : std::vector<TodoTask>{});
        // Only the to-dos came: a promise's notice still waits for the promises.
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 2);
        if (kind == QLatin1String("promise")) {
            QCOMPARE(rig.center.delivered(), QList<QString>{id});
            rig.engine.setPromises(stillOpen ? std::vector<Promise>{kept} : std::vector<Promise>{});
            rig.clock.advance(ReminderEngine::resyncDelay);
            QTRY_COMPARE(rig.applied.count(), 3);
        }
        QCOMPARE(rig.center.delivered().isEmpty(), withdrawn);
    }

    // The store hands its one list of promises on at every refresh, most often the list the engine
    // holds already: that is no change (and no copy), yet the plan is made again. Another list is
    // a change only when its promises differ.
    void promisesHandedOver_data()
    {
        QTest::addColumn<QString>("handed");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<QStringList>("planned");
        QTest::newRow("the list held") << "same" << false << QStringList{"promise-1-due"};
        QTest::newRow("another list of the same promises")
            << "equal" << false << QStringList{"promise-1-due"};
        QTest::newRow("another promise") << "changed" << true << QStringList{"promise-2-due"};
        QTest::newRow("none") << "none" << true << QStringList{};
    }
    // Each row ends in a second apply, whether or not promisesChanged was emitted: the signal
    // speaks of the contents, the re-plan of the hand-over.
    void promisesHandedOver()
    {
        QFETCH(QString, handed);
        QFETCH(bool, announced);
        QFETCH(QStringList, planned);
        Rig rig;
        const auto list = std::make_shared<const std::vector<Promise>>(std::vector<Promise>{
            promise(QStringLiteral("1"), QStringLiteral("Send it"), test::berlin("2024-03-05 15:00"))});
        // The engine shares ownership of the list, so the check that follows compares addresses
        // and would fail for a copy.
        rig.engine.setPromises(list);
        // Held as handed, not copied.
        QCOMPARE(rig.engine.sharedPromises(), list);
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 1);
        QCOMPARE(pendingIDs(rig.center), QStringList{"promise-1-due"});

        SharedPromises next = list;
        if (handed == QLatin1String("equal"))
            next = std::make_shared<const std::vector<Promise>>(*list);
        else if (handed == QLatin1String("changed"))
            next = std::make_shared<const std::vector<Promise>>(std::vector<Promise>{
                promise(QStringLiteral("2"), QStringLiteral("Call"), test::berlin("2024-03-05 16:00"))});
        else if (handed == QLatin1String("none"))
            next = nullptr;
        QSignalSpy changed(&rig.engine, &ReminderEngine::promisesChanged);
        rig.engine.setPromises(next);
        QCOMPARE(changed.count(), announced ? 1 : 0);
        // The engine takes over the list handed last even when its promises equal the ones before,
        // so it goes on sharing the store's list and not an older one.
        if (next)
            QCOMPARE(rig.engine.sharedPromises(), next);
        else
            QVERIFY(rig.engine.promises().empty());
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 2);
        QCOMPARE(pendingIDs(rig.center), planned);
    }

    void permissionThatComesLaterSchedulesThePlan()
    {
        // Reminders were turned on while no notification server answered; one appears later.
        Rig rig(NotificationPermission::notDetermined);
        rig.engine.configure();
        rig.engine.setTasks(
            {todo(QStringLiteral("1"), QStringLiteral("A"), test::berlin("2024-03-05 15:00"))});
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 1);
        QVERIFY(rig.center.pending().empty());
        QVERIFY(!rig.engine.isAllowed());

        rig.center.changePermission(NotificationPermission::authorized);
        // The new status arrives through the event loop, and the re-plan is started with it.
        // Moving the clock before that would pass the debounce by, and the second apply would not
        // come.
        QTRY_VERIFY(rig.engine.isAllowed());
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 2);
        QCOMPARE(pendingIDs(rig.center), (QStringList{"task-1-early", "task-1-due"}));

        // The server leaves: the status follows, and nothing is planned anew for it.
        rig.center.changePermission(NotificationPermission::notDetermined);
        QTRY_COMPARE(rig.engine.statusKey(), QStringLiteral("notDetermined"));
        rig.clock.advance(ReminderEngine::resyncDelay);
        // Losing the permission starts no debounce, so the count stays at 2 even after the clock
        // has moved past the delay.
        QTest::qWait(20);
        QCOMPARE(rig.applied.count(), 2);
    }

    // The dates handed over contradict the record on purpose: the record has a due date at 15:00
    // and no reminder, the dates have a reminder at 11:00 and no due date. The requests planned
    // show which of the two was read.
    void datesHandedOverArePlannedFrom()
    {
        // The store hands over the dates its table read with the shared records: the plan reads
        // them instead of the texts. Dates of another length than the list are not used.
        Rig rig;
        const ReminderEngine::SharedTasks tasks = ReminderEngine::share(
            {todo(QStringLiteral("1"), QStringLiteral("A"), test::berlin("2024-03-05 15:00"))});
        auto dates = std::make_shared<std::vector<TaskDates>>(1);
        dates->front().reminder = test::berlin("2024-03-05 11:00").toMSecsSinceEpoch();

        rig.engine.setTasks(tasks, dates);
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 1);
        QCOMPARE(pendingIDs(rig.center), QStringList{"task-1-do"});

        // Two entries for one to-do no longer match the list by position, so the plan falls back
        // on the record's text and the warning and deadline for 15:00 come back.
        dates->push_back(dates->front());
        rig.engine.setTasks(tasks, dates);
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(rig.applied.count(), 2);
        QCOMPARE(pendingIDs(rig.center), (QStringList{"task-1-early", "task-1-due"}));
    }

    void eachHandOverIsPlannedFromItsOwnRecords()
    {
        // The engine keeps, from one plan to the next, which records it plans for at all: an edit
        // that replaces, takes out or puts in a record must be planned from the list as it is now.
        Rig rig;
        // Each call makes a new record with an address of its own, while a, b and c are used again
        // unchanged in several steps. The suggested copy of a and the blank copy of b keep the
        // ids, so an engine that went by the id would miss the change.
        const auto shared = [](const TodoTask& t) { return std::make_shared<const TodoTask>(t); };
        const auto a =
            shared(todo(QStringLiteral("a"), QStringLiteral("A"), test::berlin("2024-03-05 15:00")));
        const auto b =
            shared(todo(QStringLiteral("b"), QStringLiteral("B"), test::berlin("2024-03-05 16:00")));
        const auto c =
            shared(todo(QStringLiteral("c"), QStringLiteral("C"), test::berlin("2024-03-05 17:00")));
        TodoTask suggested = *a;
        suggested.suggested = true;
        TodoTask blank = *b;
        blank.title = QStringLiteral("  ");

        // Suggested to-dos and those with a blank title are not planned. The requests are ordered
        // by time and not by list, so {b, a} gives the same plan as {a, b}, and in the third step
        // c's warning comes ahead of b's deadline at 16:00.
        const std::vector<std::pair<SharedTaskList, QStringList>> steps{
            {{a, b}, {"task-a-early", "task-b-early", "task-a-due", "task-b-due"}},
            {{shared(suggested), b}, {"task-b-early", "task-b-due"}},
            {{a, c, b},
             {"task-a-early", "task-b-early", "task-a-due", "task-c-early", "task-b-due", "task-c-due"}},
            {{a, shared(blank)}, {"task-a-early", "task-a-due"}},
            {{b, a}, {"task-a-early", "task-b-early", "task-a-due", "task-b-due"}},
            {{}, {}},
        };
        for (const auto& [list, expected] : steps) {
            // Built anew for each step because the dates belong to the records by position and
            // have to match the list in length.
            auto dates = std::make_shared<std::vector<TaskDates>>();
            for (const auto& record : list)
                dates->push_back(TaskDates::of(*record));
            const int before = int(rig.applied.count());
            rig.engine.setTasks(std::make_shared<const SharedTaskList>(list), dates);
            rig.clock.advance(ReminderEngine::resyncDelay);
            QTRY_COMPARE(rig.applied.count(), before + 1);
            QCOMPARE(pendingIDs(rig.center), expected);
        }
    }

    void aNewerHandOverWinsOverAPlanUnderWay()
    {
        // The first plan is worked out when the second apply comes: its result is dropped unseen.
        Rig rig;
        // Notes the next reminder at each published plan. Had the first plan been published even
        // for a moment, "task-1-early" would stand in this list.
        QStringList published;
        QObject::connect(&rig.engine, &ReminderEngine::planChanged, [&] {
            published << (rig.engine.nextReminder() ? rig.engine.nextReminder()->id : QString());
        });
        // The apply starts when it is called and not when it is awaited. Both are therefore under
        // way before the event loop can bring back the first result.
        QCoro::Task<> first = rig.engine.apply(
            {todo(QStringLiteral("1"), QStringLiteral("A"), test::berlin("2024-03-05 15:00"))}, {}, 8, 0);
        QCoro::Task<> second = rig.engine.apply(
            {todo(QStringLiteral("2"), QStringLiteral("B"), test::berlin("2024-03-05 16:00"))}, {}, 8, 0);
        // The overtaken apply still has to end, or this wait would not return. It ends without
        // emitting `applied`, which is why the count below is 1.
        test::syncAwait(std::move(first));
        test::syncAwait(std::move(second));
        QCOMPARE(published, QStringList{"task-2-early"});
        QCOMPARE(pendingIDs(rig.center), (QStringList{"task-2-early", "task-2-due"}));
        QCOMPARE(rig.applied.count(), 1);
    }

    void aNoticeAddedWhileThePlanIsWorkedOut_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("its to-do is open") << true << false;
        QTest::newRow("its to-do is not among the open ones") << false << true;
    }
    void aNoticeAddedWhileThePlanIsWorkedOut()
    {
        // An assignment is announced after the apply handed its lists to the worker: the notice's
        // to-do is judged by those lists all the same.
        QFETCH(bool, open);
        QFETCH(bool, withdrawn);
        Rig rig;
        // Without dates this to-do has no requests in the plan, so its notice can be judged only
        // by whether it is among the open ones.
        const TodoTask assigned = todo(QStringLiteral("1"), QStringLiteral("A"));
        std::vector<TodoTask> tasks{todo(QStringLiteral("2"), QStringLiteral("B"))};
        if (open)
            tasks.push_back(assigned);
        // The apply has its lists from here on, but its result comes back through the event loop,
        // so the announcement below finds it unfinished.
        QCoro::Task<> applying = rig.engine.apply(tasks, {}, 8, 0);
        test::syncAwait(rig.engine.announceAssigned(assigned, std::nullopt));
        QCOMPARE(rig.center.delivered(), QList<QString>{"assigned-1"});
        // The notice was not there when the apply began, yet it is judged when the apply ends: it
        // stays if its to-do is in the list and goes if not.
        test::syncAwait(std::move(applying));
        QCOMPARE(rig.applied.count(), 1);
        QCOMPARE(rig.center.delivered().isEmpty(), withdrawn);
    }

    // The order of the categories and of their actions is part of what is checked, as the tests
    // reach both by index. The first two share the actions for done and tomorrow, the first has
    // the hour's delay besides, and the third has none.
    void configureRegistersTheCategories()
    {
        Rig rig;
        rig.engine.configure();
        const QList<NotificationCategory> categories = rig.center.categories();
        QCOMPARE(categories.size(), 3);
        QCOMPARE(categories[0].id, QStringLiteral("VELTO_TASK"));
        QCOMPARE(categories[0].actions, (QList<NotificationAction>{{"VELTO_DONE", "Done"},
                                                                   {"VELTO_IN_1H", "In 1 hour"},
                                                                   {"VELTO_TOMORROW", "Tomorrow morning"}}));
        QCOMPARE(categories[1].actions,
                 (QList<NotificationAction>{{"VELTO_DONE", "Done"}, {"VELTO_TOMORROW", "Tomorrow morning"}}));
        QVERIFY(categories[2].actions.isEmpty());
        // The categories are there as soon as configure() returns, but the permission is read
        // asynchronously, so the status needs a wait.
        QTRY_COMPARE(rig.engine.statusKey(), QStringLiteral("authorized"));
    }
};

VELTO_TEST_MAIN(tst_ReminderEngine)
#include "tst_ReminderEngine.moc"

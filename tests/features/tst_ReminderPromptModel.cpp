/*
 * Runs the prompt model against a real ReminderEngine and AppSettings, with a fake clock and
 * notification centre beneath them. An answer goes from the model to the settings and, when
 * reminders are turned on, through the engine to the centre. The engine applies its plan only
 * after resyncDelay has passed on the fake clock, so the tests advance the clock by hand and then
 * wait for the applied signal. One test covers the finished answers, the other the time while
 * permission is still pending.
 */
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "features/reminders/ReminderPromptModel.h"
#include "platform/FakeClock.h"
#include "platform/FakeNotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

// The first-run reminder prompt's two answers: both mark the prompt as asked and close it; only
// "Turn on reminders" asks for permission, and only a granted permission schedules the plan.

using namespace velto;

class tst_ReminderPromptModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answer_data()
    {
        QTest::addColumn<bool>("turnOn");
        QTest::addColumn<bool>("grant");
        QTest::addColumn<int>("asked"); // permission requests
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("scheduled"); // the plan reached the centre

        // The centre would grant permission here, so zero requests and "notDetermined" show that
        // it was never asked.
        QTest::newRow("Not now") << false << true << 0 << "notDetermined" << false;
        QTest::newRow("Turn on reminders, granted") << true << true << 1 << "authorized" << true;
        QTest::newRow("Turn on reminders, refused") << true << false << 1 << "denied" << false;
    }
    void answer()
    {
        QFETCH(bool, turnOn);
        QFETCH(bool, grant);
        QFETCH(int, asked);
        QFETCH(QString, status);
        QFETCH(bool, scheduled);

        // Declared first and so destroyed last: the folder outlives the defaults that keep their
        // file in it. In the same way the clock and centre outlive the engine, which holds
        // pointers to them.
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        AppSettings settings(defaults);
        FakeClock clock;
        FakeNotificationCenter center;
        center.setAnswer(grant);
        ReminderEngine engine(&clock, &center);
        TodoTask t;
        t.id = FlexibleID(QStringLiteral("1"));
        t.title = QStringLiteral("A");
        t.in_my_day = true;
        t.due_at = QStringLiteral("2024-01-01T15:00:00.000Z");
        engine.setTasks({t});
        QSignalSpy applied(&engine, &ReminderEngine::applied);
        // Lets the first pass run before the prompt exists. The applied count is then 1, and any
        // further pass comes from the answer.
        clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(applied.count(), 1);

        ReminderPromptModel model;
        model.setSettings(&settings);
        model.setEngine(&engine);
        QSignalSpy finished(&model, &ReminderPromptModel::finished);
        // turnOnNow() is awaited to its end and notNow() is a plain call, so the checks below need
        // no waiting.
        if (turnOn)
            test::syncAwait(model.turnOnNow());
        else
            model.notNow();

        QCOMPARE(finished.count(), 1);
        QVERIFY(settings.askedForReminders());
        // Read from the defaults directly, to show that the mark got past the settings object into
        // the stored key.
        QVERIFY(defaults.boolValue(QStringLiteral("asked_reminders")));
        QVERIFY(!model.working());
        QCOMPARE(center.permissionRequests(), asked);
        QCOMPARE(engine.statusKey(), status);
        clock.advance(ReminderEngine::resyncDelay);
        if (scheduled) {
            QTRY_COMPARE(applied.count(), 2);
            QVERIFY(!center.pending().empty());
            QCOMPARE(center.badge(), std::optional(1));
        } else {
            // A signal that should not come cannot be awaited, so the event loop runs briefly and
            // the count must still be 1 from the first pass.
            QTest::qWait(20);
            QCOMPARE(applied.count(), 1);
            QVERIFY(center.pending().empty());
        }
    }

    void staysWhileThePermissionIsAsked()
    {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        AppSettings settings(defaults);
        FakeClock clock;
        FakeNotificationCenter center;
        ReminderEngine engine(&clock, &center);
        ReminderPromptModel model;
        model.setSettings(&settings);
        model.setEngine(&engine);
        QSignalSpy finished(&model, &ReminderPromptModel::finished);

        // Keeps the permission request unanswered until release(), so the state in between can be
        // checked.
        center.hold();
        model.turnOn();
        QTRY_VERIFY(model.working());
        QTRY_COMPARE(center.waiting(), 1);
        model.turnOn(); // a second press while waiting asks nothing more
        QTest::qWait(10);
        QCOMPARE(center.permissionRequests(), 1);
        QCOMPARE(finished.count(), 0);
        // The mark is set only once the permission question is answered, not when the button is
        // pressed.
        QVERIFY(!settings.askedForReminders());
        center.release();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(settings.askedForReminders());
    }
};

VELTO_TEST_MAIN(tst_ReminderPromptModel)
#include "tst_ReminderPromptModel.moc"

// ctest-labels: net
// The settings sheet's rules: which sections show, what the reminder, e-mail, lists, display,
// people and account rows show and do, the immediate re-plan, and account deletion's answers.
#include "../stores/StoreOpsHarness.h"

#include "core/session/SessionStore.h"
#include "core/session/SignInVerifier.h"
#include "features/settings/SettingsModel.h"
#include "platform/CredentialStore.h"
#include "platform/FakeNotificationCenter.h"
#include "platform/Workspace.h"
#include "stores/EmailScanStore.h"
#include "stores/PromisesStore.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

const QString scanPath = QStringLiteral("/api/me/todo-engine");

// One settings model wired to real stores over a fake backend, clock and notification center. The
// order of members matters: the engine holds pointers to the clock and the center, the stores are
// given the engine and the mailboxes, and the session is built on the credentials. The model comes
// after all of them, so it is destroyed before anything it was handed.
struct Rig {
    FakeBackend backend;
    FakeNotificationCenter center;
    FakeClock clock;
    ReminderEngine engine{&clock, &center};
    Mailboxes mailboxes;
    TodoStore todo{TodoStore::Services{&clock, &engine, &mailboxes}};
    PromisesStore promises{PromisesStore::Services{&clock, &engine, &mailboxes}};
    EmailScanStore scan;
    CredentialStore credentials{std::make_unique<MemoryCredentialBackend>()};
    SessionStore session{credentials};
    AppSettings settings{UserDefaults::standard()};
    AppRouter router;
    SettingsModel model;
    int settingsOpened = 0;

    Rig()
    {
        // The standard defaults are shared by every Rig in the process. Removing these keys stops
        // one test's choices from becoming the next test's starting values; a new stored setting
        // that a test changes belongs in this list too.
        for (const char* key : {"badge_mode", "plan_hour", "plan_minute", "show_due_in_today", "week_start",
                                "appearance", "hidden_smart_lists"})
            UserDefaults::standard().remove(QString::fromLatin1(key));
        session.setNotificationClearer([this] { return engine.clearAll(); });
        model.setClock(&clock);
        // Opening the desktop's notification settings is replaced by a counter, which
        // turnOnReminders compares with the number of permission questions.
        model.setNotificationSettingsOpener([this] { ++settingsOpened; });
        model.setSession(&session);
        model.setSettings(&settings);
        model.setTodo(&todo);
        model.setPromises(&promises);
        model.setScan(&scan);
        model.setReminders(&engine);
        model.setRouter(&router);
        // The opener is global, not part of the Rig, so the destructor has to take it out again.
        // Answering true makes a link opened through Workspace count as opened without starting a
        // browser.
        Workspace::setOpener([](const QUrl&) { return true; });
    }
    ~Rig()
    {
        Workspace::setOpener({});
        // A sign-out's removal of the verifier is still on its way to the keyring: let it land
        // before the keyring goes.
        syncAwait(session.verifier().whenSaved());
    }

    // The reply has to be in place before bootstrap() asks for it. When this returns the session
    // is settled, so callers can check the model straight away. Tests that skip this call run
    // signed out.
    void signIn(const QString& email)
    {
        backend.on("GET", "/api/me", 200, Json{{"id", 5}, {"email", email.toStdString()}});
        syncAwait(session.bootstrap());
    }
    // The body is raw text and not a Json value, so a row can pair any status with any reply. Not
    // calling this at all is a case of its own: the scan state then stays unknown.
    void loadScan(int status, const char* body)
    {
        backend.service.on("GET", scanPath, FakeReply::json(status, body));
        syncAwait(scan.load());
    }
    // The task list is always empty here; what matters is the lists reply, whose "features" and
    // "people" decide the people section and the "assigned" smart list. A second call serves a new
    // reply and loads again, as smartLists does.
    void loadAccount(const char* lists)
    {
        backend.serveAccount(json(R"({"tasks": []})"), json(lists));
        syncAwait(todo.load());
    }
};

// The due time is fixed at 15:00 UTC on 1 January 2024, so the task is due today only if the test
// also puts the fake clock on that day.
TodoTask dueToday(const char* id, const char* title)
{
    TodoTask t;
    t.id = FlexibleID(QString::fromLatin1(id));
    t.title = QString::fromLatin1(title);
    t.due_at = QStringLiteral("2024-01-01T15:00:00.000Z");
    return t;
}

// Folds order and visibility into one list of strings, so a single comparison covers both. A row
// with key "planned" and shown false becomes "planned (hidden)"; a shown row is just its key.
QStringList keys(const QVariantList& rows)
{
    QStringList out;
    for (const QVariant& row : rows)
        out << row.toMap().value(QStringLiteral("key")).toString() +
                   (row.toMap().value(QStringLiteral("shown")).toBool() ? QString()
                                                                        : QStringLiteral(" (hidden)"));
    return out;
}

// The sections that every row of sections_data expects, in this order, between the reminder and
// mail sections and the people or account ones.
const QStringList always{"general", "adding", "today", "lists", "display"};

} // namespace

class tst_SettingsModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Three things vary on their own. "email" is present when emailRow is not empty, "mailboxes"
    // depends on the account and on whether a mailbox is still needed, and "people" comes with the
    // "team" feature. A missing section must not disturb the order of the rest, so whole lists are
    // compared.
    void sections_data()
    {
        QTest::addColumn<int>("scanStatus"); // 0: never loaded
        QTest::addColumn<QByteArray>("scanBody");
        QTest::addColumn<QString>("email"); // empty: signed out
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<QString>("emailRow");
        QTest::addColumn<QStringList>("shown");

        const QByteArray team = R"({"lists": [], "features": ["team"]})";
        const QByteArray plain = R"({"lists": [], "features": []})";
        const QByteArray on = R"({"enabled": true, "available": true})";
        const QStringList tail{"account", "deletion", "version"};
        QTest::newRow("reading mail, team")
            << 200 << on << "me@example.com" << team << "toggle"
            << QStringList{"reminders", "email", "mailboxes"} + always + QStringList{"people"} + tail;
        // The reply says enabled and available as well, yet needsMailbox wins: the row offers
        // "connect" and not "toggle".
        QTest::newRow("no mailbox yet: connect, no mailboxes section, whatever the state")
            << 200 << QByteArray(R"({"enabled": true, "available": true, "needsMailbox": true})")
            << "me@example.com" << plain << "connect" << QStringList{"reminders", "email"} + always + tail;
        QTest::newRow("no mail reading at the service (404)")
            << 404 << QByteArray(R"({"error": "not_found"})") << "me@example.com" << plain << ""
            << QStringList{"reminders", "mailboxes"} + always + tail;
        // Status 0 means no load is made. An unknown state gives the same sections as a 404: no
        // e-mail row, but the mailboxes stay.
        QTest::newRow("state still unknown") << 0 << QByteArray() << "me@example.com" << plain << ""
                                             << QStringList{"reminders", "mailboxes"} + always + tail;
        // Scan state and features equal those of the first row, so the relay address alone
        // accounts for the missing "mailboxes".
        QTest::newRow("an Apple account keeps Email, never the mailboxes")
            << 200 << on << "x1@apple-relay.invalid" << team << "toggle"
            << QStringList{"reminders", "email"} + always + QStringList{"people"} + tail;
        QTest::newRow("signed out") << 200 << on << "" << plain << "toggle"
                                    << QStringList{"reminders", "email"} + always + tail;
    }
    void sections()
    {
        QFETCH(int, scanStatus);
        QFETCH(QByteArray, scanBody);
        QFETCH(QString, email);
        QFETCH(QByteArray, lists);
        QFETCH(QString, emailRow);
        QFETCH(QStringList, shown);
        Rig rig;
        // An empty address or a status of 0 skips its step altogether, which is how the signed-out
        // and never-loaded rows come about.
        if (!email.isEmpty())
            rig.signIn(email);
        if (scanStatus != 0)
            rig.loadScan(scanStatus, scanBody.constData());
        rig.loadAccount(lists.constData());
        QCOMPARE(rig.model.sections(), shown);
        QCOMPARE(rig.model.emailRow(), emailRow);
        // The relay address is replaced by a fixed label. When signed out the address is empty and
        // so is the expected text.
        QCOMPARE(rig.model.signedInAs(), email.endsWith(QLatin1String("@apple-relay.invalid"))
                                             ? QStringLiteral("Apple account")
                                             : email);
    }

    // The last two rows agree on both flags and differ only in needsMailbox, so the footer is what
    // tells a plan without mail reading from an account without a mailbox.
    void emailRow_data()
    {
        QTest::addColumn<QByteArray>("scanBody");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("switchable");
        QTest::addColumn<QString>("footer");
        QTest::newRow("on")
            << QByteArray(R"({"enabled": true, "available": true})") << true << true
            << "New mail addressed to you is read for requests and deadlines. Clear ones are "
               "added to your list, the rest are suggested. The reading is done by an AI service, "
               "Claude by Anthropic, working for us. Your mail is sent to it only to make your "
               "to-dos and is not used to train AI models. You can turn this off at any time in "
               "Settings.";
        QTest::newRow("not in the plan") << QByteArray(R"({"enabled": false, "available": false})") << false
                                         << false << "Not included in your current plan.";
        QTest::newRow("no mailbox")
            << QByteArray(R"({"enabled": false, "available": false, "needsMailbox": true})") << false << false
            << "Your account has no mailbox yet. Connect your Google mailbox to get to-dos "
               "and promises from your email. Everything else works without it.";
    }
    void emailRow()
    {
        QFETCH(QByteArray, scanBody);
        QFETCH(bool, enabled);
        QFETCH(bool, switchable);
        QFETCH(QString, footer);
        // No sign-in and no account load: the switch and its footer follow from the scan state
        // alone.
        Rig rig;
        rig.loadScan(200, scanBody.constData());
        QCOMPARE(rig.model.emailEnabled(), enabled);
        QCOMPARE(rig.model.emailSwitchable(), switchable);
        QCOMPARE(rig.model.emailFooter(), footer);
    }

    void theSwitchIsDisabledWhileSwitching()
    {
        Rig rig;
        rig.loadScan(200, R"({"enabled": true, "available": true})");
        // The 100 ms delay keeps the store busy long enough for the polling below to see it. With
        // an instant reply, busy could rise and fall between two polls.
        rig.backend.service.on("PATCH", scanPath,
                               FakeReply::json(200, R"({"enabled": false, "available": true})")
                                   .after(std::chrono::milliseconds(100)));
        rig.model.setEmailReading(false);
        // Waiting for busy to rise has to come first. The later wait for it to fall would
        // otherwise pass at once, before the request had even started.
        QTRY_VERIFY(rig.scan.busy());
        QVERIFY(!rig.model.emailSwitchable());
        QTRY_VERIFY(!rig.scan.busy());
        QVERIFY(rig.model.emailSwitchable());
        QVERIFY(!rig.model.emailEnabled());
    }

    // The footer has two sources: the sentence for the scan state, and an error from the last
    // connect attempt that covers it. A 409 with "taken" puts the error there; the next attempt
    // that succeeds removes it, and the mailbox sentence is back although the scan was never
    // loaded again.
    void aFailedConsentBecomesTheFooterAndASuccessClearsIt()
    {
        Rig rig;
        rig.signIn(QStringLiteral("me@example.com"));
        rig.loadScan(200, R"({"enabled": false, "available": false, "needsMailbox": true})");
        rig.backend.on("POST", "/api/me/mailbox/connect", 409, json(R"({"error": "taken"})"));
        syncAwait(rig.model.connectMailboxNow());
        QCOMPARE(rig.model.emailFooter(), QStringLiteral("This account cannot take another email."));
        // Registering the same route again replaces the 409, so the second attempt gets this
        // reply.
        rig.backend.on("POST", "/api/me/mailbox/connect", 200,
                       json("{\"url\": \"https://accounts.example/c\"}"));
        syncAwait(rig.model.connectMailboxNow());
        QVERIFY(rig.model.emailFooter().startsWith(QStringLiteral("Your account has no mailbox yet.")));
    }

    // Follows one stored list of hidden keys through two account loads. What is offered and what
    // is hidden are separate: a key can be in the store while its row is not on the sheet, and it
    // must survive changes made to other rows.
    void smartLists()
    {
        Rig rig;
        // Hidden while its toggle is not offered: it stays hidden.
        rig.settings.setSmartListHidden(QStringLiteral("assigned"), true);
        // Ann is in the people list but not connected, so "assigned" is not offered even though
        // the team feature is on.
        rig.loadAccount(R"({"lists": [], "people": [{"id": 7, "name": "Ann"}], "features": ["team"]})");
        QCOMPARE(keys(rig.model.smartLists()),
                 (QStringList{"important", "planned", "all", "completed", "from-email"}));
        const QVariantMap first = rig.model.smartLists().first().toMap();
        QCOMPARE(first.value(QStringLiteral("title")).toString(), QStringLiteral("Important"));
        QCOMPARE(first.value(QStringLiteral("symbol")).toString(), QStringLiteral("star.fill"));

        rig.model.setSmartListShown(QStringLiteral("planned"), false);
        // Hiding "planned" adds to the stored keys. Writing back only the rows on the sheet would
        // lose "assigned" here, and it would then appear as shown once Ann connects.
        QCOMPARE(UserDefaults::standard()
                     .stringArray(QStringLiteral("hidden_smart_lists"))
                     .value_or(QStringList{}),
                 (QStringList{"assigned", "planned"}));

        // A connected person arrives: "Assigned to me" between Planned and All, still hidden.
        rig.loadAccount(R"({"lists": [], "people": [{"id": 7, "name": "Ann", "connected": true}],
                            "features": ["team"]})");
        QCOMPARE(keys(rig.model.smartLists()),
                 (QStringList{"important", "planned (hidden)", "assigned (hidden)", "all", "completed",
                              "from-email"}));
        rig.model.setSmartListShown(QStringLiteral("assigned"), true);
        // Showing a row removes just its own key, so "planned" stays hidden.
        QCOMPARE(UserDefaults::standard()
                     .stringArray(QStringLiteral("hidden_smart_lists"))
                     .value_or(QStringList{}),
                 QStringList{"planned"});
        QCOMPARE(rig.model.peopleCount(), 1);
    }

    void settingsRoundTripThroughTheDefaults()
    {
        {
            // The Rig lives only in this block. By the time the values are read its model and
            // settings are gone, so what is found must have reached the defaults.
            Rig rig;
            rig.model.setBadgeIndex(1);
            // The week index is set to 2 first and to 0 last, so the 0 has to overwrite a stored
            // value and not merely match an empty default.
            rig.model.setWeekIndex(2);
            rig.model.setAppearanceIndex(2);
            rig.model.setPlanTime(7, 45);
            rig.model.setShowDueInToday(false);
            rig.model.setWeekIndex(0);
        }
        const UserDefaults& d = UserDefaults::standard();
        // Choices are stored by name and not by position: badge index 1 becomes "dueAndOverdue"
        // and appearance index 2 becomes "dark". The week start is the exception, kept as its
        // number.
        QCOMPARE(d.string(QStringLiteral("badge_mode")), std::optional(QStringLiteral("dueAndOverdue")));
        QCOMPARE(d.string(QStringLiteral("appearance")), std::optional(QStringLiteral("dark")));
        QCOMPARE(d.integer(QStringLiteral("plan_hour")), 7LL);
        QCOMPARE(d.integer(QStringLiteral("plan_minute")), 45LL);
        QCOMPARE(d.boolValue(QStringLiteral("show_due_in_today")), false);
        // "Same as the system" stores 0, not nothing.
        QVERIFY(d.contains(QStringLiteral("week_start")));
        QCOMPARE(d.integer(QStringLiteral("week_start")), 0LL);

        // A fresh sheet on the stored values shows them.
        AppSettings again(UserDefaults::standard());
        // A bare model is used on purpose. Another Rig would remove these very keys in its
        // constructor, and the sheet would show defaults instead of the stored values.
        SettingsModel model;
        model.setSettings(&again);
        QCOMPARE(model.badgeIndex(), 1);
        QCOMPARE(model.appearanceIndex(), 2);
        QCOMPARE(model.weekIndex(), 0);
        QCOMPARE(model.planHour(), 7);
        QCOMPARE(model.planMinute(), 45);
        QVERIFY(!again.showDueInToday());
    }

    void choices()
    {
        QCOMPARE(SettingsModel::badgeChoices(),
                 (QStringList{"Open for today", "Due today and overdue", "Off"}));
        // The first entry is skipped, which leaves its wording free; only the two fixed choices
        // after it are compared.
        QCOMPARE(SettingsModel::appearanceChoices().mid(1), (QStringList{"Light", "Dark"}));
        const QStringList week = SettingsModel::weekChoices();
        // One entry for the system's choice plus seven days. QLocale counts Monday as 1 and Sunday
        // as 7, while this list starts the week on Sunday, so index 1 is day 7 and index 2 is day
        // 1.
        QCOMPARE(week.size(), 8);
        QCOMPARE(week.at(1), QLocale().standaloneDayName(7, QLocale::LongFormat)); // 1 is Sunday
        QCOMPARE(week.at(2), QLocale().standaloneDayName(1, QLocale::LongFormat));
    }

    // The three changes that move the plan apply it at once, without the engine's debounce.
    void aChangeReplansAtOnce_data()
    {
        // Only turning the badge off changes the number. In the other two rows it stays at 2, so
        // there the second applied signal is the evidence of a new plan.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("badge");
        QTest::newRow("the badge off") << "badge" << 0;
        QTest::newRow("the morning plan at 06:15") << "plan" << 2;
        QTest::newRow("Today without what is only due") << "today" << 2;
    }
    void aChangeReplansAtOnce()
    {
        QFETCH(QString, change);
        QFETCH(int, badge);
        Rig rig;
        rig.center.setPermission(NotificationPermission::authorized);
        // The clock is put on the day both tasks are due, at 05:00 UTC, with the due time still
        // ahead. The permission and the time are set before the tasks, so the first plan already
        // uses them.
        rig.clock.setCurrentDateTime(QDateTime(QDate(2024, 1, 1), QTime(5, 0), Qt::UTC));
        TodoTask mine = dueToday("1", "Call Ann");
        mine.in_my_day = true;
        rig.engine.setTasks({mine, dueToday("2", "Pay rent")});
        QSignalSpy applied(&rig.engine, &ReminderEngine::applied);
        // The fake clock stands still until told to move, so the debounced plan cannot run before
        // this step and the spy made just above misses nothing. One full delay releases exactly
        // one apply.
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTRY_COMPARE(applied.count(), 1);
        QCOMPARE(rig.center.badge(), std::optional(2));
        // Taken after the debounced plan has run. An unchanged count later, together with a second
        // applied signal, shows that the change went round the debounce and not through it.
        const int debounced = rig.engine.replanCount();

        QSignalSpy todoChanged(&rig.todo, &TodoStore::changed);
        if (change == QLatin1String("badge"))
            rig.model.setBadgeIndex(2);
        else if (change == QLatin1String("plan"))
            rig.model.setPlanTime(6, 15);
        else
            rig.model.setShowDueInToday(false);
        // No clock moves: only the immediate apply can run.
        QTRY_COMPARE(applied.count(), 2);
        QCOMPARE(rig.engine.replanCount(), debounced);
        QCOMPARE(rig.center.badge(), std::optional(badge));
        if (change == QLatin1String("plan")) {
            // The plan notification is recognised by its time alone. A request may have no
            // trigger, so that is tested before the time is read.
            bool planned = false;
            for (const NotificationRequest& r : rig.center.pending())
                planned = planned || (r.trigger && r.trigger->time == QTime(6, 15));
            QVERIFY(planned);
        }
        // The pages derive Today again.
        QCOMPARE(todoChanged.count(), change == QLatin1String("today") ? 1 : 0);
        // The same value again re-plans nothing.
        if (change == QLatin1String("badge"))
            rig.model.setBadgeIndex(2);
        // The repeated value is expected to do nothing, which cannot be polled for; 20 ms gives a
        // stray apply the chance to arrive. In the other two rows the wait only shows that no late
        // second apply follows.
        QTest::qWait(20);
        QCOMPARE(applied.count(), 2);
    }

    // The question and the desktop's settings exclude each other: each row has a 1 in one of the
    // two columns and a 0 in the other.
    void turnOnReminders_data()
    {
        QTest::addColumn<NotificationPermission>("status");
        QTest::addColumn<bool>("grant");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("settingsOpened");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("never asked, granted")
            << NotificationPermission::notDetermined << true << 1 << 0 << true;
        QTest::newRow("never asked, refused")
            << NotificationPermission::notDetermined << false << 1 << 0 << false;
        // The prepared answer is "granted", yet the result stays false: after an earlier denial
        // the question is not put, so that answer is never used.
        QTest::newRow("denied before: the desktop's settings, no question")
            << NotificationPermission::denied << true << 0 << 1 << false;
    }
    void turnOnReminders()
    {
        QFETCH(NotificationPermission, status);
        QFETCH(bool, grant);
        QFETCH(int, asked);
        QFETCH(int, settingsOpened);
        QFETCH(bool, allowed);
        Rig rig;
        rig.center.setPermission(status);
        rig.center.setAnswer(grant);
        // Opening the sheet reads the state without asking, and neither starting status counts as
        // allowed. The check before turning on makes sure that a later true comes from the answer.
        syncAwait(rig.model.openedNow());
        QVERIFY(!rig.model.remindersAllowed());
        syncAwait(rig.model.turnOnRemindersNow());
        QCOMPARE(rig.center.permissionRequests(), asked);
        QCOMPARE(rig.settingsOpened, settingsOpened);
        QCOMPARE(rig.model.remindersAllowed(), allowed);
    }

    void nextReminder()
    {
        Rig rig;
        rig.center.setPermission(NotificationPermission::authorized);
        rig.clock.setCurrentDateTime(QDateTime(QDate(2024, 1, 1), QTime(5, 0), Qt::UTC));
        // apply() is awaited directly, so no clock has to move. With no tasks there is nothing to
        // announce and the text is empty, which gives the second apply something to change.
        syncAwait(rig.engine.apply({}, {}, 8, 0));
        QVERIFY(rig.model.remindersAllowed());
        QCOMPARE(rig.model.nextReminderText(), QString());
        TodoTask t = dueToday("1", "Call Ann");
        // 14:30 is later than the clock's 05:00, so the reminder still lies ahead and can be the
        // next one.
        t.reminder_at = QStringLiteral("2024-01-01T14:30:00.000Z");
        QSignalSpy changed(&rig.model, &SettingsModel::remindersChanged);
        syncAwait(rig.engine.apply({t}, {}, 8, 0));
        // One apply may announce more than one change, so only a lower limit is checked; the text
        // is likewise only required not to be empty.
        QVERIFY(changed.count() >= 1);
        QVERIFY(!rig.model.nextReminderText().isEmpty());
    }

    // The sheet asks to be closed at once, but the request for the people sheet reaches the router
    // only after peopleDelay. Both sides of that limit are tested: one clock unit short leaves the
    // router empty, the last unit fills it.
    void thePeopleRowClosesThenAsks()
    {
        Rig rig;
        QSignalSpy dismissed(&rig.model, &SettingsModel::dismissRequested);
        rig.model.openPeople();
        QCOMPARE(dismissed.count(), 1);
        // Real time passes here so that queued work can run and the delay is counting before the
        // fake clock is moved.
        QTest::qWait(20);
        rig.clock.advance(SettingsModel::peopleDelay - Clock::Duration(1));
        QVERIFY(!rig.router.hasPending());
        rig.clock.advance(Clock::Duration(1));
        QVERIFY(rig.router.hasPending());
        QCOMPARE(*rig.router.pending(), AppRouter::Request::people());
    }

    // Only an explicit "deleted": true counts as deleted. False and a missing flag both mean the
    // account was kept, while "null", which is no object at all, is treated as a failure like the
    // 500.
    void deletion_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("note");
        const QString kept =
            QStringLiteral("This is a demo account that other people use too, so it is kept. Your own "
                           "account would be deleted now, with everything in it.");
        const QString failed =
            QStringLiteral("The account could not be deleted. Check your connection and try again.");
        // The status of 0 is never delivered, because demo mode answers without sending anything.
        QTest::newRow("demo mode: no request") << true << 0 << QByteArray() << kept;
        QTest::newRow("the service kept it") << false << 200 << QByteArray(R"({"deleted": false})") << kept;
        QTest::newRow("no deleted flag") << false << 200 << QByteArray("{}") << kept;
        QTest::newRow("an empty reply") << false << 200 << QByteArray("null") << failed;
        QTest::newRow("refused") << false << 500 << QByteArray(R"({"error": "server"})") << failed;
    }
    // Two attempts on one Rig. The first never deletes: it must leave a sentence, keep the sheet
    // open and keep the session. The second succeeds, and only then does the sheet close and the
    // session end.
    void deletion()
    {
        QFETCH(bool, demo);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, note);
        Rig rig;
        rig.signIn(QStringLiteral("me@example.com"));
        rig.backend.service.on("POST", "/api/me/account/delete", FakeReply::json(status, body));
        setDemoMode(demo);
        // Signing in has already made requests, so the check below uses the difference: 0 in demo
        // mode, otherwise 1.
        const int before = rig.backend.service.requestCount();
        QSignalSpy dismissed(&rig.model, &SettingsModel::dismissRequested);
        syncAwait(rig.model.deleteAccountNow());
        // Demo mode is global, and a failing QCOMPARE returns from the test at once. Switching it
        // off before the first check keeps a failure here from reaching later tests.
        setDemoMode(false);
        QCOMPARE(rig.model.deleteNote(), note);
        QVERIFY(!rig.model.deleting());
        QCOMPARE(rig.backend.service.requestCount(), before + (demo ? 0 : 1));
        QCOMPARE(dismissed.count(), 0);
        QVERIFY(rig.session.phase().isSignedIn());

        // A second attempt clears the sentence and shows the progress first.
        rig.backend.service.on(
            "POST", "/api/me/account/delete",
            FakeReply::json(200, R"({"deleted": true})").after(std::chrono::milliseconds(50)));
        // The call runs up to its first wait before it returns, so the progress flag and the
        // cleared note can be read while the reply is still 50 ms away. The task is awaited only
        // after those checks.
        auto again = rig.model.deleteAccountNow();
        QVERIFY(rig.model.deleting());
        QCOMPARE(rig.model.deleteNote(), QString());
        syncAwait(std::move(again));
        QCOMPARE(rig.model.deleteNote(), QString());
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(rig.session.phase(), SessionStore::Phase::signedOut());
        // The end of the session also resets the scan store, so the next account does not start
        // with this one's mail state.
        QCOMPARE(rig.scan.state(), EmailScanStore::State::unknown);
    }

    void signOutClearsThenCloses()
    {
        Rig rig;
        rig.signIn(QStringLiteral("me@example.com"));
        // The scan is loaded first so that "unknown" at the end means it was cleared and not that
        // it never held anything.
        rig.loadScan(200, R"({"enabled": true, "available": true})");
        rig.backend.accept("POST", "/auth/logout");
        QSignalSpy dismissed(&rig.model, &SettingsModel::dismissRequested);
        syncAwait(rig.model.signOutNow());
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(rig.session.phase(), SessionStore::Phase::signedOut());
        QCOMPARE(rig.scan.state(), EmailScanStore::State::unknown);
        QCOMPARE(rig.model.signedInAs(), QString());
        // An unknown scan state alone would still show the mailboxes, as sections_data has it, so
        // their absence here comes from being signed out.
        QVERIFY(!rig.model.sections().contains(QStringLiteral("mailboxes")));
        // The logout has to be the last request: clearing the stores must not trigger a new load
        // without a session.
        QCOMPARE(rig.backend.service.lastRequest().rawPath, QStringLiteral("/auth/logout"));
    }

    // The number is written out here, so a new application version needs this line changed as
    // well.
    void version() { QCOMPARE(SettingsModel::version(), QStringLiteral("0.1.0")); }
};

VELTO_TEST_MAIN(tst_SettingsModel)
#include "tst_SettingsModel.moc"

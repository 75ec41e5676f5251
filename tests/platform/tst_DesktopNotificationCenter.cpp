// ctest-labels: dbus
// ctest-env: TZ=Europe/Berlin
#include "support/BusStandIn.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "platform/DesktopNotificationCenter.h"
#include "platform/NotificationText.h"
#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>

// The desktop notification centre on a private session bus, against a notification server made
// here: what Notify receives, how actions and closes come back, the scheduler, the permission and
// the badge signal.

using namespace velto;

namespace {
// One received Notify call. The fields stand in the order of the method's arguments because Notify
// fills them by position; swapping two strings here would still compile and mix up the values.
struct NotifyCall {
    QString appName;
    uint replaces = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

// A notification server that lives on the bus for as long as the object does: tests make one to
// let a server appear and destroy it to let it leave. The public slots are the D-Bus methods and
// the class info names their interface, so their names and argument types have to match the
// protocol.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit NotificationServer(QStringList capabilities)
        : m_capabilities(std::move(capabilities))
    {
    }

    bool registered() const { return m_standIn.registered(); }
    // The server's own connection, with its own unique name. Signals are sent from it, so they
    // reach the centre as coming from this server.
    QDBusConnection& bus() { return m_standIn.bus(); }
    void setCapabilities(QStringList caps) { m_capabilities = std::move(caps); }

    // Calls in order of arrival. As long as nothing is replaced, the notice at index 0 has id 1,
    // the one at index 1 has id 2, and so on.
    QList<NotifyCall> calls;
    // Ids the centre asked to have closed. Closes played by closeNotice() do not appear here.
    QList<uint> closed;

    void invokeAction(uint id, const QString& key) { emitSignal(QStringLiteral("ActionInvoked"), {id, key}); }
    // Plays a close that starts at the server. The suffix in 2u matters: a plain 2 would be a
    // signed integer and change the signal's D-Bus signature.
    void closeNotice(uint id) { emitSignal(QStringLiteral("NotificationClosed"), {id, 2u}); }

public Q_SLOTS:
    QStringList GetCapabilities() { return m_capabilities; }
    // Qt D-Bus sends non-const reference parameters back as further results after the return
    // value, so the reply carries four strings.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test-server");
    }
    uint Notify(const QString& appName, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        calls << NotifyCall{appName, replaces, icon, summary, body, actions, hints, timeout};
        // A replaced notice keeps its id; a new one gets the number of calls so far, which is
        // never 0. Three new notices get 1, 2 and 3. Had the second replaced the first, the ids
        // would be 1, 1 and 3.
        return replaces != 0 ? replaces : uint(calls.size());
    }
    // Records the wish and sends no NotificationClosed in return. A test that needs the signal
    // sends it with closeNotice().
    void CloseNotification(uint id) { closed << id; }

private:
    void emitSignal(const QString& name, const QVariantList& args)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(args);
        bus().send(signal);
    }

    QStringList m_capabilities;
    // Declared last, so the capabilities and the lists exist before the object is offered on the
    // bus, and it is taken off the bus before they are destroyed.
    velto::test::BusStandIn m_standIn{this, QStringLiteral("notification-server"),
                                      QStringLiteral("/org/freedesktop/Notifications"),
                                      QStringLiteral("org.freedesktop.Notifications")};
};

/// Receives the launcher's Update signal.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    QList<QPair<QString, QVariantMap>> updates;
public Q_SLOTS:
    // Connected by a SLOT text that repeats this name and these types. The compiler does not
    // compare the two, so a change here has to be made there as well.
    void update(const QString& app, const QVariantMap& properties) { updates << qMakePair(app, properties); }
};

// Builds a request whose title and body hold markup and ampersands, so that escaping shows. The
// userInfo id is 7 for every request, even for task-8, so tests tell notices apart by the
// request's id. Without a trigger the notice is shown as soon as it is added.
NotificationRequest request(const QString& id, const QString& category, InterruptionLevel level,
                            std::optional<CalendarTrigger> trigger = std::nullopt)
{
    NotificationContent c;
    c.title = QStringLiteral("Reply to <b>Ann</b> & co");
    c.body = QStringLiteral("Due now & <soon>");
    c.categoryID = category;
    c.level = level;
    c.userInfo = {{"kind", "task"}, {"id", "7"}};
    return NotificationRequest{id, c, trigger};
}

// The order of the buttons counts: notify() expects them after the default action in just this
// order. VELTO_PLAN has none, to cover a notice that can only be clicked.
const QList<NotificationCategory> categories{{QStringLiteral("VELTO_TASK"),
                                              {{QStringLiteral("VELTO_DONE"), QStringLiteral("Done")},
                                               {QStringLiteral("VELTO_IN_1H"), QStringLiteral("In 1 hour")}}},
                                             {QStringLiteral("VELTO_PLAN"), {}}};

} // namespace

// Each test talks to the centre over the real session bus, so effects arrive through the event
// loop: QTRY checks wait for what should happen, and a short qWait gives time for what should not.
// Time for the scheduler comes from m_now, which a test moves by hand.
class tst_DesktopNotificationCenter : public QObject {
    Q_OBJECT

    QDateTime m_now = QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone("Europe/Berlin"));

    std::unique_ptr<DesktopNotificationCenter> makeCenter()
    {
        DesktopNotificationCenter::Options options;
        // The lambda reads m_now at each call, so moving the clock also reaches centres that were
        // made earlier.
        options.now = [this] { return m_now; };
        options.watchSystem = false;
        auto center = std::make_unique<DesktopNotificationCenter>(options);
        center->setCategories(categories);
        return center;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips all tests of the class.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
    }
    // The permission and the badge count are stored outside the centre and outlive it. Without
    // this reset a test would read its predecessor's answer as that of an earlier run.
    void init()
    {
        UserDefaults::standard().remove(DesktopNotificationCenter::permissionKey);
        UserDefaults::standard().remove(DesktopNotificationCenter::badgeKey);
    }

    void permissionFollowsTheServer()
    {
        auto center = makeCenter();
        QSignalSpy changes(center.get(), &NotificationCenter::permissionChanged);
        QCOMPARE(test::syncAwait(center->permission()), NotificationPermission::notDetermined);
        // Nobody serves notifications yet: nothing can be shown, and nothing is refused for good.
        // (Unless the bus can start a daemon on demand and one can run here.)
        const bool answered = test::syncAwait(center->requestPermission());
        // Asked only after the request, because the request is what may start a daemon. With a
        // real daemon on the bus the checks below would prove nothing about an absent one.
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("org.freedesktop.Notifications")))
            QSKIP("a notification daemon was started on demand on this bus");
        // A request without a server is answered with no, but the state stays undetermined and
        // does not become a denial.
        QVERIFY(!answered);
        QCOMPARE(test::syncAwait(center->permission()), NotificationPermission::notDetermined);

        {
            // A server appears: the person asked for reminders, so they are on without asking again.
            NotificationServer server({QStringLiteral("actions")});
            QVERIFY(server.registered());
            // The server's arrival is reported through the event loop, so this has to wait. Nobody
            // asks again in between: the change rests on the request made before, when no server
            // was there.
            QTRY_COMPARE(changes.count(), 1);
            QCOMPARE(test::syncAwait(center->permission()), NotificationPermission::authorized);
            // The next start reads the same.
            QCOMPARE(test::syncAwait(makeCenter()->permission()), NotificationPermission::authorized);
        }
        // It leaves: reminders cannot be shown, and turning them on asks again.
        QTRY_COMPARE(changes.count(), 2);
        QCOMPARE(test::syncAwait(center->permission()), NotificationPermission::notDetermined);
        // With the server gone a new request fails again. It succeeds below as soon as another
        // server is there.
        QCOMPARE(test::syncAwait(center->requestPermission()), false);
        NotificationServer again({QStringLiteral("actions")});
        QCOMPARE(test::syncAwait(center->requestPermission()), true);
        QCOMPARE(test::syncAwait(center->permission()), NotificationPermission::authorized);
    }

    void noticesOfAnEarlierRunAreClosedAndShownAgain_data()
    {
        QTest::addColumn<bool>("sameServer");
        QTest::newRow("the same server shows them") << true;
        // A server started since took them along; its ids are other notices'.
        QTest::newRow("another server since") << false;
    }
    void noticesOfAnEarlierRunAreClosedAndShownAgain()
    {
        QFETCH(bool, sameServer);
        QTemporaryDir dir;
        // The file carries the shown notices from one centre to the next. Both centres get the
        // same options and so the same path.
        const QString file = dir.filePath(QStringLiteral("shown.json"));
        NotificationServer server({QStringLiteral("actions"), QStringLiteral("body")});
        QVERIFY(server.registered());
        DesktopNotificationCenter::Options options;
        options.watchSystem = false;
        options.noticesFile = file;
        {
            // The earlier run: two notices shown, one closed by the person, then the run ends.
            DesktopNotificationCenter earlier(options);
            earlier.setCategories(categories);
            QVERIFY(test::syncAwait(earlier.requestPermission()));
            // The three notices get the ids 1, 2 and 3 in this order. None has a trigger, so they
            // are shown at once.
            test::syncAwait(earlier.add(request(QStringLiteral("task-7-due"), QStringLiteral("VELTO_TASK"),
                                                InterruptionLevel::timeSensitive)));
            test::syncAwait(earlier.add(request(QStringLiteral("plan-2024-03-05"),
                                                QStringLiteral("VELTO_PLAN"), InterruptionLevel::passive)));
            test::syncAwait(earlier.add(request(QStringLiteral("task-8-do"), QStringLiteral("VELTO_TASK"),
                                                InterruptionLevel::active)));
            server.closeNotice(3);
            // The close travels over the bus. Ending the run before it arrived would leave the
            // third notice among those to be shown again.
            QTRY_COMPARE(earlier.delivered().size(), 2);
        }
        if (!sameServer) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray text = f.readAll();
            f.close();
            text.replace(server.bus().baseService().toUtf8(), ":1.9999");
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }

        DesktopNotificationCenter center(options);
        center.setCategories(categories);
        // Attached before the takeover, since signals sent during it would otherwise be missed.
        QSignalSpy reposted(&center, &NotificationCenter::reposted);
        test::syncAwait(center.takeOverLeftNotices());
        // Ids 1 and 2 are closed only if the server that gave them is still the one on the bus.
        // With another server the same numbers could belong to someone else's notices, so no close
        // may be sent.
        QTRY_COMPARE(server.closed, sameServer ? QList<uint>({1, 2}) : QList<uint>());
        // Three calls of the earlier run and two repeats. The notice the person closed is not
        // shown again.
        QCOMPARE(server.calls.size(), 5);
        // Index 3 is the first repeat and index 0 its original: text and buttons have to be the
        // same.
        QCOMPARE(server.calls[3].summary, server.calls[0].summary);
        QCOMPARE(server.calls[3].actions, server.calls[0].actions);
        QCOMPARE(server.calls[3].hints.value(QStringLiteral("urgency")).toInt(), 2);
        QCOMPARE(server.calls[4].hints.value(QStringLiteral("urgency")).toInt(), 1);
        QCOMPARE(reposted.count(), 2);
        // This centre never saw the request being added, so its id, userInfo and category must all
        // have come through the file.
        const auto first = reposted.at(0).at(0).value<NotificationRequest>();
        QCOMPARE(first.id, QStringLiteral("task-7-due"));
        QCOMPARE(first.content.userInfo.value(QStringLiteral("id")), QStringLiteral("7"));
        QCOMPARE(first.content.categoryID, QStringLiteral("VELTO_TASK"));

        // Their buttons now answer this process.
        QSignalSpy responses(&center, &NotificationCenter::responded);
        // The repeat was the fourth call and has id 4. The response has to carry the request's id,
        // not the number the server gave.
        server.invokeAction(4, QStringLiteral("VELTO_DONE"));
        QTRY_COMPARE(responses.count(), 1);
        QCOMPARE(responses.at(0).at(0).value<NotificationResponse>().requestID, QStringLiteral("task-7-due"));

        // Taken over once: a later start finds only what this run shows.
        center.removeAllDelivered();
        // This run's notices were withdrawn above, so the file has nothing left to take over and
        // the number of calls stays at five.
        DesktopNotificationCenter later(options);
        test::syncAwait(later.takeOverLeftNotices());
        QCOMPARE(server.calls.size(), 5);
    }

    void permissionOfAnEarlierVersion_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("permission");
        // Both were the answer to the person turning reminders on; "denied" meant no server
        // answered then.
        QTest::newRow("denied") << "denied" << int(NotificationPermission::authorized);
        QTest::newRow("authorized") << "authorized" << int(NotificationPermission::authorized);
        // A null string stands for a setting that was never stored: the test then leaves the key
        // unset, since an empty text would be a stored value.
        QTest::newRow("never asked") << QString() << int(NotificationPermission::notDetermined);
    }
    void permissionOfAnEarlierVersion()
    {
        QFETCH(QString, stored);
        QFETCH(int, permission);
        if (!stored.isNull())
            UserDefaults::standard().set(DesktopNotificationCenter::permissionKey, stored);
        // The server is there before the centre is made, so an old denied can be read as the wish
        // to have reminders, which can now be met.
        NotificationServer server({QStringLiteral("actions")});
        QVERIFY(server.registered());
        QCOMPARE(test::syncAwait(makeCenter()->permission()), NotificationPermission(permission));
    }

    void notify_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("timeSensitive");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("urgency");

        // The summary is plain text on every server: it is never escaped.
        const QString title = QStringLiteral("Reply to <b>Ann</b> & co");
        const QString plain = QStringLiteral("Due now & <soon>");
        // Both the ampersand and the angle brackets are replaced. A server that renders markup
        // would otherwise take <soon> for a tag.
        const QString escaped = QStringLiteral("Due now &amp; &lt;soon&gt;");
        // Actions go out as one flat list of key and label in turn, so these six strings are three
        // actions. The default one comes first and answers a click on the notice itself.
        QTest::newRow("actions offered: the category's buttons after the default")
            << QStringList{"actions", "body"} << "VELTO_TASK" << true
            << QStringList{"default", "Open", "VELTO_DONE", "Done", "VELTO_IN_1H", "In 1 hour"} << plain << 2;
        // The same category as above, but a server that does not announce actions gets an empty
        // list, without even the default.
        QTest::newRow("no actions on the server: none sent")
            << QStringList{"body"} << "VELTO_TASK" << true << QStringList{} << plain << 2;
        QTest::newRow("a category without buttons still takes a click")
            << QStringList{"actions"} << "VELTO_PLAN" << false << QStringList{"default", "Open"} << plain
            << 1;
        QTest::newRow("body markup: the body escaped, the title as it is")
            << QStringList{"actions", "body-markup"} << "VELTO_PLAN" << false
            << QStringList{"default", "Open"} << escaped << 1;
    }
    void notify()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, category);
        QFETCH(bool, timeSensitive);
        QFETCH(QStringList, actions);
        QFETCH(QString, body);
        QFETCH(int, urgency);

        NotificationServer server(capabilities);
        QVERIFY(server.registered());
        auto center = makeCenter();
        QVERIFY(test::syncAwait(center->requestPermission()));
        test::syncAwait(center->add(
            request(QStringLiteral("task-7-due"), category,
                    timeSensitive ? InterruptionLevel::timeSensitive : InterruptionLevel::active)));
        QCOMPARE(server.calls.size(), 1);
        // Copied so that the checks read one fixed call.
        const NotifyCall call = server.calls.front();
        QCOMPARE(call.appName, QStringLiteral("Velto To Do"));
        QCOMPARE(call.icon, QStringLiteral("ai.veltopost.todo"));
        QCOMPARE(call.summary, QStringLiteral("Reply to <b>Ann</b> & co"));
        QCOMPARE(call.body, body);
        QCOMPARE(call.actions, actions);
        QCOMPARE(call.hints.value("urgency").toInt(), urgency);
        // toInt() above would accept any integer type, so the type is checked on its own: the
        // protocol wants this hint as a byte.
        QCOMPARE(call.hints.value("urgency").metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(call.hints.value("desktop-entry").toString(), QStringLiteral("ai.veltopost.todo"));
        // In the notification protocol -1 leaves it to the server how long the notice stays.
        QCOMPARE(call.timeout, -1);
        QCOMPARE(center->delivered(), QList<QString>{"task-7-due"});
    }

    // A to-do's title of a million characters: the server gets a notice's worth of it.
    void aHugeTitleGoesOutBounded()
    {
        // Body markup is announced so that the body is both shortened and escaped, and the order
        // of the two steps shows.
        NotificationServer server({QStringLiteral("body-markup")});
        QVERIFY(server.registered());
        auto center = makeCenter();
        QVERIFY(test::syncAwait(center->requestPermission()));
        NotificationRequest huge =
            request(QStringLiteral("task-7-due"), QStringLiteral("VELTO_TASK"), InterruptionLevel::active);
        huge.content.title = QString(1'000'000, QLatin1Char('t'));
        huge.content.body = QString(1'000'000, QLatin1Char('<'));
        test::syncAwait(center->add(huge));
        QCOMPARE(server.calls.size(), 1);
        const NotifyCall call = server.calls.front();
        // The limit includes the ellipsis: the title keeps one character less than the limit, and
        // U+2026 takes the last place.
        QCOMPARE(call.summary,
                 QString(NotificationText::maxSummaryLength - 1, QLatin1Char('t')) + QChar(0x2026));
        // The body is shortened before it is escaped. Each < counts as one character towards the
        // limit and then becomes the four of &lt;, so the text sent may be longer than the limit,
        // but no entity is cut in half.
        QCOMPARE(call.body,
                 QStringLiteral("&lt;").repeated(NotificationText::maxBodyLength - 1) + QChar(0x2026));
    }

    void actionsAndClosesComeBack()
    {
        NotificationServer server({QStringLiteral("actions")});
        auto center = makeCenter();
        QVERIFY(test::syncAwait(center->requestPermission()));
        // This notice gets id 1 and the plan's notice id 2; the signals below use these numbers.
        test::syncAwait(
            center->add(request(QStringLiteral("task-7-due"), "VELTO_TASK", InterruptionLevel::active)));
        test::syncAwait(
            center->add(request(QStringLiteral("plan-x"), "VELTO_PLAN", InterruptionLevel::active)));
        QSignalSpy responses(center.get(), &NotificationCenter::responded);

        server.invokeAction(1, QStringLiteral("VELTO_DONE"));
        server.invokeAction(2, QStringLiteral("default"));
        server.invokeAction(99, QStringLiteral("VELTO_DONE")); // another application's notice
        QTRY_COMPARE(responses.count(), 2);
        // Two responses are expected, and the count reaches two before a wrong third could arrive.
        // The wait gives the foreign notice's action time to show up if it were let through.
        QTest::qWait(50);
        QCOMPARE(responses.count(), 2);
        const auto first = responses.at(0).at(0).value<NotificationResponse>();
        QCOMPARE(first.requestID, QStringLiteral("task-7-due"));
        QCOMPARE(first.actionID, QStringLiteral("VELTO_DONE"));
        QCOMPARE(first.userInfo.value("id"), QStringLiteral("7"));
        // The server's key for a click on the notice is turned into the centre's own constant, so
        // receivers need not know the protocol's word.
        QCOMPARE(responses.at(1).at(0).value<NotificationResponse>().actionID,
                 NotificationCenter::defaultActionID);

        // A close by the server takes the notice off the centre's list. Only id 2 is left for
        // removeAllDelivered() to close, so the server is not asked to close 1 as well.
        server.closeNotice(1);
        QTRY_COMPARE(center->delivered(), QList<QString>{"plan-x"});
        center->removeAllDelivered();
        QTRY_COMPARE(server.closed, QList<uint>{2});
        QVERIFY(center->delivered().isEmpty());
    }

    void oneNoticeIsWithdrawnByItsRequest()
    {
        NotificationServer server({QStringLiteral("actions")});
        auto center = makeCenter();
        QVERIFY(test::syncAwait(center->requestPermission()));
        for (const char* id : {"task-7-due", "task-8-due", "plan-x"})
            test::syncAwait(center->add(
                request(QString::fromLatin1(id), "VELTO_TASK", InterruptionLevel::timeSensitive)));
        // task-8-due was the second notice and so has id 2. The unknown id is passed over and
        // leads to no close call.
        center->removeDelivered({QStringLiteral("task-8-due"), QStringLiteral("not-shown")});
        QTRY_COMPARE(server.closed, QList<uint>{2});
        QCOMPARE(center->delivered(), (QList<QString>{"task-7-due", "plan-x"}));
        // Closed on our side at once: the server's own close that follows changes nothing.
        server.closeNotice(2);
        // Gives the signal time to be handled; checking at once would pass before it had any
        // effect.
        QTest::qWait(50);
        QCOMPARE(center->delivered(), (QList<QString>{"task-7-due", "plan-x"}));
    }

    void aServerThatLeftTakesItsNoticesAlong()
    {
        // Made outside the block, so the centre outlives the first server and meets the second.
        auto center = makeCenter();
        QSignalSpy responses(center.get(), &NotificationCenter::responded);
        {
            NotificationServer server({QStringLiteral("actions")});
            QVERIFY(test::syncAwait(center->requestPermission()));
            test::syncAwait(
                center->add(request(QStringLiteral("task-7-due"), "VELTO_TASK", InterruptionLevel::active)));
            QCOMPARE(center->delivered(), QList<QString>{"task-7-due"});
        }
        // The next server numbers its notices afresh: its notice 1 is not ours.
        NotificationServer next({QStringLiteral("actions")});
        // The notices have to be forgotten when their server goes, and that news comes through the
        // event loop.
        QTRY_VERIFY(center->delivered().isEmpty());
        // This server has shown nothing, yet it uses the number 1. Had the centre kept the old id,
        // the action would be taken as an answer to task-7-due.
        next.invokeAction(1, QStringLiteral("VELTO_DONE"));
        QTest::qWait(50);
        QCOMPARE(responses.count(), 0);
    }

    void schedulerDeliversOnTheWallClock()
    {
        NotificationServer server({QStringLiteral("actions")});
        auto center = makeCenter();
        QVERIFY(test::syncAwait(center->requestPermission()));
        test::syncAwait(center->add(request(QStringLiteral("later"), "VELTO_PLAN", InterruptionLevel::active,
                                            CalendarTrigger{QDate(2024, 3, 5), QTime(12, 0)})));
        // Added second but due first: at 10:00 the timer was set for a trigger at 12:00 and has to
        // be brought forward to the one in 30 seconds. The upper bound below is 30 000 ms plus 5
        // %, which is 31 500.
        test::syncAwait(center->add(request(QStringLiteral("soon"), "VELTO_PLAN", InterruptionLevel::active,
                                            CalendarTrigger{QDate(2024, 3, 5), QTime(10, 0, 30)})));
        // Armed for the earliest, never more than a minute ahead (a coarse timer may add 5 %).
        QVERIFY2(center->armedFor() > 25'000 && center->armedFor() <= 31'500,
                 qPrintable(QString::number(center->armedFor())));
        test::syncAwait(center->add(request(QStringLiteral("far"), "VELTO_PLAN", InterruptionLevel::active,
                                            CalendarTrigger{QDate(2024, 3, 9), QTime(9, 0)})));
        // Pending requests are ordered by their due time, not by when they were added.
        QCOMPARE(center->pending().front().id, QStringLiteral("soon"));

        // The clock jumps (or the machine slept) past two triggers: both fire at the next look.
        m_now = QDateTime(QDate(2024, 3, 5), QTime(13, 0), QTimeZone("Europe/Berlin"));
        // Called by name through the meta-object, so renaming the slot or changing its argument
        // would show only when the test runs.
        QMetaObject::invokeMethod(center.get(), "onPrepareForSleep", Q_ARG(bool, false));
        QTRY_COMPARE(server.calls.size(), 2);
        // At 13:00 the triggers of 10:00:30 and 12:00 have passed. The one of 9 March is still
        // waiting.
        QCOMPARE(center->pending().size(), std::size_t(1));
        // The remaining trigger is days away, but the timer is set for a minute at most: 60 000 ms
        // plus 5 % is 63 000. A clock that jumps is thus noticed within about a minute.
        QVERIFY(center->armedFor() <= 63'000);

        // Nothing is delivered while reminders are not on.
        UserDefaults::standard().remove(DesktopNotificationCenter::permissionKey);
        // Now the trigger of 9 March has passed too. Without permission it is taken off the list
        // and not shown, so it cannot turn up late once reminders are on again.
        m_now = QDateTime(QDate(2024, 3, 10), QTime(13, 0), QTimeZone("Europe/Berlin"));
        center->recheck();
        QTest::qWait(100);
        QCOMPARE(server.calls.size(), 2);
        QVERIFY(center->pending().empty());

        // A trigger already passed is delivered at once.
        QVERIFY(test::syncAwait(center->requestPermission()));
        // The clock stands at 10 March, so a trigger of 1 March lies in the past and does not wait
        // for the timer.
        test::syncAwait(center->add(request(QStringLiteral("past"), "VELTO_PLAN", InterruptionLevel::active,
                                            CalendarTrigger{QDate(2024, 3, 1), QTime(9, 0)})));
        QTRY_COMPARE(server.calls.size(), 3);
        center->removeAllPending();
        // With nothing pending no timer is armed, and -1 says so.
        QCOMPARE(center->armedFor(), -1);
    }

    void badgeIsTheLauncherSignal()
    {
        // The badge needs no notification server; this one only lends its connection for
        // listening.
        NotificationServer server({});
        LauncherListener listener;
        // The empty service and path match any sender and any object, so the interface and the
        // signal name alone select the signal.
        QVERIFY(
            server.bus().connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                 QStringLiteral("Update"), &listener, SLOT(update(QString, QVariantMap))));
        auto center = makeCenter();
        test::syncAwait(center->setBadgeCount(3));
        QTRY_COMPARE(listener.updates.size(), 1);
        QCOMPARE(listener.updates[0].first, QStringLiteral("application://ai.veltopost.todo.desktop"));
        QCOMPARE(listener.updates[0].second.value("count").toLongLong(), 3);
        QCOMPARE(listener.updates[0].second.value("count-visible").toBool(), true);
        // The next start sends the last count again.
        makeCenter()->announceBadge();
        // The new centre was never given a count, so the 3 it sends has to come from the stored
        // setting.
        QTRY_COMPARE(listener.updates.size(), 2);
        QCOMPARE(listener.updates[1].second.value("count").toLongLong(), 3);
        test::syncAwait(center->setBadgeCount(0));
        QTRY_COMPARE(listener.updates.size(), 3);
        // A count of zero hides the badge instead of showing a 0.
        QCOMPARE(listener.updates[2].second.value("count-visible").toBool(), false);
    }
};

VELTO_TEST_MAIN(tst_DesktopNotificationCenter)
#include "tst_DesktopNotificationCenter.moc"

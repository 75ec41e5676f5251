/*
 * Shows reminders through the desktop's notification server over D-Bus and schedules those due
 * later. A request with a trigger waits in m_pending under one single-shot timer; recheck() hands
 * what has fallen due to deliver(), which checks permission, reads the server's capabilities,
 * sends Notify and records the returned id in m_shown. Signals from the server find their request
 * through that id, and m_shown is saved so that a later run can close and repost leftovers. A
 * change to m_pending must be followed by arm(), a change to m_shown by keepShown(). Coroutines
 * that touch members after waiting check a QPointer first.
 */
#include "platform/DesktopNotificationCenter.h"

#include "platform/Calendar.h"
#include "platform/FailureText.h"
#include "platform/JsonInstances.h"
#include "platform/NotificationText.h"
#include "platform/PrivateFiles.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace velto {

namespace {

// QtInfoMsg leaves info messages on by default, so the notes below about a lost notice or an
// unsaved list reach the log.
Q_LOGGING_CATEGORY(lcDelivery, "velto.notifications", QtInfoMsg)

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");

// Builds a fresh message for one method of the server; the caller appends the arguments, in the
// order and with the D-Bus types the method expects.
QDBusMessage notificationsCall(const QString& method)
{
    return QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsInterface,
                                          method);
}

/// What the permission key holds once the person turned reminders on. Earlier versions stored
/// the answer of their one request, "authorized" or "denied" (no server answered then): both
/// mean the person asked for reminders.
const QString turnedOnValue = QStringLiteral("on");

} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(QObject* parent)
    : DesktopNotificationCenter(Options{}, parent)
{
}

// The parameter has been moved from once m_options is set, so the later initializers read
// m_options. Without a given defaults object the standard one is used.
DesktopNotificationCenter::DesktopNotificationCenter(Options options, QObject* parent)
    : NotificationCenter(parent)
    , m_options(std::move(options))
    , m_defaults(m_options.defaults ? m_options.defaults : &UserDefaults::standard())
    , m_serverWatcher(notificationsService, m_options.bus, QDBusServiceWatcher::WatchForOwnerChange)
{
    // Fires when a server appears, leaves or is replaced. The slot takes none of the signal's
    // arguments, because its answer is the same in each case.
    connect(&m_serverWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &DesktopNotificationCenter::onServerChanged);
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to about 5% early. For a wait of 60000 ms that can be 3000 ms too
    // soon; recheck() then finds the moment still ahead and arms for the rest.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DesktopNotificationCenter::recheck);

    QDBusConnection bus = m_options.bus;
    // These slots are looked up by their text at run time, so renaming one or changing its
    // parameter types breaks the connection without a compile error. The server's signals also
    // concern other applications' notices; the handlers filter by id.
    bus.connect(notificationsService, notificationsPath, notificationsInterface,
                QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(notificationsService, notificationsPath, notificationsInterface,
                QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));

    // Waking from sleep and setting the clock or time zone both upset a wait that was worked out
    // earlier, so both lead to recheck(). Without a system bus the timer alone drives delivery.
    if (m_options.watchSystem) {
        QDBusConnection system = QDBusConnection::systemBus();
        if (system.isConnected()) {
            system.connect(QStringLiteral("org.freedesktop.login1"),
                           QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"),
                           QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
            // timedated announces a new time zone or a set clock as a change of its properties.
            system.connect(QStringLiteral("org.freedesktop.timedate1"),
                           QStringLiteral("/org/freedesktop/timedate1"),
                           QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), this, SLOT(onTimeChanged()));
        }
    }
}

DesktopNotificationCenter::~DesktopNotificationCenter() = default;

// The one clock used for both arming and checking, so a clock given in the options governs the
// whole scheduler.
QDateTime DesktopNotificationCenter::now() const
{
    return m_options.now ? m_options.now() : QDateTime::currentDateTime();
}

// The request must have a trigger; add() lets no other request into m_pending.
QDateTime DesktopNotificationCenter::momentOf(const NotificationRequest& request) const
{
    // Resolved at every look, in the calendar of the moment: a new time zone moves the moment.
    return Calendar::current().atTime(request.trigger->date, request.trigger->time);
}

// ---- permission ----------------------------------------------------------------------------------

bool DesktopNotificationCenter::turnedOn() const
{
    const QString stored = m_defaults->string(permissionKey).value_or(QString());
    return stored == turnedOnValue || stored == QLatin1String("authorized") ||
           stored == QLatin1String("denied");
}

QCoro::Task<NotificationPermission> DesktopNotificationCenter::permission()
{
    // Returns before touching the bus, so a person who has not turned reminders on does not cause
    // a server to be started.
    if (!turnedOn())
        co_return NotificationPermission::notDetermined;
    const bool answers = co_await serverAnswers();
    // Without a server nothing is refused, only nothing can be shown: "not determined", so that
    // turning reminders on asks again.
    co_return answers ? NotificationPermission::authorized : NotificationPermission::notDetermined;
}

// Turns reminders on whether or not a server answers; the result tells only whether one answers
// now. The choice is stored before the signal goes out, so a listener that looks at turnedOn()
// sees the new state. A stored "denied" already counts as on and gives no signal.
QCoro::Task<bool> DesktopNotificationCenter::requestPermission()
{
    const bool wasOn = turnedOn();
    m_defaults->set(permissionKey, turnedOnValue);
    forgetServer(); // asked now, whatever was answered before
    if (!wasOn)
        Q_EMIT remindersOnChanged();
    co_return co_await serverAnswers();
}

// Asks once and caches the answer until forgetServer(). An error reply of whatever kind counts as
// no answer, and that is cached as well.
QCoro::Task<bool> DesktopNotificationCenter::serverAnswers()
{
    if (m_serverAnswers)
        co_return *m_serverAnswers;
    QPointer<DesktopNotificationCenter> self(this);
    // The epoch ties the reply to the server that was asked. If the call starts at epoch 3 and the
    // server changes meanwhile, the epoch is 4 when the reply comes: the caller still gets the
    // result, but it is not cached for the new server.
    const std::uint64_t epoch = m_serverEpoch;
    // A server the bus starts on demand is started by this call.
    QDBusPendingCall call =
        m_options.bus.asyncCall(notificationsCall(QStringLiteral("GetServerInformation")));
    co_await qCoro(call).waitForFinished();
    const bool answered = !call.isError();
    if (self && self->m_serverEpoch == epoch)
        self->m_serverAnswers = answered;
    co_return answered;
}

void DesktopNotificationCenter::forgetServer()
{
    m_serverAnswers.reset();
    // Resetting the cache alone would not do: a call still under way could fill it again with an
    // outdated answer.
    ++m_serverEpoch;
}

void DesktopNotificationCenter::onServerChanged()
{
    forgetServer();
    // A server that left took its notices along; a new one never saw ours, and its ids would be
    // taken for them.
    m_shown.clear();
    // Saves the now empty list, so that the next run does not take over notices that went with the
    // old server.
    keepShown();
    // With reminders off, permission() gives notDetermined whatever the server does, so there is
    // no change to announce.
    if (turnedOn())
        Q_EMIT permissionChanged();
}

// ---- pending requests and the scheduler ----------------------------------------------------------

QCoro::Task<> DesktopNotificationCenter::add(NotificationRequest request)
{
    // Without a trigger the request is shown at once, and a failure reaches the caller as an
    // exception. A scheduled request fails later, inside recheck(), where the failure is only
    // logged.
    if (!request.trigger) {
        co_await deliver(std::move(request));
        co_return;
    }
    // Rejected here because an invalid moment would never come due: arm() and recheck() both pass
    // over it.
    if (!request.trigger->date.isValid() || !request.trigger->time.isValid())
        throw NotificationError("the trigger is no date and time");
    m_pending.insert(request.id, std::move(request));
    // The new request may be earlier than the one the timer waits for. A moment already past gives
    // a wait of 0, so it is delivered on the next turn of the event loop.
    arm();
}

// Returns copies, soonest first, with the moments worked out in the current time zone.
std::vector<NotificationRequest> DesktopNotificationCenter::pending() const
{
    std::vector<NotificationRequest> out(m_pending.begin(), m_pending.end());
    std::stable_sort(out.begin(), out.end(),
                     [this](const NotificationRequest& a, const NotificationRequest& b) {
                         return momentOf(a) < momentOf(b);
                     });
    return out;
}

void DesktopNotificationCenter::removeAllPending()
{
    m_pending.clear();
    // With nothing pending, arm() just stops the timer.
    arm();
}

// Sets the timer for the earliest valid moment, starting afresh each time, so it can be called
// after any change. It sets no timer when nothing is pending or no moment is valid.
void DesktopNotificationCenter::arm()
{
    m_timer.stop();
    if (m_pending.isEmpty())
        return;
    QDateTime earliest;
    for (const NotificationRequest& r : std::as_const(m_pending)) {
        const QDateTime at = momentOf(r);
        if (at.isValid() && (!earliest.isValid() || at < earliest))
            earliest = at;
    }
    if (!earliest.isValid())
        return;
    // A moment five minutes ago gives -300000 ms and is raised to 0. A distant one is cut to
    // maxArm, which also keeps the value in range for the int below; the timer then fires before
    // anything is due and recheck() arms it again.
    const qint64 wait = std::clamp<qint64>(now().msecsTo(earliest), 0, maxArm.count());
    m_timer.start(int(wait));
}

// Safe to call at any time and as often as needed: it takes out what is due by the clock now and
// leaves the rest. The timer, waking up and clock changes all come through here.
void DesktopNotificationCenter::recheck()
{
    const QDateTime at = now();
    std::vector<NotificationRequest> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const QDateTime moment = momentOf(*it);
        if (moment.isValid() && moment <= at) {
            // The request leaves m_pending before its delivery starts, so a second recheck()
            // during a slow D-Bus call cannot deliver it again. A failed delivery is not put back.
            due.push_back(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // After a long sleep several reminders can be due together; sorting starts them in the order
    // of their moments.
    std::stable_sort(due.begin(), due.end(),
                     [this](const NotificationRequest& a, const NotificationRequest& b) {
                         return momentOf(a) < momentOf(b);
                     });
    // The tasks are not awaited: QCoro runs a coroutine at once up to its first wait and lets it
    // finish by itself. Each one owns its request by value, so it does not depend on this local
    // list.
    for (NotificationRequest& r : due)
        (void)deliverIgnoringFailure(std::move(r));
    arm();
}

// The signal comes with true before sleep and with false after waking. Only waking matters, since
// moments may have passed while the timer stood still.
void DesktopNotificationCenter::onPrepareForSleep(bool sleeping)
{
    if (!sleeping)
        recheck();
}

void DesktopNotificationCenter::onTimeChanged()
{
    recheck();
}

// ---- delivery ------------------------------------------------------------------------------------

QCoro::Task<> DesktopNotificationCenter::deliverIgnoringFailure(NotificationRequest request)
{
    // Nobody awaits the tasks started by recheck(), so an exception must end here.
    try {
        co_await deliver(std::move(request));
    } catch (...) {
        // A notice that cannot be shown is lost, as a notification the person dismissed would be.
        qCInfo(lcDelivery) << "A notification could not be shown:" << droppedFailure();
    }
}

// Throws NotificationError when permission is lacking or the server fails, and returns quietly if
// the object is destroyed during a wait. The request is recorded and shown() emitted only after
// the server has given an id.
QCoro::Task<> DesktopNotificationCenter::deliver(NotificationRequest request)
{
    QPointer<DesktopNotificationCenter> self(this);
    const NotificationPermission allowed = co_await permission();
    if (allowed != NotificationPermission::authorized)
        throw NotificationError("notifications are not allowed");
    if (!self)
        co_return;

    QDBusPendingCall capsCall = m_options.bus.asyncCall(notificationsCall(QStringLiteral("GetCapabilities")));
    co_await qCoro(capsCall).waitForFinished();
    if (!self)
        co_return;
    const QDBusPendingReply<QStringList> capsReply(capsCall);
    // The cached answer said a server was there, yet this call failed; forgetting it makes the
    // next permission check ask anew.
    if (capsReply.isError()) {
        forgetServer();
        throw NotificationError(capsReply.error().message().toStdString());
    }
    const QStringList caps = capsReply.value();

    const NotificationContent& c = request.content;
    const QString title = NotificationText::summary(c.title);
    const QString body = NotificationText::body(c.body, caps);

    // A flat list of pairs, id then label. A category with two actions gives six strings: the
    // default action and "Open", then the two pairs. The id comes back as actionKey in
    // onActionInvoked().
    QStringList actions;
    if (caps.contains(QStringLiteral("actions"))) {
        actions << defaultActionID << QCoreApplication::translate("DesktopNotificationCenter", "Open");
        for (const NotificationCategory& category : std::as_const(m_categories)) {
            if (category.id != c.categoryID)
                continue;
            for (const NotificationAction& a : category.actions)
                actions << a.id << a.title;
        }
    }
    QVariantMap hints;
    // The notification specification wants urgency as a byte, hence uchar; a plain int would
    // travel as another D-Bus type. 2 is critical and 1 normal, so passive notices are sent as
    // normal too.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(uchar(c.level == InterruptionLevel::timeSensitive ? 2 : 1)));
    hints.insert(QStringLiteral("desktop-entry"), m_options.desktopEntry);
    if (!c.sound)
        hints.insert(QStringLiteral("suppress-sound"), true);

    // A notice of the same request that still shows is replaced rather than doubled.
    uint replaces = 0;
    for (auto it = m_shown.constBegin(); it != m_shown.constEnd(); ++it) {
        if (it->request.id == request.id)
            replaces = it.key();
    }

    QDBusMessage notify = notificationsCall(QStringLiteral("Notify"));
    // The argument order and types follow the Notify signature. The final -1 leaves the time on
    // screen to the server and has to be a 32-bit integer.
    notify << m_options.appName << replaces << m_options.appIcon << title << body << actions << hints
           << qint32(-1);
    QDBusPendingCall call = m_options.bus.asyncCall(notify);
    co_await qCoro(call).waitForFinished();
    if (!self)
        co_return;
    const QDBusPendingReply<uint> reply(call);
    if (reply.isError()) {
        forgetServer();
        throw NotificationError(reply.error().message().toStdString());
    }
    // The old entry goes before the new one is put in, since a server normally answers with the id
    // it replaced. With 7 replaced and 7 returned, removing afterwards would delete the fresh
    // entry.
    if (replaces != 0)
        m_shown.remove(replaces);
    // Copied first, because the next line moves the request away.
    const QString requestID = request.id;
    // service() is the unique bus name of the server that replied. It is kept with the id so that
    // a later run can tell whether the same server is still there.
    m_shown.insert(reply.value(), Shown{std::move(request), reply.reply().service()});
    keepShown();
    Q_EMIT shown(requestID);
}

QList<QString> DesktopNotificationCenter::delivered() const
{
    QList<QString> ids;
    for (const Shown& s : m_shown)
        ids << s.request.id;
    return ids;
}

// Asks the server to close the matching notices without waiting for replies. Ids that are not
// showing are ignored.
void DesktopNotificationCenter::removeDelivered(const QList<QString>& requestIDs)
{
    bool removed = false;
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (!requestIDs.contains(it->request.id)) {
            ++it;
            continue;
        }
        QDBusMessage close = notificationsCall(QStringLiteral("CloseNotification"));
        close << it.key();
        m_options.bus.asyncCall(close);
        // Erased right away rather than on the server's NotificationClosed; when that signal
        // arrives, onNotificationClosed() finds nothing and does not save again.
        it = m_shown.erase(it);
        removed = true;
    }
    if (removed)
        keepShown();
}

void DesktopNotificationCenter::removeAllDelivered()
{
    for (auto it = m_shown.constBegin(); it != m_shown.constEnd(); ++it) {
        QDBusMessage close = notificationsCall(QStringLiteral("CloseNotification"));
        close << it.key();
        m_options.bus.asyncCall(close);
    }
    m_shown.clear();
    keepShown();
}

void DesktopNotificationCenter::onActionInvoked(uint id, const QString& actionKey)
{
    const auto it = m_shown.constFind(id);
    if (it == m_shown.constEnd())
        return; // another application's notice
    // The entry stays in m_shown after an action; it goes when the server reports the notice
    // closed.
    Q_EMIT responded(NotificationResponse{it->request.id, actionKey, it->request.content.userInfo});
}

void DesktopNotificationCenter::onNotificationClosed(uint id, uint /*reason*/)
{
    // remove() gives 0 for another application's id, which spares a needless write.
    if (m_shown.remove(id) > 0)
        keepShown();
}

// ---- notices of an earlier run ---------------------------------------------------------------

namespace {

/// The most a file of notices may hold: far more than a screen shows.
constexpr qint64 maxNoticesBytes = 4 * 1024 * 1024;

// The names written here are read back in takeOverLeftNotices(), so the two must change together.
// Active is the default on both sides.
QString levelKey(InterruptionLevel level)
{
    switch (level) {
    case InterruptionLevel::passive:
        return QStringLiteral("passive");
    case InterruptionLevel::timeSensitive:
        return QStringLiteral("timeSensitive");
    case InterruptionLevel::active:
        break;
    }
    return QStringLiteral("active");
}

// Gives an empty text when the key is missing or holds something other than a string; get() would
// throw on a wrong type. An "id" of 5 thus reads as empty, and its entry is skipped.
QString textAt(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The JSON library expects UTF-8 and its dump() throws on other bytes; toStdString() gives UTF-8.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

// A path from the options wins. An empty result means there is no folder to keep notices in, and
// both the saving and the taking over then do nothing.
QString DesktopNotificationCenter::noticesFile() const
{
    if (!m_options.noticesFile.isEmpty())
        return m_options.noticesFile;
    const QString folder = PrivateFiles::privateFolder(QStringLiteral("notifications"));
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/shown.json");
}

// Rewrites the whole file from m_shown, so an empty map leaves an empty list. A failed write is
// only logged: showing notices does not depend on it.
void DesktopNotificationCenter::keepShown() const
{
    const QString path = noticesFile();
    if (path.isEmpty())
        return;
    nlohmann::json list = nlohmann::json::array();
    for (auto it = m_shown.constBegin(); it != m_shown.constEnd(); ++it) {
        const NotificationContent& c = it->request.content;
        // Made an object explicitly, so a notice without user info is stored as {} and not as
        // null.
        nlohmann::json info = nlohmann::json::object();
        for (auto i = c.userInfo.constBegin(); i != c.userInfo.constEnd(); ++i)
            info[utf8(i.key())] = utf8(i.value());
        // Each inner pair starts with a string, which makes the library build an object here, not
        // an array of arrays.
        list.push_back({{"notice", it.key()},
                        {"server", utf8(it->server)},
                        {"id", utf8(it->request.id)},
                        {"title", utf8(c.title)},
                        {"body", utf8(c.body)},
                        {"category", utf8(c.categoryID)},
                        {"thread", utf8(c.threadID)},
                        {"level", utf8(levelKey(c.level))},
                        {"sound", c.sound},
                        {"userInfo", info}});
    }
    if (!PrivateFiles::writeAtomically(path, QByteArray::fromStdString(list.dump())))
        qCInfo(lcDelivery) << "The notices shown now could not be kept for the next run.";
}

// Closes what an earlier run left on screen and shows it again under this process, so that its ids
// are in m_shown and actions on it find their request. Call it before anything that runs
// keepShown(), since that overwrites the file read here.
QCoro::Task<> DesktopNotificationCenter::takeOverLeftNotices()
{
    QPointer<DesktopNotificationCenter> self(this);
    const QString path = noticesFile();
    if (path.isEmpty())
        co_return;
    const std::optional<QByteArray> bytes = PrivateFiles::readRegularFile(path, maxNoticesBytes);
    if (!bytes)
        co_return;
    // The false turns parse exceptions off; damaged text gives a discarded value, which is no
    // array, and the function ends.
    const nlohmann::json list = nlohmann::json::parse(bytes->toStdString(), nullptr, false);
    if (!list.is_array())
        co_return;

    struct Left {
        uint notice = 0;
        QString server;
        NotificationRequest request;
    };
    std::vector<Left> left;
    for (const nlohmann::json& entry : list) {
        if (!entry.is_object())
            continue;
        const auto notice = entry.find("notice");
        // Server ids are 32-bit and unsigned. 4294967295 is accepted; 4294967296, -3 and 3.0 skip
        // the entry, since narrowing could name a different notice.
        if (notice == entry.end() || !notice->is_number_unsigned() || notice->get<std::uint64_t>() > 0xffffffffu)
            continue;
        Left l;
        l.notice = uint(notice->get<std::uint64_t>());
        l.server = textAt(entry, "server");
        l.request.id = textAt(entry, "id");
        if (l.request.id.isEmpty())
            continue;
        NotificationContent& c = l.request.content;
        c.title = textAt(entry, "title");
        c.body = textAt(entry, "body");
        c.categoryID = textAt(entry, "category");
        c.threadID = textAt(entry, "thread");
        const QString level = textAt(entry, "level");
        c.level = level == QLatin1String("passive")         ? InterruptionLevel::passive
                  : level == QLatin1String("timeSensitive") ? InterruptionLevel::timeSensitive
                                                            : InterruptionLevel::active;
        const auto sound = entry.find("sound");
        // Sound is on unless the file holds an explicit false. The checks come first because
        // get<bool>() would throw on another type.
        c.sound = sound == entry.end() || !sound->is_boolean() || sound->get<bool>();
        const auto info = entry.find("userInfo");
        if (info != entry.end() && info->is_object()) {
            for (auto i = info->begin(); i != info->end(); ++i) {
                if (i.value().is_string())
                    c.userInfo.insert(QString::fromStdString(i.key()),
                                      QString::fromStdString(i.value().get<std::string>()));
            }
        }
        left.push_back(std::move(l));
    }
    if (left.empty())
        co_return;

    // Ids are the server's: only the server that showed a notice may be asked to close it (one
    // started since gives the same numbers to other notices). A bus name is never given twice.
    QDBusMessage owner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("GetNameOwner"));
    owner << notificationsService;
    QDBusPendingCall ownerCall = m_options.bus.asyncCall(owner);
    co_await qCoro(ownerCall).waitForFinished();
    if (!self)
        co_return;
    const QDBusPendingReply<QString> ownerReply(ownerCall);
    // An empty name means no server owns the service now, and then no close is sent. A notice
    // saved with ":1.42" is also left alone when the owner is now ":1.97", but it is still
    // reposted below.
    const QString server = ownerReply.isError() ? QString() : ownerReply.value();
    for (const Left& l : left) {
        if (server.isEmpty() || l.server != server)
            continue;
        QDBusMessage close = notificationsCall(QStringLiteral("CloseNotification"));
        close << l.notice;
        m_options.bus.asyncCall(close);
    }
    // Drops the old entries from the file before reposting. Each notice that is shown again gets
    // saved by deliver(); one that cannot be shown is not tried again at the next start.
    keepShown();

    for (Left& l : left) {
        // The original is moved into the delivery, so a copy is kept for the check and the signal.
        // It has no trigger, as the file stores none.
        NotificationRequest request = l.request;
        co_await deliverIgnoringFailure(std::move(l.request));
        if (!self)
            co_return;
        // deliverIgnoringFailure() hides errors, so being in m_shown is the sign that the repost
        // worked.
        const bool isShown = std::any_of(m_shown.cbegin(), m_shown.cend(),
                                         [&request](const Shown& s) { return s.request.id == request.id; });
        if (isShown)
            Q_EMIT reposted(request);
    }
}

// ---- badge ---------------------------------------------------------------------------------------

QCoro::Task<> DesktopNotificationCenter::setBadgeCount(int count)
{
    // Stored as well as sent, so that announceBadge() can repeat the count later. A negative count
    // becomes 0 in both places.
    m_defaults->set(badgeKey, qint64(std::max(count, 0)));
    sendBadge(std::max(count, 0));
    co_return;
}

void DesktopNotificationCenter::announceBadge()
{
    // The stored number passes through the same lower bound, as it is read from outside this
    // process's memory.
    sendBadge(int(std::max<qint64>(m_defaults->integer(badgeKey), 0)));
}

// A broadcast signal with no reply, so there is no telling whether a launcher took it.
void DesktopNotificationCenter::sendBadge(int count)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/velto"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    // The launcher interface takes the count as a 64-bit integer. A count of 3 sends 3 and
    // visible; 0 sends 0 and hides the badge.
    properties.insert(QStringLiteral("count"), qint64(count));
    properties.insert(QStringLiteral("count-visible"), count > 0);
    signal << QStringLiteral("application://%1.desktop").arg(m_options.desktopEntry) << properties;
    m_options.bus.send(signal);
}

} // namespace velto

/*
 * Arranges or withdraws the application's start at log-in, through the Background portal on D-Bus
 * or by a desktop entry in the autostart folder. follow() only stores the wish and queues run(),
 * which repeats set() until the wish carried out is the latest one. set() awaits askPortal()
 * first, and the answer then decides whether the entry is written or deleted. The object may be
 * destroyed during any co_await, so the coroutines hold a QPointer to it and test that before they
 * touch members again.
 */
#include "platform/LoginStart.h"

#include "platform/PrivateFiles.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace velto {

namespace {

Q_LOGGING_CATEGORY(lcLoginStart, "velto.loginstart", QtInfoMsg)

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString backgroundInterface = QStringLiteral("org.freedesktop.portal.Background");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

/// One argument of an Exec line: quoted when it holds anything but plain characters. Inside the
/// quotes `"`, `` ` ``, `$` and `\` take a backslash before them; then the value is written as the
/// format writes any string, where a backslash is itself escaped (so a backslash of the argument
/// becomes four) and line breaks and tabs are escapes, and a "%" is doubled (it opens a field code).
QString execArgument(const QString& argument)
{
    static const QString plain = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./+,:@=");
    // An empty argument has to be written as a pair of quotes, or it would vanish when the
    // arguments are joined with spaces.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) {
        if (!plain.contains(c))
            needsQuotes = true;
    }
    if (!needsQuotes)
        return argument;
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The second pass runs over the quoted text, so it also doubles the backslashes the first pass
    // added: a$b becomes "a\$b" above and "a\\$b" here.
    QString value;
    for (QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else if (c == QLatin1Char('%'))
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

} // namespace

/// Receives the portal's answer to one request (its Response signal on the request's own path).
class PortalResponse : public QObject {
    Q_OBJECT
public:
    // Records an answer that arrives while askPortal() is still waiting for the method's reply,
    // when nothing awaits answered() yet.
    bool got = false;
    uint response = 2;
    QVariantMap results;

public Q_SLOTS:
    // The connections name this slot as text, so a changed name or signature fails only at run
    // time. The fields are filled before the signal because the coroutine it wakes reads them.
    void onResponse(uint code, const QVariantMap& values)
    {
        got = true;
        response = code;
        results = values;
        Q_EMIT answered();
    }

Q_SIGNALS:
    void answered();
};

LoginStart::LoginStart(QObject* parent)
    : LoginStart(Options{}, parent)
{
}

LoginStart::LoginStart(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (m_options.commandLine.isEmpty())
        m_options.commandLine = ownCommandLine();
}

// Needs an existing application object, as applicationFilePath() does; so does constructing a
// LoginStart without a command line.
QStringList LoginStart::ownCommandLine()
{
    return {QCoreApplication::applicationFilePath(), QStringLiteral("--background")};
}

LoginStart::~LoginStart() = default;

QString LoginStart::entryPath() const
{
    QString folder = m_options.autostartFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/autostart");
    return folder + QLatin1Char('/') + entryName;
}

QByteArray LoginStart::entryText() const
{
    QStringList exec;
    for (const QString& argument : m_options.commandLine)
        exec << execArgument(argument);
    // One arg() call inserts the whole command line. A second one chained to it would scan the
    // inserted text too, and find a marker in an argument such as a%1, written as a%%1.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Velto To Do\n"
                                        "Comment=Delivers the reminders of Velto To Do\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "NoDisplay=true\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(exec.join(QLatin1Char(' ')));
    return text.toUtf8();
}

bool LoginStart::writeEntry() const
{
    const QString path = entryPath();
    // The autostart folder is the desktop's and readable as usual; only our entry is written.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    return PrivateFiles::writeAtomically(path, entryText());
}

bool LoginStart::removeEntry() const
{
    const QString path = entryPath();
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link itself is tested too;
    // otherwise it would stay behind and be reported as removed.
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

QCoro::Task<LoginStart::PortalAnswer> LoginStart::askPortal(bool autostart)
{
    QPointer<LoginStart> self(this);
    QDBusConnection bus = m_options.bus;
    if (!bus.isConnected())
        co_return PortalAnswer::absent;

    // The request's path is known before the call: listen first, so a quick answer is not lost.
    const QString token =
        QStringLiteral("velto%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    // The bus name without its colon and with dots as underscores forms the path: ":1.42" gives
    // ".../request/1_42/velto0000abcd" for the token "velto0000abcd".
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    PortalResponse receiver;
    bus.connect(portalService, requestPath, requestInterface, QStringLiteral("Response"), &receiver,
                SLOT(onResponse(uint, QVariantMap)));

    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("reason"), QStringLiteral("Velto To Do shows your reminders after you log in."));
    options.insert(QStringLiteral("autostart"), autostart);
    options.insert(QStringLiteral("commandline"), m_options.commandLine);
    options.insert(QStringLiteral("dbus-activatable"), false);
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, backgroundInterface, QStringLiteral("RequestBackground"));
    call << QString() << options;
    QDBusPendingCall pending = bus.asyncCall(call);
    co_await qCoro(pending).waitForFinished();
    if (!self)
        co_return PortalAnswer::failed;
    const QDBusPendingReply<QDBusObjectPath> reply(pending);
    // Any error counts as no portal, a call that timed out included, which leads set() to the
    // autostart entry.
    if (reply.isError()) {
        bus.disconnect(portalService, requestPath, requestInterface, QStringLiteral("Response"), &receiver,
                       SLOT(onResponse(uint, QVariantMap)));
        co_return PortalAnswer::absent;
    }
    // An older portal answers on a path of its own choosing.
    const QString handle = reply.value().path();
    if (handle != requestPath) {
        bus.disconnect(portalService, requestPath, requestInterface, QStringLiteral("Response"), &receiver,
                       SLOT(onResponse(uint, QVariantMap)));
        bus.connect(portalService, handle, requestInterface, QStringLiteral("Response"), &receiver,
                    SLOT(onResponse(uint, QVariantMap)));
    }
    // If the signal came before the reply was handled, awaiting it now would last the whole
    // portalTimeout, since it is not sent again.
    bool answered = receiver.got;
    if (!answered) {
        const auto signalled = co_await qCoro(&receiver, &PortalResponse::answered, m_options.portalTimeout);
        answered = signalled.has_value();
    }
    bus.disconnect(portalService, handle, requestInterface, QStringLiteral("Response"), &receiver,
                   SLOT(onResponse(uint, QVariantMap)));
    if (!answered)
        co_return PortalAnswer::failed;
    switch (receiver.response) {
    case 0:
        // Asked to withdraw, the portal's yes is enough; asked to start, it must say it will.
        if (!autostart || receiver.results.value(QStringLiteral("autostart")).toBool())
            co_return PortalAnswer::took;
        // A missing "autostart" result reads as false, so a yes without it ends here when a start
        // was asked for.
        co_return PortalAnswer::refused;
    // The person cancelled. This is kept apart from the other codes because set() writes no entry
    // after a refusal but does after a failure.
    case 1:
        co_return PortalAnswer::refused;
    default:
        co_return PortalAnswer::failed;
    }
}

// Does not touch m_wanted or m_way; run() records the outcome. Only run() keeps changes one at a
// time, so a direct call is not ordered against it.
QCoro::Task<LoginStart::Way> LoginStart::set(bool wanted)
{
    QPointer<LoginStart> self(this);
    const PortalAnswer answer = co_await askPortal(wanted);
    if (!self)
        co_return Way::none;
    if (!wanted) {
        // Both ways: an entry of an earlier run may be there even where a portal answers now.
        if (!removeEntry())
            qCWarning(lcLoginStart) << "The start at log-in could not be removed.";
        co_return Way::none;
    }
    switch (answer) {
    case PortalAnswer::took:
        // The portal starts us now; an entry of ours would start a second process.
        removeEntry();
        co_return Way::portal;
    case PortalAnswer::refused:
        qCInfo(lcLoginStart) << "The desktop declined to start the application at log-in.";
        removeEntry();
        co_return Way::none;
    // A time-out or an unexpected code falls back to the entry just as a missing portal does.
    case PortalAnswer::failed:
    case PortalAnswer::absent:
        break;
    }
    if (!writeEntry()) {
        qCWarning(lcLoginStart) << "The start at log-in could not be written.";
        co_return Way::none;
    }
    co_return Way::file;
}

void LoginStart::follow(bool wanted)
{
    // m_wanted starts empty, so even a first follow(false) counts as a change and withdraws what
    // an earlier run arranged.
    const bool changed = m_wanted != wanted;
    m_wanted = wanted;
    if (!changed || m_running)
        return;
    // Set before the call is queued, so follow(true) and follow(false) in one turn of the event
    // loop lead to a single run() that sees only false.
    m_running = true;
    QMetaObject::invokeMethod(
        this, [self = QPointer<LoginStart>(this)] {
            if (self)
                (void)self->run();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> LoginStart::run()
{
    QPointer<LoginStart> self(this);
    std::optional<bool> done;
    // A wish that changes during the wait causes another pass: with true carried out and false now
    // stored, the loop withdraws it. If the wish went to false and back to true meanwhile, the two
    // are equal and it ends.
    while (self && self->m_wanted != done) {
        const bool wanted = *self->m_wanted;
        const Way way = co_await self->set(wanted);
        if (!self)
            co_return;
        self->m_way = way;
        done = wanted;
    }
    if (!self)
        co_return;
    // Cleared before the signal, so that a slot calling follow() can queue a new run. Nothing
    // suspends between the loop's last test and here, so no wish is missed.
    m_running = false;
    Q_EMIT settled();
}

} // namespace velto

#include "LoginStart.moc"

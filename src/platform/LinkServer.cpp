/*
 * Hands a link from a newly started process to the one already running, over a local socket named
 * per user. The exchange is one line each way: the link and a newline, then "ok" or "no". The
 * receiver claims the name with listen(), gathers each peer's line in readFrom() and emits
 * linkReceived() for a link it accepts. The sender goes through forward(), which checks the link
 * and the socket's owner before send() connects. Both ends apply isForwardable(), so they agree on
 * what a link may be.
 */
#include "platform/LinkServer.h"

#include "platform/FailureText.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

#include <QCoro/QCoroTask>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace velto {

namespace {

Q_LOGGING_CATEGORY(lcLinks, "velto.links", QtInfoMsg)

constexpr std::chrono::milliseconds probeLimit{500};
const QLatin1String scheme("veltotodo:");

QString userTag()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return QString::fromLocal8Bit(qgetenv("USERNAME"));
#endif
}

/// Where the socket of `name` lives in the file system.
QString socketPath(const QString& name)
{
    // QLocalServer puts a relative name in the temporary folder on Unix; the owner check must look
    // at that same file.
    if (QDir::isAbsolutePath(name))
        return name;
    return QDir(QDir::tempPath()).filePath(name);
}

/// True when the socket file exists and belongs to this user: a link (which may carry a sign-in
/// token) is never handed to a socket someone else put there.
bool socketIsOurs(const QString& name)
{
    const QFileInfo info(socketPath(name));
    if (!info.exists())
        return false;
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    return true;
#endif
}

/// Relays a socket's events as one signal, so a coroutine can wait for "something happened".
class SocketEvents : public QObject {
    Q_OBJECT
public:
    explicit SocketEvents(QLocalSocket* socket)
    {
        connect(socket, &QLocalSocket::connected, this, &SocketEvents::changed);
        connect(socket, &QLocalSocket::disconnected, this, &SocketEvents::changed);
        connect(socket, &QLocalSocket::errorOccurred, this, &SocketEvents::changed);
        connect(socket, &QLocalSocket::readyRead, this, &SocketEvents::changed);
        connect(socket, &QLocalSocket::bytesWritten, this, &SocketEvents::changed);
    }
Q_SIGNALS:
    // The class is declared in a .cpp, so the moc include at the end supplies this signal's code.
    void changed();
};

// The arguments are taken by value because the coroutine can outlive the caller's. True only when
// the peer answered "ok" in time.
QCoro::Task<bool> send(QString name, QByteArray message, std::chrono::milliseconds timeout)
{
    QLocalSocket socket;
    SocketEvents events(&socket);
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] {
        // One budget covers connecting, writing and reading: with a timeout of 500 ms and 480 ms
        // spent connecting, 20 ms remain for the rest. The floor of 1 ms keeps the wait from being
        // zero or negative.
        return std::max(std::chrono::milliseconds(1), timeout - std::chrono::milliseconds(clock.elapsed()));
    };
    const auto waitForEvent = [&]() -> QCoro::Task<bool> {
        if (clock.elapsed() >= timeout.count())
            co_return false;
        const auto fired = co_await qCoro(&events, &SocketEvents::changed, remaining());
        co_return fired.has_value();
    };

    socket.connectToServer(name);
    // The signal does not say what happened, so the state is read again after each wake.
    while (socket.state() == QLocalSocket::ConnectingState) {
        const bool more = co_await waitForEvent();
        if (!more)
            co_return false;
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        co_return false;

    socket.write(message);
    while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState) {
        const bool more = co_await waitForEvent();
        if (!more)
            co_return false;
    }
    while (!socket.canReadLine()) {
        // A peer may answer and close at once: bytes already received are still read after the
        // disconnection.
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            co_return false;
        const bool more = co_await waitForEvent();
        if (!more)
            co_return false;
        // Half a line from a closed peer can never be completed, so this gives up without using
        // the remaining time.
        if (socket.state() != QLocalSocket::ConnectedState && !socket.canReadLine())
            co_return false;
    }
    const QByteArray answer = socket.readLine(8).trimmed();
    socket.abort();
    co_return answer == "ok";
}

} // namespace

QString LinkServer::defaultName()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("velto-todo-%1.links").arg(userTag()));
    return QStringLiteral("velto-todo-links-%1").arg(userTag());
}

bool LinkServer::isForwardable(const QString& link)
{
    if (!link.startsWith(scheme))
        return false;
    // Counted in UTF-8 bytes, as readFrom() counts them, not in QString units.
    if (link.toUtf8().size() > maxLinkBytes)
        return false;
    // A newline inside the link would end the message early. The two separators are not in the
    // control category, so they are named apart.
    for (const QChar c : link) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

std::optional<QString> LinkServer::linkArgument(const QStringList& arguments)
{
    // The first argument is the program itself. The link found is not checked beyond its scheme;
    // forward() does that.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(scheme))
            return arguments[i];
    }
    return std::nullopt;
}

LinkServer::LinkServer(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_server(std::make_unique<QLocalServer>())
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    connect(m_server.get(), &QLocalServer::newConnection, this, &LinkServer::acceptConnections);
}

LinkServer::~LinkServer()
{
    // Closing removes the socket file, so the next process to start becomes the receiver.
    m_server->close();
}

bool LinkServer::isListening() const
{
    return m_server->isListening();
}

bool LinkServer::anotherInstanceAnswers() const
{
    // Only a connection is tried and nothing is sent. It blocks the calling thread for up to 500
    // ms.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    const bool answers = probe.waitForConnected(int(probeLimit.count()));
    probe.abort();
    return answers;
}

bool LinkServer::listen()
{
    // Without this, a second call would reach our own server in the probe and return false.
    if (m_server->isListening())
        return true;
    // Asked first: with the user-only access option Qt puts its socket in place by renaming, which
    // would silently take the name from a running process instead of failing.
    if (anotherInstanceAnswers())
        return false;
    if (m_server->listen(m_name))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Nobody answers: a socket left behind by a process that ended abruptly. Removing it fails
    // for a socket of another user, and then this process does not listen.
    if (!socketIsOurs(m_name) || !QLocalServer::removeServer(m_name))
        return false;
    return m_server->listen(m_name);
}

void LinkServer::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A peer that connects and never finishes its line is dropped.
        QTimer::singleShot(m_peerTimeout, socket, [socket] { socket->abort(); });
        // Bytes that came before the connection to readyRead was made may not be signalled again.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void LinkServer::readFrom(QLocalSocket* socket)
{
    static const char* const bufferKey = "velto_link";
    // The partial line is kept on the socket itself, so peers do not mix; a stored newline at its
    // end marks the peer as answered.
    QByteArray buffer = socket->property(bufferKey).toByteArray();
    if (buffer.endsWith('\n'))
        return; // answered already
    // Room for the longest link and its newline: exactly maxLinkBytes without a newline still
    // waits, one byte more is refused.
    buffer += socket->read(maxLinkBytes + 1 - buffer.size());
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > maxLinkBytes)
            socket->abort(); // too long to be a link
        else
            socket->setProperty(bufferKey, buffer);
        return;
    }
    buffer.truncate(end + 1);
    socket->setProperty(bufferKey, buffer);

    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString link = decode(buffer.left(end));
    const bool accepted = !decode.hasError() && isForwardable(link);
    socket->write(accepted ? "ok\n" : "no\n");
    // Closes only after the queued answer is written; abort() would discard it.
    socket->disconnectFromServer();
    if (accepted)
        Q_EMIT linkReceived(link);
}

QCoro::Task<bool> LinkServer::forward(QString link, std::chrono::milliseconds timeout) const
{
    if (!isForwardable(link) || !socketIsOurs(m_name))
        co_return false;
    QByteArray message = link.toUtf8();
    message += '\n';
    try {
        // Awaited inside the try, so a failure in send() becomes false here. The log line carries
        // the failure's text, not the link.
        co_return co_await send(m_name, std::move(message), timeout);
    } catch (...) {
        qCInfo(lcLinks) << "A link could not be handed to the running instance:" << droppedFailure();
        co_return false;
    }
}

bool LinkServer::forwardBlocking(const QString& link, std::chrono::milliseconds timeout) const
{
    // Runs a nested event loop until the answer or the timeout, so other events of this thread are
    // handled meanwhile.
    return QCoro::waitFor(forward(link, timeout));
}

} // namespace velto

#include "LinkServer.moc"

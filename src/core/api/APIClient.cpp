#include "core/api/APIClient.h"

#include "core/BuildConfig.h"
#include "core/api/FailureLog.h"
#include "core/api/NetworkSession.h"
#include "core/api/PersistentCookieJar.h"
#include "core/api/ServerErrorBody.h"
#include "core/async/Launch.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace velto {

QByteArray methodName(Method method)
{
    switch (method) {
    case Method::Get:
        return QByteArrayLiteral("GET");
    case Method::Post:
        return QByteArrayLiteral("POST");
    case Method::Patch:
        return QByteArrayLiteral("PATCH");
    case Method::Put:
        return QByteArrayLiteral("PUT");
    case Method::Delete:
        return QByteArrayLiteral("DELETE");
    }
    Q_UNREACHABLE();
}

struct APIClient::Reply {
    int status = 0;
    QByteArray body;
};

// One request waiting for the stored cookies, in the frame of its cookiesReady(). It is resumed
// either by the jar's loaded(), on a later turn of the event loop, or by the client's destructor,
// there and then, broken off. Its coroutine ends as soon as it resumes, which deletes `context`,
// the connection's receiver: with it go the connection and a call of it already queued, so a wait
// is never resumed twice.
struct APIClient::CookieWait {
    explicit CookieWait(APIClient& client)
        : client(client)
    {
    }
    ~CookieWait() { std::erase(client.m_cookieWaits, this); }
    CookieWait(const CookieWait&) = delete;
    CookieWait& operator=(const CookieWait&) = delete;

    APIClient& client;
    QObject context;
    std::coroutine_handle<> waiting;
    bool brokenOff = false;
};

class APIClient::CookieWaitAwaiter {
public:
    CookieWaitAwaiter(PersistentCookieJar& jar, CookieWait& wait)
        : m_jar(jar)
        , m_wait(wait)
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_wait.waiting = waiting;
        m_wait.client.m_cookieWaits.push_back(&m_wait);
        CookieWait* wait = &m_wait;
        QObject::connect(
            &m_jar, &PersistentCookieJar::loaded, &wait->context,
            [wait] {
                std::erase(wait->client.m_cookieWaits, wait);
                wait->waiting.resume();
            },
            Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    PersistentCookieJar& m_jar;
    CookieWait& m_wait;
};

namespace {

struct DeleteLater {
    void operator()(QObject* o) const { o->deleteLater(); }
};

/// How a request ends when its client goes before it is answered: as on a lost connection.
TransportError brokenOff()
{
    return TransportError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Qt marks 4xx and 5xx replies as errors too; only these mean that no complete HTTP reply arrived
// (nothing came back, or the connection broke off while the body was still arriving).
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code <= 199) || error == QNetworkReply::ProtocolFailure;
}

} // namespace

APIClient& APIClient::shared()
{
    // Made once, on the first call, and never destroyed: replies may still be finishing while the
    // process's statics are torn down.
    static APIClient* client = [] {
        PersistentCookieJar& jar = PersistentCookieJar::shared();
        jar.startLoading();
        return new APIClient(QUrl(QString::fromUtf8(build::baseUrl)), &jar);
    }();
    return *client;
}

APIClient::APIClient(QUrl baseURL, QNetworkCookieJar* cookies)
    : m_baseURL(std::move(baseURL))
    , m_session(std::make_unique<NetworkSession>())
{
    // A redirect is followed only on the service's own scheme, host and port: a redirect elsewhere
    // would re-send the request, its body and its method, to a host we never chose to talk to.
    m_session->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    if (cookies) {
        // The session takes ownership of a jar it is given; the jar stays its owner's.
        QObject* owner = cookies->parent();
        m_session->setCookieJar(cookies);
        cookies->setParent(owner);
    }
}

// The replies still under way are broken off before the session goes: each awaiting request
// resumes at once with TransportError(OperationCanceledError), as when the connection is lost,
// while the client still stands. A reply the session simply deleted would never finish, and what
// awaited it would stay suspended for good, holding everything its frames hold. A caller that
// answers the failure with another request on this client, there and then, has it broken off too.
//
// A request still waiting for the stored cookies is broken off the same way, before it sends
// anything: resumed later by the jar, it would go on with a client that is gone.
APIClient::~APIClient()
{
    m_goingAway = true;
    while (!m_cookieWaits.empty()) {
        CookieWait* wait = m_cookieWaits.front();
        std::erase(m_cookieWaits, wait);
        wait->brokenOff = true;
        wait->waiting.resume();
    }
    for (int round = 0; round < 8; ++round) {
        bool broke = false;
        const auto replies = m_session->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
        for (QNetworkReply* reply : replies) {
            if (!reply->isFinished()) {
                reply->abort();
                broke = true;
            }
        }
        if (!broke)
            break;
    }
}

void APIClient::setTimeouts(std::chrono::milliseconds request, std::chrono::milliseconds download)
{
    m_requestTimeout = request;
    m_downloadTimeout = download;
}

void APIClient::setReplyCaps(qint64 general, qint64 taskList)
{
    m_generalCap = general;
    m_taskListCap = taskList;
}

std::optional<QUrl> APIClient::url(const Path& path) const
{
    if (!path.isValid())
        return std::nullopt;
    const QUrl relative(path.text(), QUrl::StrictMode);
    if (!relative.isValid() || !relative.isRelative() || !relative.authority().isEmpty())
        return std::nullopt;
    QUrl resolved = m_baseURL.resolved(relative);
    if (!resolved.isValid() || resolved.scheme() != m_baseURL.scheme() ||
        resolved.host() != m_baseURL.host() || resolved.port() != m_baseURL.port())
        return std::nullopt;
    return resolved;
}

QCoro::Task<> APIClient::cookiesReady()
{
    if (m_goingAway)
        throw brokenOff();
    // The stored session cookie must be in the jar before the first request, or a start-up check
    // of the signed-in account would go out without it.
    auto* jar = dynamic_cast<PersistentCookieJar*>(m_session->cookieJar());
    if (!jar || !jar->isLoading())
        co_return;
    CookieWait wait(*this);
    co_await CookieWaitAwaiter(*jar, wait);
    if (wait.brokenOff)
        throw brokenOff();
}

QCoro::Task<APIClient::Reply> APIClient::transfer(QNetworkRequest request, Method method,
                                                  std::optional<QByteArray> body,
                                                  std::chrono::milliseconds timeout, qint64 maxBody,
                                                  bool readBodyOnFailure, QString endpoint)
{
    co_await cookiesReady();

    QNetworkReply* raw = nullptr;
    if (body)
        raw = m_session->sendCustomRequest(request, methodName(method), *body);
    else if (method == Method::Get)
        raw = m_session->get(request);
    else {
        // A POST, PUT or PATCH without a body still states its length, as browsers do: servers may
        // refuse one without it (411). Content-Type stays unset.
        if (method == Method::Post || method == Method::Put || method == Method::Patch)
            request.setRawHeader(QByteArrayLiteral("Content-Length"), QByteArrayLiteral("0"));
        raw = m_session->sendCustomRequest(request, methodName(method));
    }
    std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);

    // What the reply's signal handlers found, shared with this coroutine.
    struct Progress {
        bool timedOut = false;
        bool tooLarge = false; // a 2xx body over `maxBody`: the reply was stopped
        qint64 size = 0;       // of a body over `maxBody`: as announced, else as far as it came
        bool announced = false;
        bool bodyCut = false;  // a failure's body was read as far as it is kept, the rest dropped
        bool turnTaken = false; // this turn read its slice; a call queued for the next reads on
        QByteArray body;
    };
    auto progress = std::make_shared<Progress>();

    // Our own idle timer rather than the request's transfer timeout: a timeout and an abort both
    // end as OperationCanceledError, and only this way do we know which one we caused.
    auto* timer = new QTimer(raw);
    timer->setSingleShot(true);
    timer->setInterval(timeout);
    QObject::connect(timer, &QTimer::timeout, raw, [raw, progress] {
        progress->timedOut = true;
        raw->abort();
    });
    const auto restart = [timer] { timer->start(); };
    QObject::connect(raw, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(raw, &QNetworkReply::uploadProgress, timer, restart);
    timer->start();

    // Each piece is read straight onto the body's end, which grows by doubling: a large list comes
    // in thousands of pieces on the window's thread, and reading each into a buffer of its own to
    // append it copied every byte twice, most of what a refresh cost that thread at 50k to-dos.
    const auto readOnto = [raw](QByteArray& body, qint64 count) {
        const qsizetype held = body.size();
        if (body.capacity() < held + count)
            body.reserve(std::max<qsizetype>(held + count, 2 * held));
        body.resize(held + count);
        const qint64 read = raw->read(body.data() + held, count);
        body.resize(held + std::max<qint64>(read, 0));
    };
    // The body is taken as it arrives, so no reply can grow past its limit in memory: a 2xx body
    // over `maxBody` stops the reply, a failure's body is kept only as far as its message needs.
    // A turn takes at most a slice of what arrived and leaves the rest to the next turn: what
    // piled up while the thread was busy (megabytes of a large to-do list) copied in one turn
    // held the window that long.
    auto take = std::make_shared<std::function<void()>>();
    *take = [raw, progress, maxBody, readBodyOnFailure, readOnto, later = std::weak_ptr(take)] {
        if (progress->tooLarge || progress->bodyCut || progress->timedOut || progress->turnTaken)
            return;
        const qint64 available = raw->bytesAvailable();
        if (available <= 0)
            return;
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool success = status.isValid() && isSuccess(status.toInt());
        const qint64 limit = success ? maxBody : readBodyOnFailure ? maxErrorBodyBytes : 0;
        const qint64 room = limit - progress->body.size();
        // The length the service announces, up to the limit, is held at the first piece, so the
        // body is not moved as it grows (a compressed reply announces less and still doubles).
        if (progress->body.isEmpty() && progress->body.capacity() == 0) {
            bool known = false;
            const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced > 0)
                progress->body.reserve(qsizetype(std::min(announced, limit)));
        }
        if (available <= room) {
            // A signal that comes later in this turn leaves the rest to the queued call: events
            // posted meanwhile run in the loop's next turn, so a turn reads one slice at most.
            readOnto(progress->body, std::min(available, APIClient::replySlice));
            progress->turnTaken = true;
            QMetaObject::invokeMethod(
                raw,
                [progress, later] {
                    progress->turnTaken = false;
                    if (const auto next = later.lock())
                        (*next)();
                },
                Qt::QueuedConnection);
            return;
        }
        if (success) {
            progress->tooLarge = true;
            progress->size = progress->body.size() + available;
        } else {
            readOnto(progress->body, room);
            progress->bodyCut = true;
        }
        // Not from inside the reply's own signal: Qt would report the abort's error twice.
        QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [take] { (*take)(); });
    // A 2xx reply that announces more than the limit is stopped before its body is read.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, progress, maxBody] {
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (status.isValid() && isSuccess(status.toInt()) && length.isValid() &&
            length.toLongLong() > maxBody && !progress->tooLarge) {
            progress->tooLarge = true;
            progress->size = length.toLongLong();
            progress->announced = true;
            raw->abort();
        }
    });

    // A reply over its cap is said as such (no part of it, nor the request's values): a large
    // account must never look like an empty one without a word.
    const auto refuseTooLarge = [&] {
        const QString size =
            (progress->announced ? QStringLiteral("announced %1 bytes") : QStringLiteral("brought at least %1 bytes"))
                .arg(progress->size);
        qCWarning(lcApi).noquote() << "A reply over its cap was refused:" << methodName(method) << endpoint
                                   << size + QStringLiteral(", over its cap of") << maxBody;
        return TransportError(QNetworkReply::UnknownContentError, QStringLiteral("The reply is too large."));
    };

    if (!raw->isFinished())
        co_await raw;
    timer->stop();

    if (progress->timedOut)
        throw TransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."));
    if (progress->tooLarge)
        throw refuseTooLarge();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = raw->error();
    // A failure whose body we stopped reading is still a reply with its status.
    if (!progress->bodyCut &&
        ((!status.isValid() && error != QNetworkReply::NoError) || isTransportFailure(error)))
        throw TransportError(error, raw->errorString());
    // A 2xx whose body Qt could not deliver whole (it refuses some bodies itself, among them one
    // announced larger than it will buffer) is no reply: its body would read as empty.
    if (status.isValid() && isSuccess(status.toInt()) && error != QNetworkReply::NoError)
        throw TransportError(error, raw->errorString());

    // Whatever arrived after the last signal, a slice a turn: the call a read queues reads on,
    // and stops where the body is over its limit. The session may go meanwhile, and its replies
    // with it: the request then ends as broken off.
    const QPointer<QNetworkReply> alive(raw);
    for (;;) {
        (*take)();
        if (raw->bytesAvailable() == 0 || !progress->turnTaken)
            break;
        co_await nextTurn();
        if (!alive) {
            (void)reply.release();
            throw brokenOff();
        }
    }
    if (progress->tooLarge)
        throw refuseTooLarge();

    Reply out;
    out.status = status.isValid() ? status.toInt() : 0;
    if (isSuccess(out.status) || readBodyOnFailure)
        out.body = std::move(progress->body);
    co_return out;
}

QCoro::Task<QByteArray> APIClient::sendForBytes(Path path, Method method, std::optional<QByteArray> body,
                                                QString contentType, ReplyCap cap)
{
    const std::optional<QUrl> address = url(path);
    if (!address)
        throw APIError::badPath();

    QNetworkRequest request(*address);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    if (body)
        request.setRawHeader(QByteArrayLiteral("Content-Type"), contentType.toUtf8());
    // The network layer refuses a compressed body that grows more than 40 times past 10 MiB as a
    // likely bomb. A large account's to-do list is records of one shape, which the service's
    // compression can shrink that much; the cap on what is read (the bytes as they come out)
    // already bounds the memory such a reply takes.
    if (cap == ReplyCap::taskList)
        request.setDecompressedSafetyCheckThreshold(replyCap(cap));

    Reply reply = co_await transfer(std::move(request), method, std::move(body), m_requestTimeout,
                                    replyCap(cap), true, path.endpoint());
    if (!isSuccess(reply.status))
        throw APIError::requestFailed(reply.status, ServerErrorBody::fromReply(reply.body));
    co_return std::move(reply.body);
}

QCoro::Task<QByteArray> APIClient::download(Path path)
{
    const std::optional<QUrl> address = url(path);
    if (!address)
        throw APIError::badPath();

    Reply reply = co_await transfer(QNetworkRequest(*address), Method::Get, std::nullopt, m_downloadTimeout,
                                    maxDownloadBytes, false, path.endpoint());
    if (!isSuccess(reply.status))
        throw APIError::downloadFailed(reply.status);
    co_return std::move(reply.body);
}

QCoro::Task<int> APIClient::sendForStatus(Path path, Method method, QByteArray body, QByteArray contentType)
{
    const std::optional<QUrl> address = url(path);
    if (!address)
        throw APIError::badPath();

    QNetworkRequest request(*address);
    request.setRawHeader(QByteArrayLiteral("Content-Type"), contentType);
    const Reply reply = co_await transfer(std::move(request), method, std::move(body), m_requestTimeout,
                                          m_generalCap, false, path.endpoint());
    co_return reply.status;
}

} // namespace velto

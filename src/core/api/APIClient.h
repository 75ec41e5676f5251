#pragma once

// The application's one HTTP client for the service's JSON API, and the frame the service's
// endpoints are written in (ServiceBackend; the sample account of demo mode answers elsewhere and
// never reaches the client):
//
//     QCoro::Task<std::vector<TodoTask>> ServiceBackend::openTasks()
//     {
//         // Paths are built in a statement of their own: g++ 12 rejects a braced temporary
//         // inside a co_await expression.
//         const Path path = Path{"api/tasks"}.query("status", "open");
//         auto reply = co_await m_client.get<Wrapped<std::vector<TodoTask>, "tasks">>(path);
//         co_return std::move(reply.value);
//     }
//     // An acknowledging endpoint: the reply decodes as OkResponse and is dropped.
//     QCoro::Task<> ServiceBackend::deleteTask(QString id)
//     {
//         const Path path{"api/tasks", id};
//         co_await m_client.del(path);
//     }
//
// Failures are exceptions: APIError (a reply outside 200…299, a path that does not resolve),
// TransportError (no HTTP reply at all), DecodingError (a 2xx body that is not the reply type).
// Nothing is retried or logged. Everything runs on the GUI thread, the network is asynchronous, and
// a large reply body is decoded on a worker while the awaiting coroutine waits.

#include "core/api/APIError.h"
#include "core/api/OkResponse.h"
#include "core/api/Path.h"
#include "core/api/Wrapped.h"
#include "core/cache/DiskCache.h"
#include "core/json/Json.h"

#include <QByteArray>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkReply;
class QNetworkRequest;

namespace velto {

/// The methods the service is called with.
enum class Method { Get, Post, Patch, Put, Delete };

/// The wire name of a method ("GET", "PATCH", …).
QByteArray methodName(Method method);

namespace api_detail {

/// How a reply type is read from a 2xx body. std::optional<T> also accepts the JSON literal null.
template <typename T>
struct ReplyReader {
    static T read(const Json& j) { return decodeJson<T>(j); }
};

template <typename T>
struct ReplyReader<std::optional<T>> {
    static std::optional<T> read(const Json& j)
    {
        if (j.is_null())
            return std::nullopt;
        return decodeJson<T>(j);
    }
};

} // namespace api_detail

/// Decodes a 2xx reply body as `T` (see ReplyReader); an empty or non-JSON body is a DecodingError.
template <typename T>
T decodeReply(const QByteArray& body)
{
    if constexpr (ReadFromBytes<T>)
        return BytesCodec<T>::decode(body);
    else
        return api_detail::ReplyReader<T>::read(parseJson(body));
}

/// `decodeReply<T>(body)` on a worker of the global pool, awaited: the GUI thread keeps drawing
/// while a large reply decodes (a big account's to-dos take a third of a second at 50k). The
/// value or the DecodingError is the same as decoding in place.
template <typename T>
QCoro::Task<T> decodeReplyAside(QByteArray body)
{
    // The promise is shared: the pool takes copyable work. The value travels by pointer, so the
    // future's result (a copy) copies no records.
    auto promise = std::make_shared<QPromise<std::shared_ptr<T>>>();
    QFuture<std::shared_ptr<T>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, body = std::move(body)] {
        try {
            promise->addResult(std::make_shared<T>(decodeReply<T>(body)));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    std::shared_ptr<T> value = co_await future;
    co_return std::move(*value);
}

/// The service's HTTP client: one base address, one network session with its cookie jar, and the
/// one request pipeline.
class APIClient {
public:
    static constexpr std::chrono::milliseconds defaultRequestTimeout{60'000};
    static constexpr std::chrono::milliseconds defaultDownloadTimeout{30'000};
    /// The largest 2xx body the pipeline accepts; a larger reply is stopped as it arrives, logged
    /// (the endpoint, its size and the cap) and fails with TransportError(UnknownContentError).
    static constexpr qint64 maxReplyBytes = 64 * 1024 * 1024;
    /// The largest 2xx body of a to-do list (the open or the completed to-dos): the one figure
    /// the disk caches are read by, the largest account the application supports at its largest
    /// records, and a quarter again (DiskCache::maxFileBytes). A reply of such an account is
    /// read whole; the general cap (some 140k to-dos of a busy person) would refuse it.
    static constexpr qint64 maxTaskListReplyBytes = DiskCache::maxFileBytes;
    static_assert(maxTaskListReplyBytes >= DiskCache::largestAccount * DiskCache::largestRecordBytes);
    /// Which cap a reply is held to.
    enum class ReplyCap { general, taskList };
    /// The largest download: an attachment is at most 25 MiB, with room to spare.
    static constexpr qint64 maxDownloadBytes = 32 * 1024 * 1024;
    /// How much of a failed reply's body is read for its error message; the rest is dropped.
    static constexpr qint64 maxErrorBodyBytes = 64 * 1024;
    /// From this size on a 2xx body is decoded on a worker (some 1.5k to-dos and more); smaller
    /// ones decode within a frame, in place.
    static constexpr qsizetype decodeAsideFromBytes = 512 * 1024;
    /// The most of a reply's body one turn of the event loop reads: the body's fresh pages fault
    /// as it is copied, and a megabyte could hold the window for up to 10 ms.
    static constexpr qint64 replySlice = 256 * 1024;

    /// The process's client: the build's base address and PersistentCookieJar::shared(), whose stored
    /// cookies start loading now (requests wait for them). Made on first use, kept for the life of
    /// the process. Endpoints in demo mode must answer before calling this.
    static APIClient& shared();

    /// A client for `baseURL` (absolute, no path). `cookies` becomes the session's jar and stays
    /// owned by the caller; without one the session keeps its own. Tests point this at a fake service.
    explicit APIClient(QUrl baseURL, QNetworkCookieJar* cookies = nullptr);
    ~APIClient();
    APIClient(const APIClient&) = delete;
    APIClient& operator=(const APIClient&) = delete;

    const QUrl& baseURL() const { return m_baseURL; }
    /// The network session (for the import poll and sign-in helpers that need it directly).
    QNetworkAccessManager& session() { return *m_session; }

    /// The address of `path` under the base address; no value when the path is invalid or does
    /// not resolve to an address on the base address's host.
    std::optional<QUrl> url(const Path& path) const;

    /// Time limits: a request fails with TransportError(TimeoutError) when no data moved for this
    /// long. 60 s for the pipeline and 30 s for downloads unless changed (tests shorten them).
    void setTimeouts(std::chrono::milliseconds request, std::chrono::milliseconds download);
    std::chrono::milliseconds requestTimeout() const { return m_requestTimeout; }
    /// Lowers the reply caps of this client (tests of a reply over its cap need no body of
    /// hundreds of megabytes): `general` for every endpoint, `taskList` for the to-do lists.
    void setReplyCaps(qint64 general, qint64 taskList);
    /// The cap a reply of that kind is held to.
    qint64 replyCap(ReplyCap cap) const { return cap == ReplyCap::taskList ? m_taskListCap : m_generalCap; }

    // --- the pipeline -------------------------------------------------------------------------

    /// Sends one request and returns the body of a 2xx reply. "Accept: application/json" always;
    /// "Content-Type: <contentType>" and the body only when a body is given (an empty one too).
    /// Fails with APIError::badPath() before sending when the path does not resolve, with
    /// TransportError when no HTTP reply arrived, with APIError::requestFailed() for any status
    /// outside 200…299. Redirects are followed on the base address's origin only; a redirect
    /// elsewhere fails with TransportError. A body over its cap (replyCap(), the general one unless
    /// `cap` says otherwise) fails with TransportError and is logged, never taken for an empty one.
    QCoro::Task<QByteArray> sendForBytes(Path path, Method method,
                                         std::optional<QByteArray> body = std::nullopt,
                                         QString contentType = QStringLiteral("application/json"),
                                         ReplyCap cap = ReplyCap::general);

    /// The pipeline with the reply decoded as `T` (std::optional<T> for replies that may be null).
    /// With `T = void` the reply is an acknowledgement: it must decode as OkResponse, then is dropped.
    template <typename T = void>
    QCoro::Task<T> send(Path path, Method method, std::optional<QByteArray> body = std::nullopt,
                        QString contentType = QStringLiteral("application/json"),
                        ReplyCap cap = ReplyCap::general);

    // --- shorthands for JSON endpoints ----------------------------------------------------------

    template <typename T = void>
    QCoro::Task<T> get(Path path, ReplyCap cap = ReplyCap::general)
    {
        return send<T>(std::move(path), Method::Get, std::nullopt, QStringLiteral("application/json"), cap);
    }
    template <typename T = void>
    QCoro::Task<T> post(Path path, std::optional<Json> body = std::nullopt)
    {
        return send<T>(std::move(path), Method::Post, jsonBody(body));
    }
    template <typename T = void>
    QCoro::Task<T> patch(Path path, const Json& body)
    {
        return send<T>(std::move(path), Method::Patch, jsonBytes(body));
    }
    template <typename T = void>
    QCoro::Task<T> put(Path path, const Json& body)
    {
        return send<T>(std::move(path), Method::Put, jsonBytes(body));
    }
    template <typename T = void>
    QCoro::Task<T> del(Path path, std::optional<Json> body = std::nullopt)
    {
        return send<T>(std::move(path), Method::Delete, jsonBody(body));
    }

    // --- downloads -------------------------------------------------------------------------------

    /// A plain GET (no "Accept") returning the body bytes of a 2xx reply as they are, also when
    /// empty. Fails with APIError::badPath(), TransportError, or APIError::downloadFailed() for a
    /// status outside 200…299 (the body of a failed download is not read). A body over
    /// `maxDownloadBytes` fails with TransportError.
    QCoro::Task<QByteArray> download(Path path);

    /// One request outside the pipeline, for clients that only need to know whether the service
    /// accepted it: "Content-Type: <contentType>" and the body, no "Accept", the body of the reply
    /// not read. Returns the reply's HTTP status, whatever it is. Fails with APIError::badPath()
    /// before sending and with TransportError when no HTTP reply arrived. The request time limit
    /// applies.
    QCoro::Task<int> sendForStatus(Path path, Method method, QByteArray body, QByteArray contentType);

private:
    struct Reply;
    struct CookieWait;
    class CookieWaitAwaiter;

    static std::optional<QByteArray> jsonBody(const std::optional<Json>& body)
    {
        if (!body)
            return std::nullopt;
        return jsonBytes(*body);
    }

    QCoro::Task<> cookiesReady();
    /// `endpoint` names the request in the log when its reply is over `maxBody` (Path::endpoint()).
    QCoro::Task<Reply> transfer(QNetworkRequest request, Method method, std::optional<QByteArray> body,
                                std::chrono::milliseconds timeout, qint64 maxBody, bool readBodyOnFailure,
                                QString endpoint);

    QUrl m_baseURL;
    qint64 m_generalCap = maxReplyBytes;
    qint64 m_taskListCap = maxTaskListReplyBytes;
    std::unique_ptr<QNetworkAccessManager> m_session;
    std::chrono::milliseconds m_requestTimeout = defaultRequestTimeout;
    std::chrono::milliseconds m_downloadTimeout = defaultDownloadTimeout;
    /// The requests waiting for the stored cookies; the destructor breaks them off.
    std::vector<CookieWait*> m_cookieWaits;
    /// Set while the client goes: a request started then is broken off before it is sent.
    bool m_goingAway = false;
};

/// How the client decodes a 2xx body as `T`: in place, or on a worker from
/// APIClient::decodeAsideFromBytes on.
template <typename T>
QCoro::Task<T> decodeReplyOf(QByteArray body)
{
    if (body.size() >= APIClient::decodeAsideFromBytes)
        co_return co_await decodeReplyAside<T>(std::move(body));
    co_return decodeReply<T>(body);
}

template <typename T>
QCoro::Task<T> APIClient::send(Path path, Method method, std::optional<QByteArray> body, QString contentType,
                               ReplyCap cap)
{
    const QByteArray bytes =
        co_await sendForBytes(std::move(path), method, std::move(body), std::move(contentType), cap);
    if constexpr (std::is_void_v<T>) {
        (void)decodeReply<OkResponse>(bytes);
    } else {
        co_return co_await decodeReplyOf<T>(bytes);
    }
}

} // namespace velto

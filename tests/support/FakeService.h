#pragma once

// A stand-in for the service in tests that speak HTTP: cpp-httplib on 127.0.0.1 with a free port,
// answering scripted replies per method and path (404 for anything unscripted) and recording every
// request it receives. The server runs on background threads; everything here is thread-safe.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace velto::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

/// One scripted reply.
struct FakeReply {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    /// How long the service waits before answering (cut short when the service shuts down).
    std::chrono::milliseconds delay{0};
    /// When set, the headers announce this many bytes but the connection closes after `body`.
    std::optional<qsizetype> promisedLength;
    /// When set, the body goes out in chunks without announcing its length.
    bool streamed = false;
    /// When set, the body goes out compressed with gzip ("Content-Encoding: gzip").
    bool gzip = false;

    /// A reply with a JSON body and "Content-Type: application/json".
    static FakeReply json(int status, QByteArray body);
    /// A reply with any body and content type.
    static FakeReply text(int status, QByteArray body, QByteArray contentType = "text/plain");
    FakeReply& header(QByteArray name, QByteArray value);
    FakeReply& after(std::chrono::milliseconds wait);
    /// Announces `length` bytes and breaks off after the body.
    FakeReply& cutOff(qsizetype length);
    /// Sends the body in chunks (chunked transfer encoding), its length unannounced.
    FakeReply& stream();
    /// Compresses the body with gzip, as the service may; the client inflates it.
    FakeReply& gzipped();
};

/// One request as the service received it.
struct RecordedRequest {
    QString method;
    /// The path exactly as sent, still percent-encoded, without the query.
    QString rawPath;
    /// The query as sent (after "?"), empty when none.
    QString query;
    HeaderList headers;
    QByteArray body;

    bool hasHeader(const QByteArray& name) const;
    /// The first value of a header (names compare case-insensitively); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

class FakeService {
public:
    FakeService();
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    /// "http://127.0.0.1:<port>".
    QUrl baseUrl() const;
    int port() const { return m_port; }

    /// Scripts the reply to `method` on `rawPath` (as sent, percent-encoded, leading "/", no query).
    /// A later script for the same method and path replaces the earlier one.
    void on(const QString& method, const QString& rawPath, FakeReply reply);

    QList<RecordedRequest> requests() const;
    int requestCount() const;
    /// The last request received; fails (qFatal) when there was none.
    RecordedRequest lastRequest() const;

private:
    void handle(const httplib::Request& req, httplib::Response& res);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::map<std::pair<QString, QString>, FakeReply> m_replies;
    QList<RecordedRequest> m_requests;
};

} // namespace velto::test

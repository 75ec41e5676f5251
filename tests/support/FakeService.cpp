#include "support/FakeService.h"

#include <httplib.h>

#include <QtGlobal>

#include <algorithm>

#include <zlib.h>

namespace velto::test {

namespace {

/// `data` in gzip's format, as a service that compresses its replies sends it.
std::string gzipOf(const std::string& data)
{
    z_stream stream{};
    // 15 bits of window plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("FakeService: cannot start compressing");
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        qFatal("FakeService: cannot compress a reply");
    return out;
}

} // namespace


FakeReply FakeReply::json(int status, QByteArray body)
{
    return text(status, std::move(body), "application/json");
}

FakeReply FakeReply::text(int status, QByteArray body, QByteArray contentType)
{
    FakeReply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.append({"Content-Type", std::move(contentType)});
    return r;
}

FakeReply& FakeReply::header(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

FakeReply& FakeReply::after(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

FakeReply& FakeReply::cutOff(qsizetype length)
{
    promisedLength = length;
    return *this;
}

FakeReply& FakeReply::gzipped()
{
    gzip = true;
    return *this;
}

FakeReply& FakeReply::stream()
{
    streamed = true;
    return *this;
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

FakeService::FakeService()
    : m_server(std::make_unique<httplib::Server>())
{
    // One request per connection: no idle keep-alive connection can hold up the shutdown.
    m_server->set_keep_alive_max_count(1);
    // A client on a loaded machine may not read for seconds while it inflates or parses: the
    // library's default of 5 s would cut a large reply off mid-body, which reads as a broken reply
    // rather than as the slow one it is.
    m_server->set_write_timeout(std::chrono::minutes(2));
    m_server->set_read_timeout(std::chrono::minutes(2));
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Patch(".*", handler);
    m_server->Delete(".*", handler);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        qFatal("FakeService: cannot bind a port on 127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing until the server runs, so a quick test could otherwise never shut it down.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeService::~FakeService()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QUrl FakeService::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void FakeService::on(const QString& method, const QString& rawPath, FakeReply reply)
{
    std::lock_guard lock(m_mutex);
    m_replies[{method, rawPath}] = std::move(reply);
}

QList<RecordedRequest> FakeService::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int FakeService::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

RecordedRequest FakeService::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    if (m_requests.isEmpty())
        qFatal("FakeService: no request was received");
    return m_requests.last();
}

void FakeService::handle(const httplib::Request& req, httplib::Response& res)
{
    RecordedRequest record;
    record.method = QString::fromStdString(req.method);
    const QString target = QString::fromStdString(req.target);
    const qsizetype mark = target.indexOf(QLatin1Char('?'));
    record.rawPath = mark < 0 ? target : target.left(mark);
    record.query = mark < 0 ? QString() : target.mid(mark + 1);
    for (const auto& [name, value] : req.headers)
        record.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    record.body = QByteArray::fromStdString(req.body);

    std::unique_lock lock(m_mutex);
    m_requests.append(record);
    const auto it = m_replies.find({record.method, record.rawPath});
    if (it == m_replies.end()) {
        res.status = 404;
        return;
    }
    const FakeReply reply = it->second;
    if (reply.delay.count() > 0)
        m_stopped.wait_for(lock, reply.delay, [this] { return m_stopping; });
    lock.unlock();

    res.status = reply.status;
    std::string contentType;
    for (const auto& [name, value] : reply.headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            contentType = value.toStdString();
        else
            res.headers.emplace(name.toStdString(), value.toStdString());
    }
    std::string body = reply.body.toStdString();
    // The library compresses a JSON body on its own when the client accepts it, with brotli at its
    // slowest setting: some 1 MB a second. A large account's reply (tens of MB) then kept a server
    // thread busy for seconds after its client had gone, and a few such replies held up every
    // request behind them (a start-up's session check waited 5-18 s). Small replies stay
    // compressed, so the client's decoding is still exercised.
    constexpr std::size_t largestCompressed = 256 * 1024;
    if (!reply.gzip && body.size() > largestCompressed && contentType == "application/json")
        contentType = "application/json; charset=utf-8";
    if (reply.gzip) {
        body = gzipOf(body);
        res.set_header("Content-Encoding", "gzip");
        // The library compresses JSON by its exact type on its own; with a parameter it leaves the
        // body as it is.
        if (contentType == "application/json")
            contentType = "application/json; charset=utf-8";
    }
    if (reply.promisedLength) {
        res.set_content_provider(
            std::size_t(*reply.promisedLength), contentType,
            [part = reply.body.toStdString()](std::size_t, std::size_t, httplib::DataSink& sink) {
                sink.write(part.data(), part.size());
                return false; // breaks the connection off
            });
        return;
    }
    if (reply.streamed) {
        res.set_chunked_content_provider(
            contentType.empty() ? std::string("application/octet-stream") : contentType,
            [body = std::move(body)](std::size_t offset, httplib::DataSink& sink) {
                constexpr std::size_t chunk = 64 * 1024;
                if (offset < body.size() &&
                    !sink.write(body.data() + offset, std::min(chunk, body.size() - offset)))
                    return false; // the client went away
                if (offset + chunk >= body.size())
                    sink.done();
                return true;
            });
        return;
    }
    res.body = std::move(body);
    if (!contentType.empty())
        res.set_header("Content-Type", contentType);
}

} // namespace velto::test

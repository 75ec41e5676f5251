/*
 * Plays both the proxy and the to-do service for a program under test, over real sockets and TLS.
 * A new connection first has to ask for a tunnel; read() then switches it to encryption, cuts
 * complete requests out of the buffered bytes, logs them and writes back what answer() returns.
 * Creating, patching and deleting to-dos changes the held account, so later loads show the edits.
 * The account, the request log and the id index are shared under m_mutex, and the index has to
 * match the order of the open to-dos after every insertion or removal.
 */
#include "ServiceStandIn.h"

#include <QMutexLocker>
#include <QSslSocket>

#include <memory>

namespace velto::bench {

// What one socket has to remember between two readyRead signals, since a request may arrive in
// several pieces.
struct ServiceStandIn::Connection {
    QSslSocket* socket = nullptr;
    QByteArray buffer;
    bool tunnelled = false; // past the proxy's CONNECT: TLS from here on
};

namespace {

// Covers the statuses answer() uses; anything unlisted, 404 included, reads "Not Found".
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 400:
        return "Bad Request";
    default:
        return "Not Found";
    }
}

QByteArray ok()
{
    return R"({"ok":true})";
}

QByteArray notFound()
{
    return R"({"error":"not_found","message":"Not found"})";
}

// The header's value of `name` (case-insensitive) in the lines of a request's head.
QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name)
{
    // The request line passes through here too, which does no harm unless the text before its
    // first colon equals the name. Lines were split at \n only, so trimming also removes the \r
    // left at their ends.
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        // Only the line's side is lowered, so callers pass the name in lower case. A colon at
        // position 0 has no name before it and is skipped.
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    // An absent header gives an empty value, which toLongLong() turns into 0: a request without
    // Content-Length has no body.
    return {};
}

} // namespace

ServiceStandIn::ServiceStandIn(Account account, QSslCertificate certificate, QSslKey key)
    : m_account(std::move(account))
    , m_certificate(std::move(certificate))
    , m_key(std::move(key))
{
    // Maps an open to-do's id to its place in m_account.tasks, so a patch or a steps request needs
    // no scan of a large account.
    for (std::size_t i = 0; i < m_account.tasks.size(); ++i)
        m_openIndex[m_account.tasks[i].id.value] = i;
}

ServiceStandIn::~ServiceStandIn() = default;

QList<ServiceStandIn::Request> ServiceStandIn::requests() const
{
    // The log is copied out under the lock, so the caller can walk it while further requests are
    // being appended.
    const QMutexLocker lock(&m_mutex);
    return m_requests;
}

int ServiceStandIn::count(const QByteArray& method, const QByteArray& pathPrefix) const
{
    const QMutexLocker lock(&m_mutex);
    int n = 0;
    // The method must match exactly, the path only at its start: "/api/tasks" also counts
    // "/api/tasks/lists" and "/api/tasks/100007". The query is not part of the path and plays no
    // role.
    for (const Request& request : m_requests)
        n += request.method == method && request.path.startsWith(pathPrefix) ? 1 : 0;
    return n;
}

void ServiceStandIn::changeEveryTitle()
{
    const QMutexLocker lock(&m_mutex);
    // The number grows with each call, so every title differs from the one the program last
    // loaded.
    const QString mark = QStringLiteral(" #%1").arg(++m_marks);
    // Cutting at the first " #" drops the previous mark before the new one is added: "Buy milk #1"
    // becomes "Buy milk #2", not "Buy milk #1 #2". A missing title becomes the mark alone. Ids and
    // order stay as they are, so the index remains valid.
    for (TodoTask& task : m_account.tasks)
        task.title = task.title.value_or(QString()).section(QStringLiteral(" #"), 0, 0) + mark;
}

std::vector<TodoTask> ServiceStandIn::openTasks() const
{
    const QMutexLocker lock(&m_mutex);
    return m_account.tasks;
}

void ServiceStandIn::incomingConnection(qintptr descriptor)
{
    // The server is the parent, so sockets still open when it is destroyed go with it.
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // The lambda below holds the only lasting reference, so this state lives as long as the
    // socket's signal connection and needs no cleanup of its own.
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connect(socket, &QSslSocket::readyRead, socket, [this, connection] {
        // Appended, not assigned: the buffer may still hold the start of a request whose rest is
        // arriving now.
        connection->buffer += connection->socket->readAll();
        read(*connection);
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::sslErrors, socket, [socket](const QList<QSslError>&) { socket->abort(); });
}

void ServiceStandIn::read(Connection& connection)
{
    // One readyRead can bring several requests, so the loop runs until what remains is incomplete.
    // The unfinished part stays in the buffer for the next signal.
    for (;;) {
        const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = connection.buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (!connection.tunnelled) {
            // The proxy's part: the program asks for a tunnel to the service's host, then speaks
            // TLS to whatever answers, which must show a certificate for that host.
            connection.buffer.remove(0, end + 4);
            if (first.value(0) != "CONNECT") {
                connection.socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
                connection.socket->disconnectFromHost();
                return;
            }
            // Written before encryption starts, because the client expects this reply in plain
            // text and begins its handshake after reading it.
            connection.socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
            connection.tunnelled = true;
            // The certificate and key have to be in place before startServerEncryption(), which
            // uses them in the handshake.
            connection.socket->setLocalCertificate(m_certificate);
            connection.socket->setPrivateKey(m_key);
            // The client is not asked for a certificate of its own.
            connection.socket->setPeerVerifyMode(QSslSocket::VerifyNone);
            connection.socket->startServerEncryption();
            // What follows on this socket is the handshake, which QSslSocket consumes. The next
            // readyRead delivers decrypted requests.
            return;
        }
        const qsizetype length = headerValue(lines, "content-length").toLongLong();
        // Nothing has been removed yet, so returning here is enough: the head is parsed again when
        // more arrives. With the head ending at 100 and a body of 27 bytes, the request is
        // complete at 131, the 4 being the blank line's \r\n\r\n.
        if (connection.buffer.size() < end + 4 + length)
            return;
        Request request;
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        request.body = connection.buffer.mid(end + 4, length);
        connection.buffer.remove(0, end + 4 + length);
        {
            // Held for the append alone, since answer() takes the lock itself where it needs it.
            // Requests are logged before they are answered, including those that get a 404; the
            // CONNECT is not logged.
            const QMutexLocker lock(&m_mutex);
            m_requests.append(request);
        }
        const auto [status, body] = answer(request);
        // The connection stays open for further requests, so Content-Length is what tells the
        // client where this body ends.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) +
                           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                           "\r\n\r\n";
        connection.socket->write(reply + body);
    }
}

std::pair<int, QByteArray> ServiceStandIn::answer(const Request& request)
{
    // The leading slash yields an empty first part: "/api/tasks/100007/steps" splits into five,
    // with the id at index 3. The size checks below therefore guard the indexing as well as choose
    // the route.
    const QList<QByteArray> parts = request.path.split('/'); // "", "api", ...
    const QByteArray& method = request.method;
    const auto is = [&](const char* path) { return request.path == path; };

    if (method == "GET") {
        if (is("/api/me"))
            return {200, R"({"id":5,"email":"me@example.com","displayName":"Me","hasMailbox":true})"};
        if (is("/api/tasks")) {
            if (request.query.contains("view=completed")) {
                std::vector<TodoTask> completed;
                {
                    const QMutexLocker lock(&m_mutex);
                    // Copied under the lock and encoded after it is released.
                    completed = m_account.completed;
                }
                return {200, tasksReply(completed)};
            }
            // Encoded outside the lock: a large account's list takes a while.
            return {200, tasksReply(openTasks())};
        }
        // Taken only now because openTasks() above locks for itself. The remaining replies are
        // built while it is held.
        const QMutexLocker lock(&m_mutex);
        if (is("/api/tasks/lists"))
            return {200, listsReply(m_account)};
        if (is("/api/tasks/categories"))
            return {200, categoriesReply(m_account)};
        if (is("/api/commitments"))
            return {200, promisesReply(m_account.promises)};
        if (is("/api/accounts"))
            return {200, mailboxesReply(m_account)};
        if (is("/api/me/todo-engine"))
            return {200, R"({"enabled":true,"available":true})"};
        if (is("/api/team")) {
            std::vector<Person> members;
            for (const Person& person : m_account.people) {
                if (person.connected == true)
                    members.push_back(person);
            }
            Json team = Json::object();
            team["members"] = serviceJson(members);
            team["invites"] = Json::array();
            return {200, jsonBytes(team)};
        }
        if (parts.size() == 5 && parts[1] == "api" && parts[2] == "tasks" && parts[4] == "steps") {
            const auto at = m_openIndex.find(QString::fromUtf8(parts[3]));
            Json steps = Json::object();
            // An unknown id, or a to-do without steps, gets an empty list instead of a 404. Only
            // open to-dos are in the index.
            steps["steps"] = at != m_openIndex.end() && m_account.tasks[at->second].steps
                                 ? serviceJson(*m_account.tasks[at->second].steps)
                                 : Json::array();
            return {200, jsonBytes(steps)};
        }
        if (parts.size() == 5 && parts[1] == "api" && parts[2] == "tasks" && parts[4] == "files")
            return {200, R"({"files":[]})"};
        return {404, notFound()};
    }
    if (method == "PATCH" && parts.size() == 4 && parts[1] == "api" && parts[2] == "tasks")
        return patchTask(QString::fromUtf8(parts[3]), request.body);
    if (method == "POST" && is("/api/tasks")) {
        const QMutexLocker lock(&m_mutex);
        // Of the body only a textual title is used; a body without one still creates a to-do, with
        // no title.
        Json body;
        try {
            body = parseJson(request.body);
        } catch (...) {
            return {400, R"({"error":"bad_request","message":"Not JSON"})"};
        }
        TodoTask task;
        // Counted up from 900000001, far above the generated ids from 100000. Being all digits,
        // the id goes out as a JSON number like the others.
        task.id = FlexibleID(QString::number(900000000 + ++m_created));
        if (body.is_object() && body.contains("title") && body["title"].is_string())
            task.title = QString::fromStdString(body["title"].get<std::string>());
        task.owner_id = FlexibleID(m_account.me);
        task.created_by = task.owner_id;
        task.created_at = isoFractional(QDateTime::currentDateTimeUtc());
        // The size before push_back is the place the new to-do is about to take.
        m_openIndex[task.id.value] = m_account.tasks.size();
        m_account.tasks.push_back(task);
        return {201, jsonBytes(serviceJson(task))};
    }
    if (method == "DELETE" && parts.size() == 4 && parts[1] == "api" && parts[2] == "tasks") {
        const QMutexLocker lock(&m_mutex);
        const auto at = m_openIndex.find(QString::fromUtf8(parts[3]));
        if (at == m_openIndex.end())
            return {404, notFound()};
        m_account.tasks.erase(m_account.tasks.begin() + qsizetype(at->second));
        // Removing one entry moves every later one down by one, so their stored places would point
        // at the wrong to-do. The index is rebuilt whole.
        m_openIndex.clear();
        for (std::size_t i = 0; i < m_account.tasks.size(); ++i)
            m_openIndex[m_account.tasks[i].id.value] = i;
        return {200, ok()};
    }
    // Every other write is taken as it comes: the manual order, a promise kept, dismissed or in the
    // calendar, a list or a step changed.
    if (method == "POST" || method == "PATCH" || method == "PUT" || method == "DELETE")
        return {200, ok()};
    return {404, notFound()};
}

std::pair<int, QByteArray> ServiceStandIn::patchTask(const QString& id, const QByteArray& body)
{
    // Parsed and checked before the lock is taken and before anything changes, so a malformed body
    // leaves the account as it was.
    Json fields;
    try {
        fields = parseJson(body);
    } catch (...) {
        return {400, R"({"error":"bad_request","message":"Not JSON"})"};
    }
    if (!fields.is_object())
        return {400, R"({"error":"bad_request","message":"Not an object"})"};
    const QMutexLocker lock(&m_mutex);
    const auto reindex = [this] {
        m_openIndex.clear();
        for (std::size_t i = 0; i < m_account.tasks.size(); ++i)
            m_openIndex[m_account.tasks[i].id.value] = i;
    };
    // Only a boolean "completed" asks for a move between the two lists; with any other value, or
    // without the key, the to-do stays where it is.
    const bool completing = fields.contains("completed") && fields["completed"].is_boolean();
    const bool done = completing && fields["completed"].get<bool>();
    TodoTask task;
    const auto open = m_openIndex.find(id);
    const bool wasOpen = open != m_openIndex.end();
    // The place is copied out because reindex() clears the map and would leave the iterator
    // dangling.
    const std::size_t place = wasOpen ? open->second : 0;
    if (wasOpen) {
        // A copy, taken before the erase below destroys the stored entry. The completed branch
        // does the same with *held.
        task = m_account.tasks[place];
        if (done) {
            m_account.tasks.erase(m_account.tasks.begin() + qsizetype(place));
            reindex();
        }
    } else {
        const auto held = std::find_if(m_account.completed.begin(), m_account.completed.end(),
                                       [&](const TodoTask& t) { return t.id.value == id; });
        if (held == m_account.completed.end())
            return {404, notFound()};
        task = *held;
        if (completing && !done)
            m_account.completed.erase(held);
    }
    // The patch is merged in JSON form: the to-do is encoded, the given keys are overwritten and
    // the result is decoded again. Fields the patch does not name keep their value, and no code
    // per field is needed.
    Json record = encodeJson(task);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // "completed" is a command, not a stored field: the code below turns it into the
        // completion time and person.
        if (it.key() != "completed")
            record[it.key()] = it.value();
    }
    task = decodeJson<TodoTask>(record);
    if (completing) {
        if (done) {
            task.completed_at = isoFractional(QDateTime::currentDateTimeUtc());
            task.completed_by = FlexibleID(m_account.me);
            // Put in front, so the list starts with the most recently completed.
            m_account.completed.insert(m_account.completed.begin(), task);
        } else {
            // Both marks are cleared, so a reopened to-do carries no trace of its completion. It
            // joins the open ones at the end, not at its former place.
            task.completed_at.reset();
            task.completed_by.reset();
            m_openIndex[task.id.value] = m_account.tasks.size();
            m_account.tasks.push_back(task);
        }
    } else if (wasOpen) {
        m_account.tasks[place] = task;
    }
    // The reply is the merged record with numeric ids, so the program sees the to-do as it stands
    // after the patch, completion marks included.
    return {200, jsonBytes(serviceJson(task))};
}

} // namespace velto::bench

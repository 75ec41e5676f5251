// ctest-labels: net
#include "support/FakeService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/PersistentCookieJar.h"
#include "core/api/ServiceBackend.h"
#include "core/model/TaskStep.h"
#include "platform/CredentialStore.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroSignal>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

// Lets QtTest carry these two types in data columns: requestHeaders takes a Method from its row
// and badPathsSendNothing takes a Path.
Q_DECLARE_METATYPE(velto::Method)
Q_DECLARE_METATYPE(velto::Path)

namespace {

// The smallest record that decodes as a TaskStep: an id and a title. The id is a number here, and
// statusTable expects it back as the text 7.
const QByteArray stepJson = R"({"id":7,"title":"Call back"})";

// A reply of `count` steps under "steps"; the step at `bad`, if any, has a number for a title.
QByteArray manySteps(int count, int bad = -1)
{
    QByteArray body = R"({"steps":[)";
    for (int i = 0; i < count; ++i) {
        // Writes a comma before each step but the first. Step 0 becomes {"id":"0","title":"Step 0
        // of the long list"}, which is 44 bytes; largeBodiesDecodeAsInPlace counts on a good step
        // being longer than 40. With the default of -1 no index matches `bad`, so each title is a
        // text.
        body += (i ? "," : "") + QByteArray(R"({"id":")") + QByteArray::number(i) + R"(","title":)" +
                (i == bad ? QByteArray("5") : R"("Step )" + QByteArray::number(i) + R"( of the long list")") +
                "}";
    }
    return body + "]}";
}

/// A to-do list reply of about `bytes` bytes: one to-do whose title fills it.
QByteArray taskListOf(qsizetype bytes, const QByteArray& title = "x")
{
    const QByteArray head = R"({"tasks":[{"id":1,"title":")";
    const QByteArray tail = R"("}]})";
    // Only whole copies of the title are used, so the body may fall short of `bytes` by less than
    // one title. At least one copy goes in even when it does not fit: with 6000 bytes asked and a
    // title of 6000 letters, the division gives 0, one copy is used and the body has 6031 bytes.
    // The title must not be empty, as its size is the divisor.
    return head + title.repeated(std::max<qsizetype>(1, (bytes - head.size() - tail.size()) / title.size())) +
           tail;
}

/// A step list reply: one step with that title.
QByteArray stepListOf(const QByteArray& title)
{
    return "{\"steps\":[{\"id\":1,\"title\":\"" + title + "\"}]}";
}

/// `count` letters in no order: a text the service's compression barely shrinks.
QByteArray randomLetters(qsizetype count)
{
    QByteArray letters(count, Qt::Uninitialized);
    for (char& c : letters)
        c = char('a' + QRandomGenerator::global()->bounded(26));
    // The buffer starts uninitialized because the loop overwrites each byte. Lower-case letters
    // need no escaping, so callers can paste the result straight into a JSON text.
    return letters;
}

/// How a request awaited by `noteEnd` ended.
struct Ending {
    // Stays false while the request is still awaited, which lets a test tell a caller left hanging
    // from one that went on after a failure.
    bool resumed = false;
    std::optional<QNetworkReply::NetworkError> transportError;
};

/// Awaits `request` and notes how it ended, as a caller that goes on after a failure would.
template <typename T>
QCoro::Task<> noteEnd(QCoro::Task<T> request, std::shared_ptr<Ending> ending)
{
    // The request and the ending are taken by value, so they live in the coroutine for as long as
    // it is suspended. A failure other than a TransportError leaves transportError empty but still
    // counts as resumed; no exception leaves this function.
    try {
        (void)co_await std::move(request);
    } catch (const TransportError& error) {
        ending->transportError = error.error();
    } catch (...) {
    }
    ending->resumed = true;
}

/// Asks for the signed-in account and notes how that ended in `first`; with `tryAgain`, a
/// failed asking is repeated at once, noted in `again`.
QCoro::Task<> askForMe(APIClient& client, bool tryAgain, std::shared_ptr<Ending> first,
                       std::shared_ptr<Ending> again)
{
    // Holds the client by reference, so the client must still be there whenever this goes on. In
    // the test that destroys the client, it goes on from within that destruction.
    const Path me{"api/me"};
    co_await noteEnd(client.get(me), first);
    // Asks again without returning to the event loop first. When the first request was broken off
    // by the client's end, this second one therefore starts while the client is still being
    // destroyed, which is the case the test wants to reach.
    if (tryAgain && first->transportError)
        co_await noteEnd(client.get(me), again);
}

/// Opens once: what waits on it goes on.
class Gate : public QObject {
    Q_OBJECT
public:
    // The signal is not remembered: a read that starts after open() would wait for another one.
    // The tests therefore let the read begin before they open the gate.
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

/// A keyring that answers a read (with nothing stored) only when its gate opens: the stored
/// cookies stay on their way as long as a test needs.
class SlowKeyring final : public CredentialBackend {
public:
    // Keeps only a reference, so the gate has to outlive the keyring; the tests declare the gate
    // before the store that owns the keyring.
    explicit SlowKeyring(Gate& gate)
        : m_gate(gate)
    {
    }
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        // Suspends the read without blocking the thread, so the event loop goes on running while
        // the cookies are on their way.
        co_await qCoro(&m_gate, &Gate::opened);
        co_return std::nullopt;
    }
    // Writing and removing end at once and keep nothing, so only reading can hold a test up.
    QCoro::Task<> write(QString, QString) override { co_return; }
    QCoro::Task<> remove(QString) override { co_return; }

private:
    Gate& m_gate;
};

} // namespace

// Checks the client against a service running inside the test, over real connections. QtTest calls
// init() and cleanup() around each data row, so the routes, the recorded requests and the changed
// limits of one row do not reach the next. In the usual test, a route is set, the request is
// started, it is awaited as a value or as an expected error type, and then what the service
// recorded is looked at.
class tst_APIClient : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    // Declared after the service, so that it is also destroyed first if the members go without
    // cleanup() having run.
    std::unique_ptr<APIClient> m_client;

    APIClient& client() { return *m_client; }
    FakeService& service() { return *m_service; }

private Q_SLOTS:
    void init()
    {
        // The service comes first because the client is built with its address.
        m_service = std::make_unique<FakeService>();
        m_client = std::make_unique<APIClient>(m_service->baseUrl());
    }
    void cleanup()
    {
        // The client first: its open connections go away before the service stops.
        m_client.reset();
        m_service.reset();
    }

    // --- status and error body ---------------------------------------------------------------

    void statusTable_data()
    {
        // Each row gives a status and a body, and either the record expected or the parts of the
        // APIError made from them. Message and code are looked at apart: the message comes from
        // "message", else from "error", else from the status, while the code comes from "error"
        // alone.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QVariant>("code"); // null QVariant: no code
        QTest::addColumn<QString>("message");

        QTest::newRow("200 decodes") << 200 << stepJson << true << QVariant() << QString();
        QTest::newRow("201 decodes") << 201 << stepJson << true << QVariant() << QString();
        QTest::newRow("299 decodes") << 299 << stepJson << true << QVariant() << QString();
        // The range of success ends at 299. The body here is a good record, so only the status can
        // make the request fail.
        QTest::newRow("300 fails though the body decodes")
            << 300 << stepJson << false << QVariant() << QStringLiteral("Request failed (300)");
        QTest::newRow("404 with only error")
            << 404 << QByteArray(R"({"error":"not_found"})") << false << QVariant(QStringLiteral("not_found"))
            << QStringLiteral("not_found");
        QTest::newRow("429 with both keys")
            << 429 << QByteArray(R"({"error":"too_many_invites","message":"Slow down"})") << false
            << QVariant(QStringLiteral("too_many_invites")) << QStringLiteral("Slow down");
        QTest::newRow("500 with only message") << 500 << QByteArray(R"({"message":"Database down"})") << false
                                               << QVariant() << QStringLiteral("Database down");
        QTest::newRow("502 with an HTML page")
            << 502 << QByteArray("<html><body>Bad gateway</body></html>") << false << QVariant()
            << QStringLiteral("Request failed (502)");
        // One key of the wrong type spoils the whole error body: the valid "message" beside it is
        // not used either, and the text falls back to the status.
        QTest::newRow("400 whose error is a number")
            << 400 << QByteArray(R"({"error":17,"message":"ignored"})") << false << QVariant()
            << QStringLiteral("Request failed (400)");
        QTest::newRow("503 without a body")
            << 503 << QByteArray() << false << QVariant() << QStringLiteral("Request failed (503)");
        // A null counts as a missing key and not as a wrong type, so unlike the row with a number
        // the message is still used.
        QTest::newRow("409 with null error and a message")
            << 409 << QByteArray(R"({"error":null,"message":"Taken"})") << false << QVariant()
            << QStringLiteral("Taken");
        // Present but empty differs from missing: the message stays empty and does not fall back
        // to "Request failed (422)". QVariant(QString()) is not a null QVariant in Qt 6, so the
        // row expects a code that is there and empty.
        QTest::newRow("422 with empty texts count as present")
            << 422 << QByteArray(R"({"error":"","message":""})") << false << QVariant(QString()) << QString();
        QTest::newRow("401 keeps its status and code")
            << 401 << QByteArray(R"({"error":"unauthorized"})") << false
            << QVariant(QStringLiteral("unauthorized")) << QStringLiteral("unauthorized");
        QTest::newRow("error body that is a list") << 403 << QByteArray(R"(["forbidden"])") << false
                                                   << QVariant() << QStringLiteral("Request failed (403)");
    }
    void statusTable()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        QFETCH(QVariant, code);
        QFETCH(QString, message);

        // The path mixes literals and numbers: the parts "api/tasks", 7, "steps" and 1 must come
        // out as /api/tasks/7/steps/1 for the route to match.
        service().on("GET", "/api/tasks/7/steps/1", FakeReply::json(status, body));
        auto task = client().get<TaskStep>(Path{"api/tasks", 7, "steps", 1});
        if (succeeds) {
            const TaskStep step = syncAwait(std::move(task));
            QCOMPARE(step.id.description(), QStringLiteral("7"));
            QCOMPARE(step.title, QStringLiteral("Call back"));
            return;
        }
        // Asks for an APIError by type: a reply with a failing status must not come out as a
        // decoding error, even where its body is HTML or empty.
        const APIError error = syncAwaitError<APIError>(std::move(task));
        QCOMPARE(error.status(), status);
        // Whether there is a code is compared first, so that the optional is read below only when
        // it holds one.
        QCOMPARE(error.code().has_value(), !code.isNull());
        if (!code.isNull())
            QCOMPARE(*error.code(), code.toString());
        QCOMPARE(error.message(), message);
        QCOMPARE(error.errorDescription(), message);
    }

    void successBodiesThatDoNotDecode_data()
    {
        // The status is 200 for each row, so the failure comes from the body alone. A TaskStep
        // needs an id and a title of the right type, and a plain record, unlike an optional one,
        // does not accept null.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("OK");
        QTest::newRow("null for a plain record") << QByteArray("null");
        QTest::newRow("missing required key") << QByteArray(R"({"id":7})");
        QTest::newRow("wrong type") << QByteArray(R"({"id":7,"title":3})");
    }
    void successBodiesThatDoNotDecode()
    {
        QFETCH(QByteArray, body);
        service().on("GET", "/api/x", FakeReply::json(200, body));
        (void)syncAwaitError<DecodingError>(client().get<TaskStep>(Path{"api/x"}));
    }

    void optionalReplies_data()
    {
        // Asking for an optional widens what is accepted by exactly one body, the JSON null. An
        // empty body is not JSON, and a record without its id is still an error and not an absent
        // value.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("null gives no value") << QByteArray("null") << false << true;
        QTest::newRow("a record gives it") << stepJson << true << true;
        QTest::newRow("empty body still fails") << QByteArray() << false << false;
        QTest::newRow("a wrong record still fails") << QByteArray(R"({"title":"x"})") << false << false;
    }
    void optionalReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, hasValue);
        QFETCH(bool, decodes);
        service().on("POST", "/auth/demo", FakeReply::json(200, body));
        auto task = client().post<std::optional<TaskStep>>(Path{"auth/demo"});
        // The row's hasValue plays no part when decoding fails, as there is then no reply to look
        // at.
        if (!decodes) {
            (void)syncAwaitError<DecodingError>(std::move(task));
            return;
        }
        const std::optional<TaskStep> step = syncAwait(std::move(task));
        QCOMPARE(step.has_value(), hasValue);
    }

    void acknowledgements_data()
    {
        // del() without a type still decodes its reply as an acknowledgement, which must be a JSON
        // object. A key "ok" may be missing, but if it is there it must be a boolean.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("empty object") << 200 << QByteArray("{}") << true;
        QTest::newRow("ok true") << 200 << QByteArray(R"({"ok":true})") << true;
        QTest::newRow("unknown keys ignored") << 200 << QByteArray(R"({"deleted":3})") << true;
        // A success status is not enough: with no body there is no object to decode, so this ends
        // in a DecodingError.
        QTest::newRow("204 without a body") << 204 << QByteArray() << false;
        QTest::newRow("null") << 200 << QByteArray("null") << false;
        QTest::newRow("a list") << 200 << QByteArray("[]") << false;
        QTest::newRow("ok of the wrong type") << 200 << QByteArray(R"({"ok":"yes"})") << false;
    }
    void acknowledgements()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        service().on("DELETE", "/api/tasks/9", FakeReply::json(status, body));
        auto task = client().del(Path{"api/tasks", 9});
        if (succeeds)
            syncAwait(std::move(task));
        else
            (void)syncAwaitError<DecodingError>(std::move(task));
    }

    void optionalAcknowledgement()
    {
        // The null that fails as a plain acknowledgement is accepted here because the caller asks
        // for an optional one; it gives no value.
        service().on("POST", "/auth/logout", FakeReply::json(200, "null"));
        QVERIFY(!syncAwait(client().post<std::optional<OkResponse>>(Path{"auth/logout"})).has_value());
    }

    void wrappedReplies()
    {
        service().on("GET", "/api/tasks/4/steps",
                     FakeReply::json(200, R"({"steps":[{"id":"a","title":"One"}]})"));
        // The second reply is a valid object whose list has another name. It must fail as a
        // missing key and not come back as an empty list, which would look like a to-do without
        // steps.
        service().on("GET", "/api/tasks/5/steps", FakeReply::json(200, R"({"items":[]})"));
        const auto steps =
            syncAwait(client().get<Wrapped<std::vector<TaskStep>, "steps">>(Path{"api/tasks", 4, "steps"}));
        QCOMPARE(steps.value.size(), std::size_t(1));
        QCOMPARE(steps.value.front().title, QStringLiteral("One"));
        const auto missing = syncAwaitError<DecodingError>(
            client().get<Wrapped<std::vector<TaskStep>, "steps">>(Path{"api/tasks", 5, "steps"}));
        QCOMPARE(missing.kind(), DecodingError::Kind::KeyNotFound);
    }

    // A body past the size decoded on a worker gives what decoding it in place gives: the same
    // records, or the same error with its coding path.
    void largeBodiesDecodeAsInPlace_data()
    {
        QTest::addColumn<QByteArray>("body");
        // A good step takes at least 44 bytes, so one step per 40 bytes of the threshold brings
        // the body over it. The test checks this again before it relies on it.
        const int count = int(APIClient::decodeAsideFromBytes / 40);
        QTest::newRow("steps") << manySteps(count);
        // The bad step sits third from the end, so nearly all records decode before the error and
        // its coding path has to name a high index.
        QTest::newRow("a bad title near the end") << manySteps(count, count - 3);
        // Drops the closing "]}", which leaves complete steps inside an unfinished document.
        QTest::newRow("cut short") << manySteps(count).chopped(2);
        QTest::newRow("not JSON") << QByteArray(APIClient::decodeAsideFromBytes + 1, 'x');
    }
    void largeBodiesDecodeAsInPlace()
    {
        using Steps = Wrapped<std::vector<TaskStep>, "steps">;
        QFETCH(QByteArray, body);
        // Below this size the body would not take the worker's way, and the test would compare
        // decoding in place with itself.
        QVERIFY(body.size() >= APIClient::decodeAsideFromBytes);
        service().on("GET", "/api/steps", FakeReply::json(200, body));
        std::optional<Steps> inPlace;
        QString inPlaceError;
        // Decodes the same bytes directly first. That gives either a value or the text of an
        // error, and whichever it gives is what the client's answer is held against.
        try {
            inPlace = decodeReply<Steps>(body);
        } catch (const DecodingError& e) {
            inPlaceError = e.codingPathText() + QLatin1Char(' ') + e.description();
        }
        if (inPlace) {
            const Steps aside = syncAwait(client().get<Steps>(Path{"api/steps"}));
            QCOMPARE(aside.value, inPlace->value);
        } else {
            // Path and description are joined into one text, so an error that lost its coding path
            // on the way from the worker would show as a difference.
            const auto error = syncAwaitError<DecodingError>(client().get<Steps>(Path{"api/steps"}));
            QCOMPARE(error.codingPathText() + QLatin1Char(' ') + error.description(), inPlaceError);
        }
    }

    // --- what is sent ----------------------------------------------------------------------------

    void requestHeaders_data()
    {
        QTest::addColumn<Method>("method");
        // A null QVariant means that no body is passed at all, while QVariant(QByteArray("")) is a
        // body of zero bytes. The two must be sent differently, so the table keeps them apart.
        QTest::addColumn<QVariant>("body"); // null: no body
        QTest::addColumn<QByteArray>("contentType");

        QTest::newRow("GET without body") << Method::Get << QVariant() << QByteArray("application/json");
        QTest::newRow("DELETE without body")
            << Method::Delete << QVariant() << QByteArray("application/json");
        QTest::newRow("POST without body") << Method::Post << QVariant() << QByteArray("application/json");
        QTest::newRow("POST with JSON")
            << Method::Post << QVariant(QByteArray(R"({"title":"Milk"})")) << QByteArray("application/json");
        QTest::newRow("PATCH with JSON") << Method::Patch << QVariant(QByteArray(R"({"completed":true})"))
                                         << QByteArray("application/json");
        QTest::newRow("PUT with JSON")
            << Method::Put << QVariant(QByteArray(R"({"ids":[1,2]})")) << QByteArray("application/json");
        // An empty body is still a body: it travels with its Content-Type, unlike the POST without
        // one.
        QTest::newRow("POST with zero bytes")
            << Method::Post << QVariant(QByteArray("")) << QByteArray("application/json");
        // The length of 8 is given because the data holds a zero byte; read as a C string it would
        // end after six bytes.
        QTest::newRow("upload with its own type")
            << Method::Post << QVariant(QByteArray("\x89PNG\r\n\0\x01", 8)) << QByteArray("image/png");
    }
    void requestHeaders()
    {
        QFETCH(Method, method);
        QFETCH(QVariant, body);
        QFETCH(QByteArray, contentType);

        const QString verb = QString::fromLatin1(methodName(method));
        service().on(verb, "/api/tasks", FakeReply::json(200, "{}"));
        std::optional<QByteArray> sent;
        // Turns the null QVariant into an empty optional and anything else into bytes, so zero
        // bytes still count as a body.
        if (!body.isNull())
            sent = body.toByteArray();
        syncAwait(client().send(Path{"api/tasks"}, method, sent, QString::fromLatin1(contentType)));

        const RecordedRequest request = service().lastRequest();
        QCOMPARE(request.method, verb);
        QCOMPARE(request.rawPath, QStringLiteral("/api/tasks"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // The header must be there exactly when a body was passed, even though a content type is
        // handed to send() in each row.
        QCOMPARE(request.hasHeader("Content-Type"), sent.has_value());
        if (sent) {
            QCOMPARE(request.header("Content-Type"), contentType);
            QCOMPARE(request.body, *sent);
        } else {
            QVERIFY(request.body.isEmpty());
            // A POST without a body still has to state its length, as 0, so the receiver knows
            // that nothing follows.
            if (method == Method::Post)
                QCOMPARE(request.header("Content-Length"), QByteArray("0"));
        }
    }

    void jsonBodyIsCompactJson()
    {
        service().on("PATCH", "/api/tasks/3", FakeReply::json(200, R"({"id":3,"title":"x"})"));
        Json fields = Json::object();
        fields["completed"] = true;
        // A null must be sent as a null and not left out: for a PATCH, a key that is missing and a
        // key set to null say different things.
        fields["due_at"] = nullptr;
        (void)syncAwait(client().patch<TaskStep>(Path{"api/tasks", 3}, fields));
        const RecordedRequest request = service().lastRequest();
        QCOMPARE(request.method, QStringLiteral("PATCH"));
        // Compares the parsed values, so the order of the keys in the text does not matter.
        QCOMPARE(parseJson(request.body), fields);
        // None of the keys or values sent has a space in it, so one found here could only come
        // from formatting.
        QVERIFY(!request.body.contains(' ') && !request.body.contains('\n'));
    }

    // --- paths -----------------------------------------------------------------------------------

    void valuesTravelAsOneSegment_data()
    {
        // Each row gives a value and the path the service must receive. A character that would end
        // or split the segment has to arrive percent-encoded, while letters, digits and "-", "_",
        // "." and "~" stay as they are.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rawPath");
        QTest::newRow("number") << QStringLiteral("12") << QStringLiteral("/api/tasks/12/steps");
        QTest::newRow("id text unchanged")
            << QStringLiteral("abc-DEF_9.x~") << QStringLiteral("/api/tasks/abc-DEF_9.x~/steps");
        QTest::newRow("slash") << QStringLiteral("1/../../admin")
                               << QStringLiteral("/api/tasks/1%2F..%2F..%2Fadmin/steps");
        // Only a value that is exactly "." or ".." is refused; dots followed by something else are
        // an ordinary name and stay unchanged.
        QTest::newRow("dots with more") << QStringLiteral("..x") << QStringLiteral("/api/tasks/..x/steps");
        QTest::newRow("question mark")
            << QStringLiteral("5?admin=1") << QStringLiteral("/api/tasks/5%3Fadmin%3D1/steps");
        QTest::newRow("hash") << QStringLiteral("5#frag") << QStringLiteral("/api/tasks/5%23frag/steps");
        // The percent sign itself is encoded, as %25. Left alone, "100%2F" would be read by the
        // service as "100/", another value than the one passed.
        QTest::newRow("percent") << QStringLiteral("100%2F") << QStringLiteral("/api/tasks/100%252F/steps");
        // Characters outside ASCII are encoded by their UTF-8 bytes: "ü" becomes the two bytes C3
        // BC.
        QTest::newRow("space and umlaut")
            << QStringLiteral("a ü") << QStringLiteral("/api/tasks/a%20%C3%BC/steps");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("/api/tasks/a%5Cb/steps");
    }
    void valuesTravelAsOneSegment()
    {
        QFETCH(QString, value);
        QFETCH(QString, rawPath);
        service().on("GET", rawPath, FakeReply::json(200, R"({"steps":[]})"));
        (void)syncAwait(client().get<Wrapped<std::vector<TaskStep>, "steps">>(
            Path{"api/tasks", FlexibleID(value), "steps"}));
        QCOMPARE(service().lastRequest().rawPath, rawPath);
        // The row with "5?admin=1" needs this: a question mark left as it is would have started a
        // query.
        QCOMPARE(service().lastRequest().query, QString());
    }

    void queryItemsAreEscaped()
    {
        service().on("GET", "/api/commitments", FakeReply::json(200, "{}"));
        // The "&" and "=" inside the second value become %26 and %3D. Unescaped, the service would
        // see a third item "b" with the value "c".
        syncAwait(client().get(Path{"api/commitments"}.query("status", "open").query("q", "a&b=c")));
        QCOMPARE(service().lastRequest().query, QStringLiteral("status=open&q=a%26b%3Dc"));
    }

    void badPathsSendNothing_data()
    {
        QTest::addColumn<Path>("path");
        // A ".." or "." would change which resource the path names, and an empty value would leave
        // out a segment. Percent-encoding does not help with these, so they are refused.
        QTest::newRow("dot-dot value") << Path{"api/tasks", QStringLiteral("..")};
        QTest::newRow("dot value") << Path{"api/tasks", QStringLiteral(".")};
        QTest::newRow("empty value") << Path{"api/tasks", QString()};
        // The literal parts of a path are not escaped as the values are, so a space in one makes
        // the whole path bad.
        QTest::newRow("literal that is no path") << Path{"api/ta sks"};
    }
    void badPathsSendNothing()
    {
        QFETCH(Path, path);
        const APIError sendError = syncAwaitError<APIError>(client().get(path));
        // The status is 0 because no reply was involved. The error is spelled out here, and
        // compared with badPath() below, so that its parts are fixed as well.
        QCOMPARE(sendError, APIError(0, QStringLiteral("url"), QStringLiteral("Bad request path")));
        const APIError downloadError = syncAwaitError<APIError>(client().download(path));
        QCOMPARE(downloadError, APIError::badPath());
        // Both ways of asking have to stop before the network: the error alone would not show that
        // nothing was sent.
        QCOMPARE(service().requestCount(), 0);
    }

    // --- transport failures ------------------------------------------------------------------------

    void refusedConnectionIsATransportFailure()
    {
        // A port that was free a moment ago and has nobody listening now.
        QTcpServer probe;
        // Listening without naming a port lets the system choose a free one, which is then closed
        // again.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        APIClient offline(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));

        const TransportError error = syncAwaitError<TransportError>(offline.get(Path{"api/me"}));
        // The network's own error code is kept in the exception, for a plain request and for a
        // download alike.
        QCOMPARE(error.error(), QNetworkReply::ConnectionRefusedError);
        const TransportError downloadError =
            syncAwaitError<TransportError>(offline.download(Path{"api/files/1"}));
        QCOMPARE(downloadError.error(), QNetworkReply::ConnectionRefusedError);
    }

    void timeoutIsToldFromAbort()
    {
        service().on("GET", "/api/slow", FakeReply::json(200, "{}").after(60s));

        // The first value limits ordinary requests and the second downloads. The reply comes after
        // 60 seconds, so a limit of 50 ms runs out long before it.
        client().setTimeouts(50ms, 60s);
        const TransportError timedOut = syncAwaitError<TransportError>(client().get(Path{"api/slow"}));
        QCOMPARE(timedOut.error(), QNetworkReply::TimeoutError);
        QVERIFY(timedOut.timedOut());

        client().setTimeouts(60s, 60s);
        auto task = client().get(Path{"api/slow"});
        // Runs on the first turn of the event loop, once the wait below has begun. The replies are
        // children of the network session, which is how the test reaches the one under way without
        // the client's help.
        QTimer::singleShot(0, [this] {
            for (QNetworkReply* reply : client().session().findChildren<QNetworkReply*>())
                reply->abort();
        });
        const TransportError aborted = syncAwaitError<TransportError>(std::move(task));
        // A broken-off request and a timed-out one both end without a reply; the error code and
        // timedOut() are what tells them apart.
        QCOMPARE(aborted.error(), QNetworkReply::OperationCanceledError);
        QVERIFY(!aborted.timedOut());
    }

    // A request under way when its client goes ends there and then, as on a lost connection:
    // what awaited it goes on, rather than waiting for good with everything it holds.
    void requestsUnderWayEndWhenTheirClientGoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("the pipeline") << QStringLiteral("send");
        QTest::newRow("a download") << QStringLiteral("download");
        QTest::newRow("a request for its status") << QStringLiteral("status");
        QTest::newRow("several at once") << QStringLiteral("several");
    }
    void requestsUnderWayEndWhenTheirClientGoes()
    {
        QFETCH(QString, kind);
        // The reply is a minute away, so nothing but the client's end can finish these requests
        // within the test. The path is set for GET and for POST because the request for a status
        // is a POST.
        service().on("GET", "/api/slow", FakeReply::json(200, "{}").after(60s));
        service().on("POST", "/api/slow", FakeReply::json(200, "{}").after(60s));

        std::vector<std::shared_ptr<Ending>> endings;
        std::vector<QCoro::Task<>> callers;
        // A generic lambda, since the three kinds of request return tasks of different types. Each
        // gets its own Ending, noted by noteEnd.
        const auto start = [&](auto request) {
            endings.push_back(std::make_shared<Ending>());
            callers.push_back(noteEnd(std::move(request), endings.back()));
        };
        // The kind "several" passes all three conditions, so three requests are under way together
        // when the client goes.
        if (kind == QLatin1String("send") || kind == QLatin1String("several"))
            start(client().get(Path{"api/slow"}));
        if (kind == QLatin1String("download") || kind == QLatin1String("several"))
            start(client().download(Path{"api/slow"}));
        if (kind == QLatin1String("status") || kind == QLatin1String("several"))
            start(client().sendForStatus(Path{"api/slow"}, Method::Post, "{}", "application/json"));
        // Waits until the service has received each request. Before that, a request might not have
        // left the client yet, and the test would cover another case.
        QTRY_COMPARE(service().requestCount(), int(endings.size()));
        for (const auto& ending : endings)
            QVERIFY(!ending->resumed);

        // No event loop turns between this line and the checks, so each caller must have gone on
        // during the client's destruction and not at some later moment.
        m_client.reset();
        for (const auto& ending : endings) {
            QVERIFY(ending->resumed);
            QCOMPARE(ending->transportError, std::optional(QNetworkReply::OperationCanceledError));
        }
    }

    // The first requests wait until the stored cookies are in, then go out; several waiting at
    // once all go.
    void requestsWaitForTheStoredCookies()
    {
        service().on("GET", "/api/me", FakeReply::json(200, "{}"));
        // Gate, store, jar and client each use the one declared before, so they are destroyed in
        // the opposite order.
        Gate keyring;
        CredentialStore store(std::make_unique<SlowKeyring>(keyring));
        PersistentCookieJar jar(store, service().baseUrl());
        APIClient client(service().baseUrl(), &jar);
        // Starts the read that stops at the gate; from here on the jar counts as loading and the
        // requests below have to wait.
        jar.startLoading();

        std::vector<std::shared_ptr<Ending>> endings;
        std::vector<QCoro::Task<>> callers;
        for (int i = 0; i < 2; ++i) {
            endings.push_back(std::make_shared<Ending>());
            callers.push_back(noteEnd(client.get(Path{"api/me"}), endings.back()));
        }
        // Gives a request that did not wait the time to reach the service, so that the count of 0
        // means something.
        QTest::qWait(50);
        QCOMPARE(service().requestCount(), 0);

        keyring.open();
        for (const auto& ending : endings) {
            // The callers go on only once the service has answered, so this needs the event loop,
            // unlike the checks that follow a client's destruction.
            QTRY_VERIFY(ending->resumed);
            QVERIFY(!ending->transportError);
        }
        QCOMPARE(service().requestCount(), 2);
    }

    // A request still waiting for the stored cookies when its client goes ends there and then,
    // as one under way does, and sends nothing: the cookies arriving later wake nothing on the
    // gone client. A caller that tries again at once is broken off too.
    void requestsWaitingForTheStoredCookiesEndWhenTheirClientGoes_data()
    {
        QTest::addColumn<bool>("tryAgain");
        QTest::newRow("a caller that gives up") << false;
        QTest::newRow("a caller that tries again at once") << true;
    }
    void requestsWaitingForTheStoredCookiesEndWhenTheirClientGoes()
    {
        QFETCH(bool, tryAgain);
        service().on("GET", "/api/me", FakeReply::json(200, "{}"));
        Gate keyring;
        CredentialStore store(std::make_unique<SlowKeyring>(keyring));
        PersistentCookieJar jar(store, service().baseUrl());
        // Held by pointer so that the test can destroy it while the jar and the keyring live on,
        // as the cookies must still be able to arrive afterwards.
        auto client = std::make_unique<APIClient>(service().baseUrl(), &jar);
        jar.startLoading();

        auto first = std::make_shared<Ending>();
        auto again = std::make_shared<Ending>();
        const QCoro::Task<> caller = askForMe(*client, tryAgain, first, again);
        QTest::qWait(50);
        // Makes sure of the starting point: the cookies are still missing, so the request waits
        // for them and not for the service.
        QVERIFY(jar.isLoading());
        QVERIFY(!first->resumed);

        // The waiting request is ended from inside this call, and with tryAgain the second one is
        // started and ended there too. The checks below follow without a turn of the event loop.
        client.reset();
        QVERIFY(first->resumed);
        QCOMPARE(first->transportError, std::optional(QNetworkReply::OperationCanceledError));
        // Without tryAgain the second ending must stay untouched; with it, the second request must
        // have ended as well and not be left waiting on a client that no longer exists.
        QCOMPARE(again->resumed, tryAgain);
        if (tryAgain)
            QCOMPARE(again->transportError, std::optional(QNetworkReply::OperationCanceledError));
        // The whole caller has run to its end, so no suspended coroutine is left holding a
        // reference to the gone client.
        QVERIFY(caller.isReady());

        // Now the cookies arrive after all. The jar finishes loading as usual, and the short wait
        // after it leaves time for a request that was wrongly woken to show up at the service.
        keyring.open();
        QTRY_VERIFY(!jar.isLoading());
        QTest::qWait(50);
        QCOMPARE(service().requestCount(), 0);
    }

    void replyCutOffIsATransportFailure()
    {
        // The headers promise more than arrives before the service closes the connection: the
        // partial body must not be decoded, or returned as a complete file.
        service().on("GET", "/api/tasks/1/files/2/data",
                     FakeReply::text(200, "only part", "application/octet-stream").cutOff(1000));
        // The part that arrives is no valid JSON either. Expecting a TransportError and not a
        // DecodingError shows that the broken connection is noticed before the body is decoded.
        service().on("GET", "/api/me", FakeReply::json(200, R"({"id":1,)").cutOff(1000));
        (void)syncAwaitError<TransportError>(client().download(Path{"api/tasks", 1, "files", 2, "data"}));
        (void)syncAwaitError<TransportError>(client().get(Path{"api/me"}));
    }

    // --- hostile replies --------------------------------------------------------------------------

    void oversizedBodiesAreStopped_data()
    {
        // Replies and downloads have separate limits. With the length announced, the header alone
        // tells that the body is too large; without it, the bytes have to be counted as they come
        // in.
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("streamed");
        QTest::newRow("reply, length announced") << false << false;
        QTest::newRow("reply, length unannounced") << false << true;
        QTest::newRow("download, length announced") << true << false;
        QTest::newRow("download, length unannounced") << true << true;
    }
    void oversizedBodiesAreStopped()
    {
        QFETCH(bool, download);
        QFETCH(bool, streamed);
        // A record that would decode but for its size.
        const qint64 limit = download ? APIClient::maxDownloadBytes : APIClient::maxReplyBytes;
        const QByteArray head = "{\"id\":7,\"title\":\"";
        // The filler is the limit less the head and one more byte, and the ending adds two, so the
        // body is exactly one byte over the limit.
        QByteArray body = head + QByteArray(qsizetype(limit) - head.size() - 1, 'x') + "\"}";
        FakeReply reply = FakeReply::json(200, body);
        // Lets go of the test's own hold on the body, which is as large as the limit, now that the
        // reply has it.
        body.clear();
        if (streamed)
            reply.stream();
        service().on("GET", "/api/big", std::move(reply));

        const TransportError error =
            download ? syncAwaitError<TransportError>(client().download(Path{"api/big"}))
                     : syncAwaitError<TransportError>(client().get<TaskStep>(Path{"api/big"}));
        // Told as a transport failure and not as a decoding error or a short file; it is the same
        // error whether the size was announced or counted.
        QCOMPARE(error.error(), QNetworkReply::UnknownContentError);
        QVERIFY(!error.timedOut());
    }

    void aLargeAccountsToDoListArrivesWhole()
    {
        // Past the general cap, as a to-do list of a busy person is. The general cap is lowered so
        // the reply stays small enough to parse quickly in a debug build, yet past the network
        // layer's own 10 MiB bomb threshold.
        constexpr qint64 generalCap = 16 * 1024 * 1024;
        // Only the general cap is lowered; the one for to-do lists keeps its normal value, and the
        // reply has to arrive under that one.
        client().setReplyCaps(generalCap, APIClient::maxTaskListReplyBytes);
        // 24 MiB: 8 MiB over the lowered general cap, so the reply can only get through if the
        // request for to-dos uses the other cap.
        const qsizetype size = generalCap + 8 * 1024 * 1024;
        // A short block of letters in no order, repeated: the service's gzip shrinks the reply more
        // than 40 times, as it may a real list of records of one shape.
        service().on("GET", "/api/tasks",
                     FakeReply::json(200, taskListOf(size, randomLetters(1024))).gzipped().stream());
        QVERIFY(service().requestCount() == 0);
        // Goes through the backend and not the client, because it is the backend's request for the
        // open to-dos that has to use the larger cap.
        ServiceBackend backend(client());
        // Inflated and parsed by a debug build on a busy machine: the usual limit is too short.
        const std::vector<TodoTask> tasks = syncAwait(backend.openTasks(), std::chrono::minutes(4));
        QCOMPARE(tasks.size(), std::size_t(1));
        // The title alone is longer than the general cap, which shows that the reply was over it
        // and that nothing was cut off.
        QVERIFY(tasks.front().title->size() > generalCap);
    }

    void repliesOverTheirCapAreRefusedAndLogged_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QString>("logged"); // a pattern; empty when the reply arrives
        // The middle of the log line. It allows both ways a size is noticed, announced in advance
        // or counted while reading, and leaves the number of bytes open; each row adds the cap it
        // expects.
        const QString size = QStringLiteral(" (announced|brought at least) \\d+ bytes, over its cap of ");
        // 6000 lies between the two caps set in the test, 1024 and 8192: too much for other
        // replies, allowed for a to-do list. The row for the steps uses the same size and is
        // refused.
        QTest::newRow("open to-dos within the to-do lists' cap") << "open" << qsizetype(6000) << "";
        QTest::newRow("open to-dos over it")
            << "open" << qsizetype(9000) << "^A reply over its cap was refused: GET api/tasks" + size + "8192$";
        QTest::newRow("completed to-dos over it")
            << "completed" << qsizetype(9000) << "^A reply over its cap was refused: GET api/tasks" + size + "8192$";
        // Every other endpoint keeps the general cap; the log names no id of the request.
        QTest::newRow("steps over the general cap")
            << "steps" << qsizetype(6000) << "^A reply over its cap was refused: GET api/tasks/…/steps" + size + "1024$";
    }
    void repliesOverTheirCapAreRefusedAndLogged()
    {
        QFETCH(QString, endpoint);
        QFETCH(qsizetype, size);
        QFETCH(QString, logged);
        client().setReplyCaps(1024, 8192);
        const QByteArray title = randomLetters(size);
        // The title alone already has `size` letters, so a body is slightly larger than the row
        // says: 6031 bytes for a to-do list of 6000, still below 8192.
        const QByteArray body = endpoint == "steps" ? stepListOf(title) : taskListOf(size, title);
        service().on("GET", endpoint == "steps" ? "/api/tasks/42/steps" : "/api/tasks", FakeReply::json(200, body));
        ServiceBackend backend(client());
        // The captures of a coroutine lambda live in the lambda object, not in the coroutine. It
        // is therefore kept in a named variable that lasts until the request has been awaited; a
        // temporary would be gone at the first suspension.
        const auto request = [&]() -> QCoro::Task<std::size_t> {
            if (endpoint == "open")
                co_return (co_await backend.openTasks()).size();
            if (endpoint == "completed")
                co_return (co_await backend.completedTasks()).size();
            co_return (co_await backend.steps(QStringLiteral("42"))).size();
        };
        if (logged.isEmpty()) {
            QCOMPARE(syncAwait(request()), std::size_t(1));
            return;
        }
        // Said as such, with no part of the reply; the caller gets an error, never an empty list.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        // The log line announced to QtTest just before is also required: a test fails when a
        // message it was told to expect does not come.
        const TransportError error = syncAwaitError<TransportError>(request());
        QCOMPARE(error.error(), QNetworkReply::UnknownContentError);
    }

    void bodiesAtTheLimitArrive()
    {
        // Exactly the limit, so the limit itself is still allowed. The reply is streamed without a
        // length, so the count of the received bytes decides.
        const QByteArray file(qsizetype(APIClient::maxDownloadBytes), 'x');
        service().on("GET", "/api/file", FakeReply::text(200, file, "application/octet-stream").stream());
        QCOMPARE(syncAwait(client().download(Path{"api/file"})).size(), file.size());
    }

    void errorMessagesAreCutToAReadableLength_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // 299 letters and the ellipsis: a cut message has 300 characters in all, the longest one
        // that is shown.
        const QString longMessage = QString(299, QLatin1Char('m')) + QChar(0x2026);
        QTest::newRow("long message")
            << QByteArray("{\"error\":\"boom\",\"message\":\"" + QByteArray(1000, 'm') + "\"}")
            << longMessage;
        QTest::newRow("long error, no message")
            << QByteArray("{\"error\":\"" + QByteArray(1000, 'm') + "\"}") << longMessage;
        // Each emoji takes two UTF-16 units. Keeping 299 units would end in the middle of the
        // first one, right after the 298 letters, so the cut moves back by one and the result is
        // one unit shorter than usual.
        QTest::newRow("a surrogate pair is not split")
            << QByteArray("{\"message\":\"" + QByteArray(298, 'm') +
                          QByteArray("\xF0\x9F\x98\x80").repeated(10) + "\"}")
            << QString(298, QLatin1Char('m')) + QChar(0x2026);
        // Only the start of a huge body is read; it is no longer JSON.
        QTest::newRow("huge body") << QByteArray("{\"error\":\"boom\",\"message\":\"" +
                                                 QByteArray(20 * 1024 * 1024, 'm') + "\"}")
                                   << QStringLiteral("Request failed (500)");
        // 300 letters are allowed as they are; the ellipsis appears only when something was left
        // out.
        QTest::newRow("message just short enough")
            << QByteArray("{\"message\":\"" + QByteArray(300, 'm') + "\"}") << QString(300, QLatin1Char('m'));
    }
    void errorMessagesAreCutToAReadableLength()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        service().on("PATCH", "/api/tasks/7", FakeReply::json(500, body));
        const APIError error =
            syncAwaitError<APIError>(client().patch(Path{"api/tasks", 7}, Json{{"title", "x"}}));
        // The status must survive even where the body was too large to be read in full.
        QCOMPARE(error.status(), 500);
        QCOMPARE(error.message(), message);
    }

    void redirectsStayOnTheServiceOrigin_data()
    {
        // The statuses differ in what they ask for: 307 and 308 repeat the request with its method
        // and body, while a GET has no body to repeat. Each must stay on the service's own origin.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("sameHost");
        QTest::newRow("307 PATCH elsewhere") << 307 << QStringLiteral("PATCH") << false;
        QTest::newRow("308 POST elsewhere") << 308 << QStringLiteral("POST") << false;
        QTest::newRow("302 GET elsewhere") << 302 << QStringLiteral("GET") << false;
        QTest::newRow("307 PATCH on the same host") << 307 << QStringLiteral("PATCH") << true;
        QTest::newRow("302 GET on the same host") << 302 << QStringLiteral("GET") << true;
    }
    void redirectsStayOnTheServiceOrigin()
    {
        QFETCH(int, status);
        QFETCH(QString, method);
        QFETCH(bool, sameHost);
        // Another service on another port of the same machine: another origin all the same.
        FakeService elsewhere;
        FakeService& target = sameHost ? service() : elsewhere;
        const QByteArray location = target.baseUrl().toString().toUtf8() + "/api/moved";
        service().on(method, "/api/tasks/7", FakeReply::json(status, "{}").header("Location", location));
        // The target could answer well in each row, also on the other origin. If the client
        // followed the redirect there, the request would succeed and be counted, so the test would
        // notice.
        target.on(method, "/api/moved", FakeReply::json(200, stepJson));

        const Json body{{"title", "secret"}};
        // All three calls give a task of the same type, which is what lets one expression choose
        // between them. The body goes with PATCH and POST only.
        auto task = method == QLatin1String("PATCH")  ? client().patch<TaskStep>(Path{"api/tasks", 7}, body)
                    : method == QLatin1String("POST") ? client().post<TaskStep>(Path{"api/tasks", 7}, body)
                                                      : client().get<TaskStep>(Path{"api/tasks", 7});
        if (sameHost) {
            QCOMPARE(syncAwait(std::move(task)).title, QStringLiteral("Call back"));
            const RecordedRequest followed = service().lastRequest();
            QCOMPARE(followed.rawPath, QStringLiteral("/api/moved"));
            // Following the redirect must not turn the PATCH into a GET, or the change would be
            // lost without an error.
            QCOMPARE(followed.method, method);
        } else {
            (void)syncAwaitError<TransportError>(std::move(task));
            // The error alone would not be enough: the other origin must not have received the
            // request at all, nor the body with it.
            QCOMPARE(elsewhere.requestCount(), 0);
        }
    }

    // --- downloads -------------------------------------------------------------------------------

    void downloads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        // The length of 11 is given because the data starts with a zero byte; as a C string it
        // would be empty. The bytes are no JSON, which a download must not mind.
        QTest::newRow("bytes as they are") << 200 << QByteArray("\x00\x01{not json", 11) << true;
        // An empty body is a valid file, whereas for a decoded reply it is an error.
        QTest::newRow("empty file") << 200 << QByteArray() << true;
        QTest::newRow("206 is success") << 206 << QByteArray("part") << true;
        QTest::newRow("404 with an error body")
            << 404 << QByteArray(R"({"error":"gone","message":"Gone"})") << false;
        QTest::newRow("500") << 500 << QByteArray() << false;
    }
    void downloads()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        service().on("GET", "/api/tasks/1/files/2/data",
                     FakeReply::text(status, body, "application/octet-stream"));
        auto task = client().download(Path{"api/tasks", 1, "files", 2, "data"});
        if (succeeds) {
            QCOMPARE(syncAwait(std::move(task)), body);
        } else {
            const APIError error = syncAwaitError<APIError>(std::move(task));
            // A failed download does not read the error body: even the row with "error" and
            // "message" gives no code and only the text made from the status.
            QCOMPARE(error,
                     APIError(status, std::nullopt, QStringLiteral("Download failed (%1)").arg(status)));
        }
        const RecordedRequest request = service().lastRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        // A download takes a file of some kind, so it must not ask for JSON as the other requests
        // do.
        QVERIFY(request.header("Accept") != QByteArray("application/json"));
    }

    // What arrives while the thread is busy piles up in the reply and is read on later turns, a
    // part at a time: the body is still the service's, byte for byte, whole or cut at its cap.
    void aBodyThatPiledUpIsReadWhole_data()
    {
        // The sizes run from a small body up to the limit and one byte past it. The odd 17 bytes
        // keep the middle one from ending on a round boundary, so a last partial read is covered
        // too.
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("a little") << qsizetype(70 * 1024) << true;
        QTest::newRow("several megabytes") << qsizetype(6 * 1024 * 1024 + 17) << true;
        QTest::newRow("at the limit") << qsizetype(APIClient::maxDownloadBytes) << true;
        QTest::newRow("over the limit") << qsizetype(APIClient::maxDownloadBytes + 1) << false;
    }
    void aBodyThatPiledUpIsReadWhole()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, arrives);
        const QByteArray body = randomLetters(size);
        service().on("GET", "/api/files/large", FakeReply::text(200, body, "application/octet-stream"));
        // The request is started before the thread goes to sleep, so that the body can pile up
        // while nothing here reads it.
        auto task = client().download(Path{"api/files/large"});
        // The network's own thread receives it meanwhile.
        QThread::msleep(500);
        // What piled up is read a slice a turn, so the window goes on drawing meanwhile.
        int turns = 0;
        // A timer of 0 ms fires on each turn of the event loop, so it counts how often other work
        // could have run while the body was read.
        QTimer eachTurn;
        QObject::connect(&eachTurn, &QTimer::timeout, [&turns] { ++turns; });
        eachTurn.start(0);
        if (arrives) {
            QCOMPARE(syncAwait(std::move(task)), body);
            // One turn for each full slice is the least there can be; a read that took everything
            // at once would stay far below that for a large body. The division rounds down, so a
            // last, smaller slice is not asked for.
            QVERIFY2(turns >= size / APIClient::replySlice, qPrintable(QString::number(turns)));
        } else {
            const TransportError error = syncAwaitError<TransportError>(std::move(task));
            QCOMPARE(error.error(), QNetworkReply::UnknownContentError);
        }
    }

    void downloadsHaveTheirOwnTimeLimit()
    {
        service().on("GET", "/api/files/slow", FakeReply::text(200, "x").after(60s));
        service().on("GET", "/api/quick", FakeReply::json(200, "{}"));
        // The reverse of timeoutIsToldFromAbort: a minute for ordinary requests and 50 ms for
        // downloads.
        client().setTimeouts(60s, 50ms);
        const TransportError error =
            syncAwaitError<TransportError>(client().download(Path{"api/files/slow"}));
        QVERIFY(error.timedOut());
        // An ordinary request on the same client still succeeds, so neither the short limit nor
        // the failed download carries over to it.
        syncAwait(client().get(Path{"api/quick"}));
    }

    void failuresLeaveTheClientUsable()
    {
        // One request fails at the service and one before anything is sent; the same client must
        // then still decode a good reply.
        service().on("GET", "/api/a", FakeReply::json(500, "{}"));
        service().on("GET", "/api/b", FakeReply::json(200, stepJson));
        (void)syncAwaitError<APIError>(client().get(Path{"api/a"}));
        (void)syncAwaitError<APIError>(client().get(Path{"api", QStringLiteral("..")}));
        QCOMPARE(syncAwait(client().get<TaskStep>(Path{"api/b"})).title, QStringLiteral("Call back"));
    }

    void concurrentRequests()
    {
        service().on("GET", "/api/a", FakeReply::json(200, R"({"id":1,"title":"A"})").after(100ms));
        service().on("GET", "/api/b", FakeReply::json(200, R"({"id":2,"title":"B"})"));
        // Both requests are started before either is awaited. A is answered 100 ms late and B is
        // awaited first, so B must not have to wait behind A, and each caller must get its own
        // record.
        auto a = client().get<TaskStep>(Path{"api/a"});
        auto b = client().get<TaskStep>(Path{"api/b"});
        QCOMPARE(syncAwait(std::move(b)).title, QStringLiteral("B"));
        QCOMPARE(syncAwait(std::move(a)).title, QStringLiteral("A"));
    }
};

// Gate and the test class declare Q_OBJECT in a source file and not in a header, so the moc output
// has to be included here, after both are defined.
VELTO_TEST_MAIN(tst_APIClient)
#include "tst_APIClient.moc"

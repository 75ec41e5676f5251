#include "core/bridge/ExtensionAPI.h"

#include "core/BuildConfig.h"
#include "core/api/APIClient.h"
#include "core/api/APIError.h"
#include "core/api/PersistentCookieJar.h"
#include "core/api/ServiceBackend.h"
#include "core/api/TodoAPI.h"
#include "core/api/TodoBackend.h"
#include "core/bridge/OutsideID.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExtension, "velto.extension")

namespace velto {

namespace {

APIClient* testClient = nullptr;

} // namespace

PersistentCookieJar& ExtensionAPI::cookies()
{
    return PersistentCookieJar::shared();
}

APIClient& ExtensionAPI::client()
{
    if (testClient)
        return *testClient;
    // Made once, never destroyed, like the application's own client; both share the jar.
    static APIClient* own = [] {
        PersistentCookieJar& jar = cookies();
        jar.startLoading();
        auto* made = new APIClient(QUrl(QString::fromUtf8(build::baseUrl)), &jar);
        made->setTimeouts(requestTimeout, requestTimeout);
        return made;
    }();
    return *own;
}

void ExtensionAPI::setClientForTesting(APIClient* client)
{
    testClient = client;
}

QCoro::Task<bool> ExtensionAPI::complete(QString id)
{
    const int status = co_await completionStatus(std::move(id));
    co_return status >= 200 && status <= 299;
}

QCoro::Task<int> ExtensionAPI::completionStatus(QString id)
{
    // The id goes into the path as one segment; one that would change the path sends nothing.
    if (!isOutsideID(id))
        co_return 0;
    Json body = Json::object();
    body["completed"] = true;
    // Whoever answers the endpoints now answers here too: the sample account of demo mode takes the
    // completion itself and nothing is sent; the service gets this client's own request.
    TodoBackend& answering = TodoAPI::backend();
    if (&answering != static_cast<TodoBackend*>(&TodoAPI::service())) {
        int status = 0;
        try {
            const std::optional<TodoTask> changed = co_await answering.patch(id, body);
            status = changed ? 200 : 404;
        } catch (const APIError& error) {
            qCInfo(lcExtension) << "the completion was refused";
            status = error.status();
        } catch (...) {
            qCInfo(lcExtension) << "the completion was refused";
        }
        co_return status;
    }
    const Path path{"api/tasks", id};
    co_return co_await send(path, Method::Patch, std::move(body));
}

QCoro::Task<int> ExtensionAPI::send(Path path, Method method, Json json)
{
    QByteArray body = jsonBytes(json);
    QByteArray contentType = QByteArrayLiteral("application/json");
    try {
        const int status =
            co_await client().sendForStatus(std::move(path), method, std::move(body), std::move(contentType));
        if (status < 200 || status > 299)
            qCInfo(lcExtension) << "the service refused the request:" << status;
        co_return status;
    } catch (const APIError& error) {
        qCInfo(lcExtension) << "the request was not sent:" << error.message();
    } catch (const TransportError& error) {
        qCInfo(lcExtension) << "the request got no reply:" << error.text();
    } catch (...) {
        qCWarning(lcExtension) << "the request failed";
    }
    co_return 0;
}

} // namespace velto

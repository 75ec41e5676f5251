#include "core/session/SessionAPI.h"

#include "core/BuildConfig.h"
#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/demo/Demo.h"

namespace velto {

AccountDeletion Codec<AccountDeletion>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    AccountDeletion d;
    r.read("deleted", d.deleted);
    return d;
}

namespace SessionAPI {

namespace {

using TodoAPI::client;

// Consent paths are fixed texts of the callers; each "/"-separated piece goes into the request
// path as its own escaped segment, so no text can climb out of the path with ".." or add a query.
Path consentPath(const QString& path)
{
    Path out;
    const QStringList pieces = path.split(QLatin1Char('/'));
    for (const QString& piece : pieces)
        out /= PathPart(piece);
    return out;
}

} // namespace

QCoro::Task<User> me()
{
    if (Demo::isOn())
        co_return Demo::sampleUser();
    Path path{"api/me"};
    co_return co_await client().get<User>(std::move(path));
}

QCoro::Task<std::optional<User>> meOrNone()
{
    if (Demo::isOn())
        co_return Demo::sampleUser();
    Path path{"api/me"};
    co_return co_await client().get<std::optional<User>>(std::move(path));
}

QCoro::Task<> logout()
{
    if (Demo::isOn())
        co_return;
    Path path{"auth/logout"};
    (void)co_await client().post<std::optional<OkResponse>>(std::move(path));
}

QCoro::Task<std::optional<AccountDeletion>> deleteAccount()
{
    if (Demo::isOn())
        co_return AccountDeletion{false};
    Path path{"api/me/account/delete"};
    co_return co_await client().post<std::optional<AccountDeletion>>(std::move(path));
}

QCoro::Task<> exchange(QString ott, QString verifier)
{
    if (Demo::isOn())
        co_return;
    Json body = Json::object();
    body["ott"] = ott.toStdString();
    body["verifier"] = verifier.toStdString();
    Path path{"auth/mobile/exchange"};
    co_await client().post(std::move(path), std::move(body));
}

QCoro::Task<> demoSignIn(QString email, QString password)
{
    if (Demo::isOn())
        co_return;
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    Path path{"auth/demo"};
    co_await client().post(std::move(path), std::move(body));
}

QCoro::Task<QString> consent(QString path, QString challenge)
{
    if (Demo::isOn())
        throw APIError::offline();
    Json body = Json::object();
    body["cc"] = challenge.toStdString();
    body["tab"] = true;
    Path request = consentPath(path);
    const auto reply = co_await client().post<Wrapped<QString, "url">>(std::move(request), std::move(body));
    co_return reply.value;
}

QUrl baseURL()
{
    if (Demo::isOn())
        return QUrl(QString::fromUtf8(build::baseUrl));
    return client().baseURL();
}

} // namespace SessionAPI
} // namespace velto

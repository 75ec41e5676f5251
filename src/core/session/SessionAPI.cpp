/*
 * Plain forwarding functions for the session endpoints. None is a coroutine itself: each picks the
 * backend while the call is being made and hands back the backend's own task, so a later switch of
 * backend does not affect a task already obtained. Exceptions therefore reach whoever awaits that
 * task, and baseURL() alone answers synchronously.
 */
#include "core/session/SessionAPI.h"

#include "core/BuildConfig.h"
#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/api/TodoBackend.h"
#include "core/demo/Demo.h"

namespace velto::SessionAPI {

QCoro::Task<User> me()
{
    return TodoAPI::backend().me();
}

QCoro::Task<std::optional<User>> meOrNone()
{
    return TodoAPI::backend().meOrNone();
}

QCoro::Task<> logout()
{
    return TodoAPI::backend().logout();
}

QCoro::Task<std::optional<AccountDeletion>> deleteAccount()
{
    return TodoAPI::backend().deleteAccount();
}

QCoro::Task<> exchange(QString ott, QString verifier)
{
    return TodoAPI::backend().exchange(std::move(ott), std::move(verifier));
}

QCoro::Task<> demoSignIn(QString email, QString password)
{
    return TodoAPI::backend().demoSignIn(std::move(email), std::move(password));
}

QCoro::Task<QString> consent(QString path, QString challenge)
{
    return TodoAPI::backend().consent(std::move(path), std::move(challenge));
}

QUrl baseURL()
{
    // Reading the address must not start the shared client in demo mode.
    if (Demo::isOn())
        return QUrl(QString::fromUtf8(build::baseUrl));
    return TodoAPI::client().baseURL();
}

} // namespace velto::SessionAPI

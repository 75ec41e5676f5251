#include "core/session/KeptSecrets.h"

#include "core/api/APIClient.h"
#include "core/api/PersistentCookieJar.h"
#include "core/api/TodoAPI.h"
#include "core/session/SignInVerifier.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <memory>

Q_LOGGING_CATEGORY(lcKeptSecrets, "velto.session.secrets")

namespace velto {

bool settleKeptSecrets(std::chrono::milliseconds bound, SignInVerifier* verifier)
{
    QEventLoop loop;
    auto settled = std::make_shared<bool>(false);
    auto wait = [](QPointer<PersistentCookieJar> jar, QPointer<SignInVerifier> verifier,
                   QPointer<QEventLoop> loop, std::shared_ptr<bool> settled) -> QCoro::Task<> {
        if (jar)
            co_await jar->whenLoaded();
        if (jar)
            co_await jar->whenSaved();
        if (verifier)
            co_await verifier->whenSaved();
        *settled = true;
        if (loop)
            loop->quit();
    };
    auto* jar = qobject_cast<PersistentCookieJar*>(TodoAPI::client().session().cookieJar());
    const QCoro::Task<> waiting = wait(jar, verifier, &loop, settled);
    if (*settled)
        return true;
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    loop.exec();
    if (!*settled)
        qCInfo(lcKeptSecrets) << "the keyring did not take the last change of the kept secrets in time";
    return *settled;
}

} // namespace velto

#include "core/session/KeptSecrets.h"

#include "core/api/APIClient.h"
#include "core/api/PersistentCookieJar.h"
#include "core/api/TodoAPI.h"
#include "core/async/Settle.h"
#include "core/session/SignInVerifier.h"

#include <QLoggingCategory>
#include <QPointer>

#include <QCoro/QCoroTask>

Q_LOGGING_CATEGORY(lcKeptSecrets, "velto.session.secrets")

namespace velto {

bool settleKeptSecrets(std::chrono::milliseconds bound, SignInVerifier* verifier)
{
    auto wait = [](QPointer<PersistentCookieJar> jar, QPointer<SignInVerifier> verifier) -> QCoro::Task<> {
        if (jar)
            co_await jar->whenLoaded();
        if (jar)
            co_await jar->whenSaved();
        if (verifier)
            co_await verifier->whenSaved();
    };
    // A client never made has read no session and has none to save (demo mode, a verb that
    // needed no request).
    APIClient* client = TodoAPI::clientIfMade();
    auto* jar = client ? qobject_cast<PersistentCookieJar*>(client->session().cookieJar()) : nullptr;
    const bool settled = settleWithin(bound, wait(jar, verifier));
    if (!settled)
        qCInfo(lcKeptSecrets) << "the keyring did not take the last change of the kept secrets in time";
    return settled;
}

} // namespace velto

#include "core/bridge/ExtensionAPI.h"

#include "core/BuildConfig.h"
#include "core/api/PersistentCookieJar.h"
#include "platform/CredentialStore.h"

#include <QUrl>

namespace velto {

PersistentCookieJar& ExtensionAPI::cookies()
{
    // Never destroyed: the network session that uses it lives as long as the process.
    static PersistentCookieJar* jar =
        new PersistentCookieJar(CredentialStore::shared(), QUrl(QString::fromUtf8(build::baseUrl)));
    return *jar;
}

} // namespace velto

#include "core/bridge/ExtensionAPI.h"

#include "core/api/PersistentCookieJar.h"

namespace velto {

PersistentCookieJar& ExtensionAPI::cookies()
{
    return PersistentCookieJar::shared();
}

} // namespace velto

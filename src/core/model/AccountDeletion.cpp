/*
 * Decodes the service's answer to an account deletion, whose `deleted` flag may be absent.
 */
#include "core/model/AccountDeletion.h"

namespace velto {

AccountDeletion Codec<AccountDeletion>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    AccountDeletion d;
    r.read("deleted", d.deleted);
    return d;
}

} // namespace velto

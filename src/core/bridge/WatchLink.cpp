/*
 * A function-local static, so concurrent first calls still construct it once.
 */
#include "core/bridge/WatchLink.h"

namespace velto {

WatchLink& WatchLink::shared()
{
    static WatchLink link;
    return link;
}

} // namespace velto

#include "core/api/TodoAPI.h"

#include "core/api/APIClient.h"

#include <atomic>

namespace velto::TodoAPI {

namespace {

std::atomic<APIClient*> redirected{nullptr};

} // namespace

APIClient& client()
{
    if (APIClient* c = redirected.load())
        return *c;
    return APIClient::shared();
}

void setClientForTesting(APIClient* c)
{
    redirected.store(c);
}

} // namespace velto::TodoAPI

#pragma once

// Points the endpoint functions at a test's own client, usually one on the FakeService.

#include "core/api/ServiceBackend.h"
#include "core/api/TodoAPI.h"

namespace velto::test {

/// For the life of the object the service is a ServiceBackend over `client`. By default every
/// endpoint call goes to it whatever the demo switch says; with TodoAPI::bySwitch the switch still
/// sends calls to the sample account while it is on. `client` must outlive the object.
class PickService {
public:
    explicit PickService(APIClient& client)
        : m_backend(client)
        , m_pick(m_backend)
    {
    }
    PickService(APIClient& client, TodoAPI::BySwitch)
        : m_backend(client)
        , m_pick(m_backend, TodoAPI::bySwitch)
    {
    }

    ServiceBackend& backend() { return m_backend; }

private:
    ServiceBackend m_backend;
    TodoAPI::PickBackend m_pick;
};

} // namespace velto::test

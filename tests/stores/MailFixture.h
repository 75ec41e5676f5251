#pragma once

// Shared set-up of the mailbox, promise and mail-reading store tests: the endpoints pointed at the
// fake service, demo mode off, and the stores' own clock, reminder engine and mailbox list.

#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "core/json/Json.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "support/FakeService.h"
#include "support/LetWorkEnd.h"
#include "support/PickService.h"

#include <QFile>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto::test {

struct MailFixture {
    FakeService service;
    APIClient client{service.baseUrl()};
    PickService pick{client};
    FakeClock clock;
    ReminderEngine engine{&clock};

    MailFixture() { UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false); }
    ~MailFixture()
    {
        endOpenRequests(client);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }
    MailFixture(const MailFixture&) = delete;
    MailFixture& operator=(const MailFixture&) = delete;

    int count(const QString& method, const QString& path) const
    {
        int n = 0;
        for (const auto& r : service.requests())
            n += r.method == method && r.rawPath == path ? 1 : 0;
        return n;
    }
};

/// Whether the cache file of `name` exists on disk.
inline bool cacheFileExists(const QString& name)
{
    const auto file = DiskCache::url(name);
    return file && QFile::exists(*file);
}

inline std::vector<Mailbox> mailboxesFrom(const char* json)
{
    return decodeJsonBytes<std::vector<Mailbox>>(QByteArray(json));
}

template <typename Records>
QStringList idsOf(const Records& records)
{
    QStringList out;
    for (const auto& r : records)
        out << r.id.value;
    return out;
}

} // namespace velto::test

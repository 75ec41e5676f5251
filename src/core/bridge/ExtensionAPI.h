#pragma once

#include "core/api/APIClient.h"
#include "core/api/Path.h"
#include "core/json/Json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>

namespace velto {

class PersistentCookieJar;

/// The minimal client of the code that may run outside the main window (the mark-done intent, a
/// widget or extension of the group): one JSON request, reported only as accepted or not. It
/// identifies the person by the same cookie as the application's own client.
class ExtensionAPI {
public:
    /// How long a request may wait for data before it counts as failed: the request's own minute.
    static constexpr std::chrono::milliseconds requestTimeout{60'000};

    /// The cookie jar of the service session. Where an app-group container exists it would be the
    /// group's shared jar; this desktop build has none, so it is always the process-wide jar that
    /// the service client owns (PersistentCookieJar::shared()).
    static PersistentCookieJar& cookies();

    /// Asks the service to complete the to-do `id`: PATCH "api/tasks/<id>" with {"completed": true},
    /// "Content-Type: application/json" and nothing else of its own. True exactly for a reply
    /// with a status from 200 to 299; false for any other status, no reply, a timeout, and an id
    /// that is no plain path segment (isOutsideID()), which sends nothing. Never throws.
    static QCoro::Task<bool> complete(QString id);
    /// complete() with the answer's HTTP status instead of the flag: 0 when no reply came (nothing
    /// sent, no connection, a timeout). In demo mode the sample account answers 200 for a to-do it
    /// holds and 404 for one it does not. Never throws.
    static QCoro::Task<int> completionStatus(QString id);

    /// The client the requests go through: one of its own over the build's base address and
    /// cookies(), with requestTimeout, unless a test set another.
    static APIClient& client();
    /// Sends every later request through `client` (nullptr: back to the own one). For tests.
    static void setClientForTesting(APIClient* client);

private:
    static QCoro::Task<int> send(Path path, Method method, Json json);
};

} // namespace velto

// Promises, connected mailboxes and the reading of mail.

#include "core/api/TodoAPI.h"

#include "core/api/APIClient.h"
#include "core/demo/Demo.h"

namespace velto::TodoAPI {

QCoro::Task<std::vector<Promise>> openPromises()
{
    // The sample data is returned without a filter here; only the service request narrows by
    // status.
    if (Demo::isOn())
        co_return Demo::promises();
    Path path = Path{"api/commitments"}.query(QStringLiteral("status"), QStringLiteral("open"));
    auto reply = co_await client().get<Wrapped<std::vector<Promise>, "commitments">>(std::move(path));
    co_return std::move(reply.value);
}

// Keeping, dismissing and calendar-marking change nothing in demo mode: the sample promises are
// made afresh at every read.

QCoro::Task<> fulfillPromise(QString id)
{
    if (Demo::isOn())
        co_return;
    Path path{"api/commitments", id, "fulfill"};
    // A POST with no body: the promise's id and the action are both in the path, and no reply
    // value is handed back.
    co_await client().post(std::move(path));
}

QCoro::Task<> dismissPromise(QString id)
{
    if (Demo::isOn())
        co_return;
    Path path{"api/commitments", id, "dismiss"};
    co_await client().post(std::move(path));
}

// Unlike the two actions above, this patches the promise itself with a single field. It can only
// set the mark; no argument exists to clear it.
QCoro::Task<> promiseInCalendar(QString id)
{
    if (Demo::isOn())
        co_return;
    Json body = Json::object();
    body["calendar_added"] = true;
    Path path{"api/commitments", id};
    co_await client().patch(std::move(path), body);
}

QCoro::Task<std::vector<Mailbox>> mailboxes()
{
    if (Demo::isOn())
        co_return Demo::mailboxes();
    Path path{"api/accounts"};
    auto reply = co_await client().get<Wrapped<std::vector<Mailbox>, "accounts">>(std::move(path));
    co_return std::move(reply.value);
}

// In demo mode this one does change the sample data, unlike the promise actions.
QCoro::Task<> removeMailbox(QString id)
{
    if (Demo::isOn()) {
        Demo::removeMailbox(id);
        co_return;
    }
    Path path{"api/accounts", id};
    co_await client().del(std::move(path));
}

QCoro::Task<EmailScanSettings> emailScan()
{
    if (Demo::isOn())
        co_return Demo::emailScan();
    Path path{"api/me/todo-engine"};
    co_return co_await client().get<EmailScanSettings>(std::move(path));
}

// Patches the address that emailScan() reads and gets the same record back, so callers can take
// the returned settings as current without a second request.
QCoro::Task<EmailScanSettings> setEmailScan(bool enabled)
{
    if (Demo::isOn()) {
        // Filled by position, so the order of the fields in EmailScanSettings matters. The last
        // two are fixed whatever was set before: switching off stores and returns {false, true,
        // nullopt}.
        const EmailScanSettings now{enabled, true, std::nullopt};
        Demo::setEmailScan(now);
        co_return now;
    }
    Json body = Json::object();
    body["enabled"] = enabled;
    Path path{"api/me/todo-engine"};
    co_return co_await client().patch<EmailScanSettings>(std::move(path), body);
}

} // namespace velto::TodoAPI

// The start of the import from a Microsoft account.

#include "core/api/TodoAPI.h"

#include "core/api/APIClient.h"

namespace velto {

namespace {

/// The reply to the import start: the consent page to open in the browser.
struct ImportStartReply {
    QString url;
};

} // namespace

template <>
struct Codec<ImportStartReply> {
    static ImportStartReply decode(const Json& j, const CodingPath& path)
    {
        return {ObjectReader(j, path).required<QString>("url")};
    }
};

namespace TodoAPI {

QCoro::Task<QUrl> importStart(bool includeCompleted, bool tab)
{
    // No demo answer: the import flow runs its own simulated import in demo mode and never calls this.
    Json body = Json::object();
    body["include_completed"] = includeCompleted;
    body["tab"] = tab;
    Path path{"api/tasks/import/microsoft/start"};
    const ImportStartReply reply = co_await client().post<ImportStartReply>(std::move(path), std::move(body));
    // The address is opened in the browser: only an https address is accepted.
    co_return requireHttpsAddress(reply.url);
}

} // namespace TodoAPI

} // namespace velto

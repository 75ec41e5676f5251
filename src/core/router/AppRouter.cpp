/*
 * Turns link text into navigation requests and holds the one that waits to be carried out. open()
 * passes the text to request(), which checks scheme and host and picks a request from the host
 * name, and setPending() stores the result and signals. takePending() then moves it out again.
 */
#include "core/router/AppRouter.h"

#include "core/router/DeepLink.h"
#include "core/router/InviteCode.h"

namespace velto {

AppRouter::Request AppRouter::Request::list(ListScope scope)
{
    Request r(Kind::list);
    r.m_scope = std::move(scope);
    return r;
}

AppRouter::Request AppRouter::Request::todo(QString id)
{
    Request r(Kind::todo);
    r.m_todoID = std::move(id);
    return r;
}

AppRouter::Request AppRouter::Request::people(std::optional<QString> invite)
{
    Request r(Kind::people);
    r.m_invite = std::move(invite);
    return r;
}

// The kind is checked first because m_scope exists in a request of another kind too, holding only
// its default value.
std::optional<ListScope> AppRouter::Request::scope() const
{
    if (m_kind != Kind::list)
        return std::nullopt;
    return m_scope;
}

std::optional<QString> AppRouter::Request::todoID() const
{
    if (m_kind != Kind::todo)
        return std::nullopt;
    return m_todoID;
}

// Payloads are compared only after the kinds match, so just the field that belongs to that kind
// counts; kinds without a payload are equal by kind alone.
bool operator==(const AppRouter::Request& a, const AppRouter::Request& b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case AppRouter::Request::Kind::list:
        return a.m_scope == b.m_scope;
    case AppRouter::Request::Kind::todo:
        return a.m_todoID == b.m_todoID;
    case AppRouter::Request::Kind::people:
        return a.m_invite == b.m_invite;
    default:
        return true;
    }
}

AppRouter& AppRouter::shared()
{
    static AppRouter router;
    return router;
}

AppRouter::AppRouter(QObject* parent)
    : QObject(parent)
{
}

void AppRouter::setPending(std::optional<Request> request)
{
    m_pending = std::move(request);
    Q_EMIT pendingChanged();
}

std::optional<AppRouter::Request> AppRouter::takePending()
{
    std::optional<Request> taken = std::move(m_pending);
    // Moving from an optional leaves it engaged, so without the reset hasPending() would stay
    // true. The signal comes after it, so a slot already sees no request and may set a new one
    // without losing `taken`.
    m_pending.reset();
    if (taken)
        Q_EMIT pendingChanged();
    return taken;
}

void AppRouter::open(const QString& link)
{
    if (auto r = request(link))
        setPending(std::move(*r));
}

std::optional<AppRouter::Request> AppRouter::request(const QString& text)
{
    const std::optional<DeepLink> link = DeepLink::parse(text);
    // Text such as "veltotodo:new" has no "//" and therefore no host, so it is refused here.
    if (!link || link->scheme != QLatin1String("veltotodo") || !link->host)
        return std::nullopt;
    const QString& host = *link->host;
    if (host == QLatin1String("new"))
        return Request::newTodo();
    if (host == QLatin1String("search"))
        return Request::search();
    if (host == QLatin1String("today"))
        return Request::today();
    if (host == QLatin1String("upcoming"))
        return Request::upcoming();
    if (host == QLatin1String("promises"))
        return Request::promises();
    if (host == QLatin1String("todo")) {
        const QString id = link->lastPathComponent();
        if (id.isEmpty() || id == QLatin1String("/"))
            return std::nullopt;
        return Request::todo(id);
    }
    if (host == QLatin1String("list"))
        return Request::list(scope(link->lastPathComponent()));
    if (host == QLatin1String("invite"))
        return Request::people(InviteCode::clean(link->queryValue(u"code")));
    return std::nullopt;
}

ListScope AppRouter::scope(const QString& name)
{
    return ListScope::named(name);
}

} // namespace velto

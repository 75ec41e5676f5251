// People and invitations.

#include "core/api/TodoAPI.h"

#include "core/api/APIClient.h"
#include "core/dates/ServerDate.h"
#include "core/demo/Demo.h"

#include <QDateTime>

namespace velto {

TodoAPI::Team Codec<TodoAPI::Team>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    TodoAPI::Team t;
    // Both vectors are required: a reply lacking either fails to decode, so a broken answer is not
    // shown as a team without people or invitations.
    t.members = r.required<std::vector<Person>>("members");
    t.invites = r.required<std::vector<TeamInvite>>("invites");
    r.read("invite_days", t.invite_days);
    return t;
}

TodoAPI::InvitePreview Codec<TodoAPI::InvitePreview>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    TodoAPI::InvitePreview p;
    p.inviter = r.required<Person>("inviter");
    // Required although the record defaults both flags to false. Otherwise a reply without "own"
    // would make the person's own invitation look like someone else's.
    p.own = r.required<bool>("own");
    p.already = r.required<bool>("already");
    return p;
}

namespace {

/// The reply to a new invitation.
struct CreateInviteReply {
    FlexibleID id;
    QString url;
    // Kept as the service's text and handed on to TeamInvite without being parsed; absent when the
    // reply has no expiry.
    std::optional<QString> expires_at;
};

/// The reply to accepting an invitation.
struct AcceptReply {
    Person member;
};

} // namespace

template <>
struct Codec<CreateInviteReply> {
    static CreateInviteReply decode(const Json& j, const CodingPath& path)
    {
        const ObjectReader r(j, path);
        CreateInviteReply out;
        out.id = readID(r);
        out.url = r.required<QString>("url");
        r.read("expires_at", out.expires_at);
        return out;
    }
};

template <>
struct Codec<AcceptReply> {
    static AcceptReply decode(const Json& j, const CodingPath& path)
    {
        return {ObjectReader(j, path).required<Person>("member")};
    }
};

namespace TodoAPI {

namespace {

// Previewing and accepting both send the code in the body, so it does not become part of the
// request's address.
Json codeBody(const QString& code)
{
    Json body = Json::object();
    body["code"] = code.toStdString();
    return body;
}

} // namespace

QCoro::Task<Team> team()
{
    if (Demo::isOn()) {
        co_return Demo::withState([](DemoState& s) {
            // Filled by position, in the order of Team's fields: members, invitations, days.
            return Team{s.connectedPeople(), s.invites, std::int64_t(Demo::inviteDays)};
        });
    }
    Path path{"api/team"};
    co_return co_await client().get<Team>(path);
}

QCoro::Task<NewInvite> createInvite()
{
    if (Demo::isOn()) {
        DemoState::InviteLink link = Demo::withState([](DemoState& s) { return s.createInvite(); });
        co_return NewInvite{std::move(link.invite), std::move(link.url)};
    }
    Path path{"api/team/invites"};
    // The reply holds only the id, the link and the expiry, so the full invitation record is put
    // together below.
    const CreateInviteReply reply = co_await client().post<CreateInviteReply>(path);
    // The link is shown and copied for others to open: only an https address is accepted.
    QUrl url = requireHttpsAddress(reply.url);
    // The creation time comes from this device's clock, in UTC, because the reply carries none. It
    // can differ slightly from the time the service recorded, so do not compare the two for
    // equality.
    TeamInvite invite{reply.id, isoFractional(QDateTime::currentDateTimeUtc()), reply.expires_at};
    co_return NewInvite{std::move(invite), std::move(url)};
}

QCoro::Task<InvitePreview> previewInvite(QString code)
{
    // The code is ignored in demo mode: whatever is entered previews the sample newcomer, neither
    // one's own invitation nor already connected.
    if (Demo::isOn())
        co_return Demo::withState([](DemoState& s) { return InvitePreview{s.newcomer, false, false}; });
    Path path{"api/team/invites/preview"};
    co_return co_await client().post<InvitePreview>(path, codeBody(code));
}

// Does not depend on an earlier preview: nothing is kept between the two calls, and the code is
// sent again. The demo branch ignores it here too.
QCoro::Task<Person> acceptInvite(QString code)
{
    if (Demo::isOn())
        co_return Demo::withState([](DemoState& s) { return s.acceptInvite(); });
    Path path{"api/team/invites/accept"};
    const AcceptReply reply = co_await client().post<AcceptReply>(path, codeBody(code));
    co_return reply.member;
}

// Takes the invitation's id, as found in team() or createInvite(), not the code that previewing
// and accepting use.
QCoro::Task<> revokeInvite(QString id)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.revokeInvite(id); });
        co_return;
    }
    Path path{"api/team/invites", id};
    co_await client().del(path);
}

QCoro::Task<> removeMember(QString id)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.removeMember(id); });
        co_return;
    }
    Path path{"api/team/members", id};
    co_await client().del(path);
}

} // namespace TodoAPI

} // namespace velto

// The endpoints as the service answers them: one request each through the client's pipeline.

#include "core/api/ServiceBackend.h"

#include "core/api/APIClient.h"
#include "core/api/APIError.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/api/TodoAPIReplies.h"
#include "core/dates/ServerDate.h"

#include <QDateTime>

namespace velto {

using TodoAPI::Draft;
using TodoAPI::InvitePreview;
using TodoAPI::Lists;
using TodoAPI::NewInvite;
using TodoAPI::Team;
using TodoAPI::detail::fieldsBody;
using TodoAPI::detail::ListEcho;
using TodoAPI::detail::StepEcho;

// The client is held by reference, so it must outlive this object and the requests still running
// through it.
ServiceBackend::ServiceBackend(APIClient& client)
    : m_client(client)
{
}

} // namespace velto

namespace velto {

// ---- to-dos ----------------------------------------------------------------------------------

QCoro::Task<std::vector<TodoTask>> ServiceBackend::openTasks()
{
    // Each query() call on the temporary returns the path by value, which lets the chain be
    // assigned. The first item gets "?" and the later ones "&":
    // "api/tasks?view=all&include_suggested=1" and so on.
    Path path = Path{"api/tasks"}
                    .query(QStringLiteral("view"), QStringLiteral("all"))
                    .query(QStringLiteral("include_suggested"), QStringLiteral("1"))
                    .query(QStringLiteral("include_steps"), QStringLiteral("1"))
                    .query(QStringLiteral("include_shared"), QStringLiteral("1"));
    // Wrapped picks the array out of the reply object's "tasks" key. Both to-do lists name the
    // taskList cap; the other get() calls here pass none.
    auto reply = co_await m_client.get<Wrapped<std::vector<TodoTask>, "tasks">>(std::move(path),
                                                                               APIClient::ReplyCap::taskList);
    // A member of a local is not moved implicitly, so without std::move the whole vector would be
    // copied.
    co_return std::move(reply.value);
}

QCoro::Task<std::vector<TodoTask>> ServiceBackend::completedTasks()
{
    // Unlike openTasks(), this sends neither include_suggested nor include_steps, so do not count
    // on the two replies being equally detailed.
    Path path = Path{"api/tasks"}
                    .query(QStringLiteral("view"), QStringLiteral("completed"))
                    .query(QStringLiteral("include_shared"), QStringLiteral("1"));
    auto reply = co_await m_client.get<Wrapped<std::vector<TodoTask>, "tasks">>(std::move(path),
                                                                               APIClient::ReplyCap::taskList);
    co_return std::move(reply.value);
}

QCoro::Task<TodoTask> ServiceBackend::create(Draft draft)
{
    Path path{"api/tasks"};
    // The reply is decoded as the to-do itself, with no wrapping key as in the list replies.
    co_return co_await m_client.post<TodoTask>(std::move(path), TodoAPI::newTaskBody(draft));
}

QCoro::Task<std::optional<TodoTask>> ServiceBackend::patch(QString id, Json fields)
{
    // The id becomes exactly one segment: "a/b" gives "api/tasks/a%2Fb". An empty id makes the
    // path invalid instead of addressing the whole collection.
    Path path{"api/tasks", id};
    co_return co_await m_client.patch<TodoTask>(std::move(path), fieldsBody(std::move(fields)));
}

QCoro::Task<> ServiceBackend::deleteTask(QString id)
{
    Path path{"api/tasks", id};
    co_await m_client.del(std::move(path));
}

QCoro::Task<> ServiceBackend::reorder(QStringList ids)
{
    Json body = Json::object();
    body["ids"] = integerIDs(ids);
    // The path is entirely literal; the ids travel in the body, where they need no path escaping.
    Path path{"api/tasks/reorder"};
    co_await m_client.post(std::move(path), std::move(body));
}

// ---- steps -----------------------------------------------------------------------------------

QCoro::Task<std::vector<TaskStep>> ServiceBackend::steps(QString taskID)
{
    Path path{"api/tasks", taskID, "steps"};
    auto reply = co_await m_client.get<Wrapped<std::vector<TaskStep>, "steps">>(std::move(path));
    co_return std::move(reply.value);
}

QCoro::Task<TaskStep> ServiceBackend::addStep(QString taskID, QString title)
{
    Json body = Json::object();
    // toStdString() yields UTF-8, the encoding JSON text uses, so titles outside ASCII arrive
    // intact.
    body["title"] = title.toStdString();
    Path path{"api/tasks", taskID, "steps"};
    co_return co_await m_client.post<TaskStep>(std::move(path), std::move(body));
}

// The reply is still decoded as a StepEcho before it is dropped, so one that cannot be read fails
// the call even though no value is returned.
QCoro::Task<> ServiceBackend::patchStep(QString taskID, QString stepID, Json fields)
{
    // Values and literals alternate: task "12" and step "3" give "api/tasks/12/steps/3", while
    // endpoint() shows "api/tasks/…/steps/…".
    Path path{"api/tasks", taskID, "steps", stepID};
    (void)co_await m_client.patch<StepEcho>(std::move(path), fieldsBody(std::move(fields)));
}

QCoro::Task<> ServiceBackend::deleteStep(QString taskID, QString stepID)
{
    Path path{"api/tasks", taskID, "steps", stepID};
    co_await m_client.del(std::move(path));
}

// ---- files -----------------------------------------------------------------------------------

QCoro::Task<std::vector<TaskFile>> ServiceBackend::files(QString taskID)
{
    Path path{"api/tasks", taskID, "files"};
    auto reply = co_await m_client.get<Wrapped<std::vector<TaskFile>, "files">>(std::move(path));
    co_return std::move(reply.value);
}

QCoro::Task<TaskFile> ServiceBackend::addFile(QString taskID, QString name, QString mime, QByteArray data)
{
    // Both query values are escaped whole ("&", "=", "+", "#" and spaces included), so the service
    // reads back the name and the type exactly.
    Path path = Path{"api/tasks", taskID, "files"}
                    .query(QStringLiteral("name"), name)
                    .query(QStringLiteral("type"), mime);
    // The body is the file's bytes alone, not JSON, which is why the name and type travel in the
    // query. The content type sent is fixed; the file's own type is only the query value.
    co_return co_await m_client.send<TaskFile>(std::move(path), Method::Post, std::move(data),
                                               QStringLiteral("application/octet-stream"));
}

QCoro::Task<QByteArray> ServiceBackend::fileData(QString taskID, QString fileID)
{
    Path path{"api/tasks", taskID, "files", fileID};
    // The bytes come back undecoded. A failure built by downloadFailed() has only the status and
    // no service code, so callers cannot tell such failures apart with hasCode().
    co_return co_await m_client.download(std::move(path));
}

QCoro::Task<> ServiceBackend::deleteFile(QString taskID, QString fileID)
{
    Path path{"api/tasks", taskID, "files", fileID};
    co_await m_client.del(std::move(path));
}

} // namespace velto

namespace velto {

namespace {

/// The lists reply. Only "lists" is required; the other keys read as empty when missing or null.
struct ListsResponse {
    // Wrapping the public type gives this reply its own decoder, private to these endpoints, while
    // callers receive the plain value.
    TodoAPI::Lists value;
};

/// The reply to sharing a list: the members as the service now has them, decoded and dropped.
struct MembersReply {
    std::optional<std::vector<FlexibleID>> member_ids;
};

} // namespace

// Stands outside the unnamed namespace because a specialisation belongs to the namespace of its
// template, and before lists() because it must be declared before the first use that needs it.
template <>
struct Codec<ListsResponse> {
    static ListsResponse decode(const Json& j, const CodingPath& path)
    {
        const ObjectReader r(j, path);
        ListsResponse out;
        TodoAPI::Lists& l = out.value;
        // A missing "lists" fails the whole decode, so a malformed reply cannot pass for a person
        // without lists.
        l.lists = r.required<std::vector<TaskList>>("lists");
        l.shared = r.optional<std::vector<TaskList>>("shared_lists").value_or(std::vector<TaskList>{});
        l.people = r.optional<std::vector<Person>>("people").value_or(std::vector<Person>{});
        // The id is unwrapped to its bare value; without one in the reply, the field keeps its
        // default.
        if (const auto me = r.optional<FlexibleID>("me"))
            l.me = me->value;
        // Read as an array, then inserted one by one, so repeats collapse: "files", "files",
        // "team" leaves two names. Unknown names are kept as well.
        if (const auto names = r.optional<QStringList>("features")) {
            for (const QString& name : *names)
                l.features.insert(name);
        }
        return out;
    }
};

template <>
struct Codec<MembersReply> {
    static MembersReply decode(const Json& j, const CodingPath& path)
    {
        const ObjectReader r(j, path);
        MembersReply out;
        r.read("member_ids", out.member_ids);
        return out;
    }
};

// ---- lists -----------------------------------------------------------------------------------

QCoro::Task<Lists> ServiceBackend::lists()
{
    Path path = Path{"api/tasks/lists"}.query(QStringLiteral("include_shared"), QStringLiteral("1"));
    auto reply = co_await m_client.get<ListsResponse>(std::move(path));
    co_return std::move(reply.value);
}

QCoro::Task<TaskList> ServiceBackend::createList(QString name, std::optional<QString> color,
                                                 std::optional<QString> group,
                                                 std::optional<QString> mailboxID)
{
    Json body = Json::object();
    body["name"] = name.toStdString();
    // An absent option leaves its key out of the body altogether; it is not sent as null.
    if (color)
        body["color"] = color->toStdString();
    if (group)
        body["group_name"] = group->toStdString();
    if (mailboxID) {
        // When integerID() finds no number in the text, "mailbox_id" is left out and the request
        // still goes out.
        if (const auto n = integerID(*mailboxID))
            body["mailbox_id"] = *n;
    }
    Path path{"api/tasks/lists"};
    co_return co_await m_client.post<TaskList>(std::move(path), std::move(body));
}

// The caller chooses which fields to send. The reply is decoded as a ListEcho and then dropped, so
// success returns nothing to merge.
QCoro::Task<> ServiceBackend::updateList(QString id, Json fields)
{
    Path path{"api/tasks/lists", id};
    (void)co_await m_client.patch<ListEcho>(std::move(path), fieldsBody(std::move(fields)));
}

QCoro::Task<> ServiceBackend::deleteList(QString id)
{
    Path path{"api/tasks/lists", id};
    co_await m_client.del(std::move(path));
}

QCoro::Task<> ServiceBackend::setListMembers(QString listID, QStringList memberIDs)
{
    Json body = Json::object();
    // The members go out as one array in a single request, with no separate calls for adding and
    // removing.
    body["member_ids"] = integerIDs(memberIDs);
    Path path{"api/tasks/lists", listID, "members"};
    (void)co_await m_client.put<MembersReply>(std::move(path), body);
}

QCoro::Task<> ServiceBackend::leaveList(QString id)
{
    // The last literal holds two segments and keeps its slash; passed as a QString it would be
    // escaped to "members%2Fme".
    Path path{"api/tasks/lists", id, "members/me"};
    co_await m_client.del(std::move(path));
}

// ---- categories ------------------------------------------------------------------------------

QCoro::Task<std::vector<TaskCategory>> ServiceBackend::categories()
{
    Path path{"api/tasks/categories"};
    auto reply = co_await m_client.get<Wrapped<std::vector<TaskCategory>, "categories">>(std::move(path));
    co_return std::move(reply.value);
}

namespace {

// Shared by creating and updating, so an update sends both name and color even when only one of
// them changed.
Json categoryBody(const QString& name, const QString& color)
{
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["color"] = color.toStdString();
    return body;
}

} // namespace

QCoro::Task<TaskCategory> ServiceBackend::createCategory(QString name, QString color)
{
    Path path{"api/tasks/categories"};
    co_return co_await m_client.post<TaskCategory>(std::move(path), categoryBody(name, color));
}

QCoro::Task<> ServiceBackend::updateCategory(QString id, QString name, QString color)
{
    // This update reuses ListEcho, so a change to that type's decoder affects categories as well
    // as lists.
    Path path{"api/tasks/categories", id};
    (void)co_await m_client.patch<ListEcho>(std::move(path), categoryBody(name, color));
}

QCoro::Task<> ServiceBackend::deleteCategory(QString id)
{
    Path path{"api/tasks/categories", id};
    co_await m_client.del(std::move(path));
}

} // namespace velto

namespace velto {

TodoAPI::Team Codec<TodoAPI::Team>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    TodoAPI::Team t;
    // Both arrays must be present: a team without invitations has to arrive with an empty
    // "invites", since a missing key fails the decode.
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
    // Neither flag has a fallback: a reply without "own" or "already" fails instead of being read
    // as false.
    p.own = r.required<bool>("own");
    p.already = r.required<bool>("already");
    return p;
}

namespace {

/// The reply to a new invitation.
struct CreateInviteReply {
    FlexibleID id;
    QString url;
    // Kept as the text the service sent and handed on to the TeamInvite without being parsed.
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
        // The single decoded value initialises the struct's only field; adding a field ahead of it
        // would change what this fills.
        return {ObjectReader(j, path).required<Person>("member")};
    }
};

namespace {

// Previewing and accepting both send the code this way. In a POST body it stays out of the request
// address, and it needs no path escaping.
Json codeBody(const QString& code)
{
    Json body = Json::object();
    body["code"] = code.toStdString();
    return body;
}

} // namespace

QCoro::Task<Team> ServiceBackend::team()
{
    Path path{"api/team"};
    co_return co_await m_client.get<Team>(path);
}

QCoro::Task<NewInvite> ServiceBackend::createInvite()
{
    Path path{"api/team/invites"};
    // Sent without a body. The service has already answered when the link is checked, so a
    // badURL() failure below does not prove that no invitation was made.
    const CreateInviteReply reply = co_await m_client.post<CreateInviteReply>(path);
    // The link is shown and copied for others to open: only an https address is accepted.
    QUrl url = requireHttpsAddress(reply.url);
    // The decoded reply has no creation time, so the second field takes this machine's current UTC
    // time, which can differ from the service's clock.
    TeamInvite invite{reply.id, isoFractional(QDateTime::currentDateTimeUtc()), reply.expires_at};
    co_return NewInvite{std::move(invite), std::move(url)};
}

QCoro::Task<InvitePreview> ServiceBackend::previewInvite(QString code)
{
    Path path{"api/team/invites/preview"};
    co_return co_await m_client.post<InvitePreview>(path, codeBody(code));
}

QCoro::Task<Person> ServiceBackend::acceptInvite(QString code)
{
    Path path{"api/team/invites/accept"};
    const AcceptReply reply = co_await m_client.post<AcceptReply>(path, codeBody(code));
    // Only the person is handed back; the lists and the team are not refreshed here.
    co_return reply.member;
}

QCoro::Task<> ServiceBackend::revokeInvite(QString id)
{
    Path path{"api/team/invites", id};
    co_await m_client.del(path);
}

QCoro::Task<> ServiceBackend::removeMember(QString id)
{
    Path path{"api/team/members", id};
    co_await m_client.del(path);
}

} // namespace velto

namespace velto {

QCoro::Task<std::vector<Promise>> ServiceBackend::openPromises()
{
    Path path = Path{"api/commitments"}.query(QStringLiteral("status"), QStringLiteral("open"));
    // The reply's key is "commitments", like the path; the type's name Promise is not used on the
    // wire.
    auto reply = co_await m_client.get<Wrapped<std::vector<Promise>, "commitments">>(std::move(path));
    co_return std::move(reply.value);
}

QCoro::Task<> ServiceBackend::fulfillPromise(QString id)
{
    // The action is the last segment and there is no body, so the path says everything: id "7"
    // gives "api/commitments/7/fulfill".
    Path path{"api/commitments", id, "fulfill"};
    co_await m_client.post(std::move(path));
}

QCoro::Task<> ServiceBackend::dismissPromise(QString id)
{
    Path path{"api/commitments", id, "dismiss"};
    co_await m_client.post(std::move(path));
}

QCoro::Task<> ServiceBackend::promiseInCalendar(QString id)
{
    Json body = Json::object();
    // This method can only set the mark; it has no way to send false and clear it.
    body["calendar_added"] = true;
    Path path{"api/commitments", id};
    co_await m_client.patch(std::move(path), body);
}

QCoro::Task<std::vector<Mailbox>> ServiceBackend::mailboxes()
{
    Path path{"api/accounts"};
    // The service calls these "accounts" in both the path and the key, so renaming Mailbox must
    // not touch either text.
    auto reply = co_await m_client.get<Wrapped<std::vector<Mailbox>, "accounts">>(std::move(path));
    co_return std::move(reply.value);
}

QCoro::Task<> ServiceBackend::removeMailbox(QString id)
{
    Path path{"api/accounts", id};
    co_await m_client.del(std::move(path));
}

QCoro::Task<EmailScanSettings> ServiceBackend::emailScan()
{
    Path path{"api/me/todo-engine"};
    co_return co_await m_client.get<EmailScanSettings>(std::move(path));
}

// Returns the settings decoded from the reply instead of repeating `enabled`, so the caller sees
// the state the service reports.
QCoro::Task<EmailScanSettings> ServiceBackend::setEmailScan(bool enabled)
{
    Json body = Json::object();
    body["enabled"] = enabled;
    Path path{"api/me/todo-engine"};
    co_return co_await m_client.patch<EmailScanSettings>(std::move(path), body);
}

} // namespace velto

namespace velto {

namespace {

/// The reply to the import start: the consent page to open in the browser.
struct ImportStartReply {
    // Stays plain text while decoding; importStart() makes it a QUrl only after the strict check.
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

QCoro::Task<QUrl> ServiceBackend::importStart(bool includeCompleted, bool tab)
{
    // No demo answer: the import flow runs its own simulated import in demo mode and never calls this.
    Json body = Json::object();
    body["include_completed"] = includeCompleted;
    body["tab"] = tab;
    Path path{"api/tasks/import/microsoft/start"};
    // An address with the scheme "http" decodes without trouble but then fails as badURL(). That
    // error's status of 500 is set locally and is not the status of this reply.
    const ImportStartReply reply = co_await m_client.post<ImportStartReply>(std::move(path), std::move(body));
    // The address is opened in the browser: only an https address is accepted.
    co_return requireHttpsAddress(reply.url);
}

// ---- the session -----------------------------------------------------------------------------

namespace {

// Consent paths are fixed texts of the callers; each "/"-separated piece goes into the request
// path as its own escaped segment, so no text can climb out of the path with ".." or add a query.
Path consentPath(const QString& path)
{
    Path out;
    const QStringList pieces = path.split(QLatin1Char('/'));
    // The QString overload makes each piece a value, so empty pieces are not trimmed as in a
    // literal: "/a" splits into "" and "a", and the empty one invalidates the path. The text
    // therefore needs no leading, trailing or doubled slash. endpoint() masks all pieces, giving
    // "…/…" for "a/b".
    for (const QString& piece : pieces)
        out /= PathPart(piece);
    return out;
}

} // namespace

QCoro::Task<User> ServiceBackend::me()
{
    Path path{"api/me"};
    co_return co_await m_client.get<User>(std::move(path));
}

QCoro::Task<std::optional<User>> ServiceBackend::meOrNone()
{
    Path path{"api/me"};
    // The request is the one me() sends; only the decoded type differs, and the optional leaves
    // room for a reply that holds no user.
    co_return co_await m_client.get<std::optional<User>>(std::move(path));
}

// This only tells the service. Dropping the cookies kept on this machine is the work of
// PersistentCookieJar::clear(), which is not called here.
QCoro::Task<> ServiceBackend::logout()
{
    Path path{"auth/logout"};
    (void)co_await m_client.post<std::optional<OkResponse>>(std::move(path));
}

QCoro::Task<std::optional<AccountDeletion>> ServiceBackend::deleteAccount()
{
    Path path{"api/me/account/delete"};
    // The optional result means callers must handle an answer without deletion details as well as
    // one with them.
    co_return co_await m_client.post<std::optional<AccountDeletion>>(std::move(path));
}

QCoro::Task<> ServiceBackend::exchange(QString ott, QString verifier)
{
    Json body = Json::object();
    body["ott"] = ott.toStdString();
    body["verifier"] = verifier.toStdString();
    // The path is all literal and both texts go in the body, so Path::endpoint() has neither of
    // them to show.
    Path path{"auth/mobile/exchange"};
    co_await m_client.post(std::move(path), std::move(body));
}

QCoro::Task<> ServiceBackend::demoSignIn(QString email, QString password)
{
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    Path path{"auth/demo"};
    co_await m_client.post(std::move(path), std::move(body));
}

QCoro::Task<QString> ServiceBackend::consent(QString path, QString challenge)
{
    Json body = Json::object();
    body["cc"] = challenge.toStdString();
    // Fixed here, whereas importStart() lets its caller choose the value.
    body["tab"] = true;
    Path request = consentPath(path);
    // Wrapped also serves for a single text under one key, so this reply needs no struct and
    // decoder of its own.
    const auto reply = co_await m_client.post<Wrapped<QString, "url">>(std::move(request), std::move(body));
    co_return reply.value;
}

} // namespace velto

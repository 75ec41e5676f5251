// Lists, sharing a list, and categories.

#include "core/api/TodoAPI.h"

#include "core/api/APIClient.h"
#include "core/api/APIError.h"
#include "core/api/Features.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPIReplies.h"
#include "core/demo/Demo.h"

namespace velto {

namespace {

/// The lists reply. Only "lists" is required; the other keys read as empty when missing or null.
struct ListsResponse {
    // Wrapped so that the wire keys stay in the codec below; lists() moves the record out and the
    // wrapper is dropped.
    TodoAPI::Lists value;
};

/// The reply to sharing a list: the members as the service now has them, decoded and dropped.
struct MembersReply {
    // Nothing reads this after decoding: setListMembers discards the reply, so the field only
    // makes a malformed answer show up as a decoding failure.
    std::optional<std::vector<FlexibleID>> member_ids;
};

} // namespace

template <>
struct Codec<ListsResponse> {
    static ListsResponse decode(const Json& j, const CodingPath& path)
    {
        const ObjectReader r(j, path);
        ListsResponse out;
        TodoAPI::Lists& l = out.value;
        // Required, so a reply without this key fails to decode instead of passing for an account
        // that has no lists.
        l.lists = r.required<std::vector<TaskList>>("lists");
        l.shared = r.optional<std::vector<TaskList>>("shared_lists").value_or(std::vector<TaskList>{});
        l.people = r.optional<std::vector<Person>>("people").value_or(std::vector<Person>{});
        // FlexibleID yields the id as text, the form ids have throughout these functions. Without
        // the key, `me` stays empty and the rest of the reply still counts.
        if (const auto me = r.optional<FlexibleID>("me"))
            l.me = me->value;
        // A set, so order is lost and repeats fold together: a reply of ["a", "b", "a"] leaves two
        // names.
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

namespace TodoAPI {

using detail::fieldsBody;
using detail::ListEcho;

// ---- lists -----------------------------------------------------------------------------------

QCoro::Task<Lists> lists()
{
    if (Demo::isOn()) {
        // The record is filled with copies of the sample account's vectors, so what the caller
        // gets does not change when a later demo operation edits the state.
        co_return Demo::withState([](DemoState& s) {
            Lists out;
            out.lists = s.lists;
            out.shared = s.sharedLists;
            out.people = s.people;
            // The sample person's fixed id; the service branch takes this from the reply instead.
            out.me = QStringLiteral("0");
            out.features = Features::all();
            return out;
        });
    }
    // Own and shared lists come from this single request; the decoder tells them apart by their
    // separate keys.
    Path path = Path{"api/tasks/lists"}.query(QStringLiteral("include_shared"), QStringLiteral("1"));
    auto reply = co_await client().get<ListsResponse>(std::move(path));
    co_return std::move(reply.value);
}

// Each optional argument that is absent is left out of the request altogether, so the service can
// tell "not given" from a given value.
QCoro::Task<TaskList> createList(QString name, std::optional<QString> color, std::optional<QString> group,
                                 std::optional<QString> mailboxID)
{
    if (Demo::isOn()) {
        // Checked before the account is touched, so a refused save takes no id.
        if (Demo::failSaves())
            throw APIError::offline();
        // Capturing by reference works here because the parameters live in the coroutine's frame
        // and the lambda has finished by the time its result is returned.
        co_return Demo::withState([&](DemoState& s) { return s.createList(name, color, group, mailboxID); });
    }
    Json body = Json::object();
    body["name"] = name.toStdString();
    // Only absence drops the key: a color that is present but empty is still sent, as an empty
    // string. The group below follows the same rule.
    if (color)
        body["color"] = color->toStdString();
    if (group)
        body["group_name"] = group->toStdString();
    // The service takes the mailbox as a number. An id that integerID cannot turn into one is left
    // out, and the list is then requested without a mailbox rather than the call failing.
    if (mailboxID) {
        if (const auto n = integerID(*mailboxID))
            body["mailbox_id"] = *n;
    }
    Path path{"api/tasks/lists"};
    co_return co_await client().post<TaskList>(std::move(path), std::move(body));
}

// Returns nothing, so a caller that shows the list must apply the change itself or load the lists
// again.
QCoro::Task<> updateList(QString id, Json fields)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.patchList(id, fields); });
        co_return;
    }
    Path path{"api/tasks/lists", id};
    (void)co_await client().patch<ListEcho>(std::move(path), fieldsBody(std::move(fields)));
}

QCoro::Task<> deleteList(QString id)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.deleteList(id); });
        co_return;
    }
    Path path{"api/tasks/lists", id};
    co_await client().del(std::move(path));
}

// PUT sends the whole membership, not a difference: to add one person to a list that has two, pass
// all three ids. The key is sent even when memberIDs is empty.
QCoro::Task<> setListMembers(QString listID, QStringList memberIDs)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.setListMembers(listID, memberIDs); });
        co_return;
    }
    Json body = Json::object();
    body["member_ids"] = integerIDs(memberIDs);
    Path path{"api/tasks/lists", listID, "members"};
    (void)co_await client().put<MembersReply>(std::move(path), body);
}

// Ends only the signed-in person's membership, while deleteList addresses the list itself. The
// path says "me", so the caller need not know its own id.
QCoro::Task<> leaveList(QString id)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.leaveList(id); });
        co_return;
    }
    Path path{"api/tasks/lists", id, "members/me"};
    co_await client().del(std::move(path));
}

// ---- categories ------------------------------------------------------------------------------

QCoro::Task<std::vector<TaskCategory>> categories()
{
    if (Demo::isOn())
        co_return Demo::withState([](DemoState& s) { return s.categories; });
    Path path{"api/tasks/categories"};
    auto reply = co_await client().get<Wrapped<std::vector<TaskCategory>, "categories">>(std::move(path));
    co_return std::move(reply.value);
}

namespace {

// Shared by creating and updating, so an update carries both fields as well: to change only the
// color, pass the current name along with it.
Json categoryBody(const QString& name, const QString& color)
{
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["color"] = color.toStdString();
    return body;
}

} // namespace

QCoro::Task<TaskCategory> createCategory(QString name, QString color)
{
    if (Demo::isOn())
        co_return Demo::withState([&](DemoState& s) { return s.createCategory(name, color); });
    Path path{"api/tasks/categories"};
    // The returned category is decoded from the reply, which is where its id comes from.
    co_return co_await client().post<TaskCategory>(std::move(path), categoryBody(name, color));
}

QCoro::Task<> updateCategory(QString id, QString name, QString color)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.updateCategory(id, name, color); });
        co_return;
    }
    Path path{"api/tasks/categories", id};
    (void)co_await client().patch<ListEcho>(std::move(path), categoryBody(name, color));
}

QCoro::Task<> deleteCategory(QString id)
{
    if (Demo::isOn()) {
        Demo::withState([&](DemoState& s) { s.deleteCategory(id); });
        co_return;
    }
    Path path{"api/tasks/categories", id};
    co_await client().del(std::move(path));
}

} // namespace TodoAPI

} // namespace velto

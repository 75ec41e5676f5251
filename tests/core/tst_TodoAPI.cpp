// ctest-labels: net
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/dates/ServerDate.h"
#include "platform/UserDefaults.h"

#include <functional>

// Every endpoint against a fake service: what it sends (method, path, query, body, content type)
// and what it makes of the reply.

using namespace velto;
using namespace velto::test;

namespace {

// ---- results as JSON, so one table can compare them all --------------------------------------

template <typename T>
Json toJson(const T& value)
{
    // The non-template overloads below win over this template on an exact match, so a result type
    // needs its own overload only where encodeJson alone would not give a form the tables can
    // compare.
    return encodeJson(value);
}
Json toJson(const std::optional<TodoTask>& t)
{
    return t ? encodeJson(*t) : Json(nullptr);
}
Json toJson(const TodoAPI::Lists& l)
{
    QStringList features(l.features.begin(), l.features.end());
    features.sort();
    Json out = Json::object();
    out["lists"] = encodeJson(l.lists);
    out["shared"] = encodeJson(l.shared);
    out["people"] = encodeJson(l.people);
    // Null stands for a reply whose "me" is missing or null. The text "0" is a value of its own
    // and must not be taken for absence, and an integer 7 in the reply is expected here as the
    // text "7".
    out["me"] = l.me ? Json(l.me->toStdString()) : Json(nullptr);
    out["features"] = encodeJson(features);
    return out;
}
Json toJson(const TodoAPI::Team& t)
{
    Json out = Json::object();
    out["members"] = encodeJson(t.members);
    out["invites"] = encodeJson(t.invites);
    // Stays a number when present. A missing key and an explicit null both end as null, which two
    // of the team rows check.
    out["invite_days"] = t.invite_days ? Json(*t.invite_days) : Json(nullptr);
    return out;
}
Json toJson(const TodoAPI::InvitePreview& p)
{
    // A braced list of name and value pairs makes a JSON object, so the keys here must match those
    // in the expected text of the previewInvite row.
    return Json{{"inviter", encodeJson(p.inviter)}, {"own", p.own}, {"already", p.already}};
}
Json toJson(const EmailScanSettings& s)
{
    // The optional needsMailbox keeps three states apart: null when the reply leaves it out, as in
    // the emailScan row, and otherwise true or false, as in the setEmailScan row.
    return Json{{"enabled", s.enabled},
                {"available", s.available},
                {"needsMailbox", s.needsMailbox ? Json(*s.needsMailbox) : Json(nullptr)}};
}
Json toJson(const TodoAPI::NewInvite& n)
{
    // Needed so that the failure table can wrap createInvite() in asJson(). In those rows the call
    // is expected to throw before this conversion is reached; successful invitations are checked
    // field by field in createInvite().
    return Json{{"invite", encodeJson(n.invite)}, {"url", n.url.toString().toStdString()}};
}
Json toJson(const QByteArray& bytes)
{
    // File bytes need not be valid UTF-8, which JSON text has to be, so they travel as Base64.
    return bytes.toBase64().toStdString();
}
Json toJson(const QUrl& url)
{
    // FullyEncoded leaves percent escapes in place, so the importStart row can expect state=a%2Bb
    // exactly as the reply wrote it.
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// Turns a call with a typed result into one that yields JSON, so that calls of different types fit
// the same std::function. The task is taken by value and so lives in the coroutine frame while it
// is awaited. An exception from it passes through to whoever awaits the wrapper. Keep new toJson
// overloads above this point: one for a velto type declared further down would not be found from
// here, and the generic template would be chosen without a word.
template <typename T>
QCoro::Task<Json> asJson(QCoro::Task<T> task)
{
    const T value = co_await task;
    co_return toJson(value);
}
// Calls without a result need this overload, since the template would try to declare a value of
// type void. The JSON null it returns says just that the call finished without throwing.
QCoro::Task<Json> asJson(QCoro::Task<> task)
{
    co_await task;
    co_return Json(nullptr);
}

// ---- the endpoint table ----------------------------------------------------------------------

struct Case {
    const char* name;
    // Kept as a function so that the request is made when endpoints() calls it, after init() has
    // built the service and client for that row. A task stored in the table itself would be
    // created too early and could be awaited once at most.
    std::function<QCoro::Task<Json>()> call;
    QString method;
    // Serves twice: it tells the fake service where to answer, and it is compared with the path
    // that arrived. It is the path as sent, percent escapes included and without the query.
    QString rawPath;
    // Compared as text, so the order of the parameters and the way they are escaped both count.
    // Empty means that the request must carry no query.
    QString query;
    const char* body;  // the JSON body expected; nullptr: no body and no Content-Type
    const char* reply; // a 200 reply
    // The JSON expected from toJson() for the returned value, not a copy of the reply: ids become
    // texts and unknown keys vanish. For example, the lists row sends "extra":1 and expects no
    // trace of it. Calls without a result use "null".
    const char* result;
};

// Expected texts go through the same parser as the real bodies, so white space and line breaks
// inside the raw strings do not matter. The text must not be nullptr; endpoints() checks
// Case::body before it calls this.
Json parsed(const char* text)
{
    return parseJson(QByteArray(text));
}

// Used by the rows which show that an empty list is still sent, as [] in the body, and does not
// cause the request to be skipped.
const QStringList noIDs;

// clang-format off
const std::vector<Case>& endpointCases()
{
    // Built on the first call and kept until the program ends, so the reference and the indices
    // handed to the test rows stay valid. The rows also pin down how ids are treated. In replies,
    // 7 and "x" both come out as texts. In bodies they go out as integers: "12" becomes 12, "+12"
    // and "0012" also become 12. One that is no integer is left out: list "12a" drops the whole
    // list_id key, and reordering "4", "a", "2" sends [4,2]. Duplicates survive, as in [3,5,5].
    static const std::vector<Case> cases{
        // to-dos
        {"openTasks", [] { return asJson(TodoAPI::openTasks()); },
         "GET", "/api/tasks", "view=all&include_suggested=1&include_steps=1&include_shared=1", nullptr,
         R"({"tasks":[{"id":7,"title":"A"},{"id":"x","title":"B","important":true}],"next":null})",
         R"([{"id":"7","title":"A"},{"id":"x","title":"B","important":true}])"},
        {"openTasks empty", [] { return asJson(TodoAPI::openTasks()); },
         "GET", "/api/tasks", "view=all&include_suggested=1&include_steps=1&include_shared=1", nullptr,
         R"({"tasks":[]})", "[]"},
        {"completedTasks", [] { return asJson(TodoAPI::completedTasks()); },
         "GET", "/api/tasks", "view=completed&include_shared=1", nullptr,
         R"({"tasks":[{"id":1,"title":"Old","completed_at":"2024-05-01T18:00:00.000Z"}]})",
         R"([{"id":"1","title":"Old","completed_at":"2024-05-01T18:00:00.000Z"}])"},
        {"create", [] { return asJson(TodoAPI::create({.title = "Pay rent", .listID = "12", .important = true})); },
         "POST", "/api/tasks", "", R"({"title":"Pay rent","list_id":12,"important":true})",
         R"({"id":501,"title":"Pay rent","list_id":12})", R"({"id":"501","title":"Pay rent","list_id":"12"})"},
        {"create with a list id that is no integer", [] { return asJson(TodoAPI::create({.title = "x", .listID = "12a"})); },
         "POST", "/api/tasks", "", R"({"title":"x"})", R"({"id":502,"title":"x"})", R"({"id":"502","title":"x"})"},
        {"patch", [] {
             // Four changes in one dictionary, one for each kind of value a patch carries here: a
             // plain flag, a cleared field, an id and a date.
             Json f = Json::object();
             f["completed"] = true;
             // No list must reach the service as an explicit null. Leaving the key out would mean
             // that the list is not being changed.
             f["list_id"] = TaskFields::list(std::nullopt);
             // The text "302" has to arrive as the number 302, as the expected body shows.
             f["assigned_to"] = TaskFields::person(QStringLiteral("302"));
             // 07:30 UTC is expected as 2024-05-02T07:30:00.000Z, with three digits of
             // milliseconds even though they are zero.
             f["due_at"] = TaskFields::date(QDateTime(QDate(2024, 5, 2), QTime(7, 30), Qt::UTC));
             // The two rows after this one send an empty object and a default-built Json, which is
             // null. Both must go out as {}, so a caller who never filled the dictionary does not
             // send a null body.
             return asJson(TodoAPI::patch("7", f)); },
         "PATCH", "/api/tasks/7", "",
         R"({"completed":true,"list_id":null,"assigned_to":302,"due_at":"2024-05-02T07:30:00.000Z"})",
         R"({"id":7,"title":"A","completed_at":"2024-05-02T08:00:00.000Z"})",
         R"({"id":"7","title":"A","completed_at":"2024-05-02T08:00:00.000Z"})"},
        {"patch with an empty dictionary", [] { return asJson(TodoAPI::patch("7", Json::object())); },
         "PATCH", "/api/tasks/7", "", "{}", R"({"id":7,"title":"A"})", R"({"id":"7","title":"A"})"},
        {"patch with a dictionary never filled", [] { return asJson(TodoAPI::patch("7", Json())); },
         "PATCH", "/api/tasks/7", "", "{}", R"({"id":7,"title":"A"})", R"({"id":"7","title":"A"})"},
        {"deleteTask", [] { return asJson(TodoAPI::deleteTask("7")); },
         "DELETE", "/api/tasks/7", "", nullptr, "{}", "null"},
        {"reorder", [] { return asJson(TodoAPI::reorder({"4", "a", "2"})); },
         "POST", "/api/tasks/reorder", "", R"({"ids":[4,2]})", R"({"ok":true})", "null"},
        {"reorder nothing", [] { return asJson(TodoAPI::reorder(noIDs)); },
         "POST", "/api/tasks/reorder", "", R"({"ids":[]})", "{}", "null"},
        // steps and files
        {"steps", [] { return asJson(TodoAPI::steps("42")); },
         "GET", "/api/tasks/42/steps", "", nullptr,
         R"({"steps":[{"id":"s1","title":"Call","position":1}]})", R"([{"id":"s1","title":"Call","position":1}])"},
        {"steps empty", [] { return asJson(TodoAPI::steps("42")); },
         "GET", "/api/tasks/42/steps", "", nullptr, R"({"steps":[]})", "[]"},
        {"addStep keeps white space", [] { return asJson(TodoAPI::addStep("42", "  call back ")); },
         "POST", "/api/tasks/42/steps", "", R"({"title":"  call back "})",
         R"({"id":9,"title":"  call back "})", R"({"id":"9","title":"  call back "})"},
        {"patchStep", [] { return asJson(TodoAPI::patchStep("42", "s1", Json{{"completed", true}})); },
         "PATCH", "/api/tasks/42/steps/s1", "", R"({"completed":true})", "{}", "null"},
        {"patchStep echo with id", [] { return asJson(TodoAPI::patchStep("42", "s1", Json{{"title", "New"}})); },
         "PATCH", "/api/tasks/42/steps/s1", "", R"({"title":"New"})", R"({"id":"s1"})", "null"},
        {"deleteStep", [] { return asJson(TodoAPI::deleteStep("42", "s1")); },
         "DELETE", "/api/tasks/42/steps/s1", "", nullptr, "{}", "null"},
        {"files", [] { return asJson(TodoAPI::files("42")); },
         "GET", "/api/tasks/42/files", "", nullptr,
         R"({"files":[{"id":3,"name":"a.pdf","mime":"application/pdf","size":10}]})",
         R"([{"id":"3","name":"a.pdf","mime":"application/pdf","size":10}])"},
        {"deleteFile", [] { return asJson(TodoAPI::deleteFile("42", "3")); },
         "DELETE", "/api/tasks/42/files/3", "", nullptr, "{}", "null"},
        // lists
        {"lists", [] { return asJson(TodoAPI::lists()); },
         "GET", "/api/tasks/lists", "include_shared=1", nullptr,
         R"({"lists":[{"id":101,"name":"Home"}],"shared_lists":[{"id":"106","name":"Team","owner_id":301}],
             "people":[{"id":301,"name":"Ana Ruiz","connected":true}],"me":"0","features":["team","files"],"extra":1})",
         R"({"lists":[{"id":"101","name":"Home"}],"shared":[{"id":"106","name":"Team","owner_id":"301"}],
             "people":[{"id":"301","name":"Ana Ruiz","connected":true}],"me":"0","features":["files","team"]})"},
        {"lists with only lists", [] { return asJson(TodoAPI::lists()); },
         "GET", "/api/tasks/lists", "include_shared=1", nullptr, R"({"lists":[]})",
         R"({"lists":[],"shared":[],"people":[],"me":null,"features":[]})"},
        {"lists with nulls", [] { return asJson(TodoAPI::lists()); },
         "GET", "/api/tasks/lists", "include_shared=1", nullptr,
         R"({"lists":[],"shared_lists":null,"people":null,"me":null,"features":null})",
         R"({"lists":[],"shared":[],"people":[],"me":null,"features":[]})"},
        {"lists with an integer me and a feature twice", [] { return asJson(TodoAPI::lists()); },
         "GET", "/api/tasks/lists", "include_shared=1", nullptr,
         R"({"lists":[],"me":7,"features":["reorder","reorder","future_flag"]})",
         R"({"lists":[],"shared":[],"people":[],"me":"7","features":["future_flag","reorder"]})"},
        {"createList with the name alone", [] { return asJson(TodoAPI::createList("Work")); },
         "POST", "/api/tasks/lists", "", R"({"name":"Work"})", R"({"id":7,"name":"Work"})", R"({"id":"7","name":"Work"})"},
        {"createList with empty colour and group", [] { return asJson(TodoAPI::createList("W", "", "", "+12")); },
         "POST", "/api/tasks/lists", "", R"({"name":"W","color":"","group_name":"","mailbox_id":12})",
         R"({"id":8,"name":"W","mailbox_id":12})", R"({"id":"8","name":"W","mailbox_id":"12"})"},
        {"createList with a mailbox of letters", [] { return asJson(TodoAPI::createList("W", "#ff0000", std::nullopt, "abc")); },
         "POST", "/api/tasks/lists", "", R"({"name":"W","color":"#ff0000"})", R"({"id":9,"name":"W"})", R"({"id":"9","name":"W"})"},
        {"createList with leading zeros and 20 digits", [] { return asJson(TodoAPI::createList("W", std::nullopt, "G", "0012")); },
         "POST", "/api/tasks/lists", "", R"({"name":"W","group_name":"G","mailbox_id":12})", R"({"id":9,"name":"W"})", R"({"id":"9","name":"W"})"},
        {"updateList", [] { return asJson(TodoAPI::updateList("5", Json{{"name", "X"}, {"color", nullptr}})); },
         "PATCH", "/api/tasks/lists/5", "", R"({"name":"X","color":null})", R"({"id":5})", "null"},
        {"deleteList", [] { return asJson(TodoAPI::deleteList("5")); },
         "DELETE", "/api/tasks/lists/5", "", nullptr, "{}", "null"},
        {"setListMembers", [] { return asJson(TodoAPI::setListMembers("5", {"3", "x", "5", "5"})); },
         "PUT", "/api/tasks/lists/5/members", "", R"({"member_ids":[3,5,5]})", R"({"member_ids":[3,"5"]})", "null"},
        {"setListMembers with nobody", [] { return asJson(TodoAPI::setListMembers("5", noIDs)); },
         "PUT", "/api/tasks/lists/5/members", "", R"({"member_ids":[]})", "{}", "null"},
        {"leaveList", [] { return asJson(TodoAPI::leaveList("42")); },
         "DELETE", "/api/tasks/lists/42/members/me", "", nullptr, "{}", "null"},
        // categories
        {"categories", [] { return asJson(TodoAPI::categories()); },
         "GET", "/api/tasks/categories", "", nullptr,
         R"({"categories":[{"id":201,"name":"Home","color":"#00ff00"}]})", R"([{"id":"201","name":"Home","color":"#00ff00"}])"},
        {"categories empty", [] { return asJson(TodoAPI::categories()); },
         "GET", "/api/tasks/categories", "", nullptr, R"({"categories":[]})", "[]"},
        {"createCategory with an empty colour", [] { return asJson(TodoAPI::createCategory("Home", "")); },
         "POST", "/api/tasks/categories", "", R"({"name":"Home","color":""})",
         R"({"id":210,"name":"Home","color":""})", R"({"id":"210","name":"Home","color":""})"},
        {"updateCategory sends both", [] { return asJson(TodoAPI::updateCategory("201", "Home", "#ff0000")); },
         "PATCH", "/api/tasks/categories/201", "", R"({"name":"Home","color":"#ff0000"})", "{}", "null"},
        {"deleteCategory", [] { return asJson(TodoAPI::deleteCategory("201")); },
         "DELETE", "/api/tasks/categories/201", "", nullptr, "{}", "null"},
        // team
        {"team", [] { return asJson(TodoAPI::team()); },
         "GET", "/api/team", "", nullptr,
         R"({"members":[{"id":301,"name":"Ana Ruiz"}],"invites":[{"id":12,"expires_at":"2024-06-01T12:00:00.000Z"}],"invite_days":7})",
         R"({"members":[{"id":"301","name":"Ana Ruiz"}],"invites":[{"id":"12","expires_at":"2024-06-01T12:00:00.000Z"}],"invite_days":7})"},
        {"team without invite_days", [] { return asJson(TodoAPI::team()); },
         "GET", "/api/team", "", nullptr, R"({"members":[],"invites":[]})", R"({"members":[],"invites":[],"invite_days":null})"},
        {"team with null invite_days", [] { return asJson(TodoAPI::team()); },
         "GET", "/api/team", "", nullptr, R"({"members":[],"invites":[],"invite_days":null})",
         R"({"members":[],"invites":[],"invite_days":null})"},
        {"previewInvite", [] { return asJson(TodoAPI::previewInvite(" ab+c&d ")); },
         "POST", "/api/team/invites/preview", "", R"({"code":" ab+c&d "})",
         R"({"inviter":{"id":303,"name":"Noor Haddad"},"own":true,"already":false})",
         R"({"inviter":{"id":"303","name":"Noor Haddad"},"own":true,"already":false})"},
        {"acceptInvite", [] { return asJson(TodoAPI::acceptInvite("xyz")); },
         "POST", "/api/team/invites/accept", "", R"({"code":"xyz"})",
         R"({"member":{"id":303,"name":"Noor Haddad","connected":true}})",
         R"({"id":"303","name":"Noor Haddad","connected":true})"},
        {"revokeInvite", [] { return asJson(TodoAPI::revokeInvite("12")); },
         "DELETE", "/api/team/invites/12", "", nullptr, "{}", "null"},
        {"removeMember", [] { return asJson(TodoAPI::removeMember("301")); },
         "DELETE", "/api/team/members/301", "", nullptr, "{}", "null"},
        // promises, mailboxes, mail reading
        {"openPromises", [] { return asJson(TodoAPI::openPromises()); },
         "GET", "/api/commitments", "status=open", nullptr,
         R"({"commitments":[{"id":"p1","commitment_text":"Send it"}]})", R"([{"id":"p1","commitment_text":"Send it"}])"},
        {"fulfillPromise", [] { return asJson(TodoAPI::fulfillPromise("p1")); },
         "POST", "/api/commitments/p1/fulfill", "", nullptr, "{}", "null"},
        {"dismissPromise", [] { return asJson(TodoAPI::dismissPromise("p1")); },
         "POST", "/api/commitments/p1/dismiss", "", nullptr, R"({"ok":false})", "null"},
        {"promiseInCalendar", [] { return asJson(TodoAPI::promiseInCalendar("p1")); },
         "PATCH", "/api/commitments/p1", "", R"({"calendar_added":true})", "{}", "null"},
        {"mailboxes", [] { return asJson(TodoAPI::mailboxes()); },
         "GET", "/api/accounts", "", nullptr,
         R"({"accounts":[{"id":901,"email":"a@example.com","isPrimary":true}]})",
         R"([{"id":"901","email":"a@example.com","isPrimary":true}])"},
        {"removeMailbox", [] { return asJson(TodoAPI::removeMailbox("902")); },
         "DELETE", "/api/accounts/902", "", nullptr, "{}", "null"},
        {"emailScan", [] { return asJson(TodoAPI::emailScan()); },
         "GET", "/api/me/todo-engine", "", nullptr, R"({"enabled":true,"available":true})",
         R"({"enabled":true,"available":true,"needsMailbox":null})"},
        {"setEmailScan", [] { return asJson(TodoAPI::setEmailScan(false)); },
         "PATCH", "/api/me/todo-engine", "", R"({"enabled":false})",
         R"({"enabled":false,"available":true,"needsMailbox":false})",
         R"({"enabled":false,"available":true,"needsMailbox":false})"},
        // import
        {"importStart", [] { return asJson(TodoAPI::importStart(false, true)); },
         "POST", "/api/tasks/import/microsoft/start", "", R"({"include_completed":false,"tab":true})",
         R"({"url":"https://login.example.com/consent?state=a%2Bb&x=1"})",
         R"("https://login.example.com/consent?state=a%2Bb&x=1")"},
        {"importStart with completed", [] { return asJson(TodoAPI::importStart(true, false)); },
         "POST", "/api/tasks/import/microsoft/start", "", R"({"include_completed":true,"tab":false})",
         R"({"url":"https://login.example.com/c"})", R"("https://login.example.com/c")"},
    };
    return cases;
}

/// Replies that must fail the call: a 2xx reply of the wrong shape (DecodingError), or a status
/// outside 200…299 (APIError with the service's status and code).
struct FailureCase {
    const char* name;
    // A function for the same reason as in Case: the request must not start before the service has
    // its reply scripted.
    std::function<QCoro::Task<Json>()> call;
    QString method;
    QString rawPath;
    // 204 is treated specially by failures(), which then answers without a body. It lies within
    // the 2xx range, so the expected failure is one of decoding and not an APIError.
    int status;
    // Not used for a 204 row. For an error status, its "error" value is what the row expects as
    // the code.
    const char* reply;
    const char* code; // nullptr: a decoding failure
};

// Read together with the endpoint table, these rows mark how strict decoding is. "lists" is
// required, while "shared_lists", "people", "me" and "features" may be missing but must have the
// right type when present: "me" may be text or an integer, yet true fails. One bad to-do fails the
// whole reply instead of being skipped. Calls that return nothing still check their reply:
// updateList() accepts {"id":5} and rejects {"id":true}, and deleteTask() accepts {} but not an
// empty 204.
const std::vector<FailureCase>& failureCases()
{
    // Rows are addressed by their index, so new ones can go anywhere in the list.
    static const std::vector<FailureCase> cases{
        {"open to-dos without tasks", [] { return asJson(TodoAPI::openTasks()); }, "GET", "/api/tasks", 200, "{}", nullptr},
        {"one to-do that does not decode", [] { return asJson(TodoAPI::openTasks()); }, "GET", "/api/tasks", 200,
         R"({"tasks":[{"id":1,"title":"a"},{"id":true,"title":"b"}]})", nullptr},
        {"completed to-dos as a list", [] { return asJson(TodoAPI::completedTasks()); }, "GET", "/api/tasks", 200, "[]", nullptr},
        {"patch answered with null", [] { return asJson(TodoAPI::patch("7", Json::object())); }, "PATCH", "/api/tasks/7", 200, "null", nullptr},
        {"delete answered 204 without a body", [] { return asJson(TodoAPI::deleteTask("7")); }, "DELETE", "/api/tasks/7", 204, "", nullptr},
        {"reorder answered with a list", [] { return asJson(TodoAPI::reorder({"1"})); }, "POST", "/api/tasks/reorder", 200, "[]", nullptr},
        {"steps without steps", [] { return asJson(TodoAPI::steps("42")); }, "GET", "/api/tasks/42/steps", 200, R"({"step":[]})", nullptr},
        {"step echo with a wrong id", [] { return asJson(TodoAPI::patchStep("42", "s1", Json::object())); }, "PATCH", "/api/tasks/42/steps/s1", 200, R"({"id":1.5})", nullptr},
        {"files without files", [] { return asJson(TodoAPI::files("42")); }, "GET", "/api/tasks/42/files", 200, "{}", nullptr},
        {"lists without lists", [] { return asJson(TodoAPI::lists()); }, "GET", "/api/tasks/lists", 200, R"({"shared_lists":[]})", nullptr},
        {"lists with features as text", [] { return asJson(TodoAPI::lists()); }, "GET", "/api/tasks/lists", 200, R"({"lists":[],"features":"team"})", nullptr},
        {"lists with me as true", [] { return asJson(TodoAPI::lists()); }, "GET", "/api/tasks/lists", 200, R"({"lists":[],"me":true})", nullptr},
        {"list echo with a wrong id", [] { return asJson(TodoAPI::updateList("5", Json::object())); }, "PATCH", "/api/tasks/lists/5", 200, R"({"id":true})", nullptr},
        {"members reply with text", [] { return asJson(TodoAPI::setListMembers("5", {"3"})); }, "PUT", "/api/tasks/lists/5/members", 200, R"({"member_ids":"3"})", nullptr},
        {"categories without categories", [] { return asJson(TodoAPI::categories()); }, "GET", "/api/tasks/categories", 200, "{}", nullptr},
        {"category change answered with text", [] { return asJson(TodoAPI::updateCategory("1", "a", "b")); }, "PATCH", "/api/tasks/categories/1", 200, R"("ok")", nullptr},
        {"team without invites", [] { return asJson(TodoAPI::team()); }, "GET", "/api/team", 200, R"({"members":[]})", nullptr},
        {"team with fractional invite_days", [] { return asJson(TodoAPI::team()); }, "GET", "/api/team", 200, R"({"members":[],"invites":[],"invite_days":7.5})", nullptr},
        {"preview without already", [] { return asJson(TodoAPI::previewInvite("c")); }, "POST", "/api/team/invites/preview", 200, R"({"inviter":{"id":1,"name":"A"},"own":false})", nullptr},
        {"acceptance without member", [] { return asJson(TodoAPI::acceptInvite("c")); }, "POST", "/api/team/invites/accept", 200, "{}", nullptr},
        {"invitation without url", [] { return asJson(TodoAPI::createInvite()); }, "POST", "/api/team/invites", 200, R"({"id":1})", nullptr},
        {"promises without commitments", [] { return asJson(TodoAPI::openPromises()); }, "GET", "/api/commitments", 200, R"({"promises":[]})", nullptr},
        {"mailboxes without accounts", [] { return asJson(TodoAPI::mailboxes()); }, "GET", "/api/accounts", 200, "{}", nullptr},
        {"mail reading without available", [] { return asJson(TodoAPI::emailScan()); }, "GET", "/api/me/todo-engine", 200, R"({"enabled":true})", nullptr},
        {"import start without url", [] { return asJson(TodoAPI::importStart(false, true)); }, "POST", "/api/tasks/import/microsoft/start", 200, "{}", nullptr},
        {"mail reading not offered", [] { return asJson(TodoAPI::emailScan()); }, "GET", "/api/me/todo-engine", 404, R"({"error":"not_found"})", "not_found"},
        {"too many invitations", [] { return asJson(TodoAPI::createInvite()); }, "POST", "/api/team/invites", 429, R"({"error":"too_many_invites","message":"Slow down"})", "too_many_invites"},
        {"import already running", [] { return asJson(TodoAPI::importStart(true, true)); }, "POST", "/api/tasks/import/microsoft/start", 409, R"({"error":"already_running"})", "already_running"},
        {"refused edit", [] { return asJson(TodoAPI::patch("7", Json::object())); }, "PATCH", "/api/tasks/7", 403, R"({"error":"forbidden"})", "forbidden"},
        {"refused upload", [] { return asJson(TodoAPI::addFile("7", "a", "b", "c")); }, "POST", "/api/tasks/7/files", 413, R"({"error":"file_too_large"})", "file_too_large"},
    };
    return cases;
}
// clang-format on

QString bodyText(const RecordedRequest& r)
{
    // Used for the message of a failed check. Bytes that are not UTF-8 show up as replacement
    // characters, so do not compare file contents through this.
    return QString::fromUtf8(r.body);
}

// Kept outside the test class: moc loses the class when a string in its body holds a quote
// before "#".
void addCreateInviteRows()
{
    // The values of each row below must follow in the order of these columns and have exactly
    // these types, because QtTest matches them by position and type.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariant>("expiresAt"); // null: absent

    // The integer id 12 is expected as the text "12", and the expiry as the same text that the
    // reply holds.
    QTest::newRow("integer id, with expiry")
        << QByteArray(
               R"({"id":12,"url":"https://todo.example.com/todo/invite#abc","expires_at":"2024-06-01T12:00:00.000Z"})")
        << "12" << QVariant(QStringLiteral("2024-06-01T12:00:00.000Z"));
    // Here the id is already text and stays as it is. The empty QVariant stands for an expiry that
    // the reply leaves out.
    QTest::newRow("text id, no expiry")
        << QByteArray(R"({"id":"inv-1","url":"https://todo.example.com/todo/invite#abc"})") << "inv-1"
        << QVariant();
    // An explicit null expiry must count as absent. The reply also offers a created_at from 1999,
    // which has to be ignored: createInvite() demands a time between the start and the end of the
    // call, so a copied value would fail there.
    QTest::newRow("null expiry")
        << QByteArray(
               R"({"id":3,"url":"https://todo.example.com/todo/invite#abc","expires_at":null,"created_at":"1999-01-01T00:00:00.000Z"})")
        << "3" << QVariant();
}

// Ids come from outside and are placed into request paths, so these rows list the characters that
// would change the meaning of a path. An id must end up as exactly one path segment, or the
// request must not be sent.
void addIdRows()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("segment"); // empty: refused before sending

    QTest::newRow("number") << "12"
                            << "12";
    QTest::newRow("negative number") << "-12"
                                     << "-12";
    // Letters, digits and the four marks - _ . ~ need no escaping in a URL, so this id must arrive
    // unchanged.
    QTest::newRow("ordinary text id byte for byte") << "s-1_a.b~C"
                                                    << "s-1_a.b~C";
    // Unescaped, the slash would split the id into two segments and address something else.
    QTest::newRow("slash") << "a/b"
                           << "a%2Fb";
    // Dots stay as they are and the slash is escaped. That is enough, because "..%2Fadmin" is one
    // ordinary segment, while "../admin" would climb to the parent path.
    QTest::newRow("climbing up") << "../admin"
                                 << "..%2Fadmin";
    // A bare question mark would end the path and turn the rest of the id into a query.
    QTest::newRow("question mark") << "?all=1"
                                   << "%3Fall%3D1";
    // A bare number sign would start a fragment, which HTTP clients do not send, and the id would
    // be lost.
    QTest::newRow("number sign") << "#top"
                                 << "%23top";
    // The id is plain text, not something already encoded, so its percent sign is escaped too.
    // Decoding "%252F" once gives back "%2F"; passing it through unchanged would make the service
    // read a slash.
    QTest::newRow("percent escape kept as text") << "%2F"
                                                 << "%252F";
    QTest::newRow("space") << "a b"
                           << "a%20b";
    // Escaped byte by byte from UTF-8, where this letter takes the two bytes C3 and BC.
    QTest::newRow("letters outside ASCII") << QString::fromUtf8("ü") << "%C3%BC";
    // The C++ literal holds a single backslash, whose code is 5C. Some URL parsers treat a bare
    // one like a slash.
    QTest::newRow("backslash") << "a\\b"
                               << "a%5Cb";
    // Escaping cannot help here. Dots are left as they are, and URL handling removes a whole
    // segment of ".." together with the one before it, so the call has to be refused.
    QTest::newRow("dot-dot") << ".."
                             << "";
    // A segment of a single dot is likewise dropped by URL handling, which would leave the path
    // without an id.
    QTest::newRow("dot") << "."
                         << "";
    // With nothing in the id's place, "/api/tasks/%1" would become "/api/tasks/", which no longer
    // names a single to-do.
    QTest::newRow("empty") << ""
                           << "";
}

} // namespace

class tst_TodoAPI : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    // Declared between the service it talks to and the PickService that refers to it. Members are
    // destroyed in reverse order, so this order holds even where cleanup() has not run.
    std::unique_ptr<APIClient> m_client;
    std::unique_ptr<PickService> m_pick;

    FakeService& service() { return *m_service; }

private Q_SLOTS:
    // The tests count requests that really reach the fake service, so demo mode has to be off.
    // When a check in initTestCase() fails, QtTest skips the test functions, which gives one clear
    // failure instead of dozens.
    void initTestCase() { QVERIFY(!UserDefaults::standard().boolValue(QStringLiteral("velto_demo_mode"))); }
    void init()
    {
        // The order matters: the client needs the base address of a service that already exists,
        // and PickService needs the client. A new service also starts its request count at zero,
        // which the checks for exactly one request rely on.
        m_service = std::make_unique<FakeService>();
        m_client = std::make_unique<APIClient>(m_service->baseUrl());
        m_pick = std::make_unique<PickService>(*m_client);
    }
    void cleanup()
    {
        // Taken down in the reverse order of init(), so that nothing is left referring to an
        // object already gone.
        m_pick.reset();
        m_client.reset();
        m_service.reset();
    }

    void endpoints_data()
    {
        // A row carries just its position in the table. The Case itself, with its function member,
        // would first have to be made known to Qt's type system.
        QTest::addColumn<int>("index");
        // The cast to int is needed because the value must have exactly the type of the column,
        // and the loop counts in std::size_t.
        for (std::size_t i = 0; i < endpointCases().size(); ++i)
            QTest::newRow(endpointCases()[i].name) << int(i);
    }
    void endpoints()
    {
        QFETCH(int, index);
        const Case& c = endpointCases()[std::size_t(index)];
        // Must come before the call is made. A request to another method or path finds no scripted
        // reply and gets a 404, so a wrong address already fails at the await below.
        service().on(c.method, c.rawPath, FakeReply::json(200, c.reply));

        const Json result = syncAwait(c.call());

        // Exactly one request: this catches a call that repeats itself or fetches something extra,
        // and it makes lastRequest() the one that is meant.
        QCOMPARE(service().requestCount(), 1);
        const RecordedRequest r = service().lastRequest();
        QCOMPARE(r.method, c.method);
        QCOMPARE(r.rawPath, c.rawPath);
        QCOMPARE(r.query, c.query);
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        // A missing body and an empty object are different things. The patch row with an empty
        // dictionary expects "{}" and takes this branch, while fulfillPromise is a POST that must
        // send no body and no content type.
        if (c.body) {
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
            // Compared as JSON values, so spacing is free, but the number 12 and the text "12"
            // still differ.
            QCOMPARE(parseJson(r.body), parsed(c.body));
        } else {
            QVERIFY2(r.body.isEmpty(), qPrintable(bodyText(r)));
            QVERIFY(!r.hasHeader("Content-Type"));
        }
        // Both sides are written out again by jsonBytes() and compared as text, so that a failing
        // row prints the two JSON texts next to each other.
        QCOMPARE(QString::fromUtf8(jsonBytes(result)), QString::fromUtf8(jsonBytes(parsed(c.result))));
    }

    void bodyIdsAreJsonIntegers()
    {
        // The service tells 12 from "12"; ids in bodies must be numbers, not texts.
        service().on("PUT", "/api/tasks/lists/5/members", FakeReply::json(200, "{}"));
        // A sign and leading zeros are the awkward cases: "-7" must become -7 and "007" must
        // become 7.
        syncAwait(
            TodoAPI::setListMembers(QStringLiteral("5"), {QStringLiteral("-7"), QStringLiteral("007")}));
        const Json body = parseJson(service().lastRequest().body);
        // Checked on its own because comparing JSON numbers goes by value: -7.0 would equal -7 in
        // the next line, although it is not an integer in the body.
        QVERIFY(body["member_ids"][0].is_number_integer());
        QCOMPARE(body["member_ids"], Json::parse("[-7,7]"));
    }

    void failures_data()
    {
        // Works as in endpoints_data(): the index leads back to the row in failureCases().
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < failureCases().size(); ++i)
            QTest::newRow(failureCases()[i].name) << int(i);
    }
    void failures()
    {
        QFETCH(int, index);
        const FailureCase& c = failureCases()[std::size_t(index)];
        // A 204 response has no content, so it is answered with empty text instead of JSON, and
        // the row's own reply is left aside.
        service().on(c.method, c.rawPath,
                     c.status == 204 ? FakeReply::text(204, QByteArray())
                                     : FakeReply::json(c.status, c.reply));
        // A missing code marks the rows where the HTTP exchange succeeds and the content does not
        // fit. There the type of the exception is the whole check.
        if (!c.code) {
            syncAwaitError<DecodingError>(c.call());
        } else {
            // The status and the service's own code must both survive into the exception, since
            // callers can tell "not_found" from "forbidden" only by these. A message in the reply,
            // as in the 429 row, is not compared.
            const APIError e = syncAwaitError<APIError>(c.call());
            QCOMPARE(e.status(), c.status);
            QCOMPARE(e.code(), std::optional<QString>(QString::fromUtf8(c.code)));
        }
        // Counted after the failure, so it also shows that an error such as 429 or 409 did not
        // cause a second request.
        QCOMPARE(service().requestCount(), 1);
    }

    // ---- the upload and the download --------------------------------------------------------

    void addFile_data()
    {
        // The name and the type travel in the query and the data is the bare body, so the expected
        // query is written out in full for each row.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("query");

        // The length is given because the data contains a zero byte, at which a plain literal
        // would end: four characters of "%PDF" and three more bytes make 7.
        QTest::newRow("plain") << "report.pdf"
                               << "application/pdf" << QByteArray("%PDF\0\x01\xff", 7)
                               << "name=report.pdf&type=application%2Fpdf";
        // Each of these characters would be misread inside a query if left bare: & starts a new
        // parameter, # ends the query, and + is read as a space by many services. So the space
        // becomes %20 and the plus sign %2B.
        QTest::newRow("space, ampersand and friends stay inside the name")
            << "a b&c=d+e#f%g?.txt"
            << "text/plain" << QByteArray("hello")
            << "name=a%20b%26c%3Dd%2Be%23f%25g%3F.txt&type=text%2Fplain";
        // The escapes are those of the UTF-8 bytes: the first letter gives two, C3 and 9C, and the
        // tick gives three, E2, 9C and 93.
        QTest::newRow("letters outside ASCII as UTF-8 escapes")
            << QString::fromUtf8("Übersicht ✓.png") << "image/png" << QByteArray("\x89PNG", 4)
            << "name=%C3%9Cbersicht%20%E2%9C%93.png&type=image%2Fpng";
        // The parameters of the type are part of its value, so the semicolon, the space and the
        // equals sign are escaped as well.
        QTest::newRow("type with parameters") << "notes.txt"
                                              << "text/plain; charset=utf-8" << QByteArray("x")
                                              << "name=notes.txt&type=text%2Fplain%3B%20charset%3Dutf-8";
        // An empty file is still a real upload: the request goes out with a body of no bytes, and
        // addFile() expects the same content type as for the other rows.
        QTest::newRow("empty file") << "empty.txt"
                                    << "text/plain" << QByteArray() << "name=empty.txt&type=text%2Fplain";
    }
    void addFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QFETCH(QByteArray, data);
        QFETCH(QString, query);
        // The reply names the file "stored", which no row sends. The checks on the result
        // therefore prove that it was decoded from the reply and not put together from the
        // arguments.
        service().on("POST", "/api/tasks/42/files",
                     FakeReply::json(200, R"({"id":77,"name":"stored","mime":"text/plain","size":5})"));

        const TaskFile file = syncAwait(TodoAPI::addFile(QStringLiteral("42"), name, mime, data));

        // The reply gives the integer 77, and the id is expected to describe itself as text.
        QCOMPARE(file.id.description(), QStringLiteral("77"));
        QCOMPARE(file.name, QStringLiteral("stored"));
        const RecordedRequest r = service().lastRequest();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.rawPath, QStringLiteral("/api/tasks/42/files"));
        QCOMPARE(r.query, query);
        // The body must be the file byte for byte, with no multipart wrapping and no JSON around
        // it.
        QCOMPARE(r.body, data);
        // Fixed for all uploads. The file's own type goes in the query, so a text file is not
        // announced as text here either.
        QCOMPARE(r.header("Content-Type"), QByteArray("application/octet-stream"));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        // The service reads back exactly what was given.
        const QUrlQuery back(r.query);
        // FullyDecoded undoes the escapes completely, including those for % and &. The name with
        // "&c=d" in it must come back whole, not cut off at the ampersand or split into a second
        // parameter.
        QCOMPARE(back.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), name);
        QCOMPARE(back.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded), mime);
    }

    void fileData_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: success with `body`

        // Three raw bytes and the nine characters of "{not json" make the 12. The zero byte and
        // the broken JSON show that a download is passed on without being parsed or treated as
        // text.
        QTest::newRow("bytes as they are") << 200 << QByteArray("\0\x01\xfe{not json", 12) << QString();
        // No bytes with status 200 is a valid download. This differs from the JSON calls, where an
        // empty reply to deleteTask() counts as a decoding failure.
        QTest::newRow("an empty file") << 200 << QByteArray() << QString();
        // The body looks like a normal service error, but fileData() is expected to take neither
        // its code nor its message, and to build a message of its own from the status.
        QTest::newRow("404") << 404 << QByteArray(R"({"error":"gone","message":"Gone"})")
                             << QStringLiteral("Download failed (404)");
    }
    void fileData()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // The failing row is also served as octet-stream, so its JSON error text arrives as plain
        // bytes.
        service().on("GET", "/api/tasks/42/files/9",
                     FakeReply::text(status, body, "application/octet-stream"));
        // Created once and moved into whichever branch applies, as a task cannot be copied.
        auto task = TodoAPI::fileData(QStringLiteral("42"), QStringLiteral("9"));
        if (error.isEmpty()) {
            QCOMPARE(syncAwait(std::move(task)), body);
        } else {
            const APIError e = syncAwaitError<APIError>(std::move(task));
            QCOMPARE(e.status(), status);
            // Unlike the errors in failures(), a failed download carries no code, so callers have
            // to go by the status.
            QVERIFY(!e.code());
            QCOMPARE(e.message(), error);
        }
        QCOMPARE(service().lastRequest().method, QStringLiteral("GET"));
    }

    // ---- a new invitation -------------------------------------------------------------------

    void createInvite_data() { addCreateInviteRows(); }
    void createInvite()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, id);
        QFETCH(QVariant, expiresAt);
        service().on("POST", "/api/team/invites", FakeReply::json(200, reply));

        // The one millisecond on either side leaves room for rounding when the time is written
        // with milliseconds and read back.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const TodoAPI::NewInvite made = syncAwait(TodoAPI::createInvite());
        const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);

        // The part after the number sign holds the invitation's code, so the fragment must survive
        // decoding.
        QCOMPARE(made.url, QUrl(QStringLiteral("https://todo.example.com/todo/invite#abc")));
        QCOMPARE(made.invite.id.description(), id);
        // Stamped here, in the one written form, never taken from the reply.
        QVERIFY(made.invite.created_at);
        // Reading the text and writing it again must give the same text, which proves that it
        // already was in the form isoFractional() produces. The check above has to come first,
        // because this line dereferences the optional.
        QCOMPARE(isoFractional(*parseServerDate(made.invite.created_at)), *made.invite.created_at);
        const QDateTime created = *parseServerDate(made.invite.created_at);
        // The time must fall within the call itself, so neither a time from the reply nor a stale
        // one can pass.
        QVERIFY(created >= before && created <= after);
        // Presence is compared before the value, so that the dereference below happens only when
        // there is something to read.
        QCOMPARE(made.invite.expires_at.has_value(), !expiresAt.isNull());
        if (!expiresAt.isNull())
            QCOMPARE(*made.invite.expires_at, expiresAt.toString());

        const RecordedRequest r = service().lastRequest();
        QCOMPARE(r.method, QStringLiteral("POST"));
        // A POST without arguments sends no body, not even {}, and therefore no content type
        // either.
        QVERIFY(r.body.isEmpty());
        QVERIFY(!r.hasHeader("Content-Type"));
    }

    // ---- addresses carried in replies -------------------------------------------------------

    void replyAddresses_data()
    {
        // These rows cover an address that arrives in a reply and is handed on to be opened. The
        // accepted ones use https and have a host.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("https") << "https://login.example.com/consent?x=1" << true;
        QTest::newRow("https with a fragment") << "https://todo.example.com/todo/invite#code" << true;
        // Plain http is refused too, even though it is an ordinary web address with a host.
        QTest::newRow("http") << "http://login.example.com/consent" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // A scheme that belongs to an app could start an action on the device when opened, so it
        // is turned down like the others.
        QTest::newRow("own scheme") << "veltotodo://auth?ott=1" << false;
        QTest::newRow("relative") << "/todo/invite#code" << false;
        // The scheme alone is not enough: without a host there is nowhere to go.
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("not an address") << "not a url" << false;
    }
    void replyAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        // The id is valid in all rows, so that the address is the one thing that can make this
        // reply fail.
        const Json inviteReply{{"id", 1}, {"url", url.toStdString()}};
        const Json importReply{{"url", url.toStdString()}};
        // Both endpoints that return an address are scripted with the same one, since they must
        // follow the same rule. The service answers 200 even for a bad address, so the refusal has
        // to come from the client.
        service().on("POST", "/api/team/invites", FakeReply::json(200, jsonBytes(inviteReply)));
        service().on("POST", "/api/tasks/import/microsoft/start",
                     FakeReply::json(200, jsonBytes(importReply)));

        // An accepted address must come back equal to the one sent, with its query and fragment.
        if (accepted) {
            QCOMPARE(syncAwait(TodoAPI::createInvite()).url, QUrl(url));
            QCOMPARE(syncAwait(TodoAPI::importStart(false, true)), QUrl(url));
            return;
        }
        // Both calls must fail with an APIError and not a DecodingError. A missing url fails as a
        // decoding error in the failure table, while one that is present but unusable, even an
        // empty text, ends here.
        for (const APIError& e : {syncAwaitError<APIError>(TodoAPI::createInvite()),
                                  syncAwaitError<APIError>(TodoAPI::importStart(false, true))}) {
            // Compares the status, code and message together. The 500 is set on the client's side,
            // as the service itself answered 200.
            QCOMPARE(e, APIError(500, QStringLiteral("bad_url"), QStringLiteral("bad_url")));
        }
    }

    // ---- ids in paths -----------------------------------------------------------------------

    void idsInPaths_data() { addIdRows(); }
    void idsInPaths()
    {
        QFETCH(QString, id);
        QFETCH(QString, segment);
        // A harmless id for the places that are not under test, so that a failure can come only
        // from the id of the row.
        const QString one = QStringLiteral("1");

        // Each entry puts the id under test into one place of a path: at the end, in the middle,
        // or as the second id after a fixed one.
        struct Call {
            std::function<QCoro::Task<Json>()> run;
            QString method;
            QString path; // %1: the id's segment
            bool download;
        };
        // The lambdas hold references to id and one, so they must not outlive this function. Here
        // they are run inside the loop below and then dropped with the vector.
        const std::vector<Call> calls{
            {[&] { return asJson(TodoAPI::patch(id, Json::object())); }, "PATCH", "/api/tasks/%1", false},
            {[&] { return asJson(TodoAPI::deleteStep(id, one)); }, "DELETE", "/api/tasks/%1/steps/1", false},
            {[&] { return asJson(TodoAPI::patchStep(one, id, Json::object())); }, "PATCH",
             "/api/tasks/1/steps/%1", false},
            {[&] { return asJson(TodoAPI::setListMembers(id, {})); }, "PUT", "/api/tasks/lists/%1/members",
             false},
            {[&] { return asJson(TodoAPI::leaveList(id)); }, "DELETE", "/api/tasks/lists/%1/members/me",
             false},
            {[&] { return asJson(TodoAPI::fulfillPromise(id)); }, "POST", "/api/commitments/%1/fulfill",
             false},
            {[&] { return asJson(TodoAPI::removeMember(id)); }, "DELETE", "/api/team/members/%1", false},
            {[&] { return asJson(TodoAPI::addFile(id, one, one, {})); }, "POST", "/api/tasks/%1/files",
             false},
            {[&] { return asJson(TodoAPI::fileData(one, id)); }, "GET", "/api/tasks/1/files/%1", true},
        };
        for (const Call& call : calls) {
            // One service handles all the calls of a row, so its count keeps growing and must be
            // compared with the value before this call.
            const int before = service().requestCount();
            // Refused ids fail with status 0, as there was no HTTP answer, and with the code
            // "url". The unchanged count proves that nothing was sent, not even to a wrong
            // address.
            if (segment.isEmpty()) {
                const APIError e = syncAwaitError<APIError>(call.run());
                QCOMPARE(e.status(), 0);
                QCOMPARE(e.code(), std::optional<QString>(QStringLiteral("url")));
                QCOMPARE(service().requestCount(), before);
                continue;
            }
            // Unscripted: the service answers 404, which is fine here; what matters is where it went.
            try {
                // An exception of another type than APIError is not caught and fails the test, so
                // the 404 is the only kind of trouble let through here.
                syncAwait(call.run());
            } catch (const APIError&) {
            }
            QCOMPARE(service().requestCount(), before + 1);
            const RecordedRequest r = service().lastRequest();
            QCOMPARE(r.method, call.method);
            // arg() fills the %1 of the path and does not look inside the inserted text, so a
            // segment such as "a%2Fb" keeps its percent sign.
            QCOMPARE(r.rawPath, call.path.arg(segment));
            // The upload is left out because it carries the file's name and type in the query. For
            // the others a query must stay empty: an id like "?all=1" would show up here if it
            // leaked out of the path.
            if (call.method != QLatin1String("POST") || !call.path.endsWith(QLatin1String("files")))
                QCOMPARE(r.query, QString());
        }
    }

    // ---- the demo switches outside demo mode -----------------------------------------------

    void failSwitchAloneSendsAsUsual()
    {
        // Failing saves shape demo mode only; with demo mode off the requests go out.
        UserDefaults::standard().set(QStringLiteral("velto_demo_fail_saves"), true);
        // Both saves get a normal answer, so the test fails if the switch alone is enough to make
        // them throw.
        service().on("POST", "/api/tasks", FakeReply::json(200, R"({"id":1,"title":"x"})"));
        service().on("POST", "/api/tasks/lists", FakeReply::json(200, R"({"id":2,"name":"y"})"));
        QCOMPARE(syncAwait(TodoAPI::create({.title = QStringLiteral("x")})).id.description(),
                 QStringLiteral("1"));
        QCOMPARE(syncAwait(TodoAPI::createList(QStringLiteral("y"))).id.description(), QStringLiteral("2"));
        // Two requests for two saves show that the results came from the service and were not made
        // up locally.
        QCOMPARE(service().requestCount(), 2);
        // The switch is kept in UserDefaults, which init() and cleanup() do not reset, so it is
        // removed here before other tests run.
        UserDefaults::standard().remove(QStringLiteral("velto_demo_fail_saves"));
    }
};

// The include of the .moc file has to stay below the class: Q_OBJECT in a .cpp file needs its
// generated code compiled in the same file, after the full class definition.
VELTO_TEST_MAIN(tst_TodoAPI)
#include "tst_TodoAPI.moc"

#pragma once

// One function per service endpoint. Each hands the call to the backend that answers now
// (backend(), chosen afresh at every call): the sample account while the demo switch
// ("velto_demo_mode") is on and a demo backend is installed, else the service. Only importStart()
// always goes to the service. The backends (TodoBackend.h) hold the work; these functions hold
// the choice and the documentation.
//
// Failures are exceptions and reach the caller unchanged: APIError (a status outside 200…299, a
// path that does not resolve, and the few errors made here: "offline" in demo mode with failing
// saves, "bad_url" for an address in a reply that is not an https address), TransportError, and
// DecodingError (a 2xx reply that is not the reply type; acknowledgements must still be a JSON
// object). Nothing is retried, translated or logged.
//
// Ids are texts and go into paths as one escaped segment each, so an id can never re-target a
// request; an empty id, "." or ".." fails with the "url" error before anything is sent. In bodies
// ids travel as JSON integers by the integer id rule (TaskFields.h). Field dictionaries are JSON
// objects built by the callers (TaskFields has the builders); a null dictionary is sent as {}.
//
// Arguments are taken by value: the functions are coroutines that may outlive their caller's
// temporaries.

#include "core/api/TodoAPIDraft.h"
#include "core/api/TodoAPIRecords.h"
#include "core/json/Json.h"
#include "core/model/EmailScanSettings.h"
#include "core/model/Mailbox.h"
#include "core/model/Person.h"
#include "core/model/Promise.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskFile.h"
#include "core/model/TaskList.h"
#include "core/model/TaskStep.h"
#include "core/model/TeamInvite.h"
#include "core/model/TodoTask.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <vector>

namespace velto {

class APIClient;
class ServiceBackend;
class TodoBackend;

namespace TodoAPI {

// ---- to-dos ----------------------------------------------------------------------------------

/// The open to-dos with suggestions, steps and shared to-dos included.
QCoro::Task<std::vector<TodoTask>> openTasks();
/// The completed to-dos (demo: most recently completed first).
QCoro::Task<std::vector<TodoTask>> completedTasks();
/// Creates a to-do from a draft (body: newTaskBody()). Demo with failing saves: "offline".
QCoro::Task<TodoTask> create(Draft draft);
/// Changes fields of a to-do. Always a value after a request; in demo mode nothing when no sample
/// to-do has the id.
QCoro::Task<std::optional<TodoTask>> patch(QString id, Json fields);
/// Deletes a to-do (the service's "delete").
QCoro::Task<> deleteTask(QString id);
/// Saves the person's manual order, first to-do first (ids that are no integers are left out).
QCoro::Task<> reorder(QStringList ids);

/// The JSON body that create() sends for `draft`: "title" always; "list_id", "mailbox_id" and the
/// members of "category_ids" as integers by the rule; "notes" only when not empty; the dates as
/// isoFractional text; the flags only when true; "repeat" when present (also empty);
/// "category_ids" only when the draft has some. `mailboxChosen` is never sent.
Json newTaskBody(const Draft& draft);

// ---- steps and files -------------------------------------------------------------------------

QCoro::Task<std::vector<TaskStep>> steps(QString taskID);
QCoro::Task<TaskStep> addStep(QString taskID, QString title);
/// Keys "title" (text) and "completed" (Boolean).
QCoro::Task<> patchStep(QString taskID, QString stepID, Json fields);
QCoro::Task<> deleteStep(QString taskID, QString stepID);

QCoro::Task<std::vector<TaskFile>> files(QString taskID);
/// Uploads the bytes as they are ("application/octet-stream"), name and type in the query.
QCoro::Task<TaskFile> addFile(QString taskID, QString name, QString mime, QByteArray data);
/// The bytes of one file (demo: empty when the sample account has no such file).
QCoro::Task<QByteArray> fileData(QString taskID, QString fileID);
QCoro::Task<> deleteFile(QString taskID, QString fileID);

// ---- lists -----------------------------------------------------------------------------------

/// The person's lists, the lists shared with them, the people, their id and the feature names.
QCoro::Task<Lists> lists();
/// Creates a list; color and group are sent when given (also empty), the mailbox id only when it
/// is an integer. Demo with failing saves: "offline".
QCoro::Task<TaskList> createList(QString name, std::optional<QString> color = std::nullopt,
                                 std::optional<QString> group = std::nullopt,
                                 std::optional<QString> mailboxID = std::nullopt);
/// Keys "name", "color", "group_name", "background", "mailbox_id".
QCoro::Task<> updateList(QString id, Json fields);
QCoro::Task<> deleteList(QString id);
/// Shares the list with exactly these people (ids that are no integers are left out).
QCoro::Task<> setListMembers(QString listID, QStringList memberIDs);
/// Leaves a list someone else shares with the person.
QCoro::Task<> leaveList(QString id);

// ---- categories ------------------------------------------------------------------------------

QCoro::Task<std::vector<TaskCategory>> categories();
QCoro::Task<TaskCategory> createCategory(QString name, QString color);
/// Always sends both the name and the colour.
QCoro::Task<> updateCategory(QString id, QString name, QString color);
QCoro::Task<> deleteCategory(QString id);

// ---- team ------------------------------------------------------------------------------------

QCoro::Task<Team> team();
/// A one-time invitation link. Fails with "bad_url" when the reply's link is not an https address
/// (the invitation the service made is then not reported). Its `created_at` is now.
QCoro::Task<NewInvite> createInvite();
/// The code is sent as given.
QCoro::Task<InvitePreview> previewInvite(QString code);
/// Accepts an invitation; returns the person now connected.
QCoro::Task<Person> acceptInvite(QString code);
QCoro::Task<> revokeInvite(QString id);
QCoro::Task<> removeMember(QString id);

// ---- promises, mailboxes, mail reading -------------------------------------------------------

QCoro::Task<std::vector<Promise>> openPromises();
QCoro::Task<> fulfillPromise(QString id);
QCoro::Task<> dismissPromise(QString id);
/// Marks the promise as handed to the calendar.
QCoro::Task<> promiseInCalendar(QString id);
QCoro::Task<std::vector<Mailbox>> mailboxes();
QCoro::Task<> removeMailbox(QString id);
/// The mail-reading state; a service without mail reading answers 404 (an APIError).
QCoro::Task<EmailScanSettings> emailScan();
/// Turns mail reading on or off; returns the state the service now reports.
QCoro::Task<EmailScanSettings> setEmailScan(bool enabled);

// ---- import ----------------------------------------------------------------------------------

/// Starts the import from a Microsoft account and returns the consent page's address. Has no demo
/// answer: it always sends (the import flow simulates its own import in demo mode). Fails with
/// "bad_url" when the reply's address is not an https address.
QCoro::Task<QUrl> importStart(bool includeCompleted, bool tab);

// ---- which backend answers -------------------------------------------------------------------

/// The backend of a call made now: the one a test picked (PickBackend), else the demo backend
/// while its switch is on, else the service.
TodoBackend& backend();
/// The service: over APIClient::shared() unless a test picked another one.
ServiceBackend& service();
/// The client the service sends through (service().client()): its jar holds the session cookie.
APIClient& client();
/// client() when it is made already, else none: making the shared one starts reading the stored
/// session, which is no work for a process that never spoke to the service.
APIClient* clientIfMade();

/// Installs the backend that answers instead of the service while `isOn()` returns true; `isOn`
/// is asked at every call, as the switch may change while running. nullptr removes it. The demo
/// backend installs itself this way (DemoBackend::install()); `backend` must outlive every call.
void setDemoBackend(TodoBackend* backend, bool (*isOn)());

/// Tag for PickBackend: the service is replaced, the demo switch still chooses.
struct BySwitch {};
inline constexpr BySwitch bySwitch{};

/// For tests: while alive, the endpoint calls go to the picked backend instead of the one the
/// switch would choose; the previous choice comes back when it ends. Nest them freely; each must
/// end before the backend it names.
class PickBackend {
public:
    /// Every call goes to `backend`; the service stays as it was.
    explicit PickBackend(TodoBackend& backend);
    /// Every call goes to `service`, which is also service(): client() is then the client it
    /// sends through.
    explicit PickBackend(ServiceBackend& service);
    /// `service` is service(); the demo switch still chooses between it and the demo backend.
    PickBackend(ServiceBackend& service, BySwitch);
    ~PickBackend();
    PickBackend(const PickBackend&) = delete;
    PickBackend& operator=(const PickBackend&) = delete;

private:
    TodoBackend* m_previousPicked;
    ServiceBackend* m_previousService;
};

} // namespace TodoAPI

} // namespace velto

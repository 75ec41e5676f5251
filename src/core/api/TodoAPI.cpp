/*
 * Routes each to-do endpoint call to the backend in charge at that moment and builds the body of a
 * new to-do. The choice rests on file-level pointers: a picked backend wins, then the demo backend
 * while its switch is on, then the service, which is created on first need. PickBackend objects
 * change the two picked pointers and put them back when they end, so they must end in reverse
 * order of creation. The endpoint functions are plain forwarders that keep no state of their own.
 */
#include "core/api/TodoAPI.h"

#include "core/api/APIClient.h"
#include "core/api/ServiceBackend.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoBackend.h"
#include "core/dates/ServerDate.h"

namespace velto::TodoAPI {

// ---- which backend answers -------------------------------------------------------------------

namespace {

// Everything runs on the GUI thread (the endpoints are called from there only), so plain
// pointers suffice.
TodoBackend* picked = nullptr;
// Kept apart from `picked` so that service() and client() can be replaced while the demo switch
// still chooses the answering backend. It is null when the shared service is in use.
ServiceBackend* pickedService = nullptr;
// Not owned; set together with `demoIsOn` by setDemoBackend().
TodoBackend* demo = nullptr;
bool (*demoIsOn)() = nullptr;
/// The shared service, once something asked for it.
ServiceBackend* madeService = nullptr;

// The function-local static runs its initializer once, on the first call. The same expression also
// fills `madeService`, which lets clientIfMade() see whether the service exists without creating
// it.
ServiceBackend& sharedService()
{
    // Never destroyed, like the client it sends through.
    static ServiceBackend* made = madeService = new ServiceBackend(APIClient::shared());
    return *made;
}

} // namespace

TodoBackend& backend()
{
    if (picked)
        return *picked;
    // The switch is asked only when nothing is picked and a demo backend is installed, so a picked
    // backend answers even in demo mode.
    if (demo && demoIsOn && demoIsOn())
        return *demo;
    return service();
}

ServiceBackend& service()
{
    // The conditional evaluates one side only, so a picked service keeps the shared one, and with
    // it the shared client, from being made.
    return pickedService ? *pickedService : sharedService();
}

APIClient& client()
{
    return service().client();
}

// Reads the pointers directly instead of calling service(), which would create the shared service
// as a side effect. A picked service counts as made.
APIClient* clientIfMade()
{
    if (pickedService)
        return &pickedService->client();
    return madeService ? &madeService->client() : nullptr;
}

// Replaces an earlier installation. Removing the backend also drops its switch function, and a
// backend given without a switch function is never chosen, because backend() requires both.
void setDemoBackend(TodoBackend* backend, bool (*isOn)())
{
    demo = backend;
    demoIsOn = backend ? isOn : nullptr;
}

// Leaves `pickedService` alone, so importStart() and client() still use the service that was in
// force before.
PickBackend::PickBackend(TodoBackend& backend)
    : m_previousPicked(picked)
    , m_previousService(pickedService)
{
    picked = &backend;
}

// Sets both pointers: endpoint calls skip the demo switch, and service() names the same object.
PickBackend::PickBackend(ServiceBackend& service)
    : m_previousPicked(picked)
    , m_previousService(pickedService)
{
    picked = &service;
    pickedService = &service;
}

PickBackend::PickBackend(ServiceBackend& service, BySwitch)
    : m_previousPicked(picked)
    , m_previousService(pickedService)
{
    // Cleared on purpose: inside an outer PickBackend a backend may still be picked, and it would
    // win before the demo switch is asked.
    picked = nullptr;
    pickedService = &service;
}

// Restores the values saved at construction, not null, so an outer pick takes effect again. Ending
// an outer object before an inner one would bring back a pointer to a backend that may be gone.
PickBackend::~PickBackend()
{
    picked = m_previousPicked;
    pickedService = m_previousService;
}

// ---- the body of a new to-do -----------------------------------------------------------------

Json newTaskBody(const Draft& draft)
{
    // Starts as an object and gains keys only where the draft has something to say. An id that is
    // no integer leaves its key out altogether, unlike TaskFields::list(), which gives null.
    Json body = Json::object();
    body["title"] = draft.title.toStdString();
    if (draft.listID) {
        if (const auto n = integerID(*draft.listID))
            body["list_id"] = *n;
    }
    if (draft.notes && !draft.notes->isEmpty())
        body["notes"] = draft.notes->toStdString();
    if (draft.remindAt && draft.remindAt->isValid())
        body["reminder_at"] = isoFractional(*draft.remindAt).toStdString();
    if (draft.deadline && draft.deadline->isValid())
        body["due_at"] = isoFractional(*draft.deadline).toStdString();
    if (draft.important)
        body["important"] = true;
    if (draft.inToday)
        body["in_my_day"] = true;
    // Tested for presence, not content, so an empty text is still sent, unlike empty notes.
    if (draft.repeatRaw)
        body["repeat"] = draft.repeatRaw->toStdString();
    if (draft.atTop)
        body["at_top"] = true;
    // The test looks at the draft's texts before filtering: "7" and "x" give [7], while "x" alone
    // still sends the key with an empty array.
    if (!draft.categoryIDs.isEmpty())
        body["category_ids"] = integerIDs(draft.categoryIDs);
    if (draft.mailboxID) {
        if (const auto n = integerID(*draft.mailboxID))
            body["mailbox_id"] = *n;
    }
    return body;
}

// ---- the endpoints ---------------------------------------------------------------------------

QCoro::Task<std::vector<TodoTask>> openTasks()
{
    // Here and in the functions below, the backend is chosen during the call itself, not when the
    // task is awaited; flipping the demo switch afterwards does not redirect a call already made.
    return backend().openTasks();
}

QCoro::Task<std::vector<TodoTask>> completedTasks()
{
    return backend().completedTasks();
}

QCoro::Task<TodoTask> create(Draft draft)
{
    // The draft is moved on because this function's own parameter ends when it returns, possibly
    // before the task finishes. The backend's by-value parameter keeps the data for the coroutine.
    return backend().create(std::move(draft));
}

QCoro::Task<std::optional<TodoTask>> patch(QString id, Json fields)
{
    return backend().patch(std::move(id), std::move(fields));
}

QCoro::Task<> deleteTask(QString id)
{
    return backend().deleteTask(std::move(id));
}

QCoro::Task<> reorder(QStringList ids)
{
    return backend().reorder(std::move(ids));
}

QCoro::Task<std::vector<TaskStep>> steps(QString taskID)
{
    return backend().steps(std::move(taskID));
}

QCoro::Task<TaskStep> addStep(QString taskID, QString title)
{
    return backend().addStep(std::move(taskID), std::move(title));
}

QCoro::Task<> patchStep(QString taskID, QString stepID, Json fields)
{
    return backend().patchStep(std::move(taskID), std::move(stepID), std::move(fields));
}

QCoro::Task<> deleteStep(QString taskID, QString stepID)
{
    return backend().deleteStep(std::move(taskID), std::move(stepID));
}

QCoro::Task<std::vector<TaskFile>> files(QString taskID)
{
    return backend().files(std::move(taskID));
}

QCoro::Task<TaskFile> addFile(QString taskID, QString name, QString mime, QByteArray data)
{
    return backend().addFile(std::move(taskID), std::move(name), std::move(mime), std::move(data));
}

QCoro::Task<QByteArray> fileData(QString taskID, QString fileID)
{
    return backend().fileData(std::move(taskID), std::move(fileID));
}

QCoro::Task<> deleteFile(QString taskID, QString fileID)
{
    return backend().deleteFile(std::move(taskID), std::move(fileID));
}

QCoro::Task<Lists> lists()
{
    return backend().lists();
}

QCoro::Task<TaskList> createList(QString name, std::optional<QString> color, std::optional<QString> group,
                                 std::optional<QString> mailboxID)
{
    return backend().createList(std::move(name), std::move(color), std::move(group), std::move(mailboxID));
}

QCoro::Task<> updateList(QString id, Json fields)
{
    return backend().updateList(std::move(id), std::move(fields));
}

QCoro::Task<> deleteList(QString id)
{
    return backend().deleteList(std::move(id));
}

QCoro::Task<> setListMembers(QString listID, QStringList memberIDs)
{
    return backend().setListMembers(std::move(listID), std::move(memberIDs));
}

QCoro::Task<> leaveList(QString id)
{
    return backend().leaveList(std::move(id));
}

QCoro::Task<std::vector<TaskCategory>> categories()
{
    return backend().categories();
}

QCoro::Task<TaskCategory> createCategory(QString name, QString color)
{
    return backend().createCategory(std::move(name), std::move(color));
}

QCoro::Task<> updateCategory(QString id, QString name, QString color)
{
    return backend().updateCategory(std::move(id), std::move(name), std::move(color));
}

QCoro::Task<> deleteCategory(QString id)
{
    return backend().deleteCategory(std::move(id));
}

QCoro::Task<Team> team()
{
    return backend().team();
}

QCoro::Task<NewInvite> createInvite()
{
    return backend().createInvite();
}

QCoro::Task<InvitePreview> previewInvite(QString code)
{
    return backend().previewInvite(std::move(code));
}

QCoro::Task<Person> acceptInvite(QString code)
{
    return backend().acceptInvite(std::move(code));
}

QCoro::Task<> revokeInvite(QString id)
{
    return backend().revokeInvite(std::move(id));
}

QCoro::Task<> removeMember(QString id)
{
    return backend().removeMember(std::move(id));
}

QCoro::Task<std::vector<Promise>> openPromises()
{
    return backend().openPromises();
}

QCoro::Task<> fulfillPromise(QString id)
{
    return backend().fulfillPromise(std::move(id));
}

QCoro::Task<> dismissPromise(QString id)
{
    return backend().dismissPromise(std::move(id));
}

QCoro::Task<> promiseInCalendar(QString id)
{
    return backend().promiseInCalendar(std::move(id));
}

QCoro::Task<std::vector<Mailbox>> mailboxes()
{
    return backend().mailboxes();
}

QCoro::Task<> removeMailbox(QString id)
{
    return backend().removeMailbox(std::move(id));
}

QCoro::Task<EmailScanSettings> emailScan()
{
    return backend().emailScan();
}

QCoro::Task<EmailScanSettings> setEmailScan(bool enabled)
{
    return backend().setEmailScan(enabled);
}

QCoro::Task<QUrl> importStart(bool includeCompleted, bool tab)
{
    return service().importStart(includeCompleted, tab);
}

} // namespace velto::TodoAPI

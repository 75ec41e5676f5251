/*
 * Answers the to-do backend's operations from the one in-process sample account. Most methods are
 * coroutines that take the account's lock through Demo::withState, run a piece of DemoState work
 * under it and hand back a copy made before the lock is released. Promises, mailboxes, mail
 * reading and the session user come from free functions in Demo instead, which guard their own
 * values. No method awaits anything, so the lock never spans a suspension. The endpoints reach
 * this object only after install() has registered it.
 */
#include "core/demo/DemoBackend.h"

#include "core/api/APIError.h"
#include "core/api/Features.h"
#include "core/api/TodoAPI.h"
#include "core/demo/Demo.h"

namespace velto {

using TodoAPI::Draft;
using TodoAPI::InvitePreview;
using TodoAPI::Lists;
using TodoAPI::NewInvite;
using TodoAPI::Team;

// The static's initialiser runs once even when several threads arrive together, so the backend is
// registered a single time and later callers just find it made.
void DemoBackend::install()
{
    // Never destroyed: endpoint calls may still be answered while the process's statics go.
    static DemoBackend* backend = [] {
        auto* made = new DemoBackend;
        // Hands over the function itself, not its present result, so the switch is not frozen at
        // registration.
        TodoAPI::setDemoBackend(made, &Demo::isOn);
        return made;
    }();
    (void)backend;
}

// ---- to-dos ----------------------------------------------------------------------------------

QCoro::Task<std::vector<TodoTask>> DemoBackend::openTasks()
{
    // The lambda returns a new vector by value: the caller holds a snapshot that later changes to
    // the account do not touch.
    co_return Demo::withState([](DemoState& s) { return s.openTasks(); });
}

QCoro::Task<std::vector<TodoTask>> DemoBackend::completedTasks()
{
    co_return Demo::withState([](DemoState& s) { return s.completedTasks(); });
}

QCoro::Task<TodoTask> DemoBackend::create(Draft draft)
{
    // The exception is kept by the coroutine and surfaces where the task is awaited, not at the
    // call.
    if (Demo::failSaves())
        throw APIError::offline();
    co_return Demo::withState([&](DemoState& s) { return s.create(draft); });
}

// The result is the to-do after the change. That includes a to-do which the patch has just taken
// out of the account because its assignment was cleared.
QCoro::Task<std::optional<TodoTask>> DemoBackend::patch(QString id, Json fields)
{
    co_return Demo::withState([&](DemoState& s) { return s.patch(id, fields); });
}

QCoro::Task<> DemoBackend::deleteTask(QString id)
{
    Demo::withState([&](DemoState& s) { s.deleteTask(id); });
    // A bare co_return is what makes such a body a coroutine; without it the function would have
    // to build and return a task itself.
    co_return;
}

QCoro::Task<> DemoBackend::reorder(QStringList ids)
{
    // All new positions are set under one lock, so no reader sees a half-applied order.
    Demo::withState([&](DemoState& s) { s.reorder(ids); });
    co_return;
}

// ---- steps and files -------------------------------------------------------------------------

QCoro::Task<std::vector<TaskStep>> DemoBackend::steps(QString taskID)
{
    co_return Demo::withState([&](DemoState& s) { return s.stepsOf(taskID); });
}

QCoro::Task<TaskStep> DemoBackend::addStep(QString taskID, QString title)
{
    co_return Demo::withState([&](DemoState& s) { return s.addStep(taskID, title); });
}

QCoro::Task<> DemoBackend::patchStep(QString taskID, QString stepID, Json fields)
{
    Demo::withState([&](DemoState& s) { s.patchStep(taskID, stepID, fields); });
    co_return;
}

QCoro::Task<> DemoBackend::deleteStep(QString taskID, QString stepID)
{
    Demo::withState([&](DemoState& s) { s.deleteStep(taskID, stepID); });
    co_return;
}

QCoro::Task<std::vector<TaskFile>> DemoBackend::files(QString taskID)
{
    // Only the descriptions are returned; the bytes of a file are fetched one at a time through
    // fileData().
    co_return Demo::withState([&](DemoState& s) { return s.filesOf(taskID); });
}

QCoro::Task<TaskFile> DemoBackend::addFile(QString taskID, QString name, QString mime, QByteArray data)
{
    co_return Demo::withState([&](DemoState& s) { return s.addFile(taskID, name, mime, data); });
}

QCoro::Task<QByteArray> DemoBackend::fileData(QString taskID, QString fileID)
{
    co_return Demo::withState([&](DemoState& s) { return s.fileData(taskID, fileID); });
}

QCoro::Task<> DemoBackend::deleteFile(QString taskID, QString fileID)
{
    Demo::withState([&](DemoState& s) { s.deleteFile(taskID, fileID); });
    co_return;
}

// ---- lists and categories --------------------------------------------------------------------

QCoro::Task<Lists> DemoBackend::lists()
{
    // Own lists, shared lists and people are copied under a single lock, so the parts of one reply
    // agree with each other.
    co_return Demo::withState([](DemoState& s) {
        Lists out;
        out.lists = s.lists;
        out.shared = s.sharedLists;
        out.people = s.people;
        // The same id that DemoState gives the signed-in person as owner, member and assigner.
        out.me = QStringLiteral("0");
        out.features = Features::all();
        return out;
    });
}

QCoro::Task<TaskList> DemoBackend::createList(QString name, std::optional<QString> color,
                                              std::optional<QString> group, std::optional<QString> mailboxID)
{
    // Checked before the account is touched, so a refused save takes no id.
    if (Demo::failSaves())
        throw APIError::offline();
    co_return Demo::withState([&](DemoState& s) { return s.createList(name, color, group, mailboxID); });
}

QCoro::Task<> DemoBackend::updateList(QString id, Json fields)
{
    Demo::withState([&](DemoState& s) { s.patchList(id, fields); });
    co_return;
}

QCoro::Task<> DemoBackend::deleteList(QString id)
{
    Demo::withState([&](DemoState& s) { s.deleteList(id); });
    co_return;
}

QCoro::Task<> DemoBackend::setListMembers(QString listID, QStringList memberIDs)
{
    Demo::withState([&](DemoState& s) { s.setListMembers(listID, memberIDs); });
    co_return;
}

QCoro::Task<> DemoBackend::leaveList(QString id)
{
    Demo::withState([&](DemoState& s) { s.leaveList(id); });
    co_return;
}

QCoro::Task<std::vector<TaskCategory>> DemoBackend::categories()
{
    co_return Demo::withState([](DemoState& s) { return s.categories; });
}

QCoro::Task<TaskCategory> DemoBackend::createCategory(QString name, QString color)
{
    co_return Demo::withState([&](DemoState& s) { return s.createCategory(name, color); });
}

QCoro::Task<> DemoBackend::updateCategory(QString id, QString name, QString color)
{
    Demo::withState([&](DemoState& s) { s.updateCategory(id, name, color); });
    co_return;
}

QCoro::Task<> DemoBackend::deleteCategory(QString id)
{
    Demo::withState([&](DemoState& s) { s.deleteCategory(id); });
    co_return;
}

// ---- team ------------------------------------------------------------------------------------

QCoro::Task<Team> DemoBackend::team()
{
    co_return Demo::withState([](DemoState& s) {
        // The people list also holds the signed-in person, with the connected flag off;
        // connectedPeople() leaves that entry out of the team.
        return Team{s.connectedPeople(), s.invites, std::int64_t(Demo::inviteDays)};
    });
}

QCoro::Task<NewInvite> DemoBackend::createInvite()
{
    // The link is a local copy by now, so its parts can be moved into the reply without emptying
    // the stored invitation.
    DemoState::InviteLink link = Demo::withState([](DemoState& s) { return s.createInvite(); });
    co_return NewInvite{std::move(link.invite), std::move(link.url)};
}

QCoro::Task<InvitePreview> DemoBackend::previewInvite(QString)
{
    // Reading the newcomer adds nobody to the team; that happens in acceptInvite().
    co_return Demo::withState([](DemoState& s) { return InvitePreview{s.newcomer, false, false}; });
}

QCoro::Task<Person> DemoBackend::acceptInvite(QString)
{
    // A second acceptance returns the same person and adds no duplicate.
    co_return Demo::withState([](DemoState& s) { return s.acceptInvite(); });
}

QCoro::Task<> DemoBackend::revokeInvite(QString id)
{
    Demo::withState([&](DemoState& s) { s.revokeInvite(id); });
    co_return;
}

QCoro::Task<> DemoBackend::removeMember(QString id)
{
    Demo::withState([&](DemoState& s) { s.removeMember(id); });
    co_return;
}

// ---- promises, mailboxes, mail reading -------------------------------------------------------

QCoro::Task<std::vector<Promise>> DemoBackend::openPromises()
{
    co_return Demo::promises();
}

QCoro::Task<> DemoBackend::fulfillPromise(QString)
{
    co_return;
}

QCoro::Task<> DemoBackend::dismissPromise(QString)
{
    co_return;
}

QCoro::Task<> DemoBackend::promiseInCalendar(QString)
{
    co_return;
}

QCoro::Task<std::vector<Mailbox>> DemoBackend::mailboxes()
{
    co_return Demo::mailboxes();
}

QCoro::Task<> DemoBackend::removeMailbox(QString id)
{
    // Called bare, not inside withState: its second step takes the account's lock itself.
    Demo::removeMailbox(id);
    co_return;
}

QCoro::Task<EmailScanSettings> DemoBackend::emailScan()
{
    co_return Demo::emailScan();
}

QCoro::Task<EmailScanSettings> DemoBackend::setEmailScan(bool enabled)
{
    // The state is built from scratch: only the first field comes from the caller, while the
    // second is true and the third empty whatever the earlier state was.
    const EmailScanSettings now{enabled, true, std::nullopt};
    Demo::setEmailScan(now);
    // Returns the value just built instead of reading it back, so a change made meanwhile by
    // another thread cannot alter this answer.
    co_return now;
}

// ---- the session -----------------------------------------------------------------------------

QCoro::Task<User> DemoBackend::me()
{
    co_return Demo::sampleUser();
}

QCoro::Task<std::optional<User>> DemoBackend::meOrNone()
{
    // The optional is filled on every call; this method does not consult the signed-out switch.
    co_return Demo::sampleUser();
}

QCoro::Task<> DemoBackend::logout()
{
    co_return;
}

QCoro::Task<std::optional<AccountDeletion>> DemoBackend::deleteAccount()
{
    co_return AccountDeletion{false};
}

QCoro::Task<> DemoBackend::exchange(QString, QString)
{
    co_return;
}

QCoro::Task<> DemoBackend::demoSignIn(QString, QString)
{
    co_return;
}

QCoro::Task<QString> DemoBackend::consent(QString, QString)
{
    // The co_return below is not reached, but it makes the body a coroutine, so the error travels
    // through the task instead of being thrown straight at the caller.
    throw APIError::offline();
    co_return QString();
}

} // namespace velto

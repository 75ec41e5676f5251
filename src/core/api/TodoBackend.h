#pragma once

// What answers the endpoint functions (TodoAPI.h): the service, through ServiceBackend, or the
// sample account of demo mode, through the demo backend in core/demo. The endpoint functions pick
// one at every call and hand the call on; a backend never looks at the demo switch itself.
//
// Each operation has the meaning and the failures of the endpoint function of the same name
// (TodoAPI.h documents them). Arguments are taken by value: the operations are coroutines that
// may outlive their caller's temporaries.

#include "core/api/TodoAPIDraft.h"
#include "core/api/TodoAPIRecords.h"
#include "core/json/Json.h"
#include "core/model/AccountDeletion.h"
#include "core/model/EmailScanSettings.h"
#include "core/model/Mailbox.h"
#include "core/model/Person.h"
#include "core/model/Promise.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskFile.h"
#include "core/model/TaskList.h"
#include "core/model/TaskStep.h"
#include "core/model/TodoTask.h"
#include "core/model/User.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto {

/// One source of answers for every endpoint, the session's included, but the import start (which
/// only the service has).
class TodoBackend {
public:
    virtual ~TodoBackend() = default;

    // ---- to-dos ----
    virtual QCoro::Task<std::vector<TodoTask>> openTasks() = 0;
    virtual QCoro::Task<std::vector<TodoTask>> completedTasks() = 0;
    virtual QCoro::Task<TodoTask> create(TodoAPI::Draft draft) = 0;
    virtual QCoro::Task<std::optional<TodoTask>> patch(QString id, Json fields) = 0;
    virtual QCoro::Task<> deleteTask(QString id) = 0;
    virtual QCoro::Task<> reorder(QStringList ids) = 0;

    // ---- steps and files ----
    virtual QCoro::Task<std::vector<TaskStep>> steps(QString taskID) = 0;
    virtual QCoro::Task<TaskStep> addStep(QString taskID, QString title) = 0;
    virtual QCoro::Task<> patchStep(QString taskID, QString stepID, Json fields) = 0;
    virtual QCoro::Task<> deleteStep(QString taskID, QString stepID) = 0;
    virtual QCoro::Task<std::vector<TaskFile>> files(QString taskID) = 0;
    virtual QCoro::Task<TaskFile> addFile(QString taskID, QString name, QString mime, QByteArray data) = 0;
    virtual QCoro::Task<QByteArray> fileData(QString taskID, QString fileID) = 0;
    virtual QCoro::Task<> deleteFile(QString taskID, QString fileID) = 0;

    // ---- lists and categories ----
    virtual QCoro::Task<TodoAPI::Lists> lists() = 0;
    virtual QCoro::Task<TaskList> createList(QString name, std::optional<QString> color,
                                             std::optional<QString> group,
                                             std::optional<QString> mailboxID) = 0;
    virtual QCoro::Task<> updateList(QString id, Json fields) = 0;
    virtual QCoro::Task<> deleteList(QString id) = 0;
    virtual QCoro::Task<> setListMembers(QString listID, QStringList memberIDs) = 0;
    virtual QCoro::Task<> leaveList(QString id) = 0;
    virtual QCoro::Task<std::vector<TaskCategory>> categories() = 0;
    virtual QCoro::Task<TaskCategory> createCategory(QString name, QString color) = 0;
    virtual QCoro::Task<> updateCategory(QString id, QString name, QString color) = 0;
    virtual QCoro::Task<> deleteCategory(QString id) = 0;

    // ---- team ----
    virtual QCoro::Task<TodoAPI::Team> team() = 0;
    virtual QCoro::Task<TodoAPI::NewInvite> createInvite() = 0;
    virtual QCoro::Task<TodoAPI::InvitePreview> previewInvite(QString code) = 0;
    virtual QCoro::Task<Person> acceptInvite(QString code) = 0;
    virtual QCoro::Task<> revokeInvite(QString id) = 0;
    virtual QCoro::Task<> removeMember(QString id) = 0;

    // ---- promises, mailboxes, mail reading ----
    virtual QCoro::Task<std::vector<Promise>> openPromises() = 0;
    virtual QCoro::Task<> fulfillPromise(QString id) = 0;
    virtual QCoro::Task<> dismissPromise(QString id) = 0;
    virtual QCoro::Task<> promiseInCalendar(QString id) = 0;
    virtual QCoro::Task<std::vector<Mailbox>> mailboxes() = 0;
    virtual QCoro::Task<> removeMailbox(QString id) = 0;
    virtual QCoro::Task<EmailScanSettings> emailScan() = 0;
    virtual QCoro::Task<EmailScanSettings> setEmailScan(bool enabled) = 0;

    // ---- the session (SessionAPI.h) ----
    virtual QCoro::Task<User> me() = 0;
    virtual QCoro::Task<std::optional<User>> meOrNone() = 0;
    virtual QCoro::Task<> logout() = 0;
    virtual QCoro::Task<std::optional<AccountDeletion>> deleteAccount() = 0;
    virtual QCoro::Task<> exchange(QString ott, QString verifier) = 0;
    virtual QCoro::Task<> demoSignIn(QString email, QString password) = 0;
    virtual QCoro::Task<QString> consent(QString path, QString challenge) = 0;
};

} // namespace velto

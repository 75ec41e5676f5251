#pragma once

#include "core/api/TodoBackend.h"

namespace velto {

/// The sample account's answers (Demo.h): no operation touches the client or the network. Creating
/// a to-do or a list fails with "offline" while "velto_demo_fail_saves" is on; keeping, dismissing
/// and calendar-marking a promise change nothing, as the sample promises are made afresh at every
/// read. Holds no state of its own: every instance answers from the one sample account.
class DemoBackend final : public TodoBackend {
public:
    /// Makes the endpoint functions answer from the sample account whenever the demo switch
    /// ("velto_demo_mode") is on, read at every call. Once per process is enough; later calls do
    /// nothing. The application does it at start, before any endpoint is called.
    static void install();

    QCoro::Task<std::vector<TodoTask>> openTasks() override;
    QCoro::Task<std::vector<TodoTask>> completedTasks() override;
    QCoro::Task<TodoTask> create(TodoAPI::Draft draft) override;
    /// Nothing when no sample to-do has the id.
    QCoro::Task<std::optional<TodoTask>> patch(QString id, Json fields) override;
    QCoro::Task<> deleteTask(QString id) override;
    QCoro::Task<> reorder(QStringList ids) override;

    QCoro::Task<std::vector<TaskStep>> steps(QString taskID) override;
    QCoro::Task<TaskStep> addStep(QString taskID, QString title) override;
    QCoro::Task<> patchStep(QString taskID, QString stepID, Json fields) override;
    QCoro::Task<> deleteStep(QString taskID, QString stepID) override;
    QCoro::Task<std::vector<TaskFile>> files(QString taskID) override;
    QCoro::Task<TaskFile> addFile(QString taskID, QString name, QString mime, QByteArray data) override;
    /// Empty when the sample account has no such file.
    QCoro::Task<QByteArray> fileData(QString taskID, QString fileID) override;
    QCoro::Task<> deleteFile(QString taskID, QString fileID) override;

    QCoro::Task<TodoAPI::Lists> lists() override;
    QCoro::Task<TaskList> createList(QString name, std::optional<QString> color, std::optional<QString> group,
                                     std::optional<QString> mailboxID) override;
    QCoro::Task<> updateList(QString id, Json fields) override;
    QCoro::Task<> deleteList(QString id) override;
    QCoro::Task<> setListMembers(QString listID, QStringList memberIDs) override;
    QCoro::Task<> leaveList(QString id) override;
    QCoro::Task<std::vector<TaskCategory>> categories() override;
    QCoro::Task<TaskCategory> createCategory(QString name, QString color) override;
    QCoro::Task<> updateCategory(QString id, QString name, QString color) override;
    QCoro::Task<> deleteCategory(QString id) override;

    QCoro::Task<TodoAPI::Team> team() override;
    QCoro::Task<TodoAPI::NewInvite> createInvite() override;
    /// The same newcomer for any code.
    QCoro::Task<TodoAPI::InvitePreview> previewInvite(QString code) override;
    QCoro::Task<Person> acceptInvite(QString code) override;
    QCoro::Task<> revokeInvite(QString id) override;
    QCoro::Task<> removeMember(QString id) override;

    QCoro::Task<std::vector<Promise>> openPromises() override;
    QCoro::Task<> fulfillPromise(QString id) override;
    QCoro::Task<> dismissPromise(QString id) override;
    QCoro::Task<> promiseInCalendar(QString id) override;
    QCoro::Task<std::vector<Mailbox>> mailboxes() override;
    QCoro::Task<> removeMailbox(QString id) override;
    QCoro::Task<EmailScanSettings> emailScan() override;
    QCoro::Task<EmailScanSettings> setEmailScan(bool enabled) override;

    /// The sample user.
    QCoro::Task<User> me() override;
    QCoro::Task<std::optional<User>> meOrNone() override;
    QCoro::Task<> logout() override;
    /// "deleted" false: the sample account is kept.
    QCoro::Task<std::optional<AccountDeletion>> deleteAccount() override;
    QCoro::Task<> exchange(QString ott, QString verifier) override;
    QCoro::Task<> demoSignIn(QString email, QString password) override;
    /// There is no consent page: fails like an offline request.
    QCoro::Task<QString> consent(QString path, QString challenge) override;
};

} // namespace velto

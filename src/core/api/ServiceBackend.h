#pragma once

#include "core/api/TodoBackend.h"

#include <QUrl>

namespace velto {

// A forward declaration is enough, since this header only refers to the client by reference; code
// that calls into it must include APIClient.h itself.
class APIClient;

/// The service's answers: every operation sends one request through the client's pipeline and
/// returns what was decoded. Failures reach the caller unchanged (APIError, TransportError,
/// DecodingError); nothing is retried, translated or logged.
class ServiceBackend final : public TodoBackend {
public:
    /// Sends through `client`, which must outlive the backend and every request sent through it.
    explicit ServiceBackend(APIClient& client);

    APIClient& client() const { return m_client; }

    QCoro::Task<std::vector<TodoTask>> openTasks() override;
    QCoro::Task<std::vector<TodoTask>> completedTasks() override;
    QCoro::Task<TodoTask> create(TodoAPI::Draft draft) override;
    // The result is optional because the interface also covers the demo backend, which may find no
    // matching to-do; after a request here it holds a value.
    QCoro::Task<std::optional<TodoTask>> patch(QString id, Json fields) override;
    QCoro::Task<> deleteTask(QString id) override;
    QCoro::Task<> reorder(QStringList ids) override;

    QCoro::Task<std::vector<TaskStep>> steps(QString taskID) override;
    QCoro::Task<TaskStep> addStep(QString taskID, QString title) override;
    QCoro::Task<> patchStep(QString taskID, QString stepID, Json fields) override;
    QCoro::Task<> deleteStep(QString taskID, QString stepID) override;
    QCoro::Task<std::vector<TaskFile>> files(QString taskID) override;
    QCoro::Task<TaskFile> addFile(QString taskID, QString name, QString mime, QByteArray data) override;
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

    QCoro::Task<User> me() override;
    QCoro::Task<std::optional<User>> meOrNone() override;
    QCoro::Task<> logout() override;
    QCoro::Task<std::optional<AccountDeletion>> deleteAccount() override;
    QCoro::Task<> exchange(QString ott, QString verifier) override;
    QCoro::Task<> demoSignIn(QString email, QString password) override;
    QCoro::Task<QString> consent(QString path, QString challenge) override;

    /// Starts the import from a Microsoft account; the service alone can (TodoAPI::importStart).
    QCoro::Task<QUrl> importStart(bool includeCompleted, bool tab);

private:
    // Borrowed, never deleted here. A reference cannot be reseated, so changing the client means
    // making another backend and picking that.
    APIClient& m_client;
};

} // namespace velto

// The store's attached files: the descriptions of each to-do's files (never their contents, never

#include "stores/StoreLog.h"
// cached), uploads that answer a sentence when they fail, optimistic deletions, and local copies
// for preview and opening.

#include "stores/TodoStore.h"

#include "core/api/APIError.h"
#include "core/api/Features.h"
#include "core/api/TodoAPI.h"
#include "platform/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace velto {

QString TodoStore::uploadTooLargeMessage()
{
    return tr("The files of one to-do can be 25 MB together.");
}

QCoro::Task<> TodoStore::loadFiles(TodoTask task)
{
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    if (!Features::has(m_features, Features::files))
        co_return;
    const QString id = task.id.value;
    std::optional<std::vector<TaskFile>> reply;
    try {
        reply = co_await TodoAPI::files(id);
    } catch (...) {
        qCInfo(lcStore) << "The files of a to-do could not be loaded:" << currentFailure();
    }
    if (!reply || !self || self->m_account != account)
        co_return;
    auto files = m_files;
    files[id] = std::move(*reply);
    assignFiles(std::move(files));
}

QCoro::Task<std::optional<QString>> TodoStore::addFile(TodoTask task, QString name, QString mime,
                                                       QByteArray data)
{
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    const QString id = task.id.value;
    std::optional<TaskFile> added;
    std::optional<QString> failure;
    try {
        added = co_await TodoAPI::addFile(id, std::move(name), std::move(mime), std::move(data));
    } catch (const APIError& error) {
        if (error.hasCode(u"task_limit"))
            failure = uploadTooLargeMessage();
        else if (error.hasCode(u"account_limit"))
            failure = tr("Your file storage is full.");
        else if (error.hasCode(u"too_many_files"))
            failure = tr("A to-do can carry 20 files.");
        else
            failure = error.message();
    } catch (...) {
        qCInfo(lcStore) << "A file could not be uploaded:" << currentFailure();
        failure = tr("The file could not be uploaded.");
    }
    if (failure)
        co_return failure;
    // An upload of the account that left changes nothing the next one sees.
    if (self && self->m_account == account) {
        auto files = m_files;
        files[id].push_back(*added);
        assignFiles(std::move(files));
    }
    co_return std::nullopt;
}

void TodoStore::deleteFile(const TaskFile& file, const TodoTask& task)
{
    const QString taskID = task.id.value;
    const QString fileID = file.id.value;
    if (m_files.contains(taskID)) {
        auto files = m_files;
        std::erase_if(files[taskID], [&](const TaskFile& f) { return f.id.value == fileID; });
        assignFiles(std::move(files));
    }

    QPointer<TodoStore> self(this);
    m_writes.send(
        RequestChain::fileKey(taskID, fileID),
        [taskID, fileID]() -> QCoro::Task<> { co_await TodoAPI::deleteFile(taskID, fileID); },
        [self, task](bool ok) -> QCoro::Task<> {
            if (!ok && self)
                co_await self->loadFiles(task);
        });
}

QString TodoStore::localCopyFolderName(const QString& fileID)
{
    // Percent-encoding over a small alphabet ("." and "~" encoded too, so no name is "." or "..")
    // keeps distinct ids apart; the leading letter tells it from the hashed form that stands in
    // for ids too long for one file name.
    const QByteArray encoded = QUrl::toPercentEncoding(fileID, QByteArray(), QByteArrayLiteral(".~"));
    if (encoded.size() <= 200)
        return QLatin1Char('i') + QString::fromLatin1(encoded);
    return QLatin1Char('h') +
           QString::fromLatin1(QCryptographicHash::hash(fileID.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void TodoStore::removeLocalCopies(std::optional<QDateTime> before)
{
    const QString root = PrivateFiles::privateFolder(QStringLiteral("todo-files"));
    if (root.isEmpty())
        return;
    // One folder per file id; a folder counts as old when its newest copy is.
    const QDir dir(root);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (before && entry.lastModified() >= *before)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

QCoro::Task<std::optional<QUrl>> TodoStore::localCopy(TaskFile file, TodoTask task)
{
    QPointer<TodoStore> self(this);
    const quint64 account = m_account;
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await TodoAPI::fileData(task.id.value, file.id.value);
    } catch (...) {
        qCInfo(lcStore) << "A file could not be downloaded:" << currentFailure();
    }
    // A download of the account that left leaves no copy behind.
    if (!bytes || !self || self->m_account != account)
        co_return std::nullopt;

    // The copy holds the person's data: it goes to a folder only they can enter, never to the
    // shared temporary folder, and the id and name from the service are each reduced to one file
    // name so that neither can point the copy anywhere else.
    const QString root = PrivateFiles::privateFolder(QStringLiteral("todo-files"));
    if (root.isEmpty())
        co_return std::nullopt;
    const QString folder = QDir(root).filePath(localCopyFolderName(file.id.value));
    const QString path = QDir(folder).filePath(PrivateFiles::safeFileName(file.name));
    if (!PrivateFiles::writeAtomically(path, *bytes))
        co_return std::nullopt;
    co_return QUrl::fromLocalFile(path);
}

} // namespace velto

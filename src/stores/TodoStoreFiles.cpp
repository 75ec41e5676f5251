// The store's attached files: the descriptions of each to-do's files (never their contents, never
// cached), uploads that answer a sentence when they fail, optimistic deletions, and local copies
// for preview and opening.

#include "stores/TodoStore.h"

#include "core/api/APIError.h"
#include "core/api/Features.h"
#include "core/api/TodoAPI.h"
#include "platform/PrivateFiles.h"

#include <QDir>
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
    if (!Features::has(m_features, Features::files))
        co_return;
    const QString id = task.id.value;
    std::optional<std::vector<TaskFile>> reply;
    try {
        reply = co_await TodoAPI::files(id);
    } catch (...) {
    }
    if (!reply || !self)
        co_return;
    auto files = m_files;
    files[id] = std::move(*reply);
    assignFiles(std::move(files));
}

QCoro::Task<std::optional<QString>> TodoStore::addFile(TodoTask task, QString name, QString mime, QByteArray data)
{
    QPointer<TodoStore> self(this);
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
        failure = tr("The file could not be uploaded.");
    }
    if (failure)
        co_return failure;
    if (self) {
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

QCoro::Task<std::optional<QUrl>> TodoStore::localCopy(TaskFile file, TodoTask task)
{
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await TodoAPI::fileData(task.id.value, file.id.value);
    } catch (...) {
    }
    if (!bytes)
        co_return std::nullopt;

    // The copy holds the person's data: it goes to a folder only they can enter, never to the
    // shared temporary folder, and the id and name from the service are each reduced to one file
    // name so that neither can point the copy anywhere else.
    const QString root = PrivateFiles::privateFolder(QStringLiteral("todo-files"));
    if (root.isEmpty())
        co_return std::nullopt;
    const QString folder = QDir(root).filePath(PrivateFiles::safeFileName(file.id.value));
    const QString path = QDir(folder).filePath(PrivateFiles::safeFileName(file.name));
    if (!PrivateFiles::writeAtomically(path, *bytes))
        co_return std::nullopt;
    co_return QUrl::fromLocalFile(path);
}

} // namespace velto

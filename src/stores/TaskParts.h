#pragma once

#include "core/json/Json.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskFile.h"
#include "core/model/TaskStep.h"
#include "core/model/TodoTask.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velto {

class TodoStore;

/// Steps or files of to-dos, by the to-do's id (text).
using TaskStepsByID = std::map<QString, std::vector<TaskStep>>;
using TaskFilesByID = std::map<QString, std::vector<TaskFile>>;

/// The parts of to-dos the to-do store holds beside them: the steps of each to-do, the person's
/// categories and the descriptions of attached files (with local copies for preview and opening).
/// None of them is cached on disk.
///
/// Steps and files are kept per to-do: renames, ticks and deletions are optimistic and a failure
/// reads that to-do's steps or files again instead of reloading everything. Category edits are
/// optimistic and reload everything when they fail. TodoStore forwards its operations on these
/// parts here; their documentation is there.
class TaskParts {
public:
    explicit TaskParts(TodoStore& store);

    const TaskStepsByID& steps() const { return m_steps; }
    const std::vector<TaskCategory>& categories() const { return m_categories; }
    const TaskFilesByID& files() const { return m_files; }

    // Each sets the field and announces it when the value differs.
    void assignSteps(TaskStepsByID steps);
    void assignCategories(std::vector<TaskCategory> categories);
    void assignFiles(TaskFilesByID files);
    /// Takes the steps the open to-dos carry in, keeping those of other to-dos; announces once
    /// when any differed. Given the held open to-dos with nothing announced since they were last
    /// taken (a refresh that brought the same records), there is nothing to take.
    void takeStepsOf(const std::vector<TodoTask>& open);
    /// Sets (or, with none, forgets) the steps of one to-do in place; announces when they differed.
    void setStepsOf(const QString& taskID, std::optional<std::vector<TaskStep>> steps);
    /// Forgets the steps of a to-do that went.
    void forgetSteps(const QString& taskID);

    // Steps.
    QCoro::Task<std::vector<TaskStep>> loadSteps(TodoTask task);
    QCoro::Task<> addStep(TodoTask task, QString title);
    void changeStep(const TaskStep& step, const TodoTask& task, Json fields,
                    std::function<void(TaskStep&)> apply);
    void renameStep(const TaskStep& step, const TodoTask& task, const QString& title);
    void setStepDone(const TaskStep& step, const TodoTask& task, bool done);
    QCoro::Task<> promoteStep(TaskStep step, TodoTask task);
    void deleteStep(const TaskStep& step, const TodoTask& task);

    // Categories.
    std::vector<TaskCategory> categoriesOf(const TodoTask& task) const;
    QCoro::Task<std::optional<TaskCategory>> createCategory(QString name, QString color);
    void updateCategory(const TaskCategory& category, const QString& name, const QString& color);
    void deleteCategory(const TaskCategory& category);
    void setCategories(const TodoTask& task, const QStringList& categoryIDs);

    // Files.
    QCoro::Task<> loadFiles(TodoTask task);
    QCoro::Task<std::optional<QString>> addFile(TodoTask task, QString name, QString mime, QByteArray data);
    void deleteFile(const TaskFile& file, const TodoTask& task);
    QCoro::Task<std::optional<QUrl>> localCopy(TaskFile file, TodoTask task);
    static QString localCopyFolderName(const QString& fileID);
    static void removeLocalCopies(std::optional<QDateTime> before);

private:
    /// Reads the steps (files) of `task` again and keeps them; whether the service answered.
    QCoro::Task<bool> reloadSteps(TodoTask task);
    QCoro::Task<bool> reloadFiles(TodoTask task);
    /// What puts one step (file) of a to-do back as it is now: where it stood, or taken out.
    std::function<void()> stepSnapshot(const QString& taskID, const QString& stepID) const;
    std::function<void()> fileSnapshot(const QString& taskID, const QString& fileID) const;
    /// What puts one category back as it is now, with the open to-dos `taskIDs`.
    std::function<void()> categorySnapshot(const QString& id, const QStringList& taskIDs) const;

    /// Sets `field` and announces it through `signal` when the value differs.
    template <typename T>
    void assign(T& field, T value, void (TodoStore::*signal)());

    TodoStore& m_store;
    TaskStepsByID m_steps;
    /// The store's revision when the held open to-dos' steps were last taken: until it moves
    /// (every change of a record or of the steps announces one) taking them again changes nothing.
    std::optional<quint64> m_stepsTakenAt;
    std::vector<TaskCategory> m_categories;
    TaskFilesByID m_files;
};

} // namespace velto

#include "stores/AssignmentNotice.h"

#include "core/async/Worker.h"
#include "core/demo/Demo.h"
#include "platform/UserDefaults.h"
#include "stores/ReminderEngine.h"
#include "stores/StoreLog.h"

#include <QSet>
#include <QStringList>

namespace velto::AssignmentNotice {

namespace {

bool isAssignedByOther(const TodoTask& task, const QString& me)
{
    const bool open = !task.completed_at;
    const bool toMe = task.assigned_to && task.assigned_to->value == me;
    const bool bySomeoneElse = task.assigned_by && task.assigned_by->value != me;
    return open && toMe && bySomeoneElse;
}

} // namespace

std::vector<TodoTask> assignedByOthers(const std::vector<TodoTask>& tasks, const QString& me)
{
    std::vector<TodoTask> assigned;
    for (const auto& task : tasks) {
        if (isAssignedByOther(task, me))
            assigned.push_back(task);
    }
    return assigned;
}

QCoro::Task<> check(std::vector<TodoTask> tasks, QString me, std::vector<Person> people,
                    StillCurrent stillCurrent)
{
    Announce announce = [](const TodoTask& task, const std::optional<QString>& by) {
        return ReminderEngine::shared().announceAssigned(task, by);
    };
    co_await check(std::move(tasks), std::move(me), std::move(people), std::move(announce),
                   std::move(stillCurrent));
}

QCoro::Task<> check(std::vector<TodoTask> tasks, QString me, std::vector<Person> people, Announce announce,
                    StillCurrent stillCurrent)
{
    // The copies of a large account's assigned to-dos are freed on a worker, however this ends.
    struct FreedAside {
        std::vector<TodoTask>& tasks;
        ~FreedAside() { freeAside(std::move(tasks)); }
    } freed{tasks};
    if (Demo::isOn())
        co_return;

    // Filtered where they lie: the caller usually hands over the assigned to-dos already, and a
    // large account has thousands (copying each record again was most of a refresh's check).
    std::erase_if(tasks, [&](const TodoTask& task) { return !isAssignedByOther(task, me); });
    const std::vector<TodoTask>& assigned = tasks;
    QStringList ids;
    ids.reserve(qsizetype(assigned.size()));
    for (const auto& task : assigned)
        ids.append(task.id.value);

    const QString key = QString::fromLatin1(seenKey);
    const auto stored = UserDefaults::standard().stringArray(key);
    if (!stored) {
        // The first check after sign-in: what is assigned now counts as seen.
        UserDefaults::standard().set(key, ids);
        co_return;
    }

    // Nothing new since the last check (most refreshes): the ids stored are the ids now.
    if (*stored == ids)
        co_return;
    const QSet<QString> seen(stored->cbegin(), stored->cend());
    for (const auto& task : assigned) {
        if (seen.contains(task.id.value))
            continue;
        std::optional<QString> by;
        for (const auto& person : people) {
            if (person.id == *task.assigned_by) {
                by = person.name;
                break;
            }
        }
        if (announce) {
            try {
                co_await announce(task, by);
            } catch (...) {
                qCInfo(lcReminders) << "An assignment notice could not be shown:" << currentFailure();
                // A notice that cannot be shown is not retried: the to-do still counts as seen.
            }
        }
        // Signed out meanwhile: the ids are gone with the account and must stay gone.
        if (stillCurrent && !stillCurrent())
            co_return;
    }
    UserDefaults::standard().set(key, ids);
}

} // namespace velto::AssignmentNotice

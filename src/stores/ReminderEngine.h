#pragma once

#include "core/model/Promise.h"
#include "core/model/TodoTask.h"
#include "platform/Clock.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace velto {

/// The notification engine: plans local reminders and the badge from the open to-dos it was last
/// handed, and shows the notices of newly assigned to-dos.
///
/// Every hand-over of the to-dos schedules a re-plan through a debounce of 0.25 s on the engine's
/// clock, so a burst of edits plans once. GUI thread only.
class ReminderEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<velto::TodoTask> tasks READ tasks NOTIFY tasksChanged)

public:
    /// The debounce between a hand-over and the re-plan.
    static constexpr Clock::Duration resyncDelay{250};

    /// An engine whose debounce runs on `clock` (Clock::system() when null), which must outlive it.
    explicit ReminderEngine(Clock* clock = nullptr, QObject* parent = nullptr);
    ~ReminderEngine() override;

    /// The application's engine, made on first use.
    static ReminderEngine& shared();

    /// The open to-dos last handed to the engine.
    const std::vector<TodoTask>& tasks() const { return m_tasks; }
    /// Takes the open to-dos and schedules a re-plan.
    void setTasks(std::vector<TodoTask> tasks);
    const std::vector<Promise>& promises() const { return m_promises; }
    /// Takes the open promises and schedules a re-plan.
    void setPromises(std::vector<Promise> promises);

    /// Cancels a pending re-plan and schedules a new one after resyncDelay. Returns at once.
    void scheduleResync();

    /// Shows the notice that `task` was assigned to the person (by the person named `by`, when
    /// known), when the person allows notifications. Reports no failure.
    QCoro::Task<> announceAssigned(TodoTask task, std::optional<QString> by);

    /// How many re-plans ran.
    int replanCount() const { return m_replanCount; }

Q_SIGNALS:
    void tasksChanged();
    void promisesChanged();
    /// A re-plan ran.
    void replanned();
    /// An assignment notice was handed to the notification centre.
    void assignedAnnounced(const velto::TodoTask& task, const std::optional<QString>& by);

private:
    /// Plans the notifications and the badge anew from the engine's to-dos.
    void replan();

    Clock* m_clock;
    std::vector<TodoTask> m_tasks;
    std::vector<Promise> m_promises;
    std::optional<CancelToken> m_pendingResync;
    int m_replanCount = 0;
};

} // namespace velto

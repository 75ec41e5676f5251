#pragma once

#include "core/dates/TaskDates.h"
#include "core/model/Promise.h"
#include "core/model/TodoTask.h"
#include "core/reminders/ReminderPlanner.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

/// The notification engine: keeps the pending notifications and the badge in step with the open
/// to-dos and promises it was last handed, shows the notices of newly assigned to-dos, and carries
/// out what the person chose on a notification (NotificationActions.h).
///
/// Every hand-over schedules a re-plan through a debounce of 0.25 s on the engine's clock, so a
/// burst of edits plans once. The plan and the badge's number are worked out on a worker of the
/// global thread pool from the immutable lists of the hand-over (a large account's plan takes far
/// longer than a frame); the window's thread publishes them and talks to the centre. Each apply
/// also withdraws the notices shown for a to-do or promise that is no longer open (completed,
/// deleted, kept) or no longer has the date the notice was about (re-dated); the notice a person
/// acted on is withdrawn once its action has run. The status follows the centre: it is read again
/// whenever the centre says it may have changed, and a plan is scheduled as soon as notifications
/// become allowed. Applies run one at a time and the latest wins: an apply that a newer one
/// overtook stops at its next step (a plan worked out for it is dropped unseen). clearAll()
/// (sign-out) starts a new generation; every step after an await checks it, so nothing of the old
/// account is scheduled or counted afterwards. GUI thread only.
/// Opened when the running apply ends, or when its engine goes. The applies waiting for their
/// turn hold it, so it outlives the engine long enough to wake them: a wait on a signal of the
/// engine itself would never end once the engine is gone.
class ApplyGate : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void opened();
};

class ReminderEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<velto::TodoTask> tasks READ tasks NOTIFY tasksChanged)
    /// "notDetermined", "denied", "authorized", "provisional" or "ephemeral".
    Q_PROPERTY(QString status READ statusKey NOTIFY statusChanged)
    Q_PROPERTY(bool allowed READ isAllowed NOTIFY statusChanged)
    Q_PROPERTY(int scheduledCount READ scheduledCount NOTIFY planChanged)

public:
    /// The debounce between a hand-over and the re-plan.
    static constexpr Clock::Duration resyncDelay{250};

    static inline const QString doneAction = QStringLiteral("VELTO_DONE");
    static inline const QString inOneHourAction = QStringLiteral("VELTO_IN_1H");
    static inline const QString tomorrowAction = QStringLiteral("VELTO_TOMORROW");

    /// An engine whose debounce runs on `clock` (Clock::system() when null) and whose notifications
    /// go to `center` (an in-memory centre of its own when null); both must outlive it.
    explicit ReminderEngine(Clock* clock = nullptr, NotificationCenter* center = nullptr,
                            QObject* parent = nullptr);
    ~ReminderEngine() override;

    /// The application's engine, made on first use.
    static ReminderEngine& shared();

    /// The three categories with their actions, titles localised.
    static QList<NotificationCategory> categories();
    /// What the notification of `reminder` shows and carries.
    static NotificationContent content(const PlannedReminder& reminder);

    /// Makes `center` (which must outlive the engine) the engine's centre, registers the
    /// categories, listens for responses and reads the permission in a task of its own.
    void configure(NotificationCenter* center = nullptr);
    NotificationCenter& center() const { return *m_center; }
    Clock& clock() const { return *m_clock; }

    NotificationPermission status() const { return m_status; }
    QString statusKey() const;
    /// Authorised or provisional.
    bool isAllowed() const;
    /// The first entry of the last plan; none when it was empty.
    const std::optional<PlannedReminder>& nextReminder() const { return m_nextReminder; }
    int scheduledCount() const { return m_scheduledCount; }

    /// The open to-dos as one immutable list of shared records that the store, the cache's writer
    /// and the engine keep without copying a record.
    using SharedTasks = std::shared_ptr<const SharedTaskList>;
    /// `tasks` as such a list (each record moved into its own shared copy).
    static SharedTasks share(std::vector<TodoTask> tasks);
    /// The dates of such a list's to-dos, read already (a store's TaskDateTable): entry i holds
    /// those of to-do i. Null, or of another length than its list: the engine reads the dates
    /// from the records.
    using SharedDates = std::shared_ptr<const std::vector<TaskDates>>;

    /// The dates handed over with the open to-dos (entry i those of to-do i); null when none were,
    /// or not of the list's length (the plan then reads the records' texts).
    const SharedDates& handedDates() const { return m_dates; }
    /// The open to-dos last handed to the engine (copies).
    std::vector<TodoTask> tasks() const;
    /// Takes the open to-dos and schedules a re-plan.
    void setTasks(std::vector<TodoTask> tasks);
    /// The same without a copy: the engine keeps the list as it is (never null).
    void setTasks(SharedTasks tasks);
    /// The same with the dates of the list's to-dos read already, so the plan reads no date text.
    void setTasks(SharedTasks tasks, SharedDates dates);
    const std::vector<Promise>& promises() const { return *m_promises; }
    /// The open promises last handed to the engine, as the list handed over (never null).
    const SharedPromises& sharedPromises() const { return m_promises; }
    /// Takes the open promises and schedules a re-plan.
    void setPromises(std::vector<Promise> promises);
    /// The same without a copy: the engine keeps the list as it is (null: none). The list it
    /// holds already is no change; another one is compared by content for promisesChanged().
    void setPromises(SharedPromises promises);

    /// Cancels a pending re-plan and schedules a new one after resyncDelay. Returns at once.
    void scheduleResync();

    /// Reads the permission from the centre into status().
    QCoro::Task<> refreshStatus();
    /// Asks for permission (a failure counts as refused), reads it again and, when granted,
    /// schedules a re-plan. True when granted.
    QCoro::Task<bool> requestPermission();

    /// Plans and schedules: publishes the plan's first entry and size, sets the badge and, when
    /// allowed, replaces every pending notification by the plan's. Does not change tasks() or
    /// promises().
    QCoro::Task<> apply(std::vector<TodoTask> tasks, std::vector<Promise> promises, int planHour,
                        int planMinute);
    /// apply() of the to-dos and promises the engine holds, without copying them.
    QCoro::Task<> applyHeld(int planHour, int planMinute);

    /// Shows the notice that `task` was assigned to the person (by the person named `by`, when
    /// known), when the person allows notifications. Reports no failure.
    QCoro::Task<> announceAssigned(TodoTask task, std::optional<QString> by);

    /// Forgets everything and removes pending and delivered notifications and the badge (sign-out).
    /// Starts a new generation, so work of the old one that is still under way changes nothing.
    QCoro::Task<> clearAll();

    /// Increases with every clearAll().
    std::uint64_t generation() const { return m_generation; }

    /// How many debounced re-plans ran.
    int replanCount() const { return m_replanCount; }

    /// Withdraws the notice of `requestID` if it is shown (its action has run).
    void withdraw(const QString& requestID);

    /// For the background re-sync: apply() that does nothing once `generation` is over.
    QCoro::Task<> applyIn(std::uint64_t generation, SharedTasks tasks, SharedPromises promises, int planHour,
                          int planMinute, SharedDates dates = {});

Q_SIGNALS:
    void tasksChanged();
    void promisesChanged();
    void statusChanged();
    /// nextReminder() or scheduledCount() changed.
    void planChanged();
    /// A debounced re-plan started.
    void replanned();
    /// An apply ran to its end (also one that stopped for want of permission).
    void applied();
    /// An assignment notice was handed to the notification centre.
    void assignedAnnounced(const velto::TodoTask& task, const std::optional<QString>& by);
    /// A response to a notification was carried out, re-sync and veltoDataChanged included.
    void responseHandled(const velto::NotificationResponse& response);
    /// The running apply finished or stopped.
    void applyIdle();

private:
    /// What a notice added by the engine is about: a to-do or promise and, for a planned one, the
    /// date it announces as it was then (milliseconds since the epoch; none: any).
    struct NoticeSubject {
        QString kind;
        QString id;
        std::optional<qint64> reminder;
        std::optional<qint64> due;
    };
    /// The subject of a planned notice; none for the daily plan.
    static std::optional<NoticeSubject> subjectOf(const PlannedReminder& entry);
    /// A subject as it is in the lists handed over: open or not, and its dates.
    struct SubjectNow {
        bool open = false;
        std::optional<qint64> reminder;
        std::optional<qint64> due;
    };
    /// The open to-dos with an id of `ids` as they are among `tasks` (the last of an id wins).
    static QHash<QString, SubjectNow> tasksNow(const TaskRefs& tasks, const QSet<QString>& ids);

    /// Plans the notifications and the badge anew from the engine's lists.
    void replan();
    /// Reads the status again after the centre said it may have changed; schedules a re-plan when
    /// notifications are allowed now and were not (`wasAllowed`) when the centre spoke.
    QCoro::Task<> followPermission(bool wasAllowed);
    /// Withdraws the shown notices whose subject is not among the open `tasks` and `promises` or
    /// no longer has the notice's date, and forgets the subjects of notices neither shown nor
    /// pending. `known` holds the to-dos with an id of `looked` as tasksNow() found them (on the
    /// worker); a to-do of a notice added since is looked up in `tasks` here.
    void withdrawSettled(const SharedTasks& tasks, const QHash<QString, SubjectNow>& known,
                         const QSet<QString>& looked, const std::vector<Promise>& promises);
    void setStatus(NotificationPermission status);
    void publish(std::optional<PlannedReminder> next, int count);

    Clock* m_clock;
    std::unique_ptr<NotificationCenter> m_ownCenter;
    QPointer<NotificationCenter> m_center;
    NotificationPermission m_status = NotificationPermission::notDetermined;
    std::optional<PlannedReminder> m_nextReminder;
    int m_scheduledCount = 0;
    SharedTasks m_tasks = std::make_shared<const SharedTaskList>();
    /// The dates of `m_tasks` when the hand-over brought them; else null.
    SharedDates m_dates;
    SharedPromises m_promises = std::make_shared<const std::vector<Promise>>();
    /// Which of the to-dos last planned the planner considers, kept for the next plan (on the
    /// worker of the running apply only).
    std::shared_ptr<ReminderPlanner::Candidates> m_candidates =
        std::make_shared<ReminderPlanner::Candidates>();
    std::optional<CancelToken> m_pendingResync;
    int m_replanCount = 0;
    std::uint64_t m_generation = 0;
    std::uint64_t m_latestApply = 0;
    bool m_applying = false;
    std::shared_ptr<ApplyGate> m_applyGate{new ApplyGate, [](ApplyGate* gate) { gate->deleteLater(); }};
    /// Request id to subject, for the notices added since the last clearAll() that are pending
    /// or may still show.
    QHash<QString, NoticeSubject> m_subjects;
    /// The notices of an earlier run shown again and not yet judged against the lists.
    QSet<QString> m_leftOver;
    /// Whether the store handed over its to-dos, and its promises, since the last clearAll().
    bool m_tasksHandedOver = false;
    bool m_promisesHandedOver = false;
};

} // namespace velto

#pragma once

#include "platform/NotificationCenter.h"

#include <QMap>

namespace velto {

/// A notification centre kept in memory: for tests, and the stand-in where no desktop centre is
/// given. Nothing is ever delivered by itself; deliver() and respond() play the desktop's part.
///
/// The asynchronous operations can be held: while hold() is in force they suspend until release(),
/// so a test can act in the middle of a caller's sequence of awaits.
class FakeNotificationCenter : public NotificationCenter {
    Q_OBJECT
public:
    explicit FakeNotificationCenter(QObject* parent = nullptr);
    ~FakeNotificationCenter() override;

    QCoro::Task<NotificationPermission> permission() override;
    QCoro::Task<bool> requestPermission() override;
    void setCategories(QList<NotificationCategory> categories) override
    {
        m_categories = std::move(categories);
    }
    QList<NotificationCategory> categories() const override { return m_categories; }
    QCoro::Task<> add(NotificationRequest request) override;
    std::vector<NotificationRequest> pending() const override;
    void removeAllPending() override { m_pending.clear(); }
    QList<QString> delivered() const override { return m_delivered.keys(); }
    void removeDelivered(const QList<QString>& requestIDs) override;
    void removeAllDelivered() override { m_delivered.clear(); }
    QCoro::Task<> setBadgeCount(int count) override;

    // ---- the test's side ----

    /// The permission reported (not determined at first).
    void setPermission(NotificationPermission permission) { m_permission = permission; }
    /// The permission changes by itself, as when a desktop's notification server comes or goes:
    /// set, and announced by permissionChanged().
    void changePermission(NotificationPermission permission);
    /// What the person answers when asked; a request that throws when `fails`.
    void setAnswer(bool grant, bool fails = false);
    int permissionRequests() const { return m_permissionRequests; }

    /// The requests added without trigger (delivered at once), in order of arrival.
    const std::vector<NotificationRequest>& immediate() const { return m_immediate; }
    /// The notification shown for a request id, if any.
    std::optional<NotificationRequest> deliveredRequest(const QString& id) const;
    /// Makes add() and setBadgeCount() throw.
    void setFailing(bool failing) { m_failing = failing; }

    /// The badge as last set; none until set.
    std::optional<int> badge() const { return m_badge; }
    int badgeSets() const { return m_badgeSets; }

    /// Moves a pending request to the delivered ones, as its trigger would.
    void deliver(const QString& id);
    /// The ids withdrawn by removeDelivered(), in order.
    const QList<QString>& withdrawn() const { return m_withdrawn; }
    /// Plays the person acting on the notification of `requestID` (delivered or not).
    void respond(const QString& requestID, const QString& actionID, QMap<QString, QString> userInfo = {});

    /// From now on the asynchronous operations wait for release().
    void hold() { m_held = true; }
    /// Lets `passes` more operations through, then holds.
    void holdAfter(int passes) { m_holdAfter = passes; }
    /// Lets the held operations go on, and stops holding.
    void release();
    /// How many operations wait in hold().
    int waiting() const { return m_waiting; }

Q_SIGNALS:
    void released();

private:
    QCoro::Task<> gate();

    NotificationPermission m_permission = NotificationPermission::notDetermined;
    bool m_grant = true;
    bool m_answerFails = false;
    int m_permissionRequests = 0;
    QList<NotificationCategory> m_categories;
    QMap<QString, NotificationRequest> m_pending;
    QMap<QString, NotificationRequest> m_delivered;
    std::vector<NotificationRequest> m_immediate;
    QList<QString> m_withdrawn;
    std::optional<int> m_badge;
    int m_badgeSets = 0;
    bool m_failing = false;
    bool m_held = false;
    std::optional<int> m_holdAfter;
    int m_waiting = 0;
};

} // namespace velto

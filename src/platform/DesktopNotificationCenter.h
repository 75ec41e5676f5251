#pragma once

#include "platform/NotificationCenter.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QMap>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace velto {

class UserDefaults;

/// The notification centre of a Linux desktop.
///
/// Pending requests are kept here, by an in-process scheduler: one timer for the earliest trigger,
/// armed at most a minute ahead and checked against the wall clock each time it fires, so a clock
/// that was set or a laptop that slept cannot make a notification late by more than that minute.
/// It is armed again at once when the machine resumes (logind's PrepareForSleep(false) on the
/// system bus) and when the clock or the time zone is changed (timedated); triggers that passed
/// meanwhile fire then. Triggers are wall-clock times resolved through Calendar when checked.
///
/// Delivery goes to org.freedesktop.Notifications on the session bus: the category's buttons
/// (only when the server lists "actions"), "default" for a click on the notice itself, urgency 2
/// for time-sensitive notices and 1 otherwise, and the desktop-entry hint. The title goes as plain
/// text and the body is escaped for a server that reads body markup (NotificationText): titles and
/// bodies carry other people's mail. ActionInvoked becomes responded(); NotificationClosed forgets
/// the notice, so removeDelivered() and removeAllDelivered() withdraw only what still shows.
///
/// The desktop has no permission of its own to grant or refuse. What is stored is whether the
/// person turned reminders on (requestPermission()); until then the permission is "not
/// determined". After that it follows the notification server: authorised while one answers
/// GetServerInformation, "not determined" again while none does, so turning reminders on asks
/// anew. The answer is kept until a server comes or goes on the bus (permissionChanged() then),
/// until a delivery fails, or until the person asks again; each delivery checks it. The badge is
/// the com.canonical.Unity.LauncherEntry Update signal for our desktop entry; the last count is
/// kept and sent again by announceBadge() at start-up.
///
/// A notice's buttons answer only the process that posted it: the server sends ActionInvoked to
/// that connection. So the notices shown now are kept in a file of the private state folder (the
/// session's, gone at log-out as the notices are), and the next run takes them over
/// (takeOverLeftNotices()): it closes those the same server still shows and posts them again as
/// its own (reposted()).
class DesktopNotificationCenter : public NotificationCenter {
    Q_OBJECT
public:
    /// Set once the person turned reminders on.
    static inline const QString permissionKey = QStringLiteral("notifications_permission");
    static inline const QString badgeKey = QStringLiteral("badge_count");
    /// The longest the scheduler's timer is armed for before it looks at the wall clock again.
    static constexpr std::chrono::milliseconds maxArm{60'000};

    struct Options {
        /// The session bus (the notification server and the launcher listen there).
        QDBusConnection bus = QDBusConnection::sessionBus();
        /// Our desktop entry's name without ".desktop".
        QString desktopEntry = QStringLiteral("ai.veltopost.todo");
        QString appName = QStringLiteral("Velto To Do");
        /// The icon's name in the desktop's icon theme (installed in hicolor).
        QString appIcon = QStringLiteral("ai.veltopost.todo");
        /// Where the permission and the badge are kept; UserDefaults::standard() when null.
        UserDefaults* defaults = nullptr;
        /// The wall clock; QDateTime::currentDateTime when empty.
        std::function<QDateTime()> now;
        /// Whether to listen on the system bus for resume and clock changes.
        bool watchSystem = true;
        /// Where the notices shown now are kept for the next run; a file "shown.json" in the
        /// private folder "notifications" when empty.
        QString noticesFile;
    };

    explicit DesktopNotificationCenter(QObject* parent = nullptr);
    explicit DesktopNotificationCenter(Options options, QObject* parent = nullptr);
    ~DesktopNotificationCenter() override;

    QCoro::Task<NotificationPermission> permission() override;
    QCoro::Task<bool> requestPermission() override;
    void setCategories(QList<NotificationCategory> categories) override
    {
        m_categories = std::move(categories);
    }
    QList<NotificationCategory> categories() const override { return m_categories; }
    QCoro::Task<> add(NotificationRequest request) override;
    std::vector<NotificationRequest> pending() const override;
    void removeAllPending() override;
    QList<QString> delivered() const override;
    void removeDelivered(const QList<QString>& requestIDs) override;
    void removeAllDelivered() override;
    QCoro::Task<> setBadgeCount(int count) override;

    /// Sends the last badge count again (the launcher forgets it when the program ends).
    void announceBadge();

    /// Whether the person turned reminders on, whether or not a server answers now.
    bool remindersOn() const { return turnedOn(); }

    /// Closes the notices an earlier run left on screen, which this process could not answer,
    /// and shows them again as its own (reposted() for each). Call once, at start-up.
    QCoro::Task<> takeOverLeftNotices();
    /// The file the notices shown now are kept in.
    QString noticesFile() const;

    /// When the scheduler's timer fires next, in milliseconds; -1 when it is idle.
    int armedFor() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }
    /// Looks at the wall clock now: delivers what is due and arms the timer again.
    void recheck();

Q_SIGNALS:
    /// A notification of ours was handed to the server (id of the request).
    void shown(const QString& requestID);
    /// remindersOn() changed.
    void remindersOnChanged();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);
    void onPrepareForSleep(bool sleeping);
    void onTimeChanged();
    void onServerChanged();

private:
    QDateTime now() const;
    QDateTime momentOf(const NotificationRequest& request) const;
    bool turnedOn() const;
    /// Whether a notification server answers now (the kept answer, else asked).
    QCoro::Task<bool> serverAnswers();
    void forgetServer();
    void arm();
    QCoro::Task<> deliver(NotificationRequest request);
    QCoro::Task<> deliverIgnoringFailure(NotificationRequest request);
    void sendBadge(int count);
    /// Writes the notices shown now to noticesFile().
    void keepShown() const;

    /// A notice on the server: our request and the server's connection that showed it.
    struct Shown {
        NotificationRequest request;
        QString server;
    };

    Options m_options;
    UserDefaults* m_defaults;
    QList<NotificationCategory> m_categories;
    QMap<QString, NotificationRequest> m_pending;
    /// What the server shows now: its id to our request.
    QMap<uint, Shown> m_shown;
    QTimer m_timer;
    QDBusServiceWatcher m_serverWatcher;
    /// Whether a server answered when last asked; none when not asked since it could have changed.
    std::optional<bool> m_serverAnswers;
    /// Counts the changes of the server, so an answer that arrives after one is not kept.
    std::uint64_t m_serverEpoch = 0;
};

} // namespace velto

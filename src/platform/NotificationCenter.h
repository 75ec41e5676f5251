#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTime>

#include <optional>
#include <stdexcept>
#include <vector>

namespace velto {

/// Whether the person lets the application show notifications.
enum class NotificationPermission { notDetermined, denied, authorized, provisional, ephemeral };

/// How strongly a notification may interrupt.
enum class InterruptionLevel { passive, active, timeSensitive };

/// One button of a notification.
struct NotificationAction {
    QString id;
    QString title;

    friend bool operator==(const NotificationAction&, const NotificationAction&) = default;
};

/// A kind of notification with the buttons it offers, in order.
struct NotificationCategory {
    QString id;
    QList<NotificationAction> actions;

    friend bool operator==(const NotificationCategory&, const NotificationCategory&) = default;
};

/// A wall-clock date and time at which a pending notification is delivered, once. It stays a
/// wall-clock time: the moment is worked out anew in the calendar of the day (so it follows a
/// change of the time zone), through Calendar like every wall-clock time.
struct CalendarTrigger {
    QDate date;
    QTime time;

    friend bool operator==(const CalendarTrigger&, const CalendarTrigger&) = default;
};

/// What a notification shows and carries.
struct NotificationContent {
    QString title;
    QString body;
    QString categoryID;
    /// Notifications of one to-do or promise share a thread; empty for none.
    QString threadID;
    QMap<QString, QString> userInfo;
    InterruptionLevel level = InterruptionLevel::active;
    bool sound = true;

    friend bool operator==(const NotificationContent&, const NotificationContent&) = default;
};

/// A notification to deliver: at its trigger, or at once when it has none. A request with the id of
/// a pending one replaces it.
struct NotificationRequest {
    QString id;
    NotificationContent content;
    std::optional<CalendarTrigger> trigger;

    friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

/// The person acted on a delivered notification.
struct NotificationResponse {
    /// The id of the request the notification came from.
    QString requestID;
    /// The action's id, or NotificationCenter::defaultActionID for a click on the notice itself.
    QString actionID;
    QMap<QString, QString> userInfo;

    friend bool operator==(const NotificationResponse&, const NotificationResponse&) = default;
};

/// A failure reported by a notification centre (nobody to deliver to, a refused request).
class NotificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The application's notifications: the permission, the categories, pending requests with their
/// triggers, the delivered notifications, and the badge. Operations that talk to the desktop are
/// asynchronous and report failures by throwing NotificationError; the others take effect at once.
/// GUI thread only.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    /// The action id of a plain click on a notification.
    static inline const QString defaultActionID = QStringLiteral("default");

    explicit NotificationCenter(QObject* parent = nullptr);
    ~NotificationCenter() override;

    /// The permission as it stands now.
    virtual QCoro::Task<NotificationPermission> permission() = 0;
    /// Asks for permission (alerts, sounds, badge). True when granted. May throw.
    virtual QCoro::Task<bool> requestPermission() = 0;

    /// Replaces the registered categories.
    virtual void setCategories(QList<NotificationCategory> categories) = 0;
    virtual QList<NotificationCategory> categories() const = 0;

    /// Adds a request (replacing a pending one with the same id). May throw.
    virtual QCoro::Task<> add(NotificationRequest request) = 0;
    /// The requests waiting for their triggers, earliest first.
    virtual std::vector<NotificationRequest> pending() const = 0;
    virtual void removeAllPending() = 0;

    /// The ids of the requests whose notifications are shown now.
    virtual QList<QString> delivered() const = 0;
    /// Withdraws the notifications of these requests that are shown now; other ids are ignored.
    virtual void removeDelivered(const QList<QString>& requestIDs) = 0;
    /// Withdraws every notification shown now.
    virtual void removeAllDelivered() = 0;

    /// Sets the number on the application's badge (0 hides it). May throw.
    virtual QCoro::Task<> setBadgeCount(int count) = 0;

Q_SIGNALS:
    /// The person clicked a notification or one of its buttons.
    void responded(const velto::NotificationResponse& response);
    /// What permission() answers may have changed without anyone asking (on a desktop: a
    /// notification server came or went): read it again.
    void permissionChanged();
    /// A notice that an earlier run of the program left on screen was shown again, as this
    /// request, so that it can be answered; whoever posted it may withdraw it as any other.
    void reposted(const velto::NotificationRequest& request);
};

} // namespace velto

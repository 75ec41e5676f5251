#pragma once

#include "intents/ListQuery.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velto {

/// A list as the bus carries it: (id, name).
struct BusList {
    QString id;
    QString name;
};
QDBusArgument& operator<<(QDBusArgument& argument, const BusList& list);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusList& list);

/// The shortcuts on the session bus: the service "ai.veltopost.todo", the object "/Shortcuts",
/// the interface "ai.veltopost.todo.Shortcuts".
///
/// Every method answers once its work is done, so the bus keeps serving meanwhile. A shortcut's
/// IntentProblem becomes the error "ai.veltopost.todo.Error.NotSignedIn",
/// "ai.veltopost.todo.Error.NotFound" (an unknown to-do or list) or
/// "ai.veltopost.todo.Error.Failed" carrying the problem's text. Ids arrive from outside and are
/// checked as one path segment first (isOutsideID()); another id, a text without a title, a title
/// longer than AddTodoIntent::maxTitleLength or a date that does not read is refused with
/// "org.freedesktop.DBus.Error.InvalidArgs" before anything is sent. While the application's
/// session says nobody is signed in (setSession()), the methods that ask the service answer
/// NotSignedIn at once; while it is still being checked (just after a start by the bus), they look
/// for a stored session first and answer NotSignedIn without one, before any request.
class ShortcutsBus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ai.veltopost.todo.Shortcuts")
public:
    static constexpr const char* serviceName = "ai.veltopost.todo";
    static constexpr const char* objectPath = "/Shortcuts";
    static constexpr const char* interfaceName = "ai.veltopost.todo.Shortcuts";
    static constexpr const char* notSignedInError = "ai.veltopost.todo.Error.NotSignedIn";
    static constexpr const char* failedError = "ai.veltopost.todo.Error.Failed";
    static constexpr const char* notFoundError = "ai.veltopost.todo.Error.NotFound";

    explicit ShortcutsBus(QObject* parent = nullptr);
    ~ShortcutsBus() override;

    /// Puts the object on `connection` and takes the service name. False, with a message in the
    /// log, when either fails (no bus, the name taken); the application runs on without it.
    bool registerOn(QDBusConnection connection);

    /// A date given as text: empty for none; an internet date-time with its zone
    /// ("2024-05-02T09:00:00Z", "2024-05-02T09:00:00+02:00"), or a local wall-clock time
    /// "2024-05-02T09:00" (seconds optional) in the system's time zone. Anything else gives nothing
    /// and sets `ok` false.
    static std::optional<QDateTime> readDate(const QString& text, bool& ok);

    /// What the application's session says.
    enum class Session {
        signedIn,
        signedOut,
        /// Not decided yet: the service has not answered the session's check.
        checking,
    };
    /// How the methods that ask the service learn the session's state in this process (its
    /// phase); without it they ask the service and let it answer.
    void setSession(std::function<Session()> session) { m_session = std::move(session); }

Q_SIGNALS:
    /// An open shortcut ran: the window should come to the front.
    void activationRequested();

public Q_SLOTS:
    /// "Add a to-do": text, list id ("" for none), due and remind dates ("" for none), important,
    /// add to Today. Answers the dialog.
    Q_SCRIPTABLE QString AddTodo(const QString& text, const QString& list, const QString& due,
                                 const QString& remind, bool important, bool today,
                                 const QDBusMessage& message);
    /// "What is on for today": every title, and the dialog.
    Q_SCRIPTABLE QStringList TodayTodos(const QDBusMessage& message, QString& dialog);
    /// "What is important": every title, and the dialog.
    Q_SCRIPTABLE QStringList ImportantTodos(const QDBusMessage& message, QString& dialog);
    /// "Open a list": shows the window (also a closed one) and the page of the list with this id,
    /// once the service said it is one of the person's lists (NotFound otherwise, and nothing
    /// opens). While nobody is signed in there are no lists to look in: the window comes for the
    /// sign-in and the page waits for it, as a link's does.
    Q_SCRIPTABLE void OpenList(const QString& id, const QDBusMessage& message);
    /// "Open Today": shows the window (also a closed one) and Today.
    Q_SCRIPTABLE void OpenToday();
    /// The lists a shortcut can pick from; with a text, those whose name contains it.
    Q_SCRIPTABLE QList<velto::BusList> Lists(const QString& matching, const QDBusMessage& message);
    /// "Mark a to-do as done"; a completion the service did not take is an error: NotSignedIn
    /// (401, 403), NotFound (404) or Failed.
    Q_SCRIPTABLE void CompleteTodo(const QString& id, const QDBusMessage& message);

private:
    /// Answers NotSignedIn and returns true when the session says nobody is signed in.
    bool refusedSignedOut(const QDBusMessage& message);
    /// Whether the session is still being checked: a call then looks for a stored session first.
    bool sessionChecking() const;

    QDBusConnection m_connection;
    std::function<Session()> m_session;
};

} // namespace velto

Q_DECLARE_METATYPE(velto::BusList)

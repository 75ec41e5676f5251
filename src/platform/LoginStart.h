#pragma once

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace velto {

/// Whether the desktop starts the application (in the background) when the person logs in.
///
/// Asked for through the Background portal (org.freedesktop.portal.Background.RequestBackground
/// with "autostart" and the command line) where one answers on the session bus; where none does
/// (no portal, or one without that interface), by an XDG autostart entry of our own in
/// `$XDG_CONFIG_HOME/autostart/`. Withdrawn both ways: the portal is asked with "autostart" false
/// where it answers, and our entry is deleted. A person who refused the portal's request is not
/// overruled by an entry. Changes are made one at a time and the latest wish wins. GUI thread only.
class LoginStart : public QObject {
    Q_OBJECT
public:
    /// How the start at log-in was last arranged.
    enum class Way {
        none,    ///< not arranged (withdrawn, refused, or nothing could be written)
        portal,  ///< the Background portal took it
        file,    ///< our autostart entry
    };

    static inline const QString entryName = QStringLiteral("ai.veltopost.todo.desktop");

    struct Options {
        QDBusConnection bus = QDBusConnection::sessionBus();
        /// Where autostart entries live; `$XDG_CONFIG_HOME/autostart` when empty.
        QString autostartFolder;
        /// What the desktop runs at log-in; ownCommandLine() when empty.
        QStringList commandLine;
        /// How long the portal may take to answer (it may ask the person first).
        std::chrono::milliseconds portalTimeout{std::chrono::minutes(5)};
    };

    explicit LoginStart(QObject* parent = nullptr);
    explicit LoginStart(Options options, QObject* parent = nullptr);
    ~LoginStart() override;

    /// This program by its absolute path, with "--background": a build run from its tree is not
    /// on the PATH, and the entry must start the program that asked for it.
    static QStringList ownCommandLine();

    /// The autostart entry's path.
    QString entryPath() const;
    /// The entry's text for the command line, each argument quoted and escaped by the desktop
    /// entry format's rules for Exec.
    QByteArray entryText() const;

    /// Asks for the start at log-in (`wanted`) or withdraws it, in the background; a later call
    /// wins over an earlier one still under way. settled() follows once it is done.
    void follow(bool wanted);
    /// The last wish given to follow(); none before the first.
    std::optional<bool> wanted() const { return m_wanted; }
    /// How the last finished change arranged it.
    Way way() const { return m_way; }

    /// Arranges or withdraws it now; the way it took.
    QCoro::Task<Way> set(bool wanted);

Q_SIGNALS:
    /// A change asked for by follow() is done and no other is waiting.
    void settled();

private:
    /// What the portal answered: none when no portal answered the call.
    enum class PortalAnswer { took, refused, failed, absent };
    QCoro::Task<PortalAnswer> askPortal(bool autostart);
    bool writeEntry() const;
    bool removeEntry() const;
    QCoro::Task<> run();

    Options m_options;
    std::optional<bool> m_wanted;
    bool m_running = false;
    Way m_way = Way::none;
};

} // namespace velto

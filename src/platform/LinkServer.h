#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace velto {

/// Keeps one running instance per user for links on the application's URL scheme, "veltotodo".
///
/// The desktop starts a new process for every link it opens (`velto-todo veltotodo://…`). The
/// first process listens on a local socket that only its user can reach, named after the user;
/// a later process started with a link hands the link over to it and exits. Only "veltotodo:"
/// links of at most maxLinkBytes bytes travel, and the receiver checks them again: the socket is
/// an input like any other.
///
/// Protocol: the link's UTF-8 bytes and a line feed; the receiver answers "ok" or "no" and a line
/// feed, and closes the connection. Lives on the GUI thread.
class LinkServer : public QObject {
    Q_OBJECT
public:
    /// The longest link accepted, in UTF-8 bytes.
    static constexpr qsizetype maxLinkBytes = 4096;
    static constexpr std::chrono::milliseconds defaultTimeout{3000};

    /// The per-user socket: "velto-todo-<uid>.links" in the user's private runtime folder when
    /// there is one, else the name "velto-todo-links-<uid>" (then in the temporary folder).
    static QString defaultName();

    /// True for text that starts with "veltotodo:" (exactly so), is at most maxLinkBytes bytes
    /// long in UTF-8, and holds no control characters.
    static bool isForwardable(const QString& link);
    /// The first argument after the program's name that starts with "veltotodo:", whatever its
    /// length; none when there is none.
    static std::optional<QString> linkArgument(const QStringList& arguments);

    explicit LinkServer(QString name = defaultName(), QObject* parent = nullptr);
    ~LinkServer() override;

    const QString& name() const { return m_name; }

    /// Starts listening, making this process the one that receives links. False when another
    /// process already listens under the name (or the socket cannot be made). A socket left behind
    /// by a process that ended without closing it is replaced.
    bool listen();
    bool isListening() const;

    /// How long a peer may take to send its link before it is dropped (5 s unless changed).
    void setPeerTimeout(std::chrono::milliseconds limit) { m_peerTimeout = limit; }

    /// Hands `link` to the process listening under name(). True only when it took the link; false
    /// for a link that is not forwardable, when nobody listens, when the socket belongs to another
    /// user, when the receiver refused it, or when it did not answer within `timeout`. Never throws.
    QCoro::Task<bool> forward(QString link, std::chrono::milliseconds timeout = defaultTimeout) const;
    /// forward(), waiting in a local event loop (for start-up, before the application runs).
    bool forwardBlocking(const QString& link, std::chrono::milliseconds timeout = defaultTimeout) const;

Q_SIGNALS:
    /// Another process handed over a forwardable link.
    void linkReceived(const QString& link);

private:
    void acceptConnections();
    void readFrom(QLocalSocket* socket);
    bool anotherInstanceAnswers() const;

    QString m_name;
    std::unique_ptr<QLocalServer> m_server;
    std::chrono::milliseconds m_peerTimeout{5000};
};

} // namespace velto

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QQmlApplicationEngine;

namespace velto {

class LinkServer;
class SessionStore;

/// The application object: owns the long-lived objects and the one window.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(QObject* parent = nullptr);
    ~Application() override;

    /// Builds the window. Returns false when the root view could not be loaded.
    bool start();

    QQmlApplicationEngine* engine() const { return m_engine.get(); }
    /// The session; made by start().
    SessionStore* session() const { return m_session.get(); }

    /// Links that later processes hand over arrive through `server` (which must outlive this
    /// object); each one is handled as by handleLink() and brings the window to the front.
    void receiveLinks(LinkServer& server);

    /// A link on the URL scheme, given as its raw text: the sign-in return (host "auth") goes to
    /// the session, every other link to the router, which checks it. Call after start().
    void handleLink(const QString& link);

private:
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace velto

#include "app/Application.h"

#include "core/router/AppRouter.h"
#include "core/router/DeepLink.h"
#include "core/session/SessionStore.h"
#include "platform/AppActivation.h"
#include "platform/LinkServer.h"

#include <QQmlApplicationEngine>
#include <QUrl>

namespace velto {

Application::Application(QObject* parent)
    : QObject(parent)
{
}

Application::~Application() = default;

bool Application::start()
{
    // The long-lived objects come first, the session before the router, so a link handed over
    // while the window is being built finds them.
    m_session = std::make_unique<SessionStore>();
    AppRouter::shared();

    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->load(QUrl(QStringLiteral("qrc:/Velto/app/Main.qml")));
    if (m_engine->rootObjects().isEmpty())
        return false;
    // The window is shown: check the session (the splash stays until it is decided).
    m_session->checkSession();
    return true;
}

void Application::receiveLinks(LinkServer& server)
{
    connect(&server, &LinkServer::linkReceived, this, [this](const QString& link) {
        AppActivation::bringToFront();
        handleLink(link);
    });
}

void Application::handleLink(const QString& link)
{
    // The host decides, compared exactly; the session and the router check the scheme themselves.
    const std::optional<DeepLink> parsed = DeepLink::parse(link);
    if (parsed && parsed->host == QStringLiteral("auth")) {
        if (m_session)
            m_session->acceptReturnLink(link);
        return;
    }
    AppRouter::shared().open(link);
}

} // namespace velto

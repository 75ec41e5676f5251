#include "app/Application.h"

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
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->load(QUrl(QStringLiteral("qrc:/Velto/app/Main.qml")));
    return !m_engine->rootObjects().isEmpty();
}

} // namespace velto

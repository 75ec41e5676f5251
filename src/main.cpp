#include "app/Application.h"
#include "platform/LinkServer.h"
#include "platform/UserDefaults.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velto-todo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velto To Do"));
    QApplication::setOrganizationName(QStringLiteral("Velto"));
    QApplication::setDesktopFileName(QStringLiteral("velto-todo"));
    // After the names: they fix where the defaults file lives.
    velto::UserDefaults::standard().setArguments(QCoreApplication::arguments());

    // One process per user receives the links of the URL scheme; a later one hands its link over
    // and ends. Started without a link, it hands over the bare scheme, which only shows the
    // running program's window (it may be closed while reminders are pending). A link the running
    // process refuses is dropped here as well.
    const std::optional<QString> link = velto::LinkServer::linkArgument(QCoreApplication::arguments());
    velto::LinkServer links;
    if (!links.listen()) {
        const QString handOver = link.value_or(QStringLiteral("veltotodo:"));
        if (!velto::LinkServer::isForwardable(handOver) || links.forwardBlocking(handOver))
            return 0;
    }

    velto::Application application;
    application.receiveLinks(links);
    if (!application.start())
        return 1;
    if (link)
        application.handleLink(*link);
    return QApplication::exec();
}

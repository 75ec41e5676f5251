#include "app/Application.h"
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

    velto::Application application;
    if (!application.start())
        return 1;
    return QApplication::exec();
}

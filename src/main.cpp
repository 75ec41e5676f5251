#include "app/Application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velto-todo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velto To Do"));
    QApplication::setOrganizationName(QStringLiteral("Velto"));
    QApplication::setDesktopFileName(QStringLiteral("velto-todo"));

    velto::Application application;
    if (!application.start())
        return 1;
    return QApplication::exec();
}

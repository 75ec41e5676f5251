#include "app/Application.h"
#include "app/Translation.h"
#include "intents/ShortcutCommand.h"
#include "platform/LinkServer.h"
#include "platform/TerminalText.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>

namespace {

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("velto-todo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velto"));
    // After the names: they fix where the defaults file lives. Only the program's own settings
    // are settings; a to-do's text that begins with "-" stays the text.
    velto::UserDefaults::standard().setArguments(QCoreApplication::arguments(),
                                                 velto::ShortcutCommand::settings());
    velto::Translation::install();
}

/// Takes "--background" out of the arguments (before a "--" that ends the options); true when it
/// was there. It starts the program without its window.
bool takeBackground(QStringList& arguments)
{
    bool found = false;
    for (qsizetype i = 1; i < arguments.size();) {
        if (arguments[i] == QLatin1String("--"))
            break;
        if (arguments[i] == QLatin1String("--background")) {
            arguments.removeAt(i);
            found = true;
            continue;
        }
        ++i;
    }
    return found;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything logs: the log carries titles and the service's words to a terminal.
    velto::TerminalText::installPrintableLog();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool background = takeBackground(arguments);
    const std::optional<velto::ShortcutCommand> command = velto::ShortcutCommand::parse(arguments);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // Help, the version and a refused argument need nothing, not even a display.
    if (command && command->answersAtOnce())
        return command->run(out, err);
    // A shortcut verb that needs no window runs without one.
    if (command && !command->opensWindow()) {
        QCoreApplication app(argc, argv);
        nameTheApplication();
        return command->run(out, err);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velto To Do"));
    QApplication::setDesktopFileName(QStringLiteral("ai.veltopost.todo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app/ai.veltopost.todo.svg")));
    nameTheApplication();

    // One process per user receives the links of the URL scheme; a later one hands its link over
    // and ends. Started without a link, it hands over the bare scheme, which only shows the
    // running program's window (it may be closed while reminders are pending). A link the running
    // process refuses is dropped here as well. An open verb goes to the running process over the
    // session bus. A background start finds the program running already and has nothing to add.
    const std::optional<QString> link = velto::LinkServer::linkArgument(QCoreApplication::arguments());
    velto::LinkServer links;
    if (!links.listen()) {
        if (command)
            return command->handOver(err);
        if (background && !link)
            return 0;
        const QString handOver = link.value_or(QStringLiteral("veltotodo:"));
        if (!velto::LinkServer::isForwardable(handOver) || links.forwardBlocking(handOver))
            return 0;
    }

    // An open verb's list is looked for before any window: an unknown one opens nothing.
    if (command) {
        if (const std::optional<int> refused = command->refusedBeforeOpening(out))
            return *refused;
    }

    velto::Application application;
    application.receiveLinks(links);
    // Without a window when asked, unless a link or an open verb wants one.
    const bool withoutWindow = background && !link && !command;
    if (!application.start(withoutWindow ? velto::Application::StartMode::background
                                         : velto::Application::StartMode::window))
        return 1;
    if (link)
        application.handleLink(*link);
    if (command)
        command->open();
    return QApplication::exec();
}

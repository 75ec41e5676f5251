/*
 * Runs the program's command line verbs and turns what they come to into printed text and an exit
 * status. parse() reads the arguments into a command, or into none when the window should simply
 * open; mistakes are kept in m_problem, which the later steps check first. run() sends the verb to
 * a running instance over the session bus, or does the work in this process when there is none.
 * Both ways fill an Outcome, and finish() prints it. Verbs that open a page are carried out by
 * open() or by the running instance, not by runHere().
 */
#include "intents/ShortcutCommand.h"

#include "core/BuildConfig.h"
#include "core/api/APIClient.h"
#include "core/api/FailureLog.h"
#include "core/api/TodoAPI.h"
#include "core/bridge/OutsideID.h"
#include "core/demo/DemoBackend.h"
#include "core/session/KeptSecrets.h"
#include "intents/IntentProblem.h"
#include "intents/ShortcutDialogs.h"
#include "intents/ShortcutIntents.h"
#include "intents/ShortcutsBus.h"
#include "platform/LinkServer.h"
#include "platform/NotificationText.h"
#include "platform/TerminalText.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkAccessManager>

#include <QCoro/QCoroTask>

#include <memory>

Q_LOGGING_CATEGORY(lcShortcutCommand, "velto.shortcuts.command")

namespace velto {

namespace {

// A request may take the service's full minute; the bus must wait a little longer.
constexpr int busTimeoutMs = 75'000;

// The exit statuses a script can test. Not being signed in has its own, so it can be told from the
// other failures.
constexpr int exitOK = 0;
constexpr int exitFailed = 1;
constexpr int exitNotSignedIn = 2;

// The match is exact and respects case. Help and version are missing from the table because
// parse() reads them as options; an unknown word gives no verb, which parse() turns into a
// problem.
std::optional<ShortcutCommand::Verb> verbNamed(const QString& name)
{
    using Verb = ShortcutCommand::Verb;
    static const QHash<QString, Verb> verbs{
        {QStringLiteral("add"), Verb::add},
        {QStringLiteral("today"), Verb::today},
        {QStringLiteral("important"), Verb::important},
        {QStringLiteral("lists"), Verb::lists},
        {QStringLiteral("complete"), Verb::complete},
        {QStringLiteral("open-list"), Verb::openList},
        {QStringLiteral("open-today"), Verb::openToday},
    };
    const auto it = verbs.find(name);
    if (it == verbs.end())
        return std::nullopt;
    return *it;
}

// Both passes of parse() rely on this: the first stores such an option and its value as
// neighbours, the second reads them back as a pair. An option added here needs a branch in the
// second pass too.
bool takesValue(const QString& option)
{
    return option == QLatin1String("--list") || option == QLatin1String("--due") ||
           option == QLatin1String("--remind");
}

// How far parse() has to skip: withValue covers the argument and the one after it, alone just the
// argument itself, and none means it is not Qt's.
enum class QtOption { none, withValue, alone };

// Qt's own options, which its application object reads (and takes out of the arguments it keeps):
// with one dash or two, those with a value also as "-name=value".
QtOption qtOption(const QString& arg)
{
    static const QStringList withValue{
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"),
        QStringLiteral("qwindowicon"),     QStringLiteral("session"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("title"),           QStringLiteral("name"),
        QStringLiteral("qmljsdebugger"),
    };
    static const QStringList alone{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"), QStringLiteral("dograb"),
                                   QStringLiteral("sync")};
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    // A value joined by "=" is part of the same argument, so "-style=fusion" counts as alone and
    // the next argument is kept. "--due=2024-05-02T09:00" is none of Qt's names and ends up in
    // parse() as an unknown option, since the program's own options take their value as a separate
    // argument.
    if (equals > 0)
        return withValue.contains(name.left(equals)) ? QtOption::alone : QtOption::none;
    if (withValue.contains(name))
        return QtOption::withValue;
    return alone.contains(name) ? QtOption::alone : QtOption::none;
}

// Help and version share the last return with openToday only to complete the switch; run() answers
// them before it gets to the bus.
QString busMethod(ShortcutCommand::Verb verb)
{
    using Verb = ShortcutCommand::Verb;
    switch (verb) {
    case Verb::add:
        return QStringLiteral("AddTodo");
    case Verb::today:
        return QStringLiteral("TodayTodos");
    case Verb::important:
        return QStringLiteral("ImportantTodos");
    case Verb::lists:
        return QStringLiteral("Lists");
    case Verb::complete:
        return QStringLiteral("CompleteTodo");
    case Verb::openList:
        return QStringLiteral("OpenList");
    case Verb::openToday:
    case Verb::help:
    case Verb::version:
        break;
    }
    return QStringLiteral("OpenToday");
}

void showOnDesktop(const QString& text)
{
    // The dialog goes in as the body: escaped for a server that reads markup there.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The arguments follow the order of the desktop's Notify method: the 0 replaces no earlier
    // notification, and the -1 leaves the display time to the server.
    call << QStringLiteral("Velto To Do") << uint(0) << QStringLiteral("ai.veltopost.todo")
         << QStringLiteral("Velto To Do") << NotificationText::bodyFor(text, QDBusConnection::sessionBus())
         << QStringList() << QVariantMap() << int(-1);
    // Waits up to five seconds for the server. A failure is only logged, so the exit status still
    // tells what the verb came to.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5'000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCInfo(lcShortcutCommand) << "the desktop did not show the dialog:" << reply.errorMessage();
}

} // namespace

/// What a verb came to, wherever it ran.
struct ShortcutCommand::Outcome {
    int status = exitOK;
    /// For standard output, one line each: its fields, apart by a tab.
    QList<QStringList> lines;
    /// For standard output as well, after the lines.
    QString problem;

    // Only notSignedIn gets status 2. A to-do or list that was not found gives 1, as failed does,
    // and differs from it by the text alone.
    static Outcome of(const IntentProblem& problem)
    {
        return {problem.problem() == IntentProblem::Case::notSignedIn ? exitNotSignedIn : exitFailed,
                {},
                problem.text()};
    }
    // For refusals that have no IntentProblem case, such as an id or a date that does not read.
    static Outcome refused(const QString& text) { return {exitFailed, {}, text}; }
};

// These are written with one dash and followed by a value, as in "-velto_demo_mode YES". parse()
// skips both parts, so the value is not mistaken for a verb.
const QStringList& ShortcutCommand::settings()
{
    static const QStringList names{
        QStringLiteral("velto_demo_mode"),           QStringLiteral("velto_demo_signed_out"),
        QStringLiteral("velto_demo_fail_saves"),     QStringLiteral("velto_demo_no_mailbox"),
        QStringLiteral("velto_demo_email_scan_off"), QStringLiteral("velto_demo_two_mailboxes"),
        QStringLiteral("velto_demo_shot"),
    };
    return names;
}

// Gives no command when the window should open: for no arguments of its own, or for a link. A
// mistake still gives a command, with m_problem set, so callers must check the problem before they
// act on the verb. The first argument is the program's name and is skipped.
std::optional<ShortcutCommand> ShortcutCommand::parse(const QStringList& arguments)
{
    // The positional arguments and options; the settings and Qt's own options are left out.
    QStringList positional;
    QStringList options;
    bool optionsEnded = false;
    bool help = false;
    bool version = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // A lone "-" counts as text, and after "--" so does everything else, even "--help".
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Reading goes on after this, and help is decided once all arguments are seen: "add
        // --help" shows the usage without checking the missing text, and help wins over
        // "--version".
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            version = true;
            continue;
        }
        const bool doubleDash = arg.startsWith(QLatin1String("--"));
        if (!doubleDash && settings().contains(arg.mid(1))) {
            ++i; // the setting's value
            continue;
        }
        // Inside this switch, continue moves on to the next argument, while break only leaves the
        // switch and lets the argument be read as the program's own.
        switch (qtOption(arg)) {
        case QtOption::withValue:
            ++i;
            continue;
        case QtOption::alone:
            continue;
        case QtOption::none:
            break;
        }
        if (doubleDash) {
            // Options are only collected here because the verb may come after them: "--list abc
            // add Milk" leaves "--list", "abc" in options and "add", "Milk" in positional. A value
            // is taken whatever it begins with, so "--list --today" makes "--today" the list.
            options << arg;
            // The options with a value take the next argument.
            if (takesValue(arg) && i + 1 < arguments.size())
                options << arguments[++i];
            continue;
        }
        // Text that begins with "-", such as a to-do's: an ordinary argument.
        positional << arg;
    }

    ShortcutCommand command;
    if (help || version) {
        command.m_verb = help ? Verb::help : Verb::version;
        return command;
    }
    if (positional.isEmpty()) {
        if (options.isEmpty())
            return std::nullopt;
        // The verb is help, but run() looks at the problem first: the message and the usage go to
        // standard error and the status is 1, not 0.
        command.m_verb = Verb::help;
        command.m_problem = QStringLiteral("Unknown option %1.").arg(options.first());
        return command;
    }
    // A link opens the window on it.
    if (LinkServer::linkArgument({arguments.first(), positional.first()}))
        return std::nullopt;
    const std::optional<Verb> verb = verbNamed(positional.first());
    if (!verb) {
        command.m_verb = Verb::help;
        command.m_problem = QStringLiteral("Unknown command \"%1\".").arg(positional.first());
        return command;
    }

    command.m_verb = *verb;
    command.m_arguments = positional.mid(1);
    // The second pass, now that the verb is known. It stops at the first problem, and an option
    // given twice keeps its last value.
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString& option = options[i];
        // Refuses a value option that has nothing after it, which is what keeps the options[++i]
        // reads below within the list.
        if (takesValue(option) && (*verb != Verb::add || i + 1 >= options.size())) {
            command.m_problem = QStringLiteral("%1 needs a value and belongs to \"add\".").arg(option);
            break;
        }
        if (option == QLatin1String("--list"))
            command.m_list = options[++i];
        else if (option == QLatin1String("--due"))
            command.m_due = options[++i];
        else if (option == QLatin1String("--remind"))
            command.m_remind = options[++i];
        else if (option == QLatin1String("--important") && *verb == Verb::add)
            command.m_important = true;
        else if (option == QLatin1String("--today") && *verb == Verb::add)
            command.m_today = true;
        else if (option == QLatin1String("--notify") && (*verb == Verb::today || *verb == Verb::important))
            command.m_notify = true;
        else {
            command.m_problem = QStringLiteral("Unknown option %1.").arg(option);
            break;
        }
    }
    // The arguments are checked only when the options were fine, so the person is told of the
    // first mistake and not a later one.
    if (command.m_problem.isEmpty()) {
        const qsizetype count = command.m_arguments.size();
        switch (*verb) {
        // The text must be a single argument: add "Buy milk" passes, while add Buy milk without
        // quotes counts two and is refused. The count is checked first because the checks after it
        // read the first argument.
        case Verb::add:
            if (count != 1)
                command.m_problem = QStringLiteral("\"add\" takes the to-do's text.");
            else if (!AddTodoIntent::hasTitle(command.m_arguments.first()))
                command.m_problem = AddTodoIntent::noTitleText();
            else if (!AddTodoIntent::titleFits(command.m_arguments.first()))
                command.m_problem = AddTodoIntent::titleTooLongText();
            else if (!command.m_list.isEmpty() && !isOutsideID(command.m_list))
                command.m_problem = QStringLiteral("Not a list id.");
            break;
        case Verb::complete:
        case Verb::openList:
            // An id from outside is checked before anything could send it.
            if (count != 1)
                command.m_problem = QStringLiteral("\"%1\" takes one id.").arg(positional.first());
            else if (!isOutsideID(command.m_arguments.first()))
                command.m_problem = *verb == Verb::complete ? QStringLiteral("Not a to-do id.")
                                                            : QStringLiteral("Not a list id.");
            break;
        // No text means all lists; words without quotes count separately here as well.
        case Verb::lists:
            if (count > 1)
                command.m_problem = QStringLiteral("\"lists\" takes at most one text to look for.");
            break;
        case Verb::today:
        case Verb::important:
        case Verb::openToday:
            if (count != 0)
                command.m_problem = QStringLiteral("\"%1\" takes no arguments.").arg(positional.first());
            break;
        case Verb::help:
        case Verb::version:
            break;
        }
    }
    return command;
}

QString ShortcutCommand::usage()
{
    return QStringLiteral(
        "Usage:\n"
        "  velto-todo add TEXT [--list ID] [--due WHEN] [--remind WHEN] [--important] [--today]\n"
        "  velto-todo today [--notify]\n"
        "  velto-todo important [--notify]\n"
        "  velto-todo lists [TEXT]\n"
        "  velto-todo complete ID\n"
        "  velto-todo open-list ID\n"
        "  velto-todo open-today\n"
        "  velto-todo --background\n"
        "  velto-todo --help | --version\n"
        "WHEN is 2024-05-02T09:00 in local time, or a date-time with its zone.\n"
        "\"--\" ends the options: velto-todo add -- \"-5 degrees\" adds a text that begins with \"-\".\n"
        "--background runs without the window, for the reminders, the badge and the shortcuts;\n"
        "the window opens when the program is started again.\n"
        "-velto_demo_mode YES answers from the sample account, without the service.\n");
}

QString ShortcutCommand::versionText()
{
    return QStringLiteral("velto-todo %1\n").arg(QString::fromLatin1(build::version));
}

// The common end of runOverBus(), runHere() and refusedBeforeOpening(), so a verb prints in the
// same form wherever it ran. Lines come first, then the problem, and the status is passed through
// unchanged.
int ShortcutCommand::finish(const Outcome& outcome, QTextStream& out, bool notify)
{
    // The dialog's text, an answer or a problem, is what the verb prints; the exit status tells
    // them apart. Standard error keeps the usage and the log. Titles and names come from the
    // service and from mail: each field is made printable on its own, the tabs and line ends
    // between them are the program's.
    for (const QStringList& fields : outcome.lines) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out << '\t';
            out << TerminalText::printable(fields[i]);
        }
        out << '\n';
    }
    if (!outcome.problem.isEmpty())
        out << TerminalText::printable(outcome.problem) << '\n';
    // Flushed before the notification, which may block for seconds, so the text is not held back
    // by the desktop.
    out.flush();
    // Shows the first line only. That is the whole answer, as parse() allows "--notify" just for
    // today and important, which print one line.
    if (notify) {
        if (!outcome.lines.isEmpty())
            showOnDesktop(outcome.lines.first().join(QLatin1Char('\t')));
        else if (!outcome.problem.isEmpty())
            showOnDesktop(outcome.problem);
    }
    return outcome.status;
}

int ShortcutCommand::reportProblem(QTextStream& err) const
{
    // The problem may quote an argument, which is anybody's text.
    err << TerminalText::printable(m_problem) << '\n' << usage();
    err.flush();
    return exitFailed;
}

// The order matters: a problem is reported before the verb is looked at, because parse() pairs
// some problems with the help verb, and help and version are answered without touching the bus.
int ShortcutCommand::run(QTextStream& out, QTextStream& err) const
{
    if (!m_problem.isEmpty())
        return reportProblem(err);
    if (m_verb == Verb::help || m_verb == Verb::version) {
        out << (m_verb == Verb::help ? usage() : versionText());
        out.flush();
        return exitOK;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The registered name is the sign of a running instance, which then does the work; otherwise
    // the verb runs in this process. The interface is checked for null before it is asked.
    if (bus.isConnected() && bus.interface() &&
        bus.interface()->isServiceRegistered(QString::fromLatin1(ShortcutsBus::serviceName)))
        return runOverBus(out);
    return runHere(out, err);
}

int ShortcutCommand::runOverBus(QTextStream& out) const
{
    // Qt must know both types before the reply to "lists" can be read out of its QDBusArgument
    // below.
    qDBusRegisterMetaType<BusList>();
    qDBusRegisterMetaType<QList<BusList>>();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(ShortcutsBus::serviceName), QString::fromLatin1(ShortcutsBus::objectPath),
        QString::fromLatin1(ShortcutsBus::interfaceName), busMethod(m_verb));
    switch (m_verb) {
    case Verb::add:
        // Four texts and two flags in a fixed order, sent even when not given, so the call has the
        // same signature each time. The dates travel as typed and are not read on this side.
        call << m_arguments.value(0) << m_list << m_due << m_remind << m_important << m_today;
        break;
    case Verb::lists:
        // Without a text, value(0) gives an empty one, so the call still carries its single
        // argument.
        call << m_arguments.value(0);
        break;
    case Verb::complete:
    case Verb::openList:
        call << m_arguments.value(0);
        break;
    case Verb::today:
    case Verb::important:
    case Verb::openToday:
    case Verb::help:
    case Verb::version:
        break;
    }
    // Blocks this process until the answer comes or the timeout passes; a timeout arrives as an
    // error message and is handled as one below.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, busTimeoutMs);
    Outcome outcome;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // An instance that cannot answer at all (it was quitting) is a failure like any other.
        const bool notSignedIn = reply.errorName() == QLatin1String(ShortcutsBus::notSignedInError);
        outcome.status = notSignedIn ? exitNotSignedIn : exitFailed;
        // The other instance's own text is preferred; the general sentence stands in when the
        // error came without one, so a failure is not silent.
        outcome.problem = reply.errorMessage().isEmpty() ? IntentProblem(IntentProblem::Case::failed).text()
                                                         : reply.errorMessage();
        return finish(outcome, out, m_notify);
    }
    const QVariantList values = reply.arguments();
    switch (m_verb) {
    case Verb::add:
        outcome.lines << QStringList{values.value(0).toString()};
        break;
    case Verb::today:
    case Verb::important:
        // The dialog is the second value of the reply, and the first is not used here. It matches
        // answer.dialog in runHere().
        outcome.lines << QStringList{values.value(1).toString()};
        break;
    case Verb::lists: {
        const auto argument = values.value(0).value<QDBusArgument>();
        QList<BusList> lists;
        argument >> lists;
        for (const BusList& list : lists)
            outcome.lines << QStringList{list.id, list.name};
        break;
    }
    // Nothing to print: success shows only in status 0.
    case Verb::complete:
    case Verb::openList:
    case Verb::openToday:
    case Verb::help:
    case Verb::version:
        break;
    }
    return finish(outcome, out, m_notify);
}

// Does the work in this process, for when no instance is running. The verb runs as a coroutine
// while a local event loop keeps network replies coming, and the method returns once the coroutine
// has set the outcome.
int ShortcutCommand::runHere(QTextStream& out, QTextStream& err) const
{
    if (!m_problem.isEmpty())
        return reportProblem(err);
    // As in the application: the demo switch can send the endpoints to the sample account.
    DemoBackend::install();
    Outcome outcome;
    bool done = false;
    QEventLoop loop;
    // The closure is kept in a variable because the coroutine reads its captures from it after
    // each wait; it and the captured locals must live until done is set.
    auto work = [this, &outcome, &done, &loop]() -> QCoro::Task<> {
        try {
            // Nobody signed in is told so before any request; opening a page needs no session.
            if (!opensWindow()) {
                const bool stored = co_await sessionStored();
                if (!stored)
                    throw IntentProblem(IntentProblem::Case::notSignedIn);
            }
            switch (m_verb) {
            case Verb::add: {
                AddTodoIntent intent;
                intent.text = m_arguments.value(0);
                if (!m_list.isEmpty()) {
                    // A break from here leaves the switch with the refusal in place, so nothing is
                    // sent for an id that does not pass.
                    if (!isOutsideID(m_list)) {
                        outcome = Outcome::refused(QStringLiteral("Not a list id."));
                        break;
                    }
                    // Only the id is known on the command line, so the name stays empty.
                    intent.list = ListEntity{m_list, QString()};
                }
                bool dueOK = true;
                bool remindOK = true;
                // Both dates are read before either is judged; one text answers for both, so it
                // does not say which of them failed.
                intent.due = ShortcutsBus::readDate(m_due, dueOK);
                intent.remind = ShortcutsBus::readDate(m_remind, remindOK);
                if (!dueOK || !remindOK) {
                    outcome = Outcome::refused(QStringLiteral("A date must read like 2024-05-02T09:00."));
                    break;
                }
                intent.important = m_important;
                intent.today = m_today;
                const QString dialog = co_await AddTodoIntent::perform(intent);
                outcome.lines << QStringList{dialog};
                break;
            }
            case Verb::today: {
                const TitlesAnswer answer = co_await TodayTodosIntent::perform();
                outcome.lines << QStringList{answer.dialog};
                break;
            }
            case Verb::important: {
                const TitlesAnswer answer = co_await ImportantTodosIntent::perform();
                outcome.lines << QStringList{answer.dialog};
                break;
            }
            case Verb::lists: {
                // The full set is fetched and then filtered here: "lists work" keeps "Homework"
                // too, as the match ignores case and position. When the service cannot be asked,
                // the cached lists are printed and the status is still 0.
                std::vector<ListEntity> lists = co_await ListQuery::suggestedEntities();
                if (!m_arguments.isEmpty())
                    lists = ListQuery::matching(lists, m_arguments.first());
                for (const ListEntity& list : lists)
                    outcome.lines << QStringList{list.id, ShortcutDialogs::shownListName(list.name)};
                break;
            }
            case Verb::complete: {
                const QString id = m_arguments.value(0);
                if (!isOutsideID(id)) {
                    outcome = Outcome::refused(QStringLiteral("Not a to-do id."));
                    break;
                }
                const CompleteTodoIntent::Answer answer = co_await CompleteTodoIntent::perform(id);
                // Without a problem the outcome keeps its defaults: no output and status 0, the
                // same as over the bus.
                if (const std::optional<IntentProblem> problem = CompleteTodoIntent::problemOf(answer))
                    outcome = Outcome::of(*problem);
                break;
            }
            case Verb::openList:
            case Verb::openToday:
                // This process has no window in this mode, so these two end with status 1 and no
                // request.
                outcome = Outcome::refused(QStringLiteral("Opening a page needs the window."));
                break;
            case Verb::help:
            case Verb::version:
                break;
            }
        } catch (const IntentProblem& problem) {
            outcome = Outcome::of(problem);
        } catch (...) {
            // Whatever else was thrown must end here: if it left the coroutine, done would stay
            // false and the loop below would wait for good.
            qCInfo(lcShortcutCommand) << "The command failed:" << currentFailure();
            outcome = Outcome::of(IntentProblem(IntentProblem::Case::failed));
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<> task = work();
    // The coroutine starts at once and may finish without waiting. Its quit() then came before the
    // loop ran and had no effect, so entering the loop now would never return.
    if (!done)
        loop.exec();
    settleKeptSecrets(keptSecretsBound);
    return finish(outcome, out, m_notify);
}

// Goes to the other instance without asking whether one is registered. If none answers, the bus
// error becomes the printed problem and status 1.
int ShortcutCommand::handOver(QTextStream& err) const
{
    if (!m_problem.isEmpty())
        return reportProblem(err);
    QTextStream out(stdout);
    return runOverBus(out);
}

// Looks for the list before a window is opened on it. Gives an exit status when the command is
// refused, and nothing when opening may go on, which includes the other verbs and commands with a
// problem.
std::optional<int> ShortcutCommand::refusedBeforeOpening(QTextStream& out) const
{
    if (m_verb != Verb::openList || !m_problem.isEmpty())
        return std::nullopt;
    // As in the application: the demo switch can send the endpoints to the sample account.
    DemoBackend::install();
    std::optional<IntentProblem> problem;
    bool done = false;
    QEventLoop loop;
    auto work = [this, &problem, &done, &loop]() -> QCoro::Task<> {
        try {
            // Without a stored session the list is not looked for, and no problem is set, so the
            // window still opens.
            if (co_await sessionStored())
                co_await OpenListIntent::requireKnown(m_arguments.value(0));
        } catch (const IntentProblem& refused) {
            problem = refused;
        } catch (...) {
            qCInfo(lcShortcutCommand) << "The list could not be looked for:" << currentFailure();
            problem = IntentProblem(IntentProblem::Case::failed);
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<> task = work();
    // As in runHere(): the loop is entered only while the work is still waiting, or it would not
    // end.
    if (!done)
        loop.exec();
    settleKeptSecrets(keptSecretsBound);
    if (!problem)
        return std::nullopt;
    // Notification is off: the refusal is printed and nothing is shown on the desktop.
    return finish(Outcome::of(*problem), out, false);
}

// Passes the page to open on to the intents, within this process. Other verbs, a command with a
// problem and an id that does not pass do nothing here and report nothing, so the caller has to
// deal with problems beforehand.
void ShortcutCommand::open() const
{
    if (!m_problem.isEmpty())
        return;
    if (m_verb == Verb::openToday) {
        OpenTodayIntent::perform();
    } else if (m_verb == Verb::openList) {
        const QString id = m_arguments.value(0);
        if (isOutsideID(id))
            OpenListIntent::perform(ListEntity{id, QString()});
    }
}

} // namespace velto

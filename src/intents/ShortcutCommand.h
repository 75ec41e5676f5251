#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace velto {

/// The shortcuts as verbs of the command line:
///
///     velto-todo add TEXT [--list ID] [--due WHEN] [--remind WHEN] [--important] [--today]
///                                           TEXT of at most AddTodoIntent::maxTitleLength characters
///     velto-todo today | important          the dialog; --notify shows it on the desktop as well
///     velto-todo lists [TEXT]               one "id<TAB>name" line per list
///     velto-todo complete ID
///     velto-todo open-list ID | open-today  shows the window on that page
///     velto-todo --help | --version
///
/// A verb goes to the running instance over the session bus when one answers there, else it runs
/// in this process without a window (the open verbs start the window instead). The dialog, an
/// answer or a problem's text, goes to standard output; the usage goes to standard error after a
/// refused argument, to standard output when asked for. Every text printed, on either, has its
/// control characters replaced (TerminalText::printable()): titles and names come from the service
/// and from other people's mail. The exit status is 0, 2 when nobody is signed in, 1 for any other
/// failure (a refused argument and a mistyped verb included). Besides
/// the program's own settings (`-velto_demo_mode YES` and the other demo switches, settings()) and
/// Qt's own options, an argument that begins with "-" is an ordinary argument; "--" ends the
/// options and the settings.
class ShortcutCommand {
public:
    enum class Verb { add, today, important, lists, complete, openList, openToday, help, version };

    /// What the arguments ask for; none when they name no verb and nothing else (the window starts
    /// as usual, with a link when one is given). A first argument that is no verb and no link is
    /// a mistyped verb: the usage problem. `arguments` starts with the program.
    static std::optional<ShortcutCommand> parse(const QStringList& arguments);

    /// The names of the settings the command line takes as "-name value" for this run: the demo
    /// switches.
    static const QStringList& settings();

    Verb verb() const { return m_verb; }
    /// The positional arguments after the verb.
    const QStringList& arguments() const { return m_arguments; }
    /// The open verbs need the window; the others run without one.
    bool opensWindow() const { return m_verb == Verb::openList || m_verb == Verb::openToday; }
    /// Help, the version and a refused argument: answered at once, without an application object,
    /// a bus or a window.
    bool answersAtOnce() const
    {
        return m_verb == Verb::help || m_verb == Verb::version || !m_problem.isEmpty();
    }
    /// Why the arguments do not fit the verb (a refused id included); empty when they do.
    const QString& problem() const { return m_problem; }
    /// Reports problem() with the usage on `err`; returns the exit status for it.
    int reportProblem(QTextStream& err) const;

    /// Runs a verb that needs no window: answersAtOnce() ones at once, the others over the bus when
    /// an instance answers, else here. Those need an application object; they run their own event
    /// loop until done. Returns the exit status.
    int run(QTextStream& out, QTextStream& err) const;
    /// The same, always in this process.
    int runHere(QTextStream& out, QTextStream& err) const;
    /// An open verb for an instance that is already running: hands it over on the bus. Returns the
    /// exit status (1 when no instance took it).
    int handOver(QTextStream& err) const;
    /// An open verb in the process that is about to show the window, before it does: the list of
    /// "open-list" is looked for among the person's lists. A list that is none of them, or a
    /// service that cannot be asked, is reported on `out` and its exit status returned: no window
    /// opens. None when the window may open (also while nobody is signed in: the page then waits
    /// for the sign-in). Runs its own event loop until done.
    std::optional<int> refusedBeforeOpening(QTextStream& out) const;
    /// An open verb in the process that shows the window: sets the router's request. Call after
    /// the window was built; a refused id changes nothing.
    void open() const;

    /// The usage text.
    static QString usage();
    /// "velto-todo " and the version.
    static QString versionText();

private:
    struct Outcome;

    int runOverBus(QTextStream& out) const;
    static int finish(const Outcome& outcome, QTextStream& out, bool notify);

    Verb m_verb = Verb::today;
    /// The positional arguments after the verb.
    QStringList m_arguments;
    QString m_list;
    QString m_due;
    QString m_remind;
    bool m_important = false;
    bool m_today = false;
    bool m_notify = false;
    /// Set when the arguments do not fit the verb: the usage problem to report.
    QString m_problem;
};

} // namespace velto

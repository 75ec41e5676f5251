#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace velto {

/// The shortcuts as verbs of the command line:
///
///     velto-todo add TEXT [--list ID] [--due WHEN] [--remind WHEN] [--important] [--today]
///     velto-todo today | important          the dialog; --notify shows it on the desktop as well
///     velto-todo lists [TEXT]               one "id<TAB>name" line per list
///     velto-todo complete ID
///     velto-todo open-list ID | open-today  opens the window on that page
///
/// A verb goes to the running instance over the session bus when one answers there, else it runs
/// in this process without a window (the open verbs start the window instead). The dialog goes to
/// standard output, a problem's text to standard error; the exit status is 0, 2 when the person
/// is not signed in, 1 for any other failure (a refused argument included). "-key value" pairs
/// for the defaults may stand anywhere; "--" ends the options.
class ShortcutCommand {
public:
    enum class Verb { add, today, important, lists, complete, openList, openToday };

    /// What the arguments ask for; none when they name no verb (the window starts as usual, with a
    /// link when one is given). `arguments` starts with the program.
    static std::optional<ShortcutCommand> parse(const QStringList& arguments);

    Verb verb() const { return m_verb; }
    /// The open verbs need the window; the others run without one.
    bool opensWindow() const { return m_verb == Verb::openList || m_verb == Verb::openToday; }
    /// Why the arguments do not fit the verb (a refused id included); empty when they do.
    const QString& problem() const { return m_problem; }
    /// Reports problem() with the usage on `err`; returns the exit status for it.
    int reportProblem(QTextStream& err) const;

    /// Runs a verb that needs no window: over the bus when an instance answers, else here. Needs
    /// an application object; runs its own event loop until done. Returns the exit status.
    int run(QTextStream& out, QTextStream& err) const;
    /// The same, always in this process.
    int runHere(QTextStream& out, QTextStream& err) const;
    /// An open verb for an instance that is already running: hands it over on the bus. Returns the
    /// exit status (1 when no instance took it).
    int handOver(QTextStream& err) const;
    /// An open verb in the process that shows the window: sets the router's request. Call after
    /// the window was built; a refused id changes nothing.
    void open() const;

    /// The usage text.
    static QString usage();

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

#pragma once

#include "intents/ListQuery.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto {

// The shortcuts the application answers: on the session bus (ShortcutsBus) and as verbs of the
// command line (ShortcutCommand). The three that ask the service call the endpoint functions
// directly, with the application's cookie and, in demo mode, the sample account; none checks the
// session first. Their failures are IntentProblems. The two that open something hand a request to
// the router, where it waits until a main window reads it.

/// "Add a to-do": creates a to-do at the service.
struct AddTodoIntent {
    /// "To-do": the title; trimmed before it is sent, an empty one is sent as it is.
    QString text;
    /// "List".
    std::optional<ListEntity> list;
    /// "Due".
    std::optional<QDateTime> due;
    /// "Remind me".
    std::optional<QDateTime> remind;
    /// "Important".
    bool important = false;
    /// "Add to Today".
    bool today = false;

    /// Creates the to-do, announces veltoDataChanged and answers "Added: " with the title the
    /// service stored. Throws IntentProblem; nothing is announced then.
    static QCoro::Task<QString> perform(AddTodoIntent intent);
};

/// The answer of a read-out: every title, and the sentence that names the first few.
struct TitlesAnswer {
    QStringList titles;
    QString dialog;
};

/// "What is on for today".
struct TodayTodosIntent {
    /// The open to-dos of Today as the service has them. Throws IntentProblem.
    static QCoro::Task<TitlesAnswer> perform();
};

/// "What is important".
struct ImportantTodosIntent {
    /// The open important to-dos. Throws IntentProblem.
    static QCoro::Task<TitlesAnswer> perform();
};

/// "Open a list": asks the main window for the page of the list with this id. Never fails.
struct OpenListIntent {
    static void perform(const ListEntity& list);
};

/// "Open Today": asks the main window for Today. Never fails.
struct OpenTodayIntent {
    static void perform();
};

/// "Mark a to-do as done": queues the id where an app-group store exists, asks the service
/// through the extension client, takes the id off the queue once the service accepted, and asks
/// the Today widget to reload whatever happened. Not offered among the shortcuts; no phrases.
struct CompleteTodoIntent {
    /// Whether the service accepted the completion. The shortcut itself reports nothing; the bus
    /// and the command line report a refusal as the failure it is. Never throws.
    static QCoro::Task<bool> perform(QString id);
};

/// One shortcut the application offers to the desktop, with the phrases a voice assistant would
/// use (‹app› stands for the application's name). Linux has no spoken phrases: they are kept as
/// data, and each shortcut becomes a launcher action of the desktop entry named by `action`.
struct ShortcutOffer {
    QString intent;
    QStringList phrases;
    QString shortTitle;
    QString symbol;
    /// The desktop entry's action id.
    QString action;
};

/// The offered shortcuts, in order: add a to-do, Today, Important, Open Today.
const std::vector<ShortcutOffer>& todoShortcuts();

} // namespace velto

#pragma once

#include "core/model/TitleLength.h"
#include "intents/IntentProblem.h"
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
// directly, with the application's cookie and, in demo mode, the sample account. The intents do
// not check the session themselves: the bus and the command line ask first whether anybody is
// signed in, so that a signed-out person is told so before any request. Failures are
// IntentProblems. The two that open something hand a request to the router, where it waits until
// a main window reads it.

/// Whether this process holds a session a request could be sent with: in demo mode, unless the
/// "velto_demo_signed_out" switch is on; otherwise whether the jar of the service's client holds a
/// cookie for the service once the stored ones are read. Asks nothing of the service.
QCoro::Task<bool> sessionStored();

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
    /// service stored. With a list, first asks for the person's lists and refuses an id that is
    /// none of them (noSuchList), so no to-do lands outside every list. Throws IntentProblem;
    /// nothing is announced then.
    static QCoro::Task<QString> perform(AddTodoIntent intent);

    /// Whether `text` gives the to-do a title: something is left once it is trimmed. Callers
    /// refuse a text without one before anything is sent.
    static bool hasTitle(const QString& text);
    /// The sentence of that refusal: "A to-do needs a title."
    static QString noTitleText();

    /// The longest title taken from outside the application (the bus, the command line), in
    /// characters (Unicode code points) once trimmed. Far beyond any title a person writes; a
    /// longer one is a mistake or an attack, and every row, card and notice would carry it.
    static constexpr qsizetype maxTitleLength = TitleLength::maxLength;
    /// Whether the trimmed `text` has at most maxTitleLength characters. Callers refuse a longer
    /// one before anything is sent.
    static bool titleFits(const QString& text);
    /// The sentence of that refusal: "A to-do's title can have at most 10,000 characters."
    static QString titleTooLongText();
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

/// "Open a list": asks the main window for the page of the list with this id.
struct OpenListIntent {
    /// Sets the router's request. Never fails. An id from outside (the bus, the command line) is
    /// checked with requireKnown() first, so no page opens of a list the person cannot see.
    static void perform(const ListEntity& list);
    /// Asks for the person's lists and throws noSuchList unless `id` is one of them, own or shared
    /// with them; a request that fails throws its problem (notSignedIn, failed).
    static QCoro::Task<> requireKnown(QString id);
};

/// "Open Today": asks the main window for Today. Never fails.
struct OpenTodayIntent {
    static void perform();
};

/// "Mark a to-do as done": queues the id where an app-group store exists, asks the service
/// through the extension client, takes the id off the queue once the service accepted, and asks
/// the Today widget to reload whatever happened. Not offered among the shortcuts; no phrases.
struct CompleteTodoIntent {
    /// What the service made of the completion.
    enum class Answer {
        accepted,    ///< a 2xx reply
        notSignedIn, ///< 401 or 403
        notFound,    ///< 404: no such to-do
        failed,      ///< any other status, or no reply
    };

    /// Sends the completion. Once the service accepted it, announces veltoDataChanged, so that
    /// the window of this process takes the completion in at once (its to-dos and their
    /// reminders) instead of at its next refresh. The shortcut itself reports nothing; the bus and
    /// the command line report a refusal as the failure it is. Never throws.
    static QCoro::Task<Answer> perform(QString id);
    /// The problem a refusal stands for (notSignedIn, noSuchTodo, failed); none when accepted.
    static std::optional<IntentProblem> problemOf(Answer answer);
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

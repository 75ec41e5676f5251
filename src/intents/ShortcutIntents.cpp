/*
 * Carries out the shortcuts: it reads, creates and completes to-dos at the service and asks the
 * router for a page. Requests run as coroutines. Adding and reading turn a thrown API error into
 * an IntentProblem, while completing a to-do maps the HTTP status to an Answer. The read-outs
 * fetch first and leave filtering and wording to ShortcutDialogs. A creation or completion the
 * service took is announced through AppEvents, and the open intents only set a request on the
 * shared AppRouter.
 */
#include "intents/ShortcutIntents.h"

#include "core/api/APIClient.h"
#include "core/api/PersistentCookieJar.h"
#include "core/api/ServiceBackend.h"
#include "core/api/TodoAPI.h"
#include "core/api/TodoBackend.h"
#include "core/bridge/ExtensionAPI.h"
#include "core/bridge/SharedStore.h"
#include "core/demo/Demo.h"
#include "core/model/TextTrim.h"
#include "core/router/AppRouter.h"
#include "intents/IntentProblem.h"
#include "intents/ShortcutDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Calendar.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>

#include <algorithm>

// Qt logging rules can switch these messages by name, for example "velto.shortcuts.info=false".
Q_LOGGING_CATEGORY(lcShortcuts, "velto.shortcuts")

namespace velto {

namespace {

QCoro::Task<std::vector<TodoTask>> fetchOpenTasks()
{
    // The failure is carried out of the handler and converted afterwards, so callers get an
    // IntentProblem whatever type the API threw.
    std::exception_ptr failure;
    std::vector<TodoTask> tasks;
    try {
        tasks = co_await TodoAPI::openTasks();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw IntentProblem::from(failure);
    co_return tasks;
}

/// Throws noSuchList unless `id` is one of the person's lists, own or shared with them.
QCoro::Task<> requireList(QString id)
{
    std::exception_ptr failure;
    TodoAPI::Lists lists;
    try {
        lists = co_await TodoAPI::lists();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw IntentProblem::from(failure);
    // `id` is a by-value parameter, so it lives in the coroutine frame and is still valid after
    // the await above. A reference could outlive the caller's string.
    const auto named = [&id](const TaskList& list) { return list.id.value == id; };
    // Both collections must miss before the id is refused. none_of() is true for an empty range,
    // so a person without lists gets noSuchList for every id.
    if (std::none_of(lists.lists.begin(), lists.lists.end(), named) &&
        std::none_of(lists.shared.begin(), lists.shared.end(), named))
        throw IntentProblem(IntentProblem::Case::noSuchList);
}

} // namespace

QCoro::Task<bool> sessionStored()
{
    // Whoever answers instead of the service (the sample account) knows its own switch.
    if (&TodoAPI::backend() != static_cast<TodoBackend*>(&TodoAPI::service()))
        co_return !Demo::signedOut();
    APIClient& client = TodoAPI::client();
    const QUrl base = client.baseURL();
    // The jar may be destroyed while load() is suspended. QPointer then turns null, and the answer
    // below is false instead of a read through a dangling pointer.
    QPointer<QNetworkCookieJar> jar = client.session().cookieJar();
    // The stored cookies have to be read before the check, or a session saved by an earlier run
    // would not be seen. Another kind of jar is checked as it stands.
    if (auto* persistent = qobject_cast<PersistentCookieJar*>(jar.data()))
        co_await persistent->load();
    // One cookie that applies to the base URL is enough. Whether the service still accepts it
    // shows only with a real request.
    co_return jar && !jar->cookiesForUrl(base).isEmpty();
}

bool AddTodoIntent::hasTitle(const QString& text)
{
    return !trimmedWhitespaceAndNewlines(text).isEmpty();
}

QString AddTodoIntent::noTitleText()
{
    return QCoreApplication::translate("AddTodoIntent", "A to-do needs a title.");
}

bool AddTodoIntent::titleFits(const QString& text)
{
    return TitleLength::fits(text);
}

QString AddTodoIntent::titleTooLongText()
{
    return TitleLength::tooLongText();
}

QCoro::Task<QString> AddTodoIntent::perform(AddTodoIntent intent)
{
    // An unknown list throws here, before create() is reached, so a refused id leaves no to-do
    // behind.
    if (intent.list)
        co_await requireList(intent.list->id);
    TodoAPI::Draft draft;
    // This only trims. Callers have to ask hasTitle() and titleFits() beforehand, as neither check
    // is repeated here.
    draft.title = trimmedWhitespaceAndNewlines(intent.text);
    if (intent.list)
        draft.listID = intent.list->id;
    draft.remindAt = intent.remind;
    draft.deadline = intent.due;
    draft.important = intent.important;
    draft.inToday = intent.today;

    std::exception_ptr failure;
    TodoTask created;
    try {
        created = co_await TodoAPI::create(draft);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw IntentProblem::from(failure);
    // Reached only after create() succeeded, so listeners are not told of a change that did not
    // happen.
    Q_EMIT AppEvents::shared().veltoDataChanged();
    co_return ShortcutDialogs::added(created.title.value_or(QString()));
}

QCoro::Task<TitlesAnswer> TodayTodosIntent::perform()
{
    const std::vector<TodoTask> tasks = co_await fetchOpenTasks();
    TitlesAnswer answer;
    // The time is taken after the fetch, so a request that runs past midnight is sorted by the new
    // day.
    answer.titles = ShortcutDialogs::todayTitles(tasks, QDateTime::currentDateTimeUtc(), Calendar::current());
    answer.dialog = ShortcutDialogs::today(answer.titles);
    co_return answer;
}

QCoro::Task<TitlesAnswer> ImportantTodosIntent::perform()
{
    const std::vector<TodoTask> tasks = co_await fetchOpenTasks();
    TitlesAnswer answer;
    answer.titles = ShortcutDialogs::importantTitles(tasks);
    // The sentence stops after six titles without saying so; answer.titles still holds all of
    // them.
    answer.dialog = ShortcutDialogs::important(answer.titles);
    co_return answer;
}

void OpenListIntent::perform(const ListEntity& list)
{
    AppRouter::shared().setPending(AppRouter::Request::list(ListScope::list(list.id)));
}

QCoro::Task<> OpenListIntent::requireKnown(QString id)
{
    // perform() is synchronous and cannot await the lists, so this check is a separate step that
    // has to finish before it.
    co_await requireList(std::move(id));
}

void OpenTodayIntent::perform()
{
    AppRouter::shared().setPending(AppRouter::Request::today());
}

QCoro::Task<CompleteTodoIntent::Answer> CompleteTodoIntent::perform(QString id)
{
    // Queued first, so a completion the service never hears of is sent again by the to-do store
    // where an app-group store exists. Without one, nothing is written.
    SharedStore::queueCompletion(id);
    const int status = co_await ExtensionAPI::completionStatus(id);
    const bool accepted = status >= 200 && status <= 299;
    // Only a 2xx status takes the id off the queue. After a 401, a 404 or a 500 it stays there.
    if (accepted)
        SharedStore::removeCompletion(id);
    else
        qCInfo(lcShortcuts) << "the service did not take the completion:" << status;
    // Comes after the queue was updated, so no reload is requested while an accepted id is still
    // on it.
    SharedStore::reloadTimelines(QString::fromLatin1(SharedStore::widgetKind));
    if (accepted) {
        Q_EMIT AppEvents::shared().veltoDataChanged();
        co_return Answer::accepted;
    }
    if (status == 401 || status == 403)
        co_return Answer::notSignedIn;
    if (status == 404)
        co_return Answer::notFound;
    // What is left, such as a 500 or a redirect status, counts as a plain failure.
    co_return Answer::failed;
}

std::optional<IntentProblem> CompleteTodoIntent::problemOf(Answer answer)
{
    switch (answer) {
    case Answer::accepted:
        return std::nullopt;
    case Answer::notSignedIn:
        return IntentProblem(IntentProblem::Case::notSignedIn);
    case Answer::notFound:
        return IntentProblem(IntentProblem::Case::noSuchTodo);
    // Leaves the switch for the shared return below, which also gives a value outside the
    // enumerators a result.
    case Answer::failed:
        break;
    }
    return IntentProblem(IntentProblem::Case::failed);
}

const std::vector<ShortcutOffer>& todoShortcuts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The entries are filled by position (intent, phrases, short title, symbol, action);
    // two swapped strings would still compile.
    static const std::vector<ShortcutOffer> offers{
        {QStringLiteral("AddTodoIntent"),
         {QStringLiteral("Add a to-do in ‹app›"), QStringLiteral("New ‹app› to-do"),
          QStringLiteral("Add to ‹app›")},
         QStringLiteral("Add a to-do"),
         QStringLiteral("plus.circle"),
         QStringLiteral("add-todo")},
        {QStringLiteral("TodayTodosIntent"),
         {QStringLiteral("What is on my ‹app› today"), QStringLiteral("Read my ‹app› for today")},
         QStringLiteral("Today"),
         QStringLiteral("sun.max"),
         QStringLiteral("today")},
        {QStringLiteral("ImportantTodosIntent"),
         {QStringLiteral("What is important in ‹app›")},
         QStringLiteral("Important"),
         QStringLiteral("star"),
         QStringLiteral("important")},
        {QStringLiteral("OpenTodayIntent"),
         {QStringLiteral("Open ‹app› Today")},
         QStringLiteral("Open Today"),
         QStringLiteral("sun.max.fill"),
         QStringLiteral("open-today")},
    };
    return offers;
}

} // namespace velto

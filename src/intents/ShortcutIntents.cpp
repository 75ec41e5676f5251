#include "intents/ShortcutIntents.h"

#include "core/api/TodoAPI.h"
#include "core/bridge/ExtensionAPI.h"
#include "core/bridge/SharedStore.h"
#include "core/model/TextTrim.h"
#include "core/router/AppRouter.h"
#include "intents/IntentProblem.h"
#include "intents/ShortcutDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Calendar.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShortcuts, "velto.shortcuts")

namespace velto {

namespace {

QCoro::Task<std::vector<TodoTask>> fetchOpenTasks()
{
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

} // namespace

QCoro::Task<QString> AddTodoIntent::perform(AddTodoIntent intent)
{
    TodoAPI::Draft draft;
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
    Q_EMIT AppEvents::shared().veltoDataChanged();
    co_return ShortcutDialogs::added(created.title.value_or(QString()));
}

QCoro::Task<TitlesAnswer> TodayTodosIntent::perform()
{
    const std::vector<TodoTask> tasks = co_await fetchOpenTasks();
    TitlesAnswer answer;
    answer.titles = ShortcutDialogs::todayTitles(tasks, QDateTime::currentDateTimeUtc(), Calendar::current());
    answer.dialog = ShortcutDialogs::today(answer.titles);
    co_return answer;
}

QCoro::Task<TitlesAnswer> ImportantTodosIntent::perform()
{
    const std::vector<TodoTask> tasks = co_await fetchOpenTasks();
    TitlesAnswer answer;
    answer.titles = ShortcutDialogs::importantTitles(tasks);
    answer.dialog = ShortcutDialogs::important(answer.titles);
    co_return answer;
}

void OpenListIntent::perform(const ListEntity& list)
{
    AppRouter::shared().setPending(AppRouter::Request::list(ListScope::list(list.id)));
}

void OpenTodayIntent::perform()
{
    AppRouter::shared().setPending(AppRouter::Request::today());
}

QCoro::Task<bool> CompleteTodoIntent::perform(QString id)
{
    // Queued first, so a completion the service never hears of is sent again by the to-do store
    // where an app-group store exists. Without one, nothing is written.
    SharedStore::queueCompletion(id);
    const bool accepted = co_await ExtensionAPI::complete(id);
    if (accepted)
        SharedStore::removeCompletion(id);
    else
        qCInfo(lcShortcuts) << "the service did not take the completion";
    SharedStore::reloadTimelines(QString::fromLatin1(SharedStore::widgetKind));
    co_return accepted;
}

const std::vector<ShortcutOffer>& todoShortcuts()
{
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

/*
 * Reads one to-do from the store and turns it into the plain maps a card in QML draws.
 * metaContext() gathers what the meta line needs, metaPieces() uses it to make the line, and
 * describe() joins that with the title and flags. The context holds a pointer to the store, so it
 * must not outlive it.
 */
#include "features/today/TaskCards.h"

#include "core/model/TextTrim.h"
#include "core/settings/AppSettings.h"
#include "core/theme/ThemeColor.h"
#include "stores/TodoStore.h"

namespace velto::TaskCards {

std::optional<TodoTask> find(const TodoStore& store, const QString& id)
{
    // Open to-dos are searched first, so they win if the same id is also among the completed ones.
    // The result is a copy, which later store changes do not touch.
    for (const TodoTask& task : store.tasks())
        if (task.id.value == id)
            return task;
    for (const TodoTask& task : store.completed())
        if (task.id.value == id)
            return task;
    return std::nullopt;
}

MetaContext metaContext(const TodoStore& store, const QDateTime& now, const Calendar& calendar)
{
    MetaContext context;
    context.now = now;
    context.calendar = calendar;
    context.me = store.me();
    context.directory = StoreDirectory{store.lists(), store.sharedLists(), store.people()};
    const TodoStore* source = &store;
    // Steps and files are looked up when the lambdas are called, so they show the store as it is
    // then. The returned pointer leads into the store's own map, and null means it has no entry
    // for that id.
    context.stepsOf = [source](const FlexibleID& id) -> const std::vector<TaskStep>* {
        const auto found = source->steps().find(id.value);
        return found == source->steps().end() ? nullptr : &found->second;
    };
    context.filesOf = [source](const FlexibleID& id) -> const std::vector<TaskFile>* {
        const auto found = source->files().find(id.value);
        return found == source->files().end() ? nullptr : &found->second;
    };
    context.planTime = AppSettings::storedPlanTime();
    return context;
}

QString cardTitle(const TodoTask& task)
{
    return trimmedWhitespaceAndNewlines(task.title.value_or(QString()));
}

QVariantList metaPieces(const TodoTask& task, TaskMeta::Flags flags, const MetaContext& context)
{
    QVariantList out;
    for (const MetaPiece& piece : TaskMeta::pieces(task, flags, context)) {
        out << QVariantMap{{QStringLiteral("id"), piece.id()},
                           {QStringLiteral("text"), piece.text},
                           {QStringLiteral("icon"), piece.icon},
                           {QStringLiteral("color"), name(piece.color)},
                           {QStringLiteral("spoken"), piece.spoken}};
    }
    return out;
}

QVariantMap describe(const TodoTask& task, TaskMeta::Flags flags, const MetaContext& context)
{
    return {{QStringLiteral("taskId"), task.id.value},
            {QStringLiteral("title"), cardTitle(task)},
            {QStringLiteral("meta"), metaPieces(task, flags, context)},
            {QStringLiteral("important"), task.important.value_or(false)},
            {QStringLiteral("inToday"), task.in_my_day.value_or(false)}};
}

} // namespace velto::TaskCards

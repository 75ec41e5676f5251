/*
 * Turns a to-do and the store data around it into the plain values that a list row draws, reads
 * aloud and hands to QML. The context from metaContext goes into content, whose result then
 * supplies metaVariant, categoriesVariant and spokenText. Nothing is cached here, so values built
 * before a store change have to be built again. The audience functions stand apart from that path
 * and need only an Audience.
 */
#include "features/common/TaskRows.h"

#include "features/common/CategoryChips.h"
#include "platform/DisplayText.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>

namespace velto::TaskRows {

StoreDirectory directory(const TodoStore& store)
{
    return StoreDirectory{store.lists(), store.sharedLists(), store.people()};
}

MetaContext metaContext(const TodoStore& store, const QDateTime& now, const Calendar& calendar,
                        AppSettings::PlanTime planTime)
{
    MetaContext context;
    context.now = now;
    context.calendar = calendar;
    context.me = store.me();
    context.directory = directory(store);
    // The lambda holds a pointer to the store's own map, not a copy, so the store must outlive
    // every context made here.
    const TaskStepsByID* steps = &store.steps();
    context.stepsOf = [steps](const FlexibleID& id) -> const std::vector<TaskStep>* {
        const auto it = steps->find(id.value);
        // Null means that the map has no entry for this to-do; an entry without steps gives a
        // pointer to an empty vector instead.
        return it == steps->end() ? nullptr : &it->second;
    };
    const TaskFilesByID* files = &store.files();
    context.filesOf = [files](const FlexibleID& id) -> const std::vector<TaskFile>* {
        const auto it = files->find(id.value);
        return it == files->end() ? nullptr : &it->second;
    };
    context.planTime = planTime;
    return context;
}

QString title(const TodoTask& task)
{
    // Trimming comes first, so white space at the start does not use up the bound.
    return DisplayText::bounded(task.title.value_or(QString()).trimmed());
}

Content content(const TodoTask& task, TaskMeta::Flags flags, const TodoStore& store,
                const MetaContext& context)
{
    Content c;
    c.id = task.id.value;
    c.title = title(task);
    c.completed = task.completed_at.has_value();
    c.important = task.important == true;
    // Completing a to-do withdraws the calendar offer. calendarAdded is set independently, so both
    // flags can be true at once.
    c.calendarCandidate = !c.completed && task.auto_event == true;
    c.calendarAdded = task.calendar_added_at.has_value();
    c.meta = TaskMeta::pieces(task, flags, context);
    c.categories = store.categoriesOf(task);
    return c;
}

QVariantList metaVariant(const std::vector<MetaPiece>& pieces)
{
    QVariantList out;
    out.reserve(qsizetype(pieces.size()));
    for (const MetaPiece& piece : pieces) {
        // TaskMetaItem::setPieces reads "text", "icon", "color" and "spoken" by these exact keys;
        // a key renamed on one side only leaves that part of the piece empty.
        out.append(QVariantMap{
            {QStringLiteral("id"), piece.id()},
            {QStringLiteral("text"), DisplayText::bounded(piece.text)},
            {QStringLiteral("icon"), piece.icon},
            {QStringLiteral("color"), name(piece.color)},
            {QStringLiteral("spoken"), piece.spoken},
        });
    }
    return out;
}

QVariantList categoriesVariant(const std::vector<TaskCategory>& categories)
{
    return CategoryChips::make(categories).toList();
}

// An important, open "Buy milk" with a red due piece "Mon" and a category " Home " gives, in
// English, "Buy milk, Important, Overdue: Mon, Home, Not done".
QString spokenText(const Content& content)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("TaskRows", text); };
    QStringList parts;
    parts.append(content.title.isEmpty() ? tr("Untitled to-do") : content.title);
    if (content.important)
        parts.append(tr("Important"));
    for (const MetaPiece& piece : content.meta) {
        // A piece that shows only a symbol is read by its spoken label. One with neither is
        // skipped, as it would leave an empty place between two commas.
        const QString said = piece.text.isEmpty() ? piece.spoken : piece.text;
        if (said.isEmpty())
            continue;
        // The meta line marks a due date that has passed by its red alone.
        if (piece.kind == MetaPiece::Kind::due && piece.color == ThemeColor::red)
            parts.append(QCoreApplication::translate("TaskRows", "Overdue: %1").arg(said));
        else
            parts.append(said);
    }
    // Names every category, also those that the chips fold into "+N".
    for (const TaskCategory& category : content.categories) {
        const QString name = category.name.trimmed();
        if (!name.isEmpty())
            parts.append(name);
    }
    parts.append(content.completed ? tr("Done") : tr("Not done"));
    return parts.join(QStringLiteral(", "));
}

std::optional<AudienceStyle> audienceStyle(const Audience& audience)
{
    // Without a label there is no line, whatever the kind.
    const auto text = audience.label();
    if (!text)
        return std::nullopt;
    switch (audience.kind) {
    case Audience::Kind::you:
        return AudienceStyle{*text, QStringLiteral("person.fill.checkmark"), ThemeColor::green};
    case Audience::Kind::someoneElse:
        return AudienceStyle{*text, QStringLiteral("person.2"), ThemeColor::navySoft};
    case Audience::Kind::everyone:
        return AudienceStyle{*text, QStringLiteral("person.3"), ThemeColor::navySoft};
    case Audience::Kind::unknown:
        break;
    }
    return std::nullopt;
}

QVariantMap audienceVariant(const Audience& audience)
{
    const auto style = audienceStyle(audience);
    if (!style)
        return {};
    return QVariantMap{
        {QStringLiteral("text"), style->text},
        {QStringLiteral("symbol"), style->symbol},
        {QStringLiteral("color"), name(style->color)},
    };
}

} // namespace velto::TaskRows

/*
 * Keeps the to-dos that are about to move and offers the places they can go as rows. Ids may
 * arrive before the store does: they wait in m_pendingIDs until sourcesReplaced() can turn them
 * into copies in m_tasks. compose() builds its rows from those copies through the static
 * destinationRows(), which needs no model instance, and choose() sends each copy to the store
 * before it announces the move.
 */
#include "features/lists/MoveSheetModel.h"

#include "core/presentation/ScopeStyle.h"
#include "features/common/TaskRows.h"
#include "platform/DisplayText.h"
#include "stores/TodoStore.h"

#include <utility>

namespace velto {

MoveSheetModel::MoveSheetModel(QObject* parent)
    : StoreRowsModel(parent)
{
}

MoveSheetModel::~MoveSheetModel() = default;

QStringList MoveSheetModel::taskIds() const
{
    // Pending ids stand in while no copies are held, so a value set before the store arrived reads
    // back unchanged.
    if (m_tasks.empty())
        return m_pendingIDs;
    QStringList ids;
    for (const TodoTask& task : m_tasks)
        ids << task.id.value;
    return ids;
}

void MoveSheetModel::setTaskIds(const QStringList& ids)
{
    if (!store()) {
        // Ids handed over before the store (QML sets properties in no fixed order).
        m_pendingIDs = ids;
        Q_EMIT tasksChanged();
        return;
    }
    std::vector<TodoTask> tasks;
    for (const QString& id : ids)
        if (const auto task = live(id))
            tasks.push_back(*task);
    setTasks(std::move(tasks));
}

void MoveSheetModel::setTasks(std::vector<TodoTask> tasks)
{
    m_tasks = std::move(tasks);
    // Explicit to-dos replace ids that still wait; otherwise a later sourcesReplaced() would
    // overwrite them.
    m_pendingIDs.clear();
    Q_EMIT tasksChanged();
    recompose();
}

void MoveSheetModel::sourcesReplaced()
{
    if (!store() || m_pendingIDs.isEmpty())
        return;
    std::vector<TodoTask> tasks;
    // The exchange empties m_pendingIDs before the first lookup, so the ids are resolved once and
    // the next call returns at the check above.
    for (const QString& id : std::exchange(m_pendingIDs, {}))
        if (const auto task = live(id))
            tasks.push_back(*task);
    m_tasks = std::move(tasks);
    Q_EMIT tasksChanged();
}

QVariantList MoveSheetModel::destinations() const
{
    QVariantList out;
    for (const PageRow& row : rows()->rows())
        out << row.values;
    return out;
}

void MoveSheetModel::choose(const QString& listId)
{
    if (TodoStore* s = store()) {
        // An empty id is the "Tasks" row and becomes nullopt, the store's form of "no list".
        const std::optional<QString> target =
            listId.isEmpty() ? std::nullopt : std::optional<QString>(listId);
        for (const TodoTask& task : m_tasks)
            s->move(task, target);
    }
    Q_EMIT moved();
}

std::vector<PageRow> MoveSheetModel::destinationRows(const TodoStore& store, const std::vector<TodoTask>& moving)
{
    std::vector<PageRow> rows;
    const StoreDirectory directory = TaskRows::directory(store);
    // Only with exactly one to-do does a row carry the checkmark: the one of its live list.
    std::optional<std::optional<QString>> currentList;
    if (moving.size() == 1) {
        // Asks the store again because the copy handed over may name a list the to-do has since
        // left.
        const TodoTask current = store.current(moving.front());
        currentList = current.list_id ? std::optional<QString>(current.list_id->value) : std::nullopt;
    }
    const auto destination = [&](const QString& key, const ListScope& scope,
                                 const std::optional<QString>& id) {
        const ScopeStyle::Icon icon = ScopeStyle::icon(scope, directory);
        const QString title = DisplayText::bounded(ScopeStyle::title(scope, directory));
        rows.push_back(PageRow{key,
                               QStringLiteral("destination"),
                               {{QStringLiteral("listId"), id.value_or(QString())},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("symbol"), icon.symbol},
                                {QStringLiteral("emoji"), icon.emoji.value_or(QString())},
                                {QStringLiteral("tintLight"), icon.tint.resolve(ColorScheme::light)},
                                {QStringLiteral("tintDark"), icon.tint.resolve(ColorScheme::dark)},
                                {QStringLiteral("checked"), currentList && *currentList == id}}});
    };
    destination(QStringLiteral("inbox"), ListScope::inbox(), std::nullopt);
    for (const TaskList& list : store.shownLists())
        destination(QStringLiteral("list-") + list.id.value, ListScope::list(list.id.value), list.id.value);
    return rows;
}

QVariantList MoveSheetModel::destinationsFor(const TodoStore& store, const std::vector<TodoTask>& moving)
{
    QVariantList out;
    for (const PageRow& row : destinationRows(store, moving))
        out << row.values;
    return out;
}

std::vector<PageRow> MoveSheetModel::compose()
{
    const TodoStore* s = store();
    return s ? destinationRows(*s, m_tasks) : std::vector<PageRow>{};
}

void MoveSheetModel::composed()
{
    // `destinations` is read from the composed rows, so it is announced here, once they exist.
    Q_EMIT destinationsChanged();
}

} // namespace velto

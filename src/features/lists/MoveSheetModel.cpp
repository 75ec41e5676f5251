#include "features/lists/MoveSheetModel.h"

#include "core/lists/ScopeStyle.h"
#include "core/lists/StoreDirectory.h"
#include "features/today/TaskCards.h"
#include "stores/TodoStore.h"

#include <utility>

namespace velto {

MoveSheetModel::MoveSheetModel(QObject* parent)
    : QObject(parent)
    , m_rows(new PageRowsModel(this))
{
}

MoveSheetModel::~MoveSheetModel() = default;

TodoStore* MoveSheetModel::store() const
{
    return m_store.data();
}

QObject* MoveSheetModel::storeObject() const
{
    return m_store.data();
}

void MoveSheetModel::setStoreObject(QObject* store)
{
    setStore(qobject_cast<TodoStore*>(store));
}

void MoveSheetModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    QObject::disconnect(m_storeWatch);
    m_store = store;
    if (store)
        m_storeWatch = connect(store, &TodoStore::changed, this, &MoveSheetModel::recompose);
    Q_EMIT storeChanged();
    // Ids handed over before the store (QML sets properties in no fixed order).
    if (store && !m_pendingIDs.isEmpty()) {
        const QStringList ids = std::exchange(m_pendingIDs, {});
        setTaskIds(ids);
        return;
    }
    recompose();
}

QStringList MoveSheetModel::taskIds() const
{
    if (m_tasks.empty())
        return m_pendingIDs;
    QStringList ids;
    for (const TodoTask& task : m_tasks)
        ids << task.id.value;
    return ids;
}

void MoveSheetModel::setTaskIds(const QStringList& ids)
{
    std::vector<TodoTask> tasks;
    if (!m_store)
        m_pendingIDs = ids;
    else {
        for (const QString& id : ids)
            if (const auto task = TaskCards::find(*m_store, id))
                tasks.push_back(*task);
    }
    setTasks(std::move(tasks));
}

void MoveSheetModel::setTasks(std::vector<TodoTask> tasks)
{
    m_tasks = std::move(tasks);
    Q_EMIT tasksChanged();
    recompose();
}

void MoveSheetModel::choose(const QString& listId)
{
    if (m_store) {
        const std::optional<QString> target =
            listId.isEmpty() ? std::nullopt : std::optional<QString>(listId);
        for (const TodoTask& task : m_tasks)
            m_store->move(task, target);
    }
    Q_EMIT moved();
}

void MoveSheetModel::recompose()
{
    std::vector<PageRow> rows;
    if (m_store) {
        const TodoStore& store = *m_store;
        const StoreDirectory directory{store.lists(), store.sharedLists(), store.people()};
        // Only with exactly one to-do does a row carry the checkmark: the one of its live list.
        std::optional<std::optional<QString>> currentList;
        if (m_tasks.size() == 1) {
            const TodoTask live = store.current(m_tasks.front());
            currentList = live.list_id ? std::optional<QString>(live.list_id->value) : std::nullopt;
        }
        const auto destination = [&](const QString& key, const ListScope& scope,
                                     const std::optional<QString>& id) {
            const ScopeStyle::Icon icon = ScopeStyle::icon(scope, directory);
            rows.push_back(PageRow{key,
                                   QStringLiteral("destination"),
                                   {{QStringLiteral("listId"), id.value_or(QString())},
                                    {QStringLiteral("title"), ScopeStyle::title(scope, directory)},
                                    {QStringLiteral("symbol"), icon.symbol},
                                    {QStringLiteral("emoji"), icon.emoji.value_or(QString())},
                                    {QStringLiteral("tintLight"), uint(icon.tint.light)},
                                    {QStringLiteral("tintDark"), uint(icon.tint.dark)},
                                    {QStringLiteral("checked"), currentList && *currentList == id}}});
        };
        destination(QStringLiteral("inbox"), ListScope::inbox(), std::nullopt);
        for (const TaskList& list : store.shownLists())
            destination(QStringLiteral("list-") + list.id.value, ListScope::list(list.id.value),
                        list.id.value);
    }
    m_rows->setRows(std::move(rows));
}

} // namespace velto

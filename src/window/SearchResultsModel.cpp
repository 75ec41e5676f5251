#include "core/async/Rebind.h"
#include "window/SearchResultsModel.h"

#include "core/async/Launch.h"
#include "stores/TodoStore.h"

#include <algorithm>

namespace velto {

namespace {
QCoro::Task<> loadCompletedThrough(QPointer<TodoStore> todo)
{
    if (todo)
        co_await todo->loadCompleted(false);
}
} // namespace

SearchResultsModel::SearchResultsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

SearchResultsModel::~SearchResultsModel() = default;

void SearchResultsModel::setTodo(TodoStore* todo)
{
    if (!rebind(this, m_todo, todo, &TodoStore::changed, &SearchResultsModel::update))
        return;
    update();
    Q_EMIT todoChanged();
}

void SearchResultsModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    update();
    Q_EMIT queryChanged();
}

void SearchResultsModel::setIncludeDone(bool include)
{
    if (include == m_includeDone)
        return;
    m_includeDone = include;
    update();
    Q_EMIT includeDoneChanged();
    if (include)
        launch([todo = m_todo] { return loadCompletedThrough(todo); });
}

void SearchResultsModel::update()
{
    std::vector<TodoTask> results = m_todo ? m_todo->search(m_query, m_includeDone) : std::vector<TodoTask>();
    if (results == m_results)
        return;
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
    Q_EMIT resultsChanged();
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_results.size()))
        return {};
    const TodoTask& task = m_results[std::size_t(index.row())];
    switch (role) {
    case TaskIDRole:
        return task.id.value;
    case Qt::DisplayRole:
    case TitleRole:
        return task.title.value_or(QString());
    case DoneRole:
        return task.completed_at.has_value();
    case ImportantRole:
        return task.important.value_or(false);
    case ListNameRole: {
        if (!m_todo || !task.list_id)
            return tr("Tasks");
        const auto list = m_todo->list(task.list_id->value);
        return list ? list->plainName() : tr("Tasks");
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{TaskIDRole, "taskID"},
            {TitleRole, "title"},
            {DoneRole, "done"},
            {ImportantRole, "important"},
            {ListNameRole, "listName"}};
}

void SearchResultsModel::complete(const QString& taskID)
{
    if (!m_todo)
        return;
    const auto& tasks = m_todo->tasks();
    const auto it =
        std::find_if(tasks.begin(), tasks.end(), [&](const TodoTask& t) { return t.id.value == taskID; });
    if (it != tasks.end())
        m_todo->complete(*it);
}

} // namespace velto

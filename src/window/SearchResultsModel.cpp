#include "window/SearchResultsModel.h"

#include "core/async/Launch.h"
#include "core/async/Rebind.h"
#include "core/settings/AppSettings.h"
#include "features/common/PendingChecks.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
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
    , m_clock(&Clock::system())
{
}

SearchResultsModel::~SearchResultsModel() = default;

void SearchResultsModel::setTodo(TodoStore* todo)
{
    if (!rebind(this, m_todo, todo, &TodoStore::changed, &SearchResultsModel::update))
        return;
    // Completions under way finish on their own; new ones go to the new store.
    if (m_checks) {
        m_checks->disconnect(this);
        m_checks->deleteLater();
        m_checks = nullptr;
    }
    update();
    Q_EMIT todoChanged();
}

void SearchResultsModel::setClock(Clock* clock)
{
    m_clock = clock ? clock : &Clock::system();
    update();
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
    // The store's results by address: nothing is copied but what the rows show.
    const TaskRefs results = m_todo ? m_todo->searchRefs(m_query, m_includeDone) : TaskRefs();
    QStringList ids;
    ids.reserve(qsizetype(results.size()));
    std::vector<TaskRows::Content> rows;
    if (m_todo) {
        const MetaContext context = TaskRows::metaContext(*m_todo, m_clock->currentDateTime(),
                                                          Calendar::current(), AppSettings::storedPlanTime());
        // Search results name the list and say when a to-do is in Today.
        const TaskMeta::Flags flags{true, true};
        rows.reserve(results.size());
        for (const TodoTask* task : results) {
            ids.append(task->id.value);
            rows.push_back(TaskRows::content(*task, flags, *m_todo, context));
        }
    }
    if (ids != m_resultIDs) {
        beginResetModel();
        m_resultIDs = std::move(ids);
        m_rows = std::move(rows);
        endResetModel();
        Q_EMIT resultsChanged();
        return;
    }
    // The same to-dos: only what their rows show may have changed.
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_rows.size()))
        return {};
    const TaskRows::Content& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case TaskIdRole:
        return row.id;
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case CompletedRole:
        return row.completed;
    case ImportantRole:
        return row.important;
    case MetaRole:
        return TaskRows::metaVariant(row.meta);
    case CategoriesRole:
        return TaskRows::categoriesVariant(row.categories);
    case CalendarCandidateRole:
        return row.calendarCandidate;
    case CalendarAddedRole:
        return row.calendarAdded;
    case CheckingRole:
        return m_checks && m_checks->isPending(row.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{TaskIdRole, "taskId"},
            {TitleRole, "title"},
            {CompletedRole, "completed"},
            {ImportantRole, "important"},
            {MetaRole, "meta"},
            {CategoriesRole, "categories"},
            {CalendarCandidateRole, "calendarCandidate"},
            {CalendarAddedRole, "calendarAdded"},
            {CheckingRole, "checking"}};
}

QVariant SearchResultsModel::rowValue(int row, const QString& roleName) const
{
    const QByteArray wanted = roleName.toUtf8();
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (it.value() == wanted)
            return data(index(row), it.key());
    }
    return {};
}

int SearchResultsModel::rowOf(const QString& taskId) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == taskId)
            return int(i);
    }
    return -1;
}

std::optional<TodoTask> SearchResultsModel::live(const QString& taskId) const
{
    if (!m_todo)
        return std::nullopt;
    for (const auto* tasks : {&m_todo->tasks(), &m_todo->completed()}) {
        const auto it = std::find_if(tasks->begin(), tasks->end(),
                                     [&](const TodoTask& t) { return t.id.value == taskId; });
        if (it != tasks->end())
            return *it;
    }
    return std::nullopt;
}

PendingChecks* SearchResultsModel::checks()
{
    if (!m_checks && m_todo) {
        m_checks = new PendingChecks(*m_todo, *m_clock, this);
        connect(m_checks, &PendingChecks::pendingChanged, this, [this](const QString& id) {
            if (const int row = rowOf(id); row >= 0)
                Q_EMIT dataChanged(index(row), index(row), {CheckingRole});
        });
    }
    return m_checks;
}

void SearchResultsModel::check(const QString& taskId)
{
    if (const auto task = live(taskId); task && !task->completed_at)
        if (PendingChecks* pending = checks())
            pending->check(*task);
}

void SearchResultsModel::reopen(const QString& taskId)
{
    if (const auto task = live(taskId); task && task->completed_at)
        m_todo->reopen(*task);
}

void SearchResultsModel::toggleImportant(const QString& taskId)
{
    if (const auto task = live(taskId))
        m_todo->setImportant(*task, !task->important.value_or(false));
}

void SearchResultsModel::open(const QString& taskId)
{
    if (live(taskId))
        Q_EMIT openTaskRequested(taskId);
}

void SearchResultsModel::addToCalendar(const QString& taskId)
{
    if (const auto task = live(taskId); task && !task->completed_at)
        Q_EMIT calendarRequested(taskId);
}

void SearchResultsModel::rowAction(const QString&, const QString&, const QString&) {}

QString SearchResultsModel::swipeReleased(const QString&, double, double)
{
    return {};
}

} // namespace velto

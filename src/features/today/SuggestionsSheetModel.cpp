#include "features/today/SuggestionsSheetModel.h"

#include "core/scopes/Suggestions.h"
#include "features/today/TaskCards.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>

namespace velto {

SuggestionsSheetModel::SuggestionsSheetModel(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_rows(new PageRowsModel(this))
{
}

SuggestionsSheetModel::~SuggestionsSheetModel() = default;

TodoStore* SuggestionsSheetModel::store() const
{
    return m_store.data();
}

QObject* SuggestionsSheetModel::storeObject() const
{
    return m_store.data();
}

void SuggestionsSheetModel::setStoreObject(QObject* store)
{
    setStore(qobject_cast<TodoStore*>(store));
}

void SuggestionsSheetModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    QObject::disconnect(m_storeWatch);
    m_store = store;
    if (store)
        m_storeWatch = connect(store, &TodoStore::changed, this, &SuggestionsSheetModel::recompose);
    Q_EMIT storeChanged();
    recompose();
}

void SuggestionsSheetModel::setClock(Clock* clock)
{
    m_clock = clock ? clock : &Clock::system();
    recompose();
}

void SuggestionsSheetModel::setCalendar(std::optional<Calendar> calendar)
{
    m_calendar = std::move(calendar);
    recompose();
}

void SuggestionsSheetModel::add(const QString& taskId)
{
    if (!m_store)
        return;
    if (const auto task = TaskCards::find(*m_store, taskId))
        m_store->setInToday(*task, true);
}

void SuggestionsSheetModel::recompose()
{
    std::vector<PageRow> rows;
    if (m_store) {
        const Suggestions groups = m_store->suggestionsForToday();
        if (groups.isEmpty()) {
            rows.push_back(
                PageRow{QStringLiteral("empty"),
                        QStringLiteral("empty"),
                        {{QStringLiteral("symbol"), QStringLiteral("lightbulb")},
                         {QStringLiteral("title"), tr("No suggestions")},
                         {QStringLiteral("subtitle"),
                          tr("Unfinished and upcoming to-dos show up here, ready to add to Today.")}}});
        }
        const MetaContext context = TaskCards::metaContext(*m_store, m_clock->currentDateTime(),
                                                           m_calendar ? *m_calendar : Calendar::current());
        const auto section = [&](const char* key, const QString& title, const std::vector<TodoTask>& tasks) {
            if (tasks.empty())
                return;
            rows.push_back(PageRow{QStringLiteral("title-") + QLatin1String(key),
                                   QStringLiteral("title"),
                                   {{QStringLiteral("text"), title}}});
            for (const TodoTask& task : tasks) {
                rows.push_back(PageRow{QStringLiteral("card-") + task.id.value, QStringLiteral("card"),
                                       TaskCards::describe(task, TaskMeta::Flags{true, false}, context)});
            }
        };
        section("earlier", tr("From earlier"), groups.earlier);
        section("coming-up", tr("Coming up"), groups.comingUp);
        section("recent", tr("Recently added"), groups.recent);
    }
    m_rows->setRows(std::move(rows));
}

} // namespace velto

/*
 * Keeps one PageRowsModel filled for as long as the model lives. Replacing the store, clock or
 * calendar ends in recompose(), and so does a store announcement unless followStore() is
 * overridden; it hands compose()'s rows to that model and then calls composed(). Derived models
 * supply the rows and use the hooks to manage what they keep between compositions.
 */
#include "features/common/StoreRowsModel.h"

#include "features/common/TaskCards.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"

namespace velto {

StoreRowsModel::StoreRowsModel(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_rows(new PageRowsModel(this))
{
}

StoreRowsModel::~StoreRowsModel() = default;

TodoStore* StoreRowsModel::store() const
{
    return m_store.data();
}

void StoreRowsModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    // The old watch goes first, or the previous store's changes would still reach followStore().
    QObject::disconnect(m_storeWatch);
    m_store = store;
    if (store)
        m_storeWatch = connect(store, &TodoStore::changed, this, &StoreRowsModel::followStore);
    // Kept data must go before anything reads the new store; listeners of storeChanged() still
    // find the old rows.
    sourcesReplaced();
    Q_EMIT storeChanged();
    recompose();
}

QObject* StoreRowsModel::storeObject() const
{
    return m_store.data();
}

void StoreRowsModel::setStoreObject(QObject* store)
{
    setStore(qobject_cast<TodoStore*>(store));
}

void StoreRowsModel::setClock(Clock* clock)
{
    m_clock = clock ? clock : &Clock::system();
    sourcesReplaced();
    recompose();
}

void StoreRowsModel::setCalendar(std::optional<Calendar> calendar)
{
    m_calendar = std::move(calendar);
    // Unlike a new store or clock, a new calendar does not call sourcesReplaced().
    recompose();
}

Calendar StoreRowsModel::calendar() const
{
    return m_calendar ? *m_calendar : Calendar::current();
}

QDateTime StoreRowsModel::now() const
{
    return m_clock->currentDateTime();
}

void StoreRowsModel::recompose()
{
    m_rows->setRows(compose());
    composed();
}

std::vector<PageRow> StoreRowsModel::compose()
{
    return {};
}

void StoreRowsModel::sourcesReplaced() {}

void StoreRowsModel::composed() {}

void StoreRowsModel::followStore()
{
    recompose();
}

std::optional<TodoTask> StoreRowsModel::live(const QString& taskId) const
{
    if (!m_store)
        return std::nullopt;
    return TaskCards::find(*m_store, taskId);
}

} // namespace velto

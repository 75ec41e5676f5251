#include "features/today/RedateSheetModel.h"

#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/settings/AppSettings.h"
#include "features/today/RedateRules.h"
#include "features/today/TaskCards.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>
#include <QPointer>

namespace velto {

RedateSheetModel::RedateSheetModel(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_rows(new PageRowsModel(this))
{
}

RedateSheetModel::~RedateSheetModel() = default;

TodoStore* RedateSheetModel::store() const
{
    return m_store.data();
}

QObject* RedateSheetModel::storeObject() const
{
    return m_store.data();
}

void RedateSheetModel::setStoreObject(QObject* store)
{
    setStore(qobject_cast<TodoStore*>(store));
}

void RedateSheetModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    QObject::disconnect(m_storeWatch);
    m_store = store;
    if (store)
        m_storeWatch = connect(store, &TodoStore::changed, this, &RedateSheetModel::recompose);
    Q_EMIT storeChanged();
    // The list the sheet starts with is no change: an empty one does not close it.
    m_count = -1;
    recompose();
}

void RedateSheetModel::setClock(Clock* clock)
{
    m_clock = clock ? clock : &Clock::system();
    recompose();
}

void RedateSheetModel::setCalendar(std::optional<Calendar> calendar)
{
    m_calendar = std::move(calendar);
    recompose();
}

QDateTime RedateSheetModel::now() const
{
    return m_clock->currentDateTime();
}

Calendar RedateSheetModel::calendar() const
{
    return m_calendar ? *m_calendar : Calendar::current();
}

void RedateSheetModel::tomorrow(const QString& taskId)
{
    moveByID(taskId, 1);
}

void RedateSheetModel::nextWeek(const QString& taskId)
{
    moveByID(taskId, 7);
}

void RedateSheetModel::letGo(const QString& taskId)
{
    if (!m_store)
        return;
    if (const auto task = TaskCards::find(*m_store, taskId))
        m_store->remove(*task);
}

void RedateSheetModel::moveAllToTomorrow()
{
    if (!m_store)
        return;
    // The to-dos of this moment; each move changes the list the loop would otherwise read.
    // Closing the sheet on the last move may end this object: guard it.
    const QPointer<RedateSheetModel> self(this);
    const std::vector<TodoTask> stale = m_store->stale();
    for (const TodoTask& task : stale) {
        if (!self || !m_store)
            return;
        if (const auto live = TaskCards::find(*m_store, task.id.value))
            move(*live, 1);
    }
}

void RedateSheetModel::moveByID(const QString& taskId, int days)
{
    if (!m_store)
        return;
    if (const auto task = TaskCards::find(*m_store, taskId))
        move(*task, days);
}

void RedateSheetModel::move(const TodoTask& task, int days)
{
    if (!m_store)
        return;
    const RedateRules::Dates dates =
        RedateRules::redate(now(), calendar(), AppSettings::storedPlanTime(), days);
    m_store->replan(task, dates.doDate, dates.deadline);
}

void RedateSheetModel::recompose()
{
    std::vector<PageRow> rows;
    int count = 0;
    if (m_store) {
        const QDateTime moment = now();
        const Calendar cal = calendar();
        const std::vector<TodoTask> stale = m_store->stale();
        count = int(stale.size());
        for (const TodoTask& task : stale) {
            QString wasDue;
            if (const auto due = parseServerDate(task.due_at))
                wasDue =
                    QCoreApplication::translate("ReplanSheet", "Was due ") + Labels::day(*due, moment, cal);
            rows.push_back(PageRow{QStringLiteral("card-") + task.id.value,
                                   QStringLiteral("card"),
                                   {{QStringLiteral("taskId"), task.id.value},
                                    {QStringLiteral("title"), TaskCards::cardTitle(task)},
                                    {QStringLiteral("wasDue"), wasDue},
                                    {QStringLiteral("canDelete"), m_store->canDelete(task)}}});
        }
        if (count >= 2) {
            rows.push_back(PageRow{QStringLiteral("move-all"),
                                   QStringLiteral("moveAll"),
                                   {{QStringLiteral("text"),
                                     QCoreApplication::translate("ReplanSheet", "Move all to tomorrow")}}});
        }
    }
    m_rows->setRows(std::move(rows));
    const int before = m_count;
    if (count == before)
        return;
    m_count = count;
    Q_EMIT countChanged();
    if (count == 0 && before > 0)
        Q_EMIT closeRequested();
}

} // namespace velto

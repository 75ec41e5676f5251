#include "features/today/TodayModel.h"

#include "core/dates/Labels.h"
#include "core/scopes/Suggestions.h"
#include "core/settings/AppSettings.h"
#include "features/today/RedateRules.h"
#include "features/today/TaskCards.h"
#include "features/today/TodayLayout.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"

#include <algorithm>

namespace velto {

TodayModel::TodayModel(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_rows(new PageRowsModel(this))
{
    recompose();
}

TodayModel::~TodayModel() = default;

TodoStore* TodayModel::store() const
{
    return m_store.data();
}

QObject* TodayModel::storeObject() const
{
    return m_store.data();
}

void TodayModel::setStoreObject(QObject* store)
{
    setStore(qobject_cast<TodoStore*>(store));
}

void TodayModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    QObject::disconnect(m_storeWatch);
    m_store = store;
    if (store)
        m_storeWatch = connect(store, &TodoStore::changed, this, &TodayModel::recompose);
    Q_EMIT storeChanged();
    recompose();
}

void TodayModel::setClock(Clock* clock)
{
    m_clock = clock ? clock : &Clock::system();
    recompose();
}

void TodayModel::setCalendar(std::optional<Calendar> calendar)
{
    m_calendar = std::move(calendar);
    recompose();
}

void TodayModel::setDuePromises(std::vector<Promise> promises)
{
    m_duePromises = std::move(promises);
    recompose();
}

void TodayModel::setSuggestedLimit(int limit)
{
    limit = std::max(limit, 0);
    if (limit == m_suggestedLimit)
        return;
    m_suggestedLimit = limit;
    Q_EMIT viewChanged();
    recompose();
}

void TodayModel::setVisibleLimit(int limit)
{
    limit = std::max(limit, 0);
    if (limit == m_visibleLimit)
        return;
    m_visibleLimit = limit;
    Q_EMIT viewChanged();
    recompose();
}

void TodayModel::toggleMore(const QString& target)
{
    if (target == QLatin1String("day"))
        m_showAll = !m_showAll;
    else if (target == QLatin1String("suggested"))
        m_showAllSuggested = !m_showAllSuggested;
    else
        return;
    Q_EMIT viewChanged();
    recompose();
}

void TodayModel::toggleCopiedIn()
{
    m_showCopiedIn = !m_showCopiedIn;
    Q_EMIT viewChanged();
    recompose();
}

QDateTime TodayModel::now() const
{
    return m_clock->currentDateTime();
}

Calendar TodayModel::calendar() const
{
    return m_calendar ? *m_calendar : Calendar::current();
}

std::optional<TodoTask> TodayModel::live(const QString& taskId) const
{
    if (!m_store)
        return std::nullopt;
    return TaskCards::find(*m_store, taskId);
}

void TodayModel::complete(const QString& taskId)
{
    if (const auto task = live(taskId))
        m_store->complete(*task);
}

void TodayModel::moveToTomorrow(const QString& taskId)
{
    const auto task = live(taskId);
    if (!task)
        return;
    const RedateRules::Dates dates =
        RedateRules::tomorrow(*task, now(), calendar(), AppSettings::storedPlanTime());
    // Two changes in this order: taking it out of Today first, so the service never holds a
    // to-do that is both in Today and planned tomorrow.
    if (task->in_my_day.value_or(false))
        m_store->setInToday(*task, false);
    if (const auto current = live(taskId))
        m_store->replan(*current, dates.doDate, dates.deadline);
}

void TodayModel::notToday(const QString& taskId)
{
    if (const auto task = live(taskId))
        m_store->setInToday(*task, false);
}

void TodayModel::accept(const QString& taskId)
{
    if (const auto task = live(taskId))
        m_store->accept(*task);
}

void TodayModel::dismiss(const QString& taskId)
{
    if (const auto task = live(taskId))
        m_store->remove(*task);
}

void TodayModel::keepPromise(const QString& promiseId)
{
    const auto kept = std::find_if(m_duePromises.begin(), m_duePromises.end(),
                                   [&](const Promise& p) { return p.id.value == promiseId; });
    if (kept == m_duePromises.end())
        return;
    // The row leaves at once; the holder of the promises sends the change and publishes anew.
    m_duePromises.erase(kept);
    recompose();
    Q_EMIT promiseKept(promiseId);
}

void TodayModel::recompose()
{
    const QDateTime moment = now();
    const Calendar cal = calendar();
    TodayLayout::Inputs inputs;
    inputs.dateText = Labels::longDate(moment, cal);
    inputs.duePromises = m_duePromises;
    if (m_store) {
        const TodoStore& store = *m_store;
        inputs.staleCount = qsizetype(store.stale().size());
        const std::vector<TodoTask> suggested = store.suggested();
        inputs.suggestedForMe = Suggestions::forMe(suggested);
        inputs.copiedIn = Suggestions::copiedIn(suggested);
        inputs.today = store.today();
        inputs.loaded = store.loaded();
        inputs.describe = [&store, moment, cal](const TodoTask& task, TaskMeta::Flags flags) {
            return TaskCards::describe(task, flags, TaskCards::metaContext(store, moment, cal));
        };
    }
    TodayLayout::View view;
    view.suggestedLimit = m_suggestedLimit;
    view.visibleLimit = m_visibleLimit;
    view.showAll = m_showAll;
    view.showAllSuggested = m_showAllSuggested;
    view.showCopiedIn = m_showCopiedIn;
    m_rows->setRows(TodayLayout::rows(inputs, view));
}

} // namespace velto

#include "features/upcoming/UpcomingModel.h"

#include "features/today/TaskCards.h"
#include "features/upcoming/UpcomingDays.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>

namespace velto {

namespace {

PageRow title(QString key, const QString& text)
{
    return PageRow{std::move(key), QStringLiteral("title"), {{QStringLiteral("text"), text}}};
}

} // namespace

UpcomingModel::UpcomingModel(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_rows(new PageRowsModel(this))
{
}

UpcomingModel::~UpcomingModel() = default;

TodoStore* UpcomingModel::store() const
{
    return m_store.data();
}

QObject* UpcomingModel::storeObject() const
{
    return m_store.data();
}

void UpcomingModel::setStoreObject(QObject* store)
{
    setStore(qobject_cast<TodoStore*>(store));
}

void UpcomingModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    QObject::disconnect(m_storeWatch);
    m_store = store;
    if (store)
        m_storeWatch = connect(store, &TodoStore::changed, this, &UpcomingModel::recompose);
    Q_EMIT storeChanged();
    recompose();
}

void UpcomingModel::setClock(Clock* clock)
{
    m_clock = clock ? clock : &Clock::system();
    recompose();
}

void UpcomingModel::setCalendar(std::optional<Calendar> calendar)
{
    m_calendar = std::move(calendar);
    recompose();
}

void UpcomingModel::complete(const QString& taskId)
{
    if (!m_store)
        return;
    if (const auto task = TaskCards::find(*m_store, taskId))
        m_store->complete(*task);
}

void UpcomingModel::recompose()
{
    std::vector<PageRow> rows;
    if (m_store) {
        const QDateTime now = m_clock->currentDateTime();
        const Calendar calendar = m_calendar ? *m_calendar : Calendar::current();
        const std::vector<TodoTask> upcoming = m_store->upcoming();
        const std::vector<TodoTask> anytime = m_store->anytime();
        const std::vector<UpcomingDays::DayGroup> days = UpcomingDays::group(upcoming, now, calendar);
        const MetaContext context = TaskCards::metaContext(*m_store, now, calendar);
        const TaskMeta::Flags flags{false, true};
        const auto taskRow = [&](const TodoTask& task) {
            return PageRow{QStringLiteral("task-") + task.id.value, QStringLiteral("task"),
                           TaskCards::describe(task, flags, context)};
        };

        if (days.empty() && anytime.empty() && m_store->loaded()) {
            rows.push_back(
                PageRow{QStringLiteral("empty"),
                        QStringLiteral("empty"),
                        {{QStringLiteral("symbol"), QStringLiteral("calendar")},
                         {QStringLiteral("title"), tr("Nothing ahead yet")},
                         {QStringLiteral("subtitle"), tr("To-dos with a later date appear here.")}}});
        }
        for (const UpcomingDays::DayGroup& day : days) {
            rows.push_back(title(QStringLiteral("day-") + day.day.toString(Qt::ISODate),
                                 UpcomingDays::header(day.start, now, calendar)));
            for (const TodoTask& task : day.tasks)
                rows.push_back(taskRow(task));
        }
        if (!anytime.empty()) {
            rows.push_back(title(QStringLiteral("no-date"), tr("No date")));
            for (const TodoTask& task : anytime)
                rows.push_back(taskRow(task));
        }
    }
    m_rows->setRows(std::move(rows));
}

} // namespace velto

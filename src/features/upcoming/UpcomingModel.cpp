#include "features/upcoming/UpcomingModel.h"

#include "core/settings/AppSettings.h"
#include "features/common/TaskCards.h"
#include "features/common/TaskRows.h"
#include "features/upcoming/UpcomingDays.h"
#include "stores/TodoStore.h"

namespace velto {

namespace {

PageRow title(QString key, const QString& text)
{
    return PageRow{std::move(key), QStringLiteral("title"), {{QStringLiteral("text"), text}}};
}

} // namespace

UpcomingModel::UpcomingModel(QObject* parent)
    : CardPageModel(parent)
{
}

UpcomingModel::~UpcomingModel() = default;

std::vector<PageRow> UpcomingModel::compose()
{
    std::vector<PageRow> rows;
    const TodoStore* s = store();
    if (!s)
        return rows;
    const QDateTime moment = now();
    const Calendar cal = calendar();
    const TaskRefs upcoming = s->upcomingRefs();
    const TaskRefs anytime = s->anytimeRefs();
    const std::vector<UpcomingDays::DayGroup> days = UpcomingDays::group(upcoming, moment, cal);
    const MetaContext context = TaskRows::metaContext(*s, moment, cal, AppSettings::storedPlanTime());
    const TaskMeta::Flags flags{false, true};
    const auto taskRow = [&](const TodoTask& task) {
        QVariantMap values = TaskCards::describe(task, flags, *s, context);
        values.insert(QStringLiteral("checking"), checking(task.id.value));
        return PageRow{QStringLiteral("task-") + task.id.value, QStringLiteral("task"), values};
    };

    if (days.empty() && anytime.empty() && s->loaded()) {
        rows.push_back(PageRow{QStringLiteral("empty"),
                               QStringLiteral("empty"),
                               {{QStringLiteral("symbol"), QStringLiteral("calendar")},
                                {QStringLiteral("title"), tr("Nothing ahead yet")},
                                {QStringLiteral("subtitle"), tr("To-dos with a later date appear here.")}}});
    }
    for (const UpcomingDays::DayGroup& day : days) {
        rows.push_back(title(QStringLiteral("day-") + day.day.toString(Qt::ISODate),
                             UpcomingDays::header(day.start, moment, cal)));
        for (const TodoTask* task : day.tasks)
            rows.push_back(taskRow(*task));
    }
    if (!anytime.empty()) {
        rows.push_back(title(QStringLiteral("no-date"), tr("No date")));
        for (const TodoTask* task : anytime)
            rows.push_back(taskRow(*task));
    }
    return rows;
}

} // namespace velto

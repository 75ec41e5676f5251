/*
 * Builds the rows of the Upcoming page and tells the view which rows to read again. compose()
 * takes one moment and one calendar for the whole page, groups the dated to-dos through
 * UpcomingDays::group and lays out headers and to-dos in page order. To-do rows go in without
 * values, which the describer set in the constructor supplies later. The two overrides share
 * m_dropped: compose() fills it, and composed() announces it once the rows are set.
 */
#include "features/upcoming/UpcomingModel.h"

#include "core/settings/AppSettings.h"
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
    rows()->setDescriber([this](const PageRow& row) {
        return m_cards.values(row, store(), [this](const QString& id) { return checking(id); });
    });
}

UpcomingModel::~UpcomingModel() = default;

std::vector<PageRow> UpcomingModel::compose()
{
    std::vector<PageRow> rows;
    const TodoStore* s = store();
    const QDateTime moment = now();
    const Calendar cal = calendar();
    // The values described before go now, ahead of the new rows, which a view may read as they
    // arrive; composed() announces them. The list is not named; the Today piece is shown.
    const std::optional<QStringList> everything;
    // Without a store there are no changed ids to go by, so the unset optional makes composed()
    // refresh the whole page.
    m_dropped = m_cards.recomposed({moment, cal, AppSettings::storedPlanTime(), {false, true}},
                                   s ? s->changedTaskIDs() : everything);
    if (!s)
        return rows;
    const TaskRefs upcoming = s->upcomingRefs();
    const TaskRefs anytime = s->anytimeRefs();
    const std::vector<UpcomingDays::DayGroup> days =
        UpcomingDays::group(upcoming, moment, cal, s->scopeContext().dates);
    // Room for the most rows there can be: 3 to-dos on 2 days and 1 undated reserve 8 and use 7.
    rows.reserve(upcoming.size() + anytime.size() + days.size() + 2);
    TaskCards::RowKeys& keys = TaskCards::RowKeys::of(*s);

    // Until the store has loaded, an empty page stays blank instead of giving the hint.
    if (days.empty() && anytime.empty() && s->loaded()) {
        rows.push_back(PageRow{QStringLiteral("empty"),
                               QStringLiteral("empty"),
                               {{QStringLiteral("symbol"), QStringLiteral("calendar")},
                                {QStringLiteral("title"), tr("Nothing ahead yet")},
                                {QStringLiteral("subtitle"), tr("To-dos with a later date appear here.")}}});
    }
    // The key comes from the date, not the header, so it stays the same when "Tomorrow" becomes
    // "Today".
    for (const UpcomingDays::DayGroup& day : days) {
        rows.push_back(title(QStringLiteral("day-") + day.day.toString(Qt::ISODate),
                             UpcomingDays::header(day.start, moment, cal)));
        for (const TodoTask* task : day.tasks)
            rows.push_back(TaskCards::LazyRows::row(*task, keys));
    }
    if (!anytime.empty()) {
        rows.push_back(title(QStringLiteral("no-date"), tr("No date")));
        for (const TodoTask* task : anytime)
            rows.push_back(TaskCards::LazyRows::row(*task, keys));
    }
    return rows;
}

void UpcomingModel::composed()
{
    if (!m_dropped)
        rows()->refresh({PageRowsModel::ValuesRole});
    else if (!m_dropped->isEmpty())
        rows()->update(*m_dropped, {PageRowsModel::ValuesRole});
    // An empty list, not an unset optional: another call without a new composition then announces
    // nothing.
    m_dropped = QStringList();
}

} // namespace velto

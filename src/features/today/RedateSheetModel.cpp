/*
 * Lists the store's stale to-dos as cards and re-dates or deletes them on request. Moves run
 * through move(), which works out both dates and hands them to the store's replan(). composed()
 * counts the cards in the finished rows and asks for the sheet to close once a list that had cards
 * has none.
 */
#include "features/today/RedateSheetModel.h"

#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/settings/AppSettings.h"
#include "features/common/TaskRows.h"
#include "features/today/RedateRules.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>
#include <QPointer>

namespace velto {

RedateSheetModel::RedateSheetModel(QObject* parent)
    : StoreRowsModel(parent)
{
}

RedateSheetModel::~RedateSheetModel() = default;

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
    if (const auto task = live(taskId))
        store()->remove(*task);
}

void RedateSheetModel::moveAllToTomorrow()
{
    if (!store())
        return;
    // Closing the sheet on the last move may end this object: guard it.
    const QPointer<RedateSheetModel> self(this);
    // The to-dos of this moment; each move changes the list the loop would otherwise read.
    const std::vector<TodoTask> stale = store()->stale();
    for (const TodoTask& task : stale) {
        if (!self)
            return;
        // Each to-do is looked up again, as an earlier move may have changed or removed it; the
        // copy in the list only supplies the id.
        if (const auto current = live(task.id.value))
            move(*current, 1);
    }
}

void RedateSheetModel::moveByID(const QString& taskId, int days)
{
    if (const auto task = live(taskId))
        move(*task, days);
}

void RedateSheetModel::move(const TodoTask& task, int days)
{
    TodoStore* s = store();
    if (!s)
        return;
    const RedateRules::Dates dates =
        RedateRules::redate(now(), calendar(), AppSettings::storedPlanTime(), days);
    s->replan(task, dates.doDate, dates.deadline);
}

void RedateSheetModel::sourcesReplaced()
{
    // Forgetting the old count makes the first count for the new store differ from it, even a
    // count of 0, so countChanged is sent but no close is asked for.
    m_count = -1;
}

std::vector<PageRow> RedateSheetModel::compose()
{
    std::vector<PageRow> rows;
    const TodoStore* s = store();
    if (!s)
        return rows;
    // One moment serves all cards, so their day labels agree even if midnight passes meanwhile.
    const QDateTime moment = now();
    const Calendar cal = calendar();
    const std::vector<TodoTask> stale = s->stale();
    for (const TodoTask& task : stale) {
        QString wasDue;
        if (const auto due = parseServerDate(task.due_at))
            wasDue = QCoreApplication::translate("ReplanSheet", "Was due ") + Labels::day(*due, moment, cal);
        rows.push_back(PageRow{QStringLiteral("card-") + task.id.value,
                               QStringLiteral("card"),
                               {{QStringLiteral("taskId"), task.id.value},
                                {QStringLiteral("title"), TaskRows::title(task)},
                                {QStringLiteral("wasDue"), wasDue},
                                {QStringLiteral("canDelete"), s->canDelete(task)}}});
    }
    if (stale.size() >= 2) {
        rows.push_back(PageRow{
            QStringLiteral("move-all"),
            QStringLiteral("moveAll"),
            {{QStringLiteral("text"), QCoreApplication::translate("ReplanSheet", "Move all to tomorrow")}}});
    }
    return rows;
}

void RedateSheetModel::composed()
{
    if (!store())
        return;
    // Rows are cards, plus the move-all row from two on.
    int count = 0;
    for (const PageRow& row : rows()->rows())
        count += row.kind == QLatin1String("card") ? 1 : 0;
    const int before = m_count;
    if (count == before)
        return;
    // Stored before the signals so that listeners reading count() get the new value. The close
    // request comes last, since its handler may end this object and nothing here touches it
    // afterwards. Going from 1 to 0 asks for it; starting from -1 or 0 does not.
    m_count = count;
    Q_EMIT countChanged();
    if (count == 0 && before > 0)
        Q_EMIT closeRequested();
}

} // namespace velto

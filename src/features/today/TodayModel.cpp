#include "features/today/TodayModel.h"

#include "core/async/Rebind.h"
#include "core/dates/Labels.h"
#include "core/scopes/Suggestions.h"
#include "core/settings/AppSettings.h"
#include "features/common/TaskCards.h"
#include "features/common/TaskRows.h"
#include "features/today/RedateRules.h"
#include "features/today/TodayLayout.h"
#include "stores/TodoStore.h"

#include <algorithm>

namespace velto {

TodayModel::TodayModel(QObject* parent)
    : CardPageModel(parent)
    , m_cards(new PromiseCards({[this]() -> Clock& { return clock(); }, [this] { return calendar(); }}, this))
{
    connect(m_cards, &PromiseCards::changed, this, &TodayModel::readDuePromises);
    recompose();
}

TodayModel::~TodayModel() = default;

void TodayModel::setDuePromises(std::vector<Promise> promises)
{
    m_duePromises = std::move(promises);
    recompose();
}

void TodayModel::setPromises(PromisesStore* promises)
{
    if (!rebind(this, m_promises, promises, &PromisesStore::changed, &TodayModel::readDuePromises))
        return;
    m_cards->setPromises(promises);
    Q_EMIT promisesChanged();
    readDuePromises();
}

void TodayModel::readDuePromises()
{
    setDuePromises(m_promises ? m_promises->dueNow(now(), calendar()) : std::vector<Promise>{});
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

void TodayModel::rowAction(const QString& taskId, const QString& actionId, const QString&)
{
    if (actionId == QLatin1String("tomorrow"))
        moveToTomorrow(taskId);
    else if (actionId == QLatin1String("notToday"))
        notToday(taskId);
    else if (actionId == QLatin1String("accept"))
        accept(taskId);
    else if (actionId == QLatin1String("dismiss"))
        dismiss(taskId);
    else
        CardPageModel::rowAction(taskId, actionId);
}

QVariantList TodayModel::contextMenu(const QString& taskId) const
{
    const PageRowsModel& shown = *rows();
    if (const PageRow* day = shown.rowAt(shown.indexOf(QStringLiteral("task-") + taskId))) {
        // The swipes' own entries, the trailing edge's first as the row reads left to right.
        const QVariantMap values = shown.values(*day);
        return values.value(QStringLiteral("trailingActions")).toList()
               + values.value(QStringLiteral("leadingActions")).toList() + CardPageModel::contextMenu(taskId);
    }
    for (const QString& prefix : {QStringLiteral("suggested-"), QStringLiteral("copied-")}) {
        if (shown.indexOf(prefix + taskId) < 0)
            continue;
        return {QVariantMap{{QStringLiteral("id"), QStringLiteral("accept")},
                            {QStringLiteral("text"), tr("Add to my list")},
                            {QStringLiteral("icon"), QStringLiteral("plus")}},
                QVariantMap{{QStringLiteral("id"), QStringLiteral("dismiss")},
                            {QStringLiteral("text"), tr("Dismiss")},
                            {QStringLiteral("icon"), QStringLiteral("xmark")}}};
    }
    return {};
}

void TodayModel::moveToTomorrow(const QString& taskId)
{
    const auto task = live(taskId);
    if (!task)
        return;
    const RedateRules::Dates dates =
        RedateRules::tomorrow(*task, now(), calendar(), AppSettings::storedPlanTime());
    // Two changes in this order: out of Today first, then the new dates.
    if (task->in_my_day.value_or(false))
        store()->setInToday(*task, false);
    if (const auto current = live(taskId))
        store()->replan(*current, dates.doDate, dates.deadline);
}

void TodayModel::notToday(const QString& taskId)
{
    if (const auto task = live(taskId))
        store()->setInToday(*task, false);
}

void TodayModel::accept(const QString& taskId)
{
    if (const auto task = live(taskId))
        store()->accept(*task);
}

void TodayModel::dismiss(const QString& taskId)
{
    if (const auto task = live(taskId))
        store()->remove(*task);
}

void TodayModel::openSuggestion(const QString& taskId)
{
    if (live(taskId))
        Q_EMIT suggestionRequested(taskId);
}

std::vector<PageRow> TodayModel::compose()
{
    const QDateTime moment = now();
    const Calendar cal = calendar();
    TodayLayout::Inputs inputs;
    inputs.dateText = Labels::longDate(moment, cal);
    inputs.duePromises = m_duePromises;
    inputs.describePromise = [this](const Promise& promise) { return m_cards->card(promise); };
    std::optional<MetaContext> context;
    if (const TodoStore* s = store()) {
        inputs.staleCount = qsizetype(s->staleRefs().size());
        const std::vector<TodoTask> suggested = s->suggested();
        inputs.suggestedForMe = Suggestions::forMe(suggested);
        inputs.copiedIn = Suggestions::copiedIn(suggested);
        inputs.today = s->todayRefs();
        inputs.loaded = s->loaded();
        context = TaskRows::metaContext(*s, moment, cal, AppSettings::storedPlanTime());
        inputs.describe = [this, s, &context](const TodoTask& task, TaskMeta::Flags flags) {
            QVariantMap values = TaskCards::describe(task, flags, *s, *context);
            values.insert(QStringLiteral("checking"), checking(task.id.value));
            return values;
        };
    }
    TodayLayout::View view;
    view.suggestedLimit = m_suggestedLimit;
    view.visibleLimit = m_visibleLimit;
    view.showAll = m_showAll;
    view.showAllSuggested = m_showAllSuggested;
    view.showCopiedIn = m_showCopiedIn;
    return TodayLayout::rows(inputs, view);
}

void TodayModel::composed()
{
    // The "Promised" rows' labels, and at midnight the due promises themselves, follow the clock.
    m_cards->shown(m_duePromises);
}

} // namespace velto

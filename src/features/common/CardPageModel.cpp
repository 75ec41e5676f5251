/*
 * Turns what QML asks of a row, by to-do id, into a store call or a signal. The single-row actions
 * look the id up with live() first and do nothing when it gives no to-do. Ticking off goes through
 * checks(), whose pendingChanged recomposes the rows, while reopening and starring go straight to
 * the store. When the sources are replaced, the ties to the former store are cut and the next
 * check() builds a new PendingChecks. The quick-add sheet is held by m_quickAdd, whose changes are
 * passed on as addSheetChanged.
 */
#include "features/common/CardPageModel.h"

#include "features/common/AddTaskSheetModel.h"
#include "features/common/PendingChecks.h"
#include "features/common/SwipeRules.h"
#include "features/common/TaskCards.h"
#include "stores/Mailboxes.h"
#include "stores/TodoStore.h"

namespace velto {

CardPageModel::CardPageModel(QObject* parent)
    : StoreRowsModel(parent)
{
    connect(m_quickAdd, &QuickAddHost::changed, this, &CardPageModel::addSheetChanged);
}

CardPageModel::~CardPageModel() = default;

void CardPageModel::sourcesReplaced()
{
    if (m_checks) {
        // Must come before deleteLater(), which leaves the object alive for now: its
        // pendingChanged would still recompose this page.
        m_checks->disconnect(this);
        m_checks->deleteLater();
        m_checks = nullptr;
    }
    // Otherwise the former store would go on raising undoOfferedChanged. On the first call the
    // handle is empty and this does nothing.
    QObject::disconnect(m_undoWatch);
    if (TodoStore* s = store())
        m_undoWatch = connect(s, &TodoStore::justCompletedChanged, this, &CardPageModel::undoOfferedChanged);
    Q_EMIT undoOfferedChanged();
}

PendingChecks* CardPageModel::checks()
{
    if (!m_checks && store()) {
        m_checks = new PendingChecks(*store(), clock(), this);
        connect(m_checks, &PendingChecks::pendingChanged, this, &CardPageModel::recompose);
    }
    return m_checks;
}

bool CardPageModel::undoOffered() const
{
    return store() && store()->justCompleted().has_value();
}

bool CardPageModel::checking(const QString& taskId) const
{
    // Reads m_checks directly, so that asking never creates one; with none made, nothing is
    // pending.
    return m_checks && m_checks->isPending(taskId);
}

void CardPageModel::check(const QString& taskId)
{
    if (const auto task = live(taskId); task && !task->completed_at)
        checks()->check(*task);
}

void CardPageModel::reopen(const QString& taskId)
{
    if (const auto task = live(taskId); task && task->completed_at)
        store()->reopen(*task);
}

void CardPageModel::toggleImportant(const QString& taskId)
{
    // An unset important counts as false, so the first toggle sets it to true.
    if (const auto task = live(taskId))
        store()->setImportant(*task, !task->important.value_or(false));
}

void CardPageModel::open(const QString& taskId)
{
    if (live(taskId))
        Q_EMIT openTaskRequested(taskId);
}

void CardPageModel::addToCalendar(const QString& taskId)
{
    if (live(taskId))
        Q_EMIT calendarRequested(taskId);
}

void CardPageModel::rowAction(const QString& taskId, const QString& actionId, const QString&)
{
    if (actionId == QLatin1String("calendar"))
        addToCalendar(taskId);
}

QVariantList CardPageModel::contextMenu(const QString& taskId) const
{
    const PageRowsModel& shown = *rows();
    const PageRow* row = shown.rowAt(shown.indexOf(TaskCards::LazyRows::key(taskId)));
    if (!row || !shown.values(*row).value(QStringLiteral("calendarCandidate")).toBool())
        return {};
    return {QVariantMap{{QStringLiteral("id"), QStringLiteral("calendar")},
                        {QStringLiteral("text"), tr("Add to calendar")},
                        {QStringLiteral("icon"), QStringLiteral("calendar.badge.plus")}}};
}

QString CardPageModel::swipeReleased(const QString& taskId, double distance, double width)
{
    if (!live(taskId))
        return {};
    // The actions the row shows are the ones its page composed for it.
    for (const PageRow& row : rows()->rows()) {
        if (row.kind != QLatin1String("task") ||
            row.values.value(QStringLiteral("taskId")).toString() != taskId)
            continue;
        const QString actionId = SwipeRules::fullSwipeAction(
            distance, width, {row.values.value(QStringLiteral("leadingActions")).toList(), true},
            {row.values.value(QStringLiteral("trailingActions")).toList(), true});
        // The call is virtual, so a page's own override handles its ids. It may change the rows,
        // so nothing reads row afterwards; actionId is a separate string.
        if (!actionId.isEmpty())
            rowAction(taskId, actionId);
        return actionId;
    }
    return {};
}

void CardPageModel::undo()
{
    if (TodoStore* s = store())
        s->undoLastCompletion();
}

WhenChoice CardPageModel::addSheetWhen() const
{
    return WhenChoice::none;
}

AddTaskSheetModel* CardPageModel::addSheet() const
{
    return m_quickAdd->sheet();
}

QObject* CardPageModel::addSheetObject() const
{
    return m_quickAdd->sheet();
}

void CardPageModel::openAddSheet()
{
    TodoStore* s = store();
    if (!s)
        return;
    AddTaskSheetModel::Sources sources = AddTaskSheetModel::sourcesFrom(s);
    // sourcesFrom() leaves the clock unset; passing the page's own keeps the sheet and the pending
    // checks on the same time.
    sources.clock = &clock();
    m_quickAdd->open(addSheetWhen(), std::nullopt, std::move(sources));
}

void CardPageModel::closeAddSheet()
{
    m_quickAdd->close();
}

} // namespace velto

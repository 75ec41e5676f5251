/*
 * Turns actions on a page's to-do cards into store calls or signals, looking the to-do up by id
 * through live() first so an id that no longer resolves does nothing. Checking off goes through a
 * PendingChecks made on first use and bound to the current store, while undo goes straight to the
 * store. When the store is replaced, both the PendingChecks and the undo connection are dropped.
 */
#include "features/today/CardPageModel.h"

#include "features/lists/PendingChecks.h"
#include "stores/TodoStore.h"

namespace velto {

CardPageModel::CardPageModel(QObject* parent)
    : StoreRowsModel(parent)
{
}

CardPageModel::~CardPageModel() = default;

void CardPageModel::sourcesReplaced()
{
    // deleteLater() leaves the old object alive until the event loop runs, so its signals are cut
    // first; otherwise a late pendingChanged could still recompose this page. Clearing the pointer
    // lets checks() make one for the new store.
    if (m_checks) {
        m_checks->disconnect(this);
        m_checks->deleteLater();
        m_checks = nullptr;
    }
    QObject::disconnect(m_undoWatch);
    if (TodoStore* s = store())
        m_undoWatch = connect(s, &TodoStore::justCompletedChanged, this, &CardPageModel::undoOfferedChanged);
    // Sent even without a store, as undoOffered() is then false.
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

void CardPageModel::rowAction(const QString&, const QString&, const QString&) {}

void CardPageModel::undo()
{
    if (TodoStore* s = store())
        s->undoLastCompletion();
}

} // namespace velto

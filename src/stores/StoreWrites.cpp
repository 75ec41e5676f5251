#include "stores/StoreWrites.h"

#include "core/async/Launch.h"
#include "platform/DisplayText.h"
#include "stores/TodoStore.h"

#include <QPointer>

#include <utility>

namespace velto {

QCoro::Task<> afterDelay(Clock& clock, Clock::Duration delay, CancelToken token, std::function<void()> then)
{
    const bool elapsed = co_await clock.sleepFor(delay, token);
    if (!elapsed || token.isCancelled())
        co_return;
    then();
}

StoreWrites::StoreWrites(TodoStore& store, Clock& clock)
    : m_store(store)
    , m_clock(clock)
{
}

void StoreWrites::send(const QString& key, std::function<QCoro::Task<>()> request, QString failure,
                       bool reloadAlways, std::function<void()> failed, Repair repair, Reload reload)
{
    // The first write since the service last confirmed the record keeps that state; a later one
    // of the same record finds it kept.
    if (repair.before && !m_confirmed.contains(key))
        m_confirmed.insert(key, Confirmed{std::move(repair.before)});
    // The writes live as long as the store; the store's address is what outlives it safely.
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_account;
    m_lines.send(key, std::move(request),
                 [self, key, account, failure, reloadAlways, failed, after = std::move(repair.after),
                  reload = std::move(reload)](bool ok) -> QCoro::Task<> {
                     // A write of the account that left says nothing to the next one.
                     if (!self || self->account() != account)
                         co_return;
                     StoreWrites& writes = self->m_writes;
                     writes.settle(key, ok, after);
                     if (!ok && failed)
                         failed();
                     if (!ok && !failure.isEmpty())
                         writes.reportFailure(failure);
                     // The service answers again: the state a failed reload could not bring
                     // comes now.
                     const bool owed = ok && std::exchange(writes.m_reloadOwed, false);
                     if (ok && !reloadAlways && !owed)
                         co_return;
                     bool answered = false;
                     if (reload && !owed)
                         answered = co_await reload();
                     else
                         answered = co_await writes.reloadWhenIdle(key);
                     if (!self || self->account() != account)
                         co_return;
                     if (!ok)
                         self->m_writes.repair(key, answered);
                     else if (owed && !answered)
                         self->m_writes.m_reloadOwed = true;
                 });
}

void StoreWrites::settle(const QString& key, bool ok, const PutBack& after)
{
    const auto it = m_confirmed.find(key);
    if (it == m_confirmed.end())
        return;
    if (!ok) {
        it->refused = true;
        return;
    }
    // After a refusal only the reload knows what the service holds.
    if (it->refused)
        return;
    // Every write of the record was accepted: the record is the service's.
    if (m_lines.pending(key) == 0) {
        m_confirmed.erase(it);
        return;
    }
    if (after)
        it->putBack = after;
}

void StoreWrites::repair(const QString& key, bool answered)
{
    const auto it = m_confirmed.find(key);
    if (answered) {
        if (it != m_confirmed.end())
            m_confirmed.erase(it);
        return;
    }
    // The refused value must not stay, in the store or its cache, to look saved once the
    // sentence is gone.
    m_reloadOwed = true;
    if (it == m_confirmed.end())
        return;
    const PutBack putBack = std::move(it->putBack);
    m_confirmed.erase(it);
    if (putBack)
        putBack();
}

QCoro::Task<bool> StoreWrites::reloadWhenIdle(QString key)
{
    QPointer<TodoStore> self(&m_store);
    const quint64 account = m_account;
    for (;;) {
        // A later write of the same record that is still on its way would be missing from a
        // reload answered now, and nothing would bring it back.
        co_await m_lines.idle(key);
        if (!self || self->account() != account)
            co_return false;
        const bool answered = co_await self->loadAnswered();
        if (!self || self->account() != account)
            co_return false;
        if (self->m_writes.m_lines.pending(key) == 0)
            co_return answered;
    }
}

void StoreWrites::signedOut()
{
    // A load still under way belongs to the account that just left: it must publish nothing.
    ++m_account;
    // Nor may its writes that still wait for their turn go out with the next account's session.
    m_lines.dropWaiting();
    m_confirmed.clear();
    m_reloadOwed = false;
}

// ---- failed edits --------------------------------------------------------------------------------

namespace {

QString nameOrUntitled(const std::optional<QString>& name)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    // The sentence is shown in the window's banner, a few lines long whatever the name.
    return trimmed.isEmpty() ? TodoStore::tr("Untitled")
                             : DisplayText::bounded(trimmed, DisplayText::maxQuotedLength);
}

} // namespace

// The sentences keep the store's translation context: they are the store's words.

QString StoreWrites::taskFailure(const TodoTask& task, Failed what)
{
    const QString title = nameOrUntitled(task.title);
    switch (what) {
    case Failed::complete:
        return TodoStore::tr("“%1” was not marked done. Check your connection and try again.").arg(title);
    case Failed::reopen:
        return TodoStore::tr("“%1” was not reopened. Check your connection and try again.").arg(title);
    case Failed::remove:
        return TodoStore::tr("“%1” was not deleted. Check your connection and try again.").arg(title);
    case Failed::change:
        break;
    }
    return TodoStore::tr("Changes to “%1” were not saved. Check your connection and try again.").arg(title);
}

QString StoreWrites::listFailure(const TaskList& list, Failed what)
{
    const QString name = nameOrUntitled(list.name);
    if (what == Failed::remove)
        return TodoStore::tr("The list “%1” was not deleted. Check your connection and try again.").arg(name);
    return TodoStore::tr("Changes to the list “%1” were not saved. Check your connection and try again.")
        .arg(name);
}

QString StoreWrites::categoryFailure(const TaskCategory& category, Failed what)
{
    const QString name = nameOrUntitled(category.name);
    if (what == Failed::remove)
        return TodoStore::tr("The category “%1” was not deleted. Check your connection and try again.")
            .arg(name);
    return TodoStore::tr("Changes to the category “%1” were not saved. Check your connection and try again.")
        .arg(name);
}

void StoreWrites::reportFailure(const QString& sentence)
{
    if (m_editProblemTimer)
        m_editProblemTimer->cancel();
    if (m_editProblem != sentence) {
        m_editProblem = sentence;
        Q_EMIT m_store.editProblemChanged();
    }
    // The sentence goes by itself; a newer failure replaces it and restarts the time.
    CancelToken token;
    m_editProblemTimer = token;
    QPointer<TodoStore> self(&m_store);
    launch(afterDelay(m_clock, TodoStore::editProblemShown, token, [self] {
        if (self)
            self->dismissEditProblem();
    }));
}

void StoreWrites::closeTimers()
{
    if (m_editProblemTimer)
        std::exchange(m_editProblemTimer, std::nullopt)->cancel();
}

void StoreWrites::dismissEditProblem()
{
    if (m_editProblemTimer) {
        m_editProblemTimer->cancel();
        m_editProblemTimer.reset();
    }
    if (m_editProblem.isEmpty())
        return;
    m_editProblem.clear();
    Q_EMIT m_store.editProblemChanged();
}

} // namespace velto

#pragma once

#include "core/model/TaskCategory.h"
#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"
#include "platform/Clock.h"
#include "stores/RequestChain.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace velto {

class TodoStore;

/// The to-do store's writes, shared by its records: one request line per record, the reload a
/// failed write asks for, the sentence about a failed edit, and the account the writes belong to.
///
/// A write of an account that has left changes nothing: sign-out moves `account()` on and drops
/// the requests still waiting in their lines.
class StoreWrites {
public:
    /// What a failed edit did not do.
    enum class Failed { complete, reopen, remove, change };

    StoreWrites(TodoStore& store, Clock& clock);

    /// Changes with every sign-out: work begun for one account compares it after each await and
    /// publishes nothing once the account has left.
    quint64 account() const { return m_account; }
    /// The lines themselves, for writes that choose their own follow-up.
    RequestChain& lines() { return m_lines; }

    /// Runs `request` in the request line of `key`; afterwards, out of the line, when it failed:
    /// runs `failed` (what the edit offered that must not outlive it), publishes `failure` (when
    /// not empty) and reloads; with `reloadAlways` it reloads also when it worked. The reload
    /// waits until the line is empty (reloadWhenIdle()). Nothing of this for an account that left.
    void send(const QString& key, std::function<QCoro::Task<>()> request, QString failure = {},
              bool reloadAlways = false, std::function<void()> failed = {});
    /// Awaits the store's load() once the line `key` is empty, and again while writes joined the
    /// line during the load, so the last reload sees every write of that record. Nothing after a
    /// sign-out.
    QCoro::Task<> reloadWhenIdle(QString key);

    /// The sentence about the last failed edit, while it is shown; empty otherwise.
    const QString& editProblem() const { return m_editProblem; }
    /// Publishes the sentence about a failed edit for TodoStore::editProblemShown.
    void reportFailure(const QString& sentence);
    /// Takes the sentence away before its time.
    void dismissEditProblem();

    /// A new account begins: moves `account()` on and drops the requests still waiting.
    void signedOut();

    /// The sentences about a failed edit of a to-do, a list or a category, naming it.
    static QString taskFailure(const TodoTask& task, Failed what);
    static QString listFailure(const TaskList& list, Failed what);
    static QString categoryFailure(const TaskCategory& category, Failed what);

private:
    TodoStore& m_store;
    Clock& m_clock;
    /// One line of requests per record, so they reach the service in the order they were made.
    RequestChain m_lines;
    /// Counts sign-outs: a load that began before one must not publish the previous account.
    quint64 m_account = 0;
    QString m_editProblem;
    /// Cancels the timer that takes `m_editProblem` away; absent when none runs.
    std::optional<CancelToken> m_editProblemTimer;
};

/// Sleeps on `clock` and then runs `then`, unless the sleep was cut short or `token` cancelled.
/// Started eagerly, so the time counts from the call.
QCoro::Task<> afterDelay(Clock& clock, Clock::Duration delay, CancelToken token, std::function<void()> then);

} // namespace velto

#pragma once

#include "core/model/TaskCategory.h"
#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"
#include "platform/Clock.h"
#include "stores/RequestChain.h"

#include <QCoro/QCoroTask>
#include <QHash>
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

    /// Puts a record back as it was when it was taken (TodoRecords::snapshot() and friends).
    using PutBack = std::function<void()>;
    /// Takes the record a write changes, as the PutBack of its state now.
    using Snapshot = std::function<PutBack()>;
    /// A write's record before and after its change. When the write is refused and the reload
    /// that should bring the service's state fails too, the record is put back as the service
    /// last confirmed it: as it was before the first write still unanswered, or as the last
    /// write the service accepted left it. A refused value never stays to look saved.
    struct Repair {
        PutBack before;
        PutBack after;
    };
    /// Reads the service's state of a record again; whether the service answered.
    using Reload = std::function<QCoro::Task<bool>()>;

    /// Changes with every sign-out: work begun for one account compares it after each await and
    /// publishes nothing once the account has left.
    quint64 account() const { return m_account; }
    /// The lines themselves, for writes that choose their own follow-up.
    RequestChain& lines() { return m_lines; }
    const RequestChain& lines() const { return m_lines; }

    /// Runs `request` in the request line of `key`; afterwards, out of the line, when it failed:
    /// runs `failed` (what the edit offered that must not outlive it), publishes `failure` (when
    /// not empty) and reloads; with `reloadAlways` it reloads also when it worked. The reload is
    /// `reload` when given, else the store's, once the line is empty (reloadWhenIdle()). When
    /// the reload after a failure is not answered either, `repair` puts the record back as the
    /// service last confirmed it, and the next write the service accepts reloads (so does the
    /// next refresh). Nothing of this for an account that left.
    void send(const QString& key, std::function<QCoro::Task<>()> request, QString failure = {},
              bool reloadAlways = false, std::function<void()> failed = {}, Repair repair = {},
              Reload reload = {});
    /// Awaits the store's load once the line `key` is empty, and again while writes joined the
    /// line during the load, so the last reload sees every write of that record. Whether the last
    /// load was answered whole; false after a sign-out.
    QCoro::Task<bool> reloadWhenIdle(QString key);
    /// A load was answered whole: no reload is owed any more.
    void serviceAnswered() { m_reloadOwed = false; }

    /// The sentence about the last failed edit, while it is shown; empty otherwise.
    const QString& editProblem() const { return m_editProblem; }
    /// Publishes the sentence about a failed edit for TodoStore::editProblemShown.
    void reportFailure(const QString& sentence);
    /// Takes the sentence away before its time.
    void dismissEditProblem();
    /// Ends the sentence's wait on the clock without effect (the store is going).
    void closeTimers();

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

    /// Per line with writes not yet answered (or refused and not yet repaired): what puts its
    /// record back as the service last confirmed it, and whether a write of it was refused.
    struct Confirmed {
        PutBack putBack;
        bool refused = false;
    };
    QHash<QString, Confirmed> m_confirmed;
    /// A refused write's record was put back because the reload failed: the next answer of the
    /// service brings its state.
    bool m_reloadOwed = false;

    /// Keeps the confirmed state of `key`'s record after one of its writes was answered.
    void settle(const QString& key, bool ok, const PutBack& after);
    /// After the reload a refused write of `key` asked for: when it was not answered, the record
    /// goes back to its confirmed state and a reload is owed.
    void repair(const QString& key, bool answered);
};

/// Sleeps on `clock` and then runs `then`, unless the sleep was cut short or `token` cancelled.
/// Started eagerly, so the time counts from the call.
QCoro::Task<> afterDelay(Clock& clock, Clock::Duration delay, CancelToken token, std::function<void()> then);

} // namespace velto

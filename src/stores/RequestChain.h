#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace velto {

/// Lines of requests, one per record: requests about the same record reach the service in the
/// order they were made, each sent only after the one before it was answered (or failed).
/// Requests about different records still run side by side.
///
/// A place in line is taken at the call, synchronously, so the order is the order of the calls,
/// whatever the event loop does with the background tasks afterwards. Keys name a record and its
/// kind, so different kinds never share a line: use the helpers below ("task/42", "list/7", ...).
///
///     m_writes.send(RequestChain::taskKey(id),
///                   [id, fields] { return patchTask(id, fields); },
///                   [self](bool ok) -> QCoro::Task<> { if (!ok && self) co_await self->load(); });
///
/// GUI thread only. Turns outlive the chain harmlessly: when the chain is gone, waiting turns go on.
class RequestChain {
public:
    /// A place in one line. Copies share the place; it ends with finish() or when the last copy
    /// goes away (so an abandoned turn never blocks its line).
    class Turn {
    public:
        /// A turn of no line: ready at once.
        Turn() = default;
        /// Resumes, on a later turn of the event loop when it had to wait, once every earlier
        /// turn of the same line has ended; at once when none is left.
        QCoro::Task<> ready() const;
        /// Ends the turn: the next one in line may go. Later calls do nothing.
        void finish() const;
        /// Whether every earlier turn has ended (or this one has).
        bool isReady() const;

        /// The shared place (opaque).
        struct State;

    private:
        friend class RequestChain;
        std::shared_ptr<State> m_state;
    };

    RequestChain();
    ~RequestChain();
    RequestChain(const RequestChain&) = delete;
    RequestChain& operator=(const RequestChain&) = delete;

    /// Takes the next place in the line `key` now.
    Turn enter(const QString& key);

    /// Takes the next place in the line `key` now; on a later turn of the event loop, once the
    /// earlier requests of that line have ended, awaits `request` (a failure is any exception it
    /// throws), ends the turn, then awaits `then` with whether the request succeeded. `then` runs
    /// out of line, so a reload it starts does not hold up the next request. Exceptions of `then`
    /// are dropped. Returns at once.
    void send(const QString& key, std::function<QCoro::Task<>()> request,
              std::function<QCoro::Task<>(bool ok)> then = {});

    /// How many turns the line `key` holds (running and waiting).
    int pending(const QString& key) const;

    /// Resumes once the line `key` holds no turn at all: every request entered before or while
    /// waiting has ended. At once when the line is empty; also when the chain goes away.
    QCoro::Task<> idle(const QString& key) const;

    /// Whether no line holds a turn: no request is under way or waiting.
    bool isIdle() const;
    /// How many turns all lines hold: the requests under way and those waiting.
    int pendingCount() const;
    /// `changed` is called whenever a turn joins or leaves a line (pendingCount() changed), from
    /// inside the call that changed it; never once the chain is gone. One watcher; empty for none.
    void onPendingChanged(std::function<void()> changed);

    /// Resumes once no line holds a turn, requests that joined while waiting included. At once
    /// when none does; also when the chain goes away.
    QCoro::Task<> allIdle() const;

    /// Drops every request still waiting for its turn, in every line: they are never sent and
    /// their follow-ups never run. Requests already under way end as they will.
    void dropWaiting();

    // Keys of the record kinds.
    static QString taskKey(const QString& taskID) { return QStringLiteral("task/") + taskID; }
    static QString listKey(const QString& listID) { return QStringLiteral("list/") + listID; }
    static QString stepKey(const QString& taskID, const QString& stepID)
    {
        return QStringLiteral("step/") + taskID + QLatin1Char('/') + stepID;
    }
    static QString categoryKey(const QString& categoryID) { return QStringLiteral("category/") + categoryID; }
    static QString fileKey(const QString& taskID, const QString& fileID)
    {
        return QStringLiteral("file/") + taskID + QLatin1Char('/') + fileID;
    }

private:
    struct Lines;
    static Turn enterLine(const std::shared_ptr<Lines>& lines, const QString& key);
    static QCoro::Task<> waitIdle(std::weak_ptr<Lines> lines, QString key);
    static QCoro::Task<> waitAllIdle(std::weak_ptr<Lines> lines);
    static QCoro::Task<> runInTurn(std::weak_ptr<Lines> lines, Turn turn,
                                   std::function<QCoro::Task<>()> request,
                                   std::function<QCoro::Task<>(bool)> then);

    std::shared_ptr<Lines> m_lines;
};

} // namespace velto

#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

namespace velto {

/// Whether the service reads the person's mail to make to-dos, as it last said. Starts unknown,
/// with no mailbox needed; no request is made until load(). A reply that arrives after reset()
/// (sign-out) changes nothing. GUI thread only.
class EmailScanStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool needsMailbox READ needsMailbox NOTIFY changed)
    /// A switch request is under way.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    enum class State {
        unknown,     ///< not asked yet, or no answer so far
        ready,       ///< the service answered; `enabled` and `available` hold its answer
        unsupported, ///< the service has no mail reading (404)
    };
    Q_ENUM(State)

    explicit EmailScanStore(QObject* parent = nullptr);
    ~EmailScanStore() override;

    State state() const { return m_state; }
    /// Meaningful only when ready.
    bool enabled() const { return m_enabled; }
    bool available() const { return m_available; }
    /// The person has no mailbox connected for mail reading.
    bool needsMailbox() const { return m_needsMailbox; }
    bool busy() const { return m_busy; }

    /// Asks the service: ready with its answer, unsupported for a 404; any other failure leaves
    /// everything as it was. Never fails.
    QCoro::Task<> load();

    /// Turns the reading of mail on or off. Does nothing unless the state is ready, `enabled`
    /// differs from the wanted value and no switch is under way. Shows the wanted value at once;
    /// the service's answer then wins (also when it kept the old value), and a failure restores
    /// the state from before. Never fails.
    QCoro::Task<> set(bool enabled);

    /// Back to the first state (sign-out).
    void reset();

Q_SIGNALS:
    void changed();

private:
    void assign(State state, bool enabled, bool available, bool needsMailbox, bool busy);

    State m_state = State::unknown;
    bool m_enabled = false;
    bool m_available = false;
    bool m_needsMailbox = false;
    bool m_busy = false;
    /// Counts reset()s: a reply for the previous account must change nothing.
    quint64 m_account = 0;
};

} // namespace velto

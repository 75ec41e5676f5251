#pragma once

#include "core/json/Json.h"
#include "platform/Clock.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

namespace velto {

class AppEvents;

/// The service's status of an import from a Microsoft account. Only "status" is required; a
/// status other than "done" or "failed" counts as still running.
struct ImportStatus {
    QString status;
    std::optional<std::int64_t> lists;
    std::optional<std::int64_t> tasks;
    std::optional<std::int64_t> steps;
    std::optional<std::int64_t> skipped;
    std::optional<std::int64_t> with_files;
    /// The import error code of a failed import.
    std::optional<QString> error;

    friend bool operator==(const ImportStatus&, const ImportStatus&) = default;
};

template <>
struct Codec<ImportStatus> {
    static ImportStatus decode(const Json& j, const CodingPath& path);
};

/// The application's side of an import from a Microsoft account. The service does the copying;
/// the flow asks it to start, opens its consent page in the browser and follows the import's
/// status, publishing where it stands as one phase. One flow for the whole process (shared()), so
/// an import being followed goes on being followed while the import sheet is closed.
///
/// After the consent page is opened the flow follows the status in the background while the
/// phase stays `consent`. The service keeps the status of the last import it ran, and the status
/// carries nothing that tells one import from the next: the first answer after the start is taken
/// as the earlier import's (a status, or "none" when the service answers 404), and only a status
/// that differs from it moves the phase on; from `running` on, every status counts. A start
/// refused with "already_running" follows at once from `running`. A consent page the browser did
/// not take ends the start as failed with "not_opened". Polls come every 1.5 s, at most 600 of
/// them; a failed poll is dropped; after the last one the phase stays and resume() follows again.
/// When the import ends, veltoDataChanged is posted so the window reloads. In demo mode a short
/// fixed run stands in for the service. GUI thread only.
class ImportFlow : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phaseKey NOTIFY phaseChanged)

public:
    enum class Kind { running, done, failed, idle, consent };

    /// Where the import stands: the kind with its payload (the last status while running, none
    /// until one arrived; the final status when done; the error code when failed).
    struct Phase {
        Kind kind = Kind::idle;
        std::optional<ImportStatus> status;
        QString code;

        static Phase idle() { return {}; }
        static Phase consent() { return {Kind::consent, std::nullopt, {}}; }
        static Phase running(std::optional<ImportStatus> s) { return {Kind::running, std::move(s), {}}; }
        static Phase done(ImportStatus s) { return {Kind::done, std::move(s), {}}; }
        static Phase failed(QString c) { return {Kind::failed, std::nullopt, std::move(c)}; }

        friend bool operator==(const Phase&, const Phase&) = default;
    };

    static constexpr Clock::Duration pollInterval{1500};
    static constexpr int maxPolls = 600;
    static constexpr Clock::Duration demoConsentDelay{900};
    static constexpr Clock::Duration demoRunDelay{1200};

    /// A flow waiting on `clock` (the system clock when null) and posting on `events`
    /// (AppEvents::shared() when null); both must outlive it.
    explicit ImportFlow(Clock* clock = nullptr, AppEvents* events = nullptr, QObject* parent = nullptr);
    ~ImportFlow() override;

    /// The application's flow, made on first use.
    static ImportFlow& shared();

    const Phase& phase() const { return m_phase; }
    /// "idle", "consent", "running", "done" or "failed".
    QString phaseKey() const;
    /// A polling task runs.
    bool following() const { return m_following.has_value(); }
    /// The polls the current (or last) following made.
    int polls() const { return m_polls; }
    /// The last following ended after its last poll without an end of the import: the phase
    /// stays as it was and nothing follows it any more. Cleared by the next follow, cancel or reset.
    bool pollsOver() const { return m_pollsOver; }

    /// Sets `consent`, then asks the service to start and opens its consent page (https only) in
    /// the browser, following the status from there. Refused with "already_running": follows
    /// from `running`; with status 404: failed "not_available"; any other failure: failed
    /// "failed". In demo mode the demo run instead. Never throws.
    QCoro::Task<> start(bool includeCompleted);
    /// Stops following and returns to `idle`. The service is told nothing.
    void cancel();
    /// The same as cancel(), after an import ended.
    void reset();
    /// After the polls ran out (pollsOver()): follows the import again from `running`, with a
    /// fresh count of polls. Does nothing otherwise.
    void resume();
    /// The account was left: nothing of its import stays. Like cancel(), and a demo run under way
    /// ends without a word (cancel() lets it run on).
    void signedOut();

    /// The sentence for an import error code; the generic one for "failed" and unknown codes.
    static QString message(const QString& code);

Q_SIGNALS:
    void phaseChanged();
    void followingChanged();

private:
    void setPhase(Phase phase);
    void stopFollowing();
    /// Replaces any polling task by a new one; `fromRunning` sets `running` first (a `running`
    /// phase keeps its status), otherwise the phase stays as it is until a status arrives.
    void follow(bool fromRunning);
    /// `afterConsent`: the flow waits for consent, and the service's first answer is the earlier
    /// import's.
    QCoro::Task<> poll(CancelToken token, bool afterConsent);
    /// Takes one status read while following. False when following ends with it.
    bool take(const ImportStatus& status);
    QCoro::Task<> demoRun();

    Clock* m_clock;
    AppEvents* m_events;
    Phase m_phase;
    std::optional<CancelToken> m_following;
    std::uint64_t m_round = 0;
    /// Counts the sign-outs: a demo run stops at the first wait after one.
    std::uint64_t m_account = 0;
    int m_polls = 0;
    bool m_pollsOver = false;
};

} // namespace velto

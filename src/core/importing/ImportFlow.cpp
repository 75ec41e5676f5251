#include "core/importing/ImportFlow.h"

#include "core/api/APIClient.h"
#include "core/api/APIError.h"
#include "core/api/Path.h"
#include "core/api/TodoAPI.h"
#include "core/async/Launch.h"
#include "core/demo/Demo.h"
#include "platform/AppEvents.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QUrl>

namespace velto {

ImportStatus Codec<ImportStatus>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    ImportStatus s;
    s.status = r.required<QString>("status");
    r.read("lists", s.lists);
    r.read("tasks", s.tasks);
    r.read("steps", s.steps);
    r.read("skipped", s.skipped);
    r.read("with_files", s.with_files);
    r.read("error", s.error);
    return s;
}

ImportFlow::ImportFlow(Clock* clock, AppEvents* events, QObject* parent)
    : QObject(parent)
    , m_clock(clock ? clock : &Clock::system())
    , m_events(events ? events : &AppEvents::shared())
{
}

ImportFlow::~ImportFlow()
{
    if (m_following)
        m_following->cancel();
}

ImportFlow& ImportFlow::shared()
{
    // Lives for the whole process: an import being followed outlives every sheet.
    static auto* flow = new ImportFlow();
    return *flow;
}

QString ImportFlow::phaseKey() const
{
    switch (m_phase.kind) {
    case Kind::running:
        return QStringLiteral("running");
    case Kind::done:
        return QStringLiteral("done");
    case Kind::failed:
        return QStringLiteral("failed");
    case Kind::consent:
        return QStringLiteral("consent");
    case Kind::idle:
        break;
    }
    return QStringLiteral("idle");
}

void ImportFlow::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = std::move(phase);
    Q_EMIT phaseChanged();
}

void ImportFlow::stopFollowing()
{
    m_pollsOver = false;
    if (!m_following)
        return;
    m_following->cancel();
    m_following.reset();
    Q_EMIT followingChanged();
}

QCoro::Task<> ImportFlow::start(bool includeCompleted)
{
    QPointer<ImportFlow> self(this);
    const std::uint64_t round = ++m_round;
    setPhase(Phase::consent());
    if (Demo::isOn()) {
        co_await demoRun();
        co_return;
    }

    std::optional<QUrl> page;
    std::optional<APIError> refused;
    try {
        page = co_await TodoAPI::importStart(includeCompleted, true);
    } catch (const APIError& error) {
        refused = error;
    } catch (...) {
    }
    // Cancelled or started again meanwhile: this answer belongs to nobody any more.
    if (!self || self->m_round != round)
        co_return;

    if (page) {
        // The service only gives https addresses (importStart refuses others); the guard checks again.
        Workspace::open(*page, Workspace::Origin::Service);
        follow(false);
        co_return;
    }
    if (refused && refused->hasCode(u"already_running")) {
        follow(true);
        co_return;
    }
    setPhase(Phase::failed(refused && refused->status() == 404 ? QStringLiteral("not_available")
                                                               : QStringLiteral("failed")));
}

void ImportFlow::cancel()
{
    ++m_round;
    stopFollowing();
    setPhase(Phase::idle());
}

void ImportFlow::reset()
{
    cancel();
}

void ImportFlow::follow(bool fromRunning)
{
    stopFollowing();
    if (fromRunning && m_phase.kind != Kind::running)
        setPhase(Phase::running(std::nullopt));
    CancelToken token;
    m_following = token;
    m_polls = 0;
    Q_EMIT followingChanged();
    launch(poll(token));
}

QCoro::Task<> ImportFlow::poll(CancelToken token)
{
    QPointer<ImportFlow> self(this);
    for (int i = 0; i < maxPolls; ++i) {
        if (!self)
            co_return;
        Clock& clock = *self->m_clock;
        // A wait cut short by a cancellation goes on to the check below.
        const bool waited = co_await clock.sleepFor(pollInterval, token);
        Q_UNUSED(waited)
        if (!self || token.isCancelled())
            co_return;
        ++self->m_polls;

        std::optional<ImportStatus> status;
        try {
            Path path{"api/tasks/import/status"};
            status = co_await TodoAPI::client().get<ImportStatus>(std::move(path));
        } catch (...) {
            // No connection, a refusal or an unreadable reply: dropped; the next poll may read it.
        }
        if (!self || token.isCancelled())
            co_return;
        if (!status)
            continue;

        if (status->status == QLatin1String("done")) {
            self->stopFollowing();
            self->setPhase(Phase::done(*status));
            Q_EMIT self->m_events->veltoDataChanged();
            co_return;
        }
        if (status->status == QLatin1String("failed")) {
            const QString code = status->error.value_or(QString());
            self->stopFollowing();
            self->setPhase(Phase::failed(code.isEmpty() ? QStringLiteral("failed") : code));
            Q_EMIT self->m_events->veltoDataChanged();
            co_return;
        }
        self->setPhase(Phase::running(*status));
    }
    // The last poll is over: the phase stays as it is and nothing is posted.
    if (self && !token.isCancelled()) {
        self->stopFollowing();
        self->m_pollsOver = true;
        Q_EMIT self->followingChanged();
    }
}

QCoro::Task<> ImportFlow::demoRun()
{
    QPointer<ImportFlow> self(this);
    Clock& clock = *m_clock;
    (void)co_await clock.sleepFor(demoConsentDelay);
    if (!self)
        co_return;
    self->setPhase(Phase::running(ImportStatus{QStringLiteral("running"), 1, 12, 3, 0, 0, std::nullopt}));
    (void)co_await clock.sleepFor(demoRunDelay);
    if (!self)
        co_return;
    self->setPhase(Phase::done(ImportStatus{QStringLiteral("done"), 2, 34, 9, 0, 1, std::nullopt}));
}

QString ImportFlow::message(const QString& code)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("ImportFlow", text); };
    if (code == QLatin1String("declined"))
        return tr("You did not allow it at Microsoft, so nothing was copied.");
    if (code == QLatin1String("not_allowed"))
        return tr("Microsoft did not allow reading your tasks. With a work or school account, your "
                  "organization may have to approve this first.");
    if (code == QLatin1String("busy"))
        return tr(
            "Microsoft is busy right now. What was copied so far is kept; try again in a little while.");
    if (code == QLatin1String("grant_invalid"))
        return tr("This sign-in can no longer be used. Start the import again from this device.");
    if (code == QLatin1String("not_available"))
        return tr("Importing is not available at the moment.");
    if (code == QLatin1String("stopped"))
        return tr("The import stopped before it was finished. What was copied so far is kept; run it "
                  "again to get the rest.");
    return tr("The import did not finish. What was copied so far is kept; you can run it again.");
}

} // namespace velto

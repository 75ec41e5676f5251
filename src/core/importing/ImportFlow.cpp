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
#include <limits>

namespace velto {

namespace {

// A count the sheet can show: a whole number from zero up. Anything else (below zero, a fraction,
// a text, a number past 64 bits) is treated as absent, so the sheet never says "-7 to-dos came
// over" and one odd count does not cost the whole status.
std::optional<std::int64_t> count(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end())
        return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::int64_t(value);
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        if (value >= 0)
            return value;
    }
    return std::nullopt;
}

} // namespace

ImportStatus Codec<ImportStatus>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader r(j, path);
    ImportStatus s;
    s.status = r.required<QString>("status");
    s.lists = count(j, "lists");
    s.tasks = count(j, "tasks");
    s.steps = count(j, "steps");
    s.skipped = count(j, "skipped");
    s.with_files = count(j, "with_files");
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
        // Nobody can agree on a page that never showed: say so instead of waiting.
        if (!Workspace::open(*page, Workspace::Origin::Service)) {
            setPhase(Phase::failed(QStringLiteral("not_opened")));
            co_return;
        }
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

void ImportFlow::resume()
{
    if (m_pollsOver && m_phase.kind == Kind::running)
        follow(true);
}

void ImportFlow::signedOut()
{
    ++m_account;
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
    launch(poll(token, !fromRunning));
}

QCoro::Task<> ImportFlow::poll(CancelToken token, bool afterConsent)
{
    QPointer<ImportFlow> self(this);
    // Waiting for consent, the service still holds the status of its last import: the first
    // answer is taken as that one's ("none" for a 404) and only a status that differs from it is
    // this import's. The whole reply is compared, so any mark the service adds that tells imports
    // apart counts too. From `running` on, nothing is held back.
    bool earlierKnown = !afterConsent;
    std::optional<Json> earlier;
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

        std::optional<Json> reply;
        std::optional<ImportStatus> status;
        bool noImport = false;
        try {
            Path path{"api/tasks/import/status"};
            const QByteArray bytes = co_await TodoAPI::client().sendForBytes(std::move(path), Method::Get);
            Json json = parseJson(bytes);
            status = decodeJson<ImportStatus>(json);
            reply = std::move(json);
        } catch (const APIError& error) {
            noImport = error.status() == 404;
        } catch (...) {
            // No connection or an unreadable reply: dropped; the next poll may read it.
        }
        if (!self || token.isCancelled())
            co_return;
        if (!earlierKnown && (status || noImport)) {
            earlierKnown = true;
            earlier = reply;
            continue;
        }
        if (!status)
            continue;
        if (self->m_phase.kind == Kind::consent && reply == earlier)
            continue;
        if (!self->take(*status))
            co_return;
    }
    // The last poll is over: the phase stays as it is and nothing is posted.
    if (self && !token.isCancelled()) {
        self->stopFollowing();
        self->m_pollsOver = true;
        Q_EMIT self->followingChanged();
    }
}

bool ImportFlow::take(const ImportStatus& status)
{
    if (status.status == QLatin1String("done")) {
        stopFollowing();
        setPhase(Phase::done(status));
        Q_EMIT m_events->veltoDataChanged();
        return false;
    }
    if (status.status == QLatin1String("failed")) {
        const QString code = status.error.value_or(QString());
        stopFollowing();
        setPhase(Phase::failed(code.isEmpty() ? QStringLiteral("failed") : code));
        Q_EMIT m_events->veltoDataChanged();
        return false;
    }
    setPhase(Phase::running(status));
    return true;
}

QCoro::Task<> ImportFlow::demoRun()
{
    QPointer<ImportFlow> self(this);
    const std::uint64_t account = m_account;
    Clock& clock = *m_clock;
    (void)co_await clock.sleepFor(demoConsentDelay);
    if (!self || self->m_account != account)
        co_return;
    self->setPhase(Phase::running(ImportStatus{QStringLiteral("running"), 1, 12, 3, 0, 0, std::nullopt}));
    (void)co_await clock.sleepFor(demoRunDelay);
    if (!self || self->m_account != account)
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
    if (code == QLatin1String("not_opened"))
        return tr("The page at Microsoft could not be opened in your browser, so nothing was copied. "
                  "Start again to try once more.");
    if (code == QLatin1String("stopped"))
        return tr("The import stopped before it was finished. What was copied so far is kept; run it "
                  "again to get the rest.");
    return tr("The import did not finish. What was copied so far is kept; you can run it again.");
}

} // namespace velto

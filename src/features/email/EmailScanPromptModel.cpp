/*
 * Backs a prompt that either opens a consent page to connect a mailbox or switches the scanning of
 * mail on. The scan store, the session and the settings are assigned from outside and held through
 * weak pointers, so each action copes with a missing one. The two asynchronous actions run in
 * coroutines started by launch() and come back to the model only if it still exists.
 */
#include "features/email/EmailScanPromptModel.h"

#include "core/BuildConfig.h"
#include "core/async/Launch.h"
#include "core/async/Rebind.h"
#include "platform/Workspace.h"

namespace velto {

QUrl AINotice::policy()
{
    return SessionStore::servicePageAddress(QUrl(QString::fromUtf8(build::baseUrl)),
                                            QStringLiteral("privacy"));
}

EmailScanPromptModel::EmailScanPromptModel(QObject* parent)
    : QObject(parent)
{
}

EmailScanPromptModel::~EmailScanPromptModel() = default;

void EmailScanPromptModel::setScan(EmailScanStore* scan)
{
    // form() is derived from the store, so swapping the store can change the form even when
    // neither store has changed.
    if (rebind(this, m_scan, scan, &EmailScanStore::changed, &EmailScanPromptModel::formChanged))
        Q_EMIT formChanged();
}

void EmailScanPromptModel::setSession(SessionStore* session)
{
    if (session == m_session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
}

void EmailScanPromptModel::setSettings(AppSettings* settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    Q_EMIT settingsChanged();
}

QString EmailScanPromptModel::form() const
{
    // With no store assigned the prompt falls back to "offer".
    return m_scan && m_scan->needsMailbox() ? QStringLiteral("connect") : QStringLiteral("offer");
}

void EmailScanPromptModel::connectMailbox()
{
    if (!m_session)
        return;
    // The model or the session may be gone while the coroutine is pending, so both are captured
    // weakly. The model is tested after the co_await, because it can be deleted during that wait.
    QPointer<EmailScanPromptModel> self(this);
    QPointer<SessionStore> session = m_session;
    launch([self, session]() -> QCoro::Task<> {
        if (!session)
            co_return;
        const std::optional<QString> problem =
            co_await session->openConsent(QString::fromLatin1(connectPath));
        if (self)
            self->setConnectProblem(problem.value_or(QString()));
    });
}

void EmailScanPromptModel::turnOn()
{
    QPointer<EmailScanPromptModel> self(this);
    QPointer<EmailScanStore> scan = m_scan;
    launch([self, scan]() -> QCoro::Task<> {
        if (scan)
            co_await scan->set(true);
        if (!self)
            co_return;
        // The answer is recorded before the signal, so a listener that closes the prompt or reads
        // the settings finds it already passed on.
        self->markAsked();
        Q_EMIT self->finished();
    });
}

void EmailScanPromptModel::notNow()
{
    markAsked();
    Q_EMIT finished();
}

void EmailScanPromptModel::openPolicy()
{
    Workspace::open(AINotice::policy(), Workspace::Origin::Service);
}

void EmailScanPromptModel::setConnectProblem(const QString& problem)
{
    if (problem == m_connectProblem)
        return;
    m_connectProblem = problem;
    Q_EMIT connectProblemChanged();
}

void EmailScanPromptModel::markAsked()
{
    if (m_settings)
        m_settings->setAskedForEmailScan(true);
}

} // namespace velto

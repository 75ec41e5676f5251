#include "app/RootModel.h"

#include "core/session/SessionStore.h"

namespace velto {

namespace {
QString screenFor(const SessionStore* session)
{
    if (!session)
        return QStringLiteral("splash");
    switch (session->phaseKind()) {
    case SessionStore::PhaseKind::SignedIn:
        return QStringLiteral("main");
    case SessionStore::PhaseKind::SignedOut:
        return QStringLiteral("signIn");
    case SessionStore::PhaseKind::Loading:
        break;
    }
    return QStringLiteral("splash");
}
} // namespace

RootModel::RootModel(SessionStore* session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_screen(screenFor(session))
{
    if (session)
        connect(session, &SessionStore::phaseChanged, this, &RootModel::phaseChanged);
}

RootModel::~RootModel() = default;

QString RootModel::screen() const
{
    return m_screen;
}

bool RootModel::splash() const
{
    return m_screen == QLatin1String("splash") || (m_restoring && m_screen == QLatin1String("main"));
}

void RootModel::setRestoring(bool restoring)
{
    if (restoring == m_restoring)
        return;
    const bool shown = splash();
    m_restoring = restoring;
    if (splash() != shown)
        Q_EMIT splashChanged();
}

void RootModel::phaseChanged()
{
    // The phase is announced on every change, also of the user's details: only a change of the
    // screen is passed on, so the main window is not rebuilt.
    const QString screen = screenFor(m_session);
    if (screen == m_screen)
        return;
    const bool shown = splash();
    m_screen = screen;
    Q_EMIT screenChanged();
    if (splash() != shown)
        Q_EMIT splashChanged();
}

} // namespace velto

#include "app/QuitGuard.h"

#include "stores/TodoStore.h"

#include <QCoreApplication>
#include <QTimer>

namespace velto {

QuitGuard::QuitGuard(TodoStore* store, Services services, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_services(std::move(services))
{
    if (!m_services.quit)
        m_services.quit = [] { QCoreApplication::quit(); };
    if (m_store)
        connect(m_store, &TodoStore::writesPendingChanged, this, &QuitGuard::pendingChanged);
}

int QuitGuard::unsaved() const
{
    return m_store ? m_store->writesPending() : 0;
}

QString QuitGuard::message() const
{
    return tr("%n changes are still being saved", nullptr, unsaved());
}

void QuitGuard::requestQuit()
{
    if (unsaved() == 0)
        quitNow();
    else
        wait();
}

bool QuitGuard::mayClose()
{
    if (m_waiting)
        return false;
    if (unsaved() == 0 || (m_services.closeEnds && !m_services.closeEnds()))
        return true;
    wait();
    return false;
}

void QuitGuard::quitAnyway()
{
    m_gaveUp = unsaved() > 0;
    quitNow();
}

void QuitGuard::stay()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    Q_EMIT changed();
}

void QuitGuard::wait()
{
    if (m_waiting)
        return;
    m_waiting = true;
    Q_EMIT changed();
}

void QuitGuard::pendingChanged()
{
    Q_EMIT changed();
    if (!m_waiting || unsaved() > 0)
        return;
    // The store tells of its last answer from inside the request line; the quit follows on the
    // next turn of the event loop, and only if nothing joined the line meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (m_waiting && unsaved() == 0)
            quitNow();
    });
}

void QuitGuard::quitNow()
{
    if (m_waiting) {
        m_waiting = false;
        Q_EMIT changed();
    }
    m_services.quit();
}

} // namespace velto

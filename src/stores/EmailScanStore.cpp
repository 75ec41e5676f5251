#include "stores/EmailScanStore.h"

#include "core/api/APIError.h"
#include "core/api/TodoAPI.h"

#include <QPointer>

namespace velto {

EmailScanStore::EmailScanStore(QObject* parent)
    : QObject(parent)
{
}

EmailScanStore::~EmailScanStore() = default;

QCoro::Task<> EmailScanStore::load()
{
    QPointer<EmailScanStore> self(this);
    EmailScanSettings reply;
    bool unsupported = false;
    try {
        reply = co_await TodoAPI::emailScan();
    } catch (const APIError& error) {
        if (error.status() != 404)
            co_return;
        unsupported = true;
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    if (unsupported)
        self->assign(State::unsupported, self->m_enabled, self->m_available, self->m_needsMailbox);
    else
        self->assign(State::ready, reply.enabled, reply.available, reply.needsMailbox.value_or(false));
}

void EmailScanStore::reset()
{
    assign(State::unknown, false, false, false);
}

void EmailScanStore::assign(State state, bool enabled, bool available, bool needsMailbox)
{
    if (state == m_state && enabled == m_enabled && available == m_available &&
        needsMailbox == m_needsMailbox)
        return;
    m_state = state;
    m_enabled = enabled;
    m_available = available;
    m_needsMailbox = needsMailbox;
    Q_EMIT changed();
}

} // namespace velto

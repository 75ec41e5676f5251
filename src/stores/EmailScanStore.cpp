/*
 * Keeps what the service last said about reading mail and tells listeners when it changes. A load
 * or a switch first notes the account counter, waits for the service, and publishes the outcome
 * only if the store still exists and the counter has not moved, because a sign-out raises it.
 * Published state passes through one function, which stays quiet when nothing differs.
 */
#include "stores/EmailScanStore.h"

#include "core/api/APIError.h"
#include "core/api/TodoAPI.h"
#include "stores/MailLog.h"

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
    const quint64 account = m_account;
    EmailScanSettings reply;
    bool unsupported = false;
    try {
        reply = co_await TodoAPI::emailScan();
    } catch (const APIError& error) {
        if (error.status() != 404) {
            logDropped("Loading the mail-reading state");
            co_return;
        }
        unsupported = true;
    } catch (...) {
        logDropped("Loading the mail-reading state");
        co_return;
    }
    if (!self || self->m_account != account)
        co_return;
    if (unsupported)
        self->assign(State::unsupported, self->m_enabled, self->m_available, self->m_needsMailbox,
                     self->m_busy);
    else
        self->assign(State::ready, reply.enabled, reply.available, reply.needsMailbox.value_or(false),
                     self->m_busy);
}

QCoro::Task<> EmailScanStore::set(bool enabled)
{
    if (m_state != State::ready || enabled == m_enabled || m_busy)
        co_return;
    const bool enabledBefore = m_enabled;
    const bool available = m_available;
    const quint64 account = m_account;
    // Marked busy before the request suspends, so a second switch started meanwhile returns at the
    // top.
    assign(State::ready, enabled, available, m_needsMailbox, true);

    QPointer<EmailScanStore> self(this);
    std::optional<EmailScanSettings> answer;
    try {
        answer = co_await TodoAPI::setEmailScan(enabled);
    } catch (...) {
        logDropped("Switching the reading of mail");
    }
    if (!self || self->m_account != account)
        co_return;
    // The mailbox need is read afresh because a load may have changed it during the request.
    if (answer)
        self->assign(State::ready, answer->enabled, answer->available, self->m_needsMailbox, false);
    else
        self->assign(State::ready, enabledBefore, available, self->m_needsMailbox, false);
}

void EmailScanStore::reset()
{
    // Raised even when the state is already unknown: a first load may still be waiting for its
    // reply.
    ++m_account;
    assign(State::unknown, false, false, false, false);
}

void EmailScanStore::assign(State state, bool enabled, bool available, bool needsMailbox, bool busy)
{
    if (state == m_state && enabled == m_enabled && available == m_available &&
        needsMailbox == m_needsMailbox && busy == m_busy)
        return;
    m_busy = busy;
    m_state = state;
    m_enabled = enabled;
    m_available = available;
    m_needsMailbox = needsMailbox;
    // Emitted after the five fields are written, so a listener never reads a half-updated state.
    Q_EMIT changed();
}

} // namespace velto

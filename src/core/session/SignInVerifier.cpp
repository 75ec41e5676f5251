/*
 * Keeps one value in memory as the truth and copies it to the credential store in the background.
 * replace() and remove() both go through changed(), which starts saveLoop() unless it is already
 * running.
 */
#include "core/session/SignInVerifier.h"

#include "core/async/Launch.h"
#include "platform/CredentialStore.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

namespace velto {

SignInVerifier::SignInVerifier(CredentialStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

SignInVerifier::~SignInVerifier() = default;

void SignInVerifier::replace(QString verifier)
{
    changed(std::move(verifier));
}

void SignInVerifier::remove()
{
    changed(std::nullopt);
}

void SignInVerifier::changed(std::optional<QString> value)
{
    m_value = std::move(value);
    m_known = true;
    m_dirty = true;
    if (m_saving)
        return; // the running loop writes it
    m_saving = true;
    QPointer<SignInVerifier> self(this);
    launch([self]() -> QCoro::Task<> {
        if (self)
            co_await self->saveLoop();
    });
}

QCoro::Task<> SignInVerifier::saveLoop()
{
    QPointer<SignInVerifier> self(this);
    CredentialStore& store = m_store;
    const QString name = QString::fromLatin1(key);
    while (self && self->m_dirty) {
        // Cleared before the write, so a change made during it sets the flag again. If B and then
        // C arrive while A is being written, the next round writes only C.
        self->m_dirty = false;
        const std::optional<QString> value = self->m_value;
        if (value)
            co_await store.write(name, *value);
        else
            co_await store.remove(name);
    }
    if (self) {
        // Reset before the signal, so a listener that makes a new change starts a new loop.
        self->m_saving = false;
        Q_EMIT self->saved();
    }
}

QCoro::Task<std::optional<QString>> SignInVerifier::current()
{
    // Copies: QCoro hands a returned lvalue on by moving from it.
    if (m_known)
        co_return std::optional<QString>(m_value);
    QPointer<SignInVerifier> self(this);
    CredentialStore& store = m_store;
    const std::optional<QString> stored = co_await store.read(QString::fromLatin1(key));
    if (!self)
        co_return stored;
    // A change made while the store was read is newer than what it held.
    if (!self->m_known) {
        self->m_value = stored;
        self->m_known = true;
    }
    // If remove() ran during the read, this gives none rather than the stored text.
    co_return std::optional<QString>(self->m_value);
}

QCoro::Task<> SignInVerifier::whenSaved()
{
    if (!m_saving)
        co_return;
    // Changes made while waiting prolong the wait, as the signal comes only once nothing is dirty.
    co_await qCoro(this, &SignInVerifier::saved);
}

} // namespace velto

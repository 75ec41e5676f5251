#include "platform/CredentialStore.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <qt6keychain/keychain.h>

namespace velto {

CredentialBackend::~CredentialBackend() = default;

// --- memory ---------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> MemoryCredentialBackend::read(QString key)
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> MemoryCredentialBackend::write(QString key, QString value)
{
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<> MemoryCredentialBackend::remove(QString key)
{
    m_entries.remove(key);
    co_return;
}

// --- keychain -------------------------------------------------------------------------------

namespace {

struct DeleteLater {
    void operator()(QObject* o) const { o->deleteLater(); }
};

template <typename J>
using JobPtr = std::unique_ptr<J, DeleteLater>;

template <typename J>
JobPtr<J> makeJob(const QString& service, const QString& key)
{
    JobPtr<J> job(new J(service));
    job->setAutoDelete(false);
    // QtKeychain's insecure fallback writes secrets to a plain settings file: never.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Some backends report failure from inside start(), so the finished signal is awaited from before
// the job starts.
QCoro::Task<> run(QKeychain::Job* job)
{
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await finished;
}

[[noreturn]] void fail(const QKeychain::Job& job)
{
    // The error text names the backend's trouble, never the secret.
    throw CredentialError(job.errorString().toStdString());
}

} // namespace

KeychainCredentialBackend::KeychainCredentialBackend(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> KeychainCredentialBackend::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job);
    co_return job->textData();
}

QCoro::Task<> KeychainCredentialBackend::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<> KeychainCredentialBackend::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job);
}

// --- store ----------------------------------------------------------------------------------

CredentialStore::CredentialStore(std::unique_ptr<CredentialBackend> primary)
    : m_primary(std::move(primary))
    , m_memory(std::make_unique<MemoryCredentialBackend>())
{
}

CredentialStore::~CredentialStore() = default;

CredentialStore& CredentialStore::shared()
{
    // Kept for the life of the process: keyring jobs may still be running while statics go away.
    static CredentialStore* store = new CredentialStore(std::make_unique<KeychainCredentialBackend>());
    return *store;
}

void CredentialStore::setBackend(std::unique_ptr<CredentialBackend> backend)
{
    m_primary = std::move(backend);
    m_memory = std::make_unique<MemoryCredentialBackend>();
    m_fallback = false;
}

CredentialBackend& CredentialStore::active()
{
    if (m_fallback || !m_primary)
        return *m_memory;
    return *m_primary;
}

void CredentialStore::switchToMemory()
{
    m_fallback = true;
}

// A coroutine cannot co_await inside a catch block, so each operation notes the failure and
// retries on the memory backend after it.

QCoro::Task<std::optional<QString>> CredentialStore::read(QString key)
{
    CredentialBackend& backend = active();
    if (&backend != m_memory.get()) {
        bool failed = false;
        try {
            co_return co_await backend.read(key);
        } catch (const CredentialError&) {
            failed = true;
        }
        if (failed)
            switchToMemory();
    }
    co_return co_await m_memory->read(key);
}

QCoro::Task<> CredentialStore::write(QString key, QString value)
{
    CredentialBackend& backend = active();
    if (&backend != m_memory.get()) {
        bool failed = false;
        try {
            co_await backend.write(key, value);
        } catch (const CredentialError&) {
            failed = true;
        }
        if (!failed)
            co_return;
        switchToMemory();
    }
    co_await m_memory->write(key, value);
}

QCoro::Task<> CredentialStore::remove(QString key)
{
    CredentialBackend& backend = active();
    if (&backend != m_memory.get()) {
        bool failed = false;
        try {
            co_await backend.remove(key);
        } catch (const CredentialError&) {
            failed = true;
        }
        if (!failed)
            co_return;
        switchToMemory();
    }
    co_await m_memory->remove(key);
}

} // namespace velto

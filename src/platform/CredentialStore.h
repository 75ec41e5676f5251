#pragma once

// Secrets (the session cookie, the sign-in verifier) live in the desktop's keyring, never in the
// defaults file or a log.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace velto {

/// A backend could not carry out an operation (no keyring, access denied, …).
class CredentialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Where secrets are kept. A failing operation throws CredentialError; a key that is not stored
/// is not a failure (read gives no value, remove does nothing).
class CredentialBackend {
public:
    virtual ~CredentialBackend();
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

/// Secrets held in this process only: for tests and when no keyring answers.
class MemoryCredentialBackend final : public CredentialBackend {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    /// What is stored now (tests look at it).
    const QHash<QString, QString>& entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

/// The desktop keyring through QtKeychain (Secret Service, KWallet, macOS Keychain), under the
/// service name "Velto To Do". Never falls back to a plain file.
class KeychainCredentialBackend final : public CredentialBackend {
public:
    explicit KeychainCredentialBackend(QString service = QStringLiteral("Velto To Do"));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};

/// The application's secrets store. Operations never fail: the first time the primary backend
/// fails, the store switches to an in-memory backend for the rest of the process (secrets then
/// last until the application quits) and carries the operation out there. Nothing is logged.
/// Lives on the GUI thread.
class CredentialStore {
public:
    /// Uses `primary` until it fails once.
    explicit CredentialStore(std::unique_ptr<CredentialBackend> primary);
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    /// The process's store, over the desktop keyring. Test processes replace its backend with
    /// setBackend() before first use.
    static CredentialStore& shared();

    /// Replaces the backend (tests); also leaves the fallback state.
    void setBackend(std::unique_ptr<CredentialBackend> backend);
    /// True once the store has switched to memory.
    bool usingFallback() const { return m_fallback; }

    /// The stored text, or no value when nothing is stored under `key`.
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<> remove(QString key);

private:
    CredentialBackend& active();
    void switchToMemory();

    std::unique_ptr<CredentialBackend> m_primary;
    std::unique_ptr<MemoryCredentialBackend> m_memory;
    bool m_fallback = false;
};

} // namespace velto

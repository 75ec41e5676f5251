#pragma once

// Secrets (the session cookie, the sign-in verifier) live in the desktop's keyring, never in the
// defaults file or a log. Where no keyring answers they live in one private file of their own.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QLoggingCategory>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace velto {

/// Where the store says which backend keeps the secrets (never the secrets themselves).
Q_DECLARE_LOGGING_CATEGORY(lcCredentials)

/// A backend could not carry out an operation (no keyring, access denied, …).
class CredentialError : public std::runtime_error {
public:
    explicit CredentialError(const std::string& what, bool refused = false)
        : std::runtime_error(what)
        , m_refused(refused)
    {
    }
    /// True when a keyring answered and refused access (the person said no): the secrets then
    /// stay in memory rather than going to a file behind the person's back.
    bool refused() const { return m_refused; }

private:
    bool m_refused = false;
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

/// Secrets in one file only this user can read, for a desktop where no keyring answers, so a
/// restart does not sign the person out. The file is 0600 in a folder only its owner can enter
/// (0700), is replaced in one step on every change, and is removed with its last secret. A
/// symbolic link at the file's path is never followed: reading it finds nothing, writing
/// replaces the link itself. A folder that is a link or belongs to someone else is refused
/// (CredentialError).
class FileCredentialBackend final : public CredentialBackend {
public:
    /// Keeps the secrets in `path`; an empty path means defaultPath(), looked up on first use.
    explicit FileCredentialBackend(QString path = {});

    /// "credentials/secrets.json" under the application's data location.
    static QString defaultPath();
    /// The file in use.
    QString path() const;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QHash<QString, QString> load() const;
    void save(const QHash<QString, QString>& entries) const;

    QString m_path;
};

/// The application's secrets store. Operations never fail: the first time the primary backend
/// (the keyring) fails, the store switches for the rest of the process to the fallback backend
/// (the private file) and carries the operation out there; should that fail too, or should the
/// keyring refuse access, secrets are kept in memory until the application quits. Each switch is said once in
/// the log (lcCredentials), without any secret.
///
/// A keyring can answer reads and still fail every write, so the private file is read wherever
/// the keyring is: a secret the keyring (or memory) does not hold is looked for in the file before
/// it counts as missing. Each start and each command-line run thus finds what an earlier run could
/// only keep in the file. A secret the keyring or memory takes replaces the file's copy (it is
/// dropped from the file), and removing a secret removes it from the file too, so signing out
/// leaves nothing behind from a run without a keyring. Lives on the GUI thread.
class CredentialStore {
public:
    /// Uses `primary` until it fails once, then `fallback` (a FileCredentialBackend at its
    /// default path when none is given).
    explicit CredentialStore(std::unique_ptr<CredentialBackend> primary,
                             std::unique_ptr<CredentialBackend> fallback = nullptr);
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    /// The process's store, over the desktop keyring. Test processes replace its backend with
    /// setBackend() before first use.
    static CredentialStore& shared();

    /// Replaces the backends (tests), as the constructor takes them; also leaves the fallback
    /// state.
    void setBackend(std::unique_ptr<CredentialBackend> backend,
                    std::unique_ptr<CredentialBackend> fallback = nullptr);
    /// True once the primary backend has failed.
    bool usingFallback() const { return m_level != Level::primary; }
    /// True once secrets last only as long as the process.
    bool usingMemory() const { return m_level == Level::memory; }

    /// The stored text, or no value when nothing is stored under `key`.
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<> remove(QString key);

private:
    enum class Level { primary, fallback, memory };

    CredentialBackend& active();
    /// The fallback's value for `key`, none when it holds none or cannot be read.
    QCoro::Task<std::optional<QString>> readFallback(QString key);
    /// Removes `key` from the fallback; a failure leaves it as it is.
    QCoro::Task<> dropFallbackCopy(QString key);
    /// Leaves `failed` for the next backend, unless an earlier failure already left it.
    void stepDown(const CredentialBackend& failed, const CredentialError& error);

    std::unique_ptr<CredentialBackend> m_primary;
    std::unique_ptr<CredentialBackend> m_fallback;
    std::unique_ptr<MemoryCredentialBackend> m_memory;
    Level m_level = Level::primary;
};

} // namespace velto

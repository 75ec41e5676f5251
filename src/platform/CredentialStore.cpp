#include "platform/CredentialStore.h"

#include "platform/JsonInstances.h"
#include "platform/PrivateFiles.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

Q_LOGGING_CATEGORY(lcCredentials, "velto.credentials")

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
    const bool refused =
        job.error() == QKeychain::AccessDenied || job.error() == QKeychain::AccessDeniedByUser;
    throw CredentialError(job.errorString().toStdString(), refused);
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

// --- private file -------------------------------------------------------------------------

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void failFile(const char* what, int error)
{
    // The message names the step and the system's reason, never a secret.
    throw CredentialError(std::string("secrets file: ") + what + ": " + std::strerror(error));
}

// Makes `folder` a folder only this user can enter, refusing one that is a link or someone
// else's: whoever could swap its content could read or plant secrets.
void ensurePrivateFolder(const QString& folder)
{
    if (!PrivateFiles::ensureFolder(folder))
        failFile("cannot create the folder", errno ? errno : EACCES);
    struct stat info {};
    if (::lstat(nativePath(folder).constData(), &info) != 0)
        failFile("cannot inspect the folder", errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        failFile("the folder is not a private folder of this user", EPERM);
    if ((info.st_mode & 07777) != kFolderMode && ::chmod(nativePath(folder).constData(), kFolderMode) != 0)
        failFile("cannot make the folder private", errno);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

FileCredentialBackend::FileCredentialBackend(QString path)
    : m_path(std::move(path))
{
}

QString FileCredentialBackend::defaultPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        return {};
    return QDir(data).filePath(QStringLiteral("credentials/secrets.json"));
}

QString FileCredentialBackend::path() const
{
    return m_path.isEmpty() ? defaultPath() : m_path;
}

QHash<QString, QString> FileCredentialBackend::load() const
{
    const QString file = path();
    if (file.isEmpty())
        throw CredentialError("secrets file: no data location");
    struct stat before {};
    if (::lstat(nativePath(file).constData(), &before) != 0 && errno == ENOENT)
        return {}; // nothing kept yet: no folder is made just to look
    ensurePrivateFolder(QFileInfo(file).absolutePath());

    // O_NOFOLLOW: a link planted at the path is not read through. O_NONBLOCK: a planted FIFO
    // cannot stall the application.
    const int fd = ::open(nativePath(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        if (errno == ELOOP) {
            qCWarning(lcCredentials) << "ignoring a symbolic link in place of the secrets file" << file;
            return {};
        }
        failFile("cannot open", errno);
    }
    QByteArray bytes;
    struct stat info {};
    bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid();
    if (usable) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                usable = false;
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
    }
    ::close(fd);
    if (!usable) {
        qCWarning(lcCredentials) << "ignoring a secrets file that is not a plain file of this user" << file;
        return {};
    }

    QHash<QString, QString> entries;
    const nlohmann::json parsed = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!parsed.is_object()) {
        // The next write replaces it; the secrets it held cannot be recovered from broken text.
        qCWarning(lcCredentials) << "the secrets file is damaged; it holds no usable secret" << file;
        return entries;
    }
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        if (it.value().is_string())
            entries.insert(QString::fromStdString(it.key()),
                           QString::fromStdString(it.value().get<std::string>()));
    }
    return entries;
}

void FileCredentialBackend::save(const QHash<QString, QString>& entries) const
{
    const QString file = path();
    const QByteArray target = nativePath(file);
    if (entries.isEmpty()) {
        // unlink removes a link itself, never what it points at.
        if (::unlink(target.constData()) != 0 && errno != ENOENT)
            failFile("cannot remove", errno);
        return;
    }

    nlohmann::json object = nlohmann::json::object();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    const QByteArray bytes = QByteArray::fromStdString(object.dump());

    // A fresh file beside the target (mkstemp creates it 0600 and never through a link), then one
    // rename over the target: a reader sees the old or the new secrets, and a link at the
    // target's path is replaced, not followed.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        failFile("cannot create a temporary file", errno);
    const bool written = ::fchmod(fd, kFileMode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        failFile("cannot write", writeError ? writeError : EIO);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.constData());
        failFile("cannot replace", renameError);
    }
}

QCoro::Task<std::optional<QString>> FileCredentialBackend::read(QString key)
{
    const QHash<QString, QString> entries = load();
    const auto it = entries.constFind(key);
    if (it == entries.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> FileCredentialBackend::write(QString key, QString value)
{
    QHash<QString, QString> entries = load();
    entries.insert(key, value);
    ensurePrivateFolder(QFileInfo(path()).absolutePath());
    save(entries);
    co_return;
}

QCoro::Task<> FileCredentialBackend::remove(QString key)
{
    QHash<QString, QString> entries = load();
    if (!entries.contains(key)) {
        // Nothing to take out; an empty leftover (or a damaged file) still goes.
        if (entries.isEmpty())
            save(entries);
        co_return;
    }
    entries.remove(key);
    save(entries);
}

// --- store ----------------------------------------------------------------------------------

CredentialStore::CredentialStore(std::unique_ptr<CredentialBackend> primary,
                                 std::unique_ptr<CredentialBackend> fallback)
{
    setBackend(std::move(primary), std::move(fallback));
}

CredentialStore::~CredentialStore() = default;

CredentialStore& CredentialStore::shared()
{
    // Kept for the life of the process: keyring jobs may still be running while statics go away.
    static CredentialStore* store = new CredentialStore(std::make_unique<KeychainCredentialBackend>());
    return *store;
}

void CredentialStore::setBackend(std::unique_ptr<CredentialBackend> backend,
                                 std::unique_ptr<CredentialBackend> fallback)
{
    m_primary = std::move(backend);
    m_fallback = fallback ? std::move(fallback) : std::make_unique<FileCredentialBackend>();
    m_memory = std::make_unique<MemoryCredentialBackend>();
    m_level = m_primary ? Level::primary : Level::fallback;
}

CredentialBackend& CredentialStore::active()
{
    switch (m_level) {
    case Level::primary:
        return *m_primary;
    case Level::fallback:
        return *m_fallback;
    case Level::memory:
        break;
    }
    return *m_memory;
}

void CredentialStore::stepDown(const CredentialBackend& failed, const CredentialError& failure)
{
    // Operations run side by side; only the first failure of a backend moves the store on.
    if (&active() != &failed)
        return;
    const QString error = QString::fromUtf8(failure.what());
    if (m_level == Level::primary && !failure.refused()) {
        m_level = Level::fallback;
        const auto* file = dynamic_cast<const FileCredentialBackend*>(m_fallback.get());
        if (file)
            qCWarning(lcCredentials).noquote()
                << "No keyring answered (" + error + "); secrets are kept in the private file"
                << file->path();
        else
            qCWarning(lcCredentials).noquote()
                << "No keyring answered (" + error + "); secrets are kept by the fallback";
        return;
    }
    m_level = Level::memory;
    qCWarning(lcCredentials).noquote()
        << "Secrets cannot be kept (" + error + "); they last until the application quits";
}

// A coroutine cannot co_await inside a catch block, so each operation notes the failure and
// goes on with the next backend after it.

QCoro::Task<std::optional<QString>> CredentialStore::read(QString key)
{
    std::optional<QString> value;
    for (;;) {
        CredentialBackend& backend = active();
        if (&backend == m_memory.get()) {
            value = co_await m_memory->read(key);
            break;
        }
        std::optional<CredentialError> failure;
        try {
            value = co_await backend.read(key);
        } catch (const CredentialError& e) {
            failure = e;
        }
        if (!failure)
            break;
        stepDown(backend, *failure);
    }
    if (value || m_level == Level::fallback)
        co_return value;
    // A keyring may answer reads and still be unable to keep anything (locked, read-only, its
    // collection missing): what this or an earlier run could not give it went to the private file,
    // so a secret the keyring does not hold is looked for there before it counts as missing.
    co_return co_await readFallback(key);
}

QCoro::Task<std::optional<QString>> CredentialStore::readFallback(QString key)
{
    if (!m_fallback)
        co_return std::nullopt;
    std::optional<QString> value;
    try {
        value = co_await m_fallback->read(key);
    } catch (const CredentialError& e) {
        // The file is only a second place to look here; the store keeps its level.
        qCDebug(lcCredentials) << "The private file could not be read:" << e.what();
    }
    co_return value;
}

QCoro::Task<> CredentialStore::dropFallbackCopy(QString key)
{
    if (!m_fallback)
        co_return;
    try {
        co_await m_fallback->remove(key);
    } catch (const CredentialError& e) {
        qCDebug(lcCredentials) << "The private file could not be cleared:" << e.what();
    }
}

QCoro::Task<> CredentialStore::write(QString key, QString value)
{
    for (;;) {
        CredentialBackend& backend = active();
        if (&backend == m_memory.get()) {
            co_await m_memory->write(key, value);
            // What the file still holds is older than this; a later start must not find it.
            co_await dropFallbackCopy(key);
            co_return;
        }
        std::optional<CredentialError> failure;
        try {
            co_await backend.write(key, value);
        } catch (const CredentialError& e) {
            failure = e;
        }
        if (failure) {
            stepDown(backend, *failure);
            continue;
        }
        // The keyring holds it now: a copy an earlier run left in the private file would be older,
        // and would come back should the keyring lose the secret.
        if (&backend == m_primary.get())
            co_await dropFallbackCopy(key);
        co_return;
    }
}

QCoro::Task<> CredentialStore::remove(QString key)
{
    for (;;) {
        CredentialBackend& backend = active();
        if (&backend == m_memory.get()) {
            co_await m_memory->remove(key);
            break;
        }
        std::optional<CredentialError> failure;
        try {
            co_await backend.remove(key);
        } catch (const CredentialError& e) {
            failure = e;
        }
        if (failure) {
            stepDown(backend, *failure);
            continue;
        }
        break;
    }
    // Reads look in the private file too, so a secret left there by an earlier run (or by this
    // one before the keyring refused) goes as well: signing out leaves no secret behind.
    if (m_level != Level::fallback)
        co_await dropFallbackCopy(key);
}

} // namespace velto

#include "core/cache/DiskCache.h"

#include "core/api/FailureLog.h"
#include "core/demo/Demo.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <memory>

namespace velto::DiskCache {

namespace {

Q_LOGGING_CATEGORY(lcCache, "velto.cache", QtInfoMsg)

// The writes of one cache name. `latest` is the ticket of the newest write or removal: a write
// that finds a newer ticket was overtaken and is dropped. `file` is held while the file itself is
// written or removed, so a removal waits for a write already renaming its file into place and
// then removes what it wrote.
struct Entry {
    QMutex file;
    quint64 latest = 0;
    int pending = 0;
    bool current = false;
};

struct Writes {
    QMutex mutex; // guards the entries' counters, never held while a file is touched
    QWaitCondition settled;
    QHash<QString, std::shared_ptr<Entry>> entries;
    quint64 tickets = 0;

    std::shared_ptr<Entry> entry(const QString& name)
    {
        auto& e = entries[name];
        if (!e)
            e = std::make_shared<Entry>();
        return e;
    }
};

std::atomic<qint64> cap{maxFileBytes};

Writes& writes()
{
    static Writes state;
    return state;
}

// One thread, so writes run in the order they were asked for. Made after the state it uses, so
// at exit it is destroyed first: it waits for a write under way, which then lands.
QThreadPool& writer()
{
    writes();
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    (void)configured;
    return pool;
}

/// Takes a new ticket for `name`, overtaking every write of it begun so far.
std::shared_ptr<Entry> overtake(const QString& name, bool current)
{
    Writes& w = writes();
    QMutexLocker lock(&w.mutex);
    auto e = w.entry(name);
    e->latest = ++w.tickets;
    e->current = current;
    return e;
}

} // namespace

qint64 readCap()
{
    return cap.load();
}

ReadCap::ReadCap(qint64 bytes)
    : m_before(cap.exchange(bytes))
{
}

ReadCap::~ReadCap()
{
    cap.store(m_before);
}

void logFailure(const char* what, const QString& name)
{
    // A decoding error names the path inside the file and the expected type, never its content.
    qCInfo(lcCache) << "The cache file" << name << "could not be" << what << ":"
                    << failureSummary(std::current_exception());
}

std::optional<QString> url(const QString& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        return std::nullopt;
    const QString file = QStringLiteral("velto-todo-") + name + QStringLiteral(".json");
    return QDir(folder).filePath(PrivateFiles::safeFileName(file));
}

void writeBytes(const QString& name, const QByteArray& bytes)
{
    if (Demo::isOn())
        return;
    const auto path = url(name);
    if (!path)
        return;
    const auto e = overtake(name, true);
    QMutexLocker fileLock(&e->file);
    (void)PrivateFiles::writeAtomically(*path, bytes);
}

bool holdsLatest(const QString& name)
{
    Writes& w = writes();
    QMutexLocker lock(&w.mutex);
    return w.entry(name)->current;
}

void writeLaterWith(const QString& name, std::function<std::optional<QByteArray>()> encode, bool changed)
{
    if (Demo::isOn())
        return;
    const auto path = url(name);
    if (!path)
        return;
    Writes& w = writes();
    std::shared_ptr<Entry> e;
    quint64 ticket = 0;
    {
        QMutexLocker lock(&w.mutex);
        e = w.entry(name);
        if (!changed && e->current)
            return;
        ticket = e->latest = ++w.tickets;
        e->current = true;
        ++e->pending;
    }
    // Off the GUI thread: encoding a large account and writing it (with its fsync) takes far
    // longer than a frame. The job holds everything it uses.
    writer().start([e, ticket, path = *path, encode = std::move(encode)] {
        Writes& w = writes();
        const auto stillLatest = [&] {
            QMutexLocker lock(&w.mutex);
            return e->latest == ticket;
        };
        if (stillLatest()) {
            const std::optional<QByteArray> bytes = encode();
            QMutexLocker fileLock(&e->file);
            const bool written = bytes && stillLatest() && PrivateFiles::writeAtomically(path, *bytes);
            if (!written) {
                QMutexLocker lock(&w.mutex);
                if (e->latest == ticket)
                    e->current = false;
            }
        }
        QMutexLocker lock(&w.mutex);
        --e->pending;
        w.settled.wakeAll();
    });
}

void waitForWrites()
{
    writer().waitForDone();
}

std::optional<QByteArray> readBytes(const QString& name)
{
    if (Demo::isOn())
        return std::nullopt;
    const auto path = url(name);
    if (!path)
        return std::nullopt;
    // This process reads what it wrote last: a write still on the cache's thread lands first.
    Writes& w = writes();
    std::shared_ptr<Entry> e;
    {
        QMutexLocker lock(&w.mutex);
        e = w.entry(name);
        while (e->pending > 0)
            w.settled.wait(&w.mutex);
    }
    // Read at start-up on the GUI thread: a pipe, a device or a huge file planted at the path
    // must not hang or fill memory, and a link must not lead elsewhere. Each counts as no cache.
    const qint64 limit = readCap();
    PrivateFiles::ReadResult result = PrivateFiles::ReadResult::Read;
    auto bytes = PrivateFiles::readRegularFile(*path, limit, &result);
    if (result == PrivateFiles::ReadResult::Refused) {
        // A file too large for the cap is no cache either, but not silently: the window then opens
        // as without one and waits for the service. The name is one of ours; the size tells
        // nothing of the account but its bulk. Whatever else was refused (a link, a pipe) is not
        // ours and goes unremarked.
        const QFileInfo info(*path);
        if (!info.isSymLink() && info.isFile() && info.size() > limit)
            qCWarning(lcCache) << "The cache file" << name << "is" << info.size() << "bytes, over the cap of"
                               << limit << "bytes; it is not read";
    }
    if (bytes) {
        QMutexLocker lock(&w.mutex);
        e->current = true;
    }
    return bytes;
}

void remove(const QString& name)
{
    const auto path = url(name);
    if (!path)
        return;
    // Waiting writes of the name are dropped; one renaming its file into place finishes first, so
    // the removal comes after it and nothing written before the removal comes back.
    const auto e = overtake(name, false);
    QMutexLocker fileLock(&e->file);
    (void)QFile::remove(*path);
}

void removeAll()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        return;
    // Every write waiting or under way is overtaken, as by remove(): at sign-out a write of the
    // account queued a moment ago must not put its file back after the folder was emptied.
    std::vector<std::shared_ptr<Entry>> overtaken;
    {
        Writes& w = writes();
        QMutexLocker lock(&w.mutex);
        for (auto it = w.entries.begin(); it != w.entries.end(); ++it) {
            it.value()->latest = ++w.tickets;
            it.value()->current = false;
            overtaken.push_back(it.value());
        }
    }
    // A write renaming its file into place finishes first; the listing below then finds it.
    for (const auto& e : overtaken)
        QMutexLocker fileLock(&e->file);
    const QDir dir(folder);
    // System: a dangling link is listed too, so it goes as well.
    const QStringList names =
        dir.entryList({QStringLiteral("velto-todo-*.json")}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names)
        (void)QFile::remove(dir.filePath(name));
}

} // namespace velto::DiskCache

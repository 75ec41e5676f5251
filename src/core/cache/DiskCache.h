#pragma once

#include "core/json/Json.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velto {

/// The named JSON cache files of the last known account state ("tasks", "lists", "sharing",
/// "mailboxes", "promises"): "velto-todo-<name>.json" in the application's cache location,
/// written whole and atomically, readable by the person only (0600).
///
/// A convenience, never a source of truth: nothing is read or written in demo mode (removals
/// still happen), every error is dropped, and a missing, unreadable or undecodable file reads as
/// none (so does one nested deeper than `maxJsonDepth`). A link planted at a file's path is
/// replaced by the next write, never written through. Names are fixed literals of the callers; a name is
/// reduced to one safe file-name part.
namespace DiskCache {

/// The largest account the caches are made for: the to-dos a person may have open at once.
inline constexpr qint64 largestAccount = 100'000;
/// What one to-do of such an account may take in the "tasks" file: every field present, long
/// texts (title, notes, the assistant's evidence and summary), long ids, a few steps and
/// categories come to some 3.2 KB. A busy person's to-dos take about 330 bytes.
inline constexpr qint64 largestRecordBytes = 4096;
/// The largest cache file that is read: the largest account at its largest records, and a
/// quarter again. A larger file counts as none, and the log says which cache, its size and the
/// cap; the cap keeps a damaged or planted file from filling memory, never a real account out.
inline constexpr qint64 maxFileBytes = 512 * 1024 * 1024;
static_assert(maxFileBytes >= largestAccount * largestRecordBytes * 5 / 4);

/// The cap that readBytes applies: `maxFileBytes`, unless a test lowered it with ReadCap.
qint64 readCap();

/// Lowers the read cap while it lives, so a test of a file over it needs no file of hundreds of
/// megabytes.
class ReadCap {
public:
    explicit ReadCap(qint64 bytes);
    ~ReadCap();
    ReadCap(const ReadCap&) = delete;
    ReadCap& operator=(const ReadCap&) = delete;

private:
    qint64 m_before;
};

/// The file of a cache name; none when the system gives no cache location.
std::optional<QString> url(const QString& name);

/// Writes the bytes to the file of `name` (not in demo mode), at once; a write of the same name
/// still waiting on the cache's thread is dropped. Errors are dropped.
void writeBytes(const QString& name, const QByteArray& bytes);
/// The whole file of `name`; none in demo mode or when it is missing, unreadable, larger than
/// the read cap (logged), or not a plain file (a link, a pipe, a device, a folder).
std::optional<QByteArray> readBytes(const QString& name);
/// Deletes the file of `name`, also in demo mode; a missing file or a failed deletion is ignored.
/// Writes of `name` still waiting are dropped, and one being written ends before the deletion.
void remove(const QString& name);
/// Deletes every cache file of the application ("velto-todo-*.json" in the cache location),
/// whatever its name: the account's last state must not outlive a sign-out, also in a cache
/// that an earlier version wrote. Links are removed, never followed. Errors are ignored.
void removeAll();

/// Logs that the cache file `name` could not be `what` ("encoded", "decoded"), with the failure
/// being handled; call only inside a catch block.
void logFailure(const char* what, const QString& name);

/// `value` as the bytes of its cache file; none (logged) when it cannot be encoded.
template <typename T>
std::optional<QByteArray> encodeFile(const QString& name, const T& value)
{
    try {
        return jsonBytes(encodeJson(value));
    } catch (...) {
        logFailure("encoded", name);
        return std::nullopt;
    }
}

/// Encodes `value` with its codec (compact JSON) and writes it (not in demo mode).
template <typename T>
void write(const QString& name, const T& value)
{
    if (const auto bytes = encodeFile(name, value))
        writeBytes(name, *bytes);
}

/// Whether the file of `name` holds what this process last read from it or wrote to it (a write
/// under way counts as written).
bool holdsLatest(const QString& name);

/// Encodes `value` and writes it on the cache's own thread (not in demo mode), so a large file
/// costs the GUI thread only the copy of the value. The last write of a name wins: a write that is
/// overtaken by a later write or a removal of the same name, while it waits or runs, is dropped,
/// and a removal never sees the file come back from a write begun before it. Reads wait for the
/// pending writes of their name, so this process always reads what it wrote last.
///
/// With `changed` false the write is skipped when the file already holds what this process last
/// read from it or wrote to it: a reload that brought nothing new rewrites nothing.
template <typename T>
void writeLater(const QString& name, const T& value, bool changed = true)
{
    // An unchanged value whose file is current costs nothing, not even the copy.
    if (!changed && holdsLatest(name))
        return;
    writeLaterWith(
        name, [name, value] { return encodeFile(name, value); }, changed);
}

/// writeLater with the encoding given as a function, called on the cache's thread; no bytes
/// writes nothing.
void writeLaterWith(const QString& name, std::function<std::optional<QByteArray>()> encode,
                    bool changed = true);

/// Waits until every write begun so far is on disk or dropped.
void waitForWrites();

/// Reads and decodes the file of `name`; none in demo mode, or when the file is missing,
/// unreadable or does not decode as T.
template <typename T>
std::optional<T> read(const QString& name)
{
    const auto bytes = readBytes(name);
    if (!bytes)
        return std::nullopt;
    try {
        return decodeJsonBytes<T>(*bytes);
    } catch (...) {
        logFailure("decoded", name);
        return std::nullopt;
    }
}

} // namespace DiskCache
} // namespace velto

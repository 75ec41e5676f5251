#pragma once

#include "core/json/Json.h"

#include <QByteArray>
#include <QString>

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

/// The largest cache file that is read; a larger one counts as none. Real caches of large
/// accounts stay far below it.
inline constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

/// The file of a cache name; none when the system gives no cache location.
std::optional<QString> url(const QString& name);

/// Writes the bytes to the file of `name` (not in demo mode). Errors are dropped.
void writeBytes(const QString& name, const QByteArray& bytes);
/// The whole file of `name`; none in demo mode or when it is missing, unreadable, larger than
/// `maxFileBytes`, or not a plain file (a link, a pipe, a device, a folder).
std::optional<QByteArray> readBytes(const QString& name);
/// Deletes the file of `name`, also in demo mode; a missing file or a failed deletion is ignored.
void remove(const QString& name);
/// Deletes every cache file of the application ("velto-todo-*.json" in the cache location),
/// whatever its name: the account's last state must not outlive a sign-out, also in a cache
/// that an earlier version wrote. Links are removed, never followed. Errors are ignored.
void removeAll();

/// Logs that the cache file `name` could not be `what` ("encoded", "decoded"), with the failure
/// being handled; call only inside a catch block.
void logFailure(const char* what, const QString& name);

/// Encodes `value` with its codec (compact JSON) and writes it (not in demo mode).
template <typename T>
void write(const QString& name, const T& value)
{
    QByteArray bytes;
    try {
        bytes = jsonBytes(encodeJson(value));
    } catch (...) {
        logFailure("encoded", name);
        return;
    }
    writeBytes(name, bytes);
}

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

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velto {

/// Helpers for files that hold or are derived from the person's data: written whole or not at
/// all, readable by the owner only, in folders no other user can list, under names that can
/// never leave the folder they are meant for.
namespace PrivateFiles {

/// Replaces the file at `path` with `bytes` in one step (a reader sees the old or the new
/// content, never a part). The file is created 0600; missing parent folders are created 0700.
/// Whatever sits at `path` is replaced, never written through: a symbolic link there is replaced
/// by the new file and its target is left alone. Returns false, leaving any old file untouched,
/// when any step fails.
bool writeAtomically(const QString& path, const QByteArray& bytes);

/// What `readRegularFile` found.
enum class ReadResult {
    Read,     ///< the whole file was read
    Missing,  ///< nothing is at the path
    Refused,  ///< something is there that is not to be read: a link, a pipe, a device, a folder,
              ///< or a file larger than the limit
    Failed,   ///< a regular file that could not be opened or read
};

/// Reads the regular file at `path` when it holds at most `maxBytes` bytes. A symbolic link, a
/// pipe, a device or anything else that is not a plain file is never opened for reading (so a pipe
/// cannot block and a device cannot fill memory), and a file over the limit is not loaded.
/// `result`, when given, tells what was found. No value unless the file was read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, ReadResult* result = nullptr);

/// Creates the missing folders of `path` with mode 0700 (existing folders keep their mode).
bool ensureFolder(const QString& path);

/// A per-user private folder (0700) named `name` for this application: under the session's
/// runtime folder when the session has one, else under the cache location. `name` is reduced to
/// one path component. Returns an empty string when the folder cannot be created or is not a
/// folder owned by this user.
QString privateFolder(const QString& name);

/// Reduces any text to one safe path component: no '/' or '\', no control, line-separator or
/// bidirectional-override characters, never "." or "..", at most 200 UTF-8 bytes (the extension
/// is kept when the name is shortened), and never empty: `fallback` (itself reduced) or "file"
/// stands in for a name with nothing usable left. Other characters, any script, are kept.
QString safeFileName(const QString& text, const QString& fallback = QStringLiteral("file"));

} // namespace PrivateFiles
} // namespace velto

#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velto::PrivateFiles {

namespace {

constexpr auto kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Leaves room below the usual 255-byte name limit for the suffix QSaveFile adds to its
// temporary file and for a counter a caller may append.
constexpr qsizetype kMaxNameBytes = 200;
constexpr qsizetype kMaxExtensionBytes = 20;

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Cuts `text` to at most `maxBytes` UTF-8 bytes, never inside a character or a grapheme (an
// emoji with its modifiers stays whole or goes whole).
QString truncateToBytes(const QString& text, qsizetype maxBytes) {
    if (text.toUtf8().size() <= maxBytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype cut = 0;
    // A UTF-16 unit is at least one UTF-8 byte, so no boundary past `maxBytes` units can fit.
    for (qsizetype pos = finder.toNextBoundary(); pos > 0 && pos <= maxBytes; pos = finder.toNextBoundary()) {
        if (QStringView(text).left(pos).toUtf8().size() > maxBytes)
            break;
        cut = pos;
    }
    return text.left(cut);
}

// The reduced name, or an empty string when nothing usable is left.
QString reduce(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == '/' || c == '\\')
            out += QLatin1Char('_');
        else if (c == '\t' || c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029)
            out += QLatin1Char(' ');
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || isBidiControl(c))
            continue;
        else
            out += QString::fromUcs4(&c, 1);
    }
    out = out.trimmed();

    if (out.toUtf8().size() > kMaxNameBytes) {
        const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
        QString extension;
        if (dot > 0 && out.mid(dot).toUtf8().size() <= kMaxExtensionBytes)
            extension = out.mid(dot);
        const QString base = truncateToBytes(out.left(out.size() - extension.size()),
                                             kMaxNameBytes - extension.toUtf8().size())
                                 .trimmed();
        out = base.isEmpty() ? truncateToBytes(out, kMaxNameBytes).trimmed() : base + extension;
    }

    bool onlyDots = true;
    for (const QChar c : std::as_const(out))
        onlyDots = onlyDots && c == QLatin1Char('.');
    if (onlyDots) // ".", ".." and the empty name
        return {};
    return out;
}

bool isOwnedByUser(const QFileInfo& info) {
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    Q_UNUSED(info);
    return true;
#endif
}

// Makes `path` a folder only its owner can enter, refusing one that is a link or belongs to
// someone else (another user could then swap its content).
bool makePrivate(const QString& path) {
    if (!ensureFolder(path))
        return false;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir() || !isOwnedByUser(info))
        return false;
    return QFile::permissions(path) == kOwnerFolder || QFile::setPermissions(path, kOwnerFolder);
}

} // namespace

bool ensureFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    QStringList missing;
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).absolutePath();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString& folder : std::as_const(missing)) {
        // Another process may create the same folder at the same moment; that is fine.
        if (!QDir().mkdir(folder, kOwnerFolder) && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(path).isDir();
}

#ifdef Q_OS_UNIX

namespace {

// Writes all of `bytes`, resuming after interruptions and partial writes.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

bool writeAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!ensureFolder(info.absolutePath()))
        return false;
    // QSaveFile resolves a link at the path and replaces the link's target, so anyone who can plant
    // a link in our folder could have us overwrite any file we may write. Here the new content goes
    // to a fresh file of our own (created exclusively, never through a link), which rename() then
    // puts in place of whatever entry holds the name, a link included.
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray temporary =
            target + ".tmp-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // The umask may have taken bits off the mode asked for; ours is exactly 0600.
        const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        if (written && closed && ::rename(temporary.constData(), target.constData()) == 0)
            return true;
        ::unlink(temporary.constData());
        return false;
    }
    return false;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, ReadResult* result) {
    ReadResult ignored;
    ReadResult& outcome = result ? *result : ignored;
    const QByteArray name = QFile::encodeName(path);

    // Only a plain file is opened: opening a pipe waits for a writer, a device never ends, and a
    // link may lead anywhere.
    struct stat before {};
    if (::lstat(name.constData(), &before) != 0) {
        outcome = errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
        return std::nullopt;
    }
    if (!S_ISREG(before.st_mode) || before.st_size > maxBytes) {
        outcome = ReadResult::Refused;
        return std::nullopt;
    }
    // Something else may take the name between the look and the open: the open follows no link
    // and never waits, and what it opened is checked again.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        outcome = errno == ELOOP ? ReadResult::Refused : errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
        return std::nullopt;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size > maxBytes) {
        ::close(fd);
        outcome = ReadResult::Refused;
        return std::nullopt;
    }

    // A file that grows while it is read is still read only up to one byte past the limit.
    QByteArray bytes;
    bytes.resize(qsizetype(opened.st_size) + 1);
    qsizetype filled = 0;
    bool failed = false;
    while (true) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes)
                break;
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, maxBytes + 1)));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    if (failed) {
        outcome = ReadResult::Failed;
        return std::nullopt;
    }
    if (filled > maxBytes) {
        outcome = ReadResult::Refused;
        return std::nullopt;
    }
    bytes.truncate(filled);
    outcome = ReadResult::Read;
    return bytes;
}

#else

bool writeAtomically(const QString& path, const QByteArray& bytes) {
    if (!ensureFolder(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile would write through a link at the path to its target: take the link away first.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile gives the temporary file the old file's mode or the umask's; ours is fixed.
    if (!file.setPermissions(kOwnerFile) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, ReadResult* result) {
    ReadResult ignored;
    ReadResult& outcome = result ? *result : ignored;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        outcome = ReadResult::Missing;
        return std::nullopt;
    }
    if (info.isSymLink() || !info.isFile() || info.size() > maxBytes) {
        outcome = ReadResult::Refused;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome = ReadResult::Failed;
        return std::nullopt;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        outcome = ReadResult::Failed;
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        outcome = ReadResult::Refused;
        return std::nullopt;
    }
    outcome = ReadResult::Read;
    return bytes;
}

#endif

QString privateFolder(const QString& name) {
    QString base;
    // Qt falls back to a folder in the shared /tmp when the session has no runtime folder; the
    // cache location is ours alone, so it is used instead.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            base = QDir(runtime).filePath(
                safeFileName(QCoreApplication::applicationName(), QStringLiteral("velto-todo")));
    }
    if (base.isEmpty()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (cache.isEmpty())
            return {};
        base = QDir(cache).filePath(QStringLiteral("private"));
    }
    const QString folder = QDir(base).filePath(safeFileName(name, QStringLiteral("files")));
    if (!makePrivate(base) || !makePrivate(folder))
        return {};
    return folder;
}

QString safeFileName(const QString& text, const QString& fallback) {
    QString name = reduce(text);
    if (name.isEmpty())
        name = reduce(fallback);
    if (name.isEmpty())
        name = QStringLiteral("file");
    return name;
}

} // namespace velto::PrivateFiles

#include "core/cache/DiskCache.h"

#include "core/api/FailureLog.h"
#include "core/demo/Demo.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace velto::DiskCache {

namespace {
Q_LOGGING_CATEGORY(lcCache, "velto.cache", QtInfoMsg)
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
    (void)PrivateFiles::writeAtomically(*path, bytes);
}

std::optional<QByteArray> readBytes(const QString& name)
{
    if (Demo::isOn())
        return std::nullopt;
    const auto path = url(name);
    if (!path)
        return std::nullopt;
    // Read at start-up on the GUI thread: a pipe, a device or a huge file planted at the path
    // must not hang or fill memory, and a link must not lead elsewhere. Each counts as no cache.
    return PrivateFiles::readRegularFile(*path, maxFileBytes);
}

void remove(const QString& name)
{
    const auto path = url(name);
    if (path)
        (void)QFile::remove(*path);
}

void removeAll()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // System: a dangling link is listed too, so it goes as well.
    const QStringList names =
        dir.entryList({QStringLiteral("velto-todo-*.json")}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names)
        (void)QFile::remove(dir.filePath(name));
}

} // namespace velto::DiskCache

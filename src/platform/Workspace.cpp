#include "platform/Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <array>

namespace velto {

namespace {

Workspace::Opener& currentOpener()
{
    static Workspace::Opener opener;
    return opener;
}

// Kinds of files the desktop would run, install as a launcher or hand to an interpreter, rather
// than show. Types that inherit one of these (every script kind inherits x-executable or
// x-shellscript) are refused as well.
constexpr std::array runnableTypes{
    "application/x-executable",
    "application/x-sharedlib",
    "application/x-shellscript",
    "application/x-desktop",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/vnd.microsoft.portable-executable",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/vnd.appimage",
    "application/x-iso9660-appimage",
    "application/x-python-bytecode",
    "application/x-object",
    "text/x-python",
    "application/x-perl",
    "application/x-ruby",
    "text/x-lua",
    "text/x-tcl",
};

bool isRunnable(const QMimeType& type)
{
    if (!type.isValid())
        return false;
    // JSON is declared as a kind of JavaScript, and so of x-executable, in the shared MIME data;
    // it is plain data and is shown, never run.
    if (type.name() == QLatin1String("application/json") || type.inherits(QStringLiteral("application/json")))
        return false;
    for (const char* name : runnableTypes) {
        const QString runnable = QString::fromLatin1(name);
        if (type.name() == runnable || type.inherits(runnable))
            return true;
    }
    return false;
}

// The kinds the desktop may open: documents, pictures, sound, video, and archives (which an
// archive manager shows as data). Matched by exact name, never by what a type inherits: an
// installer package or a Java archive is a kind of zip or ar archive, and must not pass as one.
constexpr std::array dataTypes{
    // Documents.
    "application/pdf",
    "application/rtf",
    "application/msword",
    "application/vnd.ms-excel",
    "application/vnd.ms-powerpoint",
    "application/epub+zip",
    "application/json",
    "text/plain",
    "text/csv",
    "text/calendar",
    "text/markdown",
    // Archives.
    "application/zip",
    "application/x-tar",
    "application/gzip",
    "application/x-compressed-tar",
    "application/x-bzip",
    "application/x-bzip2",
    "application/x-bzip-compressed-tar",
    "application/x-bzip2-compressed-tar",
    "application/x-xz",
    "application/x-xz-compressed-tar",
    "application/zstd",
    "application/x-zstd-compressed-tar",
    "application/x-7z-compressed",
    "application/vnd.rar",
    "application/x-rar",
    // An empty file holds nothing to run.
    "application/x-zerosize",
};
constexpr std::array dataFamilies{
    "image/",
    "audio/",
    "video/",
    "application/vnd.oasis.opendocument.",
    "application/vnd.openxmlformats-officedocument.",
};

bool isData(const QMimeType& type)
{
    if (!type.isValid() || isRunnable(type))
        return false;
    const QString name = type.name();
    for (const char* data : dataTypes) {
        if (name == QLatin1String(data))
            return true;
    }
    for (const char* family : dataFamilies) {
        if (name.startsWith(QLatin1String(family)))
            return true;
    }
    return false;
}

/// Whether the content agrees with a name the desktop would open: data itself, bytes nothing
/// recognises, or the general form of what the name says (an office document is a zip archive).
bool contentFits(const QMimeType& content, const QMimeType& byName)
{
    if (isRunnable(content))
        return false;
    if (isData(content))
        return true;
    return content.name() == QLatin1String("application/octet-stream") || byName.inherits(content.name());
}

} // namespace

bool Workspace::isOpenableServiceAddress(const QUrl& url)
{
    return url.isValid() && !url.isRelative() && url.scheme() == QLatin1String("https") &&
           !url.host().isEmpty();
}

bool Workspace::isOpenableFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo link(path);
    const QString target = link.canonicalFilePath(); // empty when it does not exist
    if (target.isEmpty())
        return false;
    const QFileInfo info(target);
    if (!info.isFile())
        return false;
    const QFile::Permissions anyExec = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    if (info.permissions() & anyExec)
        return false;
    const QMimeDatabase db;
    // The name decides which handler the desktop picks, the content what the file really is: the
    // name must be of a kind the desktop only shows, and the content must agree. The name of the
    // link counts too, as the desktop may go by it.
    const QMimeType byLinkName = db.mimeTypeForFile(link.fileName(), QMimeDatabase::MatchExtension);
    const QMimeType byName = db.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    const QMimeType byContent = db.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    return isData(byLinkName) && isData(byName) && contentFits(byContent, byName);
}

bool Workspace::open(const QUrl& url, Origin origin)
{
    if (!url.isValid())
        return false;
    if (origin == Origin::Service && !isOpenableServiceAddress(url))
        return false;
    if (url.isLocalFile() && !isOpenableFile(url.toLocalFile()))
        return false;
    if (const Opener& opener = currentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

bool Workspace::openFile(const QString& path)
{
    return open(QUrl::fromLocalFile(path), Origin::Application);
}

Workspace::Opener Workspace::setOpener(Opener opener)
{
    Opener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

} // namespace velto

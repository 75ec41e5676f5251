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
    // The name decides which handler the desktop picks, the content what the file really is: both
    // must be data. The name of the link counts too, as the desktop may go by it.
    if (isRunnable(db.mimeTypeForFile(link.fileName(), QMimeDatabase::MatchExtension)) ||
        isRunnable(db.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension)) ||
        isRunnable(db.mimeTypeForFile(info, QMimeDatabase::MatchContent)))
        return false;
    return true;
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

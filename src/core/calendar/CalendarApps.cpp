/*
 * Finds the installed applications that handle a MIME type by reading association files and
 * desktop entries directly. A set of folders, taken from the environment or given by the caller,
 * fixes both where to look and which file outranks which. Ids come from the association files
 * first, then the MIME caches, then the entries themselves, and each must resolve to an installed,
 * usable entry before it counts. Nothing is kept between calls, and a file that cannot be opened
 * counts as empty.
 */
#include "core/calendar/CalendarApps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace velto {

namespace {

// An unset variable, an empty one and one of colons only all give the fallback, since empty parts
// are skipped.
QStringList envList(const char* name, const QStringList& fallback)
{
    const QString value = qEnvironmentVariable(name);
    QStringList out;
    for (const QString& part : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << part;
    return out.isEmpty() ? fallback : out;
}

// The key=value lines of the named groups of a desktop-style file: group -> key -> value.
using Groups = QHash<QString, QHash<QString, QString>>;

// A missing file fails to open and gives no groups, so callers need not check that it exists.
// Lines before the first group header are dropped, and a key repeated within a group keeps its
// last value.
Groups readGroups(const QString& path)
{
    Groups groups;
    QFile file(path);
    // Association files are small; a huge one is not a real one.
    if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return groups;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        // Split at the first "=", so a value may itself contain one; a line that starts with "="
        // has no key and is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || group.isEmpty())
            continue;
        groups[group].insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return groups;
}

QStringList entries(const QString& value)
{
    QStringList out;
    for (const QString& part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!id.isEmpty())
            out << id;
    }
    return out;
}

QStringList applicationDirs(const CalendarApps::Folders& folders)
{
    QStringList dirs;
    for (const QString& data : folders.data)
        dirs << QDir(data).filePath(QStringLiteral("applications"));
    return dirs;
}

// The file of an installed desktop id: "a-b.desktop" may live as applications/a-b.desktop or
// applications/a/b.desktop. Empty when it is not installed.
QString entryFile(const QString& id, const QStringList& appDirs)
{
    // An id is a bare name: a slash or a leading dot would let it point outside the application
    // folders.
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')) ||
        id.startsWith(QLatin1Char('.')))
        return {};
    for (const QString& dir : appDirs) {
        const QString direct = QDir(dir).filePath(id);
        if (QFileInfo(direct).isFile())
            return direct;
        QString nested = id;
        // Dashes become slashes from the left and stay replaced: "a-b-c.desktop" is tried as
        // "a/b-c.desktop", then "a/b/c.desktop". Both forms are tried in one folder before the
        // next, so an earlier folder wins.
        for (qsizetype at = nested.indexOf(QLatin1Char('-')); at > 0;
             at = nested.indexOf(QLatin1Char('-'), at + 1)) {
            nested[at] = QLatin1Char('/');
            const QString path = QDir(dir).filePath(nested);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

// A missing Type counts as Application, but a file without a "Desktop Entry" group is refused.
bool usable(const QString& path)
{
    const Groups groups = readGroups(path);
    const auto entry = groups.value(QStringLiteral("Desktop Entry"));
    return !entry.isEmpty() && entry.value(QStringLiteral("Hidden")) != QLatin1String("true") &&
           entry.value(QStringLiteral("Type"), QStringLiteral("Application")) == QLatin1String("Application");
}

} // namespace

CalendarApps::Folders CalendarApps::Folders::session()
{
    Folders f;
    const QString home = QDir::homePath();
    // The person's own folder goes before the system ones in both lists; handlers() takes this
    // order as the precedence.
    f.config << envList("XDG_CONFIG_HOME", {home + QStringLiteral("/.config")});
    f.config << envList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    f.data << envList("XDG_DATA_HOME", {home + QStringLiteral("/.local/share")});
    f.data << envList("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        f.desktops << desktop.toLower();
    return f;
}

// The result is ordered by preference and holds no id twice.
QStringList CalendarApps::handlers(const QString& mimeType, const Folders& folders)
{
    const QStringList appDirs = applicationDirs(folders);

    // The association files, most important first.
    QStringList lists;
    for (const QString& config : folders.config) {
        for (const QString& desktop : folders.desktops)
            lists << QDir(config).filePath(desktop + QStringLiteral("-mimeapps.list"));
        lists << QDir(config).filePath(QStringLiteral("mimeapps.list"));
    }
    for (const QString& dir : appDirs) {
        for (const QString& desktop : folders.desktops)
            lists << QDir(dir).filePath(desktop + QStringLiteral("-mimeapps.list"));
        lists << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    }

    QStringList found;
    QSet<QString> removed;
    // Defaults and added associations were already checked against the removals of the files
    // that outrank theirs; everything else against every removal.
    const auto consider = [&](const QString& id, bool checkRemoved) {
        // An id keeps the place where it was first found, so a default that is also an added
        // association stays among the defaults.
        if (found.contains(id) || (checkRemoved && removed.contains(id)))
            return;
        // Only the first file found for the id is judged, so a hidden entry in the person's folder
        // also hides a system entry with the same id.
        const QString file = entryFile(id, appDirs);
        if (!file.isEmpty() && usable(file))
            found << id;
    };

    QStringList defaults;
    QStringList added;
    // Each file's removals are taken in after its own defaults and additions, so they affect only
    // the files that follow. If the first file adds x and the second removes it, x stays; the
    // other way round, x is dropped.
    for (const QString& list : std::as_const(lists)) {
        const Groups groups = readGroups(list);
        // A more important file's removals hide what less important files add.
        for (const QString& id :
             entries(groups.value(QStringLiteral("Default Applications")).value(mimeType)))
            if (!removed.contains(id))
                defaults << id;
        for (const QString& id : entries(groups.value(QStringLiteral("Added Associations")).value(mimeType)))
            if (!removed.contains(id))
                added << id;
        for (const QString& id :
             entries(groups.value(QStringLiteral("Removed Associations")).value(mimeType)))
            removed.insert(id);
    }
    // Defaults of all the files come before any added association, even one from a more important
    // file.
    for (const QString& id : std::as_const(defaults))
        consider(id, false);
    for (const QString& id : std::as_const(added))
        consider(id, false);

    for (const QString& dir : appDirs) {
        const Groups cache = readGroups(QDir(dir).filePath(QStringLiteral("mimeinfo.cache")));
        for (const QString& id : entries(cache.value(QStringLiteral("MIME Cache")).value(mimeType)))
            consider(id, true);
    }

    // Entries installed since the caches were last built declare their types themselves.
    for (const QString& dir : appDirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The reverse of the lookup in entryFile(): "a/b.desktop" below the folder becomes the
            // id "a-b.desktop".
            const QString id = QDir(dir).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (found.contains(id) || removed.contains(id))
                continue;
            const auto entry = readGroups(path).value(QStringLiteral("Desktop Entry"));
            // The path must be the one entryFile() picks for this id; otherwise a copy in a later
            // folder could bring in a type that the entry outranking it does not declare.
            if (entries(entry.value(QStringLiteral("MimeType"))).contains(mimeType) &&
                entryFile(id, appDirs) == path && usable(path))
                found << id;
        }
    }
    return found;
}

// Reads the environment and the files anew at each call, so a change in the installed applications
// shows at the next one.
bool CalendarApps::hasCalendarApp()
{
    return !handlers(calendarType(), Folders::session()).isEmpty();
}

} // namespace velto

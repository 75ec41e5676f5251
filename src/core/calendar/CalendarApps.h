#pragma once

#include <QString>
#include <QStringList>

namespace velto {

/// Whether the desktop has an application for a kind of file, read from the desktop's own
/// association files (the freedesktop.org MIME applications rules): the "mimeapps.list" files of
/// the configuration and data folders, the "mimeinfo.cache" files and the installed desktop
/// entries.
///
/// Opening a file through the desktop launcher succeeds as soon as the launcher starts, even when
/// nothing can show the file; this look-up tells beforehand whether anything would.
class CalendarApps {
public:
    /// Where the look-up reads: the configuration folders and the data folders, most important
    /// first, and the names of the running desktop (for "<desktop>-mimeapps.list").
    struct Folders {
        QStringList config;
        QStringList data;
        QStringList desktops;

        /// The folders of this session: $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, $XDG_DATA_HOME,
        /// $XDG_DATA_DIRS (with their standard defaults) and $XDG_CURRENT_DESKTOP.
        static Folders session();
    };

    /// The MIME type of calendar files.
    static QString calendarType() { return QStringLiteral("text/calendar"); }

    /// The desktop ids of the installed applications that open `mimeType`, in the order the rules
    /// prefer them: defaults, added associations, then the caches and the entries' own
    /// declarations; removed associations and hidden or missing entries are left out.
    static QStringList handlers(const QString& mimeType, const Folders& folders);

    /// Whether any installed application of this session opens calendar files.
    static bool hasCalendarApp();
};

} // namespace velto

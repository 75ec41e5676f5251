#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace velto {

/// Opens addresses and files with the desktop's default handlers (the browser, the calendar, a
/// viewer), under two guards:
///
/// - An address that came from the service (a consent page, an import page) is opened only when
///   it is an absolute https address with a host.
/// - A local file is opened only when it is data: an existing regular file with no executable bit
///   whose name says a document, a picture, sound, video or an archive (an allow-list of kinds;
///   installer packages, programs, scripts, desktop entries and every kind not on the list are
///   refused) and whose content agrees with its name and is nothing the desktop would run.
///
/// Everything runs on the GUI thread. Tests replace the opener with one that records.
class Workspace {
public:
    /// Where an address comes from.
    enum class Origin {
        /// Made by the application itself (the sign-in page, the terms, a mail draft, a file it
        /// wrote): any address; files still pass the file guard.
        Application,
        /// Carried in a reply of the service: https only.
        Service,
    };

    /// Hands an address to the desktop; returns whether it accepted it.
    using Opener = std::function<bool(const QUrl&)>;

    /// Opens `url` when its guard allows it. Returns false, opening nothing, when the guard refuses
    /// or the desktop could not open it.
    static bool open(const QUrl& url, Origin origin = Origin::Application);
    /// Opens the local file at `path` when it is data (see isOpenableFile()).
    static bool openFile(const QString& path);

    /// The service guard: an absolute https address with a host.
    static bool isOpenableServiceAddress(const QUrl& url);
    /// The file guard (see the class comment). Symbolic links are judged by their target, and by
    /// their own name too.
    static bool isOpenableFile(const QString& path);

    /// Replaces how addresses reach the desktop (QDesktopServices::openUrl when empty) and returns
    /// the previous opener. For tests.
    static Opener setOpener(Opener opener);
};

} // namespace velto

#pragma once

#include "core/calendar/CalendarDraft.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace velto {

/// Writes a one-event calendar file (iCalendar, RFC 5545) for a CalendarDraft and hands it to the
/// person's calendar application, which then offers to add the event.
///
/// The files go to a private per-user folder ("Velto To Do", owner only, never the shared
/// temporary folder), named "event-", the draft's id and ".ics": handing the same draft over again
/// rewrites its file, a new draft gets a new one. They are removed at sign-out (removeAll()).
///
/// Titles and notes come from other people's mail. Besides iCalendar's own escaping (backslash,
/// semicolon, comma, line feed), every other line break (a lone carriage return, NEL, the Unicode
/// line and paragraph separators) is written as "\n" and every other control character but the
/// tab is dropped, so no text can begin a property or an event of its own.
class CalendarFile {
public:
    /// How a hand-over ended.
    enum class Outcome {
        /// A calendar application took the file (or demo mode, where the file is written but
        /// nothing is opened).
        handedOver,
        /// The file was written, but no installed application opens calendar files.
        noCalendarApp,
        /// The file could not be written; nothing was opened.
        notWritten,
        /// The desktop refused to open the file.
        refused,
    };

    /// Says whether a calendar application is installed; CalendarApps::hasCalendarApp() when
    /// empty. For tests.
    using AppProbe = std::function<bool()>;

    /// Writes the file (stamped now, dates in the current calendar) and, outside demo mode, opens
    /// it through the workspace (local files pass its data guard).
    static Outcome hand(const CalendarDraft& draft);
    /// hand() answered handedOver: true when the event reached a calendar application, and in
    /// demo mode once the file is written.
    static bool open(const CalendarDraft& draft);

    /// The sentence that tells the person why a hand-over did not happen; empty for handedOver.
    static QString problemText(Outcome outcome);

    /// The event's UID: "todo-" or "promise-", the record's id and "@" with the service's mail
    /// domain (a build setting), so every draft of one record names the same event. Characters of
    /// the id outside A-Z, a-z, 0-9, ".", "_" and "-" are percent-encoded (UTF-8 bytes, "%XX"),
    /// so the UID is always one plain value.
    static QString uid(const CalendarDraft& draft);

    /// The whole file for `draft`, stamped `now`; all-day dates are the days of `calendar`. Lines
    /// are folded every 60 characters as the person sees them (extended grapheme clusters, never
    /// cut inside one) and end with CR LF, the last one too.
    static QString text(const CalendarDraft& draft, const QDateTime& now, const Calendar& calendar);
    /// text() in the current calendar, as UTF-8.
    static QByteArray content(const CalendarDraft& draft, const QDateTime& stamp);
    /// `text` as an iCalendar text value (see the class comment).
    static QString escapeText(const QString& text);

    /// The private folder of the calendar files; empty when it cannot be made.
    static QString folder();
    /// Writes the file into the private folder (0600, atomically); its path, or none when that
    /// failed.
    static std::optional<QString> write(const CalendarDraft& draft);
    /// Removes every calendar file written so far, with their folder (at sign-out).
    static void removeAll();

    /// Replaces the calendar application probe and returns the previous one. For tests.
    static AppProbe setAppProbe(AppProbe probe);
};

} // namespace velto

#pragma once

#include "core/calendar/CalendarDraft.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace velto {

/// Writes a one-event calendar file (iCalendar) for a CalendarDraft and hands it to the person's
/// calendar application.
///
/// The files go to a private per-user folder ("Velto To Do", owner only, never the shared
/// temporary folder), one per hand-over, named "event-", the draft's id and ".ics". Every text
/// from the to-do is escaped as iCalendar text: backslashes, commas and semicolons are escaped,
/// every kind of line break becomes "\n", other control characters are dropped, so nothing a
/// title or note holds can add a property or an event of its own.
class CalendarFile {
public:
    /// How a hand-over ended.
    enum class Outcome {
        /// A calendar application took the file (or demo mode, where nothing is opened).
        handedOver,
        /// No installed application opens calendar files; nothing was written.
        noCalendarApp,
        /// The file could not be written.
        notWritten,
        /// The desktop refused to open the file.
        refused,
    };

    /// Says whether a calendar application is installed; CalendarApps::hasCalendarApp() when
    /// empty. For tests.
    using AppProbe = std::function<bool()>;

    /// Writes the file and opens it through the workspace (local files pass its data guard). In
    /// demo mode nothing is written or opened and the answer is handedOver.
    static Outcome hand(const CalendarDraft& draft);
    /// hand() answered handedOver.
    static bool open(const CalendarDraft& draft);

    /// The sentence that tells the person why a hand-over did not happen; empty for handedOver.
    static QString problemText(Outcome outcome);

    /// The file's content for `draft`, stamped `stamp`: CRLF line ends, lines folded at 75 bytes.
    static QByteArray content(const CalendarDraft& draft, const QDateTime& stamp);
    /// `text` as an iCalendar text value.
    static QString escapeText(const QString& text);
    /// Writes the file into the private folder; its path, or none when that failed.
    static std::optional<QString> write(const CalendarDraft& draft);

    /// Replaces the calendar application probe and returns the previous one. For tests.
    static AppProbe setAppProbe(AppProbe probe);
};

} // namespace velto

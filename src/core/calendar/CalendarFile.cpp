#include "core/calendar/CalendarFile.h"

#include "core/BuildConfig.h"
#include "core/calendar/CalendarApps.h"
#include "core/demo/Demo.h"
#include "platform/Clock.h"
#include "platform/PrivateFiles.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <unicode/ubrk.h>

#include <memory>

namespace velto {

namespace {

// A content line holds at most this many characters; each continuation line one space and one
// fewer character.
constexpr qsizetype kFirstPiece = 60;
constexpr qsizetype kNextPiece = 59;

CalendarFile::AppProbe& probe()
{
    static CalendarFile::AppProbe current;
    return current;
}

bool hasCalendarApp()
{
    if (const CalendarFile::AppProbe& p = probe())
        return p();
    return CalendarApps::hasCalendarApp();
}

// Line breaks that are not CR LF or LF: a lone CR, NEL and the Unicode line and paragraph
// separators. Calendar programs disagree on them, so they are all written as "\n".
bool isOtherLineBreak(char32_t c)
{
    return c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isDroppedControl(char32_t c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0);
}

QString utcDateTime(const QDateTime& moment)
{
    // Fixed digits and the Gregorian calendar whatever the locale; fractions of a second dropped.
    const QDateTime utc = moment.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d%02d%02dT%02d%02d%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

QString localDate(const QDateTime& moment, const Calendar& calendar)
{
    const QDate d = calendar.dateOf(moment);
    if (!d.isValid())
        return QStringLiteral("00000000");
    return QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day());
}

// The ends of the extended grapheme clusters of `line`, from ICU's break iterator: Qt 6.4's
// finder splits a flag (a pair of regional indicators) in two.
QList<qsizetype> clusterEnds(const QString& line)
{
    QList<qsizetype> ends;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> it(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(line.utf16()), int32_t(line.size()),
                  &status),
        &ubrk_close);
    if (U_FAILURE(status) || !it) {
        // Without ICU's rules, at least never cut a surrogate pair.
        for (qsizetype i = 0; i < line.size(); ++i)
            if (!(line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()))
                ends << i + 1;
        return ends;
    }
    for (int32_t end = ubrk_next(it.get()); end != UBRK_DONE; end = ubrk_next(it.get()))
        ends << end;
    return ends;
}

// One content line folded: the first 60 clusters, then pieces of 59, joined by CR LF and a space.
QString fold(const QString& line)
{
    const QList<qsizetype> ends = clusterEnds(line);
    if (ends.size() <= kFirstPiece)
        return line;
    QString out;
    qsizetype from = 0;
    qsizetype cluster = kFirstPiece;
    out += line.left(ends[cluster - 1]);
    from = ends[cluster - 1];
    while (cluster < ends.size()) {
        const qsizetype next = std::min(cluster + kNextPiece, ends.size());
        out += QLatin1String("\r\n ");
        out += QStringView(line).mid(from, ends[next - 1] - from);
        from = ends[next - 1];
        cluster = next;
    }
    return out;
}

QString percentEncoded(const QString& id)
{
    QString out;
    for (const char byte : id.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '_' || c == '-')
            out += QLatin1Char(char(c));
        else
            out += QString::asprintf("%%%02X", c);
    }
    return out;
}

} // namespace

QString CalendarFile::escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const QList<uint> units = text.toUcs4();
    for (qsizetype i = 0; i < units.size(); ++i) {
        const char32_t c = units[i];
        if (c == '\\')
            out += QLatin1String("\\\\");
        else if (c == ';')
            out += QLatin1String("\\;");
        else if (c == ',')
            out += QLatin1String("\\,");
        else if (c == '\r' && i + 1 < units.size() && units[i + 1] == '\n')
            continue; // CR LF is one line break: its LF writes it
        else if (c == '\n' || isOtherLineBreak(c))
            out += QLatin1String("\\n");
        else if (isDroppedControl(c))
            continue;
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString CalendarFile::uid(const CalendarDraft& draft)
{
    const QString kind = draft.promise() ? QStringLiteral("promise-") : QStringLiteral("todo-");
    const QString id = draft.promise() ? draft.promise()->id.value : draft.task()->id.value;
    return kind + percentEncoded(id) + QLatin1Char('@') + QLatin1String(build::mailDomain);
}

QString CalendarFile::text(const CalendarDraft& draft, const QDateTime& now, const Calendar& calendar)
{
    QStringList lines{
        QStringLiteral("BEGIN:VCALENDAR"),
        QStringLiteral("VERSION:2.0"),
        QStringLiteral("PRODID:-//Velto To Do//EN"),
        QStringLiteral("CALSCALE:GREGORIAN"),
        QStringLiteral("BEGIN:VEVENT"),
        QStringLiteral("UID:") + uid(draft),
        QStringLiteral("DTSTAMP:") + utcDateTime(now),
    };
    if (draft.allDay) {
        // The days as the person sees them; the end date is exclusive.
        QDateTime next = calendar.addDays(draft.start, 1);
        if (!next.isValid())
            next = draft.start;
        lines << QStringLiteral("DTSTART;VALUE=DATE:") + localDate(draft.start, calendar);
        lines << QStringLiteral("DTEND;VALUE=DATE:") + localDate(next, calendar);
    } else {
        lines << QStringLiteral("DTSTART:") + utcDateTime(draft.start);
        lines << QStringLiteral("DTEND:") + utcDateTime(draft.end);
    }
    lines << QStringLiteral("SUMMARY:") + escapeText(draft.title);
    // Notes of nothing but dropped control characters are as empty as no notes.
    if (const QString notes = escapeText(draft.notes.value_or(QString())); !notes.isEmpty())
        lines << QStringLiteral("DESCRIPTION:") + notes;
    lines << QStringLiteral("END:VEVENT") << QStringLiteral("END:VCALENDAR");

    QString out;
    for (const QString& line : std::as_const(lines)) {
        out += fold(line);
        out += QLatin1String("\r\n");
    }
    return out;
}

QByteArray CalendarFile::content(const CalendarDraft& draft, const QDateTime& stamp)
{
    return text(draft, stamp, Calendar::current()).toUtf8();
}

QString CalendarFile::folder()
{
    return PrivateFiles::privateFolder(QStringLiteral("Velto To Do"));
}

std::optional<QString> CalendarFile::write(const CalendarDraft& draft)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return std::nullopt;
    const QString name =
        QStringLiteral("event-") + draft.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".ics");
    const QString path = QDir(dir).filePath(name);
    const QByteArray bytes = text(draft, Clock::system().currentDateTime(), Calendar::current()).toUtf8();
    if (!PrivateFiles::writeAtomically(path, bytes))
        return std::nullopt;
    return path;
}

void CalendarFile::removeAll()
{
    // folder() has checked that the folder is ours and no link; removing it never follows a link
    // inside it.
    const QString dir = folder();
    if (!dir.isEmpty())
        QDir(dir).removeRecursively();
}

CalendarFile::Outcome CalendarFile::hand(const CalendarDraft& draft)
{
    const std::optional<QString> path = write(draft);
    if (!path)
        return Outcome::notWritten;
    if (Demo::isOn())
        return Outcome::handedOver;
    // The desktop launcher reports success as soon as it starts, whether or not anything can show
    // the file; only an installed calendar application counts as taking it.
    if (!hasCalendarApp())
        return Outcome::noCalendarApp;
    return Workspace::openFile(*path) ? Outcome::handedOver : Outcome::refused;
}

bool CalendarFile::open(const CalendarDraft& draft)
{
    return hand(draft) == Outcome::handedOver;
}

QString CalendarFile::problemText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::handedOver:
        return {};
    case Outcome::noCalendarApp:
        return QCoreApplication::translate(
            "CalendarFile", "No calendar app is set up to open events. Install one and try again.");
    case Outcome::notWritten:
        return QCoreApplication::translate("CalendarFile", "The event could not be saved for your calendar.");
    case Outcome::refused:
        return QCoreApplication::translate("CalendarFile", "Your calendar app could not be opened.");
    }
    return {};
}

CalendarFile::AppProbe CalendarFile::setAppProbe(AppProbe next)
{
    AppProbe previous = std::move(probe());
    probe() = std::move(next);
    return previous;
}

} // namespace velto

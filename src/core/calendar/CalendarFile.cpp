#include "core/calendar/CalendarFile.h"

#include "core/calendar/CalendarApps.h"
#include "core/demo/Demo.h"
#include "platform/PrivateFiles.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QDir>

namespace velto {

namespace {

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

bool isLineBreak(char32_t c)
{
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QString utcStamp(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Folds a content line at 75 bytes, never inside a UTF-8 sequence; continuation lines begin with
// one space.
QByteArray fold(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    qsizetype lineBytes = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype len = 1;
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        if (lineBytes + len > 75) {
            out += "\r\n ";
            lineBytes = 1;
        }
        out += bytes.mid(i, len);
        lineBytes += len;
        i += len;
    }
    out += "\r\n";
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
        if (c == '\r' && i + 1 < units.size() && units[i + 1] == '\n')
            continue; // CR LF is one line break
        if (isLineBreak(c))
            out += QLatin1String("\\n");
        else if (c == '\\')
            out += QLatin1String("\\\\");
        else if (c == ';')
            out += QLatin1String("\\;");
        else if (c == ',')
            out += QLatin1String("\\,");
        else if (c == '\t')
            out += QLatin1Char(' ');
        else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            continue;
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QByteArray CalendarFile::content(const CalendarDraft& draft, const QDateTime& stamp)
{
    const QString uid = draft.id.toString(QUuid::WithoutBraces);
    QStringList lines{
        QStringLiteral("BEGIN:VCALENDAR"),
        QStringLiteral("VERSION:2.0"),
        QStringLiteral("PRODID:-//Velto//Velto To Do//EN"),
        QStringLiteral("CALSCALE:GREGORIAN"),
        QStringLiteral("BEGIN:VEVENT"),
        QStringLiteral("UID:") + uid + QStringLiteral("@velto-todo"),
        QStringLiteral("DTSTAMP:") + utcStamp(stamp),
    };
    if (draft.allDay) {
        // Dates of an all-day event carry no time and no zone: the days as the person sees them.
        lines << QStringLiteral("DTSTART;VALUE=DATE:") +
                     draft.start.date().toString(QStringLiteral("yyyyMMdd"));
        lines << QStringLiteral("DTEND;VALUE=DATE:") + draft.end.date().toString(QStringLiteral("yyyyMMdd"));
    } else {
        lines << QStringLiteral("DTSTART:") + utcStamp(draft.start);
        lines << QStringLiteral("DTEND:") + utcStamp(draft.end);
    }
    lines << QStringLiteral("SUMMARY:") + escapeText(draft.title);
    if (draft.notes)
        lines << QStringLiteral("DESCRIPTION:") + escapeText(*draft.notes);
    lines << QStringLiteral("END:VEVENT") << QStringLiteral("END:VCALENDAR");

    QByteArray out;
    for (const QString& line : std::as_const(lines))
        out += fold(line);
    return out;
}

std::optional<QString> CalendarFile::write(const CalendarDraft& draft)
{
    const QString folder = PrivateFiles::privateFolder(QStringLiteral("Velto To Do"));
    if (folder.isEmpty())
        return std::nullopt;
    const QString name =
        QStringLiteral("event-") + draft.id.toString(QUuid::WithoutBraces) + QStringLiteral(".ics");
    const QString path = QDir(folder).filePath(name);
    if (!PrivateFiles::writeAtomically(path, content(draft, QDateTime::currentDateTimeUtc())))
        return std::nullopt;
    return path;
}

CalendarFile::Outcome CalendarFile::hand(const CalendarDraft& draft)
{
    if (Demo::isOn())
        return Outcome::handedOver;
    // The desktop launcher reports success as soon as it starts, whether or not anything can show
    // the file; only an installed calendar application counts as taking it.
    if (!hasCalendarApp())
        return Outcome::noCalendarApp;
    const std::optional<QString> path = write(draft);
    if (!path)
        return Outcome::notWritten;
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

// ctest-env: TZ=Africa/Johannesburg LANG=en_US.UTF-8
// The calendar file: its text byte for byte against golden files (a zone two hours east of UTC),
// read back by a real calendar parser (libical), the UID, where and how the file is written and
// removed, and how a hand-over ends.

#include "support/TestEnv.h"

#include "core/BuildConfig.h"
#include "core/calendar/CalendarApps.h"
#include "core/calendar/CalendarDraft.h"
#include "core/calendar/CalendarFile.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <libical/ical.h>

#include <memory>

using namespace velto;

namespace {

// Two hours east of UTC all year: the golden files do not move with daylight saving time.
const QTimeZone plusTwo(2 * 3600);

// Goes with the fixed offset above for calls that take a calendar. The calls that use the
// process's own zone get the same two hours from the TZ setting in the file's header.
Calendar plusTwoCalendar()
{
    return Calendar(plusTwo, QLocale(QLocale::English, QLocale::UnitedStates));
}

// A wall time in the fixed zone: 2025-06-12 10:00 here is 08:00 UTC, the form in which a timed
// event is written.
QDateTime local(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), plusTwo);
}

// The stamp of every golden file: 2025-06-11 09:20:30.750 local, 07:20:30 UTC.
QDateTime stamp()
{
    // A calendar time ends at whole seconds, so the 750 milliseconds have no place in the written
    // stamp.
    return QDateTime(QDate(2025, 6, 11), QTime(9, 20, 30, 750), plusTwo);
}

// The UID ends in the domain set for the build, so expectations take it from there and do not
// spell it out.
QString domain()
{
    return QString::fromLatin1(build::mailDomain);
}

// Fills a draft by hand instead of going through fromTask or fromPromise, so title and notes reach
// the writer exactly as a test gives them, with no trimming. A kind other than "promise" makes a
// to-do.
CalendarDraft draftOf(const QString& kind, const QString& id, const QString& title,
                      const std::optional<QString>& notes, const QDateTime& start, bool allDay)
{
    CalendarDraft draft;
    // A new id for each call. It names the file on disk and has no part in the UID, which is built
    // from the record's kind and id.
    draft.id = QUuid::createUuid();
    if (kind == QLatin1String("promise")) {
        Promise promise;
        promise.id = FlexibleID(id);
        draft.source = promise;
    } else {
        TodoTask task;
        task.id = FlexibleID(id);
        draft.source = task;
    }
    draft.title = title;
    draft.notes = notes;
    draft.start = start;
    // Follows the drafts' own convention: an all-day event ends where it starts, and the writer
    // turns that into an end on the following day.
    draft.end = allDay ? start : start.addSecs(3600);
    draft.allDay = allDay;
    return draft;
}

QString repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// "0123456789" over and over, cut to `length` characters, so a fold's place is easy to read.
QString digits(int length)
{
    // One copy more than length / 10 is always enough: 52 gives six copies, 60 characters, cut
    // back to 52.
    return repeated(QStringLiteral("0123456789"), length / 10 + 1).left(length);
}

// These three are line breaks to Unicode but not to the calendar format, where only CR LF ends a
// line. The writer is expected to turn them into ordinary escaped breaks.
const QString nel = QString(QChar(0x85));
const QString lineSep = QString(QChar(0x2028));
const QString paraSep = QString(QChar(0x2029));
// A flag is a pair of regional indicators, and each indicator takes two UTF-16 units. Cutting
// between the two indicators leaves valid text but destroys the flag.
const QString flagDE = QStringLiteral("🇩🇪");
const QString flagJP = QStringLiteral("🇯🇵");
// One visible character made of four people and the three zero-width joiners between them.
const QString family = QStringLiteral("👩‍👩‍👧‍👦");
const QString thumb = QStringLiteral("👍🏽");
const QString eAcute = QStringLiteral("e\u0301"); // two code points, one character

// ---- what libical reads back ----------------------------------------------------------------

struct ReadBack {
    // Stays empty unless the text is no single calendar or the event has components inside it. A
    // calendar without an event is not reported here; it shows in the count and the lists below.
    QString error;
    QStringList calendarProperties;
    // Counts components of every kind directly inside the calendar, so an extra one that is not an
    // event spoils the expected 1 too.
    int events = 0;
    QStringList eventProperties; // names, with parameters: "DTSTART;VALUE=DATE"
    QString uid;
    QString summary;
    // Absent when the event has no such property, which is how a test tells missing notes from
    // empty ones.
    std::optional<QString> description;
    icaltimetype start{};
    icaltimetype end{};
};

// libical hands out UTF-8 text, or null where it has no value; null becomes a null string.
QString fromIcal(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Joins a name and its parameters with semicolons, so that "DTSTART;VALUE=DATE" and a plain
// "DTSTART" compare as different entries.
QString nameWithParameters(icalproperty* property)
{
    QString name = fromIcal(icalproperty_get_property_name(property));
    // libical keeps the position of a first/next walk inside the property itself, so a second walk
    // over the same property must not start within this loop. The walks over a component's
    // properties below work the same way.
    for (icalparameter* p = icalproperty_get_first_parameter(property, ICAL_ANY_PARAMETER); p;
         p = icalproperty_get_next_parameter(property, ICAL_ANY_PARAMETER))
        name += QLatin1Char(';') + fromIcal(icalparameter_as_ical_string(p));
    return name;
}

// Parses the text with libical and copies out what the checks need. Names are collected in file
// order, so a property that slipped in through a title or an id shows up in the lists.
ReadBack readBack(const QByteArray& text)
{
    ReadBack out;
    // Owns the whole parsed tree and frees it on every return. The properties and the event below
    // are borrowed from it, so their texts are copied into QStrings before this goes out of scope.
    const std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> calendar(
        icalparser_parse_string(text.constData()), &icalcomponent_free);
    // The root must itself be a calendar. When libical finds several components at the top level
    // it wraps them in a root of another kind, so a second calendar in the text fails here as
    // well.
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        out.error = QStringLiteral("no calendar");
        return out;
    }
    for (icalproperty* p = icalcomponent_get_first_property(calendar.get(), ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar.get(), ICAL_ANY_PROPERTY))
        out.calendarProperties << nameWithParameters(p);
    out.events = icalcomponent_count_components(calendar.get(), ICAL_ANY_COMPONENT);
    icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
    if (!event)
        return out;
    // A component nested in the event, such as an alarm, would be invisible in the property list,
    // so it is reported separately.
    if (icalcomponent_count_components(event, ICAL_ANY_COMPONENT) != 0)
        out.error = QStringLiteral("the event holds components");
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        out.eventProperties << nameWithParameters(p);
        // The values of these five are kept for comparison. Others, such as DTSTAMP, are recorded
        // by name alone.
        switch (icalproperty_isa(p)) {
        case ICAL_UID_PROPERTY:
            out.uid = fromIcal(icalproperty_get_uid(p));
            break;
        case ICAL_SUMMARY_PROPERTY:
            out.summary = fromIcal(icalproperty_get_summary(p));
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            out.description = fromIcal(icalproperty_get_description(p));
            break;
        case ICAL_DTSTART_PROPERTY:
            out.start = icalproperty_get_dtstart(p);
            break;
        case ICAL_DTEND_PROPERTY:
            out.end = icalproperty_get_dtend(p);
            break;
        default:
            break;
        }
    }
    return out;
}

// Takes the fields as UTC without looking at the value's zone, so the caller has to check
// icaltime_is_utc first.
QDateTime utcOf(const icaltimetype& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC);
}

// Checks what libical finds in `text`: one event with exactly the properties the file writes,
// and the given values.
void verifyReadBack(const QByteArray& text, const CalendarDraft& draft, const QString& uid,
                    const QString& summary, const std::optional<QString>& description,
                    const Calendar& calendar)
{
    // A failing check returns from this helper but not from the test that called it. The test is
    // marked as failed and then carries on with its next line.
    const ReadBack got = readBack(text);
    QVERIFY2(got.error.isEmpty(), qPrintable(got.error));
    // Comparing whole lists rejects a missing, an extra and a misplaced property alike.
    QCOMPARE(got.calendarProperties, (QStringList{"VERSION", "PRODID", "CALSCALE"}));
    QCOMPARE(got.events, 1);
    QStringList expected{"UID", "DTSTAMP"};
    expected << (draft.allDay ? QStringList{"DTSTART;VALUE=DATE", "DTEND;VALUE=DATE"}
                              : QStringList{"DTSTART", "DTEND"});
    // An empty title is written as a bare "SUMMARY:", which the standard allows; libical drops an
    // empty value and leaves its own marker in the property's place.
    expected << (summary.isEmpty() ? "X-LIC-ERROR;X-LIC-ERRORTYPE=VALUE-PARSE-ERROR" : "SUMMARY");
    // libical's marker shows merely that some value was empty, so the raw text has to confirm
    // which one. The line break in front makes sure the match starts a line.
    if (summary.isEmpty())
        QVERIFY(text.contains("\r\nSUMMARY:\r\n"));
    // Without a description the name is not expected at all, so an empty DESCRIPTION property
    // fails the list comparison.
    if (description)
        expected << "DESCRIPTION";
    QCOMPARE(got.eventProperties, expected);
    QCOMPARE(got.uid, uid);
    QCOMPARE(got.summary, summary);
    QCOMPARE(got.description, description);
    if (draft.allDay) {
        QVERIFY(icaltime_is_date(got.start) && icaltime_is_date(got.end));
        // The day is taken in the given calendar's zone, not in UTC. The end of an all-day event
        // is exclusive in this format, so a draft on 13 June runs from the 13th to the 14th.
        const QDate day = calendar.dateOf(draft.start);
        QCOMPARE(QDate(got.start.year, got.start.month, got.start.day), day);
        QCOMPARE(QDate(got.end.year, got.end.month, got.end.day), day.addDays(1));
    } else {
        // Timed events are written in UTC, which spares the file a description of the zone. The
        // check also makes the next two conversions valid.
        QVERIFY(icaltime_is_utc(got.start) && icaltime_is_utc(got.end));
        QCOMPARE(utcOf(got.start), draft.start.toUTC());
        QCOMPARE(utcOf(got.end), draft.end.toUTC());
    }
}

// A cut inside a flag leaves one regional indicator alone at the end of a line.
bool endsInsideFlag(const QString& line)
{
    // Counts the indicators at the very end of the line. An even number is whole flags; German and
    // Japanese cut after three indicators gives 3, which is odd. If the line before ended on a
    // whole flag, this one starts on one, so counting per line is enough.
    int indicators = 0;
    // Working on code points keeps an indicator in one piece; as UTF-16 it would be two surrogates
    // outside the range tested below.
    const QList<uint> points = line.toUcs4();
    for (qsizetype i = points.size() - 1; i >= 0 && points[i] >= 0x1F1E6 && points[i] <= 0x1F1FF; --i)
        ++indicators;
    return indicators % 2 == 1;
}

// ---- the golden cases -------------------------------------------------------------------------

struct Golden {
    // The input for the writer; the three fields after it are what must come back from a parser.
    CalendarDraft draft;
    QString uid;
    QString summary;                    // as a calendar reads it back
    std::optional<QString> description; // as a calendar reads it back
};

// The name picks the case here and the .ics file in goldenText(), so a new case needs a branch, a
// golden file and an entry in goldenNames. An unknown name gives an empty case.
Golden golden(const QString& name)
{
    if (name == QLatin1String("escaping")) {
        // Holds the characters that must be escaped in a text value, namely semicolon, comma,
        // backslash and line break, beside a colon and quotes that need no escape. CR LF counts as
        // one break, so it comes back as a single line feed.
        const QString title = QStringLiteral("Rent; deposit, keys: \"now\" \\ later\r\nline two\nline three");
        // A backslash followed by the letter n must come back as those two characters. If the
        // backslash were not doubled in the file, a parser would read a line break there.
        const QString notes = QStringLiteral("Type \\n for a break; or, \\, not");
        return {draftOf("todo", "42", title, notes, local(2025, 6, 12, 10, 0), false), "todo-42@" + domain(),
                QStringLiteral("Rent; deposit, keys: \"now\" \\ later\nline two\nline three"), notes};
    }
    if (name == QLatin1String("fold-60-61")) {
        // "SUMMARY:" and 52 characters make 60: no fold. "DESCRIPTION:" and 49 make 61.
        return {draftOf("todo", "7", digits(52), digits(49), local(2025, 6, 12, 10, 0), false),
                "todo-7@" + domain(), digits(52), digits(49)};
    }
    if (name == QLatin1String("fold-119-120")) {
        // 8 + 111 = 119: pieces of 60 and 59. 12 + 108 = 120: 60, 59 and 1.
        return {draftOf("todo", "7", digits(111), digits(108), local(2025, 6, 12, 10, 0), false),
                "todo-7@" + domain(), digits(111), digits(108)};
    }
    if (name == QLatin1String("fold-emoji")) {
        // The 60th character of the SUMMARY line is a flag, and so is the 61st; the DESCRIPTION
        // line puts a family (seven code points) and a thumb with its skin tone on each side of
        // its first fold, and flags across the second one. Each run of flags follows a family,
        // after which Qt 6.4's own finder pairs the regional indicators wrongly.
        const QString title = repeated(eAcute, 50) + family + repeated(flagDE + flagJP, 5);
        // 12 for "DESCRIPTION:" and 47 families make 59, so the thumb is the 60th and a family
        // opens the next line. The 56 thumbs and a family reach 118, the Japanese flag is the
        // 119th, and the second fold comes right before the German one.
        const QString notes = repeated(family, 47) + thumb + family + repeated(thumb, 56) + family + flagJP +
                              flagDE + repeated(eAcute, 3);
        return {draftOf("todo", "7", title, notes, local(2025, 6, 12, 10, 0), false), "todo-7@" + domain(),
                title, notes};
    }
    if (name == QLatin1String("all-day-empty")) {
        // 00:30 local is 22:30 UTC the day before: the dates are the local ones. No title gives a
        // bare "SUMMARY:", empty notes no DESCRIPTION. The service's id is percent-encoded.
        return {draftOf("promise", QStringLiteral("a/b c;d@\u00e9%"), QString(), QString(),
                        local(2025, 6, 13, 0, 30), true),
                "promise-a%2Fb%20c%3Bd%40%C3%A9%25@" + domain(), QString(), std::nullopt};
    }
    if (name == QLatin1String("hostile")) {
        // Lone CRs, NEL and the Unicode separators become line breaks; other controls but the tab
        // are dropped; nothing starts a property line.
        const QString title = QStringLiteral("Lunch\rEND:VEVENT") + nel + QStringLiteral("BEGIN:VEVENT") +
                              lineSep + QStringLiteral("SUMMARY:x") + paraSep + QStringLiteral("tab\there") +
                              QChar(0x00) + QChar(0x07) + QChar(0x1B) + QChar(0x7F) + QChar(0x9B) +
                              QChar(0x0B) + QChar(0x0C) + QStringLiteral("end");
        // After the address come CR, CR LF and LF, which is three breaks and not four. Dropping
        // the escape character leaves its "[31m" behind as ordinary text.
        const QString notes = QStringLiteral("\r\nATTACH:https://example.com/x\r\r\n\n") + QChar(0x1B) +
                              QStringLiteral("[31mred");
        // The line break and the colon in the id are percent-encoded, so the UID stays on its own
        // line. 23:30 local is 21:30 UTC on the same day.
        return {draftOf("todo", "9\r\nX-EVIL:1", title, notes, local(2025, 6, 12, 23, 30), false),
                "todo-9%0D%0AX-EVIL%3A1@" + domain(),
                QStringLiteral("Lunch\nEND:VEVENT\nBEGIN:VEVENT\nSUMMARY:x\ntab\thereend"),
                QStringLiteral("\nATTACH:https://example.com/x\n\n\n[31mred")};
    }
    return {};
}

const QStringList goldenNames{"escaping",   "fold-60-61",    "fold-119-120",
                              "fold-emoji", "all-day-empty", "hostile"};

// The golden files name the mail domain of the default build; another build's domain stands in.
QByteArray goldenText(const QString& name)
{
    QFile file(qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/tests/core/data/calendar/") +
               name + QStringLiteral(".ics"));
    // A golden file that cannot be opened gives empty text, so the comparison fails and the case
    // is not passed over.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    text.replace("@todo.velto.invalid", "@" + domain().toUtf8());
    return text;
}

// The mode bits as the file system keeps them (Qt's "user" bits repeat the owner's).
const QFile::Permissions ownerGroupOther = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Creates missing parent folders and replaces a file that is already there. A failed open or a
// short write gives false, so callers can verify the result.
bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ends with a newline, so the "Hidden=true" appended in calendarApps() becomes one more key of the
// same group. The plain entry below differs in that it declares no type.
const QByteArray calendarEntry = "[Desktop Entry]\nType=Application\nName=Cal\nExec=cal %f\n"
                                 "MimeType=text/calendar;\n";
const QByteArray plainEntry = "[Desktop Entry]\nType=Application\nName=Plain\nExec=plain %f\n";

} // namespace

// Tests share a replaced opener, a replaced look-up of calendar applications and one folder on
// disk. init() and cleanup() run around every data row and put all three back, so no row sees what
// another one did.
class tst_CalendarFile : public QObject {
    Q_OBJECT

    QList<QUrl> m_opened;
    // What the replaced opener answers when it is asked to open a file; false plays a desktop that
    // refuses.
    bool m_accept = true;

private Q_SLOTS:
    void init()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        m_opened.clear();
        m_accept = true;
        // Records the address instead of starting an application. The function captures this
        // object, so cleanup() takes it out again.
        Workspace::setOpener([this](const QUrl& url) {
            m_opened << url;
            return m_accept;
        });
        // Answers yes whatever is installed on the machine; rows that need another answer replace
        // it.
        CalendarFile::setAppProbe([] { return true; });
    }
    void cleanup()
    {
        Workspace::setOpener({});
        CalendarFile::setAppProbe({});
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        // Clears the folder after each row. The file count in writtenPrivately() depends on
        // starting from an empty one.
        CalendarFile::removeAll();
    }

    // ---- the text ----------------------------------------------------------------------------

    void goldenFiles_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : goldenNames)
            QTest::newRow(qPrintable(name)) << name;
    }
    void goldenFiles()
    {
        QFETCH(QString, name);
        const Golden g = golden(name);
        // Stamp and calendar are passed in, so the same draft gives the same bytes on every run.
        const QByteArray text = CalendarFile::text(g.draft, stamp(), plusTwoCalendar()).toUtf8();
        // With this variable set, the generated text is saved there. It happens before the
        // comparison, so the new text is available even when the golden file no longer matches.
        if (const QString out = qEnvironmentVariable("VELTO_GOLDEN_OUT"); !out.isEmpty())
            writeText(QDir(out).filePath(name + QStringLiteral(".ics")), text);
        QCOMPARE(text, goldenText(name));

        // Every line break is CR LF, the last line ends with one, no physical line holds a lone
        // half of a flag.
        QVERIFY(text.endsWith("END:VCALENDAR\r\n"));
        // Equal counts mean that each line feed belongs to a CR LF; the next line shows the same
        // for each carriage return.
        QCOMPARE(text.count('\n'), text.count("\r\n"));
        QCOMPARE(text.count('\r'), text.count("\r\n"));
        for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n")))
            QVERIFY2(!endsInsideFlag(line), qPrintable(line));

        verifyReadBack(text, g.draft, g.uid, g.summary, g.description, plusTwoCalendar());
    }

    // Hostile texts of every length around the fold, read back whole.
    void hostileTextsReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        for (int pad = 0; pad < 4; ++pad) {
            const QString p = digits(50 + pad);
            // 70 flags make the SUMMARY line at least 129 characters long. That is more than the
            // 119 that fit on two lines, so a second fold lands among the flags.
            QTest::addRow("flags after %d characters", 50 + pad)
                << p + family + repeated(flagDE, 70) << p + family + repeated(flagDE, 70);
            // CR LF, CR, NEL and the two separators make five breaks. Breaks, semicolon, comma and
            // backslash are each written as two characters, so the shifting start also moves the
            // fold across escapes.
            QTest::addRow("breaks after %d characters", 50 + pad)
                << p + QStringLiteral("\r\n\r") + nel + lineSep + paraSep + QStringLiteral(";,\\") +
                       repeated(flagJP, 3)
                << p + QStringLiteral("\n\n\n\n\n;,\\") + repeated(flagJP, 3);
        }
        // Nothing is left once the controls are dropped, so a bare title and no description are
        // expected.
        QTest::newRow("controls only")
            << QStringLiteral("\x01\x02\x1f\x7f") + QChar(0x80) + QChar(0x9f) << QString();
        // Doubled by escaping, the 80 backslashes take 160 characters and run over more than one
        // fold. A lost or added one would change the number read back.
        QTest::newRow("a backslash at the fold")
            << repeated(QStringLiteral("\\"), 80) << repeated(QStringLiteral("\\"), 80);
    }
    void hostileTextsReadBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        // The same text serves as title and as notes. The two property names differ in length by
        // four characters, so each row tries two positions of the fold.
        const CalendarDraft draft = draftOf("todo", "1", text, text, local(2025, 6, 12, 10, 0), false);
        const QByteArray file = CalendarFile::text(draft, stamp(), plusTwoCalendar()).toUtf8();
        for (const QString& line : QString::fromUtf8(file).split(QStringLiteral("\r\n")))
            QVERIFY2(!endsInsideFlag(line), qPrintable(line));
        verifyReadBack(file, draft, "todo-1@" + domain(), readBack,
                       readBack.isEmpty() ? std::nullopt : std::optional<QString>(readBack),
                       plusTwoCalendar());
    }

    void noNotesNoDescription_data()
    {
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::newRow("absent") << std::optional<QString>();
        // Notes that are present but hold an empty string, as opposed to the absent ones above.
        QTest::newRow("empty") << std::optional<QString>(QString());
    }
    void noNotesNoDescription()
    {
        QFETCH(std::optional<QString>, notes);
        const CalendarDraft draft = draftOf("todo", "1", "Call", notes, local(2025, 6, 12, 10, 0), false);
        const QByteArray file = CalendarFile::text(draft, stamp(), plusTwoCalendar()).toUtf8();
        // Searches the raw text because a parser may drop an empty value, which would hide a bare
        // property. It works as long as neither the title nor the id contains the word.
        QVERIFY(!file.contains("DESCRIPTION"));
        verifyReadBack(file, draft, "todo-1@" + domain(), "Call", std::nullopt, plusTwoCalendar());
    }

    void uid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("uid");
        QTest::newRow("a number") << "todo"
                                  << "42"
                                  << "todo-42";
        QTest::newRow("a promise") << "promise"
                                   << "42"
                                   << "promise-42";
        // Letters, digits, full stop, underscore and hyphen are kept; the rows below show other
        // characters replaced byte by byte.
        QTest::newRow("the plain characters stay") << "todo"
                                                   << "aZ09._-"
                                                   << "todo-aZ09._-";
        QTest::newRow("path and value separators") << "todo"
                                                   << "a/b:c;d,e\\f"
                                                   << "todo-a%2Fb%3Ac%3Bd%2Ce%5Cf";
        QTest::newRow("at sign, percent, space") << "todo"
                                                 << "x@y% z"
                                                 << "todo-x%40y%25%20z";
        QTest::newRow("line breaks") << "todo"
                                     << "1\r\nX:2"
                                     << "todo-1%0D%0AX%3A2";
        // Encoded per UTF-8 byte, not per character: the first letter gives two escapes and the
        // second gives three.
        QTest::newRow("other scripts as UTF-8") << "promise"
                                                << "ü東"
                                                << "promise-%C3%BC%E6%9D%B1";
        // An empty id is accepted and leaves the kind and its hyphen.
        QTest::newRow("an empty id") << "todo"
                                     << ""
                                     << "todo-";
    }
    void uid()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QString, uid);
        const CalendarDraft a = draftOf(kind, id, "A", std::nullopt, local(2025, 6, 12, 10, 0), false);
        const CalendarDraft b = draftOf(kind, id, "B", std::nullopt, local(2025, 6, 13, 10, 0), true);
        QCOMPARE(CalendarFile::uid(a), uid + "@" + domain());
        // The two drafts differ in id, title, start and all-day flag. An equal UID lets a calendar
        // recognise the second file as the same event and not as another one.
        QCOMPARE(CalendarFile::uid(b), CalendarFile::uid(a)); // the same record, the same event
    }

    // ---- the file on disk ----------------------------------------------------------------------

    void writtenPrivately()
    {
        const CalendarDraft draft =
            draftOf("todo", "3", "Call", "Bring keys", local(2025, 6, 12, 10, 0), false);
        // write() takes no stamp and no calendar, so the text follows the process's clock and
        // zone. The read-back below therefore uses Calendar::current().
        const std::optional<QString> path = CalendarFile::write(draft);
        QVERIFY(path);
        const QFileInfo info(*path);
        QCOMPARE(info.fileName(), "event-" + draft.id.toString(QUuid::WithoutBraces).toUpper() + ".ics");
        QCOMPARE(info.dir().dirName(), QStringLiteral("Velto To Do"));
        // The slash at the end keeps a sibling folder whose name merely begins the same way from
        // passing.
        QVERIFY(info.absoluteFilePath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/"));
        // The owner may read and write the file and nobody else has access. The folder in the next
        // check also needs the execute bit, without which the owner could not enter it.
        QCOMPARE(info.permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(info.absolutePath()).permissions() & ownerGroupOther,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray text = readAll(*path);
        // Parsers expect BEGIN as the very first bytes, so a byte order mark must not precede it.
        QVERIFY(!text.startsWith("\xEF\xBB\xBF"));
        verifyReadBack(text, draft, "todo-3@" + domain(), "Call", QStringLiteral("Bring keys"),
                       Calendar::current());

        // The same draft again rewrites its file; a new draft of the same to-do gets its own.
        QVERIFY(writeText(*path, "stale"));
        // The name comes from the draft's id, so the path is the same and the stale content is
        // replaced from its first byte.
        QCOMPARE(CalendarFile::write(draft), path);
        QVERIFY(readAll(*path).startsWith("BEGIN:VCALENDAR\r\n"));
        CalendarDraft next = draft;
        next.id = QUuid::createUuid();
        const std::optional<QString> nextPath = CalendarFile::write(next);
        QVERIFY(nextPath && *nextPath != *path);
        // One file per draft: the rewrite added none beside the original.
        QCOMPARE(QDir(info.absolutePath()).entryList(QDir::Files).size(), 2);

        CalendarFile::removeAll();
        QVERIFY(!QFileInfo::exists(*path) && !QFileInfo::exists(*nextPath));
        // The folder goes as well as the files, so a later write has to create it again.
        QVERIFY(!QFileInfo::exists(info.absolutePath()));
    }

    void allDayInTheCurrentZone()
    {
        // The file's own stamp and dates come from the process's zone (UTC+2 here): an all-day
        // event at 00:30 local keeps its local day.
        const CalendarDraft draft =
            draftOf("todo", "3", "Offsite", std::nullopt, local(2025, 6, 13, 0, 30), true);
        const std::optional<QString> path = CalendarFile::write(draft);
        QVERIFY(path);
        const QByteArray text = readAll(*path);
        // 00:30 local on the 13th is 22:30 UTC on the 12th, so dates taken from UTC would be a day
        // early.
        QVERIFY(text.contains("\r\nDTSTART;VALUE=DATE:20250613\r\nDTEND;VALUE=DATE:20250614\r\n"));
    }

    void handOver_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("hasApp");
        QTest::addColumn<bool>("desktopAccepts");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("opened");
        using O = CalendarFile::Outcome;
        QTest::newRow("a calendar app takes the file")
            << false << true << true << true << int(O::handedOver) << true;
        // The file is still expected on disk afterwards; the missing application just keeps the
        // opener from being called.
        QTest::newRow("no calendar app: nothing is opened")
            << false << false << true << true << int(O::noCalendarApp) << false;
        // The opener was asked and said no, so this row counts as opened although the hand-over
        // failed.
        QTest::newRow("the desktop refuses") << false << true << false << true << int(O::refused) << true;
        // Succeeds with no calendar application and a refusing desktop, because neither is
        // consulted. The test below still expects the file to exist.
        QTest::newRow("demo mode writes and opens nothing")
            << true << false << false << true << int(O::handedOver) << false;
        QTest::newRow("the folder cannot be written")
            << false << true << true << false << int(O::notWritten) << false;
        // A failed write is reported ahead of demo mode's success, so writing comes first there
        // too.
        QTest::newRow("not even in demo mode")
            << true << true << true << false << int(O::notWritten) << false;
    }
    void handOver()
    {
        QFETCH(bool, demo);
        QFETCH(bool, hasApp);
        QFETCH(bool, desktopAccepts);
        QFETCH(bool, writable);
        QFETCH(int, outcome);
        QFETCH(bool, opened);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), demo);
        CalendarFile::setAppProbe([hasApp] { return hasApp; });
        m_accept = desktopAccepts;
        QString blocker;
        if (!writable) {
            // A file where the folder belongs: nothing can be written into it.
            blocker = CalendarFile::folder();
            // A plain file cannot take the place of a folder that exists, so the folder goes
            // first. The call also succeeds when there is none.
            QVERIFY(QDir(blocker).removeRecursively());
            QVERIFY(writeText(blocker, "not a folder"));
        }

        const CalendarDraft draft =
            draftOf("todo", "1", "Call", std::nullopt, local(2025, 6, 12, 10, 0), false);
        QCOMPARE(int(CalendarFile::hand(draft)), outcome);
        // open() repeats the whole hand-over and reduces the outcome to a yes or no. That second
        // run is why two openings are expected below.
        QCOMPARE(CalendarFile::open(draft), outcome == int(CalendarFile::Outcome::handedOver));
        QCOMPARE(m_opened.size(), opened ? 2 : 0);
        const QString expectedName = "event-" + draft.id.toString(QUuid::WithoutBraces).toUpper() + ".ics";
        if (opened) {
            QVERIFY(m_opened.front().isLocalFile());
            QCOMPARE(QFileInfo(m_opened.front().toLocalFile()).fileName(), expectedName);
        }
        // Holds for each row with a writable folder, including those where no application takes
        // the file.
        if (writable)
            QVERIFY(QFileInfo::exists(QDir(CalendarFile::folder()).filePath(expectedName)));
        // There is a text for the user exactly when the hand-over did not succeed.
        QCOMPARE(CalendarFile::problemText(CalendarFile::Outcome(outcome)).isEmpty(),
                 outcome == int(CalendarFile::Outcome::handedOver));
        // Comes last because both hand-overs need the obstacle, and it has to go so that later
        // rows can create the folder.
        if (!blocker.isEmpty())
            QVERIFY(QFile::remove(blocker));
    }

    // ---- the look-up of a calendar application -------------------------------------------------

    void calendarApps_data()
    {
        QTest::addColumn<QStringList>("files"); // "path=content-key" pairs under the temp root
        QTest::addColumn<QStringList>("handlers");
        QTest::newRow("nothing installed") << QStringList{} << QStringList{};
        QTest::newRow("an entry that declares the type")
            << QStringList{"data/applications/cal.desktop=cal"} << QStringList{"cal.desktop"};
        // An entry is identified by its path below the applications folder with slashes turned
        // into hyphens, so org/cal.desktop becomes org-cal.desktop.
        QTest::newRow("an entry in a subfolder")
            << QStringList{"data/applications/org/cal.desktop=cal"} << QStringList{"org-cal.desktop"};
        QTest::newRow("an entry for other types only")
            << QStringList{"data/applications/plain.desktop=plain"} << QStringList{};
        // Hidden=true means the entry counts as deleted, even though it declares the type.
        QTest::newRow("a hidden entry")
            << QStringList{"data/applications/cal.desktop=hidden"} << QStringList{};
        // The default is enough for an entry that does not declare the type itself, and it goes
        // ahead of the one that does.
        QTest::newRow("a default that is installed comes first")
            << QStringList{"data/applications/cal.desktop=cal", "data/applications/plain.desktop=plain",
                           "config/mimeapps.list=default-plain"}
            << QStringList{"plain.desktop", "cal.desktop"};
        QTest::newRow("a default that is not installed")
            << QStringList{"config/mimeapps.list=default-missing"} << QStringList{};
        // The entry does not declare the type; the cache alone connects it.
        QTest::newRow("the cache names an entry")
            << QStringList{"data/applications/plain.desktop=plain",
                           "data/applications/mimeinfo.cache=cache-plain"}
            << QStringList{"plain.desktop"};
        // A removal in the configuration overrides what the entry declares about itself.
        QTest::newRow("a removed association")
            << QStringList{"data/applications/cal.desktop=cal", "config/mimeapps.list=removed-cal"}
            << QStringList{};
    }
    void calendarApps()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, handlers);
        QTemporaryDir root;
        const QHash<QString, QByteArray> contents{
            {"cal", calendarEntry},
            {"plain", plainEntry},
            {"hidden", calendarEntry + "Hidden=true\n"},
            {"default-plain", "[Default Applications]\ntext/calendar=plain.desktop;\n"},
            {"default-missing", "[Default Applications]\ntext/calendar=gone.desktop;\n"},
            {"cache-plain", "[MIME Cache]\ntext/calendar=plain.desktop;\n"},
            {"removed-cal", "[Removed Associations]\ntext/calendar=cal.desktop;\n"},
        };
        // Each pair is split at its equals sign: the left part is a path below the temporary root,
        // the right part a key into the table above.
        for (const QString& entry : std::as_const(files)) {
            const QStringList parts = entry.split('=');
            QVERIFY(writeText(root.filePath(parts[0]), contents.value(parts[1])));
        }
        // The look-up searches these two folders in place of the machine's own, so installed
        // applications cannot change the result. Folders a row does not fill do not exist, which
        // has to count as empty.
        CalendarApps::Folders folders;
        folders.config = {root.filePath("config")};
        folders.data = {root.filePath("data")};
        // The order is part of the comparison, since the default has to come first.
        QCOMPARE(CalendarApps::handlers(CalendarApps::calendarType(), folders), handlers);
    }
};

// As a class with Q_OBJECT lives in this source file, the moc output included below must be
// compiled together with it.
VELTO_TEST_MAIN(tst_CalendarFile)
#include "tst_CalendarFile.moc"

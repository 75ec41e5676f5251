// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The calendar hand-over: the event made from a to-do, the calendar file (escaping, folding,
// where and how it is written), the look-up of a calendar application, and the hand-over's outcome.

#include "support/TestEnv.h"

#include "core/calendar/CalendarApps.h"
#include "core/calendar/CalendarDraft.h"
#include "core/calendar/CalendarFile.h"
#include "core/dates/ServerDate.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace velto;

namespace {

QDateTime berlin(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin"));
}

QString iso(const QDateTime& moment)
{
    return isoFractional(moment);
}

Calendar berlinCalendar()
{
    return Calendar(QTimeZone("Europe/Berlin"), QLocale(QLocale::English, QLocale::UnitedStates));
}

bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The mode bits as the file system keeps them (Qt's "user" bits repeat the owner's).
const QFile::Permissions ownerGroupOther = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

const QByteArray calendarEntry = "[Desktop Entry]\nType=Application\nName=Cal\nExec=cal %f\n"
                                 "MimeType=text/calendar;\n";
const QByteArray plainEntry = "[Desktop Entry]\nType=Application\nName=Plain\nExec=plain %f\n";

} // namespace

class tst_CalendarFile : public QObject {
    Q_OBJECT

    QList<QUrl> m_opened;
    bool m_accept = true;

private Q_SLOTS:
    void init()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        m_opened.clear();
        m_accept = true;
        Workspace::setOpener([this](const QUrl& url) {
            m_opened << url;
            return m_accept;
        });
        CalendarFile::setAppProbe([] { return true; });
    }
    void cleanup()
    {
        Workspace::setOpener({});
        CalendarFile::setAppProbe({});
    }

    void draftStart_data()
    {
        QTest::addColumn<QString>("eventAt");
        QTest::addColumn<bool>("allDayEvent");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("inferred");
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("allDay");

        // Now is Wednesday 2025-03-12 10:20 in Berlin.
        const QString event = iso(berlin(2025, 3, 14, 9, 0));
        const QString due = iso(berlin(2025, 3, 13, 17, 0));
        const QString laterReminder = iso(berlin(2025, 3, 12, 8, 0));
        const QString pastReminder = iso(berlin(2025, 3, 11, 23, 0));
        QTest::newRow("the e-mail's event time comes first")
            << event << false << due << false << laterReminder << berlin(2025, 3, 14, 9, 0)
            << berlin(2025, 3, 14, 10, 0) << false;
        QTest::newRow("an all-day event covers its day")
            << event << true << due << false << QString() << berlin(2025, 3, 14, 0, 0)
            << berlin(2025, 3, 15, 0, 0) << true;
        QTest::newRow("then the due date")
            << QString() << false << due << false << laterReminder << berlin(2025, 3, 13, 17, 0)
            << berlin(2025, 3, 13, 18, 0) << false;
        QTest::newRow("an inferred due date is passed over")
            << QString() << false << due << true << laterReminder << berlin(2025, 3, 12, 8, 0)
            << berlin(2025, 3, 12, 9, 0) << false;
        QTest::newRow("a reminder earlier today still counts")
            << QString() << false << QString() << false << laterReminder << berlin(2025, 3, 12, 8, 0)
            << berlin(2025, 3, 12, 9, 0) << false;
        QTest::newRow("a reminder before today does not: the next full hour")
            << QString() << false << QString() << false << pastReminder << berlin(2025, 3, 12, 11, 0)
            << berlin(2025, 3, 12, 12, 0) << false;
        QTest::newRow("unreadable dates count as none")
            << "tomorrow" << true << "2025-03-13" << false << "soon" << berlin(2025, 3, 12, 11, 0)
            << berlin(2025, 3, 12, 12, 0) << false;
    }
    void draftStart()
    {
        QFETCH(QString, eventAt);
        QFETCH(bool, allDayEvent);
        QFETCH(QString, due);
        QFETCH(bool, inferred);
        QFETCH(QString, reminder);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, allDay);

        TodoTask task;
        task.id = FlexibleID(QStringLiteral("7"));
        task.title = QStringLiteral("  Pay rent \n");
        if (!eventAt.isEmpty()) {
            task.auto_event_at = eventAt;
            task.auto_event_all_day = allDayEvent;
        }
        if (!due.isEmpty())
            task.due_at = due;
        task.deadline_inferred = inferred;
        if (!reminder.isEmpty())
            task.reminder_at = reminder;

        const CalendarDraft draft =
            CalendarDraft::fromTask(task, berlin(2025, 3, 12, 10, 20), berlinCalendar());
        QCOMPARE(draft.start, start);
        QCOMPARE(draft.end, end);
        QCOMPARE(draft.allDay, allDay);
        QCOMPARE(draft.title, QStringLiteral("Pay rent"));
        QVERIFY(!draft.notes);
        QVERIFY(draft.task());
        QCOMPARE(draft.task()->id.value, QStringLiteral("7"));
        QVERIFY(!draft.id.isNull());
    }

    void draftTitleAndNotes()
    {
        TodoTask task;
        task.id = FlexibleID(QStringLiteral("1"));
        task.title = QStringLiteral(" \t ");
        task.notes = QStringLiteral("\n Bring the keys \n");
        const QDateTime now = berlin(2025, 3, 12, 10, 0);
        const CalendarDraft a = CalendarDraft::fromTask(task, now, berlinCalendar());
        const CalendarDraft b = CalendarDraft::fromTask(task, now, berlinCalendar());
        QCOMPARE(a.title, QStringLiteral("To-do"));
        QCOMPARE(a.notes, std::optional<QString>(QStringLiteral("Bring the keys")));
        QVERIFY(a.id != b.id);                         // every hand-over is a new event
        QCOMPARE(a.start, berlin(2025, 3, 12, 11, 0)); // on the hour: the next one
    }

    void escapeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Lunch with Ana"
                               << "Lunch with Ana";
        QTest::newRow("separators") << "a,b;c\\d"
                                    << "a\\,b\\;c\\\\d";
        QTest::newRow("CR LF is one break") << "a\r\nb"
                                            << "a\\nb";
        QTest::newRow("LF, CR, VT, FF, NEL") << QStringLiteral("a\nb\rc\vd\fe") + QChar(0x85) + "f"
                                             << "a\\nb\\nc\\nd\\ne\\nf";
        QTest::newRow("Unicode line and paragraph separators")
            << QStringLiteral("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c"
            << "a\\nb\\nc";
        QTest::newRow("other controls are dropped")
            << QStringLiteral("a") + QChar(0) + "b" + QChar(7) + "c" + QChar(0x7F) + "d" + QChar(0x9B) + "e"
            << "abcde";
        QTest::newRow("a tab becomes a space") << "a\tb"
                                               << "a b";
        QTest::newRow("other scripts stay")
            << QStringLiteral("Café — 東京 🎉") << QStringLiteral("Café — 東京 🎉");
    }
    void escapeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(CalendarFile::escapeText(text), escaped);
    }

    void contentCannotBeInjected()
    {
        CalendarDraft draft;
        draft.id = QUuid::createUuid();
        draft.title = QStringLiteral("Lunch\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:Injected");
        draft.notes = QStringLiteral("Line one\nATTACH:http://example.com/x") + QChar(0x2028) + "end";
        draft.start = berlin(2025, 3, 12, 12, 0);
        draft.end = berlin(2025, 3, 12, 13, 0);
        const QByteArray text = CalendarFile::content(draft, berlin(2025, 3, 12, 10, 0));

        QVERIFY(text.endsWith("END:VCALENDAR\r\n"));
        const QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.count("BEGIN:VEVENT\r"), 1);
        QCOMPARE(lines.count("END:VEVENT\r"), 1);
        for (QByteArray line : lines) {
            if (line.isEmpty())
                continue;
            QVERIFY2(line.endsWith('\r'), line.constData()); // CRLF everywhere, no bare LF
            line.chop(1);
            QVERIFY2(!line.contains('\r'), line.constData());
            QVERIFY2(!line.startsWith("ATTACH") && !line.startsWith("SUMMARY:Injected"), line.constData());
        }
        QVERIFY(text.contains("DTSTART:20250312T110000Z\r\n"));
        QVERIFY(text.contains("DTEND:20250312T120000Z\r\n"));
        QVERIFY(text.contains("DTSTAMP:20250312T090000Z\r\n"));
        QVERIFY(text.contains("UID:" + draft.id.toString(QUuid::WithoutBraces).toUtf8() + "@velto-todo\r\n"));
    }

    void longLinesAreFoldedWithoutSplittingCharacters()
    {
        CalendarDraft draft;
        draft.id = QUuid::createUuid();
        draft.title = QString(60, QChar(0x00E9)) + QStringLiteral("🎉🎉🎉"); // two bytes each, then four
        draft.start = berlin(2025, 3, 12, 12, 0);
        draft.end = berlin(2025, 3, 12, 13, 0);
        const QByteArray text = CalendarFile::content(draft, berlin(2025, 3, 12, 10, 0));
        QByteArray unfolded = text;
        unfolded.replace("\r\n ", "");
        QVERIFY(unfolded.contains("SUMMARY:" + draft.title.toUtf8() + "\r\n"));
        for (const QByteArray& line : text.split('\n')) {
            QVERIFY2(line.size() <= 76, line.constData());     // 75 bytes and the CR
            QVERIFY(QString::fromUtf8(line).toUtf8() == line); // every line is whole UTF-8
        }
    }

    void allDayDatesHaveNoTime()
    {
        TodoTask task;
        task.id = FlexibleID(QStringLiteral("1"));
        task.title = QStringLiteral("Offsite");
        task.auto_event_at = iso(berlin(2025, 3, 14, 0, 30));
        task.auto_event_all_day = true;
        const CalendarDraft draft =
            CalendarDraft::fromTask(task, berlin(2025, 3, 12, 10, 0), berlinCalendar());
        const QByteArray text = CalendarFile::content(draft, berlin(2025, 3, 12, 10, 0));
        QVERIFY(text.contains("DTSTART;VALUE=DATE:20250314\r\n"));
        QVERIFY(text.contains("DTEND;VALUE=DATE:20250315\r\n"));
    }

    void writtenPrivately()
    {
        CalendarDraft draft;
        draft.id = QUuid::createUuid();
        draft.title = QStringLiteral("Call");
        draft.start = berlin(2025, 3, 12, 12, 0);
        draft.end = berlin(2025, 3, 12, 13, 0);
        const std::optional<QString> path = CalendarFile::write(draft);
        QVERIFY(path);
        const QFileInfo info(*path);
        QCOMPARE(info.fileName(),
                 QStringLiteral("event-") + draft.id.toString(QUuid::WithoutBraces) + ".ics");
        QCOMPARE(info.dir().dirName(), QStringLiteral("Velto To Do"));
        QVERIFY(info.absoluteFilePath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/"));
        QCOMPARE(info.permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(info.absolutePath()).permissions() & ownerGroupOther,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile file(*path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("BEGIN:VCALENDAR\r\n"));
    }

    void handOver_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("hasApp");
        QTest::addColumn<bool>("desktopAccepts");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("opened");
        QTest::newRow("a calendar app takes the file")
            << false << true << true << int(CalendarFile::Outcome::handedOver) << 1;
        QTest::newRow("no calendar app: nothing is opened")
            << false << false << true << int(CalendarFile::Outcome::noCalendarApp) << 0;
        QTest::newRow("the desktop refuses")
            << false << true << false << int(CalendarFile::Outcome::refused) << 1;
        QTest::newRow("demo mode opens nothing")
            << true << false << false << int(CalendarFile::Outcome::handedOver) << 0;
    }
    void handOver()
    {
        QFETCH(bool, demo);
        QFETCH(bool, hasApp);
        QFETCH(bool, desktopAccepts);
        QFETCH(int, outcome);
        QFETCH(int, opened);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), demo);
        CalendarFile::setAppProbe([hasApp] { return hasApp; });
        m_accept = desktopAccepts;

        TodoTask task;
        task.id = FlexibleID(QStringLiteral("1"));
        task.title = QStringLiteral("Call");
        const CalendarDraft draft =
            CalendarDraft::fromTask(task, QDateTime::currentDateTime(), Calendar::current());
        QCOMPARE(int(CalendarFile::hand(draft)), outcome);
        QCOMPARE(CalendarFile::open(draft), outcome == int(CalendarFile::Outcome::handedOver));
        QCOMPARE(m_opened.size(), opened * 2);
        if (opened) {
            QVERIFY(m_opened.front().isLocalFile());
            QVERIFY(m_opened.front().toLocalFile().endsWith(".ics"));
        }
        QCOMPARE(CalendarFile::problemText(CalendarFile::Outcome(outcome)).isEmpty(),
                 outcome == int(CalendarFile::Outcome::handedOver));
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }

    void calendarApps_data()
    {
        QTest::addColumn<QStringList>("files"); // "path=content-key" pairs under the temp root
        QTest::addColumn<QStringList>("handlers");
        QTest::newRow("nothing installed") << QStringList{} << QStringList{};
        QTest::newRow("an entry that declares the type")
            << QStringList{"data/applications/cal.desktop=cal"} << QStringList{"cal.desktop"};
        QTest::newRow("an entry in a subfolder")
            << QStringList{"data/applications/org/cal.desktop=cal"} << QStringList{"org-cal.desktop"};
        QTest::newRow("an entry for other types only")
            << QStringList{"data/applications/plain.desktop=plain"} << QStringList{};
        QTest::newRow("a hidden entry")
            << QStringList{"data/applications/cal.desktop=hidden"} << QStringList{};
        QTest::newRow("a default that is installed comes first")
            << QStringList{"data/applications/cal.desktop=cal", "data/applications/plain.desktop=plain",
                           "config/mimeapps.list=default-plain"}
            << QStringList{"plain.desktop", "cal.desktop"};
        QTest::newRow("a default that is not installed")
            << QStringList{"config/mimeapps.list=default-missing"} << QStringList{};
        QTest::newRow("the cache names an entry")
            << QStringList{"data/applications/plain.desktop=plain",
                           "data/applications/mimeinfo.cache=cache-plain"}
            << QStringList{"plain.desktop"};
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
        for (const QString& entry : std::as_const(files)) {
            const QStringList parts = entry.split('=');
            QVERIFY(writeText(root.filePath(parts[0]), contents.value(parts[1])));
        }
        CalendarApps::Folders folders;
        folders.config = {root.filePath("config")};
        folders.data = {root.filePath("data")};
        QCOMPARE(CalendarApps::handlers(CalendarApps::calendarType(), folders), handlers);
    }
};

VELTO_TEST_MAIN(tst_CalendarFile)
#include "tst_CalendarFile.moc"

/*
 * Checks which to-dos the read-out shortcuts choose and the exact sentences they make of them.
 * Tasks go through todayTitles() or importantTitles(), which filter, trim and cut, and the
 * resulting titles go into today() or important(), which join them; added() takes a single title.
 * Nothing is fetched or stored: the tasks are built here by small helpers, and time zone, calendar
 * and current moment are constants, so the results do not depend on the day or machine of the run.
 */
#include "support/TestEnv.h"

#include "intents/ShortcutDialogs.h"

// What the read-out shortcuts pick and how they say it.

using namespace velto;

namespace {

const QTimeZone berlin("Europe/Berlin");
const Calendar calendar(berlin, QLocale(QLocale::English));
// 10:00 in Berlin is 08:00 UTC on that day, as summer time is in force. The tasks below give their
// times in UTC. The three constants build on each other and are initialised in the order they
// stand in.
const QDateTime now(QDate(2024, 5, 2), QTime(10, 0), berlin);

// The title serves as the id too, so tasks with different titles have different ids. The remaining
// fields keep their defaults, and each test sets just the one it is about.
TodoTask task(const QString& title)
{
    TodoTask t;
    t.id.value = title;
    t.title = title;
    return t;
}

TodoTask inToday(const QString& title)
{
    TodoTask t = task(title);
    t.in_my_day = true;
    return t;
}

QStringList numbered(int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles << QStringLiteral("T%1").arg(i);
    return titles;
}

} // namespace

class tst_ShortcutDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // kind picks the function under test. Up to six titles are named: nine give T1 to T6 "And 3
    // more.", seven give "And 1 more.", and six give no tail.
    void dialogs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("today, nine: six named and a count")
            << "today" << numbered(9) << "Today: T1, T2, T3, T4, T5, T6. And 3 more.";
        QTest::newRow("today, seven")
            << "today" << numbered(7) << "Today: T1, T2, T3, T4, T5, T6. And 1 more.";
        QTest::newRow("today, exactly six: nothing after the stop")
            << "today" << numbered(6) << "Today: T1, T2, T3, T4, T5, T6.";
        QTest::newRow("today, one") << "today" << numbered(1) << "Today: T1.";
        QTest::newRow("today, none") << "today" << QStringList() << "Nothing is planned or due today.";
        // An empty title keeps its place between the commas, so the number of entries still
        // matches the number of to-dos.
        QTest::newRow("today, an empty title between two others")
            << "today" << QStringList{"a", "", "b"} << "Today: a, , b.";
        // QString::arg() replaces markers wherever it finds them. A sentence built by several
        // calls in a row would fill in the "%1" that came with the title.
        QTest::newRow("today, a title that looks like a placeholder")
            << "today" << QStringList{"%2 and %1"} << "Today: %2 and %1.";
        QTest::newRow("important, nine: never the tail")
            << "important" << numbered(9) << "Important: T1, T2, T3, T4, T5, T6.";
        QTest::newRow("important, none") << "important" << QStringList() << "Nothing is marked important.";
        QTest::newRow("added, trimmed") << "added" << QStringList{" \n Milk\t"} << "Added: Milk";
        QTest::newRow("added, no title") << "added" << QStringList{""} << "Added: ";
    }
    void dialogs()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, titles);
        QFETCH(QString, dialog);
        if (kind == QLatin1String("today"))
            QCOMPARE(ShortcutDialogs::today(titles), dialog);
        else if (kind == QLatin1String("important"))
            QCOMPARE(ShortcutDialogs::important(titles), dialog);
        else
            QCOMPARE(ShortcutDialogs::added(titles.first()), dialog);
    }

    // A title comes from the service or someone's mail and may be millions of characters long;
    // what the shortcuts give out is cut as a notice's title is, so a read-out is a line, not
    // megabytes. The whole title stays in the store.
    void longTitlesAreCut_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        const QString longest(ShortcutDialogs::maxTitleLength, QLatin1Char('a'));
        QTest::newRow("at the bound") << longest << longest;
        QTest::newRow("trimmed first, then at the bound") << "  " + longest + "\n" << longest;
        // One character too many costs two: the last place goes to the ellipsis, so the result is
        // again exactly maxTitleLength long.
        QTest::newRow("one beyond") << longest + "b" << QString(ShortcutDialogs::maxTitleLength - 1, QLatin1Char('a')) + QStringLiteral("…");
        QTest::newRow("twenty million") << QString(20'000'000, QLatin1Char('x'))
                                        << QString(ShortcutDialogs::maxTitleLength - 1, QLatin1Char('x')) + QStringLiteral("…");
        // A flag is one character of two code points: never cut between them.
        const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
        // Each flag takes four QChars but counts as one character. One flag beyond the bound
        // therefore leaves maxTitleLength - 1 whole flags and the ellipsis; counting QChars or
        // code points would cut far earlier.
        QTest::newRow("flags stay whole") << flag.repeated(ShortcutDialogs::maxTitleLength + 1)
                                          << flag.repeated(ShortcutDialogs::maxTitleLength - 1) + QStringLiteral("…");
    }
    void longTitlesAreCut()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(ShortcutDialogs::shownTitle(title), shown);
        // The same title is then sent through both filters and into the sentences. Marked for
        // today and as important, the task passes either filter, so the cut must show up in each
        // place a title is given out.
        TodoTask t = inToday(title);
        t.important = true;
        QCOMPARE(ShortcutDialogs::todayTitles({t}, now, calendar), QStringList{shown});
        QCOMPARE(ShortcutDialogs::importantTitles({t}), QStringList{shown});
        QCOMPARE(ShortcutDialogs::today({ShortcutDialogs::todayTitles({t}, now, calendar)}),
                 QStringLiteral("Today: %1.").arg(shown));
        QCOMPARE(ShortcutDialogs::added(title), QStringLiteral("Added: %1").arg(shown));
    }

    void listNamesAreCutBeyondTheirOwnBound()
    {
        const QString longest(ShortcutDialogs::maxListNameLength, QLatin1Char('n'));
        QCOMPARE(ShortcutDialogs::shownListName(longest), longest);
        QCOMPARE(ShortcutDialogs::shownListName(QString(5'000'000, QLatin1Char('n'))),
                 QString(ShortcutDialogs::maxListNameLength - 1, QLatin1Char('n')) + QStringLiteral("…"));
    }

    void whatIsOnToday()
    {
        TodoTask dueToday = task("due today");
        // 17:00 in Berlin on the same day, so it belongs to today although it is not marked for
        // it. The reminder further down, at 20:00 Berlin time, counts in the same way.
        dueToday.due_at = QStringLiteral("2024-05-02T15:00:00Z");
        TodoTask dueTomorrow = task("due tomorrow");
        dueTomorrow.due_at = QStringLiteral("2024-05-03T12:00:00Z");
        TodoTask overdue = task("overdue");
        // Its day has passed, and being late does not bring a to-do into this list.
        overdue.due_at = QStringLiteral("2024-04-30T12:00:00Z");
        TodoTask remindToday = task("remind today");
        remindToday.reminder_at = QStringLiteral("2024-05-02T18:00:00Z");
        TodoTask suggested = inToday("suggested");
        suggested.suggested = true;
        TodoTask done = inToday("done");
        done.completed_at = QString(); // present, even empty: completed
        TodoTask spaces = inToday("   ");
        spaces.title = QStringLiteral(" \n ");
        TodoTask untitled = inToday("untitled");
        untitled.title.reset();

        const std::vector<TodoTask> tasks{inToday("first"), dueTomorrow, dueToday, overdue, remindToday,
                                          suggested,        done,        spaces,   untitled};
        // The service's order; the "show_due_in_today" setting is not asked.
        QCOMPARE(ShortcutDialogs::todayTitles(tasks, now, calendar),
                 (QStringList{"first", "due today", "remind today", "", ""}));
    }

    void whatIsImportant()
    {
        TodoTask a = task("a");
        a.important = true;
        TodoTask b = task("b");
        b.important = false;
        TodoTask suggested = task("suggested");
        suggested.important = true;
        suggested.suggested = true;
        TodoTask done = task("done");
        done.important = true;
        done.completed_at = QStringLiteral("2024-05-01T10:00:00Z");
        TodoTask c = task(" c ");
        c.important = true;
        // b is not marked, one is just a suggestion and one is completed, which leaves a and c.
        // The title " c " comes back trimmed.
        QCOMPARE(ShortcutDialogs::importantTitles({a, b, suggested, done, c}), (QStringList{"a", "c"}));
    }
};

VELTO_TEST_MAIN(tst_ShortcutDialogs)
#include "tst_ShortcutDialogs.moc"

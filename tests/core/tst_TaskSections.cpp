// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "ListFixtures.h"

#include "core/presentation/TaskSection.h"

using namespace velto;
using namespace velto::test;

namespace {

// "title: id id" per section, for compact comparisons.
QStringList describe(const std::vector<TaskSection>& sections)
{
    // Each section becomes "id|title:ids", with "-" where the title is missing. An empty section
    // still gives a string that ends in the colon, such as "This week|This week:", so a comparison
    // also checks that empty sections are present and in their place.
    QStringList out;
    for (const TaskSection& section : sections)
        out.append(section.id + u'|' + section.title.value_or(QStringLiteral("-")) + u':' +
                   ids(copiesOf(section.tasks)).join(u' '));
    return out;
}

} // namespace

class tst_TaskSections : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected ids are listed in the order sortedByPlannedDate must return. Most rows give the
    // to-dos in a different order, so handing the input back unchanged would fail.
    void dateOrder_data()
    {
        QTest::addColumn<Tasks>("tasks");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty") << Tasks{} << QStringList{};
        QTest::newRow("one") << Tasks{Task("a")} << QStringList{"a"};
        // Monday 17 June due, reminder Saturday 15 June: Monday counts.
        QTest::newRow("due date before reminder") << Tasks{Task("due-monday-remind-saturday")
                                                               .due("2024-06-17T10:00:00Z")
                                                               .reminder("2024-06-15T10:00:00Z"),
                                                           Task("sunday").due("2024-06-16T10:00:00Z")}
                                                  << QStringList{"sunday", "due-monday-remind-saturday"};
        QTest::newRow("reminder when there is no due date")
            << Tasks{Task("due-friday").due("2024-06-14T10:00:00Z"),
                     Task("remind-thursday").reminder("2024-06-13T10:00:00Z")}
            << QStringList{"remind-thursday", "due-friday"};
        QTest::newRow("unreadable due date falls back to the reminder")
            << Tasks{Task("due-friday").due("2024-06-14T10:00:00Z"),
                     Task("bad-due").due("friday").reminder("2024-06-13T10:00:00Z")}
            << QStringList{"bad-due", "due-friday"};
        // 12:00 at +02:00 is 10:00 UTC, so all three to-dos fall on one instant and the sort has
        // to be stable. The ids run backwards so that a tie broken by id would give x, y, z and
        // fail.
        QTest::newRow("equal moments keep their order")
            << Tasks{Task("z").due("2024-06-14T10:00:00Z"), Task("y").due("2024-06-14T12:00:00+02:00"),
                     Task("x").due("2024-06-14T10:00:00.000Z")}
            << QStringList{"z", "y", "x"};
        // 11:59 at +02:00 is 09:59 UTC and comes before 10:00:00.5 UTC, although as text "10:00"
        // sorts before "11:59". A plain string comparison would reverse this row.
        QTest::newRow("instants, not texts") << Tasks{Task("later").due("2024-06-14T10:00:00.5Z"),
                                                      Task("earlier").due("2024-06-14T11:59:00+02:00")}
                                             << QStringList{"earlier", "later"};
        // "soon" cannot be read as a date, so u2 ranks with the undated to-dos and stays between
        // u1 and u3. Even a date in 2030 goes ahead of them.
        QTest::newRow("undated last, in their order")
            << Tasks{Task("u1"), Task("d").due("2030-01-01T00:00:00Z"), Task("u2").due("soon"), Task("u3")}
            << QStringList{"d", "u1", "u2", "u3"};
    }

    void dateOrder()
    {
        QFETCH(Tasks, tasks);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(TaskSections::sortedByPlannedDate(tasks)), expected);
    }

    // The weekday number follows 1 for Sunday and 2 for Monday. It decides only where "This week"
    // ends; the day sections depend on now alone.
    void byDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QStringList>("expected");

        // Berlin; the to-dos below are dated from Tuesday 11 June to Monday 17 June 2024.
        QTest::newRow("Wednesday, weeks from Sunday")
            << noon() << 1
            << QStringList{"Earlier|Earlier:yesterday", "Today|Today:today-early today-late",
                           "Tomorrow|Tomorrow:tomorrow", "This week|This week:friday saturday",
                           "Later|Later:sunday monday"};
        // With weeks from Monday, the current week runs to Sunday 16 June, so "sunday" moves from
        // Later into This week and only "monday" is left over.
        QTest::newRow("Wednesday, weeks from Monday")
            << noon() << 2
            << QStringList{"Earlier|Earlier:yesterday", "Today|Today:today-early today-late",
                           "Tomorrow|Tomorrow:tomorrow", "This week|This week:friday saturday sunday",
                           "Later|Later:monday"};
        // Friday 14 June with weeks from Sunday: the week ends after tomorrow, Saturday.
        QTest::newRow("week ends tomorrow: This week stays empty")
            << QDateTime::fromString(QStringLiteral("2024-06-14T10:00:00Z"), Qt::ISODate) << 1
            << QStringList{"Earlier|Earlier:yesterday today-early today-late tomorrow", "Today|Today:friday",
                           "Tomorrow|Tomorrow:saturday", "This week|This week:", "Later|Later:sunday monday"};
        // Tomorrow, Sunday, already belongs to the next week but still gets its own section. The
        // day sections are therefore decided before the end of the week is looked at.
        QTest::newRow("last day of the week")
            << QDateTime::fromString(QStringLiteral("2024-06-15T10:00:00Z"), Qt::ISODate) << 1
            << QStringList{"Earlier|Earlier:yesterday today-early today-late tomorrow friday",
                           "Today|Today:saturday", "Tomorrow|Tomorrow:sunday",
                           "This week|This week:", "Later|Later:monday"};
    }

    // The to-dos sit right at the edges of Berlin days, which run from 22:00 UTC to 22:00 UTC in
    // June. 21:59:59Z on 11 June is 23:59:59 local time and counts as yesterday, while 22:00:00Z
    // is midnight and opens 12 June. The input is shuffled so that the order inside each section
    // is tested too, and "undated" must appear in none of them.
    void byDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, firstWeekday);
        QFETCH(QStringList, expected);
        const Tasks tasks{Task("monday").due("2024-06-17T08:00:00Z"),
                          Task("undated"),
                          Task("today-late").reminder("2024-06-12T21:59:59Z"),
                          Task("friday").due("2024-06-14T15:00:00Z"),
                          Task("yesterday").due("2024-06-11T21:59:59Z"),
                          Task("today-early").due("2024-06-11T22:00:00Z"),
                          Task("sunday").due("2024-06-16T09:00:00Z"),
                          Task("saturday").reminder("2024-06-15T21:00:00Z"),
                          Task("tomorrow").due("2024-06-13T10:00:00Z")};
        QCOMPARE(describe(TaskSections::byDate(refsOf(tasks), now, berlin().withFirstWeekday(firstWeekday))),
                 expected);
    }

    void byDateAcrossAClockChange()
    {
        // Saturday 30 March 2024; the clocks go forward on Sunday night, and weeks start on Monday.
        const QDateTime now = QDateTime::fromString(QStringLiteral("2024-03-30T12:00:00Z"), Qt::ISODate);
        // This Sunday has only 23 hours in Berlin: it starts at 23:00Z on 30 March and ends at
        // 22:00Z on 31 March. Finding the end of tomorrow by adding 24 hours would give 23:00Z and
        // wrongly pull "monday-start" into Tomorrow.
        const Tasks tasks{Task("sunday-late").due("2024-03-31T21:30:00Z"), // 23:30 summer time
                          Task("monday-start").due("2024-03-31T22:00:00Z")};
        QCOMPARE(describe(TaskSections::byDate(refsOf(tasks), now, berlin().withFirstWeekday(2))),
                 (QStringList{"Earlier|Earlier:", "Today|Today:", "Tomorrow|Tomorrow:sunday-late",
                              "This week|This week:", "Later|Later:monday-start"}));
    }

    void grouped()
    {
        const FakeStore store;
        const StoreDirectory directory = store.directory();
        // L3 is the person's but not in the shown mailbox: its to-do is in no section.
        const std::vector<TaskList> shown{store.lists[1], store.lists[0]};
        // "b" has no list and "d" names a list nobody knows, so both land in the inbox section.
        // "c" belongs to the shared list S1, which gets a section although it is not among the
        // shown lists.
        const Tasks tasks{Task("a").list("L1"), Task("b"),
                          Task("c").list("S1"), Task("d").list("gone"),
                          Task("e").list("L3"), Task("f").list("L1")};
        // The inbox comes first, then the shown lists in the order they were passed, L2 before L1,
        // then the shared list. L2 keeps its section although it has no to-dos. The parentheses
        // round the QStringList are needed because the macro would otherwise split its arguments
        // at the commas inside the braces.
        QCOMPARE(describe(TaskSections::grouped(refsOf(tasks), shown, directory)),
                 (QStringList{"inbox|Tasks:b d", "L2|Errands:", "L1|🏠 Home:a f", "S1|Team:c"}));
    }
};

VELTO_TEST_MAIN(tst_TaskSections)
#include "tst_TaskSections.moc"

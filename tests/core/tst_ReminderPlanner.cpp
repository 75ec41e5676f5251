/*
 * Checks which notifications and which badge number come out of a set of to-dos and promises at a
 * given moment. Short text specs are turned into records, the planner runs on them with a fixed
 * zone, locale and "now", and the plan is flattened to text lines that a table row can state in
 * full. The same input is then handed over in other forms, with dates read beforehand or candidate
 * flags kept between calls, and has to give an identical result. Further tests cover what the text
 * lines leave out: exact instants across clock changes, categories, the cap on entries and the
 * bookkeeping of the candidate flags.
 */
#include "support/TestEnv.h"

#include "core/dates/ServerDate.h"
#include "core/dates/TaskDates.h"
#include "core/reminders/ReminderPlanner.h"
#include "platform/Calendar.h"

// The planner and the badge count, as tables of named cases. Times in the cases are wall-clock
// times in the case's zone ("2024-03-05 10:00"); a to-do is written "id:title;r=<time>;d=<time>;
// myday;done;suggested", a promise "id:commitment;d=<time>;name=<name>;email=<address>".

using namespace velto;

namespace {

QTimeZone zoneNamed(const QString& name)
{
    // QTimeZone takes its IANA id as bytes. An unknown id gives an invalid zone and not an error,
    // which is why plan() checks isValid() before it builds anything on the zone.
    return QTimeZone(name.toLatin1());
}

// Reads a wall-clock text as a moment in `zone`, so "2024-03-05 10:00" with Berlin is 09:00 UTC
// whatever zone the machine is set to.
QDateTime wall(const QString& text, const QTimeZone& zone)
{
    // The parse yields a time in the machine's own zone. Its date and time are taken out and put
    // together again in `zone`; converting with toTimeZone() instead would shift the clock reading
    // by the difference between the two zones.
    const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(local.date(), local.time(), zone);
}

QString serverText(const QString& value, const QTimeZone& zone)
{
    // "raw:" passes a text through unread, for texts that are no dates.
    if (value.startsWith(QLatin1String("raw:")))
        return value.mid(4);
    // Dates enter the records as text and not as instants, so the planner's own reading of such
    // texts is part of what the rows check.
    return isoFractional(wall(value, zone));
}

// Builds a to-do from its spec. The part before the first ';' is id and title, the rest are
// options in any order. An option that matches none of the branches is skipped without a message,
// so a misspelt one shows only as an unexpected plan.
TodoTask taskFrom(const QString& spec, const QTimeZone& zone)
{
    const QStringList parts = spec.split(QLatin1Char(';'));
    const QString head = parts.value(0);
    TodoTask t;
    t.id = FlexibleID(head.section(QLatin1Char(':'), 0, 0));
    // Takes everything after the first colon, further colons included, and does not trim. Rows
    // rely on that to hand over titles with surrounding spaces, newlines or nothing but
    // whitespace.
    t.title = head.section(QLatin1Char(':'), 1);
    for (const QString& part : parts.mid(1)) {
        if (part.startsWith(QLatin1String("r=")))
            t.reminder_at = serverText(part.mid(2), zone);
        else if (part.startsWith(QLatin1String("d=")))
            t.due_at = serverText(part.mid(2), zone);
        else if (part == QLatin1String("myday"))
            t.in_my_day = true;
        else if (part == QLatin1String("done"))
            t.completed_at = QString(); // a present text, even empty, means completed
        else if (part == QLatin1String("suggested"))
            t.suggested = true;
    }
    return t;
}

// The counterpart of taskFrom for promises. "name=" with nothing behind it assigns an empty text,
// unlike leaving the option out; row p5 needs this to show that an empty name gives way to the
// address.
Promise promiseFrom(const QString& spec, const QTimeZone& zone)
{
    const QStringList parts = spec.split(QLatin1Char(';'));
    Promise p;
    p.id = FlexibleID(parts.value(0).section(QLatin1Char(':'), 0, 0));
    p.commitment_text = parts.value(0).section(QLatin1Char(':'), 1);
    for (const QString& part : parts.mid(1)) {
        if (part.startsWith(QLatin1String("d=")))
            p.due_at = serverText(part.mid(2), zone);
        else if (part.startsWith(QLatin1String("name=")))
            p.recipient_name = part.mid(5);
        else if (part.startsWith(QLatin1String("email=")))
            p.recipient_email = part.mid(6);
    }
    return p;
}

/// The dates of `tasks` as a store's table reads them, in their order.
std::vector<TaskDates> datesOf(const std::vector<TodoTask>& tasks)
{
    std::vector<TaskDates> dates;
    for (const TodoTask& task : tasks)
        dates.push_back(TaskDates::of(task));
    return dates;
}

/// `tasks` as a list of shared copies, as the store hands them over.
std::shared_ptr<const SharedTaskList> sharedCopies(const std::vector<TodoTask>& tasks)
{
    auto list = std::make_shared<SharedTaskList>();
    // Each record is copied into an allocation of its own, so the shared records have other
    // addresses than those in `tasks`, while the positions stay the same. Dates aligned with
    // `tasks` therefore also fit the shared list.
    for (const TodoTask& task : tasks)
        list->push_back(std::make_shared<const TodoTask>(task));
    return list;
}

/// "id @ time | title | body" with the body's lines joined by " / ".
QStringList describe(const std::vector<PlannedReminder>& plan, const Calendar& calendar)
{
    // Keeps the order of the plan, so comparing the result with a row's list checks the sorting
    // too. Seconds, category, urgency and user info are left out; categoriesAndUserInfo() looks at
    // the latter three.
    QStringList out;
    for (const PlannedReminder& r : plan) {
        // Shown in the calendar's zone so that rows can be written in local time. The two passes
        // of a repeated hour look alike in this form, which is why
        // clockChangesResolveThroughTheCalendar() compares UTC instants.
        const QDateTime local = r.fireDate.toTimeZone(calendar.timeZone());
        // All four values go into one arg() call, which fills the markers in a single pass; with
        // chained calls a title containing "%3" would be filled in again. The body is copied first
        // because replace() changes the string it is called on.
        out << QStringLiteral("%1 @ %2 | %3 | %4")
                   .arg(r.id, local.toString(QStringLiteral("yyyy-MM-dd HH:mm")), r.title,
                        QString(r.body).replace(QLatin1Char('\n'), QStringLiteral(" / ")));
    }
    return out;
}

} // namespace

// Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
// renaming one of a pair means renaming the other.
class tst_ReminderPlanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows give the hour of the day plan; its minute is 0 throughout and varied in other tests.
    // `expected` must be the complete plan in firing order, since an additional entry fails the
    // row just as a missing one does.
    void plan_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("promises");
        QTest::addColumn<int>("planHour");
        QTest::addColumn<QStringList>("expected");

        const QString berlin = QStringLiteral("Europe/Berlin");
        const QString now = QStringLiteral("2024-03-05 10:00"); // a Tuesday

        QTest::newRow("nothing to plan")
            << berlin << now << QStringList{} << QStringList{} << 8 << QStringList{};

        // The warning comes two hours before the deadline: 15:00 gives 13:00. No day plan appears,
        // as the one for 5 March at 08:00 has passed at 10:00 and no later day has anything to
        // tell. The title is shown trimmed.
        QTest::newRow("reminder, warning and deadline of one to-do")
            << berlin << now << QStringList{"1:  Call Ann \n;r=2024-03-05 12:00;d=2024-03-05 15:00"}
            << QStringList{} << 8
            << QStringList{"task-1-do @ 2024-03-05 12:00 | Call Ann | Planned for now",
                           "task-1-early @ 2024-03-05 13:00 | Call Ann | Due in 2 hours",
                           "task-1-due @ 2024-03-05 15:00 | Call Ann | Due now"};

        // The warning would fall at 09:30, before "now" at 10:00, and is dropped alone; the
        // deadline does not depend on it.
        QTest::newRow("due in 90 minutes: the deadline without the warning")
            << berlin << now << QStringList{"1:Soon;d=2024-03-05 11:30"} << QStringList{} << 8
            << QStringList{"task-1-due @ 2024-03-05 11:30 | Soon | Due now"};

        // An entry has to lie strictly after "now", so 10:00 gives nothing at 10:00. The count of
        // 1 is to-do 3 from the day before. To-do 2, due earlier on the current day, is not in it:
        // what needs a new date is measured from the start of today, not from the moment the plan
        // fires.
        QTest::newRow("times in the past or exactly now give nothing")
            << berlin << now
            << QStringList{"1:Past;r=2024-03-05 09:00", "2:Now;r=2024-03-05 10:00;d=2024-03-05 10:00",
                           "3:Late;d=2024-03-04 09:00"}
            << QStringList{} << 8
            << QStringList{"plan-2024-03-05 @ 2024-03-06 08:00 | Today | Needs a new date: 1"};

        // At 08:00 on 7 March the plan already names "At eight", so a "-do" entry at the same
        // minute would tell it twice. One minute later is enough to get an entry of its own, and
        // the plan still lists that to-do.
        QTest::newRow("a reminder at the plan time is only told by the plan")
            << berlin << now
            << QStringList{"1:At eight;r=2024-03-07 08:00", "2:At one past;r=2024-03-07 08:01"}
            << QStringList{} << 8
            << QStringList{"plan-2024-03-06 @ 2024-03-07 08:00 | Today: 2 to do | At eight / At one past",
                           "task-2-do @ 2024-03-07 08:01 | At one past | Planned for now"};

        // To-do 4 is overdue and to-do 3 is in My Day, so a filter applied only to the single
        // entries, and not to the day plans, would show up here as a plan for 6 March.
        QTest::newRow("blank, completed and suggested to-dos get nothing and count nowhere")
            << berlin << now
            << QStringList{"1: \n\t;d=2024-03-06 12:00", "2:Done;d=2024-03-06 12:00;done",
                           "3:Maybe;d=2024-03-06 12:00;suggested;myday", "4:Old;d=2024-03-01 12:00;done"}
            << QStringList{} << 8 << QStringList{};

        // The title prefers the name, then the address, then a general text. Blank p4 gets no
        // entry of its own but makes up the whole plan of 6 March, where promises go into the
        // number in the title as well. The promises of 5 March are in no plan because that day's
        // 08:00 has passed.
        QTest::newRow("promise titles and a blank commitment that still counts")
            << berlin << now << QStringList{}
            << QStringList{"p1:  Send the slides ;d=2024-03-05 16:00",
                           "p2:Call back;d=2024-03-05 17:00;email=bo@x.org",
                           "p3:Review;d=2024-03-05 18:00;name=Cy;email=cy@x.org", "p4: ;d=2024-03-06 18:00",
                           "p5:Review;d=2024-03-05 19:00;name=;email=dee@x.org"}
            << 8
            << QStringList{"promise-p1-due @ 2024-03-05 16:00 | A promise is due | Send the slides",
                           "promise-p2-due @ 2024-03-05 17:00 | You promised bo@x.org | Call back",
                           "promise-p3-due @ 2024-03-05 18:00 | You promised Cy | Review",
                           "promise-p5-due @ 2024-03-05 19:00 | You promised dee@x.org | Review",
                           "plan-2024-03-05 @ 2024-03-06 08:00 | Today: 1 to do | Promises due: 1"};

        // The first plan still to come is that of 6 March, and it alone carries the overdue count;
        // the plan of 7 March does not repeat it. Overdue to-dos are not part of the number in the
        // title, hence the bare "Today" on 6 March.
        QTest::newRow("plan time past today: overdue told on tomorrow's plan only")
            << berlin << now
            << QStringList{"1:Late;d=2024-03-01 09:00", "2:Thursday;d=2024-03-07 12:00",
                           "3:Today;d=2024-03-05 20:00"}
            << QStringList{} << 8
            << QStringList{"task-3-early @ 2024-03-05 18:00 | Today | Due in 2 hours",
                           "task-3-due @ 2024-03-05 20:00 | Today | Due now",
                           "plan-2024-03-05 @ 2024-03-06 08:00 | Today | Needs a new date: 1",
                           "plan-2024-03-06 @ 2024-03-07 08:00 | Today: 1 to do | Thursday",
                           "task-2-early @ 2024-03-07 10:00 | Thursday | Due in 2 hours",
                           "task-2-due @ 2024-03-07 12:00 | Thursday | Due now"};

        // With the plan at 18:00 and "now" at 10:00, today's plan is still ahead, which My Day
        // to-dos without dates need to be told at all. Three titles are listed and 5 - 3 gives "+2
        // more". The id says 4 March because midnight of 5 March in Berlin is 23:00 UTC the day
        // before.
        QTest::newRow("five to-dos show three titles and the rest as a number")
            << berlin << now << QStringList{"1:A;myday", "2:B;myday", "3:C;myday", "4:D;myday", "5:E;myday"}
            << QStringList{} << 18
            << QStringList{"plan-2024-03-04 @ 2024-03-05 18:00 | Today: 5 to do | A / B / C / +2 more"};

        // The boundary of the row above: three titles fit exactly, so there must be no "+0 more"
        // line.
        QTest::newRow("exactly three to-dos: no count of others")
            << berlin << now << QStringList{"1:A;myday", "2:B;myday", "3:C;myday"} << QStringList{} << 18
            << QStringList{"plan-2024-03-04 @ 2024-03-05 18:00 | Today: 3 to do | A / B / C"};

        // "Undated" is told on today's plan only and does not come back on later days. "Friday" is
        // told today through My Day and again on 8 March through its due date. The days in between
        // have nothing to tell and get no plan.
        QTest::newRow("My Day counts today, and on its due day within the week")
            << berlin << now << QStringList{"1:Undated;myday", "2:Friday;myday;d=2024-03-08 23:30"}
            << QStringList{} << 18
            << QStringList{"plan-2024-03-04 @ 2024-03-05 18:00 | Today: 2 to do | Undated / Friday",
                           "plan-2024-03-07 @ 2024-03-08 18:00 | Today: 1 to do | Friday",
                           "task-2-early @ 2024-03-08 21:30 | Friday | Due in 2 hours",
                           "task-2-due @ 2024-03-08 23:30 | Friday | Due now"};

        // The to-do counts on 6 March by its reminder and on 8 March by its due date, while 7
        // March stays without a plan. On 8 March the warning at 07:00 sorts before the plan at
        // 08:00, so entries are ordered by time and not grouped by kind.
        QTest::newRow("a reminder on Monday and a deadline on Wednesday count on both days")
            << berlin << now << QStringList{"1:Report;r=2024-03-06 09:00;d=2024-03-08 09:00"} << QStringList{}
            << 8
            << QStringList{"plan-2024-03-05 @ 2024-03-06 08:00 | Today: 1 to do | Report",
                           "task-1-do @ 2024-03-06 09:00 | Report | Planned for now",
                           "task-1-early @ 2024-03-08 07:00 | Report | Due in 2 hours",
                           "plan-2024-03-07 @ 2024-03-08 08:00 | Today: 1 to do | Report",
                           "task-1-due @ 2024-03-08 09:00 | Report | Due now"};

        // Today counts as the first of the seven days even though its plan at 23:00 has passed, so
        // the window runs from 5 to 11 March. B on 11 March is told by a plan, C on 12 March is
        // not. The window limits day plans only: C keeps its warning and its deadline.
        QTest::newRow("seven days at most: the plan at 23:00 seen at 23:30")
            << berlin << QStringLiteral("2024-03-05 23:30")
            << QStringList{"1:A;d=2024-03-06 12:00", "2:B;d=2024-03-11 12:00", "3:C;d=2024-03-12 12:00"}
            << QStringList{} << 23
            << QStringList{"task-1-early @ 2024-03-06 10:00 | A | Due in 2 hours",
                           "task-1-due @ 2024-03-06 12:00 | A | Due now",
                           "plan-2024-03-05 @ 2024-03-06 23:00 | Today: 1 to do | A",
                           "task-2-early @ 2024-03-11 10:00 | B | Due in 2 hours",
                           "task-2-due @ 2024-03-11 12:00 | B | Due now",
                           "plan-2024-03-10 @ 2024-03-11 23:00 | Today: 1 to do | B",
                           "task-3-early @ 2024-03-12 10:00 | C | Due in 2 hours",
                           "task-3-due @ 2024-03-12 12:00 | C | Due now"};

        // Three entries meet at 12:00, the middle one as the warning of a deadline at 14:00. They
        // stay in the order to-dos as handed over, then promises; sorting by id would put to-do 1
        // first. This needs a sort that is stable or breaks ties by position.
        QTest::newRow("the same instant keeps the order of generation")
            << berlin << now << QStringList{"2:Second;r=2024-03-05 12:00", "1:First;d=2024-03-05 14:00"}
            << QStringList{"p:Promise;d=2024-03-05 12:00"} << 8
            << QStringList{"task-2-do @ 2024-03-05 12:00 | Second | Planned for now",
                           "task-1-early @ 2024-03-05 12:00 | First | Due in 2 hours",
                           "promise-p-due @ 2024-03-05 12:00 | A promise is due | Promise",
                           "task-1-due @ 2024-03-05 14:00 | First | Due now"};

        // The raw texts bypass isoFractional. Neither a space between date and time nor a date
        // alone is read as a moment, and the to-dos are then treated as undated instead of failing
        // the plan.
        QTest::newRow("a text that is no server date counts as no date")
            << berlin << now << QStringList{"1:Odd;d=raw:2024-03-06 12:00", "2:Odd too;r=raw:2024-03-06"}
            << QStringList{} << 8 << QStringList{};

        // Clock changes: Berlin springs forward on 31 March 2024 (02:00 -> 03:00) and falls back on
        // 27 October 2024 (03:00 -> 02:00).
        QTest::newRow("a plan time in the spring-forward gap fires at the next existing time")
            << berlin << QStringLiteral("2024-03-30 12:00") << QStringList{"1:Sunday;d=2024-03-31 12:00"}
            << QStringList{} << 2
            << QStringList{"plan-2024-03-30 @ 2024-03-31 03:00 | Today: 1 to do | Sunday",
                           "task-1-early @ 2024-03-31 10:00 | Sunday | Due in 2 hours",
                           "task-1-due @ 2024-03-31 12:00 | Sunday | Due now"};

        // The first 02:00 is still summer time, 00:00 UTC; the second comes an hour later. The
        // warning is taken from the noon deadline after the change and stays at 10:00 local time.
        QTest::newRow("a plan time in the repeated hour fires at its first occurrence")
            << berlin << QStringLiteral("2024-10-26 12:00") << QStringList{"1:Sunday;d=2024-10-27 12:00"}
            << QStringList{} << 2
            << QStringList{"plan-2024-10-26 @ 2024-10-27 02:00 | Today: 1 to do | Sunday",
                           "task-1-early @ 2024-10-27 10:00 | Sunday | Due in 2 hours",
                           "task-1-due @ 2024-10-27 12:00 | Sunday | Due now"};

        // The plan time has to be worked out per day, as 08:00 is 07:00 UTC before the change and
        // 06:00 UTC from 31 March on. To-do D shows that the rule for reminders at the plan time
        // also holds beyond the seven days: it gets no entry on 10 April although no plan is made
        // for that day, while E one minute later does.
        QTest::newRow("reminders at the plan time on the day the clocks change, the day after and later")
            << berlin << QStringLiteral("2024-03-30 10:00")
            << QStringList{"1:A;r=2024-03-31 08:00", "2:B;r=2024-04-01 08:00", "3:C;r=2024-04-01 08:30",
                           "4:D;r=2024-04-10 08:00", "5:E;r=2024-04-10 08:01"}
            << QStringList{} << 8
            << QStringList{"plan-2024-03-30 @ 2024-03-31 08:00 | Today: 1 to do | A",
                           "plan-2024-03-31 @ 2024-04-01 08:00 | Today: 2 to do | B / C",
                           "task-3-do @ 2024-04-01 08:30 | C | Planned for now",
                           "task-5-do @ 2024-04-10 08:01 | E | Planned for now"};

        // Plan ids are the local midnight written as a UTC date: east of UTC the date before.
        const QString tokyo = QStringLiteral("Asia/Tokyo");
        // At UTC+9, midnight of 5 March is 15:00 UTC on 4 March, hence the first id. "Now" is
        // 07:00, so the plan at 08:00 on the same day is still ahead and can tell the My Day
        // to-do.
        QTest::newRow("Tokyo: plan ids carry the UTC date of the local midnight")
            << tokyo << QStringLiteral("2024-03-05 07:00")
            << QStringList{"1:A;myday", "2:B;d=2024-03-06 20:00"} << QStringList{} << 8
            << QStringList{"plan-2024-03-04 @ 2024-03-05 08:00 | Today: 1 to do | A",
                           "plan-2024-03-05 @ 2024-03-06 08:00 | Today: 1 to do | B",
                           "task-2-early @ 2024-03-06 18:00 | B | Due in 2 hours",
                           "task-2-due @ 2024-03-06 20:00 | B | Due now"};
        // The counterpart to the zones east of UTC: with no offset, local midnight and UTC
        // midnight are the same and the id keeps the day of the plan.
        QTest::newRow("UTC: plan ids carry the day itself")
            << QStringLiteral("UTC") << QStringLiteral("2024-03-05 07:00") << QStringList{"1:A;myday"}
            << QStringList{} << 8 << QStringList{"plan-2024-03-05 @ 2024-03-05 08:00 | Today: 1 to do | A"};
    }
    // The first comparison checks the rules against the row; the later ones compare the other ways
    // of handing over the same input with that result. A row failing only in a later comparison
    // therefore points at how input is passed or looked up, not at the planning rules.
    void plan()
    {
        QFETCH(QString, zone);
        QFETCH(QString, now);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, promises);
        QFETCH(int, planHour);
        QFETCH(QStringList, expected);

        const QTimeZone tz = zoneNamed(zone);
        // Without this check a system lacking the zone would fail with a confusing list of wrong
        // or empty times in place of one clear failure.
        QVERIFY(tz.isValid());
        // Zone and locale are fixed here so that the expected texts do not depend on the settings
        // of the machine running the tests.
        const Calendar calendar(tz, QLocale(QLocale::English));
        std::vector<TodoTask> taskList;
        for (const QString& spec : tasks)
            taskList.push_back(taskFrom(spec, tz));
        std::vector<Promise> promiseList;
        for (const QString& spec : promises)
            promiseList.push_back(promiseFrom(spec, tz));

        const auto result =
            ReminderPlanner::plan(taskList, promiseList, wall(now, tz), planHour, 0, calendar);
        QCOMPARE(describe(result, calendar), expected);
        // The same input gives the same plan, ids included.
        QCOMPARE(ReminderPlanner::plan(taskList, promiseList, wall(now, tz), planHour, 0, calendar), result);

        // The same plan from the dates a store's table read already, handed over aligned with the
        // to-dos or looked up in the table by the records' addresses.
        const TaskRefs refs = refsOf(taskList);
        // One entry per to-do at the same index. This alignment is what lets the planner use the
        // dates without asking which to-do they belong to.
        const std::vector<TaskDates> dates = datesOf(taskList);
        QCOMPARE(ReminderPlanner::plan(TaskRefSpan(refs), std::span<const TaskDates>(dates), promiseList,
                                       wall(now, tz), planHour, 0, calendar),
                 result);
        // The table is filled from `taskList` itself, the vector that `refs` was made from. Lookup
        // goes by the address of a record, so filling it from a copy, or growing the vector in
        // between, would break the match.
        TaskDateTable table;
        table.sync(TaskDateTable::Part::open, taskList);
        QCOMPARE(ReminderPlanner::plan(TaskRefSpan(refs), table, promiseList, wall(now, tz), planHour, 0,
                                       calendar),
                 result);
        // And with the candidates kept as the engine keeps them.
        const auto shared = sharedCopies(taskList);
        // The flags are matched by position, so the refs passed below come from the same shared
        // list that update() was given. The temporary refs live until the end of the full
        // expression and thus through the call; keeping the span beyond that would leave it
        // dangling.
        ReminderPlanner::Candidates candidates;
        candidates.update(shared);
        QCOMPARE(ReminderPlanner::plan(TaskRefSpan(refsOf(*shared)), std::span<const TaskDates>(dates),
                                       candidates.flags(), promiseList, wall(now, tz), planHour, 0, calendar),
                 result);
    }

    void aLargeAccountIsPlannedAlikeEveryWay()
    {
        // Hundreds of to-dos: the loops read each to-do's memory some places ahead of its turn, so
        // a mistake there shows only past the first few. Every way of reading the dates and the
        // candidates gives the plan read from the texts, which is full and holds day plans.
        const QTimeZone tz = zoneNamed(QStringLiteral("Europe/Berlin"));
        const Calendar calendar(tz, QLocale(QLocale::English));
        const QDateTime now = wall(QStringLiteral("2024-03-05 10:00"), tz);
        // A fixed seed makes the account the same on each run, so a failure can be repeated.
        // Adding, removing or reordering a draw changes the data of all records after it.
        QRandomGenerator random(7);
        std::vector<TodoTask> tasks;
        for (int i = 0; i < 600; ++i) {
            TodoTask t;
            t.id = FlexibleID(QString::number(i));
            // Blank titles at 0, 17, 34 and so on, 36 of the 600, spread non-candidates through
            // the whole list. Flags shifted by a single place would then change the plan.
            t.title = i % 17 == 0 ? QStringLiteral(" ") : QStringLiteral("T%1").arg(i);
            // Minutes from 20 days back to just under 20 days ahead, the upper bound being
            // exclusive. This mixes overdue to-dos, ones inside the seven planned days and ones
            // beyond them.
            if (random.bounded(3) == 0)
                t.due_at = isoFractional(now.addSecs(60 * random.bounded(-60 * 24 * 20, 60 * 24 * 20)));
            if (random.bounded(4) == 0)
                t.reminder_at = isoFractional(now.addSecs(60 * random.bounded(-60 * 24 * 5, 60 * 24 * 20)));
            if (random.bounded(10) == 0)
                t.in_my_day = true;
            if (random.bounded(12) == 0)
                t.suggested = true;
            if (random.bounded(15) == 0)
                t.completed_at = isoFractional(now);
            tasks.push_back(t);
        }
        // From three days back to nine days ahead, so some promises may lie past the last planned
        // day. The moments are turned into wall-clock text and parsed again, which loses nothing:
        // they are whole minutes and Berlin has no clock change in that span.
        std::vector<Promise> promises;
        for (int i = 0; i < 60; ++i)
            promises.push_back(
                promiseFrom(QStringLiteral("p%1:P%1;d=%2")
                                .arg(i)
                                .arg(wall(QStringLiteral("2024-03-05 10:00"), tz)
                                         .addSecs(60 * random.bounded(-60 * 24 * 3, 60 * 24 * 9))
                                         .toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
                            tz));

        // The plan read from the texts is the reference for the comparisons below. Unlike in
        // plan(), it is not checked against a written-out list; those rules are covered by the
        // rows there.
        const auto expected = ReminderPlanner::plan(tasks, promises, now, 8, 0, calendar);
        // Guards the strength of the data: a full plan means the cap is in play, and the next
        // check makes sure day plans are among the entries kept. Without these two, the
        // comparisons could agree on an almost empty plan.
        QCOMPARE(expected.size(), std::size_t(ReminderPlanner::maxReminders));
        QVERIFY(std::any_of(expected.begin(), expected.end(), [](const PlannedReminder& r) {
            return r.category == ReminderPlanner::planCategory;
        }));

        const TaskRefs refs = refsOf(tasks);
        const std::vector<TaskDates> dates = datesOf(tasks);
        QCOMPARE(ReminderPlanner::plan(TaskRefSpan(refs), std::span<const TaskDates>(dates), promises, now, 8,
                                       0, calendar),
                 expected);
        // Synced from `tasks`, the same vector behind `refs`, because entries are found by record
        // address.
        TaskDateTable table;
        table.sync(TaskDateTable::Part::open, tasks);
        QCOMPARE(ReminderPlanner::plan(TaskRefSpan(refs), table, promises, now, 8, 0, calendar), expected);
        const auto shared = sharedCopies(tasks);
        ReminderPlanner::Candidates candidates;
        candidates.update(shared);
        QCOMPARE(ReminderPlanner::plan(TaskRefSpan(refsOf(*shared)), std::span<const TaskDates>(dates),
                                       candidates.flags(), promises, now, 8, 0, calendar),
                 expected);
    }

    void candidatesFollowTheLists_data()
    {
        // The text selects a branch in candidatesFollowTheLists(), so both places must use the
        // same spelling. "same" matches no branch on purpose and leaves the list as it was.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("read"); // records read by the update after the edit

        QTest::newRow("the same list again") << "same" << 0;
        // Only the record that changed is read again; the other five flags are taken over.
        QTest::newRow("one record replaced") << "replace" << 1;
        QTest::newRow("one taken out") << "take out" << 0;
        QTest::newRow("one put in") << "put in" << 1;
        // Removing both ends leaves neither a common start nor a common end with the old list at
        // the same positions, and still no record may be read again.
        QTest::newRow("the first and the last taken out") << "take out ends" << 0;
        QTest::newRow("one put in and one replaced further on") << "put in, replace" << 2;
        // The copies have equal content but new addresses, and all six are read. A record is
        // recognised by its address and not by comparing its fields.
        QTest::newRow("every record a new copy") << "copies" << 6;
        QTest::newRow("emptied") << "empty" << 0;
    }
    // Takes a first list in, edits it and updates again. Two things are checked after the edit:
    // how many records had to be read, and that the flags equal those worked out afresh. The count
    // alone would miss flags left at the wrong position, the flags alone would miss needless
    // reading.
    void candidatesFollowTheLists()
    {
        // A: a candidate; B: blank title; C: suggested; D: completed; E, F: candidates.
        QFETCH(QString, edit);
        QFETCH(int, read);
        // The specs used here carry no dates, so the zone handed to taskFrom has no influence.
        const auto record = [](const QString& spec) {
            return std::make_shared<const TodoTask>(taskFrom(spec, QTimeZone::utc()));
        };
        SharedTaskList list{record("a:A"),      record("b: \t"), record("c:C;suggested"),
                            record("d:D;done"), record("e:E"),   record("f:F")};
        ReminderPlanner::Candidates candidates;
        candidates.update(std::make_shared<const SharedTaskList>(list));
        // The first update knows no earlier records and reads all six, those that turn out not to
        // be candidates included.
        QCOMPARE(candidates.lastRead(), std::size_t(6));
        // Written out as numbers rather than computed, so that isCandidate() is itself pinned here
        // before the later check relies on it. The parentheses around the braced list keep its
        // commas from splitting the macro's arguments.
        QCOMPARE(std::vector<std::uint8_t>(candidates.flags().begin(), candidates.flags().end()),
                 (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 1}));

        if (edit == QLatin1String("replace")) {
            // E turns from candidate to suggested, so a flag kept from the first update would
            // remain 1 and be noticed.
            list[4] = record("e:E;suggested");
        } else if (edit == QLatin1String("take out")) {
            // Takes out C; the flags behind it have to move up one place, giving 1, 0, 0, 1, 1.
            list.erase(list.begin() + 2);
        } else if (edit == QLatin1String("put in")) {
            list.insert(list.begin() + 1, record("g:G"));
        } else if (edit == QLatin1String("take out ends")) {
            list.pop_back();
            list.erase(list.begin());
        } else if (edit == QLatin1String("put in, replace")) {
            // The insertion moves C from index 2 to 3, which is why the next line writes to index
            // 3; swapping the two lines would replace D instead. The new C is no longer suggested,
            // so its flag has to go from 0 to 1.
            list.insert(list.begin() + 1, record("g: "));
            list[3] = record("c:C");
        } else if (edit == QLatin1String("copies")) {
            for (auto& r : list)
                r = std::make_shared<const TodoTask>(*r);
        } else if (edit == QLatin1String("empty")) {
            list.clear();
        }
        // A new list object is made for each edit, "same" included. The 0 reads of that row
        // therefore come from recognising the records, not from being given the same list pointer.
        candidates.update(std::make_shared<const SharedTaskList>(list));
        QCOMPARE(candidates.lastRead(), std::size_t(read));
        // Worked out by asking isCandidate() about each record of the edited list, with nothing
        // kept from before, and so also right for the emptied list.
        std::vector<std::uint8_t> expected;
        for (const auto& r : list)
            expected.push_back(ReminderPlanner::isCandidate(*r) ? 1 : 0);
        QCOMPARE(std::vector<std::uint8_t>(candidates.flags().begin(), candidates.flags().end()), expected);
    }

    void datesHandedOverAreTheOnesRead()
    {
        // The dates handed over are read instead of the texts; dates not aligned with the to-dos
        // are not used at all.
        const QTimeZone tz = zoneNamed(QStringLiteral("Europe/Berlin"));
        const Calendar calendar(tz, QLocale(QLocale::English));
        const QDateTime now = wall(QStringLiteral("2024-03-05 10:00"), tz);
        // The text says due at 15:00. The dates handed over below say something else on purpose,
        // so the result reveals which of the two was read.
        const std::vector<TodoTask> tasks{taskFrom(QStringLiteral("1:A;d=2024-03-05 15:00"), tz)};
        const TaskRefs refs = refsOf(tasks);
        std::vector<TaskDates> dates(1);
        // Only the reminder is set and the due date stays absent. The plan then has a "-do" entry
        // at 11:00 and neither a warning nor a deadline, which shows that the 15:00 of the text
        // was not looked at.
        dates[0].reminder = wall(QStringLiteral("2024-03-05 11:00"), tz).toMSecsSinceEpoch();
        QCOMPARE(describe(ReminderPlanner::plan(TaskRefSpan(refs), std::span<const TaskDates>(dates), {}, now,
                                                18, 0, calendar),
                          calendar),
                 (QStringList{"task-1-do @ 2024-03-05 11:00 | A | Planned for now",
                              "plan-2024-03-04 @ 2024-03-05 18:00 | Today: 1 to do | A"}));
        // Read from the text, the to-do would be due today and count as 1. The dates without a due
        // date give 0.
        QCOMPARE(ReminderPlanner::badgeCount(TaskRefSpan(refs), std::span<const TaskDates>(dates), {}, now,
                                             BadgeMode::dueAndOverdue, calendar),
                 0);

        // Two dates for one to-do are not aligned, so the planner goes back to the text: the 11:00
        // reminder is gone, and the warning at 13:00 and the deadline at 15:00 appear.
        dates.push_back(dates[0]);
        QCOMPARE(describe(ReminderPlanner::plan(TaskRefSpan(refs), std::span<const TaskDates>(dates), {}, now,
                                                18, 0, calendar),
                          calendar),
                 (QStringList{"task-1-early @ 2024-03-05 13:00 | A | Due in 2 hours",
                              "task-1-due @ 2024-03-05 15:00 | A | Due now",
                              "plan-2024-03-04 @ 2024-03-05 18:00 | Today: 1 to do | A"}));
    }

    void clockChangesResolveThroughTheCalendar()
    {
        // Wall-clock 02:00 on 27 October 2024 exists twice in Berlin; the first is 00:00 UTC. On 31
        // March it does not exist; the next existing time is 03:00 CEST, 01:00 UTC.
        const QTimeZone tz = zoneNamed(QStringLiteral("Europe/Berlin"));
        const Calendar calendar(tz, QLocale(QLocale::English));
        // The plan at 02:30 is the earliest entry, ahead of the warning at 10:00, so front() is
        // the one to check. The first 02:30 is at UTC+2, giving 00:30 UTC; the second would be
        // 01:30 UTC.
        const auto autumn =
            ReminderPlanner::plan({taskFrom(QStringLiteral("1:A;d=2024-10-27 12:00"), tz)}, {},
                                  wall(QStringLiteral("2024-10-26 12:00"), tz), 2, 30, calendar);
        QCOMPARE(autumn.front().fireDate.toUTC(), QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC));
        // 02:30 is skipped on this day. The plan moves to the first time that exists, 03:00, and
        // not by a full hour to 03:30, which would be 01:30 UTC.
        const auto spring =
            ReminderPlanner::plan({taskFrom(QStringLiteral("1:A;d=2024-03-31 12:00"), tz)}, {},
                                  wall(QStringLiteral("2024-03-30 12:00"), tz), 2, 30, calendar);
        QCOMPARE(spring.front().fireDate.toUTC(), QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC));
    }

    void eachPlanTakesItsOwnPlanTime()
    {
        // Plans made one after the other for the same day, each at its plan time.
        const QTimeZone tz = zoneNamed(QStringLiteral("Europe/Berlin"));
        const Calendar calendar(tz, QLocale(QLocale::English));
        const QDateTime now = wall(QStringLiteral("2024-03-05 10:00"), tz);
        const std::vector<TodoTask> tasks{taskFrom(QStringLiteral("1:A;myday"), tz)};
        // The sequence changes the minute alone, then the hour, and ends on the first time again.
        // A plan time remembered from an earlier call and matched only by day or by hour would
        // give a wrong moment in one of the steps.
        for (const auto& [hour, minute] :
             {std::pair(18, 0), std::pair(18, 30), std::pair(19, 30), std::pair(18, 0)}) {
            const auto result = ReminderPlanner::plan(tasks, {}, now, hour, minute, calendar);
            // An undated My Day to-do is told by today's plan and gets no other entry, so the
            // single reminder is the day plan itself.
            QCOMPARE(result.size(), std::size_t(1));
            QCOMPARE(result.front().fireDate, QDateTime(QDate(2024, 3, 5), QTime(hour, minute), tz));
        }
    }

    void categoriesAndUserInfo()
    {
        const QTimeZone tz = zoneNamed(QStringLiteral("Europe/Berlin"));
        const Calendar calendar(tz, QLocale(QLocale::English));
        // The times are chosen so that each kind of entry has a known index: reminder 12:00,
        // warning 13:00, deadline 15:00, promise 16:00, plan 18:00. The size of five also shows
        // that a promise gets no warning two hours ahead.
        const auto result = ReminderPlanner::plan(
            {taskFrom(QStringLiteral("7:A;r=2024-03-05 12:00;d=2024-03-05 15:00;myday"), tz)},
            {promiseFrom(QStringLiteral("9:P;d=2024-03-05 16:00"), tz)},
            wall(QStringLiteral("2024-03-05 10:00"), tz), 18, 0, calendar);
        QCOMPARE(result.size(), std::size_t(5));
        const QMap<QString, QString> task{{"kind", "task"}, {"id", "7"}};
        QCOMPARE(result[0].category, ReminderPlanner::taskCategory);
        // A reminder and the day plan are not time-sensitive; the warning and both kinds of
        // deadline are.
        QCOMPARE(result[0].timeSensitive, false);
        QCOMPARE(result[0].userInfo, task);
        QCOMPARE(result[1].timeSensitive, true); // warning
        QCOMPARE(result[2].timeSensitive, true); // deadline
        QCOMPARE(result[3].category, ReminderPlanner::promiseCategory);
        QCOMPARE(result[3].timeSensitive, true);
        QCOMPARE(result[3].userInfo, (QMap<QString, QString>{{"kind", "promise"}, {"id", "9"}}));
        QCOMPARE(result[4].category, ReminderPlanner::planCategory);
        QCOMPARE(result[4].timeSensitive, false);
        // The plan stands for a day and not for a record, so its user info has no "id"; code
        // reading it has to expect that.
        QCOMPARE(result[4].userInfo, (QMap<QString, QString>{{"kind", "plan"}}));
    }

    // The rows compare ids only. The text in `handOver` selects how capKeepsTheEarliestFifty()
    // builds the to-dos, and the numbers in the last two rows are worked out for a cap of 50.
    void capKeepsTheEarliestFifty_data()
    {
        QTest::addColumn<QString>("handOver");
        QTest::addColumn<QStringList>("expected"); // the ids kept, in order

        QStringList latestFirst;
        // To-do i is reminded i minutes after 11:00, so the earliest are 0 to 49. They are handed
        // over last, so cutting off at the cap before sorting would keep the wrong ones.
        for (int i = 0; i < ReminderPlanner::maxReminders; ++i)
            latestFirst << QStringLiteral("task-%1-do").arg(i);
        QTest::newRow("60 reminders a minute apart, latest first") << "latest first" << latestFirst;

        // 30 to-dos due at the same time: 30 warnings at 13:00, then the first 20 deadlines at
        // 15:00, each group in the order the to-dos were handed over.
        QStringList ties;
        for (int i = 29; i >= 0; --i)
            ties << QStringLiteral("task-%1-early").arg(i);
        // 30 warnings leave 20 places, taken by the deadlines of 29 down to 10. The cut falls
        // within a group of equal times, so the result depends on ties being kept in order.
        for (int i = 29; i >= 10; --i)
            ties << QStringLiteral("task-%1-due").arg(i);
        QTest::newRow("entries at the same moment keep the order of generation") << "ties" << ties;

        // 50 reminders at the plan time come first but are told by the day's plan: they take no
        // place, and the 49 later reminders fill the plan after it.
        QStringList planTime{"plan-2024-03-05"};
        // The plan takes one place, so 49 reminders remain: 100 to 148 of the 60 that were handed
        // over.
        for (int i = 100; i < 149; ++i)
            planTime << QStringLiteral("task-%1-do").arg(i);
        QTest::newRow("reminders at the plan time take no place") << "plan time" << planTime;
    }
    void capKeepsTheEarliestFifty()
    {
        QFETCH(QString, handOver);
        QFETCH(QStringList, expected);
        const QTimeZone tz = zoneNamed(QStringLiteral("Europe/Berlin"));
        const Calendar calendar(tz, QLocale(QLocale::English));
        // At 10:00 the 08:00 plan of 5 March has passed, so the first two cases, which have all
        // their dates on that day, contain no day plan taking up a place.
        const QDateTime now = wall(QStringLiteral("2024-03-05 10:00"), tz);
        const auto todo = [](int id) {
            TodoTask t;
            t.id = FlexibleID(QString::number(id));
            t.title = QStringLiteral("T%1").arg(id);
            return t;
        };
        std::vector<TodoTask> tasks;
        if (handOver == QLatin1String("latest first")) {
            for (int i = 59; i >= 0; --i) {
                tasks.push_back(todo(i));
                tasks.back().reminder_at = isoFractional(now.addSecs(3600 + 60 * i));
            }
        } else if (handOver == QLatin1String("ties")) {
            for (int i = 29; i >= 0; --i) {
                tasks.push_back(todo(i));
                tasks.back().due_at = isoFractional(wall(QStringLiteral("2024-03-05 15:00"), tz));
            }
        } else {
            // These are exactly as many as the cap. If they were dropped only after the cut, they
            // would fill it and push out the later reminders.
            for (int i = 0; i < 50; ++i) {
                tasks.push_back(todo(i));
                tasks.back().reminder_at = isoFractional(wall(QStringLiteral("2024-03-06 08:00"), tz));
            }
            // addSecs(i) sets these one second apart, from 09:01:40 for 100 to 09:02:39 for 159,
            // so the order of the ids is also the order in time.
            for (int i = 100; i < 160; ++i) {
                tasks.push_back(todo(i));
                tasks.back().reminder_at =
                    isoFractional(wall(QStringLiteral("2024-03-06 09:00"), tz).addSecs(i));
            }
        }
        QStringList ids;
        for (const PlannedReminder& r : ReminderPlanner::plan(tasks, {}, now, 8, 0, calendar))
            ids << r.id;
        QCOMPARE(ids, expected);
    }

    // The count columns give the badge for the two modes at 10:00 on 5 March in Berlin. They
    // differ in what they take in, and several rows exist to show a to-do counted by one mode and
    // not by the other.
    void badge_data()
    {
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("promises");
        QTest::addColumn<int>("today");
        QTest::addColumn<int>("dueAndOverdue");

        QTest::newRow("nothing") << QStringList{} << QStringList{} << 0 << 0;
        QTest::newRow("completed and suggested never count")
            << QStringList{"1:A;myday;done", "2:B;myday;suggested;d=2024-03-04 10:00"} << QStringList{} << 0
            << 0;
        QTest::newRow("My Day without dates") << QStringList{"1:A;myday"} << QStringList{} << 1 << 0;
        // My Day keeps an overdue to-do in the today count, unlike the next row, where a reminder
        // for today does not.
        QTest::newRow("My Day due yesterday")
            << QStringList{"1:A;myday;d=2024-03-04 10:00"} << QStringList{} << 1 << 1;
        // Being due before today outweighs the reminder of today: the to-do leaves the today count
        // and is found under overdue.
        QTest::newRow("reminder today, due yesterday: overdue")
            << QStringList{"1:A;r=2024-03-05 15:00;d=2024-03-04 10:00"} << QStringList{} << 0 << 1;
        // A reminder that has passed without a due date still counts as today's, so the to-do does
        // not vanish from the badge the day after.
        QTest::newRow("reminder yesterday, no due date")
            << QStringList{"1:A;r=2024-03-04 15:00"} << QStringList{} << 1 << 0;
        // Where both dates are present, the later reminder keeps the to-do out of the today count
        // although it is due today. The other mode goes by the due date alone and counts it.
        QTest::newRow("reminder tomorrow, due today")
            << QStringList{"1:A;r=2024-03-06 09:00;d=2024-03-05 18:00"} << QStringList{} << 0 << 1;
        // Together with the next row this fixes the end of the day: today reaches up to the coming
        // midnight and excludes it.
        QTest::newRow("due 23:59 today") << QStringList{"1:A;d=2024-03-05 23:59"} << QStringList{} << 1 << 1;
        QTest::newRow("due 00:00 tomorrow")
            << QStringList{"1:A;d=2024-03-06 00:00"} << QStringList{} << 0 << 0;
        // Of the three only the promise from last week counts: the second has no date and the
        // third falls on the midnight that ends today. The dueAndOverdue mode leaves promises out
        // even when they are late.
        QTest::newRow("promises: last week counts, undated never, only in today")
            << QStringList{} << QStringList{"1:P;d=2024-02-27 10:00", "2:Q", "3:R;d=2024-03-06 00:00"} << 1
            << 0;
        QTest::newRow("no server date") << QStringList{"1:A;d=raw:2024-03-05"} << QStringList{} << 0 << 0;
    }
    // Checks the three modes with dates read from the texts, then the two counting modes with
    // dates handed over. A row describes one set of records, so both ways must arrive at the same
    // two numbers.
    void badge()
    {
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, promises);
        QFETCH(int, today);
        QFETCH(int, dueAndOverdue);

        const QTimeZone tz = zoneNamed(QStringLiteral("Europe/Berlin"));
        const Calendar calendar(tz, QLocale(QLocale::English));
        std::vector<TodoTask> taskList;
        for (const QString& spec : tasks)
            taskList.push_back(taskFrom(spec, tz));
        std::vector<Promise> promiseList;
        for (const QString& spec : promises)
            promiseList.push_back(promiseFrom(spec, tz));
        const QDateTime now = wall(QStringLiteral("2024-03-05 10:00"), tz);

        QCOMPARE(ReminderPlanner::badgeCount(taskList, promiseList, now, BadgeMode::today, calendar), today);
        QCOMPARE(ReminderPlanner::badgeCount(taskList, promiseList, now, BadgeMode::dueAndOverdue, calendar),
                 dueAndOverdue);
        // Off has no column because it gives 0 for all rows, including those with a count in the
        // other modes.
        QCOMPARE(ReminderPlanner::badgeCount(taskList, promiseList, now, BadgeMode::off, calendar), 0);

        // The same from the dates read already.
        const TaskRefs refs = refsOf(taskList);
        const std::vector<TaskDates> dates = datesOf(taskList);
        for (const auto& [mode, count] :
             {std::pair(BadgeMode::today, today), std::pair(BadgeMode::dueAndOverdue, dueAndOverdue)}) {
            QCOMPARE(ReminderPlanner::badgeCount(TaskRefSpan(refs), std::span<const TaskDates>(dates),
                                                 promiseList, now, mode, calendar),
                     count);
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after the
// class, as is done below; without that include the meta-object code would be missing when
// linking.
VELTO_TEST_MAIN(tst_ReminderPlanner)
#include "tst_ReminderPlanner.moc"

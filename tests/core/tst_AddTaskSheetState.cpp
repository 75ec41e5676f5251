// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"
#include "support/TestTime.h"

#include "core/quickadd/AddTaskSheetState.h"
#include "core/quickadd/WhenChoice.h"

using namespace velto;
using namespace velto::test;

namespace {

// Checks the state behind a sheet for adding a to-do: how a page's presets, the typed title and
// the person's choices become a reminder, a deadline, a saved title and a draft. Tests build a
// sheet with sheet(), feed it text through setTitle, apply choices and read the result back
// through getters, datesAtSave, draft or beginSave. Every call that depends on the clock is handed
// a fixed Berlin time, so results don't vary with the day of the run. Order matters within a
// sheet, because the recognised phrase, a dismissal and the last picked deadline outlive later
// title edits. Table-driven tests pair a _data slot with the slot that fetches its columns.
Calendar calendarFor(const char* locale = "en_US")
{
    // The locale decides which weekday starts a week, and with it what next week means. Both the
    // zone and the locale are fixed here, so the machine's own settings don't enter the calendar.
    return Calendar(berlinZone(), QLocale(QString::fromLatin1(locale)));
}

// Thursday 12 December 2024, 10:15 in Berlin.
QDateTime thursday()
{
    // Expected dates count from this moment: Friday is the 13th, Sunday the 15th and Monday the
    // 16th. 10:15 also lies after the 08:00 plan time and before the 17:00 default deadline, so a
    // reminder for today is already past while a deadline for today is still ahead.
    return berlin("2024-12-12 10:15");
}

using OptDate = std::optional<QDateTime>;
using OptText = std::optional<QString>;

// The parameters run in the opposite order to the fields they fill: strip comes first here,
// recognize comes first in the struct. So settings(true) turns on phrase stripping and leaves
// recognition on, while settings(false, false) turns recognition off.
AddTaskSettings settings(bool strip = false, bool recognize = true)
{
    // Both flags are bool, so swapping them would still compile and quietly test the wrong switch.
    return AddTaskSettings{recognize, strip, AppSettings::PlanTime{8, 0}};
}

// Builds a list whose name equals its id, which is enough for tests that match lists by id.
TaskList list(const char* id)
{
    TaskList l;
    l.id = FlexibleID{QString::fromLatin1(id)};
    l.name = QString::fromLatin1(id);
    return l;
}

// The defaults give a sheet on Today with no scope and no mailbox, opened at thursday(). A test
// that uses another time must pass it here as well as to setTitle, since the preset deadline is
// 17:00 on the day the sheet was opened.
AddTaskSheetState sheet(WhenChoice when = WhenChoice::today, std::optional<ListScope> scope = std::nullopt,
                        OptText shownMailbox = std::nullopt, const QDateTime& now = thursday())
{
    return AddTaskSheetState(when, scope, std::move(shownMailbox), now, calendarFor());
}

} // namespace

// QTest stores column values as QVariant, so these types must be known to the meta-type system
// before a table uses them. The macros stand at global scope because they specialise a Qt template
// there.
Q_DECLARE_METATYPE(OptDate)
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(WhenChoice)
Q_DECLARE_METATYPE(std::optional<ListScope>)

class tst_AddTaskSheetState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- when choices ------------------------------------------------------------------------

    void date_data()
    {
        // Rows stream their values in the order of the columns below, and QTest checks the types
        // at run time. A plain string literal is accepted for a QString column.
        QTest::addColumn<WhenChoice>("choice");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("planHour");
        QTest::addColumn<int>("planMinute");
        QTest::addColumn<OptDate>("expected");

        const QDateTime now = thursday();
        // The expected 08:00 is already over at 10:15: the choice gives the plan time on the day
        // and is not pushed forward to a future time.
        QTest::newRow("today") << WhenChoice::today << "en_US" << now << 8 << 0
                               << OptDate(berlin("2024-12-12 08:00"));
        QTest::newRow("today after the plan time stays today")
            << WhenChoice::today << "en_US" << berlin("2024-12-12 20:00") << 8 << 0
            << OptDate(berlin("2024-12-12 08:00"));
        QTest::newRow("tomorrow at another plan time")
            << WhenChoice::tomorrow << "en_US" << now << 9 << 30 << OptDate(berlin("2024-12-13 09:30"));
        // 12 December is a Thursday. A week that starts on Sunday gives the 15th, and the British
        // locale in the next row starts on Monday and gives the 16th.
        QTest::newRow("next week starts on Sunday")
            << WhenChoice::nextWeek << "en_US" << now << 8 << 0 << OptDate(berlin("2024-12-15 08:00"));
        QTest::newRow("next week starts on Monday")
            << WhenChoice::nextWeek << "en_GB" << now << 8 << 0 << OptDate(berlin("2024-12-16 08:00"));
        // 15 December is itself a Sunday, so the search for the next week's start must skip the
        // current day. The time 23:30 also shows that the result counts from the local date, not
        // from the time of day.
        QTest::newRow("next week on the first weekday is seven days ahead")
            << WhenChoice::nextWeek << "en_US" << berlin("2024-12-15 23:30") << 8 << 0
            << OptDate(berlin("2024-12-22 08:00"));
        QTest::newRow("no date") << WhenChoice::none << "en_US" << now << 8 << 0 << OptDate();
        // Berlin clocks jump from 02:00 to 03:00 on 30 March 2025, so 02:30 does not exist. The
        // result is the first existing time, 03:00, and not 03:30 as adding the half hour after
        // the jump would give.
        QTest::newRow("plan time in the spring gap gives the next existing time")
            << WhenChoice::today << "en_US" << berlin("2025-03-30 10:00") << 2 << 30
            << OptDate(berlin("2025-03-30 03:00"));
        // Hour 25 is no valid time of day. Tomorrow then falls back to midnight of that day,
        // whereas next week in the following row gives no date at all, so callers have to handle
        // an empty result even for a choice other than none.
        QTest::newRow("plan time that cannot be set: the start of the day")
            << WhenChoice::tomorrow << "en_US" << now << 25 << 0 << OptDate(berlin("2024-12-13 00:00"));
        QTest::newRow("plan time that cannot be set: no next week")
            << WhenChoice::nextWeek << "en_US" << now << 25 << 0 << OptDate();
    }

    void date()
    {
        QFETCH(WhenChoice, choice);
        QFETCH(QString, locale);
        QFETCH(QDateTime, now);
        QFETCH(int, planHour);
        QFETCH(int, planMinute);
        QFETCH(OptDate, expected);
        const Calendar calendar(berlinZone(), QLocale(locale));
        // The velto:: prefix is needed because this test method is also called date and would hide
        // the free function.
        QCOMPARE(velto::date(choice, now, calendar, AppSettings::PlanTime{planHour, planMinute}), expected);
    }

    void whenLabels()
    {
        // Comparing the whole list checks the order of allWhenChoices together with the texts, so
        // reordering the choices fails here too.
        QStringList labels;
        for (const WhenChoice choice : allWhenChoices)
            labels << label(choice);
        QCOMPARE(labels, (QStringList{"Today", "Tomorrow", "Next week", "No date"}));
    }

    // ---- presets -----------------------------------------------------------------------------

    void presets_data()
    {
        // The first two columns are what the sheet is opened with, the other three what it must
        // show afterwards.
        QTest::addColumn<WhenChoice>("initialWhen");
        QTest::addColumn<std::optional<ListScope>>("scope");
        QTest::addColumn<WhenChoice>("when");
        QTest::addColumn<OptText>("listID");
        QTest::addColumn<bool>("urgent");

        using S = std::optional<ListScope>;
        // The alias S() is an empty scope, which leaves the initial choice as it is.
        QTest::newRow("Today page") << WhenChoice::today << S() << WhenChoice::today << OptText() << false;
        QTest::newRow("Upcoming page")
            << WhenChoice::tomorrow << S() << WhenChoice::tomorrow << OptText() << false;
        // A list scope sets only the list id and leaves the date choice alone, and the important
        // scope in the next row sets only the urgent flag.
        QTest::newRow("list page") << WhenChoice::none << S(ListScope::list("42")) << WhenChoice::none
                                   << OptText("42") << false;
        QTest::newRow("Important page")
            << WhenChoice::none << S(ListScope::important()) << WhenChoice::none << OptText() << true;
        // The today scope replaces the initial choice even when that choice is tomorrow. The
        // planned scope below does the same and also ends on today, while inbox and fromEmail keep
        // the initial choice.
        QTest::newRow("Today scope wins over the preset")
            << WhenChoice::tomorrow << S(ListScope::today()) << WhenChoice::today << OptText() << false;
        QTest::newRow("Planned scope chooses Today")
            << WhenChoice::none << S(ListScope::planned()) << WhenChoice::today << OptText() << false;
        QTest::newRow("Tasks page presets nothing")
            << WhenChoice::none << S(ListScope::inbox()) << WhenChoice::none << OptText() << false;
        QTest::newRow("From email presets nothing") << WhenChoice::nextWeek << S(ListScope::fromEmail())
                                                    << WhenChoice::nextWeek << OptText() << false;
    }

    void presets()
    {
        QFETCH(WhenChoice, initialWhen);
        QFETCH(std::optional<ListScope>, scope);
        QFETCH(WhenChoice, when);
        QFETCH(OptText, listID);
        QFETCH(bool, urgent);
        // Each row gets mailbox 7 as the shown one, which must come through every scope unchanged.
        const AddTaskSheetState s = sheet(initialWhen, scope, OptText("7"));
        QCOMPARE(s.when(), when);
        QCOMPARE(s.listID(), listID);
        QCOMPARE(s.urgent(), urgent);
        QCOMPARE(s.mailboxID(), OptText("7"));
        // A preset mailbox does not count as picked. The draft relies on this difference when the
        // to-do goes into a shared list.
        QVERIFY(!s.mailboxPicked());
        QVERIFY(!s.hasDeadline());
        // The deadline has a value from the start although hasDeadline is false. It is what
        // addDeadline will show first, so it must not be read as a chosen deadline on its own.
        QCOMPARE(s.deadline(), berlin("2024-12-12 17:00"));
        QVERIFY(!s.detected());
        // The title is still empty here, and that alone keeps Add disabled.
        QVERIFY(!s.canAdd());
        QCOMPARE(s.deadlineSection(), AddTaskSheetState::DeadlineSection::addDeadline);
    }

    // ---- recognition -------------------------------------------------------------------------

    void detectDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("title");
        QTest::addColumn<OptDate>("detected");
        QTest::addColumn<OptText>("phrase");

        const QDateTime now = thursday();
        // A date typed without a time gets 17:00. The expected phrase is the exact piece of the
        // title that was recognised, because cleanTitle later searches for that text.
        QTest::newRow("no digit: 17:00 on that day")
            << now << "Call Ann tomorrow" << OptDate(berlin("2024-12-13 17:00")) << OptText("tomorrow");
        QTest::newRow("weekday: 17:00")
            << now << "Call Ann on Friday" << OptDate(berlin("2024-12-13 17:00")) << OptText("on Friday");
        // The word noon alone does not keep 12:00. Without a 12 typed in digits, the result is
        // treated like a date without a time and moves to 17:00.
        QTest::newRow("named time without digits still 17:00")
            << now << "Lunch noon tomorrow" << OptDate(berlin("2024-12-13 17:00"))
            << OptText("noon tomorrow");
        QTest::newRow("typed time kept")
            << now << "Call Ann tomorrow at 9:30" << OptDate(berlin("2024-12-13 09:30"))
            << OptText("tomorrow at 9:30");
        QTest::newRow("typed 5pm kept") << now << "Call Ann tomorrow at 5pm"
                                        << OptDate(berlin("2024-12-13 17:00")) << OptText("tomorrow at 5pm");
        // 5/3 is read month first, as 3 May, and since that day has passed in 2024 it lands in
        // 2025. A digit in the phrase does not by itself count as a typed time, so 17:00 still
        // applies.
        QTest::newRow("digits without a time: 17:00")
            << now << "Due 5/3" << OptDate(berlin("2025-05-03 17:00")) << OptText("5/3");
        // A 12 in the phrase keeps 12:00 even where it means the day or, in the next row, the
        // month. Compare May 12, which stays at 12:00, with 5/3, which moves to 17:00.
        QTest::newRow("digits and 12 as the day: stays 12:00")
            << now << "Due May 12" << OptDate(berlin("2025-05-12 12:00")) << OptText("May 12");
        QTest::newRow("12 as the month: stays 12:00")
            << now << "Due 12/25" << OptDate(berlin("2024-12-25 12:00")) << OptText("12/25");
        QTest::newRow("typed 12pm stays") << now << "Lunch tomorrow 12pm"
                                          << OptDate(berlin("2024-12-13 12:00")) << OptText("tomorrow 12pm");
        QTest::newRow("in days: 17:00")
            << now << "Ping in 3 days" << OptDate(berlin("2024-12-15 17:00")) << OptText("in 3 days");
        QTest::newRow("today before 17:00")
            << now << "Call today" << OptDate(berlin("2024-12-12 17:00")) << OptText("today");
        QTest::newRow("later today") << now << "Call at 5pm" << OptDate(berlin("2024-12-12 17:00"))
                                     << OptText("at 5pm");
        // At 10:15 a deadline of 9:30 today has passed, so nothing is recognised: neither a date
        // nor a phrase. The same holds below for today typed at 18:00, whose default 17:00 is
        // over.
        QTest::newRow("an earlier time today is not moved to tomorrow")
            << now << "Call at 9:30" << OptDate() << OptText();
        QTest::newRow("today after 17:00 is no deadline")
            << berlin("2024-12-12 18:00") << "Call today" << OptDate() << OptText();
        // Friday comes last in the title and is the 13th. The phrase holds only that word, so
        // Monday or would stay in the title if the phrase were stripped.
        QTest::newRow("the last of two dates")
            << now << "Call Monday or Friday" << OptDate(berlin("2024-12-13 17:00")) << OptText("Friday");
        QTest::newRow("no date") << now << "Buy 3 apples" << OptDate() << OptText();
        // 30 March 2025 has only 23 hours in Berlin. The deadline must be 17:00 on the clock;
        // counting 17 hours from midnight would give 18:00.
        QTest::newRow("17:00 on a day with a clock change")
            << berlin("2025-03-29 10:00") << "Call tomorrow" << OptDate(berlin("2025-03-30 17:00"))
            << OptText("tomorrow");
    }

    void detectDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, title);
        QFETCH(OptDate, detected);
        QFETCH(OptText, phrase);
        // The sheet is opened at the row's own time, the same one passed to setTitle, so presets
        // and recognition share one day.
        AddTaskSheetState s = sheet(WhenChoice::today, std::nullopt, std::nullopt, now);
        s.setTitle(title, now, settings());
        QCOMPARE(s.title(), title);
        QCOMPARE(s.detected(), detected);
        QCOMPARE(s.detectedPhrase(), phrase);
        // With no explicit deadline and no dismissal, the recognised date is the chosen deadline
        // without any further call.
        QCOMPARE(s.chosenDeadline(), detected);
        QCOMPARE(s.deadlineSection(), detected ? AddTaskSheetState::DeadlineSection::detected
                                               : AddTaskSheetState::DeadlineSection::addDeadline);
    }

    void dismissalLastsForTheSameDate()
    {
        const QDateTime now = thursday();
        AddTaskSheetState s = sheet();
        // This recognises 13 December at 17:00, the date the dismissal below is tied to.
        s.setTitle(QStringLiteral("Call Ann tomorrow"), now, settings());
        s.dismissDetected();
        QVERIFY(s.ignoreDetected());
        QVERIFY(!s.chosenDeadline());
        QCOMPARE(s.deadlineSection(), AddTaskSheetState::DeadlineSection::addDeadline);

        // Typing on without changing the date keeps it dismissed, even a minute later.
        s.setTitle(QStringLiteral("Call Ann tomorrow!"), now.addSecs(60), settings());
        // The dismissal is tied to the date and not to the text: the added exclamation mark
        // changes the title but the date is still 13 December at 17:00.
        QVERIFY(s.ignoreDetected());
        QVERIFY(!s.chosenDeadline());

        // Another date ends the dismissal.
        s.setTitle(QStringLiteral("Call Ann tomorrow at 9"), now, settings());
        // The day is the same but the time moved from 17:00 to 09:00, and that is enough to count
        // as another date.
        QVERIFY(!s.ignoreDetected());
        QCOMPARE(s.chosenDeadline(), OptDate(berlin("2024-12-13 09:00")));

        // So does the same date again after a title without one; the phrase outlives the date.
        s.dismissDetected();
        s.setTitle(QStringLiteral("Call Ann"), now, settings());
        QVERIFY(!s.detected());
        // Losing the date does not reset the flag. It is cleared when a date arrives that differs
        // from the one before, and after a title without a date any date differs.
        QVERIFY(s.ignoreDetected());
        QCOMPARE(s.detectedPhrase(), OptText("tomorrow at 9"));
        s.setTitle(QStringLiteral("Call Ann tomorrow at 9"), now, settings());
        QVERIFY(!s.ignoreDetected());
        QCOMPARE(s.chosenDeadline(), OptDate(berlin("2024-12-13 09:00")));
    }

    void recognitionSwitchedOff()
    {
        const QDateTime now = thursday();
        AddTaskSheetState s = sheet();
        s.setTitle(QStringLiteral("Call tomorrow"), now, settings());
        s.dismissDetected();
        QVERIFY(s.detected());

        // Off: the next edit drops the date; phrase and dismissal stay.
        s.setTitle(QStringLiteral("Call tomorrow at 9"), now, settings(false, false));
        QVERIFY(!s.detected());
        // The title now reads tomorrow at 9, yet the phrase is still the one from the last
        // recognised title. Code that uses the phrase must therefore not assume that it matches
        // the current text.
        QCOMPARE(s.detectedPhrase(), OptText("tomorrow"));
        QVERIFY(s.ignoreDetected());
        QVERIFY(!s.chosenDeadline());

        // On again: the next edit recognises, and the date is new after none.
        s.setTitle(QStringLiteral("Call tomorrow at 9"), now, settings());
        QCOMPARE(s.detected(), OptDate(berlin("2024-12-13 09:00")));
        QVERIFY(!s.ignoreDetected());
    }

    void explicitDeadlineTakesPrecedence()
    {
        const QDateTime now = thursday();
        AddTaskSheetState s = sheet();
        s.setTitle(QStringLiteral("Call tomorrow at 9"), now, settings());
        s.addDeadline();
        QCOMPARE(s.deadlineSection(), AddTaskSheetState::DeadlineSection::explicitDeadline);
        // addDeadline starts from the preset, 17:00 on the day the sheet was opened, and does not
        // copy the recognised 13 December at 09:00.
        QCOMPARE(s.chosenDeadline(), OptDate(berlin("2024-12-12 17:00")));

        s.setDeadline(berlin("2024-12-20 11:00"));
        QCOMPARE(s.chosenDeadline(), OptDate(berlin("2024-12-20 11:00")));

        // Removing it brings the recognised date back; adding it again shows the last picked date.
        s.removeDeadline();
        QCOMPARE(s.deadlineSection(), AddTaskSheetState::DeadlineSection::detected);
        // Removing only stops the explicit deadline from counting. Its value is kept, and the
        // recognised date was never overwritten, so both can return.
        QCOMPARE(s.chosenDeadline(), OptDate(berlin("2024-12-13 09:00")));
        s.addDeadline();
        QCOMPARE(s.deadline(), berlin("2024-12-20 11:00"));

        // A dismissed recognised date does not come back when the explicit one goes.
        s.dismissDetected();
        s.removeDeadline();
        QVERIFY(!s.chosenDeadline());
        QCOMPARE(s.deadlineSection(), AddTaskSheetState::DeadlineSection::addDeadline);
    }

    // ---- title clean-up ----------------------------------------------------------------------

    void cleanTitle_data()
    {
        // Two titles are needed because the phrase comes from the text typed earlier and can
        // differ from the text at save.
        QTest::addColumn<QString>("typed"); // recognised while typing
        QTest::addColumn<QString>("title"); // the title at save
        QTest::addColumn<bool>("usingDetected");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<QString>("expected");

        QTest::newRow("phrase at the end") << "Call Ann tomorrow"
                                           << "Call Ann tomorrow" << true << true << "Call Ann";
        QTest::newRow("stripping off") << "Call Ann tomorrow"
                                       << "Call Ann tomorrow" << true << false << "Call Ann tomorrow";
        // The phrase stays in the title when its date is not the saved deadline, as otherwise the
        // date the person typed would be lost altogether.
        QTest::newRow("recognised date not saved")
            << "Call Ann tomorrow"
            << "Call Ann tomorrow" << false << true << "Call Ann tomorrow";
        // Taking the phrase out would leave nothing, so the title is kept as typed and the to-do
        // does not end up without a name.
        QTest::newRow("title that is only the phrase") << "tomorrow"
                                                       << "tomorrow" << true << true << "tomorrow";
        // Removing a phrase can leave a double space, so each pair of spaces becomes one. This
        // also touches pairs the person typed elsewhere in the title.
        QTest::newRow("two spaces between words") << "Call  Ann tomorrow"
                                                  << "Call  Ann tomorrow" << true << true << "Call Ann";
        // Pairs are replaced in a single pass: three spaces are one pair and one single, which
        // leaves two. Repeating the step until no pair is left would give one space and break this
        // row.
        QTest::newRow("three spaces become two") << "Call   Ann tomorrow"
                                                 << "Call   Ann tomorrow" << true << true << "Call  Ann";
        // Without the phrase the text is Call Ann, two spaces, about rent. Joining those two
        // spaces gives the expected title.
        QTest::newRow("phrase in the middle")
            << "Call Ann tomorrow at 5pm about rent"
            << "Call Ann tomorrow at 5pm about rent" << true << true << "Call Ann about rent";
        // The phrase is stored as text without its position, so the search from the start removes
        // the first match and leaves the colon behind.
        QTest::newRow("the first occurrence goes")
            << "tomorrow: plan for tomorrow"
            << "tomorrow: plan for tomorrow" << true << true << ": plan for tomorrow";
        QTest::newRow("case-sensitive search") << "Call tomorrow"
                                               << "Call TOMORROW" << true << true << "Call TOMORROW";
        // Trimming belongs to the stripping step. When that step is skipped, spaces at both ends
        // come back untouched.
        QTest::newRow("untrimmed when unchanged") << "Call tomorrow "
                                                  << " Call tomorrow " << false << true << " Call tomorrow ";
    }

    void cleanTitle()
    {
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(bool, usingDetected);
        QFETCH(bool, strip);
        QFETCH(QString, expected);
        const QDateTime now = thursday();
        AddTaskSheetState s = sheet();
        s.setTitle(typed, now, settings());
        // Without this check, rows that expect an unchanged title would also pass when nothing had
        // been recognised.
        QVERIFY(s.detectedPhrase());
        s.setTitle(title, now, settings(false, false)); // keeps the phrase of `typed`
        QCOMPARE(s.cleanTitle(usingDetected, strip), expected);
    }

    void cleanTitleWithoutPhrase()
    {
        AddTaskSheetState s = sheet();
        s.setTitle(QStringLiteral("Call Ann"), thursday(), settings());
        // Both switches are on, yet there is no phrase to remove, so the title comes back as it
        // is.
        QCOMPARE(s.cleanTitle(true, true), QStringLiteral("Call Ann"));
    }

    // ---- dates at save -----------------------------------------------------------------------

    void datesAtSave_data()
    {
        // The first six columns are the input and the last three the result. Stripping is on for
        // every row, so savedTitle also shows whether the recognised date was the one used.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<WhenChoice>("when");
        QTest::addColumn<QString>("title");
        QTest::addColumn<OptDate>("explicitDeadline");
        QTest::addColumn<bool>("dismiss");
        QTest::addColumn<bool>("repeats");
        QTest::addColumn<OptDate>("reminder");
        QTest::addColumn<OptDate>("deadline");
        QTest::addColumn<QString>("savedTitle");

        const QDateTime now = thursday();
        QTest::newRow("today, nothing else")
            << now << WhenChoice::today << "Buy milk" << OptDate() << false << false
            << OptDate(berlin("2024-12-12 08:00")) << OptDate() << "Buy milk";
        // At 20:00 the plan time is twelve hours past, and the reminder is still saved rather than
        // dropped or moved to the next day.
        QTest::newRow("today after the plan time is saved in the past")
            << berlin("2024-12-12 20:00") << WhenChoice::today << "Buy milk" << OptDate() << false << false
            << OptDate(berlin("2024-12-12 08:00")) << OptDate() << "Buy milk";
        QTest::newRow("no date, no deadline, no repeat")
            << now << WhenChoice::none << "Buy milk" << OptDate() << false << false << OptDate() << OptDate()
            << "Buy milk";
        QTest::newRow("recognised deadline, phrase stripped")
            << now << WhenChoice::today << "Call Ann tomorrow at 5pm" << OptDate() << false << false
            << OptDate(berlin("2024-12-12 08:00")) << OptDate(berlin("2024-12-13 17:00")) << "Call Ann";
        QTest::newRow("dismissed recognised date: no deadline, title as typed")
            << now << WhenChoice::today << "Call Ann tomorrow at 5pm" << OptDate() << true << false
            << OptDate(berlin("2024-12-12 08:00")) << OptDate() << "Call Ann tomorrow at 5pm";
        QTest::newRow("explicit deadline replaces the recognised one, title as typed")
            << now << WhenChoice::none << "Call Ann tomorrow at 5pm" << OptDate(berlin("2024-12-20 10:00"))
            << false << false << OptDate() << OptDate(berlin("2024-12-20 10:00"))
            << "Call Ann tomorrow at 5pm";
        // The reminder would be 13 December at 08:00, after the deadline of 12 December at 17:00.
        // The deadline wins and the reminder is left out.
        QTest::newRow("deadline before the reminder drops the reminder")
            << now << WhenChoice::tomorrow << "Call Ann today" << OptDate() << false << false << OptDate()
            << OptDate(berlin("2024-12-12 17:00")) << "Call Ann";
        // Only a deadline strictly before the reminder drops it; equal times keep both.
        QTest::newRow("deadline at the reminder keeps both")
            << now << WhenChoice::tomorrow << "Call Ann" << OptDate(berlin("2024-12-13 08:00")) << false
            << false << OptDate(berlin("2024-12-13 08:00")) << OptDate(berlin("2024-12-13 08:00"))
            << "Call Ann";
        // A repeating to-do needs a deadline to count from, so one is filled in when none was
        // typed or picked: 17:00 on the day of saving.
        QTest::newRow("repeat without deadline: today at 17:00")
            << now << WhenChoice::none << "Water plants" << OptDate() << false << true << OptDate()
            << OptDate(berlin("2024-12-12 17:00")) << "Water plants";
        // The filled-in deadline, 12 December at 17:00, is earlier than the reminder on the 13th,
        // yet the reminder stays. The rule that drops a reminder applies to a deadline the person
        // chose, so it must not see the filled-in one.
        QTest::newRow("repeat default after 17:00 and before the reminder keeps the reminder")
            << berlin("2024-12-12 20:00") << WhenChoice::tomorrow << "Water plants" << OptDate() << false
            << true << OptDate(berlin("2024-12-13 08:00")) << OptDate(berlin("2024-12-12 17:00"))
            << "Water plants";
        QTest::newRow("repeat with a recognised deadline keeps it")
            << now << WhenChoice::none << "Water plants Friday" << OptDate() << false << true << OptDate()
            << OptDate(berlin("2024-12-13 17:00")) << "Water plants";
        QTest::newRow("next week") << now << WhenChoice::nextWeek << "Plan" << OptDate() << false << false
                                   << OptDate(berlin("2024-12-15 08:00")) << OptDate() << "Plan";
    }

    void datesAtSave()
    {
        QFETCH(QDateTime, now);
        QFETCH(WhenChoice, when);
        QFETCH(QString, title);
        QFETCH(OptDate, explicitDeadline);
        QFETCH(bool, dismiss);
        QFETCH(bool, repeats);
        QFETCH(OptDate, reminder);
        QFETCH(OptDate, deadline);
        QFETCH(QString, savedTitle);

        AddTaskSheetState s = sheet(when, std::nullopt, std::nullopt, now);
        // The title has to come first: dismissDetected needs a recognised date to act on, and a
        // new date arriving later would end the dismissal.
        s.setTitle(title, now, settings(true));
        if (dismiss)
            s.dismissDetected();
        if (explicitDeadline) {
            s.addDeadline();
            s.setDeadline(*explicitDeadline);
        }
        if (repeats)
            s.chooseRepeat(RepeatRule::daily);
        // Saving uses the same time and settings as typing did, so the recognised date cannot have
        // gone stale in between.
        const AddTaskSaveDates dates = s.datesAtSave(now, settings(true));
        QCOMPARE(dates.reminder, reminder);
        QCOMPARE(dates.deadline, deadline);
        QCOMPARE(dates.title, savedTitle);
    }

    // ---- the new to-do -----------------------------------------------------------------------

    void draftCarriesEveryChoice()
    {
        const QDateTime now = thursday();
        AddTaskSheetState s = sheet(WhenChoice::tomorrow, ListScope::list("42"), OptText("7"));
        // The deadline is Friday the 13th at 09:00 and the reminder the same day at 08:00, one
        // hour earlier, so both survive into the draft.
        s.setTitle(QStringLiteral("Call Ann Friday at 9am"), now, settings());
        s.chooseRepeat(RepeatRule::weekly);
        s.setUrgent(true);

        // Stripping is off, so the title goes out in full. The list of shared lists is empty, so
        // list 42 counts as an own list and mailbox 7 is carried along.
        const TodoAPI::Draft d = s.draft(now, settings(), {});
        TodoAPI::Draft expected;
        expected.title = QStringLiteral("Call Ann Friday at 9am");
        expected.listID = QStringLiteral("42");
        expected.remindAt = berlin("2024-12-13 08:00");
        expected.deadline = berlin("2024-12-13 09:00");
        expected.important = true;
        expected.repeatRaw = QStringLiteral("weekly");
        expected.mailboxID = QStringLiteral("7");
        expected.mailboxChosen = true;
        QCOMPARE(d, expected);
        // The expected draft starts from the same defaults, so the comparison alone would not
        // notice a changed default. These checks pin the fields the sheet leaves alone.
        QVERIFY(!d.inToday);
        QVERIFY(!d.atTop);
        QVERIFY(!d.notes);
        QVERIFY(d.categoryIDs.isEmpty());
    }

    void draftRepeatRawValues()
    {
        AddTaskSheetState s = sheet();
        s.setTitle(QStringLiteral("x"), thursday(), settings());
        QStringList raws;
        // The same sheet is reused for each rule, so a new choice must replace the one before it.
        for (const RepeatRule rule : allRepeatRules) {
            s.chooseRepeat(rule);
            // A missing value becomes an empty string, so it shows up as a mismatch in the list
            // comparison instead of an access to an empty optional.
            raws << s.draft(thursday(), settings(), {}).repeatRaw.value_or(QString());
        }
        QCOMPARE(raws, (QStringList{"daily", "weekdays", "weekly", "monthly", "yearly"}));
        // Choosing no rule clears the last one, and the draft then carries no repeat value rather
        // than an empty text.
        s.chooseRepeat(std::nullopt);
        QVERIFY(!s.draft(thursday(), settings(), {}).repeatRaw);
    }

    // The sheet starts on the mailbox shown in the window. A to-do in a list shared with the person
    // must not carry that preset: to-dos in shared lists take no mailbox. Only a mailbox the person
    // picked is sent as it is.
    void mailboxOfTheNewTodo_data()
    {
        QTest::addColumn<OptText>("shown");
        QTest::addColumn<std::optional<ListScope>>("scope");
        QTest::addColumn<OptText>("chosenList");
        // picks is a column of its own because an empty picked value is a real choice: the person
        // can pick no mailbox, which differs from not picking at all.
        QTest::addColumn<bool>("picks");
        QTest::addColumn<OptText>("picked");
        QTest::addColumn<OptText>("expected");

        using S = std::optional<ListScope>;
        QTest::newRow("no list: the shown mailbox")
            << OptText("7") << S() << OptText() << false << OptText() << OptText("7");
        QTest::newRow("own list: the shown mailbox")
            << OptText("7") << S() << OptText("own") << false << OptText() << OptText("7");
        QTest::newRow("shared list: no mailbox")
            << OptText("7") << S() << OptText("shared") << false << OptText() << OptText();
        QTest::newRow("shared list from the scope: no mailbox")
            << OptText("7") << S(ListScope::list("shared")) << OptText("shared") << false << OptText()
            << OptText();
        // Picking the mailbox that was already shown changes no value, only the fact that it was
        // picked. That is enough to keep it in a shared list.
        QTest::newRow("shared list, mailbox picked: kept")
            << OptText("7") << S() << OptText("shared") << true << OptText("7") << OptText("7");
        QTest::newRow("shared list, other mailbox picked: kept")
            << OptText("7") << S() << OptText("shared") << true << OptText("8") << OptText("8");
        // An own list would take the shown mailbox 7, but the empty pick overrides it.
        QTest::newRow("No email picked")
            << OptText("7") << S() << OptText("own") << true << OptText() << OptText();
        QTest::newRow("nothing shown, shared list")
            << OptText() << S() << OptText("shared") << false << OptText() << OptText();
    }

    void mailboxOfTheNewTodo()
    {
        QFETCH(OptText, shown);
        QFETCH(std::optional<ListScope>, scope);
        QFETCH(OptText, chosenList);
        QFETCH(bool, picks);
        QFETCH(OptText, picked);
        QFETCH(OptText, expected);

        // The matching list stands second, so a check that looked only at the first shared list
        // would fail.
        const std::vector<TaskList> shared{list("other-shared"), list("shared")};
        AddTaskSheetState s = sheet(WhenChoice::none, scope, shown);
        s.setTitle(QStringLiteral("Bring snacks"), thursday(), settings());
        // This runs for every row, including those with no list. In the row with a scope it sets
        // the id the scope had already set.
        s.chooseList(chosenList);
        if (picks)
            s.chooseMailbox(picked);
        const TodoAPI::Draft d = s.draft(thursday(), settings(), shared);
        QCOMPARE(d.mailboxID, expected);
        // The flag is set even when the mailbox is empty, whether the person picked none or a
        // shared list removed the preset.
        QVERIFY(d.mailboxChosen);
        QCOMPARE(d.listID, chosenList);
        // The choice itself is untouched: moving back to an own list brings the preset back.
        QCOMPARE(s.mailboxID(), picks ? picked : shown);
    }

    // ---- saving ------------------------------------------------------------------------------

    void addIsEnabled_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << false;
        // A title of nothing but white space counts as empty, and that includes tabs and line
        // breaks.
        QTest::newRow("spaces and line breaks") << "  \n\t \r\n" << false;
        QTest::newRow("a word") << "x" << true;
        QTest::newRow("a word among spaces") << "  x \n" << true;
    }

    void addIsEnabled()
    {
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        AddTaskSheetState s = sheet();
        s.setTitle(title, thursday(), settings());
        // canAdd has to be read before beginSave, because a save that starts disables Add and
        // would turn the result to false.
        QCOMPARE(s.canAdd(), enabled);
        // beginSave applies the same condition itself and returns no draft when Add is disabled,
        // so a caller that skips canAdd cannot save an empty title.
        QCOMPARE(s.beginSave(thursday(), settings(), {}).has_value(), enabled);
    }

    void saveFailsThenSucceeds()
    {
        const QDateTime now = thursday();
        AddTaskSheetState s = sheet(WhenChoice::tomorrow);
        s.setTitle(QStringLiteral("Call Ann tomorrow at 5pm"), now, settings());
        s.setUrgent(true);

        // A returned draft means the save has started. The sheet then stays in the saving state
        // until finishSave is called, and the caller must report failure as well as success or Add
        // remains disabled.
        const std::optional<TodoAPI::Draft> first = s.beginSave(now, settings(), {});
        QVERIFY(first);
        QVERIFY(s.saving());
        QVERIFY(!s.canAdd());
        QVERIFY(!s.beginSave(now, settings(), {})); // Add is disabled while a save runs

        // finishSave hands back the outcome it was given. On failure it also sets the problem text
        // and leaves title and choices in place for another try.
        QVERIFY(!s.finishSave(false));
        QVERIFY(!s.saving());
        QCOMPARE(s.problem(), OptText("The to-do could not be saved. Check your connection and try again."));
        QVERIFY(s.canAdd());

        // Add again sends the same choices and clears the problem.
        const std::optional<TodoAPI::Draft> second = s.beginSave(now, settings(), {});
        QVERIFY(second);
        // Equal drafts show that the failed attempt changed none of the choices.
        QCOMPARE(*second, *first);
        QVERIFY(!s.problem());
        QVERIFY(s.finishSave(true));
        QVERIFY(!s.saving());
        QVERIFY(!s.problem());
    }
};

// The test class is declared in a source file, so the moc output is included after it; without
// that the class would lack its meta-object code and the program would not link.
VELTO_TEST_MAIN(tst_AddTaskSheetState)
#include "tst_AddTaskSheetState.moc"

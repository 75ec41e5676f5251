// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"
#include "support/TestTime.h"

#include "core/dates/Labels.h"
#include "core/model/TitleLength.h"
#include "core/settings/AppSettings.h"
#include "features/common/AddTaskSheetModel.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

#include <memory>
#include <stdexcept>

using namespace velto;
using namespace velto::test;

namespace {

// Zone and locale are fixed here, so the texts and days the tests expect do not depend on the
// machine's own settings.
Calendar calendar()
{
    return Calendar(berlinZone(), QLocale(QStringLiteral("en_US")));
}

TaskList list(const char* id, const char* name)
{
    TaskList l;
    l.id = FlexibleID{QString::fromLatin1(id)};
    l.name = QString::fromUtf8(name);
    return l;
}

Mailbox mailbox(const char* id, const char* email)
{
    Mailbox m;
    m.id = FlexibleID{QString::fromLatin1(id)};
    m.email = QString::fromLatin1(email);
    return m;
}

QStringList texts(const QVariantList& items)
{
    QStringList out;
    for (const QVariant& v : items)
        out << v.toMap().value(QStringLiteral("text")).toString();
    return out;
}

// The texts of the ticked entries only, in menu order; an empty result means that no entry is
// ticked.
QStringList checked(const QVariantList& items)
{
    QStringList out;
    for (const QVariant& v : items) {
        if (v.toMap().value(QStringLiteral("checked")).toBool())
            out << v.toMap().value(QStringLiteral("text")).toString();
    }
    return out;
}

// What the store was asked to add, and what it answers.
struct FakeStore {
    // A refusal comes back as an empty optional and a failure as an exception, so the sheet has to
    // handle both ways of not getting a to-do.
    enum class Answer { created, refused, fails };
    Answer answer = Answer::created;
    std::vector<TodoAPI::Draft> drafts;

    AddTaskSheetModel::Submit submit()
    {
        // The function keeps a pointer to this store, not a copy: a test may change `answer`
        // between two saves of the same sheet, and the store must outlive every sheet built on it.
        // The draft is recorded before the answer is looked at, so refused and failed attempts
        // count in `drafts` too.
        return [this](TodoAPI::Draft draft) -> QCoro::Task<std::optional<TodoTask>> {
            drafts.push_back(draft);
            // Thrown inside the coroutine, so the exception is kept in the task and reaches
            // whoever awaits it, not the plain caller.
            if (answer == Answer::fails)
                throw std::runtime_error("no connection");
            if (answer == Answer::refused)
                co_return std::nullopt;
            TodoTask task;
            task.id = FlexibleID{QStringLiteral("100")};
            task.title = draft.title;
            co_return task;
        };
    }
};

} // namespace

// Each test runs on its own settings, clock and fake store, made in init(); sheet() builds the
// model from them. Settings must be changed through m_settings before the step that is to see
// them, and the drafts are read back from m_store once the event loop has turned.
class tst_AddTaskSheetModel : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<FakeClock> m_clock;
    FakeStore m_store;

    // Returns a pointer so that a test can destroy the sheet in the middle of a save. The optional
    // arguments stand for where the sheet was opened: the list scope and the mailbox shown at that
    // moment.
    std::unique_ptr<AddTaskSheetModel> sheet(WhenChoice when = WhenChoice::today,
                                             std::optional<ListScope> scope = std::nullopt,
                                             std::optional<QString> shownMailbox = std::nullopt)
    {
        AddTaskSheetModel::Sources sources;
        sources.submit = m_store.submit();
        sources.settings = m_settings.get();
        sources.clock = m_clock.get();
        sources.calendar = calendar();
        // The three sources differ on purpose: list 3 is known by name but missing from the shown
        // lists, and list 9 is only among the shared ones. The menu and mailbox tests rely on this
        // split.
        sources.lists = {list("1", "🏠 Home"), list("2", "Work"), list("3", "Other mailbox")};
        sources.shownLists = {list("1", "🏠 Home"), list("2", "Work")};
        sources.sharedLists = {list("9", "Team")};
        sources.mailboxes = {mailbox("7", "ann@home.example"), mailbox("8", "ann@work.example")};
        sources.shownMailboxID = std::move(shownMailbox);
        return std::make_unique<AddTaskSheetModel>(when, scope, std::move(sources));
    }

private Q_SLOTS:
    void init()
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        m_settings = std::make_unique<AppSettings>(*m_defaults);
        // A Thursday morning in Berlin. Every expected day follows from it: tomorrow and the
        // coming Friday are both 13 December.
        m_clock = std::make_unique<FakeClock>(FakeClock::Duration{0}, berlin("2024-12-12 10:15"));
        // Back to the `created` answer and no drafts, so a test that changes the answer does not
        // affect the next one.
        m_store = FakeStore{};
    }

    void cleanup()
    {
        // The settings were built on a reference to the defaults, so they go first. The file goes
        // last; left in place, its values could be read by the next test, which opens the same
        // path.
        m_settings.reset();
        m_defaults.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("defaults.json")));
    }

    void typedDateShowsAsDeadlineAndCanBeDismissed()
    {
        auto s = sheet();
        QSignalSpy changed(s.get(), &AddTaskSheetModel::changed);
        QCOMPARE(s->deadlineSection(), int(AddTaskSheetModel::AddDeadlineChip));

        s->setTitle(QStringLiteral("Call Ann tomorrow at 5pm"));
        // One change of the title gives one signal, although the recognised deadline changes with
        // it.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s->deadlineSection(), int(AddTaskSheetModel::DetectedDeadline));
        // The expected text comes from the same label function, given the recognised moment and
        // the clock's now. The check of the first word below does not depend on that function.
        QCOMPARE(s->detectedText(),
                 Labels::dayAndTime(berlin("2024-12-13 17:00"), berlin("2024-12-12 10:15"), calendar()));
        QVERIFY(s->detectedText().startsWith(QStringLiteral("Tomorrow ")));

        s->dismissDetected();
        QCOMPARE(s->deadlineSection(), int(AddTaskSheetModel::AddDeadlineChip));
        s->addDeadline();
        QCOMPARE(s->deadlineSection(), int(AddTaskSheetModel::ExplicitDeadline));
        // The added deadline starts at 17:00 on the clock's own day, the 12th. The dismissed 13th
        // does not come back.
        QCOMPARE(s->deadline(), berlin("2024-12-12 17:00"));
    }

    // The explicit deadline's day, as the sheet writes it beside the time: the locale's short
    // date of the day in the person's time zone.
    void deadlineDayInTheLocalesShortForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("deadline");
        QTest::addColumn<QString>("expected");
        const QDateTime evening = berlin("2024-12-12 17:00");
        QTest::newRow("English") << "en_US" << evening << "12/12/24";
        QTest::newRow("German") << "de_DE" << evening << "12.12.24";
        QTest::newRow("British") << "en_GB" << evening << "12/12/2024";
        // Berlin is one hour ahead of UTC in December, so 23:30 on the 12th is 00:30 on the 13th
        // there. Formatting the UTC day unconverted would give 12/12/24.
        QTest::newRow("after midnight in Berlin, before in UTC")
            << "en_US" << QDateTime(QDate(2024, 12, 12), QTime(23, 30), Qt::UTC) << "12/13/24";
    }
    void deadlineDayInTheLocalesShortForm()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, deadline);
        QFETCH(QString, expected);
        // Built by hand instead of through sheet(), since the calendar's locale changes with each
        // row. Lists and mailboxes stay empty; the deadline's text does not need them.
        AddTaskSheetModel::Sources sources;
        sources.submit = m_store.submit();
        sources.settings = m_settings.get();
        sources.clock = m_clock.get();
        sources.calendar = Calendar(berlinZone(), QLocale(locale));
        AddTaskSheetModel s(WhenChoice::today, std::nullopt, std::move(sources));
        s.addDeadline();
        s.setDeadline(deadline);
        QCOMPARE(s.deadlineDayText(), expected);
    }

    void recognitionFollowsTheSetting()
    {
        m_settings->setRecognizeDates(false);
        auto s = sheet();
        s->setTitle(QStringLiteral("Call Ann tomorrow"));
        QCOMPARE(s->deadlineSection(), int(AddTaskSheetModel::AddDeadlineChip));
        m_settings->setRecognizeDates(true);
        // The added space makes this a different title, so it is read afresh with the setting now
        // on.
        s->setTitle(QStringLiteral("Call Ann tomorrow "));
        QCOMPARE(s->deadlineSection(), int(AddTaskSheetModel::DetectedDeadline));
    }

    void saveCreatesTheTodoAndCloses()
    {
        m_settings->setStripRecognizedDate(true);
        m_settings->setPlanHour(9);
        // The scope presets importance, which the draft must still carry after another list is
        // chosen below.
        auto s = sheet(WhenChoice::tomorrow, ListScope::important());
        QSignalSpy finished(s.get(), &AddTaskSheetModel::finished);
        s->setTitle(QStringLiteral("Call Ann Friday at 5pm"));
        s->chooseList(QStringLiteral("2"));
        // An index into the repeat menu, counted from zero: Daily, Weekdays, Weekly. So 2 is sent
        // as "weekly".
        s->chooseRepeat(2);
        QVERIFY(s->canAdd());

        s->save();
        // Add returns at once; the store answers on a later turn of the event loop.
        QVERIFY(s->saving());
        QVERIFY(!s->canAdd());
        // Nothing has reached the store yet, which is why the checks of the draft come after the
        // wait for `finished`.
        QVERIFY(m_store.drafts.empty());
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!s->saving());
        QVERIFY(s->problem().isEmpty());

        QCOMPARE(m_store.drafts.size(), size_t(1));
        const TodoAPI::Draft& d = m_store.drafts.front();
        // With stripping on, the recognised "Friday at 5pm" leaves the title together with the
        // space before it.
        QCOMPARE(d.title, QStringLiteral("Call Ann"));
        QCOMPARE(d.listID, std::optional<QString>(QStringLiteral("2")));
        // The reminder comes from the choice of tomorrow and the plan hour 9, the deadline below
        // from the words in the title. Both fall on the 13th here, but at different hours.
        QCOMPARE(d.remindAt, std::optional<QDateTime>(berlin("2024-12-13 09:00")));
        QCOMPARE(d.deadline, std::optional<QDateTime>(berlin("2024-12-13 17:00")));
        QVERIFY(d.important);
        QVERIFY(!d.inToday);
        QCOMPARE(d.repeatRaw, std::optional<QString>(QStringLiteral("weekly")));
        // The draft says that a mailbox was decided on and names none, which the service can tell
        // apart from no decision at all.
        QVERIFY(d.mailboxChosen);
        QVERIFY(!d.mailboxID);
    }

    // A title typed or pasted beyond the bound is not taken: the sheet keeps the title before it
    // (the field reads it back), says why, and Add adds that title, whole. The longest title
    // that fits is taken as it is.
    void aTitleBeyondTheBoundIsRefused_data()
    {
        QTest::addColumn<QString>("tooLong");
        QTest::addColumn<QString>("longest");
        QTest::newRow("one character beyond")
            << QString(TitleLength::maxLength + 1, u'a') << QString(TitleLength::maxLength, u'a');
        // The opening words with their last space are 18 characters, so the filler of maxLength -
        // 18 letters brings the second title exactly to the bound. The date shows that a title
        // with recognised words is measured in the same way.
        QTest::newRow("a pasted million characters, a date among them")
            << QStringLiteral("Call Ann tomorrow ") + QString(1'000'000, u'a')
            << QStringLiteral("Call Ann tomorrow ") + QString(TitleLength::maxLength - 18, u'a');
    }
    void aTitleBeyondTheBoundIsRefused()
    {
        QFETCH(QString, tooLong);
        QFETCH(QString, longest);
        // Stripping would cut "tomorrow" from the second row's title, and the draft could not
        // equal what was typed.
        m_settings->setStripRecognizedDate(false);
        auto s = sheet();
        QSignalSpy changed(s.get(), &AddTaskSheetModel::changed);
        s->setTitle(QStringLiteral("Call Ann"));
        s->setTitle(tooLong);
        QCOMPARE(s->title(), QStringLiteral("Call Ann"));
        QCOMPARE(s->problem(), QStringLiteral("A to-do's title can have at most 10,000 characters."));
        // One signal for "Call Ann" and one for the refusal: the title stays the same then, but
        // the problem text is new and the field must read the old title back.
        QCOMPARE(changed.count(), 2);
        QVERIFY(s->canAdd());

        s->setTitle(longest);
        QCOMPARE(s->title(), longest);
        // A title that is taken clears the earlier complaint.
        QVERIFY(s->problem().isEmpty());
        s->save();
        QTRY_COMPARE(m_store.drafts.size(), size_t(1));
        QCOMPARE(m_store.drafts.front().title, longest);
    }

    // Both ways of failing must end in the same state and the same message, so they share one test
    // body.
    void failedSaveShowsTheProblemAndKeepsTheChoices_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("refused") << int(FakeStore::Answer::refused);
        QTest::newRow("request failed") << int(FakeStore::Answer::fails);
    }

    void failedSaveShowsTheProblemAndKeepsTheChoices()
    {
        QFETCH(int, answer);
        m_store.answer = FakeStore::Answer(answer);
        auto s = sheet();
        QSignalSpy finished(s.get(), &AddTaskSheetModel::finished);
        s->setTitle(QStringLiteral("Buy milk"));
        s->setUrgent(true);
        s->save();
        // Waits for the end of the save, not for `finished`, which must not come here: it would
        // close the sheet and lose the person's input.
        QTRY_VERIFY(!s->saving());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(s->problem(),
                 QStringLiteral("The to-do could not be saved. Check your connection and try again."));
        QVERIFY(s->urgent());
        QCOMPARE(s->title(), QStringLiteral("Buy milk"));

        // The sheet's submit function reads this same store, so the second try gets the new answer
        // without a new sheet.
        m_store.answer = FakeStore::Answer::created;
        s->save();
        // The old problem goes as soon as the retry starts, before the store has answered.
        QVERIFY(s->problem().isEmpty());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(m_store.drafts.size(), size_t(2));
        // The first, failed attempt was recorded as well. Equal drafts prove that the failure
        // altered none of the choices.
        QCOMPARE(m_store.drafts[1], m_store.drafts[0]);
    }

    void closingDuringTheSaveStillCreates()
    {
        auto s = sheet();
        s->setTitle(QStringLiteral("Buy milk"));
        s->save();
        s.reset(); // Cancel while the store has not answered
        // The draft arrives after the sheet is gone, so the save that is under way must hold what
        // it needs itself and not reach back into the model.
        QTRY_COMPARE(m_store.drafts.size(), size_t(1));
        QCOMPARE(m_store.drafts.front().title, QStringLiteral("Buy milk"));
    }

    void menus()
    {
        auto s = sheet(WhenChoice::none, ListScope::list("3"), QStringLiteral("7"));
        QCOMPARE(s->whenLabels(), (QStringList{"Today", "Tomorrow", "Next week", "No date"}));
        // The position of "No date" in the labels above, counted from zero.
        QCOMPARE(s->when(), 3);

        // A list of another mailbox, preset by the scope, shows by name but is not in the menu.
        QCOMPARE(s->listChipText(), QStringLiteral("Other mailbox"));
        QVERIFY(s->listChipOn());
        // "Tasks" stands for no list and comes first, then the shown lists, then the shared ones.
        QCOMPARE(texts(s->listItems()), (QStringList{"Tasks", "🏠 Home", "Work", "Team"}));
        // List 3 is chosen but has no entry here, and no other entry may be ticked in its place.
        QVERIFY(checked(s->listItems()).isEmpty());
        s->chooseList(QStringLiteral("1"));
        QCOMPARE(s->listChipText(), QStringLiteral("🏠 Home"));
        QCOMPARE(checked(s->listItems()), QStringList{"🏠 Home"});
        // An id that no list has: the chip falls back to the name "Tasks" but stays on, because a
        // list is still chosen. Only the empty id below really clears the choice.
        s->chooseList(QStringLiteral("gone"));
        QCOMPARE(s->listChipText(), QStringLiteral("Tasks"));
        QVERIFY(s->listChipOn());
        s->chooseList(QString());
        QVERIFY(!s->listChipOn());
        QCOMPARE(checked(s->listItems()), QStringList{"Tasks"});

        // "Never" is there only while a repeat is chosen.
        QCOMPARE(s->repeatChipText(), QStringLiteral("Repeat"));
        QCOMPARE(texts(s->repeatItems()), (QStringList{"Daily", "Weekdays", "Weekly", "Monthly", "Yearly"}));
        s->chooseRepeat(4);
        QCOMPARE(s->repeatChipText(), QStringLiteral("Yearly"));
        QVERIFY(s->repeatChipOn());
        QCOMPARE(texts(s->repeatItems()).last(), QStringLiteral("Never"));
        QCOMPARE(checked(s->repeatItems()), QStringList{"Yearly"});
        // A negative index clears the repeat, and the menu is back to its five intervals.
        s->chooseRepeat(-1);
        QVERIFY(!s->repeatChipOn());
        QCOMPARE(s->repeatItems().size(), 5);

        QVERIFY(s->showsMailboxMenu());
        // The two addresses have different domains, so the domain alone is short and clear enough
        // for the chip.
        QCOMPARE(s->mailboxChipText(), QStringLiteral("home.example"));
        QCOMPARE(texts(s->mailboxItems()), (QStringList{"No email", "ann@home.example", "ann@work.example"}));
        s->chooseMailbox(QString());
        QCOMPARE(s->mailboxChipText(), QStringLiteral("No email"));
        QVERIFY(!s->mailboxChipOn());

        // With a single mailbox left there is nothing to choose between, so the menu goes away
        // while the sheet is open.
        s->setMailboxes({mailbox("7", "ann@home.example")});
        QVERIFY(!s->showsMailboxMenu());
    }

    // The preset mailbox does not follow a to-do into a list shared with the person; the chip
    // shows what will be saved.
    void sharedListTakesNoPresetMailbox()
    {
        auto s = sheet(WhenChoice::none, std::nullopt, QStringLiteral("7"));
        s->setTitle(QStringLiteral("Bring snacks"));
        QCOMPARE(s->mailboxChipText(), QStringLiteral("home.example"));
        // List 9 is among the shared lists, so the choice drops preset mailbox 7 from the chip and
        // the menu's tick at once, not only when saving.
        s->chooseList(QStringLiteral("9"));
        QCOMPARE(s->mailboxChipText(), QStringLiteral("No email"));
        QCOMPARE(checked(s->mailboxItems()), QStringList{"No email"});
        QSignalSpy finished(s.get(), &AddTaskSheetModel::finished);
        s->save();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(m_store.drafts.front().listID, std::optional<QString>(QStringLiteral("9")));
        QVERIFY(!m_store.drafts.front().mailboxID);
        QVERIFY(m_store.drafts.front().mailboxChosen);
    }

    void mailboxShortNames_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("expected");
        // The shortest form that tells an address apart is used: the domain if no other mailbox
        // has it, else the part before the @, else the whole address.
        QTest::newRow("distinct domains")
            << QStringList{"a@x.example", "b@y.example"} << QStringList{"x.example", "y.example"};
        QTest::newRow("same domain") << QStringList{"ann@x.example", "bob@x.example"}
                                     << QStringList{"ann", "bob"};
        // The form is picked for each address by itself: bob's domain is unique, so he keeps the
        // short form although the two others need the full one.
        QTest::newRow("same domain and name")
            << QStringList{"ann@x.example", "ann@x.example", "bob@y.example"}
            << QStringList{"ann@x.example", "ann@x.example", "y.example"};
    }

    void mailboxShortNames()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, expected);
        std::vector<Mailbox> all;
        for (int i = 0; i < addresses.size(); ++i) {
            Mailbox m;
            // Ids differ even where addresses repeat, so the equal addresses of the last row still
            // count as two mailboxes.
            m.id = FlexibleID{QString::number(i)};
            m.email = addresses[i];
            all.push_back(m);
        }
        QStringList names;
        for (const Mailbox& m : all)
            names << AddTaskSheetModel::mailboxShortName(m, all);
        QCOMPARE(names, expected);
    }
};

VELTO_TEST_MAIN(tst_AddTaskSheetModel)
#include "tst_AddTaskSheetModel.moc"

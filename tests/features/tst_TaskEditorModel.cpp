// ctest-labels: net
// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The editor's rules per section, against a store that talks to the fake service: what each row
// shows, which single request each control sends, when the title and notes are saved (and that a
// field the person did not edit is never written back), and how the editor ends.

#include "support/TestEnv.h"

#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/model/TitleLength.h"
#include "core/settings/AppSettings.h"
#include "features/detail/TaskEditorModel.h"
#include "platform/DisplayText.h"
#include "stores/StoreOpsHarness.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

// Wednesday 12 March 2025, 10:20 in Berlin.
QDateTime berlin(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin"));
}
// 09:20 in UTC. The overdue and due-now rows of planRows_data are chosen around this minute.
const QDateTime testNow = berlin(2025, 3, 12, 10, 20);

QString isoAt(const QDateTime& moment)
{
    // Request bodies are compared as JSON strings, so expected moments have to be written in the
    // same form, with fractions of a second.
    return isoFractional(moment);
}

// Person 0 is the signed-in person; Ana (301) is connected, Bo (302) is not.
QByteArray listsReply(const QString& features)
{
    // The features go in as the inside of a JSON array, so an empty string gives an empty array.
    // List 106 belongs to person 301 and has 0 and 302 as members, which lets 302 be assignable
    // there although not connected.
    return QStringLiteral(R"({
        "lists": [{"id": 101, "name": "🏠 Home"}, {"id": 102, "name": "Groceries"}],
        "shared_lists": [{"id": 106, "name": "🚚 Move", "owner_id": 301, "member_ids": [0, 302]}],
        "people": [{"id": 0, "name": "Pat Doe", "connected": true},
                   {"id": 301, "name": "Ana Lima", "connected": true},
                   {"id": 302, "name": "Bo Berg", "connected": false}],
        "me": 0,
        "features": [%1]
    })")
        .arg(features)
        .toUtf8();
}

// Array items with their quotes, not an array, because listsReply puts the brackets around them.
const QString allFeatures = QStringLiteral(R"("files", "categories", "custom_repeat", "team")");

/// The editor's world: the fake service with one account, a store loaded from it, a fixed clock.
struct EditorRig {
    // The fake service is built before the rig and destroyed after it. An editor from editor()
    // keeps pointers to the clock and the store and a lambda holding this, so it must be gone
    // before the EditorRig is; the tests declare it second for that reason.
    FakeBackend backend;
    StoreRig rig;
    // Read when the editor hands an event over, so a test can change it between two clicks.
    CalendarFile::Outcome calendarAnswer = CalendarFile::Outcome::handedOver;
    int handOvers = 0;

    // Takes the whole to-do as a JSON object. The clock is set and the replies are registered
    // before load(), so a test can act on the editor as soon as the constructor returns.
    explicit EditorRig(const QByteArray& taskJson, const QString& features = allFeatures)
    {
        rig.clock.setCurrentDateTime(testNow);
        backend.serveAccount(Json::parse(QByteArray("{\"tasks\": [" + taskJson + "]}").toStdString()),
                             Json::parse(listsReply(features).toStdString()));
        // The service answers a change with the to-do (the store does not use it).
        backend.on("PATCH", "/api/tasks/5", 200, json(R"({"id": 5, "title": "Pay rent"})"));
        backend.accept("DELETE", "/api/tasks/5");
        rig.load();
    }

    // Opens the editor the way a page does, with appear() after construction. It is returned as a
    // unique_ptr because destroying it is one of the moments at which edits are saved, and tests
    // trigger that with reset().
    std::unique_ptr<TaskEditorModel> editor(const QString& id = QStringLiteral("5"))
    {
        TaskEditorModel::Services services;
        services.clock = &rig.clock;
        services.calendar = [this](const CalendarDraft&) {
            ++handOvers;
            return calendarAnswer;
        };
        auto model = std::make_unique<TaskEditorModel>(rig.store.get(), id, services);
        model->appear();
        return model;
    }

    /// The bodies of the PATCH requests of to-do 5, in order.
    QList<Json> patches() const
    {
        // The path must match exactly, so a PATCH on one of the to-do's steps is not counted here.
        // Such requests still show up in backend.writes().
        QList<Json> out;
        for (const RecordedRequest& r : backend.writes())
            if (r.method == QLatin1String("PATCH") && r.rawPath == QLatin1String("/api/tasks/5"))
                out << bodyOf(r);
        return out;
    }
    QStringList writeLines() const
    {
        // Each line is method, path and body with spaces between. A request without a body
        // therefore ends in a space, which the expected DELETE line in deleting() has as well.
        QStringList out;
        for (const RecordedRequest& r : backend.writes())
            out << r.method + QLatin1Char(' ') + r.rawPath + QLatin1Char(' ') + QString::fromUtf8(r.body);
        return out;
    }

    /// Waits until `count` writes reached the service (and a moment more, so no extra one hides).
    void waitForWrites(int count)
    {
        // Ends also when more writes than asked for have arrived. Comparing the exact number or
        // the bodies is left to the caller.
        QTRY_COMPARE_WITH_TIMEOUT(int(backend.writes().size()) >= count, true, 5000);
        FakeBackend::settle();
    }

    /// The service now holds `taskJson` for to-do 5; the store reloads it.
    void serviceChanges(const QByteArray& taskJson)
    {
        // The whole account is replaced, with every feature on. A to-do with another id in
        // taskJson makes to-do 5 disappear from the store.
        backend.serveAccount(Json::parse(QByteArray("{\"tasks\": [" + taskJson + "]}").toStdString()),
                             Json::parse(listsReply(allFeatures).toStdString()));
        rig.load();
    }
};

// Fields are appended after the fixed ones, as text without a leading comma. A key that is already
// there would then occur twice, which is why footer() first takes the fixed created_at out. The
// creation time is 8:00 today in Berlin.
QByteArray task(const QByteArray& fields = {})
{
    QByteArray out = R"({"id": 5, "title": "Pay rent", "created_at": "2025-03-12T07:00:00.000Z")";
    if (!fields.isEmpty())
        out += ", " + fields;
    return out + "}";
}

// One value for each way of using a control, so that a table row can name it.
// oneRequestPerChange() turns it into the call on the editor.
enum class Action {
    toggleTodayOff,
    toggleTodayOn,
    clearToday,
    clearReminder,
    reminderTomorrow,
    reminderNextWeek,
    dueToday,
    dueNextWeek,
    clearDue,
    repeatDaily,
    repeatClear,
    starOn,
    starOff,
    listNone,
    listSame,
    listOther,
    mailbox,
    assignAna,
    unassign,
    pickReminder,
    removeDue,
};

} // namespace

// Lets the enum be a column of a test table. The macro has to stand at global scope, so it comes
// after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Action)

class tst_TaskEditorModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every test function and every table row. The settings are shared by
    // the whole process, and oneRequestPerChange() and deleting() change them, so without this
    // reset a test would depend on those run before it.
    void init()
    {
        AppSettings::shared().setPlanHour(8);
        AppSettings::shared().setPlanMinute(0);
        AppSettings::shared().setWeekStart(2); // Monday
        AppSettings::shared().setConfirmDelete(true);
    }

    // ---- the frame ---------------------------------------------------------------------------

    void listName_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("name");
        // The list is stored as a house emoji followed by "Home"; the name above the title leaves
        // the emoji out.
        QTest::newRow("a list of the person's, without its emoji")
            << QByteArray(R"("list_id": 101)") << "Home";
        QTest::newRow("no list") << QByteArray() << "Tasks";
        QTest::newRow("a shared list") << QByteArray(R"("list_id": 106, "owner_id": 301)") << "Move";
        // List 999 is not in the reply, so the owner's name takes its place.
        QTest::newRow("someone else's, in no list of the person's")
            << QByteArray(R"("list_id": 999, "owner_id": 301)") << "Ana Lima";
        // With neither a known list nor a known owner the name falls back to the same word as for
        // a to-do in no list.
        QTest::newRow("an owner the store does not know") << QByteArray(R"("owner_id": 777)") << "Tasks";
    }
    void listName()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, name);
        EditorRig world(task(fields));
        QCOMPARE(world.editor()->listName(), name);
    }

    void sectionsFollowTheFeatures_data()
    {
        QTest::addColumn<QString>("features");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("files");
        QTest::addColumn<bool>("categories");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<bool>("email");
        // The four flags are files, categories, custom repeat and e-mail, in the order of the
        // columns.
        QTest::newRow("everything") << allFeatures << QByteArray(R"("category_ids": [1])") << true << true
                                    << true << false;
        QTest::newRow("no features") << QString() << QByteArray(R"("category_ids": [1])") << false << false
                                     << false << false;
        // Someone else's to-do keeps files and custom repeats; the categories row goes although
        // the feature is on.
        QTest::newRow("categories only for the person's own")
            << allFeatures << QByteArray(R"("list_id": 106, "owner_id": 301)") << true << false << true
            << false;
        QTest::newRow("made from an e-mail")
            << allFeatures << QByteArray(R"("source_message_id": "m1")") << true << true << true << true;
        // The id is present but empty, so the e-mail section rests on auto_done_reason. The next
        // row shows that the empty id alone is not enough.
        QTest::newRow("an empty message id, ticked off from a reply")
            << allFeatures << QByteArray(R"("source_message_id": "", "auto_done_reason": "reply_done")")
            << true << true << true << true;
        QTest::newRow("an empty message id alone")
            << allFeatures << QByteArray(R"("source_message_id": "")") << true << true << true << false;
    }
    void sectionsFollowTheFeatures()
    {
        QFETCH(QString, features);
        QFETCH(QByteArray, fields);
        QFETCH(bool, files);
        QFETCH(bool, categories);
        QFETCH(bool, custom);
        QFETCH(bool, email);
        EditorRig world(task(fields), features);
        auto editor = world.editor();
        QCOMPARE(editor->showsFiles(), files);
        QCOMPARE(editor->showsCategoriesRow(), categories);
        // The custom repeat is one more entry after the five that are there without the feature.
        QCOMPARE(editor->repeatItems().size(), std::size_t(custom ? 6 : 5));
        QCOMPARE(editor->showsEmail(), email);
    }

    // ---- title and notes -----------------------------------------------------------------------

    void untouchedFieldsAreNeverWrittenBack()
    {
        // The notes are set so that both fields hold a text that becomes stale when the service
        // changes.
        EditorRig world(task(R"("notes": "Old note")"));
        auto editor = world.editor();
        QCOMPARE(editor->title(), QStringLiteral("Pay rent"));
        QCOMPARE(editor->notes(), QStringLiteral("Old note"));

        // A newer title and note reach the store while the editor is open.
        world.serviceChanges(task(R"("title": "Pay the rent today", "notes": "New note")")
                                 .replace("\"title\": \"Pay rent\", ", ""));
        // Makes sure that the newer title did reach the store; otherwise the checks below would
        // pass without testing anything.
        QCOMPARE(world.rig->current(editor->live()).title, std::optional<QString>("Pay the rent today"));

        // Focus moves, the editor closes: nothing of the stale text is sent.
        editor->focusChanged();
        // Focus, leaving and destruction are the three saving moments, and each is gone through
        // here with nothing edited.
        editor->disappear();
        editor.reset();
        FakeBackend::settle();
        QVERIFY2(world.backend.writes().isEmpty(), qPrintable(world.writeLines().join('\n')));
        QCOMPARE(world.rig.task("5")->title, std::optional<QString>("Pay the rent today"));
        QCOMPARE(world.rig.task("5")->notes, std::optional<QString>("New note"));
    }

    void untouchedFieldsShowTheNewerValue()
    {
        EditorRig world(task());
        auto editor = world.editor();
        QSignalSpy titles(editor.get(), &TaskEditorModel::titleChanged);
        // The service's title has spaces around it. The field shows it trimmed, and this
        // difference must not count as an edit by the person.
        world.serviceChanges(R"({"id": 5, "title": "  Pay the rent  "})");
        QCOMPARE(editor->title(), QStringLiteral("Pay the rent"));
        QVERIFY(!editor->titleEdited());
        QVERIFY(titles.count() >= 1);
    }

    void editedFieldsAreSavedOnceAtTheEditorsMoments()
    {
        EditorRig world(task(R"("notes": "Old note")"));
        auto editor = world.editor();
        // The spaces stay in the field while typing and are cut when the title is saved.
        editor->setTitle(QStringLiteral("  Pay rent now "));
        FakeBackend::settle();
        QVERIFY(world.backend.writes().isEmpty()); // typing alone saves nothing

        // The first saving moment. After it the title counts as saved, so the same moment further
        // down finds nothing to send.
        editor->focusChanged();
        world.waitForWrites(1);
        QCOMPARE(world.patches(), QList<Json>{json(R"({"title": "Pay rent now"})")});

        // Saved: a later moment sends nothing again, and a newer title from elsewhere is not
        // overwritten by the one typed before.
        editor->focusChanged();
        // With the typed title saved, the field follows the store again. If the editor still held
        // it as an edit, disappear() would write the old text over this one.
        world.serviceChanges(R"({"id": 5, "title": "Changed elsewhere", "notes": "Old note"})");
        editor->disappear();
        FakeBackend::settle();
        QCOMPARE(world.patches().size(), 1);
        QCOMPARE(world.rig.task("5")->title, std::optional<QString>("Changed elsewhere"));

        // The note: emptied and left, it is cleared.
        editor->setNotes(QStringLiteral("  \n"));
        // The note was changed after disappear() had run, so the destructor is the one place left
        // that can send it.
        editor.reset();
        world.waitForWrites(2);
        // Notes of nothing but white space are cleared with null, not sent as an empty string. A
        // title of white space is treated differently: it is not saved at all.
        QCOMPARE(world.patches().last(), json(R"({"notes": null})"));
    }

    void anEmptyTitleIsNotSaved()
    {
        EditorRig world(task());
        auto editor = world.editor();
        // Not empty as typed, but empty once trimmed, which is the form that decides.
        editor->setTitle(QStringLiteral(" \n "));
        editor->focusChanged();
        editor->disappear();
        FakeBackend::settle();
        QVERIFY(world.backend.writes().isEmpty());
        QCOMPARE(editor->title(), QStringLiteral(" \n ")); // the field keeps what was typed
        // The field still counts as edited, so a newer title from the store does not replace what
        // the person is typing.
        QVERIFY(editor->titleEdited());
    }

    // A text the service holds that is longer than the field edits is shown bounded, read-only,
    // with a hint, and never written back: nothing of it is cut by a save.
    void aTextTooLongToEditIsShownBoundedAndNeverSaved_data()
    {
        QTest::addColumn<bool>("isTitle");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("hint");
        // The bound itself is still editable, so one character more is the shortest text that is
        // locked.
        QTest::newRow("a title one character beyond the bound")
            << true << QString(TitleLength::maxLength + 1, u'x') << "This title is too long to edit here.";
        QTest::newRow("a title of a million characters")
            << true << QString(1'000'000, u'x') << "This title is too long to edit here.";
        QTest::newRow("notes beyond their bound")
            << false << QString(TaskEditorModel::maxNotesLength + 1, u'n')
            << "These notes are too long to edit here.";
    }
    void aTextTooLongToEditIsShownBoundedAndNeverSaved()
    {
        QFETCH(bool, isTitle);
        QFETCH(QString, stored);
        QFETCH(QString, hint);
        const QByteArray field = isTitle ? "title" : "notes";
        // Put together by hand and not with task(), because the title may be the long field and
        // must then occur once. For long notes the usual title is added.
        EditorRig world(QByteArray(R"({"id": 5, ")" + field + R"(": ")" + stored.toUtf8() +
                                   R"(", "created_at": "2025-03-12T07:00:00.000Z")" +
                                   (isTitle ? QByteArray("}") : QByteArray(R"(, "title": "Pay rent"})"))));
        auto editor = world.editor();
        const QString shown = isTitle ? editor->title() : editor->notes();
        // The shown text goes through the same bounding as other texts on display, so it can be
        // shorter than the field's own limit.
        QCOMPARE(shown, DisplayText::bounded(stored));
        QCOMPARE(isTitle ? editor->titleEditable() : editor->notesEditable(), false);
        // The lock is per field: long notes leave the title editable, and the other way round.
        QCOMPARE(isTitle ? editor->notesEditable() : editor->titleEditable(), true);
        QCOMPARE(isTitle ? editor->titleHint() : editor->notesHint(), hint);

        // The read-only field hands back what it shows, or something else: nothing is taken.
        for (const QString& typed : {shown, QStringLiteral("Short")}) {
            if (isTitle)
                editor->setTitle(typed);
            else
                editor->setNotes(typed);
        }
        // Neither the shown text handed back nor a short new one is taken. Taking the first would
        // make the bounded text an edit, and the next save would cut the stored one.
        QCOMPARE(isTitle ? editor->title() : editor->notes(), shown);
        editor->focusChanged();
        editor.reset();
        FakeBackend::settle();
        QVERIFY2(world.backend.writes().isEmpty(), qPrintable(world.writeLines().join('\n')));
        // The store keeps the full text although the editor shows a bounded one.
        const TodoTask held = *world.rig.task("5");
        QCOMPARE(isTitle ? held.title : held.notes, std::optional<QString>(stored));
    }

    // A change that would make a text longer than the field edits is not taken: the field reads
    // the kept text back, the hint says why, and the save sends what was kept, whole.
    void aChangeBeyondTheBoundIsRefused_data()
    {
        QTest::addColumn<bool>("isTitle");
        QTest::addColumn<QString>("tooLong");
        QTest::addColumn<QString>("longest");
        QTest::addColumn<QString>("hint");
        const QString titleHint = QStringLiteral("A to-do's title can have at most 10,000 characters.");
        QTest::newRow("a title one character beyond") << true << QString(TitleLength::maxLength + 1, u't')
                                                      << QString(TitleLength::maxLength, u't') << titleHint;
        // Characters are code points: 10,000 emoji are 20,000 units and fit; the spaces around a
        // title do not count.
        const QString emoji = QStringLiteral("🙂");
        // 10,001 emoji are refused. The longest that fits is 10,000 with two spaces on either
        // side, 20,004 units in all, so a bound on units or on the untrimmed text would wrongly
        // refuse it.
        QTest::newRow("a title of emoji one beyond")
            << true << emoji.repeated(TitleLength::maxLength + 1)
            << QStringLiteral("  ") + emoji.repeated(TitleLength::maxLength) + QStringLiteral("  ")
            << titleHint;
        QTest::newRow("a pasted million characters")
            << true << QString(1'000'000, u'p') << QString(TitleLength::maxLength, u'p') << titleHint;
        // Notes have a bound of their own, twice that of a title.
        QTest::newRow("notes one character beyond")
            << false << QString(TaskEditorModel::maxNotesLength + 1, u'n')
            << QString(TaskEditorModel::maxNotesLength, u'n')
            << "Notes can have at most 20,000 characters here.";
    }
    void aChangeBeyondTheBoundIsRefused()
    {
        QFETCH(bool, isTitle);
        QFETCH(QString, tooLong);
        QFETCH(QString, longest);
        QFETCH(QString, hint);
        EditorRig world(task(R"("notes": "Old note")"));
        auto editor = world.editor();
        // These helpers choose the title or the notes once, so the steps below read the same for
        // both.
        const auto set = [&](const QString& text) {
            isTitle ? editor->setTitle(text) : editor->setNotes(text);
        };
        const auto shown = [&] { return isTitle ? editor->title() : editor->notes(); };
        const auto hinted = [&] { return isTitle ? editor->titleHint() : editor->notesHint(); };
        // Created before the first change: taking "Typed" is the first signal, and refusing the
        // long text must be the second, though the kept text did not change.
        QSignalSpy announced(editor.get(),
                             isTitle ? &TaskEditorModel::titleChanged : &TaskEditorModel::notesChanged);

        set(QStringLiteral("Typed"));
        set(tooLong);
        QCOMPARE(shown(), QStringLiteral("Typed"));
        QCOMPARE(hinted(), hint);
        // Announced, so that the field goes back to the kept text.
        QCOMPARE(announced.count(), 2);
        // The field reads the kept text back: still refused, still hinted.
        set(shown());
        QCOMPARE(hinted(), hint);

        // The longest text that fits is taken whole, and the hint goes.
        set(longest);
        // Taken as given, with the spaces around the emoji; trimming waits until the save.
        QCOMPARE(shown(), longest);
        QCOMPARE(hinted(), QString());
        editor->focusChanged();
        world.waitForWrites(1);
        const Json body = world.patches().constFirst();
        // The empty default turns a missing or wrongly named field into a failed comparison below
        // and not into an exception.
        const QString sent = QString::fromStdString(body.value(isTitle ? "title" : "notes", std::string()));
        // The title is trimmed on its way out, while notes are sent exactly as typed.
        QCOMPARE(sent, isTitle ? longest.trimmed() : longest);
    }

    // ---- one request per change ----------------------------------------------------------------

    void oneRequestPerChange_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<Action>("action");
        // The expected bodies in the order they are sent; an empty list means that the action must
        // send nothing. They are parsed before comparing, so spacing does not matter.
        QTest::addColumn<QStringList>("bodies");

        // The four moments are seen from Wednesday 12 March. Reminders use the plan time of 7:30
        // set in the test, due dates use 17:00, and next week is Monday 17 March because init()
        // makes Monday the first weekday.
        const QString today17 = isoAt(berlin(2025, 3, 12, 17, 0));
        const QString tomorrow0730 = isoAt(berlin(2025, 3, 13, 7, 30));
        const QString monday0730 = isoAt(berlin(2025, 3, 17, 7, 30));
        const QString monday17 = isoAt(berlin(2025, 3, 17, 17, 0));
        // A due date on Friday at noon, as a piece of JSON that can be joined with further fields.
        // Its time differs from 17:00, so an unwanted reset of the due date would show.
        const QByteArray dated =
            QByteArray(R"("due_at": ")") + isoAt(berlin(2025, 3, 14, 12, 0)).toUtf8() + "\"";

        QTest::newRow("Today on") << QByteArray() << Action::toggleTodayOn
                                  << QStringList{R"({"in_my_day":true})"};
        QTest::newRow("Today off") << QByteArray(R"("in_my_day": true)") << Action::toggleTodayOff
                                   << QStringList{R"({"in_my_day":false})"};
        QTest::newRow("Today's clear button") << QByteArray(R"("in_my_day": true)") << Action::clearToday
                                              << QStringList{R"({"in_my_day":false})"};
        // The to-do also has a due date. The body names reminder_at alone, so the due date is not
        // touched.
        QTest::newRow("reminder cleared")
            << QByteArray(
                   R"("reminder_at": "2025-03-12T15:00:00.000Z", "due_at": "2025-03-13T16:00:00.000Z")")
            << Action::clearReminder << QStringList{R"({"reminder_at":null})"};
        QTest::newRow("reminder tomorrow at the plan time")
            << QByteArray() << Action::reminderTomorrow
            << QStringList{QString(R"({"reminder_at":"%1"})").arg(tomorrow0730)};
        QTest::newRow("reminder next week on the first weekday")
            << QByteArray() << Action::reminderNextWeek
            << QStringList{QString(R"({"reminder_at":"%1"})").arg(monday0730)};
        QTest::newRow("due today at 17:00")
            << QByteArray() << Action::dueToday << QStringList{QString(R"({"due_at":"%1"})").arg(today17)};
        QTest::newRow("due next week at 17:00") << QByteArray() << Action::dueNextWeek
                                                << QStringList{QString(R"({"due_at":"%1"})").arg(monday17)};
        QTest::newRow("due cleared") << dated << Action::clearDue << QStringList{R"({"due_at":null})"};
        // A repeat needs a date to count from. Without one, today at 17:00 is sent first and the
        // rule second, as two requests whose order is checked.
        QTest::newRow("a repeat without a due date: the date first")
            << QByteArray() << Action::repeatDaily
            << QStringList{QString(R"({"due_at":"%1"})").arg(today17), R"({"repeat":"daily"})"};
        QTest::newRow("a repeat with a due date")
            << dated << Action::repeatDaily << QStringList{R"({"repeat":"daily"})"};
        // Taking the repeat away does not take away the date, even though setting one may have
        // added it.
        QTest::newRow("repeat cleared, due date kept")
            << dated + R"(, "repeat": "weekly")" << Action::repeatClear << QStringList{R"({"repeat":null})"};
        // The to-do has no important field at all, and the first click must read that as not
        // important.
        QTest::newRow("star with importance absent")
            << QByteArray() << Action::starOn << QStringList{R"({"important":true})"};
        QTest::newRow("star taken off")
            << QByteArray(R"("important": true)") << Action::starOff << QStringList{R"({"important":false})"};
        // Leaving every list is sent as an explicit null; a request without the field would change
        // nothing.
        QTest::newRow("out of every list")
            << QByteArray(R"("list_id": 101)") << Action::listNone << QStringList{R"({"list_id":null})"};
        // Choosing the current list again is no change and sends nothing. The mailbox further down
        // behaves differently and is sent again.
        QTest::newRow("the list it is in")
            << QByteArray(R"("list_id": 101)") << Action::listSame << QStringList{};
        QTest::newRow("another list")
            << QByteArray(R"("list_id": 101)") << Action::listOther << QStringList{R"({"list_id":102})"};
        QTest::newRow("the mailbox it has is sent again")
            << QByteArray(R"("mailbox_id": 902)") << Action::mailbox << QStringList{R"({"mailbox_id":902})"};
        QTest::newRow("assigned") << QByteArray() << Action::assignAna
                                  << QStringList{R"({"assigned_to":301})"};
        QTest::newRow("unassigned") << QByteArray(R"("assigned_to": 301)") << Action::unassign
                                    << QStringList{R"({"assigned_to":null})"};
        QTest::newRow("a picked reminder")
            << QByteArray() << Action::pickReminder
            << QStringList{QString(R"({"reminder_at":"%1"})").arg(isoAt(berlin(2025, 4, 2, 9, 15)))};
        // The date sheet reports a removed date through the same apply() as a picked one, with no
        // moment in it.
        QTest::newRow("a due date removed in the sheet")
            << dated << Action::removeDue << QStringList{R"({"due_at":null})"};
    }
    void oneRequestPerChange()
    {
        QFETCH(QByteArray, fields);
        QFETCH(Action, action);
        QFETCH(QStringList, bodies);
        // Set before the editor is built, and different from the 8:00 of init(), so the expected
        // bodies show that the setting is used and not a fixed hour.
        AppSettings::shared().setPlanHour(7);
        AppSettings::shared().setPlanMinute(30);
        EditorRig world(task(fields));
        // 902 must be a mailbox the store knows for it to be chosen.
        world.rig.mailboxes.setAll({Mailbox{FlexibleID("901"), "a@example.com", {}, true, {}},
                                    Mailbox{FlexibleID("902"), "b@example.com", {}, {}, {}}});
        auto editor = world.editor();
        switch (action) {
        // On and off are the same call; the to-do's starting fields decide which way it goes. The
        // star below works the same way.
        case Action::toggleTodayOn:
        case Action::toggleTodayOff:
            editor->toggleToday();
            break;
        case Action::clearToday:
            editor->clearToday();
            break;
        case Action::clearReminder:
            editor->clearReminder();
            break;
        case Action::reminderTomorrow:
            editor->chooseReminder(QStringLiteral("tomorrow"));
            break;
        case Action::reminderNextWeek:
            editor->chooseReminder(QStringLiteral("nextWeek"));
            break;
        case Action::dueToday:
            editor->chooseDue(QStringLiteral("today"));
            break;
        case Action::dueNextWeek:
            editor->chooseDue(QStringLiteral("nextWeek"));
            break;
        case Action::clearDue:
            editor->clearDue();
            break;
        case Action::repeatDaily:
            editor->chooseRepeat(QStringLiteral("daily"));
            break;
        case Action::repeatClear:
            editor->clearRepeat();
            break;
        case Action::starOn:
        case Action::starOff:
            editor->toggleImportant();
            break;
        case Action::listNone:
            // An empty key stands for the entry that puts the to-do in no list.
            editor->chooseList(QString());
            break;
        case Action::listSame:
            editor->chooseList(QStringLiteral("101"));
            break;
        case Action::listOther:
            editor->chooseList(QStringLiteral("102"));
            break;
        case Action::mailbox:
            editor->chooseMailbox(QStringLiteral("902"));
            break;
        case Action::assignAna:
            editor->chooseAssignee(QStringLiteral("301"));
            break;
        case Action::unassign:
            editor->clearAssignee();
            break;
        case Action::pickReminder:
            editor->apply(berlin(2025, 4, 2, 9, 15), DateField::reminder);
            break;
        case Action::removeDue:
            editor->apply(std::nullopt, DateField::deadline);
            break;
        }
        // With no request expected there is nothing to wait for, so a pause gives an unwanted one
        // the time to arrive.
        if (bodies.isEmpty())
            FakeBackend::settle();
        else
            world.waitForWrites(int(bodies.size()));
        QList<Json> expected;
        for (const QString& body : std::as_const(bodies))
            expected << Json::parse(body.toStdString());
        QCOMPARE(world.patches(), expected);
        // patches() sees nothing but changes of to-do 5. Counting all writes also catches a
        // request of another kind or to another path.
        QCOMPARE(world.backend.writes().size(), bodies.size());
    }

    // ---- plan rows -----------------------------------------------------------------------------

    void planRows_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("today"); // "" when hidden
        QTest::addColumn<bool>("todayOn");
        QTest::addColumn<QString>("dueIcon");
        QTest::addColumn<bool>("dueOn");
        QTest::addColumn<bool>("late");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("checkedRule"); // "" for none
        QTest::addColumn<bool>("calendarShown");

        const QByteArray overdue = R"("due_at": "2025-03-12T09:00:00.000Z")"; // 10:00 in Berlin, before now
        const QByteArray dueNow = R"("due_at": "2025-03-12T09:20:00.000Z")";  // exactly now
        // The values after the Today text and flag are the due icon, due on, late, the repeat
        // text, the checked rule and whether the calendar row shows.
        QTest::newRow("a plain to-do")
            << QByteArray() << "Add to Today" << false << "clock" << false << false << "Repeat"
            << "" << true;
        QTest::newRow("in Today") << QByteArray(R"("in_my_day": true)") << "Added to Today" << true << "clock"
                                  << false << false << "Repeat"
                                  << "" << true;
        QTest::newRow("overdue") << overdue << "Add to Today" << false << "clock" << true << true << "Repeat"
                                 << "" << true;
        // 09:20Z is 10:20 in Berlin, exactly the test's now. Late means strictly before now.
        QTest::newRow("due this very moment is not late")
            << dueNow << "Add to Today" << false << "clock" << true << false << "Repeat"
            << "" << true;
        // The date is 20 minutes past, but completing ends the lateness. The due row itself stays
        // and still counts as on.
        QTest::newRow("completed: no Today or calendar row, never late")
            << overdue + R"(, "completed_at": "2025-03-12T08:00:00.000Z")"
            << "" << false << "clock" << true << false << "Repeat"
            << "" << false;
        // The icon follows the inferred flag alone, so it can stand beside the text for adding a
        // date.
        QTest::newRow("an inferred date's icon, even without a date")
            << QByteArray(R"("deadline_inferred": true)") << "Add to Today" << false
            << "clock.badge.questionmark" << false << false << "Repeat"
            << "" << true;
        QTest::newRow("weekly") << QByteArray(R"("repeat": "weekly")") << "Add to Today" << false << "clock"
                                << false << false << "Repeats: Weekly"
                                << "weekly" << true;
        // The rule is spelled out in the row: every second week on Monday and Thursday. It matches
        // none of the fixed entries, so no entry in the menu is checked.
        QTest::newRow("a custom repeat")
            << QByteArray(R"("repeat": "every:2:week:mo,th")") << "Add to Today" << false << "clock" << false
            << false << "Repeats: Every 2 weeks: Mon, Thu"
            << "" << true;
        // Rules are matched with their exact case. "Weekly" is not one, and the row then looks
        // like a to-do without a repeat.
        QTest::newRow("an unreadable repeat") << QByteArray(R"("repeat": "Weekly")") << "Add to Today"
                                              << false << "clock" << false << false << "Repeat"
                                              << "" << true;
    }
    void planRows()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, today);
        QFETCH(bool, todayOn);
        QFETCH(QString, dueIcon);
        QFETCH(bool, dueOn);
        QFETCH(bool, late);
        QFETCH(QString, repeat);
        QFETCH(QString, checkedRule);
        QFETCH(bool, calendarShown);
        EditorRig world(task(fields));
        auto editor = world.editor();

        const EditorRow todayRow = editor->todayRow();
        QCOMPARE(todayRow.shown, !today.isEmpty());
        // A hidden row makes no promise about its other values, so they are left unchecked.
        if (todayRow.shown) {
            QCOMPARE(todayRow.text, today);
            QCOMPARE(todayRow.on, todayOn);
            QCOMPARE(todayRow.clearable, todayOn);
            QCOMPARE(todayRow.icon, QStringLiteral("sun.max"));
        }
        const EditorRow due = editor->dueRow();
        QCOMPARE(due.icon, dueIcon);
        QCOMPARE(due.on, dueOn);
        QCOMPARE(due.clearable, dueOn);
        QCOMPARE(due.late, late);
        // With a date the text depends on the day and is not part of this table; the row without
        // one has a fixed text.
        if (!dueOn)
            QCOMPARE(due.text, QStringLiteral("Add due date"));

        const EditorRow repeatRow = editor->repeatRow();
        QCOMPARE(repeatRow.text, repeat);
        QCOMPARE(repeatRow.on, repeat != QLatin1String("Repeat"));
        QCOMPARE(repeatRow.clearable, repeatRow.on);
        // The keys of all checked entries are joined, so two marks at once fail as well as a wrong
        // one.
        QString checked;
        for (const MenuEntry& e : editor->repeatItems())
            if (e.checked)
                checked += e.key;
        QCOMPARE(checked, checkedRule);
        QCOMPARE(editor->calendarRow().shown, calendarShown);
    }

    void reminderRowAndMenu()
    {
        const QDateTime reminder = berlin(2025, 3, 13, 9, 0);
        // The reminder is written as an absolute moment and shown again in Berlin time, 9:00 the
        // next day.
        EditorRig world(task(QByteArray(R"("reminder_at": ")") + isoAt(reminder).toUtf8() + "\""));
        auto editor = world.editor();
        const EditorRow row = editor->reminderRow();
        QCOMPARE(row.text,
                 QStringLiteral("Remind me ") + Labels::dayAndTime(reminder, testNow, Calendar::current()));
        // The comparison above uses the same label function as the editor might, so this one fixes
        // the wording on its own.
        QVERIFY(row.text.startsWith(QStringLiteral("Remind me Tomorrow")));
        QVERIFY(row.on && row.clearable && !row.late);

        // The "Later today" time is the one the menu showed, also when chosen much later.
        world.rig.clock.setCurrentDateTime(berlin(2025, 3, 12, 19, 59));
        // At 19:59 the later entry is offered with 22:00. Asking for the items also makes the
        // editor remember that time, so this has to come before choosing "later".
        const std::vector<MenuEntry> items = editor->reminderItems();
        QCOMPARE(items.size(), std::size_t(4));
        QCOMPARE(items[0].key, QStringLiteral("later"));
        QCOMPARE(items[0].text,
                 QStringLiteral("Later today, ") +
                     TaskEditorDates::shortTime(berlin(2025, 3, 12, 22, 0), Calendar::current()));
        // The account's language writes 22:00 with a twelve-hour clock.
        QVERIFY(items[0].text.contains(QStringLiteral("10:00")));
        // Ten characters are the word with its comma and space. The time after it comes from the
        // plan setting and is not compared.
        QCOMPARE(items[1].text.left(10), QStringLiteral("Tomorrow, "));
        QCOMPARE(items[2].text, QStringLiteral("Next week"));
        QCOMPARE(items[3].text, QStringLiteral("Pick a date and time"));
        // At 20:30 a fresh calculation would offer no later time at all. The choice must still
        // send the 22:00 the person saw in the menu.
        world.rig.clock.setCurrentDateTime(berlin(2025, 3, 12, 20, 30));
        editor->chooseReminder(QStringLiteral("later"));
        world.waitForWrites(1);
        const QList<Json> offered{Json{{"reminder_at", isoAt(berlin(2025, 3, 12, 22, 0)).toStdString()}}};
        QCOMPARE(world.patches(), offered);

        // From 20:00 the later entry is left out and the other three move up, so entries have to
        // be found by key and not by position.
        world.rig.clock.setCurrentDateTime(berlin(2025, 3, 12, 20, 0));
        QCOMPARE(editor->reminderItems().front().key, QStringLiteral("tomorrow"));
        QCOMPARE(editor->reminderItems().size(), std::size_t(3));
    }

    // ---- calendar ----------------------------------------------------------------------------

    void calendarRow_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("iconColor");
        QTest::addColumn<QString>("textColor");
        QTest::newRow("never handed over") << QByteArray() << "Add to calendar"
                                           << ""
                                           << "navySoft"
                                           << "navySoft";
        // An event found in an e-mail changes the colours alone; the title is the same as for any
        // other to-do.
        QTest::newRow("an e-mail event") << QByteArray(R"("auto_event": true)") << "Add to calendar"
                                         << ""
                                         << "goldDark"
                                         << "navy";
        // The mark in the store is enough for the added form; nothing asks whether the event is
        // still in the calendar.
        QTest::newRow("in the calendar")
            << QByteArray(R"("calendar_added_at": "2025-03-10T10:00:00.000Z")") << "In your calendar"
            << "Click to add it again"
            << "green"
            << "green";
    }
    void calendarRow()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        QFETCH(QString, iconColor);
        QFETCH(QString, textColor);
        EditorRig world(task(fields));
        // The row is a copy, so it outlives the editor, which is destroyed at the end of this
        // statement.
        const CalendarRow row = world.editor()->calendarRow();
        QCOMPARE(row.title, title);
        QCOMPARE(row.hint, hint);
        QCOMPARE(row.iconColor, iconColor);
        QCOMPARE(row.textColor, textColor);
        QCOMPARE(row.icon, row.added ? QStringLiteral("calendar.badge.checkmark")
                                     : QStringLiteral("calendar.badge.plus"));
    }

    void calendarIsMarkedOnlyWhenTaken_data()
    {
        // The outcome travels as an int and is cast back below, which saves a meta type
        // declaration for the enum.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("marked");
        // Of the four outcomes, the hand-over to a calendar app is the one that marks the to-do.
        // The other three must each leave a message.
        QTest::newRow("taken") << int(CalendarFile::Outcome::handedOver) << true;
        QTest::newRow("no calendar app") << int(CalendarFile::Outcome::noCalendarApp) << false;
        QTest::newRow("not written") << int(CalendarFile::Outcome::notWritten) << false;
        QTest::newRow("refused") << int(CalendarFile::Outcome::refused) << false;
    }
    void calendarIsMarkedOnlyWhenTaken()
    {
        QFETCH(int, outcome);
        QFETCH(bool, marked);
        EditorRig world(task());
        world.calendarAnswer = CalendarFile::Outcome(outcome);
        auto editor = world.editor();
        editor->addToCalendar();
        // The opener is asked whatever it answers, so the mark cannot be decided before its
        // outcome is known.
        QCOMPARE(world.handOvers, 1);
        if (marked)
            world.waitForWrites(1);
        else
            FakeBackend::settle();
        QCOMPARE(world.patches(), marked ? QList<Json>{json(R"({"calendar_added": true})")} : QList<Json>{});
        QCOMPARE(editor->calendarRow().added, marked);
        // A message is shown exactly when the to-do was not marked.
        QCOMPARE(editor->calendarProblem().isEmpty(), marked);

        // Clicking again hands over a new file and, when taken, marks it again.
        world.calendarAnswer = CalendarFile::Outcome::handedOver;
        editor->addToCalendar();
        QCOMPARE(world.handOvers, 2);
        // The count runs from the start of the test: the second click adds one request, and the
        // first added one only if it was taken.
        world.waitForWrites(marked ? 2 : 1);
        QVERIFY(editor->calendarProblem().isEmpty());
    }

    // ---- assignment, list, mailbox, owner --------------------------------------------------

    void assignment_data()
    {
        QTest::addColumn<QString>("features");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clearable");
        QTest::addColumn<bool>("handBack");
        QTest::addColumn<QStringList>("items");
        // Without the team feature nobody can be assigned, and with nobody assigned there is
        // nothing to show either.
        QTest::newRow("nobody assignable, nobody assigned")
            << QString() << QByteArray() << false << QString() << false << false << QStringList{};
        // Person 302 is not connected and is therefore not offered for a to-do outside a shared
        // list.
        QTest::newRow("with a team") << allFeatures << QByteArray() << true << "Assign to" << false << false
                                     << QStringList{"Me", "Ana Lima"};
        // The assignment was made while the feature was on. The row stays so that it can be seen
        // and cleared, but there is nobody else to choose.
        QTest::newRow("assigned while the team is off")
            << QString() << QByteArray(R"("assigned_to": 302)") << true << "Assigned to Bo Berg" << true
            << false << QStringList{};
        QTest::newRow("assigned to someone unknown")
            << QString() << QByteArray(R"("assigned_to": 777)") << true << "Assigned to someone" << true
            << false << QStringList{};
        // Assigned to 0, the signed-in person. Zero is a real id here and must not be read as
        // nobody.
        QTest::newRow("assigned to the person by Ana")
            << allFeatures << QByteArray(R"("assigned_to": 0, "assigned_by": 301)") << true
            << "Assigned to you by Ana Lima" << true << false << QStringList{"✓Me", "Ana Lima"};
        // Someone who assigned the to-do to themselves is not named as the one it came from.
        QTest::newRow("assigned to themselves")
            << allFeatures << QByteArray(R"("assigned_to": 0, "assigned_by": 0)") << true << "Assigned to you"
            << true << false << QStringList{"✓Me", "Ana Lima"};
        QTest::newRow("by someone unknown")
            << allFeatures << QByteArray(R"("assigned_to": 0, "assigned_by": 777)") << true
            << "Assigned to you" << true << false << QStringList{"✓Me", "Ana Lima"};
        // In list 106 the choice is its owner first and then its members, connected or not, so 302
        // is offered here.
        QTest::newRow("in a shared list: its owner and members")
            << allFeatures << QByteArray(R"("list_id": 106, "owner_id": 301)") << true << "Assign to" << false
            << false << QStringList{"Ana Lima", "Me", "Bo Berg"};
        // List 999 is unknown and the owner is 301, so the assignment is the person's one link to
        // this to-do. Clearing it would make the to-do vanish, hence a single entry with its own
        // wording and no clear button.
        QTest::newRow("seen only by assignment: hand it back")
            << allFeatures
            << QByteArray(R"("list_id": 999, "owner_id": 301, "assigned_to": 0, "assigned_by": 301)") << true
            << "Assigned to you by Ana Lima" << false << true << QStringList{"Hand it back"};
    }
    void assignment()
    {
        QFETCH(QString, features);
        QFETCH(QByteArray, fields);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(bool, clearable);
        QFETCH(bool, handBack);
        QFETCH(QStringList, items);
        EditorRig world(task(fields), features);
        auto editor = world.editor();
        const EditorRow row = editor->assignRow();
        QCOMPARE(row.shown, shown);
        if (shown) {
            QCOMPARE(row.text, text);
            QCOMPARE(row.clearable, clearable);
        }
        QCOMPARE(editor->handBackForm(), handBack);
        QStringList got;
        // The check mark is put in front of the text so that one list shows names, order and
        // marks.
        for (const MenuEntry& e : editor->assignItems())
            got << (e.checked ? QStringLiteral("✓") : QString()) + e.text;
        QCOMPARE(got, items);
    }

    void handingBackEndsTheEditor()
    {
        EditorRig world(task(R"("list_id": 999, "owner_id": 301, "assigned_to": 0, "assigned_by": 301)"));
        auto editor = world.editor();
        QSignalSpy closes(editor.get(), &TaskEditorModel::closeRequested);
        // An unsaved title at the moment of handing back. The to-do is then no longer the person's
        // to change, so it must not be sent.
        editor->setTitle(QStringLiteral("Typed"));
        editor->chooseAssignee(QStringLiteral("handBack"));
        // The close request, the end of the editor and the to-do's removal are all checked before
        // the service has answered.
        QCOMPARE(closes.count(), 1);
        QVERIFY(editor->gone());
        QVERIFY(!world.rig.task("5")); // gone from every page at once
        // Destruction would normally save the typed title; after handing back it has to send
        // nothing.
        editor.reset();
        world.waitForWrites(1);
        QCOMPARE(world.patches(), QList<Json>{json(R"({"assigned_to": null})")}); // and no title
    }

    void ownership_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<QString>("line");
        QTest::newRow("no owner") << QByteArray() << true << QString();
        // The owner's id 0 equals the signed-in person's. It must give the same result as a to-do
        // without an owner.
        QTest::newRow("owned by the person") << QByteArray(R"("owner_id": 0)") << true << QString();
        // The line names the list without its emoji, followed by the owner. When the list or the
        // owner is unknown, the next two rows fall back to shorter forms.
        QTest::newRow("in a shared list")
            << QByteArray(R"("list_id": 106, "owner_id": 301)") << false << "Move, shared by Ana Lima";
        QTest::newRow("its list unknown")
            << QByteArray(R"("list_id": 999, "owner_id": 301)") << false << "From Ana Lima";
        QTest::newRow("an owner unknown") << QByteArray(R"("owner_id": 777)") << false << "From someone else";
    }
    void ownership()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, mine);
        QFETCH(QString, line);
        EditorRig world(task(fields));
        // Two mailboxes, because with one the mailbox row would be hidden for the person's own
        // to-dos too and the check below would say nothing about ownership.
        world.rig.mailboxes.setAll({Mailbox{FlexibleID("901"), "a@example.com", {}, true, {}},
                                    Mailbox{FlexibleID("902"), "b@example.com", {}, {}, {}}});
        auto editor = world.editor();
        QCOMPARE(editor->mine(), mine);
        // The list and mailbox rows are for the person's own to-dos; the owner's line takes their
        // place for all others.
        QCOMPARE(editor->listRow().shown, mine);
        QCOMPARE(editor->showsMailboxRow(), mine);
        QCOMPARE(editor->ownerRow().shown, !mine);
        if (!mine)
            QCOMPARE(editor->ownerRow().text, line);
    }

    void listAndMailboxRows()
    {
        // The to-do has no owner_id and so counts as the person's own, although its list is a
        // shared one. Mailbox 903 is not among those set below.
        EditorRig world(task(R"("list_id": 106, "mailbox_id": 903)"));
        auto editor = world.editor();
        // A list that is not offered (a shared one) still names the row, and no entry is marked.
        QCOMPARE(editor->listRow().text, QStringLiteral("🚚 Move"));
        QStringList lists;
        for (const MenuEntry& e : editor->listItems())
            lists << (e.checked ? QStringLiteral("✓") : QString()) + e.text;
        // The entry for no list comes first, and the names keep their emoji here. The shared list
        // is not offered, so no entry carries a mark.
        QCOMPARE(lists, QStringList({"Tasks", "🏠 Home", "Groceries"}));

        world.rig.mailboxes.setAll({Mailbox{FlexibleID("901"), "a@example.com", {}, true, {}}});
        QVERIFY(!editor->showsMailboxRow()); // one mailbox: no row
        world.rig.mailboxes.setAll({Mailbox{FlexibleID("901"), "a@example.com", {}, true, {}},
                                    Mailbox{FlexibleID("902"), "b@example.com", {}, {}, {}}});
        QVERIFY(editor->showsMailboxRow());
        // The stored id matches neither mailbox. The row says so in words, and the loop below
        // makes sure that no entry is marked in its place.
        QCOMPARE(editor->mailboxRow().text, QStringLiteral("No email"));
        for (const MenuEntry& e : editor->mailboxItems())
            QVERIFY(!e.checked);
    }

    // ---- steps -------------------------------------------------------------------------------

    void steps()
    {
        // The same step comes with the to-do and from the steps request, so the list has one entry
        // before and after the answer to appear().
        EditorRig world(
            task(R"("steps": [{"id": 51, "title": "Call", "completed_at": "2025-03-11T10:00:00.000Z"}])"));
        world.backend.on(
            "GET", "/api/tasks/5/steps", 200,
            json(R"({"steps": [{"id": 51, "title": "Call", "completed_at": "2025-03-11T10:00:00.000Z"}]})"));
        world.backend.on("POST", "/api/tasks/5/steps", 200, json(R"({"id": 52, "title": "Pack"})"));
        world.backend.accept("PATCH", "/api/tasks/5/steps/51");
        auto editor = world.editor();
        QTRY_COMPARE(editor->steps().size(), std::size_t(1));
        QCOMPARE(editor->addStepPlaceholder(), QStringLiteral("Next step"));

        // A blank field empties and sends nothing.
        editor->setNewStep(QStringLiteral(" \t "));
        editor->addStep();
        // The field is emptied even though there was nothing to add, so the white space does not
        // stay in it.
        QCOMPARE(editor->newStep(), QString());
        FakeBackend::settle();
        QVERIFY(world.backend.writes().isEmpty());

        // Created before addStep(), so the signal is not missed. It asks the view to put the
        // cursor back for the next step.
        QSignalSpy focus(editor.get(), &TaskEditorModel::stepFocusRequested);
        editor->setNewStep(QStringLiteral("  Pack "));
        editor->addStep();
        QCOMPARE(editor->newStep(), QString()); // emptied at once
        QTRY_COMPARE(focus.count(), 1);
        // The title is trimmed before it is sent, as the to-do's own title is.
        QCOMPARE(bodyOf(world.backend.writes().front()), json(R"({"title": "Pack"})"));
        QCOMPARE(editor->steps().size(), std::size_t(2));

        // Ticking a done step sends completed: false and clears it at once.
        editor->toggleStep(QStringLiteral("51"));
        // Read before the request is waited for: the tick is gone from the list at once.
        QVERIFY(!editor->steps().front().completed_at);
        // Counted from the start of the test: the POST of the new step and this PATCH.
        world.waitForWrites(2);
        QCOMPARE(bodyOf(world.backend.writes().last()), json(R"({"completed": false})"));

        // Renaming to the same title sends nothing.
        editor->startRenameStep(QStringLiteral("51"));
        QCOMPARE(editor->stepName(), QStringLiteral("Call"));
        editor->saveStepName();
        // An empty id means that no step is being renamed, so saving closes the field even when
        // there was nothing to send.
        QCOMPARE(editor->renamingStepID(), QString());
        FakeBackend::settle();
        // Still the two writes from before.
        QCOMPARE(world.backend.writes().size(), 2);
    }

    // A step is a title: the add-step field and the rename field take one up to the title's
    // bound. A longer change is not taken (the field reads the kept text back), the hint says
    // why, and the longest that fits is sent whole.
    void aStepBeyondTheBoundIsRefused_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("tooLong");
        QTest::addColumn<QString>("longest");
        // The longest step that fits, used as the accepted text in all rows.
        const QString ten = QString(TitleLength::maxLength, u's');
        // Both fields get the same two cases, four rows in all, each named after its field.
        for (const bool rename : {false, true}) {
            const char* field = rename ? "rename" : "new step";
            QTest::addRow("%s: one character beyond", field)
                << rename << QString(TitleLength::maxLength + 1, u's') << ten;
            QTest::addRow("%s: a pasted million characters", field)
                << rename << QString(1'000'000, u'p') << ten;
        }
    }
    void aStepBeyondTheBoundIsRefused()
    {
        QFETCH(bool, rename);
        QFETCH(QString, tooLong);
        QFETCH(QString, longest);
        const QByteArray steps = R"({"steps": [{"id": 51, "title": "Call"}]})";
        EditorRig world(task(R"("steps": [{"id": 51, "title": "Call"}])"));
        world.backend.on("GET", "/api/tasks/5/steps", 200, json(steps.constData()));
        world.backend.on("POST", "/api/tasks/5/steps", 200, json(R"({"id": 52, "title": "Pack"})"));
        world.backend.accept("PATCH", "/api/tasks/5/steps/51");
        auto editor = world.editor();
        QTRY_COMPARE(editor->steps().size(), std::size_t(1));
        // The rename field has no step to work on until one is chosen; the field for a new step is
        // ready at once.
        if (rename)
            editor->startRenameStep(QStringLiteral("51"));
        // The fields are reached by property name, so that one body serves both and the names used
        // by the view are tested along with them.
        const char* property = rename ? "stepName" : "newStep";
        const char* hintProperty = rename ? "stepNameHint" : "newStepHint";
        // Created after the rename was started, so that opening the field is not counted among the
        // two signals expected below.
        QSignalSpy announced(editor.get(), rename ? &TaskEditorModel::renamingChanged
                                                  : &TaskEditorModel::newStepChanged);

        editor->setProperty(property, QStringLiteral("Typed"));
        editor->setProperty(property, tooLong);
        QCOMPARE(editor->property(property).toString(), QStringLiteral("Typed"));
        QCOMPARE(editor->property(hintProperty).toString(),
                 QStringLiteral("A step can have at most 10,000 characters."));
        // Announced, so that the field goes back to the kept text.
        QCOMPARE(announced.count(), 2);

        editor->setProperty(property, longest);
        QCOMPARE(editor->property(property).toString(), longest);
        // The hint belongs to the refused change and goes with the next one that is taken.
        QCOMPARE(editor->property(hintProperty).toString(), QString());
        if (rename)
            editor->saveStepName();
        else
            editor->addStep();
        world.waitForWrites(1);
        // Compared in full, so a step cut anywhere on its way out would fail.
        QCOMPARE(bodyOf(world.backend.writes().front()).value("title", std::string()), longest.toStdString());
    }

    // A step the service holds with a title longer than the rename field edits is shown bounded,
    // read-only, with a hint, and never renamed.
    void aStepTooLongToRenameIsShownBoundedAndNeverSent()
    {
        const std::string title(200 * 1000, 'c');
        // Built as JSON once and used both for the to-do and for the steps request, so the long
        // title is the same from either source.
        const Json steps = Json::array({Json{{"id", 51}, {"title", title}}});
        EditorRig world(task("\"steps\": " + QByteArray::fromStdString(steps.dump())));
        world.backend.on("GET", "/api/tasks/5/steps", 200, Json{{"steps", steps}});
        world.backend.accept("PATCH", "/api/tasks/5/steps/51");
        auto editor = world.editor();
        QTRY_COMPARE(editor->steps().size(), std::size_t(1));
        editor->startRenameStep(QStringLiteral("51"));
        const QString shown = editor->stepName();
        // The rename field starts with the bounded text and not with the 200,000 characters the
        // step has.
        QCOMPARE(shown, DisplayText::bounded(QString::fromStdString(title)));
        QCOMPARE(editor->property("stepNameEditable"), QVariant(false));
        QCOMPARE(editor->property("stepNameHint").toString(), QStringLiteral("This step is too long to edit here."));
        // The read-only field hands back what it shows, or something else: nothing is taken.
        for (const QString& typed : {shown, QStringLiteral("Short")})
            editor->setStepName(typed);
        QCOMPARE(editor->stepName(), shown);
        // Saving now would replace the step's title with the bounded one if the field counted as
        // changed.
        editor->saveStepName();
        FakeBackend::settle();
        QVERIFY2(world.backend.writes().isEmpty(), qPrintable(world.writeLines().join('\n')));
        // The list still holds the step's full title.
        QCOMPARE(editor->steps().front().title, QString::fromStdString(title));
    }

    // ---- completing, deleting --------------------------------------------------------------

    void completingSavesThenCompletesThenCloses()
    {
        EditorRig world(task());
        auto editor = world.editor();
        QSignalSpy closes(editor.get(), &TaskEditorModel::closeRequested);
        // Left unsaved on purpose, so that completing has an edit to deal with first.
        editor->setTitle(QStringLiteral("Pay rent today"));
        // Starts filling the circle and no more: the completion follows after a delay measured on
        // the rig's clock, which stands still until the test advances it.
        editor->tapCheckCircle();
        QVERIFY(editor->completing());
        QTest::qWait(20);
        // 300 ms are not enough; the 50 ms more below reach 350 and let the completion run. The
        // delay lies between the two.
        world.rig.clock.advance(300ms);
        FakeBackend::settle();
        QVERIFY(world.backend.writes().isEmpty()); // the circle is still filling
        world.rig.clock.advance(50ms);
        world.waitForWrites(2);
        QCOMPARE(closes.count(), 1);
        QVERIFY(editor->gone());
        // The title goes out before the completion. Once the to-do is completed the editor is over
        // and would not save it any more.
        const QList<Json> expected{json(R"({"title": "Pay rent today"})"), json(R"({"completed": true})")};
        QCOMPARE(world.patches(), expected);
        // An edit that arrives after the end, for example from a field losing focus while the page
        // closes, is not sent when the editor is destroyed.
        editor->setNotes(QStringLiteral("typed after"));
        editor.reset();
        FakeBackend::settle();
        QCOMPARE(world.backend.writes().size(), 2);
    }

    void reopeningKeepsTheEditor()
    {
        EditorRig world(task());
        // Replaces the open to-do with a completed one of the same id, so the editor must find it
        // among the completed ones.
        world.backend.loadWithCompleted(
            world.rig, json(R"({"tasks": []})"),
            json(
                R"({"tasks": [{"id": 5, "title": "Pay rent", "completed_at": "2025-03-11T10:00:00.000Z"}]})"));
        auto editor = world.editor();
        QSignalSpy closes(editor.get(), &TaskEditorModel::closeRequested);
        QVERIFY(editor->completed());
        editor->tapCheckCircle(); // a completed to-do has the done circle: no completion
        QVERIFY(!editor->completing());
        editor->reopen();
        // Checked before the request is waited for: the to-do is open again at once.
        QVERIFY(!editor->completed());
        world.waitForWrites(1);
        QCOMPARE(world.patches(), QList<Json>{json(R"({"completed": false})")});
        // Completing closes the editor, reopening does not, since the person is likely to go on
        // editing.
        QCOMPARE(closes.count(), 0);
    }

    void deleting_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("asks first") << true << QByteArray() << true << false;
        QTest::newRow("without confirmation") << false << QByteArray() << false << true;
        // Owned and created by 301, so the person may not delete it. The editor closes as if it
        // had, but nothing is sent and the to-do stays in the store.
        QTest::newRow("someone else's: closes, leaves it")
            << false << QByteArray(R"("list_id": 999, "owner_id": 301, "created_by": 301)") << false << false;
    }
    void deleting()
    {
        QFETCH(bool, confirm);
        QFETCH(QByteArray, fields);
        QFETCH(bool, asks);
        QFETCH(bool, deleted);
        // Set for every row, over the true that init() put there.
        AppSettings::shared().setConfirmDelete(confirm);
        EditorRig world(task(fields));
        auto editor = world.editor();
        QSignalSpy closes(editor.get(), &TaskEditorModel::closeRequested);
        QSignalSpy questions(editor.get(), &TaskEditorModel::confirmDeleteRequested);
        // Shows what becomes of an unsaved edit: it is dropped when the editor ends through
        // deleting, and saved when the question is still open.
        editor->setTitle(QStringLiteral("typed"));
        editor->requestDelete();
        QCOMPARE(questions.count(), asks ? 1 : 0);
        // Either the question or the close request comes, not both. The deletion itself is not
        // started while the question is open.
        QCOMPARE(closes.count(), asks ? 0 : 1);
        QCOMPARE(editor->gone(), !asks);
        // Destroyed with the question unanswered or with the editor already over; the lines below
        // tell the two apart by what was sent.
        editor.reset();
        FakeBackend::settle();
        // Asked and not yet answered, the editor closes normally and saves what was typed.
        const QStringList expected =
            deleted ? QStringList{"DELETE /api/tasks/5 "}
                    : (asks ? QStringList{R"(PATCH /api/tasks/5 {"title":"typed"})"} : QStringList{});
        QCOMPARE(world.writeLines(), expected);
        QCOMPARE(world.rig.task("5").has_value(), !deleted);
    }

    // ---- footer ------------------------------------------------------------------------------

    void footer_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("duplicate");
        QTest::addColumn<bool>("remove");
        // Without a created_by the to-do counts as made by the person, so no name is added.
        QTest::newRow("created by the person today") << QByteArray() << "Created Today" << true << true;
        // Made by 301 in the list of 301: the name is added and the delete button goes, while
        // duplicating is still possible.
        QTest::newRow("added by Ana yesterday")
            << QByteArray(
                   R"("created_at": "2025-03-11T09:00:00.000Z", "created_by": 301, "list_id": 106, "owner_id": 301)")
            << "Added Yesterday by Ana Lima" << true << false;
        // The list is someone else's but the to-do was made by the person, and that is enough for
        // deleting it.
        QTest::newRow("created by the person, someone else's list")
            << QByteArray(R"("created_by": 0, "list_id": 106, "owner_id": 301)") << "Created Today" << true
            << true;
        // A completed to-do shows when it was completed and can no longer be duplicated.
        QTest::newRow("completed by the person")
            << QByteArray(R"("completed_at": "2025-03-11T09:00:00.000Z", "completed_by": 0)")
            << "Completed Yesterday" << false << true;
        // An unknown id adds no name, so this line reads like one completed by the person.
        QTest::newRow("completed by someone unknown")
            << QByteArray(R"("completed_at": "2025-03-11T09:00:00.000Z", "completed_by": 777)")
            << "Completed Yesterday" << false << true;
        QTest::newRow("completed by Ana")
            << QByteArray(R"("completed_at": "2025-03-12T08:00:00.000Z", "completed_by": 301)")
            << "Completed Today by Ana Lima" << false << true;
        // The value is not a date, so the line falls back to the creation. The to-do still counts
        // as completed, which is why duplicating stays hidden.
        QTest::newRow("unreadable completion: the creation line")
            << QByteArray(R"("completed_at": "yesterday")") << "Created Today" << false << true;
        QTest::newRow("no readable date") << QByteArray(R"("created_at": "soon")") << "" << true << true;
    }
    void footer()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, line);
        QFETCH(bool, duplicate);
        QFETCH(bool, remove);
        QByteArray json = task(fields);
        // The row brings its own created_at, so the fixed one is cut out first, along with the
        // comma after it. Otherwise the key would be in the object twice.
        if (fields.contains("created_at"))
            json.replace(R"("created_at": "2025-03-12T07:00:00.000Z", )", "");
        EditorRig world(json);
        auto editor = world.editor();
        QCOMPARE(editor->footerLine(), line);
        QCOMPARE(editor->showsDuplicate(), duplicate);
        QCOMPARE(editor->showsDelete(), remove);
    }

    void aToDoLeavingTheStoreKeepsItsSnapshot()
    {
        EditorRig world(task());
        auto editor = world.editor();
        // The reload brings only to-do 6, so 5 is gone from the store while its editor is open.
        // The editor then goes on showing the last copy it had instead of becoming empty.
        world.serviceChanges(R"({"id": 6, "title": "Other"})");
        QVERIFY(editor->valid());
        QCOMPARE(editor->live().title, std::optional<QString>("Pay rent"));
    }
};

VELTO_TEST_MAIN(tst_TaskEditorModel)
#include "tst_TaskEditorModel.moc"

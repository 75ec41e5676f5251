// ctest-env: LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "core/theme/ColorPalette.h"
#include "features/lists/ListEditorSheetModel.h"
#include "platform/DisplayText.h"

#include "SheetFixture.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::test;

using Fields = ListEditorSheetModel::Fields;
using ListEdit = ListEditorSheetModel::ListEdit;

namespace {

// Has no features key, so the Background section is off in the tests that use it. The group name
// has spaces around it and marble is not a known backdrop.
const char* lists = R"({
    "lists": [
        {"id": 1, "name": "🏠 Home", "color": "#2d6a36", "group_name": " Family ", "background": "ocean"},
        {"id": 2, "name": "Work", "background": "marble"},
        {"id": 3, "name": "Plain"}
    ],
    "me": 0
})";

// An empty optional stands for a value the list does not have, which is not the same as an empty
// text. The name is read as UTF-8 because of its emoji.
TaskList list(const char* name, std::optional<QString> color, std::optional<QString> group,
              std::optional<QString> background)
{
    TaskList l;
    l.id = FlexibleID(QStringLiteral("5"));
    l.name = QString::fromUtf8(name);
    l.color = std::move(color);
    l.group_name = std::move(group);
    l.background = std::move(background);
    return l;
}

// Holds what the sheet's fields would contain at Save, before any trimming. An empty backdrop
// means that no background is chosen.
Fields fields(const char* name, const char* color, const char* group, std::optional<ListBackdrop> backdrop)
{
    return Fields{QString::fromUtf8(name), QString::fromLatin1(color), QString::fromUtf8(group), backdrop};
}

using Group = std::optional<std::optional<QString>>;
// A group change has three states in two nested optionals. An empty outer one, as here, means that
// nothing is sent.
const Group unchanged = std::nullopt;
Group setTo(const char* text)
{
    // The inner optional is returned into the outer one, which gives a change that carries a text.
    return std::optional<QString>(QString::fromUtf8(text));
}
// The outer optional is filled with an empty inner one: a change that takes the list out of its
// group. Writing nullopt here would mean unchanged instead.
const Group cleared = std::optional<QString>();

QStringList sentPaths(const FakeBackend& backend)
{
    // Keeps the order in which the requests were sent, so comparing the result checks sequence and
    // number at once.
    QStringList out;
    for (const RecordedRequest& r : backend.writes())
        out << r.method + u' ' + r.rawPath;
    return out;
}

// Who may see the features: "list_background" switches the Background section on.
const char* listsWithBackgrounds = R"({
    "lists": [
        {"id": 1, "name": "🏠 Home", "color": "#2d6a36", "group_name": " Family ", "background": "ocean"},
        {"id": 2, "name": "Work", "background": "marble"},
        {"id": 3, "name": "Plain"}
    ],
    "features": ["list_background"],
    "me": 0
})";

} // namespace

// Test columns carry their values by meta type, so the three types used in the tables are declared
// here. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TaskList)
Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(ListEdit)

class tst_ListEditorSheetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot whose name ends in _data first and repeats the slot of the same name for
    // each of its rows.
    void editSendsOnlyWhatChanged_data();
    void editSendsOnlyWhatChanged();
    void startValues();
    void saveNeedsAName();
    void savingAnEditCallsTheStore();
    void creatingSendsTheListThenItsBackground();
    void aRefusedCreationKeepsEverythingForRetry();
    void aLateCreationLeavesTheNextOpeningAlone_data();
    void aLateCreationLeavesTheNextOpeningAlone();
    void groupChipsAndSwatches();
    void aTextBeyondTheBoundIsNotTaken_data();
    void aTextBeyondTheBoundIsNotTaken();
    void aNameTooLongToEditIsShownBoundedAndNeverSent();
    void aGroupTooLongToEditIsShownBoundedAndKeptWhole_data();
    void aGroupTooLongToEditIsShownBoundedAndKeptWhole();
};

void tst_ListEditorSheetModel::editSendsOnlyWhatChanged_data()
{
    QTest::addColumn<TaskList>("list");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<bool>("backgroundsOffered");
    QTest::addColumn<ListEdit>("edit");

    // The stored group has spaces around it and the stored colour is in lower case, which gives
    // the rows below two ways to look changed without being so.
    const TaskList home = list("🏠 Home", "#2d6a36", " Family ", "ocean");
    QTest::newRow("untouched (lower-case colour, trimmed group): nothing")
        << home << fields("🏠 Home", "#2d6a36", "Family", ListBackdrop::ocean) << true << ListEdit{};
    // Colours are compared as text. The same green with capital letters is a change and is sent in
    // the new spelling.
    QTest::newRow("palette swatch in upper case: colour sent")
        << home << fields("🏠 Home", "#2D6A36", "Family", ListBackdrop::ocean) << true
        << ListEdit{std::nullopt, QStringLiteral("#2D6A36"), unchanged, std::nullopt};
    QTest::newRow("name with spaces around it: trimmed")
        << home << fields("  🏠 House \n", "#2d6a36", "Family", ListBackdrop::ocean) << true
        << ListEdit{QStringLiteral("🏠 House"), std::nullopt, unchanged, std::nullopt};
    // The name is trimmed before it is compared, so added spaces alone do not cause a request.
    QTest::newRow("name that trims to the old one: nothing")
        << home << fields(" 🏠 Home ", "#2d6a36", "Family", ListBackdrop::ocean) << true << ListEdit{};
    // A group field of nothing but spaces counts as empty. The list had a group, so this is a
    // removal and not a text of spaces.
    QTest::newRow("group of spaces: out of its group")
        << home << fields("🏠 Home", "#2d6a36", "   ", ListBackdrop::ocean) << true
        << ListEdit{std::nullopt, std::nullopt, cleared, std::nullopt};
    QTest::newRow("new group, trimmed")
        << home << fields("🏠 Home", "#2d6a36", " Chores\n", ListBackdrop::ocean) << true
        << ListEdit{std::nullopt, std::nullopt, setTo("Chores"), std::nullopt};
    // The blank group equals the missing one and is not sent. The colour is, because the list had
    // none and the field holds the default.
    QTest::newRow("group of spaces, no group before: nothing")
        << list("Plain", std::nullopt, std::nullopt, std::nullopt)
        << fields("Plain", "#B28E44", "  ", std::nullopt) << true
        << ListEdit{std::nullopt, QStringLiteral("#B28E44"), unchanged, std::nullopt};
    QTest::newRow("no colour before, default kept: colour sent")
        << list("Plain", std::nullopt, std::nullopt, std::nullopt)
        << fields("Plain", "#B28E44", "", std::nullopt) << true
        << ListEdit{std::nullopt, QStringLiteral("#B28E44"), unchanged, std::nullopt};
    // Backgrounds use the same nested optionals as groups: the outer one is filled to say that
    // there is a change, the inner one is empty to say that the background goes.
    QTest::newRow("background removed")
        << home << fields("🏠 Home", "#2d6a36", "Family", std::nullopt) << true
        << ListEdit{std::nullopt, std::nullopt, unchanged, std::optional<QString>()};
    QTest::newRow("background changed")
        << home << fields("🏠 Home", "#2d6a36", "Family", ListBackdrop::dusk) << true
        << ListEdit{std::nullopt, std::nullopt, unchanged, std::optional<QString>(QStringLiteral("dusk"))};
    // The sheet cannot show marble and offers no background instead. Saving that choice removes
    // the stored value.
    QTest::newRow("unknown background shown as none: removed")
        << list("Work", "#5D6680", std::nullopt, "marble") << fields("Work", "#5D6680", "", std::nullopt)
        << true << ListEdit{std::nullopt, std::nullopt, unchanged, std::optional<QString>()};
    // The same list and fields as in the row above, with the section switched off. What could not
    // be seen in the sheet must not be removed by it.
    QTest::newRow("backgrounds not offered: unknown background kept")
        << list("Work", "#5D6680", std::nullopt, "marble") << fields("Work", "#5D6680", "", std::nullopt)
        << false << ListEdit{};
    QTest::newRow("backgrounds not offered: a backdrop kept")
        << home << fields("🏠 Home", "#2d6a36", "Family", ListBackdrop::ocean) << false << ListEdit{};
    // All four parts change together, which shows that no change hides another.
    QTest::newRow("everything") << home << fields("Office", "#3B6FB6", "Work", ListBackdrop::night) << true
                                << ListEdit{QStringLiteral("Office"), QStringLiteral("#3B6FB6"),
                                            setTo("Work"), std::optional<QString>(QStringLiteral("night"))};
}

void tst_ListEditorSheetModel::editSendsOnlyWhatChanged()
{
    QFETCH(TaskList, list);
    QFETCH(Fields, fields);
    QFETCH(bool, backgroundsOffered);
    QFETCH(ListEdit, edit);
    const ListEdit got = ListEditorSheetModel::changes(list, fields, backgroundsOffered);
    // Compared part by part, so a failing row shows which of the four is wrong.
    QCOMPARE(got.name, edit.name);
    QCOMPARE(got.color, edit.color);
    QCOMPARE(got.group, edit.group);
    QCOMPARE(got.background, edit.background);
}

void tst_ListEditorSheetModel::startValues()
{
    SheetStore s(R"({"tasks": []})", listsWithBackgrounds);
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());

    // Editing: the whole stored name, the stored colour, the group the opener passes.
    sheet.open(QStringLiteral("1"), QStringLiteral("Family"));
    // The opening has an id, which makes it an edit. An empty id, further down, makes it a new
    // list.
    QCOMPARE(sheet.title(), QStringLiteral("Edit list"));
    QCOMPARE(sheet.identity(), QStringLiteral("1"));
    QVERIFY(!sheet.isNew());
    QCOMPARE(sheet.name(), QStringLiteral("🏠 Home"));
    // The stored spelling is kept in lower case. Turning it into the palette's capitals here would
    // make an untouched colour look changed at Save.
    QCOMPARE(sheet.color(), QStringLiteral("#2d6a36"));
    QCOMPARE(sheet.group(), QStringLiteral("Family"));
    QCOMPARE(sheet.backdropRaw(), QStringLiteral("ocean"));
    QVERIFY(sheet.showsBackground());
    QVERIFY(sheet.canSave());

    // An opener that names no group starts from the list's own.
    sheet.open(QStringLiteral("1"), QString());
    // The list's own group is trimmed for the field, from a stored text with spaces around it.
    QCOMPARE(sheet.group(), QStringLiteral("Family"));

    // A background that is no known backdrop starts as "No background".
    sheet.open(QStringLiteral("2"), QString());
    QCOMPARE(sheet.backdropRaw(), QString());
    // The first entry stands for no background and has to be the selected one, or the section
    // would show no choice at all for this list.
    QVERIFY(sheet.backdrops().first().toMap().value("selected").toBool());

    // New in a group: the default colour, the group, the name field focused.
    sheet.open(QString(), QStringLiteral("Family"));
    QCOMPARE(sheet.title(), QStringLiteral("New list"));
    // The identity of a new list is built from the group it starts in, so openings in different
    // groups differ. Without a group it ends after the hyphen, as checked below.
    QCOMPARE(sheet.identity(), QStringLiteral("new-Family"));
    QVERIFY(sheet.isNew());
    QCOMPARE(sheet.name(), QString());
    // A new list starts with the first colour of the palette.
    QCOMPARE(sheet.color(), QStringLiteral("#B28E44"));
    QCOMPARE(sheet.group(), QStringLiteral("Family"));
    QCOMPARE(sheet.backdropRaw(), QString());
    sheet.open(QString(), QString());
    QCOMPARE(sheet.identity(), QStringLiteral("new-"));
}

void tst_ListEditorSheetModel::saveNeedsAName()
{
    SheetStore s(R"({"tasks": []})", lists);
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());
    sheet.open(QString(), QString());
    QVERIFY(!sheet.canSave());
    // Spaces, line breaks and tabs are trimmed away, so this name is as good as empty.
    sheet.setName(QStringLiteral(" \n\t"));
    QVERIFY(!sheet.canSave());
    QSignalSpy finished(&sheet, &ListEditorSheetModel::finished);
    // Called directly, past the disabled button: save has to check the name by itself.
    sheet.save();
    // Gives a request that should not exist the time to arrive before the count is read.
    FakeBackend::settle();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(s.backend.writes().size(), 0);
    // One character between spaces is enough for a name.
    sheet.setName(QStringLiteral(" x "));
    QVERIFY(sheet.canSave());
    QVERIFY(!s.store()->features().contains(QStringLiteral("list_background")));
    QVERIFY(!sheet.showsBackground());
}

void tst_ListEditorSheetModel::savingAnEditCallsTheStore()
{
    SheetStore s(R"({"tasks": []})", listsWithBackgrounds);
    s.backend.accept("PATCH", "/api/tasks/lists/1");
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());
    sheet.open(QStringLiteral("1"), QStringLiteral("Family"));
    QSignalSpy finished(&sheet, &ListEditorSheetModel::finished);

    // The swatch of the stored colour shows selected; a click on it gives the palette's text.
    const QVariantList swatches = sheet.swatches();
    // Entry 3 is #2D6A36 and the stored colour is #2d6a36. The selection ignores capitals, while
    // the comparison at Save does not.
    QVERIFY(swatches.at(3).toMap().value("selected").toBool());
    // Picks the colour that is already shown. Its text differs from the stored one in capitals, so
    // this click alone leads to one request.
    sheet.setColor(swatches.at(3).toMap().value("text").toString());
    sheet.setName(QStringLiteral("  Family home "));
    // An empty raw value is the choice of no background.
    sheet.setBackdropRaw(QString());
    sheet.save();
    // Checked right after save, without waiting: an edit closes the sheet before the service has
    // answered.
    QCOMPARE(finished.count(), 1);

    // Local at once, one request per changed field, the group not sent.
    const auto edited = s.rig.ownList(QStringLiteral("1"));
    QCOMPARE(edited->name, QStringLiteral("Family home"));
    QCOMPARE(edited->color, QStringLiteral("#2D6A36"));
    QCOMPARE(edited->background, std::nullopt);
    // The untouched group keeps its stored spaces. The trimmed text in the field was for showing
    // and comparing.
    QCOMPARE(edited->group_name, QStringLiteral(" Family "));
    // Name, colour and background make three requests, sent in this order. The group makes none.
    QTRY_COMPARE(s.backend.writes().size(), 3);
    QCOMPARE(bodyOf(s.backend.writes().at(0)), json(R"({"name": "Family home"})"));
    QCOMPARE(bodyOf(s.backend.writes().at(1)), json(R"({"color": "#2D6A36"})"));
    QCOMPARE(bodyOf(s.backend.writes().at(2)), json(R"({"background": null})"));
}

void tst_ListEditorSheetModel::creatingSendsTheListThenItsBackground()
{
    SheetStore s(R"({"tasks": []})", listsWithBackgrounds);
    // The id in this reply is what the background request needs, so that request can only follow
    // the creation.
    s.backend.on("POST", "/api/tasks/lists", 200,
                 json(R"({"id": 44, "name": "Garden", "color": "#1F8A8A"})"));
    s.backend.accept("PATCH", "/api/tasks/lists/44");
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());
    sheet.open(QString(), QStringLiteral("Family"));
    sheet.setName(QStringLiteral("  Garden "));
    sheet.setColor(QStringLiteral("#1F8A8A"));
    // Typed over the group the sheet was opened with. The typed one counts, without its spaces.
    sheet.setGroup(QStringLiteral(" Outside "));
    sheet.setBackdropRaw(QStringLiteral("forest"));

    // Both signals write into one list, because two separate spies could not show which came
    // first.
    QStringList order;
    connect(&sheet, &ListEditorSheetModel::finished, this, [&] { order << QStringLiteral("finished"); });
    connect(&sheet, &ListEditorSheetModel::created, this,
            [&](const QString& id) { order << "created " + id; });
    sheet.save();
    // A creation has to wait for the service, unlike an edit. Save stays blocked meanwhile, so a
    // second press cannot create the list twice.
    QVERIFY(sheet.saving());
    QVERIFY(!sheet.canSave());
    QTRY_COMPARE(order, (QStringList{"finished", "created 44"}));
    QVERIFY(!sheet.saving());
    QCOMPARE(sheet.problem(), QString());

    QTRY_COMPARE(sentPaths(s.backend), (QStringList{"POST /api/tasks/lists", "PATCH /api/tasks/lists/44"}));
    // The creation carries name, colour and group, all trimmed, and leaves the background to the
    // second request.
    QCOMPARE(bodyOf(s.backend.writes().at(0)),
             json(R"({"name": "Garden", "color": "#1F8A8A", "group_name": "Outside"})"));
    QCOMPARE(bodyOf(s.backend.writes().at(1)), json(R"({"background": "forest"})"));
    // The local list has the background too, although the reply to the creation did not mention
    // one.
    QCOMPARE(s.rig.ownList(QStringLiteral("44"))->background, QStringLiteral("forest"));
}

void tst_ListEditorSheetModel::aRefusedCreationKeepsEverythingForRetry()
{
    SheetStore s(R"({"tasks": []})", listsWithBackgrounds);
    s.backend.refuse("POST", "/api/tasks/lists");
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());
    sheet.open(QString(), QString());
    sheet.setName(QStringLiteral("Garden"));
    // A group of spaces is left out of the request altogether instead of being sent as an empty
    // text.
    sheet.setGroup(QStringLiteral("  "));
    sheet.setBackdropRaw(QStringLiteral("sand"));
    QSignalSpy finished(&sheet, &ListEditorSheetModel::finished);

    sheet.save();
    // Saving has to end on a refusal as well, or the button would stay blocked and no retry would
    // be possible.
    QTRY_VERIFY(!sheet.saving());
    QCOMPARE(sheet.problem(),
             QStringLiteral("The list could not be saved. Check your connection and try again."));
    // The sheet stays open, which is what lets the person try again with the fields as they are.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(sheet.name(), QStringLiteral("Garden"));
    QCOMPARE(sheet.backdropRaw(), QStringLiteral("sand"));
    // No group was sent, and no background followed the refusal.
    QCOMPARE(sentPaths(s.backend), QStringList{"POST /api/tasks/lists"});
    QCOMPARE(bodyOf(s.backend.writes().first()), json(R"({"name": "Garden", "color": "#B28E44"})"));

    // The next Save clears the message and tries again with the same fields.
    s.backend.on("POST", "/api/tasks/lists", 200, json(R"({"id": 45, "name": "Garden"})"));
    // The second creation gets id 45, and the background kept in the sheet must go to that list.
    s.backend.accept("PATCH", "/api/tasks/lists/45");
    sheet.save();
    // Checked before the answer is there: the old message goes when Save is pressed and not when
    // the retry succeeds.
    QCOMPARE(sheet.problem(), QString());
    QTRY_COMPARE(finished.count(), 1);
    // The refused attempt stays in the record, so the list begins with two creations.
    QTRY_COMPARE(sentPaths(s.backend), (QStringList{"POST /api/tasks/lists", "POST /api/tasks/lists",
                                                    "PATCH /api/tasks/lists/45"}));
}

void tst_ListEditorSheetModel::aLateCreationLeavesTheNextOpeningAlone_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("created") << true;
    QTest::newRow("refused") << false;
}

void tst_ListEditorSheetModel::aLateCreationLeavesTheNextOpeningAlone()
{
    QFETCH(bool, accepted);
    using namespace std::chrono_literals;
    SheetStore s(R"({"tasks": []})", listsWithBackgrounds);
    // The delay of 300 ms keeps the answer away until the sheet has been opened again. Without it
    // the late answer would not be late.
    s.backend.service.on(
        "POST", "/api/tasks/lists",
        FakeReply::json(accepted ? 200 : 500, R"({"id": 44, "name": "Garden"})").after(300ms));
    s.backend.accept("PATCH", "/api/tasks/lists/44");
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());
    QSignalSpy finished(&sheet, &ListEditorSheetModel::finished);
    QSignalSpy created(&sheet, &ListEditorSheetModel::created);

    sheet.open(QString(), QString());
    sheet.setName(QStringLiteral("Garden"));
    sheet.setBackdropRaw(QStringLiteral("forest"));
    sheet.save();
    QVERIFY(sheet.saving());

    // Closed while saving and opened again for another list; the person starts typing.
    sheet.open(QString(), QStringLiteral("Work"));
    sheet.setName(QStringLiteral("Half typed"));
    QVERIFY(sheet.canSave());

    // Opening again does not call back the first creation, and the new opening has not sent one of
    // its own.
    QTRY_COMPARE(s.backend.count("POST", "/api/tasks/lists"), 1);
    if (accepted) {
        // The list of the first opening is added to the store even though its sheet is gone.
        QTRY_VERIFY(s.rig.ownList(QStringLiteral("44")));
        // The earlier opening's background still follows its list.
        QTRY_COMPARE(s.backend.count("PATCH", "/api/tasks/lists/44"), 1);
    }
    // Past the service's delay, whatever the answer was.
    QTest::qWait(600);
    // Either signal would now act on the wrong opening: it would close a sheet in use or lead to a
    // list the person has left behind.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(created.count(), 0);
    QCOMPARE(sheet.name(), QStringLiteral("Half typed"));
    QCOMPARE(sheet.group(), QStringLiteral("Work"));
    QCOMPARE(sheet.backdropRaw(), QString());
    // In the refused row this shows that the old failure is not reported in the new opening.
    QCOMPARE(sheet.problem(), QString());
    QVERIFY(!sheet.saving());
    QVERIFY(sheet.canSave());
}

void tst_ListEditorSheetModel::groupChipsAndSwatches()
{
    // Work is used by two lists and comes before Home, so the chips can show both that repeats are
    // merged and in which order they stand.
    SheetStore s(R"({"tasks": []})", R"({"lists": [
        {"id": 1, "name": "A", "group_name": "Work"},
        {"id": 2, "name": "B", "group_name": "Home"},
        {"id": 3, "name": "C", "group_name": "Work"}
    ], "me": 0})");
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());
    sheet.open(QString(), QString());
    sheet.setGroup(QStringLiteral("Work"));
    const QVariantList chips = sheet.groupChips();
    QCOMPARE(chips.size(), 2);
    // The order is that of first use and not of the alphabet, which would put Home first.
    QCOMPARE(chips.at(0).toMap().value("name").toString(), QStringLiteral("Work"));
    QVERIFY(chips.at(0).toMap().value("selected").toBool());
    QVERIFY(!chips.at(1).toMap().value("selected").toBool());

    QStringList palette;
    QStringList names;
    for (const QVariant& swatch : sheet.swatches()) {
        palette << swatch.toMap().value("text").toString();
        names << swatch.toMap().value("name").toString();
    }
    // The texts and their order are fixed here because other tests pick colours by position, such
    // as 2 and 3.
    QCOMPARE(palette, (QStringList{"#B28E44", "#E92A2E", "#D9662B", "#2D6A36", "#1F8A8A", "#3B6FB6",
                                   "#5A55C8", "#8E5BB5", "#C2478F", "#5D6680"}));
    // What a screen reader calls each swatch: a colour's code says nothing to a listener.
    QCOMPARE(names, (QStringList{"Gold", "Red", "Orange", "Green", "Teal", "Blue", "Indigo", "Purple", "Pink",
                                 "Slate"}));
    // The lookup works without the number sign and in lower case, so stored spellings find their
    // name too. An unknown colour gives an empty name.
    QCOMPARE(colorPaletteName(QStringLiteral("1f8a8a")), QStringLiteral("Teal"));
    QCOMPARE(colorPaletteName(QStringLiteral("#123456")), QString());
    // A colour that is not in the palette selects no swatch.
    sheet.setColor(QStringLiteral("#123456"));
    // No swatch is forced to fit: a stored colour from elsewhere stays as it is until the person
    // picks another.
    for (const QVariant& swatch : sheet.swatches())
        QVERIFY(!swatch.toMap().value("selected").toBool());
    // Backgrounds: "No background", then the six in their order.
    QStringList backdrops;
    for (const QVariant& b : sheet.backdrops())
        backdrops << b.toMap().value("raw").toString();
    QCOMPARE(backdrops, (QStringList{"", "sunrise", "ocean", "forest", "dusk", "sand", "night"}));
}

void tst_ListEditorSheetModel::aTextBeyondTheBoundIsNotTaken_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("listID");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    // The bound is 1,000 characters. This text and the next lie on either side of it.
    const QString longest(1'000, QLatin1Char('n'));
    const QString tooLong(1'001, QLatin1Char('n'));
    // Each of these emoji takes two UTF-16 units, so the text has 2,000 units but 1,000
    // characters. It must be taken, which shows that the bound counts characters.
    QString emoji;
    for (int i = 0; i < 1'000; ++i)
        emoji += QStringLiteral("🌊");
    // What the field holds of a longer paste: it cuts at 4,096 units, so a text that fills it may
    // be the start of anything.
    const QString filled = QString(4'096 - 7, QLatin1Char(' ')) + QStringLiteral("Errands");
    // Two fields, two ways to open the sheet and six texts give 24 rows.
    for (const char* field : {"name", "group"}) {
        // An empty id opens a new list and 1 opens a stored one.
        for (const char* id : {"", "1"}) {
            const QString opening =
                QString::fromLatin1(field) + (*id ? QStringLiteral(", edit: ") : QStringLiteral(", new: "));
            QTest::addRow("%s1,000 characters", qPrintable(opening)) << field << id << longest << true;
            // The whole text has 1,003 characters, but trimmed it has 1,000 and fits. The field
            // keeps the spaces as typed.
            QTest::addRow("%s1,000 with spaces around", qPrintable(opening))
                << field << id << "  " + longest + "\n"
                << true;
            QTest::addRow("%s1,000 emoji (two units each)", qPrintable(opening))
                << field << id << emoji << true;
            QTest::addRow("%s1,001 characters", qPrintable(opening)) << field << id << tooLong << false;
            QTest::addRow("%sa pasted page", qPrintable(opening))
                << field << id << QString(300'000, QLatin1Char('p')) << false;
            // 4,089 spaces and the 7 letters of Errands make 4,096 units. Trimmed it would be
            // short enough, but a full field may have lost its end, so it is refused.
            QTest::addRow("%sa short text at the end of a full field", qPrintable(opening))
                << field << id << filled << false;
        }
    }
}

// The name and group fields take a text up to the bound; a longer one is not taken, the field
// reads the kept text back and its own problem line says why, until a change that fits.
void tst_ListEditorSheetModel::aTextBeyondTheBoundIsNotTaken()
{
    QFETCH(QString, field);
    QFETCH(QString, listID);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    // The column holds the name of the property, which lets one test drive both fields. This flag
    // picks the matching problem line and sentence.
    const bool name = field == QLatin1String("name");
    const char* problem = name ? "problem" : "groupProblem";
    const char* otherProblem = name ? "groupProblem" : "problem";
    const QString sentence = name ? QStringLiteral("A list's name can have at most 1,000 characters.")
                                  : QStringLiteral("A group's name can have at most 1,000 characters.");
    SheetStore s(R"({"tasks": []})", lists);
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());
    sheet.open(listID, QString());
    // Read after opening, so it is empty for a new list and the stored text for an edit.
    const QString before = sheet.property(qPrintable(field)).toString();
    QSignalSpy changed(&sheet, &ListEditorSheetModel::fieldsChanged);
    sheet.setProperty(qPrintable(field), typed);
    // The signal comes once, for a refused text too. A bound field relies on it to read the kept
    // text back; without it the refused text would stay on screen.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(sheet.property(qPrintable(field)).toString(), taken ? typed : before);
    QCOMPARE(sheet.property(problem).toString(), taken ? QString() : sentence);
    // The two problem lines are separate: a refused name says nothing about the group, and the
    // other way round.
    QCOMPARE(sheet.property(otherProblem).toString(), QString());
    sheet.setProperty(qPrintable(field), QStringLiteral("Errands"));
    QCOMPARE(sheet.property(qPrintable(field)).toString(), QStringLiteral("Errands"));
    QCOMPARE(sheet.property(problem).toString(), QString());
}

// A name the service holds that is longer than the field edits is shown bounded and read-only,
// and an edit of the list's other fields never sends it back.
void tst_ListEditorSheetModel::aNameTooLongToEditIsShownBoundedAndNeverSent()
{
    // The spaces around the 200,000 letters show at the end that the stored name has not even been
    // trimmed.
    const std::string name = "  " + std::string(200'000, 'n') + " ";
    const Json account{{"lists", Json::array({Json{{"id", 1}, {"name", name}}})}, {"me", 0}};
    SheetStore s(R"({"tasks": []})", account.dump().c_str());
    s.backend.accept("PATCH", "/api/tasks/lists/1");
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());
    sheet.open(QStringLiteral("1"), QString());
    const QString shown = sheet.property("name").toString();
    // The extra unit is for the ellipsis that marks the cut.
    QVERIFY2(shown.size() <= DisplayText::maxUnits(DisplayText::maxShownLength) + 1,
             qPrintable(QString::number(shown.size())));
    QVERIFY(shown.endsWith(QStringLiteral("nnn…")));
    QVERIFY(sheet.property("nameLocked").toBool());
    QCOMPARE(sheet.problem(), QStringLiteral("This name is too long to edit here."));
    // A locked name ignores what is written to it. Otherwise the shortened text would count as a
    // new name and replace the stored one at Save.
    sheet.setProperty("name", shown + QStringLiteral("x"));
    QCOMPARE(sheet.property("name").toString(), shown);
    // The message about the name does not block Save, so the list's other fields can still be
    // changed.
    QVERIFY(sheet.canSave());

    sheet.setColor(ListEditorSheetModel::palette().at(2));
    sheet.save();
    // Waits for the one expected request, then lets things settle and counts again, so a second
    // request that comes later is noticed.
    QTRY_COMPARE(s.backend.writes().size(), 1);
    FakeBackend::settle();
    QCOMPARE(s.backend.writes().size(), 1);
    // The request is the one for the colour.
    QVERIFY(!bodyOf(s.backend.writes().front()).contains("name"));
    QCOMPARE(s.rig.ownList(QStringLiteral("1"))->name, QString::fromStdString(name));
}

void tst_ListEditorSheetModel::aGroupTooLongToEditIsShownBoundedAndKeptWhole_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("sentPath");
    QTest::addColumn<bool>("groupSent");
    QTest::newRow("the list's own group: never sent back") << "own"
                                                           << "PATCH /api/tasks/lists/1" << false;
    QTest::newRow("the group a new list starts in: sent whole") << "new"
                                                                << "POST /api/tasks/lists" << true;
    QTest::newRow("a chip's group: sent whole") << "chip"
                                                << "PATCH /api/tasks/lists/2" << true;
}

// A group the service holds that is longer than the field edits: its chip and the field show it
// bounded, the field is read-only, and what Save sends is the whole group or nothing of it.
void tst_ListEditorSheetModel::aGroupTooLongToEditIsShownBoundedAndKeptWhole()
{
    QFETCH(QString, opening);
    QFETCH(QString, sentPath);
    QFETCH(bool, groupSent);
    const std::string group(200'000, 'g');
    const QString whole = QString::fromStdString(group);
    // List 2 has the default colour already, so choosing a chip changes its group and nothing
    // else. The first list's group has spaces around it, which its chip does not have.
    const Json account{
        {"lists",
         Json::array({Json{{"id", 1}, {"name", "Home"}, {"group_name", " " + group + " "}},
                      Json{{"id", 2}, {"name", "Work"}, {"color", "#B28E44"}, {"group_name", "Office"}}})},
        {"me", 0}};
    SheetStore s(R"({"tasks": []})", account.dump().c_str());
    s.backend.accept("PATCH", "/api/tasks/lists/1");
    s.backend.accept("PATCH", "/api/tasks/lists/2");
    s.backend.on("POST", "/api/tasks/lists", 200, json(R"({"id": 44, "name": "Garden"})"));
    ListEditorSheetModel sheet;
    sheet.setStore(s.store());
    // Finds a chip by its whole value, since the name it shows is cut for a long group. The result
    // is an empty map when there is no such chip.
    const auto chipOf = [&](const QString& value) {
        for (const QVariant& chip : sheet.groupChips())
            if (chip.toMap().value("value").toString() == value)
                return chip.toMap();
        return QVariantMap{};
    };

    if (opening == QLatin1String("own")) {
        sheet.open(QStringLiteral("1"), QString());
    } else if (opening == QLatin1String("new")) {
        // The opener passes the group in full, so the sheet has to keep it in full for the request
        // while it shows a part of it.
        sheet.open(QString(), whole);
        sheet.setName(QStringLiteral("Garden"));
    } else {
        sheet.open(QStringLiteral("2"), QString());
        // The short group is not locked at first, so the lock checked later comes from choosing
        // the chip.
        QCOMPARE(sheet.property("group").toString(), QStringLiteral("Office"));
        QVERIFY(!sheet.property("groupLocked").toBool());
        QVERIFY(!chipOf(whole).isEmpty());
        // Called by name, as a view would, with the chip's value and not its shown name. Passing
        // the name would send the cut text.
        QMetaObject::invokeMethod(&sheet, "chooseGroup",
                                  Q_ARG(QString, chipOf(whole).value("value").toString()));
    }

    const QString shown = sheet.property("group").toString();
    QVERIFY2(shown.size() <= DisplayText::maxUnits(DisplayText::maxShownLength) + 1,
             qPrintable(QString::number(shown.size())));
    QVERIFY(shown.endsWith(QStringLiteral("ggg…")));
    QVERIFY(sheet.property("groupLocked").toBool());
    QCOMPARE(sheet.property("groupProblem").toString(),
             QStringLiteral("This group's name is too long to edit here."));
    // The message belongs to the group's own line, and the general problem stays empty.
    QCOMPARE(sheet.problem(), QString());
    // Its chip: shown as the field shows it, selected.
    const QVariantMap chip = chipOf(whole);
    QCOMPARE(chip.value("name").toString(), shown);
    QVERIFY(chip.value("selected").toBool());
    // The long group leaves the other chip as it was: a short name is shown without a cut.
    QCOMPARE(chipOf(QStringLiteral("Office")).value("name").toString(), QStringLiteral("Office"));
    // The read-only field hands back its text, or a change of it: nothing is taken.
    sheet.setProperty("group", shown + QStringLiteral("x"));
    QCOMPARE(sheet.property("group").toString(), shown);
    // The property gives the text to show and the method gives the whole group. Save has to use
    // the latter, or the list would move to a group with a cut name.
    QCOMPARE(sheet.group(), whole);

    // The list's own group: a change of its colour is all Save has to send.
    if (opening == QLatin1String("own"))
        sheet.setColor(ListEditorSheetModel::palette().at(2));
    sheet.save();
    // Each of the three openings ends in one request: the colour for the own group, the creation
    // for the new list and the group for the chip.
    QTRY_COMPARE(s.backend.writes().size(), 1);
    FakeBackend::settle();
    QCOMPARE(sentPaths(s.backend), QStringList{sentPath});
    const Json body = bodyOf(s.backend.writes().front());
    // For the list's own group the key must be missing altogether, because the stored text with
    // its spaces has not been edited.
    QCOMPARE(body.contains("group_name"), groupSent);
    if (groupSent)
        QCOMPARE(QString::fromStdString(body["group_name"].get<std::string>()), whole);
}

VELTO_TEST_MAIN(tst_ListEditorSheetModel)
#include "tst_ListEditorSheetModel.moc"

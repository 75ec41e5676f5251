// ctest-labels: net
// The category chips and the category picker of one to-do, against the fake service.

#include "support/TestEnv.h"

#include "CategoryPickerRig.h"

#include "features/common/CategoryChips.h"
#include "features/detail/TaskEditorModel.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::test;

namespace {

// A null colour makes a category without one; the names follow the ids, so 2 gives "C2".
TaskCategory category(int id, const char* color = "3B6FB6")
{
    return TaskCategory{FlexibleID(QString::number(id)), QStringLiteral("C%1").arg(id),
                        color ? std::optional<QString>(QString::fromLatin1(color)) : std::nullopt};
}

// Literals with "#" in them stay out of the test class (moc cannot read them there).
const char* createdErrands = R"({"id": 4, "name": "Errands", "color": "#5A55C8"})";
// Requests are compared as whole lines of text, so the order of the keys matters: color before
// name.
const char* postedErrands = R"(POST /api/tasks/categories {"color":"#5A55C8","name":"Errands"})";
// Category 2 is served without a colour, so the one in this body was filled in by the picker.
const char* renamedHome = R"(PATCH /api/tasks/categories/2 {"color":"#B28E44","name":"Home"})";

} // namespace

// Every test builds its own rig, so no request or category passes from one to the next. Changes
// show in the store at once, while the requests go out later: the tests first wait for the
// expected number of writes, then let the backend settle so that a surplus request would show, and
// only then compare the exact lines.
class tst_CategoryPicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chips_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chips");
        QTest::addColumn<QString>("more");
        QTest::newRow("none") << 0 << 0 << "";
        QTest::newRow("three") << 3 << 3 << "";
        // Three chips is the limit, and the rest is only counted: four leave "+1", ten leave "+7".
        QTest::newRow("four") << 4 << 3 << "+1";
        QTest::newRow("ten") << 10 << 3 << "+7";
    }
    void chips()
    {
        QFETCH(int, count);
        QFETCH(int, chips);
        QFETCH(QString, more);
        std::vector<TaskCategory> categories;
        for (int i = 1; i <= count; ++i)
            categories.push_back(category(i));
        const CategoryChips made = CategoryChips::make(categories);
        QCOMPARE(int(made.chips.size()), chips);
        QCOMPARE(made.more, more);
        for (int i = 0; i < chips; ++i)
            QCOMPARE(made.chips[std::size_t(i)], categories[std::size_t(i)]); // the first ones, in order
        // The chips, then "+N" as one more entry.
        const QVariantList list = made.toList();
        // The entry with the count is there only if something was left out, so four categories
        // give 3 + 1 entries and three give just 3.
        QCOMPARE(list.size(), chips + (more.isEmpty() ? 0 : 1));
        if (!more.isEmpty())
            QCOMPARE(list.last().toMap().value("name").toString(), more);
    }

    void chipColors_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("color");
        // The text is brought to one form, with a hash and in small letters, whichever way the
        // colour was stored.
        QTest::newRow("six digits") << "1F8A8A"
                                    << "#1f8a8a";
        QTest::newRow("with a hash and spaces") << " #C2478F "
                                                << "#c2478f";
        QTest::newRow("three digits: the palette's gold") << "FFF"
                                                          << "";
        // An empty text is the answer for whatever cannot be used as six digits, and the missing
        // colour checked in the test body gives the same.
        QTest::newRow("not a colour") << "blue"
                                      << "";
    }
    void chipColors()
    {
        QFETCH(QString, stored);
        QFETCH(QString, color);
        QCOMPARE(CategoryChips::colorText(TaskCategory{FlexibleID("1"), "x", stored}), color);
        QCOMPARE(CategoryChips::colorText(TaskCategory{FlexibleID("1"), "x", std::nullopt}), QString());
    }

    void chipsFollowTheStoresOrder()
    {
        // The to-do names 3 before 1, but the chips come out as Work and Waiting, the order in
        // which the store holds its categories.
        PickerRig world("[3, 1, 99]");
        TaskEditorModel editor(world.rig.store.get(), QStringLiteral("5"), {});
        const QVariantList chips = editor.categoryChipsList();
        QCOMPARE(chips.size(), 2); // an id without a category yields no chip
        QCOMPARE(chips[0].toMap().value("name").toString(), QStringLiteral("Work"));
        QCOMPARE(chips[1].toMap().value("name").toString(), QStringLiteral("Waiting"));
        QVERIFY(editor.hasCategories());
    }

    void toggling()
    {
        // Id 2 is carried twice. The rows tick Family once, and the copies are kept until that
        // category itself is switched off.
        PickerRig world("[2, 3, 2]");
        QCOMPARE(world.checkedRows(), QStringList({"Work", "✓Family", "✓Waiting"}));
        QVERIFY(world.picker.showsFooter());

        world.picker.toggle(QStringLiteral("1")); // appended at the end
        QCOMPARE(world.carried(), QStringList({"2", "3", "2", "1"}));
        world.picker.toggle(QStringLiteral("2")); // every copy goes
        QCOMPARE(world.carried(), QStringList({"3", "1"}));
        // The store's first category is 1, switched on just above. A plain toggle would take it
        // off again; with the forced state there is nothing to change and no third request.
        world.picker.toggle(*world.rig->categories().begin(), true); // forced on while on: nothing
        QTRY_COMPARE(world.backend.writes().size(), 2);
        // The wait above ends as soon as two writes are there, so a third would go unnoticed
        // without this.
        FakeBackend::settle();
        // Each request carries the whole list of ids and not the difference, so the duplicate 2
        // still goes out with the first one.
        QCOMPARE(world.writeLines(), QStringList({R"(PATCH /api/tasks/5 {"category_ids":[2,3,2,1]})",
                                                  R"(PATCH /api/tasks/5 {"category_ids":[3,1]})"}));
        QCOMPARE(world.checkedRows(), QStringList({"✓Work", "Family", "✓Waiting"}));
    }

    void adding()
    {
        PickerRig world;
        world.backend.on("POST", "/api/tasks/categories", 200, json(createdErrands));
        world.picker.setNewName(QStringLiteral(" \t "));
        QVERIFY(!world.picker.canAdd());
        // Called although canAdd() says no: add() has to refuse a blank name by itself, as the
        // missing request shows.
        world.picker.add();
        FakeBackend::settle();
        QVERIFY(world.backend.writes().isEmpty());

        world.picker.setNewName(QStringLiteral("  Errands "));
        QVERIFY(world.picker.canAdd());
        world.picker.add();
        QCOMPARE(world.picker.newName(), QString()); // emptied at once
        // The colour is read when the request goes out, and not reset afterwards.
        world.picker.setNewColor(QStringLiteral("#5A55C8"));
        // Two steps: the category is created first, and its new id 4 then goes into the to-do's
        // list. The second request needs the id from the answer to the first, so their order is
        // fixed.
        QTRY_COMPARE(world.backend.writes().size(), 2);
        FakeBackend::settle();
        QCOMPARE(world.writeLines(),
                 QStringList({postedErrands, R"(PATCH /api/tasks/5 {"category_ids":[4]})"}));
        // The new category takes its place after the three served ones and is ticked without a
        // further toggle.
        QCOMPARE(world.checkedRows(), QStringList({"Work", "Family", "Waiting", "✓Errands"}));
        QCOMPARE(world.picker.newColor(), QStringLiteral("#5A55C8"));

        // An id the store already holds: no second row, but it is switched on.
        world.backend.on("POST", "/api/tasks/categories", 200, json(R"({"id": 2, "name": "Family"})"));
        world.picker.setNewName(QStringLiteral("Family"));
        world.picker.add();
        // Two more writes, a creation and a change of the to-do, although the answer names the
        // existing category 2.
        QTRY_COMPARE(world.backend.writes().size(), 4);
        QCOMPARE(world.checkedRows(), QStringList({"Work", "✓Family", "Waiting", "✓Errands"}));

        // A refused creation switches nothing on; the typed name is gone.
        world.backend.refuse("POST", "/api/tasks/categories");
        world.picker.setNewName(QStringLiteral("Lost"));
        world.picker.add();
        // Only the creation is added to the count. The pause after it would bring out a change of
        // the to-do, which must not follow a refusal.
        QTRY_COMPARE(world.backend.writes().size(), 5);
        FakeBackend::settle();
        QCOMPARE(world.picker.newName(), QString());
        // The ids are in the order in which they were switched on, 4 before 2, unlike the rows,
        // which keep the store's order.
        QCOMPARE(world.carried(), QStringList({"4", "2"}));
    }

    void renamingAndDeleting()
    {
        PickerRig world("[3]");
        world.backend.accept("PATCH", "/api/tasks/categories/2");
        world.backend.accept("DELETE", "/api/tasks/categories/3");

        world.picker.startRename(QStringLiteral("2"));
        QCOMPARE(world.picker.editingID(), QStringLiteral("2"));
        QCOMPARE(world.picker.editName(), QStringLiteral("Family"));
        world.picker.setEditName(QStringLiteral("   "));
        // The editing ends all the same, and the category keeps its name.
        world.picker.saveRename(); // blank: nothing
        QCOMPARE(world.picker.editingID(), QString());
        FakeBackend::settle();
        QVERIFY(world.backend.writes().isEmpty());

        world.picker.startRename(QStringLiteral("2"));
        world.picker.setEditName(QStringLiteral(" Home "));
        world.picker.saveRename(); // no colour of its own: the fallback is sent
        QTRY_COMPARE(world.backend.writes().size(), 1);
        // The name is trimmed before it is sent: " Home " goes out as "Home".
        QCOMPARE(world.writeLines().front(), QString::fromUtf8(renamedHome));

        world.picker.startRename(QStringLiteral("1"));
        world.picker.cancelRename();
        QCOMPARE(world.picker.editingID(), QString());

        world.picker.remove(QStringLiteral("3")); // at once, without asking; the id leaves the to-do
        QCOMPARE(world.carried(), QStringList());
        // One more write and no more: the deletion is the only request, and the to-do is not
        // changed by a request of its own although its list has lost the id.
        QTRY_COMPARE(world.backend.writes().size(), 2);
        // The line ends in a space because writeLines() puts one before the body, and a deletion
        // has none.
        QCOMPARE(world.writeLines().last(), QStringLiteral("DELETE /api/tasks/categories/3 "));
    }

    // A drag released on a row of the 448-wide sheet, whose two buttons are 160 wide (a full swipe
    // is 269): only a full swipe deletes; a shorter one leaves the buttons shown until dismissed.
    void swipes_data()
    {
        // An empty id means that no row shows its buttons. Negative distances and speeds open the
        // buttons, positive ones close them; the drag is always on row 3, whatever row was open
        // before.
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<bool>("deleted");

        // Of the buttons' 160, a slow drag of 100 is enough to leave them open, while the 60 of
        // the next row springs back.
        QTest::newRow("a mouse drag of 100 shows the buttons") << "" << -100.0 << 0.0 << "3" << false;
        QTest::newRow("a short drag") << "" << -60.0 << 0.0 << "" << false;
        // Shorter than the drag that just failed; the speed alone makes the difference.
        QTest::newRow("a short fast flick") << "" << -40.0 << -800.0 << "3" << false;
        QTest::newRow("towards the leading edge") << "" << 200.0 << 0.0 << "" << false;
        QTest::newRow("a full swipe deletes") << "" << -300.0 << 0.0 << "" << true;
        // The row is already 160 open, so another 120 brings it to 280, beyond the 269 of a full
        // swipe. From a closed row the same drag would delete nothing.
        QTest::newRow("a full swipe from shown buttons") << "3" << -120.0 << 0.0 << "" << true;
        // Pulled back by 100, the row is only 60 open and closes, just as a fresh drag of 60 does.
        QTest::newRow("back from shown buttons") << "3" << 100.0 << 0.0 << "" << false;
        QTest::newRow("a click on the row hides them") << "3" << 0.0 << 0.0 << "" << false;
        // With no movement, only the row that is itself open closes; row 1 keeps its buttons.
        QTest::newRow("a click on another row leaves them") << "1" << 0.0 << 0.0 << "1" << false;
        // One row at most shows its buttons, so opening row 3 closes row 1.
        QTest::newRow("another row's buttons hide") << "1" << -100.0 << 0.0 << "3" << false;
        // Too short to open row 3, yet the drag still closes row 1.
        QTest::newRow("another row's buttons hide on a short drag") << "1" << -40.0 << 0.0 << "" << false;
    }
    void swipes()
    {
        QFETCH(QString, shownBefore);
        QFETCH(double, distance);
        QFETCH(double, speed);
        QFETCH(QString, shownAfter);
        QFETCH(bool, deleted);

        PickerRig world("[3, 1]");
        world.backend.accept("DELETE", "/api/tasks/categories/3");
        // The starting state is reached by a real swipe and not set directly; 100 opens the row,
        // as the first case of the data shows.
        if (!shownBefore.isEmpty())
            world.picker.swipeReleased(shownBefore, -100, 0, 448, 160);
        QCOMPARE(world.picker.shownID(), shownBefore);

        // Returns the id of the action that the swipe ran, or an empty text if it only moved the
        // buttons.
        const QString ran = world.picker.swipeReleased(QStringLiteral("3"), distance, speed, 448, 160);
        QCOMPARE(ran, deleted ? QStringLiteral("delete") : QString());
        QCOMPARE(world.picker.shownID(), shownAfter);
        QCOMPARE(world.checkedRows(),
                 deleted ? QStringList({"✓Work", "Family"}) : QStringList({"✓Work", "Family", "✓Waiting"}));
        // The deleted category leaves the to-do too, while the other id stays on it.
        QCOMPARE(world.carried(), deleted ? QStringList{"1"} : QStringList({"3", "1"}));
        FakeBackend::settle();
        // Opening and closing the buttons sends nothing, and a deletion sends exactly one request.
        QCOMPARE(world.writeLines(),
                 deleted ? QStringList{"DELETE /api/tasks/categories/3 "} : QStringList());
    }

    // Shown buttons stay until dismissed: a tap on a row then only hides them; their Rename and
    // Delete, and the row's menu with the same two, act on the row's category.
    void shownButtonsAndTheMenu()
    {
        PickerRig world("[]");
        world.backend.accept("DELETE", "/api/tasks/categories/1");
        QSignalSpy shown(&world.picker, &CategoryPickerModel::shownChanged);

        world.picker.swipeReleased(QStringLiteral("2"), -100, 0, 448, 160);
        QCOMPARE(world.picker.shownID(), QStringLiteral("2"));
        world.picker.tap(QStringLiteral("1")); // dismisses, switches nothing on
        QCOMPARE(world.picker.shownID(), QString());
        QCOMPARE(world.carried(), QStringList());
        // The same tap again, now with no buttons shown, switches the category on.
        world.picker.tap(QStringLiteral("1"));
        QCOMPARE(world.carried(), QStringList{"1"});
        // Once for the swipe that showed the buttons and once for the tap that hid them. The
        // second tap changes nothing that is shown and gives no signal.
        QCOMPARE(shown.size(), 2);

        // Joins id and text of each entry, so one comparison covers the wording, the id for
        // runAction() and the order.
        const auto ids = [](const QVariantList& entries) {
            QStringList out;
            for (const QVariant& e : entries)
                out << e.toMap().value("id").toString() + QLatin1Char(':') + e.toMap().value("text").toString();
            return out;
        };
        // The same two actions in opposite order: Delete comes first among the buttons, Rename
        // first in the menu.
        QCOMPARE(ids(world.picker.swipeActions()), QStringList({"delete:Delete", "rename:Rename"}));
        QCOMPARE(ids(world.picker.menuEntries()), QStringList({"rename:Rename", "delete:Delete"}));

        world.picker.swipeReleased(QStringLiteral("2"), -100, 0, 448, 160);
        // Starts the rename with the category's present name in the field and closes the buttons
        // in the same step.
        world.picker.runAction(QStringLiteral("2"), QStringLiteral("rename"));
        QCOMPARE(world.picker.editingID(), QStringLiteral("2"));
        QCOMPARE(world.picker.editName(), QStringLiteral("Family"));
        QCOMPARE(world.picker.shownID(), QString());
        world.picker.cancelRename();

        // The shown row's category goes: its buttons go with it.
        world.picker.swipeReleased(QStringLiteral("1"), -100, 0, 448, 160);
        // Category 1 was switched on by the tap above, so its removal must clear three things: the
        // shown buttons, the row and the to-do's id.
        world.picker.remove(QStringLiteral("1"));
        QCOMPARE(world.picker.shownID(), QString());
        QCOMPARE(world.checkedRows(), QStringList({"Family", "Waiting"}));
        QCOMPARE(world.carried(), QStringList());

        // Opening the sheet again starts afresh.
        world.picker.swipeReleased(QStringLiteral("3"), -100, 0, 448, 160);
        world.picker.setNewName(QStringLiteral("x"));
        world.picker.setNewColor(QStringLiteral("#E92A2E"));
        // Clears the shown row and the typed name and puts the colour back to the one a new picker
        // starts with.
        world.picker.reset();
        QCOMPARE(world.picker.shownID(), QString());
        QCOMPARE(world.picker.newName(), QString());
        QCOMPARE(world.picker.newColor(), QStringLiteral("#3B6FB6"));
    }

    void swatches()
    {
        // A person without categories: no rows and no footer, but the swatches for a new category
        // are still there.
        PickerRig world("[]", R"({"categories": []})");
        QVERIFY(!world.picker.showsFooter());
        QVERIFY(world.picker.categoryRows().isEmpty());
        // Collects every selected swatch and not just the first, so two marked at once would make
        // the comparison fail.
        const auto selected = [&] {
            QStringList out;
            for (const QVariant& s : world.picker.swatchRows())
                if (s.toMap().value("selected").toBool())
                    out << s.toMap().value("color").toString();
            return out;
        };
        QCOMPARE(world.picker.swatchRows().size(), 10);
        QCOMPARE(selected(), QStringList{"#3B6FB6"});
        // The starting colour is the palette's sixth, not its first, so it has to be looked up by
        // value and not taken from the front.
        QCOMPARE(CategoryPickerModel::palette().indexOf("#3B6FB6"), 5);
        world.picker.setNewColor(CategoryPickerModel::palette().at(1));
        // The mark moves with the chosen colour: the old swatch is no longer selected.
        QCOMPARE(selected(), QStringList{"#E92A2E"});
    }
};

VELTO_TEST_MAIN(tst_CategoryPicker)
#include "tst_CategoryPicker.moc"

// How far a released drag must go to be a full swipe, which action that runs, and where a shorter
// drag leaves a row's buttons.
#include "support/TestEnv.h"

#include "features/common/SwipeRules.h"

#include <limits>

using namespace velto;

namespace {

// Builds the action list in the form the rules take it, with nothing but an id in each entry,
// since the id is what a full swipe returns.
QVariantList actions(const QStringList& ids)
{
    QVariantList out;
    for (const QString& id : ids)
        out.append(QVariantMap{{QStringLiteral("id"), id}});
    return out;
}

} // namespace

// The rules are plain functions of numbers and lists, so no store, clock or view is needed. The
// first table decides which action a release runs, the second where the row comes to rest; both
// use a row 400 wide, where a full swipe starts at 240.
class tst_SwipeRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A positive distance pulls out the leading actions and a negative one the trailing actions.
    // An empty result means that nothing runs.
    void fullSwipeAction_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("leading");
        QTest::addColumn<bool>("leadingFull");
        QTest::addColumn<QStringList>("trailing");
        QTest::addColumn<bool>("trailingFull");
        QTest::addColumn<QString>("ran");

        const QStringList two{"first", "second"};
        const QStringList del{"delete"};
        QTest::newRow("full leading runs the first")
            << 300.0 << 400.0 << two << true << del << false << "first";
        // The share is six tenths of the width: 240 of 400 is enough, and 239.9 in the next row is
        // not.
        QTest::newRow("exactly the share") << 240.0 << 400.0 << two << true << del << false << "first";
        QTest::newRow("short of the share") << 239.9 << 400.0 << two << true << del << false << "";
        // Dragged across the whole width, but the trailing edge does not allow a full swipe.
        QTest::newRow("trailing without a full swipe")
            << -400.0 << 400.0 << two << true << del << false << "";
        QTest::newRow("trailing with a full swipe")
            << -300.0 << 400.0 << two << true << del << true << "delete";
        // The trailing edge's permission must not count for a drag on the leading one.
        QTest::newRow("leading without a full swipe") << 300.0 << 400.0 << two << false << del << true << "";
        // The edge allows a full swipe and the drag is long enough, yet there is no first action
        // to run.
        QTest::newRow("no leading actions") << 300.0 << 400.0 << QStringList{} << true << del << true << "";
        QTest::newRow("beyond the row") << 900.0 << 400.0 << two << true << del << false << "first";
        QTest::newRow("no drag") << 0.0 << 400.0 << two << true << del << true << "";
        // Six tenths of zero is zero, so without a rule of its own a row not laid out yet would
        // run an action on the slightest drag.
        QTest::newRow("row without width") << 300.0 << 0.0 << two << true << del << true << "";
        // Comparisons with NaN are false, so the outcome must not depend on which way round a
        // comparison is written.
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << 400.0 << two << true << del << true << "";
        QTest::newRow("infinite width")
            << 300.0 << std::numeric_limits<double>::infinity() << two << true << del << true << "";
    }

    void fullSwipeAction()
    {
        QFETCH(double, distance);
        QFETCH(double, width);
        QFETCH(QStringList, leading);
        QFETCH(bool, leadingFull);
        QFETCH(QStringList, trailing);
        QFETCH(bool, trailingFull);
        QFETCH(QString, ran);

        // Each pair of braces is one edge: its actions and whether a full swipe is allowed there.
        QCOMPARE(SwipeRules::fullSwipeAction(distance, width, {actions(leading), leadingFull},
                                             {actions(trailing), trailingFull}),
                 ran);
    }

    // A row 400 wide with 160 of buttons: a full swipe is 240, half the buttons 80.
    void settle_data()
    {
        // How much of the buttons was already out when the press began. The resting place follows
        // from this plus the distance moved.
        QTest::addColumn<double>("shownAtPress");
        QTest::addColumn<double>("moved");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("buttonsWidth");
        QTest::addColumn<bool>("fullSwipe");
        // Kept as int so that the enum needs no meta type declaration for the table.
        QTest::addColumn<int>("settled");

        const auto unchanged = int(SwipeRules::Settle::unchanged);
        const auto hidden = int(SwipeRules::Settle::hidden);
        const auto shown = int(SwipeRules::Settle::shown);
        const auto full = int(SwipeRules::Settle::full);
        const double nan = std::numeric_limits<double>::quiet_NaN();

        QTest::newRow("a click") << 0.0 << 0.0 << 0.0 << 160.0 << true << unchanged;
        // Below the distance at which a drag starts, even a speed of 900 does not count.
        QTest::newRow("a jitter under the drag start") << 0.0 << 19.0 << 900.0 << 160.0 << true << unchanged;
        QTest::newRow("a click on shown buttons' row") << 160.0 << -5.0 << 0.0 << 160.0 << true << unchanged;
        QTest::newRow("short of half the buttons") << 0.0 << 79.0 << 0.0 << 160.0 << true << hidden;
        QTest::newRow("half the buttons") << 0.0 << 80.0 << 0.0 << 160.0 << true << shown;
        // What deleted a category at once: a drag of some 100 points with the mouse.
        QTest::newRow("a mouse drag of 100") << 0.0 << 100.0 << 0.0 << 160.0 << true << shown;
        QTest::newRow("past the buttons, short of full") << 0.0 << 239.0 << 0.0 << 160.0 << true << shown;
        QTest::newRow("exactly full") << 0.0 << 240.0 << 0.0 << 160.0 << true << full;
        QTest::newRow("beyond the row") << 0.0 << 900.0 << 0.0 << 160.0 << true << full;
        // 300 is past the 240 of a full swipe, but the edge does not allow one, so the drag ends
        // with the buttons out.
        QTest::newRow("full on an edge without full swipe") << 0.0 << 300.0 << 0.0 << 160.0 << false << shown;
        // 30 is short of the 80 that half the buttons need; the speed alone brings them out. It
        // can do no more than that, however high it is.
        QTest::newRow("a fast flick never runs the action") << 0.0 << 30.0 << 5000.0 << 160.0 << true << shown;
        // The same 30 at a speed of 299 is no flick, so the distance decides and the buttons go
        // back.
        QTest::newRow("a slow short drag") << 0.0 << 30.0 << 299.0 << 160.0 << true << hidden;
        QTest::newRow("the other way from hidden") << 0.0 << -100.0 << 0.0 << 160.0 << true << hidden;
        // 160 already out plus 80 makes 240, exactly a full swipe. The next row ends at 220 and
        // stays at the buttons.
        QTest::newRow("further from shown, to full") << 160.0 << 80.0 << 0.0 << 160.0 << true << full;
        QTest::newRow("further from shown, short of full") << 160.0 << 60.0 << 0.0 << 160.0 << true << shown;
        // 160 - 70 leaves 90, still at least half of 160. With 90 moved back, 70 are left and the
        // buttons hide.
        QTest::newRow("back a little from shown") << 160.0 << -70.0 << 0.0 << 160.0 << true << shown;
        QTest::newRow("back past half from shown") << 160.0 << -90.0 << 0.0 << 160.0 << true << hidden;
        // 130 would be enough to keep the buttons out, but a flick towards the edge hides them.
        QTest::newRow("flicked back from shown") << 160.0 << -30.0 << -600.0 << 160.0 << true << hidden;
        // Half of no buttons is zero, which any drag would pass, so a row without buttons needs
        // this case of its own.
        QTest::newRow("no buttons") << 0.0 << 100.0 << 0.0 << 0.0 << true << hidden;
        QTest::newRow("not a number") << 0.0 << nan << 0.0 << 160.0 << true << unchanged;
    }

    void settle()
    {
        QFETCH(double, shownAtPress);
        QFETCH(double, moved);
        QFETCH(double, speed);
        QFETCH(double, buttonsWidth);
        QFETCH(bool, fullSwipe);
        QFETCH(int, settled);

        SwipeRules::Drag drag;
        drag.shownAtPress = shownAtPress;
        drag.moved = moved;
        drag.speed = speed;
        drag.width = 400;
        drag.buttonsWidth = buttonsWidth;
        drag.fullSwipe = fullSwipe;
        QCOMPARE(int(SwipeRules::settle(drag)), settled);

        // A row without width never runs an action.
        drag.width = 0;
        QVERIFY(SwipeRules::settle(drag) != SwipeRules::Settle::full);
    }
};

VELTO_TEST_MAIN(tst_SwipeRules)
#include "tst_SwipeRules.moc"

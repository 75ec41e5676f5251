// ctest-labels: ui
// ctest-env: LANG=en_US.UTF-8
// The people sheet and the sharing sheet in the running window, in demo mode: reached through an
// invitation link and the sidebar, used end to end, without a QML warning.

#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/theme/Theme.h"
#include "core/router/AppRouter.h"
#include "features/people/PeopleSheetModel.h"
#include "features/people/ShareListSheetModel.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"
#include "window/SidebarModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>

using namespace velto;
using namespace velto::test;

namespace {

// Walks the visual tree depth first and appends each match before going into its children, so
// `out` ends in tree order, not screen order. `out` is never cleared here, and `item` must not be
// null.
void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out)
{
    // In Qt Quick isVisible() is also false when a parent is hidden, so an item inside a closed
    // section is left out although its own flag was never set to false.
    if (item->objectName() == name && item->isVisible())
        out << item;
    // childItems() follows the visual parents, not QObject ownership, so delegates made by a view
    // or a Repeater are reached too. The children of a hidden item are still visited, but each
    // fails the visibility check by itself.
    for (QQuickItem* child : item->childItems())
        collect(child, name, out);
}

/// The visible items of that name, top to bottom.
QList<QQuickItem*> shownItems(QQuickWindow* window, const QString& name)
{
    QList<QQuickItem*> out;
    collect(window->contentItem(), name, out);
    // Positions are compared in scene coordinates because the items may have different parents,
    // where a plain y() would be 0 for each. Items at the same height come in no fixed order.
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return out;
}

} // namespace

// Each test builds an Application of its own, waits for the "main" screen and the loaded store,
// and then drives the window's models directly instead of clicking. The sign-in is done once and
// shared by the tests. Since the Application is a local of the test function, it is destroyed
// before cleanup() runs, so warnings printed while the window goes away count as well.
class tst_PeopleSheetsDemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        trapWarningsAndLinks();
        signInToTheSampleAccount();
    }
    // Without this, a warning from the sign-in or from the test before would be charged to the
    // next test.
    void init() { test::warnings().clear(); }
    void cleanup() { expectNoWarnings(); }

    void invitationLinkOpensThePeopleSheet()
    {
        Application app;
        QVERIFY(app.start());
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        QQuickWindow* window = app.window();
        auto* windowModel = findIn<MainWindowModel>(window, "mainWindowModel");
        QVERIFY(windowModel);
        QTRY_VERIFY(app.todo()->loaded());

        // The text after "code=" is what invite() must hand back unchanged once the sheet is open.
        app.handleLink(QStringLiteral("veltotodo://invite?code=abcdefghijklmnop_123"));
        QTRY_VERIFY(findIn<PeopleSheetModel>(window, "peopleSheetModel"));
        auto* people = findIn<PeopleSheetModel>(window, "peopleSheetModel");
        QCOMPARE(people->invite(), QStringLiteral("abcdefghijklmnop_123"));
        QTRY_COMPARE(people->incomingKey(), QStringLiteral("offer"));
        QVERIFY(!people->members().empty());
        // The count before accepting is the reference for both later steps: with 2 members it must
        // be 3 after accept() and 2 again after confirmRemove().
        const size_t before = people->members().size();
        people->accept();
        QTRY_COMPARE(people->incomingKey(), QStringLiteral("accepted"));
        QTRY_COMPARE(people->members().size(), before + 1);

        people->makeInvite();
        QTRY_VERIFY(!people->link().isEmpty());
        QVERIFY(people->link().startsWith(QStringLiteral("https://")));
        people->copyLink();
        QVERIFY(people->copied());
        // Removing takes two calls: askRemove() names the member, confirmRemove() carries it out.
        // The first member is taken whoever it is, as only the count is checked afterwards.
        people->askRemove(people->members().front().id.value);
        settle();
        people->confirmRemove();
        QTRY_COMPARE(people->members().size(), before);
        settle();

        // Closing forgets the sheet; the next request builds a fresh one.
        windowModel->closePeople();
        // The model is gone from here on, so `people` dangles and must not be used again; the new
        // sheet is looked up into `fresh`.
        QTRY_VERIFY(!findIn<PeopleSheetModel>(window, "peopleSheetModel"));
        // The router is shared by the whole process and not owned by `app`; the window takes the
        // request up from there on a later turn, hence the wait.
        AppRouter::shared().setPending(AppRouter::Request::people());
        QTRY_VERIFY(findIn<PeopleSheetModel>(window, "peopleSheetModel"));
        auto* fresh = findIn<PeopleSheetModel>(window, "peopleSheetModel");
        // The first sheet ended with an accepted invitation and a link, so "none" and an empty
        // link show that neither was carried over.
        QCOMPARE(fresh->incomingKey(), QStringLiteral("none"));
        QCOMPARE(fresh->link(), QString());
        QTRY_VERIFY(fresh->loaded());
        windowModel->closePeople();
        settle();
    }

    // The people are form rows: each at least 48 px high, their badges well apart.
    void peopleRowsHaveRoom()
    {
        Application app;
        QVERIFY(app.start());
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        QQuickWindow* window = app.window();
        auto* windowModel = findIn<MainWindowModel>(window, "mainWindowModel");
        QVERIFY(windowModel);
        QTRY_VERIFY(app.todo()->loaded());
        AppRouter::shared().setPending(AppRouter::Request::people());
        QTRY_VERIFY(findIn<PeopleSheetModel>(window, "peopleSheetModel"));
        auto* people = findIn<PeopleSheetModel>(window, "peopleSheetModel");
        QTRY_VERIFY(people->loaded());
        // With fewer than two members the loop over neighbouring badges would compare nothing and
        // pass.
        QVERIFY(people->members().size() >= 2);
        settle();
        shoot(window, QStringLiteral("people-rows"));

        const QList<QQuickItem*> rows = shownItems(window, QStringLiteral("memberRow"));
        const QList<QQuickItem*> badges = shownItems(window, QStringLiteral("memberBadge"));
        QCOMPARE(rows.size(), qsizetype(people->members().size()));
        QCOMPARE(badges.size(), rows.size());
        for (QQuickItem* row : rows)
            QVERIFY2(row->height() >= 48, qPrintable(QString::number(row->height())));
        for (int i = 1; i < badges.size(); ++i) {
            // The gap runs from the bottom edge of the badge above to the top of this one: a badge
            // at y 100 that is 28 high ends at 128, so the next at 140 leaves 12 and just passes.
            // This relies on the top-to-bottom order of shownItems().
            const qreal gap = badges[i]->mapToScene(QPointF()).y() -
                              badges[i - 1]->mapToScene(QPointF(0, badges[i - 1]->height())).y();
            QVERIFY2(gap >= 12, qPrintable(QStringLiteral("badges %1 px apart").arg(gap)));
        }
        // "Withdraw" is red, as the sheet's other actions.
        const QList<QQuickItem*> withdraws = shownItems(window, QStringLiteral("withdrawInvitation"));
        QVERIFY(!withdraws.isEmpty());
        auto* label = withdraws.front()->property("contentItem").value<QObject*>();
        QVERIFY(label);
        QCOMPARE(label->property("color").value<QColor>(), app.theme()->red());

        windowModel->closePeople();
        settle();
    }

    void sidebarOpensTheSharingSheet()
    {
        Application app;
        QVERIFY(app.start());
        QTRY_COMPARE(app.root()->screen(), QStringLiteral("main"));
        QQuickWindow* window = app.window();
        auto* sidebar = findIn<SidebarModel>(window, "sidebarModel");
        QVERIFY(sidebar);
        // The sheet is built when it is first opened.
        QVERIFY(!findIn<ShareListSheetModel>(window, "shareListSheetModel"));
        QTRY_VERIFY(app.todo()->loaded());

        const QString own = app.todo()->lists().front().id.value;
        sidebar->shareList(own);
        settle();
        auto* sharing = findIn<ShareListSheetModel>(window, "shareListSheetModel");
        QVERIFY(sharing);
        QVERIFY(sharing->own());
        // There is one switch for each person of the team. The cast is needed because QCOMPARE
        // wants the same type on both sides.
        QCOMPARE(sharing->switchRows().size(), qsizetype(app.todo()->team().size()));
        sidebar->closeSharing();
        settle();

        // front() on an empty list is undefined, so an account without shared lists has to fail
        // here.
        QVERIFY(!app.todo()->sharedLists().empty());
        const QString shared = app.todo()->sharedLists().front().id.value;
        sidebar->trigger(QStringLiteral("shared"), shared, QStringLiteral("people"));
        settle();
        // Each opening has a sheet of its own.
        sharing = findIn<ShareListSheetModel>(window, "shareListSheetModel");
        QVERIFY(sharing);
        QVERIFY(!sharing->own());
        QVERIFY(!sharing->peopleRows().isEmpty());
        sharing->setConfirmLeave(true);
        settle();
        sharing->leave();
        settle();
        QVERIFY(!sidebar->sharingShown());
        // `shared` is a copy of the id, so it can still be looked up after the list itself has
        // left the store. The sheet also had to close by itself, as closeSharing() is not called
        // this time.
        QVERIFY(!app.todo()->list(shared));
    }
};

VELTO_TEST_MAIN(tst_PeopleSheetsDemo)
#include "tst_PeopleSheetsDemo.moc"

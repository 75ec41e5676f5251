// ctest-labels: net ui
// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// Every page that completes, stars, re-dates or deletes a to-do, against a service that refuses the
// change: the window's banner says what was not saved, and a completion's undo toast goes as soon
// as the refusal arrives, not when its time is up.
#include "support/ComponentView.h"
#include "support/TestEnv.h"

#include "core/settings/AppSettings.h"
#include "features/common/PendingChecks.h"
#include "features/detail/TaskEditorModel.h"
#include "features/lists/ListPageModel.h"
#include "features/today/RedateSheetModel.h"
#include "features/today/TodayModel.h"
#include "features/upcoming/UpcomingModel.h"
#include "platform/Sound.h"
#include "stores/StoreOpsHarness.h"
#include "window/SearchResultsModel.h"

#include <QQuickItem>

#include <functional>
#include <memory>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

// Tuesday 10 June 2025, 14:00 in Berlin.
QDateTime now()
{
    // The zone is named so the moment does not depend on the machine. The to-do's reminder, 07:00
    // UTC on 12 June, is Thursday 09:00 here, so moving it to tomorrow, Wednesday 11 June, is a
    // real change.
    return QDateTime(QDate(2025, 6, 10), QTime(14, 0), QTimeZone("Europe/Berlin"));
}

// One to-do every page shows: in Today, in the list "Home", planned for Thursday, found by "milk".
// Upcoming shows it once it is not in Today.
const char* account = R"({"tasks": [
    {"id": 1, "title": "Buy milk", "in_my_day": %1, "list_id": 10,
     "reminder_at": "2025-06-12T07:00:00.000Z", "created_at": "2025-06-01T08:00:00.000Z"}
]})";
// Id 10 is the to-do's list_id and also the number in the "list-10" key that the list page is
// opened with.
const char* accountLists = R"({"lists": [{"id": 10, "name": "Home"}], "me": 0})";

// The leading space joins this to the first sentence: “Buy milk” was not marked done. Check your
// connection and try again.
const QString again = QStringLiteral(" Check your connection and try again.");

// The window's banner, on its own, over the store under test.
const QByteArray bannerHost = R"(
import QtQuick
import Velto

Item {
    id: host
    property QtObject store
    EditProblemBanner {
        objectName: "banner"
        store: host.store
        maximumWidth: host.width - 48
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
    }
}
)";

/// The store on the refusing service, the pages over it, and the banner.
struct Walk {
    // The order matters: the pages keep pointers to the store and clock inside the rig, so the rig
    // is declared before them and destroyed after them. The view comes later still, so the banner
    // goes before the store it watches.
    FakeBackend backend;
    StoreRig rig;
    TodayModel today;
    UpcomingModel upcoming;
    SearchResultsModel search;
    RedateSheetModel redate;
    // These two are pointers because their constructors take the store and its contents, which are
    // ready only after the rig has loaded.
    std::unique_ptr<ListPageModel> list;
    std::unique_ptr<TaskEditorModel> inspector;
    ComponentView view;
    // Owned by the scene in the view. It stays null when the host does not load or has no child of
    // that name, so the test checks it before use.
    QQuickItem* banner = nullptr;

    // Sets up one account, one store and all the pages, whichever page is tested; the argument
    // only decides whether the to-do is in Today. Loading comes before the refusals and the pages,
    // so each page starts from a loaded store.
    explicit Walk(const QString& page)
    {
        // Fills the %1 of in_my_day: "false" for Upcoming, which would not show the to-do
        // otherwise, and "true" for the rest.
        const QString tasks = QString::fromUtf8(account).arg(page == QLatin1String("upcoming") ? "false" : "true");
        backend.serveAccount(Json::parse(tasks.toStdString()), json(accountLists));
        // Set before loading, so whatever the store works out from the date uses the fixed day.
        rig.clock.setCurrentDateTime(now());
        rig.load();
        // Slow to refuse, so the state between the tap and the refusal can be seen.
        const QByteArray refusal = R"({"error": "server_error", "message": "Refused"})";
        // The path ends in the id of the account's only to-do. Reads still succeed, so a reload
        // after the refusal brings back the unchanged to-do.
        backend.service.on("PATCH", "/api/tasks/1", FakeReply::json(500, refusal).after(300ms));
        backend.service.on("DELETE", "/api/tasks/1", FakeReply::json(500, refusal).after(300ms));

        // Each page gets the rig's clock before its store, so its first rows are already worked
        // out for the fixed day.
        today.setClock(&rig.clock);
        today.setStore(rig.store.get());
        upcoming.setClock(&rig.clock);
        upcoming.setStore(rig.store.get());
        search.setClock(&rig.clock);
        search.setTodo(rig.store.get());
        // Matches the title "Buy milk", so the results hold the to-do.
        search.setQuery(QStringLiteral("milk"));
        redate.setClock(&rig.clock);
        redate.setStore(rig.store.get());
        list = std::make_unique<ListPageModel>(*rig.store, AppSettings::shared(), rig.clock,
                                               *ListScope::fromKey(QStringLiteral("list-10")));
        TaskEditorModel::Services services;
        // The other services keep their defaults; the clock is the one the test has to control.
        services.clock = &rig.clock;
        inspector = std::make_unique<TaskEditorModel>(rig.store.get(), QStringLiteral("1"), services);
        inspector->appear();

        // The store entry fills the host's property of the same name, which the banner is bound
        // to. In a host 900 wide the banner may take up to 900 - 48 = 852.
        QQuickItem* host = view.show(bannerHost, QStringLiteral("qrc:/Velto/window/FailedSaveHost.qml"),
                                     QSize(900, 200), {{QStringLiteral("store"), QVariant::fromValue<QObject*>(rig.store.get())}});
        if (host)
            banner = host->findChild<QQuickItem*>(QStringLiteral("banner"));
    }

    /// Whether the page that shows the to-do offers the undo of a completion now.
    bool undoOffered(const QString& page) const
    {
        // Today, Upcoming and the list page each answer for themselves. Other names, the re-date
        // sheet included, fall through to the store's last completion.
        if (page == QLatin1String("today"))
            return today.undoOffered();
        if (page == QLatin1String("upcoming"))
            return upcoming.undoOffered();
        if (page == QLatin1String("list"))
            return list->undoOffered();
        // Search and the inspector have no toast of their own: the page behind them shows it.
        return rig.store->justCompleted().has_value();
    }

    /// What a tap on `action` does on `page`; false when the page does not show the to-do.
    bool act(const QString& page, const QString& action)
    {
        // An action without a branch on its page does nothing and still returns true. A misspelt
        // action in the table therefore shows up later, when the expected sentence does not
        // arrive.
        const QString id = QStringLiteral("1");
        if (page == QLatin1String("today")) {
            if (!hasTask(*today.rows(), id))
                return false;
            if (action == QLatin1String("complete"))
                today.check(id);
            else if (action == QLatin1String("star"))
                today.toggleImportant(id);
            else if (action == QLatin1String("redate"))
                today.rowAction(id, QStringLiteral("tomorrow"), {});
            return true;
        }
        if (page == QLatin1String("upcoming")) {
            if (!hasTask(*upcoming.rows(), id))
                return false;
            if (action == QLatin1String("complete"))
                upcoming.check(id);
            else if (action == QLatin1String("star"))
                upcoming.toggleImportant(id);
            return true;
        }
        if (page == QLatin1String("redateSheet")) {
            // The sheet's calls take the id directly, so no row is looked up first. Letting go
            // counts as a deletion, and the table expects the sentence for one.
            if (action == QLatin1String("redate"))
                redate.tomorrow(id);
            else if (action == QLatin1String("delete"))
                redate.letGo(id);
            return true;
        }
        if (page == QLatin1String("list")) {
            if (list->rowOf(id) < 0)
                return false;
            if (action == QLatin1String("complete")) {
                list->check(id);
            } else if (action == QLatin1String("star")) {
                list->toggleImportant(id);
            } else if (action == QLatin1String("redate")) {
                // The list page names this action "dueTomorrow", while Today and the inspector are
                // given "tomorrow".
                list->rowAction(id, QStringLiteral("dueTomorrow"));
            } else if (action == QLatin1String("delete")) {
                // Deleting takes two steps, as it does for a person: the row action asks, and the
                // confirmation carries it out.
                list->rowAction(id, QStringLiteral("delete"));
                list->confirmDeleteTask();
            } else if (action == QLatin1String("completeSelected")) {
                // Selecting has to be started before the row is toggled, and the row toggled
                // before the selection is completed.
                list->startSelecting();
                list->toggleSelected(id);
                list->completeSelection();
            } else if (action == QLatin1String("deleteSelected")) {
                list->startSelecting();
                list->toggleSelected(id);
                // As with a single deletion, the question comes first and the confirmation second.
                list->askDeleteSelection();
                list->confirmDeleteSelection();
            }
            return true;
        }
        if (page == QLatin1String("search")) {
            if (search.rowOf(id) < 0)
                return false;
            if (action == QLatin1String("complete"))
                search.check(id);
            else if (action == QLatin1String("star"))
                search.toggleImportant(id);
            return true;
        }
        if (page == QLatin1String("inspector")) {
            // The editor was built for to-do 1, so instead of searching rows it is asked whether
            // it still has its to-do.
            if (!inspector->valid())
                return false;
            if (action == QLatin1String("complete"))
                inspector->tapCheckCircle();
            else if (action == QLatin1String("star"))
                inspector->toggleImportant();
            else if (action == QLatin1String("redate"))
                inspector->chooseDue(QStringLiteral("tomorrow"));
            else if (action == QLatin1String("delete"))
                inspector->deleteNow();
            return true;
        }
        // An unknown page name ends here and fails the test at once.
        return false;
    }

    // Rows of other kinds are skipped before their values are fetched, so only real to-do rows are
    // compared by id.
    static bool hasTask(const PageRowsModel& rows, const QString& id)
    {
        for (const PageRow& row : rows.rows()) {
            if (row.kind == QLatin1String("task") && rows.values(row).value(QStringLiteral("taskId")).toString() == id)
                return true;
        }
        return false;
    }
};

} // namespace

// One test function runs once per row of its table. Each run builds a new Walk, so a refusal or a
// completion cannot carry over to the next row.
class tst_FailedSaves : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Sound::setPlayer([](const QString&) {}); }

    // The page and action words must be ones that Walk::act() knows. An action beginning with
    // "complete" also makes the test expect an undo offer before the refusal.
    void aRefusedChangeIsToldOnEveryPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("sentence");

        const QString notDone = QStringLiteral("“Buy milk” was not marked done.") + again;
        const QString notSaved = QStringLiteral("Changes to “Buy milk” were not saved.") + again;
        const QString notDeleted = QStringLiteral("“Buy milk” was not deleted.") + again;

        QTest::newRow("Today: ticked") << "today" << "complete" << notDone;
        QTest::newRow("Today: starred") << "today" << "star" << notSaved;
        QTest::newRow("Today: to tomorrow") << "today" << "redate" << notSaved;
        QTest::newRow("Today's re-date sheet: tomorrow") << "redateSheet" << "redate" << notSaved;
        QTest::newRow("Today's re-date sheet: let go") << "redateSheet" << "delete" << notDeleted;
        QTest::newRow("Upcoming: ticked") << "upcoming" << "complete" << notDone;
        QTest::newRow("Upcoming: starred") << "upcoming" << "star" << notSaved;
        QTest::newRow("list: ticked") << "list" << "complete" << notDone;
        QTest::newRow("list: starred") << "list" << "star" << notSaved;
        QTest::newRow("list: due tomorrow") << "list" << "redate" << notSaved;
        QTest::newRow("list: deleted") << "list" << "delete" << notDeleted;
        // With a single to-do selected, the sentence is the same as for ticking it alone.
        QTest::newRow("list: selection completed") << "list" << "completeSelected" << notDone;
        QTest::newRow("list: selection deleted") << "list" << "deleteSelected" << notDeleted;
        QTest::newRow("search: ticked") << "search" << "complete" << notDone;
        QTest::newRow("search: starred") << "search" << "star" << notSaved;
        QTest::newRow("inspector: ticked") << "inspector" << "complete" << notDone;
        QTest::newRow("inspector: starred") << "inspector" << "star" << notSaved;
        QTest::newRow("inspector: due tomorrow") << "inspector" << "redate" << notSaved;
        QTest::newRow("inspector: deleted") << "inspector" << "delete" << notDeleted;
    }
    // Checks three moments in order: the change is made, nothing is reported while the answer is
    // pending, and then the refusal is told and the undo offer withdrawn.
    void aRefusedChangeIsToldOnEveryPage()
    {
        QFETCH(QString, page);
        QFETCH(QString, action);
        QFETCH(QString, sentence);
        Walk walk(page);
        // Has to come before the banner is used; on failure it prints why the scene did not load.
        QVERIFY2(walk.banner, qPrintable(walk.view.error));
        QVERIFY(!walk.banner->isVisible());
        // True for "complete" and "completeSelected", the two actions that offer an undo.
        const bool completes = action.startsWith(QLatin1String("complete"));

        QVERIFY2(walk.act(page, action), "the page does not show the to-do");
        // A tick waits a moment before the to-do is completed.
        QTest::qWait(20);
        // The fake clock moves only when told to. Advancing by the longer of the two delays gets a
        // tick past its wait on the pages and in the inspector alike.
        walk.rig.clock.advance(std::max(PendingChecks::delay, TaskEditorModel::completionDelay));
        if (completes) {
            QTRY_VERIFY(walk.undoOffered(page));
        }
        // The refusal takes 300 ms and only a short wait has passed, so no problem may be reported
        // yet. This check must stay ahead of the polling one below.
        QCOMPARE(walk.rig->editProblem(), QString());

        // The refusal: the sentence is published and the banner shows it.
        QTRY_COMPARE(walk.rig->editProblem(), sentence);
        QVERIFY(walk.banner->isVisible());
        auto* text = walk.banner->findChild<QQuickItem*>(QStringLiteral("editProblemText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), sentence);
        // The toast saying "Done" went with it, though its five seconds are far from over (the
        // store's clock stands still).
        QVERIFY(!walk.undoOffered(page));
        // Checked on the store as well as on the page, since a page could hide its toast while the
        // store still held the completion.
        QVERIFY(!walk.rig->justCompleted().has_value());
        // Any warning from the banner's scene fails the row, with the warnings printed one per
        // line.
        QVERIFY2(walk.view.warnings.isEmpty(), qPrintable(walk.view.warnings.join(QLatin1Char('\n'))));
    }
};

VELTO_TEST_MAIN(tst_FailedSaves)
#include "tst_FailedSaves.moc"

// ctest-labels: ui
// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The search results page in the window, over the demo account: a keystroke that changes the
// results shows them from the top, as a new page of results does, a change of the store leaves
// the view where it was, and every row drawn shows its own result, also when the view gave it a
// row built for another.
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/demo/Demo.h"
#include "features/common/TaskCards.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"
#include "window/SearchResultsModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

QQuickItem* rowAt(QQuickItem* list, int row)
{
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
    return item;
}

QString titleShownBy(QQuickItem* row)
{
    QList<QQuickItem*> items{row};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (item->objectName() == QLatin1String("rowTitle"))
            return item->property("text").toString();
        items << item->childItems();
    }
    return {};
}

} // namespace

class tst_SearchResultsView : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> m_app;

    QQuickWindow* window() const { return m_app->window(); }
    MainWindowModel* windowModel() const
    {
        return window()->findChild<MainWindowModel*>(QStringLiteral("mainWindowModel"));
    }

    void start()
    {
        m_app = std::make_unique<Application>();
        QVERIFY(startAsReturningPerson(*m_app));
    }

    // The search page the window builds ahead, once it has: hidden and off. Null when there is
    // none, or it is shown or on.
    QQuickItem* preparedPage() const
    {
        QQuickItem* prepared = nullptr;
        const auto found = [&] { return (prepared = findIn<QQuickItem>(window(), "searchResults")) != nullptr; };
        if (!QTest::qWaitFor(found))
            return nullptr;
        if (prepared->isVisible() || prepared->property("active").toBool())
            return nullptr;
        return prepared;
    }

    // The rows the list draws show the model's results, row by row.
    static void compareRowsShown(QQuickItem* list, const SearchResultsModel& results)
    {
        int drawn = 0;
        for (int row = 0; row < results.rowCount(); ++row) {
            QQuickItem* item = rowAt(list, row);
            if (!item)
                continue;
            ++drawn;
            QCOMPARE(item->property("taskId").toString(), results.rowValue(row, QStringLiteral("taskId")).toString());
            QCOMPARE(titleShownBy(item), results.rowValue(row, QStringLiteral("title")).toString());
        }
        QVERIFY(drawn > 0);
    }

private Q_SLOTS:
    void initTestCase() { trapWarnings(); }

    // The sample account as it starts: a test that changes it leaves nothing to the next.
    void init()
    {
        Demo::withState([](DemoState& state) { state = DemoState::init(); });
    }

    void cleanup()
    {
        m_app.reset();
        settle();
    }

    void aKeystrokeShowsTheResultsFromTheTop_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        QTest::newRow("a longer query") << "e" << "er";
        QTest::newRow("a query with more results") << "o" << "e";
        QTest::newRow("another query") << "e" << "o";
    }

    void aKeystrokeShowsTheResultsFromTheTop()
    {
        QFETCH(QString, first);
        QFETCH(QString, next);
        start();
        windowModel()->setQuery(first);
        QQuickItem* list = nullptr;
        QTRY_VERIFY((list = shown(window(), QStringLiteral("searchRows"))));
        auto* results = list->property("model").value<SearchResultsModel*>();
        QVERIFY(results);
        settle();
        // Where the view is, from the top of its content (which moves as rows above go or come).
        const auto position = [list] {
            return list->property("contentY").toReal() - list->property("originY").toReal();
        };
        const qreal top = position();
        compareRowsShown(list, *results);

        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        settle();
        QVERIFY2(position() > top + 100, "the results fill more than the page");
        const QStringList before = [&] {
            QStringList ids;
            for (int row = 0; row < results->rowCount(); ++row)
                ids << results->rowValue(row, QStringLiteral("taskId")).toString();
            return ids;
        }();

        windowModel()->setQuery(next);
        settle();
        QVERIFY(results->rowCount() > 0);
        QVERIFY(results->rowValue(0, QStringLiteral("taskId")).toString() != before.value(0) ||
                results->rowCount() != before.size());
        QCOMPARE(position(), top);
        compareRowsShown(list, *results);
        expectNoWarnings();
    }

    // The search page is built, hidden, while the window is idle after its first frame; the first
    // search shows that page, and it is kept, hidden, once the search is cleared;
    // the next search shows it as a new page: the completed ones left out, from the top, the
    // keyboard on its first row, every row showing its own result (a to-do renamed meanwhile
    // included).
    void anotherSearchStartsAsOnANewPage_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        QTest::newRow("the same search") << "e" << "e";
        QTest::newRow("another search") << "o" << "e";
    }

    void anotherSearchStartsAsOnANewPage()
    {
        QFETCH(QString, first);
        QFETCH(QString, next);
        start();
        settle();
        QQuickItem* prepared = preparedPage();
        QVERIFY2(prepared, "the window builds the search page ahead, hidden and off");
        windowModel()->setQuery(first);
        QQuickItem* list = nullptr;
        QTRY_VERIFY((list = shown(window(), QStringLiteral("searchRows"))));
        QPointer<QQuickItem> page = shown(window(), QStringLiteral("searchResults"));
        QCOMPARE(page.data(), prepared);
        auto* results = list->property("model").value<SearchResultsModel*>();
        settle();
        const auto position = [list] {
            return list->property("contentY").toReal() - list->property("originY").toReal();
        };
        const qreal top = position();
        auto* includeCompleted = findIn<QQuickItem>(window(), "includeCompleted");
        click(window(), includeCompleted);
        QTRY_VERIFY(results->includeDone());
        settle();
        list->setProperty("currentIndex", 5);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        settle();
        QVERIFY(position() > top + 100);

        windowModel()->setQuery(QString());
        settle();
        QVERIFY(page);
        QVERIFY(!page->isVisible());
        QVERIFY(!shown(window(), QStringLiteral("searchRows")));
        const QString renamed = results->rowValue(0, QStringLiteral("taskId")).toString();
        m_app->todo()->rename(*TaskCards::find(*m_app->todo(), renamed), QStringLiteral("Renamed meanwhile e o"));
        settle();

        windowModel()->setQuery(next);
        settle();
        QCOMPARE(shown(window(), QStringLiteral("searchResults")), page.data());
        QCOMPARE(findIn<QQuickItem>(window(), "detailPage")->property("item").value<QQuickItem*>(), page.data());
        QCOMPARE(results->includeDone(), false);
        QCOMPARE(includeCompleted->property("checked").toBool(), false);
        QCOMPARE(position(), top);
        QCOMPARE(list->property("currentIndex").toInt(), 0);
        QVERIFY(results->rowOf(renamed) >= 0);
        compareRowsShown(list, *results);
        expectNoWarnings();
    }

    // The page built ahead builds a screen of rows while hidden, and the first search draws its
    // results in those rows instead of building new ones.
    void theFirstSearchReusesTheRowsBuiltAhead()
    {
        start();
        settle();
        QQuickItem* prepared = preparedPage();
        QVERIFY2(prepared, "the window builds the search page ahead, hidden and off");
        auto* list = findIn<QQuickItem>(window(), "searchRows");
        QVERIFY(list);
        auto* results = list->property("model").value<SearchResultsModel*>();
        QTRY_VERIFY(results->rowCount() >= 4);
        settle();
        QVERIFY(!prepared->isVisible());
        QSet<QQuickItem*> built;
        for (int row = 0; row < results->rowCount(); ++row) {
            if (QQuickItem* item = rowAt(list, row))
                built.insert(item);
        }
        QVERIFY(built.size() >= 4);

        windowModel()->setQuery(QStringLiteral("e"));
        QTRY_VERIFY(shown(window(), QStringLiteral("searchRows")));
        settle();
        QVERIFY(results->rowCount() > 0);
        int reused = 0;
        for (int row = 0; row < results->rowCount(); ++row)
            reused += built.contains(rowAt(list, row)) ? 1 : 0;
        QCOMPARE(reused, std::min(int(built.size()), results->rowCount()));
        compareRowsShown(list, *results);
        expectNoWarnings();
    }

    // A result's menu open when the search is cleared goes with the page it belongs to; the
    // next search opens with none.
    void aResultsMenuClosesWithTheSearch()
    {
        start();
        windowModel()->setQuery(QStringLiteral("supplier"));
        QQuickItem* page = nullptr;
        QTRY_VERIFY((page = shown(window(), QStringLiteral("searchResults"))));
        settle();
        const QList<QObject*> before = openPopups(window());
        auto* results = page->property("model").value<SearchResultsModel*>();
        QVERIFY(results->rowValue(0, QStringLiteral("calendarCandidate")).toBool());
        QMetaObject::invokeMethod(page, "openTaskMenu",
                                  Q_ARG(QVariant, results->rowValue(0, QStringLiteral("taskId"))));
        QTRY_COMPARE(openPopups(window()).size(), before.size() + 1);

        windowModel()->setQuery(QString());
        settle();
        QCOMPARE(openPopups(window()).size(), before.size());
        windowModel()->setQuery(QStringLiteral("supplier"));
        settle();
        QCOMPARE(openPopups(window()).size(), before.size());
        expectNoWarnings();
    }

    // A change of the store, made from the search page or elsewhere, leaves the view where it
    // was: the row at its top stays there, also when a row above it goes.
    void aChangeOfTheStoreKeepsThePlace_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("offset"); // the changed result's row, from the row at the top
        QTest::newRow("a result ticked off") << "check" << 2;
        QTest::newRow("a result above the view ticked off") << "check" << -2;
        QTest::newRow("a result renamed out of the results") << "rename" << 1;
        QTest::newRow("a result starred") << "star" << 1;
    }

    void aChangeOfTheStoreKeepsThePlace()
    {
        QFETCH(QString, change);
        QFETCH(int, offset);
        start();
        windowModel()->setQuery(QStringLiteral("e"));
        QQuickItem* list = nullptr;
        QTRY_VERIFY((list = shown(window(), QStringLiteral("searchRows"))));
        auto* results = list->property("model").value<SearchResultsModel*>();
        QVERIFY(results);
        settle();
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 8), Q_ARG(int, 0 /* Beginning */));
        settle();
        // The result at the top of the view and how far from the view's top it is drawn.
        const auto topRow = [list] {
            int row = -1;
            QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 40.0),
                                      Q_ARG(qreal, list->property("contentY").toReal() + 20));
            return row;
        };
        const auto drawnAt = [list](int row) {
            QQuickItem* item = rowAt(list, row);
            return item ? item->y() - list->property("contentY").toReal() : -1e9;
        };
        const int top = topRow();
        QVERIFY2(top >= 3, "the view is scrolled down");
        const QString topID = results->rowValue(top, QStringLiteral("taskId")).toString();
        const qreal topAt = drawnAt(top);
        const QString changedID = results->rowValue(top + offset, QStringLiteral("taskId")).toString();
        QVERIFY(!changedID.isEmpty());

        if (change == QLatin1String("check")) {
            results->check(changedID);
            QTRY_COMPARE(results->rowOf(changedID), -1);
        } else if (change == QLatin1String("rename")) {
            m_app->todo()->rename(*TaskCards::find(*m_app->todo(), changedID), QStringLiteral("Pick up my suit"));
            QCOMPARE(results->rowOf(changedID), -1);
        } else {
            const bool important = results->rowValue(top + offset, QStringLiteral("important")).toBool();
            results->toggleImportant(changedID);
            QCOMPARE(results->rowValue(top + offset, QStringLiteral("important")).toBool(), !important);
        }
        settle();
        const int topNow = results->rowOf(topID);
        QCOMPARE(topRow(), topNow);
        QCOMPARE(drawnAt(topNow), topAt);
        compareRowsShown(list, *results);
        expectNoWarnings();
    }
};

VELTO_TEST_MAIN(tst_SearchResultsView)
#include "tst_SearchResultsView.moc"

// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The quick-add sheet reads the store as it is while it is open, whichever page or command
// opened it: a list that arrives after the sheet opened is offered in its list menu.
#include "WindowFixture.h"

#include "support/TestEnv.h"

#include "features/common/AddTaskSheetModel.h"
#include "features/lists/ListPageModel.h"
#include "features/today/TodayModel.h"
#include "features/upcoming/UpcomingModel.h"

#include <QtTest>

#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

// Gives one string for each entry, in menu order; an entry without a "text" gives an empty string.
QStringList texts(const QVariantList& items)
{
    QStringList out;
    for (const QVariant& v : items)
        out << v.toMap().value(QStringLiteral("text")).toString();
    return out;
}

// The lists reply of the fixture with one more list of the person's, "Garden".
QByteArray listsWithGarden()
{
    QByteArray json = windowListsJson;
    const QByteArray first = R"({"id":10,"name":"Home"},)";
    // "Garden" goes in right after "Home". The match is byte for byte: if the fixture's text for
    // "Home" changes, nothing is replaced and the test stops at its check for list 15.
    json.replace(first, first + R"({"id":15,"name":"Garden"},)");
    return json;
}

} // namespace

// One test body runs once for each way to open the sheet; after the opening, the steps are the
// same for all of them.
class tst_QuickAddSources : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aListAddedWhileOpenShowsInTheListMenu_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("Today") << QStringLiteral("today");
        QTest::newRow("Upcoming") << QStringLiteral("upcoming");
        QTest::newRow("New To-Do command") << QStringLiteral("command");
        QTest::newRow("list page") << QStringLiteral("list");
    }
    void aListAddedWhileOpenShowsInTheListMenu()
    {
        QFETCH(QString, opener);
        WindowFixture f;
        f.load();

        // `owner` keeps the model that made the sheet alive after its branch ends. It is declared
        // after the fixture and so destroyed before it, while the store and the clock the page
        // uses still exist. The QPointer turns null if the sheet is deleted.
        std::unique_ptr<QObject> owner;
        QPointer<AddTaskSheetModel> sheet;
        if (opener == QLatin1String("today") || opener == QLatin1String("upcoming")) {
            std::unique_ptr<CardPageModel> page;
            if (opener == QLatin1String("today"))
                page = std::make_unique<TodayModel>();
            else
                page = std::make_unique<UpcomingModel>();
            page->setClock(&f.clock);
            page->setStore(f.store.get());
            page->openAddSheet();
            sheet = page->addSheet();
            owner = std::move(page);
        } else if (opener == QLatin1String("command")) {
            auto window = std::make_unique<MainWindowModel>(f.services());
            window->setQuickAdd(true);
            // A null sheet or one of another type gives null here and fails the check after the
            // branches.
            sheet = qobject_cast<AddTaskSheetModel*>(window->quickAddSheet());
            owner = std::move(window);
        } else {
            auto page = std::make_unique<ListPageModel>(*f.store, f.settings, f.clock, ListScope::all());
            page->openAddSheet();
            sheet = page->addSheet();
            owner = std::move(page);
        }
        QVERIFY(sheet);
        // Besides giving the starting point, this makes the sheet read its lists once before the
        // store changes, so a menu kept from that first reading would fail below.
        QVERIFY(!texts(sheet->listItems()).contains(QStringLiteral("Garden")));

        f.service.on("GET", "/api/tasks/lists", FakeReply::json(200, listsWithGarden()));
        syncAwait(f.store->load());
        // Shows that the new list reached the store, so a failure after this line lies with the
        // sheet and not with the reply.
        QVERIFY(f.list(QStringLiteral("15")));

        QVERIFY(texts(sheet->listItems()).contains(QStringLiteral("Garden")));
        sheet->chooseList(QStringLiteral("15"));
        QCOMPARE(sheet->listChipText(), QStringLiteral("Garden"));
    }
};

VELTO_TEST_MAIN(tst_QuickAddSources)
#include "tst_QuickAddSources.moc"

// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "features/today/SuggestionsSheetModel.h"

#include "SheetFixture.h"

using namespace velto;
using namespace velto::test;

namespace {

// Now: 10 June 2025, 14:00 Berlin.
const char* grouped = R"({"tasks": [
    {"id": 1, "title": "Earlier", "due_at": "2025-06-05T08:00:00.000Z"},
    {"id": 2, "title": "Coming", "due_at": "2025-06-12T08:00:00.000Z", "list_id": 7},
    {"id": 3, "title": "   ", "created_at": "2025-06-09T08:00:00.000Z"},
    {"id": 4, "title": "Too far", "due_at": "2025-06-20T08:00:00.000Z"},
    {"id": 5, "title": "In Today", "due_at": "2025-06-05T08:00:00.000Z", "in_my_day": true}
]})";
// The signed-in person has the id 0. List 7 gives card 2 its list name; the other to-dos are in no
// list.
const char* lists = R"({"lists": [{"id": 7, "name": "Home"}], "me": 0})";

} // namespace

// Every test gives the model the rig's clock first and then the store, and reads the rows straight
// after, without waiting. Row keys are the section titles and cards in the order shown, so
// comparing the whole key list checks grouping, order and left-out to-dos together.
class tst_SuggestionsSheetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sectionsInOrder();
    void nothingToSuggest();
    void onlyRecentlyAdded();
    void addingTheLastOfASectionRemovesItsTitle();
};

// Seen from 10 June, 1 was due five days ago and goes under earlier, 2 is due in two days and is
// coming up, and 3 has no date but was created yesterday. 4 is due in ten days, too far ahead. 5
// has the same date as 1 but is already in Today, so it is left out.
void tst_SuggestionsSheetModel::sectionsInOrder()
{
    SheetStore s(grouped, lists);
    SuggestionsSheetModel sheet;
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    const PageRowsModel& rows = *sheet.rows();
    QCOMPARE(rowKeys(rows),
             (QStringList{"title-earlier", "card-1", "title-coming-up", "card-2", "title-recent", "card-3"}));
    QCOMPARE(rowValues(rows, "title-earlier").value("text").toString(), QStringLiteral("From earlier"));
    QCOMPARE(rowValues(rows, "title-coming-up").value("text").toString(), QStringLiteral("Coming up"));
    QCOMPARE(rowValues(rows, "title-recent").value("text").toString(), QStringLiteral("Recently added"));
    // A blank title shows as an empty line.
    QCOMPARE(rowValues(rows, "card-3").value("title").toString(), QString());
    // The meta line names the list and carries no Today piece.
    QStringList pieces;
    // The pieces are flattened to id=text, so the check does not depend on where in the meta line
    // the list stands.
    for (const QVariant& p : rowValues(rows, "card-2").value("meta").toList())
        pieces << p.toMap().value("id").toString() + u'=' + p.toMap().value("text").toString();
    QVERIFY2(pieces.contains(QStringLiteral("list=Home")), qPrintable(pieces.join(u',')));
}

// The store does hold a to-do here, but one that fits no section. A single "empty" row then takes
// the place of titles and cards.
void tst_SuggestionsSheetModel::nothingToSuggest()
{
    SheetStore s(R"({"tasks": [{"id": 4, "title": "Too far", "due_at": "2025-06-20T08:00:00.000Z"}]})",
                 lists);
    SuggestionsSheetModel sheet;
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    QCOMPARE(rowKeys(*sheet.rows()), QStringList{"empty"});
    const QVariantMap empty = rowValues(*sheet.rows(), "empty");
    QCOMPARE(empty.value("symbol").toString(), QStringLiteral("lightbulb"));
    QCOMPARE(empty.value("title").toString(), QStringLiteral("No suggestions"));
    QCOMPARE(empty.value("subtitle").toString(),
             QStringLiteral("Unfinished and upcoming to-dos show up here, ready to add to Today."));
}

// 6 was created 40 days before now and is no longer recent. The two sections without cards must
// not leave their titles behind.
void tst_SuggestionsSheetModel::onlyRecentlyAdded()
{
    SheetStore s(R"({"tasks": [
        {"id": 3, "title": "New", "created_at": "2025-06-09T08:00:00.000Z"},
        {"id": 6, "title": "Old", "created_at": "2025-05-01T08:00:00.000Z"}
    ]})",
                 lists);
    SuggestionsSheetModel sheet;
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    QCOMPARE(rowKeys(*sheet.rows()), (QStringList{"title-recent", "card-3"}));
}

void tst_SuggestionsSheetModel::addingTheLastOfASectionRemovesItsTitle()
{
    SheetStore s(grouped, lists);
    // Registered before add(), so that the request finds an answer waiting.
    s.acceptPatch("2");
    SuggestionsSheetModel sheet;
    sheet.setClock(&s.rig.clock);
    sheet.setStore(s.store());
    // The rows are compared before the request is waited for: the store changes at once, card 2
    // leaves, and its title goes with it because it was the section's one card.
    sheet.add(QStringLiteral("2"));
    QCOMPARE(rowKeys(*sheet.rows()), (QStringList{"title-earlier", "card-1", "title-recent", "card-3"}));
    QTRY_COMPARE(s.backend.writes().size(), 1);
    QCOMPARE(bodyOf(s.backend.writes().first()), json(R"({"in_my_day": true})"));
    // The request carries in_my_day alone, while the store also notes locally when the to-do was
    // added.
    QVERIFY(s.rig.task("2")->my_day_added_at);
}

VELTO_TEST_MAIN(tst_SuggestionsSheetModel)
#include "tst_SuggestionsSheetModel.moc"

// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "features/lists/MoveSheetModel.h"

#include "SheetFixture.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::test;

namespace {

// Own lists 1 and 2 under the primary mailbox 901, list 3 under mailbox 902, a list shared by
// someone else (9).
const char* lists = R"({
    "lists": [
        {"id": 1, "name": "🏠 Home", "color": "#2D6A36"},
        {"id": 2, "name": "Work"},
        {"id": 3, "name": "Other box", "mailbox_id": 902}
    ],
    "shared_lists": [{"id": 9, "name": "Office", "owner_id": 301}],
    "me": 0
})";

// One to-do for each case: 11 and 15 in lists that are offered, 12 in none, 13 in the list of the
// mailbox not shown, 14 owned by someone else.
const char* tasks = R"({"tasks": [
    {"id": 11, "title": "In Home", "list_id": 1},
    {"id": 12, "title": "No list"},
    {"id": 13, "title": "Other box", "list_id": 3},
    {"id": 14, "title": "Theirs", "list_id": 9, "owner_id": 301},
    {"id": 15, "title": "In Work", "list_id": 2}
]})";

// The fields are given by position, so a field added to Mailbox in between would shift the values.
// The single `true` makes 901 the primary.
std::vector<Mailbox> twoMailboxes()
{
    Mailbox first{FlexibleID("901"), "me@example.com", std::nullopt, true, std::nullopt};
    Mailbox second{FlexibleID("902"), "work@example.com", std::nullopt, std::nullopt, std::nullopt};
    return {first, second};
}

// Keys of the marked rows in the order shown. A row without a "checked" value counts as unmarked.
QStringList checkedRows(const PageRowsModel& rows)
{
    QStringList out;
    for (const PageRow& r : rows.rows())
        if (r.values.value("checked").toBool())
            out << r.key;
    return out;
}

// The store is the base class, so it is complete before `sheet` gets it and outlives it. The
// mailboxes are filled before the pick, and both are in place before the sheet sees the store.
struct MoveRig : SheetStore {
    MoveSheetModel sheet;
    MoveRig()
        : SheetStore(tasks, lists)
    {
        // The primary mailbox is shown: list 3 belongs to the other one.
        rig.mailboxes.setAll(twoMailboxes());
        rig.mailboxes.setPicked(QStringLiteral("901"));
        sheet.setStore(store());
    }
};

} // namespace

class tst_MoveSheetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void destinations();
    void checkmark_data();
    void checkmark();
    void moves_data();
    void moves();
    void idsHandedOverBeforeTheStore();
};

void tst_MoveSheetModel::destinations()
{
    MoveRig m;
    m.sheet.setTaskIds({"12"});
    // Tasks first, then the own lists of the shown mailbox; shared lists are not offered.
    QCOMPARE(rowKeys(*m.sheet.rows()), (QStringList{"inbox", "list-1", "list-2"}));
    const QVariantMap tasksRow = rowValues(*m.sheet.rows(), "inbox");
    QCOMPARE(tasksRow.value("title").toString(), QStringLiteral("Tasks"));
    // The empty id stands for "no list"; moves() hands the same empty string to choose() and
    // expects null to be sent.
    QCOMPARE(tasksRow.value("listId").toString(), QString());
    QCOMPARE(tasksRow.value("symbol").toString(), QStringLiteral("tray.fill"));
    const QVariantMap home = rowValues(*m.sheet.rows(), "list-1");
    // "🏠 Home" is split: the emoji goes into its own value and the title keeps only the word,
    // without the space. "Work" has no emoji and gets a symbol.
    QCOMPARE(home.value("title").toString(), QStringLiteral("Home"));
    QCOMPARE(home.value("emoji").toString(), QStringLiteral("🏠"));
    QCOMPARE(home.value("tintLight").value<QColor>(), QColor(0x2D, 0x6A, 0x36));
    QCOMPARE(rowValues(*m.sheet.rows(), "list-2").value("symbol").toString(), QStringLiteral("list.bullet"));
}

void tst_MoveSheetModel::checkmark_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("checked");

    QTest::newRow("one in a list") << QStringList{"11"} << QStringList{"list-1"};
    QTest::newRow("one without a list: Tasks") << QStringList{"12"} << QStringList{"inbox"};
    // Its list has no row, and the mark must not fall back to Tasks.
    QTest::newRow("one in a list not offered") << QStringList{"13"} << QStringList{};
    // No row is marked, although both to-dos are in lists that have rows.
    QTest::newRow("several: none") << QStringList{"11", "15"} << QStringList{};
}

void tst_MoveSheetModel::checkmark()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, checked);
    MoveRig m;
    m.sheet.setTaskIds(ids);
    QCOMPARE(checkedRows(*m.sheet.rows()), checked);
}

void tst_MoveSheetModel::moves_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("sent"); // the ids of the to-dos a request went for
    QTest::addColumn<QString>("body");

    QTest::newRow("into its own list: nothing sent") << QStringList{"11"} << "1" << QStringList{} << "";
    QTest::newRow("no list into a list")
        << QStringList{"12"} << "2" << QStringList{"12"} << R"({"list_id": 2})";
    QTest::newRow("to Tasks: null") << QStringList{"11"} << "" << QStringList{"11"} << R"({"list_id": null})";
    QTest::newRow("someone else's stays") << QStringList{"14"} << "1" << QStringList{} << "";
    // Of the four, 15 is in list 2 already and 14 belongs to someone else, so requests go for 11
    // and 12 only.
    QTest::newRow("several: each unless there already or someone else's")
        << QStringList{"11", "12", "14", "15"} << "2" << QStringList{"11", "12"} << R"({"list_id": 2})";
}

void tst_MoveSheetModel::moves()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, target);
    QFETCH(QStringList, sent);
    QFETCH(QString, body);

    MoveRig m;
    for (const QString& id : ids)
        m.acceptPatch(id);
    m.sheet.setTaskIds(ids);
    QSignalSpy moved(&m.sheet, &MoveSheetModel::moved);
    m.sheet.choose(target);
    // Sent once for the choice, not once for each to-do, and also when nothing needs to be sent.
    // It does not wait for the service.
    QCOMPARE(moved.count(), 1);

    // The local change is there at once.
    for (const QString& id : sent) {
        // A to-do without a list is read as an empty text, which matches the empty target of "to
        // Tasks".
        const auto task = m.rig.task(id);
        QCOMPARE(task->list_id ? task->list_id->value : QString(), target);
    }
    if (sent.isEmpty()) {
        // No request is expected, so there is nothing to wait for; without this pause one started
        // by mistake could come after the count.
        FakeBackend::settle();
        QCOMPARE(m.backend.writes().size(), 0);
        return;
    }
    QTRY_COMPARE(m.backend.writes().size(), sent.size());
    for (const QString& id : sent) {
        const auto requests = m.backend.requests("PATCH", "/api/tasks/" + id);
        // One request for each to-do. Bodies are compared as parsed JSON, so spacing does not
        // matter.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(bodyOf(requests.first()), json(body.toUtf8().constData()));
    }
}

void tst_MoveSheetModel::idsHandedOverBeforeTheStore()
{
    // QML may set the ids before the store.
    SheetStore s(tasks, lists);
    MoveSheetModel sheet;
    sheet.setTaskIds({"11", "nope"});
    // Without a store there is nothing to check the ids against, so the unknown one is kept for
    // now.
    QCOMPARE(sheet.taskIds(), (QStringList{"11", "nope"}));
    sheet.setStore(s.store());
    // The store's arrival drops "nope". That leaves a single to-do, which is why its list gets the
    // mark; two ids would leave every row unmarked.
    QCOMPARE(sheet.taskIds(), QStringList{"11"});
    QCOMPARE(checkedRows(*sheet.rows()), QStringList{"list-1"});
}

VELTO_TEST_MAIN(tst_MoveSheetModel)
#include "tst_MoveSheetModel.moc"

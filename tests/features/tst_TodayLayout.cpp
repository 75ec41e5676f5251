// ctest-env: LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "features/common/PromiseCards.h"
#include "features/today/TodayLayout.h"

using namespace velto;

namespace {

// The id doubles as the title. Row keys end in this id, so the to-do "d1" is found as "task-d1"
// among the day's rows.
TodoTask task(const QString& id)
{
    TodoTask t;
    t.id = FlexibleID(id);
    t.title = id;
    return t;
}

// Numbering starts at 1, so n = 2 with prefix "d" gives d1 and d2; n = 0 gives an empty list.
// Callers keep the result in a named local until rows() has run, so the refs made from it cannot
// outlive their to-dos.
std::vector<TodoTask> tasks(const QString& prefix, int n)
{
    std::vector<TodoTask> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(task(prefix + QString::number(i)));
    return out;
}

// The text and recipient are fixed because fullPageOrder expects them back on the card as "Send
// the deck" and "To Ann"; only the id varies.
Promise promise(const QString& id)
{
    Promise p;
    p.id = FlexibleID(id);
    p.commitment_text = QStringLiteral("Send the deck");
    p.recipient_name = QStringLiteral("Ann");
    return p;
}

// The keys of the rows, in order: the page's structure at a glance.
QStringList keys(const std::vector<PageRow>& rows)
{
    QStringList out;
    for (const PageRow& r : rows)
        out << r.key;
    return out;
}

// Returns the first row with the key, or null when there is none. The pointer leads into the given
// vector, so it is valid only until that vector is reassigned or destroyed.
const PageRow* find(const std::vector<PageRow>& rows, const QString& key)
{
    for (const PageRow& r : rows)
        if (r.key == key)
            return &r;
    return nullptr;
}

QString text(const std::vector<PageRow>& rows, const QString& key)
{
    const PageRow* row = find(rows, key);
    return row ? row->values.value(QStringLiteral("text")).toString() : QStringLiteral("<none>");
}

} // namespace

// Each test fills an Inputs with the data and a View with the limits and open or closed states,
// calls TodayLayout::rows and inspects the flat list it returns. Rows are identified by key, so
// order, presence and absence can be checked without drawing the page. Fields a test does not set
// keep their defaults, and some expectations depend on those defaults.
class tst_TodayLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: the one ending in _data supplies the rows, and its partner
    // runs once for each of them. Renaming one means renaming the other.
    void dayRowsAndTheirMoreButton_data();
    void dayRowsAndTheirMoreButton();
    void suggestionsAndTheirMoreButton_data();
    void suggestionsAndTheirMoreButton();
    void copiedInGroupFoldsAndCounts();
    void emptyHintRule_data();
    void emptyHintRule();
    void fullPageOrder();
    void replanRowCountsStaleToDos();
    void describeGetsTheRowFlags();
};

void tst_TodayLayout::dayRowsAndTheirMoreButton_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("more"); // empty: no button

    QTest::newRow("five of five: no button") << 5 << 5 << false << 5 << QString();
    QTest::newRow("six of five: +1 more") << 6 << 5 << false << 5 << QStringLiteral("+1 more");
    QTest::newRow("six expanded: all, Show fewer") << 6 << 5 << true << 6 << QStringLiteral("Show fewer");
    // Showing everything matters only when something would otherwise be hidden. Four to-dos fit
    // the limit of 5, so there is nothing to fold back and no "Show fewer".
    QTest::newRow("expanded but within limit: no button") << 4 << 5 << true << 4 << QString();
    QTest::newRow("nine of five: +4 more") << 9 << 5 << false << 5 << QStringLiteral("+4 more");
    QTest::newRow("limit 0: button only") << 2 << 0 << false << 0 << QStringLiteral("+2 more");
    // The limit is raised to 0 before the hidden ones are counted: 2 - 0 gives "+2 more", where
    // subtracting -3 directly would give 5.
    QTest::newRow("negative limit counts as 0") << 2 << -3 << false << 0 << QStringLiteral("+2 more");
    QTest::newRow("none") << 0 << 5 << false << 0 << QString();
}

void tst_TodayLayout::dayRowsAndTheirMoreButton()
{
    QFETCH(int, count);
    QFETCH(int, limit);
    QFETCH(bool, showAll);
    QFETCH(int, listed);
    QFETCH(QString, more);

    TodayLayout::Inputs in;
    const std::vector<TodoTask> today = tasks(QStringLiteral("d"), count);
    in.today = refsOf(today);
    // With loaded set, the "none" case also meets the conditions for the empty hint that
    // emptyHintRule tests. The count below therefore looks at rows of kind "task" and not at the
    // size of the whole list.
    in.loaded = true;
    TodayLayout::View view;
    view.visibleLimit = limit;
    view.showAll = showAll;
    const auto rows = TodayLayout::rows(in, view);

    int taskRows = 0;
    for (const PageRow& r : rows)
        taskRows += r.kind == QLatin1String("task") ? 1 : 0;
    QCOMPARE(taskRows, listed);
    // The first ones, in the given order.
    for (int i = 1; i <= listed; ++i)
        QVERIFY(find(rows, QStringLiteral("task-d%1").arg(i)));
    if (more.isEmpty()) {
        QVERIFY(!find(rows, QStringLiteral("day-more")));
    } else {
        QCOMPARE(text(rows, QStringLiteral("day-more")), more);
        QCOMPARE(find(rows, QStringLiteral("day-more"))->values.value(QStringLiteral("target")).toString(),
                 QStringLiteral("day"));
        // The button follows the last listed row.
        QCOMPARE(
            keys(rows).indexOf(QStringLiteral("day-more")),
            keys(rows).indexOf(listed ? QStringLiteral("task-d%1").arg(listed) : QStringLiteral("date")) + 1);
    }
}

void tst_TodayLayout::suggestionsAndTheirMoreButton_data()
{
    QTest::addColumn<int>("count");
    // There is no limit column: these cases rely on the View's default suggestion limit, which
    // they pin at 3. Changing that default changes the expected counts, as with seven suggestions,
    // where 7 - 3 = 4 are hidden.
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("more");

    QTest::newRow("three of three") << 3 << false << 3 << QString();
    QTest::newRow("four of three") << 4 << false << 3 << QStringLiteral("+1 more suggestions");
    QTest::newRow("four expanded") << 4 << true << 4 << QStringLiteral("Show fewer");
    QTest::newRow("seven of three") << 7 << false << 3 << QStringLiteral("+4 more suggestions");
}

void tst_TodayLayout::suggestionsAndTheirMoreButton()
{
    QFETCH(int, count);
    QFETCH(bool, showAll);
    QFETCH(int, listed);
    QFETCH(QString, more);

    TodayLayout::Inputs in;
    const std::vector<TodoTask> suggestedForMeHeld = tasks(QStringLiteral("s"), count);
    in.suggestedForMe = refsOf(suggestedForMeHeld);
    TodayLayout::View view;
    view.showAllSuggested = showAll;
    const auto rows = TodayLayout::rows(in, view);

    // The whole key list is compared, so an extra row fails the test as surely as a missing one.
    // The title stands once before the suggestions, and the button, if there is one, comes last.
    // No empty hint is expected either, since loaded is left at its default.
    QStringList expected{QStringLiteral("date"), QStringLiteral("suggested-title")};
    for (int i = 1; i <= listed; ++i)
        expected << QStringLiteral("suggested-s%1").arg(i);
    if (!more.isEmpty())
        expected << QStringLiteral("suggested-more");
    QCOMPARE(keys(rows), expected);
    QCOMPARE(text(rows, QStringLiteral("suggested-title")), QStringLiteral("Suggested from your email"));
    if (!more.isEmpty())
        QCOMPARE(text(rows, QStringLiteral("suggested-more")), more);
    // The group value tells these rows from the copied-in ones, which carry "copiedIn"; both kinds
    // are suggestions.
    QCOMPARE(find(rows, QStringLiteral("suggested-s1"))->values.value(QStringLiteral("group")).toString(),
             QStringLiteral("forMe"));
}

void tst_TodayLayout::copiedInGroupFoldsAndCounts()
{
    TodayLayout::Inputs in;
    const std::vector<TodoTask> copiedInHeld = tasks(QStringLiteral("c"), 2);
    in.copiedIn = refsOf(copiedInHeld);
    TodayLayout::View view;

    // Closed is the default state. The header is still there and counts both hidden suggestions,
    // and no "suggested-title" appears, because that title belongs to the other group, which is
    // empty here.
    auto rows = TodayLayout::rows(in, view);
    QCOMPARE(keys(rows), (QStringList{QStringLiteral("date"), QStringLiteral("copied")}));
    QCOMPARE(text(rows, QStringLiteral("copied")), QStringLiteral("You were copied in: 2"));
    QCOMPARE(find(rows, QStringLiteral("copied"))->values.value(QStringLiteral("expanded")).toBool(), false);

    // Open: every copied-in suggestion, with no limit.
    view.showCopiedIn = true;
    // A limit of 1 would hide c2 if it applied here. Both rows are expected, which shows that
    // suggestedLimit does not reach this group.
    view.suggestedLimit = 1;
    rows = TodayLayout::rows(in, view);
    QCOMPARE(keys(rows), (QStringList{QStringLiteral("date"), QStringLiteral("copied"),
                                      QStringLiteral("copied-c1"), QStringLiteral("copied-c2")}));
    QCOMPARE(find(rows, QStringLiteral("copied"))->values.value(QStringLiteral("expanded")).toBool(), true);

    // An empty group disappears whatever the flag holds.
    in.copiedIn.clear();
    // showCopiedIn is still true from the step above, so it is the empty list alone that removes
    // the header.
    rows = TodayLayout::rows(in, view);
    QCOMPARE(keys(rows), QStringList{QStringLiteral("date")});
}

void tst_TodayLayout::emptyHintRule_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<int>("promiseCount");
    QTest::addColumn<bool>("hint");

    // The hint needs three things at once: the data is loaded, no to-do is planned for today and
    // no promise is due. Each later case breaks exactly one of them. Without the first, the page
    // would claim a clear day before it knew.
    QTest::newRow("loaded, nothing") << true << 0 << 0 << true;
    QTest::newRow("not loaded yet") << false << 0 << 0 << false;
    QTest::newRow("a to-do today") << true << 1 << 0 << false;
    QTest::newRow("a promise due") << true << 0 << 1 << false;
}

void tst_TodayLayout::emptyHintRule()
{
    QFETCH(bool, loaded);
    QFETCH(int, dayCount);
    QFETCH(int, promiseCount);
    QFETCH(bool, hint);

    TodayLayout::Inputs in;
    in.loaded = loaded;
    const std::vector<TodoTask> today = tasks(QStringLiteral("d"), dayCount);
    in.today = refsOf(today);
    for (int i = 0; i < promiseCount; ++i)
        in.duePromises.push_back(promise(QStringLiteral("p%1").arg(i)));
    // Overdue to-dos and suggestions do not affect the hint.
    in.staleCount = 3;
    // This suggestion and the stale count are present in every case, including the one that
    // expects the hint, so a rule that looked at either would fail there.
    const std::vector<TodoTask> suggestedForMeHeld = tasks(QStringLiteral("s"), 1);
    in.suggestedForMe = refsOf(suggestedForMeHeld);
    const auto rows = TodayLayout::rows(in, TodayLayout::View{});
    const PageRow* empty = find(rows, QStringLiteral("empty"));
    QCOMPARE(empty != nullptr, hint);
    if (empty) {
        QCOMPARE(empty->values.value(QStringLiteral("title")).toString(), QStringLiteral("Clear for today"));
        QCOMPARE(empty->values.value(QStringLiteral("subtitle")).toString(),
                 QStringLiteral("Nothing is planned or due today."));
        QCOMPARE(empty->values.value(QStringLiteral("symbol")).toString(), QStringLiteral("sun.max"));
    }
    // The heading over the promises depends only on there being one, so it is expected even though
    // the day has no to-dos in that case.
    QCOMPARE(find(rows, QStringLiteral("promised-title")) != nullptr, promiseCount > 0);
}

void tst_TodayLayout::fullPageOrder()
{
    // Fills every section at once to fix their order: the date, overdue to-dos, suggestions,
    // copied-in ones, the day's to-dos and then promises. The lists are short enough to stay
    // within the default limits, so no "more" button appears, and the day's to-dos rule out the
    // empty hint.
    TodayLayout::Inputs in;
    in.dateText = QStringLiteral("Sunday, December 15");
    in.staleCount = 2;
    const std::vector<TodoTask> suggestedForMeHeld = tasks(QStringLiteral("s"), 1);
    in.suggestedForMe = refsOf(suggestedForMeHeld);
    const std::vector<TodoTask> copiedInHeld = tasks(QStringLiteral("c"), 1);
    in.copiedIn = refsOf(copiedInHeld);
    const std::vector<TodoTask> today = tasks(QStringLiteral("d"), 2);
    in.today = refsOf(today);
    in.duePromises = {promise(QStringLiteral("p1"))};
    // The card's values come from a callback, which gets a fixed moment instead of the clock, so
    // they do not depend on the day the test runs.
    in.describePromise = [](const Promise& p) {
        return PromiseCards::values(p, QDateTime(QDate(2024, 12, 15), QTime(9, 0)), Calendar::current());
    };
    in.loaded = true;
    TodayLayout::View view;
    view.showCopiedIn = true;
    const auto rows = TodayLayout::rows(in, view);
    QCOMPARE(keys(rows),
             (QStringList{QStringLiteral("date"), QStringLiteral("replan"), QStringLiteral("suggested-title"),
                          QStringLiteral("suggested-s1"), QStringLiteral("copied"),
                          QStringLiteral("copied-c1"), QStringLiteral("task-d1"), QStringLiteral("task-d2"),
                          QStringLiteral("promised-title"), QStringLiteral("promise-p1")}));
    // The date arrives as finished text and must come through unchanged; rows() does no date
    // formatting of its own.
    QCOMPARE(text(rows, QStringLiteral("date")), in.dateText);
    QCOMPARE(text(rows, QStringLiteral("promised-title")), QStringLiteral("Promised"));
    // Used below without a null check because the comparison of keys above has already ended the
    // test if this row is missing.
    const PageRow* p = find(rows, QStringLiteral("promise-p1"));
    // The promise card's values.
    QCOMPARE(p->values.value(QStringLiteral("promiseId")).toString(), QStringLiteral("p1"));
    QCOMPARE(p->values.value(QStringLiteral("text")).toString(), QStringLiteral("Send the deck"));
    QCOMPARE(p->values.value(QStringLiteral("who")).toString(), QStringLiteral("To Ann"));
}

void tst_TodayLayout::replanRowCountsStaleToDos()
{
    TodayLayout::Inputs in;
    in.staleCount = 1;
    auto rows = TodayLayout::rows(in, TodayLayout::View{});
    QCOMPARE(text(rows, QStringLiteral("replan")), QStringLiteral("Needs a new date: 1"));
    // The number is also given as a value of its own, so a reader of the row need not pick it out
    // of the translated or formatted text.
    QCOMPARE(find(rows, QStringLiteral("replan"))->values.value(QStringLiteral("count")).toInt(), 1);
    // Zero drops the row altogether instead of showing "Needs a new date: 0". The list is a
    // snapshot, so rows() must be called again after the input changes.
    in.staleCount = 0;
    rows = TodayLayout::rows(in, TodayLayout::View{});
    QVERIFY(!find(rows, QStringLiteral("replan")));
}

void tst_TodayLayout::describeGetsTheRowFlags()
{
    TodayLayout::Inputs in;
    const std::vector<TodoTask> suggestedForMeHeld = tasks(QStringLiteral("s"), 1);
    in.suggestedForMe = refsOf(suggestedForMeHeld);
    const std::vector<TodoTask> copiedInHeld = tasks(QStringLiteral("c"), 1);
    in.copiedIn = refsOf(copiedInHeld);
    const std::vector<TodoTask> today = tasks(QStringLiteral("d"), 1);
    in.today = refsOf(today);
    // The callback writes the flags it receives into the row, list first and Today second, each
    // bool as 0 or 1. With showList false and showToday true this gives "01". That makes arguments
    // chosen inside rows() visible to the test.
    in.describe = [](const TodoTask& t, TaskMeta::Flags flags) {
        return QVariantMap{
            {QStringLiteral("taskId"), t.id.value},
            {QStringLiteral("flags"), QStringLiteral("%1%2").arg(flags.showList).arg(flags.showToday)}};
    };
    TodayLayout::View view;
    view.showCopiedIn = true;
    const auto rows = TodayLayout::rows(in, view);
    // The key must name an existing row, since the result of find() is used directly.
    const auto flags = [&](const QString& key) {
        return find(rows, key)->values.value(QStringLiteral("flags")).toString();
    };
    // Suggestions show the Today piece, day rows do not; no row names its list.
    QCOMPARE(flags(QStringLiteral("suggested-s1")), QStringLiteral("01"));
    QCOMPARE(flags(QStringLiteral("copied-c1")), QStringLiteral("01"));
    QCOMPARE(flags(QStringLiteral("task-d1")), QStringLiteral("00"));
    // The group sits in the same map as the flags read above, so rows() adds its own entries to
    // what describe returned and does not replace them.
    QCOMPARE(find(rows, QStringLiteral("copied-c1"))->values.value(QStringLiteral("group")).toString(),
             QStringLiteral("copiedIn"));
}

VELTO_TEST_MAIN(tst_TodayLayout)
#include "tst_TodayLayout.moc"

// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/StoreOnClock.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/dates/ServerDate.h"
#include "core/demo/Demo.h"
#include "core/presentation/ListBackdrop.h"
#include "core/settings/AppSettings.h"
#include "features/common/AddTaskSheetModel.h"
#include "features/common/PendingChecks.h"
#include "features/lists/ListPageModel.h"
#include "platform/Calendar.h"
#include "platform/FakeClock.h"
#include "platform/Sound.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

using namespace velto;
using namespace std::chrono_literals;

namespace {

/// The demo account in a store with its own clock, and a page over it.
struct Fixture : test::StoreOnClock {
    // One settings object for the whole process: a sort or a hidden completed part set through one
    // fixture is seen by the pages of another fixture in the same test. init() removes the stored
    // keys before the next test.
    AppSettings& settings = AppSettings::shared();
    // As a member of the derived struct it is destroyed before the base's store and clock, which
    // the page was built on. It may be null: one test resets it to act out a page that left the
    // screen.
    std::unique_ptr<ListPageModel> page;

    // With `load` true the store is filled before the page exists, so the page composes from
    // loaded to-dos. With false the page is built over an unloaded store, and the test loads later
    // to watch the page react.
    explicit Fixture(const QString& scopeKey, bool load = true)
    {
        if (load)
            test::syncAwait(store.load());
        open(scopeKey);
    }

    // Replaces the page while keeping the store. make_unique runs before the assignment, so the
    // new page is built while the old one still lives, and the old one goes right after.
    // References to the earlier page are invalid from then on. The key must name a scope, because
    // the result of fromKey is dereferenced unchecked.
    ListPageModel& open(const QString& scopeKey)
    {
        page = std::make_unique<ListPageModel>(store, settings, clock, *ListScope::fromKey(scopeKey));
        return *page;
    }

    // Finds the record by a probe that carries nothing but the id. The result is a snapshot by
    // value, so tests call this again after an edit instead of keeping an earlier result.
    TodoTask task(const QString& id) const
    {
        TodoTask probe;
        probe.id = FlexibleID(id);
        return store.current(probe);
    }
    // True while the to-do is among the store's tasks(). A completion takes it out as a deletion
    // does, so false alone doesn't tell which of the two happened.
    bool isOpen(const QString& id) const
    {
        for (const auto& t : store.tasks()) {
            if (t.id.value == id)
                return true;
        }
        return false;
    }
    // Asks the store about the record instead of searching tasks(). The tests of deleting and
    // handing back use it because isOpen() would turn false on a mere completion as well.
    bool isKnown(const QString& id) const { return store.isKnown(task(id)); }
};

// Reads one role from top to bottom, for all rows or, with a non-empty `kind`, for the rows of
// that kind. Values go through toString(), so a bool comes out as "true" or "false" and must be
// compared as text.
QStringList column(const ListPageModel& page, const char* role, const QString& kind = QString())
{
    QStringList out;
    for (int row = 0; row < page.rowCount(); ++row) {
        if (kind.isEmpty() || page.rowValue(row, QStringLiteral("kind")).toString() == kind)
            out << page.rowValue(row, QString::fromLatin1(role)).toString();
    }
    return out;
}

QStringList kinds(const ListPageModel& page)
{
    return column(page, "kind");
}

// Holds open and completed rows alike, in page order. A caller that needs the open ones has to
// filter with isOpen().
QStringList taskIDs(const ListPageModel& page)
{
    return column(page, "taskId", QStringLiteral("task"));
}

QStringList ids(const std::vector<TodoTask>& tasks)
{
    QStringList out;
    for (const auto& t : tasks)
        out << t.id.value;
    return out;
}

// Writes a menu as a flat list, so a whole menu can be compared at once, order included. A
// separator becomes "|", a submenu ">" with its label, and a plain entry its id: a submenu "Sort
// by", then "select", gives ">Sort by", "select". An entry whose children are empty counts as
// plain.
QStringList entryIDs(const QVariantList& entries)
{
    QStringList out;
    for (const QVariant& v : entries) {
        const QVariantMap e = v.toMap();
        if (e.value(QStringLiteral("separator")).toBool())
            out << QStringLiteral("|");
        else if (!e.value(QStringLiteral("children")).toList().isEmpty())
            out << QStringLiteral(">") + e.value(QStringLiteral("text")).toString();
        else
            out << e.value(QStringLiteral("id")).toString();
    }
    return out;
}

// Gives the first entry with exactly this label, or an empty map. Callers rely on the empty map:
// they chain value() and toList() on it without a check, or test isEmpty() to prove that an entry
// is absent.
QVariantMap entryNamed(const QVariantList& entries, const QString& text)
{
    for (const QVariant& v : entries) {
        if (v.toMap().value(QStringLiteral("text")).toString() == text)
            return v.toMap();
    }
    return {};
}

// The ids of the small marks in a row's meta line, in their order. Tests look for single ids in it
// and don't compare the whole line.
QStringList metaIDs(const ListPageModel& page, const QString& taskID)
{
    QStringList out;
    for (const QVariant& v : page.rowValue(page.rowOf(taskID), QStringLiteral("meta")).toList())
        out << v.toMap().value(QStringLiteral("id")).toString();
    return out;
}

// Takes "leadingActions" or "trailingActions" as role. The order is kept because it matters: a
// full leading swipe runs the first leading action.
QStringList actionIDs(const ListPageModel& page, const QString& taskID, const char* role)
{
    QStringList out;
    for (const QVariant& v : page.rowValue(page.rowOf(taskID), QString::fromLatin1(role)).toList())
        out << v.toMap().value(QStringLiteral("id")).toString();
    return out;
}

} // namespace

// Every test builds its own Fixture, drives the page by the calls a view would make, and checks
// rows, store and signals. A slot ending in _data supplies the rows for the slot of the same name,
// and Qt Test runs init() and cleanup() around each of those rows.
class tst_ListPageModel : public QObject {
    Q_OBJECT

    QStringList m_sounds;

private Q_SLOTS:
    void initTestCase()
    {
        // Set once, before the first store is made. init() doesn't remove this key, so the stores
        // of all tests work on the sample account.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        // Takes the place of the real player for the whole run and notes the ids, so a test can
        // count how often a sound was asked for. The lambda writes to this object's list, which
        // init() empties.
        Sound::setPlayer([this](const QString& id) { m_sounds << id; });
    }

    void init()
    {
        // Every test starts from the untouched sample account and default page settings.
        Demo::withState([](DemoState& state) { state = DemoState::init(); });
        // These are the stored settings the tests below change, directly or through AppSettings. A
        // test that changes another one has to add its key here, or the value leaks into the tests
        // that run after it.
        auto& defaults = UserDefaults::standard();
        for (const char* key : {"list_sorts", "hide_completed", "confirm_delete", "completion_sound"})
            defaults.remove(QString::fromLatin1(key));
        m_sounds.clear();
    }

    // The test's fixture is already gone here, but work it started may still wait in the event
    // loop. Without the pause such a write could land after the next init() and change the fresh
    // sample account.
    void cleanup()
    {
        // Let the write-backs of the test reach the sample account.
        QTest::qWait(20);
    }

    // ---- rows and sections ----

    void rowsFollowTheStoreOrderOfEachScope_data()
    {
        QTest::addColumn<QString>("scope");
        // The scope key doubles as the name of the data row, so a failure says which page it
        // happened on.
        for (const char* key : {"today", "important", "planned", "all", "from-email", "assigned", "inbox",
                                "list-102", "list-106"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void rowsFollowTheStoreOrderOfEachScope()
    {
        QFETCH(QString, scope);
        Fixture f(scope);
        // Loaded after the page was built, so the completed rows can get there only if the page
        // follows the store.
        test::syncAwait(f.store.loadCompleted());
        const ListScope s = *ListScope::fromKey(scope);

        // The open to-dos in the page's sections (same members as the store's open list, in the
        // order of the sections), then the completed part.
        QStringList open;
        for (const auto& section : f.page->sections())
            open << ids(copiesOf(section.tasks));
        // Compared as lists: the completed rows must come after the last section and in the order
        // of store.done(), with no open row between them.
        QCOMPARE(taskIDs(*f.page), open + ids(f.store.done(s)));
        const QStringList storeOpen = ids(f.store.open(s));
        QCOMPARE(QSet<QString>(open.begin(), open.end()), QSet<QString>(storeOpen.begin(), storeOpen.end()));
        // The bottom margin ends every page.
        QCOMPARE(kinds(*f.page).last(), QStringLiteral("spacer"));
    }

    void plannedAndAllAreCutIntoSectionsInTheManualOrder()
    {
        Fixture f(QStringLiteral("planned"));
        const QStringList titles = column(*f.page, "text", QStringLiteral("section"));
        // Only sections with to-dos, in the fixed order.
        const QStringList order{QStringLiteral("Earlier"), QStringLiteral("Today"),
                                QStringLiteral("Tomorrow"), QStringLiteral("This week"),
                                QStringLiteral("Later")};
        // The check further down reads titles.first(), which needs at least one title. An empty
        // list would also pass the loop without testing anything.
        QVERIFY(!titles.isEmpty());
        int last = -1;
        for (const QString& t : titles) {
            // The positions must rise strictly: Earlier, Today, Later gives 0, 1, 4 and passes,
            // while a repeated or swapped title fails. An unknown title has position -1, which
            // isn't greater than the starting -1 either, so it fails too.
            QVERIFY2(order.indexOf(t) > last, qPrintable(titles.join(QLatin1Char(','))));
            last = order.indexOf(t);
        }
        // Overdue to-dos come first, under "Earlier".
        QCOMPARE(titles.first(), QStringLiteral("Earlier"));
        // The first section title in the rows. The row right below it has to be a to-do that names
        // the same section in its own "section" role.
        const int earlier = kinds(*f.page).indexOf(QStringLiteral("section"));
        QCOMPARE(f.page->rowValue(earlier + 1, QStringLiteral("section")).toString(),
                 QStringLiteral("Earlier"));

        // Sorted by any key, the page is one section without a title, with the sort bar first.
        f.page->chooseSort(QStringLiteral("dueDate"));
        // The same page is read again without being reopened, so choosing a sort must recompose it
        // in place.
        QVERIFY(column(*f.page, "text", QStringLiteral("section")).isEmpty());
        QCOMPARE(kinds(*f.page).first(), QStringLiteral("sort"));

        // The due-date sort chosen above is stored for the Planned scope alone. All therefore
        // still has its manual order and is cut into lists, although both fixtures share the
        // settings.
        Fixture all(QStringLiteral("all"));
        const QStringList groups = column(*all.page, "text", QStringLiteral("section"));
        QCOMPARE(groups.first(), QStringLiteral("Tasks"));
        // Own lists of the shown mailbox, then the shared list; empty ones draw nothing.
        QCOMPARE(groups.last(), QStringLiteral("📦 Office move"));
        QVERIFY(groups.contains(QStringLiteral("🛒 Groceries")));
    }

    // The page keeps its sorted sections between changes and follows an edit by difference: the
    // named to-dos' rows go, come or move, with the section titles, the empty hint and the
    // completed rows and their count. After every edit its rows must be those of a page composed
    // afresh, its signals those of a model that follows them (checked by the rows it holds, read
    // through its signals), and it must not have composed its rows again: on every page, in every
    // order and grouping a person can choose, with the completed to-dos shown and hidden.
    void everyEditIsFollowedByDifference_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("showDone");
        const char* const scopes[] = {"all",       "planned",    "inbox",    "list-102",
                                      "important", "from-email", "assigned", "completed"};
        // The manual order groups All by list and Planned by date; every other order is one section.
        const char* const sorts[] = {"manual:asc",        "importance:desc",  "dueDate:asc",
                                     "dueDate:desc",      "addedToToday:asc", "alphabetical:asc",
                                     "alphabetical:desc", "created:desc",     "created:asc"};
        // Seven scopes in nine orders, each with the completed to-dos shown and hidden, make 126
        // rows. The Completed page adds one, so the test body runs 127 times.
        for (const char* scope : scopes) {
            const bool completed = qstrcmp(scope, "completed") == 0;
            for (const char* sort : sorts) {
                // The Completed page has no sort and always shows its to-dos.
                if (completed && qstrcmp(sort, "manual:asc") != 0)
                    continue;
                for (const bool showDone : {true, false}) {
                    if (completed && !showDone)
                        continue;
                    // The name spells out scope, order and visibility, so one failing combination
                    // can be run alone.
                    QTest::addRow("%s, %s, completed %s", scope, sort, showDone ? "shown" : "hidden")
                        << QString::fromLatin1(scope) << QString::fromLatin1(sort) << showDone;
                }
            }
        }
    }
    void everyEditIsFollowedByDifference()
    {
        QFETCH(QString, scope);
        QFETCH(QString, sort);
        QFETCH(bool, showDone);
        Fixture f(scope);
        // Sort and visibility are set while the page already exists, and the completed to-dos load
        // after that. All this may compose the rows anew, which is why the counts are first read
        // further down, once the setup is over.
        f.settings.setSort(ListSort::fromStored(sort), *ListScope::fromKey(scope));
        f.settings.setShowsCompleted(showDone, scope);
        test::syncAwait(f.store.loadCompleted());
        // Valid as long as f.open() isn't called, since that would replace the page. The whole
        // test stays on this one page for that reason.
        ListPageModel& page = *f.page;
        // The row keys as a view following the page's signals has them.
        QStringList rowsMirror;
        // Filled once by hand. From here on only the signal handlers below change it, so a
        // missing, surplus or wrong signal leaves it different from the page.
        for (int row = 0; row < page.rowCount(); ++row)
            rowsMirror << page.rowValue(row, QStringLiteral("key")).toString();
        connect(&page, &QAbstractItemModel::rowsMoved, this,
                [&](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                    // The handler moves a single key, so a move of several rows at once is not
                    // accepted.
                    QCOMPARE(first, last);
                    const QString key = rowsMirror.takeAt(first);
                    // Qt gives the target as the row before which the moved one goes, counted
                    // before it is taken out. Moving row 1 down to 4 takes key 1 away first, so
                    // the place is now 3. Moving row 4 up to 1 leaves the rows above untouched,
                    // and 1 stands.
                    rowsMirror.insert(to > first ? to - 1 : to, key);
                });
        connect(&page, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            // When rowsInserted arrives the model already holds the new rows, so their keys can be
            // read from it. Going upward puts each key straight at its final index.
            for (int row = first; row <= last; ++row)
                rowsMirror.insert(row, page.rowValue(row, QStringLiteral("key")).toString());
        });
        // Both ends are included: rows 2 to 4 are three keys, hence the + 1.
        connect(&page, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) { rowsMirror.remove(first, last - first + 1); });
        // After a reset no earlier row number means anything, so the mirror is read anew from the
        // page.
        connect(&page, &QAbstractItemModel::modelReset, this, [&] {
            rowsMirror.clear();
            for (int row = 0; row < page.rowCount(); ++row)
                rowsMirror << page.rowValue(row, QStringLiteral("key")).toString();
        });

        // Compares the page with a second one built on the same store, settings and clock at this
        // moment, role by role, and then its keys with the mirror. It warns and returns false
        // instead of checking inside, so the QVERIFY at the call fails the test at the step
        // concerned.
        const auto same = [&](const char* step) {
            ListPageModel fresh(f.store, f.settings, f.clock, *ListScope::fromKey(scope));
            for (const char* role :
                 {"key", "kind", "text", "title", "important", "section", "draggable", "expanded"}) {
                if (column(page, role) != column(fresh, role)) {
                    qWarning() << step << role << column(page, role) << column(fresh, role);
                    return false;
                }
            }
            // Equal rows are not enough. A view knows what the signals told it, so the mirror must
            // hold the same keys in the same order.
            QStringList keys;
            for (int row = 0; row < page.rowCount(); ++row)
                keys << page.rowValue(row, QStringLiteral("key")).toString();
            if (keys != rowsMirror) {
                qWarning() << step << "signals" << rowsMirror << keys;
                return false;
            }
            return true;
        };
        // An edit is followed by difference: no row composed again, nothing sorted again.
        ListRows::Counts counted = page.listRows().counts();
        // Checks that the last edit left the counts of composed, sorted and set-aside work where
        // they were and raised the followed count. It asks for "more", not for "one more", since a
        // step may contain several edits, as the one that completes every to-do.
        const auto followed = [&](const char* step) {
            const ListRows::Counts now = page.listRows().counts();
            const bool byDifference = now.composed == counted.composed && now.sorted == counted.sorted &&
                                      now.aside == counted.aside && now.followed > counted.followed;
            if (!byDifference)
                qWarning() << step << "composed" << now.composed - counted.composed << "sorted"
                           << now.sorted - counted.sorted << "followed" << now.followed - counted.followed;
            // The baseline moves on after each step, whether it passed or not, so every step is
            // measured by itself.
            counted = now;
            // The costly comparison with a fresh page runs only when the counts are right.
            return byDifference && same(step);
        };
        // Proves that page and mirror agree before the first edit, so a later difference comes
        // from the edit and not from the setup.
        QVERIFY(same("composed"));
        // The to-dos edited: the page's own, or on a page that lists few of them, any open ones;
        // none that repeats (its completion reloads) or that the person may not delete.
        const auto editable = [&](const QStringList& shown) {
            QStringList out;
            for (const QString& id : shown) {
                // A completed row fails isOpen(). On the Completed page this leaves nothing, and
                // the to-dos to edit come from the whole store instead.
                if (f.isOpen(id) && !f.task(id).repeat && f.store.canDelete(f.task(id)))
                    out << id;
            }
            return out;
        };
        QStringList open = editable(taskIDs(page));
        // On a page with few or no suitable rows the edits hit to-dos that may have no row there.
        // The page must still count them as followed and come out with the right rows.
        if (open.size() < 3)
            open = editable(ids(f.store.open(ListScope::all())));
        QVERIFY(open.size() >= 3);
        // Three entries are the least for which these differ: the indexes are 0, 1 and 2. With
        // two, the middle index 1 would also be the last, and the steps that delete both would act
        // on one to-do.
        const QString first = open.first(), middle = open.at(open.size() / 2), last = open.last();

        // Renamed: moves to its new place under the title sort.
        f.store.rename(f.task(middle), QStringLiteral("aaa first of all"));
        QVERIFY(followed("renamed to the front"));
        // This stays the middle one's title until its deletion, and the check of the edited
        // records below relies on it.
        f.store.rename(f.task(middle), QStringLiteral("zzz last of all"));
        QVERIFY(followed("renamed to the end"));
        // Two equal titles leave the title sort undecided between them. The row that is moved by
        // difference must land where a page composed afresh puts it. A missing title counts as
        // empty.
        f.store.rename(f.task(first), f.task(last).title.value_or(QString()));
        QVERIFY(followed("renamed like another"));
        // Starred and back: moves under the importance sort and where important ones lead, comes
        // to and goes from Important.
        for (const QString& id : {last, first, middle}) {
            f.store.setImportant(f.task(id), !f.task(id).important.value_or(false));
            QVERIFY(followed("starred"));
        }
        // The loop turned all three over. This turns the middle one back, so it ends with its
        // first importance while the first and last keep the changed one.
        f.store.setImportant(f.task(middle), !f.task(middle).important.value_or(false));
        QVERIFY(followed("unstarred"));
        // Its notes: the row shows the edited record.
        f.store.setNotes(f.task(last), QStringLiteral("kept notes"));
        // None of the orders sorts by notes, so no row has a reason to move. The followed count
        // must rise all the same.
        QVERIFY(followed("notes"));
        // Moved to another list (another section of All, or off a list's page) and back.
        const std::optional<QString> listOf =
            f.task(first).list_id ? std::optional<QString>(f.task(first).list_id->value) : std::nullopt;
        // Picks a list the to-do isn't in, so the move is a real change: from 102 it goes to 101,
        // from anywhere else to 102. A to-do without a list has nullopt here, which equals no
        // string, and goes to 102 too.
        const QString other = listOf == QStringLiteral("102") ? QStringLiteral("101") : QStringLiteral("102");
        f.store.move(f.task(first), other);
        QVERIFY(followed("moved"));
        // For a to-do that had no list, this passes nullopt and takes it out of the list again.
        f.store.move(f.task(first), listOf);
        QVERIFY(followed("moved back"));
        // Dated, and its date taken away: moves under the due-date sort, into and out of Planned
        // and between its dated sections.
        f.store.setDeadline(f.task(middle), f.clock.currentDateTime().addDays(-30));
        // Thirty days before the fixture's clock is overdue, so on Planned in its manual order the
        // to-do belongs under the first section. The middle one keeps this date for the remaining
        // steps.
        QVERIFY(followed("dated"));
        // Reckoned from the fixture's clock, not from the system's, because the sections are cut
        // by the clock the page was given.
        f.store.setDeadline(f.task(last), f.clock.currentDateTime().addDays(1));
        QVERIFY(followed("due tomorrow"));
        f.store.setDeadline(f.task(last), std::nullopt);
        QVERIFY(followed("undated"));
        // Put into Today and out: moves under the Today order.
        f.store.setInToday(f.task(first), !f.task(first).in_my_day.value_or(false));
        QVERIFY(followed("into Today"));
        // The second turn restores the first state, so both directions are tested whatever the
        // to-do began with.
        f.store.setInToday(f.task(first), !f.task(first).in_my_day.value_or(false));
        QVERIFY(followed("out of Today"));
        // The rows read the edited records.
        if (page.rowOf(middle) >= 0 && f.isOpen(middle)) {
            // Reached only if the middle to-do still has an open row here. The edits may have
            // taken it off the page, for example off Important. The title is the one from the
            // second rename.
            QCOMPARE(page.rowValue(page.rowOf(middle), QStringLiteral("title")).toString(),
                     QStringLiteral("zzz last of all"));
            QCOMPARE(page.rowValue(page.rowOf(middle), QStringLiteral("important")).toBool(),
                     f.task(middle).important.value_or(false));
        }

        // To-dos that go and come: their open rows leave and join, their completed rows join and
        // leave under the header, whose count follows.
        f.store.complete(f.task(middle));
        QVERIFY(followed("completed"));
        // The undo acts on the last completion, so it has to come before anything else is
        // completed. The middle to-do is open again, and its deletion further down takes away an
        // open row.
        f.store.undoLastCompletion();
        QVERIFY(followed("completion undone"));
        f.store.complete(f.task(first));
        QVERIFY(followed("first completed"));
        f.store.complete(f.task(last));
        QVERIFY(followed("last completed"));
        f.store.rename(f.task(last), QStringLiteral("a completed one renamed"));
        QVERIFY(followed("completed renamed"));
        // Only the first one is reopened. The last stays completed, so its deletion two steps
        // later takes away a completed row and lowers the count in the header.
        f.store.reopen(f.task(first));
        QVERIFY(followed("reopened"));
        f.store.remove(f.task(middle));
        QVERIFY(followed("deleted"));
        f.store.remove(f.task(last));
        QVERIFY(followed("completed deleted"));
        TodoAPI::Draft draft;
        draft.title = QStringLiteral("mmm added in the middle");
        draft.listID = f.task(first).list_id ? std::optional<QString>(f.task(first).list_id->value) : std::nullopt;
        // Waits until the store has finished adding. Counting earlier could miss a change that
        // comes with the answer.
        QVERIFY(test::syncAwait(f.store.add(draft)));
        QVERIFY(followed("added"));
        // A page left with no open to-do shows the empty hint, and loses it with the next one.
        const QStringList left = editable(taskIDs(page));
        if (!left.isEmpty()) {
            // All of them are completed before a single followed() check, so the page has to
            // follow a row of edits and not just one. To-dos that repeat or may not be deleted are
            // not in `left` and keep their rows.
            for (const QString& id : left)
                f.store.complete(f.task(id));
            QVERIFY(followed("every one completed"));
            // Brings back one to-do, the last of the loop, not all of them.
            f.store.undoLastCompletion();
            QVERIFY(followed("the last one back"));
        }
        // A reload may replace everything, so composing again is allowed here. Only the rows and
        // the signals are checked, not the counts.
        test::syncAwait(f.store.load());
        QVERIFY(same("reloaded"));
    }

    // A page made again for a scope whose page went may take the sections it left, but only for
    // the store and order they were sorted for: after every change between, its rows are those
    // of a page that sorted afresh.
    void aPageMadeAgainShowsTheStoreAsItIs_data()
    {
        QTest::addColumn<QString>("between");
        QTest::newRow("nothing") << QString();
        QTest::newRow("renamed") << QStringLiteral("rename");
        QTest::newRow("starred") << QStringLiteral("star");
        QTest::newRow("completed") << QStringLiteral("complete");
        QTest::newRow("another sort") << QStringLiteral("sort");
        QTest::newRow("the undo offer closed") << QStringLiteral("undo closed");
    }
    void aPageMadeAgainShowsTheStoreAsItIs()
    {
        QFETCH(QString, between);
        const QString scope = QStringLiteral("all");
        Fixture f(scope);
        f.settings.setSort(ListSort::fromStored(QStringLiteral("alphabetical:asc")), scope);
        // Opened again so that the page is sorted by title from the start and not switched to it
        // later.
        f.open(scope);
        const QStringList open = taskIDs(*f.page);
        // Keeps the first and the middle to-do apart: with three, they are at 0 and 1. The middle
        // one may get completed below, while the first must still be open for the rename at the
        // end.
        QVERIFY(open.size() >= 3);
        const QString middle = open.at(open.size() / 2);
        if (between == QLatin1String("undo closed")) {
            // Done while the All page is still there, so the sections it leaves belong to a store
            // with an open undo offer. The offer is closed after the page has gone.
            f.store.complete(f.task(open.last()));
            QVERIFY(f.store.justCompleted());
        }
        // Opening another scope destroys the All page. The change that follows then happens with
        // no All page to follow it, which is when left sections would go stale.
        f.open(QStringLiteral("inbox"));
        if (between == QLatin1String("rename"))
            f.store.rename(f.task(middle), QStringLiteral("aaa first of all"));
        else if (between == QLatin1String("star"))
            f.store.setImportant(f.task(middle), !f.task(middle).important.value_or(false));
        else if (between == QLatin1String("complete"))
            f.store.complete(f.task(middle));
        else if (between == QLatin1String("sort"))
            f.settings.setSort(ListSort::fromStored(QStringLiteral("alphabetical:desc")), scope);
        else if (between == QLatin1String("undo closed")) {
            // Real time first, so that work still waiting from the completion can finish. Only
            // then is the fixture's clock moved past the undo window, and the offer may take a
            // turn of the event loop to close.
            QTest::qWait(20);
            f.clock.advance(TodoStore::undoWindow);
            QTRY_VERIFY(!f.store.justCompleted());
        }
        ListPageModel& again = f.open(scope);
        ListPageModel fresh(f.store, f.settings, f.clock, *ListScope::fromKey(scope));
        for (const char* role : {"key", "kind", "text", "title", "important", "section"})
            QCOMPARE(column(again, role), column(fresh, role));
        // It follows the store from there as a page that sorted.
        f.store.rename(f.task(open.first()), QStringLiteral("zzz last of all"));
        // A new page is made because `fresh` was there during the rename and followed it like the
        // page under test. This one has seen the renamed store only.
        ListPageModel later(f.store, f.settings, f.clock, *ListScope::fromKey(scope));
        QCOMPARE(column(again, "key"), column(later, "key"));
    }

    // As time passes, what the rows show is read again (a due time turns late), but only a page
    // whose rows the clock decides composes them again: Today, and the dated sections of Planned
    // once the day they were cut on is over.
    void onlyRowsTheClockDecidesFollowIt_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("now");
        QTest::addColumn<bool>("tomorrow");
        // The last two columns say what followsClock() should answer at once and after a day.
        // Planned in its manual order is the one row where the answers differ: false on the day
        // its sections were cut, true once that day is over.
        QTest::newRow("all, by list") << QStringLiteral("all") << QStringLiteral("manual:asc") << false << false;
        QTest::newRow("all, by due date") << QStringLiteral("all") << QStringLiteral("dueDate:asc") << false << false;
        QTest::newRow("planned, by date") << QStringLiteral("planned") << QStringLiteral("manual:asc") << false << true;
        QTest::newRow("planned, by title") << QStringLiteral("planned") << QStringLiteral("alphabetical:asc") << false
                                           << false;
        QTest::newRow("completed") << QStringLiteral("completed") << QStringLiteral("manual:asc") << false << false;
        QTest::newRow("today") << QStringLiteral("today") << QStringLiteral("manual:asc") << true << true;
    }
    void onlyRowsTheClockDecidesFollowIt()
    {
        QFETCH(QString, scope);
        QFETCH(QString, sort);
        QFETCH(bool, now);
        QFETCH(bool, tomorrow);
        Fixture f(scope);
        f.settings.setSort(ListSort::fromStored(sort), *ListScope::fromKey(scope));
        // Asked of the same page before and after one day, with no edit between, so a changed
        // answer can come from the clock alone.
        QCOMPARE(f.page->listRows().followsClock(), now);
        f.clock.advance(std::chrono::hours(24));
        QCOMPARE(f.page->listRows().followsClock(), tomorrow);
    }

    void theMetaLineFlagsFollowThePage()
    {
        // Book flights (3): in list 105 and in Today.
        Fixture planned(QStringLiteral("planned"));
        // Planned names neither the list nor Today in its page or section titles, so the row has
        // to show both marks. The two pages below each leave out the mark that would repeat what
        // the page already says.
        QVERIFY(metaIDs(*planned.page, QStringLiteral("3")).contains(QStringLiteral("list")));
        QVERIFY(metaIDs(*planned.page, QStringLiteral("3")).contains(QStringLiteral("today")));
        Fixture today(QStringLiteral("today"));
        QVERIFY(metaIDs(*today.page, QStringLiteral("3")).contains(QStringLiteral("list")));
        // The check before this one found another mark on the same row, so the row exists and the
        // missing mark means something.
        QVERIFY(!metaIDs(*today.page, QStringLiteral("3")).contains(QStringLiteral("today")));
        Fixture all(QStringLiteral("all"));
        // All in its manual order is grouped by list, and the section title already names it.
        QVERIFY(!metaIDs(*all.page, QStringLiteral("3")).contains(QStringLiteral("list")));
        QVERIFY(metaIDs(*all.page, QStringLiteral("3")).contains(QStringLiteral("today")));
    }

    void theEmptyHintWaitsForTheStore()
    {
        // Not loaded yet: nothing to say.
        Fixture notLoaded(QStringLiteral("list-999"), false);
        QVERIFY(!kinds(*notLoaded.page).contains(QStringLiteral("empty")));
        test::syncAwait(notLoaded.store.load());
        // Exactly these two rows: the page notices the end of the load by itself, and there is no
        // section title and no completed header around the hint.
        QCOMPARE(kinds(*notLoaded.page), (QStringList{QStringLiteral("empty"), QStringLiteral("spacer")}));
        QCOMPARE(column(*notLoaded.page, "text", QStringLiteral("empty")),
                 QStringList{QStringLiteral("No to-dos yet")});
        // The sample account has no list 999, so the title falls back to a general word.
        QCOMPARE(notLoaded.page->title(), QStringLiteral("List"));

        // The Completed page also waits for the completed to-dos.
        Fixture completed(QStringLiteral("completed"));
        // Loading the store does not bring the completed to-dos. They are fetched when the page
        // comes on screen, and until then the page must not claim that there are none.
        QVERIFY(!kinds(*completed.page).contains(QStringLiteral("empty")));
        QVERIFY(!completed.page->showsAddBar());
        completed.page->pageShown();
        QTRY_VERIFY(completed.store.completedLoaded());
        QVERIFY(!taskIDs(*completed.page).isEmpty());
        // The whole page is about completed to-dos, so no header sets them apart, unlike on the
        // other pages.
        QVERIFY(!kinds(*completed.page).contains(QStringLiteral("doneHeader")));
    }

    void theSharedBarNamesThePeople()
    {
        Fixture shared(QStringLiteral("list-106"));
        QCOMPARE(kinds(*shared.page).first(), QStringLiteral("shared"));
        const Person owner = *shared.store.person(QStringLiteral("301"));
        QCOMPARE(column(*shared.page, "text", QStringLiteral("shared")),
                 QStringList{QStringLiteral("Shared by ") + owner.name});

        // The same person on the other side: this list is the user's own and is shared with 301,
        // so the bar says "with" and uses the short name.
        Fixture own(QStringLiteral("list-103"));
        QCOMPARE(column(*own.page, "text", QStringLiteral("shared")),
                 QStringList{QStringLiteral("Shared with ") + owner.shortName()});

        Fixture plain(QStringLiteral("list-101"));
        QVERIFY(!kinds(*plain.page).contains(QStringLiteral("shared")));
    }

    void aListBackgroundPaintsThePage()
    {
        Fixture f(QStringLiteral("list-101"));
        QCOMPARE(f.page->backdropName(), QString());
        QVERIFY(!f.page->lightForeground());
        f.store.setBackground(*f.store.list(QStringLiteral("101")), QStringLiteral("ocean"));
        // The page was open when the background changed, so it has to pick up the change from the
        // store.
        QCOMPARE(f.page->backdropName(), QStringLiteral("ocean"));
        QCOMPARE(f.page->backdropColors().size(), 3);
        QVERIFY(f.page->lightForeground());
        f.store.setBackground(*f.store.list(QStringLiteral("101")), QStringLiteral("sand"));
        // Both are backgrounds, yet only one takes light text. The answer depends on which
        // background is set, not on whether there is one.
        QVERIFY(!f.page->lightForeground());
    }

    // ---- the check circle and the undo toast ----

    void theCheckCompletesOnceAfterTheDelay()
    {
        Fixture f(QStringLiteral("inbox"));
        const QString id = QStringLiteral("5");
        QVERIFY(f.isOpen(id));

        f.page->check(id);
        f.page->check(id); // a double click
        // The first click only marks the row and starts the delay. The second finds the check
        // already waiting and must not start another.
        QVERIFY(f.page->rowValue(f.page->rowOf(id), QStringLiteral("checking")).toBool());
        // Nothing but the fill happens at the click.
        QVERIFY(f.isOpen(id));
        QVERIFY(!f.page->undoOffered());

        // The delay runs on the fixture's clock, so both sides of the limit can be met exactly: at
        // 349 ms the to-do is still open, at 350 ms it is completed.
        f.clock.advance(349ms);
        QVERIFY(f.isOpen(id));
        f.clock.advance(1ms);
        QVERIFY(!f.isOpen(id));
        QCOMPARE(f.page->rowOf(id), -1);
        // One entry for two clicks. A second completion would have played the sound twice.
        QCOMPARE(m_sounds, QStringList{QStringLiteral("complete")});
        QVERIFY(f.page->undoOffered());

        // Undo brings it back with an empty circle.
        f.page->undo();
        QVERIFY(f.isOpen(id));
        QVERIFY(!f.page->undoOffered());
        // The mark of a waiting check must have been cleared with the completion. Otherwise the
        // row would come back with a filled circle.
        QVERIFY(!f.page->rowValue(f.page->rowOf(id), QStringLiteral("checking")).toBool());
    }

    void aFilledCircleASelectionOrAnAnnouncedChangeTouchesOneRow()
    {
        Fixture f(QStringLiteral("inbox"));
        const QString id = QStringLiteral("5");
        QSignalSpy changed(f.page.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(f.page.get(), &QAbstractItemModel::modelReset);
        // True if something was announced since the last call and each signal covers this one row,
        // from its first index to its last. A to-do without a row fails. The spy is emptied at the
        // end, so the next call sees later signals only.
        const auto onlyTheRowOf = [&](const QString& taskId) {
            const int row = f.page->rowOf(taskId);
            bool only = row >= 0 && !changed.isEmpty();
            for (const QList<QVariant>& signal : changed)
                only = only && signal.at(0).value<QModelIndex>().row() == row &&
                       signal.at(1).value<QModelIndex>().row() == row;
            changed.clear();
            return only;
        };

        f.page->check(id);
        QVERIFY(onlyTheRowOf(id));
        QVERIFY(f.page->rowValue(f.page->rowOf(id), QStringLiteral("checking")).toBool());
        f.page->updateTasks({QStringLiteral("6")});
        QVERIFY(onlyTheRowOf(QStringLiteral("6")));

        f.page->startSelecting();
        // Entering selection mode may change what many rows show. Those signals are dropped so
        // that the next check sees the single selection alone.
        changed.clear();
        f.page->toggleSelected(QStringLiteral("6"));
        QVERIFY(onlyTheRowOf(QStringLiteral("6")));
        QVERIFY(f.page->rowValue(f.page->rowOf(QStringLiteral("6")), QStringLiteral("selected")).toBool());
        QCOMPARE(f.page->title(), QStringLiteral("1 selected"));
        // Covers the whole test, so turning selection mode on may not reset the model either. A
        // reset would make a view build all its rows anew.
        QCOMPARE(reset.count(), 0);
    }

    void theUndoToastLeavesFiveSecondsAfterTheLastCompletion()
    {
        Fixture f(QStringLiteral("inbox"));
        f.page->check(QStringLiteral("5"));
        f.clock.advance(350ms);
        f.clock.advance(3s);
        f.page->check(QStringLiteral("12"));
        f.clock.advance(350ms);
        // Five seconds after the first completion the second is still offered ...
        f.clock.advance(4999ms);
        // Counted from the start: the first completion is at 350 ms, the second check at 3350 and
        // its completion at 3700. Now it is 8699, long past 5350, where the first offer would have
        // ended, and 1 ms before 8700, where the second does.
        QVERIFY(f.page->undoOffered());
        // ... until five seconds after the second.
        f.clock.advance(1ms);
        QVERIFY(!f.page->undoOffered());
        // Too late: undo does nothing.
        f.page->undo();
        // The undo call came after the offer had closed, so the to-do must stay completed.
        QVERIFY(!f.isOpen(QStringLiteral("12")));
    }

    void aPendingCheckOutlivesItsPage()
    {
        Fixture f(QStringLiteral("inbox"));
        f.page->check(QStringLiteral("5"));
        f.page.reset(); // the page left the screen
        // Nothing may tie the waiting check to the page that began it. f.page is null here, and
        // the clock alone has to complete the to-do.
        f.clock.advance(350ms);
        QVERIFY(!f.isOpen(QStringLiteral("5")));
    }

    void aCheckOfAToDoThatWentMeanwhileDoesNothing()
    {
        Fixture f(QStringLiteral("inbox"));
        f.page->check(QStringLiteral("5"));
        f.store.remove(f.task(QStringLiteral("5")));
        f.clock.advance(350ms);
        // The delay ends on a to-do that was deleted in between. Neither a sound nor an undo offer
        // may appear, since nothing was completed.
        QVERIFY(m_sounds.isEmpty());
        QVERIFY(!f.store.justCompleted());
    }

    // ---- the row's own buttons ----

    void theStarTurnsTheImportanceOver()
    {
        Fixture f(QStringLiteral("inbox"));
        const QString id = QStringLiteral("5"); // `important` missing
        QVERIFY(!f.page->rowValue(f.page->rowOf(id), QStringLiteral("important")).toBool());
        f.page->toggleImportant(id);
        QCOMPARE(f.task(id).important, std::optional<bool>(true));
        QVERIFY(f.page->rowValue(f.page->rowOf(id), QStringLiteral("important")).toBool());
        f.page->toggleImportant(id);
        // Turning it back stores false and doesn't restore the missing value: the field goes from
        // missing to true to false.
        QCOMPARE(f.task(id).important, std::optional<bool>(false));
    }

    void aCompletedRowReopens()
    {
        Fixture f(QStringLiteral("list-102"));
        // The row of a completed to-do exists only once these are loaded, and every check below
        // needs it.
        test::syncAwait(f.store.loadCompleted());
        const QString bread = QStringLiteral("24");
        QVERIFY(f.page->rowValue(f.page->rowOf(bread), QStringLiteral("completed")).toBool());
        // A completed to-do has no leading swipe actions, and only Delete in its menu.
        QVERIFY(actionIDs(*f.page, bread, "leadingActions").isEmpty());
        QCOMPARE(entryIDs(f.page->contextMenu(bread)), QStringList{QStringLiteral("delete")});
        f.page->reopen(bread);
        QVERIFY(f.isOpen(bread));
    }

    void titleClicksAndTheCalendarAreHandedToTheWindow()
    {
        Fixture f(QStringLiteral("inbox"));
        QSignalSpy opened(f.page.get(), &ListPageModel::openTaskRequested);
        QSignalSpy calendar(f.page.get(), &ListPageModel::calendarRequested);
        f.page->open(QStringLiteral("5"));
        f.page->rowAction(QStringLiteral("5"), QStringLiteral("calendar"));
        // An id without a to-do must not reach the window. The count of 1 below includes this
        // call.
        f.page->open(QStringLiteral("no such to-do"));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("5"));
        QCOMPARE(calendar.count(), 1);
    }

    // ---- swipe actions and the context menu ----

    void theActionsOfARowDependOnTheToDo_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("task");
        QTest::addColumn<QStringList>("leading");
        QTest::addColumn<QStringList>("trailing");
        QTest::addColumn<QStringList>("menu");

        // Compared in order, so a new entry must be added here at its place. The menu has its own
        // ids where it differs from the swipe: "toggleTodayMenu" beside "toggleToday", and
        // "delete", which asks whatever the setting says, beside "swipeDelete".
        const QStringList full{"toggleTodayMenu", "toggleImportant", "dueToday",
                               "dueTomorrow",     "calendar",        "move",
                               ">Assign to",      "duplicate",       "delete"};
        QTest::newRow("own to-do") << "inbox"
                                   << "5" << QStringList{"toggleToday", "move"} << QStringList{"swipeDelete"}
                                   << full;
        // Someone else's to-do in their shared list: no move, and not deletable.
        QTest::newRow("someone else's")
            << "list-106"
            << "28" << QStringList{"toggleToday"} << QStringList{}
            << QStringList{"toggleTodayMenu", "toggleImportant", "dueToday", "dueTomorrow",
                           "calendar",        ">Assign to",      "duplicate"};
        // Created by the person in a list the store knows: deletable though owned by someone else.
        QTest::newRow("created by me")
            << "list-106"
            << "29" << QStringList{"toggleToday"} << QStringList{"swipeDelete"}
            << QStringList{"toggleTodayMenu", "toggleImportant", "dueToday",  "dueTomorrow",
                           "calendar",        ">Assign to",      "duplicate", "delete"};
        // Seen only because it was assigned: handed back instead of reassigned.
        QTest::newRow("only assigned")
            << "assigned"
            << "30" << QStringList{"toggleToday"} << QStringList{}
            << QStringList{"toggleTodayMenu", "toggleImportant", "dueToday", "dueTomorrow",
                           "calendar",        "handBack",        "duplicate"};
    }
    void theActionsOfARowDependOnTheToDo()
    {
        QFETCH(QString, scope);
        QFETCH(QString, task);
        QFETCH(QStringList, leading);
        QFETCH(QStringList, trailing);
        QFETCH(QStringList, menu);
        Fixture f(scope);
        // Two of the data rows expect no trailing actions at all. An empty list says something
        // only if the to-do really has a row on this page.
        QVERIFY(f.page->rowOf(task) >= 0);
        QCOMPARE(actionIDs(*f.page, task, "leadingActions"), leading);
        QCOMPARE(actionIDs(*f.page, task, "trailingActions"), trailing);
        QCOMPARE(entryIDs(f.page->contextMenu(task)), menu);
    }

    void theAssignSubmenuNamesThePeople()
    {
        Fixture f(QStringLiteral("list-103"));
        const QString id = QStringLiteral("9"); // assigned to 301
        const QVariantList assign = entryNamed(f.page->contextMenu(id), QStringLiteral("Assign to"))
                                        .value(QStringLiteral("children"))
                                        .toList();
        const QStringList texts = [&] {
            QStringList out;
            for (const QVariant& v : assign)
                out << v.toMap().value(QStringLiteral("text")).toString();
            return out;
        }();
        // The user is offered as "Me", not by name. "Nobody" ends the list because there is an
        // assignment to take away.
        QVERIFY(texts.contains(QStringLiteral("Me")));
        QCOMPARE(texts.last(), QStringLiteral("Nobody"));
        const Person colleague = *f.store.person(QStringLiteral("301"));
        QVERIFY(entryNamed(assign, colleague.name).value(QStringLiteral("checked")).toBool());

        f.page->rowAction(id, QStringLiteral("assign"), QString());
        QVERIFY(!f.task(id).assigned_to);
        // Unassigned: no "Nobody", no checkmark.
        const QVariantList again = entryNamed(f.page->contextMenu(id), QStringLiteral("Assign to"))
                                       .value(QStringLiteral("children"))
                                       .toList();
        QVERIFY(entryNamed(again, QStringLiteral("Nobody")).isEmpty());
        for (const QVariant& v : again)
            QVERIFY(!v.toMap().value(QStringLiteral("checked")).toBool());
        f.page->rowAction(id, QStringLiteral("assign"), QStringLiteral("302"));
        QCOMPARE(f.task(id).assigned_to->value, QStringLiteral("302"));
    }

    void rowActionsReachTheStore()
    {
        Fixture f(QStringLiteral("inbox"));
        const QString id = QStringLiteral("5"); // in Today, not important
        // To-do 5 starts in Today. The swipe action takes it out and the menu action puts it back,
        // so both ids must lead to the same switch.
        f.page->rowAction(id, QStringLiteral("toggleToday"));
        QCOMPARE(f.task(id).in_my_day, std::optional<bool>(false));
        f.page->rowAction(id, QStringLiteral("toggleTodayMenu"));
        QCOMPARE(f.task(id).in_my_day, std::optional<bool>(true));
        f.page->rowAction(id, QStringLiteral("toggleImportant"));
        QCOMPARE(f.task(id).important, std::optional<bool>(true));

        // Due tomorrow: the next day at 17:00 local time, whatever the time now.
        f.page->rowAction(id, QStringLiteral("dueTomorrow"));
        // The store keeps the due time as server text, so it is parsed first. The date and the
        // hour are then read in the local calendar, because 17:00 is meant as local time.
        const QDateTime due = *parseServerDate(*f.task(id).due_at);
        const Calendar calendar = Calendar::current();
        QCOMPARE(calendar.dateOf(due), calendar.dateOf(f.clock.currentDateTime()).addDays(1));
        QCOMPARE(calendar.timeOf(due), QTime(17, 0));
        f.page->rowAction(id, QStringLiteral("dueToday"));
        QCOMPARE(calendar.dateOf(*parseServerDate(*f.task(id).due_at)),
                 calendar.dateOf(f.clock.currentDateTime()));

        f.page->rowAction(QStringLiteral("30"), QStringLiteral("handBack"));
        // Handing back is more than removing the assignment. The to-do was visible only because of
        // it, so the store no longer knows it.
        QVERIFY(!f.isKnown(QStringLiteral("30")));

        const auto before = f.store.tasks().size();
        f.page->rowAction(id, QStringLiteral("duplicate"));
        // The copy arrives later than the call returns, so the size is polled. `before` is read
        // after the hand-back, which removed a to-do itself.
        QTRY_COMPARE(f.store.tasks().size(), before + 1);
    }

    void aFullLeadingSwipeRunsTheFirstAction_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("selecting");
        QTest::addColumn<QString>("ran");

        // To-do 5 is open and in Today: its first leading action takes it out.
        QTest::newRow("full leading") << "5" << 300.0 << 400.0 << false << "toggleToday";
        // 240 of 400 is 0.6 and still runs the action, while 239 of 400 is 0.5975 and does not.
        // The limit is a share of the row's width and belongs to the full swipe.
        QTest::newRow("at the share") << "5" << 240.0 << 400.0 << false << "toggleToday";
        QTest::newRow("below the share") << "5" << 239.0 << 400.0 << false << "";
        // A negative distance is a swipe to the trailing side. Even at 390 of 400 it runs nothing,
        // so a to-do can't be deleted by swiping far.
        QTest::newRow("trailing has no full swipe") << "5" << -390.0 << 400.0 << false << "";
        // Without a width there is no share to work out, and the swipe must count as not full.
        QTest::newRow("no width") << "5" << 300.0 << 0.0 << false << "";
        QTest::newRow("selection mode") << "5" << 300.0 << 400.0 << true << "";
        QTest::newRow("unknown to-do") << "nope" << 300.0 << 400.0 << false << "";
    }

    void aFullLeadingSwipeRunsTheFirstAction()
    {
        QFETCH(QString, id);
        QFETCH(double, distance);
        QFETCH(double, width);
        QFETCH(bool, selecting);
        QFETCH(QString, ran);

        Fixture f(QStringLiteral("inbox"));
        // Even a swipe that would delete at once must not do so by a full trailing swipe.
        f.settings.setConfirmDelete(false);
        if (selecting)
            f.page->startSelecting();
        // A copy of all open to-dos. Where nothing should run, the whole list is compared, so a
        // change to any other to-do would show as well.
        const std::vector<TodoTask> before = f.store.tasks();
        QCOMPARE(f.page->swipeReleased(id, distance, width), ran);
        if (ran.isEmpty()) {
            QCOMPARE(f.store.tasks(), before);
            QCOMPARE(f.page->deletingTaskId(), QString());
        } else {
            QCOMPARE(f.task(id).in_my_day, std::optional<bool>(false));
        }
    }

    void deletingAsksAsTheSettingSays()
    {
        Fixture f(QStringLiteral("inbox"));
        // The swipe asks while "confirm_delete" is on (its default) ...
        f.page->rowAction(QStringLiteral("5"), QStringLiteral("swipeDelete"));
        // The action only notes which to-do is being asked about. confirmDeleteTask() takes no id
        // and works on this one, and cancelDeleteTask() clears it.
        QCOMPARE(f.page->deletingTaskId(), QStringLiteral("5"));
        QVERIFY(f.isKnown(QStringLiteral("5")));
        f.page->cancelDeleteTask();
        QCOMPARE(f.page->deletingTaskId(), QString());
        QVERIFY(f.isKnown(QStringLiteral("5")));
        f.page->rowAction(QStringLiteral("5"), QStringLiteral("swipeDelete"));
        f.page->confirmDeleteTask();
        QVERIFY(!f.isKnown(QStringLiteral("5")));

        // ... and deletes at once when it is off, while the menu's Delete still asks.
        f.settings.setConfirmDelete(false);
        f.page->rowAction(QStringLiteral("12"), QStringLiteral("delete"));
        QCOMPARE(f.page->deletingTaskId(), QStringLiteral("12"));
        QVERIFY(f.isKnown(QStringLiteral("12")));
        f.page->cancelDeleteTask();
        f.page->rowAction(QStringLiteral("12"), QStringLiteral("swipeDelete"));
        QVERIFY(!f.isKnown(QStringLiteral("12")));
        // A swipe that deletes at once must leave no question open behind it.
        QCOMPARE(f.page->deletingTaskId(), QString());
    }

    void theMoveSheetOffersTasksAndTheShownLists()
    {
        Fixture f(QStringLiteral("list-101"));
        const QString id = QStringLiteral("16"); // in 101
        f.page->rowAction(id, QStringLiteral("move"));
        QVERIFY(f.page->moveSheetShown());
        const QVariantList rows = f.page->moveDestinations();
        QCOMPARE(rows.first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Tasks"));
        QCOMPARE(rows.first().toMap().value(QStringLiteral("listId")).toString(), QString());
        // One row for "Tasks", the place without a list, and one for each list the store shows.
        QCOMPARE(rows.size(), qsizetype(1 + f.store.shownLists().size()));
        QStringList checked;
        for (const QVariant& v : rows) {
            if (v.toMap().value(QStringLiteral("checked")).toBool())
                checked << v.toMap().value(QStringLiteral("listId")).toString();
        }
        QCOMPARE(checked, QStringList{QStringLiteral("101")});

        f.page->moveTo(QStringLiteral("102"));
        QVERIFY(!f.page->moveSheetShown());
        QCOMPARE(f.task(id).list_id->value, QStringLiteral("102"));
        // The page shows list 101, so the moved to-do loses its row there without a reload.
        QCOMPARE(f.page->rowOf(id), -1);

        // Cancel moves nothing.
        f.page->rowAction(QStringLiteral("15"), QStringLiteral("move"));
        f.page->cancelMove();
        QCOMPARE(f.task(QStringLiteral("15")).list_id->value, QStringLiteral("101"));
    }

    void dragReorderingSavesTheSectionsOrder()
    {
        Fixture f(QStringLiteral("list-102"));
        QVERIFY(f.page->canReorder());
        const QStringList before = taskIDs(*f.page);
        QCOMPARE(before.size(), 3);
        const int first = f.page->rowOf(before[0]);
        const int last = f.page->rowOf(before[2]);
        // Both arguments are rows as they are before the move, and the second is where the row
        // ends up. This differs from Qt's own move signals, which name the row before which it
        // goes. With three to-dos A, B, C the result is B, C, A.
        QVERIFY(f.page->moveRow(first, last));
        QCOMPARE(taskIDs(*f.page), (QStringList{before[1], before[2], before[0]}));
        // The store has the new order too, so it isn't just a change in the rows of this page.
        QCOMPARE(ids(f.store.open(ListScope::list(QStringLiteral("102")))), taskIDs(*f.page));

        // Not on All (sections by list), not on a list of someone else, not while selecting.
        Fixture all(QStringLiteral("all"));
        QVERIFY(!all.page->canReorder());
        // moveRow() has to refuse by itself. A caller that doesn't ask canReorder() first gets
        // false and nothing moves.
        QVERIFY(
            !all.page->moveRow(all.page->rowOf(QStringLiteral("17")), all.page->rowOf(QStringLiteral("18"))));
        Fixture shared(QStringLiteral("list-106"));
        QVERIFY(!shared.page->canReorder());
        f.page->startSelecting();
        QVERIFY(!f.page->canReorder());
    }

    // ---- options menu and sort bar ----

    void theOptionsMenuFitsThePage_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("entries");
        const QStringList common{">Sort by", "toggleCompleted", "select", ">Send a copy", "print"};
        QTest::newRow("smart list") << "today" << common;
        // Sort and visibility don't apply here: the page has one order and its to-dos are all
        // completed.
        QTest::newRow("completed") << "completed" << QStringList{"select", ">Send a copy", "print"};
        QTest::newRow("own list") << "list-101"
                                  << common +
                                         QStringList{"|", "share", "edit", "duplicateList", "deleteList"};
        QTest::newRow("someone else's list") << "list-106" << common + QStringList{"|", "people"};
    }
    void theOptionsMenuFitsThePage()
    {
        QFETCH(QString, scope);
        QFETCH(QStringList, entries);
        Fixture f(scope);
        QCOMPARE(entryIDs(f.page->menuEntries()), entries);
    }

    void sortingFromTheMenuAndTheSortBar()
    {
        Fixture f(QStringLiteral("list-101"));
        const QString key = QStringLiteral("list-101");
        QVERIFY(!kinds(*f.page).contains(QStringLiteral("sort")));

        f.page->menuAction(QStringLiteral("sort"), QStringLiteral("created"));
        // Each key has a direction it starts with: creation date begins with the newest, the
        // alphabet with A. The choice is stored as key and direction under the page's scope key.
        QCOMPARE(f.settings.sorts().value(key), QStringLiteral("created:desc"));
        QCOMPARE(column(*f.page, "text", QStringLiteral("sort")),
                 QStringList{QStringLiteral("Sorted by Creation date")});
        QCOMPARE(column(*f.page, "symbol", QStringLiteral("sort")),
                 QStringList{QStringLiteral("arrow.down")});
        // Under a sort the place of a row follows from its data, so dragging is off.
        QVERIFY(!f.page->canReorder());

        f.page->reverseSort();
        QCOMPARE(f.settings.sorts().value(key), QStringLiteral("created:asc"));
        // Choosing the key again starts from its own direction.
        f.page->chooseSort(QStringLiteral("created"));
        // The direction was "asc" after the reversal. Choosing the same key again sets "desc" and
        // does not simply turn the direction over.
        QCOMPARE(f.settings.sorts().value(key), QStringLiteral("created:desc"));
        f.page->chooseSort(QStringLiteral("alphabetical"));
        QCOMPARE(f.settings.sorts().value(key), QStringLiteral("alphabetical:asc"));

        // The checked choice of the picker is the current key.
        const QVariantList keys = entryNamed(f.page->menuEntries(), QStringLiteral("Sort by"))
                                      .value(QStringLiteral("children"))
                                      .toList();
        QCOMPARE(keys.size(), 6);
        QVERIFY(entryNamed(keys, QStringLiteral("Alphabetically")).value(QStringLiteral("checked")).toBool());

        f.page->removeSort();
        // Removing the sort stores the manual order for this page and doesn't delete the entry.
        QCOMPARE(f.settings.sorts().value(key), QStringLiteral("manual:asc"));
        QVERIFY(!kinds(*f.page).contains(QStringLiteral("sort")));
    }

    void completedToDosShowAndHide()
    {
        Fixture f(QStringLiteral("list-102"));
        // Shown by default: coming on screen loads them.
        QVERIFY(!f.store.completedLoaded());
        f.page->pageShown();
        QTRY_VERIFY(f.store.completedLoaded());
        QCOMPARE(column(*f.page, "text", QStringLiteral("doneHeader")),
                 QStringList{QStringLiteral("Completed 1")});
        QVERIFY(f.page->rowOf(QStringLiteral("24")) >= 0);

        // Folding takes away the completed rows but keeps their header, so they can be unfolded
        // again. Hiding them by the menu, further down, takes the header away too and is stored in
        // the settings.
        f.page->toggleDoneExpanded();
        QCOMPARE(f.page->rowOf(QStringLiteral("24")), -1);
        QCOMPARE(column(*f.page, "expanded", QStringLiteral("doneHeader")),
                 QStringList{QStringLiteral("false")});
        f.page->toggleDoneExpanded();

        f.page->menuAction(QStringLiteral("toggleCompleted"));
        QVERIFY(f.settings.hideCompleted().contains(QStringLiteral("list-102")));
        QVERIFY(!kinds(*f.page).contains(QStringLiteral("doneHeader")));
        QCOMPARE(
            entryNamed(f.page->menuEntries(), QStringLiteral("Show completed")).value(QStringLiteral("icon")),
            QVariant(QStringLiteral("eye")));
        // The text sent and printed follows what the page shows.
        QVERIFY(!f.page->exportText().contains(QStringLiteral("[x]")));
        f.page->menuAction(QStringLiteral("toggleCompleted"));
        // The to-dos hidden a moment ago are back in the text without another load.
        QVERIFY(f.page->exportText().contains(QStringLiteral("[x] Bread")));
    }

    void showingCompletedLoadsThemOnce()
    {
        UserDefaults::standard().set(QStringLiteral("hide_completed"),
                                     QStringList{QStringLiteral("list-102")});
        Fixture f(QStringLiteral("list-102"));
        f.page->pageShown();
        // Gives a load that was wrongly started the time to finish. Without the pause the check
        // below would pass even if one was on its way.
        QTest::qWait(20);
        QVERIFY(!f.store.completedLoaded());
        f.page->toggleShowCompleted();
        QTRY_VERIFY(f.store.completedLoaded());
    }

    void listEntriesOfTheMenu()
    {
        Fixture f(QStringLiteral("list-103"));
        QSignalSpy share(f.page.get(), &ListPageModel::shareListRequested);
        QSignalSpy edit(f.page.get(), &ListPageModel::editListRequested);
        QSignalSpy dismiss(f.page.get(), &ListPageModel::dismissRequested);
        f.page->menuAction(QStringLiteral("share"));
        f.page->menuAction(QStringLiteral("edit"));
        QCOMPARE(share.count(), 1);
        QCOMPARE(edit.count(), 1);
        // The signal carries the list's present title as its second argument.
        QCOMPARE(edit.at(0).at(1).toString(), QStringLiteral("Work"));

        const auto listsBefore = f.store.lists().size();
        f.page->menuAction(QStringLiteral("duplicateList"));
        QTRY_COMPARE(f.store.lists().size(), listsBefore + 1);

        f.page->menuAction(QStringLiteral("deleteList"));
        QVERIFY(f.page->confirmingDeleteList());
        f.page->cancelDeleteList();
        QVERIFY(f.store.list(QStringLiteral("103")));
        f.page->menuAction(QStringLiteral("deleteList"));
        f.page->confirmDeleteList();
        QVERIFY(!f.store.list(QStringLiteral("103")));
        // One signal in the whole test: asking and cancelling must not close the page, and the
        // deletion closes it once.
        QCOMPARE(dismiss.count(), 1);
    }

    // ---- sending and printing ----

    void theListIsCopiedMailedAndPrinted()
    {
        Fixture f(QStringLiteral("list-102"));
        const QString text = f.page->exportText();
        QVERIFY(text.startsWith(QStringLiteral("Groceries\n\n[ ] ")));

        f.page->menuAction(QStringLiteral("copy"));
        QCOMPARE(QGuiApplication::clipboard()->text(), text);

        QList<QUrl> opened;
        // setOpener() returns the opener it replaces, which is put back right after the action and
        // before any check. A failing check returns from the test, and the lambda would otherwise
        // stay installed with a reference to a list that is gone.
        const auto previous = Workspace::setOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        f.page->menuAction(QStringLiteral("email"));
        Workspace::setOpener(previous);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].scheme(), QStringLiteral("mailto"));
        // The mail has no recipient. The one query item is the body, so there is no subject
        // either.
        QCOMPARE(opened[0].path(), QString());
        const QUrlQuery query(opened[0]);
        QCOMPARE(query.queryItems().size(), 1);
        QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
        // In a mailto link line breaks are written as CR LF. They are turned back into plain ones
        // below before the body is compared with the exported text.
        QVERIFY(body.contains(QStringLiteral("\r\n")));
        QCOMPARE(body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), text);

        QStringList printed;
        f.page->setPrinter([&](const QString& t, const QString& title) { printed << t << title; });
        f.page->menuAction(QStringLiteral("print"));
        // Printing may start after the menu action has returned, so the result is polled. The
        // printer gets the text first and the title of the page second.
        QTRY_COMPARE(printed, (QStringList{text, QStringLiteral("Groceries")}));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("groceries.pdf"));
        QVERIFY(f.page->printToPdf(pdf));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void aMailBodyCannotAddHeaders()
    {
        Fixture f(QStringLiteral("inbox"));
        f.store.rename(f.task(QStringLiteral("5")), QStringLiteral("Fish & chips?subject=x#1 + 2 = 3"));
        QList<QUrl> opened;
        const auto previous = Workspace::setOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        f.page->sendByEmail();
        Workspace::setOpener(previous);
        // value(0) gives an empty URL if nothing was opened, so the next check fails cleanly
        // instead of reading past the end.
        const QByteArray encoded = opened.value(0).toEncoded();
        QVERIFY(encoded.startsWith("mailto:?body="));
        const QByteArray body = encoded.mid(int(qstrlen("mailto:?body=")));
        // These must all be percent-encoded inside the body. A bare "&" or "=" would begin another
        // mail field, "#" would cut the rest off as a fragment, and "+" may be read as a space.
        for (const char c : {'&', '?', '#', '=', '+', ' ', '\n'})
            QVERIFY2(!body.contains(c), encoded.constData());
        // Decoding gives the title back unchanged, so the characters were encoded and not dropped.
        QVERIFY(QUrl::fromPercentEncoding(body).contains(QStringLiteral("Fish & chips?subject=x#1 + 2 = 3")));
    }

    // ---- selection mode ----

    void selectionModeActsOnTheSelectedToDos()
    {
        Fixture f(QStringLiteral("list-102"));
        test::syncAwait(f.store.loadCompleted());
        f.page->startSelecting();
        QVERIFY(f.page->selecting());
        QCOMPARE(f.page->title(), QStringLiteral("0 selected"));
        QVERIFY(!f.page->showsAddBar());
        // Selection rows have no swipe actions and no context menu.
        QVERIFY(actionIDs(*f.page, QStringLiteral("17"), "leadingActions").isEmpty());
        QVERIFY(f.page->contextMenu(QStringLiteral("17")).isEmpty());
        // Nothing selected: every button is off.
        QVERIFY(!f.page->canCompleteSelection() && !f.page->canMoveSelection() &&
                !f.page->canDeleteSelection());

        // Only a completed to-do: Done and Today off, Move and Delete on.
        f.page->toggleSelected(QStringLiteral("24"));
        QVERIFY(!f.page->canCompleteSelection());
        QVERIFY(f.page->canMoveSelection());
        QVERIFY(f.page->canDeleteSelection());
        // The method checks for itself and doesn't rely on the button being off. Selection mode
        // stays on, where a completion that went through would end it.
        f.page->completeSelection(); // disabled: nothing happens
        QVERIFY(f.page->selecting());

        f.page->toggleSelected(QStringLiteral("17"));
        f.page->toggleSelected(QStringLiteral("18"));
        QCOMPARE(f.page->title(), QStringLiteral("3 selected"));
        QVERIFY(f.page->rowValue(f.page->rowOf(QStringLiteral("17")), QStringLiteral("selected")).toBool());
        // Toggling a selected to-do takes it out, which leaves 17 and 18. 18 was added last, and
        // the undo offer at the end expects it to be completed last.
        f.page->toggleSelected(QStringLiteral("24"));
        QVERIFY(!f.page->rowValue(f.page->rowOf(QStringLiteral("24")), QStringLiteral("selected")).toBool());

        f.page->completeSelection();
        QVERIFY(!f.isOpen(QStringLiteral("17")));
        QVERIFY(!f.isOpen(QStringLiteral("18")));
        QVERIFY(!f.page->selecting());
        QCOMPARE(f.page->selectionCount(), 0);
        // Each completion counts as one: the toast offers the last.
        QCOMPARE(f.store.justCompleted()->id.value, QStringLiteral("18"));
    }

    void selectionTodayMoveAndDelete()
    {
        Fixture f(QStringLiteral("list-102"));
        f.page->startSelecting();
        f.page->toggleSelected(QStringLiteral("17"));
        f.page->todaySelection();
        // The action ends selection mode after it has changed the to-do, and the next
        // startSelecting() begins with no ids.
        QCOMPARE(f.task(QStringLiteral("17")).in_my_day, std::optional<bool>(true));
        QVERIFY(!f.page->selecting());

        // Move: the sheet for the selection; after the move selection mode ends.
        f.page->startSelecting();
        QCOMPARE(f.page->selectionCount(), 0); // starts empty
        f.page->toggleSelected(QStringLiteral("17"));
        f.page->toggleSelected(QStringLiteral("18"));
        f.page->moveSelection();
        QVERIFY(f.page->moveSheetShown());
        // Two to-dos: no row is checked.
        for (const QVariant& v : f.page->moveDestinations())
            QVERIFY(!v.toMap().value(QStringLiteral("checked")).toBool());
        f.page->cancelMove();
        QVERIFY(f.page->selecting()); // closing the sheet keeps the selection
        // The same two ids are still selected, so the sheet can be opened again. moveTo() then
        // moves both and ends selection mode, which cancelling did not.
        f.page->moveSelection();
        f.page->moveTo(QStringLiteral("101"));
        QVERIFY(!f.page->selecting());
        QCOMPARE(f.task(QStringLiteral("17")).list_id->value, QStringLiteral("101"));

        // Delete asks with the count of the selected ids.
        f.page->startSelecting();
        f.page->toggleSelected(QStringLiteral("19"));
        // No to-do has this id. The title counts it nevertheless, giving 2, and the deletion must
        // pass over it and still delete 19.
        f.page->toggleSelected(QStringLiteral("gone"));
        f.page->askDeleteSelection();
        QVERIFY(f.page->confirmingDeleteSelection());
        QCOMPARE(f.page->deleteSelectionTitle(), QStringLiteral("Delete 2 to-dos?"));
        f.page->cancelDeleteSelection();
        QVERIFY(f.page->selecting());
        QVERIFY(f.isKnown(QStringLiteral("19")));
        f.page->askDeleteSelection();
        f.page->confirmDeleteSelection();
        QVERIFY(!f.isKnown(QStringLiteral("19")));
        QVERIFY(!f.page->selecting());
    }

    void selectionOfSomeoneElsesToDoCannotMoveOrDelete()
    {
        Fixture f(QStringLiteral("list-106"));
        f.page->startSelecting();
        f.page->toggleSelected(QStringLiteral("29")); // created by the person
        // The right to move and the right to delete differ: the list belongs to someone else, so
        // its to-dos can't be moved, though the user may delete the one they created.
        QVERIFY(!f.page->canMoveSelection());
        QVERIFY(f.page->canDeleteSelection());
        f.page->toggleSelected(QStringLiteral("28"));
        // One to-do that may not be deleted is enough to switch the button off for the whole
        // selection.
        QVERIFY(!f.page->canDeleteSelection());
        f.page->endSelecting();
        QCOMPARE(f.page->selectionCount(), 0);
    }

    // ---- the add bar ----

    void theAddBarOpensTheQuickAddSheetForThePage()
    {
        Fixture f(QStringLiteral("list-101"));
        f.page->openAddSheet();
        QVERIFY(f.page->addSheetShown());
        AddTaskSheetModel* sheet = f.page->addSheet();
        // Checked before the first use, because the sheet model exists for an open sheet. The
        // pointer isn't used again after the wait for the sheet to close.
        QVERIFY(sheet);
        QVERIFY(sheet->listChipOn()); // preset to the page's list
        sheet->setTitle(QStringLiteral("Fix the gate"));
        sheet->save();
        QTRY_VERIFY(!f.page->addSheetShown());
        bool found = false;
        // Looks through all open to-dos, since the new one's id isn't known. The list is tested
        // for presence before it is read, because a to-do may have none.
        for (const auto& t : f.store.tasks())
            found |= t.title == QStringLiteral("Fix the gate") && t.list_id &&
                     t.list_id->value == QStringLiteral("101");
        QVERIFY(found);

        Fixture assigned(QStringLiteral("assigned"));
        QVERIFY(!assigned.page->showsAddBar());
        // openAddSheet() refuses by itself on a page without an add bar, so a shortcut or another
        // caller can't open the sheet there.
        assigned.page->openAddSheet();
        QVERIFY(!assigned.page->addSheetShown());
    }
};

// The include below it brings in the generated meta-object code, which a Q_OBJECT class declared
// in a .cpp file needs in that same file.
VELTO_TEST_MAIN(tst_ListPageModel)
#include "tst_ListPageModel.moc"

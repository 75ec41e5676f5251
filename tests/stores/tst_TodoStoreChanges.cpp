// How the to-do store announces its changes and what its views by address give: an edit of one
// to-do names that to-do, a load names none (anything may have changed), and the one-pass counts
// equal the counts of each page.

#include "core/scopes/ListScope.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "support/StoreOnClock.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;

namespace {

struct DemoFixture : test::DemoStoreOnClock {
    TodoTask firstPlain() const
    {
        for (const auto& t : store.everyActive()) {
            if (!t.repeat)
                return t;
        }
        return {};
    }
};

/// Records what changedTaskIDs() said at each `changed`.
struct ChangeLog {
    std::vector<std::optional<QStringList>> seen;
    explicit ChangeLog(TodoStore& store)
    {
        QObject::connect(&store, &TodoStore::changed, &store,
                         [this, &store] { seen.push_back(store.changedTaskIDs()); });
    }
};

} // namespace

class tst_TodoStoreChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneEditNamesItsToDo_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("important") << "important";
        QTest::newRow("complete") << "complete";
        QTest::newRow("remove") << "remove";
    }

    void oneEditNamesItsToDo()
    {
        QFETCH(QString, edit);
        DemoFixture f;
        const TodoTask task = f.firstPlain();
        QVERIFY(!task.id.value.isEmpty());
        ChangeLog log(f.store);
        QSignalSpy edited(&f.store, &TodoStore::tasksEdited);
        const quint64 before = f.store.revision();
        if (edit == QLatin1String("important"))
            f.store.setImportant(task, task.important != true);
        else if (edit == QLatin1String("complete"))
            f.store.complete(task);
        else
            f.store.remove(task);
        QVERIFY(!log.seen.empty());
        QVERIFY(f.store.revision() > before);
        // Every announcement about the to-do itself names it; the removal also drops its steps,
        // which is a change of another field and so names none.
        QVERIFY(log.seen.front().has_value());
        QCOMPARE(*log.seen.front(), QStringList{task.id.value});
        QVERIFY(edited.count() >= 1);
        QCOMPARE(edited.first().first().toStringList(), QStringList{task.id.value});
        // Outside the announcement nothing is claimed.
        QVERIFY(!f.store.changedTaskIDs().has_value());
    }

    void aSignOutNamesNoToDo()
    {
        DemoFixture f;
        ChangeLog log(f.store);
        f.store.signedOut();
        QVERIFY(!log.seen.empty());
        QVERIFY(!log.seen.front().has_value());
    }

    void theViewsFollowEachRevision()
    {
        DemoFixture f;
        const TodoTask task = f.firstPlain();
        const auto countBefore = f.store.activeRefs().size();
        f.store.complete(task);
        QCOMPARE(f.store.activeRefs().size(), countBefore - 1);
        for (const TodoTask* t : f.store.activeRefs())
            QVERIFY(t->id.value != task.id.value);
    }

    void oneCountingPassEqualsEachPagesCount()
    {
        DemoFixture f;
        std::vector<ListScope> scopes = ListScope::builtIn();
        for (const TaskList& list : f.store.lists())
            scopes.push_back(ListScope::list(list.id.value));
        scopes.push_back(ListScope::list(QStringLiteral("no-such-list")));
        const std::vector<qsizetype> counts = f.store.openCounts(scopes);
        QCOMPARE(counts.size(), scopes.size());
        for (std::size_t i = 0; i < scopes.size(); ++i) {
            const ListScope& scope = scopes[i];
            const qsizetype expected = scope.kind() == ListScope::Kind::completed
                                           ? qsizetype(f.store.shownCompleted().size())
                                           : qsizetype(f.store.open(scope).size());
            QVERIFY2(counts[i] == expected, qPrintable(scope.key()));
        }
        QCOMPARE(f.store.openCount(ListScope::today()), qsizetype(f.store.today().size()));
    }
};

VELTO_TEST_MAIN(tst_TodoStoreChanges)
#include "tst_TodoStoreChanges.moc"

/*
 * Checks how AssignmentNotice::check decides which assigned to-dos to announce. It compares the
 * open ones assigned to the person by someone else with the ids stored under seenKey, shows a
 * notice for each new one and stores the current ids. Each table row seeds that key, builds its
 * to-dos from short specs and records the notices through a callback, then compares both the
 * notices and the stored list. Two further tests cover a sign-out while a notice is showing, and
 * demo mode.
 */
#include "platform/UserDefaults.h"
#include "stores/AssignmentNotice.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QtTest>

using namespace velto;

namespace {

/// A to-do assigned as "<id>:<assigned_to>:<assigned_by>[:done]"; an empty part is absent.
TodoTask assigned(const QString& spec)
{
    // Empty parts are kept, so positions hold, and value() gives an empty string past the end.
    // "1:5:" thus has an assignee but no assigner, and "1:5:7:done" fills all four parts.
    const QStringList parts = spec.split(QLatin1Char(':'));
    TodoTask t;
    t.id = FlexibleID(parts.value(0));
    t.title = QStringLiteral("To-do ") + parts.value(0);
    if (!parts.value(1).isEmpty())
        t.assigned_to = FlexibleID(parts.value(1));
    if (!parts.value(2).isEmpty())
        t.assigned_by = FlexibleID(parts.value(2));
    if (parts.value(3) == QLatin1String("done"))
        t.completed_at = QStringLiteral("2024-01-01T10:00:00.000Z");
    return t;
}

const QString key = QString::fromLatin1(AssignmentNotice::seenKey);

} // namespace

class tst_AssignmentNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Removing the key makes the absent rows start as a true first check. Demo mode is switched
    // off here too, because a failing check in the demo test would leave it on.
    void init()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        UserDefaults::standard().remove(key);
    }

    void check_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: key absent
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("announced"); // "<id> by <name or ->"
        QTest::addColumn<QStringList>("seenAfter");

        const QVariant absent;
        QTest::newRow("first check announces nothing") << absent << QStringList{"1:5:7", "2:5:8", "3:5:7"}
                                                       << QStringList{} << QStringList{"1", "2", "3"};
        // An empty list means an earlier check ran and found nothing, so to-do 1 is new and
        // announced. With the key absent the same to-do would only be stored.
        QTest::newRow("a stored empty list is no first check")
            << QVariant(QStringList{}) << QStringList{"1:5:7"} << QStringList{"1 by Ann"} << QStringList{"1"};
        // To-do 2 is already stored, so it brings no notice but keeps its place in the new list.
        // Assigner 8 is not among the people, so to-do 3 is announced without a name.
        QTest::newRow("only new ones, in the service's order")
            << QVariant(QStringList{"2"}) << QStringList{"3:5:8", "2:5:7", "1:5:7"}
            << QStringList{"3 by -", "1 by Ann"} << QStringList{"3", "2", "1"};
        QTest::newRow("assigned by the person themself")
            << QVariant(QStringList{}) << QStringList{"1:5:5"} << QStringList{} << QStringList{};
        QTest::newRow("no assigner") << QVariant(QStringList{}) << QStringList{"1:5:"} << QStringList{}
                                     << QStringList{};
        QTest::newRow("assigned to someone else")
            << QVariant(QStringList{}) << QStringList{"1:6:7"} << QStringList{} << QStringList{};
        // The stored list is rebuilt from the current open assignments, not added to, so the
        // completed to-do 1 drops out.
        QTest::newRow("a completed one is dropped from the seen list")
            << QVariant(QStringList{"1", "2"}) << QStringList{"1:5:7:done", "2:5:7"} << QStringList{}
            << QStringList{"2"};
        QTest::newRow("the same ones as at the last check")
            << QVariant(QStringList{"1", "2"}) << QStringList{"1:5:7", "3:6:7", "2:5:8"} << QStringList{}
            << QStringList{"1", "2"};
        QTest::newRow("the same ones in another order are stored in the new order")
            << QVariant(QStringList{"2", "1"}) << QStringList{"1:5:7", "2:5:8"} << QStringList{}
            << QStringList{"1", "2"};
        // This follows from the rebuilding: once an id has dropped out of the stored list, nothing
        // remembers it, and its return counts as new.
        QTest::newRow("one that comes back is announced again")
            << QVariant(QStringList{"2"}) << QStringList{"1:5:7"} << QStringList{"1 by Ann"}
            << QStringList{"1"};
        QTest::newRow("a stored value of the wrong kind counts as absent")
            << QVariant(QStringLiteral("1")) << QStringList{"1:5:7"} << QStringList{} << QStringList{"1"};
    }
    void check()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, announced);
        QFETCH(QStringList, seenAfter);

        // An invalid variant stands for the absent key, so nothing is written and the state left
        // by init() stays.
        if (stored.isValid())
            QVERIFY(UserDefaults::standard().setValue(key, stored));
        std::vector<TodoTask> list;
        for (const QString& spec : tasks)
            list.push_back(assigned(spec));
        const std::vector<Person> people{{FlexibleID(QStringLiteral("7")), QStringLiteral("Ann"), {}, true}};

        QStringList shown;
        // syncAwait returns only once the check has ended, so the callback may safely hold a
        // reference to shown.
        test::syncAwait(AssignmentNotice::check(
            list, QStringLiteral("5"), people,
            [&shown](const TodoTask& task, const std::optional<QString>& by) -> QCoro::Task<> {
                shown << task.id.value + QStringLiteral(" by ") + by.value_or(QStringLiteral("-"));
                co_return;
            }));
        QCOMPARE(shown, announced);
        QCOMPARE(UserDefaults::standard().stringArray(key), std::optional<QStringList>(seenAfter));
    }

    // Both to-dos are new against the stored empty list, so two notices are due. The first one
    // signs out, after which the check must ask again before going on: the second notice is not
    // shown, and writing the ids 1 and 2 back would bring the removed key to life again.
    void aSignOutDuringANoticeKeepsTheSeenIdsGone()
    {
        QVERIFY(UserDefaults::standard().setValue(key, QVariant(QStringList{})));
        bool signedIn = true;
        int shown = 0;
        test::syncAwait(AssignmentNotice::check(
            {assigned(QStringLiteral("1:5:7")), assigned(QStringLiteral("2:5:7"))}, QStringLiteral("5"), {},
            [&](const TodoTask&, const std::optional<QString>&) -> QCoro::Task<> {
                ++shown;
                // What sign-out does while the notice is on screen.
                signedIn = false;
                UserDefaults::standard().remove(key);
                co_return;
            },
            [&] { return signedIn; }));
        QCOMPARE(shown, 1);
        QCOMPARE(UserDefaults::standard().stringArray(key), std::nullopt);
    }

    void demoModeLeavesEverythingAlone()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        // Outside demo mode this empty list would make to-do 1 new and announce it, so the silence
        // below can only come from demo mode.
        UserDefaults::standard().set(key, QStringList{});
        int shown = 0;
        test::syncAwait(AssignmentNotice::check({assigned(QStringLiteral("1:5:7"))}, QStringLiteral("5"), {},
                                                [&shown](const TodoTask&, const std::optional<QString>&) {
                                                    ++shown;
                                                    return QCoro::Task<>(
                                                        []() -> QCoro::Task<> { co_return; }());
                                                }));
        QCOMPARE(shown, 0);
        // The list is still there and still empty: demo mode neither adds the id nor removes the
        // key.
        QCOMPARE(UserDefaults::standard().stringArray(key), std::optional<QStringList>(QStringList{}));
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }
};

VELTO_TEST_MAIN(tst_AssignmentNotice)
#include "tst_AssignmentNotice.moc"

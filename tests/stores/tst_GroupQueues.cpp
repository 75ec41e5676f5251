// ctest-labels: unit net
#include "support/TestEnv.h"

#include "core/bridge/SharedStore.h"
#include "platform/AppEvents.h"
#include "stores/StoreOpsHarness.h"

#include <QSignalSpy>

// What the to-do store's load does with the completions and additions a widget or an extension
// queued in the app group's store: every id that can be sent is sent, one that never can is
// dropped, and the load does not wait for the queue.

using namespace velto;
using namespace velto::test;

namespace {

QByteArray taskReply(const QString& id)
{
    return QStringLiteral(R"({"id": %1, "title": "Done elsewhere"})").arg(id).toUtf8();
}

struct GroupRig {
    SharedStore::MemoryGroupDefaults group;
    SharedStore::UseGroupDefaults use{&group};
    FakeBackend backend;
    StoreRig rig;

    void queue(const QStringList& ids) { group.setValue(SharedStore::pendingCompletionsKey, ids); }
    QStringList stored() const { return group.value(SharedStore::pendingCompletionsKey).toStringList(); }
    QStringList patchedPaths() const
    {
        QStringList out;
        for (const RecordedRequest& r : backend.writes())
            if (r.method == QLatin1String("PATCH"))
                out << r.rawPath;
        return out;
    }
};

} // namespace

class tst_GroupQueues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // A sending of one test never runs on into the next.
        QTRY_VERIFY(!SharedStore::sending());
    }

    void anIDThatCanNeverBeSentIsDropped_data()
    {
        QTest::addColumn<QStringList>("queued");
        QTest::newRow("dot dot first") << QStringList{"..", "7", "8"};
        QTest::newRow("empty between") << QStringList{"7", "", "8"};
        QTest::newRow("a slash") << QStringList{"a/b", "7", "8"};
        QTest::newRow("a query and a dot") << QStringList{"7?x=1", ".", "7", "8"};
        QTest::newRow("too long") << QStringList{QString(200, QLatin1Char('1')), "7", "8"};
    }
    void anIDThatCanNeverBeSentIsDropped()
    {
        QFETCH(QStringList, queued);
        GroupRig g;
        g.backend.service.on("PATCH", "/api/tasks/7", FakeReply::json(200, taskReply("7")));
        g.backend.service.on("PATCH", "/api/tasks/8", FakeReply::json(200, taskReply("8")));
        g.queue(queued);
        g.rig.load();
        // Every sendable id is sent, in order, and nothing else is asked; the queue ends empty,
        // the ids that never could be sent included.
        QTRY_COMPARE(g.stored(), QStringList());
        QCOMPARE(g.patchedPaths(), (QStringList{"/api/tasks/7", "/api/tasks/8"}));
    }

    void theLoadDoesNotWaitForTheQueue()
    {
        GroupRig g;
        g.backend.serveAccount(json(R"({"tasks": [{"id": 1, "title": "Call Ann"}]})"),
                               json(R"({"lists": []})"));
        for (const char* id : {"7", "8", "9"})
            g.backend.service.on("PATCH", QStringLiteral("/api/tasks/%1").arg(QLatin1String(id)),
                                 FakeReply::json(200, taskReply(QString::fromLatin1(id)))
                                     .after(std::chrono::milliseconds(700)));
        g.queue({"7", "8", "9"});
        QSignalSpy announced(&AppEvents::shared(), &AppEvents::veltoDataChanged);

        g.rig.load();
        // The to-dos are in while the first completion is still on its way.
        QVERIFY(g.rig.task(QStringLiteral("1")));
        QCOMPARE(g.stored(), (QStringList{"7", "8", "9"}));
        QVERIFY(SharedStore::sending());

        // A load meanwhile leaves the sending under way alone: nothing is sent twice.
        g.rig.load();
        QTRY_VERIFY_WITH_TIMEOUT(!SharedStore::sending(), 10'000);
        QCOMPARE(g.stored(), QStringList());
        QCOMPARE(g.patchedPaths(), (QStringList{"/api/tasks/7", "/api/tasks/8", "/api/tasks/9"}));
        // The window reloads once what the load read may have changed.
        QCOMPARE(announced.count(), 1);
    }

    void aQueueThatStaysAnnouncesNothing()
    {
        GroupRig g;
        g.backend.refuse("PATCH", "/api/tasks/7");
        g.queue({"7"});
        QSignalSpy announced(&AppEvents::shared(), &AppEvents::veltoDataChanged);
        g.rig.load();
        QTRY_VERIFY(!SharedStore::sending());
        QCOMPARE(g.stored(), QStringList{"7"});
        QCOMPARE(announced.count(), 0);
    }
};

VELTO_TEST_MAIN(tst_GroupQueues)
#include "tst_GroupQueues.moc"

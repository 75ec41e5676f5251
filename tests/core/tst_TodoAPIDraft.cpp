#include "support/TestEnv.h"

#include "core/api/TodoAPIDraft.h"

using namespace velto;

class tst_TodoAPIDraft : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titleOnlyDraftHasNothingElse() {
        TodoAPI::Draft d;
        d.title = QStringLiteral("Buy milk");
        QCOMPARE(d.title, QStringLiteral("Buy milk"));
        QVERIFY(!d.listID);
        QVERIFY(!d.notes);
        QVERIFY(!d.remindAt);
        QVERIFY(!d.deadline);
        QVERIFY(!d.important);
        QVERIFY(!d.inToday);
        QVERIFY(!d.repeatRaw);
        QVERIFY(!d.atTop);
        QVERIFY(d.categoryIDs.isEmpty());
        QVERIFY(!d.mailboxID);
        QVERIFY(!d.mailboxChosen);
        // Designated initialisers give the same value.
        QVERIFY(d == (TodoAPI::Draft{.title = QStringLiteral("Buy milk")}));
    }

    void fieldsAreIndependent() {
        // Choosing "no mailbox" is a value of its own, distinct from not having chosen.
        const TodoAPI::Draft chosenNone{.title = QStringLiteral("x"), .mailboxChosen = true};
        const TodoAPI::Draft notChosen{.title = QStringLiteral("x")};
        QVERIFY(!chosenNone.mailboxID);
        QVERIFY(chosenNone != notChosen);
        // An empty repeat text is present, not absent.
        TodoAPI::Draft emptyRepeat = notChosen;
        emptyRepeat.repeatRaw = QString();
        QVERIFY(emptyRepeat != notChosen);
    }
};

VELTO_TEST_MAIN(tst_TodoAPIDraft)
#include "tst_TodoAPIDraft.moc"

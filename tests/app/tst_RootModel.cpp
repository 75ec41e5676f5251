#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "app/RootModel.h"
#include "core/session/SessionStore.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;

class tst_RootModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenFollowsThePhase()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), true);
        SessionStore session(CredentialStore::shared());
        RootModel root(&session);
        QSignalSpy changed(&root, &RootModel::screenChanged);
        QCOMPARE(root.screen(), QStringLiteral("splash"));

        test::syncAwait(session.bootstrap());
        QCOMPARE(root.screen(), QStringLiteral("signIn"));

        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), false);
        test::syncAwait(session.bootstrap());
        QCOMPARE(root.screen(), QStringLiteral("main"));
        QCOMPARE(changed.count(), 2);

        // Checking the session again keeps the main window in place.
        test::syncAwait(session.bootstrap());
        QCOMPARE(changed.count(), 2);
    }
};

VELTO_TEST_MAIN(tst_RootModel)
#include "tst_RootModel.moc"

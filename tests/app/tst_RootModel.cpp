#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "app/RootModel.h"
#include "core/session/SessionStore.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;

namespace {

// The sample account, signed in or out: the session's phase then follows without a service.
void useDemo(bool signedOut)
{
    UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
    UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), signedOut);
}

} // namespace

class tst_RootModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenFollowsThePhase()
    {
        useDemo(true);
        SessionStore session(CredentialStore::shared());
        RootModel root(&session);
        QSignalSpy changed(&root, &RootModel::screenChanged);
        QCOMPARE(root.screen(), QStringLiteral("splash"));

        test::syncAwait(session.bootstrap());
        QCOMPARE(root.screen(), QStringLiteral("signIn"));

        useDemo(false);
        test::syncAwait(session.bootstrap());
        QCOMPARE(root.screen(), QStringLiteral("main"));
        QCOMPARE(changed.count(), 2);

        // Checking the session again keeps the main window in place.
        test::syncAwait(session.bootstrap());
        QCOMPARE(changed.count(), 2);
    }

    // The main window is built while the cache is read, but the splash stays over it until the
    // to-dos are there; the sign-in screen never waits for them.
    void splashCoversTheRestore()
    {
        useDemo(false);
        SessionStore session(CredentialStore::shared());
        RootModel root(&session);
        QSignalSpy splashChanged(&root, &RootModel::splashChanged);
        root.setRestoring(true);
        QVERIFY(root.splash());
        QCOMPARE(splashChanged.count(), 0);

        test::syncAwait(session.bootstrap());
        QCOMPARE(root.screen(), QStringLiteral("main"));
        QVERIFY(root.splash());
        QCOMPARE(splashChanged.count(), 0);

        root.setRestoring(false);
        QVERIFY(!root.splash());
        QCOMPARE(splashChanged.count(), 1);

        useDemo(true);
        SessionStore signedOut(CredentialStore::shared());
        RootModel entry(&signedOut);
        entry.setRestoring(true);
        test::syncAwait(signedOut.bootstrap());
        QCOMPARE(entry.screen(), QStringLiteral("signIn"));
        QVERIFY(!entry.splash());
    }
};

VELTO_TEST_MAIN(tst_RootModel)
#include "tst_RootModel.moc"

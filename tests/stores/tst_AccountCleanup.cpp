// ctest-labels: net
// Leaving an account leaves nothing of it behind: after sign-out (and after a deleted account)
// every cache file is gone, also one no store wrote this run, the record of announced assignments,
// the calendar files and the attachment copies are removed, the promises, the mail-reading state
// and the import flow are back to their first state, and the notification engine is empty with the
// badge at 0.
#include "StoreOpsHarness.h"

#include "core/cache/DiskCache.h"
#include "core/importing/ImportFlow.h"
#include "core/session/SessionStore.h"
#include "platform/CredentialStore.h"
#include "platform/FakeNotificationCenter.h"
#include "platform/PrivateFiles.h"
#include "stores/AccountCleanup.h"
#include "stores/EmailScanStore.h"
#include "stores/PromisesStore.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

// Both times lie later on the day the clock is set to (09:00 UTC), so the engine has something to
// plan once these are loaded. A past time could leave it empty and make the later checks
// meaningless.
const char* tasksReply = R"({"tasks": [
    {"id": 1, "title": "Call Ann", "in_my_day": true, "due_at": "2024-01-01T15:00:00.000Z"},
    {"id": 2, "title": "Pay rent", "reminder_at": "2024-01-01T18:00:00.000Z"}]})";
// The "me" value is the id of the user in userReply, here as text and there as a number.
const char* listsReply = R"({"lists": [{"id": 3, "name": "Home"}], "shared": [],
    "people": [{"id": 7, "name": "Ann", "connected": true}], "me": "5", "features": ["team"]})";
const char* userReply = R"({"id": 5, "email": "me@example.com"})";

QStringList cacheFiles()
{
    const QDir dir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    return dir.entryList({QStringLiteral("velto-todo-*.json")}, QDir::Files | QDir::System | QDir::Hidden);
}

// True only if every byte was accepted. The folder must exist already, since opening a file does
// not create it.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList filesUnder(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden))
        out << name;
    return out;
}

// Everything one signed-in account touches, wired together. The order of the members matters: the
// engine points to the clock and the center, and the stores point to the clock, the engine and the
// mailboxes. Members are destroyed in reverse, so each user goes before what it uses.
struct Account {
    FakeBackend backend;
    FakeNotificationCenter center;
    FakeClock clock;
    ReminderEngine engine{&clock, &center};
    Mailboxes mailboxes;
    TodoStore todo{TodoStore::Services{&clock, &engine, &mailboxes}};
    PromisesStore promises{PromisesStore::Services{&clock, &engine, &mailboxes}};
    EmailScanStore scan;
    CredentialStore credentials{std::make_unique<MemoryCredentialBackend>()};
    SessionStore session{credentials};

    Account()
    {
        clock.setCurrentDateTime(QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC));
        center.setPermission(NotificationPermission::authorized);
        // Lets the session empty the engine without knowing it. The lambda holds this pointer, so
        // an Account must not be moved or copied.
        session.setNotificationClearer([this] { return engine.clearAll(); });
        backend.serveAccount(json(tasksReply), json(listsReply));
        backend.on("GET", "/api/accounts", 200,
                   json(R"({"accounts": [{"id": 9, "email": "me@example.com"}]})"));
        // Due at 16:00 UTC, again after the clock's 09:00, so that the promises also give the
        // engine something to plan.
        backend.on("GET", "/api/commitments", 200,
                   json(R"({"commitments": [{"id": 4, "recipient_email": "bo@example.com",
                        "commitment_text": "Send the plan", "due_at": "2024-01-01T16:00:00.000Z"}]})"));
        backend.on("GET", "/api/me/todo-engine", 200, json(R"({"enabled": true, "available": true})"));
        backend.on("GET", "/api/me", 200, json(userReply));
        backend.accept("POST", "/auth/logout");
    }

    /// Signed in with everything loaded, written and scheduled.
    void signIn()
    {
        syncAwait(session.bootstrap());
        QVERIFY(session.phase().isSignedIn());
        syncAwait(todo.load());
        syncAwait(promises.load());
        syncAwait(scan.load());
        // The spy has to exist before the clock moves, or a signal sent during the advance would
        // be missed.
        QSignalSpy applied(&engine, &ReminderEngine::applied);
        // The engine waits this long before it plans; moving the fake clock skips the real wait.
        clock.advance(ReminderEngine::resyncDelay);
        QTRY_VERIFY(applied.count() >= 1);
        // These checks make the later ones mean something: an engine that never held anything
        // would also be found empty after leaving.
        QVERIFY(!engine.tasks().empty());
        QVERIFY(!engine.promises().empty());
        QVERIFY(!center.pending().empty());
        QVERIFY(center.badge().value_or(0) > 0);
        QCOMPARE(scan.state(), EmailScanStore::State::ready);
        QVERIFY(promises.loaded());

        // What else an account leaves on disk: the record of announced assignments, a cache an
        // earlier run wrote, a calendar file and an attachment copy.
        UserDefaults::standard().set(QStringLiteral("assigned_seen_ids"), QStringList{QStringLiteral("1")});
        const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QVERIFY(writeFile(QDir(caches).filePath(QStringLiteral("velto-todo-completed.json")), "[]"));
        const QString calendar = PrivateFiles::privateFolder(QStringLiteral("Velto To Do"));
        QVERIFY(writeFile(QDir(calendar).filePath(QStringLiteral("event-1.ics")), "BEGIN:VCALENDAR"));
        const QString copies = PrivateFiles::privateFolder(QStringLiteral("todo-files"));
        // The subfolder comes first because writeFile cannot create it.
        QVERIFY(QDir(copies).mkpath(QStringLiteral("i1")));
        QVERIFY(writeFile(QDir(copies).filePath(QStringLiteral("i1/notes.txt")), "secret"));

        // An import the account follows.
        backend.on("POST", "/api/tasks/import/microsoft/start", 409, json(R"({"error": "already_running"})"));
        // The 409 with already_running makes the flow follow an import in progress instead of
        // failing. ImportFlow::shared() outlives the Account, so without a reset the running state
        // would carry over into the next test.
        syncAwait(ImportFlow::shared().start(false));
        QCOMPARE(ImportFlow::shared().phaseKey(), QStringLiteral("running"));
        QVERIFY(ImportFlow::shared().following());

        // The stores write their caches in the background; these must be on disk before leaving.
        DiskCache::waitForWrites();
        // The first two come from the stores, while the completed one was planted above and stands
        // for a file no store wrote in this run.
        QVERIFY(cacheFiles().contains(QStringLiteral("velto-todo-tasks.json")));
        QVERIFY(cacheFiles().contains(QStringLiteral("velto-todo-promises.json")));
        QVERIFY(cacheFiles().contains(QStringLiteral("velto-todo-completed.json")));
    }

    void verifyNothingLeft()
    {
        QCOMPARE(cacheFiles(), QStringList{});
        QVERIFY(!UserDefaults::standard().contains(QStringLiteral("assigned_seen_ids")));
        // Only the contents have to be gone; the folder itself may stay.
        QCOMPARE(filesUnder(PrivateFiles::privateFolder(QStringLiteral("Velto To Do"))), QStringList{});
        QCOMPARE(filesUnder(PrivateFiles::privateFolder(QStringLiteral("todo-files"))), QStringList{});
        QCOMPARE(session.phase(), SessionStore::Phase::signedOut());
        QVERIFY(todo.tasks().empty());
        QVERIFY(todo.lists().empty());
        // The mailbox list is shared by both stores and is not itself handed to the clean-up, so
        // it is easy to forget.
        QVERIFY(mailboxes.all().empty());
        QVERIFY(promises.items().empty());
        QVERIFY(!promises.loaded());
        QCOMPARE(scan.state(), EmailScanStore::State::unknown);
        QVERIFY(!scan.needsMailbox());
        QCOMPARE(ImportFlow::shared().phaseKey(), QStringLiteral("idle"));
        QVERIFY(!ImportFlow::shared().following());

        // The engine is empty, also once every re-plan the clean-up may have started has run.
        clock.advance(ReminderEngine::resyncDelay * 4);
        QTest::qWait(30);
        QVERIFY(engine.tasks().empty());
        QVERIFY(engine.promises().empty());
        QVERIFY(!engine.nextReminder());
        QCOMPARE(engine.scheduledCount(), 0);
        QVERIFY(center.pending().empty());
        QVERIFY(center.delivered().empty());
        // The badge must have been set to 0; one that was never set is an empty optional and
        // fails.
        QCOMPARE(center.badge(), std::optional(0));
    }
};

} // namespace

class tst_AccountCleanup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signOutLeavesNothing()
    {
        Account account;
        account.signIn();
        syncAwait(AccountCleanup::signOut(&account.session, &account.todo, &account.promises, &account.scan));
        account.verifyNothingLeft();
        // Checked after the waiting in verifyNothingLeft, so a reload started by the clean-up
        // would show up as a later request than the logout.
        QCOMPARE(account.backend.service.lastRequest().rawPath, QStringLiteral("/auth/logout"));
    }

    void aDeletedAccountLeavesNothing()
    {
        Account account;
        account.signIn();
        account.backend.on("POST", "/api/me/account/delete", 200, json(R"({"deleted": true})"));
        const SessionStore::Deletion answer = syncAwait(account.session.deleteAccount());
        QCOMPARE(answer, SessionStore::Deletion::deleted);
        // clearLocal is not given the session, so the signed-out phase checked next has to come
        // from deleteAccount.
        AccountCleanup::clearLocal(&account.todo, &account.promises, &account.scan);
        account.verifyNothingLeft();
        // The account no longer exists, so there is nothing to log out of on the service.
        for (const RecordedRequest& r : account.backend.service.requests())
            QVERIFY(r.rawPath != QLatin1String("/auth/logout"));
    }

    void aLinkedCacheIsRemovedNotFollowed()
    {
        const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QTemporaryDir elsewhere;
        const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("keep.json"));
        QVERIFY(writeFile(target, "[]"));
        // This test makes no Account, so the cache folder may not exist yet.
        QVERIFY(QDir().mkpath(caches));
        QVERIFY(QFile::link(target, QDir(caches).filePath(QStringLiteral("velto-todo-linked.json"))));
        // The target is never created. QFile::exists follows links and says false here, so a
        // removal that asked it first would skip this one.
        QVERIFY(QFile::link(QDir(elsewhere.path()).filePath(QStringLiteral("gone.json")),
                            QDir(caches).filePath(QStringLiteral("velto-todo-dangling.json"))));
        // Not the application's: left alone.
        QVERIFY(writeFile(QDir(caches).filePath(QStringLiteral("other.json")), "{}"));
        DiskCache::removeAll();
        QCOMPARE(cacheFiles(), QStringList{});
        // Removing the link must not reach through to the file it points to.
        QVERIFY(QFile::exists(target));
        QVERIFY(QFile::exists(QDir(caches).filePath(QStringLiteral("other.json"))));
    }
};

VELTO_TEST_MAIN(tst_AccountCleanup)
#include "tst_AccountCleanup.moc"

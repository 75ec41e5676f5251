#include "support/StandInKeyrings.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "platform/CredentialStore.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace velto;
using namespace velto::test;

namespace {

// Returns the permission bits of the path itself. lstat does not follow a link, so a link at the
// path cannot pass off its target's mode as its own. On failure the result is mode_t(-1), which
// equals neither 0600 nor 0700, so a missing file fails the comparison.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    // The mask drops the file type bits but keeps setuid, setgid and sticky, so a comparison with
    // 0600 also fails when one of those is set.
    return info.st_mode & 07777;
}

// A missing file yields the marker text and not an empty array, so it can be told from an empty
// file. A contains() check for a secret is then false, which is the right answer for a file that
// has been removed.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every message of the credentials category while it lives.
class CategoryLog {
public:
    CategoryLog()
    {
        // The pointer is set before the handler is installed, so the first message already finds
        // its log. There is room for one log at a time: a second would take over the pointer and
        // clear it when it ends.
        current() = this;
        m_previous = qInstallMessageHandler(&CategoryLog::handle);
    }
    ~CategoryLog()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QStringList messages;

private:
    // Qt's message handler is a plain function without a data argument, so this static pointer is
    // how handle() reaches the living object.
    static CategoryLog*& current()
    {
        static CategoryLog* log = nullptr;
        return log;
    }
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        // The category may be null and is tested before it is compared. The comparison is by text,
        // not by pointer. Messages of other categories are dropped here and not passed on to the
        // previous handler.
        if (current() && context.category && QByteArray(context.category) == "velto.credentials")
            current()->messages << text;
    }
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. A failed QVERIFY or QCOMPARE returns from the slot, so later steps are skipped while
// local objects are still destroyed.
class tst_CredentialStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip()
    {
        auto backend = std::make_unique<MemoryCredentialBackend>();
        // Taken before the move, because the store owns the backend afterwards. The pointer may be
        // used only while the store keeps that backend.
        MemoryCredentialBackend* memory = backend.get();
        CredentialStore store(std::move(backend));

        QVERIFY(!syncAwait(store.read("signin_verifier")).has_value());
        syncAwait(store.write("signin_verifier", "v1"));
        syncAwait(store.write("signin_verifier", "v2"));
        QCOMPARE(syncAwait(store.read("signin_verifier")), std::optional<QString>(QStringLiteral("v2")));
        // Two writes under one key leave one entry: v2 took the place of v1.
        QCOMPARE(memory->entries().size(), 1);
        syncAwait(store.remove("signin_verifier"));
        syncAwait(store.remove("signin_verifier")); // removing what is gone is no failure
        QVERIFY(!syncAwait(store.read("signin_verifier")).has_value());
        QVERIFY(!store.usingFallback());
    }

    void emptyTextIsAValue()
    {
        CredentialStore store(std::make_unique<MemoryCredentialBackend>());
        syncAwait(store.write("k", QString()));
        // In Qt a null string equals an empty one, so this checks that a value is present, not
        // that it stayed null. An empty secret must not be mistaken for a missing one.
        QCOMPARE(syncAwait(store.read("k")), std::optional<QString>(QString()));
    }

    void firstFailureSwitchesToTheFallbackForGood()
    {
        // The keyring counts its calls through this pointer, so the counter is declared before the
        // store and outlives it.
        int calls = 0;
        CredentialStore store(std::make_unique<AbsentKeyring>(&calls),
                              std::make_unique<MemoryCredentialBackend>());

        // The failure does not reach the caller: the read is answered by the fallback, which holds
        // nothing yet.
        QVERIFY(!syncAwait(store.read("session_cookies")).has_value());
        QVERIFY(store.usingFallback());
        syncAwait(store.write("session_cookies", "sid=1"));
        QCOMPARE(syncAwait(store.read("session_cookies")), std::optional<QString>(QStringLiteral("sid=1")));
        syncAwait(store.remove("session_cookies"));
        QVERIFY(!syncAwait(store.read("session_cookies")).has_value());
        // Five operations ran, but only the first read reached the keyring. Asking again each time
        // would raise this count.
        QCOMPARE(calls, 1);
    }

    void failedWriteLandsInTheFallback()
    {
        int calls = 0;
        CredentialStore store(std::make_unique<AbsentKeyring>(&calls),
                              std::make_unique<MemoryCredentialBackend>());
        // Here the first call to fail is a write, so the value itself has to be handed to the
        // fallback or it would be lost.
        syncAwait(store.write("signin_verifier", "abc"));
        QCOMPARE(syncAwait(store.read("signin_verifier")), std::optional<QString>(QStringLiteral("abc")));
        QCOMPARE(calls, 1);
    }

    void setBackendLeavesTheFallback()
    {
        int calls = 0;
        CredentialStore store(std::make_unique<AbsentKeyring>(&calls),
                              std::make_unique<MemoryCredentialBackend>());
        syncAwait(store.write("k", "old"));
        QVERIFY(store.usingFallback());
        // A new backend starts afresh: the store no longer reports the fallback, and the value
        // that went there is not found any more.
        store.setBackend(std::make_unique<MemoryCredentialBackend>());
        QVERIFY(!store.usingFallback());
        QVERIFY(!syncAwait(store.read("k")).has_value());
    }

    // Without a keyring the secrets outlive the process: a second store (the next start) reads
    // what the first one kept, from a file only this user can read, and the log says so once,
    // without the secret.
    void withoutAKeyringSecretsSurviveARestart()
    {
        QTemporaryDir dir;
        // Neither data nor credentials exists yet, so the file backend has to create both levels
        // before it can write.
        const QString folder = dir.filePath(QStringLiteral("data/credentials"));
        const QString path = folder + QStringLiteral("/secrets.json");
        int calls = 0;
        CategoryLog log;
        {
            // The inner block ends this store before the second is built, as the end of a process
            // would.
            CredentialStore first(std::make_unique<AbsentKeyring>(&calls),
                                  std::make_unique<FileCredentialBackend>(path));
            syncAwait(first.write("session_cookies", "sid=s3cr3t"));
            syncAwait(first.write("signin_verifier", "v-s3cr3t"));
            QCOMPARE(syncAwait(first.read("session_cookies")), std::optional<QString>("sid=s3cr3t"));
            QVERIFY(first.usingFallback());
            // Together with the check above this tells the two fallbacks apart: the keyring was
            // given up, but the file took the secrets and not memory.
            QVERIFY(!first.usingMemory());
        }
        CredentialStore second(std::make_unique<AbsentKeyring>(&calls),
                               std::make_unique<FileCredentialBackend>(path));
        QCOMPARE(syncAwait(second.read("session_cookies")), std::optional<QString>("sid=s3cr3t"));
        QCOMPARE(syncAwait(second.read("signin_verifier")), std::optional<QString>("v-s3cr3t"));
        QCOMPARE(calls, 2); // each store asked the keyring once

        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(log.messages.size(), 2); // once per store
        for (const QString& message : std::as_const(log.messages)) {
            QVERIFY2(message.contains(path), qPrintable(message));
            // Both secrets contain s3cr3t, so one search covers a leak of either.
            QVERIFY2(!message.contains("s3cr3t"), qPrintable(message));
        }
    }

    // What a run could only keep in the file is found by the next start whatever its keyring does:
    // fails, answers without keeping anything, refuses, or works again. A newer secret replaces the
    // file's copy, and removing the secret (signing out) leaves no copy a later start could find.
    void theFileIsReadWhereverTheKeyringIs_data()
    {
        QTest::addColumn<QString>("keyring");
        // Tells whether the second secret may be found in the file. After a refusal it has to stay
        // in memory, and a working keyring holds it itself.
        QTest::addColumn<bool>("fileKeepsTheNewSecret");

        QTest::newRow("no keyring") << "absent" << true;
        QTest::newRow("a keyring that keeps nothing") << "forgetful" << true;
        QTest::newRow("a keyring that refuses") << "refusing" << false;
        QTest::newRow("a keyring that works again") << "working" << false;
    }
    void theFileIsReadWhereverTheKeyringIs()
    {
        QFETCH(QString, keyring);
        QFETCH(bool, fileKeepsTheNewSecret);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("credentials/secrets.json"));
        {
            CredentialStore first(std::make_unique<ForgetfulKeyring>(),
                                  std::make_unique<FileCredentialBackend>(path));
            // This keyring reports no failure but keeps nothing, so the store has to notice that
            // the secret did not stick. The check below shows that the write alone was enough to
            // switch it to the fallback.
            syncAwait(first.write("session_cookies", "sid=first"));
            QVERIFY(first.usingFallback());
        }
        // The row's name picks the keyring. A true second argument makes AbsentKeyring refuse
        // instead of being absent, and the working keyring starts empty, so even there the first
        // read has to come from the file.
        std::unique_ptr<CredentialBackend> backend;
        if (keyring == "absent")
            backend = std::make_unique<AbsentKeyring>();
        else if (keyring == "forgetful")
            backend = std::make_unique<ForgetfulKeyring>();
        else if (keyring == "refusing")
            backend = std::make_unique<AbsentKeyring>(nullptr, true);
        else
            backend = std::make_unique<MemoryCredentialBackend>();
        CredentialStore next(std::move(backend), std::make_unique<FileCredentialBackend>(path));

        QCOMPARE(syncAwait(next.read("session_cookies")), std::optional<QString>("sid=first"));
        // A key that was never written gives no value, whichever keyring is in place.
        QCOMPARE(syncAwait(next.read("signin_verifier")), std::nullopt);

        syncAwait(next.write("session_cookies", "sid=second"));
        QCOMPARE(syncAwait(next.read("session_cookies")), std::optional<QString>("sid=second"));
        // The read above succeeds in all four rows; only the place of the new secret differs. In
        // the refusing row it is readable from the store and yet absent from the file.
        QCOMPARE(contentOf(path).contains("sid=second"), fileKeepsTheNewSecret);
        // Were the old copy left behind, a later start could read sid=first again although
        // sid=second had replaced it.
        QVERIFY(!contentOf(path).contains("sid=first"));

        syncAwait(next.remove("session_cookies"));
        QCOMPARE(syncAwait(next.read("session_cookies")), std::nullopt);
        QVERIFY(!QFileInfo::exists(path));
    }

    // Whatever was there before, the folder ends 0700 and the file 0600.
    void modes_data()
    {
        // A mode of -1 means that the folder or file is not created beforehand.
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("umask");

        // With umask 0 nothing is masked, so a file or folder created with the usual defaults
        // would come out as 0666 or 0777. The narrow modes have to be asked for explicitly.
        QTest::newRow("nothing there, permissive umask") << -1 << -1 << 0;
        QTest::newRow("open folder") << 0755 << -1 << 022;
        QTest::newRow("readable file left behind") << 0755 << 0644 << 022;
    }
    void modes()
    {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(int, umask);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("credentials"));
        const QString path = folder + QStringLiteral("/secrets.json");
        if (folderMode >= 0) {
            QVERIFY(QDir().mkdir(folder));
            // mkdir is subject to the process's own umask, so chmod sets the exact starting mode.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);
        }
        if (fileMode >= 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"old":"value"})");
            file.close();
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)) == 0);
        }
        // The umask belongs to the whole process. It is put back straight after the write and
        // before the checks, since a failing check returns and would leave it changed for the
        // tests that follow.
        const mode_t previous = ::umask(mode_t(umask));
        FileCredentialBackend backend(path);
        syncAwait(backend.write("session_cookies", "sid=1"));
        ::umask(previous);

        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(syncAwait(backend.read("session_cookies")), std::optional<QString>("sid=1"));
        // Only the secrets file is left: no temporary file beside it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"secrets.json"});
    }

    // A link someone planted at the file's path is never read through nor written through.
    void plantedLinkIsNotFollowed_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a file holding secrets") << true;
        QTest::newRow("dangling link") << false;
    }
    void plantedLinkIsNotFollowed()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("credentials"));
        const QString path = folder + QStringLiteral("/secrets.json");
        const QString target = dir.filePath(QStringLiteral("elsewhere.json"));
        // The planted file is valid and uses the very key that is read below, so following the
        // link would show as sid=planted.
        const QByteArray planted = R"({"session_cookies":"sid=planted"})";
        QVERIFY(QDir().mkdir(folder));
        if (targetExists) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(planted);
        }
        // The link is made at the secrets path and points to the target. Creating it succeeds even
        // when the target does not exist.
        QVERIFY(QFile::link(target, path));

        CredentialStore store(std::make_unique<AbsentKeyring>(),
                              std::make_unique<FileCredentialBackend>(path));
        QCOMPARE(syncAwait(store.read("session_cookies")), std::nullopt);
        syncAwait(store.write("session_cookies", "sid=mine"));

        // The write has to replace the link with a regular file instead of opening it.
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(modeOf(path), mode_t(0600));
        // In the dangling row this catches a write through the link, which would create the
        // target. In the other row the target must still exist, with its content unchanged.
        QCOMPARE(QFileInfo::exists(target), targetExists);
        if (targetExists)
            QCOMPARE(contentOf(target), planted);
        QCOMPARE(syncAwait(store.read("session_cookies")), std::optional<QString>("sid=mine"));
        // A link at the file's path does not drive the store to memory, unlike a linked folder:
        // the file can be replaced.
        QVERIFY(!store.usingMemory());
    }

    // A keyring that answers "no" is the person's choice: the secret is not written to a file
    // behind their back.
    void refusedKeyringKeepsSecretsInMemory()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("credentials/secrets.json"));
        CredentialStore store(std::make_unique<AbsentKeyring>(nullptr, true),
                              std::make_unique<FileCredentialBackend>(path));
        syncAwait(store.write("session_cookies", "sid=1"));
        // The refusal skips the file fallback altogether, although one was given. The secret still
        // works for as long as this store lives.
        QVERIFY(store.usingMemory());
        QCOMPARE(syncAwait(store.read("session_cookies")), std::optional<QString>("sid=1"));
        QVERIFY(!QFileInfo::exists(path));
    }

    // A folder that is a link is not ours to trust: the secrets then stay in memory and nothing
    // lands where the link points.
    void linkedFolderIsRefused()
    {
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(elsewhere));
        const QString folder = dir.filePath(QStringLiteral("credentials"));
        QVERIFY(QFile::link(elsewhere, folder));
        int calls = 0;
        CredentialStore store(
            std::make_unique<AbsentKeyring>(&calls),
            std::make_unique<FileCredentialBackend>(folder + QStringLiteral("/secrets.json")));
        syncAwait(store.write("session_cookies", "sid=1"));
        QVERIFY(store.usingMemory());
        QCOMPARE(syncAwait(store.read("session_cookies")), std::optional<QString>("sid=1"));
        // Hidden entries are included so that a temporary file with a leading dot would be noticed
        // too.
        QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // Signing out removes the secrets, and the file goes with the last of them; with a keyring
    // answering, a file left by an earlier run without one is cleared too.
    void signOutRemovesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("credentials/secrets.json"));
        {
            CredentialStore store(std::make_unique<AbsentKeyring>(),
                                  std::make_unique<FileCredentialBackend>(path));
            syncAwait(store.write("session_cookies", "sid=1"));
            syncAwait(store.write("signin_verifier", "v"));
            // One of two secrets goes, so the file has to stay for the other. The next removal
            // takes the last one and the file with it.
            syncAwait(store.remove("signin_verifier"));
            QVERIFY(QFileInfo::exists(path));
            syncAwait(store.remove("session_cookies"));
            QVERIFY(!QFileInfo::exists(path));
            // Written again so that the store below starts with a file left over from a run
            // without a keyring.
            syncAwait(store.write("session_cookies", "sid=2"));
        }
        CredentialStore withKeyring(std::make_unique<MemoryCredentialBackend>(),
                                    std::make_unique<FileCredentialBackend>(path));
        // The keyring has no such key, but the removal has to reach the file as well. Clearing it
        // does not count as using the fallback, as the next check shows.
        syncAwait(withKeyring.remove("session_cookies"));
        QVERIFY(!withKeyring.usingFallback());
        QVERIFY(!QFileInfo::exists(path));
    }

    // A damaged file holds no secret (the person signs in again) and is replaced whole by the
    // next write.
    void damagedFileIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secrets.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The closing brace is missing, so the text is not valid JSON although the secret can
        // still be made out in it.
        file.write("{\"session_cookies\": \"sid=1\"");
        file.close();
        FileCredentialBackend backend(path);
        QCOMPARE(syncAwait(backend.read("session_cookies")), std::nullopt);
        syncAwait(backend.write("signin_verifier", "v"));
        // A fresh backend on the same path has to read the disk, so the value cannot come from
        // anything the first one remembers.
        QCOMPARE(syncAwait(FileCredentialBackend(path).read("signin_verifier")), std::optional<QString>("v"));
    }

    // The application's store falls back to the file in its data location, never the defaults
    // file in the config location.
    void defaultFallbackIsTheDataLocation()
    {
        const QString path = FileCredentialBackend::defaultPath();
        QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/"));
        // Without a second argument the store picks its own fallback. The checks below find its
        // secret at defaultPath().
        CredentialStore store(std::make_unique<AbsentKeyring>());
        syncAwait(store.write("session_cookies", "sid=1"));
        QCOMPARE(modeOf(path), mode_t(0600));
        // The whole content is compared, so a secret left by another test in this shared place
        // would also fail here.
        QCOMPARE(contentOf(path), QByteArray(R"({"session_cookies":"sid=1"})"));
        // This path is not in a temporary directory, so the test has to take away what it wrote.
        syncAwait(store.remove("session_cookies"));
        QVERIFY(!QFileInfo::exists(path));
    }
};

VELTO_TEST_MAIN(tst_CredentialStore)
#include "tst_CredentialStore.moc"

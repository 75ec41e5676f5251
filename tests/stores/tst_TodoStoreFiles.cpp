// The store's attached files: reading a to-do's files, uploads and the sentences for their
// failures, optimistic deletion with its re-read, and local copies in the private folder.

#include "platform/PrivateFiles.h"
#include "support/TestEnv.h"

#include "StoreOpsHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/time.h>

using namespace velto;
using namespace velto::test;

namespace {

const char* fileAccountTasks = R"({"tasks": [
    {"id": 5, "title": "Report", "file_count": 1},
    {"id": 6, "title": "Plain"}
]})";

const char* fileAccountLists = R"({"lists": [], "me": 0, "features": ["files"]})";
// The start of a file record; the connection breaks off after it.
const char* truncatedFile = "{\"id\": 8, \"na";

// The same account without the files feature, used to show that the store then sends no request
// for files.
const char* noFilesLists = R"({"lists": [], "me": 0})";

const char* serviceFiles = R"({"files": [
    {"id": 7, "name": "report.pdf", "mime": "application/pdf", "size": 7}
]})";

QStringList fileNames(const std::vector<TaskFile>& files)
{
    QStringList out;
    for (const TaskFile& f : files)
        out << f.name;
    return out;
}

bool isInside(const QString& path, const QString& folder)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() && !root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

} // namespace

class tst_TodoStoreFiles : public QObject {
    Q_OBJECT

    static std::vector<TaskFile> filesOf(StoreRig& rig, const QString& taskID)
    {
        // A to-do whose files were never read and one read as having none both give an empty
        // vector. Tests that need the difference ask the map itself whether it is empty.
        const auto it = rig->files().find(taskID);
        return it == rig->files().end() ? std::vector<TaskFile>{} : it->second;
    }

private Q_SLOTS:
    void readingTheFilesNeedsTheFeature()
    {
        FakeBackend backend;
        backend.serveAccount(json(fileAccountTasks), json(noFilesLists));
        backend.on("GET", "/api/tasks/5/files", 200, json(serviceFiles));
        StoreRig rig;
        rig.load();
        syncAwait(rig->loadFiles(*rig.task("5")));
        // An answer is registered for this path, so the zero comes from the store not asking, not
        // from a failed request.
        QCOMPARE(backend.count("GET", "/api/tasks/5/files"), 0);
        QVERIFY(rig->files().empty());

        // The store learns of the feature from the account's lists answer, so a new load is needed
        // before files can be read.
        backend.serveAccount(json(fileAccountTasks), json(fileAccountLists));
        rig.load();
        syncAwait(rig->loadFiles(*rig.task("5")));
        QCOMPARE(fileNames(filesOf(rig, "5")), QStringList({"report.pdf"}));

        // A failed read keeps what is held.
        backend.refuse("GET", "/api/tasks/5/files");
        syncAwait(rig->loadFiles(*rig.task("5")));
        QCOMPARE(fileNames(filesOf(rig, "5")), QStringList({"report.pdf"}));
    }

    void aSuccessfulUploadAddsTheFileAtTheEnd()
    {
        FakeBackend backend;
        backend.serveAccount(json(fileAccountTasks), json(fileAccountLists));
        backend.on("GET", "/api/tasks/5/files", 200, json(serviceFiles));
        backend.on("POST", "/api/tasks/5/files", 200,
                   json(R"({"id": 8, "name": "plan & notes.txt", "mime": "text/plain", "size": 5})"));
        StoreRig rig;
        rig.load();
        syncAwait(rig->loadFiles(*rig.task("5")));

        const QByteArray bytes("hello");
        const auto answer = syncAwait(rig->addFile(*rig.task("5"), "plan & notes.txt", "text/plain", bytes));
        // An empty answer means success; a failed upload answers the sentence to show.
        QCOMPARE(answer, std::nullopt);
        QCOMPARE(fileNames(filesOf(rig, "5")), QStringList({"report.pdf", "plan & notes.txt"}));
        // The to-do's own count stays as loaded, at 1, although two files are now held: the upload
        // changes the map and not the record.
        QCOMPARE(rig.task("5")->file_count, std::optional<std::int64_t>(1));
        const RecordedRequest upload = backend.writes().last();
        QCOMPARE(upload.body, bytes);
        // The body is the bare bytes under a generic content type, even though the caller passed
        // "text/plain". The name and the type travel in the query instead.
        QCOMPARE(upload.header("Content-Type"), QByteArray("application/octet-stream"));
        // The ampersand must be encoded as %26, since a bare one would end the name parameter
        // after "plan ".
        QVERIFY(upload.query.startsWith("name=plan%20%26%20notes.txt&type="));

        // A to-do whose files were never read gets an entry.
        backend.on("POST", "/api/tasks/6/files", 200, json(R"({"id": 9, "name": "a.png"})"));
        QCOMPARE(syncAwait(rig->addFile(*rig.task("6"), "a.png", "image/png", "x")), std::nullopt);
        QCOMPARE(fileNames(filesOf(rig, "6")), QStringList({"a.png"}));
    }

    void aRefusedUploadAnswersASentence_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<QString>("answer");
        // The reply has its own message, "Too large", but for this code the store's sentence is
        // expected instead.
        QTest::newRow("files of one to-do too large")
            << 413 << QByteArray(R"({"error": "task_limit", "message": "Too large"})") << false
            << "The files of one to-do can be 25 MB together.";
        QTest::newRow("storage full")
            << 403 << QByteArray(R"({"error": "account_limit"})") << false << "Your file storage is full.";
        QTest::newRow("too many files")
            << 409 << QByteArray(R"({"error": "too_many_files"})") << false << "A to-do can carry 20 files.";
        // For a code without a sentence of its own, the service's message is passed on unchanged.
        QTest::newRow("another code: the service's message")
            << 422
            << QByteArray(R"({"error": "blocked_type", "message": "This kind of file is not allowed."})")
            << false << "This kind of file is not allowed.";
        QTest::newRow("no code: the service's message")
            << 500 << QByteArray(R"({"message": "Storage is down"})") << false << "Storage is down";
        // The status is 200, but the body ends in the middle of a record, so the upload must still
        // count as failed.
        QTest::newRow("no answer from the service")
            << 200 << QByteArray(truncatedFile) << true << "The file could not be uploaded.";
        // This is valid JSON with a good status, yet an array is not a file record, so success
        // depends on reading a file from the reply.
        QTest::newRow("an answer that is no file")
            << 200 << QByteArray("[]") << false << "The file could not be uploaded.";
    }
    void aRefusedUploadAnswersASentence()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, cutOff);
        QFETCH(QString, answer);
        FakeBackend backend;
        backend.serveAccount(json(fileAccountTasks), json(fileAccountLists));
        FakeReply reply = FakeReply::json(status, body);
        // The length given is 100 bytes more than the body has, so the reply ends before it is
        // complete.
        if (cutOff)
            reply.cutOff(body.size() + 100);
        backend.service.on("POST", "/api/tasks/5/files", reply);
        StoreRig rig;
        rig.load();
        QCOMPARE(syncAwait(rig->addFile(*rig.task("5"), "big.bin", "application/octet-stream", "data")),
                 std::optional<QString>(answer));
        // A failed upload leaves no entry at all, not even an empty one for the to-do, and does
        // not set off a reload of the account.
        QVERIFY(rig->files().empty());
        QCOMPARE(backend.loads(), 1);
    }

    void theEditorsSizeLimitMatchesTheServicesSentence()
    {
        // The limit is 26214400 bytes, counting a megabyte as 1024 * 1024. It and the number in
        // the sentence must be changed together.
        QCOMPARE(TodoStore::maxUploadBytes, qint64(25) * 1024 * 1024);
        QCOMPARE(TodoStore::uploadTooLargeMessage(),
                 QStringLiteral("The files of one to-do can be 25 MB together."));
    }

    void deletingAFile_data()
    {
        QTest::addColumn<QString>("taskID");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("held files, accepted") << "5" << true;
        // No files are held for to-do 6, so there is nothing to take out locally, but the request
        // must go out all the same.
        QTest::newRow("files never read: still sent") << "6" << true;
        QTest::newRow("refused: the files are read again") << "5" << false;
    }
    void deletingAFile()
    {
        QFETCH(QString, taskID);
        QFETCH(bool, accepted);
        FakeBackend backend;
        backend.serveAccount(json(fileAccountTasks), json(fileAccountLists));
        // This answer stays registered after the first read, so the read that follows a refusal
        // finds the file again.
        backend.on("GET", "/api/tasks/5/files", 200, json(serviceFiles));
        const QString path = QStringLiteral("/api/tasks/%1/files/7").arg(taskID);
        // In the refused row nothing is registered for the deletion, and that is what makes it
        // fail.
        if (accepted)
            backend.accept("DELETE", path);
        StoreRig rig;
        rig.load();
        syncAwait(rig->loadFiles(*rig.task("5")));
        const TaskFile file{FlexibleID("7"), QStringLiteral("report.pdf"), std::nullopt, std::nullopt};

        rig->deleteFile(file, *rig.task(taskID));
        // For to-do 5 the file must be gone as soon as the call returns, before any answer. For
        // to-do 6 the second half makes the check pass, since the files of to-do 5 are not
        // concerned.
        QVERIFY(filesOf(rig, "5").empty() || taskID != "5");
        QTRY_COMPARE(backend.count("DELETE", path), 1);
        if (accepted) {
            FakeBackend::settle();
            QCOMPARE(backend.count("GET", "/api/tasks/5/files"), 1); // only the first read
        } else {
            // The file comes back through a new read of this to-do's files alone; the count of
            // account loads below stays at 1.
            QTRY_COMPARE(fileNames(filesOf(rig, "5")), QStringList({"report.pdf"}));
        }
        QCOMPARE(backend.loads(), 1);
    }

    void aLocalCopyLandsInThePrivateFolder()
    {
        FakeBackend backend;
        backend.serveAccount(json(fileAccountTasks), json(fileAccountLists));
        backend.service.on("GET", "/api/tasks/5/files/7", FakeReply::text(200, "first", "application/pdf"));
        StoreRig rig;
        rig.load();
        const TaskFile file{FlexibleID("7"), QStringLiteral("report.pdf"), std::nullopt, std::nullopt};

        const auto copy = syncAwait(rig->localCopy(file, *rig.task("5")));
        QVERIFY(copy);
        const QString root = PrivateFiles::privateFolder("todo-files");
        QVERIFY(!root.isEmpty());
        // The folder name is derived from the file's id and not from its name, so files with equal
        // names do not meet.
        const QString folder = QDir(root).filePath(TodoStore::localCopyFolderName("7"));
        QCOMPARE(copy->toLocalFile(), QDir(folder).filePath("report.pdf"));
        // The shared temporary folder is not the place for these copies.
        QVERIFY(!copy->toLocalFile().startsWith(QDir::tempPath() + "/todo-files"));
        QFile written(copy->toLocalFile());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("first"));
        // Only the person can read the copy or enter its folders.
        const auto groupOrOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                   QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The mask keeps only the bits of group and others, so an empty result means none of them
        // is set. The owner's bits are not checked.
        QCOMPARE(written.permissions() & groupOrOthers, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(root) & groupOrOthers, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(folder) & groupOrOthers, QFileDevice::Permissions());

        // A second copy downloads again and replaces the first.
        backend.service.on("GET", "/api/tasks/5/files/7", FakeReply::text(200, "second", "application/pdf"));
        const auto again = syncAwait(rig->localCopy(file, *rig.task("5")));
        // The address stays the same from copy to copy; only the contents change.
        QCOMPARE(again, copy);
        QFile rewritten(again->toLocalFile());
        QVERIFY(rewritten.open(QIODevice::ReadOnly));
        QCOMPARE(rewritten.readAll(), QByteArray("second"));
        // Two downloads show that the copy already on disk was not handed out in place of a new
        // one.
        QCOMPARE(backend.count("GET", "/api/tasks/5/files/7"), 2);
    }

    void aLocalCopyNeverLeavesItsFolder_data()
    {
        QTest::addColumn<QString>("fileID");
        QTest::addColumn<QString>("name");
        QTest::newRow("parent references in the name") << "7"
                                                       << "../../escape.desktop";
        QTest::newRow("separators in the name") << "7"
                                                << "a/b/c.txt";
        QTest::newRow("backslashes in the name") << "7"
                                                 << "..\\..\\x.txt";
        // Used as it stands, this name would point at the parent folder instead of a file.
        QTest::newRow("the name is a parent reference") << "7"
                                                        << "..";
        // With an empty name the path would be the folder itself, so some other file name has to
        // take its place.
        QTest::newRow("empty name") << "7"
                                    << "";
        // Here the name is harmless and the id is not, which covers the folder level of the path.
        QTest::newRow("parent references in the id") << "../../etc"
                                                     << "passwd";
    }
    void aLocalCopyNeverLeavesItsFolder()
    {
        QFETCH(QString, fileID);
        QFETCH(QString, name);
        FakeBackend backend;
        backend.serveAccount(json(fileAccountTasks), json(fileAccountLists));
        // Whatever path the id makes, the service answers every download of to-do 5.
        backend.service.on("GET",
                           "/api/tasks/5/files/" + QString::fromLatin1(QUrl::toPercentEncoding(fileID)),
                           FakeReply::text(200, "data"));
        StoreRig rig;
        rig.load();
        const TaskFile file{FlexibleID(fileID), name, std::nullopt, std::nullopt};
        const auto copy = syncAwait(rig->localCopy(file, *rig.task("5")));
        const QString root = PrivateFiles::privateFolder("todo-files");
        // Each of id and name is reduced to one file name, so a copy is always made, directly in
        // the file's own folder one level below the root.
        QVERIFY(copy);
        QVERIFY2(isInside(copy->toLocalFile(), root), qPrintable(copy->toLocalFile()));
        // Two steps up from the file must be exactly the root: the first gives the file's own
        // folder, the second the root. A copy placed directly in the root or one level deeper
        // fails here, although it would pass the check above.
        QCOMPARE(QFileInfo(QFileInfo(copy->toLocalFile()).absolutePath()).absolutePath(), root);
        // These are the places where "../../escape.desktop" would land: next to the root when
        // joined to the file's folder, and one level higher when joined to the root itself.
        QVERIFY(!QFileInfo::exists(QDir(root).filePath("../escape.desktop")));
        QVERIFY(!QFileInfo::exists(QDir(root).filePath("../../escape.desktop")));
    }

    void distinctIdsGetDistinctFolders()
    {
        // The ids are chosen to collide under simple schemes. Replacing the slash by an underscore
        // merges "a/b" with "a_b", and plain percent-encoding without encoding the percent sign
        // merges "a/b" with "a%2Fb". Cutting long names merges the two that begin with 300 times
        // x. A hundred slashes become 300 characters when encoded, more than a file name may have.
        const QStringList ids{"a/b",
                              "a_b",
                              "a%2Fb",
                              "a%2fb",
                              "A/B",
                              ".",
                              "..",
                              "",
                              " ",
                              "~",
                              "%7E",
                              "a.b",
                              "a-b",
                              "é",
                              "e\u0301",
                              "x\ny",
                              QString(300, 'x'),
                              QString(300, 'x') + "y",
                              QString(100, '/')};
        QSet<QString> names;
        for (const QString& id : ids) {
            const QString name = TodoStore::localCopyFolderName(id);
            // The name has to be a single path component: not empty, no dot entry, no separator,
            // and at most 255 bytes, the usual limit of file systems. The size is taken in UTF-8
            // because that limit counts bytes and not characters.
            QVERIFY2(!name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
                         !name.contains('\\') && name.toUtf8().size() <= 255,
                     qPrintable(id + " -> " + name));
            // Letters and digits must be ASCII, and of the other characters only the percent sign,
            // hyphen and underscore may appear. The dot is not among them, so "a.b" needs encoding
            // too.
            for (const QChar c : name)
                QVERIFY2(c.isLetterOrNumber() ? c.unicode() < 128 : QStringLiteral("%-_").contains(c),
                         qPrintable(name));
            names.insert(name);
        }
        // A set drops equal names, so a smaller count means that two ids share a folder and one
        // file's copy could replace the other's.
        QCOMPARE(names.size(), ids.size());
        // Stable from run to run: the folder of a file is found again.
        QCOMPARE(TodoStore::localCopyFolderName("a/b"), TodoStore::localCopyFolderName("a/b"));
    }

    void copiesOfLookAlikeIdsStayApart()
    {
        FakeBackend backend;
        backend.serveAccount(json(fileAccountTasks), json(fileAccountLists));
        // The slash of the id is encoded in the request, which keeps the id one segment of the
        // path.
        backend.service.on("GET", "/api/tasks/5/files/a%2Fb", FakeReply::text(200, "slash"));
        backend.service.on("GET", "/api/tasks/5/files/a_b", FakeReply::text(200, "underscore"));
        StoreRig rig;
        rig.load();
        // Both files have the same name, so only their folders can keep them apart. If both ids
        // led to "a_b", the second copy would overwrite the first.
        const TaskFile slash{FlexibleID("a/b"), QStringLiteral("same.txt"), std::nullopt, std::nullopt};
        const TaskFile underscore{FlexibleID("a_b"), QStringLiteral("same.txt"), std::nullopt, std::nullopt};
        const auto first = syncAwait(rig->localCopy(slash, *rig.task("5")));
        const auto second = syncAwait(rig->localCopy(underscore, *rig.task("5")));
        QVERIFY(first && second);
        QVERIFY(*first != *second);
        QFile a(first->toLocalFile());
        QFile b(second->toLocalFile());
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("slash"));
        QCOMPARE(b.readAll(), QByteArray("underscore"));
    }

    void copiesGoAtSignOutAndOldOnesAtStart()
    {
        FakeBackend backend;
        backend.serveAccount(json(fileAccountTasks), json(fileAccountLists));
        backend.service.on("GET", "/api/tasks/5/files/7", FakeReply::text(200, "old"));
        backend.service.on("GET", "/api/tasks/5/files/8", FakeReply::text(200, "fresh"));
        const TaskFile oldFile{FlexibleID("7"), QStringLiteral("old.txt"), std::nullopt, std::nullopt};
        const TaskFile freshFile{FlexibleID("8"), QStringLiteral("fresh.txt"), std::nullopt, std::nullopt};
        const QString root = PrivateFiles::privateFolder("todo-files");
        QVERIFY(!root.isEmpty());
        {
            // The block ends this store before the next one is made, which stands for a program
            // that quits and starts again; the copies stay on disk in between.
            StoreRig rig;
            rig.load();
            const auto oldCopy = syncAwait(rig->localCopy(oldFile, *rig.task("5")));
            const auto freshCopy = syncAwait(rig->localCopy(freshFile, *rig.task("5")));
            QVERIFY(oldCopy && freshCopy);
            // The first copy was left behind by a run two days ago.
            const QString oldFolder = QDir(root).filePath(TodoStore::localCopyFolderName("7"));
            const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
            // The two entries are the access and the modification time, each as seconds and
            // microseconds.
            const timeval times[2] = {{twoDaysAgo.toSecsSinceEpoch(), 0}, {twoDaysAgo.toSecsSinceEpoch(), 0}};
            // Only the folder is made older, and its file keeps the present time, so the folder's
            // age must decide. This has to follow the copying, because creating a file in a folder
            // renews the folder's modification time.
            QCOMPARE(::utimes(QFile::encodeName(oldFolder).constData(), times), 0);
        }

        // The next start removes what is older than a day and keeps the rest.
        StoreRig rig;
        // Nothing is loaded or awaited before this check, so the old copies must be gone once the
        // store has been constructed.
        QVERIFY(!QFileInfo::exists(QDir(root).filePath(TodoStore::localCopyFolderName("7"))));
        QVERIFY(QFileInfo::exists(QDir(root).filePath(TodoStore::localCopyFolderName("8") + "/fresh.txt")));

        // Sign-out removes every copy.
        rig->signedOut();
        // Hidden entries are listed as well, so a leftover dot file would fail the test. The list
        // is also empty if the root folder itself is gone.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void aFailedDownloadGivesNoCopy()
    {
        FakeBackend backend;
        backend.serveAccount(json(fileAccountTasks), json(fileAccountLists));
        StoreRig rig;
        rig.load();
        const TaskFile file{FlexibleID("404"), QStringLiteral("gone.pdf"), std::nullopt, std::nullopt};
        // No answer is registered for this download, so it fails, and the caller gets an empty
        // result instead of an address.
        QCOMPARE(syncAwait(rig->localCopy(file, *rig.task("5"))), std::nullopt);
        QVERIFY(!QFileInfo::exists(QDir(PrivateFiles::privateFolder("todo-files")).filePath("404/gone.pdf")));
    }
};

VELTO_TEST_MAIN(tst_TodoStoreFiles)
#include "tst_TodoStoreFiles.moc"

/*
 * Checks on the real file system that private files are written, read and named as they should be.
 * Each test works on paths in a temporary folder or under the user's runtime or cache folder, and
 * then looks at the bytes, the mode and the kind of what is there. Links, pipes and other unusual
 * files are planted with the test support's helpers before the call. The process umask is set once
 * at the start and holds for all tests, so the modes they find do not depend on the shell that ran
 * them.
 */
#include "support/HostileFiles.h"
#include "support/TestEnv.h"

#include "platform/PrivateFiles.h"

#include <QTemporaryDir>

#include <sys/stat.h>

using namespace velto;

namespace {

// The mode of the path itself: lstat() does not follow a link, so a link cannot pass for the file
// it points to. A path that cannot be looked at gives 0, which no test expects.
unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Drops the file type and keeps the permissions with the set-id and sticky bits, so a stray
    // special bit fails the comparison too.
    return st.st_mode & 07777;
}

// Gives an empty array both for an empty file and for one that cannot be opened, so the tests
// compare it with content that is not empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_PrivateFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The usual desktop umask: files would be 0644 and folders 0755 if we did nothing.
        ::umask(022);
    }

    void writeCreatesPrivateFileAndFolders() {
        QTemporaryDir dir;
        // None of the three folders exists yet, so the write has to make each of them, and each
        // with the private mode.
        const QString path = dir.filePath(QStringLiteral("a/b/c/data.ics"));
        QVERIFY(PrivateFiles::writeAtomically(path, "BEGIN:VCALENDAR\r\n"));
        QCOMPARE(readAll(path), QByteArray("BEGIN:VCALENDAR\r\n"));
        QCOMPARE(modeOf(path), 0600u);
        for (const char* folder : {"a", "a/b", "a/b/c"})
            QCOMPARE(modeOf(dir.filePath(QLatin1String(folder))), 0700u);
        // An existing parent keeps its own mode.
        QCOMPARE(modeOf(dir.path()), 0700u); // QTemporaryDir makes its folder 0700 itself
    }

    void writeReplacesAtomically() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        // Gives the old file 0644, wider than the 0600 expected after the write.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));

        // A reader that opened the old file keeps reading all of it: the new file replaces the
        // old one by rename instead of rewriting it in place.
        QFile reader(path);
        // Opened before the write, so this handle stays on the old file after the name has gone to
        // the new one.
        QVERIFY(reader.open(QIODevice::ReadOnly));

        QVERIFY(PrivateFiles::writeAtomically(path, "new"));
        QCOMPARE(reader.readAll(), QByteArray("old content"));
        QCOMPARE(readAll(path), QByteArray("new"));
        QCOMPARE(modeOf(path), 0600u); // tightened, not inherited from the old file
        // Hidden files are listed too, so a temporary file left beside the note would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("note.txt")});
    }

    void failedWriteLeavesNothingBehind() {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("file"));
        QVERIFY(PrivateFiles::writeAtomically(blocker, "x"));
        // The parent "folder" is a file: nothing can be written below it.
        QVERIFY(!PrivateFiles::writeAtomically(dir.filePath(QStringLiteral("file/inner.txt")), "y"));
        // The failed write must not have replaced the file that stood in its way.
        QCOMPARE(readAll(blocker), QByteArray("x"));
    }

    void writeReplacesALinkInsteadOfFollowingIt_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file") << false;
        QTest::newRow("dangling link") << true;
    }
    void writeReplacesALinkInsteadOfFollowingIt()
    {
        QFETCH(bool, dangling);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cache.json"));
        // Puts a link where the file is to go. Its target is what victimOf() names: it exists for
        // the first row and is missing for the second.
        QVERIFY(
            test::plant(dangling ? test::Hostile::DanglingLink : test::Hostile::LinkToFile, path, {}, {}));

        QVERIFY(PrivateFiles::writeAtomically(path, "ours"));
        // The link itself is gone, and a plain file stands under its name.
        QVERIFY(test::isPlainFile(path));
        QCOMPARE(readAll(path), QByteArray("ours"));
        QCOMPARE(modeOf(path), 0600u);
        // A write through the dangling link would have created its target, so here the target must
        // still be missing. In the other row it must still exist, with its bytes unchanged.
        QCOMPARE(QFileInfo::exists(test::victimOf(path)), !dangling);
        if (!dangling)
            QCOMPARE(readAll(test::victimOf(path)), test::victimBytes());
    }

    void readTakesOnlyPlainFilesUpToTheLimit_data()
    {
        QTest::addColumn<QByteArray>("content"); // a plain file with this content, unless `kind` is set
        // What to plant: -1 is a plain file with the content, -2 is nothing at all, and from 0 on
        // it is a value of test::Hostile.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expected");
        const int none = -1;
        const int read = int(PrivateFiles::ReadResult::Read);
        const int refused = int(PrivateFiles::ReadResult::Refused);
        QTest::newRow("plain file") << QByteArray("1234") << none << read;
        QTest::newRow("empty file") << QByteArray() << none << read;
        // The test reads with a limit of 16 bytes, and the limit itself is still allowed: 16 are
        // read, 17 are refused.
        QTest::newRow("at the limit") << QByteArray(16, 'x') << none << read;
        QTest::newRow("one past the limit") << QByteArray(17, 'x') << none << refused;
        // Neither branch of the test plants anything for -2, so the path stays free. Missing is
        // kept apart from refused.
        QTest::newRow("missing") << QByteArray() << int(-2) << int(PrivateFiles::ReadResult::Missing);
        QTest::newRow("link to a file") << QByteArray() << int(test::Hostile::LinkToFile) << refused;
        // The link is there even though its target is not, so this is refused and not reported as
        // missing.
        QTest::newRow("dangling link") << QByteArray() << int(test::Hostile::DanglingLink) << refused;
        // An ordinary open for reading would wait here until somebody opened the pipe for writing,
        // and the test would hang.
        QTest::newRow("named pipe") << QByteArray() << int(test::Hostile::Fifo) << refused;
        // This device never ends and reports no useful size, so a check of the size alone would
        // not stop the read.
        QTest::newRow("link to /dev/zero") << QByteArray() << int(test::Hostile::LinkToDevZero) << refused;
        QTest::newRow("folder") << QByteArray() << int(test::Hostile::Folder) << refused;
    }
    void readTakesOnlyPlainFilesUpToTheLimit()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file"));
        if (kind == -1)
            QVERIFY(test::plant(test::Hostile::OverCap, path, {}, content));
        else if (kind >= 0)
            QVERIFY(test::plant(test::Hostile(kind), path, {}, {}));

        // Starts with a value no row expects, so a call that leaves the result unset is noticed.
        PrivateFiles::ReadResult result = PrivateFiles::ReadResult::Failed;
        const auto bytes = PrivateFiles::readRegularFile(path, 16, &result);
        QCOMPARE(int(result), expected);
        // There are bytes exactly when the result is Read. An empty file therefore gives an empty
        // array and not a missing value.
        QCOMPARE(bytes.has_value(), expected == int(PrivateFiles::ReadResult::Read));
        if (bytes)
            QCOMPARE(*bytes, content);
    }

    void privateFolderUnderRuntime() {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString folder = PrivateFiles::privateFolder(QStringLiteral("attachments"));
        QVERIFY2(folder.startsWith(runtime + QLatin1Char('/')), qPrintable(folder));
        QVERIFY(folder.endsWith(QLatin1String("/attachments")));
        QCOMPARE(modeOf(folder), 0700u);
        // The folder between the runtime folder and this one has to be private as well.
        QCOMPARE(modeOf(QFileInfo(folder).absolutePath()), 0700u);

        // A name cannot reach outside.
        const QString escaped = PrivateFiles::privateFolder(QStringLiteral("../../etc"));
        // The folder for "../../etc" lies beside "attachments", under the same parent, so the name
        // was made into a single path element.
        QCOMPARE(QFileInfo(escaped).absolutePath(), QFileInfo(folder).absolutePath());

        // A folder someone widened is made private again.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
        // The mode was 0705 a moment ago. The call returns the same path and brings it back to
        // 0700 instead of choosing another folder.
        QCOMPARE(PrivateFiles::privateFolder(QStringLiteral("attachments")), folder);
        QCOMPARE(modeOf(folder), 0700u);
    }

    void privateFolderRefusesALink() {
        QTemporaryDir elsewhere;
        // The parent's name is not known to the test, so it asks for a folder and takes the parent
        // of that. This also makes sure the parent exists before the link is put into it.
        const QString base = QFileInfo(PrivateFiles::privateFolder(QStringLiteral("probe"))).absolutePath();
        QVERIFY(!base.isEmpty());
        const QString link = QDir(base).filePath(QStringLiteral("calendar"));
        // The target is a real folder with mode 0700, so a check that followed the link would find
        // nothing to object to.
        QVERIFY(QFile::link(elsewhere.path(), link));
        // An empty string is how a refusal is reported, so a caller has to test for it before
        // building a path on the result.
        QCOMPARE(PrivateFiles::privateFolder(QStringLiteral("calendar")), QString());
        // Removes the link and not its target. The parent folder outlives this test, and a link
        // left there would make later calls for "calendar" fail.
        QFile::remove(link);
    }

    void privateFolderFallsBackToCache() {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const QString folder = PrivateFiles::privateFolder(QStringLiteral("calendar"));
        // Put back before the first check: a failed check returns at once, and the tests after it
        // would run without the variable.
        qputenv("XDG_RUNTIME_DIR", runtime);
        QVERIFY2(folder.startsWith(qEnvironmentVariable("XDG_CACHE_HOME") + QLatin1Char('/')),
                 qPrintable(folder));
        // Qt itself falls back to such a folder when the variable is unset, so its answer must not
        // be taken over.
        QVERIFY(!folder.startsWith(QLatin1String("/tmp/runtime-")));
        QCOMPARE(modeOf(folder), 0700u);
    }

    void safeFileName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("report.pdf") << QStringLiteral("report.pdf");
        // Only the slashes are replaced. The dots may stay, since ".." followed by other
        // characters is an ordinary name.
        QTest::newRow("traversal") << QStringLiteral("../etc/passwd") << QStringLiteral(".._etc_passwd");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("_etc_passwd");
        QTest::newRow("slashes") << QStringLiteral("a/b\\c.txt") << QStringLiteral("a_b_c.txt");
        QTest::newRow("empty") << QString() << QStringLiteral("file");
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("file");
        QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("file");
        QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("file");
        // With the spaces at the ends gone only dots are left, and a name of nothing but dots
        // gives way to the fallback.
        QTest::newRow("dots") << QStringLiteral(" ... ") << QStringLiteral("file");
        QTest::newRow("hidden kept") << QStringLiteral(".env") << QStringLiteral(".env");
        // Each of the four control characters is dropped without a replacement, the NUL in the
        // middle included.
        QTest::newRow("nul and controls")
            << QStringLiteral("a\u0000b\u0007c\u007f\u0085.txt") << QStringLiteral("abc.txt");
        // Both the line feed and U+2028 become a space, so the words on either side stay apart.
        QTest::newRow("line breaks") << QStringLiteral("two\nlines\u2028here")
                                     << QStringLiteral("two lines here");
        // U+202E turns the direction of what follows, so this name would show as "invoiceexe.pdf"
        // while it ends in .exe. Without the character the real ending is seen.
        QTest::newRow("bidi override")
            << QStringLiteral("invoice\u202Efdp.exe") << QStringLiteral("invoicefdp.exe");
        // The joiner inside the emoji is invisible too, but it has to stay, as the sequence would
        // fall apart without it.
        QTest::newRow("unicode kept") << QStringLiteral("Überweisung – 東京 👩‍💻.png")
                                      << QStringLiteral("Überweisung – 東京 👩‍💻.png");
        // The slashes are replaced before the name is judged, so two underscores are left and the
        // fallback is not used.
        QTest::newRow("only slashes") << QStringLiteral("//") << QStringLiteral("__");
    }
    void safeFileName() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PrivateFiles::safeFileName(text), expected);
    }

    void safeFileNameFallback() {
        QCOMPARE(PrivateFiles::safeFileName(QStringLiteral(".."), QStringLiteral("attachment")),
                 QStringLiteral("attachment"));
        // The fallback goes through the same cleaning as the name: "../x" becomes ".._x".
        QCOMPARE(PrivateFiles::safeFileName(QString(), QStringLiteral("../x")), QStringLiteral(".._x"));
        // When the fallback is unusable too, the built-in "file" takes its place.
        QCOMPARE(PrivateFiles::safeFileName(QString(), QStringLiteral("..")), QStringLiteral("file"));
    }

    void safeFileNameBoundsLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("ascii") << QString(1000, QLatin1Char('a')) + QStringLiteral(".pdf")
                               << QStringLiteral(".pdf");
        QTest::newRow("no extension") << QString(1000, QLatin1Char('b')) << QStringLiteral("b");
        // Each of these letters takes two bytes in UTF-8. A bound of 200 counted in characters
        // would let through nearly 400 bytes.
        QTest::newRow("umlauts") << QString(300, QChar(0x00FC)) + QStringLiteral(".txt")
                                 << QStringLiteral(".txt");
        // One sequence is 4 + 3 + 4 = 11 bytes. Seventeen of them with ".md" make 190 bytes and
        // eighteen make 201, so the cut has to fall between whole sequences and not at the last
        // byte that fits.
        QTest::newRow("emoji sequences") << QStringLiteral("👩‍💻").repeated(40) + QStringLiteral(".md")
                                         << QStringLiteral("👩‍💻.md");
        // An extension of 400 bytes cannot fit under the bound, so the name is cut at its end like
        // one without an extension.
        QTest::newRow("long extension not kept")
            << QStringLiteral("x.") + QString(400, QLatin1Char('e')) << QStringLiteral("e");
    }
    void safeFileNameBoundsLength() {
        QFETCH(QString, text);
        QFETCH(QString, suffix);
        const QString name = PrivateFiles::safeFileName(text);
        QVERIFY2(name.toUtf8().size() <= 200, qPrintable(QString::number(name.toUtf8().size())));
        // The bound must not cost more than it needs to: a cut down to a few characters would pass
        // the check above.
        QVERIFY(name.toUtf8().size() > 150);
        QVERIFY2(name.endsWith(suffix), qPrintable(name));
        // What stands before the suffix is an unchanged beginning of the text, so the cut takes
        // characters from the middle and leaves both ends.
        QVERIFY(text.startsWith(name.left(name.size() - suffix.size())));
        // The bounded name can be written, QSaveFile's temporary name included.
        QTemporaryDir dir;
        QVERIFY(PrivateFiles::writeAtomically(dir.filePath(name), "x"));
    }
};

VELTO_TEST_MAIN(tst_PrivateFiles)
#include "tst_PrivateFiles.moc"

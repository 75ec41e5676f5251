// ctest-env: LANG=en_US.UTF-8
// The files section in demo mode: icons and sizes, the upload limit (checked on the file's size
// before anything is read), MIME types and photo names, and opening: images and text in the
// preview, other data through the workspace, never a program, script, library or desktop entry.

#include "support/TestEnv.h"

#include "core/demo/Demo.h"
#include "features/detail/FilesSectionModel.h"
#include "platform/PrivateFiles.h"
#include "platform/Workspace.h"
#include "stores/StoreOpsHarness.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <unistd.h>

using namespace velto;
using namespace velto::test;

namespace {

// Runs the files section against the demo account: attaching files, limiting their size, naming
// them, opening them and removing them. FilesRig joins a loaded store, the section model and a
// temporary folder, and records what the workspace is asked to open. Tests add files either from
// disk through the model or straight into the store with attach, then read the result from the
// model's rows, problem text and preview. Opening and removing finish in the background, so those
// tests wait before checking the final state. Demo data and the opener are shared by the whole
// process, so each rig sets up both again.
const QFile::Permissions anyExecute = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;

// Encodes a real 4 by 4 picture in memory, so the rows that use it hold bytes which decode as PNG.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Takes the first 8192 bytes of the running test program, which gives a genuine program header for
// this platform without keeping a binary among the test data. If the program cannot be opened the
// result is empty, and the rows built on it no longer hold a program.
QByteArray elfBytes()
{
    QFile self(QCoreApplication::applicationFilePath());
    return self.open(QIODevice::ReadOnly) ? self.read(8192) : QByteArray();
}

/// The sample account's to-do "3" with its files section; the workspace records what it is asked
/// to open.
struct FilesRig {
    // Declared before the model, which is given the addresses of this rig's store and clock.
    // Members are destroyed in reverse order, so the model goes first.
    StoreRig rig;
    FilesSectionModel files;
    QTemporaryDir dir;
    QList<QUrl> opened;

    FilesRig()
    {
        // Comes before the load, so that the store is filled from the sample account, where to-do
        // "3" lives.
        setDemoMode(true);
        // The sample account lives for the whole process: each test starts without files.
        Demo::withState([](DemoState& s) { s.files.erase(QStringLiteral("3")); });
        rig.load();
        files.setStore(rig.store.get());
        files.setTaskID(QStringLiteral("3"));
        files.setClock(&rig.clock);
        Workspace::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~FilesRig() { Workspace::setOpener({}); }

    // The file object closes when the function returns, so the bytes are on disk by the time the
    // caller uses the path. Empty bytes still create the file.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    /// Attaches `bytes` as `name` through the store, as an earlier upload would have.
    QString attach(const QString& name, const QString& mime, const QByteArray& bytes)
    {
        // addFile hands back a problem text, or nothing on success. A failure becomes an empty id,
        // which the opening test checks for; on success the new file is taken to be the last in
        // the list.
        const std::optional<QString> problem = syncAwait(rig->addFile(*rig.task("3"), name, mime, bytes));
        if (problem)
            return {};
        return files.files().back().id.value;
    }
    // Returns a copy, so a test may alter an entry without touching the model.
    std::vector<TaskFile> held() const { return files.files(); }
};

} // namespace

class tst_FilesSection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void icons_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("icon");
        QTest::newRow("image") << "image/png"
                               << "photo";
        QTest::newRow("video") << "video/mp4"
                               << "film";
        QTest::newRow("audio") << "audio/mpeg"
                               << "waveform";
        QTest::newRow("pdf") << "application/pdf"
                             << "doc.richtext";
        // The type is compared as a whole and with its case, so added parameters or capitals fall
        // back to the plain "doc" icon.
        QTest::newRow("pdf with parameters") << "application/pdf; charset=binary"
                                             << "doc";
        QTest::newRow("capitals") << "IMAGE/PNG"
                                  << "doc";
        QTest::newRow("other") << "text/plain"
                               << "doc";
        QTest::newRow("empty") << ""
                               << "doc";
    }
    void icons()
    {
        QFETCH(QString, mime);
        QFETCH(QString, icon);
        QCOMPARE(FilesSectionModel::icon(mime), icon);
        QCOMPARE(FilesSectionModel::icon(std::nullopt), QStringLiteral("doc"));
    }

    void sizes()
    {
        QCOMPARE(FilesSectionModel::sizeText(std::nullopt), FilesSectionModel::sizeText(0));
        // Checks just the leading digit, leaving the wording of the unit open.
        QVERIFY(FilesSectionModel::sizeText(0).startsWith(QLatin1Char('0')));
        // Units are decimal: 1500 / 1000 gives 1.5 kB, where dividing by 1024 would give about
        // 1.46.
        QCOMPARE(FilesSectionModel::sizeText(1500), QStringLiteral("1.5 kB"));
        QCOMPARE(FilesSectionModel::sizeText(2'500'000), QStringLiteral("2.5 MB"));
    }

    void aToDoWithoutFilesShowsOnlyTheAddRow()
    {
        FilesRig world;
        world.files.appear();
        // Waits until the store holds an entry for the to-do. Before that, empty rows could simply
        // mean that the load had not answered yet.
        QTRY_VERIFY(world.rig->files().contains(QStringLiteral("3")));
        QVERIFY(world.files.fileRows().isEmpty());
    }

    void aFileOverTheLimitIsRefusedBeforeItIsRead()
    {
        FilesRig world;
        // A file one byte over the limit whose content cannot be read: only its size can refuse it.
        const QString path = world.write(QStringLiteral("huge.bin"), {});
        QFile file(path);
        QVERIFY(file.resize(TodoStore::maxUploadBytes + 1)); // sparse: nothing is allocated
        // With no permissions left, an attempt to read would end in the "could not be read"
        // message and not in the size message expected below.
        QVERIFY(file.setPermissions({}));
        const bool enforced = ::geteuid() != 0; // the super-user reads whatever the mode says
        syncAwait(world.files.addFileNow(QUrl::fromLocalFile(path)));
        QCOMPARE(world.files.problem(), TodoStore::uploadTooLargeMessage());
        QVERIFY(world.held().empty());
        QVERIFY(!world.files.busy());
        if (!enforced)
            qInfo("running as the super-user: the unreadable mode proves nothing here");

        // Photos are measured the same way.
        syncAwait(world.files.addPhotoNow(QUrl::fromLocalFile(path)));
        QCOMPARE(world.files.problem(), TodoStore::uploadTooLargeMessage());
        QVERIFY(world.held().empty());

        // And the upload itself refuses more bytes than the limit, sending nothing.
        syncAwait(world.files.upload("x.bin", "application/octet-stream",
                                     QByteArray(TodoStore::maxUploadBytes + 1, 'x')));
        QVERIFY(world.held().empty());
        QVERIFY(!world.files.busy());
    }

    void exactlyTheLimitPasses()
    {
        FilesRig world;
        // Goes one byte over to put a problem in place, so that the last check can show it being
        // cleared.
        syncAwait(world.files.upload("too.bin", "application/octet-stream",
                                     QByteArray(TodoStore::maxUploadBytes + 1, 'x')));
        QCOMPARE(world.files.problem(), TodoStore::uploadTooLargeMessage());
        const QString path =
            world.write(QStringLiteral("limit.bin"), QByteArray(TodoStore::maxUploadBytes, 'x'));
        // The limit itself is allowed: a file of exactly maxUploadBytes is stored with that size,
        // and one byte more is refused.
        syncAwait(world.files.addFileNow(QUrl::fromLocalFile(path)));
        QCOMPARE(world.held().size(), std::size_t(1));
        QCOMPARE(world.held().front().size, std::optional<std::int64_t>(TodoStore::maxUploadBytes));
        QCOMPARE(world.files.problem(), QString()); // a success clears the earlier problem
    }

    void unreadableFiles()
    {
        FilesRig world;
        syncAwait(world.files.addFileNow(QUrl::fromLocalFile(world.dir.filePath("missing.txt"))));
        QCOMPARE(world.files.problem(), QStringLiteral("The file could not be read."));
        // A photo that cannot be read leaves no trace.
        FilesRig photos;
        syncAwait(photos.files.addPhotoNow(QUrl::fromLocalFile(photos.dir.filePath("missing.png"))));
        QCOMPARE(photos.files.problem(), QString());
        QVERIFY(photos.held().empty());
    }

    void mimeTypesAndNames_data()
    {
        QTest::addColumn<bool>("photo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Plain files keep their own name. Photos get one made from the clock's time and an
        // extension for their kind.
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("mime");
        QTest::newRow("a known extension")
            << false << "report.pdf" << QByteArray("%PDF-1.4\n") << "report.pdf"
            << "application/pdf";
        QTest::newRow("no extension") << false << "README" << QByteArray("text") << "README"
                                      << "application/octet-stream";
        QTest::newRow("an unknown extension") << false << "data.zzqq" << QByteArray("text") << "data.zzqq"
                                              << "application/octet-stream";
        QTest::newRow("a photo") << true << "shot.png" << pngBytes() << "Photo 12 Mar 2025 10:20 AM.png"
                                 << "image/png";
        // Neither the name nor the three bytes tell a kind, so the photo falls back to .jpg and
        // image/jpeg. A plain file in that position falls back to application/octet-stream.
        QTest::newRow("a photo of no known kind")
            << true << "blob" << QByteArray("\x01\x02\x03", 3) << "Photo 12 Mar 2025 10:20 AM.jpg"
            << "image/jpeg";
    }
    void mimeTypesAndNames()
    {
        QFETCH(bool, photo);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, sentName);
        QFETCH(QString, mime);
        FilesRig world;
        // Fixes the time that goes into photo names: 12 March 2025 at 10:20 becomes "Photo 12 Mar
        // 2025 10:20 AM".
        world.rig.clock.setCurrentDateTime(QDateTime(QDate(2025, 3, 12), QTime(10, 20)));
        const QUrl url = QUrl::fromLocalFile(world.write(name, bytes));
        syncAwait(photo ? world.files.addPhotoNow(url) : world.files.addFileNow(url));
        QCOMPARE(world.held().size(), std::size_t(1));
        // Some locale data puts a narrow no-break space (U+202F) before AM. Turning it into a
        // plain space lets the same expected name match either form.
        QCOMPARE(world.held().front().name.replace(QChar(0x202F), QLatin1Char(' ')), sentName);
        QCOMPARE(world.held().front().mime, std::optional<QString>(mime));
        QCOMPARE(world.files.fileRows().front().toMap().value("icon").toString(),
                 FilesSectionModel::icon(mime));
    }

    void opening_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("preview"); // "image", "text" or ""
        QTest::addColumn<bool>("handedToDesktop");
        QTest::addColumn<bool>("refused");
        QTest::newRow("an image") << "photo.png" << pngBytes() << "image" << false << false;
        QTest::newRow("a text") << "notes.txt" << QByteArray("Gate B12\n") << "text" << false << false;
        // Scripts and desktop entries are harmless as long as they are just displayed, so they get
        // the text preview and are not handed to the desktop.
        QTest::newRow("a script is shown as text, never run")
            << "run.sh" << QByteArray("#!/bin/sh\nrm -rf ~\n") << "text" << false << false;
        QTest::newRow("a desktop entry is shown as text, never run")
            << "app.desktop" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh -c evil\n") << "text"
            << false << false;
        QTest::newRow("a document goes to the desktop's viewer")
            << "doc.pdf" << QByteArray("%PDF-1.4\n%%EOF\n") << "" << true << false;
        QTest::newRow("a program is never opened") << "tool" << elfBytes() << "" << false << true;
        QTest::newRow("a shared library is never opened") << "libx.so" << elfBytes() << "" << false << true;
        // The content outweighs the name: program bytes are refused even though .mp4 on its own
        // would suggest a video.
        QTest::newRow("a program under a harmless name") << "movie.mp4" << elfBytes() << "" << false << true;
        QTest::newRow("an installer package is never opened")
            << "tool.deb" << QByteArray("!<arch>\ndebian-binary   ") << "" << false << true;
    }
    void opening()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, preview);
        QFETCH(bool, handedToDesktop);
        QFETCH(bool, refused);
        FilesRig world;
        // Each row is stored with the same general type, so the different outcomes must come from
        // the name and the bytes, not from the type given at upload.
        const QString id = world.attach(name, QStringLiteral("application/octet-stream"), bytes);
        QVERIFY(!id.isEmpty());
        QSignalSpy previews(&world.files, &FilesSectionModel::previewChanged);

        world.files.open(id);
        // The id is set as soon as open() returns and is cleared when the work ends, so waiting
        // for it to become empty means the outcome is settled.
        QCOMPARE(world.files.opening(), id);
        QCOMPARE(world.files.fileRows().front().toMap().value("opening").toBool(), true);
        QTRY_COMPARE(world.files.opening(), QString());

        QCOMPARE(world.files.previewKind(), preview);
        QCOMPARE(world.opened.size(), handedToDesktop ? 1 : 0);
        QCOMPARE(world.files.problem().isEmpty(), !refused);
        if (refused)
            QCOMPARE(world.files.problem(),
                     QStringLiteral("This file was not opened: only documents, pictures, sound, video and "
                                    "archives are opened from here."));
        if (preview == QLatin1String("text"))
            QCOMPARE(world.files.previewText(), QString::fromUtf8(bytes));
        if (!preview.isEmpty()) {
            QCOMPARE(world.files.previewName(), name);
            QVERIFY(world.files.previewUrl().isLocalFile());
            world.files.closePreview();
            QCOMPARE(world.files.previewKind(), QString());
            // One signal for showing the preview and one for closing it.
            QCOMPARE(previews.count(), 2);
        }

        // The local copy is the person's data, in their private folder, never executable.
        const QString copy = QDir(PrivateFiles::privateFolder(QStringLiteral("todo-files")))
                                 .filePath(TodoStore::localCopyFolderName(id) + "/" + name);
        QVERIFY2(QFileInfo::exists(copy), qPrintable(copy));
        QCOMPARE(QFileInfo(copy).permissions() & anyExecute, QFile::Permissions());
        if (handedToDesktop)
            QCOMPARE(world.opened.front().toLocalFile(), copy);
    }

    void aCopyMarkedExecutableLosesTheMark()
    {
        FilesRig world;
        const QString id =
            world.attach(QStringLiteral("doc.pdf"), QStringLiteral("application/pdf"), "%PDF-1.4\n");
        // An earlier copy somehow carries an executable bit; the next copy replaces it, and the
        // section clears any bit before handing it on.
        world.files.open(id);
        QTRY_COMPARE(world.opened.size(), 1);
        const QString copy = world.opened.front().toLocalFile();
        // Adds the owner's execute bit to the copy left by the first opening, so the second
        // opening starts from a marked file.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        world.files.open(id);
        // The second address arrives when the copy is handed on, so the permissions read next are
        // those of a file already given to the desktop.
        QTRY_COMPARE(world.opened.size(), 2);
        QCOMPARE(QFileInfo(copy).permissions() & anyExecute, QFile::Permissions());
    }

    void removing()
    {
        FilesRig world;
        const QString first = world.attach(QStringLiteral("a.txt"), QStringLiteral("text/plain"), "a");
        world.attach(QStringLiteral("b.txt"), QStringLiteral("text/plain"), "b");
        QCOMPARE(world.files.fileRows().size(), 2);
        // The row disappears before the service has answered, which is why the next line checks
        // without waiting.
        world.files.remove(first);
        QCOMPARE(world.files.fileRows().size(), 1); // at once
        QCOMPARE(world.held().front().name, QStringLiteral("b.txt"));
        // Has to come before the reload. If the deletion were still on its way, loadFiles could
        // bring a.txt back and the last check would count two.
        FakeBackend::settle(); // the deletion goes out in the background
        syncAwait(world.rig->loadFiles(*world.rig.task("3")));
        QCOMPARE(world.held().size(), std::size_t(1)); // and on the service
    }
};

VELTO_TEST_MAIN(tst_FilesSection)
#include "tst_FilesSection.moc"

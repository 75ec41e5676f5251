/*
 * Checks which addresses and files Workspace agrees to hand to the desktop. A recording opener
 * stands in for the desktop during every test, so nothing is really opened: it notes the URL and
 * answers with m_accept. The table tests compare the returned bool as well as the number of noted
 * URLs, so a refusal that still reached the opener fails. File rows write a real file into a
 * temporary folder and put it through isOpenableFile, openFile and open, which must all agree.
 */
#include "support/TestEnv.h"

#include "platform/Workspace.h"

#include <QFile>
#include <QTemporaryDir>

using namespace velto;

namespace {

// Permissions are set after the close and replace the whole set, so the file ends up with exactly
// the bits passed in, whatever the umask gave it at creation.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    file.close();
    return file.setPermissions(permissions);
}

// No execute bit, so in rows using this a refusal can only come from the name or the content.
const QFile::Permissions privateData = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions ownerRuns = privateData | QFile::ExeOwner;

// The first 4096 bytes of the running test program, which gives real program content without a
// stored sample. This must be a function: applicationFilePath needs the application object, which
// does not exist yet while constants such as pngBytes are initialised. The result is empty if the
// program cannot be read.
QByteArray elfBytes()
{
    QFile self(QCoreApplication::applicationFilePath());
    return self.open(QIODevice::ReadOnly) ? self.read(4096) : QByteArray();
}

const QByteArray pngBytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

} // namespace

class tst_Workspace : public QObject {
    Q_OBJECT

    QList<QUrl> m_opened;
    bool m_accept = true;

private Q_SLOTS:
    // Qt Test runs this before every data row too, so the counts in addresses() and files() start
    // from zero each time.
    void init()
    {
        m_opened.clear();
        m_accept = true;
        Workspace::setOpener([this](const QUrl& url) {
            // Noted before answering, so an address the desktop turns down still counts as handed
            // over; desktopRefusalIsReported relies on that.
            m_opened << url;
            return m_accept;
        });
    }
    // The opener holds a pointer to this object and must be dropped before the object goes. Qt
    // Test calls this after a failed test as well.
    void cleanup() { Workspace::setOpener({}); }

    // The same address can fare differently by origin: a mailto address is refused from the
    // service but opens for the application. From the service, only https with a host passes.
    void addresses_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("fromService");
        QTest::addColumn<bool>("opens");

        QTest::newRow("service https") << QUrl("https://accounts.example.com/o?x=1") << true << true;
        // QUrl lowercases the scheme while parsing, so this reaches Workspace as https.
        QTest::newRow("service https in capitals") << QUrl("HTTPS://accounts.example.com/") << true << true;
        QTest::newRow("service http") << QUrl("http://accounts.example.com/") << true << false;
        QTest::newRow("service script") << QUrl("javascript:alert(1)") << true << false;
        QTest::newRow("service file") << QUrl("file:///etc/hosts") << true << false;
        QTest::newRow("service mail") << QUrl("mailto:a@example.com") << true << false;
        QTest::newRow("service relative") << QUrl("/connect") << true << false;
        // The scheme is right but the host is empty, so https alone is not enough.
        QTest::newRow("service without host") << QUrl("https:///connect") << true << false;
        QTest::newRow("service invalid") << QUrl() << true << false;
        QTest::newRow("app https") << QUrl("https://todo.example.com/terms") << false << true;
        QTest::newRow("app mail draft") << QUrl("mailto:?subject=List&body=a%0Ab") << false << true;
        QTest::newRow("app invalid") << QUrl() << false << false;
        QTest::newRow("app missing file")
            << QUrl::fromLocalFile("/nonexistent/velto/file.txt") << false << false;
    }
    void addresses()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, fromService);
        QFETCH(bool, opens);
        const bool opened =
            Workspace::open(url, fromService ? Workspace::Origin::Service : Workspace::Origin::Application);
        QCOMPARE(opened, opens);
        // Catches an address that was reported as refused but handed over anyway. QCOMPARE leaves
        // the function on failure, so first() below never runs on an empty list.
        QCOMPARE(m_opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(m_opened.first(), url);
    }

    // The address itself is acceptable, so the opener is reached exactly once, and its false has
    // to come back through open.
    void desktopRefusalIsReported()
    {
        m_accept = false;
        QVERIFY(!Workspace::open(QUrl("https://todo.example.com/terms")));
        QCOMPARE(m_opened.size(), 1);
    }

    // A row opens only when name, content and permissions all pass. Most refusals therefore have a
    // passing neighbour that differs in one of the three: notes.txt opens with plain text, but not
    // with a script inside or with an execute bit.
    void files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("runnable"); // an executable bit
        QTest::addColumn<bool>("opens");

        QTest::newRow("text") << "notes.txt" << QByteArray("Buy milk\n") << false << true;
        QTest::newRow("image") << "photo.png" << pngBytes << false << true;
        QTest::newRow("calendar") << "event-1.ics" << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n")
                                  << false << true;
        QTest::newRow("pdf") << "report.pdf" << QByteArray("%PDF-1.4\n") << false << true;
        QTest::newRow("json is data") << "export.json" << QByteArray("{\"a\":1}") << false << true;
        // With no bytes to judge, the name has to be enough.
        QTest::newRow("empty") << "empty.txt" << QByteArray() << false << true;

        QTest::newRow("shell script") << "run.sh" << QByteArray("echo hi\n") << false << false;
        QTest::newRow("script content under a text name")
            << "notes.txt" << QByteArray("#!/bin/sh\nrm -rf ~\n") << false << false;
        QTest::newRow("python") << "tool.py" << QByteArray("print(1)\n") << false << false;
        QTest::newRow("desktop entry")
            << "app.desktop" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh\n") << false << false;
        QTest::newRow("desktop entry content under a text name")
            << "readme.txt" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh\n") << false << false;
        // The content is plain text, so only the name can cause the refusal.
        QTest::newRow("shared library name") << "libx.so" << QByteArray("data") << false << false;
        QTest::newRow("program content under a document name")
            << "report.pdf" << elfBytes() << false << false;
        QTest::newRow("windows program") << "setup.exe" << QByteArray("MZ") << false << false;
        QTest::newRow("java archive") << "tool.jar" << QByteArray("PK\x03\x04") << false << false;
        QTest::newRow("executable bit") << "notes.txt" << QByteArray("Buy milk\n") << true << false;

        // Only kinds the desktop shows pass: installer packages, whatever they contain, do not.
        QTest::newRow("debian package")
            << "tool.deb" << QByteArray("!<arch>\ndebian-binary   ") << false << false;
        QTest::newRow("rpm package") << "tool.rpm" << QByteArray::fromHex("edabeedb03000000") << false
                                     << false;
        QTest::newRow("snap") << "tool.snap" << QByteArray("hsqs") << false << false;
        QTest::newRow("flatpak bundle") << "tool.flatpak" << QByteArray("flatpak") << false << false;
        QTest::newRow("flatpak reference")
            << "tool.flatpakref" << QByteArray("[Flatpak Ref]\nName=org.example.Tool\n") << false << false;
        QTest::newRow("AppImage") << "Tool.AppImage" << QByteArray("data") << false << false;
        QTest::newRow("android package") << "tool.apk" << QByteArray("PK\x03\x04") << false << false;
        QTest::newRow("package content under an archive name")
            << "files.zip" << QByteArray("!<arch>\ndebian-binary   ") << false << false;
        // Harmless content does not help an unlisted kind: what is not known to be fine is
        // refused.
        QTest::newRow("a kind nobody named") << "data.xyz" << QByteArray("abc") << false << false;
        QTest::newRow("web page") << "page.html" << QByteArray("<html><script>x()</script></html>") << false
                                  << false;

        // The same four bytes are refused as tool.jar and tool.apk but pass as files.zip,
        // sheet.xlsx and letter.odt, so here the name decides.
        QTest::newRow("zip archive") << "files.zip" << QByteArray("PK\x03\x04") << false << true;
        QTest::newRow("compressed tar") << "files.tar.gz" << QByteArray::fromHex("1f8b0800") << false << true;
        QTest::newRow("spreadsheet") << "sheet.xlsx" << QByteArray("PK\x03\x04") << false << true;
        QTest::newRow("text document") << "letter.odt" << QByteArray("PK\x03\x04") << false << true;
        QTest::newRow("sound") << "song.mp3" << QByteArray("ID3\x03\x00") << false << true;
        // Built from hex because the content starts with zero bytes, where a QByteArray made from
        // a plain literal would end.
        QTest::newRow("video") << "clip.mp4" << QByteArray::fromHex("0000001866747970") + "mp42" << false
                               << true;
        QTest::newRow("table") << "table.csv" << QByteArray("a,b\n1,2\n") << false << true;
    }
    void files()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, runnable);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(writeFile(path, content, runnable ? ownerRuns : privateData));

        QCOMPARE(Workspace::isOpenableFile(path), opens);
        QCOMPARE(Workspace::openFile(path), opens);
        QCOMPARE(Workspace::open(QUrl::fromLocalFile(path)), opens);
        // Two for a file that opens: openFile and open each hand it over once, while
        // isOpenableFile only answers and must not reach the opener.
        QCOMPARE(m_opened.size(), opens ? 2 : 0);
    }

    void linksAndFolders()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("evil.sh"));
        const QString text = dir.filePath(QStringLiteral("plain.txt"));
        QVERIFY(writeFile(script, "echo hi\n", privateData));
        QVERIFY(writeFile(text, "hello\n", privateData));

        // A harmless name pointing at a script, and a desktop-entry name pointing at text.
        QVERIFY(QFile::link(script, dir.filePath(QStringLiteral("safe.txt"))));
        QVERIFY(QFile::link(text, dir.filePath(QStringLiteral("launch.desktop"))));
        QVERIFY(QFile::link(text, dir.filePath(QStringLiteral("alias.txt"))));
        // Both ends of a link count. safe.txt fails through its target evil.sh, launch.desktop
        // fails through its own name although its target is text, and alias.txt passes on both.
        QVERIFY(!Workspace::isOpenableFile(dir.filePath(QStringLiteral("safe.txt"))));
        QVERIFY(!Workspace::isOpenableFile(dir.filePath(QStringLiteral("launch.desktop"))));
        QVERIFY(Workspace::isOpenableFile(dir.filePath(QStringLiteral("alias.txt"))));

        // The folder exists, so existence alone does not make a path openable.
        QVERIFY(!Workspace::isOpenableFile(dir.path()));
        QVERIFY(!Workspace::isOpenableFile(dir.filePath(QStringLiteral("missing.txt"))));
        QVERIFY(!Workspace::isOpenableFile(QString()));
    }
};

VELTO_TEST_MAIN(tst_Workspace)
#include "tst_Workspace.moc"

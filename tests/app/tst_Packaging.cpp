// ctest-labels: package
#include "support/TestEnv.h"

#include "platform/DesktopNotificationCenter.h"

#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// What the desktop finds of the program once installed: the entry, the icon under the name the
// entry and the notices give, the metainfo, each where the desktop looks and valid by the desktop's
// own tools; and the Debian package, whose dependencies must name the QML modules the shared-library
// scan cannot see.

using namespace velto;

namespace {

// One id serves as the base name of the entry, the metainfo, the icons and the bus service, and as
// the text the notices and the metainfo must contain, so changing it here means changing all of
// those with it.
const QString appID = QStringLiteral("ai.veltopost.todo");

// The checkout's root, from the environment. Callers append paths that begin with a slash, such as
// "/src".
QString sourceDir()
{
    return qEnvironmentVariable("VELTO_SOURCE_DIR");
}

// The build tree this test belongs to: the folder above it that holds CMakeCache.txt.
QString buildDir()
{
    // The search starts at the test program's own folder and climbs. cdUp() fails at the root of
    // the file system, which ends the loop with an empty string, and initTestCase() turns that
    // into a failure.
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.absolutePath();
    } while (dir.cdUp());
    return {};
}

// What became of one outside program. A status of 0 means that it started, ended in time without
// crashing and reported success; -1 stands for everything that left no exit code of its own.
struct Run {
    int status = -1;
    QByteArray said;
};

// Runs a program to its end and blocks meanwhile, for at most `timeout` milliseconds. Error output
// is merged into `said`, so a failing check can print the tool's own explanation. A program that
// could not be started also takes the "did not finish" path, because waitForFinished() returns
// false for it too.
Run run(const QString& program, const QStringList& arguments, int timeout = 120'000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeout))
        return {-1, "did not finish: " + program.toUtf8()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

// Empty when the program is not on the PATH, which the tests use to skip what this machine cannot
// check.
QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Reads the keys of the main group only, since further groups, such as those of actions, may
// repeat a key like Name. A file that cannot be opened gives an empty map, so each later
// comparison with an expected value fails.
QMap<QString, QString> desktopKeys(const QString& path)
{
    QFile file(path);
    QMap<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool mainGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(u'['))
            mainGroup = line == QStringLiteral("[Desktop Entry]");
        else if (mainGroup && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

// The desktop's validators say nothing at all about a clean file.
void validateEntryAndMetainfo(const QString& prefix)
{
    const QString entry = prefix + QStringLiteral("/share/applications/%1.desktop").arg(appID);
    const QString metainfo = prefix + QStringLiteral("/share/metainfo/%1.metainfo.xml").arg(appID);
    const QString desktopValidate = tool("desktop-file-validate");
    const QString appstream = tool("appstreamcli");
    if (desktopValidate.isEmpty() || appstream.isEmpty())
        QSKIP("desktop-file-validate or appstreamcli is not installed (scripts/deps.txt lists them)");
    const Run entryCheck = run(desktopValidate, {entry});
    // The exit status alone is not enough: a remark that leaves it at 0 must fail the test too,
    // hence the check for empty output.
    QVERIFY2(entryCheck.status == 0 && entryCheck.said.trimmed().isEmpty(), entryCheck.said.constData());
    const Run metainfoCheck =
        run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                        QStringLiteral("--no-color"), metainfo});
    QVERIFY2(metainfoCheck.status == 0, metainfoCheck.said.constData());
    // Errors, warnings, infos and pedantic remarks are each a line "X: id:line: tag".
    static const QRegularExpression remark(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption);
    // With the multiline option "^" matches at the start of each line, so a remark is found
    // anywhere in the output, not just at its beginning.
    QVERIFY2(!QString::fromUtf8(metainfoCheck.said).contains(remark), metainfoCheck.said.constData());
}

} // namespace

// Qt Test runs initTestCase() first and then the slots in the order they are declared. The tests
// of the installed files read the one tree it fills; the package test and the import test work
// from the build and source trees instead.
class tst_Packaging : public QObject {
    Q_OBJECT
private:
    // The prefix of the one installation, written by initTestCase() and only read afterwards. The
    // folder is removed along with this object.
    QTemporaryDir m_prefix;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        const QString cmake = tool("cmake");
        // A skip or a failure in initTestCase() keeps all the other tests from running, so none of
        // them has to ask whether the installation took place.
        if (cmake.isEmpty())
            QSKIP("cmake is not on the PATH");
        QVERIFY2(!buildDir().isEmpty(), "no build tree above the test");
        const Run install = run(
            cmake, {QStringLiteral("--install"), buildDir(), QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY2(install.status == 0, install.said.constData());
    }

    void installsWhereTheDesktopLooks_data()
    {
        // Paths are relative to the installation prefix.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("pixels"); // a PNG's size, 0 for other files
        QTest::addRow("program") << QStringLiteral("bin/velto-todo") << 0;
        QTest::addRow("entry") << QStringLiteral("share/applications/%1.desktop").arg(appID) << 0;
        QTest::addRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appID) << 0;
        QTest::addRow("scalable icon")
            << QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(appID) << 0;
        // arg() fills each occurrence of the lowest-numbered marker: for 16, "%1x%1/apps/%2.png"
        // first becomes "16x16/apps/%2.png", and the second arg() then puts the id in place of %2.
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            QTest::addRow("icon %d", size)
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appID) << size;
        }
        QTest::addRow("bus service") << QStringLiteral("share/dbus-1/services/%1.service").arg(appID) << 0;
        QTest::addRow("manual page") << QStringLiteral("share/man/man1/velto-todo.1.gz") << 0;
        QTest::addRow("copyright") << QStringLiteral("share/doc/velto-todo/copyright") << 0;
        QTest::addRow("changelog") << QStringLiteral("share/doc/velto-todo/changelog.gz") << 0;
    }

    void installsWhereTheDesktopLooks()
    {
        QFETCH(QString, path);
        QFETCH(int, pixels);
        const QString file = m_prefix.filePath(path);
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        if (pixels > 0) {
            // The theme picks a picture by its folder: it must be that size.
            const QImage image(file);
            // An image that cannot be read has the size 0x0, so a broken PNG fails here as well.
            QCOMPARE(image.size(), QSize(pixels, pixels));
            QVERIFY(image.hasAlphaChannel());
        }
    }

    void theInstalledEntryAndMetainfoValidate()
    {
        validateEntryAndMetainfo(m_prefix.path());
        // The metainfo, its entry and its icon agree as a software centre reads them.
        const Run tree =
            run(tool("appstreamcli"), {QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                                       QStringLiteral("--no-color"), m_prefix.path()});
        QVERIFY2(tree.status == 0, tree.said.constData());
    }

    void theNamesAgree()
    {
        // The notices, the badge and the window name the entry and the icon the package installs:
        // a notice naming an icon the theme does not have shows none ("No icon found").
        const DesktopNotificationCenter::Options notices;
        // The options are left as constructed, so these comparisons hold the defaults to the
        // installed names.
        QCOMPARE(notices.desktopEntry, appID);
        QCOMPARE(notices.appIcon, appID);
        const auto keys =
            desktopKeys(m_prefix.filePath(QStringLiteral("share/applications/%1.desktop").arg(appID)));
        // A missing key yields an empty string and fails the comparison. The MimeType value is a
        // list whose items each end in a semicolon, so the last one belongs to the expected text.
        QCOMPARE(keys.value(QStringLiteral("Icon")), appID);
        QCOMPARE(keys.value(QStringLiteral("MimeType")), QStringLiteral("x-scheme-handler/veltotodo;"));

        QFile metainfo(m_prefix.filePath(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appID)));
        QVERIFY(metainfo.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(metainfo.readAll());
        QVERIFY(text.contains(QStringLiteral("<id>%1</id>").arg(appID)));
        QVERIFY(text.contains(
            QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(appID)));
        QVERIFY(text.contains(QStringLiteral("<dbus type=\"user\">%1</dbus>").arg(appID)));
        QVERIFY(text.contains(QStringLiteral("<mediatype>x-scheme-handler/veltotodo</mediatype>")));
        // The newest release is the version the program reports.
        const Run version = run(qEnvironmentVariable("VELTO_APP"), {QStringLiteral("--version")});
        QCOMPARE(version.status, 0);
        // Everything after the first space is the version: "program 1.4.0" gives "1.4.0". Since
        // run() merges the channels, anything the program writes to its error output would end up
        // in this text too.
        const QString number = QString::fromUtf8(version.said).trimmed().section(u' ', 1);
        // Without this check, an empty version would equal the empty capture of a metainfo that
        // has no release at all, and the comparison below would pass.
        QVERIFY(!number.isEmpty());
        const QRegularExpression first(QStringLiteral("<release version=\"([^\"]+)\""));
        // match() stops at the first release in the text, so the metainfo must list its newest
        // release first.
        QCOMPARE(first.match(text).captured(1), number);
    }

    void theDebianPackage()
    {
        // Built from this tree as scripts/package builds it from the release tree (the program
        // stripped), compressed faster: some 15 s of CPU. Its files and its dependencies are
        // what a person installs.
        const QString cpack = tool("cpack");
        const QString dpkgDeb = tool("dpkg-deb");
        // dpkg-shlibdeps is not called here; cpack needs it to work out the library dependencies.
        if (cpack.isEmpty() || dpkgDeb.isEmpty() || tool("dpkg-shlibdeps").isEmpty())
            QSKIP("cpack, dpkg-deb or dpkg-shlibdeps is not installed");
        QTemporaryDir work;
        // Both the working folder and the output prefix point into the temporary folder, so the
        // build tree gets no package files. The -D values override those of the configuration
        // file, and the limit is twice the usual one.
        const Run build =
            run(cpack,
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 buildDir() + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), work.path(),
                 QStringLiteral("-D"), QStringLiteral("CPACK_OUTPUT_FILE_PREFIX=") + work.path(),
                 QStringLiteral("-D"), QStringLiteral("CPACK_DEBIAN_COMPRESSION_TYPE=gzip")},
                240'000);
        QVERIFY2(build.status == 0, build.said.constData());
        const QStringList debs = QDir(work.path()).entryList({QStringLiteral("velto-todo_*.deb")});
        // Exactly one package must come out; this also guards the first() below against an empty
        // list.
        QCOMPARE(debs.size(), 1);
        const QString deb = work.filePath(debs.first());

        const QString root = work.filePath(QStringLiteral("root"));
        const Run unpack = run(dpkgDeb, {QStringLiteral("-x"), deb, root});
        QVERIFY2(unpack.status == 0, unpack.said.constData());
        QVERIFY(QFileInfo(root + QStringLiteral("/usr/bin/velto-todo")).isExecutable());
        QVERIFY(QFileInfo::exists(root +
                                  QStringLiteral("/usr/share/icons/hicolor/48x48/apps/%1.png").arg(appID)));
        // The package installs under /usr, so that folder of the unpacked tree plays the part of
        // the prefix.
        validateEntryAndMetainfo(root + QStringLiteral("/usr"));

        // The libraries come from the shared-library scan, the QML modules from the list.
        const Run depends = run(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
        QCOMPARE(depends.status, 0);
        QStringList named;
        // Only the name of each dependency is kept: " libqt6svg6 (>= 6.4)" becomes "libqt6svg6".
        // Of alternatives such as "a | b", the first one counts.
        for (const QString& entry : QString::fromUtf8(depends.said).split(u',', Qt::SkipEmptyParts))
            named << entry.trimmed().section(u' ', 0, 0);
        for (const char* library : {"libqt6quick6", "libqt6svg6", "libqt6keychain1", "libicu72"})
            QVERIFY2(named.contains(QString::fromLatin1(library)), library);
        QFile list(sourceDir() + QStringLiteral("/packaging/qml-packages.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        for (const QByteArray& raw : list.readAll().split('\n')) {
            const QStringList words = QString::fromUtf8(raw).simplified().split(u' ', Qt::SkipEmptyParts);
            // A line of the list is an import followed by its packages, separated by any amount of
            // white space; blank lines and those starting with "#" are passed over.
            if (words.isEmpty() || words.first().startsWith(u'#'))
                continue;
            for (const QString& package : words.mid(1))
                QVERIFY2(named.contains(package), qPrintable(package));
        }

        const QString lintian = tool("lintian");
        // Lintian comes last, so that a machine without it has still been through all the checks
        // above before the test is marked as skipped.
        if (lintian.isEmpty())
            QSKIP("lintian is not installed (scripts/deps.txt lists it)");
        // Only tags of error severity fail the run. A display limit of 0 means no limit, so the
        // failure message shows each tag.
        const Run check = run(lintian,
                              {QStringLiteral("--fail-on"), QStringLiteral("error"),
                               QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb},
                              240'000);
        QVERIFY2(check.status == 0, check.said.constData());
    }

    // Checks the list in two steps. First its imports must be exactly those the views use; then,
    // for each import, the modules it leads to are followed through the installed Qt, and the
    // package owning each must stand on that import's line. The first step works on any system,
    // the second needs dpkg.
    void theQmlPackagesFollowTheImports()
    {
        // Each import of the views, and the packages the list gives it.
        QMap<QString, QStringList> listed;
        QFile list(sourceDir() + QStringLiteral("/packaging/qml-packages.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        for (const QByteArray& raw : list.readAll().split('\n')) {
            const QStringList words = QString::fromUtf8(raw).simplified().split(u' ', Qt::SkipEmptyParts);
            // An import listed twice keeps only the packages of its last line.
            if (!words.isEmpty() && !words.first().startsWith(u'#'))
                listed.insert(words.first(), words.mid(1));
        }
        // Every module import of src/**.qml but our own module (relative imports are folders).
        static const QRegularExpression importLine(QStringLiteral("^\\s*import\\s+([A-Za-z][\\w.]*)"),
                                                   QRegularExpression::MultilineOption);
        // The expression wants a letter after "import", so a quoted folder does not match, and it
        // stops before a version: "import QtQuick.Controls 2.15 as C" gives "QtQuick.Controls".
        QSet<QString> imported;
        QDirIterator files(sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            auto found = importLine.globalMatch(QString::fromUtf8(file.readAll()));
            while (found.hasNext())
                imported.insert(found.next().captured(1));
        }
        imported.remove(QStringLiteral("Velto"));
        QStringList importedList = imported.values();
        // A QSet has no fixed order while QMap::keys() is sorted, so the names are sorted before
        // comparing. Equality works both ways: an import missing from the list fails, and so does
        // a listed one that no view uses any more.
        importedList.sort();
        QCOMPARE(importedList, listed.keys());

        // What each module reaches on this system, by the package that holds its qmldir.
        const QString dpkg = tool("dpkg-query");
        if (dpkg.isEmpty())
            QSKIP("not a Debian system: the packages cannot be checked");
        const QString qml = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
        // A module's folder follows its name: "QtQuick.Controls" lies in QtQuick/Controls below
        // Qt's QML folder. The name is copied first because replace() changes the string it is
        // called on.
        const auto moduleDir = [&](const QString& module) {
            return qml + u'/' + QString(module).replace(u'.', u'/');
        };
        // Matches only lines that begin with the keyword itself, so an "optional import" is not
        // followed.
        static const QRegularExpression qmldirImport(
            QStringLiteral("^(?:import|depends)\\s+([A-Za-z][\\w.]*)"), QRegularExpression::MultilineOption);
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            // Modules still to be visited. The last is taken first, but the order does not affect
            // the result, which is the set of everything reached.
            QStringList queue{it.key()};
            QSet<QString> reached;
            while (!queue.isEmpty()) {
                const QString module = queue.takeLast();
                // Modules may be queued many times and may import one another; without this the
                // walk would not end on a cycle.
                if (reached.contains(module))
                    continue;
                reached.insert(module);
                const QString dir = moduleDir(module);
                QFile qmldir(dir + QStringLiteral("/qmldir"));
                // Each module reached must be installed here, or neither its imports nor its owner
                // could be found.
                QVERIFY2(qmldir.open(QIODevice::ReadOnly), qPrintable(qmldir.fileName()));
                auto deps = qmldirImport.globalMatch(QString::fromUtf8(qmldir.readAll()));
                while (deps.hasNext())
                    queue << deps.next().captured(1);
                // Its implementation module, which its plugin loads.
                for (const QString& impl : {QStringLiteral("impl"), QStringLiteral("quickimpl")}) {
                    // For "QtQuick.Controls" this looks for QtQuick/Controls/impl/qmldir and, if
                    // it exists, queues "QtQuick.Controls.impl".
                    if (QFileInfo::exists(dir + u'/' + impl + QStringLiteral("/qmldir")))
                        queue << module + u'.' + impl;
                }
                // Its own QML files (not those of a style's variant, a module of its own below it
                // or the designer's descriptions).
                QDirIterator own(dir, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
                while (own.hasNext()) {
                    const QString path = own.next();
                    // The path relative to the module's folder; the 1 drops the slash after it.
                    const QString inside = path.mid(dir.size() + 1);
                    bool elsewhere = inside.startsWith(u'+') || inside.contains(QStringLiteral("/+")) ||
                                     inside.startsWith(QStringLiteral("designer/"));
                    // Climbs from the file's folder to just below the module's own. A qmldir on
                    // the way means the file belongs to a nested module: for QtQuick/Controls, the
                    // file Basic/Button.qml is left out if Basic has a qmldir. A file directly in
                    // the module's folder never enters the loop.
                    for (QString sub = QFileInfo(path).path(); !elsewhere && sub.size() > dir.size();
                         sub = QFileInfo(sub).path())
                        elsewhere = QFileInfo::exists(sub + QStringLiteral("/qmldir"));
                    if (elsewhere)
                        continue;
                    QFile file(path);
                    QVERIFY(file.open(QIODevice::ReadOnly));
                    // The same expression as for the views, so quoted folder imports are left out
                    // here too.
                    auto found = importLine.globalMatch(QString::fromUtf8(file.readAll()));
                    while (found.hasNext())
                        queue << found.next().captured(1);
                }
            }
            for (const QString& module : std::as_const(reached)) {
                const Run owner =
                    run(dpkg, {QStringLiteral("-S"), moduleDir(module) + QStringLiteral("/qmldir")});
                QVERIFY2(owner.status == 0, owner.said.constData());
                // dpkg-query answers "package:arch: path" or "package: path"; the part before the
                // first colon is the package either way.
                const QString package = QString::fromUtf8(owner.said).section(u':', 0, 0).trimmed();
                // The package must be on the line of this very import; being listed for another
                // import does not count. The message names the import, the module reached and the
                // missing package.
                QVERIFY2(it.value().contains(package), qPrintable(it.key() + QStringLiteral(" reaches ") +
                                                                  module + QStringLiteral(" of ") + package));
            }
        }
    }
};

// The class is declared in a source file with Q_OBJECT, so the code moc generates for it has to be
// included after it.
VELTO_TEST_MAIN(tst_Packaging)
#include "tst_Packaging.moc"

#pragma once

// Things someone else may leave at the path of one of our files: for the tests of every reader and
// writer of private files. Each kind is planted at a path; links lead to a "victim" file beside
// it, whose content must survive whatever we do at the path.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace velto::test {

enum class Hostile {
    LinkToFile,    // a symbolic link to another file of the person
    DanglingLink,  // a symbolic link to a name nothing holds yet
    Fifo,          // a named pipe: opening it for reading waits for a writer
    LinkToDevZero, // a link to an endless device
    Folder,        // a folder where a file belongs
    OverCap,       // a plain file larger than any real one (`overCapBytes`)
    DeeplyNested,  // a valid JSON document nested far beyond any real one
};

/// The victim of the links, beside the planted path, and what it holds.
inline QString victimOf(const QString& path)
{
    return QFileInfo(path).absolutePath() + QStringLiteral("/victim.json");
}
inline QByteArray victimBytes()
{
    return QByteArrayLiteral(R"({"victim":"untouched"})");
}

/// JSON nested `depth` levels deep: objects in arrays with `{"a":` ... `}`.
inline QByteArray deeplyNestedJson(int depth, const QByteArray& prefix = {}, const QByteArray& suffix = {})
{
    return prefix + QByteArray(R"([{"a":)").repeated(depth / 2) + "1" + QByteArray("}]").repeated(depth / 2) +
           suffix;
}

/// A JSON object of one text key `filler` that takes `bytes` bytes.
inline QByteArray bulkyJson(qint64 bytes, const QByteArray& prefix = "{\"filler\":\"",
                            const QByteArray& suffix = "\"}")
{
    return prefix + QByteArray(qsizetype(bytes) - prefix.size() - suffix.size(), 'x') + suffix;
}

/// Plants `kind` at `path` (its folder is created). `deep` and `bulky` are the file contents for
/// DeeplyNested and OverCap.
inline bool plant(Hostile kind, const QString& path, const QByteArray& deep, const QByteArray& bulky)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const auto writeFile = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Hostile::LinkToFile:
        return writeFile(victimOf(path), victimBytes()) &&
               ::symlink(QFile::encodeName(victimOf(path)).constData(), name.constData()) == 0;
    case Hostile::DanglingLink:
        return ::symlink(QFile::encodeName(victimOf(path)).constData(), name.constData()) == 0;
    case Hostile::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Hostile::LinkToDevZero:
        return ::symlink("/dev/zero", name.constData()) == 0;
    case Hostile::Folder:
        return QDir().mkdir(path);
    case Hostile::OverCap:
        return writeFile(path, bulky);
    case Hostile::DeeplyNested:
        return writeFile(path, deep);
    }
    return false;
}

/// Adds one row per kind to a test's table, with a column "kind" (int).
inline void addHostileRows()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("link to a file") << int(Hostile::LinkToFile);
    QTest::newRow("dangling link") << int(Hostile::DanglingLink);
    QTest::newRow("named pipe") << int(Hostile::Fifo);
    QTest::newRow("link to /dev/zero") << int(Hostile::LinkToDevZero);
    QTest::newRow("folder") << int(Hostile::Folder);
    QTest::newRow("over the size cap") << int(Hostile::OverCap);
    QTest::newRow("deeply nested") << int(Hostile::DeeplyNested);
}

/// Whether `path` is a plain file (not a link to one).
inline bool isPlainFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace velto::test

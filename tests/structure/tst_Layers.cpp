// ctest-labels: unit
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

// The source tree keeps its layers: platform → core → stores → ui (src/app, src/window,
// src/features, src/intents), each including only its own layer and those below it; and a feature
// folder (src/features/<name>) uses nothing of another feature folder, neither a C++ header nor a
// QML component or a type it registers for QML. What the feature folders share belongs below them
// or in features/common, the pages' foundation, which is no feature: every feature may use it, and
// it uses no feature. The window (src/window) and the application (src/app) sit on top of the
// features: a feature folder, features/common included, uses none of their headers, components or
// registered types either.

namespace {

/// The layer of a path relative to src/: 0 platform, 1 core, 2 stores, 3 ui, 4 the program's
/// main(); nothing for anything else (generated files, outside folders).
std::optional<int> layerOf(const QString& path)
{
    static const QHash<QString, int> layers{{QStringLiteral("platform"), 0}, {QStringLiteral("core"), 1},
                                            {QStringLiteral("stores"), 2},   {QStringLiteral("app"), 3},
                                            {QStringLiteral("window"), 3},   {QStringLiteral("features"), 3},
                                            {QStringLiteral("intents"), 3}};
    if (path == QLatin1String("main.cpp"))
        return 4;
    const QString top = path.section(QLatin1Char('/'), 0, 0);
    if (!path.contains(QLatin1Char('/')) || !layers.contains(top))
        return std::nullopt;
    return layers.value(top);
}

/// "lists" for "features/lists/…"; empty outside the feature folders and in features/common.
/// features/common itself is checked as a feature that may use no other.
QString featureOf(const QString& path)
{
    if (!path.startsWith(QLatin1String("features/")) || path.count(QLatin1Char('/')) < 2)
        return {};
    return path.section(QLatin1Char('/'), 1, 1);
}

bool isShared(const QString& feature)
{
    return feature == QLatin1String("common");
}

/// The folders above the features, whose own parts no feature folder may use.
bool isAboveFeatures(const QString& path)
{
    const QString top = path.section(QLatin1Char('/'), 0, 0);
    return path.contains(QLatin1Char('/')) && (top == QLatin1String("window") || top == QLatin1String("app"));
}

/// Whose QML types a file defines, as a feature file names them when it breaks the rules:
/// "features/<name>" in a feature folder, "window" or "app" above them; empty elsewhere.
QString typeOwnerOf(const QString& path)
{
    const QString feature = featureOf(path);
    if (!feature.isEmpty())
        return QStringLiteral("features/") + feature;
    return isAboveFeatures(path) ? path.section(QLatin1Char('/'), 0, 0) : QString();
}

QString readText(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

/// The text without comments, so a type named in a comment does not count as used.
QString withoutComments(QString text)
{
    static const QRegularExpression block(QStringLiteral(R"(/\*.*?\*/)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral(R"(//[^\n]*)"));
    return text.remove(block).remove(line);
}

/// Every file under `root` with one of the suffixes, as paths relative to `root`, sorted.
QStringList filesUnder(const QString& root, const QStringList& suffixes)
{
    QStringList out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (suffixes.contains(QFileInfo(path).suffix()))
            out << QDir(root).relativeFilePath(path);
    }
    out.sort();
    return out;
}

/// Where an include or import of `file` points, relative to `root`: a path from the top of the
/// source tree as written, else one relative to the including file's folder when that exists;
/// empty for system and generated headers.
QString resolve(const QString& root, const QString& file, const QString& target)
{
    if (layerOf(target))
        return target;
    const QString relative = QDir::cleanPath(QFileInfo(file).path() + QLatin1Char('/') + target);
    if (!relative.startsWith(QLatin1String("..")) && QFileInfo::exists(QDir(root).filePath(relative)))
        return relative;
    return {};
}

/// The QML types each feature folder, the window and the application define (by typeOwnerOf()):
/// their QML files and the C++ types they register.
QHash<QString, QSet<QString>> featureTypes(const QString& root, const QStringList& files)
{
    static const QRegularExpression registered(QStringLiteral(
        R"(class\s+(\w+)[^;{]*\{(?:(?!\bclass\b)[\s\S])*?\bQML_(?:NAMED_)?ELEMENT(?:\((\w+)\))?)"));
    QHash<QString, QSet<QString>> types;
    for (const QString& file : files) {
        const QString owner = typeOwnerOf(file);
        if (owner.isEmpty())
            continue;
        const QFileInfo info(file);
        if (info.suffix() == QLatin1String("qml")) {
            types[owner].insert(info.completeBaseName());
        } else if (info.suffix() == QLatin1String("h")) {
            auto matches = registered.globalMatch(readText(QDir(root).filePath(file)));
            while (matches.hasNext()) {
                const auto m = matches.next();
                types[owner].insert(m.captured(2).isEmpty() ? m.captured(1) : m.captured(2));
            }
        }
    }
    return types;
}

/// Everything in the tree under `root` (a src/ folder) that breaks the rules, one line each:
/// "<file> includes <header>" for a header of a higher layer, "<file> uses features/<other>/<name>"
/// for a header, folder or type of another feature folder, "<file> uses window/<name>" (or app/)
/// for one of the window's or the application's own.
QStringList findViolations(const QString& root)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*["<]([^">]+)[">])"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression qmlImport(QStringLiteral(R"re(^\s*import\s+"([^"]+)")re"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression typeUse(QStringLiteral(R"(\b([A-Z]\w*)\s*(?:\{|\.))"));

    const QStringList files =
        filesUnder(root, {QStringLiteral("h"), QStringLiteral("cpp"), QStringLiteral("qml")});
    const QHash<QString, QSet<QString>> types = featureTypes(root, files);

    QStringList out;
    for (const QString& file : files) {
        const std::optional<int> layer = layerOf(file);
        if (!layer)
            continue;
        const QString feature = featureOf(file);
        const QString text = readText(QDir(root).filePath(file));

        if (!file.endsWith(QLatin1String(".qml"))) {
            auto includes = include.globalMatch(text);
            while (includes.hasNext()) {
                const QString target = resolve(root, file, includes.next().captured(1));
                const std::optional<int> targetLayer = layerOf(target);
                if (!targetLayer)
                    continue;
                if (*targetLayer > *layer)
                    out << file + QStringLiteral(" includes ") + target;
                else if (!feature.isEmpty() && !featureOf(target).isEmpty() && featureOf(target) != feature &&
                         !isShared(featureOf(target)))
                    out << file + QStringLiteral(" uses ") + target;
                else if (!feature.isEmpty() && isAboveFeatures(target))
                    out << file + QStringLiteral(" uses ") + target;
            }
            continue;
        }

        if (feature.isEmpty())
            continue;
        auto imports = qmlImport.globalMatch(text);
        while (imports.hasNext()) {
            const QString target = resolve(root, file, imports.next().captured(1));
            const QString folder = target + QLatin1Char('/');
            if ((!featureOf(folder).isEmpty() && featureOf(folder) != feature && !isShared(featureOf(folder))) ||
                isAboveFeatures(folder))
                out << file + QStringLiteral(" uses ") + target;
        }
        const QString ownOwner = typeOwnerOf(file);
        const QString sharedOwner = QStringLiteral("features/common");
        QSet<QString> seen;
        auto uses = typeUse.globalMatch(withoutComments(text));
        while (uses.hasNext()) {
            const QString type = uses.next().captured(1);
            if (seen.contains(type) || types.value(ownOwner).contains(type))
                continue;
            seen.insert(type);
            QStringList owners;
            for (auto it = types.cbegin(); it != types.cend(); ++it) {
                if (it.key() != ownOwner && it.key() != sharedOwner && it.value().contains(type))
                    owners << it.key();
            }
            owners.sort();
            for (const QString& owner : owners)
                out << file + QStringLiteral(" uses ") + owner + QLatin1Char('/') + type;
        }
    }
    out.sort();
    return out;
}

/// Uses of one feature folder by another that were there before this check. The list only shrinks:
/// a new use fails, and so does an entry that no longer happens, so it is taken off when its use
/// goes. The pages' shared parts now live in features/common, so none is left.
const QStringList knownFeatureUses{};

using Files = QHash<QString, QByteArray>;

} // namespace

class tst_Layers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the check itself, on small trees ----------------------------------------------------

    void findsWhatBreaksTheRules_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("platform includes core")
            << Files{{"platform/Clock.cpp", "#include \"core/dates/Day.h\"\n"}, {"core/dates/Day.h", ""}}
            << QStringList{"platform/Clock.cpp includes core/dates/Day.h"};
        QTest::newRow("core includes a store, with angle brackets")
            << Files{{"core/api/A.h", "#include <stores/TodoStore.h>\n"}}
            << QStringList{"core/api/A.h includes stores/TodoStore.h"};
        QTest::newRow("a store includes the window")
            << Files{{"stores/S.cpp", "  #  include \"window/Sidebar.h\"\n"}}
            << QStringList{"stores/S.cpp includes window/Sidebar.h"};
        QTest::newRow("core climbs out by a relative path")
            << Files{{"core/api/A.cpp", "#include \"../../stores/S.h\"\n"}, {"stores/S.h", ""}}
            << QStringList{"core/api/A.cpp includes stores/S.h"};
        QTest::newRow("downward, sideways and system includes are fine")
            << Files{{"stores/S.cpp",
                      "#include \"core/api/A.h\"\n#include \"stores/T.h\"\n#include <QString>\n"},
                     {"features/a/M.cpp",
                      "#include \"core/api/A.h\"\n#include \"M.h\"\n#include \"a.moc\"\n"},
                     {"window/W.cpp", "#include \"features/a/M.h\"\n#include \"app/Application.h\"\n"},
                     {"features/a/M.h", ""},
                     {"main.cpp", "#include \"app/Application.h\"\n"}}
            << QStringList{};
        QTest::newRow("a feature includes another feature's header")
            << Files{{"features/a/M.cpp", "#include \"features/b/N.h\"\n"},
                     {"features/b/N.cpp", "#include \"../b/N.h\"\n"}}
            << QStringList{"features/a/M.cpp uses features/b/N.h"};
        QTest::newRow("a feature page uses another feature's component")
            << Files{{"features/a/Page.qml", "Item {\n    Row { }\n    Own { }\n}\n"},
                     {"features/a/Own.qml", ""},
                     {"features/b/Row.qml", ""}}
            << QStringList{"features/a/Page.qml uses features/b/Row"};
        QTest::newRow("a feature uses the window's or the application's own parts")
            << Files{{"features/a/M.cpp", "#include \"window/Sidebar.h\"\n#include \"../../app/Application.h\"\n"},
                     {"features/a/Page.qml",
                      "import \"../../window\"\nItem {\n    Sidebar { }\n    WindowModel { }\n    Logo { }\n}\n"},
                     {"features/common/Sheet.qml", "Item {\n    Sidebar { }\n}\n"},
                     {"window/Sidebar.qml", "Item {\n    Sheet { }\n    Page { }\n}\n"},
                     {"window/WindowModel.h",
                      "class WindowModel : public QObject {\n    Q_OBJECT\n    QML_ELEMENT\n};\n"},
                     {"app/Logo.qml", ""},
                     {"app/Application.h", ""}}
            << QStringList{"features/a/M.cpp uses app/Application.h",
                           "features/a/M.cpp uses window/Sidebar.h",
                           "features/a/Page.qml uses app/Logo",
                           "features/a/Page.qml uses window",
                           "features/a/Page.qml uses window/Sidebar",
                           "features/a/Page.qml uses window/WindowModel",
                           "features/common/Sheet.qml uses window/Sidebar"};
        QTest::newRow("a feature page imports another feature's folder")
            << Files{{"features/a/Page.qml", "import QtQuick\nimport \"../b\"\nItem {}\n"},
                     {"features/b/Row.qml", ""}}
            << QStringList{"features/a/Page.qml uses features/b"};
        QTest::newRow("a type another feature registers, by name and by enum")
            << Files{{"features/a/Page.qml", "Item {\n    BModel { }\n    property int k: Named.Today\n}\n"},
                     {"features/b/BModel.h",
                      "class BModel : public QObject {\n    Q_OBJECT\n    QML_ELEMENT\n};\n"},
                     {"features/b/C.h",
                      "class C : public QObject {\n    Q_OBJECT\n    QML_NAMED_ELEMENT(Named)\n};\n"}}
            << QStringList{"features/a/Page.qml uses features/b/BModel",
                           "features/a/Page.qml uses features/b/Named"};
        QTest::newRow("every feature uses the shared folder; the shared folder uses none")
            << Files{{"features/a/Page.qml", "import \"../common\"\nItem {\n    TodoRow { }\n}\n"},
                     {"features/a/PageModel.cpp", "#include \"features/common/PageRowsModel.h\"\n"},
                     {"features/common/TodoRow.qml", "Item {\n    Row { }\n}\n"},
                     {"features/common/PageRowsModel.h", "#include \"features/b/N.h\"\n"},
                     {"features/b/Row.qml", ""}}
            << QStringList{"features/common/PageRowsModel.h uses features/b/N.h",
                           "features/common/TodoRow.qml uses features/b/Row"};
        QTest::newRow("a name the feature defines itself, or only in a comment")
            << Files{{"features/a/Page.qml",
                      "Item {\n    // Row { } would be the other one\n    Chips { }\n}\n"},
                     {"features/a/Chips.qml", ""},
                     {"features/b/Chips.qml", ""},
                     {"features/b/Row.qml", ""}}
            << QStringList{};
    }
    void findsWhatBreaksTheRules()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, expected);
        QTemporaryDir root;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = root.filePath(it.key());
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        QCOMPARE(findViolations(root.path()), expected);
    }

    // ---- the project's own tree --------------------------------------------------------------

    void sourceTreeKeepsItsLayers()
    {
        const QString source = qEnvironmentVariable("VELTO_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "VELTO_SOURCE_DIR names the source tree");
        const QString src = QDir(source).filePath(QStringLiteral("src"));
        QVERIFY2(QFileInfo(QDir(src).filePath(QStringLiteral("main.cpp"))).exists(), qPrintable(src));

        const QStringList found = findViolations(src);
        QStringList unexpected;
        for (const QString& line : found) {
            if (!knownFeatureUses.contains(line))
                unexpected << line;
        }
        QStringList gone;
        for (const QString& line : knownFeatureUses) {
            if (!found.contains(line))
                gone << line;
        }
        QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("\n") + unexpected.join(QLatin1Char('\n'))));
        QVERIFY2(gone.isEmpty(),
                 qPrintable(QStringLiteral("no longer happens, take it off the known uses:\n") +
                            gone.join(QLatin1Char('\n'))));
    }
};

VELTO_TEST_MAIN(tst_Layers)
#include "tst_Layers.moc"

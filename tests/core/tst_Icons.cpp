/*
 * Checks that the names Icons knows, the SVG files in the source tree and the names used by the
 * screens agree, and that unknown names lead to a fallback picture. The files are read from disk
 * and rendered one by one, while the lookups are checked as plain text paths. The last test covers
 * Icons::tinted, which recolours an SVG by changing its text before it is drawn. Since the set and
 * the folder are compared exactly, an icon must be added to or removed from both together.
 */
#include "support/TestEnv.h"

#include "core/theme/Icons.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

using namespace velto;

namespace {

QDir iconFolder()
{
    // ctest names the source tree; __FILE__ may be relative when the compiler cache rewrites paths.
    const QString source = qEnvironmentVariable("VELTO_SOURCE_DIR");
    if (!source.isEmpty())
        return QDir(QDir(source).filePath(QStringLiteral("assets/icons")));
    // Without the variable, the folder is found from this source file: from tests/core two levels
    // up and then into assets/icons.
    return QDir(
        QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../assets/icons")));
}

// Every symbol name the screens use; each must be in the set.
const QStringList symbolsInUse{
    // The row, the meta line and the audience line.
    "checkmark", "star", "star.fill", "list.bullet", "person", "person.fill", "checkmark.circle", "sun.max",
    "checklist", "clock", "clock.badge.questionmark", "bell", "repeat", "note.text", "paperclip",
    "arrowshape.turn.up.left", "person.2", "envelope", "envelope.badge", "person.fill.checkmark", "person.3",
    "calendar.badge.checkmark", "calendar.badge.plus",
    // Scope icons.
    "sun.max.fill", "calendar", "infinity", "checkmark.circle.fill", "envelope.fill", "tray.fill",
    // Page furniture, menus, swipes and bars.
    "plus.circle.fill", "ellipsis.circle", "arrow.up.arrow.down", "arrow.up", "arrow.down", "eye",
    "eye.slash", "pencil", "person.badge.plus", "square.and.arrow.up", "printer", "plus.square.on.square",
    "trash", "arrow.right.square", "arrow.turn.up.right", "sun.max.trianglebadge.exclamationmark",
    "clock.arrow.circlepath", "person.slash", "arrow.uturn.backward", "circle", "person.2.fill",
    "chevron.right", "nosign", "minus.circle", "square.stack", "square.stack.3d.up.slash",
    "tray.and.arrow.down", "magnifyingglass", "lightbulb", "hand.raised.fill", "plus", "xmark",
    "xmark.circle", "xmark.circle.fill", "exclamationmark.circle", "calendar.badge.clock",
    "slider.horizontal.3", "arrow.up.right.square", "ellipsis", "tag", "folder", "photo", "film", "waveform",
    "doc", "doc.richtext", "gearshape", "tray"};

} // namespace

class tst_Icons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setMatchesTheFiles()
    {
        const QDir folder = iconFolder();
        QVERIFY2(folder.exists(), qPrintable(folder.path()));
        // The filter leaves out LICENSE and README, which share the folder but are no icons.
        QStringList files = folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
        // Cuts off just the four characters of ".svg". Names contain dots themselves, so cutting
        // at the first dot would turn "star.fill.svg" into "star".
        for (QString& file : files)
            file.chop(4);
        // Removing the suffix changes the order, so the names are sorted again. With it,
        // "star.fill.svg" comes before "star.svg"; without it, "star" comes before "star.fill".
        files.sort();
        QCOMPARE(Icons::symbols(), files);
        QVERIFY(folder.exists(QStringLiteral("LICENSE")));
        QVERIFY(folder.exists(QStringLiteral("README")));
    }

    void everySymbolInUseIsInTheSet()
    {
        for (const QString& symbol : symbolsInUse)
            QVERIFY2(Icons::contains(symbol), qPrintable(symbol));
        // The picture shown for unknown names must itself be in the set, or a wrong name would
        // lead to no picture at all.
        QVERIFY(Icons::contains(QString(Icons::fallbackSymbol)));
    }

    void everyFileRendersInOneColour()
    {
        const QDir folder = iconFolder();
        for (const QString& symbol : Icons::symbols()) {
            QFile file(folder.filePath(symbol + QStringLiteral(".svg")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray svg = file.readAll();
            // Drawn in currentColor only, so tinting reaches every stroke.
            QVERIFY2(svg.contains("currentColor"), qPrintable(symbol));
            // Finds fixed colours such as #fff or #e92a2e, which tinting would leave as they are.
            // A reference like url(#face) matches as well, so ids inside the files must not
            // consist of three to six hex letters alone.
            QVERIFY2(
                !QString::fromUtf8(svg).contains(QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{3,6}\\b"))),
                qPrintable(symbol));
            QImageReader reader(file.fileName());
            reader.setScaledSize(QSize(24, 24));
            const QImage image = reader.read();
            // Reading the text above does not prove that the SVG can be drawn; only this does. The
            // message names the icon and the reader's own error.
            QVERIFY2(!image.isNull(), qPrintable(symbol + u' ' + reader.errorString()));
        }
    }

    // Only an exact name from the set gives its own file. Different case, an added suffix or a
    // path with ".." is treated like any unknown name, and none of that text ends up in the
    // result.
    void paths_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("path");
        QTest::newRow("known") << "star.fill"
                               << ":/icons/star.fill.svg";
        QTest::newRow("unknown") << "star.circle"
                                 << ":/icons/questionmark.square.svg";
        QTest::newRow("empty") << ""
                               << ":/icons/questionmark.square.svg";
        QTest::newRow("case matters") << "Star"
                                      << ":/icons/questionmark.square.svg";
        QTest::newRow("no way out of the set") << "../../etc/passwd"
                                               << ":/icons/questionmark.square.svg";
        QTest::newRow("no file suffix games") << "star.svg"
                                              << ":/icons/questionmark.square.svg";
    }

    void paths()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, path);
        QCOMPARE(Icons::path(symbol), path);
        // The same resource written as a URL: ":/icons/star.fill.svg" becomes
        // "qrc:/icons/star.fill.svg".
        QCOMPARE(Icons::url(symbol), QUrl(QStringLiteral("qrc") + path));
    }

    void tinting()
    {
        // currentColor appears twice, as fill and as stroke, and the path covers the whole 16 by
        // 16 area, so the middle of the picture is sure to be painted.
        const QByteArray svg =
            R"(<svg xmlns="http://www.w3.org/2000/svg" fill="currentColor" viewBox="0 0 16 16"><path stroke="currentColor" d="M0 0h16v16H0z"/></svg>)";
        const QByteArray red = Icons::tinted(svg, QColor(0xE9, 0x2A, 0x2E));
        QVERIFY(!red.contains("currentColor"));
        QCOMPARE(red.count("#e92a2e"), 2);
        // An opaque colour must add no opacity attribute.
        QVERIFY(!red.contains("opacity"));

        QByteArray bytes = red;
        // QBuffer works on a byte array it does not own and needs it writable, hence the separate
        // copy that lives as long as the reader.
        QBuffer buffer(&bytes);
        // The format is named because a buffer has no file name to tell it by.
        QImageReader reader(&buffer, "svg");
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        QCOMPARE(image.pixelColor(8, 8), QColor(0xE9, 0x2A, 0x2E));

        QColor faint(0x5D, 0x66, 0x80);
        // QColor keeps alpha in 16 bits, so 0.55 does not come back exactly. The attribute checked
        // below has to be rounded to two decimals.
        faint.setAlphaF(0.55f);
        const QByteArray soft = Icons::tinted(svg, faint);
        // Transparency goes on the root element and fades the drawing as a whole. The colour
        // itself is written without alpha, as the next check shows.
        QVERIFY(soft.startsWith("<svg opacity=\"0.55\" "));
        QVERIFY(soft.contains("#5d6680"));
    }
};

VELTO_TEST_MAIN(tst_Icons)
#include "tst_Icons.moc"

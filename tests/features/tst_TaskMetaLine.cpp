// ctest-labels: ui
// The meta line under a to-do's title: its pieces side by side when they all fit the width, else
// one per line, and its width follows the pieces as they change (fewer pieces fit again).

#include "support/ComponentView.h"
#include "support/TestEnv.h"

#include <QAccessible>
#include <QGuiApplication>

#include <cmath>

using namespace velto;

namespace {

QVariantList pieces(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        list << QVariantMap{{QStringLiteral("id"), QStringLiteral("p%1").arg(i)},
                            {QStringLiteral("text"), QStringLiteral("Piece number %1").arg(i)},
                            {QStringLiteral("icon"), QStringLiteral("clock")},
                            {QStringLiteral("color"), QStringLiteral("navySoft")},
                            {QStringLiteral("spoken"), QString()}};
    }
    return list;
}

// A meta line of its own, 400 px wide.
QQuickItem* showAlone(test::ComponentView& shown)
{
    return shown.show("import QtQuick\n"
                      "TaskMeta { width: 400 }\n",
                      QStringLiteral("qrc:/Velto/features/common/TaskMetaHost.qml"), QSize(400, 100));
}

// The lines drawn: bands of rows of the view's pixels inside the meta line that hold anything
// of the tint (pieces are 3 px apart and never touch). Read from what is on screen, not from the
// item's own idea of its layout.
int drawnLines(QQuickWindow& view, QQuickItem* meta, const QColor& tint)
{
    const QImage shot = view.grabWindow();
    const QRect area = meta->mapRectToScene(QRectF(0, 0, meta->width(), meta->implicitHeight())).toAlignedRect();
    const auto near = [&tint](QRgb pixel) {
        return std::abs(qRed(pixel) - tint.red()) + std::abs(qGreen(pixel) - tint.green())
                 + std::abs(qBlue(pixel) - tint.blue()) < 90;
    };
    int bands = 0;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
        bool inked = false;
        for (int x = area.left(); x <= area.right() && x < shot.width() && !inked; ++x)
            inked = near(shot.pixel(x, y));
        if (inked && !inBand)
            ++bands;
        inBand = inked;
    }
    return bands;
}

} // namespace

class tst_TaskMetaLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void piecesSideBySideOnlyWhenAllFit()
    {
        test::ComponentView shown;
        const QStringList& warnings = shown.warnings;
        QQuickItem* item = shown.show("import QtQuick\n"
                                      "Item {\n"
                                      "    property alias pieces: meta.pieces\n"
                                      "    width: 900; height: 200\n"
                                      "    Rectangle { anchors.fill: parent; color: \"white\" }\n"
                                      "    TaskMeta { id: meta; objectName: \"meta\"; width: parent.width }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/common/TaskMetaHost.qml"),
                                      QSize(900, 200));
        QVERIFY2(item, qPrintable(shown.error));
        auto* meta = item->findChild<QQuickItem*>(QStringLiteral("meta"));
        QVERIFY(meta);

        const QColor tint = shown.theme.navySoft();
        item->setProperty("pieces", pieces(3));
        QTRY_COMPARE(drawnLines(shown.view, meta, tint), 1);
        const qreal threePieces = meta->implicitWidth();
        QVERIFY(threePieces > 200 && threePieces < 900);

        // Too narrow for the three: one per line, and the one-row width is still the pieces'.
        item->setWidth(threePieces - 1);
        QTRY_COMPARE(drawnLines(shown.view, meta, tint), 3);
        QCOMPARE(meta->implicitWidth(), threePieces);

        // Fewer pieces fit again at the same width.
        item->setProperty("pieces", pieces(2));
        QTRY_COMPARE(drawnLines(shown.view, meta, tint), 1);
        QTRY_VERIFY(meta->implicitWidth() < threePieces);

        // No pieces: no space taken.
        item->setProperty("pieces", QVariantList());
        QTRY_COMPARE(meta->implicitHeight(), 0.0);
        QVERIFY(!meta->isVisible());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    // A piece takes the room a Text of the application's font at 11 px takes beside its 11 px
    // symbol, so rows keep their height and the line wraps where it always did.
    void pieceTakesTheRoomOfItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("Mon");
        QTest::newRow("date and time") << QStringLiteral("Monday 17 December, 09:00");
        QTest::newRow("accents and digits") << QStringLiteral("Épicerie · 3/12");
        QTest::newRow("symbol only") << QString();
    }
    void pieceTakesTheRoomOfItsText()
    {
        QFETCH(QString, text);
        test::ComponentView shown;
        QQuickItem* item = shown.show("import QtQuick\n"
                                      "Item {\n"
                                      "    property alias pieces: meta.pieces\n"
                                      "    property alias text: probe.text\n"
                                      "    width: 900; height: 200\n"
                                      "    TaskMeta { id: meta; objectName: \"meta\"; width: parent.width }\n"
                                      "    Text { id: probe; objectName: \"probe\"; y: 100; font.pixelSize: 11;"
                                      " textFormat: Text.PlainText }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/common/TaskMetaHost.qml"),
                                      QSize(900, 200));
        QVERIFY2(item, qPrintable(shown.error));
        auto* meta = item->findChild<QQuickItem*>(QStringLiteral("meta"));
        auto* probe = item->findChild<QQuickItem*>(QStringLiteral("probe"));
        QVERIFY(meta && probe);
        item->setProperty("text", text);
        QVariantList one = pieces(1);
        QVariantMap piece = one.front().toMap();
        piece[QStringLiteral("text")] = text;
        one[0] = piece;
        item->setProperty("pieces", one);

        if (text.isEmpty()) {
            QCOMPARE(meta->implicitWidth(), 11.0);
            QCOMPARE(meta->implicitHeight(), 11.0);
        } else {
            QCOMPARE(meta->implicitWidth(), 11.0 + 3.0 + probe->implicitWidth());
            QCOMPARE(meta->implicitHeight(), std::max(11.0, probe->implicitHeight()));
        }
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }

    // The line follows a change of the application's font, as its texts do.
    void followsTheApplicationFont()
    {
        test::ComponentView shown;
        QQuickItem* item = showAlone(shown);
        QVERIFY2(item, qPrintable(shown.error));
        item->setProperty("pieces", pieces(1));
        const qreal before = item->implicitWidth();
        const QFont original = QGuiApplication::font();
        QFont wide(QStringLiteral("DejaVu Sans Mono"));
        QGuiApplication::setFont(wide);
        const qreal after = item->implicitWidth();
        QGuiApplication::setFont(original);
        QVERIFY2(after > before, qPrintable(QStringLiteral("%1 → %2").arg(before).arg(after)));
        QCOMPARE(item->implicitWidth(), before);
    }

    // A screen reader hears the pieces in order: each one's text, or its spoken label when it
    // shows only a symbol.
    void spokenInOrder()
    {
        test::ComponentView shown;
        QQuickItem* item = showAlone(shown);
        QVERIFY2(item, qPrintable(shown.error));
        QVariantList list = pieces(2);
        list << QVariantMap{{QStringLiteral("id"), QStringLiteral("note")},
                            {QStringLiteral("text"), QString()},
                            {QStringLiteral("icon"), QStringLiteral("note.text")},
                            {QStringLiteral("color"), QStringLiteral("navySoft")},
                            {QStringLiteral("spoken"), QStringLiteral("Has a note")}};
        item->setProperty("pieces", list);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Piece number 0, Piece number 1, Has a note"));
    }
};

VELTO_TEST_MAIN(tst_TaskMetaLine)
#include "tst_TaskMetaLine.moc"

// ctest-labels: ui
// The meta line under a to-do's title: its pieces side by side when they all fit the width, else
// one per line, and its width follows the pieces as they change (fewer pieces fit again).

#include "support/ComponentView.h"
#include "support/TestEnv.h"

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

// The distinct vertical positions of the shown pieces: one per line.
// (Repeated pieces are children of their grid as items only.)
void collectLines(QQuickItem* item, QSet<int>& ys)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->property("modelData").isValid()) {
            if (child->isVisible())
                ys.insert(qRound(child->mapToScene(QPointF(0, 0)).y()));
        } else {
            collectLines(child, ys);
        }
    }
}

QSet<int> lines(QQuickItem* meta)
{
    QSet<int> ys;
    collectLines(meta, ys);
    return ys;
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
                                      "    TaskMeta { id: meta; objectName: \"meta\"; width: parent.width }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/common/TaskMetaHost.qml"),
                                      QSize(900, 200));
        QVERIFY2(item, qPrintable(shown.error));
        auto* meta = item->findChild<QQuickItem*>(QStringLiteral("meta"));
        QVERIFY(meta);

        item->setProperty("pieces", pieces(3));
        QTRY_COMPARE(lines(meta).size(), 1);
        const qreal threePieces = meta->implicitWidth();
        QVERIFY(threePieces > 200 && threePieces < 900);

        // Too narrow for the three: one per line, and the one-row width is still the pieces'.
        item->setWidth(threePieces - 1);
        QTRY_COMPARE(lines(meta).size(), 3);
        QCOMPARE(meta->implicitWidth(), threePieces);

        // Fewer pieces fit again at the same width.
        item->setProperty("pieces", pieces(2));
        QTRY_COMPARE(lines(meta).size(), 1);
        QTRY_VERIFY(meta->implicitWidth() < threePieces);

        // No pieces: no space taken.
        item->setProperty("pieces", QVariantList());
        QTRY_COMPARE(meta->implicitHeight(), 0.0);
        QVERIFY(!meta->isVisible());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_TaskMetaLine)
#include "tst_TaskMetaLine.moc"

// ctest-labels: ui
// The meta line under a to-do's title: its pieces side by side when they all fit the width, else
// one per line, and its width follows the pieces as they change (fewer pieces fit again).

#include "support/TestEnv.h"

#include "core/theme/Theme.h"
#include "features/common/ThemeSingleton.h"
#include "platform/SystemAppearance.h"
#include "window/IconProvider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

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
        Theme theme(SystemAppearance::shared());
        QQuickView view;
        ThemeSingleton::use(*view.engine(), theme);
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.engine()->addImageProvider(QLatin1String(IconProvider::providerName), new IconProvider);
        QStringList warnings;
        connect(view.engine(), &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError>& errors) {
            for (const QQmlError& e : errors)
                warnings << e.toString();
        });
        QQmlComponent host(view.engine());
        host.setData("import QtQuick\n"
                     "Item {\n"
                     "    property alias pieces: meta.pieces\n"
                     "    width: 900; height: 200\n"
                     "    TaskMeta { id: meta; objectName: \"meta\"; width: parent.width }\n"
                     "}\n",
                     QUrl(QStringLiteral("qrc:/Velto/features/common/TaskMetaHost.qml")));
        std::unique_ptr<QObject> made(host.create());
        QVERIFY2(made, qPrintable(host.errorString()));
        auto* item = qobject_cast<QQuickItem*>(made.get());
        item->setParentItem(view.contentItem());
        view.resize(900, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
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

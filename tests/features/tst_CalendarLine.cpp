// ctest-labels: ui
// The calendar line: "In your calendar" offers no action, "Add to calendar" runs the caller's
// action once per press; the QML control shows the view model's texts and passes clicks on.

#include "support/TestEnv.h"

#include "core/theme/Theme.h"
#include "features/common/ThemeSingleton.h"
#include "features/common/CalendarLineModel.h"
#include "platform/SystemAppearance.h"
#include "window/IconProvider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

using namespace velto;

class tst_CalendarLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void line_data()
    {
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("colors"); // text, symbol, fill, border
        QTest::addColumn<bool>("actionable");
        QTest::newRow("not added: the capsule button")
            << false << "Add to calendar"
            << "calendar.badge.plus" << QStringList{"navy", "red", "cream", "line"} << true;
        QTest::newRow("added: a label")
            << true << "In your calendar"
            << "calendar.badge.checkmark" << QStringList{"green", "green", "", ""} << false;
    }
    void line()
    {
        QFETCH(bool, added);
        QFETCH(QString, text);
        QFETCH(QString, symbol);
        QFETCH(QStringList, colors);
        QFETCH(bool, actionable);
        CalendarLineModel model;
        model.setAdded(added);
        QSignalSpy action(&model, &CalendarLineModel::action);
        QCOMPARE(model.text(), text);
        QCOMPARE(model.symbol(), symbol);
        QCOMPARE(
            (QStringList{model.textColor(), model.symbolColor(), model.fillColor(), model.borderColor()}),
            colors);
        QCOMPARE(model.actionable(), actionable);
        QCOMPARE(model.semibold(), actionable);
        model.press();
        model.press();
        QCOMPARE(action.size(), actionable ? 2 : 0);
    }

    void clicksReachTheCaller_data()
    {
        QTest::addColumn<bool>("added");
        QTest::newRow("not added") << false;
        QTest::newRow("added") << true;
    }
    void clicksReachTheCaller()
    {
        QFETCH(bool, added);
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
        // A host beside the list pages' pieces, as a row, page or sheet places the line.
        QQmlComponent host(view.engine());
        host.setData("import QtQuick\n"
                     "Item {\n"
                     "    property bool added\n"
                     "    property int clicks: 0\n"
                     "    width: 300; height: 60\n"
                     "    CalendarLine { objectName: \"line\"; x: 20; y: 20;\n"
                     "                   added: parent.added; onClicked: parent.clicks++ }\n"
                     "}\n",
                     QUrl(QStringLiteral("qrc:/Velto/features/common/CalendarLineHost.qml")));
        std::unique_ptr<QObject> made(host.createWithInitialProperties(
            {{QStringLiteral("added"), added}}));
        QVERIFY2(made, qPrintable(host.errorString()));
        auto* item = qobject_cast<QQuickItem*>(made.get());
        item->setParentItem(view.contentItem());
        view.resize(300, 60);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        auto* line = item->findChild<QQuickItem*>(QStringLiteral("line"));
        QVERIFY(line);
        QVERIFY(line->width() > 60 && line->height() > 10);
        auto* model = line->findChild<CalendarLineModel*>();
        QVERIFY(model);
        QCOMPARE(model->added(), added);

        // The capsule's edge takes the click as well as its text.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(22, 22));
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          line->mapToScene(QPointF(line->width() / 2, line->height() / 2)).toPoint());
        QCOMPARE(item->property("clicks").toInt(), added ? 0 : 2);

        item->setProperty("added", !added);
        QCOMPARE(model->added(), !added);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_CalendarLine)
#include "tst_CalendarLine.moc"

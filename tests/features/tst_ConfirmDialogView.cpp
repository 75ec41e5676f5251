// ctest-labels: ui
// The confirmation before something is destroyed: with a message, the message stands between the
// title and the buttons; without one ("Delete 2 to-dos?"), the buttons follow the title with no
// empty band where a message would be.

#include "support/ComponentView.h"
#include "support/TestEnv.h"

using namespace velto;

class tst_ConfirmDialogView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theButtonsFollowTheTitle_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("messageShown");
        QTest::newRow("no message") << QString() << false;
        QTest::newRow("a message") << QStringLiteral("This can't be undone.") << true;
    }

    void theButtonsFollowTheTitle()
    {
        QFETCH(QString, message);
        QFETCH(bool, messageShown);

        test::ComponentView shown;
        QQuickItem* host = shown.show("import QtQuick\n"
                                      "Item {\n"
                                      "    width: 600; height: 500\n"
                                      "    property alias dialog: confirm\n"
                                      "    ConfirmDialog { id: confirm; title: \"Delete 2 to-dos?\" }\n"
                                      "}\n",
                                      QStringLiteral("qrc:/Velto/features/common/ConfirmHost.qml"),
                                      QSize(600, 500));
        QVERIFY2(host, qPrintable(shown.error));
        auto* dialog = host->property("dialog").value<QObject*>();
        QVERIFY(dialog);
        dialog->setProperty("message", message);
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());

        auto* title = dialog->findChild<QQuickItem*>(QStringLiteral("confirmTitle"));
        auto* buttons = dialog->findChild<QQuickItem*>(QStringLiteral("confirmButtons"));
        auto* text = dialog->findChild<QQuickItem*>(QStringLiteral("confirmMessage"));
        QVERIFY(title && buttons && text);
        const qreal titleBottom = title->mapToScene(QPointF(0, title->height())).y();
        const qreal buttonsTop = buttons->mapToScene(QPointF(0, 0)).y();
        const qreal gap = buttonsTop - titleBottom;

        QCOMPARE(text->isVisible(), messageShown);
        if (messageShown) {
            // The message's own lines sit in the gap.
            QVERIFY2(gap >= text->height(), qPrintable(QString::number(gap)));
        } else {
            // A message line is about 16 px: nothing of that size may be left between them.
            QVERIFY2(gap <= 4, qPrintable(QStringLiteral("gap of %1 px").arg(gap)));
        }
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_ConfirmDialogView)
#include "tst_ConfirmDialogView.moc"

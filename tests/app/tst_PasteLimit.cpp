// ctest-labels: ui
// Every multi-line field takes at most the cut at once, before it lays the text out, whatever
// brings it: the paste key, a middle click (the primary selection), an input method. A million
// characters held the window's thread for most of a second from the keys, most of two minutes from
// a middle click. A cut text is one change of the field, as the field's own paste is: it replaces
// the selection at once. Within the cut, and in single-line or read-only fields, a paste is the
// field's own; the fields take no drops. On a virtual X server of its own, which has a primary
// selection.
#include "app/PasteLimit.h"

#include "support/ComponentView.h"
#include "support/StallWatch.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>

using namespace velto;
using namespace velto::test;

namespace {

const QByteArray fields = "import QtQuick\n"
                          "import QtQuick.Controls\n"
                          "import QtQuick.Controls.Basic\n"
                          "Column {\n"
                          "    width: 600\n"
                          "    ScrollView { width: 600; height: 200\n"
                          "        TextArea { objectName: \"area\"; wrapMode: TextEdit.Wrap;"
                          " textFormat: TextEdit.PlainText; text: \"Call Ann\" } }\n"
                          "    TextArea { objectName: \"readOnlyArea\"; readOnly: true; text: \"Call Ann\" }\n"
                          "    TextField { objectName: \"line\"; width: 600; text: \"Call Ann\" }\n"
                          "}\n";

/// What brings the text into the field.
enum class Way { keys, middleClick, inputMethod, drop };

} // namespace

Q_DECLARE_METATYPE(Way)

class tst_PasteLimit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aTextIsCutBeforeItIsLaidOut_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("expected");
        const QString huge = wordsOf(1'000'000, QStringLiteral("Sort the receipts "));
        const QString cut = huge.left(PasteLimit::maxPaste);
        const QString surrogates = QString(PasteLimit::maxPaste - 1, u'x') + QStringLiteral("😀😀");
        QTest::newRow("keys: a short paste, whole")
            << "area" << Way::keys << "Bob about the boxes" << false << "Call AnnBob about the boxes";
        QTest::newRow("keys: exactly the cut, whole")
            << "area" << Way::keys << cut << false << QStringLiteral("Call Ann") + cut;
        QTest::newRow("keys: a million characters, cut")
            << "area" << Way::keys << huge << false << QStringLiteral("Call Ann") + cut;
        QTest::newRow("keys: over a selection, which it replaces") << "area" << Way::keys << huge << true << cut;
        QTest::newRow("keys: never between the halves of a character")
            << "area" << Way::keys << surrogates << true << QString(PasteLimit::maxPaste - 1, u'x');
        QTest::newRow("keys: a read-only field takes nothing")
            << "readOnlyArea" << Way::keys << huge << false << "Call Ann";
        // A single-line field cuts at the same length by itself.
        QTest::newRow("keys: a single-line field, its own cut")
            << "line" << Way::keys << huge << false << QStringLiteral("Call Ann") + huge.left(PasteLimit::maxPaste - 8);
        // A middle click pastes where it clicked: after "Call Ann", and no selection is replaced.
        QTest::newRow("middle click: a short selection, whole")
            << "area" << Way::middleClick << "Bob about the boxes" << false << "Call AnnBob about the boxes";
        QTest::newRow("middle click: a million characters, cut")
            << "area" << Way::middleClick << huge << false << QStringLiteral("Call Ann") + cut;
        QTest::newRow("middle click: a read-only field takes nothing")
            << "readOnlyArea" << Way::middleClick << huge << false << "Call Ann";
        QTest::newRow("input method: a million characters, cut")
            << "area" << Way::inputMethod << huge << true << cut;
        QTest::newRow("drop: nothing taken") << "area" << Way::drop << huge << false << "Call Ann";
    }
    void aTextIsCutBeforeItIsLaidOut()
    {
        QFETCH(QString, field);
        QFETCH(Way, way);
        QFETCH(QString, text);
        QFETCH(bool, selectAll);
        QFETCH(QString, expected);
        if (way == Way::middleClick && !QGuiApplication::clipboard()->supportsSelection())
            QSKIP("This display has no primary selection (Xvfb is missing).");
        ComponentView shown;
        QQuickItem* host = shown.show(fields, QStringLiteral("qrc:/Velto/app/PasteHost.qml"), QSize(600, 400));
        QVERIFY2(host, qPrintable(shown.error));
        PasteLimit::install(&shown.view);
        auto* input = host->findChild<QQuickItem*>(field);
        QVERIFY(input);
        input->forceActiveFocus();
        QTRY_VERIFY(input->hasActiveFocus());
        if (selectAll)
            QMetaObject::invokeMethod(input, "selectAll");
        else
            input->setProperty("cursorPosition", input->property("text").toString().size());
        if (way == Way::keys)
            QGuiApplication::clipboard()->setText(text);
        else if (way == Way::middleClick)
            QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::qWait(20);
        const QString before = input->property("text").toString();
        // A model behind the field hears each change: a paste is one, never a removal first.
        QSignalSpy changes(input, SIGNAL(textChanged()));
        // Right of the first line's text: the end of "Call Ann".
        const QPoint onTheText = input->mapToScene(QPointF(input->width() - 20, 12)).toPoint();

        StallWatch watch;
        QTest::qWait(20);
        watch.longestMs();
        switch (way) {
        case Way::keys:
            QTest::keyClick(&shown.view, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::middleClick:
            QTest::mouseClick(&shown.view, Qt::MiddleButton, {}, onTheText);
            break;
        case Way::inputMethod: {
            // As the platform's input context hands over what was composed: to the focused item.
            QInputMethodEvent composed;
            composed.setCommitString(text);
            QCoreApplication::sendEvent(shown.view.activeFocusItem(), &composed);
            break;
        }
        case Way::drop: {
            QMimeData dragged;
            dragged.setText(text);
            QDragEnterEvent enter(onTheText, Qt::CopyAction, &dragged, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&shown.view, &enter);
            QDragMoveEvent move(onTheText, Qt::CopyAction, &dragged, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&shown.view, &move);
            QDropEvent drop(onTheText, Qt::CopyAction, &dragged, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&shown.view, &drop);
            break;
        }
        }
        QTest::qWait(100);
        const qint64 stall = watch.longestMs();
        const QString now = input->property("text").toString();
        QCOMPARE(now.size(), expected.size());
        QCOMPARE(now, expected);
        QCOMPARE(changes.count(), now == before ? 0 : 1);
        QVERIFY2(stall < stallBound, qPrintable(QStringLiteral("%1 ms").arg(stall)));
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join(QLatin1Char('\n'))));
    }
};

VELTO_TEST_MAIN_ON_X11(tst_PasteLimit)
#include "tst_PasteLimit.moc"

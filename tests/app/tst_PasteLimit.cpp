// ctest-labels: ui
// A paste into a multi-line field is cut before the field lays it out: a million characters held
// the window's thread for most of a second. A cut paste is one change of the field, as the field's
// own paste is: it replaces the selection at once. Within the cut, and in single-line or read-only
// fields, a paste is the field's own.
#include "app/PasteLimit.h"

#include "support/ComponentView.h"
#include "support/StallWatch.h"
#include "support/TestEnv.h"

#include <QClipboard>
#include <QGuiApplication>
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

} // namespace

class tst_PasteLimit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPasteIsCutBeforeItIsLaidOut_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("expected");
        const QString huge = wordsOf(1'000'000, QStringLiteral("Sort the receipts "));
        const QString cut = huge.left(PasteLimit::maxPaste);
        QTest::newRow("a short paste, whole") << "area" << "Bob about the boxes" << false
                                              << "Call AnnBob about the boxes";
        QTest::newRow("exactly the cut, whole")
            << "area" << cut << false << QStringLiteral("Call Ann") + cut;
        QTest::newRow("a million characters, cut") << "area" << huge << false << QStringLiteral("Call Ann") + cut;
        QTest::newRow("over a selection, which it replaces") << "area" << huge << true << cut;
        const QString surrogates = QString(PasteLimit::maxPaste - 1, u'x') + QStringLiteral("😀😀");
        QTest::newRow("never between the halves of a character")
            << "area" << surrogates << true << QString(PasteLimit::maxPaste - 1, u'x');
        QTest::newRow("a read-only field takes nothing") << "readOnlyArea" << huge << false << "Call Ann";
        // A single-line field cuts at the same length by itself.
        QTest::newRow("a single-line field, its own cut") << "line" << huge << false
                                                          << QStringLiteral("Call Ann") + huge.left(PasteLimit::maxPaste - 8);
    }
    void aPasteIsCutBeforeItIsLaidOut()
    {
        QFETCH(QString, field);
        QFETCH(QString, clipboard);
        QFETCH(bool, selectAll);
        QFETCH(QString, expected);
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
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::qWait(20);
        const QString before = input->property("text").toString();
        // A model behind the field hears each change: a paste is one, never a removal first.
        QSignalSpy changes(input, SIGNAL(textChanged()));

        StallWatch watch;
        QTest::qWait(20);
        watch.longestMs();
        QTest::keyClick(&shown.view, Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(100);
        const qint64 stall = watch.longestMs();
        const QString text = input->property("text").toString();
        QCOMPARE(text.size(), expected.size());
        QCOMPARE(text, expected);
        QCOMPARE(changes.count(), text == before ? 0 : 1);
        QVERIFY2(stall < stallBound, qPrintable(QStringLiteral("%1 ms").arg(stall)));
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join(QLatin1Char('\n'))));
    }
};

VELTO_TEST_MAIN(tst_PasteLimit)
#include "tst_PasteLimit.moc"

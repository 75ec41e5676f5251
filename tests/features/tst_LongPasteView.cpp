// ctest-labels: ui
// ctest-env: LANG=en_US.UTF-8
// Texts of any length in the fields of the list editor and the people sheet: a paste of a million
// characters is refused at once and the field goes back to its text, and a group the service holds
// at millions of characters shows its start without holding the window's thread for more than a
// few frames (its chip laid the whole group out, about a fifth of a second a million characters).
// The stall is what a timer on the window's thread sees.
#include "support/ComponentView.h"
#include "support/QmlWarnings.h"
#include "support/StallWatch.h"
#include "support/TestEnv.h"

#include "features/lists/ListEditorSheetModel.h"
#include "platform/DisplayText.h"

#include "SheetFixture.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace velto;
using namespace velto::test;

namespace {

QQuickItem* shownNamed(QQuickItem* item, const QString& name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shownNamed(child, name))
            return found;
    return nullptr;
}

bool textShown(QQuickItem* item, const QString& text)
{
    if (!item->isVisible())
        return false;
    if (item->property("text").toString() == text &&
        QLatin1String(item->metaObject()->className()).startsWith(QLatin1String("QQuickText")))
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem* c) { return textShown(c, text); });
}

QByteArray hostOf(const QByteArray& sheet)
{
    return "import QtQuick\n"
           "import Velto\n"
           "Item {\n"
           "    id: host\n"
           "    width: 900; height: 800\n"
           "    property QtObject store\n"
           "    property bool live: false\n"
           "    readonly property QtObject sheet: made.item\n"
           // Made once the host is in the window: the people sheet opens as it is made.
           "    Loader {\n"
           "        id: made\n"
           "        active: host.live\n"
           "        sourceComponent: Component { " +
           sheet +
           " { store: host.store } }\n"
           "    }\n"
           "}\n";
}

} // namespace

class tst_LongPasteView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qInstallMessageHandler(collectWarnings); }
    void init() { warnings().clear(); }
    void cleanup() { QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n')))); }

    void aHugePasteIsRefusedAtOnce_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("problem");
        QTest::newRow("list name") << QByteArray("ListEditorSheet") << "listNameField"
                                   << "A list's name can have at most 1,000 characters.";
        QTest::newRow("group") << QByteArray("ListEditorSheet") << "groupField"
                               << "A group's name can have at most 1,000 characters.";
        QTest::newRow("invitation link") << QByteArray("PeopleSheet") << "pasteField"
                                         << "An invitation link can have at most 2,048 characters.";
    }

    // A person pastes a page of a million characters into a field that holds a short text: the
    // field goes back to its text at once, and the line under it says why. The field cuts the
    // paste before it lays it out.
    void aHugePasteIsRefusedAtOnce()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, field);
        QFETCH(QString, problem);
        SheetStore s(R"({"tasks": []})",
                     R"({"lists": [{"id": 1, "name": "Home", "group_name": "Family"}], "me": 0})");
        ComponentView shown;
        QQuickItem* host = shown.show(
            hostOf(sheet), QStringLiteral("qrc:/Velto/features/lists/PasteHost.qml"), QSize(900, 800),
            {{QStringLiteral("store"), QVariant::fromValue<QObject*>(s.store())}});
        QVERIFY2(host, qPrintable(shown.error));
        host->setProperty("live", true);
        auto* popup = host->property("sheet").value<QObject*>();
        QVERIFY(popup);
        if (!popup->property("visible").toBool())
            QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());
        QQuickItem* input = nullptr;
        QTRY_VERIFY((input = shownNamed(shown.view.contentItem(), field)));
        input->forceActiveFocus();
        QTRY_VERIFY(input->hasActiveFocus());
        for (const char c : {'E', 'r', 'r', 'a', 'n', 'd', 's'})
            QTest::keyClick(&shown.view, c);
        QCOMPARE(input->property("text").toString(), QStringLiteral("Errands"));
        QTest::qWait(50);

        QGuiApplication::clipboard()->setText(wordsOf(1'000'000, QStringLiteral("Sort the receipts ")));
        StallWatch watch;
        QTest::qWait(50);
        watch.longestMs();
        QTest::keyClick(&shown.view, Qt::Key_V, Qt::ControlModifier);
        // Frames enough to show the outcome.
        QTest::qWait(200);
        const qint64 stall = watch.longestMs();
        QCOMPARE(input->property("text").toString(), QStringLiteral("Errands"));
        QVERIFY(textShown(shown.view.contentItem(), problem));
        QVERIFY2(stall < stallBound, qPrintable(QStringLiteral("%1: %2 ms").arg(field).arg(stall)));
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join(QLatin1Char('\n'))));
    }

    // A list whose group the service holds at five million characters: the editor opens on it at
    // once, its field and its chip showing the start of the name.
    void aHugeGroupNeverHoldsTheWindow()
    {
        const std::string group = wordsOf(5'000'000, QStringLiteral("Family and friends ")).toStdString();
        const Json account{
            {"lists", Json::array({Json{{"id", 1}, {"name", "Home"}, {"group_name", group}},
                                   Json{{"id", 2}, {"name", "Work"}, {"group_name", "Office"}}})},
            {"me", 0}};
        SheetStore s(R"({"tasks": []})", account.dump().c_str());
        ComponentView shown;
        QQuickItem* host = shown.show(
            hostOf("ListEditorSheet"), QStringLiteral("qrc:/Velto/features/lists/GroupHost.qml"),
            QSize(900, 800), {{QStringLiteral("store"), QVariant::fromValue<QObject*>(s.store())}});
        QVERIFY2(host, qPrintable(shown.error));
        host->setProperty("live", true);
        auto* popup = host->property("sheet").value<QObject*>();
        QVERIFY(popup);
        popup->setProperty("listId", QStringLiteral("1"));
        QTest::qWait(50);

        StallWatch watch;
        QTest::qWait(50);
        watch.longestMs();
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::qWait(200);
        const qint64 stall = watch.longestMs();
        QQuickItem* input = shownNamed(shown.view.contentItem(), QStringLiteral("groupField"));
        QVERIFY(input);
        const QString text = input->property("text").toString();
        QVERIFY2(text.size() <= DisplayText::maxUnits(DisplayText::maxShownLength) + 1,
                 qPrintable(QString::number(text.size())));
        QVERIFY(text.endsWith(QChar(0x2026)));
        QVERIFY(input->property("readOnly").toBool());
        // It shows the start of the group, as the chip does.
        QCOMPARE(input->property("cursorPosition").toInt(), 0);
        QVERIFY(textShown(shown.view.contentItem(),
                          QStringLiteral("This group's name is too long to edit here.")));
        // The chip of the group shows the same start.
        QVERIFY(textShown(shown.view.contentItem(), text));
        QVERIFY2(stall < stallBound, qPrintable(QStringLiteral("opening: %1 ms").arg(stall)));
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join(QLatin1Char('\n'))));
    }
};

VELTO_TEST_MAIN(tst_LongPasteView)
#include "tst_LongPasteView.moc"

// ctest-labels: ui
// The first-run reminder prompt on screen: Escape is "Not now" while nothing is asked, and waits
// while the permission request is answering, so the prompt never closes under its own question
// (the next prompt would open over it).
#include "support/ComponentView.h"
#include "support/TestEnv.h"

#include "core/settings/AppSettings.h"
#include "features/common/AppObjects.h"
#include "features/reminders/ReminderPromptModel.h"
#include "platform/FakeClock.h"
#include "platform/FakeNotificationCenter.h"
#include "platform/UserDefaults.h"
#include "stores/ReminderEngine.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto;

namespace {

// The host counts dismissed signals instead of storing a flag, so a prompt that closes twice shows
// up as 2. The alias lets the C++ side reach the prompt through a property of the root item.
const char* promptHost = R"(
import QtQuick
import Velto

Item {
    id: host
    property int dismissals: 0
    readonly property alias prompt: prompt
    width: 640
    height: 560
    ReminderPrompt {
        id: prompt
        shown: true
        onDismissed: host.dismissals++
    }
}
)";

} // namespace

class tst_ReminderPromptView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row ends with the prompt closed and one dismissal. They differ in what closes it: the
    // Escape key itself, or the answer to the permission request.
    void escape_data()
    {
        QTest::addColumn<bool>("turnOnFirst");
        QTest::newRow("nothing asked yet: Escape is Not now") << false;
        QTest::newRow("the request is answering: Escape waits for it") << true;
    }
    void escape()
    {
        QFETCH(bool, turnOnFirst);
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        AppSettings settings(defaults);
        FakeClock clock;
        FakeNotificationCenter center;
        ReminderEngine engine(&clock, &center);

        // The objects only point at the services above, and the view below uses them. Reverse
        // destruction takes the view down first, so keep this order of declarations.
        AppObjects objects({.appSettings = &settings, .reminderEngine = &engine});
        test::ComponentView shown;
        AppObjects::use(*shown.view.engine(), objects);
        QQuickItem* host = shown.show(promptHost, QStringLiteral("qrc:/Velto/features/reminders/PromptHost.qml"),
                                      QSize(640, 560));
        QVERIFY2(host, qPrintable(shown.error));
        QObject* prompt = host->property("prompt").value<QObject*>();
        QVERIFY(prompt);
        QTRY_VERIFY(prompt->property("opened").toBool());
        auto* model = qobject_cast<ReminderPromptModel*>(prompt->property("model").value<QObject*>());
        QVERIFY(model);

        if (turnOnFirst) {
            // Holding must come before the click, or the request could be answered before Escape
            // is pressed. From here until release() the model stays in its working state.
            center.hold();
            auto* turnOn = prompt->findChild<QQuickItem*>(QStringLiteral("turnOnReminders"));
            QVERIFY(turnOn);
            QVERIFY(QMetaObject::invokeMethod(turnOn, "clicked"));
            QTRY_COMPARE(center.waiting(), 1);
            QVERIFY(model->working());

            QTest::keyClick(&shown.view, Qt::Key_Escape);
            // A prompt that must stay open gives nothing to poll for, so a wrongly started close
            // gets 50 ms to show itself.
            QTest::qWait(50);
            // Still asking: the prompt stays, and nothing counts as answered yet.
            QVERIFY(prompt->property("opened").toBool());
            QCOMPARE(host->property("dismissals").toInt(), 0);
            QVERIFY(!settings.askedForReminders());

            center.release();
        } else {
            QTest::keyClick(&shown.view, Qt::Key_Escape);
        }
        // In the request row Escape is not pressed again: the released answer alone has to close
        // the prompt. The count of exactly 1 also shows that the earlier Escape was not saved up
        // as a second dismissal.
        QTRY_VERIFY(!prompt->property("visible").toBool());
        QCOMPARE(host->property("dismissals").toInt(), 1);
        QVERIFY(settings.askedForReminders());
        // "Not now" is stored as an answer without ever putting the permission question, hence 0
        // requests in that row.
        QCOMPARE(center.permissionRequests(), turnOnFirst ? 1 : 0);
        QVERIFY(!model->working());
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }
};

VELTO_TEST_MAIN(tst_ReminderPromptView)
#include "tst_ReminderPromptView.moc"

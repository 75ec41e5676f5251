/*
 * Checks that finishing something plays the "complete" sound unless the stored setting is the
 * Boolean false. Each row stores or removes the setting, puts a recording player in place of the
 * real one, triggers the feedback once and compares the recorded ids.
 */
#include "support/TestEnv.h"

#include "platform/Sound.h"
#include "platform/UserDefaults.h"
#include "stores/Feedback.h"

using namespace velto;

class tst_Feedback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theCompletionSoundFollowsTheSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("plays");
        QTest::newRow("not stored") << QVariant() << true;
        QTest::newRow("on") << QVariant(true) << true;
        QTest::newRow("off") << QVariant(false) << false;
        // Only the Boolean false turns it off; a value of another kind counts as on.
        QTest::newRow("text NO") << QVariant(QStringLiteral("NO")) << true;
        QTest::newRow("number 0") << QVariant(qint64(0)) << true;
    }
    void theCompletionSoundFollowsTheSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, plays);
        auto& defaults = UserDefaults::standard();
        const QString key = QStringLiteral("completion_sound");
        // An invalid variant stands for a missing key; it is removed because the defaults outlive
        // a row.
        if (stored.isValid())
            QVERIFY(defaults.setValue(key, stored));
        else
            defaults.remove(key);

        QStringList played;
        Sound::setPlayer([&](const QString& id) { played << id; });
        Feedback::completed();
        // The recording player holds a reference to the local list, so it must be replaced before
        // that list goes away.
        Sound::setPlayer([](const QString&) {});
        QCOMPARE(played, plays ? QStringList{QStringLiteral("complete")} : QStringList{});
    }
};

VELTO_TEST_MAIN(tst_Feedback)
#include "tst_Feedback.moc"

#include "support/TestEnv.h"

#include "platform/Sound.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

using namespace velto;

class tst_Sound : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a sound card nothing is heard and nothing is printed: the sound system's complaints
    // used to land on stderr at every completed to-do.
    void missingDeviceIsQuiet()
    {
        // Tests make no sound: where a device exists this case does not arise.
        if (QFileInfo::exists(QStringLiteral("/dev/snd")))
            QSKIP("this machine has a sound device");
        Sound::setPlayer({}); // the real player, not the test recorder
        QTemporaryFile captured;
        QVERIFY(captured.open());
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        QVERIFY(saved >= 0);
        QVERIFY(::dup2(captured.handle(), STDERR_FILENO) >= 0);
        for (int i = 0; i < 3; ++i)
            Sound::play(QStringLiteral("complete"));
        QTest::qWait(300); // libcanberra plays from its own thread
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        Sound::setPlayer([](const QString&) {});

        captured.seek(0);
        const QByteArray written = captured.readAll();
        QVERIFY2(written.isEmpty(), written.constData());
    }
};

VELTO_TEST_MAIN(tst_Sound)
#include "tst_Sound.moc"

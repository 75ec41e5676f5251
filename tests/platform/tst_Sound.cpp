#include "support/TestEnv.h"

#include "platform/Sound.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QThread>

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

    // The sound system is asked from a thread of the sounds' own: opening it and reading the
    // sound's file inside the call held the window at the first completed to-do. What it reports
    // (here: no device) shows where it was called from.
    void theSoundSystemIsAskedOffTheCallingThread()
    {
        if (QFileInfo::exists(QStringLiteral("/dev/snd")))
            QSKIP("this machine has a sound device");
        static QAtomicInt reports;
        static QAtomicInt reportsHere;
        static Qt::HANDLE here = QThread::currentThreadId();
        QLoggingCategory::setFilterRules(QStringLiteral("velto.sound.debug=true"));
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString&) {
                if (context.category && qstrcmp(context.category, "velto.sound") == 0) {
                    ++reports;
                    if (QThread::currentThreadId() == here)
                        ++reportsHere;
                }
            });
        Sound::setPlayer({});
        Sound::play(QStringLiteral("complete"));
        QTest::qWait(500);
        Sound::setPlayer([](const QString&) {});
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        if (reports.loadRelaxed() == 0)
            QSKIP("the sound system reported nothing here");
        QCOMPARE(reportsHere.loadRelaxed(), 0);
    }
};

VELTO_TEST_MAIN(tst_Sound)
#include "tst_Sound.moc"

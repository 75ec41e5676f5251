#include "support/TestEnv.h"

#include <QProcess>
#include <QStandardPaths>

// The desktop entry is what the launcher shows and what opens "veltotodo:" links: a fault in it
// (a key the desktop rejects, a lost handler line) breaks the browser sign-in's return.
class tst_DesktopEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validates()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (tool.isEmpty())
            QSKIP("desktop-file-validate is not installed (scripts/deps.txt lists it)");
        const QString entry =
            qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/assets/ai.veltopost.todo.desktop");
        QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));

        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(tool, {entry});
        QVERIFY(validate.waitForFinished(30000));
        const QByteArray said = validate.readAll();
        QCOMPARE(validate.exitCode(), 0);
        // Hints and warnings count too: the entry is clean.
        QVERIFY2(said.trimmed().isEmpty(), said.constData());

        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.contains("MimeType=x-scheme-handler/veltotodo;"));
        QVERIFY(lines.contains("Exec=velto-todo %u"));
        // The theme icon the package installs; the notices name the same one.
        QVERIFY(lines.contains("Icon=ai.veltopost.todo"));
    }
};

VELTO_TEST_MAIN(tst_DesktopEntry)
#include "tst_DesktopEntry.moc"

#include "support/TestEnv.h"

#include "intents/ShortcutIntents.h"

#include <QProcess>
#include <QTemporaryDir>

// Each shortcut offered with phrases is a launcher action of the desktop entry, under its short
// title, and runs a verb the program knows.

using namespace velto;

class tst_LauncherActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyOfferedShortcutIsAnAction()
    {
        QFile file(qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/assets/ai.veltopost.todo.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QStringList actions;
        for (const ShortcutOffer& offer : todoShortcuts()) {
            actions << offer.action;
            const QString group = QStringLiteral("[Desktop Action %1]\nName=%2\nExec=velto-todo ")
                                      .arg(offer.action, offer.shortTitle);
            // The match spans three adjacent lines, so group, Name and Exec must follow each other
            // in exactly this order.
            QVERIFY2(text.contains(group), qPrintable(offer.action));
            QVERIFY(!offer.phrases.isEmpty());
        }
        // The ids must be listed in the order of the table, joined by semicolons and with one at
        // the end.
        QVERIFY(text.contains(QStringLiteral("\nActions=") + actions.join(QLatin1Char(';')) +
                              QStringLiteral(";\n")));
    }

    void theRegisteredEntryKeepsTheVerbs()
    {
        // The registration points the entry at one program; every launcher action must still run
        // its own verb there, not the plain launch.
        const QString app = qEnvironmentVariable("VELTO_APP");
        QTemporaryDir home;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(qEnvironmentVariable("VELTO_SOURCE_DIR"));
        process.start(QStringLiteral("bash"), {QStringLiteral("scripts/register-desktop"), app});
        QVERIFY(process.waitForFinished(60'000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

        QFile file(home.path() + QStringLiteral("/data/applications/ai.veltopost.todo.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The path is expected in quotes, so that one with spaces stays a single argument in Exec.
        const QString program = QLatin1Char('"') + app + QLatin1Char('"');
        QVERIFY(text.contains(QStringLiteral("\nExec=") + program + QStringLiteral(" %u\n")));
        QVERIFY(text.contains(QStringLiteral("[Desktop Action today]\nName=Today\nExec=") + program +
                              QStringLiteral(" today --notify\n")));
        QVERIFY(text.contains(QStringLiteral("[Desktop Action open-today]\nName=Open Today\nExec=") +
                              program + QStringLiteral(" open-today\n")));
        QVERIFY(text.contains(QStringLiteral("[Desktop Action add-todo]\nName=Add a to-do\nExec=") + program +
                              QStringLiteral(" veltotodo://new\n")));
        // One Exec for each shortcut plus one for the plain launch. Any additional line containing
        // "Exec=", a TryExec included, would break this count.
        QCOMPARE(text.count(QStringLiteral("Exec=")), int(todoShortcuts().size()) + 1);
        // The entry names its icon by the theme's name; the registration puts the icon there.
        QVERIFY(text.contains(QStringLiteral("\nIcon=ai.veltopost.todo\n")));
        QVERIFY(QFileInfo::exists(home.path() + QStringLiteral("/data/icons/hicolor/scalable/apps/ai.veltopost.todo.svg")));
    }
};

VELTO_TEST_MAIN(tst_LauncherActions)
#include "tst_LauncherActions.moc"

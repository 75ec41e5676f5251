#include "support/TestEnv.h"

#include "intents/ShortcutIntents.h"

#include <QSettings>

// Each shortcut offered with phrases is a launcher action of the desktop entry, under its short
// title, and runs a verb the program knows.

using namespace velto;

class tst_LauncherActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyOfferedShortcutIsAnAction()
    {
        QFile file(qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/assets/velto-todo.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QStringList actions;
        for (const ShortcutOffer& offer : todoShortcuts()) {
            actions << offer.action;
            const QString group = QStringLiteral("[Desktop Action %1]\nName=%2\nExec=velto-todo ")
                                      .arg(offer.action, offer.shortTitle);
            QVERIFY2(text.contains(group), qPrintable(offer.action));
            QVERIFY(!offer.phrases.isEmpty());
        }
        QVERIFY(text.contains(QStringLiteral("\nActions=") + actions.join(QLatin1Char(';')) +
                              QStringLiteral(";\n")));
    }
};

VELTO_TEST_MAIN(tst_LauncherActions)
#include "tst_LauncherActions.moc"

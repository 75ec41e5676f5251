/*
 * Qt Test cases that check how menu commands turn into app events and import requests, how icon
 * ids turn into coloured images, and which desktop settings program gets picked. Qt Test runs each
 * private slot as a test. A slot with a matching `_data` slot runs once per row, reading its
 * columns through QFETCH. Most cases build their own objects on the stack, but the import case
 * also writes demo flags to the shared `UserDefaults::standard()` and has to take the session
 * through its steps in order.
 */
#include "support/TestEnv.h"

#include "core/router/AppRouter.h"
#include "core/session/SessionStore.h"
#include "core/session/SignInVerifier.h"
#include "platform/AppEvents.h"
#include "platform/CredentialStore.h"
#include "platform/SystemSettings.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"
#include "support/SyncAwait.h"
#include "window/IconProvider.h"
#include "window/MenuCommands.h"

#include <QKeySequence>
#include <QSignalSpy>
#include <QtTest>

using namespace velto;

class tst_WindowServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- menu commands ----

    void menuCommands()
    {
        // Each command is flattened to one string, so a single comparison covers the four fields,
        // the number of commands and their order. Adding or reordering a command means changing
        // this list too.
        const auto commands = MenuCommands::all();
        QStringList described;
        for (const auto& c : commands)
            described << c.id + "|" + c.title + "|" + c.shortcut + "|" + c.notification;
        QCOMPARE(described, (QStringList{
                                "newTodo|New To-Do|Ctrl+N|velto.mac.newTodo",
                                QStringLiteral("settings|Settings\u2026|Ctrl+,|velto.mac.settings"),
                                "find|Find To-Dos|Ctrl+F|velto.mac.find",
                                "refresh|Refresh|Ctrl+R|velto.mac.refresh",
                            }));
        // A shortcut has to parse to exactly one key chord. Qt separates chords with a comma and a
        // space, so "Ctrl+," is still one chord, while "Ctrl+K, Ctrl+C" would count as two.
        for (const auto& c : commands)
            QCOMPARE(QKeySequence(c.shortcut).count(), 1);
    }

    // What a menu entry shows beside its title, whichever way its action names the shortcut.
    void shortcutTextIsTheDesktops_data()
    {
        QTest::addColumn<QVariant>("shortcut");
        QTest::addColumn<QString>("shown");
        QTest::newRow("portable text") << QVariant(QStringLiteral("Ctrl+N")) << "Ctrl+N";
        QTest::newRow("punctuation") << QVariant(QStringLiteral("Ctrl+,")) << "Ctrl+,";
        QTest::newRow("key sequence") << QVariant::fromValue(QKeySequence(Qt::CTRL | Qt::Key_R)) << "Ctrl+R";
        // One every keyboard scheme binds (Quit has none in some, e.g. the offscreen platform's).
        QTest::newRow("standard key") << QVariant(int(QKeySequence::Copy)) << "Ctrl+C";
        // From here on the input gives no usable shortcut, and the result has to be an empty
        // string rather than part of one: "Ctrl+Nowhere" gives "", not "Ctrl+".
        QTest::newRow("none") << QVariant() << "";
        QTest::newRow("empty text") << QVariant(QString()) << "";
        QTest::newRow("unknown key name") << QVariant(QStringLiteral("Ctrl+Nowhere")) << "";
        QTest::newRow("not a shortcut") << QVariant(QVariantList{1, 2}) << "";
    }
    void shortcutTextIsTheDesktops()
    {
        QFETCH(QVariant, shortcut);
        QFETCH(QString, shown);
        QCOMPARE(MenuCommands::shortcutText(shortcut), shown);
    }

    void commandsOnlyPost_data()
    {
        QTest::addColumn<QString>("id");
        // An index into the `counts` list of the test below, so these numbers must follow the
        // order in which the spies are listed there. The -1 matches no index, so an unknown id
        // expects silence from all four signals.
        QTest::addColumn<int>("signal");
        QTest::newRow("New To-Do") << "newTodo" << 0;
        QTest::newRow("Settings") << "settings" << 1;
        QTest::newRow("Refresh") << "refresh" << 2;
        QTest::newRow("Find") << "find" << 3;
        QTest::newRow("unknown") << "quit" << -1;
    }
    void commandsOnlyPost()
    {
        QFETCH(QString, id);
        QFETCH(int, signal);
        AppEvents events;
        MenuCommands commands(&events);
        // The spies have to exist before `trigger()` runs, because a QSignalSpy records only what
        // is emitted after it is created.
        QSignalSpy newTodo(&events, &AppEvents::newTodoRequested);
        QSignalSpy settings(&events, &AppEvents::settingsRequested);
        QSignalSpy refresh(&events, &AppEvents::refreshRequested);
        QSignalSpy find(&events, &AppEvents::findRequested);
        commands.trigger(id);
        const QList<int> counts{int(newTodo.count()), int(settings.count()), int(refresh.count()),
                                int(find.count())};
        // Checking all four counts also catches a command that posts an extra event. For "refresh"
        // the signal is 2, so the expected counts are 0, 0, 1, 0.
        for (int i = 0; i < counts.size(); ++i)
            QCOMPARE(counts[i], i == signal ? 1 : 0);
    }

    // "Import To-Dos…" asks the router for the import sheet, only while signed in with the
    // "import_microsoft" feature (demo mode reports every feature).
    void importCommand()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), false);
        // The store is declared before the session that is built on it, so it is destroyed after
        // it. The memory backend keeps the test off the desktop's real keyring.
        CredentialStore credentials{std::make_unique<MemoryCredentialBackend>()};
        SessionStore session(credentials);
        TodoStore todo;
        AppRouter router;
        MenuCommands commands;
        commands.setImportSources(&session, &todo, &router);
        QCOMPARE(MenuCommands::importTitle(), QStringLiteral("Import To-Dos\u2026"));

        // Before `bootstrap()` nobody is signed in, so the command is unavailable and calling it
        // anyway leaves the router untouched.
        QVERIFY(!commands.importAvailable());
        commands.importTodos();
        QVERIFY(!router.hasPending());

        QSignalSpy available(&commands, &MenuCommands::importAvailableChanged);
        test::syncAwait(session.bootstrap());
        QVERIFY(!commands.importAvailable()); // signed in, features not known yet
        test::syncAwait(todo.load());
        QVERIFY(commands.importAvailable());
        // A lower bound, so extra change notifications during sign-in and loading do not fail the
        // test.
        QVERIFY(available.count() >= 2);
        commands.importTodos();
        QCOMPARE(router.pending(), std::optional(AppRouter::Request::importTodos()));

        // Signed out: off again.
        router.setPending(std::nullopt);
        // The earlier request has just been cleared, so a pending one found below could only come
        // from the second `importTodos()` call.
        test::syncAwait(session.signOut());
        QVERIFY(!commands.importAvailable());
        commands.importTodos();
        QVERIFY(!router.hasPending());
        // The sign-out's removal of the verifier is still on its way to the keyring: it lands
        // before the keyring goes.
        test::syncAwait(session.verifier().whenSaved());
        // The defaults are shared by the whole process, so demo mode is switched off again for the
        // tests that follow.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
    }

    // ---- icons ----

    void iconColour_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("color");
        QTest::newRow("hex without #") << "star.fill?color=e92a2e"
                                       << "star.fill" << QColor("#e92a2e");
        QTest::newRow("hex with #") << "star.fill?color=#2d6a36"
                                    << "star.fill" << QColor("#2d6a36");
        // In a URL a bare # starts the fragment, so it may arrive percent-encoded as %23 and has
        // to be decoded before the colour is read.
        QTest::newRow("escaped #") << "star?color=%23b28e44"
                                   << "star" << QColor("#b28e44");
        // Eight digits put alpha first: 80 is an alpha of 128, and ffffff is white.
        QTest::newRow("with alpha") << "star?color=80ffffff"
                                    << "star" << QColor::fromRgba(0x80ffffff);
        QTest::newRow("a name") << "star?color=white"
                                << "star" << QColor(Qt::white);
        QTest::newRow("no colour") << "calendar"
                                   << "calendar" << QColor(Qt::black);
        // A colour that cannot be parsed falls back to black, just as a missing one does, and the
        // symbol name still comes through.
        QTest::newRow("unreadable colour") << "calendar?color=zzz"
                                           << "calendar" << QColor(Qt::black);
        QTest::newRow("other items") << "calendar?size=3&color=ffffff"
                                     << "calendar" << QColor(Qt::white);
    }
    void iconColour()
    {
        QFETCH(QString, id);
        QFETCH(QString, symbol);
        QFETCH(QColor, color);
        QCOMPARE(IconProvider::symbolOf(id), symbol);
        QCOMPARE(IconProvider::colorOf(id), color);
    }

    void iconsAreDrawnInTheirColour()
    {
        IconProvider provider;
        QSize size;
        const QImage image =
            provider.requestImage(QStringLiteral("star.fill?color=e92a2e"), &size, QSize(40, 40));
        if (image.isNull())
            QFAIL("no image");
        QCOMPARE(size, QSize(40, 40));
        // The middle of the 40 by 40 image lies well inside the filled star, away from its blended
        // edges, so the pixel has the exact requested colour.
        const QColor centre = image.pixelColor(20, 20);
        QCOMPARE(centre.red(), 0xe9);
        QCOMPARE(centre.green(), 0x2a);
        QCOMPARE(centre.blue(), 0x2e);
    }

    void iconSizes()
    {
        IconProvider provider;
        QSize size;
        // A default QSize is invalid (-1 by -1), which stands for no requested size, so both sides
        // take `defaultSize`.
        QCOMPARE(provider.requestImage(QStringLiteral("star"), &size, QSize()).size(),
                 QSize(IconProvider::defaultSize, IconProvider::defaultSize));
        // A side of 0 counts as not given and is taken from the other one: 0 by 24 becomes 24 by
        // 24.
        QCOMPARE(provider.requestImage(QStringLiteral("star"), &size, QSize(0, 24)).size(), QSize(24, 24));
    }

    void namesOutsideTheSetDrawTheFallback_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown") << "no.such.symbol";
        QTest::newRow("a path") << "../../../etc/passwd";
        QTest::newRow("a resource path") << ":/icons/star.svg";
        QTest::newRow("empty") << "";
    }
    void namesOutsideTheSetDrawTheFallback()
    {
        QFETCH(QString, id);
        IconProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id + "?color=000000", &size, QSize(16, 16));
        // Drawn with the same colour and size as the request, so the two images can be compared
        // pixel by pixel.
        const QImage fallback =
            IconProvider::render(QStringLiteral("questionmark.square"), Qt::black, QSize(16, 16));
        // Two null images compare equal, so without this check a provider that drew nothing could
        // pass alongside an empty fallback.
        QVERIFY(!image.isNull());
        QCOMPARE(image, fallback);
    }

    // ---- system settings ----

    void notificationSettingsCommand_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // Both programs are present in this row, which pins the preference: GNOME's is chosen
        // ahead of KDE's.
        QTest::newRow("GNOME") << QStringList{"gnome-control-center", "systemsettings"}
                               << "/usr/bin/gnome-control-center" << QStringList{"notifications"};
        QTest::newRow("KDE") << QStringList{"systemsettings"} << "/usr/bin/systemsettings"
                             << QStringList{"kcm_notifications"};
        QTest::newRow("neither") << QStringList() << "" << QStringList();
    }
    void notificationSettingsCommand()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // The lookup is passed in as a function that returns a full path, or an empty string when
        // the program is absent. The result therefore depends on the row and not on what the test
        // machine has installed.
        const auto command = SystemSettings::notificationsCommand([&](const QString& name) {
            return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        });
        // An empty `program` in the row means that no command is expected at all.
        QCOMPARE(command.has_value(), !program.isEmpty());
        if (command) {
            QCOMPARE(command->program, program);
            QCOMPARE(command->arguments, arguments);
        }
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT is included below,
// after the full class definition.
VELTO_TEST_MAIN(tst_WindowServices)
#include "tst_WindowServices.moc"

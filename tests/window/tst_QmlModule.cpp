// ctest-labels: ui
// ctest-env: LANG=en_US.UTF-8
// The QML module and every QML module it needs are there: each QML file of the module (read from
// the resources, so a new file is covered without an edit here) compiles and is made in the
// application's engine, and every dialog the window opens (the inspector's file dialogs, the
// list's print dialog) opens and closes, all without a warning. Qt's own dialogs read QML modules
// of their own only when they open (the file dialog lists folders with Qt.labs.folderlistmodel,
// a package of its own), so a missing package shows only there: it printed "is not installed"
// and then crashed the window. Each dialog therefore opens in a process of its own, and a crash
// fails its row with what the process printed before it.
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "platform/Sound.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"

#include <QApplication>
#include <QDirIterator>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

/// Set in the process that opens one dialog for its parent.
const char* const childVariable = "VELTO_OPEN_ONE_DIALOG";

/// Whether the errors of making a component say only that properties its owner gives are missing.
bool onlyRequiredPropertiesMissing(const QString& errors)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\S+:\d+ Required property \w+ was not initialized\n?)+$)"));
    return pattern.match(errors).hasMatch();
}

/// Every QML file of the module, as its address in the resources.
QStringList moduleFiles()
{
    QStringList out;
    QDirIterator it(QStringLiteral(":/Velto"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QStringLiteral("qrc") + it.next();
    out.sort();
    return out;
}

/// The popup of `owner`'s children (an item's menu) that is open.
QObject* openPopupIn(QObject* owner)
{
    for (QObject* child : owner->findChildren<QObject*>()) {
        if (child->inherits("QQuickPopup") && child->property("opened").toBool())
            return child;
    }
    return nullptr;
}

} // namespace

class tst_QmlModule : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> m_app;

    static bool inChild() { return qEnvironmentVariableIsSet(childVariable); }

    QQuickWindow* window() const { return m_app->window(); }

    void start()
    {
        signInToTheSampleAccount();
        m_app = std::make_unique<Application>();
        QVERIFY(m_app->start());
        QTRY_COMPARE(m_app->root()->screen(), QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTRY_VERIFY(m_app->todo()->loaded());
        settle();
    }

    /// Runs this test's function `function` with the data row `row` in a process of its own; it
    /// must end normally and pass.
    static void runInChild(const QString& function, const QString& row)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {function + QLatin1Char(':') + row});
        QVERIFY(child.waitForStarted());
        const bool finished = child.waitForFinished(180000);
        QString output = QString::fromLocal8Bit(child.readAll());
        // What was printed before a crash says why; the stack trace after it is long.
        if (const qsizetype trace = output.indexOf(QStringLiteral("=== Stack trace ===")); trace >= 0)
            output = output.left(trace) + QStringLiteral("(stack trace left out)");
        if (!finished)
            child.kill();
        QVERIFY2(finished, qPrintable(QStringLiteral("no end:\n") + output));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(QStringLiteral("crashed:\n") + output));
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
    }

    /// Opens the inspector's "Add file" menu on a sample to-do and chooses `source` in it.
    void chooseFileSource(const QString& source)
    {
        const QString task = m_app->todo()->tasks().front().id.value;
        m_app->taskPane()->open(task);
        QQuickItem* addRow = nullptr;
        QTRY_VERIFY((addRow = shown(window(), QStringLiteral("addFileRow"))));
        settle();
        click(window(), addRow);
        QObject* menu = nullptr;
        QTRY_VERIFY((menu = openPopupIn(addRow)));
        settle();
        QQuickItem* entry = nullptr;
        QList<QQuickItem*> entries;
        collectItems(menu->property("contentItem").value<QQuickItem*>(), entries);
        for (QQuickItem* item : entries) {
            if (item->property("modelData").toMap().value(QStringLiteral("key")).toString() == source)
                entry = item;
        }
        QVERIFY2(entry, qPrintable(source));
        click(window(), entry);
    }

    /// The file dialog titled `title` once it shows; closed again by rejecting it.
    void fileDialogShowsAndCloses(const QString& title)
    {
        QObject* dialog = nullptr;
        QTRY_VERIFY(([&] {
            for (QObject* o : window()->findChildren<QObject*>()) {
                if (o->inherits("QQuickFileDialog") && o->property("title").toString() == title &&
                    o->property("visible").toBool())
                    dialog = o;
            }
            return dialog != nullptr;
        }()));
        settle();
        shoot(window(), QStringLiteral("QmlModule-") + title);
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

private Q_SLOTS:
    void initTestCase()
    {
        trapWarningsAndLinks();
        Sound::setPlayer([](const QString&) {});
        // The first-run prompts would cover the window.
        UserDefaults::standard().set(QStringLiteral("asked_reminders"), true);
        UserDefaults::standard().set(QStringLiteral("asked_email_scan"), true);
    }
    void init() { warnings().clear(); }
    void cleanup()
    {
        m_app.reset();
        expectNoWarnings();
    }

    // Every file compiles in the application's engine, imports and types resolved, and is then
    // made on its own in the window, with the engine's context: an item under the window's
    // content, a popup over it. A file that needs properties only its owner can give (a row's
    // required properties) is left to its owner, which the window walk opens.
    void everyFileOfTheModuleIsMade()
    {
        if (inChild())
            QSKIP("opens one dialog only");
        start();
        const QStringList files = moduleFiles();
        QVERIFY2(files.contains(QStringLiteral("qrc:/Velto/app/Main.qml")), qPrintable(files.join(QLatin1Char('\n'))));
        for (const QString& file : files) {
            QQmlComponent component(m_app->engine(), QUrl(file));
            QTRY_VERIFY(!component.isLoading());
            QVERIFY2(component.isReady(), qPrintable(file + QLatin1Char('\n') + component.errorString()));
            std::unique_ptr<QObject> made(component.beginCreate(m_app->engine()->rootContext()));
            QVERIFY2(made, qPrintable(file + QLatin1Char('\n') + component.errorString()));
            if (auto* item = qobject_cast<QQuickItem*>(made.get()))
                item->setParentItem(window()->contentItem());
            else if (made->inherits("QQuickPopup"))
                made->setProperty("parent", QVariant::fromValue(window()->contentItem()));
            component.completeCreate();
            QVERIFY2(!component.isError() || onlyRequiredPropertiesMissing(component.errorString()),
                     qPrintable(file + QLatin1Char('\n') + component.errorString()));
            settle();
            made.reset();
            // Bindings that read the missing properties complain; the owner gives them.
            if (component.isError())
                warnings().clear();
            QVERIFY2(warnings().isEmpty(), qPrintable(file + QLatin1Char('\n') + warnings().join(QLatin1Char('\n'))));
        }
    }

    void everyDialogOpens_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("add a file") << QStringLiteral("files");
        QTest::newRow("add a photo") << QStringLiteral("photos");
        QTest::newRow("print a list") << QStringLiteral("print");
    }
    void everyDialogOpens()
    {
        QFETCH(QString, dialog);
        if (!inChild()) {
            runInChild(QStringLiteral("everyDialogOpens"), QString::fromLatin1(QTest::currentDataTag()));
            return;
        }
        start();
        if (dialog == QLatin1String("files")) {
            chooseFileSource(dialog);
            fileDialogShowsAndCloses(QStringLiteral("Add file"));
        } else if (dialog == QLatin1String("photos")) {
            chooseFileSource(dialog);
            fileDialogShowsAndCloses(QStringLiteral("Add photo"));
        } else {
            auto* windowModel = window()->findChild<MainWindowModel*>(QStringLiteral("mainWindowModel"));
            QVERIFY(windowModel);
            windowModel->setPaneKey(QStringLiteral("scope:list-") + m_app->todo()->lists().front().id.value);
            auto* loader = window()->findChild<QQuickItem*>(QStringLiteral("detailPage"));
            QVERIFY(loader);
            QObject* model = nullptr;
            QTRY_VERIFY(loader->property("item").value<QQuickItem*>() &&
                        (model = loader->property("item").value<QQuickItem*>()->property("model").value<QObject*>()));
            settle();
            // The print dialog runs its own loop until it is answered: it is answered as soon as
            // it shows.
            bool shownDialog = false;
            QTimer answer;
            answer.setInterval(50);
            connect(&answer, &QTimer::timeout, this, [&] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    shownDialog = true;
                    modal->close();
                }
            });
            answer.start();
            // The page prints on the next turn, once the menu that chose it has closed.
            QVERIFY(QMetaObject::invokeMethod(model, "menuAction", Q_ARG(QString, dialog), Q_ARG(QString, QString())));
            QTRY_VERIFY(shownDialog);
            answer.stop();
            // A widget window on the offscreen platform (the tests' own) cannot pass on its size
            // hints; a desktop's platform can.
            if (QGuiApplication::platformName() == QLatin1String("offscreen"))
                warnings().removeAll(QStringLiteral("This plugin does not support propagateSizeHints()"));
        }
    }
};

VELTO_TEST_MAIN(tst_QmlModule)
#include "tst_QmlModule.moc"

#pragma once

// Steps shared by the tests that drive the running window: a trap that keeps every warning the
// views print (a warning fails such a test), letting the views settle, clicking an item, finding
// a named object or the open popups, and saving a picture for looking.

#include "app/Application.h"
#include "app/RootModel.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "stores/TodoStore.h"
#include "support/Instrumented.h"
#include "support/QmlWarnings.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace velto::test {

inline QtMessageHandler& handlerBeforeTrap()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void keepWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        warnings() << message;
    if (handlerBeforeTrap())
        handlerBeforeTrap()(type, context, message);
}

/// Keeps every warning in warnings() from now on, still passing each message on.
inline void trapWarnings()
{
    handlerBeforeTrap() = qInstallMessageHandler(keepWarning);
}

/// The start of a test of the running window: every warning trapped, and nothing handed to the
/// browser.
inline void trapWarningsAndLinks()
{
    trapWarnings();
    Workspace::setOpener([](const QUrl&) { return true; });
}

/// The sample account, signed in or out, for the next application started.
inline void useTheSampleAccount(bool signedOut)
{
    UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
    UserDefaults::standard().set(QStringLiteral("velto_demo_signed_out"), signedOut);
}

/// The sample account, signed in, for the next application started.
inline void signInToTheSampleAccount()
{
    useTheSampleAccount(false);
}

/// Lets the views settle: bindings, loaders, the refresh in demo mode.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QTest::qWait(20);
}

/// The end of every window test: once the views settled, any warning they printed fails it.
inline void expectNoWarnings()
{
    for (int i = 0; i < 5; ++i)
        QTest::qWait(20);
    QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
}

inline void click(QQuickWindow* window, QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

template <typename T>
T* findIn(QQuickWindow* window, const QString& name)
{
    return window->findChild<T*>(name);
}

/// How long a test waits for the window to show after a start. An instrumented build on a busy
/// machine takes more than the plain build's five seconds to build the window.
inline constexpr int windowShownWithinMs = 5000 * int(instrumentedSlowdown);

/// Starts `app` signed in to the sample account; true once its main window shows the to-dos.
inline bool startSignedIn(Application& app)
{
    signInToTheSampleAccount();
    if (!app.start())
        return false;
    const bool shown = QTest::qWaitFor(
        [&app] { return app.root()->screen() == QLatin1String("main") && app.todo()->loaded(); },
        windowShownWithinMs);
    settle();
    return shown;
}

/// Starts `app` as a returning person of the sample account (no first-run prompt covers the page);
/// true once its window is exposed and shows the to-dos.
inline bool startAsReturningPerson(Application& app)
{
    UserDefaults::standard().set(QStringLiteral("asked_reminders"), true);
    UserDefaults::standard().set(QStringLiteral("asked_email_scan"), true);
    return startSignedIn(app) && QTest::qWaitForWindowExposed(app.window(), windowShownWithinMs);
}

/// With VELTO_SHOTS set to a folder, pictures of the window go there (for looking, not for
/// comparing).
inline void shoot(QQuickWindow* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELTO_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

/// Every item of the scene under `root`, delegates included (they have no QObject parent).
inline void collectItems(QQuickItem* root, QList<QQuickItem*>& out)
{
    out << root;
    for (QQuickItem* child : root->childItems())
        collectItems(child, out);
}

inline QList<QQuickItem*> itemsOf(QQuickWindow* window)
{
    QList<QQuickItem*> out;
    collectItems(window->contentItem(), out);
    return out;
}

inline bool isOpen(const QObject* popup)
{
    return popup && popup->property("opened").toBool();
}

/// The popups of the scene that are open.
inline QList<QObject*> openPopups(QQuickWindow* window)
{
    QList<QObject*> out;
    const auto add = [&](QObject* o) {
        if (o && o->inherits("QQuickPopup") && isOpen(o) && !out.contains(o))
            out << o;
    };
    for (QQuickItem* item : itemsOf(window)) {
        add(item->parent());
        for (QObject* o : item->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly))
            add(o);
    }
    return out;
}

/// The popup that opens among those not in `before`, waited for (ten seconds, longer in an
/// instrumented build); null when none opens in time.
inline QObject* popupOpenedSince(QQuickWindow* window, const QList<QObject*>& before)
{
    QObject* opened = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QObject* p : openPopups(window)) {
                if (!before.contains(p))
                    opened = p;
            }
            return opened != nullptr;
        },
        10000 * int(instrumentedSlowdown));
    return opened;
}

/// The item called `name` that is on screen.
inline QQuickItem* shown(QQuickWindow* window, const QString& name)
{
    for (QQuickItem* item : itemsOf(window)) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

inline bool typeStartsWith(const QObject* o, const char* prefix)
{
    return QByteArray(o->metaObject()->className()).startsWith(prefix);
}

} // namespace velto::test

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <vector>

class QQmlApplicationEngine;
class QQmlComponent;
class QQuickWindow;
class QTimer;

namespace velto {

class AppObjects;
class AppRouter;
class AppSettings;
class DesktopNotificationCenter;
class EmailScanStore;
class LinkServer;
class LoginStart;
class MenuCommands;
class PromisesStore;
class QuitGuard;
class RootModel;
class SessionStore;
class ShellObjects;
class ShortcutsBus;
class TaskPane;
class Theme;
class TodoStore;

/// The application object: owns the long-lived objects and the one window.
///
/// The objects come to life in start(), in this order, and live until the application ends; none
/// is ever replaced: the session, the to-do store, the promises store, the mail-reading store,
/// then the shared settings and router. The views reach them through the singleton `App` as
/// `App.sessionStore`, `App.todoStore`, `App.promisesStore`, `App.scanStore`, `App.appSettings`,
/// `App.appRouter` and `App.reminderEngine`, the palette as the `Theme` singleton, and the window's
/// own objects through the singleton `Shell`: the inspector's `Shell.taskPane`, the menu commands
/// as `Shell.menuCommands` and the root view's rule as `Shell.rootModel`. All are typed, so the
/// QML compiler reads them ahead of time (it cannot read context properties).
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(QObject* parent = nullptr);
    ~Application() override;

    /// The Quick Controls style of the views: Basic, restyled by the theme, unless the person
    /// chose one with QT_QUICK_CONTROLS_STYLE. Call before the first engine is made.
    static void chooseQuickStyle();

    /// How the application starts: with its window, or without one (at log-in, or started by a
    /// call on the bus) to deliver reminders, keep the badge and answer the shortcuts and links.
    enum class StartMode { window, background };

    /// Makes the long-lived objects, builds the window (not in the background: it is built at
    /// its first showWindow()) and starts the check of the session. Returns false when the root
    /// view could not be loaded.
    bool start(StartMode mode = StartMode::window);
    /// Whether the application was started without its window.
    bool startedInBackground() const { return m_mode == StartMode::background; }

    QQmlApplicationEngine* engine() const { return m_engine.get(); }
    /// The one window ("main"); null before start().
    QQuickWindow* window() const;

    // The long-lived objects; made by start().
    SessionStore* session() const { return m_session.get(); }
    TodoStore* todo() const { return m_todo.get(); }
    PromisesStore* promises() const { return m_promises.get(); }
    EmailScanStore* scan() const { return m_scan.get(); }
    AppSettings* settings() const { return m_settings; }
    AppRouter* router() const { return m_router; }
    Theme* theme() const { return m_theme.get(); }
    TaskPane* taskPane() const { return m_taskPane.get(); }
    MenuCommands* commands() const { return m_commands.get(); }
    RootModel* root() const { return m_root.get(); }
    /// What the window's Quit goes through.
    QuitGuard* quitGuard() const { return m_quitGuard.get(); }

    /// Links that later processes hand over arrive through `server` (which must outlive this
    /// object); each one is handled as by handleLink() and brings the window to the front.
    void receiveLinks(LinkServer& server);

    /// Shows the window (also after it was closed), building it first when the application
    /// started without one, and brings it to the front.
    void showWindow();

    /// Whether the process goes on after its window closed: while a signed-in person has
    /// reminders on (they come with the window closed), or while any reminder is pending.
    bool staysWithoutWindow() const;

    /// Asks the desktop to start the application at log-in, or withdraws it, as the session and
    /// the reminders are now.
    LoginStart* loginStart() const { return m_loginStart.get(); }

    /// A link on the URL scheme, given as its raw text: the sign-in return (host "auth") goes to
    /// the session, every other link to the router, which checks it. Call after start().
    void handleLink(const QString& link);

private:
    /// Loads the root view. False when it could not be loaded.
    bool buildWindow();
    /// Makes the window's engine, once, and starts reading the root window's description.
    void prepareEngine();
    /// Starts reading the description at `address` (and every type it uses) on the engine's loader
    /// thread, kept until a screen is chosen.
    void readAhead(const QString& address);
    /// Loads the stores while no window does it (started in the background).
    void refreshWithoutWindow();
    void followSession();

    StartMode m_mode = StartMode::window;
    std::unique_ptr<LoginStart> m_loginStart;
    /// The timed refresh while no window is built and somebody is signed in; while it exists the
    /// application also reloads the stores after a shortcut's change.
    std::unique_ptr<QTimer> m_refreshTicker;
    // Declared in the order they are made; the engine goes first when the application ends.
    std::unique_ptr<DesktopNotificationCenter> m_notifications;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<TodoStore> m_todo;
    std::unique_ptr<PromisesStore> m_promises;
    std::unique_ptr<EmailScanStore> m_scan;
    AppSettings* m_settings = nullptr;
    AppRouter* m_router = nullptr;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<TaskPane> m_taskPane;
    std::unique_ptr<MenuCommands> m_commands;
    std::unique_ptr<RootModel> m_root;
    std::unique_ptr<QuitGuard> m_quitGuard;
    // What the views reach as the singletons `App` and `Shell`.
    std::unique_ptr<AppObjects> m_appObjects;
    std::unique_ptr<ShellObjects> m_shellObjects;
    // Reads the system's font configuration while the window's description loads.
    std::future<void> m_fonts;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Descriptions read ahead on the engine's loader thread: the root window's until it is
    // loaded, the main screen's until a screen is chosen (see start()).
    std::unique_ptr<QQmlComponent> m_rootReadAhead;
    std::vector<std::unique_ptr<QQmlComponent>> m_readAhead;
    // Whether the root window's load was tried (it is tried once).
    bool m_windowLoaded = false;
    std::unique_ptr<ShortcutsBus> m_shortcuts;
};

} // namespace velto

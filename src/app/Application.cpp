#include "app/Application.h"

#include "app/FirstFrameQuit.h"
#include "app/PasteLimit.h"
#include "app/QuitGuard.h"
#include "app/ReturnPressesButtons.h"
#include "app/RootModel.h"
#include "app/ShellObjects.h"
#include "core/async/Launch.h"
#include "core/async/Settle.h"
#include "core/bridge/WatchLink.h"
#include "core/demo/Demo.h"
#include "core/demo/DemoBackend.h"
#include "core/router/AppRouter.h"
#include "core/router/DeepLink.h"
#include "core/session/KeptSecrets.h"
#include "core/session/SessionStore.h"
#include "core/settings/AppSettings.h"
#include "core/theme/Theme.h"
#include "features/common/AppObjects.h"
#include "features/common/ThemeSingleton.h"
#include "intents/ShortcutsBus.h"
#include "platform/AppActivation.h"
#include "platform/AppEvents.h"
#include "platform/DesktopNotificationCenter.h"
#include "platform/LinkServer.h"
#include "platform/LoginStart.h"
#include "platform/SystemAppearance.h"
#include "stores/EmailScanStore.h"
#include "stores/PromisesStore.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "window/IconProvider.h"
#include "window/MainWindowModel.h"
#include "window/MenuCommands.h"
#include "window/TaskPane.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

// The views' module is linked statically; this keeps its types and files in the program.
Q_IMPORT_QML_PLUGIN(VeltoPlugin)

Q_LOGGING_CATEGORY(lcApplication, "velto.app")

namespace velto {

namespace {

/// How long Quit waits for edits still on their way to the service (a reply usually takes well
/// under a second; a service that does not answer is not waited for longer).
constexpr std::chrono::milliseconds pendingWritesBound{5'000};

/// The root window's description.
constexpr const char* rootWindowAddress = "qrc:/Velto/app/Main.qml";

} // namespace


Application::Application(QObject* parent)
    : QObject(parent)
{
    // Before any endpoint is called: from now on the demo switch can send them to the sample account.
    DemoBackend::install();
}

Application::~Application() = default;

bool Application::start(StartMode mode)
{
    m_mode = mode;
    // The first text the window lays out would read the system's font configuration on this
    // thread, a few milliseconds; a worker reads it meanwhile (the font database is guarded).
    m_fonts = std::async(std::launch::async, [] { (void)QFontDatabase::families(); });
    // The window's engine reads the root window's description on its loader thread while this
    // one builds the long-lived objects below.
    if (mode == StartMode::window)
        prepareEngine();

    // The notification engine first: the desktop's centre, the categories, the permission, and
    // the badge as it was when the program last ran.
    ReminderEngine& reminders = ReminderEngine::shared();
    m_notifications = std::make_unique<DesktopNotificationCenter>();
    reminders.configure(m_notifications.get());
    m_notifications->announceBadge();
    // Notices an earlier run left on screen would send their buttons to that run: this one
    // closes them and shows them again as its own.
    launch([center = QPointer<DesktopNotificationCenter>(m_notifications.get())]() -> QCoro::Task<> {
        if (center)
            co_await center->takeOverLeftNotices();
    });
    // A click on the notice itself also shows the window; its buttons act in the background.
    connect(m_notifications.get(), &NotificationCenter::responded, this,
            [this](const NotificationResponse& r) {
                if (r.actionID == NotificationCenter::defaultActionID)
                    showWindow();
            });

    // The long-lived objects, in their order: the session first, the router last, so a link
    // handed over while the window is being built finds them.
    m_session = std::make_unique<SessionStore>();
    TodoStore::Services todoServices;
    todoServices.restoreInBackground = true;
    m_todo = std::make_unique<TodoStore>(todoServices);
    m_promises = std::make_unique<PromisesStore>();
    m_scan = std::make_unique<EmailScanStore>();
    m_settings = &AppSettings::shared();
    m_router = &AppRouter::shared();

    m_theme = std::make_unique<Theme>(SystemAppearance::shared());
    m_theme->followSettings(*m_settings);
    m_taskPane = std::make_unique<TaskPane>();
    m_commands = std::make_unique<MenuCommands>();
    m_commands->setImportSources(m_session.get(), m_todo.get(), m_router);
    m_root = std::make_unique<RootModel>(m_session.get());
    // Quit, and closing the window where that ends the program, wait in the window for the edits
    // still on their way to the service.
    QuitGuard::Services quitServices;
    quitServices.closeEnds = [this] { return !staysWithoutWindow(); };
    // Through the window's engine where there is one, as Qt.quit() does: one way out, whoever asks.
    quitServices.quit = [this] {
        if (m_engine)
            Q_EMIT m_engine->quit();
        else
            QCoreApplication::quit();
    };
    m_quitGuard = std::make_unique<QuitGuard>(m_todo.get(), quitServices);
    m_root->setRestoring(m_todo->restoring());
    connect(m_todo.get(), &TodoStore::restoringChanged, m_root.get(),
            [this] { m_root->setRestoring(m_todo->restoring()); });
    // The promises store hands its promises to the engine itself, at every load and change.
    m_session->setNotificationClearer([] { return ReminderEngine::shared().clearAll(); });

    // Closing the window does not end the process while it has reminders to deliver (see
    // staysWithoutWindow()). Quit (the menu, Ctrl+Q) ends it all the same; the start at log-in
    // brings it back.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        gui->setQuitOnLastWindowClosed(false);
        connect(gui, &QGuiApplication::lastWindowClosed, this, [this] {
            if (!staysWithoutWindow())
                QCoreApplication::quit();
        });
    }

    // Quitting while the browser sign-in is awaited leaves no waiting state behind. The last
    // change of the kept secrets (a renewed or ended session, a sign-in's verifier, a sign-out's
    // removal) still reaches the keyring: Quit waits for it, bounded, as the verbs do.
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (!m_session)
                return;
            m_session->cancelSignIn();
            // An edit made just before Quit is shown and cached as done; unsent, the next start's
            // load would take it back. The window's Quit waited for it already, unless the person
            // chose to quit anyway; any other end of the program waits here, bounded, with the
            // window gone first.
            if (m_todo && m_todo->writesUnderWay() && !(m_quitGuard && m_quitGuard->gaveUp())) {
                if (QQuickWindow* shown = window())
                    shown->hide();
                if (!settleWithin(pendingWritesBound, m_todo->writesSent()))
                    qCWarning(lcApplication) << "Quit before every edit reached the service";
            }
            settleKeptSecrets(keptSecretsBound, &m_session->verifier());
        });
    }

    // The start at log-in follows the session and the reminders switch.
    m_loginStart = std::make_unique<LoginStart>();
    connect(m_session.get(), &SessionStore::phaseChanged, this, &Application::followSession);
    connect(m_notifications.get(), &DesktopNotificationCenter::remindersOnChanged, this,
            &Application::followSession);
    // A shortcut that changed the person's to-dos (one added, one done) announces it; the window's
    // model reloads on that. Without a window the application reloads them itself, so the
    // reminders are planned again now, not at the next timed refresh: a reminder due before it
    // would never come, and one of a completed to-do could still.
    connect(&AppEvents::shared(), &AppEvents::veltoDataChanged, this, [this] {
        if (m_refreshTicker)
            refreshWithoutWindow();
    });

    // The session is checked while the window is built: the service's answer comes through the
    // event loop, so the window is there before it (the splash stays until it is decided), and
    // the request is on its way meanwhile. Only the demo decides at once, before any frame, as it
    // did when the window came first.
    m_session->checkSession();
    if (mode == StartMode::window) {
        if (!buildWindow())
            return false;
    }

    // The shortcuts on the session bus; an open shortcut shows the window, also one that was
    // closed while the process stayed for the reminders, and brings it to the front. A shortcut
    // that asks the service tells a signed-out person so before any request, also one served
    // while the session is still being checked (as the first call after a start by the bus is),
    // when no session is stored. Without a bus, or
    // with the name taken by another instance, the application runs on without them.
    m_shortcuts = std::make_unique<ShortcutsBus>();
    connect(m_shortcuts.get(), &ShortcutsBus::activationRequested, this, &Application::showWindow);
    m_shortcuts->setSession([this] {
        if (!m_session)
            return ShortcutsBus::Session::signedOut;
        switch (m_session->phaseKind()) {
        case SessionStore::PhaseKind::SignedIn:
            return ShortcutsBus::Session::signedIn;
        case SessionStore::PhaseKind::Loading:
            return ShortcutsBus::Session::checking;
        case SessionStore::PhaseKind::SignedOut:
            break;
        }
        return ShortcutsBus::Session::signedOut;
    });
    m_shortcuts->registerOn(QDBusConnection::sessionBus());
    WatchLink::shared();
    return true;
}

void Application::prepareEngine()
{
    if (m_engine)
        return;
    chooseQuickStyle();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_engine->addImageProvider(QLatin1String(IconProvider::providerName), new IconProvider);
    m_rootReadAhead = std::make_unique<QQmlComponent>(m_engine.get(), QUrl(QString::fromLatin1(rootWindowAddress)),
                                                      QQmlComponent::Asynchronous);
}

void Application::readAhead(const QString& address)
{
    m_readAhead.push_back(std::make_unique<QQmlComponent>(m_engine.get(), QUrl(address), QQmlComponent::Asynchronous));
}

bool Application::buildWindow()
{
    if (m_windowLoaded)
        return window() != nullptr;
    m_windowLoaded = true;
    // The window's own model refreshes from now on.
    m_refreshTicker.reset();

    prepareEngine();
    ThemeSingleton::use(*m_engine, *m_theme);
    m_appObjects = std::make_unique<AppObjects>(AppObjects::Objects{
        .sessionStore = m_session.get(),
        .todoStore = m_todo.get(),
        .promisesStore = m_promises.get(),
        .scanStore = m_scan.get(),
        .appSettings = m_settings,
        .appRouter = m_router,
        .reminderEngine = &ReminderEngine::shared(),
    });
    AppObjects::use(*m_engine, *m_appObjects);
    m_shellObjects = std::make_unique<ShellObjects>(ShellObjects::Objects{
        .rootModel = m_root.get(),
        .menuCommands = m_commands.get(),
        .taskPane = m_taskPane.get(),
        .quitGuard = m_quitGuard.get(),
    });
    ShellObjects::use(*m_engine, *m_shellObjects);

    m_engine->load(QUrl(QString::fromLatin1(rootWindowAddress)));
    m_rootReadAhead.reset();
    if (m_engine->rootObjects().isEmpty())
        return false;
    // A returning person (the last run's to-dos are being read) most likely sees the main screen
    // once the service has answered the session check. Its description, and every type it uses,
    // is read meanwhile on the engine's loader thread, while this thread shows the splash and waits
    // for the answer; the screen's loader then finds it read. Not before the root window is
    // loaded: the root window would wait for it. The Today page, where the window opens, is read
    // by its address too, so it comes along. A start that ends signed out has only read them for
    // nothing.
    if (m_todo && m_todo->restoring() && m_root && m_root->screen() != QLatin1String("main")) {
        readAhead(QStringLiteral("qrc:/Velto/window/MainWindow.qml"));
        readAhead(QStringLiteral("qrc:/Velto/features/today/TodayPage.qml"));
        // Once a screen is chosen the loaders hold what they use (the window's bindings follow
        // the change before this does); a sign-in screen lets the main screen's types go.
        connect(m_root.get(), &RootModel::screenChanged, this, [this] {
            if (m_root->screen() != QLatin1String("splash"))
                m_readAhead.clear();
        });
    }
    quitAfterFirstMainFrameIfAsked(window(), m_root.get());
    ReturnPressesButtons::install(window());
    PasteLimit::install(window());
    return true;
}

void Application::followSession()
{
    if (!m_session || !m_notifications || !m_loginStart)
        return;
    const SessionStore::PhaseKind phase = m_session->phaseKind();
    // Undecided while the session is checked: a start without the network keeps what was asked.
    if (phase == SessionStore::PhaseKind::Loading)
        return;
    const bool signedIn = phase == SessionStore::PhaseKind::SignedIn;
    // The sample account is no account to be started for at the next log-in: it neither asks nor
    // withdraws (an entry there is a real account's).
    if (!Demo::isOn())
        m_loginStart->follow(signedIn && m_notifications->remindersOn());

    // A start with the window has it built in start(), right after the session check begins; its
    // own model refreshes the stores.
    if (m_engine || m_mode == StartMode::window)
        return;
    // Without a window nothing else loads the stores: they refresh here as the window would.
    if (signedIn) {
        if (!m_refreshTicker) {
            m_refreshTicker = std::make_unique<QTimer>();
            m_refreshTicker->setInterval(MainWindowModel::tickInterval);
            connect(m_refreshTicker.get(), &QTimer::timeout, this, &Application::refreshWithoutWindow);
            m_refreshTicker->start();
            refreshWithoutWindow();
        }
    } else {
        m_refreshTicker.reset();
    }
}

void Application::refreshWithoutWindow()
{
    launch([todo = QPointer<TodoStore>(m_todo.get()),
            promises = QPointer<PromisesStore>(m_promises.get())]() -> QCoro::Task<> {
        // Started together: both loads run at once.
        std::optional<QCoro::Task<>> todoLoad;
        if (todo)
            todoLoad.emplace(todo->load());
        if (promises)
            co_await promises->load();
        if (todoLoad)
            co_await std::move(*todoLoad);
    });
}

bool Application::staysWithoutWindow() const
{
    if (m_notifications && !m_notifications->pending().empty())
        return true;
    return m_session && m_notifications && m_session->phaseKind() == SessionStore::PhaseKind::SignedIn &&
           m_notifications->remindersOn();
}

void Application::chooseQuickStyle()
{
    // QQuickStyle::name() cannot tell whether a style was chosen: it already answers with the
    // platform's default (Fusion on this desktop), so only the variable says the person chose.
    // The style can be set once per process, before the first view (tests start the
    // application more than once).
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
            QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    (void)chosen;
}

QQuickWindow* Application::window() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
}

void Application::receiveLinks(LinkServer& server)
{
    connect(&server, &LinkServer::linkReceived, this, [this](const QString& link) {
        showWindow();
        handleLink(link);
    });
}

void Application::showWindow()
{
    if (!m_engine && !buildWindow())
        qWarning("The window could not be built.");
    if (QQuickWindow* w = window()) {
        if (!w->isVisible())
            w->show();
    }
    AppActivation::bringToFront();
}

void Application::handleLink(const QString& link)
{
    // The host decides, compared exactly; the session and the router check the scheme themselves.
    const std::optional<DeepLink> parsed = DeepLink::parse(link);
    if (parsed && parsed->host == QStringLiteral("auth")) {
        if (m_session)
            m_session->acceptReturnLink(link);
        return;
    }
    AppRouter::shared().open(link);
}

} // namespace velto

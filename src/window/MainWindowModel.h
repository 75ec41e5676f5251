#pragma once

#include "core/calendar/CalendarFile.h"
#include "core/calendar/CalendarHandOver.h"
#include "core/model/TodoTask.h"
#include "core/router/AppRouter.h"
#include "core/session/SessionStore.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "stores/EmailScanStore.h"
#include "stores/Mailboxes.h"
#include "stores/PromisesStore.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "window/DetailPane.h"
#include "window/TaskPane.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

namespace velto {

class AppEvents;
class QuickAddHost;

/// The rules of the signed-in main window: which page the detail column shows, the search, which
/// to-do the inspector shows, which sheet is open, which first-run prompt comes next, the
/// navigation requests of the router and the menu commands, and the refresh cycle.
///
/// One instance lives as long as the window's signed-in content: the view makes it when the
/// person signs in and drops it at sign-out, so the navigation state starts afresh each time.
/// The view binds to its properties and calls one operation per action; shown() starts it.
///
/// Refreshes (the three stores' loads, concurrently) are started by showing the window, the
/// application becoming active, the 120-second ticker, veltoDataChanged and the "Refresh" command;
/// they are not serialised, and each store copes with overlapping loads of its own.
class MainWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::TodoStore* todo READ todo WRITE setTodo NOTIFY servicesChanged)
    Q_PROPERTY(velto::PromisesStore* promises READ promises WRITE setPromises NOTIFY servicesChanged)
    Q_PROPERTY(velto::EmailScanStore* scan READ scan WRITE setScan NOTIFY servicesChanged)
    Q_PROPERTY(velto::AppSettings* settings READ settings WRITE setSettings NOTIFY servicesChanged)
    Q_PROPERTY(velto::AppRouter* router READ router WRITE setRouter NOTIFY servicesChanged)
    Q_PROPERTY(velto::SessionStore* session READ session WRITE setSession NOTIFY servicesChanged)
    /// The task pane this window drives while it is shown.
    Q_PROPERTY(velto::TaskPane* inspectorPane READ taskPane WRITE setTaskPane NOTIFY servicesChanged)
    /// The notification engine whose permission decides the reminders prompt.
    Q_PROPERTY(velto::ReminderEngine* reminders READ reminders WRITE setReminders NOTIFY servicesChanged)

    /// The shown page as a DetailPane key ("today", "upcoming", "promises", "scope:<scope key>").
    Q_PROPERTY(QString paneKey READ paneKey WRITE setPaneKey NOTIFY paneChanged)
    /// What the detail column shows: "search", "today", "upcoming", "promises" or "scope".
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    /// The scope key of the "scope" page; empty for the other pages.
    Q_PROPERTY(QString pageScopeKey READ pageScopeKey NOTIFY pageChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searching READ searching WRITE setSearching NOTIFY searchingChanged)

    Q_PROPERTY(bool quickAdd READ quickAdd WRITE setQuickAdd NOTIFY quickAddChanged)
    Q_PROPERTY(QObject* quickAddSheet READ quickAddSheet NOTIFY quickAddChanged)
    /// The scope the quick-add sheet presets: the shown scope page's key, else empty.
    Q_PROPERTY(QString quickAddScopeKey READ quickAddScopeKey NOTIFY pageChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(bool showImport READ showImport WRITE setShowImport NOTIFY showImportChanged)
    /// The people sheet: shown while a request is set; a fresh id per request.
    Q_PROPERTY(bool peopleShown READ peopleShown NOTIFY peopleChanged)
    Q_PROPERTY(QString peopleRequestID READ peopleRequestID NOTIFY peopleChanged)
    Q_PROPERTY(QString peopleInvite READ peopleInvite NOTIFY peopleChanged)

    /// The to-do in the inspector; empty when none.
    Q_PROPERTY(QString inspectedID READ inspectedID NOTIFY inspectedChanged)
    Q_PROPERTY(bool inspecting READ inspecting NOTIFY inspectedChanged)
    /// The inspected to-do's live copy for display: id, title, notes, due, listName, important,
    /// done. Empty when none.
    Q_PROPERTY(QVariantMap inspectedTask READ inspectedTask NOTIFY inspectedChanged)

    /// Why the last hand-over to the calendar did not happen; empty after one that did, or once
    /// the person dismissed it.
    Q_PROPERTY(QString calendarProblem READ calendarProblem NOTIFY calendarProblemChanged)
    /// A page's pull-to-refresh is waiting for its refresh: its indicator shows while this holds.
    Q_PROPERTY(bool pullRefreshing READ pullRefreshing NOTIFY pullRefreshingChanged)

    /// The first-run prompt shown: "reminders", "emailScan", or empty.
    Q_PROPERTY(QString prompt READ promptKey NOTIFY promptChanged)

    /// The mailbox list of the to-do store, for the mailbox switch above the sidebar.
    Q_PROPERTY(velto::Mailboxes* mailboxes READ mailboxes NOTIFY mailboxesChanged)

public:
    /// The notification permission of the application, as the notification engine reports it.
    enum class NotificationStatus { notDetermined, denied, authorized, provisional, ephemeral };
    /// The first-run prompts, in the order they are offered.
    enum class Prompt { reminders, emailScan };

    /// How often the window refreshes while it is shown.
    static constexpr std::chrono::milliseconds tickInterval{120'000};

    struct Services {
        TodoStore* todo = nullptr;
        PromisesStore* promises = nullptr;
        EmailScanStore* scan = nullptr;
        AppSettings* settings = nullptr;
        AppRouter* router = nullptr;
        SessionStore* session = nullptr;
        TaskPane* taskPane = nullptr;
        /// The menu commands and veltoDataChanged; AppEvents::shared() when null.
        AppEvents* events = nullptr;
        /// The ticker's clock; Clock::system() when null.
        Clock* clock = nullptr;
        /// Hands a calendar event to the calendar application; CalendarFile::hand when empty.
        std::function<CalendarFile::Outcome(const CalendarDraft&)> calendar;
    };

    /// For the view: the services are set as properties, then shown() is called.
    explicit MainWindowModel(QObject* parent = nullptr);
    explicit MainWindowModel(const Services& services, QObject* parent = nullptr);
    ~MainWindowModel() override;

    TodoStore* todo() const { return m_todo; }
    void setTodo(TodoStore* todo);
    PromisesStore* promises() const { return m_promises; }
    void setPromises(PromisesStore* promises);
    EmailScanStore* scan() const { return m_scan; }
    void setScan(EmailScanStore* scan);
    AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    AppRouter* router() const { return m_router; }
    void setRouter(AppRouter* router);
    SessionStore* session() const { return m_session; }
    void setSession(SessionStore* session);
    TaskPane* taskPane() const { return m_taskPane; }
    void setTaskPane(TaskPane* pane);

    // ---- navigation ----

    /// The shown pane; none shows Today, like `today`.
    const std::optional<DetailPane>& pane() const { return m_pane; }
    /// Chooses a page. Choosing another page closes the inspector; choosing the shown one does not.
    void setPane(std::optional<DetailPane> pane);
    QString paneKey() const;
    /// A key that does not read as a pane is ignored.
    void setPaneKey(const QString& key);

    QString page() const;
    QString pageScopeKey() const;

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    /// True while the search text, trimmed of spaces and tabs (not line breaks), is not empty.
    bool showsSearch() const;
    bool searching() const { return m_searching; }
    void setSearching(bool searching);

    // ---- sheets ----

    bool quickAdd() const { return m_quickAdd; }
    void setQuickAdd(bool shown);
    QString quickAddScopeKey() const;
    /// The scope the quick-add sheet presets: the scope of a scope page, else none.
    std::optional<ListScope> quickAddScope() const;
    /// The quick-add sheet's view model: a fresh one for each opening, on Today with the shown scope
    /// preset; null before the first opening.
    QObject* quickAddSheet() const;

    bool showSettings() const { return m_showSettings; }
    void setShowSettings(bool shown);
    bool showImport() const { return m_showImport; }
    void setShowImport(bool shown);
    bool peopleShown() const { return m_peopleRequestID.has_value(); }
    QString peopleRequestID() const { return m_peopleRequestID.value_or(QString()); }
    QString peopleInvite() const { return m_peopleInvite.value_or(QString()); }
    const std::optional<QString>& peopleInviteCode() const { return m_peopleInvite; }
    /// The people sheet closed.
    Q_INVOKABLE void closePeople();

    // ---- inspector ----

    const std::optional<TodoTask>& inspected() const { return m_inspected; }
    QString inspectedID() const;
    bool inspecting() const { return m_inspected.has_value(); }
    QVariantMap inspectedTask() const;
    /// Shows the to-do in the inspector.
    void inspect(const TodoTask& task);
    /// Shows the to-do with that id (an open one, else a completed one); nothing when the store
    /// holds none.
    Q_INVOKABLE void inspect(const QString& taskID);
    Q_INVOKABLE void closeInspector();
    /// After the window's first frame: what the first search reads is made ready while it is idle.
    Q_INVOKABLE void prepareSearch();

    // ---- calendar ----

    /// The calendar line or "Add to calendar" of a row on any page: makes the to-do's event now
    /// and hands it to the calendar application. Only when the application took it is the to-do
    /// marked as added ("calendar_added"); otherwise calendarProblem says why. Nothing happens for
    /// a to-do the store does not hold among the open ones.
    Q_INVOKABLE void addToCalendar(const QString& taskID);
    QString calendarProblem() const { return m_calendarProblem; }
    Q_INVOKABLE void dismissCalendarProblem();

    // ---- first-run prompts ----

    ReminderEngine* reminders() const { return m_reminders; }
    /// Follows the engine's permission, and reads it anew before offering a prompt.
    void setReminders(ReminderEngine* engine);

    const std::optional<Prompt>& prompt() const { return m_prompt; }
    QString promptKey() const;
    /// The notification permission last reported; none until the engine reports one (then the
    /// reminders prompt is never offered).
    void setNotificationStatus(std::optional<NotificationStatus> status);
    /// Reads the notification permission anew (awaited after the first refresh).
    void setNotificationStatusRefresher(std::function<QCoro::Task<>()> refresher);
    /// Shows at most one first-run prompt: nothing while one shows; the reminders prompt while
    /// notification permission was never asked and the person was not asked before; else the
    /// e-mail prompt while mail reading could be turned on or a mailbox is needed and the person
    /// was not asked before.
    Q_INVOKABLE void offerNextPrompt();
    /// The prompt sheet closed, for whatever reason: the next prompt may follow.
    Q_INVOKABLE void promptClosed();

    /// The to-do store's mailbox list; null without a store.
    Mailboxes* mailboxes() const;

    // ---- life cycle and refresh ----

    /// The window content is shown: carries out a pending navigation request, then (in a task of
    /// its own) refreshes, reads the notification permission and the mail-reading state again and
    /// offers a prompt. Starts the ticker the first time.
    Q_INVOKABLE void shown();
    /// Loads the to-do store, the promises store and the mail-reading state concurrently and
    /// returns when all three have finished. Never fails.
    QCoro::Task<> refresh();
    /// Starts refresh() in a task of its own and returns at once; nothing when one is under way.
    Q_INVOKABLE void startRefresh();
    /// A page's pull-to-refresh: starts a refresh and keeps pullRefreshing until it has finished.
    /// A pull while one is still waiting starts nothing more.
    Q_INVOKABLE void pullToRefresh();
    bool pullRefreshing() const { return m_pullRefreshing; }
    /// Replaces what refresh() runs (tests count refreshes with it).
    void setRefreshAction(std::function<QCoro::Task<>()> action);

    /// Signs out (least settings glue): ends the session, then clears the stores.
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void servicesChanged();
    void paneChanged();
    void pageChanged();
    void queryChanged();
    void searchingChanged();
    void quickAddChanged();
    void showSettingsChanged();
    void showImportChanged();
    void peopleChanged();
    void inspectedChanged();
    void promptChanged();
    void mailboxesChanged();
    /// A refresh started by this window finished.
    void refreshed();
    void calendarProblemChanged();
    void pullRefreshingChanged();

private:
    void connectStore();
    void connectRouter();
    void connectEvents();
    void handlePending();
    void carryOut(const AppRouter::Request& request);
    void setInspected(std::optional<TodoTask> task);
    void setPrompt(std::optional<Prompt> prompt);
    void setPeople(std::optional<QString> requestID, std::optional<QString> invite);
    void tasksChanged();
    /// Closes the inspector when the store holds its to-do neither open nor completed.
    void dropUnknownInspected();
    void setPullRefreshing(bool refreshing);
    void listsChanged(bool shared);
    /// Whether the shown pane is the page of a list the store knows.
    bool paneListKnown() const;
    QCoro::Task<> startTask();
    static QCoro::Task<> runTicker(QPointer<MainWindowModel> self, Clock* clock, CancelToken token);

    QPointer<TodoStore> m_todo;
    QPointer<PromisesStore> m_promises;
    QPointer<EmailScanStore> m_scan;
    QPointer<AppSettings> m_settings;
    QPointer<AppRouter> m_router;
    QPointer<SessionStore> m_session;
    QPointer<TaskPane> m_taskPane;
    QPointer<ReminderEngine> m_reminders;
    AppEvents* m_events;
    Clock* m_clock;
    /// Every row's "Add to calendar" goes through the one hand-over all views share the rules of.
    CalendarHandOver m_handOver;

    std::optional<DetailPane> m_pane = DetailPane::today();
    QString m_query;
    bool m_searching = false;
    bool m_quickAdd = false;
    QuickAddHost* m_quickAddHost;
    bool m_showSettings = false;
    bool m_showImport = false;
    std::optional<QString> m_peopleRequestID;
    std::optional<QString> m_peopleInvite;
    std::optional<TodoTask> m_inspected;
    std::optional<Prompt> m_prompt;
    QString m_calendarProblem;
    bool m_pullRefreshing = false;
    std::optional<NotificationStatus> m_notificationStatus;
    std::function<QCoro::Task<>()> m_statusRefresher;
    std::function<QCoro::Task<>()> m_refreshAction;
    /// Refreshes under way; a timed or activation refresh is not started while one runs.
    int m_refreshesRunning = 0;
    /// Whether the shown list's page was a known list at the last look (see listsChanged()).
    bool m_paneListWasKnown = false;
    bool m_shown = false;
    std::optional<CancelToken> m_ticker;
    QMetaObject::Connection m_pendingWatch;
};

} // namespace velto

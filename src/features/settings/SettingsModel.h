#pragma once

#include "core/router/AppRouter.h"
#include "core/session/SessionStore.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "stores/EmailScanStore.h"
#include "stores/PromisesStore.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace velto {

/// The view model of the settings sheet. The sheet keeps no setting of its own: every control
/// writes the shared objects at once, so "Done" only closes it. This model holds the rules: which
/// sections show and in which order, what the reminder, e-mail, people and account rows show and
/// do, the re-plan after a change of the Today switch, the badge mode or the morning-plan time
/// (at once, without the engine's debounce), sign-out and account deletion.
///
/// One instance per presentation: its view state (the deletion's progress and note, the consent
/// problem) starts empty on every opening. Work started here (a re-plan, sign-out, a deletion)
/// runs to its end when the sheet closes first.
class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::SessionStore* session READ session WRITE setSession NOTIFY servicesChanged)
    Q_PROPERTY(velto::AppSettings* settings READ settings WRITE setSettings NOTIFY servicesChanged)
    Q_PROPERTY(velto::TodoStore* todo READ todo WRITE setTodo NOTIFY servicesChanged)
    Q_PROPERTY(velto::PromisesStore* promises READ promises WRITE setPromises NOTIFY servicesChanged)
    Q_PROPERTY(velto::EmailScanStore* scan READ scan WRITE setScan NOTIFY servicesChanged)
    Q_PROPERTY(velto::ReminderEngine* reminders READ reminders WRITE setReminders NOTIFY servicesChanged)
    Q_PROPERTY(velto::AppRouter* router READ router WRITE setRouter NOTIFY servicesChanged)

    /// The shown sections in their order: "reminders", "email", "mailboxes", "general", "adding",
    /// "today", "lists", "display", "people", "account", "deletion", "version".
    Q_PROPERTY(QStringList sections READ sections NOTIFY sectionsChanged)

    // ---- reminders ----
    Q_PROPERTY(bool remindersAllowed READ remindersAllowed NOTIFY remindersChanged)
    /// "Next reminder"'s value; empty while the last plan was empty.
    Q_PROPERTY(QString nextReminderText READ nextReminderText NOTIFY remindersChanged)
    Q_PROPERTY(int planHour READ planHour NOTIFY planTimeChanged)
    Q_PROPERTY(int planMinute READ planMinute NOTIFY planTimeChanged)

    // ---- e-mail ----
    /// "connect" (no mailbox yet), "toggle" (the reading switch) or empty (no section).
    Q_PROPERTY(QString emailRow READ emailRow NOTIFY emailChanged)
    Q_PROPERTY(bool emailEnabled READ emailEnabled NOTIFY emailChanged)
    /// The switch takes clicks: reading is available and no switch is under way.
    Q_PROPERTY(bool emailSwitchable READ emailSwitchable NOTIFY emailChanged)
    Q_PROPERTY(QString emailFooter READ emailFooter NOTIFY emailChanged)

    // ---- the settings record's sections ----
    /// The smart lists offered, each {key, title, symbol, shown}.
    Q_PROPERTY(QVariantList smartLists READ smartLists NOTIFY smartListsChanged)
    Q_PROPERTY(QStringList badgeChoices READ badgeChoices CONSTANT)
    Q_PROPERTY(int badgeIndex READ badgeIndex NOTIFY displayChanged)
    /// "Same as the system" (0), then the weekdays from Sunday; the index is the stored value.
    Q_PROPERTY(QStringList weekChoices READ weekChoices CONSTANT)
    Q_PROPERTY(int weekIndex READ weekIndex NOTIFY displayChanged)
    Q_PROPERTY(QStringList appearanceChoices READ appearanceChoices CONSTANT)
    Q_PROPERTY(int appearanceIndex READ appearanceIndex NOTIFY displayChanged)

    // ---- people ----
    /// The number of connected people; 0 shows no number.
    Q_PROPERTY(int peopleCount READ peopleCount NOTIFY sectionsChanged)

    // ---- account ----
    /// "Signed in as"'s value; empty while nobody is signed in (the row is not shown).
    Q_PROPERTY(QString signedInAs READ signedInAs NOTIFY sectionsChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletionChanged)
    Q_PROPERTY(QString deleteNote READ deleteNote NOTIFY deletionChanged)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    /// The e-mail ending the service gives accounts made through Apple sign-in.
    static inline const QString applePlaceholderSuffix = QStringLiteral("@apple-relay.invalid");
    /// Between closing the sheet and asking for the people sheet.
    static constexpr Clock::Duration peopleDelay{500};

    explicit SettingsModel(QObject* parent = nullptr);
    ~SettingsModel() override;

    SessionStore* session() const { return m_session; }
    void setSession(SessionStore* session);
    AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    TodoStore* todo() const { return m_todo; }
    void setTodo(TodoStore* todo);
    PromisesStore* promises() const { return m_promises; }
    void setPromises(PromisesStore* promises);
    EmailScanStore* scan() const { return m_scan; }
    void setScan(EmailScanStore* scan);
    ReminderEngine* reminders() const { return m_reminders; }
    void setReminders(ReminderEngine* reminders);
    AppRouter* router() const { return m_router; }
    void setRouter(AppRouter* router);

    /// The clock of the people request's delay (Clock::system() when null).
    void setClock(Clock* clock) { m_clock = clock; }
    /// How the desktop's notification settings open (SystemSettings::openNotifications by default).
    void setNotificationSettingsOpener(std::function<void()> open) { m_openNotifications = std::move(open); }

    QStringList sections() const;

    bool remindersAllowed() const;
    QString nextReminderText() const;
    int planHour() const;
    int planMinute() const;

    QString emailRow() const;
    bool emailEnabled() const;
    bool emailSwitchable() const;
    QString emailFooter() const;

    QVariantList smartLists() const;
    static QStringList badgeChoices();
    int badgeIndex() const;
    static QStringList weekChoices();
    int weekIndex() const;
    static QStringList appearanceChoices();
    int appearanceIndex() const;

    int peopleCount() const;
    QString signedInAs() const;
    bool deleting() const { return m_deleting; }
    QString deleteNote() const { return m_deleteNote.value_or(QString()); }
    static QString version();

    // ---- actions, one per control ----

    /// The start task of an opening: the permission, then the mail-reading state.
    Q_INVOKABLE void opened();
    QCoro::Task<> openedNow();

    /// "Turn on reminders": once the person has answered before, the desktop's notification
    /// settings open and nothing is asked; otherwise the engine asks.
    Q_INVOKABLE void turnOnReminders();
    QCoro::Task<> turnOnRemindersNow();
    /// "Morning plan": stores the hour and minute, then re-plans.
    Q_INVOKABLE void setPlanTime(int hour, int minute);

    /// "Connect Google mailbox": the consent page; its failure sentence becomes the footer.
    Q_INVOKABLE void connectMailbox();
    QCoro::Task<> connectMailboxNow();
    /// "To-dos from my email".
    Q_INVOKABLE void setEmailReading(bool on);

    /// "Show what is planned or due today": stores it, has the store's pages derive again, re-plans.
    Q_INVOKABLE void setShowDueInToday(bool on);
    /// A smart list's toggle: shown removes its key from the hidden ones, hidden adds it.
    Q_INVOKABLE void setSmartListShown(const QString& key, bool shown);
    /// "Number on the app icon": stores the mode, then re-plans (which sets the badge).
    Q_INVOKABLE void setBadgeIndex(int index);
    /// "Week starts on": 0 for the system's, 1 (Sunday) to 7.
    Q_INVOKABLE void setWeekIndex(int index);
    Q_INVOKABLE void setAppearanceIndex(int index);

    /// The "People" row: closes the sheet, then asks for the people sheet a moment later.
    Q_INVOKABLE void openPeople();

    /// "Sign out": the session ends, the local state is cleared, the sheet closes.
    Q_INVOKABLE void signOut();
    QCoro::Task<> signOutNow();
    /// "Delete my account" in the confirmation.
    Q_INVOKABLE void deleteAccount();
    QCoro::Task<> deleteAccountNow();

    /// Applies the plan at once with the engine's own lists and the stored plan time (read when
    /// it runs), without the debounce. Nothing waits for it.
    void replan();

Q_SIGNALS:
    void servicesChanged();
    void sectionsChanged();
    void remindersChanged();
    void planTimeChanged();
    void emailChanged();
    void smartListsChanged();
    void displayChanged();
    void deletionChanged();
    /// The sheet is to close (sign-out, a deleted account, the people row).
    void dismissRequested();

private:
    void connectServices();
    void setDeleting(bool deleting, std::optional<QString> note);

    QPointer<SessionStore> m_session;
    QPointer<AppSettings> m_settings;
    QPointer<TodoStore> m_todo;
    QPointer<PromisesStore> m_promises;
    QPointer<EmailScanStore> m_scan;
    QPointer<ReminderEngine> m_reminders;
    QPointer<AppRouter> m_router;
    Clock* m_clock = nullptr;
    std::function<void()> m_openNotifications;
    QList<QMetaObject::Connection> m_watches;

    bool m_deleting = false;
    std::optional<QString> m_deleteNote;
    std::optional<QString> m_connectProblem;
};

} // namespace velto

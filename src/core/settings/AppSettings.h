#pragma once

#include "core/scopes/ListScope.h"
#include "core/scopes/ListSort.h"
#include "core/scopes/ScopeContext.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QLatin1String>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace velto {

class UserDefaults;

/// What the number on the application icon counts. Stored as its raw value, the case name.
enum class BadgeMode {
    today,
    dueAndOverdue,
    off,
};

/// The colour scheme of the window. Stored as its raw value, the case name.
enum class Appearance {
    system,
    light,
    dark,
};

/// Every case, in the order the settings screen offers them.
const std::array<BadgeMode, 3>& allBadgeModes();
const std::array<Appearance, 3>& allAppearances();
/// The raw value ("today", "dueAndOverdue", "off"; "system", "light", "dark").
QString rawValue(BadgeMode mode);
QString rawValue(Appearance appearance);
/// The case whose raw value equals `raw` exactly (capitals matter); nothing otherwise.
std::optional<BadgeMode> badgeModeFromRawValue(const QString& raw);
std::optional<Appearance> appearanceFromRawValue(const QString& raw);
/// The localised display text ("Open for today", "Same as the system", ...).
QString label(BadgeMode mode);
QString label(Appearance appearance);

/// The settings keys in the user defaults. Other parts read some of them directly.
namespace SettingsKeys {
inline constexpr QLatin1String planHour{"plan_hour"};
inline constexpr QLatin1String planMinute{"plan_minute"};
inline constexpr QLatin1String askedForReminders{"asked_reminders"};
inline constexpr QLatin1String askedForEmailScan{"asked_email_scan"};
inline constexpr QLatin1String addOnTop{"add_on_top"};
inline constexpr QLatin1String importantOnTop{"important_on_top"};
inline constexpr QLatin1String completionSound{"completion_sound"};
inline constexpr QLatin1String confirmDelete{"confirm_delete"};
inline constexpr QLatin1String recognizeDates{"recognize_dates"};
inline constexpr QLatin1String stripRecognizedDate{"strip_recognized_date"};
inline constexpr QLatin1String showDueInToday{"show_due_in_today"};
inline constexpr QLatin1String badgeMode{"badge_mode"};
inline constexpr QLatin1String appearance{"appearance"};
inline constexpr QLatin1String weekStart{"week_start"};
inline constexpr QLatin1String hiddenSmartLists{"hidden_smart_lists"};
inline constexpr QLatin1String autoHideEmptySmartLists{"auto_hide_empty_smart"};
inline constexpr QLatin1String collapsedGroups{"collapsed_groups"};
inline constexpr QLatin1String listSorts{"list_sorts"};
inline constexpr QLatin1String hideCompleted{"hide_completed"};
} // namespace SettingsKeys

/// The person's preferences, one property per setting, each mirrored in the user defaults.
///
/// Every key is read when the object is made; a value of the wrong type reads as the setting's
/// default (an integer must be stored as an integer, a switch as a Boolean, except the three
/// "asked"/auto-hide switches, which read like the defaults' Boolean reader). Setting a property
/// writes its key at once, in its stored form; nothing is ever removed. A change of a key made
/// elsewhere (UserDefaults::changed) is read back into the property, with the same fallbacks, and
/// announced; it is not written back.
///
/// `shared()` is the application's instance on UserDefaults::standard(); tests make their own on
/// a defaults file of their own. Main thread only, like the defaults it mirrors.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(int planHour READ planHour WRITE setPlanHour NOTIFY planHourChanged)
    Q_PROPERTY(int planMinute READ planMinute WRITE setPlanMinute NOTIFY planMinuteChanged)
    Q_PROPERTY(QDateTime planTime READ planTime WRITE setPlanTime NOTIFY planTimeChanged)
    Q_PROPERTY(bool askedForReminders READ askedForReminders WRITE setAskedForReminders NOTIFY
                   askedForRemindersChanged)
    Q_PROPERTY(bool askedForEmailScan READ askedForEmailScan WRITE setAskedForEmailScan NOTIFY
                   askedForEmailScanChanged)
    Q_PROPERTY(bool addOnTop READ addOnTop WRITE setAddOnTop NOTIFY addOnTopChanged)
    Q_PROPERTY(bool importantOnTop READ importantOnTop WRITE setImportantOnTop NOTIFY importantOnTopChanged)
    Q_PROPERTY(
        bool completionSound READ completionSound WRITE setCompletionSound NOTIFY completionSoundChanged)
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete NOTIFY confirmDeleteChanged)
    Q_PROPERTY(bool recognizeDates READ recognizeDates WRITE setRecognizeDates NOTIFY recognizeDatesChanged)
    Q_PROPERTY(bool stripRecognizedDate READ stripRecognizedDate WRITE setStripRecognizedDate NOTIFY
                   stripRecognizedDateChanged)
    Q_PROPERTY(bool showDueInToday READ showDueInToday WRITE setShowDueInToday NOTIFY showDueInTodayChanged)
    Q_PROPERTY(velto::BadgeMode badgeMode READ badgeMode WRITE setBadgeMode NOTIFY badgeModeChanged)
    Q_PROPERTY(velto::Appearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(int weekStart READ weekStart WRITE setWeekStart NOTIFY weekStartChanged)
    Q_PROPERTY(QStringList hiddenSmartLists READ hiddenSmartListKeys WRITE setHiddenSmartListKeys NOTIFY
                   hiddenSmartListsChanged)
    Q_PROPERTY(bool autoHideEmptySmartLists READ autoHideEmptySmartLists WRITE setAutoHideEmptySmartLists
                   NOTIFY autoHideEmptySmartListsChanged)
    Q_PROPERTY(QStringList collapsedGroups READ collapsedGroupNames WRITE setCollapsedGroupNames NOTIFY
                   collapsedGroupsChanged)

public:
    /// The daily plan time as the reminder engine reads it.
    struct PlanTime {
        int hour = 8;
        int minute = 0;
        friend bool operator==(const PlanTime&, const PlanTime&) = default;
    };

    /// Reads every key of `defaults`, which must outlive the object.
    explicit AppSettings(UserDefaults& defaults, QObject* parent = nullptr);
    ~AppSettings() override;

    /// The application's instance on UserDefaults::standard(), made on first use.
    static AppSettings& shared();

    // ---- static readers: straight from the defaults, without an instance ----

    /// "show_due_in_today" when stored as a Boolean; true when missing or of another type.
    static bool storedShowDueInToday();
    static bool storedShowDueInToday(const UserDefaults& defaults);
    /// "plan_hour" and "plan_minute" when stored as integers; 8 and 0 otherwise.
    static PlanTime storedPlanTime();
    static PlanTime storedPlanTime(const UserDefaults& defaults);
    /// The mode whose raw value equals the stored "badge_mode" text; today when missing or foreign.
    static BadgeMode storedBadgeMode();
    static BadgeMode storedBadgeMode(const UserDefaults& defaults);

    // ---- properties ----

    int planHour() const { return m_planHour; }
    void setPlanHour(int hour);
    int planMinute() const { return m_planMinute; }
    void setPlanMinute(int minute);
    /// Today at planHour:planMinute in the system's calendar (a time a clock change skips gives
    /// the next existing one); the current moment when no such time exists.
    QDateTime planTime() const;
    /// Takes the hour and minute of `time` in the system's calendar (8 and 0 for an invalid
    /// moment) and sets planHour, then planMinute.
    void setPlanTime(const QDateTime& time);

    bool askedForReminders() const { return m_askedForReminders; }
    void setAskedForReminders(bool asked);
    bool askedForEmailScan() const { return m_askedForEmailScan; }
    void setAskedForEmailScan(bool asked);
    bool addOnTop() const { return m_addOnTop; }
    void setAddOnTop(bool on);
    bool importantOnTop() const { return m_importantOnTop; }
    void setImportantOnTop(bool on);
    bool completionSound() const { return m_completionSound; }
    void setCompletionSound(bool on);
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool on);
    bool recognizeDates() const { return m_recognizeDates; }
    void setRecognizeDates(bool on);
    bool stripRecognizedDate() const { return m_stripRecognizedDate; }
    void setStripRecognizedDate(bool on);
    bool showDueInToday() const { return m_showDueInToday; }
    void setShowDueInToday(bool on);
    BadgeMode badgeMode() const { return m_badgeMode; }
    void setBadgeMode(BadgeMode mode);
    Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);

    /// 1 (Sunday) to 7 (Saturday) sets the first day of the week; anything else, 0 above all
    /// ("Same as the system"), keeps the system's.
    int weekStart() const { return m_weekStart; }
    void setWeekStart(int weekday);
    /// The system's calendar with the week starting on weekStart() when that is 1 to 7.
    Calendar calendar() const;

    /// The keys of the smart lists the sidebar leaves out.
    QSet<QString> hiddenSmartLists() const { return m_hiddenSmartLists; }
    void setHiddenSmartLists(const QSet<QString>& keys);
    Q_INVOKABLE bool isSmartListHidden(const QString& scopeKey) const;
    Q_INVOKABLE void setSmartListHidden(const QString& scopeKey, bool hidden);
    bool autoHideEmptySmartLists() const { return m_autoHideEmptySmartLists; }
    void setAutoHideEmptySmartLists(bool on);
    /// The names of the list groups the sidebar shows folded.
    QSet<QString> collapsedGroups() const { return m_collapsedGroups; }
    void setCollapsedGroups(const QSet<QString>& names);
    Q_INVOKABLE bool isGroupCollapsed(const QString& groupName) const;
    Q_INVOKABLE void setGroupCollapsed(const QString& groupName, bool collapsed);

    // The sets as sorted lists, for QML.
    QStringList hiddenSmartListKeys() const;
    void setHiddenSmartListKeys(const QStringList& keys);
    QStringList collapsedGroupNames() const;
    void setCollapsedGroupNames(const QStringList& names);

    // ---- per page ----

    /// The stored sorts: scope key to the stored text of a ListSort.
    QMap<QString, QString> sorts() const { return m_sorts; }
    /// The sort of the page with `scopeKey`: its stored text read by ListSort::fromStored, manual
    /// ascending when none is stored.
    ListSort sort(const QString& scopeKey) const;
    ListSort sort(const ListScope& scope) const { return sort(scope.key()); }
    /// Stores `sort` for the page (replacing any earlier one) and writes "list_sorts" whole.
    void setSort(const ListSort& sort, const QString& scopeKey);
    void setSort(const ListSort& sort, const ListScope& scope) { setSort(sort, scope.key()); }

    /// The keys of the pages whose done to-dos are hidden.
    QSet<QString> hideCompleted() const { return m_hideCompleted; }
    /// Whether the page with `scopeKey` shows its done to-dos (true unless hidden).
    Q_INVOKABLE bool showsCompleted(const QString& scopeKey) const;
    /// Shows or hides the done to-dos of a page and writes "hide_completed" (also when unchanged).
    Q_INVOKABLE void setShowsCompleted(bool shows, const QString& scopeKey);

    /// A context for the scope rules at `now`: these settings (the Today switch read as
    /// storedShowDueInToday() reads it) with the store's `me` and feature names.
    ScopeContext scopeContext(const std::optional<QString>& me, const QSet<QString>& features,
                              const QDateTime& now = QDateTime::currentDateTime(),
                              const Calendar& calendar = Calendar::current()) const;

Q_SIGNALS:
    void planHourChanged();
    void planMinuteChanged();
    void planTimeChanged();
    void askedForRemindersChanged();
    void askedForEmailScanChanged();
    void addOnTopChanged();
    void importantOnTopChanged();
    void completionSoundChanged();
    void confirmDeleteChanged();
    void recognizeDatesChanged();
    void stripRecognizedDateChanged();
    void showDueInTodayChanged();
    void badgeModeChanged();
    void appearanceChanged();
    void weekStartChanged();
    void hiddenSmartListsChanged();
    void autoHideEmptySmartListsChanged();
    void collapsedGroupsChanged();
    void sortsChanged();
    void hideCompletedChanged();

private:
    /// Reads `key` into its property, announcing a change; false for a key that is no setting.
    bool read(const QString& key);
    /// Writes `value` under `key` without reading the key back.
    template <typename T>
    void writeKey(QLatin1String key, const T& value);
    void setFlag(bool& member, bool on, QLatin1String key, void (AppSettings::*signal)());

    UserDefaults& m_defaults;
    QString m_writingKey; // the key this object is writing, while it writes
    int m_planHour = 8;
    int m_planMinute = 0;
    bool m_askedForReminders = false;
    bool m_askedForEmailScan = false;
    bool m_addOnTop = true;
    bool m_importantOnTop = true;
    bool m_completionSound = true;
    bool m_confirmDelete = true;
    bool m_recognizeDates = true;
    bool m_stripRecognizedDate = false;
    bool m_showDueInToday = true;
    BadgeMode m_badgeMode = BadgeMode::today;
    Appearance m_appearance = Appearance::system;
    int m_weekStart = 0;
    QSet<QString> m_hiddenSmartLists;
    bool m_autoHideEmptySmartLists = false;
    QSet<QString> m_collapsedGroups;
    QMap<QString, QString> m_sorts;
    QSet<QString> m_hideCompleted;
};

} // namespace velto

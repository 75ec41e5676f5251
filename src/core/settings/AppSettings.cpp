/*
 * Keeps a typed copy of the user's preferences in step with a key-value store, in both directions.
 * The constructor loads the keys through read(), then listens for the store's change signal and
 * sends changed keys through read() again. Setters work the other way: they update the member,
 * write the key in its stored form and only then announce a change. Both paths use adopt() to
 * decide whether a signal is due, and m_writingKey tells the listener which notification stems
 * from the object's own write. The static readers go to the store directly, and read() reuses two
 * of them so that their fallbacks agree with the properties.
 */
#include "core/settings/AppSettings.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace velto {

// ---- BadgeMode and Appearance ------------------------------------------------------------------

namespace {

// Ties one case to the text kept in the defaults and to its untranslated label, so storing,
// parsing and display work from the same row.
struct BadgeModeInfo {
    BadgeMode mode;
    const char* raw;
    const char* label;
};

// The first row doubles as the fallback of infoOf(). QT_TRANSLATE_NOOP only marks the text for
// translation and leaves it as it is; the lookup happens in label(). Changing a raw text makes
// values already stored under the old one read as the default.
constexpr BadgeModeInfo badgeModeTable[] = {
    {BadgeMode::today, "today", QT_TRANSLATE_NOOP("BadgeMode", "Open for today")},
    {BadgeMode::dueAndOverdue, "dueAndOverdue", QT_TRANSLATE_NOOP("BadgeMode", "Due today and overdue")},
    {BadgeMode::off, "off", QT_TRANSLATE_NOOP("BadgeMode", "Off")},
};

struct AppearanceInfo {
    Appearance appearance;
    const char* raw;
    const char* label;
};

// Built like badgeModeTable: the first row is the fallback, and the raw texts must stay as they
// are for stored values to be recognised.
constexpr AppearanceInfo appearanceTable[] = {
    {Appearance::system, "system", QT_TRANSLATE_NOOP("Appearance", "Same as the system")},
    {Appearance::light, "light", QT_TRANSLATE_NOOP("Appearance", "Light")},
    {Appearance::dark, "dark", QT_TRANSLATE_NOOP("Appearance", "Dark")},
};

const BadgeModeInfo& infoOf(BadgeMode mode)
{
    for (const auto& info : badgeModeTable) {
        if (info.mode == mode)
            return info;
    }
    // Reached only by a value that is none of the listed cases, such as a number cast to the enum;
    // the caller still gets a valid row to refer to.
    return badgeModeTable[0];
}

const AppearanceInfo& infoOf(Appearance appearance)
{
    for (const auto& info : appearanceTable) {
        if (info.appearance == appearance)
            return info;
    }
    return appearanceTable[0];
}

} // namespace

// The order is spelled out here separately from badgeModeTable, so a new case has to be added to
// the enum, the table and this array, whose size is part of the return type.
const std::array<BadgeMode, 3>& allBadgeModes()
{
    static const std::array<BadgeMode, 3> modes = {BadgeMode::today, BadgeMode::dueAndOverdue,
                                                   BadgeMode::off};
    return modes;
}

const std::array<Appearance, 3>& allAppearances()
{
    static const std::array<Appearance, 3> appearances = {Appearance::system, Appearance::light,
                                                          Appearance::dark};
    return appearances;
}

QString rawValue(BadgeMode mode)
{
    return QString::fromLatin1(infoOf(mode).raw);
}

QString rawValue(Appearance appearance)
{
    return QString::fromLatin1(infoOf(appearance).raw);
}

// An empty text equals no raw value and gives nothing, which is why callers can pass an empty
// QString for a missing key and then apply their own default.
std::optional<BadgeMode> badgeModeFromRawValue(const QString& raw)
{
    for (const auto& info : badgeModeTable) {
        if (raw == QLatin1String(info.raw))
            return info.mode;
    }
    return std::nullopt;
}

std::optional<Appearance> appearanceFromRawValue(const QString& raw)
{
    for (const auto& info : appearanceTable) {
        if (raw == QLatin1String(info.raw))
            return info.appearance;
    }
    return std::nullopt;
}

QString label(BadgeMode mode)
{
    // Translated on each call, so the text follows the translators installed at that moment. The
    // context must equal the one in the table's QT_TRANSLATE_NOOP, or no translation is found and
    // the source text comes back.
    return QCoreApplication::translate("BadgeMode", infoOf(mode).label);
}

QString label(Appearance appearance)
{
    return QCoreApplication::translate("Appearance", infoOf(appearance).label);
}

// ---- reading the defaults ----------------------------------------------------------------------

namespace {

// A value stored as an integer (not as text or a fractional number) that fits an int.
std::optional<int> storedInteger(const UserDefaults& defaults, QLatin1String key)
{
    const QVariant value = defaults.value(key);
    // A missing key gives an invalid QVariant, whose type is not LongLong either, so absence and a
    // wrong type take the same way out.
    if (value.metaType().id() != QMetaType::LongLong)
        return std::nullopt;
    const qint64 number = value.toLongLong();
    // Without this check the cast below would change a large number: 3000000000 exceeds the int
    // maximum of 2147483647 and is treated as not stored.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// A value stored as a Boolean.
std::optional<bool> storedBoolean(const UserDefaults& defaults, QLatin1String key)
{
    const QVariant value = defaults.value(key);
    // The type is checked first because QVariant::toBool() also converts texts and numbers; the
    // text "no" would come out as true.
    if (value.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

// An array of texts as a set; empty when missing or holding anything but texts.
QSet<QString> storedSet(const UserDefaults& defaults, QLatin1String key)
{
    const std::optional<QStringList> list = defaults.stringArray(key);
    if (!list)
        return {};
    // Duplicates in the stored array collapse here, and its order is lost.
    return QSet<QString>(list->cbegin(), list->cend());
}

// A dictionary of texts; empty when missing or when any value is not a text.
QMap<QString, QString> storedTexts(const UserDefaults& defaults, QLatin1String key)
{
    const QVariant value = defaults.value(key);
    if (value.metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariantMap map = value.toMap();
    QMap<QString, QString> texts;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // A single value of another type discards the whole dictionary, including the entries
        // already copied, so the result is never partly filled.
        if (it.value().metaType().id() != QMetaType::QString)
            return {};
        texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

// A QSet has no dependable iteration order; sorting makes equal sets produce equal lists, both in
// the defaults and for QML. QString's own comparison is used, so capitals sort before small
// letters: "B" comes before "a".
QStringList sortedList(const QSet<QString>& set)
{
    QStringList list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// Stores `value` only when it differs and returns whether it did. Callers use the result to decide
// on the change signal, so the member must not be modified before this call.
template <typename T>
bool adopt(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

// The keys the constructor loads. A setting left out here would keep its member initializer until
// the defaults report a change of its key, so a new setting needs an entry here as well as a
// branch in read().
const QLatin1String everyKey[] = {
    SettingsKeys::planHour,
    SettingsKeys::planMinute,
    SettingsKeys::weekStart,
    SettingsKeys::askedForReminders,
    SettingsKeys::askedForEmailScan,
    SettingsKeys::autoHideEmptySmartLists,
    SettingsKeys::addOnTop,
    SettingsKeys::importantOnTop,
    SettingsKeys::completionSound,
    SettingsKeys::confirmDelete,
    SettingsKeys::recognizeDates,
    SettingsKeys::showDueInToday,
    SettingsKeys::stripRecognizedDate,
    SettingsKeys::badgeMode,
    SettingsKeys::appearance,
    SettingsKeys::hiddenSmartLists,
    SettingsKeys::collapsedGroups,
    SettingsKeys::hideCompleted,
    SettingsKeys::listSorts,
};

} // namespace

// ---- AppSettings -------------------------------------------------------------------------------

AppSettings::AppSettings(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // Signals emitted by these reads reach nobody, because no one can connect before the
    // constructor has returned. The members already hold the defaults, so only differing stored
    // values replace them.
    for (const QLatin1String key : everyKey)
        read(key);
    // Passing `this` as the context ends the connection when the object is destroyed, so the
    // lambda cannot run on a dead object.
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        // Our own write of this key: the property already holds what was written (a value from
        // the command line still wins when the defaults are read, but not over the person's choice).
        if (key != m_writingKey)
            read(key);
    });
}

AppSettings::~AppSettings() = default;

AppSettings& AppSettings::shared()
{
    static AppSettings instance(UserDefaults::standard());
    return instance;
}

bool AppSettings::storedShowDueInToday()
{
    return storedShowDueInToday(UserDefaults::standard());
}

bool AppSettings::storedShowDueInToday(const UserDefaults& defaults)
{
    // The fallback must match the initializer of m_showDueInToday; read() calls this same
    // function, which keeps the property and the static reader in agreement.
    return storedBoolean(defaults, SettingsKeys::showDueInToday).value_or(true);
}

AppSettings::PlanTime AppSettings::storedPlanTime()
{
    return storedPlanTime(UserDefaults::standard());
}

AppSettings::PlanTime AppSettings::storedPlanTime(const UserDefaults& defaults)
{
    // Hour and minute fall back separately: a stored hour of 7 with a minute kept as text gives
    // 7:00. The range is not checked, so a stored hour of 30 is returned as 30.
    return PlanTime{storedInteger(defaults, SettingsKeys::planHour).value_or(8),
                    storedInteger(defaults, SettingsKeys::planMinute).value_or(0)};
}

BadgeMode AppSettings::storedBadgeMode()
{
    return storedBadgeMode(UserDefaults::standard());
}

BadgeMode AppSettings::storedBadgeMode(const UserDefaults& defaults)
{
    // Two fallbacks in a row: a missing text becomes an empty one, which matches no case, and an
    // unmatched text becomes today.
    return badgeModeFromRawValue(defaults.string(SettingsKeys::badgeMode).value_or(QString()))
        .value_or(BadgeMode::today);
}

// Each branch reads one key with its fallback, lets adopt() compare it with the member and emits
// only on a difference. A notification that brings no new value therefore stays silent.
bool AppSettings::read(const QString& key)
{
    const UserDefaults& d = m_defaults;
    if (key == SettingsKeys::planHour) {
        if (adopt(m_planHour, storedInteger(d, SettingsKeys::planHour).value_or(8))) {
            Q_EMIT planHourChanged();
            // planTime() is computed from hour and minute, so a change of either one must announce
            // it too.
            Q_EMIT planTimeChanged();
        }
    } else if (key == SettingsKeys::planMinute) {
        if (adopt(m_planMinute, storedInteger(d, SettingsKeys::planMinute).value_or(0))) {
            Q_EMIT planMinuteChanged();
            Q_EMIT planTimeChanged();
        }
    } else if (key == SettingsKeys::weekStart) {
        // Any int is accepted and kept, even 9; calendar() decides whether it names a weekday.
        if (adopt(m_weekStart, storedInteger(d, SettingsKeys::weekStart).value_or(0)))
            Q_EMIT weekStartChanged();
    } else if (key == SettingsKeys::askedForReminders) {
        // Uses the defaults' own Boolean reader instead of storedBoolean(), so the strict type
        // check does not apply here; the same goes for the next two keys.
        if (adopt(m_askedForReminders, d.boolValue(key)))
            Q_EMIT askedForRemindersChanged();
    } else if (key == SettingsKeys::askedForEmailScan) {
        if (adopt(m_askedForEmailScan, d.boolValue(key)))
            Q_EMIT askedForEmailScanChanged();
    } else if (key == SettingsKeys::autoHideEmptySmartLists) {
        if (adopt(m_autoHideEmptySmartLists, d.boolValue(key)))
            Q_EMIT autoHideEmptySmartListsChanged();
    } else if (key == SettingsKeys::addOnTop) {
        if (adopt(m_addOnTop, storedBoolean(d, SettingsKeys::addOnTop).value_or(true)))
            Q_EMIT addOnTopChanged();
    } else if (key == SettingsKeys::importantOnTop) {
        if (adopt(m_importantOnTop, storedBoolean(d, SettingsKeys::importantOnTop).value_or(true)))
            Q_EMIT importantOnTopChanged();
    } else if (key == SettingsKeys::completionSound) {
        if (adopt(m_completionSound, storedBoolean(d, SettingsKeys::completionSound).value_or(true)))
            Q_EMIT completionSoundChanged();
    } else if (key == SettingsKeys::confirmDelete) {
        if (adopt(m_confirmDelete, storedBoolean(d, SettingsKeys::confirmDelete).value_or(true)))
            Q_EMIT confirmDeleteChanged();
    } else if (key == SettingsKeys::recognizeDates) {
        if (adopt(m_recognizeDates, storedBoolean(d, SettingsKeys::recognizeDates).value_or(true)))
            Q_EMIT recognizeDatesChanged();
    } else if (key == SettingsKeys::showDueInToday) {
        if (adopt(m_showDueInToday, storedShowDueInToday(d)))
            Q_EMIT showDueInTodayChanged();
    } else if (key == SettingsKeys::stripRecognizedDate) {
        if (adopt(m_stripRecognizedDate, storedBoolean(d, SettingsKeys::stripRecognizedDate).value_or(false)))
            Q_EMIT stripRecognizedDateChanged();
    } else if (key == SettingsKeys::badgeMode) {
        if (adopt(m_badgeMode, storedBadgeMode(d)))
            Q_EMIT badgeModeChanged();
    } else if (key == SettingsKeys::appearance) {
        const Appearance stored =
            appearanceFromRawValue(d.string(SettingsKeys::appearance).value_or(QString()))
                .value_or(Appearance::system);
        if (adopt(m_appearance, stored))
            Q_EMIT appearanceChanged();
    } else if (key == SettingsKeys::hiddenSmartLists) {
        // Sets are compared, so an array stored in another order or with repeated entries counts
        // as unchanged and emits nothing.
        if (adopt(m_hiddenSmartLists, storedSet(d, SettingsKeys::hiddenSmartLists)))
            Q_EMIT hiddenSmartListsChanged();
    } else if (key == SettingsKeys::collapsedGroups) {
        if (adopt(m_collapsedGroups, storedSet(d, SettingsKeys::collapsedGroups)))
            Q_EMIT collapsedGroupsChanged();
    } else if (key == SettingsKeys::hideCompleted) {
        if (adopt(m_hideCompleted, storedSet(d, SettingsKeys::hideCompleted)))
            Q_EMIT hideCompletedChanged();
    } else if (key == SettingsKeys::listSorts) {
        if (adopt(m_sorts, storedTexts(d, SettingsKeys::listSorts)))
            Q_EMIT sortsChanged();
    } else {
        // The defaults also report keys that are not settings; those end here without touching a
        // member.
        return false;
    }
    return true;
}

template <typename T>
void AppSettings::writeKey(QLatin1String key, const T& value)
{
    // The change signal of this write must not read the key back (see the constructor).
    const QString writing(key);
    // The guard covers notifications delivered while set() runs, so it has to be in place before
    // the call and be cleared after it. If it stayed set, later outside changes of this key would
    // be ignored.
    m_writingKey = writing;
    m_defaults.set(writing, value);
    m_writingKey.clear();
}

// Shared body of the Boolean setters. The key is written even when the member already has the
// value: switching on a setting that is on only by default stores an explicit true, yet emits no
// signal. The signal comes last, so listeners find both the property and the defaults updated.
void AppSettings::setFlag(bool& member, bool on, QLatin1String key, void (AppSettings::*signal)())
{
    const bool changed = adopt(member, on);
    writeKey(key, on);
    if (changed)
        Q_EMIT(this->*signal)();
}

// Takes the hour as given, without a range check; planTime() deals with values that form no time
// of day.
void AppSettings::setPlanHour(int hour)
{
    const bool changed = adopt(m_planHour, hour);
    // The cast gives the 64-bit integer type that storedInteger() insists on when the key is read
    // back.
    writeKey(SettingsKeys::planHour, qint64(hour));
    if (changed) {
        Q_EMIT planHourChanged();
        Q_EMIT planTimeChanged();
    }
}

void AppSettings::setPlanMinute(int minute)
{
    const bool changed = adopt(m_planMinute, minute);
    writeKey(SettingsKeys::planMinute, qint64(minute));
    if (changed) {
        Q_EMIT planMinuteChanged();
        Q_EMIT planTimeChanged();
    }
}

QDateTime AppSettings::planTime() const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTime time(m_planHour, m_planMinute);
    // An hour or minute out of range, such as 25:00, makes an invalid QTime, and the current
    // moment stands in for it.
    if (!time.isValid())
        return now;
    const QDateTime planned = Calendar::current().atTime(now, time);
    return planned.isValid() ? planned : now;
}

void AppSettings::setPlanTime(const QDateTime& time)
{
    // These values remain when `time` is invalid or yields no wall-clock time; they equal the
    // fallbacks used when reading the keys.
    int hour = 8;
    int minute = 0;
    if (time.isValid()) {
        const QTime wallClock = Calendar::current().timeOf(time);
        if (wallClock.isValid()) {
            hour = wallClock.hour();
            minute = wallClock.minute();
        }
    }
    // Each setter announces planTimeChanged by itself, so going from 8:00 to 9:30 emits it twice:
    // listeners first see 9:00, then 9:30. Seconds are dropped.
    setPlanHour(hour);
    setPlanMinute(minute);
}

void AppSettings::setAskedForReminders(bool on)
{
    setFlag(m_askedForReminders, on, SettingsKeys::askedForReminders, &AppSettings::askedForRemindersChanged);
}

void AppSettings::setAskedForEmailScan(bool on)
{
    setFlag(m_askedForEmailScan, on, SettingsKeys::askedForEmailScan, &AppSettings::askedForEmailScanChanged);
}

void AppSettings::setAddOnTop(bool on)
{
    setFlag(m_addOnTop, on, SettingsKeys::addOnTop, &AppSettings::addOnTopChanged);
}

void AppSettings::setImportantOnTop(bool on)
{
    setFlag(m_importantOnTop, on, SettingsKeys::importantOnTop, &AppSettings::importantOnTopChanged);
}

void AppSettings::setCompletionSound(bool on)
{
    setFlag(m_completionSound, on, SettingsKeys::completionSound, &AppSettings::completionSoundChanged);
}

void AppSettings::setConfirmDelete(bool on)
{
    setFlag(m_confirmDelete, on, SettingsKeys::confirmDelete, &AppSettings::confirmDeleteChanged);
}

void AppSettings::setRecognizeDates(bool on)
{
    setFlag(m_recognizeDates, on, SettingsKeys::recognizeDates, &AppSettings::recognizeDatesChanged);
}

void AppSettings::setStripRecognizedDate(bool on)
{
    setFlag(m_stripRecognizedDate, on, SettingsKeys::stripRecognizedDate,
            &AppSettings::stripRecognizedDateChanged);
}

void AppSettings::setShowDueInToday(bool on)
{
    setFlag(m_showDueInToday, on, SettingsKeys::showDueInToday, &AppSettings::showDueInTodayChanged);
}

void AppSettings::setAutoHideEmptySmartLists(bool on)
{
    setFlag(m_autoHideEmptySmartLists, on, SettingsKeys::autoHideEmptySmartLists,
            &AppSettings::autoHideEmptySmartListsChanged);
}

void AppSettings::setBadgeMode(BadgeMode mode)
{
    const bool changed = adopt(m_badgeMode, mode);
    // Stored as text rather than as the enum's number, so reordering the cases does not alter the
    // meaning of saved values.
    writeKey(SettingsKeys::badgeMode, rawValue(mode));
    if (changed)
        Q_EMIT badgeModeChanged();
}

void AppSettings::setAppearance(Appearance appearance)
{
    const bool changed = adopt(m_appearance, appearance);
    writeKey(SettingsKeys::appearance, rawValue(appearance));
    if (changed)
        Q_EMIT appearanceChanged();
}

// Stores the number unchanged, including 0 and values beyond 7; the range is applied only in
// calendar().
void AppSettings::setWeekStart(int weekday)
{
    const bool changed = adopt(m_weekStart, weekday);
    writeKey(SettingsKeys::weekStart, qint64(weekday));
    if (changed)
        Q_EMIT weekStartChanged();
}

Calendar AppSettings::calendar() const
{
    // Values outside 1 to 7 are passed on as 0, so 9 behaves like "Same as the system" while
    // weekStart() still returns 9.
    const bool chosen = m_weekStart >= 1 && m_weekStart <= 7;
    return Calendar::current().withFirstWeekday(chosen ? m_weekStart : 0);
}

void AppSettings::setHiddenSmartLists(const QSet<QString>& keys)
{
    const bool changed = adopt(m_hiddenSmartLists, keys);
    writeKey(SettingsKeys::hiddenSmartLists, sortedList(keys));
    if (changed)
        Q_EMIT hiddenSmartListsChanged();
}

bool AppSettings::isSmartListHidden(const QString& scopeKey) const
{
    return m_hiddenSmartLists.contains(scopeKey);
}

void AppSettings::setSmartListHidden(const QString& scopeKey, bool hidden)
{
    // Works on a copy because setHiddenSmartLists() compares against the member; editing the
    // member in place would make the change look like none and suppress the signal.
    QSet<QString> keys = m_hiddenSmartLists;
    if (hidden)
        keys.insert(scopeKey);
    else
        keys.remove(scopeKey);
    setHiddenSmartLists(keys);
}

void AppSettings::setCollapsedGroups(const QSet<QString>& names)
{
    const bool changed = adopt(m_collapsedGroups, names);
    writeKey(SettingsKeys::collapsedGroups, sortedList(names));
    if (changed)
        Q_EMIT collapsedGroupsChanged();
}

bool AppSettings::isGroupCollapsed(const QString& groupName) const
{
    return m_collapsedGroups.contains(groupName);
}

void AppSettings::setGroupCollapsed(const QString& groupName, bool collapsed)
{
    // A copy for the same reason as in setSmartListHidden(): the setter needs the old set to
    // detect the change.
    QSet<QString> names = m_collapsedGroups;
    if (collapsed)
        names.insert(groupName);
    else
        names.remove(groupName);
    setCollapsedGroups(names);
}

QStringList AppSettings::hiddenSmartListKeys() const
{
    return sortedList(m_hiddenSmartLists);
}

void AppSettings::setHiddenSmartListKeys(const QStringList& keys)
{
    // Going through a set drops order and duplicates: assigning b, a, b reads back as a, b.
    setHiddenSmartLists(QSet<QString>(keys.cbegin(), keys.cend()));
}

QStringList AppSettings::collapsedGroupNames() const
{
    return sortedList(m_collapsedGroups);
}

void AppSettings::setCollapsedGroupNames(const QStringList& names)
{
    setCollapsedGroups(QSet<QString>(names.cbegin(), names.cend()));
}

ListSort AppSettings::sort(const QString& scopeKey) const
{
    // Looks up without inserting, so asking for an unknown page leaves the map alone; the missing
    // entry is passed on as nullopt and ListSort::fromStored() supplies the default.
    const auto it = m_sorts.constFind(scopeKey);
    return ListSort::fromStored(it == m_sorts.cend() ? std::nullopt : std::optional<QString>(it.value()));
}

void AppSettings::setSort(const ListSort& sort, const QString& scopeKey)
{
    // The new entry goes into a copy so that adopt() can compare the whole map with the old one.
    // Choosing the default sort also leaves an entry; none is removed.
    QMap<QString, QString> sorts = m_sorts;
    sorts.insert(scopeKey, sort.stored());
    const bool changed = adopt(m_sorts, sorts);
    // The key holds one dictionary for all pages, so the other pages' entries must be written
    // along with the new one. It is rebuilt as a QVariantMap because storedTexts() accepts no
    // other type.
    QVariantMap stored;
    for (auto it = m_sorts.cbegin(); it != m_sorts.cend(); ++it)
        stored.insert(it.key(), it.value());
    writeKey(SettingsKeys::listSorts, stored);
    if (changed)
        Q_EMIT sortsChanged();
}

// The set lists the exceptions, so a page never touched before shows its done to-dos.
bool AppSettings::showsCompleted(const QString& scopeKey) const
{
    return !m_hideCompleted.contains(scopeKey);
}

void AppSettings::setShowsCompleted(bool shows, const QString& scopeKey)
{
    // The sense is inverted: showing a page removes its key, hiding it adds the key. The copy
    // keeps the old set available for the comparison in adopt().
    QSet<QString> hidden = m_hideCompleted;
    if (shows)
        hidden.remove(scopeKey);
    else
        hidden.insert(scopeKey);
    const bool changed = adopt(m_hideCompleted, hidden);
    // After adopt() the member equals `hidden` whether or not anything changed, so either could be
    // written.
    writeKey(SettingsKeys::hideCompleted, sortedList(m_hideCompleted));
    if (changed)
        Q_EMIT hideCompletedChanged();
}

// Builds a snapshot: later changes of the settings do not reach a context already handed out.
// `calendar` is used as passed, and m_weekStart is not applied here; a caller who wants the chosen
// week start passes calendar().
ScopeContext AppSettings::scopeContext(const std::optional<QString>& me, const QSet<QString>& features,
                                       const QDateTime& now, const Calendar& calendar) const
{
    ScopeContext context(now, calendar);
    context.me = me;
    context.features = features;
    // Asks the defaults again instead of copying m_showDueInToday, so the context agrees with code
    // that calls the static reader.
    context.showDueInToday = storedShowDueInToday(m_defaults);
    context.addOnTop = m_addOnTop;
    context.importantOnTop = m_importantOnTop;
    // Captures a copy of the map rather than `this`, so the function stays usable after the
    // settings change or the object is gone. QMap shares its data until one side is modified,
    // which keeps the copy cheap. The lookup mirrors sort().
    context.sortFor = [sorts = m_sorts](const ListScope& scope) {
        const auto it = sorts.constFind(scope.key());
        return ListSort::fromStored(it == sorts.cend() ? std::nullopt : std::optional<QString>(it.value()));
    };
    return context;
}

} // namespace velto

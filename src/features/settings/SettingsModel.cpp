/*
 * Joins the session, settings, stores, reminder engine and router into the values and actions of
 * the settings sheet. Setters hand the services in, connectServices turns their signals into this
 * model's own, and the getters compute from the services on demand. Actions write to a service
 * directly or launch a coroutine; the public methods ending in Now hold the awaited part and can
 * be awaited themselves. The model may be destroyed while such work is suspended, so coroutines
 * copy the guarded pointers they need before the first await and test them afterwards.
 */
#include "features/settings/SettingsModel.h"

#include "core/BuildConfig.h"
#include "core/async/Launch.h"
#include "core/dates/Labels.h"
#include "core/presentation/ScopeStyle.h"
#include "core/presentation/StoreDirectory.h"
#include "platform/SystemSettings.h"
#include "stores/AccountCleanup.h"

#include <QLocale>
#include <QVariantMap>

namespace velto {

namespace {

// The callback is taken by value and so lives in the coroutine's frame during the wait. The clock
// is only referenced and must outlive the delay. The result of the sleep is dropped, so the
// callback runs whatever it says.
QCoro::Task<> afterDelay(Clock& clock, Clock::Duration delay, std::function<void()> then)
{
    (void)co_await clock.sleepFor(delay);
    then();
}

} // namespace

// The opener is a stored function so that setNotificationSettingsOpener can replace it.
SettingsModel::SettingsModel(QObject* parent)
    : QObject(parent)
    , m_openNotifications([] { SystemSettings::openNotifications(); })
{
}

SettingsModel::~SettingsModel() = default;

// ---- services ------------------------------------------------------------------------------------

void SettingsModel::setSession(SessionStore* session)
{
    // Returning early for the same pointer spares a rebuild of the connections and a full round of
    // change signals. The other service setters follow the same pattern.
    if (session == m_session)
        return;
    m_session = session;
    connectServices();
}

void SettingsModel::setSettings(AppSettings* settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    connectServices();
}

void SettingsModel::setTodo(TodoStore* todo)
{
    if (todo == m_todo)
        return;
    m_todo = todo;
    connectServices();
}

void SettingsModel::setPromises(PromisesStore* promises)
{
    if (promises == m_promises)
        return;
    m_promises = promises;
    connectServices();
}

void SettingsModel::setScan(EmailScanStore* scan)
{
    if (scan == m_scan)
        return;
    m_scan = scan;
    connectServices();
}

void SettingsModel::setReminders(ReminderEngine* reminders)
{
    if (reminders == m_reminders)
        return;
    m_reminders = reminders;
    connectServices();
}

void SettingsModel::setRouter(AppRouter* router)
{
    if (router == m_router)
        return;
    m_router = router;
    connectServices();
}

// Rebuilds all connections whenever one service changes, which keeps the wiring in one place. The
// old ones must go first: with the session set first and six more services after it, its
// phaseChanged would otherwise be connected seven times and raise sectionsChanged as often.
void SettingsModel::connectServices()
{
    for (const QMetaObject::Connection& c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    if (m_session)
        m_watches << connect(m_session, &SessionStore::phaseChanged, this, &SettingsModel::sectionsChanged);
    if (m_scan) {
        // One scan change touches two groups: whether the email and mailboxes sections show, and
        // what the email row itself says.
        m_watches << connect(m_scan, &EmailScanStore::changed, this, &SettingsModel::sectionsChanged);
        m_watches << connect(m_scan, &EmailScanStore::changed, this, &SettingsModel::emailChanged);
    }
    if (m_todo) {
        m_watches << connect(m_todo, &TodoStore::featuresChanged, this, &SettingsModel::sectionsChanged);
        // People changes go to sectionsChanged because peopleCount announces itself through it,
        // and to smartListsChanged because the assigned list is offered only when the team is not
        // empty.
        m_watches << connect(m_todo, &TodoStore::peopleChanged, this, &SettingsModel::sectionsChanged);
        m_watches << connect(m_todo, &TodoStore::peopleChanged, this, &SettingsModel::smartListsChanged);
    }
    if (m_reminders) {
        m_watches << connect(m_reminders, &ReminderEngine::statusChanged, this,
                             &SettingsModel::remindersChanged);
        m_watches << connect(m_reminders, &ReminderEngine::planChanged, this,
                             &SettingsModel::remindersChanged);
    }
    if (m_settings) {
        m_watches << connect(m_settings, &AppSettings::planHourChanged, this,
                             &SettingsModel::planTimeChanged);
        m_watches << connect(m_settings, &AppSettings::planMinuteChanged, this,
                             &SettingsModel::planTimeChanged);
        m_watches << connect(m_settings, &AppSettings::hiddenSmartListsChanged, this,
                             &SettingsModel::smartListsChanged);
        m_watches << connect(m_settings, &AppSettings::badgeModeChanged, this,
                             &SettingsModel::displayChanged);
        m_watches << connect(m_settings, &AppSettings::weekStartChanged, this,
                             &SettingsModel::displayChanged);
        m_watches << connect(m_settings, &AppSettings::appearanceChanged, this,
                             &SettingsModel::displayChanged);
    }
    // Every group is announced, whichever service was replaced, because getters combine several of
    // them: smartLists, for example, reads both the to-do store and the settings.
    Q_EMIT servicesChanged();
    Q_EMIT sectionsChanged();
    Q_EMIT remindersChanged();
    Q_EMIT planTimeChanged();
    Q_EMIT emailChanged();
    Q_EMIT smartListsChanged();
    Q_EMIT displayChanged();
}

// ---- sections ------------------------------------------------------------------------------------

QStringList SettingsModel::sections() const
{
    // The order of the appends is the order on the sheet, so a new section belongs at its visible
    // position.
    QStringList out{QStringLiteral("reminders")};
    if (!emailRow().isEmpty())
        out << QStringLiteral("email");
    // Without a scan store this is false, so a signed-in user with an ordinary address still gets
    // the mailboxes section. While a mailbox is needed, the email section offers to connect one
    // instead.
    const bool needsMailbox = m_scan && m_scan->needsMailbox();
    // One branch is a temporary, so the whole expression yields a value, and binding it to a const
    // reference keeps that value alive to the end of the function.
    const std::optional<User>& user = m_session ? m_session->phase().user() : std::optional<User>();
    if (!needsMailbox && user && !user->email.endsWith(applePlaceholderSuffix))
        out << QStringLiteral("mailboxes");
    out << QStringLiteral("general") << QStringLiteral("adding") << QStringLiteral("today")
        << QStringLiteral("lists") << QStringLiteral("display");
    // The feature decides here, not the number of people, so the row also shows while nobody is
    // connected yet.
    if (m_todo && m_todo->features().contains(QStringLiteral("team")))
        out << QStringLiteral("people");
    out << QStringLiteral("account") << QStringLiteral("deletion") << QStringLiteral("version");
    return out;
}

// ---- reminders -----------------------------------------------------------------------------------

bool SettingsModel::remindersAllowed() const
{
    return m_reminders && m_reminders->isAllowed();
}

QString SettingsModel::nextReminderText() const
{
    if (!m_reminders || !m_reminders->nextReminder())
        return {};
    // The present moment comes from the engine's own clock, so the label is worded against the
    // same time source the engine exposes, also when that is not the system clock.
    return Labels::dayAndTime(m_reminders->nextReminder()->fireDate, m_reminders->clock().currentDateTime());
}

int SettingsModel::planHour() const
{
    // Without settings the sheet shows 8:00, made up of this 8 and the 0 in planMinute.
    return m_settings ? m_settings->planHour() : 8;
}

int SettingsModel::planMinute() const
{
    return m_settings ? m_settings->planMinute() : 0;
}

void SettingsModel::opened()
{
    // The guarded pointer is tested when the task runs, so a model destroyed before then starts
    // nothing.
    launch([self = QPointer<SettingsModel>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->openedNow();
    });
}

QCoro::Task<> SettingsModel::openedNow()
{
    // Both pointers are copied before the first await, since reading a member afterwards would
    // touch a model that may be gone. The copies turn null by themselves if a store is destroyed
    // meanwhile. The two steps run one after the other, so the mail state loads only once the
    // permission is refreshed.
    QPointer<ReminderEngine> reminders = m_reminders;
    QPointer<EmailScanStore> scan = m_scan;
    if (reminders)
        co_await reminders->refreshStatus();
    if (scan)
        co_await scan->load();
}

void SettingsModel::turnOnReminders()
{
    launch([self = QPointer<SettingsModel>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->turnOnRemindersNow();
    });
}

QCoro::Task<> SettingsModel::turnOnRemindersNow()
{
    QPointer<ReminderEngine> reminders = m_reminders;
    if (!reminders)
        co_return;
    // Once answered, asking again shows nothing on the desktop: only its settings can change it.
    if (reminders->status() != NotificationPermission::notDetermined) {
        // Calling an empty std::function throws, and the setter accepts an empty one, so it is
        // tested first.
        if (m_openNotifications)
            m_openNotifications();
        co_return;
    }
    (void)co_await reminders->requestPermission();
}

void SettingsModel::setPlanTime(int hour, int minute)
{
    // The time is checked as a whole before anything is stored: 23:59 passes, while 24:00 or 8:60
    // changes nothing.
    if (!m_settings || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    if (hour == m_settings->planHour() && minute == m_settings->planMinute())
        return;
    // Hour and minute are stored separately, so re-planning waits until both are written. Between
    // the two calls the settings hold a mixed time: going from 8:30 to 9:00 passes through 9:30.
    m_settings->setPlanHour(hour);
    m_settings->setPlanMinute(minute);
    replan();
}

void SettingsModel::replan()
{
    // Captures the engine rather than the model, so a re-plan goes on after the sheet has closed
    // and is dropped only if the engine itself is gone.
    launch([reminders = m_reminders]() -> QCoro::Task<> {
        if (!reminders)
            co_return;
        // Read when it runs: several quick changes each apply what is stored by then.
        const AppSettings::PlanTime at = AppSettings::storedPlanTime();
        co_await reminders->applyHeld(at.hour, at.minute);
    });
}

// ---- e-mail --------------------------------------------------------------------------------------

QString SettingsModel::emailRow() const
{
    if (!m_scan)
        return {};
    // The missing mailbox is tested before the state, so "connect" wins even when the store is
    // ready. In any other state the row is empty, which also removes the email section.
    if (m_scan->needsMailbox())
        return QStringLiteral("connect");
    if (m_scan->state() == EmailScanStore::State::ready)
        return QStringLiteral("toggle");
    return {};
}

bool SettingsModel::emailEnabled() const
{
    return m_scan && m_scan->state() == EmailScanStore::State::ready && m_scan->enabled();
}

bool SettingsModel::emailSwitchable() const
{
    // Asks for availability and an idle store, but not for the ready state; whether the switch is
    // shown at all is decided by emailRow.
    return m_scan && m_scan->available() && !m_scan->busy();
}

QString SettingsModel::emailFooter() const
{
    const QString row = emailRow();
    if (row == QLatin1String("connect")) {
        // A failure sentence replaces the invitation only in the "connect" row. Once the row
        // becomes "toggle", a sentence still stored is no longer shown.
        if (m_connectProblem)
            return *m_connectProblem;
        return tr("Your account has no mailbox yet. Connect your Google mailbox to get to-dos and promises "
                  "from your email. Everything else works without it.");
    }
    if (row == QLatin1String("toggle")) {
        if (!m_scan->available())
            return tr("Not included in your current plan.");
        // The second part is a translation of its own that is put in at %1, so translators get two
        // texts and must keep the placeholder in the first.
        return tr("New mail addressed to you is read for requests and deadlines. Clear ones are added to "
                  "your list, the rest are suggested. %1")
            .arg(tr("The reading is done by an AI service, Claude by Anthropic, working for us. Your mail is "
                    "sent to it only to make your to-dos and is not used to train AI models. You can turn "
                    "this off at any time in Settings."));
    }
    return {};
}

void SettingsModel::connectMailbox()
{
    launch([self = QPointer<SettingsModel>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->connectMailboxNow();
    });
}

QCoro::Task<> SettingsModel::connectMailboxNow()
{
    // After the await the members may be used only through this pointer, and only once it has been
    // tested, because the sheet can close while the consent is open.
    QPointer<SettingsModel> self(this);
    QPointer<SessionStore> session = m_session;
    if (!session)
        co_return;
    // An empty optional means there was no problem; a value is the sentence to show.
    const std::optional<QString> problem =
        co_await session->openConsent(QStringLiteral("api/me/mailbox/connect"));
    if (!self)
        co_return;
    // A success clears an earlier sentence.
    self->m_connectProblem = problem;
    Q_EMIT self->emailChanged();
}

void SettingsModel::setEmailReading(bool on)
{
    if (!m_scan)
        return;
    // Holds the store and not the model, so the switch is carried through when the sheet closes
    // right after the click.
    launch([scan = m_scan, on]() -> QCoro::Task<> {
        if (scan)
            co_await scan->set(on);
    });
}

// ---- the settings record -------------------------------------------------------------------------

void SettingsModel::setShowDueInToday(bool on)
{
    if (!m_settings || on == m_settings->showDueInToday())
        return;
    // Stored before the signal and the re-plan, since both lead to code that reads the new value
    // back.
    m_settings->setShowDueInToday(on);
    // The pages derive Today from the stored key: they must derive it again now.
    if (m_todo)
        Q_EMIT m_todo->changed();
    replan();
}

QVariantList SettingsModel::smartLists() const
{
    QVariantList out;
    // Taken once before the loop, so the same answer holds for all rows.
    const bool team = m_todo && !m_todo->team().empty();
    const StoreDirectory directory =
        m_todo ? StoreDirectory{m_todo->lists(), m_todo->sharedLists(), m_todo->people()} : StoreDirectory{};
    for (const ListScope& scope : ListScope::hideable()) {
        // Assigned to-dos exist only between connected people.
        if (scope.kind() == ListScope::Kind::assigned && !team)
            continue;
        const QString key = scope.key();
        out.push_back(
            QVariantMap{{QStringLiteral("key"), key},
                        {QStringLiteral("title"), ScopeStyle::title(scope, directory)},
                        {QStringLiteral("symbol"), ScopeStyle::symbol(scope)},
                        {QStringLiteral("shown"), !(m_settings && m_settings->isSmartListHidden(key))}});
    }
    // Rows follow the order of ListScope::hideable(). Without settings each row reports itself as
    // shown.
    return out;
}

void SettingsModel::setSmartListShown(const QString& key, bool shown)
{
    if (m_settings)
        m_settings->setSmartListHidden(key, !shown);
}

QStringList SettingsModel::badgeChoices()
{
    QStringList out;
    // The choices come from allBadgeModes() in its order, and badgeIndex and setBadgeIndex count
    // in that same list. The three must keep sharing it, or the picker would select a different
    // mode from the one it names.
    for (BadgeMode mode : allBadgeModes())
        out << label(mode);
    return out;
}

int SettingsModel::badgeIndex() const
{
    const BadgeMode mode = m_settings ? m_settings->badgeMode() : BadgeMode::today;
    const auto& all = allBadgeModes();
    return int(std::find(all.begin(), all.end(), mode) - all.begin());
}

void SettingsModel::setBadgeIndex(int index)
{
    const auto& all = allBadgeModes();
    // The bounds are tested before the element is read, and short-circuiting keeps a bad index
    // from reaching it. Choosing the current mode again returns too, so it causes no re-plan.
    if (!m_settings || index < 0 || index >= int(all.size()) || all[size_t(index)] == m_settings->badgeMode())
        return;
    m_settings->setBadgeMode(all[size_t(index)]);
    replan();
}

QStringList SettingsModel::weekChoices()
{
    QStringList out{tr("Same as the system")};
    // The loop gives Qt 7 (Sunday) for day 1, 1 (Monday) for day 2 and 6 (Saturday) for day 7.
    // With the system entry in front at 0, the position in the list equals the stored value.
    const QLocale locale;
    // 1 = Sunday as the rules count weekdays; Qt counts Monday = 1, Sunday = 7.
    for (int day = 1; day <= 7; ++day)
        out << locale.standaloneDayName(day == 1 ? 7 : day - 1, QLocale::LongFormat);
    return out;
}

int SettingsModel::weekIndex() const
{
    const int value = m_settings ? m_settings->weekStart() : 0;
    // A stored value outside 1 to 7 shows as "Same as the system" instead of an index the list
    // does not have.
    return value >= 1 && value <= 7 ? value : 0;
}

void SettingsModel::setWeekIndex(int index)
{
    // Accepts 0 as well, the system entry. No re-plan follows, unlike after a badge change.
    if (m_settings && index >= 0 && index <= 7)
        m_settings->setWeekStart(index);
}

QStringList SettingsModel::appearanceChoices()
{
    QStringList out;
    for (Appearance appearance : allAppearances())
        out << label(appearance);
    return out;
}

int SettingsModel::appearanceIndex() const
{
    const Appearance appearance = m_settings ? m_settings->appearance() : Appearance::system;
    const auto& all = allAppearances();
    // The position in allAppearances(), the list appearanceChoices builds its labels from, so
    // index and label match.
    return int(std::find(all.begin(), all.end(), appearance) - all.begin());
}

void SettingsModel::setAppearanceIndex(int index)
{
    const auto& all = allAppearances();
    // The cast to int avoids comparing a signed index with an unsigned size. Setting an index
    // outside the list does nothing.
    if (m_settings && index >= 0 && index < int(all.size()))
        m_settings->setAppearance(all[size_t(index)]);
}

// ---- people --------------------------------------------------------------------------------------

int SettingsModel::peopleCount() const
{
    return m_todo ? int(m_todo->team().size()) : 0;
}

void SettingsModel::openPeople()
{
    // The close request goes out first, and the delay starts after it. The model may be destroyed
    // during the wait, so the callback below captures the router and not this model.
    Q_EMIT dismissRequested();
    // The people sheet opens once this one has had time to close; the router outlives both.
    Clock& clock = m_clock ? *m_clock : Clock::system();
    launch(afterDelay(clock, peopleDelay, [router = m_router] {
        if (router)
            router->setPending(AppRouter::Request::people());
    }));
}

// ---- account -------------------------------------------------------------------------------------

QString SettingsModel::signedInAs() const
{
    const std::optional<User>& user = m_session ? m_session->phase().user() : std::optional<User>();
    if (!user)
        return {};
    // A placeholder address would mean nothing to its owner, so a general label stands in for it.
    // The same suffix keeps the mailboxes section hidden in sections().
    if (user->email.endsWith(applePlaceholderSuffix))
        return tr("Apple account");
    return user->email;
}

QString SettingsModel::version()
{
    return QString::fromUtf8(build::version);
}

void SettingsModel::signOut()
{
    // On the next turn: signing out replaces the window's content, which must not happen inside
    // the click that asked for it.
    launch([self = QPointer<SettingsModel>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->signOutNow();
    });
}

QCoro::Task<> SettingsModel::signOutNow()
{
    // Signing out can take the sheet and this model away during the await, so the close request is
    // sent only if the model is still there.
    QPointer<SettingsModel> self(this);
    co_await AccountCleanup::signOut(m_session, m_todo, m_promises, m_scan);
    if (self)
        Q_EMIT self->dismissRequested();
}

// Sets the flag and the note before the one signal, so a binding that reads both never sees a new
// flag beside an old note. Passing std::nullopt clears the note.
void SettingsModel::setDeleting(bool deleting, std::optional<QString> note)
{
    m_deleting = deleting;
    m_deleteNote = std::move(note);
    Q_EMIT deletionChanged();
}

void SettingsModel::deleteAccount()
{
    // Drops a click while a deletion is running. deleteAccountNow tests the flag again, because
    // two clicks could both launch before the first task has set it, and because it can be awaited
    // directly.
    if (m_deleting)
        return;
    launch([self = QPointer<SettingsModel>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->deleteAccountNow();
    });
}

QCoro::Task<> SettingsModel::deleteAccountNow()
{
    QPointer<SettingsModel> self(this);
    QPointer<SessionStore> session = m_session;
    if (m_deleting || !session)
        co_return;
    // Set before the await, so a second call made during the request returns early. It also
    // removes the note of an earlier attempt.
    setDeleting(true, std::nullopt);
    // The stores are held now: the clean-up still reaches them when the sheet closed meanwhile.
    QPointer<TodoStore> todo = m_todo;
    QPointer<PromisesStore> promises = m_promises;
    QPointer<EmailScanStore> scan = m_scan;
    const SessionStore::Deletion answer = co_await session->deleteAccount();
    switch (answer) {
    case SessionStore::Deletion::deleted:
        // Runs whether or not the model still exists: the account is gone, so the local state must
        // go even if the sheet was closed. Only the lines for the sheet itself depend on self.
        AccountCleanup::clearLocal(todo.data(), promises.data(), scan.data());
        if (self) {
            self->setDeleting(false, std::nullopt);
            Q_EMIT self->dismissRequested();
        }
        break;
    // Nothing local is cleared here or after a failure. The flag goes back to false, so another
    // attempt is possible, and the note says what happened.
    case SessionStore::Deletion::kept:
        if (self)
            self->setDeleting(false,
                              tr("This is a demo account that other people use too, so it is kept. Your "
                                 "own account would be deleted now, with everything in it."));
        break;
    case SessionStore::Deletion::failed:
        if (self)
            self->setDeleting(false,
                              tr("The account could not be deleted. Check your connection and try again."));
        break;
    }
}

} // namespace velto

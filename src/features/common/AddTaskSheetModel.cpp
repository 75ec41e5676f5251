/*
 * Connects an add-task form to its state object and to the lists and mailboxes it offers. User
 * actions go into the state and are followed by one general change signal, on which views read the
 * texts and menu items again. Saving takes a draft from the state, sends it through a supplied
 * function in a coroutine, and hands the outcome back to the state. The form knows no store
 * directly: sourcesFrom() wraps one into copied lists, a submit function and a hook that keeps the
 * copies up to date.
 */
#include "features/common/AddTaskSheetModel.h"

#include "core/api/FailureLog.h"
#include "core/async/Launch.h"
#include "core/dates/Labels.h"
#include "core/model/TitleLength.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "stores/Mailboxes.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace velto {

namespace {

const TaskList* findList(const std::vector<TaskList>& lists, const QString& id)
{
    // The result points into the given vector, so it must not be kept past the next setLists().
    const auto it =
        std::find_if(lists.begin(), lists.end(), [&](const TaskList& l) { return l.id.value == id; });
    return it == lists.end() ? nullptr : &*it;
}

QVariantMap item(const QString& id, const QString& text, bool checked)
{
    return QVariantMap{
        {QStringLiteral("id"), id}, {QStringLiteral("text"), text}, {QStringLiteral("checked"), checked}};
}

} // namespace

// Settings and clock fall back to the shared ones when none are given. The state's initialiser
// reads m_clock, so the clock has to be declared before the state in the class. Each source is
// moved out on its own, which leaves the follow hook usable in the body.
AddTaskSheetModel::AddTaskSheetModel(WhenChoice initialWhen, const std::optional<ListScope>& scope,
                                     Sources sources, QObject* parent)
    : QObject(parent)
    , m_submit(std::move(sources.submit))
    , m_settings(sources.settings ? sources.settings : &AppSettings::shared())
    , m_clock(sources.clock ? sources.clock : &Clock::system())
    , m_state(initialWhen, scope, std::move(sources.shownMailboxID), m_clock->currentDateTime(),
              sources.calendar ? *sources.calendar : Calendar::current())
    , m_lists(std::move(sources.lists))
    , m_shownLists(std::move(sources.shownLists))
    , m_sharedLists(std::move(sources.sharedLists))
    , m_mailboxes(std::move(sources.mailboxes))
{
    // Called last, since the hook receives the model itself and may call its setters.
    if (sources.follow)
        sources.follow(*this);
}

AddTaskSheetModel::~AddTaskSheetModel() = default;

QDateTime AddTaskSheetModel::now() const
{
    return m_clock->currentDateTime();
}

AddTaskSettings AddTaskSheetModel::currentSettings() const
{
    // Read afresh for each title change and each save, so a changed setting counts from the next
    // one on.
    return AddTaskSettings::from(*m_settings);
}

void AddTaskSheetModel::setLists(std::vector<TaskList> lists, std::vector<TaskList> shownLists,
                                 std::vector<TaskList> sharedLists)
{
    m_lists = std::move(lists);
    m_shownLists = std::move(shownLists);
    m_sharedLists = std::move(sharedLists);
    // Sent once, after all three are replaced, so no view sees new lists beside old ones.
    Q_EMIT changed();
}

void AddTaskSheetModel::setMailboxes(std::vector<Mailbox> mailboxes)
{
    m_mailboxes = std::move(mailboxes);
    Q_EMIT changed();
}

void AddTaskSheetModel::setTitle(const QString& title)
{
    if (title == m_state.title())
        return;
    // Refused before the date recognition reads it: a pasted text of any length costs a count.
    m_titleRefused = !TitleLength::fits(title);
    // A refused title never reaches the state, which keeps the last title it accepted.
    if (!m_titleRefused)
        m_state.setTitle(title, now(), currentSettings());
    Q_EMIT changed();
}

QString AddTaskSheetModel::problem() const
{
    // The length refusal is held here and not in the state, so it is asked first and hides any
    // problem the state reports.
    if (m_titleRefused)
        return TitleLength::tooLongText();
    return m_state.problem().value_or(QString());
}

QStringList AddTaskSheetModel::whenLabels() const
{
    QStringList labels;
    for (const WhenChoice choice : allWhenChoices)
        labels << label(choice);
    return labels;
}

int AddTaskSheetModel::when() const
{
    // The position in allWhenChoices, which is also the order of whenLabels() and the index
    // chooseWhen() takes.
    return int(std::find(allWhenChoices.begin(), allWhenChoices.end(), m_state.when()) -
               allWhenChoices.begin());
}

void AddTaskSheetModel::chooseWhen(int index)
{
    // An index outside the choices is ignored without a signal.
    if (index < 0 || index >= int(allWhenChoices.size()))
        return;
    m_state.chooseWhen(allWhenChoices[size_t(index)]);
    Q_EMIT changed();
}

int AddTaskSheetModel::deadlineSection() const
{
    switch (m_state.deadlineSection()) {
    case AddTaskSheetState::DeadlineSection::detected:
        return DetectedDeadline;
    case AddTaskSheetState::DeadlineSection::explicitDeadline:
        return ExplicitDeadline;
    case AddTaskSheetState::DeadlineSection::addDeadline:
        // Leaves the switch for the chip value below, which also serves any value the cases do not
        // name.
        break;
    }
    return AddDeadlineChip;
}

QString AddTaskSheetModel::detectedText() const
{
    const std::optional<QDateTime>& detected = m_state.detected();
    // The text is relative to the current time, so it is made on each read and not stored.
    return detected ? Labels::dayAndTime(*detected, now(), m_state.calendar()) : QString();
}

void AddTaskSheetModel::dismissDetected()
{
    m_state.dismissDetected();
    Q_EMIT changed();
}

void AddTaskSheetModel::addDeadline()
{
    m_state.addDeadline();
    Q_EMIT changed();
}

void AddTaskSheetModel::removeDeadline()
{
    m_state.removeDeadline();
    Q_EMIT changed();
}

void AddTaskSheetModel::setDeadline(const QDateTime& deadline)
{
    m_state.setDeadline(deadline);
    Q_EMIT changed();
}

QString AddTaskSheetModel::deadlineDayText() const
{
    const Calendar& calendar = m_state.calendar();
    return calendar.locale().toString(calendar.dateOf(m_state.deadline()), QLocale::ShortFormat);
}

QString AddTaskSheetModel::listChipText() const
{
    if (const std::optional<QString>& id = m_state.listID()) {
        // Searches all own lists and not just the shown ones, so a chosen list that the menu
        // leaves out still gives its name. Shared lists come second, and an id found in neither
        // reads as "Tasks".
        if (const TaskList* list = findList(m_lists, *id))
            return list->name;
        if (const TaskList* list = findList(m_sharedLists, *id))
            return list->name;
    }
    return QCoreApplication::translate("AddTaskSheet", "Tasks");
}

QVariantList AddTaskSheetModel::listItems() const
{
    const std::optional<QString>& chosen = m_state.listID();
    // The entry with the empty id stands for no list; chooseList() turns that id back into
    // nothing.
    QVariantList items{item(QString(), QCoreApplication::translate("AddTaskSheet", "Tasks"), !chosen)};
    for (const auto* lists : {&m_shownLists, &m_sharedLists}) {
        // An empty choice equals no id, so with no list chosen only the first entry is checked.
        for (const TaskList& list : *lists)
            items << item(list.id.value, list.name, chosen == list.id.value);
    }
    return items;
}

void AddTaskSheetModel::chooseList(const QString& id)
{
    m_state.chooseList(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    Q_EMIT changed();
}

QString AddTaskSheetModel::repeatChipText() const
{
    const std::optional<RepeatRule>& rule = m_state.repeatRule();
    return rule ? label(*rule) : QCoreApplication::translate("AddTaskSheet", "Repeat");
}

QVariantList AddTaskSheetModel::repeatItems() const
{
    const std::optional<RepeatRule>& chosen = m_state.repeatRule();
    QVariantList items;
    for (size_t i = 0; i < allRepeatRules.size(); ++i) {
        // The index is the position in allRepeatRules, which chooseRepeat() uses to find the rule
        // again.
        items << QVariantMap{{QStringLiteral("index"), int(i)},
                             {QStringLiteral("text"), label(allRepeatRules[i])},
                             {QStringLiteral("checked"), chosen == allRepeatRules[i]},
                             {QStringLiteral("destructive"), false}};
    }
    // "Never" is offered only while a rule is set. Its index of -1 is what chooseRepeat() reads as
    // removing the rule.
    if (chosen) {
        items << QVariantMap{{QStringLiteral("index"), -1},
                             {QStringLiteral("text"), QCoreApplication::translate("AddTaskSheet", "Never")},
                             {QStringLiteral("checked"), false},
                             {QStringLiteral("destructive"), true}};
    }
    return items;
}

void AddTaskSheetModel::chooseRepeat(int index)
{
    // Only the upper end is refused, because a negative index is a valid request to clear the
    // rule.
    if (index >= int(allRepeatRules.size()))
        return;
    m_state.chooseRepeat(index < 0 ? std::nullopt : std::optional<RepeatRule>(allRepeatRules[size_t(index)]));
    Q_EMIT changed();
}

// The chip and the menu show the mailbox the new to-do will get, so a preset that a shared list
// drops shows as "No email".
QString AddTaskSheetModel::mailboxChipText() const
{
    // Asks for the mailbox with the shared lists at hand, as save() also passes them to the state,
    // and not for the bare choice.
    if (const std::optional<QString> id = m_state.mailboxForSave(m_sharedLists)) {
        for (const Mailbox& mailbox : m_mailboxes) {
            if (mailbox.id.value == *id)
                return mailboxShortName(mailbox, m_mailboxes);
        }
    }
    return QCoreApplication::translate("AddTaskSheet", "No email");
}

bool AddTaskSheetModel::mailboxChipOn() const
{
    return m_state.mailboxForSave(m_sharedLists).has_value();
}

QVariantList AddTaskSheetModel::mailboxItems() const
{
    const std::optional<QString> chosen = m_state.mailboxForSave(m_sharedLists);
    QVariantList items{item(QString(), QCoreApplication::translate("AddTaskSheet", "No email"), !chosen)};
    // The menu shows whole addresses, while the chip uses the short name.
    for (const Mailbox& mailbox : m_mailboxes)
        items << item(mailbox.id.value, mailbox.email, chosen == mailbox.id.value);
    return items;
}

void AddTaskSheetModel::chooseMailbox(const QString& id)
{
    // The empty id is the "No email" entry of mailboxItems().
    m_state.chooseMailbox(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    Q_EMIT changed();
}

void AddTaskSheetModel::setUrgent(bool urgent)
{
    if (urgent == m_state.urgent())
        return;
    m_state.setUrgent(urgent);
    Q_EMIT changed();
}

void AddTaskSheetModel::save()
{
    // The state decides whether a save may start. Without a draft nothing is sent and no signal
    // goes out.
    std::optional<TodoAPI::Draft> draft = m_state.beginSave(now(), currentSettings(), m_sharedLists);
    if (!draft)
        return;
    Q_EMIT changed();

    QPointer<AddTaskSheetModel> self(this);
    // The submit function and the draft are captured by value, so the request does not depend on
    // the model staying alive. The model is reached only through the guarded pointer.
    launch([self, submit = m_submit, draft = std::move(*draft)]() -> QCoro::Task<> {
        // Stays empty in three cases that end alike: no submit function, a refusal, or an
        // exception.
        std::optional<TodoTask> created;
        if (submit) {
            try {
                created = co_await submit(draft);
            } catch (...) {
                qCInfo(lcApi) << "A to-do could not be added from the sheet:" << currentFailure();
                // A failure is reported like a refusal, on the problem line.
            }
        }
        if (!self)
            co_return; // the sheet was closed; the to-do is created all the same
        // The state settles the outcome first, then views are told to read it, and only a save it
        // calls done ends the sheet.
        const bool done = self->m_state.finishSave(created.has_value());
        Q_EMIT self->changed();
        if (done)
            Q_EMIT self->finished();
    });
}

// Picks the shortest part that tells a mailbox from the others: its domain, else its local part,
// else the whole address. Take the pairs of local part and domain (a, x), (b, x) and (b, y). The
// first shows "a", since x is shared; the third shows "y"; the second shares both parts and shows
// its full address.
QString AddTaskSheetModel::mailboxShortName(const Mailbox& mailbox, const std::vector<Mailbox>& all)
{
    const QString& email = mailbox.email;
    const qsizetype at = email.indexOf(u'@');
    // Without an "@" there are no parts to compare, so the text is shown as it is.
    if (at < 0)
        return email;
    const QString local = email.left(at);
    const QString domain = email.mid(at + 1);
    // Counts the other mailboxes for which the given test holds. The test receives an address and
    // the position of its "@"; addresses without one are never counted.
    const auto othersWith = [&](auto part) {
        return std::count_if(all.begin(), all.end(), [&](const Mailbox& other) {
            // Skips the mailbox itself, by id and address together, as it would otherwise always
            // match its own parts.
            if (other.id == mailbox.id && other.email == email)
                return false;
            const qsizetype otherAt = other.email.indexOf(u'@');
            return otherAt >= 0 && part(other.email, otherAt);
        });
    };
    if (othersWith([&](const QString& e, qsizetype i) { return e.mid(i + 1) == domain; }) == 0)
        return domain;
    if (othersWith([&](const QString& e, qsizetype i) { return e.left(i) == local; }) == 0)
        return local;
    return email;
}

namespace {

// Both parameters are taken by value, so the coroutine owns them while it is suspended; references
// could outlive what they point to.
QCoro::Task<std::optional<TodoTask>> addThrough(QPointer<TodoStore> store, TodoAPI::Draft draft)
{
    // A store that is gone gives no task, which save() treats as a failed attempt.
    if (!store)
        co_return std::nullopt;
    auto created = co_await store->add(std::move(draft));
    co_return created;
}

} // namespace

AddTaskSheetModel::Sources AddTaskSheetModel::sourcesFrom(TodoStore* store)
{
    Sources sources;
    const QPointer<TodoStore> target(store);
    // Set before the null check, so a form made without a store still has a submit function, one
    // that always comes back empty.
    sources.submit = [target](TodoAPI::Draft draft) { return addThrough(target, std::move(draft)); };
    if (!store)
        return sources;
    // These are the starting values; the hook below replaces the lists and mailboxes on later
    // changes. The shown mailbox is taken only once, as the preset for the new task.
    sources.lists = store->lists();
    sources.shownLists = store->shownLists();
    sources.sharedLists = store->sharedLists();
    sources.mailboxes = store->mailboxes().all();
    if (const auto shown = store->mailboxes().shown())
        sources.shownMailboxID = shown->id.value;
    // The menus read the store as it is when they open, not as it was when the sheet opened.
    sources.follow = [target](AddTaskSheetModel& sheet) {
        if (!target)
            return;
        // The sheet is the context object, so the connection ends when it is destroyed and the
        // plain pointer captured here is not used after that.
        QObject::connect(target.data(), &TodoStore::changed, &sheet, [target, sheet = &sheet] {
            if (!target)
                return;
            // Each of the two setters sends its own signal, so one store change makes the views
            // read twice.
            sheet->setLists(target->lists(), target->shownLists(), target->sharedLists());
            sheet->setMailboxes(target->mailboxes().all());
        });
    };
    return sources;
}

} // namespace velto

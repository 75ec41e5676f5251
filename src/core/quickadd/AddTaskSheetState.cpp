/*
 * Holds what is entered for a new to-do and turns it into a draft to save. Each title change runs
 * the date recogniser; its find serves as the deadline unless the person set one or chose to
 * ignore the find. At save, datesAtSave() settles deadline, reminder and title together, and
 * draft() adds list, mailbox and the rest. Each successful beginSave() needs a finishSave() after
 * it, since adding stays blocked in between.
 */
#include "core/quickadd/AddTaskSheetState.h"

#include <QCoreApplication>

#include <algorithm>

namespace velto {

namespace {

// 17:00 of the day of `moment`; `fallback` when that time cannot be set.
QDateTime fivePm(const Calendar& calendar, const QDateTime& moment, const QDateTime& fallback)
{
    const QDateTime at = calendar.atTime(moment, QTime(17, 0));
    return at.isValid() ? at : fallback;
}

// Today at 17:00; the start of today when 17:00 cannot be set.
QDateTime todayAtFivePm(const Calendar& calendar, const QDateTime& now)
{
    QDateTime today = calendar.addDays(calendar.startOfDay(now), 0);
    // With no usable start of day, now supplies both the day and the fallback.
    if (!today.isValid())
        today = now;
    return fivePm(calendar, today, today);
}

bool hasNumber(const QString& text)
{
    // isNumber() accepts more than 0 to 9, for instance digits of other scripts and signs such as
    // ½.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isNumber(); });
}

} // namespace

AddTaskSettings AddTaskSettings::from(const AppSettings& settings)
{
    // The values go in by position, and the first two are both flags, so a swap would compile
    // unnoticed.
    return AddTaskSettings{settings.recognizeDates(), settings.stripRecognizedDate(),
                           AppSettings::PlanTime{settings.planHour(), settings.planMinute()}};
}

AddTaskSheetState::AddTaskSheetState(WhenChoice initialWhen, const std::optional<ListScope>& scope,
                                     std::optional<QString> shownMailboxID, const QDateTime& now,
                                     const Calendar& calendar)
    : m_calendar(calendar)
    , m_recognizer(calendar)
    , m_scope(scope)
    , m_when(initialWhen)
    , m_mailboxID(std::move(shownMailboxID))
    , m_deadline(todayAtFivePm(calendar, now))
{
    if (!scope)
        return;
    switch (scope->kind()) {
    case ListScope::Kind::list:
        m_listID = scope->listID();
        break;
    // These pages replace the caller's initialWhen; the other scopes leave it as given.
    case ListScope::Kind::today:
    case ListScope::Kind::planned:
        m_when = WhenChoice::today;
        break;
    case ListScope::Kind::important:
        m_urgent = true;
        break;
    default:
        break;
    }
}

void AddTaskSheetState::setTitle(const QString& title, const QDateTime& now, const AddTaskSettings& settings)
{
    m_title = title;
    detectDate(title, now, settings.recognizeDates);
}

void AddTaskSheetState::detectDate(const QString& text, const QDateTime& now, bool recognizeDates)
{
    // An earlier find is dropped as well, so a date detected before recognition was switched off
    // cannot reach the draft.
    if (!recognizeDates) {
        m_detected.reset();
        return;
    }
    const std::optional<DateMatch> match = m_recognizer.lastMatch(text, now);
    if (!match || !match->date.isValid()) {
        m_detected.reset();
        return;
    }
    const QString& phrase = match->text;
    QDateTime d = match->date;

    // The recogniser gives 12:00 to a phrase that names no time. Read from the phrase alone, that
    // is a phrase without digits, or one whose time came out as 12:00 without "12" typed.
    const QTime time = m_calendar.timeOf(d);
    // If matched, "tomorrow" has no digit and moves to 17:00; "5 May", read as 12:00, moves too,
    // while "5 May 12:00" stays at noon.
    const bool defaultTime = !hasNumber(phrase) || (time.hour() == 12 && time.minute() == 0 &&
                                                    !phrase.contains(QLatin1String("12")));
    if (defaultTime)
        d = fivePm(m_calendar, d, d);

    // The comparison comes after the move to 17:00: "today" typed at 14:00 becomes 17:00 and is
    // kept, though noon has passed. Typed at 18:00 it is dropped.
    if (d > now) {
        // Ignoring applies to one date. Typing on with the same date found keeps it ignored; a
        // different date, or one found again after a title without any, is offered afresh.
        if (!m_detected || *m_detected != d)
            m_ignoreDetected = false;
        m_detected = d;
        m_detectedPhrase = phrase;
    } else {
        m_detected.reset();
    }
}

void AddTaskSheetState::setDeadline(const QDateTime& deadline)
{
    if (deadline.isValid())
        m_deadline = deadline;
}

AddTaskSheetState::DeadlineSection AddTaskSheetState::deadlineSection() const
{
    // The precedence is the same as in chosenDeadline(), so the section shown agrees with the
    // deadline saved; change both together.
    if (m_hasDeadline)
        return DeadlineSection::explicitDeadline;
    if (m_detected && !m_ignoreDetected)
        return DeadlineSection::detected;
    return DeadlineSection::addDeadline;
}

void AddTaskSheetState::chooseMailbox(std::optional<QString> mailboxID)
{
    m_mailboxID = std::move(mailboxID);
    // Picking no mailbox counts as a pick too, which is why a flag is kept beside the id.
    m_mailboxPicked = true;
}

std::optional<QString> AddTaskSheetState::mailboxForSave(std::span<const TaskList> sharedLists) const
{
    // A pick is final, whatever the list. Without one, the mailbox given at the start is kept for
    // an own list or no list, and dropped for a shared list.
    if (m_mailboxPicked || !m_listID)
        return m_mailboxID;
    const bool intoSharedList = std::any_of(sharedLists.begin(), sharedLists.end(),
                                            [&](const TaskList& list) { return list.id.value == *m_listID; });
    return intoSharedList ? std::nullopt : m_mailboxID;
}

std::optional<QDateTime> AddTaskSheetState::chosenDeadline() const
{
    if (m_hasDeadline)
        return m_deadline;
    if (m_detected && !m_ignoreDetected)
        return m_detected;
    return std::nullopt;
}

QString AddTaskSheetState::cleanTitle(bool usingDetected, bool strip) const
{
    // The phrase can outlast the date it came from, so it is used only when the caller says the
    // detected date is the one being saved.
    if (!usingDetected || !strip || !m_detectedPhrase)
        return m_title;
    const qsizetype at = m_title.indexOf(*m_detectedPhrase, 0, Qt::CaseSensitive);
    if (at < 0)
        return m_title;
    QString rest = m_title;
    rest.remove(at, m_detectedPhrase->size());
    // Cutting from the middle leaves two spaces: "Call Mum tomorrow please" without "tomorrow" is
    // "Call Mum  please", which becomes "Call Mum please".
    rest.replace(QLatin1String("  "), QLatin1String(" "));
    rest = rest.trimmed();
    // A title that is nothing but the phrase would end up empty, so it stays whole.
    return rest.isEmpty() ? m_title : rest;
}

AddTaskSaveDates AddTaskSheetState::datesAtSave(const QDateTime& now, const AddTaskSettings& settings) const
{
    AddTaskSaveDates dates;
    dates.deadline = chosenDeadline();
    dates.reminder = date(m_when, now, m_calendar, settings.planTime);
    // A reminder after the deadline is dropped; one at the same instant stays.
    if (dates.reminder && dates.deadline && *dates.deadline < *dates.reminder)
        dates.reminder.reset();
    // Must be worked out before the repeat rule fills in a deadline below, or that default would
    // pass for a detected date and a phrase could be cut from the title.
    dates.usingDetected = !m_hasDeadline && dates.deadline.has_value();
    dates.title = cleanTitle(dates.usingDetected, settings.stripRecognizedDate);
    // A repeating to-do without a deadline gets today at 17:00, even when that has passed. Coming
    // last, this default does not cost the to-do its reminder.
    if (!dates.deadline && m_repeatRule)
        dates.deadline = todayAtFivePm(m_calendar, now);
    return dates;
}

TodoAPI::Draft AddTaskSheetState::draft(const QDateTime& now, const AddTaskSettings& settings,
                                        std::span<const TaskList> sharedLists) const
{
    const AddTaskSaveDates dates = datesAtSave(now, settings);
    TodoAPI::Draft draft;
    draft.title = dates.title;
    draft.listID = m_listID;
    draft.remindAt = dates.reminder;
    draft.deadline = dates.deadline;
    draft.important = m_urgent;
    draft.inToday = false;
    if (m_repeatRule)
        draft.repeatRaw = rawValue(*m_repeatRule);
    draft.atTop = false;
    draft.mailboxID = mailboxForSave(sharedLists);
    // Set even when the mailbox is empty, so the draft states "none" as a choice.
    draft.mailboxChosen = true;
    return draft;
}

bool AddTaskSheetState::canAdd() const
{
    return !m_saving && !m_title.trimmed().isEmpty();
}

std::optional<TodoAPI::Draft> AddTaskSheetState::beginSave(const QDateTime& now,
                                                           const AddTaskSettings& settings,
                                                           std::span<const TaskList> sharedLists)
{
    if (!canAdd())
        return std::nullopt;
    // From here canAdd() is false until finishSave(), so a second press yields no second draft.
    m_saving = true;
    TodoAPI::Draft made = draft(now, settings, sharedLists);
    m_problem.reset();
    return made;
}

bool AddTaskSheetState::finishSave(bool created)
{
    // Lifted after a failure too; the entries are left as they were, so the person can try again.
    m_saving = false;
    if (!created)
        m_problem = saveProblemText();
    return created;
}

QString AddTaskSheetState::saveProblemText()
{
    return QCoreApplication::translate("AddTaskSheet",
                                       "The to-do could not be saved. Check your connection and try again.");
}

} // namespace velto

/*
 * Presents one suggested to-do and carries out the decisions made on it. The row getters read
 * through live(), which prefers the store's copy over the one the sheet was opened with, so one
 * changed() signal refreshes them all. Accepting and declining go to the store, while the calendar
 * row goes through m_handOver, whose signals bring back the problem text and mark the to-do.
 * appear(), accept() and decline() do nothing until both a store and a to-do are set.
 */
#include "features/email/SuggestionSheetModel.h"

#include "core/async/Launch.h"
#include "core/calendar/CalendarDraft.h"
#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"
#include "features/common/EmailFactsModel.h"
#include "platform/Clock.h"
#include "platform/DisplayText.h"

namespace velto {

SuggestionSheetModel::SuggestionSheetModel(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
{
    connect(&m_handOver, &CalendarHandOver::finished, this,
            [this](const CalendarDraft&, CalendarFile::Outcome outcome) {
                setProblem(CalendarFile::problemText(outcome));
            });
    // The to-do in the draft is the copy taken when the row was pressed.
    connect(&m_handOver, &CalendarHandOver::saved, this, [this](const CalendarDraft& draft) {
        // Skipped when the draft carries no to-do or the store is gone by now; m_store turns null
        // when the store is destroyed.
        if (const TodoTask* source = draft.task(); source && m_store)
            m_store->setInCalendar(*source);
    });
}

SuggestionSheetModel::~SuggestionSheetModel() = default;

void SuggestionSheetModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    // Without this the previous store would go on triggering changed() here. On the first call the
    // handle is empty and this does nothing.
    disconnect(m_storeChanged);
    m_store = store;
    if (store)
        m_storeChanged = connect(store, &TodoStore::changed, this, &SuggestionSheetModel::changed);
    Q_EMIT storeChanged();
    Q_EMIT changed();
}

QString SuggestionSheetModel::taskId() const
{
    return m_task ? m_task->id.value : QString();
}

void SuggestionSheetModel::setTaskId(const QString& id)
{
    if (m_task && m_task->id.value == id)
        return;
    // The id is not kept for later, so the store has to be set before the id.
    if (!m_store)
        return;
    TodoTask probe;
    probe.id.value = id;
    // An id the store does not know leaves the sheet on the to-do it already shows.
    if (!m_store->isKnown(probe))
        return;
    setTask(m_store->current(probe));
}

void SuggestionSheetModel::setTask(const TodoTask& task)
{
    m_task = task;
    // A message left from the previous to-do must not appear under this one.
    setProblem(QString());
    Q_EMIT changed();
}

void SuggestionSheetModel::setClock(Clock* clock)
{
    // Null selects the system clock, so m_clock is never null and now() needs no check.
    m_clock = clock ? clock : &Clock::system();
    Q_EMIT changed();
}

void SuggestionSheetModel::setCalendar(std::optional<Calendar> calendar)
{
    m_calendar = std::move(calendar);
    Q_EMIT changed();
}

void SuggestionSheetModel::setCalendarOpener(CalendarHandOver::Opener opener)
{
    m_handOver.setOpener(std::move(opener));
}

QDateTime SuggestionSheetModel::now() const
{
    return m_clock->currentDateTime();
}

Calendar SuggestionSheetModel::calendar() const
{
    return m_calendar ? *m_calendar : Calendar::current();
}

std::optional<TodoTask> SuggestionSheetModel::live() const
{
    if (!m_task)
        return std::nullopt;
    return m_store ? m_store->current(*m_task) : *m_task;
}

QString SuggestionSheetModel::title() const
{
    const auto t = live();
    // Trimming comes first so that surrounding blanks do not use up the bounded length.
    return t ? DisplayText::bounded(trimmedWhitespaceAndNewlines(t->title.value_or(QString()))) : QString();
}

QVariantMap SuggestionSheetModel::dueRow() const
{
    const auto t = live();
    if (!t)
        return {};
    const auto due = parseServerDate(t->due_at);
    if (!due)
        return {};
    const QString when = Labels::dayAndTime(*due, now(), calendar());
    // A missing flag counts as false, so the date is then worded as a real deadline.
    const bool inferred = t->deadline_inferred.value_or(false);
    return {{QStringLiteral("text"), inferred ? tr("Suggested date: %1").arg(when) : tr("Due %1").arg(when)},
            {QStringLiteral("symbol"),
             inferred ? QStringLiteral("clock.badge.questionmark") : QStringLiteral("clock")}};
}

QString SuggestionSheetModel::footer() const
{
    const auto t = live();
    if (!t || !t->deadline_inferred.value_or(false))
        return {};
    return tr("The email names no deadline. This date is only a reminder to look at it.");
}

QStringList SuggestionSheetModel::steps() const
{
    QStringList titles;
    const auto t = live();
    if (!t || !m_store)
        return titles;
    const auto& held = m_store->steps();
    const auto it = held.find(t->id.value);
    // A to-do without an entry gives the same empty list as one whose entry holds no steps.
    if (it == held.end())
        return titles;
    for (const TaskStep& step : it->second)
        titles << DisplayText::bounded(step.title);
    return titles;
}

QVariantList SuggestionSheetModel::emailFacts() const
{
    const auto t = live();
    return t ? EmailFactsModel::variant(*t) : QVariantList();
}

QVariantMap SuggestionSheetModel::calendarRow() const
{
    const auto t = live();
    if (!t || !t->auto_event.value_or(false))
        return {};
    // An earlier addition changes only the wording and look of the row; addToCalendar() does not
    // test it, so adding again works.
    if (t->calendar_added_at)
        return {{QStringLiteral("text"), tr("In your calendar. Add it again")},
                {QStringLiteral("symbol"), QStringLiteral("calendar.badge.checkmark")},
                {QStringLiteral("color"), QStringLiteral("green")}};
    return {{QStringLiteral("text"), tr("Add to calendar")},
            {QStringLiteral("symbol"), QStringLiteral("calendar.badge.plus")},
            {QStringLiteral("color"), QStringLiteral("navy")}};
}

void SuggestionSheetModel::appear()
{
    if (!m_store || !m_task)
        return;
    // The coroutine holds a guarded store pointer and its own copy of the to-do, not the model, so
    // the sheet may be destroyed while the steps load.
    QPointer<TodoStore> store(m_store);
    const TodoTask task = *m_task;
    // The store publishes what it read; the sheet shows the store's steps, not the reply.
    launch([store, task]() -> QCoro::Task<> {
        if (store)
            co_await store->loadSteps(task);
    });
}

void SuggestionSheetModel::accept()
{
    const auto t = live();
    // While a decline is pending, m_busy keeps the same suggestion from also being accepted.
    if (!t || !m_store || m_busy)
        return;
    m_store->accept(*t);
    Q_EMIT closeRequested();
}

void SuggestionSheetModel::addToCalendar()
{
    const auto t = live();
    if (!t || !t->auto_event.value_or(false))
        return;
    m_handOver.setEvent(CalendarDraft::fromTask(*t, now(), calendar()));
}

void SuggestionSheetModel::decline()
{
    const auto t = live();
    if (!t || !m_store || m_busy)
        return;
    // Nothing to ask the service: the suggestion stays where it is and the sheet closes.
    if (!m_store->canDelete(*t)) {
        Q_EMIT closeRequested();
        return;
    }
    // Set before the launch, because a coroutine can finish without suspending and its
    // setBusy(false) must come last.
    setBusy(true);
    setProblem(QString());
    QPointer<SuggestionSheetModel> self(this);
    QPointer<TodoStore> store(m_store);
    const TodoTask task = *t;
    launch([self, store, task]() -> QCoro::Task<> {
        if (!store)
            co_return;
        const bool removed = co_await store->removeAnswered(task);
        // The sheet may have been destroyed during the wait; the removal itself does not depend on
        // it.
        if (!self)
            co_return;
        self->setBusy(false);
        if (removed)
            Q_EMIT self->closeRequested();
        else
            self->setProblem(tr("The suggestion could not be removed. Check your connection and try again."));
    });
}

void SuggestionSheetModel::setProblem(const QString& problem)
{
    // A repeated failure is still announced, because decline() empties the text before each
    // request and the same message then counts as a change.
    if (problem == m_problem)
        return;
    m_problem = problem;
    Q_EMIT problemChanged();
}

void SuggestionSheetModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace velto

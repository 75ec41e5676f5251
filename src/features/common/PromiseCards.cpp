#include "features/common/PromiseCards.h"

#include "core/async/Launch.h"
#include "core/calendar/CalendarDraft.h"
#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"
#include "platform/DisplayText.h"

#include <algorithm>

namespace velto {

namespace {

// The date a label is about: an event's readable time, else a readable due date.
std::optional<QDateTime> labelDate(const Promise& promise)
{
    if (promise.is_event.value_or(false)) {
        if (auto at = parseServerDate(promise.event_at))
            return at;
    }
    return parseServerDate(promise.due_at);
}

// A moment in local time asks the C library for the zone's offset at every comparison; a label
// compares the present moment several times, so it is taken in UTC once.
QDateTime inUtc(const QDateTime& moment)
{
    return moment.timeSpec() == Qt::LocalTime ? moment.toUTC() : moment;
}

} // namespace

PromiseCards::PromiseCards(Moment moment, QObject* parent)
    : QObject(parent)
    , m_moment(std::move(moment))
{
    connect(&m_handOver, &CalendarHandOver::finished, this,
            [this](const CalendarDraft&, CalendarFile::Outcome outcome) {
                setCalendarProblem(CalendarFile::problemText(outcome));
            });
    // The draft carries the promise as it was when the line was clicked; the store marks only a
    // promise it still holds.
    connect(&m_handOver, &CalendarHandOver::saved, this, [this](const CalendarDraft& draft) {
        if (m_promises)
            m_promises->calendarSaved(draft);
    });
}

PromiseCards::~PromiseCards()
{
    if (m_follow)
        m_follow->cancel();
}

void PromiseCards::setPromises(PromisesStore* promises)
{
    m_promises = promises;
}

void PromiseCards::setCalendarOpener(CalendarHandOver::Opener opener)
{
    m_handOver.setOpener(std::move(opener));
}

QDateTime PromiseCards::now() const
{
    return m_moment.clock().currentDateTime();
}

std::optional<PromiseCards::DueLabel> PromiseCards::dueLabel(const Promise& promise, const QDateTime& present,
                                                             const Calendar& calendar)
{
    const QDateTime now = inUtc(present);
    const auto dated = [&](const QDateTime& date, QString text, const char* symbol) {
        return DueLabel{std::move(text), QString::fromLatin1(symbol),
                        date < now ? QStringLiteral("red") : QStringLiteral("goldDark")};
    };
    if (promise.is_event.value_or(false)) {
        if (const auto at = parseServerDate(promise.event_at)) {
            const QString text = promise.event_all_day.value_or(false)
                                     ? Labels::day(*at, now, calendar)
                                     : Labels::dayAndTime(*at, now, calendar);
            return dated(*at, text, "calendar");
        }
    }
    if (const auto due = parseServerDate(promise.due_at))
        return dated(*due, Labels::day(*due, now, calendar), "clock");
    if (promise.due_text && !promise.due_text->isEmpty())
        return DueLabel{*promise.due_text, QStringLiteral("clock"), QStringLiteral("goldDark")};
    return std::nullopt;
}

QVariantMap PromiseCards::values(const Promise& promise, const QDateTime& now, const Calendar& calendar)
{
    const QString who = promise.who();
    const QString to = who.isEmpty() ? QString() : DisplayText::bounded(tr("To %1").arg(who));
    QVariantMap due;
    QStringList spoken;
    if (!to.isEmpty())
        spoken.append(to);
    if (const auto label = dueLabel(promise, inUtc(now), calendar)) {
        due = {{QStringLiteral("text"), label->text},
               {QStringLiteral("symbol"), label->symbol},
               {QStringLiteral("color"), label->color}};
        // The card marks a date that has passed by its red alone.
        spoken.append(label->color == QStringLiteral("red") ? tr("Overdue: %1").arg(label->text) : label->text);
    }
    return {
        {QStringLiteral("promiseId"), promise.id.value},
        {QStringLiteral("who"), to},
        {QStringLiteral("description"), spoken.join(QStringLiteral(", "))},
        {QStringLiteral("text"),
         DisplayText::bounded(trimmedWhitespaceAndNewlines(promise.commitment_text.value_or(QString())))},
        {QStringLiteral("due"), due},
        {QStringLiteral("replied"), promise.reply_received_at.has_value()},
        {QStringLiteral("showsCalendarLine"), promise.is_event.value_or(false)},
        {QStringLiteral("calendarAdded"), promise.calendar_added_at.has_value()},
    };
}

QDateTime PromiseCards::nextChange(const std::vector<Promise>& promises, const QDateTime& present,
                                   const Calendar& calendar)
{
    const QDateTime now = inUtc(present);
    // Every day text is counted from the day of `now`: they all move on at midnight.
    QDateTime next = calendar.addDays(calendar.startOfDay(now), 1);
    if (!next.isValid() || next <= now)
        next = now.addDays(1);
    for (const Promise& promise : promises) {
        // Red once the date lies before the present moment: from its next millisecond on.
        if (const auto date = labelDate(promise); date && *date >= now)
            next = std::min(next, date->addMSecs(1));
    }
    return next;
}

QVariantMap PromiseCards::card(const Promise& promise) const
{
    return card(promise, now(), m_moment.calendar());
}

QVariantMap PromiseCards::card(const Promise& promise, const QDateTime& now, const Calendar& calendar) const
{
    QVariantMap out = values(promise, now, calendar);
    out.insert(QStringLiteral("filled"), m_filled.contains(promise.id.value));
    return out;
}

void PromiseCards::shown(const std::vector<Promise>& promises)
{
    for (const Promise& promise : promises)
        m_shown.insert(promise.id.value, promise);
    Clock& clock = m_moment.clock();
    const QDateTime from = clock.currentDateTime();
    const QDateTime until = nextChange(promises, from, m_moment.calendar());
    // A page composes at every change of its stores: the wait under way serves while it waits
    // for the same moment on the same clock.
    const QByteArray zone = m_moment.calendar().timeZone().id();
    if (m_follow && !m_follow->isCancelled() && m_followClock == &clock && m_followUntil == until &&
        m_followZone == zone)
        return;
    if (m_follow)
        m_follow->cancel();
    m_follow.emplace();
    m_followClock = &clock;
    m_followUntil = until;
    m_followZone = zone;
    launch(followClock(QPointer<PromiseCards>(this), &clock, from, until, *m_follow));
}

QCoro::Task<> PromiseCards::followClock(QPointer<PromiseCards> self, Clock* clock, QDateTime from,
                                        QDateTime until, CancelToken token)
{
    for (;;) {
        // At most a minute at a time: the wait is counted on the steady clock, the labels on the
        // wall clock, and the two part ways over a suspend or a change of time.
        const qint64 left = std::clamp<qint64>(clock->currentDateTime().msecsTo(until), 1,
                                               longestWait.count());
        const bool elapsed = co_await clock->sleepFor(Clock::Duration(left), token);
        if (!elapsed || !self)
            co_return;
        const QDateTime now = clock->currentDateTime();
        // Another zone moves every day text (checked as often as the clock).
        if (now >= until || now < from || self->m_moment.calendar().timeZone().id() != self->m_followZone) {
            token.cancel();
            Q_EMIT self->changed();
            co_return;
        }
    }
}

std::optional<Promise> PromiseCards::held(const QString& promiseID) const
{
    if (!m_promises)
        return std::nullopt;
    const auto& items = m_promises->items();
    const auto it =
        std::find_if(items.begin(), items.end(), [&](const Promise& p) { return p.id.value == promiseID; });
    return it == items.end() ? std::nullopt : std::optional<Promise>(*it);
}

void PromiseCards::check(const QString& promiseID)
{
    if (m_filled.contains(promiseID) || !held(promiseID))
        return;
    m_filled.insert(promiseID);
    Q_EMIT changed();
    // The wait belongs to the page's model, not to the card: the card may be recycled meanwhile.
    // The promise is kept even when the page is gone by then, as the person asked.
    QPointer<PromiseCards> self(this);
    QPointer<PromisesStore> store(m_promises);
    Clock* clock = &m_moment.clock();
    launch([self, store, clock, promiseID]() -> QCoro::Task<> {
        const bool elapsed = co_await clock->sleepFor(keepDelay);
        if (self)
            self->m_filled.remove(promiseID);
        if (!elapsed || !store) {
            if (self)
                Q_EMIT self->changed();
            co_return;
        }
        const auto& items = store->items();
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const Promise& p) { return p.id.value == promiseID; });
        if (it != items.end()) {
            const Promise promise = *it;
            store->fulfill(promise);
        } else if (self) {
            Q_EMIT self->changed();
        }
    });
}

void PromiseCards::keep(const QString& promiseID)
{
    if (const auto promise = held(promiseID))
        m_promises->fulfill(*promise);
}

void PromiseCards::dismiss(const QString& promiseID)
{
    if (const auto promise = held(promiseID))
        m_promises->dismiss(*promise);
}

void PromiseCards::addToCalendar(const QString& promiseID)
{
    std::optional<Promise> promise = held(promiseID);
    if (!promise) {
        const auto shownCopy = m_shown.constFind(promiseID);
        if (shownCopy == m_shown.constEnd())
            return;
        promise = *shownCopy;
    }
    m_handOver.setEvent(CalendarDraft::fromPromise(*promise, now(), m_moment.calendar()));
}

QVariantList PromiseCards::menuEntries() const
{
    const auto entry = [](const char* id, const QString& text, const char* icon, bool destructive) {
        return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("destructive"), destructive}};
    };
    return {entry("calendar", tr("Add to calendar"), "calendar.badge.plus", false),
            entry("keep", tr("Mark as kept"), "checkmark.circle", false),
            entry("dismiss", tr("Dismiss"), "xmark", true)};
}

void PromiseCards::menuChosen(const QString& entryID, const QString& promiseID)
{
    if (entryID == QLatin1String("calendar"))
        addToCalendar(promiseID);
    else if (entryID == QLatin1String("keep"))
        keep(promiseID);
    else if (entryID == QLatin1String("dismiss"))
        dismiss(promiseID);
}

void PromiseCards::dismissCalendarProblem()
{
    setCalendarProblem(QString());
}

void PromiseCards::setCalendarProblem(const QString& problem)
{
    if (problem == m_calendarProblem)
        return;
    m_calendarProblem = problem;
    Q_EMIT calendarProblemChanged();
}

} // namespace velto

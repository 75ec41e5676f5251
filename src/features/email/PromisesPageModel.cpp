#include "features/email/PromisesPageModel.h"

#include "core/async/Launch.h"
#include "core/calendar/CalendarDraft.h"
#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/model/TextTrim.h"
#include "features/common/SwipeRules.h"
#include "platform/Clock.h"

#include <algorithm>

namespace velto {

PromisesPageModel::PromisesPageModel(QObject* parent)
    : QObject(parent)
    , m_rows(new PageRowsModel(this))
    , m_clock(&Clock::system())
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
    recompose();
}

PromisesPageModel::~PromisesPageModel() = default;

void PromisesPageModel::setPromises(PromisesStore* promises)
{
    if (m_promises == promises)
        return;
    disconnect(m_storeChanged);
    m_promises = promises;
    if (promises)
        m_storeChanged = connect(promises, &PromisesStore::changed, this, &PromisesPageModel::recompose);
    Q_EMIT promisesChanged();
    recompose();
}

void PromisesPageModel::setClock(Clock* clock)
{
    m_clock = clock ? clock : &Clock::system();
    recompose();
}

void PromisesPageModel::setCalendar(std::optional<Calendar> calendar)
{
    m_calendar = std::move(calendar);
    recompose();
}

void PromisesPageModel::setCalendarOpener(CalendarHandOver::Opener opener)
{
    m_handOver.setOpener(std::move(opener));
}

QDateTime PromisesPageModel::now() const
{
    return m_clock->currentDateTime();
}

Calendar PromisesPageModel::calendar() const
{
    return m_calendar ? *m_calendar : Calendar::current();
}

std::optional<PromisesPageModel::DueLabel>
PromisesPageModel::dueLabel(const Promise& promise, const QDateTime& now, const Calendar& calendar)
{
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

QVariantMap PromisesPageModel::card(const Promise& promise, const QDateTime& now, const Calendar& calendar)
{
    const QString who = promise.who();
    QVariantMap due;
    if (const auto label = dueLabel(promise, now, calendar)) {
        due = {{QStringLiteral("text"), label->text},
               {QStringLiteral("symbol"), label->symbol},
               {QStringLiteral("color"), label->color}};
    }
    return {
        {QStringLiteral("promiseId"), promise.id.value},
        {QStringLiteral("who"), who.isEmpty() ? QString() : tr("To %1").arg(who)},
        {QStringLiteral("text"), trimmedWhitespaceAndNewlines(promise.commitment_text.value_or(QString()))},
        {QStringLiteral("due"), due},
        {QStringLiteral("replied"), promise.reply_received_at.has_value()},
        {QStringLiteral("showsCalendarLine"), promise.is_event.value_or(false)},
        {QStringLiteral("calendarAdded"), promise.calendar_added_at.has_value()},
    };
}

void PromisesPageModel::recompose()
{
    std::vector<PageRow> rows;
    if (m_promises) {
        const std::vector<Promise> sorted = m_promises->sorted();
        if (sorted.empty() && m_promises->loaded()) {
            rows.push_back(
                PageRow{QStringLiteral("empty"),
                        QStringLiteral("empty"),
                        {{QStringLiteral("symbol"), QStringLiteral("hand.thumbsup")},
                         {QStringLiteral("title"), tr("No open promises")},
                         {QStringLiteral("subtitle"),
                          tr("When you tell someone you will do something by email, it appears here.")}},
                        {}});
        }
        const QDateTime moment = now();
        const Calendar cal = calendar();
        for (const Promise& promise : sorted) {
            QVariantMap values = card(promise, moment, cal);
            values.insert(QStringLiteral("filled"), m_filled.contains(promise.id.value));
            rows.push_back(PageRow{QStringLiteral("promise-") + promise.id.value,
                                   QStringLiteral("promise"),
                                   std::move(values),
                                   {}});
        }
    }
    m_rows->setRows(std::move(rows));
}

std::optional<Promise> PromisesPageModel::held(const QString& promiseID) const
{
    if (!m_promises)
        return std::nullopt;
    const auto& items = m_promises->items();
    const auto it =
        std::find_if(items.begin(), items.end(), [&](const Promise& p) { return p.id.value == promiseID; });
    return it == items.end() ? std::nullopt : std::optional<Promise>(*it);
}

void PromisesPageModel::check(const QString& promiseID)
{
    if (m_filled.contains(promiseID) || !held(promiseID))
        return;
    m_filled.insert(promiseID);
    recompose();
    // The wait belongs to this model, not to the card: the card may be recycled meanwhile. The
    // promise is kept even when the page is gone by then, as the person asked.
    QPointer<PromisesPageModel> self(this);
    QPointer<PromisesStore> store(m_promises);
    Clock* clock = m_clock;
    launch([self, store, clock, promiseID]() -> QCoro::Task<> {
        const bool elapsed = co_await clock->sleepFor(keepDelay);
        if (self)
            self->m_filled.remove(promiseID);
        if (!elapsed || !store)
            co_return;
        const auto& items = store->items();
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const Promise& p) { return p.id.value == promiseID; });
        if (it != items.end()) {
            const Promise promise = *it;
            store->fulfill(promise);
        } else if (self) {
            self->recompose();
        }
    });
}

void PromisesPageModel::keep(const QString& promiseID)
{
    if (const auto promise = held(promiseID))
        m_promises->fulfill(*promise);
}

void PromisesPageModel::dismiss(const QString& promiseID)
{
    if (const auto promise = held(promiseID))
        m_promises->dismiss(*promise);
}

void PromisesPageModel::addToCalendar(const QString& promiseID)
{
    if (const auto promise = held(promiseID))
        m_handOver.setEvent(CalendarDraft::fromPromise(*promise, now(), calendar()));
}

QVariantList PromisesPageModel::swipeActions() const
{
    return {QVariantMap{{QStringLiteral("id"), QStringLiteral("dismiss")},
                        {QStringLiteral("text"), tr("Dismiss")},
                        {QStringLiteral("icon"), QStringLiteral("xmark")},
                        {QStringLiteral("tint"), QStringLiteral("navySoft")}}};
}

QString PromisesPageModel::swipeReleased(const QString& promiseID, double distance, double width)
{
    const QString action = SwipeRules::fullSwipeAction(distance, width, {}, {swipeActions(), true});
    if (action == QLatin1String("dismiss"))
        dismiss(promiseID);
    return action;
}

QVariantList PromisesPageModel::menuEntries() const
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

void PromisesPageModel::menuChosen(const QString& entryID, const QString& promiseID)
{
    if (entryID == QLatin1String("calendar"))
        addToCalendar(promiseID);
    else if (entryID == QLatin1String("keep"))
        keep(promiseID);
    else if (entryID == QLatin1String("dismiss"))
        dismiss(promiseID);
}

void PromisesPageModel::dismissCalendarProblem()
{
    setCalendarProblem(QString());
}

void PromisesPageModel::setCalendarProblem(const QString& problem)
{
    if (problem == m_calendarProblem)
        return;
    m_calendarProblem = problem;
    Q_EMIT calendarProblemChanged();
}

} // namespace velto

/*
 * Composes the rows of a promises page in two stages, so that a long list stays cheap to open.
 * recompose() takes the sorted promises from the store and makes a bare keyed row for each;
 * describe() fills in a card's values when the row model asks for them and caches the result.
 * Changes in the store or the cards, and a new clock or calendar, lead back to recompose(), which
 * drops the cache.
 */
#include "features/email/PromisesPageModel.h"

#include "features/common/SwipeRules.h"
#include "platform/Clock.h"

namespace velto {

// The cards receive callbacks instead of values, so they follow a later setClock() or
// setCalendar(). The clock and calendar members are declared before m_cards and are therefore
// initialized before the cards are built.
PromisesPageModel::PromisesPageModel(QObject* parent)
    : QObject(parent)
    , m_rows(new PageRowsModel(this))
    , m_clock(&Clock::system())
    , m_cards(new PromiseCards({[this]() -> Clock& { return *m_clock; }, [this] { return calendar(); }}, this))
{
    connect(m_cards, &PromiseCards::changed, this, &PromisesPageModel::recompose);
    // A card's values are worked out when a view first shows it: a mailbox with thousands of
    // promises opened its page only after every card's labels were written.
    m_rows->setDescriber([this](const PageRow& row) { return describe(row); });
    recompose();
}

QVariantMap PromisesPageModel::describe(const PageRow& row)
{
    if (const auto described = m_described.constFind(row.key); described != m_described.cend())
        return *described;
    // A key with no promise behind it, such as "empty", yields an empty map, which is not cached.
    const auto at = m_placeOf.constFind(row.key);
    if (at == m_placeOf.cend())
        return {};
    // The first card described after a composition fixes the time and calendar for the rest, so
    // cards scrolled into view later still count from the same "now".
    if (!m_moment)
        m_moment.emplace(m_clock->currentDateTime(), calendar());
    QVariantMap values = m_cards->card(m_sorted[std::size_t(*at)], m_moment->first, m_moment->second);
    m_described.insert(row.key, values);
    return values;
}

PromisesPageModel::~PromisesPageModel() = default;

void PromisesPageModel::setPromises(PromisesStore* promises)
{
    if (m_promises == promises)
        return;
    disconnect(m_storeChanged);
    m_promises = promises;
    m_cards->setPromises(promises);
    if (promises)
        m_storeChanged = connect(promises, &PromisesStore::changed, this, &PromisesPageModel::recompose);
    Q_EMIT promisesChanged();
    recompose();
}

void PromisesPageModel::setClock(Clock* clock)
{
    // m_clock is kept non-null because describe() and the cards' callback dereference it
    // unchecked.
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
    m_cards->setCalendarOpener(std::move(opener));
}

Calendar PromisesPageModel::calendar() const
{
    return m_calendar ? *m_calendar : Calendar::current();
}

void PromisesPageModel::recompose()
{
    std::vector<PageRow> rows;
    std::vector<Promise> sorted;
    if (m_promises) {
        sorted = m_promises->sorted();
        // loaded() tells "no promises" from "not known yet": before loading ends an empty list
        // gives no rows at all, so the hint does not appear too early.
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
    }
    // The cards are described anew, when shown, at the moment of this composition.
    m_described.clear();
    m_placeOf.clear();
    m_moment.reset();
    m_placeOf.reserve(qsizetype(sorted.size()));
    rows.reserve(rows.size() + sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // A third promise with the id "a7" gets the key "promise-a7" and the place 2, which
        // describe() follows back to m_sorted[2].
        const QString key = QStringLiteral("promise-") + sorted[i].id.value;
        m_placeOf.insert(key, qsizetype(i));
        rows.push_back(PageRow{key, QStringLiteral("promise"), {}, {}});
    }
    m_cards->shown(sorted);
    // This must come after shown(), which still reads the local list, and before setRows(): a view
    // reacting to the new rows may call describe() at once, and that indexes m_sorted with the
    // places stored above.
    m_sorted = std::move(sorted);
    m_rows->setRows(std::move(rows));
    // Rows without values compare by their keys: the shown ones read their cards again.
    if (!m_sorted.empty())
        m_rows->refresh();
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
    // The swipe is judged against the same list that swipeActions() returns. An action added there
    // also needs a branch below, since any id other than "dismiss" would be returned without
    // having done anything.
    const QString action = SwipeRules::fullSwipeAction(distance, width, {}, {swipeActions(), true});
    if (action == QLatin1String("dismiss"))
        m_cards->dismiss(promiseID);
    return action;
}

} // namespace velto

#include "features/email/PromisesPageModel.h"

#include "features/common/SwipeRules.h"
#include "platform/Clock.h"

namespace velto {

PromisesPageModel::PromisesPageModel(QObject* parent)
    : QObject(parent)
    , m_rows(new PageRowsModel(this))
    , m_clock(&Clock::system())
    , m_cards(new PromiseCards({[this]() -> Clock& { return *m_clock; }, [this] { return calendar(); }}, this))
{
    connect(m_cards, &PromiseCards::changed, this, &PromisesPageModel::recompose);
    recompose();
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
        for (const Promise& promise : sorted) {
            rows.push_back(PageRow{QStringLiteral("promise-") + promise.id.value,
                                   QStringLiteral("promise"),
                                   m_cards->card(promise),
                                   {}});
        }
    }
    m_rows->setRows(std::move(rows));
    m_cards->shown(sorted);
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
        m_cards->dismiss(promiseID);
    return action;
}

} // namespace velto

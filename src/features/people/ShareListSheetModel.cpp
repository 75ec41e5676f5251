/*
 * Presents one list's sharing from the store's data and sends changes back through the store.
 * open() has to come first: it keeps the list and fills m_chosen, and until then there is no
 * title, no people row and nothing to send. Reads of the list go through currentList(), so they
 * follow a reload, while m_chosen is refilled only by open(). The store's signals are joined into
 * one changed signal, on which the view reads its rows again.
 */
#include "features/people/ShareListSheetModel.h"

#include "core/async/Launch.h"
#include "core/people/PeopleRules.h"
#include "core/router/AppRouter.h"
#include "platform/DisplayText.h"
#include "stores/TodoStore.h"

#include <QVariantMap>

namespace velto {

namespace {

// The name is passed apart from the person because the person themselves may be missing from the
// store and is then shown as "You". Initials come from the full name, not from the bounded one.
QVariantMap personRow(const Person& person, const QString& name, const QString& note)
{
    return {{QStringLiteral("id"), person.id.value},
            {QStringLiteral("name"), DisplayText::bounded(name)},
            {QStringLiteral("initials"), PeopleRules::initials(name)},
            {QStringLiteral("note"), note}};
}

} // namespace

ShareListSheetModel::ShareListSheetModel(QObject* parent, Clock* clock)
    : QObject(parent)
    , m_clock(clock ? clock : &Clock::system())
{
}

ShareListSheetModel::~ShareListSheetModel() = default;

TodoStore* ShareListSheetModel::store() const
{
    return m_store;
}

void ShareListSheetModel::setStore(TodoStore* store)
{
    if (store == m_store)
        return;
    // Without this, the former store would go on refreshing the sheet.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        // Which view shows and whom it lists follow the store while the sheet is open.
        for (auto signal : {&TodoStore::listsChanged, &TodoStore::sharedListsChanged,
                            &TodoStore::peopleChanged, &TodoStore::meChanged})
            connect(m_store, signal, this, &ShareListSheetModel::changed);
    }
    Q_EMIT storeChanged();
    Q_EMIT changed();
}

AppRouter* ShareListSheetModel::router() const
{
    return m_router;
}

void ShareListSheetModel::setRouter(AppRouter* router)
{
    if (router == m_router)
        return;
    m_router = router;
    Q_EMIT storeChanged();
}

void ShareListSheetModel::open(const QString& listID)
{
    if (!m_store)
        return;
    // An id the store does not know leaves the previous list and choice as they were.
    if (const auto list = m_store->list(listID))
        open(*list);
}

void ShareListSheetModel::open(const TaskList& list)
{
    m_list = list;
    m_confirmLeave = false;
    // m_list was set just above, so currentList() has a value here. The store's members win over
    // those of the copy passed in.
    m_chosen = currentList()->memberIDs();
    m_chosen.removeDuplicates();
    Q_EMIT confirmLeaveChanged();
    Q_EMIT changed();
}

std::optional<TaskList> ShareListSheetModel::currentList() const
{
    if (!m_list)
        return std::nullopt;
    if (m_store) {
        if (auto live = m_store->list(m_list->id.value))
            return live;
    }
    return m_list;
}

QString ShareListSheetModel::title() const
{
    const auto list = currentList();
    return list ? DisplayText::bounded(list->plainName()) : QString();
}

bool ShareListSheetModel::own() const
{
    const auto list = currentList();
    if (!list || !list->owner_id || !m_store || !m_store->me())
        return true;
    return list->owner_id->value == *m_store->me();
}

QVariantList ShareListSheetModel::switchRows() const
{
    QVariantList rows;
    if (!m_store)
        return rows;
    for (const Person& person : m_store->team()) {
        QVariantMap row = personRow(person, person.name, QString());
        // The switch follows m_chosen, not the list's members, so it keeps its new position while
        // the store is still sending.
        row.insert(QStringLiteral("on"), m_chosen.contains(person.id.value));
        rows << row;
    }
    return rows;
}

QVariantList ShareListSheetModel::peopleRows() const
{
    QVariantList rows;
    const auto list = currentList();
    if (!list || !m_store)
        return rows;
    if (list->owner_id) {
        if (const auto owner = m_store->person(list->owner_id->value))
            rows << personRow(*owner, owner->name, tr("Owner"));
    }
    const std::optional<QString>& me = m_store->me();
    // With owner A and members B, me and X, where the store does not know X, the rows are A
    // "Owner", B without a note and me "You"; X is left out.
    for (const QString& id : list->memberIDs()) {
        const auto person = m_store->person(id);
        if (me && id == *me) {
            Person self = person.value_or(Person{FlexibleID(id), QString(), std::nullopt, std::nullopt});
            const QString name = person ? person->name : tr("You");
            rows << personRow(self, name, tr("You"));
        } else if (person) {
            rows << personRow(*person, person->name, QString());
        }
    }
    return rows;
}

void ShareListSheetModel::setConfirmLeave(bool shown)
{
    if (shown == m_confirmLeave)
        return;
    m_confirmLeave = shown;
    Q_EMIT confirmLeaveChanged();
}

void ShareListSheetModel::setShared(const QString& personID, bool on)
{
    // Turning a person off and on again moves them to the end: [a, b] becomes [b], then [b, a].
    // The check keeps an id from being added twice.
    if (on && !m_chosen.contains(personID))
        m_chosen << personID;
    else if (!on)
        m_chosen.removeAll(personID);
    Q_EMIT changed();
    const auto list = currentList();
    if (!list || !m_store)
        return;
    // The whole choice goes out each time, not just the one person who changed.
    m_store->setMembers(*list, PeopleRules::membersToSend(m_store->team(), m_chosen));
}

void ShareListSheetModel::leave()
{
    // The question is put away even when there is no list to leave.
    setConfirmLeave(false);
    const auto list = currentList();
    if (!list || !m_store)
        return;
    m_store->leave(*list);
    // The presenter hears of it before the sheet's closing clears the presenter's state.
    Q_EMIT left();
    Q_EMIT closeRequested();
}

void ShareListSheetModel::inviteSomeone()
{
    Q_EMIT closeRequested();
    // The people sheet is asked for once this sheet has gone; the wait must outlive the sheet.
    launch([router = m_router, clock = m_clock]() -> QCoro::Task<> {
        // Only the router and the clock are captured, never the sheet. The router may be gone
        // after the wait, hence the null check; the clock is a plain pointer and has to last until
        // then.
        const bool elapsed = co_await clock->sleepFor(inviteDelay);
        if (elapsed && router)
            router->setPending(AppRouter::Request::people());
    });
}

} // namespace velto

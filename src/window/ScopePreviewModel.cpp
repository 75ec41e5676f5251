/*
 * Builds the heading and rows of one pane from the to-do and promises stores. The setters and both
 * stores' changed signals all lead to update(), which gathers a complete new page in locals,
 * resets the model only if the rows differ, and then announces the content. The list methods and
 * showsEmpty() just read what the last update left behind, together with the stores' loaded state.
 */
#include "window/ScopePreviewModel.h"
#include "core/async/Rebind.h"

#include "core/presentation/ScopeStyle.h"
#include "core/presentation/StoreDirectory.h"
#include "stores/PromisesStore.h"
#include "stores/TodoStore.h"

namespace velto {

ScopePreviewModel::ScopePreviewModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

ScopePreviewModel::~ScopePreviewModel() = default;

void ScopePreviewModel::setTodo(TodoStore* todo)
{
    if (!rebind(this, m_todo, todo, &TodoStore::changed, &ScopePreviewModel::update))
        return;
    // The page is rebuilt before the signal, so a handler of servicesChanged already reads the new
    // store's content.
    update();
    Q_EMIT servicesChanged();
}

void ScopePreviewModel::setPromises(PromisesStore* promises)
{
    if (!rebind(this, m_promises, promises, &PromisesStore::changed, &ScopePreviewModel::update))
        return;
    update();
    Q_EMIT servicesChanged();
}

void ScopePreviewModel::setPaneKey(const QString& key)
{
    const std::optional<DetailPane> pane = DetailPane::fromKey(key);
    // Two empty optionals compare equal, so going from one key that gives no pane to another does
    // nothing.
    if (pane == m_pane)
        return;
    m_pane = pane;
    update();
    Q_EMIT paneKeyChanged();
}

bool ScopePreviewModel::showsEmpty() const
{
    // Without a pane nothing is claimed to be empty. Before the store has loaded the answer is
    // also false, so a page still waiting for data isn't reported as empty.
    if (!m_items.empty() || !m_pane)
        return false;
    if (m_pane->kind() == DetailPane::Kind::promises)
        return m_promises && m_promises->loaded();
    return m_todo && m_todo->loaded();
}

void ScopePreviewModel::update()
{
    std::vector<Item> items;
    QString title;
    QString symbol;
    ColorPair tint = colorPair(ThemeColor::navy);
    // The store's views by address: only the id and title of each row are copied.
    auto add = [&items](const TaskRefs& tasks) {
        // Counts the rows already present, because a scope calls this twice: 3 open and 2 done
        // to-dos reserve 3, then 5.
        items.reserve(items.size() + tasks.size());
        for (const TodoTask* task : tasks)
            items.push_back(
                Item{task->id.value, task->title.value_or(QString()), task->completed_at.has_value()});
    };
    // Without a pane or a to-do store the page stays blank with the navy tint; this holds for the
    // promises pane too.
    if (m_pane && m_todo) {
        switch (m_pane->kind()) {
        case DetailPane::Kind::today:
            title = tr("Today");
            symbol = QStringLiteral("sun.max.fill");
            tint = colorPair(ThemeColor::gold);
            add(m_todo->todayRefs());
            break;
        case DetailPane::Kind::upcoming:
            title = tr("Upcoming");
            symbol = QStringLiteral("calendar");
            tint = colorPair(ThemeColor::red);
            add(m_todo->upcomingRefs());
            break;
        case DetailPane::Kind::promises:
            title = tr("Promises");
            symbol = QStringLiteral("hand.raised.fill");
            tint = colorPair(ThemeColor::green);
            if (m_promises) {
                for (const Promise& promise : m_promises->sorted())
                    items.push_back(
                        Item{promise.id.value, promise.commitment_text.value_or(QString()), false});
            }
            break;
        case DetailPane::Kind::scope: {
            // Dereferenced unchecked: this relies on a pane of kind scope having a scope.
            const ListScope scope = *m_pane->scope();
            const StoreDirectory directory{m_todo->lists(), m_todo->sharedLists(), m_todo->people()};
            const ScopeStyle::Icon icon = ScopeStyle::icon(scope, directory);
            title = ScopeStyle::title(scope, directory);
            symbol = icon.symbol;
            tint = icon.tint;
            // The order of these two calls is the row order: with 3 open and 2 done, rows 0 to 2
            // are open and 3 to 4 done.
            add(m_todo->openRefs(scope));
            add(m_todo->doneRefs(scope));
            break;
        }
        }
    }
    // Compares id, title, done flag and order. A reset makes views rebuild their rows, so an
    // unchanged list skips it.
    const bool itemsChanged = items != m_items;
    if (itemsChanged) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }
    m_title = title;
    m_symbol = symbol;
    m_tint = tint;
    // Sent even when nothing above differs, because showsEmpty() also depends on loaded(), which
    // can change while the list stays empty.
    Q_EMIT contentChanged();
}

int ScopePreviewModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ScopePreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_items.size()))
        return {};
    const Item& item = m_items[std::size_t(index.row())];
    switch (role) {
    case ItemIDRole:
        return item.id;
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case DoneRole:
        return item.done;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScopePreviewModel::roleNames() const
{
    return {{ItemIDRole, "itemID"}, {TitleRole, "title"}, {DoneRole, "done"}};
}

} // namespace velto

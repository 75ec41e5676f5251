/*
 * Holds the state of a category picker for one to-do: the row whose buttons show, the name and
 * colour being entered, and the rename in progress. The categories and the to-do stay in the
 * store, and both rows and actions look them up there by id. Edits go out as store calls, and the
 * store's change signal comes back as changed(), on which QML reads the rows again. Gestures
 * arrive through tap, swipeReleased and runAction, which lead to toggle, startRename or remove.
 * Without a store the rows are empty and no category can be changed.
 */
#include "features/detail/CategoryPickerModel.h"

#include "core/theme/ColorPalette.h"
#include "core/async/Launch.h"
#include "core/model/TextTrim.h"
#include "features/common/CategoryChips.h"
#include "features/common/SwipeRules.h"
#include "stores/TodoStore.h"

#include <QVariantMap>

namespace velto {

CategoryPickerModel::CategoryPickerModel(QObject* parent)
    : QObject(parent)
{
}

CategoryPickerModel::~CategoryPickerModel() = default;

const QStringList& CategoryPickerModel::palette()
{
    return colorPalette();
}

QObject* CategoryPickerModel::storeObject() const
{
    return m_store.data();
}

void CategoryPickerModel::setStoreObject(QObject* store)
{
    // The cast gives null for an object of another type, so assigning one clears the store.
    setStore(qobject_cast<TodoStore*>(store));
}

void CategoryPickerModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    // The old connection has to go first, or the former store would keep setting off changed()
    // here.
    disconnect(m_storeWatch);
    m_store = store;
    if (store)
        m_storeWatch = connect(store, &TodoStore::changed, this, [this] {
            // A category gone from the store (deleted here, or by a reload) shows no buttons.
            if (!m_shownID.isEmpty() && !category(m_shownID))
                hideButtons();
            // Sent after the check above, so that the shown id is already cleared when the rows
            // are read again.
            Q_EMIT changed();
        });
    // The shown id belongs to a row of the former store.
    hideButtons();
    Q_EMIT storeChanged();
    Q_EMIT changed();
}

void CategoryPickerModel::setTaskID(const QString& id)
{
    if (m_taskID == id)
        return;
    m_taskID = id;
    Q_EMIT taskIDChanged();
    // The check marks depend on the to-do, so the rows must be read again too.
    Q_EMIT changed();
}

TodoTask CategoryPickerModel::live() const
{
    TodoTask task;
    task.id = FlexibleID(m_taskID);
    return m_store ? m_store->current(task) : task;
}

std::optional<TaskCategory> CategoryPickerModel::category(const QString& id) const
{
    if (!m_store)
        return std::nullopt;
    // Returns a copy, so the caller can go on using it after the store's list changes.
    for (const TaskCategory& c : m_store->categories())
        if (c.id.value == id)
            return c;
    return std::nullopt;
}

bool CategoryPickerModel::isChecked(const TaskCategory& category) const
{
    return live().categoryIDs().contains(category.id.value);
}

QVariantList CategoryPickerModel::categoryRows() const
{
    QVariantList rows;
    if (!m_store)
        return rows;
    // Read once for all rows; calling isChecked per row would look the to-do up again each time.
    const QStringList carried = live().categoryIDs();
    for (const TaskCategory& c : m_store->categories())
        rows << QVariantMap{{QStringLiteral("id"), c.id.value},
                            {QStringLiteral("name"), c.name},
                            {QStringLiteral("color"), CategoryChips::colorText(c)},
                            {QStringLiteral("checked"), carried.contains(c.id.value)}};
    return rows;
}

bool CategoryPickerModel::showsFooter() const
{
    return m_store && !m_store->categories().empty();
}

void CategoryPickerModel::setNewName(const QString& name)
{
    if (m_newName == name)
        return;
    m_newName = name;
    Q_EMIT newNameChanged();
}

void CategoryPickerModel::setNewColor(const QString& color)
{
    if (m_newColor == color)
        return;
    m_newColor = color;
    Q_EMIT newColorChanged();
}

QVariantList CategoryPickerModel::swatchRows() const
{
    QVariantList rows;
    // The comparison is case-sensitive: a new colour "#3b6fb6" does not select a swatch "#3B6FB6".
    for (const QString& color : palette())
        rows << QVariantMap{{QStringLiteral("color"), color},
                            {QStringLiteral("name"), colorPaletteName(color)},
                            {QStringLiteral("selected"), color == m_newColor}};
    return rows;
}

bool CategoryPickerModel::canAdd() const
{
    return !trimmedSpacesAndTabs(m_newName).isEmpty();
}

void CategoryPickerModel::setEditName(const QString& name)
{
    if (m_editName == name)
        return;
    m_editName = name;
    Q_EMIT editingChanged();
}

// Builds the complete new id list and hands it to the store, not just the difference. With [a, b]
// carried, toggling b sends [a] and toggling c sends [a, b, c]. With forceOn, an id that is
// already carried sends nothing.
void CategoryPickerModel::toggle(const TaskCategory& category, bool forceOn)
{
    if (!m_store)
        return;
    const TodoTask task = live();
    QStringList ids = task.categoryIDs();
    if (ids.contains(category.id.value)) {
        if (forceOn)
            return;
        ids.removeAll(category.id.value);
    } else {
        ids.append(category.id.value);
    }
    m_store->setCategories(task, ids);
}

void CategoryPickerModel::toggle(const QString& categoryID)
{
    if (const std::optional<TaskCategory> c = category(categoryID))
        toggle(*c, false);
}

void CategoryPickerModel::add()
{
    if (!canAdd() || !m_store)
        return;
    // Copied before the field is emptied on the next line. The name goes out untrimmed; trimming
    // serves only the check in canAdd.
    const QString name = m_newName;
    setNewName(QString());
    // The coroutine can outlive both objects, so it holds guarded pointers that turn null when
    // their object is destroyed.
    QPointer<CategoryPickerModel> self(this);
    QPointer<TodoStore> store = m_store;
    launch([self, store, name]() -> QCoro::Task<> {
        if (!self || !store)
            co_return;
        // The colour as it is when the request goes out; it is not reset for the next category.
        const QString color = self->m_newColor;
        const std::optional<TaskCategory> created = co_await store->createCategory(name, color);
        // The model is checked again because it may have gone during the wait. An empty result
        // switches nothing on.
        if (created && self)
            self->toggle(*created, true);
    });
}

void CategoryPickerModel::startRename(const QString& categoryID)
{
    const std::optional<TaskCategory> c = category(categoryID);
    if (!c)
        return;
    // Both values are set before the one signal, since editingID and editName share editingChanged
    // and would otherwise be read half updated.
    m_editName = c->name;
    m_editing = c;
    Q_EMIT editingChanged();
}

void CategoryPickerModel::saveRename()
{
    // Uses the copy taken when the rename began, so the colour sent is the one from that moment.
    if (m_editing && m_store)
        m_store->updateCategory(*m_editing, m_editName, m_editing->color.value_or(renameFallbackColor()));
    // Closes the rename at once, with or without a store. It has to come last, because it resets
    // m_editing, which the update reads.
    cancelRename();
}

void CategoryPickerModel::cancelRename()
{
    if (!m_editing)
        return;
    m_editing.reset();
    Q_EMIT editingChanged();
}

void CategoryPickerModel::remove(const QString& categoryID)
{
    if (const std::optional<TaskCategory> c = category(categoryID); c && m_store)
        m_store->deleteCategory(*c);
}

namespace {

// These ids go out with the swipe actions and menu entries and come back through runAction, so all
// three must use the same text.
const QString deleteAction = QStringLiteral("delete");
const QString renameAction = QStringLiteral("rename");

} // namespace

QVariantList CategoryPickerModel::swipeActions() const
{
    return {QVariantMap{{QStringLiteral("id"), deleteAction},
                        {QStringLiteral("text"), tr("Delete")},
                        {QStringLiteral("icon"), QStringLiteral("trash")},
                        {QStringLiteral("tint"), QStringLiteral("red")}},
            QVariantMap{{QStringLiteral("id"), renameAction},
                        {QStringLiteral("text"), tr("Rename")},
                        {QStringLiteral("icon"), QStringLiteral("pencil")},
                        {QStringLiteral("tint"), QStringLiteral("navySoft")}}};
}

QVariantList CategoryPickerModel::menuEntries() const
{
    return {QVariantMap{{QStringLiteral("id"), renameAction},
                        {QStringLiteral("text"), tr("Rename")},
                        {QStringLiteral("icon"), QStringLiteral("pencil")},
                        {QStringLiteral("destructive"), false}},
            QVariantMap{{QStringLiteral("id"), deleteAction},
                        {QStringLiteral("text"), tr("Delete")},
                        {QStringLiteral("icon"), QStringLiteral("trash")},
                        {QStringLiteral("destructive"), true}}};
}

void CategoryPickerModel::runAction(const QString& categoryID, const QString& actionID)
{
    // Hiding comes first, so no row still shows its buttons when the rename opens or the category
    // goes. An unknown action id does nothing more than this.
    hideButtons();
    if (actionID == renameAction)
        startRename(categoryID);
    else if (actionID == deleteAction)
        remove(categoryID);
}

QString CategoryPickerModel::swipeReleased(const QString& categoryID, double distance, double speed, double width,
                                           double buttonsWidth)
{
    if (!category(categoryID))
        return {};
    // The buttons sit on the trailing edge: a drag to the left uncovers them.
    SwipeRules::Drag drag;
    // Another row's open buttons count as 0 here, because only this row started out shifted.
    drag.shownAtPress = m_shownID == categoryID ? buttonsWidth : 0;
    // Signs are flipped because SwipeRules gets movement towards uncovering as positive: a
    // distance of -150 becomes 150, and a speed of -400 becomes 400.
    drag.moved = -distance;
    drag.speed = -speed;
    drag.width = width;
    drag.buttonsWidth = buttonsWidth;
    drag.fullSwipe = true;
    switch (SwipeRules::settle(drag)) {
    case SwipeRules::Settle::unchanged:
        // A click on the row whose buttons show dismisses them (the control itself reports no
        // click there).
        if (m_shownID == categoryID)
            m_shownID.clear();
        break;
    case SwipeRules::Settle::hidden:
        // Clears the id even when it belongs to another row, unlike the case above.
        m_shownID.clear();
        break;
    case SwipeRules::Settle::shown:
        // There is a single id, so showing this row's buttons also puts away another row's.
        m_shownID = categoryID;
        break;
    case SwipeRules::Settle::full:
        // Returns without the signal below; runAction has already sent shownChanged if any buttons
        // were showing.
        runAction(categoryID, deleteAction);
        return deleteAction;
    }
    // Also when nothing changed: the control may have moved on its own (a flick, a drag too short
    // to count), and goes back to what is held here.
    Q_EMIT shownChanged();
    return {};
}

void CategoryPickerModel::tap(const QString& categoryID)
{
    if (!m_shownID.isEmpty())
        hideButtons();
    else
        toggle(categoryID);
}

void CategoryPickerModel::hideButtons()
{
    // Keeps shownChanged silent when there is nothing to hide, so callers need not check first.
    if (m_shownID.isEmpty())
        return;
    m_shownID.clear();
    Q_EMIT shownChanged();
}

void CategoryPickerModel::reset()
{
    // Goes through the setters, so a signal is sent only for what really changes. The store and
    // the to-do's id stay as they are.
    setNewName(QString());
    setNewColor(defaultNewColor());
    cancelRename();
    hideButtons();
}

} // namespace velto

#pragma once

#include "core/model/TaskCategory.h"
#include "core/model/TodoTask.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velto {

class TodoStore;

/// The category picker of one to-do: the person's categories with a check mark on those the to-do
/// carries, switching them on and off, adding a category (switched on at once), renaming and
/// deleting one. Renaming and deleting act on the category everywhere, not only on this to-do.
///
/// Every action reads the live to-do from the store afresh, so a second tap acts on the list the
/// first one left.
///
/// A row's "Delete" and "Rename" show on its trailing edge after a partial swipe and stay until
/// dismissed (a tap anywhere on the rows, another swipe); only a full swipe deletes at once. A
/// right click or the Menu key offers the same two in a menu.
class CategoryPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(QString taskID READ taskID WRITE setTaskID NOTIFY taskIDChanged)
    Q_PROPERTY(QVariantList categories READ categoryRows NOTIFY changed)
    Q_PROPERTY(bool showsFooter READ showsFooter NOTIFY changed)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    Q_PROPERTY(QString newColor READ newColor WRITE setNewColor NOTIFY newColorChanged)
    Q_PROPERTY(QVariantList swatches READ swatchRows NOTIFY newColorChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY newNameChanged)
    Q_PROPERTY(QString editingID READ editingID NOTIFY editingChanged)
    Q_PROPERTY(QString editName READ editName WRITE setEditName NOTIFY editingChanged)
    Q_PROPERTY(QString shownID READ shownID NOTIFY shownChanged)
    Q_PROPERTY(QVariantList swipeActions READ swipeActions CONSTANT)

public:
    explicit CategoryPickerModel(QObject* parent = nullptr);
    ~CategoryPickerModel() override;

    /// The ten colours offered for a new category (the list colours), in their order.
    static const QStringList& palette();
    /// The colour a new category starts with, and one without a colour gets when renamed.
    static QString defaultNewColor() { return QStringLiteral("#3B6FB6"); }
    static QString renameFallbackColor() { return QStringLiteral("#B28E44"); }

    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    void setStore(TodoStore* store);
    QString taskID() const { return m_taskID; }
    void setTaskID(const QString& id);

    /// {id, name, color, checked} per category of the store, in the store's order.
    QVariantList categoryRows() const;
    /// Whether the to-do carries the category (exact id text).
    bool isChecked(const TaskCategory& category) const;
    /// The hint under the rows, shown while the store holds a category.
    bool showsFooter() const;

    QString newName() const { return m_newName; }
    void setNewName(const QString& name);
    QString newColor() const { return m_newColor; }
    void setNewColor(const QString& color);
    /// {color, selected} per palette colour; `selected` is exact text equality with newColor.
    QVariantList swatchRows() const;
    /// "Add category" is enabled: the name holds more than spaces and tabs.
    bool canAdd() const;

    QString editingID() const { return m_editing ? m_editing->id.value : QString(); }
    QString editName() const { return m_editName; }
    void setEditName(const QString& name);

    /// Switches a category on or off for the to-do (`forceOn`: only on; nothing when it is on).
    void toggle(const TaskCategory& category, bool forceOn);
    Q_INVOKABLE void toggle(const QString& categoryID);
    /// "Add category": takes the name, empties the field at once and creates the category with the
    /// colour chosen when the request is made; the created one is switched on.
    Q_INVOKABLE void add();
    /// Opens the rename alert for the category, its name ready to edit.
    Q_INVOKABLE void startRename(const QString& categoryID);
    /// "Save" of the rename alert: the untrimmed name, the category's colour (or the fallback).
    Q_INVOKABLE void saveRename();
    Q_INVOKABLE void cancelRename();
    /// Deletes the category at once, without asking.
    Q_INVOKABLE void remove(const QString& categoryID);

    /// The category whose swipe buttons show; empty when none do.
    QString shownID() const { return m_shownID; }
    /// The trailing swipe actions of a row, {id, text, icon, tint}, in order: "Delete" (the one a
    /// full swipe runs) and "Rename".
    QVariantList swipeActions() const;
    /// The context menu of a row, EntryMenu entries: "Rename" and "Delete".
    Q_INVOKABLE QVariantList menuEntries() const;
    /// A swipe button or a menu entry of the row of `categoryID` ("rename" or "delete"); the
    /// buttons hide.
    Q_INVOKABLE void runAction(const QString& categoryID, const QString& actionID);
    /// A drag of a row released `distance` from its press (positive to the right) at `speed`
    /// (points a second, positive to the right), on a row `width` wide whose buttons are
    /// `buttonsWidth` wide. A full swipe deletes the category; a shorter drag shows or hides the
    /// buttons; a click on the row whose buttons show hides them. shownChanged() follows every
    /// release that deleted nothing, so the row settles where the model says. Returns the id of
    /// the action run, else empty.
    Q_INVOKABLE QString swipeReleased(const QString& categoryID, double distance, double speed, double width,
                                      double buttonsWidth);
    /// A click on a row: while any row shows its buttons it only hides them, else it switches the
    /// category on or off.
    Q_INVOKABLE void tap(const QString& categoryID);
    Q_INVOKABLE void hideButtons();
    /// The sheet's state as it opens: no name typed, the starting colour, no rename, no buttons
    /// shown.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void storeChanged();
    void taskIDChanged();
    void changed();
    void newNameChanged();
    void newColorChanged();
    void editingChanged();
    void shownChanged();

private:
    std::optional<TaskCategory> category(const QString& id) const;
    /// The to-do as the store holds it now; one with only the id when the store has none.
    TodoTask live() const;

    QPointer<TodoStore> m_store;
    QMetaObject::Connection m_storeWatch;
    QString m_taskID;
    QString m_newName;
    QString m_newColor = defaultNewColor();
    std::optional<TaskCategory> m_editing;
    QString m_editName;
    QString m_shownID;
};

} // namespace velto

#pragma once

#include "core/presentation/ListBackdrop.h"
#include "core/model/TaskList.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velto {

class TodoStore;

/// The view model of the list editor sheet ("New list" / "Edit list"): the name (a leading emoji
/// becomes the list's icon), a colour of the fixed palette, a background picture (only while the
/// service offers "list_background") and a group; Save creates the list or sends what changed.
///
/// open() sets the fields each time the sheet comes on screen. A new list is created with the
/// trimmed name, the colour and the trimmed group (none when empty), then gets its background as a
/// second change; the sheet closes (`finished`) before `created` names the new list. A refused
/// creation shows "The list could not be saved. Check your connection and try again." and keeps
/// every field for another Save. An edit sends only what differs from the list (changes()), each
/// through its own store operation, and closes at once.
///
/// The name field takes a name only up to ListNameLength::maxLength characters: a change beyond is
/// not taken (the field reads the kept name back) and the problem line says why. A list whose
/// name the service holds already longer shows it bounded and read-only, with a line that says
/// so; the name is then never sent. The group field takes a typed group name up to the same bound,
/// with a line of its own. A group the service holds longer (the list's, the one a new list starts
/// in, a chip's) is shown bounded and read-only and kept whole: saving sends it as the service
/// has it, never its shown start. A chip shows its group bounded and hands over the whole name.
///
/// Both fields hold at most fieldLength UTF-16 units, so a huge paste is cut by the field before
/// anything lays it out; a text that long is never taken (the field may have cut it).
///
/// Each opening has its own state: a creation that ends after the sheet was opened again still
/// sends its background, but neither closes the new opening nor touches its fields, nor
/// announces the list.
class ListEditorSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The to-do store (a TodoStore); anything else counts as none.
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    /// The identity of the editor: the list's id, or "new-" followed by the group it starts with.
    Q_PROPERTY(QString identity READ identity NOTIFY openedChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY openedChanged)
    /// "New list" or "Edit list".
    Q_PROPERTY(QString title READ title NOTIFY openedChanged)
    /// Whether the name field takes the focus when the sheet appears (a new list).
    Q_PROPERTY(bool focusName READ isNew NOTIFY openedChanged)
    /// The name as the field shows it: bounded when the list's name is too long to edit here.
    Q_PROPERTY(QString name READ shownName WRITE setName NOTIFY fieldsChanged)
    /// The list's name is too long to edit here: the field is read-only.
    Q_PROPERTY(bool nameLocked READ nameLocked NOTIFY fieldsChanged)
    /// "#" and six hex digits.
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY fieldsChanged)
    /// The group as the field shows it: bounded when the group is too long to edit here.
    Q_PROPERTY(QString group READ shownGroup WRITE setGroup NOTIFY fieldsChanged)
    /// The group is too long to edit here: the field is read-only (a chip still replaces it).
    Q_PROPERTY(bool groupLocked READ groupLocked NOTIFY fieldsChanged)
    /// Why the last typed group was not taken, or the group is read-only; empty when neither.
    Q_PROPERTY(QString groupProblem READ groupProblem NOTIFY fieldsChanged)
    /// The most UTF-16 units the name and group fields hold.
    Q_PROPERTY(int fieldLength READ fieldLengthValue CONSTANT)
    /// The chosen background's raw value; empty for none.
    Q_PROPERTY(QString backdrop READ backdropRaw WRITE setBackdropRaw NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList palette READ palette CONSTANT)
    /// The palette as swatches: {text, colorText ("#rrggbb" of the colour, the palette's gold when
    /// it does not read), selected}.
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY fieldsChanged)
    /// The backgrounds: {raw, label, colors (three "#rrggbb", top to bottom), selected}; the first
    /// entry is "No background" with an empty raw value and no colours.
    Q_PROPERTY(QVariantList backdrops READ backdrops NOTIFY fieldsChanged)
    Q_PROPERTY(bool showsBackground READ showsBackground NOTIFY storeDataChanged)
    /// The store's group names, each {name (bounded, to show), value (the whole name, for
    /// chooseGroup()), selected}.
    Q_PROPERTY(QVariantList groupChips READ groupChips NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY fieldsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY fieldsChanged)
    /// Why the last change of the name was not taken, the name is read-only, or the last creation
    /// failed; empty when none.
    Q_PROPERTY(QString problem READ problem NOTIFY fieldsChanged)

public:
    /// The fields as the person left them.
    struct Fields {
        QString name;
        QString color = defaultColor();
        QString group;
        std::optional<ListBackdrop> backdrop;
    };

    /// What an edit sends, one store operation per present member.
    struct ListEdit {
        /// renameList(): the trimmed name, when not empty and not the list's name.
        std::optional<QString> name;
        /// setColor(): the colour, when it is not exactly the list's (case counts).
        std::optional<QString> color;
        /// setGroup(): the trimmed group, when it differs from the list's; none inside means out
        /// of every group.
        std::optional<std::optional<QString>> group;
        /// setBackground(): the background's raw value, when it differs from the list's; none
        /// inside means no background.
        std::optional<std::optional<QString>> background;

        bool isEmpty() const { return !name && !color && !group && !background; }
        friend bool operator==(const ListEdit&, const ListEdit&) = default;
    };

    explicit ListEditorSheetModel(QObject* parent = nullptr);
    ~ListEditorSheetModel() override;

    /// The ten colours offered, in display order ("#B28E44" … "#5D6680").
    static const QStringList& palette();
    /// The colour a new list starts with.
    static QString defaultColor();
    /// The most UTF-16 units the name and group fields hold: far beyond a name of
    /// ListNameLength::maxLength characters with space around it, and beyond the bounded text of a
    /// locked field.
    static constexpr qsizetype fieldLength = 4'096;
    /// "A group's name can have at most 1,000 characters."
    static QString groupTooLongText();

    /// What saving `fields` sends for `list`. The background is compared only where the sheet
    /// offers it (`backgroundsOffered`): a background the person could not see stays as it is.
    static ListEdit changes(const TaskList& list, const Fields& fields, bool backgroundsOffered);

    TodoStore* store() const;
    void setStore(TodoStore* store);
    QObject* storeObject() const;
    void setStoreObject(QObject* store);

    /// Sets the fields for `list` (none: a new list) and the group the group field starts with.
    void open(const std::optional<TaskList>& list, const std::optional<QString>& group);
    /// The same from QML: the id of one of the store's lists, or empty for a new list.
    Q_INVOKABLE void open(const QString& listId, const QString& group);

    QString identity() const;
    bool isNew() const { return !m_list; }
    QString title() const;
    const Fields& fields() const { return m_fields; }
    QString name() const { return m_fields.name; }
    QString shownName() const;
    bool nameLocked() const { return m_nameLocked; }
    /// The name field changed. A name longer than ListNameLength::maxLength is not taken, nor any
    /// change while the name is locked.
    void setName(const QString& name);
    QString color() const { return m_fields.color; }
    void setColor(const QString& color);
    QString group() const { return m_fields.group; }
    QString shownGroup() const;
    bool groupLocked() const { return m_groupLocked; }
    QString groupProblem() const;
    int fieldLengthValue() const { return int(fieldLength); }
    /// The group field changed. A group longer than ListNameLength::maxLength is not taken, nor any
    /// change while the group is locked.
    void setGroup(const QString& group);
    /// A group chip was tapped: its whole group, whatever its length (the service holds it); the
    /// field locks when it is too long to edit here.
    Q_INVOKABLE void chooseGroup(const QString& group);
    QString backdropRaw() const;
    void setBackdropRaw(const QString& raw);
    QVariantList swatches() const;
    QVariantList backdrops() const;
    bool showsBackground() const;
    QVariantList groupChips() const;
    bool canSave() const;
    bool saving() const { return m_saving; }
    QString problem() const;

    /// Save: creates the list (asynchronously) or sends the changes. Nothing while canSave() is
    /// false.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void storeChanged();
    void openedChanged();
    void fieldsChanged();
    void storeDataChanged();
    /// The sheet closes.
    void finished();
    /// A new list was created (after `finished`).
    void created(const QString& listId);

private:
    void create();

    QPointer<TodoStore> m_store;
    QMetaObject::Connection m_storeWatch;
    std::optional<TaskList> m_list;
    std::optional<QString> m_openedGroup;
    /// Counts the openings: a creation answers only the opening it was started from.
    quint64 m_opening = 0;
    Fields m_fields;
    bool m_saving = false;
    std::optional<QString> m_problem;
    /// The list's name is longer than the field edits: the field shows it bounded, read-only.
    bool m_nameLocked = false;
    /// The last change of the name was not taken: it made the name too long.
    bool m_nameRefused = false;
    /// The group is longer than the field edits: the field shows it bounded, read-only.
    bool m_groupLocked = false;
    /// The last typed group was not taken: it was too long.
    bool m_groupRefused = false;
};

} // namespace velto

#pragma once

#include "core/model/TaskList.h"
#include "core/scopes/KeptCounts.h"
#include "core/settings/AppSettings.h"
#include "core/theme/ThemeColor.h"
#include "features/common/PageRowsModel.h"
#include "stores/PromisesStore.h"
#include "stores/TodoStore.h"
#include "window/DetailPane.h"
#include "window/MainWindowModel.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

/// The rules of the main window's sidebar: its rows with their names, icons, tints and counts,
/// which row is selected, which groups are folded, and the management of lists and groups (the
/// context menus, the group-name prompt, the delete confirmation, the list editor and sharing
/// sheets it opens).
///
/// The rows form one flat list in four sections: Today, Upcoming and Promises; the visible smart
/// lists; the "Lists" header, the ungrouped own lists, then per group its label and (unless
/// folded) its lists; and, when there are any, the "Shared with me" header and the shared lists.
/// Every row is derived from the stores and settings anew at each change; the selection is the
/// main window's pane.
class SidebarModel : public PageRowsModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(velto::TodoStore* todo READ todo WRITE setTodo NOTIFY servicesChanged)
    Q_PROPERTY(velto::PromisesStore* promises READ promises WRITE setPromises NOTIFY servicesChanged)
    Q_PROPERTY(velto::AppSettings* settings READ settings WRITE setSettings NOTIFY servicesChanged)
    Q_PROPERTY(velto::MainWindowModel* window READ window WRITE setWindow NOTIFY servicesChanged)

    // The list editor sheet: a new list (no list id, maybe a group) or an existing list.
    Q_PROPERTY(bool editorShown READ editorShown NOTIFY editorChanged)
    Q_PROPERTY(QString editorListID READ editorListID NOTIFY editorChanged)
    Q_PROPERTY(QString editorGroup READ editorGroup NOTIFY editorChanged)
    // The sharing sheet of one list.
    Q_PROPERTY(bool sharingShown READ sharingShown NOTIFY sharingChanged)
    Q_PROPERTY(QString sharingListID READ sharingListID NOTIFY sharingChanged)
    Q_PROPERTY(QString sharingListName READ sharingListName NOTIFY sharingChanged)
    // The group-name prompt.
    Q_PROPERTY(
        bool groupPromptShown READ groupPromptShown WRITE setGroupPromptShown NOTIFY groupPromptChanged)
    Q_PROPERTY(QString groupPromptTitle READ groupPromptTitle NOTIFY groupPromptChanged)
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY groupNameChanged)
    // The delete confirmation.
    Q_PROPERTY(bool deletingShown READ deletingShown WRITE setDeletingShown NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deletingChanged)

public:
    enum class RowKind {
        fixed,      ///< Today, Upcoming, Promises
        smart,      ///< a smart list
        list,       ///< one of the person's own lists
        shared,     ///< a list shared with the person
        groupLabel, ///< the label of a group of lists (folds and unfolds it)
        header,     ///< a section header ("Lists", "Shared with me")
    };

    /// The roles; `kind` is the RowKind's name ("fixed", "smart", "list", "shared", "groupLabel",
    /// "header").
    enum Role {
        KindRole = Qt::UserRole + 1,
        TitleRole,
        SymbolRole,
        EmojiRole,
        TintLightRole,
        TintDarkRole,
        CountRole,
        PaneKeyRole,
        SelectedRole,
        SharedMarkerRole,
        ListIDRole,
        GroupNameRole,
        ExpandedRole,
        IndentedRole,
        SectionStartRole,
    };

    struct Row {
        RowKind kind = RowKind::fixed;
        QString title;
        QString symbol;
        /// A list's leading emoji, drawn instead of the symbol.
        std::optional<QString> emoji;
        ColorPair tint;
        /// The number shown at the end of the row; 0 shows none.
        qsizetype count = 0;
        /// The page the row selects; none for group labels and headers.
        std::optional<DetailPane> pane;
        bool sharedMarker = false;
        QString listID;
        QString groupName;
        /// For group labels: whether the group is unfolded.
        bool expanded = false;
        /// A list row inside a group.
        bool indented = false;
        /// The first row of a section after the first.
        bool sectionStart = false;

        friend bool operator==(const Row&, const Row&) = default;
    };

    /// One entry of a context menu: an action, a divider, or a submenu with its entries.
    struct MenuEntry {
        QString action;
        QString title;
        QString symbol;
        /// The action's argument (a mailbox id, a group name); empty when none.
        QString argument;
        bool destructive = false;
        bool divider = false;
        std::vector<MenuEntry> children;

        friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
    };

    /// What the list editor sheet works on.
    struct Editor {
        /// The list to edit; none for a new list.
        std::optional<TaskList> list;
        /// The group a new list goes into; the list's group when editing.
        std::optional<QString> group;
    };

    /// What the group-name prompt is for: renaming a group, or putting a list into a new group.
    struct GroupPrompt {
        enum class Kind { rename, moveList };
        Kind kind = Kind::rename;
        QString group;
        std::optional<TaskList> list;
        /// "rename-" and the group name, or "move-" and the list's id.
        QString id() const;
    };

    explicit SidebarModel(QObject* parent = nullptr);
    ~SidebarModel() override;

    TodoStore* todo() const { return m_todo; }
    void setTodo(TodoStore* todo);
    PromisesStore* promises() const { return m_promises; }
    void setPromises(PromisesStore* promises);
    AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    MainWindowModel* window() const { return m_window; }
    void setWindow(MainWindowModel* window);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The rows as the sidebar's rules made them, in the order shown.
    const std::vector<Row>& sidebarRows() const { return m_rows; }
    /// How many times the rows were built from the stores and settings (a change of a few to-dos
    /// moves the numbers of the rows it counts in and builds none); for tests and measurements.
    quint64 builds() const { return m_builds; }

    /// What decides which smart lists get a row.
    struct SmartListInputs {
        /// The keys of the smart lists the person hid.
        QSet<QString> hidden;
        /// Hide the smart lists without open to-dos (never Completed, never Tasks).
        bool autoHideEmpty = false;
        /// Whether the person has connected people.
        bool hasTeam = false;
        /// The number of open to-dos of a smart list.
        std::function<qsizetype(const ListScope&)> openCount;
    };
    /// The smart lists that get a row, in sidebar order. Today never (it has its own row); Assigned
    /// to me only with people or an open to-do assigned; none whose key is hidden; with auto-hide,
    /// none of the hideable ones but Completed while it has no open to-do.
    static std::vector<ListScope> visibleSmartLists(const SmartListInputs& inputs);
    /// Whether a list row shows the shared marker: the list has members, or is owned by someone
    /// other than `me` while `me` is known. No marker for no list.
    static bool showsSharedMarker(const std::optional<TaskList>& list, const std::optional<QString>& me);

    // ---- selection and the sidebar's buttons ----

    /// A tap on a row: shows the page with that pane key.
    Q_INVOKABLE void select(const QString& paneKey);
    /// Unfolds or folds a group (remembered in the settings).
    Q_INVOKABLE void setGroupExpanded(const QString& groupName, bool expanded);
    Q_INVOKABLE void newTodo();
    Q_INVOKABLE void openSettings();
    /// "New list": the editor for a new list without a group.
    Q_INVOKABLE void newList();

    // ---- context menus ----

    std::vector<MenuEntry> listMenu(const TaskList& list) const;
    std::vector<MenuEntry> groupMenu(const QString& groupName) const;
    std::vector<MenuEntry> sharedListMenu(const TaskList& list) const;
    /// The menu of a row as maps for the view: `kind` is "list", "group" or "shared"; `key` the
    /// list's id or the group's name. Each entry as an entry menu takes it: id (the action), text,
    /// icon (the symbol), arg (the argument), destructive, separator (a divider), children.
    Q_INVOKABLE QVariantList menu(const QString& kind, const QString& key) const;
    /// Carries out a menu entry chosen in menu(kind, key).
    Q_INVOKABLE void trigger(const QString& kind, const QString& key, const QString& action,
                             const QString& argument = QString());

    // ---- list editor and sharing sheets ----

    /// The list editor for an own list (a list page asks for it); nothing for another id.
    Q_INVOKABLE void editList(const QString& listID);
    /// The sharing sheet for an own or shared list; `fromPage` when the list's page asks for it.
    Q_INVOKABLE void shareList(const QString& listID, bool fromPage = false);

    const std::optional<Editor>& editor() const { return m_editor; }
    bool editorShown() const { return m_editor.has_value(); }
    QString editorListID() const;
    QString editorGroup() const;
    Q_INVOKABLE void closeEditor();
    /// The editor created a list: its page is shown at once.
    Q_INVOKABLE void listCreated(const QString& listID);

    const std::optional<TaskList>& sharing() const { return m_sharing; }
    bool sharingShown() const { return m_sharing.has_value(); }
    QString sharingListID() const;
    QString sharingListName() const;
    Q_INVOKABLE void closeSharing();
    /// The person left the list on the sharing sheet: a list page that opened it closes (Today
    /// shows); from the sidebar nothing more happens.
    Q_INVOKABLE void sharingLeft();

    // ---- group-name prompt ----

    const std::optional<GroupPrompt>& groupPrompt() const { return m_groupPrompt; }
    bool groupPromptShown() const { return m_groupPrompt.has_value(); }
    /// Setting false closes the prompt.
    void setGroupPromptShown(bool shown);
    QString groupPromptTitle() const;
    const QString& groupName() const { return m_groupName; }
    void setGroupName(const QString& name);
    /// "Save": with a name left after trimming white space and line breaks, renames the group or
    /// puts the list into the named group; closes the prompt either way.
    Q_INVOKABLE void commitGroupPrompt();

    // ---- delete confirmation ----

    const std::optional<TaskList>& deleting() const { return m_deleting; }
    bool deletingShown() const { return m_deleting.has_value(); }
    /// Setting false closes the confirmation without deleting.
    void setDeletingShown(bool shown);
    QString deleteTitle() const;
    /// "Delete list": when the list's page is shown the window goes to Today first; then the list
    /// is deleted. Closes the confirmation.
    Q_INVOKABLE void confirmDelete();

Q_SIGNALS:
    void servicesChanged();
    void editorChanged();
    void sharingChanged();
    void groupPromptChanged();
    void groupNameChanged();
    void deletingChanged();

private:
    static const QHash<int, QByteArray>& roleTable();
    void rebuild();
    /// The store changed: the counts move by the to-dos it names and only the rows whose number
    /// changed are told; anything else builds the rows again.
    void storeChanged();
    /// A change that names its to-dos (m_changedIDs) moves the kept counts by those alone and tells
    /// only the rows whose number changed; false when the rows are to be built again (counts
    /// that do not follow, a smart list that comes or goes with its count).
    bool updateCounts();
    /// The scopes the sidebar counts: the built-in ones and every own and shared list.
    std::vector<ListScope> countedScopes() const;
    /// Moves the kept counts by the to-dos the change being followed names.
    void moveCounts(const ScopeContext& context) const;
    void classBegin() override;
    void componentComplete() override;
    void refreshSelection();
    std::vector<Row> buildRows() const;
    static PageRow pageRow(const Row& row);
    Row scopeRow(RowKind kind, const ListScope& scope) const;
    std::optional<TaskList> ownList(const QString& id) const;
    std::optional<TaskList> sharedList(const QString& id) const;
    void setEditor(std::optional<Editor> editor);
    void setSharing(std::optional<TaskList> list);
    void setGroupPrompt(std::optional<GroupPrompt> prompt);
    void setDeleting(std::optional<TaskList> list);
    static QVariantList toVariant(const std::vector<MenuEntry>& entries);

    QPointer<TodoStore> m_todo;
    QPointer<PromisesStore> m_promises;
    QPointer<AppSettings> m_settings;
    QPointer<MainWindowModel> m_window;
    std::vector<Row> m_rows;
    quint64 m_builds = 0;
    bool m_rebuildQueued = false;
    /// True while QML sets the properties: the rows are built once, when all are set.
    bool m_settingUp = false;
    /// The open counts of the last rebuild, by scope key; read while the rows are built.
    mutable std::map<QString, qsizetype> m_counts;
    /// The counts kept between changes of the store, moved by the to-dos a change names.
    mutable ScopeRules::KeptCounts m_keptCounts;
    /// The store's change being followed names these to-dos only (none: count afresh).
    std::optional<QStringList> m_changedIDs;
    /// A recount of a large account on a worker (countAside()), while the rows show the kept counts
    /// moved by the changes named since.
    struct CountsAside;
    /// Starts counting `active` on a worker when the account is large and kept counts hold
    /// meanwhile; false when the counts are to be taken here.
    bool countAside(const TaskRefs& active, const ScopeContext& context) const;
    /// The worker counted: its counts are taken, the changes named since applied to them.
    void countedAside();
    mutable std::shared_ptr<CountsAside> m_countsAside;
    mutable QFutureWatcher<void> m_countsDone;

    std::optional<Editor> m_editor;
    std::optional<TaskList> m_sharing;
    /// The sharing sheet was opened by the list's page.
    bool m_sharingFromPage = false;
    std::optional<GroupPrompt> m_groupPrompt;
    QString m_groupName;
    std::optional<TaskList> m_deleting;
};

} // namespace velto

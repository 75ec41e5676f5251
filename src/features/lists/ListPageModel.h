#pragma once

#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"
#include "core/presentation/ListBackdrop.h"
#include "core/presentation/TaskSection.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ListSort.h"
#include "core/scopes/ScopeContext.h"
#include "core/settings/AppSettings.h"
#include "features/common/AddTaskSheetModel.h"
#include "features/common/PageRowsModel.h"
#include "features/common/QuickAddHost.h"
#include "features/common/TaskRows.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace velto {

class PendingChecks;

/// The view model of the page of one list or smart list (ListPage.qml).
///
/// The page is one list of rows, top to bottom: the bar saying with whom the list is shared, the
/// sort bar, the empty hint, the open to-dos in their sections (by date on Planned, by list on All,
/// else one section), the header of the completed to-dos with the completed to-dos under it, and
/// a bottom margin. The rows are composed from the store and the settings whenever either
/// changes; rows that stay keep their identity (moves and updates, not a reset), so the view
/// animates what changed. A to-do row holds the store's shared record of its to-do, so a row whose
/// to-do did not change is known by its pointer; an edit of to-dos that only changes what their
/// rows show (Placement) gives those rows the new records and composes nothing.
/// On a large account a change that names no to-do (a reload that changed many) sorts and groups
/// on a worker; until the sections come back the page keeps the rows it has, which show the
/// records as they were.
///
/// The page's view state lives here too, so it survives the recycling of rows: the check circles
/// about to complete (PendingChecks), selection mode, the to-do awaiting its delete confirmation,
/// the move sheet's to-dos, the quick-add sheet. Every action of the person is one call.
///
/// Rows (role names in brackets): every row has [kind] and [key]. Kinds:
/// - "shared": [text] "Shared with …" / "Shared by …", the bar opens the sharing sheet;
/// - "sort": [text] "Sorted by …", [symbol] "arrow.up" or "arrow.down";
/// - "empty": [symbol], [text] the title, [subtitle];
/// - "section": [text] the section's title;
/// - "task": [taskId], [title], [completed], [important], [meta], [categories],
///   [calendarCandidate], [calendarAdded], [checking] (the circle is filled), [selected],
///   [draggable], [section] (the section's id), [leadingActions] and [trailingActions] (maps with
///   "id", "text", "icon" and "tint", the palette colour's name);
/// - "doneHeader": [text] "Completed N", [expanded];
/// - "spacer": the bottom margin.
///
/// Menus (the options menu, a row's context menu) are lists of entries, maps with "id", "arg",
/// "text", "icon", "checked", "destructive", "separator" (a divider, nothing else) and "children"
/// (a submenu's entries; its own "id" is empty). A chosen entry is handed back with its id and arg.
class ListPageModel : public PageRowsModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(QObject* settings READ settingsObject WRITE setSettingsObject NOTIFY settingsChanged)
    Q_PROPERTY(QString scopeKey READ scopeKey WRITE setScopeKey NOTIFY scopeKeyChanged)

    Q_PROPERTY(QString title READ title NOTIFY pageChanged)
    Q_PROPERTY(QColor tintLight READ tintLight NOTIFY pageChanged)
    Q_PROPERTY(QColor tintDark READ tintDark NOTIFY pageChanged)
    Q_PROPERTY(QString backdrop READ backdropName NOTIFY pageChanged)
    Q_PROPERTY(QVariantList backdropColors READ backdropColors NOTIFY pageChanged)
    Q_PROPERTY(bool lightForeground READ lightForeground NOTIFY pageChanged)
    Q_PROPERTY(bool showsAddBar READ showsAddBar NOTIFY pageChanged)
    Q_PROPERTY(bool canReorder READ canReorder NOTIFY pageChanged)
    Q_PROPERTY(bool undoOffered READ undoOffered NOTIFY pageChanged)
    Q_PROPERTY(QVariantList menuEntries READ menuEntries NOTIFY pageChanged)

    Q_PROPERTY(bool selecting READ selecting NOTIFY pageChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY pageChanged)
    Q_PROPERTY(bool canCompleteSelection READ canCompleteSelection NOTIFY pageChanged)
    Q_PROPERTY(bool canTodaySelection READ canCompleteSelection NOTIFY pageChanged)
    Q_PROPERTY(bool canMoveSelection READ canMoveSelection NOTIFY pageChanged)
    Q_PROPERTY(bool canDeleteSelection READ canDeleteSelection NOTIFY pageChanged)

    Q_PROPERTY(QString deletingTaskId READ deletingTaskId NOTIFY pageChanged)
    Q_PROPERTY(bool confirmingDeleteList READ confirmingDeleteList NOTIFY pageChanged)
    Q_PROPERTY(bool confirmingDeleteSelection READ confirmingDeleteSelection NOTIFY pageChanged)
    Q_PROPERTY(QString deleteSelectionTitle READ deleteSelectionTitle NOTIFY pageChanged)

    Q_PROPERTY(bool moveSheetShown READ moveSheetShown NOTIFY pageChanged)
    Q_PROPERTY(QVariantList moveDestinations READ moveDestinations NOTIFY pageChanged)
    Q_PROPERTY(QObject* addSheet READ addSheetObject NOTIFY addSheetChanged)
    Q_PROPERTY(bool addSheetShown READ addSheetShown NOTIFY addSheetChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        TextRole,
        SubtitleRole,
        SymbolRole,
        ExpandedRole,
        TaskIdRole,
        TitleRole,
        CompletedRole,
        ImportantRole,
        MetaRole,
        CategoriesRole,
        CalendarCandidateRole,
        CalendarAddedRole,
        CheckingRole,
        SelectedRole,
        DraggableRole,
        SectionRole,
        LeadingActionsRole,
        TrailingActionsRole,
        AccessibleTextRole,
    };
    Q_ENUM(Role)

    /// Prints a text with a job title (the print dialog by default).
    using Printer = std::function<void(const QString& text, const QString& title)>;

    /// For QML: set store, settings and scopeKey; the real clock.
    explicit ListPageModel(QObject* parent = nullptr);
    /// For C++ and tests. All three must outlive the model.
    ListPageModel(TodoStore& store, AppSettings& settings, Clock& clock, const ListScope& scope,
                  QObject* parent = nullptr);
    ~ListPageModel() override;

    // ---- inputs ----

    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    QObject* settingsObject() const;
    void setSettingsObject(QObject* settings);
    QString scopeKey() const { return m_scope.key(); }
    /// A ListScope key ("today", "list-42"); any other text is read as a deep-link name.
    void setScopeKey(const QString& key);
    const ListScope& scope() const { return m_scope; }

    void setPrinter(Printer printer) { m_printer = std::move(printer); }

    /// Made in QML, the page composes its rows once, when all its properties are set.
    void classBegin() override;
    void componentComplete() override;

    // ---- the rows ----

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    /// The role value of row `row` by role name, for tests and QML look-ups.
    Q_INVOKABLE QVariant rowValue(int row, const QString& roleName) const;
    /// The row of the to-do with `taskId`, -1 when none.
    Q_INVOKABLE int rowOf(const QString& taskId) const;
    /// The to-dos with these ids changed and nothing else did: only their rows are read anew.
    void updateTasks(const QStringList& taskIds);

    /// The open to-dos' sections as the page cuts them (for every scope but Completed), and the
    /// Completed page's sections (its done to-dos by list).
    std::vector<TaskSection> sections() const;

    // ---- page ----

    QString title() const;
    QColor tintLight() const;
    QColor tintDark() const;
    std::optional<ListBackdrop> backdrop() const;
    QString backdropName() const;
    /// The background's three colours, top to bottom; empty without a background.
    QVariantList backdropColors() const;
    /// White rather than navySoft for the shared bar and the completed header.
    bool lightForeground() const;
    bool showsAddBar() const;
    bool canReorder() const;
    /// The page shows the completed to-dos (always on Completed; elsewhere unless hidden).
    bool showsDone() const;
    bool undoOffered() const;

    /// The page came on screen: loads the completed to-dos once when the page shows them.
    Q_INVOKABLE void pageShown();
    /// Undo in the undo toast.
    Q_INVOKABLE void undo();
    /// The completed header: folds or unfolds the completed to-dos.
    Q_INVOKABLE void toggleDoneExpanded();
    /// The shared bar: asks for the sharing sheet.
    Q_INVOKABLE void openSharing();

    // ---- the row and its actions ----

    /// The check circle: fills it and ticks the to-do off 0.35 s later (PendingChecks).
    Q_INVOKABLE void check(const QString& taskId);
    /// The filled circle of a completed to-do: reopens it.
    Q_INVOKABLE void reopen(const QString& taskId);
    /// The star: turns the importance over.
    Q_INVOKABLE void toggleImportant(const QString& taskId);
    /// A click on the title block: asks for the editor (openTaskRequested).
    Q_INVOKABLE void open(const QString& taskId);
    /// The calendar line: asks for the calendar hand-off (calendarRequested).
    Q_INVOKABLE void addToCalendar(const QString& taskId);
    /// The entries of a row's context menu; empty for an unknown to-do.
    Q_INVOKABLE QVariantList contextMenu(const QString& taskId) const;
    /// A swipe action or a context-menu entry of a row, by its id and arg.
    Q_INVOKABLE void rowAction(const QString& taskId, const QString& actionId,
                               const QString& arg = QString());
    /// A horizontal drag on a row ended `distance` from where it started (positive towards the
    /// trailing side, uncovering the leading actions) on a row `width` wide. A full leading swipe
    /// runs the first leading action; the trailing edge has no full swipe. Returns the id of the
    /// action run, empty when the drag only showed or hid the buttons.
    Q_INVOKABLE QString swipeReleased(const QString& taskId, double distance, double width);
    /// Drag reordering: moves the to-do row `from` to the place of row `to` in the same section
    /// and saves the section's order. False, and nothing changes, when the page cannot reorder or
    /// the rows are not to-dos of one section.
    Q_INVOKABLE bool moveRow(int from, int to);

    QString deletingTaskId() const;
    /// "Delete" in the confirmation "Delete this to-do?".
    Q_INVOKABLE void confirmDeleteTask();
    Q_INVOKABLE void cancelDeleteTask();

    // ---- options menu and sort bar ----

    QVariantList menuEntries() const;
    /// An entry of the options menu, by its id and arg.
    Q_INVOKABLE void menuAction(const QString& entryId, const QString& arg = QString());
    /// Sorts by the key with raw value `rawKey`: ascending, except "created" (newest first).
    Q_INVOKABLE void chooseSort(const QString& rawKey);
    /// The sort bar's direction button.
    Q_INVOKABLE void reverseSort();
    /// The sort bar's "Remove sorting": stores "manual:asc".
    Q_INVOKABLE void removeSort();
    Q_INVOKABLE void toggleShowCompleted();
    /// The list as plain text, completed to-dos included while the page shows them.
    QString exportText() const;
    /// "Copy": the text to the clipboard.
    Q_INVOKABLE void copyText();
    /// The address that sends the text by e-mail: "mailto:?body=" and the text with CRLF line
    /// breaks, every character but the unreserved ones percent-encoded.
    QUrl mailtoUrl() const;
    /// "Send by e-mail": opens mailtoUrl() with the desktop's mail program (Workspace).
    Q_INVOKABLE void sendByEmail();
    /// "Print list": prints the text with the page's title as the job title.
    Q_INVOKABLE void printList();
    /// Prints the list's text to a PDF file; false when it could not be written.
    Q_INVOKABLE bool printToPdf(const QString& filePath) const;
    bool confirmingDeleteList() const { return m_confirmDeleteList; }
    /// "Delete list" in the confirmation: deletes the page's list, then asks to leave the page.
    Q_INVOKABLE void confirmDeleteList();
    Q_INVOKABLE void cancelDeleteList();

    // ---- selection mode ----

    bool selecting() const { return m_selecting; }
    Q_INVOKABLE void startSelecting();
    /// Leaves selection mode and empties the selection.
    Q_INVOKABLE void endSelecting();
    int selectionCount() const { return int(m_selection.size()); }
    const QSet<QString>& selection() const { return m_selection; }
    /// The page's open to-dos, then its done ones, that are selected, in that order.
    std::vector<TodoTask> selectedTasks() const;
    Q_INVOKABLE void toggleSelected(const QString& taskId);
    bool canCompleteSelection() const;
    bool canMoveSelection() const;
    bool canDeleteSelection() const;
    /// The bar's "Done": ticks off the open selected to-dos at once, then leaves selection mode.
    Q_INVOKABLE void completeSelection();
    /// The bar's "Today": puts the open selected to-dos into Today, then leaves selection mode.
    Q_INVOKABLE void todaySelection();
    /// The bar's "Move": the move sheet for the selected to-dos.
    Q_INVOKABLE void moveSelection();
    /// The bar's "Delete": asks "Delete N to-dos?" first.
    Q_INVOKABLE void askDeleteSelection();
    bool confirmingDeleteSelection() const { return m_confirmDeleteSelection; }
    QString deleteSelectionTitle() const;
    Q_INVOKABLE void confirmDeleteSelection();
    Q_INVOKABLE void cancelDeleteSelection();

    // ---- move sheet ----

    bool moveSheetShown() const { return m_moveShown; }
    /// The rows of the move sheet: "Tasks", then the own lists of the shown mailbox; maps with
    /// "listId" (empty for Tasks), "title", "symbol", "emoji", "tintLight", "tintDark" and
    /// "checked" (the one to-do's current list).
    QVariantList moveDestinations() const;
    /// Moves the sheet's to-dos into the list (empty: Tasks), closes the sheet, and after a
    /// selection's move leaves selection mode.
    Q_INVOKABLE void moveTo(const QString& listId);
    Q_INVOKABLE void cancelMove();

    // ---- quick-add sheet ----

    /// The model of the quick-add sheet last opened. It stays until the next one replaces it
    /// (or the page goes), so a closing sheet never reads a vanished model.
    AddTaskSheetModel* addSheet() const { return m_quickAdd->sheet(); }
    QObject* addSheetObject() const;
    bool addSheetShown() const { return m_quickAdd->shown(); }
    /// The add bar: opens the quick-add sheet with "No date" and the page's scope.
    Q_INVOKABLE void openAddSheet();
    /// Closes the sheet (Cancel, or the to-do was created); a save under way still finishes.
    Q_INVOKABLE void closeAddSheet();

Q_SIGNALS:
    void storeChanged();
    void settingsChanged();
    void scopeKeyChanged();
    /// Any page property may have changed.
    void pageChanged();
    void addSheetChanged();

    /// A row asks for the editor of the to-do (the window's inspector, or a sheet).
    void openTaskRequested(const QString& taskId);
    /// A row asks to hand the to-do to the calendar.
    void calendarRequested(const QString& taskId);
    /// The sharing sheet of the page's list.
    void shareListRequested(const QString& listId);
    /// The list editor for the page's list and its group.
    void editListRequested(const QString& listId, const QString& groupName);
    /// The page's list is gone: leave the page.
    void dismissRequested();

private:
    /// What a to-do row derives from its to-do, computed when a view first asks.
    struct Derived {
        TaskRows::Content content;
        QVariantList meta;
        QVariantList categories;
        QVariantList leading;
        QVariantList trailing;
    };

    bool ready() const { return m_store && m_settings; }
    void connectInputs();
    void rebuild();
    /// After a change of the store: rebuild(), or only the changed to-dos' rows read anew.
    void storeEdited();
    /// After an edit of the to-dos `ids`: when each has its row and changed only in what the row
    /// shows (Placement::same), their rows take the new records and no row moves, comes or goes.
    /// False, and nothing changes, otherwise.
    bool reseatRows(const QStringList& ids);
    /// After an edit in place of the open to-dos `ids`: takes them out of the kept sections and
    /// puts each back where the page's order places it (a binary search), then moves its row
    /// there. False, and nothing changes, when the kept sections do not hold for the store as it
    /// was just before the edit, or the order cannot be searched.
    bool placeEdited(const QStringList& ids);
    /// Carries the kept sections of the previous revision over the store's change when it moved
    /// open records by a shift (one came or went) or moved none (edits in place, completed
    /// to-dos): the addresses move by the shift, the one that went leaves. False when the kept
    /// sections cannot follow (the page then composes them again).
    bool followAddresses();
    /// setRows(buildRows()), noting whether every composed row was taken (no key came twice).
    /// Whatever was being composed aside is then out of date.
    void composeRows();
    /// Whether a change that names nothing composes the open sections on a worker: a large store
    /// on a page that keeps its sections and shows to-dos already (it keeps them meanwhile).
    bool composesAside() const;
    /// Starts composing the open sections of the store as it is now on a worker, from the
    /// store's shared immutable records; the rows stay as they are until the sections come back.
    void composeAside();
    /// The sections composed aside came back: taken, and the rows composed from them, when the
    /// store and the page's order are still those they were composed for; else composed again.
    void composedAside();
    std::vector<PageRow> buildRows() const;
    const Derived& derived(const PageRow& row) const;
    /// Roles whose values come from the store beyond the row's own to-do, or from the view state.
    static QList<int> derivedRoles();

    QDateTime now() const;
    ListSort currentSort() const;
    bool inManualOrder() const;
    std::optional<TaskList> pageList() const;
    std::vector<TaskSection> openSections() const;
    QString sharedBarText(const TaskList& list) const;
    PageRow taskRow(const TodoTask& task, const QString& section, bool draggable) const;
    PageRow taskRow(const TodoTask& task, const QVariantMap& values) const;
    /// The values of the to-do rows of `section`, draggable or not: one shared map.
    const QVariantMap& taskValues(const QString& section, bool draggable) const;
    QVariantList leadingActions(const TodoTask& task) const;
    QVariantList trailingActions(const TodoTask& task) const;
    QVariantList assignEntries(const TodoTask& task) const;

    /// The live to-do with `taskId` (open, else completed); none when the store has none.
    std::optional<TodoTask> findTask(const QString& taskId) const;
    QDateTime dueAt(int daysAhead) const;
    void showMoveSheet(std::vector<TodoTask> tasks, bool endsSelection);

    QPointer<TodoStore> m_store;
    QPointer<AppSettings> m_settings;
    Clock* m_clock;
    ListScope m_scope;
    Printer m_printer;
    PendingChecks* m_checks = nullptr;
    QTimer m_minuteTimer;
    std::vector<QMetaObject::Connection> m_connections;
    /// Set up by QML: the rows wait for componentComplete().
    bool m_settingUp = false;
    /// The values of the to-do rows by section and draggable: one shared map each, so rows that
    /// stay compare their values without reading them.
    mutable QHash<QString, QVariantMap> m_taskValues;

    /// What the page's order and membership read besides the to-dos and the store's revision.
    struct OrderInputs {
        QString scopeKey;
        ListSort sort;
        std::optional<QString> me;
        QSet<QString> features;
        bool addOnTop = true;
        bool importantOnTop = true;
        QString locale;

        friend bool operator==(const OrderInputs&, const OrderInputs&) = default;
    };
    OrderInputs orderInputs(const ScopeContext& context) const;
    /// Whether the open sections can be kept between changes of the store: not where the moment
    /// decides membership or sections (Today, Planned in its dated sections), nor on Completed.
    bool keepsSections() const;
    /// The open sections of the store's revision `revision`, by address (valid while the store's
    /// addressRevision() is `addresses`), so recomposing the rows after a change that left them
    /// sorts nothing, and an edit of one to-do places that one alone. `lead` is the number of rows
    /// above the sections' rows and `rowsExact` whether the rows held are exactly those composed
    /// from them (no key came twice).
    struct KeptSections {
        bool valid = false;
        quint64 revision = 0;
        quint64 addresses = 0;
        OrderInputs inputs;
        std::vector<TaskSection> sections;
        int lead = 0;
        bool rowsExact = false;
    };
    mutable KeptSections m_kept;
    /// The sections pages left behind, per store and scope, each valid for the revision it was
    /// left at: a page of the same scope made before the store changes again takes them instead
    /// of sorting (switching back to a large page).
    struct LeftSections {
        std::unordered_map<QString, KeptSections> byScope;
        /// Follows the store: a change that names no to-do at all (the undo offer closing) keeps
        /// them, as it keeps a shown page's; any other drops them.
        bool following = false;
    };
    /// Takes the sections a page of this scope left behind when they hold for the store as it is
    /// and were ordered by `inputs`.
    bool takeLeftSections(const OrderInputs& inputs) const;
    /// Whether the kept sections are those of the store's revision `revision`, its records where
    /// they were when kept.
    bool keptAt(quint64 revision) const;

    /// The sections being composed aside, and what they are composed for.
    struct Aside;
    std::shared_ptr<Aside> m_aside;
    QFutureWatcher<void> m_asideDone;
    /// While the rows are composed from sections that came back: their rows, composed aside too.
    mutable std::vector<PageRow>* m_composedRows = nullptr;
    /// Meanwhile: those rows compared aside with the rows the page held then.
    const PageRowsModel::Comparison* m_composedComparison = nullptr;
    /// Moves with every composition of the rows: a composition aside begun before is out of date.
    quint64 m_composeTicket = 0;
    /// Compositions aside overtaken by a change of the store in a row: past a few, the rows are
    /// composed in place, so a stream of changes never keeps the page waiting.
    int m_asideOvertaken = 0;

    /// Derived values by row key; emptied whenever the rows are composed anew.
    mutable QHash<QString, std::shared_ptr<const Derived>> m_derived;

    bool m_doneExpanded = true;
    std::optional<TodoTask> m_deleting;
    bool m_confirmDeleteList = false;
    bool m_selecting = false;
    QSet<QString> m_selection;
    bool m_confirmDeleteSelection = false;
    bool m_moveShown = false;
    bool m_moveEndsSelection = false;
    std::vector<TodoTask> m_moving;
    QuickAddHost* m_quickAdd = new QuickAddHost(this);
};

} // namespace velto

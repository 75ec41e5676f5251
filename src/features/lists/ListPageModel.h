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
#include "features/lists/ListRows.h"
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
/// Which rows the page lists and how they follow the store are the rows' own rules (ListRows);
/// this model shows them: what a to-do row derives from its to-do, computed when a view first asks
/// (the meta line, the chips, the swipe actions), and the page around the rows.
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
    QString scopeKey() const { return scope().key(); }
    /// A ListScope key ("today", "list-42"); any other text is read as a deep-link name.
    void setScopeKey(const QString& key);
    const ListScope& scope() const { return m_listRows.scope(); }
    /// The page's rows and their rules.
    const ListRows& listRows() const { return m_listRows; }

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
    /// A minute passed: what the rows show is read again, and the rows composed again where the
    /// clock decides them.
    void minutePassed();
    /// After a change of the store: the rows follow it (ListRows), the changed to-dos' rows are
    /// read anew.
    void storeEdited();
    const Derived& derived(const PageRow& row) const;
    /// Roles whose values come from the store beyond the row's own to-do, or from the view state.
    static QList<int> derivedRoles();

    QDateTime now() const;
    ListSort currentSort() const;
    std::optional<TaskList> pageList() const;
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
    Printer m_printer;
    PendingChecks* m_checks = nullptr;
    QTimer m_minuteTimer;
    std::vector<QMetaObject::Connection> m_connections;
    /// Set up by QML: the rows wait for componentComplete().
    bool m_settingUp = false;
    /// Which rows the page lists, kept between changes of the store.
    ListRows m_listRows;

    /// Derived values by row key; emptied whenever the rows are composed anew.
    mutable QHash<QString, std::shared_ptr<const Derived>> m_derived;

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

#pragma once

#include "core/model/TodoTask.h"
#include "features/common/TaskRows.h"
#include "stores/TodoStore.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace velto {

class Clock;
class PendingChecks;

/// The search results page: the to-dos that match the window's search text, the open ones in the
/// store's order, then (with "Include completed") the completed ones. Follows the store at once.
///
/// Each result is drawn as the to-do row every page shares, with the list name and the Today
/// marker in its meta line. Rows (role names): taskId, title (trimmed), completed, important,
/// meta, categories, calendarCandidate, calendarAdded and checking (the circle is filled and the
/// completion pending). The row's actions are named as TodoRow.qml calls them; a result has
/// no swipe actions.
///
/// A keystroke finds the results and describes none of them: a row's content is described when a
/// view first reads it and kept until its to-do changes (or the clock moves on a minute). A longer
/// query that keeps the previous one looks only among the previous results while the store is
/// unchanged. A keystroke whose first results differ from the rows shown shows those first results
/// at once and appends the rest a slice per turn of the event loop ("Nothing found" is only ever
/// said of a whole search). A change of the store that names its to-dos tests only those again and
/// carries the other results over; one that names nothing finds every result at once. Both change the rows
/// by difference (the rows that stay are neither removed nor described again; a changed to-do's
/// row says so with dataChanged). A keystroke says so with rowsReplaced(); a change of the store
/// leaves the view where it is.
///
/// A page kept hidden between searches turns the model off (`active`): its rows stay as they were,
/// so the view keeps what it built for them, and neither the query nor the store is followed. Turned
/// on again, it starts a new search: the completed ones off, the query's results take the rows'
/// place by difference (the view reuses the rows of the last search) and rowsReplaced() says so.
class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::TodoStore* todo READ todo WRITE setTodo NOTIFY todoChanged)
    /// The search text as typed, untrimmed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// Whether completed to-dos are searched too; off for every new search page.
    Q_PROPERTY(bool includeDone READ includeDone WRITE setIncludeDone NOTIFY includeDoneChanged)
    /// Whether the rows follow the query and the store; on by default.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY resultsChanged)

public:
    /// Folds the texts a search reads ahead, while the window is idle (a slice per turn of the
    /// event loop): the first keystroke of a large account then compares texts only.
    static void prepare(TodoStore* todo);

    enum Role {
        TaskIdRole = Qt::UserRole + 1,
        TitleRole,
        CompletedRole,
        ImportantRole,
        MetaRole,
        CategoriesRole,
        CalendarCandidateRole,
        CalendarAddedRole,
        CheckingRole,
        AccessibleTextRole,
    };

    explicit SearchResultsModel(QObject* parent = nullptr);
    ~SearchResultsModel() override;

    TodoStore* todo() const { return m_todo; }
    void setTodo(TodoStore* todo);
    /// The clock of the meta line and the check circles' delay (Clock::system() by default); must
    /// outlive the model. Set it before the first check.
    void setClock(Clock* clock);
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    bool includeDone() const { return m_includeDone; }
    /// Turning it on fetches the completed to-dos unless they are loaded; the results follow when
    /// they arrive. Turning it off fetches nothing.
    void setIncludeDone(bool include);
    bool active() const { return m_active; }
    /// Off, the rows stay as they are and nothing is searched (a query or "Include completed" set
    /// meanwhile is only kept); on again, a new search starts with the completed ones off.
    void setActive(bool active);
    /// How many results a keystroke shows at once (64, more than a screen of rows).
    void setFirstPage(int rows) { m_firstPage = std::max(1, rows); }
    /// A page built ahead, hidden, before any search: gives it the first `rows` open to-dos as
    /// rows, a couple a frame, so the view builds its rows while the window is idle and the first
    /// keystroke reuses them as a later one reuses the last search's rows (building a screen of
    /// rows at once was most of that keystroke). Nothing while on, over a search's rows, or past
    /// `rows`.
    Q_INVOKABLE void warmUp(int rows);

    int count() const { return int(m_resultIDs.size()); }
    bool empty() const { return m_resultIDs.empty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    /// The role value of row `row` by role name, for tests and QML look-ups.
    Q_INVOKABLE QVariant rowValue(int row, const QString& roleName) const;
    /// The row of the to-do with `taskId`, -1 when none.
    Q_INVOKABLE int rowOf(const QString& taskId) const;

    /// The check circle of an open result: fills it and ticks the to-do off 0.35 s later.
    Q_INVOKABLE void check(const QString& taskId);
    /// The filled circle of a completed result: reopens it.
    Q_INVOKABLE void reopen(const QString& taskId);
    /// The star: turns the importance over.
    Q_INVOKABLE void toggleImportant(const QString& taskId);
    /// A click on the title: asks for the editor (openTaskRequested).
    Q_INVOKABLE void open(const QString& taskId);
    /// The calendar line: asks for the calendar hand-over (calendarRequested).
    Q_INVOKABLE void addToCalendar(const QString& taskId);
    /// Results have no swipe actions; the menu's "calendar" is the calendar line's hand-over,
    /// any other id does nothing.
    Q_INVOKABLE void rowAction(const QString& taskId, const QString& actionId,
                               const QString& arg = QString());
    /// The menu of the result of `taskId`, the keyboard's way to the calendar line: "Add to
    /// calendar" while the result shows the line, else nothing.
    Q_INVOKABLE QVariantList contextMenu(const QString& taskId) const;
    /// Results have no swipe actions: nothing runs, and the answer is empty.
    Q_INVOKABLE QString swipeReleased(const QString& taskId, double distance, double width);

Q_SIGNALS:
    void todoChanged();
    void queryChanged();
    void includeDoneChanged();
    void activeChanged();
    void resultsChanged();
    /// A result asks for the editor of the to-do (the window's inspector).
    void openTaskRequested(const QString& taskId);
    /// A result asks to hand the to-do to the calendar.
    void calendarRequested(const QString& taskId);
    /// Another search's results took the rows' place (a keystroke, the completed ones switched):
    /// the view starts again at the first result.
    void rowsReplaced();

private:
    void storeChanged();
    /// Drops the kept content of the results with these ids (none: of every result); update()
    /// announces the rows.
    void forget(const std::optional<QStringList>& taskIDs);
    /// A keystroke's pace (the first page, the rest later), every result at once, a change of
    /// the store (every result, by re-checking only the to-dos it names when it names them), or
    /// another search over the rows of an earlier one (a keystroke's pace, whatever the rows).
    enum class Pace { firstPage, whole, storeChange, restart };
    /// True when it said rowsReplaced().
    bool update(Pace pace);
    struct Found;
    /// A row that goes (`came` null) or comes, at `row` of the rows as the edits before it left them.
    struct RowEdit {
        qsizetype row = 0;
        const TodoTask* came = nullptr;
    };
    /// The last results carried over the store's change just announced into `found`: the records
    /// that went leave, the others follow the change's shift, and only the named to-dos are
    /// tested again. False, and `found` unchanged, when the change names nothing or more than a
    /// few records, moved records without a shift, or the results are not those of the store just
    /// before it; then a whole search is needed. `edits` are the rows that go and come.
    bool followChange(Found& found, std::vector<RowEdit>& edits) const;
    /// Says dataChanged of the rows whose content was dropped since the last update.
    void announceForgotten(const std::function<int(const QString&)>& rowOfID);
    /// The row of the to-do with `taskId` among the found results, by its address; -1 when none.
    int foundRowOf(const QString& taskId) const;
    /// Makes the rows `ids` by removing the rows that go and inserting those that come, in a few
    /// ranges, so the rows that stay keep what the view built for them; false, and nothing done,
    /// when that takes more than `maxRanges` ranges.
    bool replaceRows(const QStringList& ids, int maxRanges);
    /// Looks on for the to-dos that match `found`'s query in the store as it is, until `until`
    /// results are found or `budget` to-dos were looked at.
    void scan(Found& found, std::size_t until, std::size_t budget);
    /// Looks on for the rest of the results at the next turn of the event loop and appends them.
    void fillLater();
    /// The content of the result with `taskId`, described on first read; null when the store no
    /// longer holds it.
    const TaskRows::Content* content(const QString& taskId) const;
    /// The store's live copy of the result with `taskId`; none when it holds no such to-do.
    std::optional<TodoTask> live(const QString& taskId) const;
    PendingChecks* checks();

    QPointer<TodoStore> m_todo;
    Clock* m_clock;
    PendingChecks* m_checks = nullptr;
    QString m_query;
    bool m_includeDone = false;
    bool m_active = true;
    /// The ids of the results, in order.
    QStringList m_resultIDs;
    /// The last results by address, valid while the store's revision is `revision`.
    struct Found {
        quint64 revision = 0;
        /// The store's address revision the results point into.
        quint64 addressRevision = 0;
        QString query;
        bool includeDone = false;
        TaskRefs results;
        /// How many of the results are open to-dos (the first ones); the rest are completed.
        std::size_t open = 0;
        /// The previous results a longer query narrows, while it looks among them (none: it looks
        /// at the store's to-dos), and the place reached there.
        std::optional<TaskRefs> among;
        std::size_t next = 0;
        /// Whether every result is found.
        bool complete = false;
    };
    std::optional<Found> m_found;
    int m_firstPage = 64;
    /// Counts the searches started: a slice of an earlier one left to run does nothing.
    quint64 m_generation = 0;
    /// What the rows read so far show, by to-do id.
    mutable QHash<QString, TaskRows::Content> m_content;
    /// The moment and plan time rows are described for, taken at each update.
    QDateTime m_moment;
    AppSettings::PlanTime m_planTime;
    /// When the content kept was first described.
    mutable QDateTime m_since;
    /// Rows whose content was dropped since the last update, to announce.
    QStringList m_forgotten;
    bool m_forgotAll = false;
    /// Whether the rows are those warmUp() gave a page built ahead, not a search's.
    bool m_warmRows = false;
};

} // namespace velto

#pragma once

#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"
#include "core/presentation/TaskSection.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ListSort.h"
#include "core/scopes/ScopeContext.h"
#include "features/common/PageRowsModel.h"

#include <QByteArray>
#include <QDate>
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace velto {

class AppSettings;
class Clock;
class TodoStore;

/// The rows of a list page and their rules: which rows the page lists, of which kind, in which
/// order, and how they follow a change of the store. ListPageModel shows them (what a to-do row
/// derives from its to-do, the page's title and backdrop, its actions); this class decides them.
///
/// The rows, top to bottom: the bar saying with whom the list is shared, the sort bar, the empty
/// hint, the open to-dos in their sections (by date on Planned, by list on All, else one section),
/// the header of the completed to-dos with the completed to-dos under it, and a bottom margin.
/// They are composed from the store and the settings whenever either changes; rows that stay keep
/// their identity (moves and updates, not a reset), so the view animates what changed. A to-do row
/// holds the store's shared record of its to-do, so a row whose to-do did not change is known by
/// its pointer; an edit of to-dos that only changes what their rows show (Placement) gives those
/// rows the new records and composes nothing.
///
/// A change of the store that names its to-dos changes what depends on those alone, on every page,
/// in every order and grouping, with the completed to-dos shown or hidden: the sorted sections
/// are kept between changes (see KeptSections), each named to-do leaves its place and joins the
/// sections it belongs to now by binary search in the page's order (one whose order reads the same
/// of it keeps its place), and its rows go, come or move, a section's title and the empty hint
/// with them; the completed to-dos, which keep the store's order, have their named rows go and
/// come and their header's count follow. Nothing is sorted and no other row is composed again.
/// Where a change cannot be cut to its to-dos (one that names none, many at once, or a to-do that
/// the reorderable manual order cannot place by search, see placeNamed()), a large page sorts and
/// groups on a worker; until the sections come back the page keeps the rows it has, which show the
/// records as they were.
class ListRows {
public:
    /// Composes the page anew, every row's derived values read again (the page's own rebuild).
    using Rebuild = std::function<void()>;

    /// The rows live in `model` (the page); `rebuild` is asked for whenever the whole page must be
    /// composed again (rebuild() answers with compose()).
    ListRows(PageRowsModel& model, Rebuild rebuild);
    /// Leaves the sorted sections with the store while they hold (switching back to the scope).
    ~ListRows();
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;

    // ---- inputs ----

    /// Another store, settings or clock: nothing kept holds. The store and settings may be null.
    void setSources(TodoStore* store, AppSettings* settings, Clock* clock);
    /// Another page: nothing kept holds, the completed to-dos unfold again.
    void setScope(const ListScope& scope);
    const ListScope& scope() const { return m_scope; }
    /// Selection mode: no row is draggable.
    void setSelecting(bool selecting) { m_selecting = selecting; }
    bool doneExpanded() const { return m_doneExpanded; }
    void setDoneExpanded(bool expanded) { m_doneExpanded = expanded; }

    // ---- the rules the rows follow ----

    ListSort currentSort() const;
    bool inManualOrder() const;
    /// The list the page shows; none for a smart list.
    std::optional<TaskList> pageList() const;
    /// Whether the to-do rows can be dragged into another order.
    bool canReorder() const;
    /// The page shows the completed to-dos (always on Completed; elsewhere unless hidden).
    bool showsDone() const;
    /// The open to-dos' sections as the page cuts them (for every scope but Completed), and the
    /// Completed page's sections (its done to-dos by list).
    std::vector<TaskSection> sections() const;

    // ---- composing ----

    /// Whether the rows listed depend on the moment, so that the passing of time composes them
    /// again: on Today, and where the kept sections do not hold for the moment as it is now (the
    /// dated sections on another day). The rows of every other page stay as time passes.
    bool followsClock() const;

    /// Composes every row from the kept sections (or afresh) and makes the page hold them, noting
    /// whether every composed row was taken (no key came twice). Whatever was being composed
    /// aside is then out of date.
    void compose();

    /// How the rows have followed the store so far; for tests and measurements.
    struct Counts {
        /// Every row composed (on the window's thread).
        quint64 composed = 0;
        /// The open to-dos sorted for the page on the window's thread.
        quint64 sorted = 0;
        /// Changes followed by difference: only the rows of the named to-dos went, came or moved.
        quint64 followed = 0;
        /// Sections composed on a worker.
        quint64 aside = 0;
    };
    const Counts& counts() const { return m_counts; }

    /// What following a change of the store came to.
    enum class Followed {
        /// The page was composed again (through `rebuild`).
        rebuilt,
        /// The change is composed aside; the rows stay as they were meanwhile.
        aside,
        /// The rows of the named to-dos followed (the named rows' derived values are out of date).
        named,
    };
    /// After a change of the store (its lastChange() readable): the rows follow it.
    Followed storeChanged();

private:
    /// What the page's order and membership read besides the to-dos and the store's revision.
    struct OrderInputs {
        QString scopeKey;
        ListSort sort;
        std::optional<QString> me;
        QSet<QString> features;
        bool addOnTop = true;
        bool importantOnTop = true;
        QString locale;
        /// Where the sections are the dated ones: the day, zone and first weekday they are cut for.
        QDate day;
        QByteArray zone;
        int firstWeekday = 0;

        friend bool operator==(const OrderInputs&, const OrderInputs&) = default;
    };
    /// The open sections of the store's revision `revision`, by address (valid while the store's
    /// addressRevision() is `addresses`), so recomposing the rows after a change that left them
    /// sorts nothing, and an edit of a few to-dos places those alone.
    struct KeptSections {
        bool valid = false;
        quint64 revision = 0;
        quint64 addresses = 0;
        OrderInputs inputs;
        std::vector<TaskSection> sections;
    };
    /// The sections pages left behind, per store and scope, each valid for the revision it was
    /// left at: a page of the same scope made before the store changes again takes them instead
    /// of sorting (switching back to a large page).
    struct LeftSections {
        std::unordered_map<QString, KeptSections> byScope;
        /// Follows the store: a change that names no to-do at all (the undo offer closing) keeps
        /// them, as it keeps a shown page's; any other drops them.
        bool following = false;
    };
    /// The sections being composed aside, and what they are composed for.
    struct Aside;
    /// How the open to-dos are cut into sections: one, by list (All in the manual order), by date
    /// (Planned in the manual order).
    enum class Cut { single, byList, byDate };
    /// Where one named to-do's row goes: its record now, and its places in the sections (section,
    /// index) once every named to-do is placed; none when the page does not list it.
    struct Placed;

    bool ready() const { return m_store && m_settings; }
    QDateTime now() const;
    Cut cut() const;
    OrderInputs orderInputs(const ScopeContext& context) const;
    /// Whether the open sections can be kept between changes of the store: not where the moment
    /// decides membership or sections (Today, Planned in its dated sections), nor on Completed.
    bool keepsSections() const;
    /// Takes the sections a page of this scope left behind when they hold for the store as it is
    /// and were ordered by `inputs`.
    bool takeLeftSections(const OrderInputs& inputs) const;
    /// Whether the kept sections are those of the store's revision `revision`, its records where
    /// they were when kept.
    bool keptAt(quint64 revision) const;
    std::vector<TaskSection> openSections() const;
    std::vector<PageRow> buildRows() const;
    QString sharedBarText(const TaskList& list) const;
    PageRow taskRow(const TodoTask& task, const QString& section, bool draggable) const;
    PageRow taskRow(const TodoTask& task, const QVariantMap& values) const;
    /// The values of the to-do rows of `section`, draggable or not: one shared map.
    const QVariantMap& taskValues(const QString& section, bool draggable) const;

    /// After an edit of the to-dos `ids`: when each has its row and changed only in what the row
    /// shows (Placement::same), their rows take the new records and no row moves, comes or goes.
    /// False, and nothing changes, otherwise.
    bool reseatRows(const QStringList& ids);
    /// Carries the kept sections of the previous revision over the store's change when it moved
    /// open records by a shift (one came or went) or moved none (edits in place, completed
    /// to-dos): the addresses move by the shift, the one that went leaves. False when the kept
    /// sections cannot follow (the page then composes them again).
    bool followAddresses();
    /// What following a change that names its to-dos came to.
    enum class Follow {
        /// Only the named to-dos' rows went, came or moved (or, should the rows not have matched,
        /// every row was composed from the sections, which needed no sort).
        done,
        /// The sections cannot be followed by difference: they are to be sorted again.
        resort,
    };
    /// After a change that names the to-dos `ids` (the kept sections' addresses followed it when
    /// `addressesFollowed`): the kept sections follow it (each named to-do
    /// leaves its place and, where the page lists it now, joins the sections it belongs to, by a
    /// binary search in the page's order), the sections of a page that keeps none are read
    /// again, and only the named to-dos' rows go, come or move, the counts with them.
    Follow followNamed(const QStringList& ids, bool addressesFollowed);
    /// The named to-dos of `ids` taken out of `sections` and placed where the page lists them now;
    /// false when the order cannot place one (the reorderable manual order, where positions and
    /// creation stamps both decide, for a to-do whose place it cannot keep).
    bool placeNamed(const QStringList& ids, const ScopeContext& context, std::vector<TaskSection>& sections,
                    std::vector<Placed>& placed) const;
    /// The rows follow the sections `sections` for the named to-dos `placed` (their rows go, come
    /// or move; the section titles, the empty hint and the completed to-dos with their header go
    /// and come with them). False when the rows held do not match what the sections had before
    /// (nothing is then left half done: the caller composes every row).
    bool followRows(const std::vector<TaskSection>& sections, const std::vector<Placed>& placed);
    /// The completed to-dos' rows and their header follow the named to-dos, the header's row at
    /// `header`; false when the rows held are not those the completed to-dos had.
    bool followDone(const std::vector<Placed>& placed, int header);
    /// Whether a change that names nothing composes the open sections on a worker: a large store
    /// on a page that keeps its sections and shows to-dos already (it keeps them meanwhile).
    bool composesAside() const;
    /// Starts composing the open sections of the store as it is now on a worker, from the
    /// store's shared immutable records; the rows stay as they are until the sections come back.
    void composeAside();
    /// The sections composed aside came back: taken, and the rows composed from them, when the
    /// store and the page's order are still those they were composed for; else composed again.
    void composedAside();

    PageRowsModel& m_model;
    Rebuild m_rebuild;
    QPointer<TodoStore> m_store;
    QPointer<AppSettings> m_settings;
    Clock* m_clock = nullptr;
    ListScope m_scope;
    bool m_selecting = false;
    bool m_doneExpanded = true;

    /// The values of the to-do rows by section and draggable: one shared map each, so rows that
    /// stay compare their values without reading them.
    mutable QHash<QString, QVariantMap> m_taskValues;
    mutable KeptSections m_kept;
    /// The rows above the sections' rows (bars and the empty hint), and whether the rows held are
    /// exactly those composed (no key came twice).
    mutable int m_lead = 0;
    bool m_rowsExact = false;
    mutable Counts m_counts;

    std::shared_ptr<Aside> m_aside;
    QFutureWatcher<void> m_asideDone;
    /// While the rows are composed from sections that came back: their rows, composed aside too.
    mutable std::vector<PageRow>* m_composedRows = nullptr;
    /// How many rows the rows composed aside keep free at their front for the rows above the sections.
    std::size_t m_composedLead = 0;
    /// Meanwhile: those rows compared aside with the rows the page held then.
    const PageRowsModel::Comparison* m_composedComparison = nullptr;
    /// Moves with every composition of the rows: a composition aside begun before is out of date.
    quint64 m_composeTicket = 0;
    /// Compositions aside overtaken by a change of the store in a row: past a few, the rows are
    /// composed in place, so a stream of changes never keeps the page waiting.
    int m_asideOvertaken = 0;
};

} // namespace velto
